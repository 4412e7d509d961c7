# Two hosts no one here wrote render a generated file through the built bundle: lilv's lv2apply
# (which offers the plug-in no host feature at all) and lv2file. lv2apply feeds every audio input
# from the file, so it gets four channels: the programme and a key for the side-chain ports;
# lv2file, told to feed the main inputs only, gives the key ports silence. At the defaults (KEY
# internal, so the key goes unheard) both must write the same bytes; ports set by symbol, KEY
# external with the key (lv2apply) and a factory preset loaded by name (lv2file) must change the
# audio.
#   cmake -DMAKE_SIGNAL=... -DPYTHON=... -DADD_KEY=add_key_channels.py -DLV2_DIR=<folder holding Vantorel.lv2>
#         -DWORK=<folder> -P Lv2FileToolsTest.cmake
file(REMOVE_RECURSE "${WORK}")
file(MAKE_DIRECTORY "${WORK}")
execute_process(COMMAND "${MAKE_SIGNAL}" "${WORK}/in.wav" 3 48000 RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
    message(FATAL_ERROR "vantorel-make-signal failed: ${rc}")
endif()
execute_process(COMMAND "${PYTHON}" "${ADD_KEY}" "${WORK}/in.wav" "${WORK}/in-keyed.wav" RESULT_VARIABLE rc ERROR_VARIABLE err)
if(NOT rc EQUAL 0)
    message(FATAL_ERROR "add_key_channels.py failed: ${rc} ${err}")
endif()
set(ENV{LV2_PATH} "${LV2_DIR}:/usr/lib/lv2")
set(uri urn:halvaric:vantorel)

function(render name)
    execute_process(COMMAND ${ARGN} RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
    if(NOT rc EQUAL 0)
        message(FATAL_ERROR "${name} failed: ${rc} ${out} ${err}")
    endif()
    # The same number of frames in the same sample format; the headers may differ a little.
    file(SIZE "${WORK}/in.wav" in_size)
    file(SIZE "${WORK}/${name}.wav" out_size)
    math(EXPR gap "${in_size} - ${out_size}")
    if(gap GREATER 256 OR gap LESS -256)
        message(FATAL_ERROR "${name} wrote ${out_size} bytes for ${in_size} of input")
    endif()
endfunction()

set(main -c 1:audio_in_1 -c 2:audio_in_2)
render(lv2apply lv2apply -i "${WORK}/in-keyed.wav" -o "${WORK}/lv2apply.wav" ${uri})
render(lv2apply-ports lv2apply -i "${WORK}/in-keyed.wav" -o "${WORK}/lv2apply-ports.wav" -c TARGET -24 -c DETMODE 2 ${uri})
render(lv2apply-key lv2apply -i "${WORK}/in-keyed.wav" -o "${WORK}/lv2apply-key.wav" -c KEY 1 ${uri})
render(lv2file lv2file -i "${WORK}/in.wav" -o "${WORK}/lv2file.wav" ${main} --ignore-clipping ${uri})
render(lv2file-preset lv2file -i "${WORK}/in.wav" -o "${WORK}/lv2file-preset.wav" ${main} -P "Loud Master" --ignore-clipping ${uri})

function(compare a b expect_same)
    execute_process(COMMAND "${CMAKE_COMMAND}" -E compare_files "${WORK}/${a}" "${WORK}/${b}" RESULT_VARIABLE differ)
    if(expect_same AND NOT differ EQUAL 0)
        message(FATAL_ERROR "${a} and ${b} differ")
    elseif(NOT expect_same AND differ EQUAL 0)
        message(FATAL_ERROR "${a} and ${b} are identical")
    endif()
endfunction()
compare(lv2apply.wav lv2file.wav TRUE)
compare(in.wav lv2apply.wav FALSE)
compare(lv2apply.wav lv2apply-ports.wav FALSE)
compare(lv2apply.wav lv2apply-key.wav FALSE)
compare(lv2file.wav lv2file-preset.wav FALSE)
message(STATUS "lv2apply and lv2file rendered the same file; ports, the key and a preset changed it")
