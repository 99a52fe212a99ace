# The configure-time check of the comma-separated id lists among the platform settings (see
# src/CMakeLists.txt). The game reads each list with PlatformSettings::splitList, which trims the
# white space around an id and drops an entry that holds nothing else; an id's position is its ad
# index or native slot, so such an entry would shift every later id to another place. The check
# therefore refuses an empty or blank entry (and a ";", which CMake would take for a separator), so
# that every list it accepts has exactly as many ids as the game reads from it.
#
# Also a script, as the tests run it: cmake -DIDS=text [-DCOUNT=n] -P PlatformSettings.cmake prints
# the number of ids or fails.
if(CMAKE_SCRIPT_MODE_FILE STREQUAL CMAKE_CURRENT_LIST_FILE)
  cmake_minimum_required(VERSION 3.20)
endif()

# Fails the configure unless the list in the variable holds only non-blank ids, and exactly
# expected_count of them when that is not empty. Sets <variable>_COUNT in the caller.
function(sorvath_check_id_list variable expected_count)
  set(text "${${variable}}")
  string(FIND "${text}" ";" semicolon)
  if(NOT semicolon EQUAL -1)
    message(FATAL_ERROR "${variable} must not hold ';': separate the ids with commas")
  endif()
  set(count 0)
  if(NOT text STREQUAL "")
    string(REPLACE "," ";" entries "${text}")
    list(LENGTH entries count)
    math(EXPR last "${count} - 1")
    foreach(position RANGE ${last})
      list(GET entries ${position} entry)
      string(STRIP "${entry}" entry)
      if(entry STREQUAL "")
        message(FATAL_ERROR "${variable} holds an empty id at position ${position} (counted from 0): "
                            "every comma-separated entry must be an id")
      endif()
    endforeach()
  endif()
  if(NOT expected_count STREQUAL "" AND NOT count EQUAL expected_count)
    message(FATAL_ERROR "${variable} must hold ${expected_count} comma-separated ids, not ${count}")
  endif()
  set(${variable}_COUNT ${count} PARENT_SCOPE)
endfunction()

if(CMAKE_SCRIPT_MODE_FILE STREQUAL CMAKE_CURRENT_LIST_FILE)
  sorvath_check_id_list(IDS "${COUNT}")
  message(STATUS "${IDS_COUNT}")
endif()
