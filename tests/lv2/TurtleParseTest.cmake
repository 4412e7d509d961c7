# Every Turtle file of the built bundle parses cleanly with serd's own reader.
#   cmake -DBUNDLE=<Vantorel.lv2> -P TurtleParseTest.cmake
file(GLOB files "${BUNDLE}/*.ttl")
list(LENGTH files count)
if(count LESS 4)
    message(FATAL_ERROR "expected manifest, dsp, presets and ui Turtle files, found: ${files}")
endif()
foreach(f IN LISTS files)
    execute_process(COMMAND serdi -q -i turtle "${f}" RESULT_VARIABLE rc OUTPUT_QUIET ERROR_VARIABLE err)
    if(NOT rc EQUAL 0 OR NOT err STREQUAL "")
        message(FATAL_ERROR "serdi: ${f}: ${rc} ${err}")
    endif()
endforeach()
message(STATUS "${count} Turtle files parse")
