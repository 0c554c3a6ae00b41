# The ThreadSanitizer executables of a -DORVANDEL_TSAN=ON build.
#
# tests/tsan_tests.txt names, one run per line, a test executable and a
# GoogleTest filter ("<test executable> <gtest filter>"; blank lines and text
# after # are skipped).  For each executable named there, say test_engine,
# this builds test_engine_threads from only those source files of its folder
# (tests/engine) that define a suite one of its filters can select: a suite
# run by those filters in test_engine is defined in one of them, so each
# filter runs the same tests in test_engine_threads as in test_engine, at a
# fraction of the compile work.  `./dev test` runs the filters there, once it
# has checked that each lists the same tests as the full executable of its
# sanitizer build.  (The full executables are still there to build.)
#
# Files are picked by the suite names of their TEST, TEST_F, TEST_P,
# TYPED_TEST and TYPED_TEST_P lines.  A filter's positive patterns are read
# for their suite part (up to the first dot; a pattern without a dot selects
# every suite its text before the first wildcard begins); a pattern that
# picks no file stops the configuration.  Negative patterns only leave tests
# out, so they pick nothing.

# Sets out to a regular expression that matches what the GoogleTest wildcard
# pattern matches.
function(orvandel_glob_regex pattern out)
  string(REGEX REPLACE "([][.+^$(){}|\\\\])" "\\\\\\1" regex "${pattern}")
  string(REPLACE "*" ".*" regex "${regex}")
  string(REPLACE "?" "." regex "${regex}")
  set(${out} "^${regex}$" PARENT_SCOPE)
endfunction()

# Sets out to the suite patterns of one positive filter pattern: its suite
# part and, for a parameterised name (prefix/Suite, Suite/type), the suite
# around the slash.
function(orvandel_suite_patterns pattern out)
  string(FIND "${pattern}" "." dot)
  if(dot GREATER_EQUAL 0)
    string(SUBSTRING "${pattern}" 0 ${dot} suite)
  else()
    string(REGEX MATCH "^[^*?]*[*?]" suite "${pattern}")
    if(suite STREQUAL "")
      # No dot and no wildcard: it cannot match a name "Suite.Test".
      set(suite "${pattern}")
    else()
      string(REGEX REPLACE ".$" "*" suite "${suite}")
    endif()
  endif()
  set(suites "${suite}")
  if(suite MATCHES "/")
    string(REGEX REPLACE "^.*/" "" after "${suite}")
    string(REGEX REPLACE "/.*$" "" before "${suite}")
    list(APPEND suites "${after}" "${before}")
  endif()
  set(${out} "${suites}" PARENT_SCOPE)
endfunction()

set(tsan_list ${CMAKE_CURRENT_SOURCE_DIR}/tsan_tests.txt)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${tsan_list})
file(STRINGS ${tsan_list} tsan_lines)
set(tsan_executables "")
set(line_number 0)
foreach(line IN LISTS tsan_lines)
  math(EXPR line_number "${line_number} + 1")
  string(REGEX REPLACE "#.*$" "" line "${line}")
  string(STRIP "${line}" line)
  if(line STREQUAL "")
    continue()
  endif()
  string(REGEX REPLACE "[ \t]+" ";" fields "${line}")
  list(LENGTH fields count)
  if(NOT count EQUAL 2)
    message(FATAL_ERROR "tsan_tests.txt:${line_number}: expected \"<test executable> <gtest filter>\": ${line}")
  endif()
  list(GET fields 0 executable)
  list(GET fields 1 filter)
  if(NOT executable MATCHES "^test_(.+)$" OR NOT IS_DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR}/${CMAKE_MATCH_1}
     OR NOT TARGET ${executable})
    message(FATAL_ERROR "tsan_tests.txt:${line_number}: ${executable} is not a test executable of a folder "
                        "under tests/")
  endif()
  if(NOT executable IN_LIST tsan_executables)
    list(APPEND tsan_executables ${executable})
    set(tsan_filters_${executable} "")
  endif()
  list(APPEND tsan_filters_${executable} "${line_number}|${filter}")
endforeach()

# Ends the unity batch being read: its files up to the last picked one go
# into the executable as one group.
macro(orvandel_thread_batch)
  if(batch_end GREATER 0)
    list(SUBLIST batch 0 ${batch_end} kept)
    set_source_files_properties(${kept} PROPERTIES UNITY_GROUP ${executable}_threads_${batch_index})
    list(APPEND ordered ${kept})
  endif()
  math(EXPR batch_index "${batch_index} + 1")
  set(batch "")
  set(batch_end 0)
  set(position 0)
