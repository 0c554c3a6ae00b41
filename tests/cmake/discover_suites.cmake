# Writes a CTest file with one test per GoogleTest suite of an executable:
# each suite runs in a process of its own, its tests one after the other.
# With GROUP=N (N > 0), whole suites are gathered into processes of at
# least N tests each (the last one may have fewer): a sanitized process
# costs a fifth of a second to start and end, paid once per group instead
# of once per suite, and the suites of a group run in one random order, so
# a test that leans on what another suite left shows.
# Run after the executable is built:
#   cmake -DEXECUTABLE=... -DOUTPUT=... -DLABEL=... -DTIMEOUT=... -DLOCK=... -DWORKDIR=...
#         -DENVIRONMENT=NAME=VALUE [-DGROUP=N] -P discover_suites.cmake
execute_process(COMMAND "${EXECUTABLE}" --gtest_list_tests
                OUTPUT_VARIABLE listing RESULT_VARIABLE result TIMEOUT 60)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "${EXECUTABLE} --gtest_list_tests failed: ${result}")
endif()
if(NOT GROUP)
  set(GROUP 0)
endif()

set(content "")
# Adds the test that runs the suites of `group_suites` (a list), named after
# the first one and how many follow it.
function(add_group_test)
  list(LENGTH group_suites count)
  if(count EQUAL 0)
    return()
  endif()
  list(GET group_suites 0 name)
  if(count GREATER 1)
    math(EXPR more "${count} - 1")
    string(APPEND name " and ${more} more")
  endif()
  list(TRANSFORM group_suites APPEND ".*" OUTPUT_VARIABLE patterns)
  string(JOIN ":" filter ${patterns})
  string(APPEND content "add_test([=[${name}]=] \"${EXECUTABLE}\" [=[--gtest_filter=${filter}]=])\n")
  string(APPEND content "set_tests_properties([=[${name}]=] PROPERTIES LABELS ${LABEL} TIMEOUT ${TIMEOUT}"
                        " WORKING_DIRECTORY \"${WORKDIR}\"")
  if(ENVIRONMENT)
    string(APPEND content " ENVIRONMENT [=[${ENVIRONMENT}]=]")
  endif()
  if(LOCK)
    string(APPEND content " RESOURCE_LOCK ${LOCK}")
  endif()
  string(APPEND content ")\n")
  set(content "${content}" PARENT_SCOPE)
endfunction()

string(REPLACE "\n" ";" lines "${listing}")
set(group_suites "")
set(group_tests 0)
foreach(line IN LISTS lines)
  # Suite lines start in the first column and end with a dot; a typed or
  # parameterised suite adds a comment after it.  Test lines are indented.
  if(line MATCHES "^([^ #][^ ]*)\\.")
    if(GROUP EQUAL 0 OR group_tests GREATER_EQUAL GROUP)
      add_group_test()
      set(group_suites "")
      set(group_tests 0)
    endif()
    list(APPEND group_suites "${CMAKE_MATCH_1}")
  elseif(line MATCHES "^  [^ ]")
    math(EXPR group_tests "${group_tests} + 1")
  endif()
endforeach()
add_group_test()
file(WRITE "${OUTPUT}" "${content}")
