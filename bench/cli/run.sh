#!/usr/bin/env bash
# Times the command line against its floors on trees of desktop entries.
#
#   bench/cli/run.sh [BINARY]
#
# Without BINARY it builds vorlen-default-apps in Release in build-bench/. Two kinds of tree are
# written in a temporary folder: generated ones (gen_tree.py: plain, mostly ASCII entries of about
# 0.8 KB) of 1,000 and 10,000 files, and real ones (real_tree.py: the desktop entries that a fixed
# list of Debian packages ship, fetched by real_corpus.sh into a cache outside the repository,
# copied under renamed ids) of 100 to 100,000 files. pairs.py (warm caches, no shell) runs `list`,
# and on the generated trees `set browser firefox`, in turn with a C program that only opens and
# reads every one of those files; `get` runs in turn with a C program that only exits, and with a
# trivial C++ program linked as the program is. Every program's file is first dropped from the
# page cache, so that all of them start from pages read back from disk. Each run's CPU time,
# wall-clock time and peak resident memory come from wait4. It prints the machine (processor,
# cores, load average at the start and at the end) and the build measured, a table of ratios
# with the targets and their spread over the repeats, and the make-up of the real files, and
# exits with status 1 when a target is missed.
#
# Environment: BENCH_SIZES (default "1000 10000") and BENCH_REAL_SIZES (default "100 1000 10000
# 100000"): the generated and the real trees, none when empty; BENCH_CACHE: the cache of packages
# (see real_corpus.sh); BENCH_BASELINE: another build of the program, run in the same turns as
# the program ("... (baseline)" rows), to compare with today's; BENCH_REPEATS (default 5),
# BENCH_PAIRS (default 10) and BENCH_WARMUP (default 3): each comparison is repeated that many
# times, each repeat running every command that many times in turn after that many warm-up runs
# of each; BENCH_KEEP=1 keeps the temporary folder.
set -euo pipefail

here="$(cd "$(dirname "$0")" && pwd)"
repo="$(cd "$here/../.." && pwd)"
sizes="${BENCH_SIZES-1000 10000}"
real_sizes="${BENCH_REAL_SIZES-100 1000 10000 100000}"
repeats="${BENCH_REPEATS:-5}"
pairs_per_repeat="${BENCH_PAIRS:-10}"
warmup="${BENCH_WARMUP:-3}"

for tool in python3 cc c++ readelf /usr/bin/time; do
    if ! command -v "$tool" >/dev/null; then
        echo "bench: $tool is missing (scripts/setup.sh installs what is needed)" >&2
        exit 1
    fi
done

if (($# >= 1)); then
    binary="$(realpath "$1")"
else
    echo "bench: building vorlen-default-apps (Release) in build-bench/" >&2
    cmake -S "$repo" -B "$repo/build-bench" -DCMAKE_BUILD_TYPE=Release \
        -DVORLEN_BUILD_TESTS=OFF >/dev/null
    cmake --build "$repo/build-bench" -j2 --target vorlen-default-apps >/dev/null
    binary="$repo/build-bench/vorlen-default-apps"
fi
baseline=""
if [[ -n "${BENCH_BASELINE:-}" ]]; then
    baseline="$(realpath "$BENCH_BASELINE")"
fi

# pairs.py splits its command lines at blanks.
if [[ "${TMPDIR:-/tmp}$binary" == *[[:space:]]* ]]; then
    echo "bench: the binary's path and the temporary folder must not hold blanks" >&2
    exit 1
fi
work="$(mktemp -d "${TMPDIR:-/tmp}/vorlen-bench.XXXXXX")"
if [[ "${BENCH_KEEP:-0}" != 1 ]]; then
    trap 'rm -rf "$work"' EXIT
else
    echo "bench: keeping $work" >&2
fi
mkdir -p "$work/tools" "$work/stubs" "$work/results"

# The floor, the stand-ins for the desktop tools, and the trivial C++ program linked with every
# shared library the program needs (its NEEDED entries, kept even when unused).
cc -O2 -Wall -Wextra -o "$work/tools/read_floor" "$here/read_floor.c"
cc -O2 -Wall -Wextra -o "$work/tools/exit_zero" "$here/exit_zero.c"
for tool in hyprctl notify-send xdg-settings; do
    cp "$work/tools/exit_zero" "$work/stubs/$tool"
done
mapfile -t needed < <(readelf -d "$binary" | sed -n 's/.*Shared library: \[\(.*\)\]/\1/p')
link=()
for lib in "${needed[@]}"; do
    case "$lib" in
        ld-linux*) ;;
        *) link+=("-l:$lib") ;;
    esac
