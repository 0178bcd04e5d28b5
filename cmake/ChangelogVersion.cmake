# SPDX-License-Identifier: MIT
# The version has one home, debian/changelog: a release is one `dch -v` there, and the
# project's version, every program's --version and the software-centre metadata's releases
# follow from it. Debian's own suffixes (a binary rebuild's +b1, a stable update's +deb12u1, a
# backport's ~bpo12+1) and an epoch are not the software's version: only the leading
# dotted numbers are.
include_guard(GLOBAL)

# orvel_upstream_version(<debian version> <out var>)
function(orvel_upstream_version debian out)
  string(REGEX REPLACE "^[0-9]+:" "" v "${debian}")
  string(REGEX MATCH "^[0-9]+(\\.[0-9]+)*" v "${v}")
  set(${out} "${v}" PARENT_SCOPE)
endfunction()

# orvel_changelog_releases(<changelog> <out version> <out releases xml>): the newest entry's
# upstream version, and a <release> element for each upstream version, newest first, dated
# by its oldest entry, its description the items of the entry that names it without a suffix.
function(orvel_changelog_releases changelog out_version out_xml)
  file(STRINGS "${changelog}" lines)
  set(versions)
  foreach(line IN LISTS lines)
    if(line MATCHES "^[a-z0-9][a-z0-9.+-]* \\(([^)]+)\\)")
      orvel_upstream_version("${CMAKE_MATCH_1}" v)
      if(v STREQUAL "")
        message(FATAL_ERROR "${changelog}: no version number in \"${line}\"")
      endif()
      set(current "${v}")
      # Only the release's own entry describes it: a rebuild's or an update's entry is
      # Debian's, not the software's.
      string(REGEX REPLACE "^[0-9]+:" "" bare "${CMAKE_MATCH_1}")
      set(own FALSE)
      if(bare STREQUAL v)
        set(own TRUE)
      endif()
      if(NOT v IN_LIST versions)
        list(APPEND versions "${v}")
        set(items_${v} "")
      endif()
      set(item "")
    elseif(line MATCHES "^  \\* (.*)$")
      _orvel_add_item()
      set(item "${CMAKE_MATCH_1}")
    elseif(line MATCHES "^    +(.*)$" AND NOT item STREQUAL "")
      string(APPEND item " ${CMAKE_MATCH_1}")
    elseif(line MATCHES "^ -- .*, ([0-9]+) ([A-Z][a-z][a-z]) ([0-9][0-9][0-9][0-9]) ")
      _orvel_add_item()
      set(item "")
      # An older entry of the same upstream version dates it: the last one read wins.
      _orvel_month("${CMAKE_MATCH_2}" month)
      set(day "${CMAKE_MATCH_1}")
      if(day LESS 10)
        set(day "0${day}")
      endif()
      set(date_${current} "${CMAKE_MATCH_3}-${month}-${day}")
    endif()
  endforeach()
  if(NOT versions)
    message(FATAL_ERROR "${changelog}: no entry")
  endif()
  list(GET versions 0 newest)
  set(xml "")
  foreach(v IN LISTS versions)
    string(APPEND xml "    <release version=\"${v}\" date=\"${date_${v}}\">\n")
    if(NOT items_${v} STREQUAL "")
      string(APPEND xml "      <description>\n${items_${v}}      </description>\n")
    endif()
    string(APPEND xml "    </release>\n")
  endforeach()
  set(${out_version} "${newest}" PARENT_SCOPE)
  set(${out_xml} "${xml}" PARENT_SCOPE)
endfunction()

# Within orvel_changelog_releases: the item read so far goes to the current version's
# description when the entry is the release's own.
macro(_orvel_add_item)
  if(own AND NOT item STREQUAL "")
    string(REPLACE "&" "&amp;" item "${item}")
    string(REPLACE "<" "&lt;" item "${item}")
    string(REPLACE ">" "&gt;" item "${item}")
    string(APPEND items_${current} "        <p>${item}</p>\n")
  endif()
endmacro()

function(_orvel_month name out)
  set(months Jan Feb Mar Apr May Jun Jul Aug Sep Oct Nov Dec)
  list(FIND months "${name}" i)
  math(EXPR i "${i} + 1")
  if(i LESS 10)
    set(i "0${i}")
  endif()
  set(${out} "${i}" PARENT_SCOPE)
endfunction()
