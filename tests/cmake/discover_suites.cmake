# Writes a CTest file with one test per GoogleTest suite of an executable:
# each suite runs in a process of its own, its tests one after the other.
# With GROUP=N (N > 0), whole suites are gathered into processes of at
# least N tests each (the last one may have fewer): a sanitized process
# costs a fifth of a second to start and end, paid once per group instead
# of once per suite, and the suites of a group run in one random order, so
# a test that leans on what another suite left shows.
# A suite named in REALTIME (a file of suite names, one a line) runs in a
# process of its own and is labelled `realtime` as well, so that a run can
# keep it apart from load.
# Run after the executable is built:
#   cmake -DEXECUTABLE=... -DOUTPUT=... -DLABEL=... -DTIMEOUT=... -DLOCK=... -DWORKDIR=...
#         -DENVIRONMENT=NAME=VALUE [-DGROUP=N] [-DREALTIME=file] -P discover_suites.cmake
cmake_policy(SET CMP0057 NEW)
execute_process(COMMAND "${EXECUTABLE}" --gtest_list_tests
                OUTPUT_VARIABLE listing RESULT_VARIABLE result TIMEOUT 60)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "${EXECUTABLE} --gtest_list_tests failed: ${result}")
endif()
if(NOT GROUP)
  set(GROUP 0)
endif()

set(realtime_suites "")
if(REALTIME)
  file(STRINGS "${REALTIME}" realtime_suites REGEX "^[^#]")
endif()

set(content "")
# Adds the test that runs the suites of `group_suites` (a list), named after
# the first one and how many follow it, labelled LABEL and `extra_label`.
function(add_group_test extra_label)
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
  string(APPEND content "set_tests_properties([=[${name}]=] PROPERTIES LABELS \"${LABEL}${extra_label}\" TIMEOUT ${TIMEOUT}"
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
    set(suite "${CMAKE_MATCH_1}")
    string(REGEX REPLACE "^.*/" "" bare "${suite}")
    if(bare IN_LIST realtime_suites)
      # Kept apart; the group being gathered goes on after it.
      set(gathered "${group_suites}")
      set(group_suites "${suite}")
      add_group_test(";realtime")
      set(group_suites "${gathered}")
      set(counting OFF)
      continue()
    endif()
    set(counting ON)
    if(GROUP EQUAL 0 OR group_tests GREATER_EQUAL GROUP)
      add_group_test("")
      set(group_suites "")
      set(group_tests 0)
    endif()
    list(APPEND group_suites "${suite}")
  elseif(line MATCHES "^  [^ ]" AND counting)
    math(EXPR group_tests "${group_tests} + 1")
  endif()
endforeach()
add_group_test("")
file(WRITE "${OUTPUT}" "${content}")
