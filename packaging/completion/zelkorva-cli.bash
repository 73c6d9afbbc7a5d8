# bash completion for zelkorva-cli: its commands, each command's options, the values of --format,
# folders and files where an option takes them, and for download and watch the serial ports that
# "zelkorva-cli ports" lists. Installed as /usr/share/bash-completion/completions/zelkorva-cli.

# The ports that "zelkorva-cli ports" lists, one a line, that complete the word $1.
_zelkorva_cli_ports()
{
    local IFS=$'\n'
    compgen -W "$("${COMP_WORDS[0]}" ports 2>/dev/null | cut -f1)" -- "$1"
}

# Replies with the lines of a command's output, one reply each, so that a name with a space stays
# one reply; as file names (quoted on the line, a folder with its '/') when the first argument
# says so.
_zelkorva_cli_reply()
{
    if [ "$1" = files ]; then compopt -o filenames 2>/dev/null; fi
    shift
    mapfile -t COMPREPLY < <("$@")
}

_zelkorva_cli()
{
    local current=${COMP_WORDS[COMP_CWORD]}
    local previous=${COMP_WORDS[COMP_CWORD - 1]}
    local commands="download watch list export plot ports help"
    COMPREPLY=()

    # The command: the first word that is no option.
    local command="" i
    for ((i = 1; i < COMP_CWORD; i++)); do
        case ${COMP_WORDS[i]} in
            -*) ;;
            *) command=${COMP_WORDS[i]}; break ;;
        esac
    done
    if [ -z "$command" ]; then
        if [[ $current == -* ]]; then
            _zelkorva_cli_reply words compgen -W "-h --help -V --version" -- "$current"
        else
            _zelkorva_cli_reply words compgen -W "$commands" -- "$current"
        fi
        return
    fi

    # The options that take a value: folders, files, formats; nothing to offer for numbers.
    case $previous in
        -o | --output)
            if [ "$command" = plot ]; then
                _zelkorva_cli_reply files compgen -f -- "$current"
            else
                _zelkorva_cli_reply files compgen -d -- "$current"
            fi
            return ;;
        --dump) _zelkorva_cli_reply files compgen -f -- "$current"; return ;;
        --format) _zelkorva_cli_reply words compgen -W "text csv tidy" -- "$current"; return ;;
        --ids | --id | --nth | --from | --to | --site | --logger | --every | --count) return ;;
    esac

    local options
    case $command in
        download)
            options="-o --output --ids --all --dump --force --wait --json -v --verbose -q --quiet --format --site"
            options="$options --logger --new-only -h --help" ;;
        watch)
            options="-o --output --ids --all --force --wait --json -v --verbose -q --quiet --format --site --logger"
            options="$options --new-only --every --count -h --help" ;;
        list) options="--json -h --help" ;;
        export) options="-o --output --ids --all --format --force -q --quiet -h --help" ;;
        plot) options="--id --nth --from --to -o --output -q --quiet -h --help" ;;
        ports) options="-q --quiet -h --help" ;;
        help) options="-h --help" ;;
        *) return ;;
    esac
    if [[ $current == -* ]]; then
        _zelkorva_cli_reply words compgen -W "$options" -- "$current"
    elif [ "$command" = download ] || [ "$command" = watch ]; then
        _zelkorva_cli_reply files _zelkorva_cli_ports "$current"
    elif [ "$command" = help ]; then
        _zelkorva_cli_reply words compgen -W "$commands" -- "$current"
    elif [ "$command" != ports ]; then
        _zelkorva_cli_reply files compgen -f -- "$current"
    fi
}

complete -F _zelkorva_cli zelkorva-cli
