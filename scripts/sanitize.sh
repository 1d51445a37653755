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
# process with status 99, which no test expects, so the test fails. In the test binary, each
# test sends the reports of the processes it starts to files of its own (log_path) and prints
# them when it fails (tests/sanitizer_reports.cpp); a report from a test that passed fails the
# run as well. The test process itself reports on its standard error.
# verify_asan_link_order=0: the window test that counts frames preloads a small logger ahead of
# the sanitizer's runtime.
export ASAN_OPTIONS="exitcode=99:verify_asan_link_order=0:detect_leaks=1:strict_string_checks=1:detect_stack_use_after_return=1:check_initialization_order=1"
export LSAN_OPTIONS="exitcode=99:suppressions=$suppressions:print_suppressions=0"
export UBSAN_OPTIONS="exitcode=99:halt_on_error=1:print_stacktrace=1"
# The window's processes (show under Xvfb and weston) run with leak detection off. On a busy
# machine LeakSanitizer's tracer crashed now and then as show exited: the leak check stops every
# thread of the process, and those are the GL driver's (Mesa's llvmpipe rasterizer threads, its
# shader-cache and gallium queues) and SDL's, torn down as the window closes; the crash is the
# sanitizer runtime's with the driver, not the program's. Whatever show leaks at exit is the
# driver's and SDL's, suppressed above anyway; the window's own code (screen, selector state,
# fonts) is checked for leaks in the test process by the screen and selector tests. Address and
# undefined-behaviour checks stay on in the window's processes.
export VORLEN_WINDOW_ASAN_OPTIONS="detect_leaks=0"
cd build-asan
ctest --output-on-failure -j"$jobs" --timeout 600
