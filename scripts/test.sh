#!/usr/bin/env bash
# Installs what is needed, builds vorlen-default-apps with its tests in build-tests/ and runs the
# whole suite (unit tests, the program as a process, real desktop tools, the window under Xvfb,
# the installed tree), then builds and checks the Debian package (scripts/package-test.sh).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
cmake -S . -B build-tests -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVORLEN_BUILD_TESTS=ON >/dev/null
if ! cmake --build build-tests -j"$(nproc)" >build-tests/build.log 2>&1; then
  tail -n 60 build-tests/build.log
  exit 1
fi
grep -E 'warning:' build-tests/build.log || true
(cd build-tests && ctest --output-on-failure -j"$(nproc)" --timeout 300)
bash scripts/package-test.sh
