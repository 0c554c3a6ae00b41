# Writes a CTest file with one test per GoogleTest suite of an executable:
# each suite runs in a process of its own, its tests one after the other.
# Run after the executable is built:
#   cmake -DEXECUTABLE=... -DOUTPUT=... -DLABEL=... -DTIMEOUT=... -DLOCK=... -DWORKDIR=...
#         -DENVIRONMENT=NAME=VALUE -P discover_suites.cmake
execute_process(COMMAND "${EXECUTABLE}" --gtest_list_tests
                OUTPUT_VARIABLE listing RESULT_VARIABLE result TIMEOUT 60)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "${EXECUTABLE} --gtest_list_tests failed: ${result}")
endif()
string(REPLACE "\n" ";" lines "${listing}")
set(content "")
foreach(line IN LISTS lines)
  # Suite lines start in the first column and end with a dot; a typed or
  # parameterised suite adds a comment after it.
  if(line MATCHES "^([^ #][^ ]*)\\.")
    set(suite "${CMAKE_MATCH_1}")
    string(APPEND content "add_test([=[${suite}]=] \"${EXECUTABLE}\" [=[--gtest_filter=${suite}.*]=])\n")
    string(APPEND content "set_tests_properties([=[${suite}]=] PROPERTIES LABELS ${LABEL} TIMEOUT ${TIMEOUT}"
                          " WORKING_DIRECTORY \"${WORKDIR}\"")
    if(ENVIRONMENT)
      string(APPEND content " ENVIRONMENT [=[${ENVIRONMENT}]=]")
    endif()
    if(LOCK)
      string(APPEND content " RESOURCE_LOCK ${LOCK}")
    endif()
    string(APPEND content ")\n")
  endif()
endforeach()
file(WRITE "${OUTPUT}" "${content}")
