# The Windows program, the stand-in interpreter library and the tests that run
# under Wine.
set(TAVREL_WINDOWS_LIBRARIES user32 gdi32 kernel32 advapi32 shell32)
# The C and C++ runtimes are linked in, so every executable imports only
# Windows system libraries and TVRLDLL64.dll.
add_link_options(-static)
enable_language(RC)

# The stand-in interpreter library, TVRLDLL64.dll.
file(GLOB standin_sources CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/standin/*.cpp)
list(TRANSFORM STANDIN_PURE_SOURCES PREPEND ${PROJECT_SOURCE_DIR}/
     OUTPUT_VARIABLE standin_pure_paths)
list(REMOVE_ITEM standin_sources ${standin_pure_paths})
add_library(TVRLDLL64 SHARED ${standin_sources})
set_target_properties(TVRLDLL64 PROPERTIES PREFIX "" OUTPUT_NAME TVRLDLL64)
target_compile_definitions(TVRLDLL64 PRIVATE TVAPI_BUILDING_LIBRARY)
target_link_libraries(TVRLDLL64 PRIVATE standin_pure)

# The stand-in's sample pages, made by a small generator built with the build
# machine's own compiler.
set(sample_names test_card.ppm grey_ramp.pgm cmyk_page.pam spot_page.pam large_page.ppm)
list(TRANSFORM sample_names PREPEND ${CMAKE_BINARY_DIR}/samples/ OUTPUT_VARIABLE sample_files)
add_custom_command(OUTPUT ${sample_files}
  COMMAND bash ${PROJECT_SOURCE_DIR}/standin/samples/make_samples.sh ${CMAKE_BINARY_DIR}/samples
  DEPENDS ${PROJECT_SOURCE_DIR}/standin/samples/make_samples.cpp
          ${PROJECT_SOURCE_DIR}/standin/samples/make_samples.sh
  COMMENT "Making the sample pages")
add_custom_target(samples ALL DEPENDS ${sample_files})

# Everything of the program but its entry point, so tests can link it.
add_library(tavrel_windows INTERFACE)
target_link_libraries(tavrel_windows INTERFACE
                      tavrel_pure image_windows render_windows interp_windows gui_input_windows
                      gui_settings_windows gui_view_windows gui_window_windows
                      gui_thread_windows console_windows)

add_executable(tavrelc ${CONSOLE_PROGRAM_SOURCES} res/tavrelc.rc)
target_link_options(tavrelc PRIVATE -municode)
target_link_libraries(tavrelc PRIVATE console_windows)
# The version block carries the project's version.
configure_file(res/version.h.in ${CMAKE_BINARY_DIR}/generated/version.h)
set_source_files_properties(res/tavrelc.rc PROPERTIES
  INCLUDE_DIRECTORIES "${CMAKE_BINARY_DIR}/generated;${PROJECT_SOURCE_DIR}/res"
  OBJECT_DEPENDS "${PROJECT_SOURCE_DIR}/res/tavrelc.ico;${PROJECT_SOURCE_DIR}/res/tavrelc.manifest")

# Test helpers: the platform-free ones and those that need Windows.
file(GLOB support_sources CONFIGURE_DEPENDS
  ${PROJECT_SOURCE_DIR}/tests/support/*.cpp ${PROJECT_SOURCE_DIR}/tests/support/win/*.cpp)
add_library(test_support STATIC ${support_sources})
target_include_directories(test_support PUBLIC tests)
# Some helpers drive the program's own GUI thread; some lay pages out with
# the stand-in's own encoder.
target_link_libraries(test_support PUBLIC tavrel_pure tavrel_windows standin_pure GTest::gtest
                      ${TAVREL_WINDOWS_LIBRARIES})

# The Wine environment (prefix, private display) is started once before the
# Wine tests and ended after them; the Wine tests run one at a time.
set(wine_state ${CMAKE_BINARY_DIR}/wine)
add_test(NAME wine_start COMMAND ${PROJECT_SOURCE_DIR}/tests/wine/display start ${wine_state})
add_test(NAME wine_stop COMMAND ${PROJECT_SOURCE_DIR}/tests/wine/display stop ${wine_state})
set_tests_properties(wine_start PROPERTIES FIXTURES_SETUP wine RESOURCE_LOCK wine)
set_tests_properties(wine_stop PROPERTIES FIXTURES_CLEANUP wine RESOURCE_LOCK wine)
set(wine_test_properties FIXTURES_REQUIRED wine RESOURCE_LOCK wine TIMEOUT 180)

# The platform-free groups run natively one program per file; under Wine each
# is one program. The Windows tests stay one program per file: each starts
# the GUI thread once and owns its settings key, hooks and callbacks. The
# console programs are run only inside a terminal, by the console scripts:
# outside one their console checks would skip.
tavrel_add_test_group(pure ONE_PROGRAM LIBRARIES tavrel_pure PROPERTIES ${wine_test_properties})
tavrel_add_test_group(standin ONE_PROGRAM LIBRARIES standin_pure PROPERTIES ${wine_test_properties})
# A window test that has caught a fault ends its program: the tests after it
# would wait for the same windows in vain, each for its own bounded time,
# and together for longer than the time-out.
tavrel_add_test_group(win LIBRARIES tavrel_windows DEPENDS tavrelc
                      PROPERTIES ${wine_test_properties} ENVIRONMENT GTEST_FAIL_FAST=1
                      BUILD_ONLY console_entry input console_session)
target_compile_definitions(win_resources PRIVATE TAVREL_EXPECTED_VERSION="${PROJECT_VERSION}")
target_link_libraries(win_resources PRIVATE version)
target_link_libraries(win_clipboard PRIVATE psapi)

file(GLOB script_tests CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/tests/scripts/*.sh)
foreach(script ${script_tests})
  get_filename_component(stem ${script} NAME_WE)
  if(stem IN_LIST TAVREL_HOST_SCRIPTS)
    continue()
  endif()
  add_test(NAME script_${stem} COMMAND bash ${script} ${CMAKE_BINARY_DIR})
  set_tests_properties(script_${stem} PROPERTIES ${wine_test_properties})
endforeach()

# The package ships a binary stripped, while the build keeps its debug
# information beside the stripped copy in stripped/NAME.debug, named by the
# copy's debug link, so that an address in a crash report can still be read.
# The tests run the unstripped binaries in bin/.
function(tavrel_install_stripped target destination)
  set(stripped_dir ${CMAKE_BINARY_DIR}/stripped)
  set(binary $<TARGET_FILE:${target}>)
  set(stripped ${stripped_dir}/$<TARGET_FILE_NAME:${target}>)
  set(debug_file ${stripped_dir}/$<TARGET_FILE_BASE_NAME:${target}>.debug)
  add_custom_command(TARGET ${target} POST_BUILD
    COMMAND ${CMAKE_COMMAND} -E make_directory ${stripped_dir}
    COMMAND ${CMAKE_OBJCOPY} --only-keep-debug ${binary} ${debug_file}
    COMMAND ${CMAKE_OBJCOPY} --strip-all --add-gnu-debuglink=${debug_file} ${binary} ${stripped}
    VERBATIM)
  install(PROGRAMS ${stripped} DESTINATION ${destination})
endfunction()

# Installation and the ZIP package: the program with an example ini file and
# the README; the stand-in library in a folder of its own, so that the real
# interpreter library can stand beside the program in its place.
tavrel_install_stripped(tavrelc .)
install(FILES res/tavrelc.ini README.md DESTINATION .)
tavrel_install_stripped(TVRLDLL64 standin)
install(DIRECTORY ${CMAKE_BINARY_DIR}/samples/ DESTINATION standin/samples)
set(CPACK_GENERATOR ZIP)
set(CPACK_PACKAGE_NAME tavrelc)
set(CPACK_PACKAGE_FILE_NAME tavrelc-${PROJECT_VERSION}-win64)
include(CPack)

# Benchmarks that need Windows (bench/win/*_bench.cpp): built with the
# program, run by scripts/bench.sh, never as tests.
file(GLOB windows_bench_sources CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/bench/win/*_bench.cpp)
foreach(source ${windows_bench_sources})
  get_filename_component(stem ${source} NAME_WE)
  add_executable(win_${stem} ${source})
  target_link_libraries(win_${stem} PRIVATE tavrel_windows test_support psapi)
endforeach()
# The plain Win32 program whose launch the paint benchmark compares with
# the program's.
add_executable(win_plain_window WIN32 bench/win/plain_window.cpp)
target_link_libraries(win_plain_window PRIVATE gdi32 user32)
add_dependencies(win_paint_bench win_plain_window tavrelc TVRLDLL64)
