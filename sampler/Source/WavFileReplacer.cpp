/*
 * Writes some channels of a float buffer, scaled by a gain, as a 24-bit WAV file that takes the
 * target's place. The samples go first into a hidden temporary file in the target's folder. Only
 * when the writer and the stream have both reported success is the target unlinked and the
 * temporary renamed to it. A failure before that step leaves the target as it was, and the
 * temporary is removed.
 */
#include "WavFileReplacer.h"
#include "CheckedFileOutputStream.h"

#include <juce_audio_formats/juce_audio_formats.h>
#include <cstdio>
#include <unistd.h>

namespace
{
constexpr size_t streamBufferBytes = 32768;
constexpr int chunkSamples = 4096;

bool writeScaled (juce::AudioFormatWriter& writer, const juce::AudioBuffer<float>& source,
                  int startChannel, int numChannels, float gain)
{
    const auto numSamples = source.getNumSamples();

    // At unity gain the source's channels go straight to the writer without a scaled copy.
    if (gain == 1.0f)
        return writer.writeFromFloatArrays (source.getArrayOfReadPointers() + startChannel, numChannels, numSamples);

    // The source is const, so scaling needs a buffer of its own; a small one keeps memory use
    // independent of the take's length. For 10000 samples the loop writes 4096, 4096 and 1808.
    juce::AudioBuffer<float> chunk (numChannels, chunkSamples);

    for (int offset = 0; offset < numSamples; offset += chunkSamples)
    {
        const auto count = juce::jmin (chunkSamples, numSamples - offset);

        for (int ch = 0; ch < numChannels; ++ch)
            juce::FloatVectorOperations::multiply (chunk.getWritePointer (ch),
                                                   source.getReadPointer (startChannel + ch, offset), gain, count);

        if (! writer.writeFromFloatArrays (chunk.getArrayOfReadPointers(), numChannels, count))
            return false;
    }

    return true;
}

// A new, hidden file beside the target; several attempts in case a name is taken.
std::unique_ptr<CheckedFileOutputStream> createTemporaryBeside (const juce::File& target, juce::File& temporary)
{
    auto& random = juce::Random::getSystemRandom();

    for (int attempt = 0; attempt < 8; ++attempt)
    {
        // A sibling lies on the same file system as the target, which rename() requires.
        temporary = target.getSiblingFile ("." + target.getFileName() + "."
                                           + juce::String::toHexString (random.nextInt()) + ".part");
        auto stream = std::make_unique<CheckedFileOutputStream> (temporary, streamBufferBytes);
        if (stream->openedOk())
            return stream;
    }

    return nullptr;
}

bool writeWavStream (CheckedFileOutputStream& stream, const juce::AudioBuffer<float>& source,
                     int startChannel, int numChannels, float gain, double sampleRate)
{
    // A JUCE writer deletes its stream when it is destroyed. It therefore gets a wrapper, and the
    // real stream survives for the finish() call below.
    auto borrowed = std::make_unique<BorrowedOutputStream> (stream);
    std::unique_ptr<juce::AudioFormatWriter> writer (juce::WavAudioFormat().createWriterFor (
        borrowed.get(), sampleRate, (unsigned int) numChannels, 24, {}, 0));

    // A failed creation takes no ownership, so the unique_ptr still frees the wrapper.
    if (writer == nullptr)
        return false;

    borrowed.release(); // the writer owns it now
    const auto written = writeScaled (*writer, source, startChannel, numChannels, gain);
    writer.reset(); // completes the header
    // Called after the header is complete, and placed first in the condition so that it runs even
    // when writing has failed.
    return stream.finish() && written;
}
} // namespace

bool writeWav24Replacing (const juce::File& target, const juce::AudioBuffer<float>& source,
                          int startChannel, int numChannels, float gain, double sampleRate)
{
    // The channel range must lie inside the source: in a buffer of 10 channels, start 8 with 2
    // channels fits and start 9 does not.
    if (numChannels < 1 || startChannel < 0 || startChannel + numChannels > source.getNumChannels())
        return false;

    juce::File temporary;
    auto stream = createTemporaryBeside (target, temporary);
    if (stream == nullptr)
        return false;

    const auto complete = writeWavStream (*stream, source, startChannel, numChannels, gain, sampleRate);
    // The stream is destroyed before its file is renamed or unlinked.
    stream.reset();

    const auto tempPath = temporary.getFullPathName();
    if (complete)
    {
        // Unlinking first keeps ext4 from forcing the new file to disk on a
        // rename over an existing one, which would make re-exports several
        // times slower; the old file still goes only once the new one is whole.
        ::unlink (target.getFullPathName().toRawUTF8());
        if (std::rename (tempPath.toRawUTF8(), target.getFullPathName().toRawUTF8()) == 0)
            return true;
    }

    ::unlink (tempPath.toRawUTF8());
    return false;
}