done
# A program that needs no shared C++ library has it linked in; the trivial program too, then.
static_flags=()
if ! printf '%s\n' "${needed[@]}" | grep -q '^libstdc++'; then
    static_flags=(-static-libstdc++ -static-libgcc)
fi
c++ -O2 -std=c++20 -o "$work/tools/trivial" "$here/trivial.cpp" "${static_flags[@]}" \
    -Wl,--no-as-needed "${link[@]}" -Wl,--as-needed
trivial_needed="$(readelf -d "$work/tools/trivial" | sed -n 's/.*Shared library: \[\(.*\)\]/\1/p' | sort)"
if [[ "$trivial_needed" != "$(printf '%s\n' "${needed[@]}" | sort)" ]]; then
    echo "bench: warning: the trivial program's libraries differ from the program's" >&2
fi

run_env() {
    local tree="$1"
    shift
    env -i \
        HOME="$tree/home" \
        XDG_DATA_HOME="$tree/home/.local/share" \
        XDG_DATA_DIRS="$tree/usr/local/share:$tree/var/lib/flatpak/exports/share:$tree/usr/share" \
        XDG_CONFIG_HOME="$work/config" \
        XDG_STATE_HOME="$work/state" \
        XDG_CACHE_HOME="$work/cache" \
        PATH="$work/stubs:$tree/bin" \
        LANG=C.UTF-8 \
        "$@"
}

# Peak resident set size in KiB: the largest of three runs. (wait4 in pairs.py cannot tell it:
# a child spawned from the interpreter counts the interpreter's pages it shared until exec.)
peak_rss() {
    local tree="$1" best=0 kib
    shift
    for _ in 1 2 3; do
        kib="$(run_env "$tree" /usr/bin/time -f %M "$@" 2>&1 >/dev/null | tail -n 1)"
        ((kib > best)) && best="$kib"
    done
    echo "$best"
}

# Runs one command once to check that it succeeds; records why when it does not.
check() {
    local tree="$1" label="$2"
    shift 2
    local status=0
    run_env "$tree" "$@" >"$work/results/check.out" 2>"$work/results/check.err" || status=$?
    if ((status != 0)); then
        echo "bench: '$label' failed (status $status):" >&2
        head -n 5 "$work/results/check.err" >&2
        return 1
    fi
}

rows="$work/results/rows.tsv"
runs="$work/results/runs.jsonl"
# The interpreter itself, not a wrapper that needs the PATH the runs do not have.
python="$(python3 -c 'import sys; print(sys.executable)')"
: >"$rows"
: >"$runs"

# Every program measured starts from the same state in the page cache: its file written out and
# its pages dropped, so that its first (warm-up) run reads it from disk as after a reboot, and
# every run maps pages the kernel read for an exec. A file the linker or cp has just written
# stays in memory in other pieces: the same program starts several per cent faster from a fresh
# copy than from a file read back from disk, which would favour whichever file was written last.
drop_cached() {
    "$python" - "$@" <<'PY'
import os
import sys

for path in sys.argv[1:]:
    fd = os.open(path, os.O_RDONLY)
    try:
        os.fsync(fd)
        os.posix_fadvise(fd, 0, 0, os.POSIX_FADV_DONTNEED)
    finally:
        os.close(fd)
PY
}
drop_cached "$binary" ${baseline:+"$baseline"} "$work/tools/"* "$work/stubs/"*

