# Applies the sanitizer chosen for this build tree to every target.
if(TOVARU_SANITIZER STREQUAL "address")
  # Left shifts of negative values are well defined in C++20 and in GCC's dialects; JUCE's
  # FLAC reader relies on them, so that one check is left out.
  add_compile_options(-fsanitize=address,undefined -fno-sanitize=shift-base
                      -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  add_link_options(-fsanitize=address,undefined)
elseif(TOVARU_SANITIZER STREQUAL "thread")
  add_compile_options(-fsanitize=thread -fno-omit-frame-pointer)
  add_link_options(-fsanitize=thread)
elseif(NOT TOVARU_SANITIZER STREQUAL "")
  message(FATAL_ERROR "Unknown TOVARU_SANITIZER '${TOVARU_SANITIZER}'")
endif()
