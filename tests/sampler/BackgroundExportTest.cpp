// The export as it runs beside the window: on a thread of its own, file by
// file, with a CANCEL that stops after the current file, takes recorded while
// it writes, and a processor that goes while it writes.
#include "ExportFileGate.h"
#include "SamplerRig.h"

#include <thread>

namespace juce
{
bool dispatchNextMessageOnSystemQueue (bool returnIfNoPendingMessages);
}

namespace
{
using Processor = TovaruautosamplerAudioProcessor;

juce::File emptyScratchFolder (const juce::String& name)
{
    auto folder = juce::File (TEST_SCRATCH_DIR).getChildFile ("background-export").getChildFile (name);
    folder.deleteRecursively();
    return folder;
}

int countWavFilesBelow (const juce::File& folder)
{
    return folder.findChildFiles (juce::File::findFiles, true, "*.wav").size();
}

// Three takes of slot 0 (mono) and slot 1 (stereo): six files, each written
// only when the test lets the gate open for it.
class ExportBesideTheWindow : public ::testing::Test
{
protected:
    ExportBesideTheWindow()
    {
        processor().setSlotInput (1, 1, true);
        rig.learnSilence();
        rig.arm();
        rig.recordHits ({ 0.3f, 0.9f, 0.6f });
        processor().setExportFileWriterForTesting (gate.writer());
    }

    // A test that failed with a file held still ends its export: the processor
    // stops it after that file as it goes.
    ~ExportBesideTheWindow() override { gate.allow (1000); }

    Processor& processor() { return rig.processor; }

    bool start (const juce::File& folder)
    {
        return processor().startExport (folder, "kit", false, [this] (const Processor::ExportResult& r)
        {
            finishedOnMessageThread = juce::MessageManager::getInstance()->isThisTheMessageThread();
            result = r;
        });
    }

    // Runs posted messages until the export has reported its end.
    bool waitForResult()
    {
        const auto end = juce::Time::getMillisecondCounter() + 10000;
        while (! result.has_value() && juce::Time::getMillisecondCounter() < end)
        {
            juce::dispatchNextMessageOnSystemQueue (true);
            juce::Thread::sleep (1);
        }
        return result.has_value();
    }

    bool waitForWritten (int files)
    {
        const auto end = juce::Time::getMillisecondCounter() + 10000;
        while (processor().getExportProgress().written < files && juce::Time::getMillisecondCounter() < end)
            juce::Thread::sleep (1);
        return processor().getExportProgress().written >= files;
    }

    ExportFileGate gate;   // outlives the processor, whose export may still use it
    SamplerRig rig { 44100.0, 5 };
    std::optional<Processor::ExportResult> result;
    bool finishedOnMessageThread = false;
};
} // namespace

TEST_F (ExportBesideTheWindow, CountsFileByFileAndReportsOnTheMessageThread)
{
    const auto folder = emptyScratchFolder ("progress");
    ASSERT_TRUE (start (folder));
    EXPECT_TRUE (processor().isExportRunning());
    EXPECT_FALSE (start (folder)) << "a second export started beside the first";

    for (int file = 1; file <= 6; ++file)
    {
        gate.allow (1);
        ASSERT_TRUE (waitForWritten (file));
        const auto progress = processor().getExportProgress();
        EXPECT_EQ (progress.written, file);
        EXPECT_EQ (progress.toWrite, 6);
        EXPECT_FALSE (progress.cancelling);
    }

    // The end is the message thread's to handle: until then it still runs.
    EXPECT_FALSE (result.has_value());
    EXPECT_TRUE (processor().isExportRunning());
    ASSERT_TRUE (waitForResult());
    EXPECT_TRUE (finishedOnMessageThread);
    EXPECT_FALSE (processor().isExportRunning());

    EXPECT_TRUE (result->allWritten);
    EXPECT_EQ (result->message, "Exported 6 / 6 WAV files");
    const auto& stats = result->stats;
    EXPECT_EQ (stats.written, 6);
    EXPECT_EQ (stats.attempted, 6);
    EXPECT_EQ (stats.toWrite, 6);
    EXPECT_EQ (stats.cells, 3);
    EXPECT_FALSE (stats.cancelled);
    EXPECT_EQ (stats.takesLeftOut, 0);
    EXPECT_FALSE (processor().hasUnexportedTakes.load());
    EXPECT_EQ (countWavFilesBelow (folder), 6);
}

