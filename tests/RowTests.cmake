# Read by ctest when it starts: one ctest for each function and data row of the test NAME, as the
# test lists them, or the whole test as one ctest where it lists none, so that it still fails.
execute_process(COMMAND "${TEST}" -datatags OUTPUT_VARIABLE listed RESULT_VARIABLE result
                ERROR_QUIET)
set(cases "")
if(result EQUAL 0)
  string(REPLACE "\n" ";" lines "${listed}")
  foreach(line IN LISTS lines)
    # "Class function tag", or "Class function" for a function without rows.
    if(line MATCHES "^[^ ]+ ([^ ]+) (.+)$")
      list(APPEND cases "${CMAKE_MATCH_1}:${CMAKE_MATCH_2}")
    elseif(line MATCHES "^[^ ]+ ([^ ]+)$")
      list(APPEND cases "${CMAKE_MATCH_1}")
    endif()
  endforeach()
endif()
if(NOT cases)
  add_test("${NAME}" "${TEST}")
  set_tests_properties("${NAME}" PROPERTIES ENVIRONMENT "${ENVIRONMENT}" TIMEOUT ${TIMEOUT})
endif()
foreach(case IN LISTS cases)
  add_test("${NAME}:${case}" "${TEST}" "${case}")
  set_tests_properties("${NAME}:${case}" PROPERTIES ENVIRONMENT "${ENVIRONMENT}"
                       TIMEOUT ${TIMEOUT})
endforeach()
