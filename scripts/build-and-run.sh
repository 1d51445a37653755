#!/usr/bin/env bash
# Installs what is needed, builds vorlen-default-apps in build/ and runs it with the given words
# (`list` when none are given).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
cmake -S . -B build -DCMAKE_BUILD_TYPE=Release -DVORLEN_BUILD_TESTS=OFF >/dev/null
cmake --build build -j"$(nproc)" >/dev/null
if (($# == 0)); then set -- list; fi
exec ./build/vorlen-default-apps "$@"
