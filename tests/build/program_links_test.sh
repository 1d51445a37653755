#!/usr/bin/env bash
# The built program loads only the C library, and both it and the selector module keep the
# distribution's hardening: position-independent, every symbol bound at start, the relocated
# data read-only afterwards (full RELRO).
#   program_links_test.sh PROGRAM MODULE
set -u
program=$1
module=$2
failed=0
fail() { echo "FAIL: $*"; failed=1; }

dynamic=$(readelf -dW "$program") || exit 1
needed=$(grep '(NEEDED)' <<<"$dynamic" | sed -E 's/.*\[(.*)\]/\1/')
echo "program needs: $(tr '\n' ' ' <<<"$needed")"
while read -r library; do
    case $library in
        libc.so.6 | ld-linux*.so.*) ;;
        *) fail "the program needs $library" ;;
    esac
done <<<"$needed"
grep -Eq '\(FLAGS_1\).*\bPIE\b' <<<"$dynamic" || fail "the program is not position-independent"

for file in "$program" "$module"; do
    dynamic=$(readelf -dW "$file") || exit 1
    grep -Eq '\(FLAGS\).*\bBIND_NOW\b' <<<"$dynamic" || fail "$file does not bind at start (BIND_NOW)"
    grep -Eq '\(FLAGS_1\).*\bNOW\b' <<<"$dynamic" || fail "$file lacks the NOW flag"
    readelf -lW "$file" | grep -q 'GNU_RELRO' || fail "$file has no read-only segment after relocation"
done
exit $failed
