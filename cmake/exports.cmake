# The export list, cmake/exports.txt (each name with its ordinal), is the only one: the DLL's
# .def, the shared library's version script and the ABI tests are made from it here. It is
# checked against the released ordinals, cmake/exports_released.txt, so that no name a host may
# import by ordinal ever moves.
include(${CMAKE_CURRENT_LIST_DIR}/export_list.cmake)
set(VY_EXPORT_LIST_FILE ${PROJECT_SOURCE_DIR}/cmake/exports.txt)
set(VY_RELEASED_LIST_FILE ${PROJECT_SOURCE_DIR}/cmake/exports_released.txt)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${VY_EXPORT_LIST_FILE}
                                                               ${VY_RELEASED_LIST_FILE})
vy_check_export_list(${VY_EXPORT_LIST_FILE} ${VY_RELEASED_LIST_FILE} VY_EXPORT_NAMES)

# The DLL's name changes with the binary interface only: it carries the version of the first
# release of this major version (VY_TOOL_INTERFACE_STRING in the header), so every 1.x release
# makes VY_Tool.1.0.0.dll, as every one makes libVY_Tool.so.1 on Linux.
set(VY_INTERFACE_VERSION ${PROJECT_VERSION_MAJOR}.0.0)
set(VY_DLL_BASENAME VY_Tool.${VY_INTERFACE_VERSION})
set(VY_DLL_NAME ${VY_DLL_BASENAME}.dll)
set(vy_def_lines "")
set(vy_map_lines "")
set(ordinal 0)
foreach(name IN LISTS VY_EXPORT_NAMES)
  math(EXPR ordinal "${ordinal} + 1")
  string(APPEND vy_def_lines "  ${name} @${ordinal}\n")
  string(APPEND vy_map_lines "    ${name};\n")
endforeach()

# The names in ordinal order, one a line, for the tests that compare a binary with the list.
set(VY_EXPORT_NAMES_FILE ${PROJECT_BINARY_DIR}/export_names.txt)
list(JOIN VY_EXPORT_NAMES "\n" vy_names_text)
file(CONFIGURE OUTPUT ${VY_EXPORT_NAMES_FILE} CONTENT "${vy_names_text}\n")

set(VY_DEF_FILE ${PROJECT_BINARY_DIR}/VY_Tool.def)
file(CONFIGURE OUTPUT ${VY_DEF_FILE} @ONLY CONTENT
"; Made from cmake/exports.txt: the exports of @VY_DLL_NAME@ at their ordinals.
LIBRARY \"@VY_DLL_NAME@\"
EXPORTS
@vy_def_lines@")

# One version node per soname: a minor release adds names, never renames the node.
set(VY_MAP_FILE ${PROJECT_BINARY_DIR}/VY_Tool.map)
set(VY_SYMBOL_VERSION VY_TOOL_${PROJECT_VERSION_MAJOR})
file(CONFIGURE OUTPUT ${VY_MAP_FILE} @ONLY CONTENT
"/* Made from cmake/exports.txt: the exported names; everything else stays local. */
@VY_SYMBOL_VERSION@ {
  global:
@vy_map_lines@  local:
    *;
};
")
