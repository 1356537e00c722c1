# tovaru_patch_vst3_wrapper(<target>) builds the target's JUCE 7.0.5 VST3 wrapper from copies,
# generated into the build tree at configure time, in which one line each is mended:
#  - juce_VST3Common.h copies each input bus's channel mapping, with its std::vector, by value on
#    every process call: an allocation and a free per input bus per block on the host's audio
#    thread. In the copy that line takes the mapping by reference. The wrapper includes the header
#    as <juce_audio_processors/format_types/juce_VST3Common.h>, so the copy, first on the target's
#    include path, is the one compiled.
#  - juce_VST3_Wrapper.cpp keeps the host run loops of the open editors in a multiset and, when an
#    editor closes, erases every entry of that editor's run loop. A host that hands one run loop to
#    all its plug-in windows thus sees the plug-in leave its run loop as soon as any editor closes:
#    the other open editors get no more timers, repaints or X events. In the copy the closing
#    editor erases one entry. The copy is compiled through a copy of the client source that
#    includes it, in place of JUCE's own.
# Each copy equals its original byte for byte but for that line. Configuring fails unless the
# line is found exactly once, so another JUCE never builds unpatched unnoticed (see
# cmake/JucePatchedCopy.cmake). No JUCE source is changed or committed.

include(${CMAKE_CURRENT_LIST_DIR}/JucePatchedCopy.cmake)

function(tovaru_patch_vst3_wrapper target)
  get_target_property(modules_dir juce_core INTERFACE_JUCE_MODULE_PATH)
  set(copy_root ${CMAKE_BINARY_DIR}/juce_vst3_wrapper_patch)

  set(header_path juce_audio_processors/format_types/juce_VST3Common.h)
  tovaru_write_patched_copy(${modules_dir}/${header_path} ${copy_root}/${header_path}
    cmake/Vst3WrapperPatch.cmake
    "const auto mapping = map[busIndex];"
    "const auto& mapping = map[busIndex];"
    "its wrapper still copies the channel mapping on every block")
  target_include_directories(${target} BEFORE PRIVATE ${copy_root})

  # The client source includes "VST3/juce_VST3_Wrapper.cpp": its copy, beside the wrapper's copy,
  # includes that. The wrapper's own "../utility/..." includes, not found beside the copy, are
  # found through JUCE's VST3 folder on the include path.
  set(client_dir ${modules_dir}/juce_audio_plugin_client)
  set(client_copy_dir ${CMAKE_BINARY_DIR}/juce_vst3_wrapper_client)
  tovaru_write_patched_copy(${client_dir}/VST3/juce_VST3_Wrapper.cpp
    ${client_copy_dir}/VST3/juce_VST3_Wrapper.cpp cmake/Vst3WrapperPatch.cmake
    "refreshAttachedEventLoop ([this, runLoop] { hostRunLoops.erase (runLoop); });"
    "refreshAttachedEventLoop ([this, runLoop] { const auto entry = hostRunLoops.find (runLoop); if (entry != hostRunLoops.end()) hostRunLoops.erase (entry); });"
    "closing an editor still erases every entry of its host run loop")
  tovaru_build_client_from_copy(${target} VST3
    ${client_copy_dir}/juce_audio_plugin_client_VST3.cpp cmake/Vst3WrapperPatch.cmake)
  target_include_directories(${target} PRIVATE ${client_dir}/VST3)
endfunction()
