# The program's parts, src/<part>/ (a part may be a sub-folder, such as
# gui/view, whose libraries are named gui_view_pure and gui_view_windows):
# each has a platform-free half, the library <part>_pure, built for both toolchains, and in the Windows build a
# Windows half, the library <part>_windows. A half's headers can be included
# as "<part>/<header>" only through an include folder of its own, made at
# configure time and holding a link to each of them; a target sees the
# folders of the halves it links, and each half links only the halves of the
# parts its part uses (and a Windows half its own platform-free half). So an
# include against those arrows, or from a platform-free file of a Windows
# half's header, fails to build on both toolchains.
#
# Every file is also written to parts/halves.txt in the build folder, one
# "<half> src/<part>/<file>" line each, for the include check among the
# script tests.

set(TAVREL_PART_FOLDERS ${CMAKE_BINARY_DIR}/parts)
set(TAVREL_HALVES_FILE ${TAVREL_PART_FOLDERS}/halves.txt)
file(REMOVE_RECURSE ${TAVREL_PART_FOLDERS})
file(WRITE ${TAVREL_HALVES_FILE} "")

# Makes the include folder `name` holding "<part>/<header>" links to the
# given files of src/<part>/ (other files than headers are left out) and
# returns its path in `out`.
function(tavrel_header_folder out name part)
  set(folder ${TAVREL_PART_FOLDERS}/${name})
  file(MAKE_DIRECTORY ${folder}/${part})
  foreach(file ${ARGN})
    if(file MATCHES "\\.h$")
      file(CREATE_LINK ${PROJECT_SOURCE_DIR}/src/${part}/${file} ${folder}/${part}/${file} SYMBOLIC)
    endif()
  endforeach()
  set(${out} ${folder} PARENT_SCOPE)
endfunction()

# Records the files of one half in the halves file.
function(tavrel_record_half half part)
  foreach(file ${ARGN})
    file(APPEND ${TAVREL_HALVES_FILE} "${half} src/${part}/${file}\n")
  endforeach()
endfunction()

# The paths of the sources among the given files of src/<part>/.
function(tavrel_sources_of out part)
  set(sources ${ARGN})
  list(FILTER sources INCLUDE REGEX "\\.cpp$")
  list(TRANSFORM sources PREPEND ${PROJECT_SOURCE_DIR}/src/${part}/)
  set(${out} ${sources} PARENT_SCOPE)
endfunction()

# tavrel_add_part(<part> [USES <part>...] [INTERFACE <header>...]
#                 PURE <file>... WINDOWS <file>... [PROGRAM <source>...]
#                 [WINDOWS_LIBRARIES <library>...])
# Files are named within src/<part>/. INTERFACE headers make a target
# <part>_interface of their own, which the platform-free half passes on and
# others may link alone. PROGRAM sources belong to the Windows half but are
# built by an executable (<PART>_PROGRAM_SOURCES). WINDOWS_LIBRARIES are what
# the Windows half's own calls need. Every source of the platform-free halves
# is gathered in TAVREL_PURE_SOURCES, every one of their include folders in
# TAVREL_PURE_INCLUDE_FOLDERS, for copies of the platform-free code built
# with other options.
function(tavrel_add_part part)
  cmake_parse_arguments(ARG "" "" "USES;INTERFACE;PURE;WINDOWS;PROGRAM;WINDOWS_LIBRARIES" ${ARGN})
  string(REPLACE "/" "_" name ${part})
  list(TRANSFORM ARG_USES REPLACE "/" "_")

  tavrel_record_half(pure ${part} ${ARG_INTERFACE} ${ARG_PURE})
  tavrel_record_half(windows ${part} ${ARG_WINDOWS} ${ARG_PROGRAM})

  tavrel_sources_of(pure_sources ${part} ${ARG_PURE})
  tavrel_header_folder(pure_folder ${name}_pure ${part} ${ARG_PURE})
  add_library(${name}_pure STATIC ${pure_sources})
  target_include_directories(${name}_pure PUBLIC ${pure_folder})
  list(TRANSFORM ARG_USES APPEND _pure OUTPUT_VARIABLE used_pure)
  target_link_libraries(${name}_pure PUBLIC ${used_pure})
  set(pure_folders ${pure_folder})
  if(ARG_INTERFACE)
    tavrel_header_folder(interface_folder ${name}_interface ${part} ${ARG_INTERFACE})
    add_library(${name}_interface INTERFACE)
    target_include_directories(${name}_interface INTERFACE ${interface_folder})
    target_link_libraries(${name}_pure PUBLIC ${name}_interface)
    list(APPEND pure_folders ${interface_folder})
  endif()
  set(TAVREL_PURE_SOURCES ${TAVREL_PURE_SOURCES} ${pure_sources} PARENT_SCOPE)
  set(TAVREL_PURE_INCLUDE_FOLDERS ${TAVREL_PURE_INCLUDE_FOLDERS} ${pure_folders} PARENT_SCOPE)

  tavrel_sources_of(program_sources ${part} ${ARG_PROGRAM})
  string(TOUPPER ${name} upper_part)
  set(${upper_part}_PROGRAM_SOURCES ${program_sources} PARENT_SCOPE)
  if(WIN32)
    tavrel_sources_of(windows_sources ${part} ${ARG_WINDOWS})
    tavrel_header_folder(windows_folder ${name}_windows ${part} ${ARG_WINDOWS})
    add_library(${name}_windows STATIC ${windows_sources})
    target_include_directories(${name}_windows PUBLIC ${windows_folder})
    list(TRANSFORM ARG_USES APPEND _windows OUTPUT_VARIABLE used_windows)
    target_link_libraries(${name}_windows PUBLIC ${name}_pure ${used_windows}
                          ${ARG_WINDOWS_LIBRARIES})
  endif()
endfunction()