TEST_F (ExportBesideTheWindow, CancelStopsAfterTheCurrentFileAndKeepsTheGuard)
{
    const auto folder = emptyScratchFolder ("cancel");
    ASSERT_TRUE (start (folder));
    gate.allow (2);
    ASSERT_TRUE (gate.waitUntilEntered (3));   // the third file is being written

    processor().cancelExport();
    EXPECT_TRUE (processor().getExportProgress().cancelling);
    gate.allow (1);
    ASSERT_TRUE (waitForResult());

    EXPECT_EQ (gate.filesEntered(), 3) << "a file was begun after CANCEL";
    EXPECT_FALSE (result->allWritten);
    const auto& stats = result->stats;
    EXPECT_TRUE (stats.cancelled);
    EXPECT_EQ (stats.written, 3);
    EXPECT_EQ (stats.attempted, 3);
    EXPECT_EQ (stats.toWrite, 6);
    EXPECT_TRUE (processor().hasUnexportedTakes.load());
    EXPECT_EQ (countWavFilesBelow (folder), 3);
    EXPECT_FALSE (processor().getExportProgress().cancelling);

    // The next export starts afresh and writes everything.
    result.reset();
    ASSERT_TRUE (start (folder));
    gate.allow (6);
    ASSERT_TRUE (waitForResult());
    EXPECT_TRUE (result->allWritten);
    EXPECT_EQ (result->stats.written, 6);
    EXPECT_FALSE (processor().hasUnexportedTakes.load());
}

TEST_F (ExportBesideTheWindow, ATakeRecordedWhileTheFilesAreWrittenIsLeftOutAndKeepsTheGuard)
{
    const auto folder = emptyScratchFolder ("meanwhile");
    ASSERT_TRUE (start (folder));
    ASSERT_TRUE (gate.waitUntilEntered (1));

    // The device thread stores a take while the export thread writes.
    rig.recordHits ({ 0.45f });
    ASSERT_EQ (rig.takeCount(), 4);
    gate.allow (6);
    ASSERT_TRUE (waitForResult());

    EXPECT_TRUE (result->allWritten);   // every file it set out to write
    EXPECT_EQ (result->stats.written, 6);
    EXPECT_EQ (result->stats.cells, 3);
    EXPECT_EQ (result->stats.takesLeftOut, 1);
    EXPECT_EQ (result->stats.takesStoredMeanwhile, 1);
    EXPECT_TRUE (processor().hasUnexportedTakes.load());
    EXPECT_EQ (gate.filesEntered(), 6);
}

TEST_F (ExportBesideTheWindow, AProcessorThatGoesStopsItsExportAfterTheCurrentFile)
{
    auto other = std::make_unique<SamplerRig> (44100.0, 2);
    other->learnSilence();
    other->arm();
    other->recordHits ({ 0.3f, 0.6f, 0.9f });
    ExportFileGate otherGate;
    other->processor.setExportFileWriterForTesting (otherGate.writer());

    bool finished = false;
    const auto folder = emptyScratchFolder ("gone");
    ASSERT_TRUE (other->processor.startExport (folder, "kit", false, [&] (auto&) { finished = true; }));
    ASSERT_TRUE (otherGate.waitUntilEntered (1));

    // The first file is let through only while the processor is going away.
    std::thread opener ([&] { juce::Thread::sleep (50); otherGate.allow (3); });
    other.reset();
    opener.join();

    for (int i = 0; i < 100; ++i)
        juce::dispatchNextMessageOnSystemQueue (true);
    EXPECT_FALSE (finished);
    EXPECT_EQ (otherGate.filesEntered(), 1);
    EXPECT_EQ (countWavFilesBelow (folder), 1);
}
