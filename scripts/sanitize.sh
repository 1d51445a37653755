#!/usr/bin/env bash
# Builds the program and the whole test suite with AddressSanitizer and UndefinedBehaviorSanitizer
# in build-asan/ and runs every test against it. Any sanitizer report fails the run; leaks of
# outside libraries at exit are listed in scripts/sanitizer-suppressions.txt.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
jobs="${BUILD_JOBS:-2}"

# -O1 with line tables only: reports keep their file and line, and the build takes half the time.
cmake -S . -B build-asan -DCMAKE_BUILD_TYPE=Debug -DCMAKE_C_FLAGS_DEBUG="-O1 -g1" \
  -DCMAKE_CXX_FLAGS_DEBUG="-O1 -g1" -DVORLEN_SANITIZE=ON -DVORLEN_BUILD_TESTS=ON >/dev/null
if ! cmake --build build-asan -j"$jobs" >build-asan/build.log 2>&1; then
  tail -n 60 build-asan/build.log
  exit 1
fi
grep -E 'warning:' build-asan/build.log || true

suppressions="$PWD/scripts/sanitizer-suppressions.txt"
# Every process the tests start (the program, the window) inherits these. A report ends the
# process with status 99, which no test expects, so the test fails.
# verify_asan_link_order=0: the window test that counts frames preloads a small logger ahead of
# the sanitizer's runtime.
export ASAN_OPTIONS="exitcode=99:verify_asan_link_order=0:detect_leaks=1:strict_string_checks=1:detect_stack_use_after_return=1:check_initialization_order=1"
export LSAN_OPTIONS="exitcode=99:suppressions=$suppressions:print_suppressions=0"
export UBSAN_OPTIONS="exitcode=99:halt_on_error=1:print_stacktrace=1"
cd build-asan
ctest --output-on-failure -j"$jobs" --timeout 600
