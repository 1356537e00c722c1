# GCC gets no precompiled header (see PrecompiledHeaders.cmake), so parsing JUCE's headers is
# nearly all the cost of compiling one of our sources with it: a plug-in source that takes 8
# seconds spends about 7 of them there. With GCC, a target's sources therefore compile in batches
# of eight, each batch one translation unit that parses the headers once (a unity build). The
# sources of a batch share one scope: give file-local helpers names of their own (or put them in
# a named namespace) rather than repeat a name another source of the target uses. Clang builds
# parse the headers once through the precompiled headers instead and compile each source on its
# own. TOVARU_UNITY_BUILDS=OFF compiles every source on its own with GCC too, to find which source
# a compile error comes from.
option(TOVARU_UNITY_BUILDS "Compile our sources in batches (unity builds) with GCC" ON)
if(TOVARU_UNITY_BUILDS AND CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
  set(TOVARU_UNITY_WITH_GCC ON)
else()
  set(TOVARU_UNITY_WITH_GCC OFF)
endif()

# tovaru_compile_in_batches(<target> [<source>...]): the target's own sources in batches. On their
# own stay JUCE's module sources, the sources named, and every source that configures JUCE with a
# #define before including it (a batch has included JUCE before): configure the tree again after
# adding such a #define to a source.
function(tovaru_compile_in_batches target)
  if(NOT TOVARU_UNITY_WITH_GCC)
    return()
  endif()
  set_target_properties(${target} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE 8)
  # A Windows source includes <windows.h>, whose macros (min, max, CreateFile...) must not reach
  # the sources after it.
  get_target_property(sources ${target} SOURCES)
  set(on_their_own ${ARGN})
  foreach(source IN LISTS sources)
    if(source MATCHES "Windows\\.cpp$")
      list(APPEND on_their_own ${source})
    elseif(source MATCHES "\\.cpp$" AND EXISTS ${source})
      file(STRINGS ${source} configures_juce REGEX "^#define JUCE_" LIMIT_COUNT 1)
      if(configures_juce)
        list(APPEND on_their_own ${source})
      endif()
    endif()
  endforeach()
  set_source_files_properties(${TOVARU_JUCE_MODULE_SOURCES} ${on_their_own}
    TARGET_DIRECTORY ${target} PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
  # A batch includes its sources as GCC sees headers included, so it warns about every class in an
  # anonymous namespace that a member of another class refers to; in a source file that is fine.
  target_compile_options(${target} PRIVATE -Wno-subobject-linkage)
endfunction()
