# tovaru_check_lv2_host_libs_as_c(<target>): in a tree built with UndefinedBehaviorSanitizer by
# Clang, <target>, which compiles JUCE's LV2 host libraries (the C libraries juce_audio_processors
# bundles to read and run LV2 plug-ins), compiles them without the check of a function's type at
# an indirect call. Those libraries are C compiled as C++: they pass callbacks whose parameters
# are typed pointers where the caller's type says void*, a C idiom the check takes for a fault,
# and stops the program at the first bundle read. Every other check stays on there, and every
# check stays on everywhere else.
function(tovaru_check_lv2_host_libs_as_c target)
  if(NOT (TOVARU_SANITIZER STREQUAL "address" AND CMAKE_CXX_COMPILER_ID STREQUAL "Clang"))
    return()
  endif()
  get_target_property(modules_dir juce_core INTERFACE_JUCE_MODULE_PATH)
  set_source_files_properties(${modules_dir}/juce_audio_processors/juce_audio_processors_lv2_libs.cpp
    TARGET_DIRECTORY ${target} PROPERTIES COMPILE_OPTIONS -fno-sanitize=function)
endfunction()
