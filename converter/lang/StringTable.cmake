# Writes the C++ source of a language module from a text table: one "id<TAB>text" per line,
# "#" lines are comments. Run as: cmake -DTABLE=<file> -DOUTPUT=<file.cpp> -P StringTable.cmake
file(STRINGS ${TABLE} lines ENCODING UTF-8)
set(entries "")
foreach(line IN LISTS lines)
  if(line MATCHES "^#" OR line STREQUAL "")
    continue()
  endif()
  if(NOT line MATCHES "^([0-9]+)\t(.*)$")
    message(FATAL_ERROR "${TABLE}: not \"id<TAB>text\": ${line}")
  endif()
  set(id ${CMAKE_MATCH_1})
  set(text "${CMAKE_MATCH_2}")
  string(REPLACE "\\" "\\\\" text "${text}")
  string(REPLACE "\"" "\\\"" text "${text}")
  string(APPEND entries "    {${id}, \"${text}\"},\n")
endforeach()
file(WRITE ${OUTPUT}.new "// Made from ${TABLE}; edit the table, not this file.
#include \"platform/module/StringResource.h\"

namespace {
const ModuleStringEntry kStrings[] = {
${entries}};
} // namespace

extern \"C\" __attribute__((visibility(\"default\"))) const ModuleStringEntry* XpsChainStringTable(std::size_t* count)
{
    *count = sizeof kStrings / sizeof kStrings[0];
    return kStrings;
}
")
file(COPY_FILE ${OUTPUT}.new ${OUTPUT} ONLY_IF_DIFFERENT)
file(REMOVE ${OUTPUT}.new)
