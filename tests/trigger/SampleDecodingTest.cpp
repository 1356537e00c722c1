#include <gtest/gtest.h>
#include "SampleDecoder.h"
#include "SampleFileFixtures.h"
#include "SampleFileScan.h"
#include <cmath>

// Real files written by JUCE's writers, decoded and analysed at a host rate.

using namespace kestorpad;

namespace
{
struct SampleDecoding : ::testing::Test
{
    juce::File folder = intaketest::scratchFolder (::testing::UnitTest::GetInstance()->current_test_info()->name());
    juce::AudioFormatManager formats;
    std::vector<SampleLayer> decoded;
    DecodeContext context { formats, true, true, decoded };

    SampleDecoding() { SampleFileScan::registerFormats (formats); }

    bool decode (const juce::File& file, double hostRate) { return SampleDecoder::decodeSampleFile (context, file.getFullPathName(), hostRate); }
};
} // namespace

TEST_F (SampleDecoding, EveryFormatDecodesTheSameHit)
{
    // 10 ms of silence, then a hit at 0.5; every lossless format gives the same figures.
    struct Case { const char* name; int bits; };
    for (const auto& c : { Case { "kick_V3_RR2.wav", 16 }, Case { "k24.wav", 24 }, Case { "kfloat.wav", 32 },
                           Case { "k.aif", 16 }, Case { "k.aiff", 24 }, Case { "k.flac", 24 } })
    {
        decoded.clear();
        const auto file = folder.getChildFile (c.name);
        ASSERT_TRUE (intaketest::writeAudioFile (file, 48000.0, 2, 4800, c.bits, intaketest::hitAfter (480, 0.5f, 48000.0)));
        ASSERT_TRUE (decode (file, 48000.0)) << c.name;

        const auto& layer = decoded.front();
        EXPECT_EQ (layer.path, file.getFullPathName());
        EXPECT_EQ (layer.numChannels, 2);
        EXPECT_EQ (layer.numSamples, 4800);
        EXPECT_DOUBLE_EQ (layer.sampleRate, 48000.0);
        EXPECT_DOUBLE_EQ (layer.lengthSeconds, 0.1);
        EXPECT_NEAR (layer.peak, 0.5f, 1.0e-3f) << c.name;
        EXPECT_NEAR (layer.startOffset, 480 - 7, 1) << c.name;
        EXPECT_TRUE (layer.invertPolarity) << c.name;   // the hit starts upwards
        EXPECT_GT (layer.levelDb, -12.0f);
    }

    EXPECT_EQ (decoded.size(), 1u);
    decoded.clear();
    decode (folder.getChildFile ("kick_V3_RR2.wav"), 48000.0);
    EXPECT_EQ (decoded.front().velocityTag, 3);
    EXPECT_EQ (decoded.front().roundRobinTag, 2);
    decoded.clear();
    decode (folder.getChildFile ("k24.wav"), 48000.0);
    EXPECT_EQ (decoded.front().velocityTag, -1);
    EXPECT_EQ (decoded.front().roundRobinTag, 0);
}

TEST_F (SampleDecoding, ConversionToTheHostRate)
{
    const auto file = folder.getChildFile ("snare.wav");
    ASSERT_TRUE (intaketest::writeAudioFile (file, 44100.0, 1, 44100, 16, intaketest::hitAfter (4410, 0.8f, 44100.0)));

    ASSERT_TRUE (decode (file, 48000.0));
    EXPECT_EQ (decoded[0].numSamples, 48000);
    EXPECT_DOUBLE_EQ (decoded[0].sampleRate, 44100.0);
    EXPECT_DOUBLE_EQ (decoded[0].lengthSeconds, 1.0);
    EXPECT_NEAR (decoded[0].startOffset, 4800 - 7, 2);   // counted at the host rate

    ASSERT_TRUE (decode (file, 44100.4));   // within half a hertz: not converted
    EXPECT_EQ (decoded[1].numSamples, 44100);

    ASSERT_TRUE (decode (file, 0.0));       // no host rate yet: the file's own rate analyses
    EXPECT_EQ (decoded[2].numSamples, 44100);
    EXPECT_EQ (decoded[2].startOffset, decoded[1].startOffset);
}

TEST_F (SampleDecoding, OptionsOffGiveNoTrimAndNoFlip)
{
    const auto file = folder.getChildFile ("tom.wav");
    ASSERT_TRUE (intaketest::writeAudioFile (file, 48000.0, 1, 9600, 16, intaketest::hitAfter (960, 0.5f, 48000.0)));
    context.autoTrim = false;
    context.autoPhase = false;
    ASSERT_TRUE (decode (file, 48000.0));
    EXPECT_EQ (decoded[0].startOffset, 0);
    EXPECT_FALSE (decoded[0].invertPolarity);
    EXPECT_EQ (decoded[0].levelDb, -120.0f);   // the first 15 ms are silent
}

TEST_F (SampleDecoding, Mp3DecodesWithinTheEncoderDelay)
{
    // 100 ms of silence, then a 200 Hz tone at 0.8; JUCE's decoder keeps the encoder delay.
    ASSERT_TRUE (decode (intaketest::fixture ("tone-44k-mono.mp3"), 44100.0));
    const auto& layer = decoded[0];
    EXPECT_EQ (layer.numChannels, 1);
    EXPECT_NEAR (layer.numSamples, 44100, 3000);
    EXPECT_NEAR (layer.peak, 0.8f, 0.05f);
    EXPECT_GE (layer.startOffset, 4410 - 10);
    EXPECT_LE (layer.startOffset, 4410 + 2500);
}

