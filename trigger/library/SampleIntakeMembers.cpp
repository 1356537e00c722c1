/*
 * Connects the processor to the file scan, the decoder and the analysis. The scan and decode
 * members add the current host rate; the analysis members pass their arguments straight on. Only
 * checkSampleFiles decides anything itself: it scans first, then checks the tags against the
 * active slot's mode.
 */
#include "PluginProcessor.h"
#include "SampleAnalysis.h"
#include "SampleFileScan.h"

// The processor's names for the file scan, the decoder and the analysis. The
// work lives in the kestorpad namespaces so it can be tested without a processor.

using Processor = NewProjectAudioProcessor;
namespace Analysis = kestorpad::SampleAnalysis;

Processor::ImportReport Processor::scanSampleFiles (const juce::StringArray& files) const
{
    return kestorpad::SampleFileScan::scanSampleFiles (files, currentSampleRate.load());
}

Processor::ImportReport Processor::checkSampleFiles (const juce::StringArray& files)
{
    auto report = scanSampleFiles (files);

    // With nothing to load or too much of it, the scan's own message stands and the tags are not
    // looked at.
    if (report.acceptedFiles.isEmpty() || report.binTooLarge)
        return report;

    juce::String error;

    if (! validateBinTags (report, getSlotMode (activeSlot.load()), &error))
    {
        // The accepted files stay in the report after a tag error, so a caller must look at
        // tagError and not only at the list.
        report.tagError = true;
        report.message = error;
    }

    return report;
}

void Processor::recordSkippedFile (ImportReport& report, const juce::String& text, int ImportReport::* reasonCounter)
{
    kestorpad::SampleFileScan::recordSkippedFile (report, text, reasonCounter);
}

bool Processor::decodeSampleFile (DecodeContext& context, const juce::String& path) const
{
    // The host rate is read at each call, so a decode matches an earlier scan only if the rate has
    // not changed in between.
    return kestorpad::SampleDecoder::decodeSampleFile (context, path, currentSampleRate.load());
}

juce::AudioBuffer<float> Processor::resampleLinear (const juce::AudioBuffer<float>& audio, double sourceRate, double targetRate)
{
    return Analysis::resampleLinear (audio, sourceRate, targetRate);
}

int Processor::findOnsetSample (const juce::AudioBuffer<float>& audio, float peak, double rate) noexcept
{
    return Analysis::findOnsetSample (audio, peak, rate);
}

float Processor::peakAcrossChannels (const juce::AudioBuffer<float>& audio, int frame) noexcept
{
    return Analysis::peakAcrossChannels (audio, frame);
}

float Processor::measureWindowRms (const juce::AudioBuffer<float>& audio, int start, int length) noexcept
{
    return Analysis::measureWindowRms (audio, start, length);
}

float Processor::measureMaxWindowRms (const juce::AudioBuffer<float>& audio, int window, int span) noexcept
{
    return Analysis::measureMaxWindowRms (audio, window, span);
}

bool Processor::detectPolarityFlip (const juce::AudioBuffer<float>& audio, int onset, double rate) noexcept
{
    return Analysis::detectPolarityFlip (audio, onset, rate);
}
