# What every test of the project shares: CTest with Valgrind's memcheck (`ctest -T memcheck`),
# labels, a time limit on every test, the exit code of a skip, and on the Windows build the
# fixture that boots the Wine prefix. A cross build runs its programs through
# CMAKE_CROSSCOMPILING_EMULATOR: Wine for Windows, qemu-user for Linux on another processor.

# Exit code of a test program that skipped (Automake's); ctest then reports the test as skipped.
set(VY_SKIP_EXIT 77)

# Every test gets a limit, so that a hung process (a Wine start, a FIFO) fails the test instead
# of holding the run. Slow runs (Valgrind, Wine) raise the factor, not each test's limit.
set(VY_TEST_TIMEOUT 60 CACHE STRING "Default time limit of a test, in seconds")
set(VY_TIMEOUT_SCALE 1 CACHE STRING "Factor on every test's time limit")

# The Linux builds (native or under qemu-user) run each GoogleTest case as a test of its own, so
# that ctest shows each (and each skip); the Windows build runs each program once, as every
# start under Wine costs (the debug build for Valgrind does the same).
if(WIN32 AND CMAKE_CROSSCOMPILING)
  set(VY_TEST_EACH_CASE_DEFAULT OFF)
else()
  set(VY_TEST_EACH_CASE_DEFAULT ON)
endif()
option(VY_TEST_EACH_CASE "Run every GoogleTest case as a ctest test of its own"
       ${VY_TEST_EACH_CASE_DEFAULT})

# Whether the target processor is an x86 one: only there does the codec have vector kernels to
# test against its scalar loops.
if(CMAKE_SYSTEM_PROCESSOR MATCHES "^(x86_64|AMD64|amd64|i[3-6]86|x86|X86)$")
  set(VY_TEST_X86 ON)
else()
  set(VY_TEST_X86 OFF)
endif()

# Corpora that a fuzzing run grew; the fuzz_replay_* tests of the other builds replay them too,
# when they exist.
set(VY_FUZZ_RUN_CORPUS "" CACHE PATH "Corpora grown by a fuzzing run, replayed when present")

set(MEMORYCHECK_COMMAND_OPTIONS
    "--error-exitcode=1 --leak-check=full --show-leak-kinds=definite,indirect,possible --errors-for-leak-kinds=definite,indirect,possible --track-origins=yes --quiet"
    CACHE STRING "Options of the memory checker (ctest -T memcheck)")
set(MEMORYCHECK_SUPPRESSIONS_FILE ${PROJECT_SOURCE_DIR}/tests/valgrind.supp
    CACHE FILEPATH "Suppressions of the memory checker")
set_property(GLOBAL PROPERTY CTEST_TARGETS_ADDED 1)  # no dashboard targets
include(CTest)

# The Windows build: the Wine prefix is booted before the first program runs under Wine.
if(WIN32 AND CMAKE_CROSSCOMPILING AND CMAKE_CROSSCOMPILING_EMULATOR)
  find_program(VY_WINESERVER wineserver REQUIRED)
  find_program(VY_WINEBOOT wineboot REQUIRED)
  add_test(NAME wine_prefix
           COMMAND sh ${PROJECT_SOURCE_DIR}/tests/wine_prefix.sh ${VY_WINESERVER} ${VY_WINEBOOT}
                   ${PROJECT_BINARY_DIR}/wine_prefix.log)
  math(EXPR vy_timeout "${VY_TEST_TIMEOUT} * ${VY_TIMEOUT_SCALE}")
  set_tests_properties(wine_prefix PROPERTIES FIXTURES_SETUP wine_prefix LABELS setup
                                              TIMEOUT ${vy_timeout})
  set(VY_WINE_FIXTURE wine_prefix)
endif()

# The properties of a test of this project, as arguments of set_tests_properties in `out` and
# as the text of those arguments in `out`_TEXT (for a script that ctest reads):
#   KIND kind             what sort of test: unit, internal, fault, thread, abi, replay, fuzz,
#                         example (a label)
#   FAMILY family...      the families of exports it covers (labels)
#   LABELS label...       further labels
#   TIMEOUT seconds       its limit before scaling (default VY_TEST_TIMEOUT)
#   NO_SKIP               exit code VY_SKIP_EXIT means no skip (libFuzzer exits 77 on a finding)
function(vy_test_properties out)
  cmake_parse_arguments(ARG "NO_SKIP" "KIND;TIMEOUT" "FAMILY;LABELS" ${ARGN})
  if(NOT ARG_KIND)
    message(FATAL_ERROR "vy_test_properties: no KIND")
  endif()
  if(NOT ARG_TIMEOUT)
    set(ARG_TIMEOUT ${VY_TEST_TIMEOUT})
  endif()
  math(EXPR timeout "${ARG_TIMEOUT} * ${VY_TIMEOUT_SCALE}")
  set(labels ${ARG_FAMILY} ${ARG_KIND} ${ARG_LABELS})
  list(REMOVE_DUPLICATES labels)
  string(REPLACE ";" "\\;" escaped "${labels}")
  set(arguments LABELS "${escaped}" TIMEOUT ${timeout})
  set(text "LABELS [==[${labels}]==] TIMEOUT ${timeout}")
  if(NOT ARG_NO_SKIP)
    list(APPEND arguments SKIP_RETURN_CODE ${VY_SKIP_EXIT})
    string(APPEND text " SKIP_RETURN_CODE ${VY_SKIP_EXIT}")
  endif()
  if(VY_WINE_FIXTURE)
    list(APPEND arguments FIXTURES_REQUIRED ${VY_WINE_FIXTURE})
    string(APPEND text " FIXTURES_REQUIRED ${VY_WINE_FIXTURE}")
  endif()
  set(${out} "${arguments}" PARENT_SCOPE)
  set(${out}_TEXT "${text}" PARENT_SCOPE)
endfunction()

# vy_set_test_properties(test... KIND kind [FAMILY ...] [LABELS ...] [TIMEOUT seconds])
function(vy_set_test_properties)
  set(tests)
  while(ARGN)
    list(GET ARGN 0 first)
    if(first MATCHES "^(KIND|FAMILY|LABELS|TIMEOUT|NO_SKIP)$")
      break()
    endif()
    list(APPEND tests ${first})
    list(POP_FRONT ARGN)
  endwhile()
  vy_test_properties(properties ${ARGN})
  set_tests_properties(${tests} PROPERTIES ${properties})
endfunction()
