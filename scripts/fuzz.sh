#!/usr/bin/env bash
# Builds the libFuzzer targets of fuzz/ with clang in build-fuzz/ and runs each of them from its
# seeds in fuzz/seeds/ for FUZZ_SECONDS seconds (30 by default; CI gives each 60). A crash, a
# sanitizer report or a broken property fails the script; the input that did it is left in
# build-fuzz/artifacts/.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
seconds="${FUZZ_SECONDS:-30}"
jobs="${BUILD_JOBS:-2}"

cmake -S . -B build-fuzz -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
  -DVORLEN_BUILD_FUZZERS=ON -DVORLEN_BUILD_TESTS=OFF >/dev/null
if ! cmake --build build-fuzz -j"$jobs" --target fuzzers >build-fuzz/build.log 2>&1; then
  tail -n 60 build-fuzz/build.log
  exit 1
fi

# The stylesheet target makes its small tree under TMPDIR: in memory where /dev/shm is there.
if [ -d /dev/shm ] && [ -w /dev/shm ]; then
  scratch="$(mktemp -d /dev/shm/vorlen-fuzz.XXXXXX)"
else
  scratch="$(mktemp -d "$PWD/build-fuzz/tmp.XXXXXX")"
fi
trap 'rm -rf "$scratch"' EXIT
mkdir -p build-fuzz/artifacts
export TMPDIR="$scratch"
export ASAN_OPTIONS="abort_on_error=1:detect_leaks=1"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"

status=0
for seeds in fuzz/seeds/*/; do
  name="$(basename "$seeds")"
  corpus="build-fuzz/corpus/$name"
  mkdir -p "$corpus"
  echo "fuzz: $name for ${seconds}s"
  # New inputs go to the corpus in the build folder; the seeds in the repository stay as they are.
  if ! "build-fuzz/fuzz/fuzz_$name" "$corpus" "$seeds" -max_total_time="$seconds" -timeout=10 \
      -max_len=16384 -rss_limit_mb=2048 -print_final_stats=1 \
      -artifact_prefix="build-fuzz/artifacts/$name-" >"build-fuzz/$name.log" 2>&1; then
    echo "fuzz: $name FAILED" >&2
    tail -n 60 "build-fuzz/$name.log" >&2
    status=1
  else
    grep -E '^stat::number_of_executed_units' "build-fuzz/$name.log" || true
  fi
done
exit "$status"
