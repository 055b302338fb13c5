# cmake --install: the header, the library (on Windows with both import libraries and the .def),
# the static library (on Windows also VY_Tool_static.lib for MSVC hosts), a CMake package
# (find_package(VY_Tool) gives VY_Tool::VY_Tool and VY_Tool::VY_Tool_static), pkg-config files
# (VY_Tool and VY_Tool_static), the README and the changelog. Two components, which the packages follow (cmake/packaging.cmake): runtime,
# what a program needs to run (the DLL, libVY_Tool.so.1), and development, the rest.
include(cmake/debian.cmake)
include(GNUInstallDirs)
include(CMakePackageConfigHelpers)

install(TARGETS VY_Tool VY_Tool_static EXPORT VY_ToolTargets
        RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT runtime
        LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR} COMPONENT runtime
                NAMELINK_COMPONENT development
        ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR} COMPONENT development)
install(FILES include/VY_Tool.h DESTINATION ${CMAKE_INSTALL_INCLUDEDIR} COMPONENT development)
if(WIN32)
  # The .def beside VY_Tool.lib, for hosts that make their own import library.
  install(FILES ${VY_MSVC_IMPLIB} ${VY_DEF_FILE} ${VY_MSVC_STATIC_LIB}
          DESTINATION ${CMAKE_INSTALL_LIBDIR} COMPONENT development)
endif()
if(VY_INSTALL_DOCS)
  install(DIRECTORY ${PROJECT_BINARY_DIR}/docs/html DESTINATION ${CMAKE_INSTALL_DOCDIR}
          COMPONENT development)
endif()
if(VY_DEBIAN_LAYOUT)
  install(FILES README.md ${PROJECT_BINARY_DIR}/debian/changelog.gz
          DESTINATION ${CMAKE_INSTALL_DOCDIR} COMPONENT development)
else()
  install(FILES README.md CHANGELOG.md DESTINATION ${CMAKE_INSTALL_DOCDIR}
          COMPONENT development)
endif()

set(VY_CMAKE_DIR ${CMAKE_INSTALL_LIBDIR}/cmake/VY_Tool)
install(EXPORT VY_ToolTargets NAMESPACE VY_Tool:: DESTINATION ${VY_CMAKE_DIR}
        COMPONENT development)
configure_package_config_file(cmake/VY_ToolConfig.cmake.in
                              ${PROJECT_BINARY_DIR}/VY_ToolConfig.cmake
                              INSTALL_DESTINATION ${VY_CMAKE_DIR})
write_basic_package_version_file(${PROJECT_BINARY_DIR}/VY_ToolConfigVersion.cmake
                                 COMPATIBILITY SameMajorVersion)
install(FILES ${PROJECT_BINARY_DIR}/VY_ToolConfig.cmake
              ${PROJECT_BINARY_DIR}/VY_ToolConfigVersion.cmake
        DESTINATION ${VY_CMAKE_DIR} COMPONENT development)

if(WIN32)
  set(VY_PC_LIBNAME ${VY_DLL_BASENAME})
else()
  set(VY_PC_LIBNAME VY_Tool)
endif()
# The file finds the prefix from its own place, so that it is right for every installation
# prefix (cmake --install --prefix, DESTDIR, a moved tree). A build for /usr (the Debian
# packages) names /usr itself, as the system's own files do.
set(VY_PC_DIR ${CMAKE_INSTALL_LIBDIR}/pkgconfig)
if(CMAKE_INSTALL_PREFIX STREQUAL "/usr")
  set(VY_PC_PREFIX /usr)
else()
  file(RELATIVE_PATH vy_pc_to_prefix /prefix/${VY_PC_DIR} /prefix)
  string(REGEX REPLACE "/$" "" vy_pc_to_prefix "${vy_pc_to_prefix}")
  set(VY_PC_PREFIX "\${pcfiledir}/${vy_pc_to_prefix}")
endif()
# The static library's file: the archive by its path (a -l would take the shared library
# beside it), VY_TOOL_STATIC, and with --static what it needs besides the C library.
set(VY_PC_STATIC_PRIVATE "")
if(WIN32)
  set(VY_PC_STATIC_PRIVATE "-lkernel32 -lntdll")
endif()
foreach(pc VY_Tool VY_Tool_static)
  configure_file(cmake/${pc}.pc.in ${PROJECT_BINARY_DIR}/${pc}.pc @ONLY)
  install(FILES ${PROJECT_BINARY_DIR}/${pc}.pc DESTINATION ${VY_PC_DIR} COMPONENT development)
endforeach()
