#include "PluginProcessor.h"

// Places where the detector, hit firing, instance link, sample library and
// state stages plug into the processor. Each definition here does nothing yet;
// whoever builds a stage moves its definition into that stage's own file.
// Audio-thread hooks must take no lock and allocate nothing.

//==============================================================================
// Detector

// Filter states, look-ahead rings, envelopes, trackers, markers and candidates.
void NewProjectAudioProcessor::resetDetectorState() noexcept { detector.reset(); }
void NewProjectAudioProcessor::readDetectorBlockConstants (BlockContext&) noexcept {}
void NewProjectAudioProcessor::pruneOnsetCandidates (const BlockContext&, SampleFrame&) noexcept {}
void NewProjectAudioProcessor::runDetectorFrontEnd (const BlockContext&, SampleFrame&) noexcept {}
void NewProjectAudioProcessor::runPendingHitStage (const BlockContext&, SampleFrame&) noexcept {}
void NewProjectAudioProcessor::runDetectorDecisions (const BlockContext&, SampleFrame&) noexcept {}

//==============================================================================
// Hit firing and voices

void NewProjectAudioProcessor::preparePlaybackState (juce::uint32) noexcept {}
void NewProjectAudioProcessor::resetPlaybackOnEngineReset() noexcept {}
void NewProjectAudioProcessor::resetVoices() noexcept {}
void NewProjectAudioProcessor::playRequestedCellPreview (const BlockContext&) noexcept {}
void NewProjectAudioProcessor::advanceRoundRobinTimeout (const BlockContext&) noexcept {}
void NewProjectAudioProcessor::renderVoices (const BlockContext&, SampleFrame&) noexcept {}

//==============================================================================
// Instance link registry: until instances register, every claim fails, so
// the instance publishes nothing and masks nothing.

int NewProjectAudioProcessor::claimInstanceLinkEntry() { return -1; }
void NewProjectAudioProcessor::releaseInstanceLinkEntry() {}
void NewProjectAudioProcessor::publishInstanceNameToRegistry (const juce::String&) {}
void NewProjectAudioProcessor::resetLinkedHitHistory() noexcept {}

//==============================================================================
// Sample library and plug-in state

void NewProjectAudioProcessor::reloadActiveSlotSamples() {}
void NewProjectAudioProcessor::getStateInformation (juce::MemoryBlock&) {}
void NewProjectAudioProcessor::setStateInformation (const void*, int) {}
