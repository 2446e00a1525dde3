# talvik_add_test(<name> [DISPLAY] SOURCES <files...> LIBRARIES <targets...>)
# One GoogleTest program per call. CTest runs it a test suite at a time: one process for
# all the cases of a suite (a whole parameterised table), whose output names every case
# that fails. Starting a process per case cost far more than the cases themselves.
# DISPLAY runs the program, and the listing of its cases, on a virtual X display of its own.
find_package(GTest REQUIRED)

function(talvik_add_test name)
  cmake_parse_arguments(ARG "DISPLAY" "" "SOURCES;LIBRARIES" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_LIBRARIES} GTest::gmock GTest::gtest_main Threads::Threads)
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bin/tests)
  # The product's libraries keep their own optimisation; the tests' own code, mostly
  # fixtures and assertions, compiles a third faster at -O1.
  target_compile_options(${name} PRIVATE $<$<CONFIG:RelWithDebInfo,Release>:-O1>)
  set(emulator "")
  set(environment "")
  set(lock "")
  if(ARG_DISPLAY)
    set(emulator ${PROJECT_SOURCE_DIR}/testing/with_virtual_display.sh)
    # Full stacks, so the toolkit's own lasting allocations are told from ours.
    set(environment "LSAN_OPTIONS=suppressions=${PROJECT_SOURCE_DIR}/testing/toolkit_leaks.supp:fast_unwind_on_malloc=0:print_suppressions=0")
    # Browser views start helper processes of their own; one display program at a time.
    set(lock "virtual_display")
  endif()

  # The suites are listed when CTest starts, from the program as built then.
  set(include_file ${CMAKE_CURRENT_BINARY_DIR}/${name}_suites_include.cmake)
  file(GENERATE OUTPUT ${include_file} CONTENT
"include([==[${PROJECT_SOURCE_DIR}/cmake/RegisterTestSuites.cmake]==])
talvik_register_test_suites(
  PROGRAM [==[$<TARGET_FILE:${name}>]==]
  PREFIX [==[${name}]==]
  SUITES_FILE [==[${CMAKE_CURRENT_BINARY_DIR}/${name}_suites.cmake]==]
  SETTINGS_FILE [==[${include_file}]==]
  WORKING_DIRECTORY [==[${CMAKE_CURRENT_BINARY_DIR}]==]
  EMULATOR [==[${emulator}]==]
  ENVIRONMENT [==[${environment}]==]
  RESOURCE_LOCK [==[${lock}]==])
")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${include_file})
endfunction()
