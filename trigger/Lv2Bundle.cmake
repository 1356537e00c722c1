# Kestorpad's LV2 bundle (Kestorpad.lv2 beside Kestorpad.vst3), built from the same code.

# Debian's JUCE defines the URI as the product name before it reads the generated LV2 settings,
# which makes it "Kestorpad" (a path relative to wherever the bundle is installed). The
# definition given here comes first, so the bundle and its manifest carry the real URI.
target_compile_definitions(Kestorpad_LV2 PRIVATE JucePlugin_LV2URI="urn:tovaru:kestorpad")

# Hosts may leave the side-chain ports unconnected: that must give silence, not a crash.
include(${PROJECT_SOURCE_DIR}/cmake/Lv2ClientPatch.cmake)
tovaru_patch_lv2_client(Kestorpad_LV2)

# The embedded Inter faces travel with their licence, as in the VST3 bundle.
add_custom_command(TARGET Kestorpad_LV2 POST_BUILD
  COMMAND ${CMAKE_COMMAND} -E copy_if_different ${CMAKE_CURRENT_SOURCE_DIR}/resources/OFL.txt
          $<TARGET_FILE_DIR:Kestorpad_LV2>/Inter-OFL.txt
  VERBATIM)

get_target_property(KESTORPAD_LV2_BUNDLE Kestorpad_LV2 LIBRARY_OUTPUT_DIRECTORY)
set(KESTORPAD_LV2_BUNDLE "${KESTORPAD_LV2_BUNDLE}" CACHE INTERNAL "")
