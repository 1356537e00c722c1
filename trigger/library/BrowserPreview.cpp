/*
 * Loading runs in two stages: the read checks the path, scans it for grounds to refuse it and
 * decodes it into a buffer the caller owns, then the load publishes that buffer. The read itself
 * publishes nothing, so a failure at any step leaves the earlier preview in place. An error text
 * is written only when the scan refuses the file.
 */
#include "PluginProcessor.h"
#include "RegularFile.h"
#include "SampleAnalysis.h"
#include "SampleFileScan.h"
#include <new>

// The sample browser's preview: one file decoded at the host rate and handed
// to the audio thread through the lock-free file-preview hand-over.

namespace
{
/** The whole file at hostRate, or an empty buffer when it cannot be read. */
juce::AudioBuffer<float> decodeForPreview (const juce::String& path, double hostRate)
{
    using namespace kestorpad;
    juce::AudioFormatManager formats;
    SampleFileScan::registerFormats (formats);
    const auto reader = SampleFileScan::openReader (formats, path);
    juce::AudioBuffer<float> audio;

    // The null test must come first, since the later terms use the reader. The length limit is
    // tested at the host rate and before any audio is read, so an overlong file costs no decoding.
    if (reader == nullptr
        || SampleFileScan::framesAtRate (reader->lengthInSamples, reader->sampleRate, hostRate) > SampleFileScan::maxFrames
        || ! SampleDecoder::readWholeFile (*reader, audio))
        return {};

    if (SampleFileScan::needsConversion (reader->sampleRate, hostRate))
        return SampleAnalysis::resampleLinear (audio, reader->sampleRate, hostRate);

    return audio;
}
} // namespace

std::unique_ptr<FilePreview::Buffer> NewProjectAudioProcessor::readBrowserPreview (const juce::String& path, double hostRate,
                                                                                 juce::String* error)
{
    if (path.isEmpty() || ! kestorpad::RegularFile::isRegularFile (path))
        return {};

    const auto scan = kestorpad::SampleFileScan::scanSampleFiles (juce::StringArray (path), hostRate);

    if (scan.acceptedFiles.isEmpty() || scan.binTooLarge)
    {
        if (error != nullptr)
            *error = scan.message;
        return {};
    }

    // Decoding and wrapping both allocate; running out of memory becomes a null result, with the
    // error text left unset.
    try
    {
        auto audio = decodeForPreview (path, hostRate);

        if (audio.getNumChannels() < 1 || audio.getNumSamples() < 1)
            return {};

        return std::make_unique<FilePreview::Buffer> (std::move (audio));
    }
    catch (const std::bad_alloc&)
    {
        return {};
    }
}

bool NewProjectAudioProcessor::loadBrowserPreview (const juce::String& path, juce::String* error)
{
    auto audio = readBrowserPreview (path, currentSampleRate.load(), error);

    if (audio == nullptr)
        return false;

    filePreview.publish (std::move (audio));
    return true;
}
