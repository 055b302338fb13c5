# ---- The static library, beside the shared one: libVY_Tool.a (Linux, MinGW hosts) and, on
# Windows, VY_Tool_static.lib (MSVC-style hosts). Both hold one object, the library's objects
# (the DLL's entry point left out) and what they take from vy_base and, on Windows, libgcc,
# linked together; then every name but the 42 exports is made local. So a host gets exactly
# the 42 names and nothing that could clash with its own, and the object needs only the C
# library (on Windows: KERNEL32 and the C runtime, as the DLL does).
set(vy_static_dir ${PROJECT_BINARY_DIR}/static)
if(WIN32)
  set(vy_static_object ${vy_static_dir}/VY_Tool_static.obj)
else()
  set(vy_static_object ${vy_static_dir}/VY_Tool_static.o)
endif()
# x86 Windows gives C names a leading underscore.
set(vy_symbol_prefix "")
if(WIN32 AND CMAKE_SIZEOF_VOID_P EQUAL 4)
  set(vy_symbol_prefix _)
endif()
list(TRANSFORM VY_EXPORT_NAMES PREPEND "${vy_symbol_prefix}" OUTPUT_VARIABLE vy_keep)
list(JOIN vy_keep "\n" vy_keep)
file(CONFIGURE OUTPUT ${vy_static_dir}/exports.keep CONTENT "${vy_keep}\n")

set(vy_static_extra "")
set(vy_objcopy_extra "")
set(vy_link_extra "")
if(NOT WIN32)
  # The compiler's helpers go inside on Linux too: aarch64's out-of-line atomics
  # (__aarch64_cas8_acq_rel, ...) and 32-bit x86's 64-bit division live in libgcc, which a host
  # linked by another driver need not bring. Section groups (the 32-bit x86 PIC thunks
  # __x86.get_pc_thunk.*, inline functions) are resolved here: once their signature symbols
  # are made local, a host's link would discard the groups and the references into them.
  execute_process(COMMAND ${CMAKE_CXX_COMPILER} -print-libgcc-file-name
                  OUTPUT_VARIABLE vy_libgcc OUTPUT_STRIP_TRAILING_WHITESPACE)
  set(vy_static_extra ${vy_libgcc})
  # GNU ld's option; lld (the clang builds) takes none, and its builds (x86-64) need none.
  execute_process(COMMAND ${CMAKE_LINKER} --help OUTPUT_VARIABLE vy_linker_help ERROR_QUIET)
  if(vy_linker_help MATCHES "--force-group-allocation")
    set(vy_link_extra --force-group-allocation)
  endif()
endif()
if(WIN32)
  # The compiler's helpers (64-bit division on x86, stack probes) go inside; an MSVC link has
  # no libgcc. The export directives of the DLL build go: a host must not re-export the names.
  # On x86 the object is marked as holding no unsafe exception handler (it registers none), as
  # every MSVC object is, so that hosts link it with /SAFESEH.
  execute_process(COMMAND ${CMAKE_CXX_COMPILER} -print-libgcc-file-name
                  OUTPUT_VARIABLE vy_libgcc OUTPUT_STRIP_TRAILING_WHITESPACE)
  set(vy_static_extra ${vy_libgcc})
  list(APPEND vy_objcopy_extra --remove-section=.drectve)
  if(CMAKE_SIZEOF_VOID_P EQUAL 4)
    list(APPEND vy_objcopy_extra --add-symbol @feat.00=1,local)
  endif()
endif()
# The linker itself links the object (ld -r): the compiler's driver would add references of its
# start-up code on Windows.
add_custom_command(
  OUTPUT ${vy_static_object}
  COMMAND ${CMAKE_LINKER} -r ${vy_link_extra} -o ${vy_static_object}.all
          "$<FILTER:$<TARGET_OBJECTS:vy_core>,EXCLUDE,/os/win/entry\\.cpp\\.obj$>"
          $<TARGET_FILE:vy_base> ${vy_static_extra}
  COMMAND ${CMAKE_OBJCOPY} --keep-global-symbols=${vy_static_dir}/exports.keep
          ${vy_objcopy_extra} ${vy_static_object}.all ${vy_static_object}
  DEPENDS vy_core vy_base $<TARGET_OBJECTS:vy_core> ${vy_static_dir}/exports.keep
  COMMAND_EXPAND_LISTS
  COMMENT "The static library's object")
set_source_files_properties(${vy_static_object} PROPERTIES EXTERNAL_OBJECT TRUE GENERATED TRUE)

add_library(VY_Tool_static STATIC ${vy_static_object})
add_library(VY_Tool::VY_Tool_static ALIAS VY_Tool_static)
set_target_properties(VY_Tool_static PROPERTIES OUTPUT_NAME VY_Tool LINKER_LANGUAGE C)
target_include_directories(VY_Tool_static PUBLIC $<BUILD_INTERFACE:${PROJECT_SOURCE_DIR}/include>
                                                 $<INSTALL_INTERFACE:include>)
# No dllimport in the host's declarations (the macro changes nothing on Linux).
target_compile_definitions(VY_Tool_static INTERFACE VY_TOOL_STATIC)
if(WIN32)
  # What the DLL imports from besides the C runtime, which every host links.
  target_link_libraries(VY_Tool_static INTERFACE kernel32 ntdll)
endif()

if(WIN32)
  # The same object for MSVC-style hosts, in an archive of the MSVC tools' format.
  find_program(VY_LLVM_LIB NAMES llvm-lib llvm-lib-16 llvm-lib-15 llvm-lib-14)
  if(NOT VY_LLVM_LIB)
    message(FATAL_ERROR "llvm-lib (Debian package llvm) is needed for VY_Tool_static.lib")
  endif()
  set(VY_MSVC_STATIC_LIB ${PROJECT_BINARY_DIR}/lib/VY_Tool_static.lib)
  add_custom_command(OUTPUT ${VY_MSVC_STATIC_LIB}
    COMMAND ${CMAKE_COMMAND} -E rm -f ${VY_MSVC_STATIC_LIB}
    COMMAND ${VY_LLVM_LIB} /nologo /out:${VY_MSVC_STATIC_LIB} ${vy_static_object}
    DEPENDS ${vy_static_object}
    COMMENT "Static library for MSVC hosts")
  add_custom_target(vy_msvc_static ALL DEPENDS ${VY_MSVC_STATIC_LIB})
endif()
