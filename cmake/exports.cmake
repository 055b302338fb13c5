# The export list, cmake/exports.txt (one name a line, in ordinal order), is the only one: the
# DLL's .def, the shared library's version script and the ABI tests are made from it here.
file(STRINGS ${PROJECT_SOURCE_DIR}/cmake/exports.txt VY_EXPORT_NAMES)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS
             ${PROJECT_SOURCE_DIR}/cmake/exports.txt)
set(vy_seen "")
foreach(name IN LISTS VY_EXPORT_NAMES)
  if(NOT name MATCHES "^[A-Za-z_][A-Za-z0-9_]*$" OR name IN_LIST vy_seen)
    message(FATAL_ERROR "cmake/exports.txt: '${name}' is not a C name, or is listed twice")
  endif()
  list(APPEND vy_seen ${name})
endforeach()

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

# Ordinals are the line numbers; hosts that import by ordinal rely on them never moving.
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
