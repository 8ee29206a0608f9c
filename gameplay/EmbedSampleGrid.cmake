# Writes OUT, a C++ source holding the bytes of IN (or nothing when IN is absent).
if(EXISTS "${IN}")
  file(READ "${IN}" hex HEX)
else()
  set(hex "")
endif()
string(REGEX REPLACE "([0-9a-f][0-9a-f])" "'\\\\x\\1'," bytes "${hex}")
file(WRITE "${OUT}.tmp"
  "// Generated from the sample grid file; do not edit.\n"
  "#include <string_view>\n"
  "namespace echogrid::detail {\n"
  "static const char kSampleGridBytes[] = {${bytes} '\\0'};\n"
  "std::string_view EmbeddedSampleGridJson() { return {kSampleGridBytes, sizeof(kSampleGridBytes) - 1}; }\n"
  "}\n")
file(COPY_FILE "${OUT}.tmp" "${OUT}" ONLY_IF_DIFFERENT)
file(REMOVE "${OUT}.tmp")
