# tovaru_patch_xembed(<target>) makes <target>, which compiles JUCE 7.0.5's juce_gui_extra module,
# compile it on Linux with its X embedding mended, from a copy generated into the build tree at
# configure time:
#  - XEmbedComponent (what a host embeds a plug-in's X window with, as the LV2 host does) answers
#    a ConfigureNotify of the embedded window, when the window may not resize the component, by
#    posting a callback to the message loop that holds a raw pointer to the embedding. Closing an
#    editor deletes the embedding while such a callback is still queued: it then runs on freed
#    memory and the host crashes. In the copy the callback holds a safe pointer to the component
#    and does nothing once the component is gone (the embedding dies with it).
# Only the one file of the module changes (see tovaru_compile_module_with_patched_file in
# cmake/JucePatchedCopy.cmake); configuring fails unless the replaced text is found exactly once.
# No JUCE source is changed or committed.
include(${CMAKE_CURRENT_LIST_DIR}/JucePatchedCopy.cmake)

function(tovaru_patch_xembed target)
  if(NOT CMAKE_SYSTEM_NAME STREQUAL "Linux")
    return()   # the X embedding is built on Linux only
  endif()
  tovaru_compile_module_with_patched_file(${target} juce_gui_extra native/juce_linux_XEmbedComponent.cpp
    cmake/XEmbedPatch.cmake
    REPLACE
    [=[MessageManager::callAsync ([this] {componentMovedOrResized (owner, true, true);});]=]
    [=[MessageManager::callAsync ([this, alive = Component::SafePointer<Component> (&owner)] { if (alive != nullptr) componentMovedOrResized (owner, true, true); });]=]
    "XEmbedComponent still posts a callback holding a raw pointer to itself")
endfunction()
