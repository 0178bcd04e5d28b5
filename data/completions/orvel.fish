# SPDX-License-Identifier: MIT
# fish completion for orvel: its commands, their words and options, profile numbers, files.

set -l commands profile macros settings status use name link
complete -c orvel -f
complete -c orvel -n "not __fish_seen_subcommand_from $commands" -l help -d 'Print the help'
complete -c orvel -n "not __fish_seen_subcommand_from $commands" -l version -d 'Print the version'
complete -c orvel -n "not __fish_seen_subcommand_from $commands" -a profile -d 'Convert a profile file to or from JSON'
complete -c orvel -n "not __fish_seen_subcommand_from $commands" -a macros -d 'Print the macro library'
complete -c orvel -n "not __fish_seen_subcommand_from $commands" -a settings -d 'Print the settings record'
complete -c orvel -n "not __fish_seen_subcommand_from $commands" -a status -d 'The agent, the keyboard and the profiles'
complete -c orvel -n "not __fish_seen_subcommand_from $commands" -a use -d 'Select a profile now'
complete -c orvel -n "not __fish_seen_subcommand_from $commands" -a name -d 'Name a profile'
complete -c orvel -n "not __fish_seen_subcommand_from $commands" -a link -d 'Link a profile to a program'

complete -c orvel -n '__fish_seen_subcommand_from profile; and not __fish_seen_subcommand_from to-json from-json' -a 'to-json from-json'
complete -c orvel -n '__fish_seen_subcommand_from to-json from-json' -F
complete -c orvel -n '__fish_seen_subcommand_from macros; and not __fish_seen_subcommand_from list' -a list
complete -c orvel -n '__fish_seen_subcommand_from list show' -F
complete -c orvel -n '__fish_seen_subcommand_from settings; and not __fish_seen_subcommand_from show' -a show
complete -c orvel -n '__fish_seen_subcommand_from status' -l json -d 'Print the state as JSON'
complete -c orvel -n '__fish_seen_subcommand_from use; and test (count (commandline -opc)) -eq 2' -a '1 2 3 4 5 next previous'
complete -c orvel -n '__fish_seen_subcommand_from name; and test (count (commandline -opc)) -eq 2' -a '1 2 3 4 5'
complete -c orvel -n '__fish_seen_subcommand_from link; and test (count (commandline -opc)) -eq 2' -a '1 2 3 4'
complete -c orvel -n '__fish_seen_subcommand_from link; and test (count (commandline -opc)) -eq 3' -l none -d 'Remove the link'
complete -c orvel -n '__fish_seen_subcommand_from link; and test (count (commandline -opc)) -eq 3' -F
