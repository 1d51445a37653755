#!/usr/bin/env bash
# The program's own functions that the linker script names one by one exist in the built program
# and sit in the sections the script makes (.text.start_path, .text.list_path). A function
# renamed, or moved out of a name the script matches, would otherwise silently fall back to its
# object's place and make every start slower. Checked are the names of functions with external
# linkage (vorlen::, outside an anonymous namespace, not a destructor or move constructor the
# compiler writes): those are out of line in every build, where the others may be inlined away.
# And the sections keep to their kind of segment: the constants, which the script puts beside the
# loader's tables, in a read-only one, the code in the executable one.
#   start_path_test.sh PROGRAM SCRIPT
set -u
program=$1
script=$2
failed=0
fail() { echo "FAIL: $*"; failed=1; }

sections=$(readelf -SW "$program") || exit 1
mapfile -t ranges < <(sed -nE \
    's/.*\] \.text\.[a-z]+_path +PROGBITS +([0-9a-f]+) [0-9a-f]+ ([0-9a-f]+) .*/\1 \2/p' <<<"$sections")
if ((${#ranges[@]} == 0)); then
    echo "FAIL: $program has none of the script's sections"
    exit 1
fi
placed_at() {
    local address=$1 range start size
    for range in "${ranges[@]}"; do
        read -r start size <<<"$range"
        if ((address >= 16#$start && address < 16#$start + 16#$size)); then return 0; fi
    done
    return 1
}

# The names the script matches one by one: input sections of the form *(.text.NAME).
mapfile -t patterns < <(sed -nE 's/^ *\*\(\.text\.(_ZNK?6vorlen[^ )]+)\) *$/\1/p' "$script" |
    grep -v -e '_GLOBAL__N_' -e 'D2Ev$' -e 'C2EOS0_$')
if ((${#patterns[@]} == 0)); then
    echo "FAIL: $script names no function of the program"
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
        if placed_at $((16#${line%% *})); then
            placed=1
            break
        fi
    done
    if ((found == 0)); then
        fail "the script names .text.$pattern, which matches no function of the program"
    elif ((placed == 0)); then
        fail ".text.$pattern matches functions outside the script's sections"
    fi
done
# The constants stay out of the executable segment, the code in it.
mapfile -t loads < <(readelf -lW "$program" | awk '$1 == "LOAD" {
    flags = $7; for (i = 8; i < NF; ++i) flags = flags $i; print $3, $6, flags }')
segment_flags() {
    # The flags of the LOAD segment that holds the section $1, or "none".
    local address load start size flags
    address=$(sed -nE "s/.*\] ${1//./\\.} +[A-Z]+ +([0-9a-f]+) .*/\1/p" <<<"$sections")
    [[ -n $address ]] || { echo none; return; }
    for load in "${loads[@]}"; do
        read -r start size flags <<<"$load"
        if ((16#$address >= start && 16#$address < start + size)); then
            echo "$flags"
            return
        fi
    done
    echo none
}
flags=$(segment_flags .rodata.start_path)
[[ $flags == R ]] || fail ".rodata.start_path is not in a read-only segment ($flags)"
flags=$(segment_flags .text.start_path)
[[ $flags == RE ]] || fail ".text.start_path is not in the executable segment ($flags)"
echo "checked ${#patterns[@]} names against $program"
exit $failed
