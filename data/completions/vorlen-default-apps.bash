# bash completion for vorlen-default-apps                  -*- shell-script -*-
# The category keys come from the program itself (`categories`), and so do the installed program
# ids offered after `set CATEGORY` (`list --ids CATEGORY`): nothing here repeats the catalogue.

_vorlen_default_apps() {
    local cur=${COMP_WORDS[COMP_CWORD]}
    local program=${COMP_WORDS[0]}
    [[ $program == "~/"* ]] && program=$HOME/${program#"~/"}
    type -P -- "$program" >/dev/null 2>&1 || program=vorlen-default-apps
    local IFS=$'\n'
    local candidates=
    COMPREPLY=()

    if ((COMP_CWORD == 1)); then
        candidates=$'list\nget\nset\ncheck\nshow\ncategories\nhelp\nversion'
        [[ $cur == -* ]] && candidates=$'-h\n--help\n-V\n--version'
    else
        local command=${COMP_WORDS[1]}
        if ((COMP_CWORD == 2)); then
            case $command in
                list | get | set | check)
                    if [[ $cur == -* ]]; then
                        candidates=--help
                        [[ $command == list ]] && candidates=$'--ids\n--help'
                    else
                        candidates=$("$program" categories 2>/dev/null)
                    fi
                    ;;
            esac
        elif ((COMP_CWORD == 3)); then
            case $command in
                set) candidates=$("$program" list --ids "${COMP_WORDS[2]}" 2>/dev/null)$'\ndefault' ;;
                list) [[ ${COMP_WORDS[2]} == --ids ]] && candidates=$("$program" categories 2>/dev/null) ;;
            esac
        fi
    fi
    [[ -n $candidates ]] && COMPREPLY=($(compgen -W "$candidates" -- "$cur"))
    return 0
}
complete -F _vorlen_default_apps vorlen-default-apps
