#pragma once
#include <juce_audio_formats/juce_audio_formats.h>
#include "SampleLayer.h"
#include <vector>

namespace kestorpad
{
/** What one add decodes with: its format registry, the analysis options as
    they were when the add started, and the list the new samples go to. */
struct DecodeContext
{
    juce::AudioFormatManager& formats;
    bool autoTrim = false;
    bool autoPhase = true;
    std::vector<SampleLayer>& decoded;
};

/** Turns one sample file into a decoded, analysed SampleLayer at the host rate. */
namespace SampleDecoder
{
/** Reads every frame of every channel as floats; non-finite values become 0.
    False when the header is unusable, the read fails or memory runs out. */
bool readWholeFile (juce::AudioFormatReader& reader, juce::AudioBuffer<float>& audio);

/** Decodes, converts to hostRate when the rates differ by more than 0.5 Hz
    (hostRate 0: no conversion), analyses and appends the sample to the
    context's list. False, with nothing appended, when the file cannot be read,
    or would not fit the per-file limit once converted. */
bool decodeSampleFile (DecodeContext& context, const juce::String& path, double hostRate);

/** Measures, onset, polarity, level and tags of audio already at the analysis rate. */
void analyse (SampleLayer& layer, double analysisRate, bool autoTrim, bool autoPhase);
} // namespace SampleDecoder
} // namespace kestorpad
