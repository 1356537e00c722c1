# Settings every JUCE target of this project shares.
add_library(tovaru_juce_settings INTERFACE)
target_compile_definitions(tovaru_juce_settings INTERFACE
  JUCER_ENABLE_GPL_MODE=1
  JUCE_DISPLAY_SPLASH_SCREEN=0
  JUCE_WEB_BROWSER=0
  JUCE_USE_CURL=0
  JUCE_VST3_CAN_REPLACE_VST2=0
  JUCE_USE_MP3AUDIOFORMAT=1
  JUCE_USE_FLAC=1
  JUCE_USE_OGGVORBIS=1
  $<$<PLATFORM_ID:Linux>:JUCE_JACK=1>
  $<$<PLATFORM_ID:Linux>:JUCE_ALSA=1>
  JUCE_STRICT_REFCOUNTEDPOINTER=1)
target_link_libraries(tovaru_juce_settings INTERFACE PkgConfig::TOVARU_SYSTEM_CODECS)

# Test targets may spin the message loop by hand.
add_library(tovaru_test_settings INTERFACE)
target_compile_definitions(tovaru_test_settings INTERFACE JUCE_MODAL_LOOPS_PERMITTED=1)

# Lets a test or benchmark link a plug-in's shared-code library, which already
# holds the compiled JUCE modules, with the same include paths and definitions.
function(tovaru_use_shared_code target shared_code_target)
  target_link_libraries(${target} PRIVATE ${shared_code_target})
  target_include_directories(${target} PRIVATE
    $<TARGET_PROPERTY:${shared_code_target},INCLUDE_DIRECTORIES>)
  target_compile_definitions(${target} PRIVATE
    $<TARGET_PROPERTY:${shared_code_target},COMPILE_DEFINITIONS>)
endfunction()
