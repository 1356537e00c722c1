# JUCE 7.0.5's VST3 wrapper copies each input bus's channel mapping, with its std::vector, by
# value on every process call: an allocation and a free per input bus per block on the host's
# audio thread. tovaru_patch_vst3_wrapper(<target>) builds the target's wrapper with a copy of
# juce_VST3Common.h, generated into the build tree at configure time, in which that one line takes
# the mapping by reference. The wrapper includes the header as
# <juce_audio_processors/format_types/juce_VST3Common.h>, so the copy, first on the target's
# include path, is the one compiled. Configuring fails unless the line is found exactly once, so
# another JUCE never builds unpatched unnoticed. No JUCE source is changed or committed.
function(tovaru_patch_vst3_wrapper target)
  get_target_property(modules_dir juce_core INTERFACE_JUCE_MODULE_PATH)
  set(header_path juce_audio_processors/format_types/juce_VST3Common.h)
  set(original ${modules_dir}/${header_path})
  set(copy_root ${CMAKE_BINARY_DIR}/juce_vst3_wrapper_patch)
  set(copied_line "const auto mapping = map[busIndex];")
  set(reference_line "const auto& mapping = map[busIndex];")

  file(READ ${original} text)   # CMake drops the CR of CRLF line ends here; they are put back below
  string(REPLACE "${copied_line}" "" without "${text}")
  string(LENGTH "${text}" length_with)
  string(LENGTH "${without}" length_without)
  string(LENGTH "${copied_line}" line_length)
  math(EXPR occurrences "(${length_with} - ${length_without}) / ${line_length}")

  if(NOT occurrences EQUAL 1)
    message(FATAL_ERROR "${original}: expected the line '${copied_line}' exactly once, found it "
                        "${occurrences} times. This JUCE is not the one the VST3 wrapper patch was "
                        "made for; check whether its wrapper still copies the channel mapping on "
                        "every block and update cmake/Vst3WrapperPatch.cmake.")
  endif()

  # The copy must equal the original byte for byte but for that line.
  file(READ ${original} original_hex HEX)
  string(HEX "${copied_line}" copied_hex)
  string(HEX "${reference_line}" reference_hex)
  string(REPLACE "${copied_hex}" "${reference_hex}" expected_hex "${original_hex}")
  string(REPLACE "${copied_line}" "${reference_line}" patched "${text}")
  string(FIND "${original_hex}" "0d0a" crlf)
  if(crlf GREATER -1)
    string(REPLACE "\n" "\r\n" patched "${patched}")
  endif()

  set(copy ${copy_root}/${header_path})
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
      message(FATAL_ERROR "${copy}: could not write the patched header byte for byte (mixed line ends?)")
    endif()
  endif()

  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${original})
  target_include_directories(${target} BEFORE PRIVATE ${copy_root})
endfunction()
