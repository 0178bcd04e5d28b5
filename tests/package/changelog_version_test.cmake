# SPDX-License-Identifier: MIT
# The version and the software centre's releases as debian/changelog gives them, whatever
# suffix Debian's tools put on a version.
#   cmake -DMODULE=cmake/ChangelogVersion.cmake -DWORK=<folder> -P changelog_version_test.cmake
cmake_minimum_required(VERSION 3.25)
include(${MODULE})
set(failures 0)
macro(expect what got want)
  if(NOT "${got}" STREQUAL "${want}")
    message(SEND_ERROR "${what}: got \"${got}\", want \"${want}\"")
    math(EXPR failures "${failures} + 1")
  endif()
endmacro()

# Debian version -> the software's version.
foreach(case "0.1|0.1" "0.1+b1|0.1" "0.1+deb12u1|0.1" "0.1~bpo12+1|0.1" "0.1+deb12u1+b2|0.1"
             "2:0.1.10+b3|0.1.10" "0.10|0.10" "1.2.3~rc1|1.2.3"
             "0.1~deb13|0.1" "0.1~deb12+b1|0.1")
  string(REPLACE "|" ";" pair "${case}")
  list(GET pair 0 debian)
  list(GET pair 1 want)
  orvel_upstream_version("${debian}" got)
  expect("${debian}" "${got}" "${want}")
endforeach()

# A binary rebuild over an update over two releases: the newest release is the version, each
# release is dated and described by its own entry only.
file(WRITE ${WORK}/changelog [[
orvel (0.2+deb12u1+b1) bookworm; urgency=low, binary-only=yes

  * Binary-only non-maintainer upload for amd64; no source changes.

 -- amd64 Build Daemon <buildd@example.org>  Mon, 08 Mar 2027 10:00:00 +0000

orvel (0.2+deb12u1) bookworm; urgency=medium

  * Stable update.

 -- A Developer <a@example.org>  Sun, 07 Feb 2027 10:00:00 +0000

orvel (0.2) unstable; urgency=medium

  * Macros keep <their> delays & names, over a line
    that goes on.
  * Second item.

 -- A Developer <a@example.org>  Sat, 2 Jan 2027 12:00:00 +0000

orvel (0.1) unstable; urgency=medium

  * First release.

 -- A Developer <a@example.org>  Thu, 24 Dec 2026 12:00:00 +0000
]])
orvel_changelog_releases(${WORK}/changelog version releases)
expect("newest version" "${version}" "0.2")
expect("releases" "${releases}" [[
    <release version="0.2" date="2027-01-02">
      <description>
        <p>Macros keep &lt;their&gt; delays &amp; names, over a line that goes on.</p>
        <p>Second item.</p>
      </description>
    </release>
    <release version="0.1" date="2026-12-24">
      <description>
        <p>First release.</p>
      </description>
    </release>
]])
if(failures GREATER 0)
  message(FATAL_ERROR "${failures} failed")
endif()
message(STATUS "changelog versions: all cases pass")
