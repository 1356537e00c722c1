# tovaru_patch_lv2_host_queue(<target>) makes <target>, which compiles JUCE 7.0.5's
# juce_audio_processors module with LV2 hosting, compile it from a copy generated into the build
# tree at configure time, with one change to the LV2 host:
#  - The host hands the messages between a plug-in's processor and its UI (the output ports and
#    changed parameters, every block) through a buffer that a 60 Hz timer on the message thread
#    empties. It reserves 8 KB ahead; when the message thread falls behind (two instances with
#    their editors opening on a loaded machine), the audio thread grows the buffer: a heap call
#    in the middle of playback. The copy reserves 1 MB, seconds of messages, so the audio thread
#    of our host makes no heap call while a message thread is merely late.
# Only that one file of the module changes (see tovaru_compile_module_with_patched_file in
# cmake/JucePatchedCopy.cmake). No JUCE source is changed or committed.
include(${CMAKE_CURRENT_LIST_DIR}/JucePatchedCopy.cmake)

function(tovaru_patch_lv2_host_queue target)
  tovaru_compile_module_with_patched_file(${target} juce_audio_processors format_types/juce_LV2PluginFormat.cpp
    cmake/Lv2HostQueuePatch.cmake
    INCLUDE_DIRS format_types
    REPLACE
    [=[static constexpr auto initialBufferSize = 8192;]=]
    [=[static constexpr auto initialBufferSize = 1 << 20;]=]
    "the LV2 host's message buffer still reserves 8 KB")
endfunction()
