/*
 * Checks the CSV debug log from its caller's side: signal rows are pushed into a fixed ring, a
 * flush moves them to the file, and the tests read that file back and look values up by header
 * name. A log has to be opened first; while it is off, a pushed signal row only raises the dropped
 * count. Rows refused by a full ring show up in the next flush as one summary row. Further tests
 * cover file ownership between instances, paths that cannot be opened, real-time use of the
 * pushes, and two threads flushing while a third pushes.
 */
#include <gtest/gtest.h>
#include "diagnostics/DetectionDebugLog.h"
#include "detection/dating/DatingRule.h"
#include "RealtimeCounters.h"
#include <set>
#include <string>
#include <thread>

namespace
{
struct DebugLogFixture : ::testing::Test
{
    juce::File folder;

    void SetUp() override
    {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        // One folder per test name keeps the tests from sharing a log, and deleting it clears what
        // an earlier run left. It is not created again here, so a successful open also shows that
        // the log makes the missing parent folders itself.
        folder = juce::File (TEST_SCRATCH_DIR).getChildFile ("debuglog").getChildFile (info->name());
        folder.deleteRecursively();
    }

    juce::File logFile() const { return folder.getChildFile ("nested").getChildFile ("detection-signal-debug.csv"); }

    static juce::StringArray linesOf (const juce::File& file)
    {
        juce::StringArray lines;
        file.readLines (lines);
        lines.removeEmptyStrings (false);
        return lines;
    }

    static juce::StringArray valuesOf (const juce::String& line)
    {
        // Empty fields stay in the array, so "a,,b" counts as three values and a blank column
        // cannot shift the ones after it.
        return juce::StringArray::fromTokens (line, ",", "");
    }

    // The value of column name in line, looked up through the header.
    static juce::String column (const juce::String& line, const char* name)
    {
        const auto header = valuesOf (DetectionDebugLog::csvHeader);
        // A name the header lacks gives index -1, for which operator[] returns an empty string
        // instead of failing.
        return valuesOf (line)[header.indexOf (name)];
    }
};
} // namespace

TEST_F (DebugLogFixture, RowsReachTheCsvUnderTheHeaderWith59ValuesEach)
{
    DetectionDebugLog log;
    ASSERT_TRUE (log.open (logFile()));

    DebugSignalRow row;
    row.block = 17;
    // Needs more than 32 bits, so a narrowed sample position would show up in the file.
    row.streamSample = 123456789012;
    row.timingSample = -5;
    row.sampleRate = 48000.0f;
    row.accepted = 1;
    row.thresholdGatePassed = 7;  // any non-zero flag is written as 1
    row.detectorBandMask = 5;
    row.triggerSignal = 0.5f;
    row.suppressorSuppressionDb = -3.25f;
    row.reopenCooldownSamples = -12;
    row.datingRule = (uint8_t) DatingRule::darkLead;
    log.pushSignalRow (row);
    log.pushSignalRow (DebugSignalRow());
    log.flush (99, 48000.0f);

    const auto lines = linesOf (logFile());
    // The header and two rows. Nothing was dropped, so flush adds no summary row and its block
    // number 99 appears nowhere.
    ASSERT_EQ (lines.size(), 3);
    EXPECT_EQ (lines[0], juce::String (DetectionDebugLog::csvHeader));
    EXPECT_EQ (valuesOf (lines[0]).size(), 59);

    const auto& line = lines[1];
    EXPECT_EQ (valuesOf (line).size(), 59);
    EXPECT_EQ (column (line, "block"), "17");
    EXPECT_EQ (column (line, "streamSample"), "123456789012");
    EXPECT_EQ (column (line, "timingSample"), "-5");
    EXPECT_EQ (column (line, "sampleRate"), "48000.000000000");
    EXPECT_EQ (column (line, "accepted"), "1");
    EXPECT_EQ (column (line, "thresholdGatePassed"), "1");
    EXPECT_EQ (column (line, "candidateStart"), "0");
    EXPECT_EQ (column (line, "detectorBandMask"), "5");
    EXPECT_EQ (column (line, "triggerSignal"), "0.500000000");
    EXPECT_EQ (column (line, "suppressorSuppressionDb"), "-3.250000000");
    EXPECT_EQ (column (line, "reopenCooldownSamples"), "-12");
    EXPECT_EQ (column (line, "datingRule"), "dark-lead");

    const auto& defaults = lines[2];
    EXPECT_EQ (valuesOf (defaults).size(), 59);
    EXPECT_EQ (column (defaults, "samplesSinceAcceptedHit"), "-1");
    EXPECT_EQ (column (defaults, "adaptiveSustainGain"), "1.000000000");
    EXPECT_EQ (column (defaults, "suppressorGain"), "1.000000000");
    EXPECT_EQ (column (defaults, "rawPeak"), "0.000000000");
    EXPECT_EQ (column (defaults, "datingRule"), "");  // only a hit's row names a rule
}

