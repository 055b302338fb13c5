# The version is the header's: VY_TOOL_VERSION_MAJOR, _MINOR and _PATCH in include/VY_Tool.h.
# Read before project(), which takes it as VERSION.
set(vy_header ${CMAKE_CURRENT_LIST_DIR}/../include/VY_Tool.h)
file(STRINGS ${vy_header} vy_version_lines
     REGEX "^#define VY_TOOL_VERSION_(MAJOR|MINOR|PATCH) +[0-9]+$")
set(VY_VERSION "")
foreach(part MAJOR MINOR PATCH)
  if(NOT vy_version_lines MATCHES "VY_TOOL_VERSION_${part} +([0-9]+)")
    message(FATAL_ERROR "${vy_header}: no line '#define VY_TOOL_VERSION_${part} <number>'")
  endif()
  list(APPEND VY_VERSION ${CMAKE_MATCH_1})
endforeach()
list(JOIN VY_VERSION . VY_VERSION)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${vy_header})
