# SPDX-License-Identifier: MIT
# Writes OUTPUT, a C++ source holding the bytes of the English language module MODULE: the
# texts every module falls back on for a number it lacks.
#   cmake -DMODULE=<lan-en.dll> -DOUTPUT=<file.cpp> -P embed_english.cmake
file(READ "${MODULE}" hex HEX)
string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${hex}")
string(REGEX REPLACE "(0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,)" "\\1\n    "
       bytes "${bytes}")
file(WRITE "${OUTPUT}.new"
  "// Generated from the English language module by cmake/embed_english.cmake.\n"
  "#include \"skin/built_in_english.h\"\n\n"
  "namespace orvel {\n\n"
  "std::span<const uint8_t> BuiltInEnglishModule() {\n"
  "    static constexpr uint8_t kBytes[] = {\n    ${bytes}\n    };\n"
  "    return kBytes;\n"
  "}\n\n"
  "}  // namespace orvel\n")
file(COPY_FILE "${OUTPUT}.new" "${OUTPUT}" ONLY_IF_DIFFERENT)
