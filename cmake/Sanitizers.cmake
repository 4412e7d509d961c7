# VANTOREL_SANITIZER selects one sanitizer build for everything, JUCE included:
#   thread            ThreadSanitizer
#   address           AddressSanitizer + UndefinedBehaviorSanitizer
#   fuzzer            libFuzzer targets (clang) with AddressSanitizer + UndefinedBehaviorSanitizer
set(VANTOREL_SANITIZER "" CACHE STRING "Sanitizer build: '', 'thread' or 'address'")
if(VANTOREL_SANITIZER STREQUAL "thread")
    add_compile_options(-fsanitize=thread -fno-omit-frame-pointer)
    add_link_options(-fsanitize=thread)
elseif(VANTOREL_SANITIZER STREQUAL "address")
    add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
    add_link_options(-fsanitize=address,undefined)
elseif(VANTOREL_SANITIZER STREQUAL "fuzzer")
    add_compile_options(-fsanitize=fuzzer-no-link,address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
    add_link_options(-fsanitize=address,undefined)
elseif(NOT VANTOREL_SANITIZER STREQUAL "")
    message(FATAL_ERROR "VANTOREL_SANITIZER must be '', 'thread', 'address' or 'fuzzer'")
endif()
