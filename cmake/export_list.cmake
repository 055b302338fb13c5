# Reads and checks an export list: lines "NAME @ORDINAL", '#' comments and blank lines aside.
#
# Included by cmake/exports.cmake at configure, or run as a script to check a list on its own:
#   cmake -DVY_EXPORT_LIST=cmake/exports.txt -DVY_RELEASED_LIST=cmake/exports_released.txt \
#         -P cmake/export_list.cmake
# A list is refused when a line is not of that form, a name or an ordinal is there twice, the
# ordinals are not 1..N, or a released name is missing or has another ordinal.
if(CMAKE_SCRIPT_MODE_FILE)
  cmake_minimum_required(VERSION 3.21)
endif()

# Sets <names_var> to the names and <ordinals_var> to their ordinals, in the order of the file.
function(vy_read_export_list file names_var ordinals_var)
  file(STRINGS ${file} lines)
  set(names "")
  set(ordinals "")
  foreach(line IN LISTS lines)
    if(line MATCHES "^[ \t]*(#.*)?$")
      continue()
    endif()
    if(NOT line MATCHES "^([A-Za-z_][A-Za-z0-9_]*)[ \t]+@([1-9][0-9]*)[ \t]*$")
      message(FATAL_ERROR "${file}: '${line}' is not \"NAME @ORDINAL\"")
    endif()
    set(name ${CMAKE_MATCH_1})
    set(ordinal ${CMAKE_MATCH_2})
    if(name IN_LIST names)
      message(FATAL_ERROR "${file}: ${name} is listed twice")
    endif()
    if(ordinal IN_LIST ordinals)
      message(FATAL_ERROR "${file}: ordinal ${ordinal} is given twice")
    endif()
    list(APPEND names ${name})
    list(APPEND ordinals ${ordinal})
  endforeach()
  set(${names_var} ${names} PARENT_SCOPE)
  set(${ordinals_var} ${ordinals} PARENT_SCOPE)
endfunction()

# Checks the list `file` against the released list and sets <sorted_var> to its names in
# ordinal order.
function(vy_check_export_list file released sorted_var)
  vy_read_export_list(${file} names ordinals)
  list(LENGTH names count)
  if(count EQUAL 0)
    message(FATAL_ERROR "${file}: no exports")
  endif()
  set(sorted "")
  foreach(ordinal RANGE 1 ${count})
    list(FIND ordinals ${ordinal} at)
    if(at EQUAL -1)
      message(FATAL_ERROR "${file}: the ordinals are not 1..${count} (${ordinal} is missing)")
    endif()
    list(GET names ${at} name)
    list(APPEND sorted ${name})
  endforeach()
  vy_read_export_list(${released} released_names released_ordinals)
  foreach(name ordinal IN ZIP_LISTS released_names released_ordinals)
    list(FIND names ${name} at)
    if(at EQUAL -1)
      message(FATAL_ERROR "${file}: the released export ${name} (@${ordinal}) is missing")
    endif()
    list(GET ordinals ${at} now)
    if(NOT now EQUAL ordinal)
      message(FATAL_ERROR
              "${file}: ${name} was released at ordinal ${ordinal}, not ${now}; a released "
              "ordinal never changes (give a new export the next free ordinal)")
    endif()
  endforeach()
  set(${sorted_var} ${sorted} PARENT_SCOPE)
endfunction()

if(CMAKE_SCRIPT_MODE_FILE AND CMAKE_SCRIPT_MODE_FILE STREQUAL CMAKE_CURRENT_LIST_FILE)
  vy_check_export_list(${VY_EXPORT_LIST} ${VY_RELEASED_LIST} sorted)
  list(LENGTH sorted count)
  message(STATUS "${VY_EXPORT_LIST}: ${count} exports at ordinals 1..${count}")
endif()
