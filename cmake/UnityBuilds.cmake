# Parsing JUCE's headers is nearly all the cost of compiling one of our sources: with GCC (which
# gets no precompiled header, see PrecompiledHeaders.cmake) a plug-in source that takes 8 seconds
# spends about 7 of them there, and even with Clang's precompiled header every source still
# loads and checks it, and instantiates the same templates again. A target's sources therefore
# compile in batches, each batch one translation unit that parses (or loads) the headers once (a
# unity build); with Clang the batches keep the precompiled header. The sources of a batch share
# one scope: give file-local helpers names of their own (or put them in a named namespace) rather
# than repeat a name another source of the target uses. TOVARU_UNITY_BUILDS=OFF compiles every
# source on its own, to find which source a compile error comes from.
option(TOVARU_UNITY_BUILDS "Compile our sources in batches (unity builds)" ON)
if(TOVARU_UNITY_BUILDS AND CMAKE_CXX_COMPILER_ID MATCHES "^(GNU|Clang)$")
  set(TOVARU_BATCH_COMPILES ON)
else()
  set(TOVARU_BATCH_COMPILES OFF)
endif()
# Sources per batch. Larger batches parse the headers fewer times, but a batch is compiled again
# whole when one of its sources changes, and fewer batches leave cores idle at the end of a build.
# Batches of sixteen cost about a fifth less compile time for our sources than batches of eight,
# with Clang on top of its precompiled header (a cold sanitizer tree) as with GCC without one (the
# plug-in, Zolvadeck and the larger test programs of a cold Release tree: 443 -> 343 CPU seconds).
# -DTOVARU_BATCH_SIZE=<n> sets another size.
if(NOT DEFINED TOVARU_BATCH_SIZE)
  set(TOVARU_BATCH_SIZE 16)
endif()

# A batch includes its sources as GCC sees headers included, so it warns about every class in an
# anonymous namespace that a member of another class (or a test of its fixture) refers to; in a
# source file that is fine.
if(TOVARU_BATCH_COMPILES AND CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
  set(TOVARU_BATCH_COMPILE_OPTIONS -Wno-subobject-linkage)
else()
  set(TOVARU_BATCH_COMPILE_OPTIONS "")
endif()

# tovaru_sources_configuring_juce(<out_var> <source>...): the sources that configure JUCE with a
# #define before including it. They cannot join a batch (the batch has included JUCE before) nor
# use a precompiled header (which has too): configure the tree again after adding such a #define
# to a source.
function(tovaru_sources_configuring_juce out_var)
  set(found "")
  foreach(source IN LISTS ARGN)
    if(source MATCHES "\\.cpp$" AND EXISTS ${source})
      file(STRINGS ${source} configures_juce REGEX "^#define JUCE_" LIMIT_COUNT 1)
      if(configures_juce)
        list(APPEND found ${source})
      endif()
    endif()
  endforeach()
  set(${out_var} ${found} PARENT_SCOPE)
endfunction()

# tovaru_compile_in_batches(<target> [<source>...]): the target's own sources in batches. On their
# own stay JUCE's module sources, the sources named, and every source that configures JUCE (see
# above).
function(tovaru_compile_in_batches target)
  if(NOT TOVARU_BATCH_COMPILES)
    return()
  endif()
  set_target_properties(${target} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE ${TOVARU_BATCH_SIZE})
  get_target_property(sources ${target} SOURCES)
  tovaru_sources_configuring_juce(on_their_own ${sources})
  list(APPEND on_their_own ${ARGN})
  # A Windows source includes <windows.h>, whose macros (min, max, CreateFile...) must not reach
  # the sources after it.
  foreach(source IN LISTS sources)
    if(source MATCHES "Windows\\.cpp$")
      list(APPEND on_their_own ${source})
    endif()
  endforeach()
  set_source_files_properties(${TOVARU_JUCE_MODULE_SOURCES} ${on_their_own}
    TARGET_DIRECTORY ${target} PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
  target_compile_options(${target} PRIVATE ${TOVARU_BATCH_COMPILE_OPTIONS})
endfunction()
