#!/usr/bin/env bash
# Fetches the desktop entries that a fixed list of Debian packages ship, for the benchmark's
# tree of real files, and prints the folder that holds them.
#
#   bench/cli/real_corpus.sh
#
# The packages are fetched with `apt-get download` (no installing, no dependencies) and only
# their usr/share/applications/*.desktop files are unpacked with `dpkg-deb`. Everything stays in
# a cache outside the repository, BENCH_CACHE (default ~/.cache/vorlen-default-apps-bench), and
# a package already there is not fetched again. Nothing of it is committed.
set -euo pipefail

# Ordinary desktop programs of every category, most with their translations in the file.
packages=(
    # terminals
    xfce4-terminal lxterminal terminator gnome-terminal konsole
    # file managers
    thunar pcmanfm caja nemo nautilus
    # text editors
    mousepad gedit pluma featherpad geany
    # browsers
    epiphany-browser qutebrowser dillo
    # image viewers
    eog ristretto gpicview viewnior gthumb feh
    # PDF viewers
    evince atril zathura qpdfview
    # video and audio players
    mpv totem parole celluloid audacious rhythmbox quodlibet
    # archive managers
    file-roller xarchiver engrampa ark
    # other programs
    gnome-calculator htop gnome-system-monitor meld gucharmap transmission-gtk gparted
    simple-scan
)

cache="${BENCH_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/vorlen-default-apps-bench}"
debs="$cache/debs"
files="$cache/applications"
mkdir -p "$debs"

for tool in apt-get dpkg-deb tar; do
    if ! command -v "$tool" >/dev/null; then
        echo "bench: $tool is missing: the real-file tree needs a Debian system" >&2
        exit 1
    fi
done

missing=()
for p in "${packages[@]}"; do
    compgen -G "$debs/${p}_*.deb" >/dev/null || missing+=("$p")
done
if ((${#missing[@]})); then
    echo "bench: fetching ${#missing[@]} packages into $debs" >&2
    if ! (cd "$debs" && apt-get download -q "${missing[@]}" >&2 2>/dev/null); then
        echo "bench: apt-get download failed (run apt-get update, or check the network)" >&2
        exit 1
    fi
fi

# Unpacked afresh from the cached packages each time, so the set always matches the list.
rm -rf "$files.new"
mkdir -p "$files.new"
for p in "${packages[@]}"; do
    deb="$(compgen -G "$debs/${p}_*.deb" | head -n 1)"
    dpkg-deb --fsys-tarfile "$deb" |
        tar -x -C "$files.new" --wildcards --strip-components=4 \
            './usr/share/applications/*.desktop' 2>/dev/null || true
done
# Only plain files straight in the folder count (a package may link one entry to another, or
# keep some in a subfolder).
find "$files.new" -mindepth 1 -maxdepth 1 ! -type f -exec rm -rf {} +
if [[ -z "$(ls -A "$files.new")" ]]; then
    echo "bench: no desktop entries came out of the packages" >&2
    exit 1
fi
rm -rf "$files"
mv "$files.new" "$files"
echo "$files"
