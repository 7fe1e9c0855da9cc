# The code of the calling folder as one static library: every source in it but a plug-in's module
# entry (*Module.cpp), linked to LINK, compiled hidden because it ends up inside plug-ins. A folder
# whose code is all in headers so far gets an interface library. SUBDIRS: subfolders whose sources
# belong to the same library (the floors of one filter).
#   xpschain_add_folder_library(<target> [SUBDIRS <folder>...] [LINK <library>...])
function(xpschain_add_folder_library target)
  cmake_parse_arguments(PARSE_ARGV 1 FOLDER "" "" "SUBDIRS;LINK")
  set(patterns ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  foreach(subdir ${FOLDER_SUBDIRS})
    list(APPEND patterns ${CMAKE_CURRENT_SOURCE_DIR}/${subdir}/*.cpp)
  endforeach()
  file(GLOB sources CONFIGURE_DEPENDS ${patterns})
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
