# Applies the sanitizer chosen for this build tree to every target.
#
# Sanitizer trees only run tests, so they trade a little run time for much cheaper compiles:
# -O1 (the level the sanitizers are tuned for) and line tables only, which is all a sanitizer
# report needs for file:line stack traces.
if(NOT TOVARU_SANITIZER STREQUAL "")
  if(CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
    set(TOVARU_SANITIZER_DEBUG_INFO -gline-tables-only)
  else()
    set(TOVARU_SANITIZER_DEBUG_INFO -g1)
  endif()
  add_compile_options($<$<NOT:$<CONFIG:Debug>>:-O1> $<$<NOT:$<CONFIG:Debug>>:${TOVARU_SANITIZER_DEBUG_INFO}>)
endif()

if(TOVARU_SANITIZER STREQUAL "address")
  # Left shifts of negative values are well defined in C++20 and in GCC's dialects; JUCE's
  # FLAC reader relies on them, so that one check is left out.
  add_compile_options(-fsanitize=address,undefined -fno-sanitize=shift-base
                      -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  add_link_options(-fsanitize=address,undefined)
  # GCC announces the sanitizer with this macro and Clang 14 does not; code that checks it
  # (the tests' allocation counters step aside) then behaves the same with either compiler.
  if(CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
    add_compile_definitions(__SANITIZE_ADDRESS__=1)
  endif()
elseif(TOVARU_SANITIZER STREQUAL "thread")
  add_compile_options(-fsanitize=thread -fno-omit-frame-pointer)
  add_link_options(-fsanitize=thread)
  # As above: Clang 14 does not announce this sanitizer either.
  if(CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
    add_compile_definitions(__SANITIZE_THREAD__=1)
  endif()
elseif(NOT TOVARU_SANITIZER STREQUAL "")
  message(FATAL_ERROR "Unknown TOVARU_SANITIZER '${TOVARU_SANITIZER}'")
endif()

# The state fuzzer needs libFuzzer, which only Clang has. In an AddressSanitizer tree built with
# Clang, Kestorpad's own sources carry the fuzzer's coverage instrumentation (the runtime of the
# sanitizer supplies no-op hooks to every other executable).
if(TOVARU_SANITIZER STREQUAL "address" AND CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
  set(TOVARU_FUZZING ON)
else()
  set(TOVARU_FUZZING OFF)
endif()