# The machine, as it was when the benchmark started.
machine() { printf 'machine\t%s\t%s\n' "$1" "$2" >>"$rows"; }
load_average() { cut -d' ' -f1-3 /proc/loadavg; }
machine cpu "$(sed -n 's/^model name[[:space:]]*: //p' /proc/cpuinfo | head -n 1)"
machine cores "$(nproc)"
machine load-start "$(load_average)"
build_text="$binary"
if commit="$(git -C "$repo" rev-parse --short HEAD 2>/dev/null)"; then
    [[ -z "$(git -C "$repo" status --porcelain --untracked-files=no 2>/dev/null)" ]] ||
        commit="$commit with uncommitted changes"
    build_text="$build_text (source tree at $commit)"
fi
machine build "$build_text"
[[ -z "$baseline" ]] || machine baseline "$baseline"
machine runs "$repeats repeats of $pairs_per_repeat runs of each command in turn, \
$warmup warm-up runs of each before each repeat"

# Runs the commands in turn on one tree and records every run.
#   measure TREE LABEL NAME COMMAND [NAME COMMAND]...
measure() {
    local tree="$1" label="$2"
    shift 2
    run_env "$tree" "$python" "$here/pairs.py" "$runs" "$label" "$repeats" "$pairs_per_repeat" \
        "$warmup" "$@"
    while (($#)); do
        read -r -a words <<<"$2"
        printf 'peak\t%s\t%s\t%s\n' "$1" "$label" "$(peak_rss "$tree" "${words[@]}")" >>"$rows"
        shift 2
    done
}

# Checks that the floor read the whole tree.
check_floor() {
    local tree="$1" n="$2" files bytes
    read -r files bytes < <(run_env "$tree" "$work/tools/read_floor")
    if ((files != n)); then
        echo "bench: the floor read $files files, expected $n" >&2
        exit 1
    fi
    echo "bench: $n files, $bytes bytes" >&2
}

for n in $sizes; do
    tree="$work/tree-$n"
    python3 "$here/gen_tree.py" "$tree" "$n"
    check_floor "$tree" "$n"
    pairs=(floor "$work/tools/read_floor")
    if check "$tree" list "$binary" list; then pairs+=(list "$binary list"); fi
    if check "$tree" "set browser firefox" "$binary" set browser firefox; then
        pairs+=(set "$binary set browser firefox")
    fi
    if [[ -n "$baseline" ]]; then
        pairs+=(base-list "$baseline list" base-set "$baseline set browser firefox")
    fi
    if command -v gio >/dev/null; then
        pairs+=(ref-gio-mime "$(command -v gio) mime x-scheme-handler/https firefox.desktop")
    fi
    if command -v update-desktop-database >/dev/null; then
        pairs+=(ref-update-desktop-database
            "$(command -v update-desktop-database) -q $tree/usr/share/applications")
    fi
    measure "$tree" "$n" "${pairs[@]}"
    last_tree="$tree"
done

if [[ -n "$real_sizes" ]]; then
    corpus="$("$here/real_corpus.sh")"
    for n in $real_sizes; do
        tree="$work/real-$n"
        read -r count mean share < <(python3 "$here/real_tree.py" "$corpus" "$tree" "$n")
        printf 'corpus\t%s real\t%s %s %s %s\n' "$n" "$count" "$mean" "$share" \
            "$(find "$corpus" -name '*.desktop' | wc -l)" >>"$rows"
        check_floor "$tree" "$n"
        pairs=(floor "$work/tools/read_floor")
        if check "$tree" list "$binary" list; then pairs+=(list "$binary list"); fi
        if [[ -n "$baseline" ]]; then pairs+=(base-list "$baseline list"); fi
        measure "$tree" "$n real" "${pairs[@]}"
        # A tree of 100,000 files takes about a gigabyte; it goes as soon as it is measured.
        [[ "${BENCH_KEEP:-0}" == 1 ]] || rm -rf "$tree"
    done
fi

# `get` reads no desktop entry; it runs on the last generated tree, after `set` saved a browser.
tree="${last_tree:-$work/empty}"
mkdir -p "$tree"
pairs=(exit "$work/tools/exit_zero" trivial "$work/tools/trivial")
if check "$tree" get "$binary" get; then pairs+=(get "$binary get"); fi
if [[ -n "$baseline" ]]; then pairs+=(base-get "$baseline get"); fi
measure "$tree" - "${pairs[@]}"

machine load-end "$(load_average)"
python3 "$here/report.py" "$rows" "$runs"
