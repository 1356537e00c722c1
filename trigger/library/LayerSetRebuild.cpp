#include "PluginProcessor.h"
#include "LayerSetBuilder.h"

// The sample library's hand-over to the audio thread: one immutable set per
// slot, built under the matrix mutex and published after it is released.

void NewProjectAudioProcessor::rebuildLayerSets()
{
    kestorpad::LayerSetBuilder::SlotSets sets;
    {
        const std::lock_guard<std::mutex> lock (matrixMutex);
        sets = kestorpad::LayerSetBuilder::buildAll (slots.data(), numSlots);
    }

    // One store per slot: a block starting in between sees some new and some old sets.
    for (int s = 0; s < numSlots; ++s)
        layerSets.publish (s, std::move (sets[(size_t) s]));
}

void NewProjectAudioProcessor::publishActiveSlot()
{
    const auto slot = juce::jlimit (0, numSlots - 1, activeSlot.load());
    juce::StringArray files;
    {
        const std::lock_guard<std::mutex> lock (matrixMutex);
        files = kestorpad::LayerSetBuilder::collectLoadedPaths (kestorpad::LayerSetBuilder::activeGrid (slots[(size_t) slot]));
    }
    setSelectedSampleFiles (files);
}
