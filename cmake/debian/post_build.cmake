# Run by cpack after it made the Debian packages (CPACK_POST_BUILD_SCRIPTS): what this CMake's
# DEB generator cannot say yet. Each package gets the field "Multi-Arch: same", and the
# runtime package loses the maintainer scripts that the generator writes to call ldconfig: its
# trigger (cmake/debian/triggers) has dpkg update ld.so's cache once, as debhelper's packages
# do. Every file inside stays as it was; the package is built again by dpkg-deb.
find_program(vy_dpkg_deb dpkg-deb REQUIRED)
foreach(deb IN LISTS CPACK_PACKAGE_FILES)
  if(NOT deb MATCHES "\\.deb$")
    continue()
  endif()
  set(tree ${deb}.tree)
  file(REMOVE_RECURSE ${tree})
  execute_process(COMMAND ${vy_dpkg_deb} -R ${deb} ${tree} COMMAND_ERROR_IS_FATAL ANY)
  file(REMOVE ${tree}/DEBIAN/postinst ${tree}/DEBIAN/postrm)
  file(READ ${tree}/DEBIAN/control control)
  if(NOT control MATCHES "(^|\n)Multi-Arch:")
    string(REGEX REPLACE "(Architecture: [^\n]*\n)" "\\1Multi-Arch: same\n" control "${control}")
    file(WRITE ${tree}/DEBIAN/control "${control}")
  endif()
  execute_process(COMMAND ${vy_dpkg_deb} --root-owner-group -Zxz -b ${tree} ${deb}
                  OUTPUT_QUIET COMMAND_ERROR_IS_FATAL ANY)
  file(REMOVE_RECURSE ${tree})
endforeach()
