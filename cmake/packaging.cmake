# cpack: on Windows a ZIP of the installed tree (the DLL stripped), one for each architecture;
# on Linux a .tar.gz of it and Debian packages split the Debian way: libvy-tool<major> holds the
# library under its soname, libvy-tool-dev the header, the .so link, the CMake package and the
# pkg-config file. For the Debian packages configure with -DCMAKE_INSTALL_PREFIX=/usr, so that
# the library goes to the multiarch folder (/usr/lib/<triplet>). The example host is in no
# package.
set(CPACK_PACKAGE_NAME VY_Tool)
set(CPACK_PACKAGE_VENDOR "The VY_Tool Project Authors")
set(CPACK_PACKAGE_CONTACT "${VY_DEBIAN_MAINTAINER}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "${PROJECT_DESCRIPTION} with a C interface")
set(CPACK_RESOURCE_FILE_README ${PROJECT_SOURCE_DIR}/README.md)
set(CPACK_STRIP_FILES ON)
set(CPACK_COMPONENTS_ALL runtime development)
# Archives hold both components in one file; cmake/cpack_options.cmake says so per generator.
set(CPACK_ARCHIVE_COMPONENT_INSTALL ON)
set(CPACK_PROJECT_CONFIG_FILE ${PROJECT_SOURCE_DIR}/cmake/cpack_options.cmake)
if(WIN32)
  # Named after the architecture, as Windows packages are: win32 or win64.
  set(CPACK_GENERATOR ZIP)
  if(CMAKE_SIZEOF_VOID_P EQUAL 8)
    set(CPACK_SYSTEM_NAME win64)
  else()
    set(CPACK_SYSTEM_NAME win32)
  endif()
else()
  set(CPACK_GENERATOR TGZ DEB)
  set(CPACK_SYSTEM_NAME ${CMAKE_SYSTEM_NAME}-${CMAKE_SYSTEM_PROCESSOR})
endif()

set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${VY_DEBIAN_MAINTAINER}")
# Both packages install side by side for several architectures (every path holds the
# architecture's triplet or is the same file for each): "Multi-Arch: same". No maintainer
# scripts: the library's folder gets into ld.so's cache through dpkg's trigger, as debhelper's
# packages do it (cmake/debian/triggers), not by calling ldconfig. cmake/debian/post_build.cmake
# mends the packages where this CMake's generator cannot do either. Lintian's overrides, each
# with its reason, are in cmake/debian/*.lintian-overrides.
set(CPACK_DEBIAN_RUNTIME_PACKAGE_CONTROL_EXTRA ${PROJECT_SOURCE_DIR}/cmake/debian/triggers)
set(CPACK_DEBIAN_RUNTIME_PACKAGE_CONTROL_STRICT_PERMISSION ON)
if(NOT WIN32)
  set(CPACK_POST_BUILD_SCRIPTS ${PROJECT_SOURCE_DIR}/cmake/debian/post_build.cmake)
endif()
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_RELEASE ${VY_DEBIAN_RELEASE})
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_RUNTIME_PACKAGE_NAME ${VY_DEBIAN_RUNTIME_PACKAGE})
set(CPACK_DEBIAN_RUNTIME_PACKAGE_SECTION libs)
set(CPACK_DEBIAN_PACKAGE_GENERATE_SHLIBS ON)
set(CPACK_DEBIAN_PACKAGE_GENERATE_SHLIBS_POLICY ">=")
set(CPACK_DEBIAN_DEVELOPMENT_PACKAGE_NAME ${VY_DEBIAN_DEV_PACKAGE})
set(CPACK_DEBIAN_DEVELOPMENT_PACKAGE_SECTION libdevel)
set(CPACK_DEBIAN_DEVELOPMENT_PACKAGE_DEPENDS
    "${VY_DEBIAN_RUNTIME_PACKAGE} (= ${PROJECT_VERSION}-${CPACK_DEBIAN_PACKAGE_RELEASE})")
set(CPACK_COMPONENT_RUNTIME_DESCRIPTION "The shared library.")
set(CPACK_COMPONENT_DEVELOPMENT_DESCRIPTION
    "The header, the CMake package and the pkg-config file.")
include(CPack)
