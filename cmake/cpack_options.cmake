# Read by cpack once for each generator: an archive is one file holding both components in a
# folder named after it; the Debian packages are one package for each component.
if(CPACK_GENERATOR MATCHES "^(ZIP|TGZ)$")
  set(CPACK_COMPONENTS_ALL_IN_ONE_PACKAGE ON)
  set(CPACK_COMPONENT_INCLUDE_TOPLEVEL_DIRECTORY ON)
endif()
