# Run by CTest as it starts: lists a GoogleTest program's cases and registers one test per
# suite, which runs the suite's cases in one process. The list is kept until the program
# or its settings change.
cmake_policy(VERSION 3.25)
function(talvik_register_test_suites)
  cmake_parse_arguments(ARG "" "PROGRAM;PREFIX;SUITES_FILE;SETTINGS_FILE;WORKING_DIRECTORY;EMULATOR;ENVIRONMENT;RESOURCE_LOCK" "" ${ARGN})

  if(EXISTS "${ARG_SUITES_FILE}"
     AND NOT "${ARG_PROGRAM}" IS_NEWER_THAN "${ARG_SUITES_FILE}"
     AND NOT "${ARG_SETTINGS_FILE}" IS_NEWER_THAN "${ARG_SUITES_FILE}")
    include("${ARG_SUITES_FILE}")
    return()
  endif()

  set(command "${ARG_PROGRAM}")
  if(ARG_EMULATOR)
    set(command "${ARG_EMULATOR}" "${ARG_PROGRAM}")
  endif()

  set(listing "")
  set(result "not built")
  if(EXISTS "${ARG_PROGRAM}")
    execute_process(COMMAND ${command} --gtest_list_tests
      WORKING_DIRECTORY "${ARG_WORKING_DIRECTORY}"
      OUTPUT_VARIABLE listing ERROR_VARIABLE errors RESULT_VARIABLE result TIMEOUT 60)
  endif()
  if(NOT result EQUAL 0)
    # A test that fails and shows why, so the missing cases cannot pass unseen.
    set(report "${ARG_SUITES_FILE}.failed.txt")
    file(WRITE "${report}" "Listing the cases of ${ARG_PROGRAM} failed (${result}):\n${listing}${errors}\n")
    add_test("${ARG_PREFIX}.list_cases" cat "${report}")
    set_tests_properties("${ARG_PREFIX}.list_cases" PROPERTIES WILL_FAIL TRUE)
    return()
  endif()

  # Suites are the lines that end in a dot, their cases the indented lines below; a
  # comment after "#" gives a table's parameter. Brackets and semicolons would split
  # CMake's lists, and no name holds them.
  string(REGEX REPLACE "[][;]" " " listing "${listing}")
  string(REPLACE "\n" ";" lines "${listing}")
  set(suites "")
  set(suite "")
  foreach(line IN LISTS lines)
    string(REGEX REPLACE " *#.*" "" line "${line}")
    if(line MATCHES "^([^ ].*)\\.$")
      set(suite "${CMAKE_MATCH_1}")
      if(suite MATCHES "^DISABLED_|/DISABLED_")
        set(suite "")
      endif()
    elseif(suite AND line MATCHES "^  ([^ ]+)$")
      # A suite counts once it has a case that runs.
      if(NOT CMAKE_MATCH_1 MATCHES "^DISABLED_" AND NOT suite IN_LIST suites)
        list(APPEND suites "${suite}")
      endif()
    endif()
  endforeach()

  set(content "")
  foreach(suite IN LISTS suites)
    set(test "${ARG_PREFIX}.${suite}")
    string(APPEND content "add_test([==[${test}]==]")
    foreach(word IN LISTS command)
      string(APPEND content " [==[${word}]==]")
    endforeach()
    string(APPEND content " [==[--gtest_filter=${suite}.*]==])\n")
    string(APPEND content "set_tests_properties([==[${test}]==] PROPERTIES WORKING_DIRECTORY [==[${ARG_WORKING_DIRECTORY}]==]")
    if(ARG_ENVIRONMENT)
      string(APPEND content " ENVIRONMENT [==[${ARG_ENVIRONMENT}]==]")
    endif()
    if(ARG_RESOURCE_LOCK)
      string(APPEND content " RESOURCE_LOCK [==[${ARG_RESOURCE_LOCK}]==]")
    endif()
    string(APPEND content ")\n")
  endforeach()
  file(WRITE "${ARG_SUITES_FILE}" "${content}")
  include("${ARG_SUITES_FILE}")
endfunction()
