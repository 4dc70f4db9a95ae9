# One test executable per test file: tests/<group>/<name>_test.cpp becomes
# <group>_<name>, linked with the given libraries and GoogleTest's main;
# DEPENDS names targets that must be built first (programs a test runs).
function(tavrel_add_test_group group)
  cmake_parse_arguments(ARG "" "" "LIBRARIES;PROPERTIES;DEPENDS" ${ARGN})
  file(GLOB test_sources CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/tests/${group}/*_test.cpp)
  foreach(source ${test_sources})
    get_filename_component(stem ${source} NAME_WE)
    string(REGEX REPLACE "_test$" "" stem ${stem})
    set(target ${group}_${stem})
    add_executable(${target} ${source})
    target_link_libraries(${target} PRIVATE ${ARG_LIBRARIES} test_support GTest::gtest_main GTest::gmock)
    add_test(NAME ${target} COMMAND ${target})
    if(ARG_DEPENDS)
      add_dependencies(${target} ${ARG_DEPENDS})
    endif()
    if(ARG_PROPERTIES)
      set_tests_properties(${target} PROPERTIES ${ARG_PROPERTIES})
    endif()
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
