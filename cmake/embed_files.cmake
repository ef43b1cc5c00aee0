# Writes a C++ source that holds the bytes of some files, so that a program or a test needs no
# file beside it at run time (the Windows build runs under Wine, far from the source tree):
#   cmake -DOUTPUT=out.cpp -DFILES="a.txt|b.txt" [-DNAMES="a|b"] -DINCLUDE=header.h
#         -DNAMESPACE=sv -DTYPE=EmbeddedFile -DFUNCTION=embeddedFiles -P embed_files.cmake
# The source defines `const std::vector<TYPE>& FUNCTION()`, one {name, bytes} a file in the order
# given; TYPE is an aggregate of two std::string_view, declared in INCLUDE. A file's name is its
# NAMES entry, or without NAMES its file name.
string(REPLACE "|" ";" files "${FILES}")
string(REPLACE "|" ";" names "${NAMES}")
set(body "")
set(table "")
set(index 0)
foreach(file IN LISTS files)
  file(READ "${file}" hex HEX)
  # Every byte as an escape, 32 to a line of the literal: no byte can end it or change it.
  string(LENGTH "${hex}" digits)
  set(lines "")
  if(digits GREATER 0)
    math(EXPR last "${digits} - 1")
    foreach(at RANGE 0 ${last} 64)
      string(SUBSTRING "${hex}" ${at} 64 chunk)
      string(REGEX REPLACE "([0-9a-f][0-9a-f])" "\\\\x\\1" chunk "${chunk}")
      string(APPEND lines "\n    \"${chunk}\"")
    endforeach()
  else()
    set(lines " \"\"")
  endif()
  if(names)
    list(GET names ${index} name)
  else()
    get_filename_component(name "${file}" NAME)
  endif()
  string(APPEND body "constexpr char kFile${index}[] =${lines};\n")
  string(APPEND table "      {\"${name}\", std::string_view(kFile${index}, sizeof kFile${index} - 1)},\n")
  math(EXPR index "${index} + 1")
endforeach()
set(source "// Made by the build (cmake/embed_files.cmake) from the files it holds; edit those.
#include \"${INCLUDE}\"

namespace ${NAMESPACE} {

namespace {
${body}}  // namespace

const std::vector<${TYPE}>& ${FUNCTION}() {
  static const std::vector<${TYPE}> files = {
${table}  };
  return files;
}

}  // namespace ${NAMESPACE}
")
# Written only when it changed, so that what includes it is not built again for nothing.
file(WRITE "${OUTPUT}.tmp" "${source}")
file(COPY_FILE "${OUTPUT}.tmp" "${OUTPUT}" ONLY_IF_DIFFERENT)
file(REMOVE "${OUTPUT}.tmp")
