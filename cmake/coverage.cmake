# Target coverage (with VY_COVERAGE, the preset coverage): after the tests have run, an HTML
# report of the library's sources, line by line and branch by branch, in coverage/index.html
# of the build folder (Debian package gcovr). A report for finding untested branches, not a
# figure to reach: nothing checks its numbers.
find_program(VY_GCOVR gcovr)
if(NOT VY_GCOVR)
  message(STATUS "gcovr not found: no target coverage (Debian package gcovr)")
  return()
endif()
add_custom_target(coverage
  COMMAND ${CMAKE_COMMAND} -E make_directory ${PROJECT_BINARY_DIR}/coverage
  COMMAND ${VY_GCOVR} --root ${PROJECT_SOURCE_DIR} --filter ${PROJECT_SOURCE_DIR}/src/
          --object-directory ${PROJECT_BINARY_DIR} --html-details
          ${PROJECT_BINARY_DIR}/coverage/index.html --print-summary
  WORKING_DIRECTORY ${PROJECT_BINARY_DIR}
  COMMENT "Coverage report: ${PROJECT_BINARY_DIR}/coverage/index.html"
  VERBATIM)
