# Runs tmx-dump on MAP and compares its output with EXPECTED.
execute_process(COMMAND ${TOOL} ${MAP} OUTPUT_VARIABLE dumped RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "tmx-dump failed on ${MAP} (${status})")
endif()
file(READ ${EXPECTED} expected)
if(NOT dumped STREQUAL expected)
  message(FATAL_ERROR "tmx-dump of ${MAP} differs from ${EXPECTED}:\n${dumped}")
endif()
