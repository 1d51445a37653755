#!/usr/bin/env bash
# Builds the Debian package as the README says (Release, /usr prefix, in build-deb/), lists and
# checks its content and control fields, runs lintian on it, and as root installs it with
# dpkg -i, runs the installed program and removes it again with dpkg -r.
set -euo pipefail
cd "$(dirname "$0")/.."

cmake -S . -B build-deb -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX=/usr \
    -DVORLEN_BUILD_TESTS=OFF >/dev/null
if ! cmake --build build-deb -j"$(nproc)" >build-deb/build.log 2>&1; then
    tail -n 60 build-deb/build.log
    exit 1
fi
rm -f build-deb/*.deb
(cd build-deb && cpack -G DEB >cpack.log 2>&1) || { cat build-deb/cpack.log; exit 1; }
version=$(./build-deb/vorlen-default-apps version | cut -d' ' -f2)
deb=build-deb/vorlen-default-apps_${version}_$(dpkg --print-architecture).deb
[[ -f $deb ]] || { echo "package-test: no $deb" >&2; exit 1; }

failures=0
# dpkg, waiting while another dpkg or apt holds its lock (a shared machine, a setup running).
dpkg_waiting() {
    local out attempt
    for attempt in $(seq 120); do
        if out=$(dpkg "$@" 2>&1); then
            echo "$out"
            return 0
        fi
        if ! grep -q 'lock' <<<"$out"; then
            echo "$out" >&2
            return 1
        fi
        sleep 5
    done
    echo "$out" >&2
    return 1
}
check() { # NAME COMMAND...: runs the command, reports
    if "${@:2}"; then echo "ok: $1"; else echo "FAIL: $1" >&2; failures=$((failures + 1)); fi
}

# ---- content ------------------------------------------------------------------------------
multiarch=$(dpkg-architecture -qDEB_HOST_MULTIARCH)
dpkg-deb -c "$deb" | awk '$1 !~ /^d/ { print $6 }' | sed 's|^\./||' | LC_ALL=C sort >build-deb/content.txt
cat >build-deb/content.expected <<LIST
usr/bin/vorlen-default-apps
usr/lib/$multiarch/vorlen-default-apps/vorlen-default-apps-selector.so
usr/share/applications/vorlen-default-apps.desktop
usr/share/bash-completion/completions/vorlen-default-apps
usr/share/doc/vorlen-default-apps/changelog.gz
usr/share/doc/vorlen-default-apps/copyright
usr/share/fish/vendor_completions.d/vorlen-default-apps.fish
usr/share/icons/hicolor/scalable/apps/vorlen-default-apps.svg
usr/share/man/man1/vorlen-default-apps.1.gz
usr/share/metainfo/org.vorlen.DefaultApps.metainfo.xml
usr/share/vorlen-default-apps/style.css
usr/share/vorlen-default-apps/theme.css
usr/share/vorlen-default-apps/themes/vorlen-dark-aether.css
usr/share/vorlen-default-apps/themes/vorlen-light-dawn.css
usr/share/zsh/vendor-completions/_vorlen-default-apps
LIST
check "package content" diff -u build-deb/content.expected build-deb/content.txt
check "everything owned by root" test -z "$(dpkg-deb -c "$deb" | awk '$2 != "root/root"')"

# The dependencies come from dpkg-shlibdeps: the libraries of the program and of the module
# (the program carries its own C++ library and Unicode tables, so ICU is not among them).
depends=$(dpkg-deb -f "$deb" Depends)
echo "Depends: $depends"
for library in libc6 libstdc++6 libsdl2-2.0-0 libsdl2-image-2.0-0 libfontconfig1 libopengl0; do
    check "depends on $library" grep -q "\\b$library" <<<"$depends"
done
check "no dependency on ICU" test -z "$(grep -o 'libicu[^,]*' <<<"$depends")"
# The title bar on Wayland compositors that leave decorations to the window.
recommends=$(dpkg-deb -f "$deb" Recommends)
echo "Recommends: $recommends"
for package in xdg-utils libdecor-0-plugin-1-cairo; do
    check "recommends $package" grep -q "\\b$package" <<<"$recommends"
done
check "architecture" test "$(dpkg-deb -f "$deb" Architecture)" = "$(dpkg --print-architecture)"
check "version" test "$(dpkg-deb -f "$deb" Version)" = "$version"
check "licence named" grep -qx "License: MIT" \
    <(dpkg-deb --fsys-tarfile "$deb" | tar -xO ./usr/share/doc/vorlen-default-apps/copyright)

# ---- lintian -------------------------------------------------------------------------------
if lintian --fail-on error "$deb" >build-deb/lintian.txt 2>&1; then
    echo "ok: lintian reports no error"
else
    echo "FAIL: lintian" >&2
    failures=$((failures + 1))
fi
grep -v '^running with root privileges' build-deb/lintian.txt || true

# ---- install, run, remove ------------------------------------------------------------------
if [[ $(id -u) -ne 0 ]]; then
    echo "package-test: installing with dpkg -i needs root; not installed here"
elif dpkg-query -W -f='${Status}' vorlen-default-apps 2>/dev/null | grep -q 'installed'; then
    echo "package-test: vorlen-default-apps is already installed on this machine; not touched" >&2
    failures=$((failures + 1))
else
    # One install at a time on a shared machine.
    exec 9>/var/lock/vorlen-default-apps-package-test.lock
    flock 9
    home=$(mktemp -d)
    trap 'dpkg_waiting -r vorlen-default-apps >/dev/null 2>&1 || true; rm -rf "$home"' EXIT
    if ! dpkg_waiting -i "$deb"; then
        echo "FAIL: dpkg -i" >&2
        exit 1
    fi
    echo "ok: dpkg -i"
    run() { env -i HOME="$home" PATH=/usr/bin:/bin LANG=C.UTF-8 "$@"; }
    check "installed program: version" test "$(run vorlen-default-apps version)" = \
        "vorlen-default-apps $version"
    check "installed program: list" grep -q '^\[browser (no default)\]$' <(run vorlen-default-apps list)
    check "installed program: list --ids" run vorlen-default-apps list --ids
    check "installed program: help" grep -q '^Usage:' <(run vorlen-default-apps help)
    # On a display nobody answers, show gets past loading its module and fails on the window.
    shown=$(run env DISPLAY=:vorlen-none vorlen-default-apps show 2>&1 || true)
    echo "show: $shown"
    check "installed program: show loads the selector module" \
        test "${shown#vorlen-default-apps: GUI error: }" != "$shown" -a \
        "${shown/selector/}" = "$shown"
    check "man finds the page" test "$(man -w vorlen-default-apps)" = \
        /usr/share/man/man1/vorlen-default-apps.1.gz
    check "dpkg -r" dpkg_waiting -r vorlen-default-apps
    check "removed" test ! -e /usr/bin/vorlen-default-apps -a ! -e /usr/share/vorlen-default-apps
fi

if ((failures)); then
    echo "package-test: $failures check(s) failed" >&2
    exit 1
fi
echo "package-test: $deb passed"
