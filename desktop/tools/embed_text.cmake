# cmake -DINPUT=<file> -DOUTPUT=<header> -DNAME=<identifier> -P embed_text.cmake
# Writes the file's bytes as an array so the text stays in its own source file.
file(READ ${INPUT} hex HEX)
string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${hex}")
file(WRITE ${OUTPUT}
  "// Generated from ${INPUT}; do not edit.\n#pragma once\n#include <string_view>\n"
  "namespace vlt::embedded {\n"
  "inline constexpr unsigned char ${NAME}_bytes[] = {${bytes}};\n"
  "inline std::string_view ${NAME}() {\n"
  "  return {reinterpret_cast<const char*>(${NAME}_bytes), sizeof(${NAME}_bytes)};\n}\n"
  "}\n")
