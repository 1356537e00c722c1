#include "ProcessorTestSupport.h"
#include "DrumSignal.h"
#include "SampleFileFixtures.h"

// From files on disk to the output: a generated two-sample kit is added through
// the processor's operation, a synthetic drum track is rendered, and each hit
// must start the right sample one look-ahead after its onset.

namespace
{
constexpr double intakeRate = 48000.0;
constexpr int softLength = 100;   // the samples are flat blocks; their lengths name them
constexpr int loudLength = 200;

struct SampleIntakeEndToEnd : ProcessorTest::ProcessorFixture
{
    juce::File folder = intaketest::scratchFolder ("end-to-end");

    juce::String writeBlock (const char* name, int length, float height)
    {
        const auto file = folder.getChildFile (name);
        EXPECT_TRUE (intaketest::writeAudioFile (file, intakeRate, 1, length, 24, [=] (int, int) { return height; }));
        return file.getFullPathName();
    }

    /** Start and length of every run of non-zero output. */
    static std::vector<std::pair<int, int>> runs (const std::vector<float>& out)
    {
        std::vector<std::pair<int, int>> found;
        for (int i = 0; i < (int) out.size(); ++i)
        {
            if (out[(size_t) i] == 0.0f)
                continue;
            int end = i;
            while (end < (int) out.size() && out[(size_t) end] != 0.0f)
                ++end;
            found.emplace_back (i, end - i);
            i = end;
        }
        return found;
    }
};
} // namespace

TEST_F (SampleIntakeEndToEnd, AddedKitPlaysTheRightSampleAtTheRightTime)
{
    ProcessorTest::setParameter (processor, "mix", 1.0f);
    ProcessorTest::setParameter (processor, "detail", 1.0f);   // the lowest threshold, so soft hits count too
    processor.sampleAutoPhase.store (false);
    processor.prepareToPlay (intakeRate, 512);

    juce::StringArray kit { writeBlock ("kick_soft.wav", softLength, 0.1f), writeBlock ("kick_loud.wav", loudLength, 0.9f) };
    ASSERT_TRUE (processor.addSampleFiles (kit, nullptr, true, true));

    const std::vector<int> onsets { 9600, 33600, 57600, 81600 };
    const std::vector<float> heights { 0.9f, 0.12f, 0.9f, 0.12f };
    std::vector<drumsignal::DrumHit> hits;
    for (size_t i = 0; i < onsets.size(); ++i)
    {
        drumsignal::DrumHit hit;
        hit.onsetSample = onsets[i];
        hit.amplitude = heights[i];
        hits.push_back (hit);
    }
    const auto track = drumsignal::renderTrack ((int) intakeRate * 2, intakeRate, hits);
    const auto output = ProcessorTest::render (processor, { track, track }, 512);

    const auto played = runs (output[0]);
    ASSERT_EQ (played.size(), onsets.size());
    const auto latency = processor.getLatencySamples();
    for (size_t i = 0; i < onsets.size(); ++i)
    {
        EXPECT_NEAR (played[i].first, onsets[i] + latency, 24) << i;
        EXPECT_EQ (played[i].second, heights[i] > 0.5f ? loudLength : softLength) << i;
    }
}
