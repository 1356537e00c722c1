#pragma once
#include "FixtureFolders.h"
#include <juce_audio_formats/juce_audio_formats.h>
#include <functional>
#include <memory>
#include <unistd.h>

// Sample files written for the intake tests with JUCE's own writers, plus WAV
// headers that claim more audio than they hold, so the large cases cost nothing.
namespace intaketest
{
/** This test process's own scratch folder, removed when the process ends. CTest runs the tests
    side by side, one process each: a folder per process keeps one test from deleting or
    rewriting the files of another that happens to use the same names. */
inline juce::File scratchRoot()
{
    struct Root
    {
        juce::File folder = juce::File (TEST_SCRATCH_DIR).getChildFile ("process-" + juce::String ((int) ::getpid()));
        Root() { folder.deleteRecursively(); folder.createDirectory(); }
        ~Root() { folder.deleteRecursively(); }
    };
    static const Root root;
    return root.folder;
}

/** A fresh, empty scratch folder for one test. */
inline juce::File scratchFolder (const juce::String& name)
{
    auto folder = scratchRoot().getChildFile ("intake").getChildFile (name);
    folder.deleteRecursively();
    folder.createDirectory();
    return folder;
}

/** A committed fixture file (tests/trigger/fixtures). */
inline juce::File fixture (const juce::String& name)
{
    return juce::File (tovaru::triggerFixturesPath()).getChildFile (name);
}

using Generator = std::function<float (int channel, int frame)>;

inline float silence (int, int) { return 0.0f; }

/** Writes a file through JUCE's writer for its extension (.wav, .aif/.aiff, .flac). */
inline bool writeAudioFile (const juce::File& file, double rate, int channels, int frames, int bits,
                            const Generator& generator = silence)
{
    std::unique_ptr<juce::AudioFormat> format;
    const auto ext = file.getFileExtension().toLowerCase();
    if (ext == ".wav")
        format = std::make_unique<juce::WavAudioFormat>();
    else if (ext == ".aif" || ext == ".aiff")
        format = std::make_unique<juce::AiffAudioFormat>();
    else
        format = std::make_unique<juce::FlacAudioFormat>();

    file.deleteFile();
    auto stream = file.createOutputStream();
    if (stream == nullptr)
        return false;

    std::unique_ptr<juce::AudioFormatWriter> writer (format->createWriterFor (stream.get(), rate, (unsigned int) channels, bits, {}, 0));
    if (writer == nullptr)
        return false;
    stream.release();

    juce::AudioBuffer<float> audio (channels, juce::jmax (1, frames));
    for (int c = 0; c < channels; ++c)
        for (int i = 0; i < frames; ++i)
            audio.setSample (c, i, generator (c, i));

    return writer->writeFromAudioSampleBuffer (audio, 0, frames);
}

/** A WAV header (PCM, or IEEE float with floatData) that claims claimedFrames,
    followed by only dataBytes bytes of zeros. rf64 allows claims beyond 4 GiB. */
inline void writeClaimingWav (const juce::File& file, juce::int64 rate, int channels, int bits, juce::uint64 claimedFrames,
                              bool rf64 = false, int dataBytes = 64, bool floatData = false)
{
    juce::MemoryOutputStream out;
    const auto blockAlign = (juce::uint64) channels * (juce::uint64) bits / 8;
    const auto dataLength = claimedFrames * blockAlign;

    out.write (rf64 ? "RF64" : "RIFF", 4);
    out.writeInt (rf64 ? -1 : (int) (juce::uint32) (dataLength + 36));
    out.write ("WAVE", 4);
    if (rf64)
    {
        out.write ("ds64", 4);
        out.writeInt (28);
        out.writeInt64 ((juce::int64) (dataLength + 36 + 36));
        out.writeInt64 ((juce::int64) dataLength);
        out.writeInt64 ((juce::int64) claimedFrames);
        out.writeInt (0);
    }
    out.write ("fmt ", 4);
    out.writeInt (16);
    out.writeShort ((short) (floatData ? 3 : 1));
    out.writeShort ((short) channels);
    out.writeInt ((int) rate);
    out.writeInt ((int) (rate * (juce::int64) blockAlign));
    out.writeShort ((short) blockAlign);
    out.writeShort ((short) bits);
    out.write ("data", 4);
    out.writeInt (rf64 ? -1 : (int) (juce::uint32) dataLength);
    out.writeRepeatedByte (0, (size_t) dataBytes);

    file.replaceWithData (out.getData(), out.getDataSize());
}

/** A decaying tone burst after leadFrames of silence: a short drum-like hit. */
inline Generator hitAfter (int leadFrames, float height, double rate, double hz = 180.0)
{
    return [=] (int, int frame)
    {
        if (frame < leadFrames)
            return 0.0f;
        const auto t = (double) (frame - leadFrames) / rate;
        return (float) (height * std::sin (6.283185307179586 * hz * t + 1.5707963267948966) * std::exp (-t * 30.0));
    };
}
} // namespace intaketest
