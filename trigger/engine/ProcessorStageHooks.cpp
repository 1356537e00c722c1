#include "PluginProcessor.h"

// Places where the detector, hit firing, instance link, sample library and
// state stages plug into the processor. Each definition here does nothing yet;
// whoever builds a stage moves its definition into that stage's own file.
// Audio-thread hooks must take no lock and allocate nothing.

//==============================================================================
// Detector: DetectorStage.cpp

//==============================================================================
// Hit firing, voices and pending hits: HitFiringStage.cpp, PendingHitStage.cpp

//==============================================================================
// Instance link registry: until instances register, every claim fails, so
// the instance publishes nothing and masks nothing.

int NewProjectAudioProcessor::claimInstanceLinkEntry() { return -1; }
void NewProjectAudioProcessor::releaseInstanceLinkEntry() {}
void NewProjectAudioProcessor::publishInstanceNameToRegistry (const juce::String&) {}
void NewProjectAudioProcessor::resetLinkedHitHistory() noexcept {}
void NewProjectAudioProcessor::raiseLinkedHitVelocity (int32_t, float) noexcept {}
bool NewProjectAudioProcessor::isMaskedByLinkedHit (int64_t, float) noexcept { return false; }   // not masked
void NewProjectAudioProcessor::updateLinkedHitFlags (int32_t, int, int) noexcept {}
int32_t NewProjectAudioProcessor::publishAcceptedOnset (int64_t, float) noexcept { return 0; }   // publishes nothing

//==============================================================================
// Sample library and plug-in state

void NewProjectAudioProcessor::getStateInformation (juce::MemoryBlock&) {}
void NewProjectAudioProcessor::setStateInformation (const void*, int) {}
