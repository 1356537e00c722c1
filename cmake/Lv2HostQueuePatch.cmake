# tovaru_patch_lv2_host_queue(<target>) makes <target>, which compiles JUCE 7.0.5's
# juce_audio_processors module with LV2 hosting, compile it from a copy generated into the build
# tree at configure time, with one change to the LV2 host:
#  - The host hands the messages between a plug-in's processor and its UI (the output ports and
#    changed parameters, every block) through a buffer that a 60 Hz timer on the message thread
#    empties. It reserves 8 KB ahead; when the message thread falls behind (two instances with
#    their editors opening on a loaded machine), the audio thread grows the buffer: a heap call
#    in the middle of playback. The copy reserves 1 MB, seconds of messages, so the audio thread
#    of our host makes no heap call while a message thread is merely late.
# Only that one file of the module changes, as in XEmbedPatch.cmake: the copy of the module's
# source is the original byte for byte, and its quoted includes find the mended file beside it and
# every other file in the original module folder. No JUCE source is changed or committed.
include(${CMAKE_CURRENT_LIST_DIR}/JucePatchedCopy.cmake)

function(tovaru_patch_lv2_host_queue target)
  get_target_property(modules_dir juce_core INTERFACE_JUCE_MODULE_PATH)
  set(module_dir ${modules_dir}/juce_audio_processors)
  set(module_source ${module_dir}/juce_audio_processors.cpp)
  set(copy_dir ${CMAKE_BINARY_DIR}/juce_audio_processors_patch/${target})

  get_target_property(module_sources juce_audio_processors INTERFACE_SOURCES)
  list(FIND module_sources ${module_source} module_index)
  if(module_index EQUAL -1)
    message(FATAL_ERROR "juce_audio_processors does not build ${module_source}; update cmake/Lv2HostQueuePatch.cmake.")
  endif()

  tovaru_write_patched_copy(${module_dir}/format_types/juce_LV2PluginFormat.cpp
    ${copy_dir}/format_types/juce_LV2PluginFormat.cpp cmake/Lv2HostQueuePatch.cmake

    [=[static constexpr auto initialBufferSize = 8192;]=]
    [=[static constexpr auto initialBufferSize = 1 << 20;]=]
    "the LV2 host's message buffer still reserves 8 KB")
  configure_file(${module_source} ${copy_dir}/juce_audio_processors.cpp COPYONLY)

  set_source_files_properties(${module_source} TARGET_DIRECTORY ${target}
    PROPERTIES HEADER_FILE_ONLY ON)
  target_sources(${target} PRIVATE ${copy_dir}/juce_audio_processors.cpp)
  set_source_files_properties(${copy_dir}/juce_audio_processors.cpp TARGET_DIRECTORY ${target}
    PROPERTIES INCLUDE_DIRECTORIES "${module_dir};${module_dir}/format_types"
               SKIP_PRECOMPILE_HEADERS ON
               SKIP_UNITY_BUILD_INCLUSION ON)
endfunction()
