#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The licence line at the top of every file of ours that can carry a comment.
#   scripts/spdx.sh add     puts it in where it is missing (as the first line, or after a
#                           "#!" line, an XML declaration or a manual page's title line)
#   scripts/spdx.sh check   lists the files without it, and those of a kind this script does
#                           not know yet; exit status 1 when there are any
# Left out, because they cannot carry a comment or must stay byte for byte: images, language
# modules, the settings, macro, profile and notice data files, JSON, fuzzer inputs, and the
# files that state the licence themselves or have a fixed format (LICENSE, debian/changelog,
# debian/copyright, debian/source/format). A file of others that debian/copyright gives a
# stanza of its own carries the licence that stanza names; every other file MIT.
set -euo pipefail
cd "$(dirname "$0")/.."

# The Files patterns of debian/copyright's stanzas but the catch-all, and their licences.
patterns=() licences=()
stanza=()
while IFS= read -r line; do
  case "$line" in
    Files:*) read -r -a stanza <<<"${line#Files:}" ;;
    " "*) [ ${#stanza[@]} -gt 0 ] && read -r -a more <<<"$line" && stanza+=("${more[@]}") ;;
    License:*)
      for pattern in "${stanza[@]}"; do
        [ "$pattern" = '*' ] && continue
        patterns+=("$pattern")
        licences+=("$(echo "${line#License:}" | xargs)")
      done
      stanza=() ;;
    "") stanza=() ;;
  esac
done < debian/copyright

# The licence line a file must carry; of the stanzas that match, the last one counts.
text_of() {
  local licence=MIT i
  for ((i = 0; i < ${#patterns[@]}; i++)); do
    # shellcheck disable=SC2053 # the pattern is a glob
    [[ $1 == ${patterns[i]} ]] && licence=${licences[i]}
  done
  echo "SPDX-License-Identifier: $licence"
}

# The comment style of a file: slash, block, hash, semi, xml; skip; or empty when unknown.
style() {
  local path=$1 name=${1##*/}
  case "$path" in
    tests/fuzz/corpus/*) echo skip; return ;;
    LICENSE | debian/changelog | debian/copyright | debian/source/format) echo skip; return ;;
  esac
  name=${name%.in}
  case "$name" in
    *.cpp | *.cc | *.c | *.h | *.hpp | *.rc | *.js | *.qml) echo slash ;;
    *.map | *.css) echo block ;;
    CMakeLists.txt | *.cmake | *.sh | *.py | *.rules | *.desktop | *.txt | .gitignore | \
      .clang-format | *.yml | *.yaml | rules | control | *.install | *.links | *.dirs | \
      *.docs | *.lintian-overrides | *.service | *.conf | *.supp | *.bash | *.fish | _*) echo hash ;;
    *.ini | *.layout | *.scd) echo semi ;;
    *.md | *.xml | *.svg | *.html) echo xml ;;
    *.png | *.bmp | *.jpg | *.dll | *.dat | *.data | *.gkp | *.json | *.qm | *.ttf) echo skip ;;
    *)
      # Scripts without an extension (.ci/run, the commands) say what they are.
      if head -c 2 "$path" | grep -q '^#!'; then echo hash; else echo ""; fi ;;
  esac
}

comment() {
  local text=$2
  case "$1" in
    slash) echo "// $text" ;;
    block) echo "/* $text */" ;;
    hash) echo "# $text" ;;
    semi) echo "; $text" ;;
    xml) echo "<!-- $text -->" ;;
  esac
}

# Whether the line must come second: after "#!", "<?xml", a zsh completion's "#compdef" or an
# scdoc title line.
after_first_line() {
  local path=$1 first
  first=$(head -n 1 "$path")
  [[ $first == '#!'* || $first == '<?xml'* || $first == '#compdef'* || $path == *.scd ]]
}

has_line() {
  local path=$1 text
  text=$(text_of "$path")
  if after_first_line "$path"; then
    sed -n 2p "$path" | grep -qF "$text"
  else
    head -n 1 "$path" | grep -qF "$text"
  fi
}

mode=${1:-}
case "$mode" in add | check) ;; *) echo "usage: scripts/spdx.sh add|check" >&2; exit 2 ;; esac

missing=() unknown=()
while IFS= read -r -d '' path; do
  [ -f "$path" ] && [ ! -L "$path" ] || continue
  kind=$(style "$path")
  [ "$kind" = skip ] && continue
  if [ -z "$kind" ]; then unknown+=("$path"); continue; fi
  has_line "$path" && continue
  if [ "$mode" = check ]; then missing+=("$path: $(text_of "$path")"); continue; fi
  line=$(comment "$kind" "$(text_of "$path")")
  tmp=$(mktemp)
  if after_first_line "$path"; then
    { head -n 1 "$path"; echo "$line"; tail -n +2 "$path"; } >"$tmp"
  else
    { echo "$line"; cat "$path"; } >"$tmp"
  fi
  # Keep the file's mode (scripts stay executable).
  cat "$tmp" >"$path"
  rm -f "$tmp"
done < <(git ls-files -z)

status=0
if [ ${#unknown[@]} -gt 0 ]; then
  echo "spdx: files of a kind scripts/spdx.sh does not know (add them to its list):"
  printf '  %s\n' "${unknown[@]}"
  status=1
fi
if [ ${#missing[@]} -gt 0 ]; then
  echo "spdx: files without their licence line (scripts/spdx.sh add puts it in):"
  printf '  %s\n' "${missing[@]}"
  status=1
fi
[ "$mode" = check ] && [ $status -eq 0 ] && echo "spdx: every file carries the licence line"
exit $status
