/*
 * Plays drum tracks through the real plug-in processor and compares its logged decisions with
 * those of the stand-alone Harness. The fixture gives each test its own folder, processor and open
 * log; run feeds the track in host-sized blocks, and readDecisions flushes the log and parses its
 * CSV file. The harness helpers produce the expected samples and rule names from the same track.
 * Both sides count timing samples from preparation, so a test that prepares again must also reopen
 * the log before it runs the track.
 */
#include <gtest/gtest.h>
#include "TestPlatform.h"
#include "DetectorHarness.h"
#include "DrumSignal.h"
#include "PluginProcessor.h"
#include <cmath>
#include <limits>

// The detector inside the real processor: hits in, decision rows out through
// the detection debug log's CSV file.
namespace
{
struct CsvDecisions
{
    std::vector<int64_t> acceptedAt;   // timing samples of the accepted rows
    std::vector<juce::String> acceptedRules;  // the rule each accepted row names
    int rulesOnOtherRows = 0;
    int rows = 0;
};

class DetectorInProcessor : public ::testing::Test
{
protected:
    void SetUp() override
    {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        // A folder named after the test, emptied first, keeps rows of an earlier session or
        // another test out of the results.
        folder = juce::File (TEST_SCRATCH_DIR).getChildFile ("detector").getChildFile (info->name());
        folder.deleteRecursively();
        folder.createDirectory();
        // The home folder is redirected before the processor is built, so that whatever its
        // construction looks up there falls inside the test folder.
        testplatform::setUserHome (folder.getFullPathName().toStdString());
        processor = std::make_unique<NewProjectAudioProcessor>();
        ASSERT_TRUE (processor->debugLog.open (folder.getChildFile ("rows.csv")));
        processor->prepareToPlay (48000.0, 512);
    }

    void TearDown() override { processor.reset(); }

    // Both channels get the same mono signal. The last block may be shorter: 34000 samples in
    // blocks of 997 give 34 full blocks and one of 102.
    void run (const std::vector<float>& track, int blockSize)
    {
        juce::AudioBuffer<float> buffer (2, blockSize);
        juce::MidiBuffer midi;

        for (size_t start = 0; start < track.size(); start += (size_t) blockSize)
        {
            const auto n = (int) std::min ((size_t) blockSize, track.size() - start);
            // Resizes without keeping or clearing old content and without reallocating; that is
            // enough because the loops below overwrite every sample.
            buffer.setSize (2, n, false, false, true);

            for (int c = 0; c < 2; ++c)
                for (int i = 0; i < n; ++i)
                    buffer.setSample (c, i, track[start + (size_t) i]);

            processor->processBlock (buffer, midi);
        }
    }

    CsvDecisions readDecisions()
    {
        // Rows still waiting in the log must reach the file before it is read.
        processor->debugLog.flush (0, 48000.0f);
        juce::StringArray lines;
        folder.getChildFile ("rows.csv").readLines (lines);
        lines.removeEmptyStrings();

        CsvDecisions decisions;
        const auto header = juce::StringArray::fromTokens (lines[0], ",", "");
        // Columns are found by their header names, so their order in the file does not matter.
        const auto acceptedColumn = header.indexOf ("accepted");
        const auto timingColumn = header.indexOf ("timingSample");
        const auto ruleColumn = header.indexOf ("datingRule");

        for (int i = 1; i < lines.size(); ++i)
        {
            const auto values = juce::StringArray::fromTokens (lines[i], ",", "");
            // Empty fields still count as tokens, so a row has the full number of columns even
            // when it names no rule. This is EXPECT because GoogleTest allows ASSERT only in
            // functions that return void.
            EXPECT_EQ (values.size(), 59);
            ++decisions.rows;

            if (values[acceptedColumn] == "1")
            {
                decisions.acceptedAt.push_back (values[timingColumn].getLargeIntValue());
                decisions.acceptedRules.push_back (values[ruleColumn]);
            }
            else if (values[ruleColumn].isNotEmpty())
            {
                ++decisions.rulesOnOtherRows;
            }
        }

        return decisions;
    }

