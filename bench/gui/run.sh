#!/bin/bash
# The selector's start-up time, peak memory and idle cost under Xvfb, beside a minimal
# SDL2 + OpenGL 3 + ImGui program of the same window size that draws one empty frame.
#
#   bench/gui/run.sh [build-folder]     (default: build-bench, configured as Release)
#
# Start-up is the time from the start of the process to its first frame on screen (the first
# return of SDL_GL_SwapWindow, logged by a preloaded shim), the median of several runs after
# one warm-up run each. Peak
# memory is VmHWM once the window has settled, the median of the same runs; the largest is
# printed beside it, since Mesa's software renderer now and then takes about 5 MiB more in one
# run of the selector (the build before icons did so too). Idle: frames drawn and CPU time used during
# 10 seconds without input. Pointer motion: the CPU time the selector uses, as a share of one
# core, while the pointer sweeps over its window without a pause for 5 seconds (about 100
# motion events a second, through XTest), and the frames it puts on screen meanwhile.
#
# The programs' icons load after the first frame, in the background; their textures are counted
# apart: the selector writes the bytes of its icon textures (four a pixel) into the file that
# VORLEN_ICON_BYTES_FILE names each time icons arrive. The memory ratio is taken without them,
# and they are printed beside it. The benchmark reads the machine's own desktop entries and icon
# themes (XDG_DATA_DIRS is not set), so the icons are those of the programs installed.
set -euo pipefail

