# tovaru_patch_lv2_client(<target>) builds the target's JUCE 7.0.5 LV2 client from a copy,
# generated into the build tree at configure time, in which one line is mended: the client's
# run() copies every audio input port into the processor's buffer without checking that the host
# connected it. The ports of a bus that is off by default (our side-chain) are declared
# lv2:connectionOptional, so a host may leave them unconnected, and then the copy reads a null
# pointer. In the copy an unconnected input gives silence.
# The copy equals the original byte for byte but for that line; configuring fails unless the line
# is found exactly once (see cmake/Vst3WrapperPatch.cmake, whose helper writes it). No JUCE
# source is changed or committed.
include(${CMAKE_CURRENT_LIST_DIR}/Vst3WrapperPatch.cmake)

function(tovaru_patch_lv2_client target)
  get_target_property(modules_dir juce_core INTERFACE_JUCE_MODULE_PATH)
  set(client_dir ${modules_dir}/juce_audio_plugin_client)
  set(client_source ${client_dir}/juce_audio_plugin_client_LV2.cpp)
  set(copy_dir ${CMAKE_BINARY_DIR}/juce_lv2_client_patch)
  set(client_copy ${copy_dir}/juce_audio_plugin_client_LV2.cpp)

  # The client source includes "LV2/juce_LV2_Client.cpp": its copy, beside the mended copy,
  # includes that. Every other include of the client is found through the include path.
  _tovaru_write_patched_copy(${client_dir}/LV2/juce_LV2_Client.cpp
    ${copy_dir}/LV2/juce_LV2_Client.cpp
    "audio.copyFrom (i, 0, ports.getBufferForAudioInput (i), audio.getNumSamples());"
    "if (const auto* input = ports.getBufferForAudioInput (i)) audio.copyFrom (i, 0, input, audio.getNumSamples()); else audio.clear (i, 0, audio.getNumSamples());"
    "the LV2 client still copies unconnected input ports without a null check")
  configure_file(${client_source} ${client_copy} COPYONLY)

  get_target_property(client_sources juce_audio_plugin_client_LV2 INTERFACE_SOURCES)
  list(FIND client_sources ${client_source} client_index)
  if(client_index EQUAL -1)
    message(FATAL_ERROR "juce_audio_plugin_client_LV2 does not build ${client_source}; "
                        "update cmake/Lv2ClientPatch.cmake.")
  endif()
  list(REMOVE_AT client_sources ${client_index})
  list(INSERT client_sources ${client_index} ${client_copy})
  set_target_properties(juce_audio_plugin_client_LV2 PROPERTIES INTERFACE_SOURCES "${client_sources}")
  set_source_files_properties(${client_copy} TARGET_DIRECTORY ${target}
    PROPERTIES SKIP_PRECOMPILE_HEADERS ON)
endfunction()
