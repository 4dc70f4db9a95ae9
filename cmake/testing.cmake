# One test program: the sources linked with the given libraries and
# GoogleTest's main, run as test `name` unless BUILD_ONLY; DEPENDS names
# targets that must be built first (programs a test runs).
function(tavrel_add_test_program name)
  cmake_parse_arguments(ARG "BUILD_ONLY" "" "SOURCES;LIBRARIES;PROPERTIES;DEPENDS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_LIBRARIES} test_support GTest::gtest_main GTest::gmock)
  if(ARG_DEPENDS)
    add_dependencies(${name} ${ARG_DEPENDS})
  endif()
  if(ARG_BUILD_ONLY)
    return()
  endif()
  add_test(NAME ${name} COMMAND ${name})
  if(ARG_PROPERTIES)
    set_tests_properties(${name} PROPERTIES ${ARG_PROPERTIES})
  endif()
endfunction()

# tests/<group>/<name>_test.cpp become one program each, <group>_<name>, or,
# with ONE_PROGRAM, one program for the whole group, <group>_tests: under
# Wine every program pays for starting a process, and the platform-free code
# runs natively one program per file as well. BUILD_ONLY names the files
# whose programs are built but run only by a script.
function(tavrel_add_test_group group)
  cmake_parse_arguments(ARG "ONE_PROGRAM" "" "LIBRARIES;PROPERTIES;DEPENDS;BUILD_ONLY" ${ARGN})
  file(GLOB test_sources CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/tests/${group}/*_test.cpp)
  set(shared LIBRARIES ${ARG_LIBRARIES} PROPERTIES ${ARG_PROPERTIES} DEPENDS ${ARG_DEPENDS})
  if(ARG_ONE_PROGRAM)
    tavrel_add_test_program(${group}_tests SOURCES ${test_sources} ${shared})
    return()
  endif()
  foreach(source ${test_sources})
    get_filename_component(stem ${source} NAME_WE)
    string(REGEX REPLACE "_test$" "" stem ${stem})
    set(build_only "")
    if(stem IN_LIST ARG_BUILD_ONLY)
      set(build_only BUILD_ONLY)
    endif()
    tavrel_add_test_program(${group}_${stem} ${build_only} SOURCES ${source} ${shared})
  endforeach()
endfunction()
# Script tests (tests/scripts/<name>.sh, given the build folder) that need
# neither Wine nor the Windows build run in both builds; windows.cmake runs
# the others under Wine.
set(TAVREL_HOST_SCRIPTS include_arrows)
foreach(stem ${TAVREL_HOST_SCRIPTS})
  add_test(NAME script_${stem}
           COMMAND bash ${PROJECT_SOURCE_DIR}/tests/scripts/${stem}.sh ${CMAKE_BINARY_DIR})
endforeach()
