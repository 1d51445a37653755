#!/usr/bin/env bash
# The installed completions, each loaded by its own shell the way that shell finds them (bash
# through bash-completion's loader, zsh through fpath and compinit, fish through its vendor
# folder), complete command words, category keys, and after `set CATEGORY` the installed
# programs the program itself reports for a sandboxed set of desktop files.
#   completion_test.sh BUILD_FOLDER
source "$(dirname "$0")/install_support.sh"
build=$(realpath "$1")

prefix=$(install_tree "$build" /usr/local)
add_desktop_entry firefox.desktop Firefox "firefox %u"
add_desktop_entry chromium.desktop Chromium "chromium %U"
# Only the installed program on PATH: nothing from this machine is detected.
make_sandbox "$prefix/bin"
sandbox+=(XDG_DATA_DIRS="$scratch/system-data:$prefix/share" TERM=xterm)
browsers=$'chromium\ndefault\nfirefox'

# ---- bash ----------------------------------------------------------------------------------
# complete_line LINE: the candidates bash would offer with the cursor at the end of LINE.
cat >"$scratch/bash-complete.sh" <<'SCRIPT'
source /usr/share/bash-completion/bash_completion
__load_completion vorlen-default-apps || { echo "no completion found" >&2; exit 1; }
function=$(complete -p vorlen-default-apps)
function=${function#*-F }
function=${function%% *}
complete_line() {
    COMP_LINE=$1
    COMP_POINT=${#1}
    read -ra COMP_WORDS <<<"$1"
    [[ $1 == *" " ]] && COMP_WORDS+=("")
    COMP_CWORD=$((${#COMP_WORDS[@]} - 1))
    COMPREPLY=()
    "$function" vorlen-default-apps "${COMP_WORDS[COMP_CWORD]}" "${COMP_WORDS[COMP_CWORD - 1]}"
    printf '%s\n' "${COMPREPLY[@]}"
}
complete_line "$1"
SCRIPT
bash_complete() {
    env -i "${sandbox[@]}" "$(type -P bash)" --norc --noprofile "$scratch/bash-complete.sh" "$1" |
        LC_ALL=C sort
}
expect_equal "bash: set brow" browser "$(bash_complete 'vorlen-default-apps set brow')"
expect_equal "bash: set browser" "$browsers" "$(bash_complete 'vorlen-default-apps set browser ')"
expect_equal "bash: command words" $'categories\ncheck' "$(bash_complete 'vorlen-default-apps c')"
expect_equal "bash: list --ids" pdf_viewer "$(bash_complete 'vorlen-default-apps list --ids p')"
expect_equal "bash: get options" --help "$(bash_complete 'vorlen-default-apps get --h')"

# ---- zsh -----------------------------------------------------------------------------------
# An interactive zsh on a pseudo-terminal types each line and presses a key whose widget runs
# what Tab runs (menu completion steps through the candidates), then records the line. One key
# does both: a recording key typed after Tab could arrive while completion still runs, and zsh
# drops keys typed ahead of a completion on a busy machine.
cat >"$scratch/zsh-complete.zsh" <<'SCRIPT'
zmodload zsh/zpty zsh/zselect
zpty shell "$ZSH_PATH" -f -i
# Waits until the shell has run everything typed so far: the typed line holds RE''ADY, only
# the output of print holds READY.
ready() { zpty -w shell "print RE''ADY"; zpty -r shell out '*READY*' }
zpty -w shell 'fpath=($COMPLETION_DIR $fpath); autoload -Uz compinit; compinit -u -d $HOME/.zcompdump; setopt menu_complete'
zpty -w shell 'tab-and-record() { zle ${${(z)"$(bindkey "^I")"}[2]}; print -r -- "$BUFFER" >> $HOME/lines }; zle -N tab-and-record; bindkey "^X^T" tab-and-record'
ready
recorded=0
for line tabs in "$@"; do
    zpty -w -n shell "$line"
    repeat $tabs; do
        zpty -w -n shell $'\x18\x14'
        (( recorded++ ))
        while [[ ! -e $HOME/lines ]] || (( ${#${(f)"$(<$HOME/lines)"}} < recorded )); do
            zselect -t 2
        done
    done
    zpty -w -n shell $'\x15'  # kill-whole-line
    ready
done
zpty -d shell
print -r -- "$(<$HOME/lines)"
SCRIPT
zsh_complete() { # LINE TABS ...: the recorded lines, trailing blanks removed
    rm -f "$scratch/home/lines"
    timeout 60 env -i "${sandbox[@]}" ZSH_PATH="$(type -P zsh)" \
        COMPLETION_DIR="$prefix/share/zsh/site-functions" \
        "$(type -P zsh)" -f "$scratch/zsh-complete.zsh" "$@" | sed 's/ *$//'
}
expect_equal "zsh: set brow" "vorlen-default-apps set browser" \
    "$(zsh_complete 'vorlen-default-apps set brow' 1)"
expect_equal "zsh: set browser" "$(sed 's/^/vorlen-default-apps set browser /' <<<"$browsers")" \
    "$(zsh_complete 'vorlen-default-apps set browser ' 3 | LC_ALL=C sort)"
expect_equal "zsh: command word" "vorlen-default-apps check" \
    "$(zsh_complete 'vorlen-default-apps che' 1)"
expect_equal "zsh: list --ids" "vorlen-default-apps list --ids pdf_viewer" \
    "$(zsh_complete 'vorlen-default-apps list --ids p' 1)"

# ---- fish ----------------------------------------------------------------------------------
fish_complete() { # the candidates without their descriptions
    env -i "${sandbox[@]}" "$(type -P fish)" -c 'complete -C $argv[1]' "$1" | cut -f1 |
        LC_ALL=C sort
}
expect_equal "fish: set brow" browser "$(fish_complete 'vorlen-default-apps set brow')"
expect_equal "fish: set browser" "$browsers" "$(fish_complete 'vorlen-default-apps set browser ')"
expect_equal "fish: command words" $'categories\ncheck' "$(fish_complete 'vorlen-default-apps c')"
expect_equal "fish: list --ids" pdf_viewer "$(fish_complete 'vorlen-default-apps list --ids p')"
finish
