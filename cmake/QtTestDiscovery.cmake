# Read by CTest (a test include file): registers each test function of the Qt Test executable
# `QT_TEST_EXECUTABLE` as a test of its own, named QT_TEST_NAME.Function and run with
# QT_TEST_ENVIRONMENT, as gtest_discover_tests does for GoogleTest.
foreach(variable IN LISTS QT_TEST_ENVIRONMENT)
  string(REGEX MATCH "^([^=]*)=(.*)$" _ "${variable}")
  set(ENV{${CMAKE_MATCH_1}} "${CMAKE_MATCH_2}")
endforeach()
execute_process(COMMAND "${QT_TEST_EXECUTABLE}" -functions OUTPUT_VARIABLE functions
                RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  # Still a test, so that a run reports it instead of quietly running nothing.
  add_test("${QT_TEST_NAME}.functions" "${QT_TEST_EXECUTABLE}" -functions)
  return()
endif()
string(REPLACE "\n" ";" functions "${functions}")
foreach(function IN LISTS functions)
  string(REGEX REPLACE "\\(\\)$" "" function "${function}")
  if(function STREQUAL "")
    continue()
  endif()
  add_test("${QT_TEST_NAME}.${function}" "${QT_TEST_EXECUTABLE}" "${function}")
  set_tests_properties("${QT_TEST_NAME}.${function}" PROPERTIES ENVIRONMENT
                       "${QT_TEST_ENVIRONMENT}")
endforeach()
