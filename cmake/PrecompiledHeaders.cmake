# Parsing JUCE's (and GoogleTest's) headers is most of the compile time of each of our own
# sources, so with Clang every target with many of them parses those headers once, into a
# precompiled header (a source then costs about a seventh). GCC's precompiled header of the same
# headers is over 300 MB and loading it costs as much system time as it saves, so GCC builds
# parse as before. JUCE's module sources configure the headers themselves before including
# them, so they keep compiling exactly as they are.
get_target_property(TOVARU_JUCE_MODULES_DIR juce_core INTERFACE_JUCE_MODULE_PATH)
file(GLOB TOVARU_JUCE_MODULE_SOURCES
  ${TOVARU_JUCE_MODULES_DIR}/juce_*/*.cpp
  ${TOVARU_JUCE_MODULES_DIR}/juce_*/*.c)

# tovaru_precompile_headers(<target> <header>...): the headers, as written in an #include. Call it
# once the target has its sources.
function(tovaru_precompile_headers target)
  if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
    return()
  endif()
  target_precompile_headers(${target} PRIVATE ${ARGN})
  # Sources that configure JUCE before including it see the headers as they configure them.
  get_target_property(sources ${target} SOURCES)
  tovaru_sources_configuring_juce(configuring_juce ${sources})
  set_source_files_properties(${TOVARU_JUCE_MODULE_SOURCES} ${configuring_juce}
    TARGET_DIRECTORY ${target} PROPERTIES SKIP_PRECOMPILE_HEADERS ON)
endfunction()
