# JUCE's modules are most of a tree's compile time, and each target that links a module compiles
# it again. Zolvadeck and kpadhost are both programs, so one copy of the modules, compiled once per
# tree, serves both: the plug-in keeps its own (a plug-in configures the framework differently).
# The copy takes Zolvadeck's settings (its program name, its standalone build) plus what the host
# needs: plug-in hosting, and modal loops, which only add functions Zolvadeck never calls. Without
# Zolvadeck it takes the host's settings alone.

# Modules of the programs, and the module sources that belong to one program only (the plug-in
# client's, which Zolvadeck's standalone build compiles itself).
set(TOVARU_PROGRAM_MODULES juce_audio_processors juce_audio_formats juce_gui_basics
  juce_audio_utils juce_audio_devices juce_dsp juce_gui_extra)
set(TOVARU_PROGRAM_FRAMEWORK_SOURCES ${TOVARU_JUCE_MODULE_SOURCES})
list(FILTER TOVARU_PROGRAM_FRAMEWORK_SOURCES EXCLUDE REGEX "/juce_audio_plugin_client/")

set(TOVARU_PROGRAM_FRAMEWORK_DEFINITIONS
  JUCE_PLUGINHOST_VST3=1
  JUCE_PLUGINHOST_LV2=1
  JUCE_MODAL_LOOPS_PERMITTED=1)

# tovaru_use_program_framework(<target>): the target links the shared copy instead of compiling
# the modules it links.
function(tovaru_use_program_framework target)
  set_source_files_properties(${TOVARU_PROGRAM_FRAMEWORK_SOURCES} TARGET_DIRECTORY ${target}
    PROPERTIES HEADER_FILE_ONLY ON)
  target_link_libraries(${target} PUBLIC tovaru_program_framework)
endfunction()

include(${CMAKE_CURRENT_LIST_DIR}/Lv2HostLibsChecks.cmake)
include(${CMAKE_CURRENT_LIST_DIR}/XEmbedPatch.cmake)
include(${CMAKE_CURRENT_LIST_DIR}/Lv2HostQueuePatch.cmake)

# tovaru_add_program_framework(): the shared copy; call it once the programs exist. It carries the
# host's mends of the framework: the X embedding (plug-in windows), the LV2 host's message buffer
# and the LV2 libraries' checks.
function(tovaru_add_program_framework)
  add_library(tovaru_program_framework STATIC)
  list(TRANSFORM TOVARU_PROGRAM_MODULES PREPEND juce:: OUTPUT_VARIABLE modules)
  target_link_libraries(tovaru_program_framework
    PRIVATE ${modules}
    PUBLIC tovaru_juce_settings juce::juce_recommended_config_flags)
  if(TARGET Zolvadeck)
    # Zolvadeck's definitions name the program and make it a standalone application; its own
    # sources see the same, so the framework and the program agree on every setting they share.
    target_compile_definitions(tovaru_program_framework PRIVATE
      $<TARGET_PROPERTY:Zolvadeck,COMPILE_DEFINITIONS> ${TOVARU_PROGRAM_FRAMEWORK_DEFINITIONS})
  else()
    target_compile_definitions(tovaru_program_framework PRIVATE
      JUCE_STANDALONE_APPLICATION=1 ${TOVARU_PROGRAM_FRAMEWORK_DEFINITIONS})
    # Without Zolvadeck the copy serves only our host and the test programs, and compiles as the
    # test programs do; Zolvadeck's copy keeps the tree's level.
    tovaru_compile_as_test_program(tovaru_program_framework)
  endif()
  tovaru_use_juce_foundation(tovaru_program_framework)
  tovaru_check_lv2_host_libs_as_c(tovaru_program_framework)
  tovaru_patch_xembed(tovaru_program_framework)
  tovaru_patch_lv2_host_queue(tovaru_program_framework)
endfunction()
