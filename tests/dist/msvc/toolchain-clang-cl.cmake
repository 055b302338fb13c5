# clang-cl and lld-link for 32-bit Windows, as the host of an MSVC link. There is no MSVC runtime
# or Windows SDK here: nothing is linked by default, and try_compile only compiles.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR X86)
set(CMAKE_C_COMPILER ${CMAKE_CURRENT_LIST_DIR}/clang-cl)
set(CMAKE_C_COMPILER_TARGET i686-pc-windows-msvc)
set(CMAKE_LINKER lld-link)
set(CMAKE_AR llvm-lib)
set(CMAKE_TRY_COMPILE_TARGET_TYPE STATIC_LIBRARY)
set(CMAKE_C_FLAGS_INIT "/GS- /Zl /X")
set(CMAKE_C_STANDARD_LIBRARIES "" CACHE STRING "")
