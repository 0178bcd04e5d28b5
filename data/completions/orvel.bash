# SPDX-License-Identifier: MIT
# bash completion for orvel: its commands, their words and options, profile numbers, files.

_orvel() {
    local cur=${COMP_WORDS[COMP_CWORD]} command=${COMP_WORDS[1]-}
    COMPREPLY=()
    if [ "$COMP_CWORD" -eq 1 ]; then
        COMPREPLY=($(compgen -W "profile macros settings status use name link --help --version" -- "$cur"))
        return
    fi
    local position=$COMP_CWORD
    case $command in
        profile)
            if [ "$position" -eq 2 ]; then
                COMPREPLY=($(compgen -W "to-json from-json --help" -- "$cur"))
            else
                COMPREPLY=($(compgen -f -- "$cur"))
            fi
            ;;
        macros)
            [ "$position" -eq 2 ] && COMPREPLY=($(compgen -W "list --help" -- "$cur")) ||
                COMPREPLY=($(compgen -f -- "$cur"))
            ;;
        settings)
            [ "$position" -eq 2 ] && COMPREPLY=($(compgen -W "show --help" -- "$cur")) ||
                COMPREPLY=($(compgen -f -- "$cur"))
            ;;
        status)
            COMPREPLY=($(compgen -W "--json --help" -- "$cur"))
            ;;
        use)
            [ "$position" -eq 2 ] && COMPREPLY=($(compgen -W "1 2 3 4 5 next previous --help" -- "$cur"))
            ;;
        name)
            [ "$position" -eq 2 ] && COMPREPLY=($(compgen -W "1 2 3 4 5 --help" -- "$cur"))
            ;;
        link)
            if [ "$position" -eq 2 ]; then
                COMPREPLY=($(compgen -W "1 2 3 4 --help" -- "$cur"))
            elif [ "$position" -eq 3 ]; then
                COMPREPLY=($(compgen -W "--none" -- "$cur") $(compgen -c -- "$cur") $(compgen -f -- "$cur"))
            fi
            ;;
    esac
}
complete -o filenames -F _orvel orvel
