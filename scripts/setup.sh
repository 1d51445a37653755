#!/usr/bin/env bash
# Installs every Debian package that building, running and testing vorlen-default-apps needs.
# Safe to run again: it only calls apt-get when a package is missing, and is quiet otherwise.
set -euo pipefail

packages=(
  # build
  build-essential cmake pkg-config
  libgtest-dev libgmock-dev
  nlohmann-json3-dev libicu-dev
  # graphical selector
  libsdl2-dev libsdl2-image-dev libimgui-dev libgl-dev libx11-dev libfontconfig-dev
  libfreetype-dev fonts-dejavu-core
  # the title bar and close button on a Wayland compositor that leaves decorations to the
  # window (weston, GNOME): SDL draws them through libdecor, whose cairo plugin paints them
  libdecor-0-plugin-1-cairo
  # tests against real desktop tools and a real X server
  libglib2.0-bin xdg-utils xvfb xdotool x11-utils imagemagick weston
  # the shared MIME database, whose aliases the association tests read
  shared-mime-info
  # benchmarks
  time
  # install layout, desktop files and the Debian package: validators, the man page renderer,
  # the shells whose completions are tested, the package tools
  desktop-file-utils appstream man-db groff-base
  bash-completion zsh fish
  dpkg-dev fakeroot file lintian
  # fuzz targets (libFuzzer and the sanitizer runtimes of clang)
  clang libclang-rt-14-dev
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done

if ((${#missing[@]})); then
  if [ "$(id -u)" -ne 0 ]; then
    echo "setup: these packages are missing and installing them needs root: ${missing[*]}" >&2
    exit 1
  fi
  echo "setup: installing ${missing[*]}"
  export DEBIAN_FRONTEND=noninteractive
  # Another apt or dpkg run (an unattended upgrade, a second setup) may hold the package
  # manager's locks: wait for it, up to ten minutes, instead of failing at once. apt-get install
  # waits by itself (DPkg::Lock::Timeout); apt-get update does not wait for the lock of the
  # package lists, so it is tried again while that lock is what stops it.
  lock_wait=600
  deadline=$((SECONDS + lock_wait))
  until update_log="$(apt-get -o DPkg::Lock::Timeout="$lock_wait" update -qq 2>&1)"; do
    if ! grep -q 'Could not get lock' <<<"$update_log" || ((SECONDS >= deadline)); then
      printf '%s\n' "$update_log" >&2
      exit 1
    fi
    echo "setup: waiting for another package manager run to finish" >&2
    sleep 5
  done
  apt-get -o DPkg::Lock::Timeout="$lock_wait" install -y -qq --no-install-recommends \
    "${missing[@]}" >/dev/null
fi
