# bash completion for zelkorva-cli: its commands, each command's options, the values of --format,
# folders and files where an option takes them, and for download the serial ports that
# "zelkorva-cli ports" lists. Installed as /usr/share/bash-completion/completions/zelkorva-cli.

_zelkorva_cli_ports()
{
    "${COMP_WORDS[0]}" ports 2>/dev/null | cut -f1
}

_zelkorva_cli()
{
    local current=${COMP_WORDS[COMP_CWORD]}
    local previous=${COMP_WORDS[COMP_CWORD - 1]}
    local commands="download list export plot ports help"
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
            COMPREPLY=($(compgen -W "-h --help -V --version" -- "$current"))
        else
            COMPREPLY=($(compgen -W "$commands" -- "$current"))
        fi
        return
    fi

    # The options that take a value: folders, files, formats; nothing to offer for numbers.
    case $previous in
        -o | --output)
            if [ "$command" = plot ]; then
                COMPREPLY=($(compgen -f -- "$current"))
            else
                COMPREPLY=($(compgen -d -- "$current"))
            fi
            return ;;
        --dump) COMPREPLY=($(compgen -f -- "$current")); return ;;
        --format) COMPREPLY=($(compgen -W "text csv" -- "$current")); return ;;
        --ids | --id | --nth | --from | --to) return ;;
    esac

    local options
    case $command in
        download) options="-o --output --ids --all --dump --force --wait --json -v --verbose -q --quiet -h --help" ;;
        list) options="--json -h --help" ;;
        export) options="-o --output --ids --all --format --force -q --quiet -h --help" ;;
        plot) options="--id --nth --from --to -o --output -q --quiet -h --help" ;;
        ports) options="-q --quiet -h --help" ;;
        help) COMPREPLY=($(compgen -W "$commands" -- "$current")); return ;;
        *) return ;;
    esac
    if [[ $current == -* ]]; then
        COMPREPLY=($(compgen -W "$options" -- "$current"))
    elif [ "$command" = download ]; then
        COMPREPLY=($(compgen -W "$(_zelkorva_cli_ports)" -- "$current"))
    elif [ "$command" != ports ]; then
        COMPREPLY=($(compgen -f -- "$current"))
    fi
}

complete -F _zelkorva_cli zelkorva-cli
