# talvik_add_test(<name> [DISPLAY] SOURCES <files...> LIBRARIES <targets...>)
# One GoogleTest program per call; its cases are registered with CTest one by one.
# DISPLAY runs the program, and the listing of its cases, on a virtual X display of its own.
find_package(GTest REQUIRED)
include(GoogleTest)

function(talvik_add_test name)
  cmake_parse_arguments(ARG "DISPLAY" "" "SOURCES;LIBRARIES" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_LIBRARIES} GTest::gmock GTest::gtest_main Threads::Threads)
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bin/tests)
  set(environment "")
  if(ARG_DISPLAY)
    set_target_properties(${name} PROPERTIES
      CROSSCOMPILING_EMULATOR ${PROJECT_SOURCE_DIR}/tests/support/with_virtual_display.sh)
    # Full stacks, so the toolkit's own lasting allocations are told from ours.
    set(environment "LSAN_OPTIONS=suppressions=${PROJECT_SOURCE_DIR}/tests/support/toolkit_leaks.supp:fast_unwind_on_malloc=0:print_suppressions=0")
  endif()
  # Browser views start helper processes of their own; one display program at a time.
  set(lock "")
  if(ARG_DISPLAY)
    set(lock "virtual_display")
  endif()
  gtest_discover_tests(${name} TEST_PREFIX "${name}." DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 60
    PROPERTIES ENVIRONMENT "${environment}" RESOURCE_LOCK "${lock}")
endfunction()
