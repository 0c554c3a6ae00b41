# orvandel_register_tests(<target> <label> <lock> <group> <properties>...):
# the CTest tests of a GoogleTest executable, labelled <label>.
#
# With ORVANDEL_TESTS_BY_SUITE, one test per process of suites
# (discover_suites.cmake, run once the executable is built): whole suites
# gathered into processes of at least <group> tests (0: a process a suite),
# those of tests/realtime_suites.txt each in a process of its own; <lock>
# (or "") is a resource those processes hold.  A sanitized process costs a
# fifth of a second to start and end, paid once per process instead of once
# per test.  Otherwise one test per GoogleTest test, with <properties>.
function(orvandel_register_tests target label lock group)
  if(ORVANDEL_TESTS_BY_SUITE)
    set(suites_file ${CMAKE_CURRENT_BINARY_DIR}/${target}_suites.cmake)
    add_custom_command(TARGET ${target} POST_BUILD
      COMMAND ${CMAKE_COMMAND} -DEXECUTABLE=$<TARGET_FILE:${target}> -DOUTPUT=${suites_file} -DLABEL=${label}
              -DTIMEOUT=900 -DLOCK=${lock} -DWORKDIR=${CMAKE_CURRENT_BINARY_DIR}
              -DENVIRONMENT=${ORVANDEL_TEST_ENVIRONMENT} -DGROUP=${group}
              -DREALTIME=${ORVANDEL_TESTS_SOURCE_DIR}/realtime_suites.txt
              -P ${ORVANDEL_TESTS_SOURCE_DIR}/cmake/discover_suites.cmake
      VERBATIM)
    file(WRITE ${CMAKE_CURRENT_BINARY_DIR}/${target}_include.cmake
         "if(EXISTS \"${suites_file}\")\n  include(\"${suites_file}\")\nelse()\n"
         "  add_test(${target}_NOT_BUILT ${target}_NOT_BUILT)\nendif()\n")
    set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${CMAKE_CURRENT_BINARY_DIR}/${target}_include.cmake)
  else()
    gtest_discover_tests(${target} DISCOVERY_TIMEOUT 60 PROPERTIES ${ARGN})
  endif()
endfunction()
