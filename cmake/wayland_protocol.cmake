# SPDX-License-Identifier: MIT
# Turns a Wayland protocol description into its client header and glue code at build time.
include_guard(GLOBAL)
find_program(WAYLAND_SCANNER wayland-scanner REQUIRED)

# orvel_wayland_protocol(<out-var> <xml>): appends the generated sources to <out-var>; the
# header <name>-client-protocol.h lands in the calling folder's binary folder.
function(orvel_wayland_protocol out_var xml)
  get_filename_component(name "${xml}" NAME_WE)
  set(header "${CMAKE_CURRENT_BINARY_DIR}/${name}-client-protocol.h")
  set(code "${CMAKE_CURRENT_BINARY_DIR}/${name}-protocol.c")
  add_custom_command(OUTPUT "${header}"
    COMMAND "${WAYLAND_SCANNER}" client-header "${xml}" "${header}"
    DEPENDS "${xml}" VERBATIM)
  add_custom_command(OUTPUT "${code}"
    COMMAND "${WAYLAND_SCANNER}" private-code "${xml}" "${code}"
    DEPENDS "${xml}" VERBATIM)
  set(${out_var} ${${out_var}} "${header}" "${code}" PARENT_SCOPE)
endfunction()
