# JUCE's foundation modules (the core, messages, value trees, graphics, audio buffers, audio file
# formats and the DSP module) read none of the settings in which the plug-in and the programs
# differ (the plug-in's name and formats, standalone or not, plug-in hosting): with modal loops
# permitted in both, each preprocesses to the same source for both. The components and windows
# (juce_gui_basics) read two: the name that Windows' and macOS's accessibility give the
# application (no Linux source reads it; on Windows our host's and the test programs' windows,
# which show the plug-in's editor, take the plug-in's name), and whether a window makes a splash
# screen, which with the splash screen off is a component that never shows and deletes itself on
# the next timer tick. So one copy per tree serves the plug-in and the program framework, instead
# of one in each. It takes the plug-in's settings and flags (hidden symbols, which an executable
# does not mind); the modules that do read those settings stay in each one's own copy.
set(TOVARU_FOUNDATION_MODULES core events data_structures graphics gui_basics audio_basics audio_formats dsp)
# On Windows the messages call a hook of the GUI extras (ActiveX controls) wherever both are
# linked, as they are in the plug-in and the programs alike: the copy holds the GUI extras too
# (which read none of the settings either), so the hook and its caller are compiled once.
if(WIN32)
  list(APPEND TOVARU_FOUNDATION_MODULES gui_extra)
endif()
list(JOIN TOVARU_FOUNDATION_MODULES "|" modules)
set(TOVARU_FOUNDATION_SOURCES ${TOVARU_JUCE_MODULE_SOURCES})
list(FILTER TOVARU_FOUNDATION_SOURCES INCLUDE REGEX "/juce_(${modules})/[^/]+$")
unset(modules)

set(TOVARU_SHARE_JUCE_FOUNDATION ON)

# tovaru_use_juce_foundation(<target>): the target links the shared copy instead of compiling the
# foundation modules it links. Source settings belong to a directory, so the copy itself lives in
# a directory of its own (JuceFoundation/).
function(tovaru_use_juce_foundation target)
  if(NOT TOVARU_SHARE_JUCE_FOUNDATION)
    return()
  endif()
  set_source_files_properties(${TOVARU_FOUNDATION_SOURCES} TARGET_DIRECTORY ${target}
    PROPERTIES HEADER_FILE_ONLY ON)
  target_link_libraries(${target} PRIVATE tovaru_juce_foundation)
endfunction()

# tovaru_add_juce_foundation(<plug-in shared code target>): the shared copy, compiled as that
# target compiles its modules.
function(tovaru_add_juce_foundation plugin_target)
  if(NOT TOVARU_SHARE_JUCE_FOUNDATION)
    return()
  endif()
  set(TOVARU_FOUNDATION_PLUGIN_TARGET ${plugin_target})
  add_subdirectory(${CMAKE_CURRENT_FUNCTION_LIST_DIR}/JuceFoundation
                   ${CMAKE_BINARY_DIR}/juce_foundation)
endfunction()
