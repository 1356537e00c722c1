/*
 * Encodes a range of a float buffer's channels as a WAV stream, passed to the file replacer as a
 * callback that fills the new file. The channel range is checked before any file work. Samples at
 * unity gain go to the writer straight from the source; others are scaled a chunk at a time.
 */
#include "WavFileReplacer.h"
#include "CheckedFileOutputStream.h"
#include "FileReplacer.h"

#include <juce_audio_formats/juce_audio_formats.h>
#include <cerrno>

namespace
{
constexpr int chunkSamples = 4096;

bool writeScaled (juce::AudioFormatWriter& writer, const juce::AudioBuffer<float>& source,
                  int startChannel, int numChannels, float gain)
{
    const auto numSamples = source.getNumSamples();

    if (gain == 1.0f)
        return writer.writeFromFloatArrays (source.getArrayOfReadPointers() + startChannel, numChannels, numSamples);

    // The source is const, so scaled samples pass through this one reused buffer instead of a
    // full-length copy.
    juce::AudioBuffer<float> chunk (numChannels, chunkSamples);

    for (int offset = 0; offset < numSamples; offset += chunkSamples)
    {
        // The last chunk may be short: 10000 samples go out as 4096, 4096 and 1808.
        const auto count = juce::jmin (chunkSamples, numSamples - offset);

        for (int ch = 0; ch < numChannels; ++ch)
            juce::FloatVectorOperations::multiply (chunk.getWritePointer (ch),
                                                   source.getReadPointer (startChannel + ch, offset), gain, count);

        if (! writer.writeFromFloatArrays (chunk.getArrayOfReadPointers(), numChannels, count))
            return false;
    }

    return true;
}

bool writeWavStream (juce::OutputStream& stream, const juce::AudioBuffer<float>& source,
                     int startChannel, int numChannels, float gain, double sampleRate)
{
    // A JUCE writer deletes the stream it was given, but this stream belongs to the caller, so the
    // writer gets an object of its own.
    auto borrowed = std::make_unique<BorrowedOutputStream> (stream);
    std::unique_ptr<juce::AudioFormatWriter> writer (juce::WavAudioFormat().createWriterFor (
        borrowed.get(), sampleRate, (unsigned int) numChannels, 24, {}, 0));

    // A failed creation leaves the wrapper with borrowed, which frees it here.
    if (writer == nullptr)
        return false;

    borrowed.release(); // the writer owns it now
    const auto written = writeScaled (*writer, source, startChannel, numChannels, gain);
    writer.reset(); // completes the header
    return written;
}
} // namespace

juce::Result writeWav24Replacing (const juce::File& target, const juce::AudioBuffer<float>& source,
                                  int startChannel, int numChannels, float gain, double sampleRate)
{
    // With 8 source channels, start 6 and count 2 pass (6 + 2 = 8), while count 3 is refused.
    if (numChannels < 1 || startChannel < 0 || startChannel + numChannels > source.getNumChannels())
        return systemFailure (EINVAL);

    return replaceFileWith (target, Replacement::fast, [&] (juce::OutputStream& stream)
                            { return writeWavStream (stream, source, startChannel, numChannels, gain, sampleRate); });
}
