#!/usr/bin/env bash
# An installed tree works on its own: installed with DESTDIR under a prefix the build was not
# configured for, with the source tree (and the build folder in it) hidden, `list`, `get` and
# `show` run, and the window takes a non-default theme from the installed stylesheets.
#   installed_program_test.sh BUILD_FOLDER SOURCE_FOLDER
source "$(dirname "$0")/install_support.sh"
build=$(realpath "$1")
source_tree=$(realpath "$2")

prefix=$(install_tree "$build" /opt/vorlen-test)
program=$prefix/bin/vorlen-default-apps

# The installed light theme gets a background found nowhere else, so the window's colour shows
# which file it read.
marker='#c8f0d2'
sed -i -E "s/^@define-color vorlen_bg(_alpha)? .*/@define-color vorlen_bg\1 $marker;/" \
    "$prefix/share/vorlen-default-apps/themes/vorlen-light-dawn.css"
mkdir -p "$scratch/config/vorlen"
printf 'vorlen-light-dawn\n' >"$scratch/config/vorlen/.active-theme"

# "${hidden[@]}" COMMAND runs the command with the source tree replaced by an empty folder, in a
# mount namespace of its own: as root, or through a user namespace where root's is refused (as
# in some containers). Every step execs the next, so a command started in the background keeps
# its process id. Where neither is allowed the tree stays visible; the theme's marker colour
# below still shows which stylesheets were read.
hide=(sh -c 'mount -t tmpfs vorlen-hidden "$0" && exec "$@"' "$source_tree")
hidden=()
for namespace in "unshare --mount --propagation private" "unshare --map-root-user --mount"; do
    read -ra prefix_words <<<"$namespace"
    if "${prefix_words[@]}" "${hide[@]}" true 2>"$scratch/unshare.err"; then
        hidden=("${prefix_words[@]}" "${hide[@]}")
        break
    fi
done
if ((${#hidden[@]})); then
    if "${hidden[@]}" test -e "$source_tree/CMakeLists.txt"; then fail "the source tree is still visible"; fi
else
    echo "note: cannot hide the source tree here ($(cat "$scratch/unshare.err")); running with it visible"
    hidden=(env)
fi

make_sandbox "$scratch/bin"
mkdir -p "$scratch/bin"
ln -s "$(type -P true)" "$scratch/bin/vim"
add_desktop_entry firefox.desktop Firefox "firefox %u"

out=$("${hidden[@]}" env -i "${sandbox[@]}" "$program" version)
expect_equal "version" "$("$build/vorlen-default-apps" version)" "$out"
out=$("${hidden[@]}" env -i "${sandbox[@]}" "$program" get terminal)
expect_equal "get terminal" "kitty" "$out"
out=$("${hidden[@]}" env -i "${sandbox[@]}" "$program" list browser)
expect_equal "list browser" "[browser (no default)]
   firefox              Firefox (firefox.desktop)" "$out"
out=$("${hidden[@]}" env -i "${sandbox[@]}" "$program" list --ids)
expect_equal "list --ids" $'terminal_editor\tvim\nbrowser\tfirefox' "$out"

# The window, on an Xvfb of its own (-displayfd picks a free display).
Xvfb -displayfd 1 -screen 0 1280x1024x24 -nolisten tcp >"$scratch/display" 2>"$scratch/xvfb.err" &
xvfb=$!
on_exit+=("kill $xvfb")
for _ in $(seq 100); do
    [[ -s $scratch/display ]] && break
    sleep 0.1
done
display=:$(head -n1 "$scratch/display")
[[ $display != : ]] || { echo "Xvfb did not start: $(cat "$scratch/xvfb.err")" >&2; exit 1; }

# In a sanitizer run the window gets the settings scripts/sanitize.sh gives the window's
# processes, after the others.
window_options=()
if [[ -n "${ASAN_OPTIONS:-}" && -n "${VORLEN_WINDOW_ASAN_OPTIONS:-}" ]]; then
    for setting in "${sandbox[@]}"; do
        [[ $setting == ASAN_OPTIONS=* ]] && window_options=("$setting:$VORLEN_WINDOW_ASAN_OPTIONS")
    done
fi
"${hidden[@]}" env -i "${sandbox[@]}" "${window_options[@]}" DISPLAY="$display" "$program" show \
    >"$scratch/show.out" 2>"$scratch/show.err" &
show=$!
on_exit+=("kill -9 $show 2>/dev/null")
window=$(DISPLAY=$display timeout 20 xdotool search --sync --onlyvisible \
    --classname vorlen-default-apps | sed -n 1p || true)
if [[ -z $window ]]; then
    fail "show opened no window: $(cat "$scratch/show.err")"
    finish
fi
sleep 1
DISPLAY=$display import -window "$window" "$scratch/shot.png"
colour=$(convert "$scratch/shot.png" -crop 1x1+340+600 -depth 8 txt:- | grep -o '#[0-9A-Fa-f]\{6\}')
expect_equal "window background from the installed light theme" "${marker^^}" "${colour^^}"
icon=$(DISPLAY=$display xprop -id "$window" _NET_WM_ICON | sed -n 1p)
expect_equal "window icon" "_NET_WM_ICON(CARDINAL) = 	Icon (64 x 64):" "$icon"
# SDL turns SIGTERM into a quit request: show ends as when the window is closed.
kill -TERM "$show"
status=0
wait "$show" || status=$?
expect_equal "show status after closing" 0 "$status"
expect_equal "show standard error" "" "$(cat "$scratch/show.err")"
finish
