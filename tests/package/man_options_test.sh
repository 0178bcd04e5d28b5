#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Each manual page names exactly the options its command's --help names, and renders
# without warnings.
#   man_options_test.sh MAN_DIR COMMAND...     (COMMAND: path of the program or script)
set -euo pipefail
man_dir=$1
shift
command -v man >/dev/null || { echo "SKIP: man is not installed"; exit 77; }

# Option words: -x or --word, not the middle of a word such as "from-json".
options() { grep -oE '(^|[^[:alnum:]-])--?[[:alpha:]][[:alnum:]-]*' | sed 's/^[^-]*//' | sort -u; }

status=0
for program in "$@"; do
    name=${program##*/}
    page=$man_dir/$name.1
    warnings=$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -E UTF-8 -l "$page" 2>&1 >/dev/null)
    if [ -n "$warnings" ]; then
        echo "FAIL: man -l $page warns: $warnings"
        status=1
    fi
    from_page=$(LC_ALL=C.UTF-8 MANWIDTH=200 man -E UTF-8 -l "$page" 2>/dev/null | sed $'s/.\b//g' | options)
    from_help=$("$program" --help | options)
    if [ "$from_page" != "$from_help" ]; then
        echo "FAIL: $name: the manual page names [$(echo $from_page)], --help [$(echo $from_help)]"
        status=1
    fi
done
[ $status -eq 0 ] && echo "manual pages and --help agree: $*"
exit $status
