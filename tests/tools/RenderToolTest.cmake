# The render tool end to end: real files in a scratch folder, the built VST3 loaded from disk.
file(REMOVE_RECURSE "${WORK}")
file(MAKE_DIRECTORY "${WORK}")

function(expect_run expected_ok)
    execute_process(COMMAND ${ARGN} RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
    if(expected_ok AND NOT rc EQUAL 0)
        message(FATAL_ERROR "failed (${rc}): ${ARGN}\n${out}\n${err}")
    elseif(NOT expected_ok AND rc EQUAL 0)
        message(FATAL_ERROR "should have failed: ${ARGN}\n${out}")
    endif()
    set(last_output "${out}${err}" PARENT_SCOPE)
endfunction()

expect_run(TRUE "${MAKE_SIGNAL}" "${WORK}/in.wav" 2 44100)
expect_run(TRUE "${RENDER}" "${WORK}/in.wav" "${WORK}/out.wav" --plugin "${PLUGIN}" --param MIX=0 --block 300)
message(STATUS "${last_output}")
foreach(line "latency 882 samples" "integrated +-[0-9.]+ +-[0-9.]+ +\\+0.0  LUFS" "true peak +-?[0-9.]+ +-?[0-9.]+ +\\+0.0  dBTP"
             "gain            up to [0-9.]+ dB of reduction")
    if(NOT last_output MATCHES "${line}")
        message(FATAL_ERROR "report lacks '${line}':\n${last_output}")
    endif()
endforeach()
if(NOT EXISTS "${WORK}/out.wav")
    message(FATAL_ERROR "no output written")
endif()

# With mix 0 the output is the input, aligned: the same bytes from the data chunk on (the
# headers come from different writers).
file(READ "${WORK}/in.wav" in_hex HEX)
file(READ "${WORK}/out.wav" out_hex HEX)
foreach(var in_hex out_hex)
    string(FIND "${${var}}" "64617461" data_at) # "data"
    string(SUBSTRING "${${var}}" ${data_at} -1 ${var})
endforeach()
if(NOT in_hex STREQUAL out_hex)
    message(FATAL_ERROR "a dry render is not identical to its input (latency not removed?)")
endif()

# Bad arguments: clear message, non-zero exit, no file.
expect_run(FALSE "${RENDER}" "${WORK}/in.wav")
expect_run(FALSE "${RENDER}" "${WORK}/in.wav" "${WORK}/bad1.wav" --plugin "${PLUGIN}" --param NOPE=1)
expect_run(FALSE "${RENDER}" "${WORK}/in.wav" "${WORK}/bad2.wav" --plugin "${PLUGIN}" --param DETMODE=LOUDER)
expect_run(FALSE "${RENDER}" "${WORK}/in.wav" "${WORK}/bad3.wav" --plugin "${PLUGIN}" --block 0)
expect_run(FALSE "${RENDER}" "${WORK}/missing.wav" "${WORK}/bad4.wav" --plugin "${PLUGIN}")
file(WRITE "${WORK}/notaudio.wav" "this is not a wave file")
expect_run(FALSE "${RENDER}" "${WORK}/notaudio.wav" "${WORK}/bad5.wav" --plugin "${PLUGIN}")
expect_run(FALSE "${RENDER}" "${WORK}/in.wav" "${WORK}/no/such/dir/bad6.wav" --plugin "${PLUGIN}")
expect_run(FALSE "${RENDER}" "${WORK}/in.wav" "${WORK}/bad7.wav" --plugin "${WORK}/nothing.vst3")
file(GLOB leftovers "${WORK}/bad*" "${WORK}/.bad*" "${WORK}/no/such/dir/*")
if(leftovers)
    message(FATAL_ERROR "failed renders left files behind: ${leftovers}")
endif()

# An existing output is replaced whole by a good render and kept by a failed one.
file(WRITE "${WORK}/keep.wav" "previous")
expect_run(FALSE "${RENDER}" "${WORK}/in.wav" "${WORK}/keep.wav" --plugin "${PLUGIN}" --param TARGET=abc)
file(READ "${WORK}/keep.wav" kept)
if(NOT kept STREQUAL "previous")
    message(FATAL_ERROR "a failed render touched an existing output")
endif()
expect_run(TRUE "${RENDER}" "${WORK}/in.wav" "${WORK}/keep.wav" --plugin "${PLUGIN}" --param DETMODE=2 --param TARGET=-20)
