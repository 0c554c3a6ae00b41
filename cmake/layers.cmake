# The program's layers, read from the layer table of docs/architecture.md:
# the first table whose first header cell is "layer", a row a layer, bottom
# first, its third cell naming its folders (with a trailing /) and files
# (their path without the extension), each in backticks.  A source belongs to
# the layer of its longest match, a file named alone before its folder: the
# rule tools/layercheck applies to the includes.

# Sets `out` to the layers' names, bottom up, and ORVANDEL_LAYER_ENTRIES_<name>
# to each one's folders and files.
function(orvandel_read_layers table out)
  file(STRINGS ${table} lines)
  set(layers "")
  set(in_table FALSE)
  foreach(line IN LISTS lines)
    if(NOT in_table)
      if(line MATCHES "^\\| *layer *\\|")
        set(in_table TRUE)
      endif()
      continue()
    endif()
    if(NOT line MATCHES "^\\|")
      break()
    endif()
    if(line MATCHES "^\\| *-")
      continue()
    endif()
    # A row: | name | what lives there | `folder/` `file` ... |
    if(NOT line MATCHES "^\\| *([^ |]+) *\\|[^|]*\\|(.*)\\| *$")
      message(FATAL_ERROR "${table}: a row of the layer table CMake cannot read: ${line}")
    endif()
    set(name ${CMAKE_MATCH_1})
    string(REGEX MATCHALL "`[^`]+`" quoted "${CMAKE_MATCH_2}")
    string(REPLACE "`" "" entries "${quoted}")
    list(APPEND layers ${name})
    set(ORVANDEL_LAYER_ENTRIES_${name} ${entries} PARENT_SCOPE)
  endforeach()
  if(NOT layers)
    message(FATAL_ERROR "${table} holds no layer table")
  endif()
  set(${out} ${layers} PARENT_SCOPE)
endfunction()

# Sets ORVANDEL_LAYER_SOURCES_<name> to the sources (absolute paths) of each
# layer; a source in no layer stops the configuration.
function(orvandel_sources_by_layer sources layers)
  foreach(layer IN LISTS layers)
    set(in_${layer} "")
  endforeach()
  foreach(source IN LISTS sources)
    file(RELATIVE_PATH relative ${CMAKE_SOURCE_DIR} ${source})
    string(REGEX REPLACE "\\.[^./]*$" "" stem "${relative}")
    set(best "")
    set(best_length -1)
    foreach(layer IN LISTS layers)
      foreach(entry IN LISTS ORVANDEL_LAYER_ENTRIES_${layer})
        string(LENGTH "${entry}" length)
        if(entry MATCHES "/$")
          string(FIND "${relative}" "${entry}" at)
          if(NOT at EQUAL 0)
            continue()
          endif()
        elseif(entry STREQUAL stem)
          # A file named alone wins over any folder.
          math(EXPR length "${length} + 100000")
        else()
          continue()
        endif()
        if(length GREATER best_length)
          set(best ${layer})
          set(best_length ${length})
        endif()
      endforeach()
    endforeach()
    if(best STREQUAL "")
      message(FATAL_ERROR "${relative} is in no layer of the layer table of docs/architecture.md")
    endif()
    list(APPEND in_${best} ${source})
  endforeach()
  foreach(layer IN LISTS layers)
    set(ORVANDEL_LAYER_SOURCES_${layer} ${in_${layer}} PARENT_SCOPE)
  endforeach()
endfunction()

# For each layer's library, an executable that links the whole of it and
# only the libraries below it: an object of the layer that calls into a
# layer above leaves its symbol undefined and the link fails.  The
# executables are never run.
function(orvandel_layer_link_checks libraries)
  foreach(library IN LISTS libraries)
    add_executable(layer_link_check_${library} ${CMAKE_SOURCE_DIR}/cmake/layer_link_check.cpp)
    target_link_libraries(layer_link_check_${library} PRIVATE "$<LINK_LIBRARY:WHOLE_ARCHIVE,${library}>")
  endforeach()
endfunction()
