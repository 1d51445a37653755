#!/usr/bin/env bash
# Installs what is needed, builds vorlen-default-apps with its tests in build-tests/ and runs the
# whole suite (unit tests, the program as a process, real desktop tools, the window under Xvfb).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
cmake -S . -B build-tests -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVORLEN_BUILD_TESTS=ON >/dev/null
cmake --build build-tests -j"$(nproc)" 2>&1 | grep -E 'warning|error' || true
test -x build-tests/vorlen_tests
cd build-tests
ctest --output-on-failure -j"$(nproc)" --timeout 300