TEST_F (SampleDecoding, BadFilesAreRefusedOrSilencedWithoutHanging)
{
    // NaN and infinity in a float file become 0.
    const auto nan = folder.getChildFile ("nan.wav");
    ASSERT_TRUE (intaketest::writeAudioFile (nan, 48000.0, 1, 100, 32, [] (int, int i)
                 { return i == 10 ? std::numeric_limits<float>::quiet_NaN() : i == 20 ? -std::numeric_limits<float>::infinity() : 0.25f; }));
    ASSERT_TRUE (decode (nan, 48000.0));
    EXPECT_EQ (decoded[0].audio.getSample (0, 10), 0.0f);
    EXPECT_EQ (decoded[0].audio.getSample (0, 20), 0.0f);
    EXPECT_FLOAT_EQ (decoded[0].peak, 0.25f);

    // A truncated FLAC decodes what it holds, or is refused; a header-only WAV plays silence.
    const auto flac = folder.getChildFile ("cut.flac");
    ASSERT_TRUE (intaketest::writeAudioFile (flac, 48000.0, 1, 48000, 16, intaketest::hitAfter (0, 0.5f, 48000.0)));
    juce::MemoryBlock data;
    flac.loadFileAsData (data);
    flac.replaceWithData (data.getData(), data.getSize() / 2);
    decoded.clear();
    if (decode (flac, 48000.0))
    {
        EXPECT_LE (decoded[0].numSamples, 48000);
    }

    const auto claiming = folder.getChildFile ("claims.wav");
    intaketest::writeClaimingWav (claiming, 48000, 2, 16, 48000);
    decoded.clear();
    ASSERT_TRUE (decode (claiming, 48000.0));
    EXPECT_EQ (decoded[0].numSamples, 48000);
    EXPECT_EQ (decoded[0].peak, 0.0f);
    EXPECT_EQ (decoded[0].levelDb, -120.0f);

    // The channel cap: 64 channels decode, 65 are refused before a frame is read.
    const auto most = folder.getChildFile ("ch64.wav");
    intaketest::writeClaimingWav (most, 48000, 64, 16, 10, false, 64 * 2 * 10);
    const auto over = folder.getChildFile ("ch65.wav");
    intaketest::writeClaimingWav (over, 48000, 65, 16, 10, false, 65 * 2 * 10);
    decoded.clear();
    ASSERT_TRUE (decode (most, 48000.0));
    EXPECT_EQ (decoded[0].numChannels, 64);
    EXPECT_FALSE (decode (over, 48000.0));
    EXPECT_EQ (SampleFileScan::scanSampleFiles ({ over.getFullPathName() }, 0.0).unreadableCount, 1);

    // Refused: no reader, thousands of channels, and audio that outgrows 50 MiB when converted.
    const auto wide = folder.getChildFile ("wide.wav");
    intaketest::writeClaimingWav (wide, 48000, 3000, 16, 4);
    const auto grows = folder.getChildFile ("grows.wav");
    intaketest::writeClaimingWav (grows, 44100, 5, 16, 1323000);
    const auto text = folder.getChildFile ("text.wav");
    text.replaceWithText ("RIFF but not really");
    decoded.clear();
    EXPECT_FALSE (decode (wide, 48000.0));
    EXPECT_FALSE (decode (grows, 96000.0));
    EXPECT_FALSE (decode (text, 48000.0));
    EXPECT_FALSE (decode (folder.getChildFile ("missing.wav"), 48000.0));
    EXPECT_TRUE (decoded.empty());
}

TEST_F (SampleDecoding, NonMp3DataNamedMp3NeverHangsOrOverflows)
{
    // JUCE's MP3 reader searches for frame headers anywhere: whatever it makes of
    // noise or a WAV file, the result stays within the limits and finite.
    juce::MemoryBlock noise (200000);
    juce::Random random (5);
    random.fillBitsRandomly (noise.getData(), noise.getSize());
    const auto noiseFile = folder.getChildFile ("noise.mp3");
    noiseFile.replaceWithData (noise.getData(), noise.getSize());
    const auto wavFile = folder.getChildFile ("really-a-wav.mp3");
    ASSERT_TRUE (intaketest::writeAudioFile (folder.getChildFile ("w.wav"), 48000.0, 2, 48000, 16, intaketest::hitAfter (0, 0.5f, 48000.0)));
    ASSERT_TRUE (folder.getChildFile ("w.wav").copyFileTo (wavFile));

    for (const auto& file : { noiseFile, wavFile })
    {
        const auto report = SampleFileScan::scanSampleFiles ({ file.getFullPathName() }, 48000.0);
        EXPECT_EQ (report.acceptedFiles.size() + report.skippedCount, 1);
        decoded.clear();
        if (decode (file, 48000.0))
        {
            EXPECT_LE (decoded[0].numSamples, 48000 * 30);
            EXPECT_TRUE (std::isfinite (decoded[0].peak));
        }
    }
}