TEST (DatingRuleNames, EveryRuleHasItsOwnNameAndOthersAreUnknown)
{
    std::set<std::string> names;

    // Casting 0 to count - 1 relies on the rules being numbered without gaps and on count coming
    // last.
    for (int i = 0; i < (int) DatingRule::count; ++i)
    {
        const std::string name = datingRuleName ((DatingRule) i);
        EXPECT_NE (name, "unknown") << i;
        EXPECT_EQ (name.find_first_of (",\"\n"), std::string::npos) << name;  // safe in a CSV field
        names.insert (name);
    }

    // The set merges equal names, so its size reaches count only if no two rules share one.
    EXPECT_EQ (names.size(), (size_t) DatingRule::count);
    EXPECT_STREQ (datingRuleName (DatingRule::count), "unknown");
    EXPECT_STREQ (datingRuleName (DatingRule::ownAttackShare), "own-attack-share");
}

TEST_F (DebugLogFixture, OverflowWritesTheFullRingAndOneLineCountingTheDroppedRows)
{
    DetectionDebugLog log;
    ASSERT_TRUE (log.open (logFile()));

    // Nothing is flushed in between, so the ring takes 65536 rows and refuses the other 70000 -
    // 65536 = 4464.
    for (int i = 0; i < 70000; ++i)
    {
        DebugSignalRow row;
        row.streamSample = i;
        log.pushSignalRow (row);
    }

    EXPECT_EQ (log.getDroppedRowCount(), 4464);
    log.flush (321, 44100.0f);

    const auto lines = linesOf (logFile());
    ASSERT_EQ (lines.size(), 1 + 65536 + 1);
    EXPECT_EQ (column (lines[65536], "streamSample"), "65535");

    // The summary row has the same 59 columns as a signal row but uses them differently:
    // samplesSinceAcceptedHit carries the dropped count, block and sampleRate come from the flush
    // arguments, and both sample positions are -1.
    const auto& report = lines[lines.size() - 1];
    EXPECT_EQ (valuesOf (report).size(), 59);
    EXPECT_EQ (column (report, "samplesSinceAcceptedHit"), "4464");
    EXPECT_EQ (column (report, "block"), "321");
    EXPECT_EQ (column (report, "streamSample"), "-1");
    EXPECT_EQ (column (report, "timingSample"), "-1");
    EXPECT_EQ (column (report, "sampleRate"), "44100.000000000");

    log.flush (322, 44100.0f);  // nothing waiting and nothing dropped: no line
    EXPECT_EQ (linesOf (logFile()).size(), lines.size());
}

TEST_F (DebugLogFixture, SecondInstanceNeitherTakesOverNorDeletesAnOpenLog)
{
    DetectionDebugLog first;
    ASSERT_TRUE (first.open (logFile()));
    first.pushSignalRow (DebugSignalRow());
    first.flush (1, 48000.0f);

    {
        // The inner scope destroys this instance while the first still has the file open, so its
        // destructor is tested along with its failed open.
        DetectionDebugLog second;
        EXPECT_FALSE (second.open (logFile()));
        EXPECT_FALSE (second.isEnabled());
        second.pushSignalRow (DebugSignalRow());  // off: counted as dropped, nothing written
        EXPECT_EQ (second.getDroppedRowCount(), 1);
        second.flush (1, 48000.0f);
    }

    first.pushSignalRow (DebugSignalRow());
    first.flush (2, 48000.0f);
    EXPECT_EQ (linesOf (logFile()).size(), 3);  // header and both rows of the first instance

    first.close (3, 48000.0f);
    DetectionDebugLog successor;  // a released log may be taken over and starts afresh
    ASSERT_TRUE (successor.open (logFile()));
    // Only the header is left: opening a released log discards the previous owner's rows instead
    // of appending to them.
    EXPECT_EQ (linesOf (logFile()).size(), 1);
}

