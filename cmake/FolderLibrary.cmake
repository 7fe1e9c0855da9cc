# The code of the calling folder as one static library: every source in it but a plug-in's module
# entry (*Module.cpp), linked to LINK, compiled hidden because it ends up inside plug-ins. A folder
# whose code is all in headers so far gets an interface library.
#   xpschain_add_folder_library(<target> [LINK <library>...])
function(xpschain_add_folder_library target)
  cmake_parse_arguments(PARSE_ARGV 1 FOLDER "" "" "LINK")
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  list(FILTER sources EXCLUDE REGEX "Module\\.cpp$")
  if(sources)
    add_library(${target} STATIC ${sources})
    target_link_libraries(${target} PUBLIC ${FOLDER_LINK})
    set_target_properties(${target} PROPERTIES CXX_VISIBILITY_PRESET hidden VISIBILITY_INLINES_HIDDEN ON)
  else()
    add_library(${target} INTERFACE)
    target_link_libraries(${target} INTERFACE ${FOLDER_LINK})
  endif()
endfunction()
