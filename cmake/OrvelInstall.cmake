# SPDX-License-Identifier: MIT
# The installed layout, as a packager expects it: the programs in <prefix>/lib/orvel (only
# architecture-dependent files), their data in <prefix>/share/orvel linked into the program
# folder so that every program still finds its files beside itself, the device selection in
# <sysconfdir>/orvel, three commands on PATH. The build's bundle keeps its own layout.
include_guard(GLOBAL)
include(GNUInstallDirs)

set(orvel_programs Tessel config osd kbdsim winmsg orvel)
install(TARGETS ${orvel_programs} RUNTIME DESTINATION ${ORVEL_PROGRAM_DIR})
install(TARGETS featlink LIBRARY DESTINATION ${ORVEL_PROGRAM_DIR})
# Nothing of ours is a shared library the programs link: no search path in the installed files.
set_target_properties(${orvel_programs} featlink PROPERTIES INSTALL_RPATH "")

set(orvel_data_dir ${CMAKE_INSTALL_DATADIR}/orvel)
install(DIRECTORY ${ORVEL_BUNDLE_DIR}/skins ${ORVEL_BUNDLE_DIR}/lang DESTINATION ${orvel_data_dir})
install(FILES ${ORVEL_BUNDLE_DIR}/osd.data DESTINATION ${orvel_data_dir})
install(FILES ${ORVEL_BUNDLE_DIR}/icons/orvel.png DESTINATION ${orvel_data_dir}/icons)
install(FILES ${CMAKE_SOURCE_DIR}/featlink/featlink.ini
        DESTINATION ${CMAKE_INSTALL_FULL_SYSCONFDIR}/orvel)
# Its releases come from debian/changelog, as the version does.
set(ORVEL_METAINFO ${CMAKE_BINARY_DIR}/metainfo/org.orvel.orvel.metainfo.xml)
configure_file(${CMAKE_SOURCE_DIR}/data/metainfo/org.orvel.orvel.metainfo.xml.in ${ORVEL_METAINFO}
               @ONLY)
install(FILES ${ORVEL_METAINFO} DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
# The README the about window opens lives with the data: /usr/share/doc may be left out of
# an installation (dpkg's path-exclude), so the documentation folder only links to it.
install(FILES ${CMAKE_SOURCE_DIR}/README.md DESTINATION ${orvel_data_dir})

# Manual pages, from their scdoc sources.
find_program(ORVEL_SCDOC scdoc REQUIRED)
# Rendered into build/man (the manual page test reads them there).
set(ORVEL_MAN_DIR ${CMAKE_BINARY_DIR}/man)
set(orvel_pages)
foreach(page orvel.1 orvel-agent.1 orvel-config.1)
  add_custom_command(OUTPUT ${ORVEL_MAN_DIR}/${page}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${ORVEL_MAN_DIR}
    COMMAND sh -c "\"$0\" < \"$1\" > \"$2\"" ${ORVEL_SCDOC}
            ${CMAKE_SOURCE_DIR}/docs/man/${page}.scd ${ORVEL_MAN_DIR}/${page}
    DEPENDS ${CMAKE_SOURCE_DIR}/docs/man/${page}.scd VERBATIM)
  list(APPEND orvel_pages ${ORVEL_MAN_DIR}/${page})
endforeach()
add_custom_target(orvel_man ALL DEPENDS ${orvel_pages})
install(FILES ${orvel_pages} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)

install(CODE "set(ORVEL_PROGRAM_DIR \"${ORVEL_PROGRAM_DIR}\")
  set(ORVEL_DATA_DIR \"${orvel_data_dir}\")
  set(ORVEL_DOC_DIR \"${CMAKE_INSTALL_DOCDIR}\")
  set(ORVEL_BIN_DIR \"${CMAKE_INSTALL_BINDIR}\")")
install(CODE [[
  set(root "$ENV{DESTDIR}${CMAKE_INSTALL_PREFIX}")
  # A relative link <from> -> <to>, both under the prefix.
  function(orvel_link to from)
    get_filename_component(dir "${root}/${from}" DIRECTORY)
    file(MAKE_DIRECTORY "${dir}")
    file(RELATIVE_PATH target "${dir}" "${root}/${to}")
    file(REMOVE_RECURSE "${root}/${from}")
    file(CREATE_LINK "${target}" "${root}/${from}" SYMBOLIC)
  endfunction()
  # The default language module is the English one, not a second copy of it.
  orvel_link("${ORVEL_DATA_DIR}/lang/lan-en.dll" "${ORVEL_DATA_DIR}/lan.dll")
  foreach(item skins lang lan.dll osd.data icons README.md)
    orvel_link("${ORVEL_DATA_DIR}/${item}" "${ORVEL_PROGRAM_DIR}/${item}")
  endforeach()
  orvel_link("${ORVEL_DATA_DIR}/README.md" "${ORVEL_DOC_DIR}/README.md")
  orvel_link("${ORVEL_PROGRAM_DIR}/orvel" "${ORVEL_BIN_DIR}/orvel")
]])
