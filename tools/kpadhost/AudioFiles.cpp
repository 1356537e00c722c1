/*
 * Reads and writes audio files through JUCE's formats and takes two measurements on sample
 * buffers. Reading checks that the file is regular, opens it and holds its size against limits
 * before any memory is taken for samples. Both file functions report failure by returning false
 * with a text in `error`, and a read refused this way leaves `result` as it was.
 */
#include "AudioFiles.h"
#include "RegularFileCheck.h"

namespace kpadhost
{
namespace
{
constexpr int maxChannels = 8;                          // the readers misbehave on absurd counts
// 268435456 frames, about 93 minutes at 48 kHz; the limit also keeps the casts to int below exact.
constexpr juce::int64 maxFrames = (juce::int64) 1 << 28;
} // namespace

bool readAudioFile (const juce::File& file, AudioFileData& result, juce::String& error)
{
    if (! isRegularFile (file))
    {
        error = "not a readable file: " + file.getFullPathName();
        return false;
    }

    juce::AudioFormatManager formats;
    formats.registerBasicFormats();
    std::unique_ptr<juce::AudioFormatReader> reader (formats.createReaderFor (file));

    if (reader == nullptr)
    {
        error = "not an audio file this host reads: " + file.getFullPathName();
        return false;
    }

    if (reader->numChannels < 1 || reader->numChannels > maxChannels
        || reader->lengthInSamples < 0 || reader->lengthInSamples > maxFrames)
    {
        error = "unsupported channel count or length in " + file.getFullPathName();
        return false;
    }

    result.sampleRate = reader->sampleRate;
    result.audio.setSize ((int) reader->numChannels, (int) reader->lengthInSamples);
    reader->read (&result.audio, 0, (int) reader->lengthInSamples, 0, true, true);
    return true;
}

bool writeWavFile (const juce::File& file, const juce::AudioBuffer<float>& audio, double sampleRate,
                   SampleFormat format, juce::String& error)
{
    // A juce::FileOutputStream opens an existing file at its end, so without this the new WAV
    // would land behind the old data.
    file.deleteFile();
    auto stream = std::make_unique<juce::FileOutputStream> (file);

    if (! stream->openedOk())
    {
        error = "cannot write " + file.getFullPathName();
        return false;
    }

    juce::WavAudioFormat wav;
    const auto bits = format == SampleFormat::float32 ? 32 : 24;
    // The writer takes over the stream only when it is created; on a null result `stream` still
    // owns and closes it.
    std::unique_ptr<juce::AudioFormatWriter> writer (
        wav.createWriterFor (stream.get(), sampleRate, (unsigned int) audio.getNumChannels(), bits, {}, 0));

    if (writer == nullptr)
    {
        error = "cannot create a WAV writer for " + file.getFullPathName();
        return false;
    }

    stream.release();   // the writer owns the stream now

    if (! writer->writeFromAudioSampleBuffer (audio, 0, audio.getNumSamples()))
    {
        error = "writing failed: " + file.getFullPathName();
        return false;
    }

    return true;
}

float peakOf (const juce::AudioBuffer<float>& audio)
{
    float peak = 0.0f;

    for (int ch = 0; ch < audio.getNumChannels(); ++ch)
        peak = juce::jmax (peak, audio.getMagnitude (ch, 0, audio.getNumSamples()));

    return peak;
}

int firstFrameAtOrAbove (const juce::AudioBuffer<float>& audio, float threshold)
{
    // Frames run in the outer loop, so the earliest frame on any channel wins. A threshold of 0
    // matches frame 0 even in silence.
    for (int i = 0; i < audio.getNumSamples(); ++i)
        for (int ch = 0; ch < audio.getNumChannels(); ++ch)
            if (std::abs (audio.getSample (ch, i)) >= threshold)
                return i;

    return -1;
}
} // namespace kpadhost
