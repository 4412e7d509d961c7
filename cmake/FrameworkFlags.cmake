# The framework's own sources (JUCE's module units) in the sanitizer trees. They stay instrumented
# for the sanitizer a tree exists for (memory errors, data races), but are compiled at -O1 with line
# tables only, and without UBSan or fuzzer coverage: both are meant for this project's code, and on
# the framework's largest units they multiplied the build time of a tree several times over.
if(VANTOREL_SANITIZER)
    file(GLOB _vantorel_framework_units
        "${VANTOREL_JUCE_DIR}/modules/juce_*/juce_*.cpp"
        "${VANTOREL_JUCE_DIR}/modules/juce_*/juce_*.c")
    set(_vantorel_framework_options -O1 -g1)
    if(VANTOREL_SANITIZER STREQUAL "address")
        list(APPEND _vantorel_framework_options -fno-sanitize=undefined)
    elseif(VANTOREL_SANITIZER STREQUAL "fuzzer")
        list(APPEND _vantorel_framework_options -fno-sanitize=undefined -fno-sanitize=fuzzer-no-link)
    endif()
    set_source_files_properties(${_vantorel_framework_units} DIRECTORY "${PROJECT_SOURCE_DIR}"
        PROPERTIES COMPILE_OPTIONS "${_vantorel_framework_options}")
endif()
