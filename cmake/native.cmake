# The platform-free code on the host: tests under sanitizers, fuzzers and
# benchmarks.
file(GLOB support_sources CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/tests/support/*.cpp)
add_library(test_support STATIC ${support_sources})
target_include_directories(test_support PUBLIC tests)
target_link_libraries(test_support PUBLIC tavrel_pure GTest::gtest)

tavrel_add_test_group(pure LIBRARIES tavrel_pure)
tavrel_add_test_group(standin LIBRARIES standin_pure)

# Each fuzzer runs for a short, bounded time as part of the tests.
if(CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
  # The fuzzers link copies of the platform-free code built with coverage
  # feedback, so that libFuzzer can steer its inputs into the program's
  # branches and not only the harness's. The copies see every part's
  # headers: the parts' own libraries keep to their arrows.
  add_library(tavrel_pure_fuzz STATIC ${TAVREL_PURE_SOURCES})
  target_include_directories(tavrel_pure_fuzz PUBLIC ${TAVREL_PURE_INCLUDE_FOLDERS})
  add_library(standin_pure_fuzz STATIC ${STANDIN_PURE_SOURCES})
  target_include_directories(standin_pure_fuzz PUBLIC standin)
  add_library(fuzz_support STATIC tests/support/guarded_buffer.cpp tests/support/format_cases.cpp
              tests/support/size_call_picker.cpp)
  target_include_directories(fuzz_support PUBLIC tests)
  foreach(library tavrel_pure_fuzz standin_pure_fuzz fuzz_support)
    target_compile_options(${library} PRIVATE -fsanitize=fuzzer-no-link)
  endforeach()
  target_link_libraries(standin_pure_fuzz PUBLIC tavrel_pure_fuzz)
  target_link_libraries(fuzz_support PUBLIC tavrel_pure_fuzz)
  file(GLOB fuzz_sources CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/tests/fuzz/*_fuzz.cpp)
  foreach(source ${fuzz_sources})
    get_filename_component(stem ${source} NAME_WE)
    add_executable(${stem} ${source})
    target_compile_options(${stem} PRIVATE -fsanitize=fuzzer)
    target_link_options(${stem} PRIVATE -fsanitize=fuzzer)
    target_link_libraries(${stem} PRIVATE standin_pure_fuzz fuzz_support)
    add_test(NAME ${stem} COMMAND ${stem} -max_total_time=15 -rss_limit_mb=1024 -print_final_stats=0)
  endforeach()
endif()

if(TAVREL_BENCHMARKS)
  find_package(benchmark REQUIRED)
  find_package(PkgConfig REQUIRED)
  pkg_check_modules(PIXMAN REQUIRED IMPORTED_TARGET pixman-1)
  file(GLOB bench_sources CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/bench/*_bench.cpp)
  foreach(source ${bench_sources})
    get_filename_component(stem ${source} NAME_WE)
    add_executable(${stem} ${source})
    target_link_libraries(${stem} PRIVATE tavrel_pure benchmark::benchmark PkgConfig::PIXMAN)
  endforeach()
endif()
