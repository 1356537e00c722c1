# In a sanitizer tree, JUCE's module sources (about half of the tree's compile time) are compiled
# more cheaply than our own:
# - Without debug information. A report's frames inside JUCE then name the function without its
#   file and line, which the symbol table gives anyway. Our own sources keep their line tables.
# - The modules our tests pass through but spend little time in (components and windows, plug-in
#   hosting and the plug-in client, devices, the DSP module's compiled part, messages, value trees)
#   without optimisation: that more than halves their compile time (the GUI module takes 2.5 times
#   as long to compile at -O1 with AddressSanitizer as at -O0), and the tests' run time stays the
#   same. The renderer (juce_graphics), juce_core, the audio buffers and the file formats, where
#   the tests do spend their time, keep the tree's optimisation level.
# Every module keeps the sanitizer's instrumentation either way, so every memory access and every
# synchronisation in the framework is still checked (our stress tests rely on ThreadSanitizer
# seeing JUCE's locks, events and atomics, and AddressSanitizer checks the framework's reads of
# our buffers); unoptimised code even keeps the accesses an optimiser would have merged.

# Every directory of the project, below and including <dir>.
function(_tovaru_directories_below dir out_var)
  set(found ${dir})
  get_property(children DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
  foreach(child IN LISTS children)
    _tovaru_directories_below(${child} below)
    list(APPEND found ${below})
  endforeach()
  set(${out_var} ${found} PARENT_SCOPE)
endfunction()

# Call once every target exists: source properties are kept per directory, so the flags are set in
# every directory that may compile a module source.
function(tovaru_compile_framework_cheaply)
  if(TOVARU_SANITIZER STREQUAL "")
    return()
  endif()
  _tovaru_directories_below(${PROJECT_SOURCE_DIR} directories)
  # The VST3 client and our host's hosting and GUI extras modules are compiled from patched copies
  # (see Vst3WrapperPatch.cmake and JucePatchedCopy.cmake).
  file(GLOB patched_modules ${CMAKE_BINARY_DIR}/juce_vst3_wrapper_client/*.cpp
                           ${CMAKE_BINARY_DIR}/juce_audio_processors_patch/*/juce_audio_processors.cpp
                           ${CMAKE_BINARY_DIR}/juce_gui_extra_patch/*/juce_gui_extra.cpp)
  set_property(SOURCE ${TOVARU_JUCE_MODULE_SOURCES} ${patched_modules} DIRECTORY ${directories}
    APPEND PROPERTY COMPILE_OPTIONS -g0)
  set(unoptimised ${TOVARU_JUCE_MODULE_SOURCES})
  list(FILTER unoptimised INCLUDE REGEX
    "/juce_(gui_basics|gui_extra|audio_processors|audio_utils|audio_devices|dsp|events|data_structures)/")
  set_property(SOURCE ${unoptimised} ${patched_modules} DIRECTORY ${directories}
    APPEND PROPERTY COMPILE_OPTIONS -O0)
endfunction()
