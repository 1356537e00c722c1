/*
 * Takes a path to a finished SampleLayer in a fixed order: open, check the limits, read, convert
 * to the host rate, analyse, append. The limits are checked on header figures before audio memory
 * is requested. Failures come back as false, and the layer stays local until its last step, so the
 * context's list holds finished samples only.
 */
#include "SampleDecoder.h"
#include "FileNameTags.h"
#include "SampleAnalysis.h"
#include "SampleFileScan.h"
#include <new>

namespace kestorpad::SampleDecoder
{
namespace
{
/** The converted audio must keep within the limits the scan promised for the file. */
bool fitsAfterConversion (int channels, juce::int64 frames, double fileRate, double hostRate) noexcept
{
    const auto converted = SampleFileScan::framesAtRate (frames, fileRate, hostRate);
    // The product is formed in 64 bits, with 4 bytes per float: two channels of 48000 frames take
    // 384000 bytes.
    return converted <= SampleFileScan::maxFrames
           && (juce::int64) channels * converted * 4 <= SampleFileScan::maxFileDecodedBytes;
}
} // namespace

bool readWholeFile (juce::AudioFormatReader& reader, juce::AudioBuffer<float>& audio)
{
    // Has to precede the casts to int below, since lengthInSamples is a 64-bit value taken from
    // the header.
    if (! SampleFileScan::hasUsableAudio (reader) || reader.lengthInSamples > SampleFileScan::maxFrames)
        return false;

    audio.setSize ((int) reader.numChannels, (int) reader.lengthInSamples);

    if (! reader.read (&audio, 0, (int) reader.lengthInSamples, 0, true, true))
        return false;

    // Done before any conversion or measuring, where one NaN would spread into neighbouring frames
    // and sums.
    SampleAnalysis::replaceNonFiniteSamples (audio);
    return true;
}

// Reads layer.audio and layer.path, so both must be set first. The peak is stored before the onset
// search because that search takes it as input.
void analyse (SampleLayer& layer, double analysisRate, bool autoTrim, bool autoPhase)
{
    const auto measures = SampleAnalysis::measurePeakAndRms (layer.audio);
    layer.peak = measures.peak;
    layer.rms = measures.rms;
    layer.numChannels = layer.audio.getNumChannels();
    layer.numSamples = layer.audio.getNumSamples();
    layer.lengthSeconds = analysisRate > 0.0 ? (double) layer.numSamples / analysisRate : 0.0;

    // Auto-phase looks at the onset even when the playback start stays at 0.
    const auto onset = (autoTrim || autoPhase) ? SampleAnalysis::findOnsetSample (layer.audio, layer.peak, analysisRate) : 0;
    layer.startOffset = autoTrim ? onset : 0;
    layer.invertPolarity = autoPhase && SampleAnalysis::detectPolarityFlip (layer.audio, onset, analysisRate);
    layer.levelDb = SampleAnalysis::measureLevelDb (layer.audio, analysisRate, autoTrim);

    const auto tags = FileNameTags::readTags (layer.path);
    layer.velocityTag = tags.velocity;
    layer.roundRobinTag = tags.roundRobin;
}

bool decodeSampleFile (DecodeContext& context, const juce::String& path, double hostRate)
{
    try
    {
        const auto reader = SampleFileScan::openReader (context.formats, path);

        if (reader == nullptr || ! SampleFileScan::hasUsableAudio (*reader)
            || ! fitsAfterConversion ((int) reader->numChannels, reader->lengthInSamples, reader->sampleRate, hostRate))
            return false;

        SampleLayer layer;

        if (! readWholeFile (*reader, layer.audio))
            return false;

        // Keeps the file's own rate even when the audio is converted, whereas numSamples and
        // startOffset count frames of the converted audio.
        layer.sampleRate = reader->sampleRate;
        layer.path = path;

        if (SampleFileScan::needsConversion (layer.sampleRate, hostRate))
            layer.audio = SampleAnalysis::resampleLinear (layer.audio, layer.sampleRate, hostRate);

        // A 44100 Hz file on a 48000 Hz host is analysed at 48000; with hostRate 0 nothing was
        // converted and the file's rate applies.
        analyse (layer, hostRate > 0.0 ? hostRate : layer.sampleRate, context.autoTrim, context.autoPhase);
        context.decoded.push_back (std::move (layer));
        return true;
    }
    catch (const std::bad_alloc&)
    {
        // A header that passed the limits can still ask for more than this
        // machine has free; the file is dropped like an unreadable one.
        return false;
    }
}
} // namespace kestorpad::SampleDecoder