endmacro()

foreach(executable IN LISTS tsan_executables)
  string(REGEX REPLACE "^test_" "" dir "${executable}")
  # The full executable's files, in its order.
  get_target_property(srcs ${executable} SOURCES)
  # The suites each file defines, and reconfigured when a file changes: a
  # suite may move or be added.
  foreach(src IN LISTS srcs)
    set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${src})
    file(STRINGS ${src} test_lines
         REGEX "^[ \t]*(TEST|TEST_F|TEST_P|TYPED_TEST|TYPED_TEST_P)[ \t]*\\([ \t]*[A-Za-z_][A-Za-z0-9_]*[ \t]*,")
    set(suites_of_${src} "")
    foreach(test_line IN LISTS test_lines)
      string(REGEX REPLACE "^[ \t]*[A-Z_]+[ \t]*\\([ \t]*([A-Za-z_][A-Za-z0-9_]*).*$" "\\1" suite "${test_line}")
      list(APPEND suites_of_${src} ${suite})
    endforeach()
    list(REMOVE_DUPLICATES suites_of_${src})
  endforeach()

  set(picked "")
  foreach(entry IN LISTS tsan_filters_${executable})
    string(REGEX MATCH "^[0-9]+" line_number "${entry}")
    string(REGEX REPLACE "^[0-9]+\\|" "" filter "${entry}")
    # Positive patterns come before the first '-'.
    string(REGEX REPLACE "-.*$" "" positive "${filter}")
    string(REPLACE ":" ";" patterns "${positive}")
    foreach(pattern IN LISTS patterns)
      if(pattern STREQUAL "")
        continue()
      endif()
      orvandel_suite_patterns("${pattern}" suite_patterns)
      set(found FALSE)
      foreach(src IN LISTS srcs)
        foreach(suite_pattern IN LISTS suite_patterns)
          orvandel_glob_regex("${suite_pattern}" regex)
          set(matched FALSE)
          foreach(suite IN LISTS suites_of_${src})
            if(suite MATCHES "${regex}")
              set(matched TRUE)
              break()
            endif()
          endforeach()
          if(matched)
            set(found TRUE)
            list(APPEND picked ${src})
            break()
          endif()
        endforeach()
      endforeach()
      if(NOT found)
        message(FATAL_ERROR "tsan_tests.txt:${line_number}: no file under tests/${dir} defines a suite that "
                            "\"${pattern}\" selects")
      endif()
    endforeach()
  endforeach()
  # In a unity build each picked file is compiled in the batch it has in
  # the full executable, cut after the last picked file of that batch: the
  # picked files are compiled as the full executable compiles them (a file
  # may lean on what an earlier file of its batch included), and the
  # batches, being the same, build whenever the full executable builds.
  get_target_property(unity ${executable} UNITY_BUILD)
  # (0: a single batch)
  get_target_property(batch_size ${executable} UNITY_BUILD_BATCH_SIZE)
  set(ordered "")
  set(batch "")
  set(batch_index 0)
  set(batch_end 0)
  set(position 0)
  foreach(src IN LISTS srcs)
    get_source_file_property(alone ${src} SKIP_UNITY_BUILD_INCLUSION)
    if(NOT unity OR alone)
      if(src IN_LIST picked)
        list(APPEND ordered ${src})
      endif()
      continue()
    endif()
    list(APPEND batch ${src})
    math(EXPR position "${position} + 1")
    if(src IN_LIST picked)
      set(batch_end ${position})
    endif()
    if(position EQUAL batch_size)
      orvandel_thread_batch()
    endif()
  endforeach()
  orvandel_thread_batch()

  # Built as its full executable is: the same libraries, definitions,
  # options and dependencies.
  add_executable(${executable}_threads ${ordered})
  set_target_properties(${executable}_threads PROPERTIES UNITY_BUILD_MODE GROUP)
  foreach(property LINK_LIBRARIES COMPILE_DEFINITIONS COMPILE_OPTIONS INCLUDE_DIRECTORIES LINK_OPTIONS)
    get_target_property(value ${executable} ${property})
    if(value)
      set_property(TARGET ${executable}_threads PROPERTY ${property} "${value}")
    endif()
  endforeach()
  get_target_property(dependencies ${executable} MANUALLY_ADDED_DEPENDENCIES)
  if(dependencies)
    add_dependencies(${executable}_threads ${dependencies})
  endif()
  list(LENGTH ordered file_count)
  list(LENGTH srcs all_count)
  message(STATUS "${executable}_threads: ${file_count} of the ${all_count} files of tests/${dir}")
endforeach()
