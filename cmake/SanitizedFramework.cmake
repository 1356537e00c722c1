# In a sanitizer tree, JUCE's module sources (about half of the tree's compile time) are compiled
# more cheaply than our own:
# - Without debug information. A report's frames inside JUCE then name the function without its
#   file and line, which the symbol table gives anyway. Our own sources keep their line tables.
# - The modules our tests pass through but spend little time in, and that are on no path the GUI
#   tests need at real-time pace (the GUI extras, messages, value trees, the DSP module's compiled
#   part), without optimisation: that more than halves their compile time, and the tests' run time
#   stays the same. The renderer (juce_graphics), the components and windows (juce_gui_basics,
#   whose copy of each frame to the X server runs per pixel), juce_core, the audio buffers, file
#   formats, devices, utilities and plug-in hosting and client keep the tree's optimisation level:
#   unoptimised, an x2 frame of the editor took several times as long to reach the screen, and on
#   two cores the host GUI tests could no longer keep pace.
# - Without UndefinedBehaviorSanitizer in the AddressSanitizer tree: its checks make a module source
#   take half as long again to compile (juce_gui_basics: 109 -> 165 s), and they would report
#   undefined behaviour inside the framework, which is not ours to mend. Our own sources, and the
#   framework's inline code they instantiate, keep every check.
# Every module keeps the address or thread sanitizer's instrumentation either way, so every memory access and every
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
  if(TOVARU_SANITIZER STREQUAL "address")
    set_property(SOURCE ${TOVARU_JUCE_MODULE_SOURCES} ${patched_modules} DIRECTORY ${directories}
      APPEND PROPERTY COMPILE_OPTIONS -fno-sanitize=undefined)
  endif()
  set(unoptimised ${TOVARU_JUCE_MODULE_SOURCES} ${patched_modules})
  list(FILTER unoptimised INCLUDE REGEX "/juce_(gui_extra|dsp|events|data_structures)(_patch/[^/]+)?/")
  set_property(SOURCE ${unoptimised} DIRECTORY ${directories} APPEND PROPERTY COMPILE_OPTIONS -O0)
endfunction()