    // Declared ahead of the processor so that JUCE is initialised before the processor exists and
    // shut down only after it is gone.
    juce::ScopedJuceInitialiser_GUI juceInit;
    juce::File folder;
    std::unique_ptr<NewProjectAudioProcessor> processor;
};

// Collects the sample at which each hit was decided, not its onset, because that is what the
// timingSample column holds.
std::vector<int64_t> harnessAcceptedAt (const std::vector<float>& track)
{
    detectortest::Harness h;
    h.run (track);
    std::vector<int64_t> at;
    for (const auto& d : h.decisions)
        if (d.point == DetectorDecisionPoint::accepted)
            at.push_back (d.timingSample);
    return at;
}

// The names of the rules that dated the stand-alone detector's hits, in order.
std::vector<juce::String> harnessRules (const std::vector<float>& track)
{
    detectortest::Harness h;
    h.run (track);
    std::vector<juce::String> rules;
    // Goes by index because the rule stands in the debug row, while the kind of decision stands in
    // the record at the same position.
    for (size_t i = 0; i < h.decisions.size(); ++i)
        if (h.decisions[i].point == DetectorDecisionPoint::accepted)
            rules.push_back (datingRuleName ((DatingRule) h.rows[i].datingRule));
    return rules;
}

// The hits are 6000 samples, or 125 ms, apart, far beyond the harness's 15 ms retrigger time, so
// none can mask the next.
const std::vector<int> onsets { 3000, 9000, 15000, 21000, 27000 };
} // namespace

// Every hit is accepted once, at the same sample as the stand-alone detector
// decides it, whatever the host's block size; its row names the rule that
// dated it, as the stand-alone detector's does, and no other row names one.
TEST_F (DetectorInProcessor, AcceptsEachHitOnceForAnyBlockSize)
{
    const auto track = drumsignal::renderTrack (34000, 48000.0, drumsignal::hitsAt (onsets, 0.5f));
    const auto expected = harnessAcceptedAt (track);
    const auto expectedRules = harnessRules (track);
    ASSERT_EQ (expected.size(), onsets.size());

    // Makes sure the reference names real rules; two sides that both said "none" would otherwise
    // compare as equal.
    for (const auto& rule : expectedRules)
        EXPECT_TRUE (rule != "none" && rule != "unknown") << rule;

    for (int blockSize : { 64, 512, 997 })
    {
        processor->prepareToPlay (48000.0, blockSize);
        // Reopening has to start the file afresh, or the rows of the previous block size would be
        // counted again.
        ASSERT_TRUE (processor->debugLog.open (folder.getChildFile ("rows.csv")));
        run (track, blockSize);
        const auto decisions = readDecisions();
        EXPECT_EQ (decisions.acceptedAt, expected) << blockSize;
        EXPECT_EQ (decisions.acceptedRules, expectedRules) << blockSize;
        EXPECT_EQ (decisions.rulesOnOtherRows, 0) << blockSize;
    }
}

// A second preparation without a transport start in between clears every
// detector marker: the same track then gives the same decisions again.
TEST_F (DetectorInProcessor, SecondPreparationStillDetectsHits)
{
    const auto track = drumsignal::renderTrack (34000, 48000.0, drumsignal::hitsAt (onsets, 0.5f));
    // Ends 100 samples into the third hit, which leaves the detector with recent hits and a full
    // history for the next preparation to clear.
    run (std::vector<float> (track.begin(), track.begin() + 15100), 256);   // stop right after a hit

    processor->prepareToPlay (48000.0, 256);
    ASSERT_TRUE (processor->debugLog.open (folder.getChildFile ("rows.csv")));
    run (track, 256);
    EXPECT_EQ (readDecisions().acceptedAt, harnessAcceptedAt (track));
}

TEST_F (DetectorInProcessor, NonFiniteInputLeavesDetectionWorking)
{
    auto track = drumsignal::renderTrack (34000, 48000.0, drumsignal::hitsAt (onsets, 0.5f));
    // Computed before the bad samples are written, so the expectation comes from the undamaged
    // track.
    const auto expected = harnessAcceptedAt (track);
    track[1500] = std::numeric_limits<float>::quiet_NaN();
    track[1501] = std::numeric_limits<float>::infinity();

    run (track, 128);
    EXPECT_EQ (readDecisions().acceptedAt, expected);
}

TEST_F (DetectorInProcessor, SilenceAndSoftHitsLeaveNoAcceptedRow)
{
    // Both runs go into one log without a new preparation, so the soft hits meet a detector that
    // has settled on half a second of silence.
    run (std::vector<float> (24000, 0.0f), 512);
    run (drumsignal::renderTrack (24000, 48000.0, drumsignal::hitsAt ({ 3000, 12000 }, 0.01f)), 512);
    EXPECT_TRUE (readDecisions().acceptedAt.empty());
}
