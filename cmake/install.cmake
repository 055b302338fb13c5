# cmake --install: the header, the library (and its import libraries on Windows), a CMake
# package (find_package(VY_Tool) gives VY_Tool::VY_Tool) and a pkg-config file.
include(GNUInstallDirs)
include(CMakePackageConfigHelpers)

install(TARGETS VY_Tool EXPORT VY_ToolTargets
        RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR}
        LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR}
        ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR})
install(FILES include/VY_Tool.h DESTINATION ${CMAKE_INSTALL_INCLUDEDIR})
if(WIN32)
  install(FILES ${VY_MSVC_IMPLIB} DESTINATION ${CMAKE_INSTALL_LIBDIR})
endif()

set(VY_CMAKE_DIR ${CMAKE_INSTALL_LIBDIR}/cmake/VY_Tool)
install(EXPORT VY_ToolTargets NAMESPACE VY_Tool:: DESTINATION ${VY_CMAKE_DIR})
configure_package_config_file(cmake/VY_ToolConfig.cmake.in
                              ${PROJECT_BINARY_DIR}/VY_ToolConfig.cmake
                              INSTALL_DESTINATION ${VY_CMAKE_DIR})
write_basic_package_version_file(${PROJECT_BINARY_DIR}/VY_ToolConfigVersion.cmake
                                 COMPATIBILITY SameMajorVersion)
install(FILES ${PROJECT_BINARY_DIR}/VY_ToolConfig.cmake
              ${PROJECT_BINARY_DIR}/VY_ToolConfigVersion.cmake
        DESTINATION ${VY_CMAKE_DIR})

if(WIN32)
  set(VY_PC_LIBNAME VY_Tool.1.0.0)
else()
  set(VY_PC_LIBNAME VY_Tool)
endif()
# The file finds the prefix from its own place, so that it is right for every installation
# prefix (cmake --install --prefix, DESTDIR, a moved tree).
set(VY_PC_DIR ${CMAKE_INSTALL_LIBDIR}/pkgconfig)
file(RELATIVE_PATH VY_PC_TO_PREFIX /prefix/${VY_PC_DIR} /prefix)
string(REGEX REPLACE "/$" "" VY_PC_TO_PREFIX "${VY_PC_TO_PREFIX}")
configure_file(cmake/VY_Tool.pc.in ${PROJECT_BINARY_DIR}/VY_Tool.pc @ONLY)
install(FILES ${PROJECT_BINARY_DIR}/VY_Tool.pc DESTINATION ${VY_PC_DIR})