TEST_F (DebugLogFixture, UnopenableOrEmptyPathLeavesTheLogOff)
{
    ASSERT_TRUE (folder.createDirectory());
    const auto blocker = folder.getChildFile ("not-a-folder");
    ASSERT_TRUE (blocker.replaceWithText ("x"));

    // The first path has a regular file where its parent folder should be, so the folder cannot be
    // created; the second is the null file.
    for (const auto& file : { blocker.getChildFile ("detection-signal-debug.csv"), juce::File() })
    {
        DetectionDebugLog log;
        EXPECT_FALSE (log.open (file));
        for (int i = 0; i < 3; ++i)
            log.pushSignalRow (DebugSignalRow());
        EXPECT_EQ (log.getDroppedRowCount(), 3);  // no ring is allocated while off
        log.flush (1, 48000.0f);
        log.close (1, 48000.0f);
    }

    // The failed open must not have replaced or emptied the file standing in its way.
    EXPECT_EQ (blocker.loadFileAsString(), "x");
}

TEST_F (DebugLogFixture, PushesNeitherAllocateNorLockWithOrWithoutAFile)
{
    if (! RealtimeCounters::isAvailable())
        GTEST_SKIP() << RealtimeCounters::unavailableReason();

    DetectionDebugLog on, off;
    ASSERT_TRUE (on.open (logFile()));

    // Counting starts after open, which may allocate, and stops before the expectations, so the
    // figures cover just the loop.
    RealtimeCounters::start();
    // 70000 pushes exceed the 65536 slots, so both storing a row and refusing one are measured,
    // next to the path of a log that was never opened.
    for (int i = 0; i < 70000; ++i)  // fills the ring and drops
    {
        on.pushSignalRow (DebugSignalRow());
        off.pushSignalRow (DebugSignalRow());
        on.pushEvent (DebugEvent());
    }
    const auto counts = RealtimeCounters::stop();

    EXPECT_EQ (counts.allocations, 0);
    EXPECT_EQ (counts.frees, 0);
    EXPECT_EQ (counts.locks, 0);
    EXPECT_EQ (off.getDroppedRowCount(), 70000);
}

TEST (DebugLogPath, FixedPathComesFromTheBuild)
{
    const juce::String configured (KESTORPAD_DEBUG_LOG_PATH);
    if (configured.isEmpty())
        EXPECT_EQ (DetectionDebugLog::getFixedLogFile(), juce::File());
    else
        EXPECT_EQ (DetectionDebugLog::getFixedLogFile(), juce::File (configured));
}

TEST (DebugLogEvents, EventPushIsInertAndKindsHaveTheirNames)
{
    DetectionDebugLog log;
    log.pushEvent (DebugEvent());
    EXPECT_EQ (log.getRowsWaiting(), 0u);

    EXPECT_STREQ (debugEventKindName ((int32_t) DebugEventKind::probe), "probe");
    EXPECT_STREQ (debugEventKindName ((int32_t) DebugEventKind::thresholdCross), "threshold_cross");
    EXPECT_STREQ (debugEventKindName ((int32_t) DebugEventKind::droppedRows), "dropped_rows");
    // The function takes a plain integer, so values outside the enum, negative ones included, must
    // map to a name too.
    EXPECT_STREQ (debugEventKindName (42), "unknown");
    EXPECT_STREQ (debugEventKindName (-1), "unknown");
}

// The timer and releaseResources may flush at the same time while the audio
// thread keeps pushing: every row must land exactly once, in order.
TEST_F (DebugLogFixture, TsanConcurrentFlushesWriteEveryRowOnceInOrder)
{
    DetectionDebugLog log;
    ASSERT_TRUE (log.open (logFile()));
    // Fewer rows than the ring's 65536 slots, so none can be dropped even if the flushing threads
    // never get to run. A missing row is then a real loss.
    constexpr int total = 20000;
    std::atomic<bool> producing { true };

    std::thread producer ([&]
    {
        for (int i = 0; i < total; ++i)
        {
            DebugSignalRow row;
            row.streamSample = i;
            log.pushSignalRow (row);
            if (i % 1000 == 0)
                std::this_thread::yield();
        }
        producing = false;
    });

    // Both threads run this same loop on one log, so their flushes compete for the same waiting
    // rows.
    auto flusher = [&] { while (producing) log.flush (0, 48000.0f); };
    std::thread timer (flusher), host (flusher);
    producer.join();
    timer.join();
    host.join();
    // Rows pushed after the last flush of either thread are still in the ring; close has to write
    // them for the count below to hold.
    log.close (0, 48000.0f);

    const auto lines = linesOf (logFile());
    ASSERT_EQ (lines.size(), total + 1);
    // Row i sits on line i + 1, after the header. A lost, repeated or swapped row breaks the
    // match, and ASSERT stops at the first one instead of reporting thousands.
    for (int i = 0; i < total; ++i)
        ASSERT_EQ (column (lines[i + 1], "streamSample"), juce::String (i)) << "line " << i + 1;
}
