# The Debian packages' names and their own files. A build for /usr is one for the Debian
# packages: each package's documents go to /usr/share/doc/<package>, with the copyright file and
# the Debian changelog that every package carries. Read before GNUInstallDirs, which takes the
# documents' folder from here.
# The authors and the year of the notice, from the one place that holds them.
file(STRINGS ${PROJECT_SOURCE_DIR}/src/frame/notice.h vy_notice_lines
     REGEX "^#define VY_TOOL_(AUTHORS|NOTICE) ")
if(NOT vy_notice_lines MATCHES "VY_TOOL_AUTHORS \"([^\"]+)\""
   OR NOT vy_notice_lines MATCHES "Copyright \\(c\\) ([0-9]+)")
  message(FATAL_ERROR "src/frame/notice.h: no VY_TOOL_AUTHORS or year in VY_TOOL_NOTICE")
endif()
string(REGEX MATCH "VY_TOOL_AUTHORS \"([^\"]+)\"" vy_match "${vy_notice_lines}")
set(VY_AUTHORS "${CMAKE_MATCH_1}")
string(REGEX MATCH "Copyright \\(c\\) ([0-9]+)" vy_match "${vy_notice_lines}")
set(VY_COPYRIGHT_YEAR "${CMAKE_MATCH_1}")

# Only the library's own build makes packages: a parent's cache and folders stay as they are.
set(vy_maintainer "${VY_AUTHORS} <maintainers@vy-tool.example.org>")
if(PROJECT_IS_TOP_LEVEL)
  set(VY_DEBIAN_MAINTAINER "${vy_maintainer}"
      CACHE STRING "The Maintainer field of the Debian packages: a name and an e-mail address")
else()
  set(VY_DEBIAN_MAINTAINER "${vy_maintainer}")
endif()
set(VY_DEBIAN_RELEASE 1)
set(VY_DEBIAN_RUNTIME_PACKAGE libvy-tool${PROJECT_VERSION_MAJOR})
set(VY_DEBIAN_DEV_PACKAGE libvy-tool-dev)
# The date of this version's entry in the Debian changelog (fixed: the packages are the same
# whenever they are built).
set(VY_DEBIAN_DATE "Fri, 01 Jan 2027 12:00:00 +0000")

set(VY_DEBIAN_LAYOUT OFF)
if(WIN32 OR NOT PROJECT_IS_TOP_LEVEL OR NOT CMAKE_INSTALL_PREFIX STREQUAL "/usr")
  return()
endif()
set(CMAKE_INSTALL_DOCDIR share/doc/${VY_DEBIAN_DEV_PACKAGE}
    CACHE PATH "Documentation root (the -dev package's folder)")
set(VY_DEBIAN_VERSION ${PROJECT_VERSION}-${VY_DEBIAN_RELEASE})
set(vy_debian_dir ${PROJECT_BINARY_DIR}/debian)
configure_file(${CMAKE_CURRENT_LIST_DIR}/debian/copyright.in ${vy_debian_dir}/copyright @ONLY)
configure_file(${CMAKE_CURRENT_LIST_DIR}/debian/changelog.in ${vy_debian_dir}/changelog.Debian @ONLY)
# Compressed as Debian's tools do it: the best compression, no name and no time in the header.
find_program(VY_GZIP gzip REQUIRED)
execute_process(COMMAND ${VY_GZIP} -9nf ${vy_debian_dir}/changelog.Debian COMMAND_ERROR_IS_FATAL ANY)
# The upstream changelog under the name Debian gives it.
execute_process(COMMAND ${VY_GZIP} -9n -c ${PROJECT_SOURCE_DIR}/CHANGELOG.md
                OUTPUT_FILE ${vy_debian_dir}/changelog.gz COMMAND_ERROR_IS_FATAL ANY)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/CHANGELOG.md)
set(VY_DEBIAN_LAYOUT ON)
foreach(component runtime development)
  if(component STREQUAL runtime)
    set(vy_package ${VY_DEBIAN_RUNTIME_PACKAGE})
  else()
    set(vy_package ${VY_DEBIAN_DEV_PACKAGE})
  endif()
  install(FILES ${vy_debian_dir}/copyright ${vy_debian_dir}/changelog.Debian.gz
          DESTINATION share/doc/${vy_package} COMPONENT ${component})
  install(FILES ${CMAKE_CURRENT_LIST_DIR}/debian/${vy_package}.lintian-overrides
          DESTINATION share/lintian/overrides RENAME ${vy_package} COMPONENT ${component})
endforeach()
