#include "PluginProcessor.h"

// The engine reset brings the whole detection and playback state back to its
// start: on a transport start and when Live Mode changes the look-ahead.

void NewProjectAudioProcessor::resetEngine() noexcept
{
    clearDryDelay();
    resetFilterStates();
    resetDetectorState();
    resetPlaybackOnEngineReset();
    resetDisplayState();
    resetLinkedHitHistory();
    debugLog.resetDroppedRowCount();
    previewCellRequest.pending.store (false);
}

void NewProjectAudioProcessor::clearDryDelay() noexcept
{
    historyBuffer.clear();
    historyWritePosition = 0;
    historyValidSamples = 0;
    historyFillSamples = 0;
    streamSampleCounter = 0;
    timingSampleCounter = 0;
}

void NewProjectAudioProcessor::resetFilterStates() noexcept
{
    for (auto& pair : detectorFilters)
        for (auto& filter : pair)
            filter.reset();
}
