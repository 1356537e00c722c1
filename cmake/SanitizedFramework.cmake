# In a sanitizer tree, JUCE's module sources (about half of the tree's compile time) are compiled
# without debug information. They keep the sanitizer's instrumentation and the tree's
# optimisation level, so every memory access and every synchronisation in the framework is still
# checked (our stress tests rely on ThreadSanitizer seeing JUCE's locks, events and atomics, and
# AddressSanitizer checks the framework's reads of our buffers); a report's frames inside JUCE
# then name the function without its file and line, which the symbol table gives anyway. Our own
# sources keep their line tables.

# Every directory of the project, below and including <dir>.
function(_tovaru_directories_below dir out_var)
  set(found ${dir})
  get_property(children DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
  foreach(child IN LISTS children)
    _tovaru_directories_below(${child} below)
    list(APPEND found ${below})
  endforeach()
  set(${out_var} ${found} PARENT_SCOPE)
endfunction()

# Call once every target exists: source properties are kept per directory, so the flag is set in
# every directory that may compile a module source.
function(tovaru_compile_framework_without_debug_info)
  if(TOVARU_SANITIZER STREQUAL "")
    return()
  endif()
  _tovaru_directories_below(${PROJECT_SOURCE_DIR} directories)
  # The VST3 client is compiled from a patched copy (see Vst3WrapperPatch.cmake).
  file(GLOB patched_client ${CMAKE_BINARY_DIR}/juce_vst3_wrapper_client/*.cpp)
  set_property(SOURCE ${TOVARU_JUCE_MODULE_SOURCES} ${patched_client} DIRECTORY ${directories}
    APPEND PROPERTY COMPILE_OPTIONS -g0)
endfunction()
