#!/usr/bin/env bash
# The functions that the linker script names one by one for the start of `get`, those that other
# files call (out of line in every build), exist in the built program and sit in its start
# section. A function renamed, or moved out of a name the script matches, would otherwise
# silently fall back to its object's place and make every start slower. The names after the
# script's "end of the checked names" (inline functions, templates) may be inlined away.
#   start_path_test.sh PROGRAM SCRIPT
set -u
program=$1
script=$2
failed=0
fail() { echo "FAIL: $*"; failed=1; }

range=$(readelf -SW "$program" | sed -nE 's/.*\] \.text\.start_path +PROGBITS +([0-9a-f]+) [0-9a-f]+ ([0-9a-f]+) .*/\1 \2/p')
if [[ -z $range ]]; then
    echo "FAIL: $program has no .text.start_path section"
    exit 1
fi
read -r start size <<<"$range"
start=$((16#$start))
end=$((start + 16#$size))

# The names the script matches one by one: input sections of the form *(.text.NAME), up to the
# end of the checked names.
mapfile -t patterns < <(sed -nE '/end of the checked names/q; s/^ *\*\(\.text\.([^ )]+)\) *$/\1/p' "$script")
if ((${#patterns[@]} == 0)); then
    echo "FAIL: $script names no function"
    exit 1
fi

mapfile -t symbols < <(nm --defined-only "$program" | awk '$2 ~ /^[tTwW]$/ { print $1, $3 }')
for pattern in "${patterns[@]}"; do
    placed=0 found=0
    for line in "${symbols[@]}"; do
        name=${line#* }
        # shellcheck disable=SC2053  # the pattern is a glob on purpose, as in the script
        [[ $name == $pattern ]] || continue
        found=1
        address=$((16#${line%% *}))
        if ((address >= start && address < end)); then
            placed=1
            break
        fi
    done
    if ((found == 0)); then
        fail "the script names .text.$pattern, which matches no function of the program"
    elif ((placed == 0)); then
        fail ".text.$pattern matches functions outside the start section"
    fi
done
echo "checked ${#patterns[@]} names against $program"
exit $failed
