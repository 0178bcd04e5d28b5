# SPDX-License-Identifier: MIT
# Writes OUTPUT, a C++ source holding the text of every skin file in SKINS: the shipped
# skin that a window falls back on for a rectangle its own skin lacks.
#   cmake -DSKINS=<folder> -DOUTPUT=<file.cpp> -P embed_skins.cmake
file(GLOB inis "${SKINS}/skin_*.ini")
list(SORT inis)
set(entries "")
foreach(ini IN LISTS inis)
  get_filename_component(name "${ini}" NAME)
  file(READ "${ini}" text)
  string(APPEND entries "    {\"${name}\", R\"skin(${text})skin\"},\n")
endforeach()
file(WRITE "${OUTPUT}.new"
  "// Generated from the shipped skins by cmake/embed_skins.cmake.\n"
  "#include \"skin/qt/shipped_skins.h\"\n\n"
  "#include <utility>\n\n"
  "namespace orvel {\n\n"
  "std::string_view ShippedSkinText(std::string_view fileName) {\n"
  "    static constexpr std::pair<std::string_view, std::string_view> kSkins[] = {\n"
  "${entries}"
  "    };\n"
  "    for (const auto& [name, text] : kSkins)\n"
  "        if (name == fileName) return text;\n"
  "    return {};\n"
  "}\n\n"
  "}  // namespace orvel\n")
file(COPY_FILE "${OUTPUT}.new" "${OUTPUT}" ONLY_IF_DIFFERENT)
