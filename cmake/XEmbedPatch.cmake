# tovaru_patch_xembed(<target>) makes <target>, which compiles JUCE 7.0.5's juce_gui_extra module,
# compile it on Linux with its X embedding mended, from a copy generated into the build tree at
# configure time:
#  - XEmbedComponent (what a host embeds a plug-in's X window with, as the LV2 host does) answers
#    a ConfigureNotify of the embedded window, when the window may not resize the component, by
#    posting a callback to the message loop that holds a raw pointer to the embedding. Closing an
#    editor deletes the embedding while such a callback is still queued: it then runs on freed
#    memory and the host crashes. In the copy the callback holds a safe pointer to the component
#    and does nothing once the component is gone (the embedding dies with it).
# Only the one file of the module changes: the copy of the module's source is the original byte for
# byte, and its quoted includes find that one mended file beside it and every other file in the
# original module folder. The original module source is left out of every target in <target>'s
# folder (a source file's properties belong to its folder): there it is compiled by <target> only.
# Configuring fails unless the replaced text is found exactly once (see cmake/JucePatchedCopy.cmake).
# No JUCE source is changed or committed.
include(${CMAKE_CURRENT_LIST_DIR}/JucePatchedCopy.cmake)

function(tovaru_patch_xembed target)
  if(NOT CMAKE_SYSTEM_NAME STREQUAL "Linux")
    return()   # the X embedding is built on Linux only
  endif()
  get_target_property(modules_dir juce_core INTERFACE_JUCE_MODULE_PATH)
  set(module_dir ${modules_dir}/juce_gui_extra)
  set(module_source ${module_dir}/juce_gui_extra.cpp)
  set(copy_dir ${CMAKE_BINARY_DIR}/juce_gui_extra_patch/${target})

  get_target_property(module_sources juce_gui_extra INTERFACE_SOURCES)
  list(FIND module_sources ${module_source} module_index)
  if(module_index EQUAL -1)
    message(FATAL_ERROR "juce_gui_extra does not build ${module_source}; update cmake/XEmbedPatch.cmake.")
  endif()

  tovaru_write_patched_copy(${module_dir}/native/juce_linux_XEmbedComponent.cpp
    ${copy_dir}/native/juce_linux_XEmbedComponent.cpp cmake/XEmbedPatch.cmake

    [=[MessageManager::callAsync ([this] {componentMovedOrResized (owner, true, true);});]=]
    [=[MessageManager::callAsync ([this, alive = Component::SafePointer<Component> (&owner)] { if (alive != nullptr) componentMovedOrResized (owner, true, true); });]=]
    "XEmbedComponent still posts a callback holding a raw pointer to itself")
  configure_file(${module_source} ${copy_dir}/juce_gui_extra.cpp COPYONLY)

  set_source_files_properties(${module_source} TARGET_DIRECTORY ${target}
    PROPERTIES HEADER_FILE_ONLY ON)
  target_sources(${target} PRIVATE ${copy_dir}/juce_gui_extra.cpp)
  set_source_files_properties(${copy_dir}/juce_gui_extra.cpp TARGET_DIRECTORY ${target}
    PROPERTIES INCLUDE_DIRECTORIES ${module_dir}
               SKIP_PRECOMPILE_HEADERS ON
               SKIP_UNITY_BUILD_INCLUSION ON)
endfunction()
