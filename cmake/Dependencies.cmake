# JUCE comes from a source tree outside the repository (scripts/setup fetches Debian's patched
# JUCE 8.0.6 into ~/.cache/vantorel). Debian's JUCE links the system zlib, libpng and libjpeg
# instead of bundled copies, and its own pkg-config checks are not fatal, so the system
# libraries are checked here and a missing one stops the configure step with a clear message.

set(VANTOREL_JUCE_DIR "$ENV{HOME}/.cache/vantorel/juce-8.0.6" CACHE PATH "JUCE 8 source tree")
if(NOT EXISTS "${VANTOREL_JUCE_DIR}/CMakeLists.txt")
    message(FATAL_ERROR "JUCE not found at '${VANTOREL_JUCE_DIR}'. Run scripts/setup, or pass "
                        "-DVANTOREL_JUCE_DIR=/path/to/JUCE-8.0.6")
endif()

find_package(PkgConfig REQUIRED)
set(_vantorel_pkgs x11 xext xrandr xinerama xcursor freetype2 fontconfig libpng libjpeg zlib alsa)
set(_vantorel_missing "")
foreach(_pkg IN LISTS _vantorel_pkgs)
    pkg_check_modules(VANTOREL_PKG_${_pkg} QUIET ${_pkg})
    if(NOT VANTOREL_PKG_${_pkg}_FOUND)
        list(APPEND _vantorel_missing ${_pkg})
    endif()
endforeach()
if(_vantorel_missing)
    message(FATAL_ERROR "Missing development packages (pkg-config): ${_vantorel_missing}. "
                        "Run scripts/setup to install them.")
endif()
pkg_check_modules(VANTOREL_SYSTEM_IMAGE_LIBS REQUIRED IMPORTED_TARGET zlib libpng libjpeg)
# expat reads the XML documents that come from outside the plug-in (states, presets).
pkg_check_modules(EXPAT REQUIRED IMPORTED_TARGET expat)

add_subdirectory("${VANTOREL_JUCE_DIR}" "${CMAKE_BINARY_DIR}/juce" EXCLUDE_FROM_ALL)

# Settings every JUCE build of this project shares.
set(VANTOREL_JUCE_DEFINITIONS
    JUCE_WEB_BROWSER=0
    JUCE_USE_CURL=0
    JUCE_USE_FLAC=0
    JUCE_USE_OGGVORBIS=0
    JUCE_VST3_CAN_REPLACE_VST2=0
    JUCE_DISPLAY_SPLASH_SCREEN=0
    JUCE_REPORT_APP_USAGE=0)

# A static library holding a set of JUCE modules, compiled once and shared by several executables.
# The modules' include paths and definitions are re-exported so that users see the same config.
function(vantorel_add_juce_library name)
    cmake_parse_arguments(ARG "" "" "MODULES;DEFINITIONS" ${ARGN})
    add_library(${name} STATIC)
    target_link_libraries(${name}
        PRIVATE ${ARG_MODULES}
        PUBLIC juce::juce_recommended_config_flags juce::juce_recommended_warning_flags
               PkgConfig::VANTOREL_SYSTEM_IMAGE_LIBS)
    target_compile_definitions(${name} PUBLIC ${VANTOREL_JUCE_DEFINITIONS} ${ARG_DEFINITIONS})
    target_include_directories(${name} INTERFACE $<TARGET_PROPERTY:${name},INCLUDE_DIRECTORIES>)
    target_compile_definitions(${name} INTERFACE $<TARGET_PROPERTY:${name},COMPILE_DEFINITIONS>)
    set_target_properties(${name} PROPERTIES POSITION_INDEPENDENT_CODE ON)
endfunction()