root=$(cd "$(dirname "$0")/../.." && pwd)
build=${1:-$root/build-bench}
runs=${RUNS:-7}
idle_seconds=${IDLE_SECONDS:-10}
motion_seconds=${MOTION_SECONDS:-5}
motion_rate=${MOTION_RATE:-100}
work=$(mktemp -d)
xvfb_pid=""
app_pid=""
cleanup() {
    [ -n "$app_pid" ] && kill -KILL "$app_pid" 2>/dev/null || true
    [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT

echo "building (Release) in $build ..." >&2
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release -DVORLEN_BUILD_TESTS=OFF >/dev/null
cmake --build "$build" -j2 --target vorlen-default-apps >/dev/null
# shellcheck disable=SC2046
g++ -std=c++20 -O2 "$root/bench/gui/minimal.cpp" -o "$work/minimal" \
    $(pkg-config --cflags --libs imgui sdl2) -lGL
gcc -O2 -shared -fPIC "$root/bench/gui/frame_log.c" -o "$work/frame_log.so" -ldl
gcc -O2 "$root/bench/gui/pointer_motion.c" -o "$work/pointer_motion" -ldl

# An Xvfb of our own: it picks a free display number and writes it out once it is ready.
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$work/display" >/dev/null 2>&1 &
xvfb_pid=$!
for _ in $(seq 500); do
    grep -q . "$work/display" 2>/dev/null && break
    sleep 0.02
done
display=":$(head -n1 "$work/display" 2>/dev/null)"
[ "$display" != ":" ] || { echo "no Xvfb" >&2; exit 1; }

mkdir -p "$work/home" "$work/bin"
now_ns() { local t=$EPOCHREALTIME; echo $(( ${t%.*} * 1000000000 + 10#${t#*.} * 1000 )); }
cpu_ticks() { awk '{print $14 + $15}' "/proc/$1/stat"; }
hwm_kib() { awk '/VmHWM/ {print $2}' "/proc/$1/status"; }

# start NAME COMMAND...: runs the program in the background; sets app_pid and start_ns.
start() {
    local log=$work/$1.frames icons=$work/$1.icon-bytes
    rm -f "$log" "$icons"
    shift
    start_ns=$(now_ns)
    env -i HOME="$work/home" XDG_CONFIG_HOME="$work/home/.config" \
        XDG_CACHE_HOME="$work/home/.cache" PATH="$work/bin:/usr/bin:/bin" LANG=en_US.UTF-8 \
        DISPLAY="$display" BENCH_FRAME_LOG="$log" LD_PRELOAD="$work/frame_log.so" \
        VORLEN_ICON_BYTES_FILE="$icons" \
        "$@" >/dev/null 2>&1 &
    app_pid=$!
}
wait_first_frame() {
    local log=$1
    for _ in $(seq 1000); do
        [ -s "$log" ] && { head -n1 "$log"; return; }
        sleep 0.01
    done
    echo "no frame" >&2; exit 1
}
stop() { kill -TERM "$app_pid"; wait "$app_pid" 2>/dev/null || true; app_pid=""; }

declare -A times peaks first_ms hwm hwm_max idle_frames idle_cpu icon_bytes
commands_minimal=("$work/minimal")
commands_show=("$build/vorlen-default-apps" show)
run_once() {
    local name=$1 cmd
    if [ "$name" = minimal ]; then cmd=("${commands_minimal[@]}"); else cmd=("${commands_show[@]}"); fi
    start "$name" "${cmd[@]}"
    local first
    first=$(wait_first_frame "$work/$name.frames")
    times[$name]="${times[$name]:-} $(( (first - start_ns) / 1000000 ))"
    sleep 1
    local h b
    h=$(hwm_kib "$app_pid")
    b=$(cat "$work/$name.icon-bytes" 2>/dev/null || echo 0)
    peaks[$name]="${peaks[$name]:-} $h"
    (( b > ${icon_bytes[$name]:-0} )) && icon_bytes[$name]=$b
    stop
}
idle() {
    local name=$1 cmd
    if [ "$name" = minimal ]; then cmd=("${commands_minimal[@]}"); else cmd=("${commands_show[@]}"); fi
    start "$name" "${cmd[@]}"
    wait_first_frame "$work/$name.frames" >/dev/null
    sleep 1
    local frames0 cpu0
    frames0=$(wc -l < "$work/$name.frames"); cpu0=$(cpu_ticks "$app_pid")
    sleep "$idle_seconds"
    idle_frames[$name]=$(( $(wc -l < "$work/$name.frames") - frames0 ))
    idle_cpu[$name]=$(( $(cpu_ticks "$app_pid") - cpu0 ))
    stop
}

# The selector under a pointer that keeps moving over its window.
motion() {
    start show "${commands_show[@]}"
    wait_first_frame "$work/show.frames" >/dev/null
    sleep 1
    local geometry x y w h frames0 cpu0
    geometry=$(DISPLAY="$display" xdotool search --sync --onlyvisible --classname \
        vorlen-default-apps getwindowgeometry --shell)
    x=$(sed -n 's/^X=//p' <<<"$geometry"); y=$(sed -n 's/^Y=//p' <<<"$geometry")
    w=$(sed -n 's/^WIDTH=//p' <<<"$geometry"); h=$(sed -n 's/^HEIGHT=//p' <<<"$geometry")
    frames0=$(wc -l < "$work/show.frames"); cpu0=$(cpu_ticks "$app_pid")
    DISPLAY="$display" "$work/pointer_motion" "$x" "$y" "$w" "$h" "$motion_seconds" "$motion_rate"
    motion_frames=$(( $(wc -l < "$work/show.frames") - frames0 ))
    motion_cpu=$(( $(cpu_ticks "$app_pid") - cpu0 ))
    stop
}

# One unmeasured run each warms the file and shader caches, as on a desktop in use; then the
# two programs take turns, so a busy moment of the machine falls on both alike.
run_once minimal; run_once show
times=(); peaks=(); icon_bytes=()
for _ in $(seq "$runs"); do run_once minimal; run_once show; done
for name in minimal show; do
    # shellcheck disable=SC2086
    first_ms[$name]=$(printf '%s\n' ${times[$name]} | sort -n | awk '{a[NR]=$1} END {print a[int((NR+1)/2)]}')
    # shellcheck disable=SC2086
    hwm[$name]=$(printf '%s\n' ${peaks[$name]} | sort -n | awk '{a[NR]=$1} END {print a[int((NR+1)/2)]}')
    # shellcheck disable=SC2086
    hwm_max[$name]=$(printf '%s\n' ${peaks[$name]} | sort -n | tail -n1)
    idle "$name"
done
motion

tick_ms=$(( 1000 / $(getconf CLK_TCK) ))
printf '\n%-28s %18s %16s %18s %18s\n' "program" "first frame (ms)" "peak RSS (MiB)" \
    "idle frames (${idle_seconds}s)" "idle CPU (ms)"
for name in minimal show; do
    label=$name
    [ "$name" = minimal ] && label="minimal SDL2+GL3+ImGui"
    [ "$name" = show ] && label="vorlen-default-apps show"
    printf '%-28s %18s %16.1f %18s %18s\n' "$label" "${first_ms[$name]}" \
        "$(echo "${hwm[$name]} / 1024" | bc -l)" "${idle_frames[$name]}" \
        "$(( ${idle_cpu[$name]} * tick_ms ))"
done
time_ratio=$(echo "${first_ms[show]} / ${first_ms[minimal]}" | bc -l)
icon_kib=$(( ${icon_bytes[show]:-0} / 1024 ))
mem_ratio=$(echo "(${hwm[show]} - $icon_kib) / ${hwm[minimal]}" | bc -l)
verdict() { if [ "$(echo "$1 <= $2" | bc -l)" = 1 ]; then echo ok; else echo OVER; fi; }
printf '\nstart-up ratio %.2f (target <= 1.5: %s), memory ratio %.2f (target <= 1.3: %s)\n' \
    "$time_ratio" "$(verdict "$time_ratio" 1.5)" "$mem_ratio" "$(verdict "$mem_ratio" 1.3)"
printf 'largest peak RSS of the runs: %.1f MiB minimal, %.1f MiB show (ratio %.2f)\n' \
    "$(echo "${hwm_max[minimal]} / 1024" | bc -l)" "$(echo "${hwm_max[show]} / 1024" | bc -l)" \
    "$(echo "(${hwm_max[show]} - $icon_kib) / ${hwm_max[minimal]}" | bc -l)"
printf 'icons: %s KiB of textures (%s bytes), left out of the memory ratio\n' "$icon_kib" \
    "${icon_bytes[show]:-0}"
printf 'idle: %s frames and %s ms CPU for show (target: 0 and 0)\n' "${idle_frames[show]}" \
    "$(( ${idle_cpu[show]} * tick_ms ))"
motion_share=$(echo "$motion_cpu * $tick_ms / ($motion_seconds * 1000) * 100" | bc -l)
printf 'pointer motion: %.1f%% of one core over %ss of continuous motion (%s frames) for show (target <= 25%%: %s)\n' \
    "$motion_share" "$motion_seconds" "$motion_frames" "$(verdict "$motion_share" 25)"
for figure in "$(verdict "$time_ratio" 1.5)" "$(verdict "$mem_ratio" 1.3)" \
    "$(verdict "$motion_share" 25)"; do
    [ "$figure" = ok ] || exit 1
done
[ "${idle_frames[show]}" = 0 ] && [ "${idle_cpu[show]}" = 0 ] || exit 1
