# fish completion for vorlen-default-apps. The category keys come from the program itself
# (`categories`), and so do the installed program ids offered after `set CATEGORY`
# (`list --ids CATEGORY`): nothing here repeats the catalogue.

# True when WORDS words stand before the cursor and the second is one of COMMANDS.
function __vorlen_default_apps_at --argument-names commands words_before
    set -l words (commandline -opc)
    test (count $words) -eq $words_before; and contains -- $words[2] (string split ' ' $commands)
end

function __vorlen_default_apps_run
    set -l words (commandline -opc)
    set -l program $words[1]
    command -q -- $program; or set program vorlen-default-apps
    command $program $argv 2>/dev/null
end

function __vorlen_default_apps_ids
    set -l words (commandline -opc)
    __vorlen_default_apps_run list --ids $words[3]
    echo default
end

complete -c vorlen-default-apps -f
complete -c vorlen-default-apps -n __fish_use_subcommand -a list -d 'List the installed programs'
complete -c vorlen-default-apps -n __fish_use_subcommand -a get -d 'Show the current default'
complete -c vorlen-default-apps -n __fish_use_subcommand -a set -d 'Set and apply a default'
complete -c vorlen-default-apps -n __fish_use_subcommand -a check -d 'Check what the desktop will open'
complete -c vorlen-default-apps -n __fish_use_subcommand -a show -d 'Open the graphical selector'
complete -c vorlen-default-apps -n __fish_use_subcommand -a categories -d 'List the category keys'
complete -c vorlen-default-apps -n __fish_use_subcommand -a help -d 'Show the help'
complete -c vorlen-default-apps -n __fish_use_subcommand -a version -d 'Show the version'
complete -c vorlen-default-apps -n __fish_use_subcommand -s h -l help -d 'Show the help'
complete -c vorlen-default-apps -n __fish_use_subcommand -s V -l version -d 'Show the version'

complete -c vorlen-default-apps -n '__vorlen_default_apps_at "list get set check" 2' \
    -a '(__vorlen_default_apps_run categories)' -d Category
complete -c vorlen-default-apps -n '__vorlen_default_apps_at "list get set check" 2' -l help \
    -d 'Show the usage'
complete -c vorlen-default-apps -n '__vorlen_default_apps_at list 2' -l ids \
    -d 'Only the installed ids, for scripts'
complete -c vorlen-default-apps -n '__vorlen_default_apps_at list 3; and contains -- --ids (commandline -opc)' \
    -a '(__vorlen_default_apps_run categories)' -d Category
complete -c vorlen-default-apps -n '__vorlen_default_apps_at set 3' -a '(__vorlen_default_apps_ids)' \
    -d Program
