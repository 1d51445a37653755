#!/usr/bin/env bash
# What `cmake --install` puts where, and that the desktop's own tools accept it: the desktop
# entry (desktop-file-validate), the AppStream metainfo (appstreamcli), the man page (man with
# warnings on), the icon and the licence.
#   installed_files_test.sh BUILD_FOLDER SOURCE_FOLDER
source "$(dirname "$0")/install_support.sh"
build=$(realpath "$1")
source_tree=$(realpath "$2")

prefix=$(install_tree "$build" /usr/local)
# The tree as configured for /usr/local (no multiarch library folder, zsh's site-functions).
expected_files="bin/vorlen-default-apps
lib/vorlen-default-apps/vorlen-default-apps-selector.so
share/applications/vorlen-default-apps.desktop
share/bash-completion/completions/vorlen-default-apps
share/doc/vorlen-default-apps/changelog.gz
share/doc/vorlen-default-apps/copyright
share/fish/vendor_completions.d/vorlen-default-apps.fish
share/icons/hicolor/scalable/apps/vorlen-default-apps.svg
share/man/man1/vorlen-default-apps.1.gz
share/metainfo/org.vorlen.DefaultApps.metainfo.xml
share/vorlen-default-apps/style.css
share/vorlen-default-apps/theme.css
share/vorlen-default-apps/themes/vorlen-dark-aether.css
share/vorlen-default-apps/themes/vorlen-light-dawn.css
share/zsh/site-functions/_vorlen-default-apps"
expect_equal "installed files" "$expected_files" "$(cd "$prefix" && find . -type f | sed 's|^\./||' | LC_ALL=C sort)"
expect_equal "program is executable" yes "$([[ -x $prefix/bin/vorlen-default-apps ]] && echo yes)"

desktop=$prefix/share/applications/vorlen-default-apps.desktop
if out=$(desktop-file-validate "$desktop" 2>&1) && [[ -z $out ]]; then
    pass "desktop-file-validate"
else
    fail "desktop-file-validate: $out"
fi
for line in "Exec=vorlen-default-apps show" "StartupWMClass=vorlen-default-apps" \
    "Icon=vorlen-default-apps" "Categories=Settings;DesktopSettings;" "Name[pt_BR]=Aplicativos Padrão" \
    "Comment[pt_BR]=Escolha o terminal, o navegador, os editores e os visualizadores que o desktop abre"; do
    if grep -qxF -- "$line" "$desktop"; then pass "desktop entry: $line"; else fail "desktop entry lacks $line"; fi
done

metainfo=$prefix/share/metainfo/org.vorlen.DefaultApps.metainfo.xml
if out=$(appstreamcli validate --no-net --no-color "$metainfo" 2>&1); then
    pass "appstreamcli validate"
else
    fail "appstreamcli validate: $out"
fi
for fragment in "<id>org.vorlen.DefaultApps</id>" "<project_license>MIT</project_license>" \
    '<launchable type="desktop-id">vorlen-default-apps.desktop</launchable>' \
    '<screenshot type="default">' "<release version=\"$(sed -n 's/^project(vorlen-default-apps VERSION \([0-9.]*\).*/\1/p' "$source_tree/CMakeLists.txt")\""; do
    if grep -qF -- "$fragment" "$metainfo"; then pass "metainfo: $fragment"; else fail "metainfo lacks $fragment"; fi
done

# The page renders at 80 columns with every groff warning on and says nothing on stderr.
man_page=$prefix/share/man/man1/vorlen-default-apps.1.gz
if MANWIDTH=80 MAN_KEEP_FORMATTING= man --warnings=w -l "$man_page" >"$scratch/man.txt" 2>"$scratch/man.err" &&
    [[ ! -s $scratch/man.err ]]; then
    pass "man page renders without warnings"
else
    fail "man page: $(cat "$scratch/man.err")"
fi
for section in NAME SYNOPSIS DESCRIPTION COMMANDS "EXIT STATUS" ENVIRONMENT FILES EXAMPLES; do
    if grep -qx "$section" "$scratch/man.txt"; then pass "man section $section"; else fail "man page lacks $section"; fi
done
# Every command word of the program, and the machine-readable list.
for command in list get set check show categories help version "list --ids"; do
    if grep -qE "^       $command([ ,]|$)" "$scratch/man.txt"; then pass "man: $command"; else fail "man page lacks the command $command"; fi
done
# Found by man through the MANPATH that the prefix's bin/ implies.
if PATH=$prefix/bin:/usr/bin:/bin MANPATH= man -w vorlen-default-apps >"$scratch/man.where" 2>&1 &&
    [[ $(cat "$scratch/man.where") == "$man_page" ]]; then
    pass "man finds the page from the program's folder"
else
    fail "man -w: $(cat "$scratch/man.where")"
fi

icon=$prefix/share/icons/hicolor/scalable/apps/vorlen-default-apps.svg
expect_equal "icon type" "SVG Scalable Vector Graphics image" "$(file -b "$icon")"
cmp -s "$icon" "$source_tree/data/vorlen-default-apps.svg" && pass "icon is the project's" || fail "icon differs"

copyright=$prefix/share/doc/vorlen-default-apps/copyright
grep -qx "License: MIT" "$copyright" && pass "copyright names MIT" || fail "copyright names no MIT licence"
expect_equal "copyright holds the licence text" "$(sed -n '/^ MIT License$/,$p' "$copyright" | sed 's/^ //; s/^\.$//')" \
    "$(cat "$source_tree/LICENSE")"
expect_equal "LICENSE is MIT" "MIT License" "$(head -n1 "$source_tree/LICENSE")"
finish
