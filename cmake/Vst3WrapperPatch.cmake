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
# line is found exactly once, so another JUCE never builds unpatched unnoticed. No JUCE source is
# changed or committed.

# Writes <copy>: <original> with the one occurrence of <old> replaced by <new>.
function(_tovaru_write_patched_copy original copy old new why)
  file(READ ${original} text)   # CMake drops the CR of CRLF line ends here; they are put back below
  string(REPLACE "${old}" "" without "${text}")
  string(LENGTH "${text}" length_with)
  string(LENGTH "${without}" length_without)
  string(LENGTH "${old}" old_length)
  math(EXPR occurrences "(${length_with} - ${length_without}) / ${old_length}")

  if(NOT occurrences EQUAL 1)
    message(FATAL_ERROR "${original}: expected '${old}' exactly once, found it ${occurrences} "
                        "times. This JUCE is not the one the VST3 wrapper patch was made for; "
                        "check whether ${why} and update cmake/Vst3WrapperPatch.cmake.")
  endif()

  # The copy must equal the original byte for byte but for that line.
  file(READ ${original} original_hex HEX)
  string(HEX "${old}" old_hex)
  string(HEX "${new}" new_hex)
  string(REPLACE "${old_hex}" "${new_hex}" expected_hex "${original_hex}")
  string(REPLACE "${old}" "${new}" patched "${text}")
  string(FIND "${original_hex}" "0d0a" crlf)
  if(crlf GREATER -1)
    string(REPLACE "\n" "\r\n" patched "${patched}")
  endif()

  set(copy_hex "")
  if(EXISTS ${copy})
    file(READ ${copy} copy_hex HEX)
  endif()
  # Written only when it differs, so a re-configure does not rebuild the wrapper.
  if(NOT copy_hex STREQUAL expected_hex)
    file(WRITE ${copy} "${patched}")
    file(READ ${copy} copy_hex HEX)
    if(NOT copy_hex STREQUAL expected_hex)
      file(REMOVE ${copy})
      message(FATAL_ERROR "${copy}: could not write the patched copy byte for byte (mixed line ends?)")
    endif()
  endif()

  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${original})
endfunction()

function(tovaru_patch_vst3_wrapper target)
  get_target_property(modules_dir juce_core INTERFACE_JUCE_MODULE_PATH)
  set(copy_root ${CMAKE_BINARY_DIR}/juce_vst3_wrapper_patch)

  set(header_path juce_audio_processors/format_types/juce_VST3Common.h)
  _tovaru_write_patched_copy(${modules_dir}/${header_path} ${copy_root}/${header_path}
    "const auto mapping = map[busIndex];"
    "const auto& mapping = map[busIndex];"
    "its wrapper still copies the channel mapping on every block")
  target_include_directories(${target} BEFORE PRIVATE ${copy_root})

  # The client source includes "VST3/juce_VST3_Wrapper.cpp": its copy, beside the wrapper's copy,
  # includes that. The wrapper's own "../utility/..." includes, not found beside the copy, are
  # found through JUCE's VST3 folder on the include path.
  set(client_dir ${modules_dir}/juce_audio_plugin_client)
  set(client_copy_dir ${CMAKE_BINARY_DIR}/juce_vst3_wrapper_client)
  set(client_source ${client_dir}/juce_audio_plugin_client_VST3.cpp)
  set(client_copy ${client_copy_dir}/juce_audio_plugin_client_VST3.cpp)
  _tovaru_write_patched_copy(${client_dir}/VST3/juce_VST3_Wrapper.cpp
    ${client_copy_dir}/VST3/juce_VST3_Wrapper.cpp
    "refreshAttachedEventLoop ([this, runLoop] { hostRunLoops.erase (runLoop); });"
    "refreshAttachedEventLoop ([this, runLoop] { const auto entry = hostRunLoops.find (runLoop); if (entry != hostRunLoops.end()) hostRunLoops.erase (entry); });"
    "closing an editor still erases every entry of its host run loop")
  configure_file(${client_source} ${client_copy} COPYONLY)

  get_target_property(wrapper_sources juce_audio_plugin_client_VST3 INTERFACE_SOURCES)
  list(FIND wrapper_sources ${client_source} client_index)
  if(client_index EQUAL -1)
    message(FATAL_ERROR "juce_audio_plugin_client_VST3 does not build ${client_source}; "
                        "update cmake/Vst3WrapperPatch.cmake.")
  endif()
  list(REMOVE_AT wrapper_sources ${client_index})
  list(INSERT wrapper_sources ${client_index} ${client_copy})
  set_target_properties(juce_audio_plugin_client_VST3 PROPERTIES INTERFACE_SOURCES "${wrapper_sources}")
  set_source_files_properties(${client_copy} TARGET_DIRECTORY ${target}
    PROPERTIES SKIP_PRECOMPILE_HEADERS ON)
  target_include_directories(${target} PRIVATE ${client_dir}/VST3)
endfunction()
