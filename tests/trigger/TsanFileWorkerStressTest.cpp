#include <gtest/gtest.h>
#include "files/FileWorker.h"
#include "SampleFileFixtures.h"
#include "SamplePreparation.h"
#include <atomic>
#include <thread>

// The file worker under ThreadSanitizer (built in the TSan tree, named Tsan*): jobs that read
// real sample files, submitted, superseded and cancelled from one thread while the worker runs
// them, their results taken and applied on the submitting thread. Every result applied belongs
// to a job not cancelled before it finished, nothing is applied twice, and the worker ends
// cleanly with jobs still queued.

using kestorpad::FileWorker;

TEST (TsanFileWorkerStress, JobsSubmittedCancelledAndAppliedFromTheWindowThreadNeverRace)
{
    const auto folder = intaketest::scratchFolder ("tsan-file-worker");
    juce::StringArray files;
    for (int i = 0; i < 4; ++i)
    {
        const auto file = folder.getChildFile ("hit" + juce::String (i) + ".wav");
        ASSERT_TRUE (intaketest::writeAudioFile (file, 48000.0, 1, 1200, 16, intaketest::hitAfter (0, 0.3f, 48000.0)));
        files.add (file.getFullPathName());
    }

    int applied = 0, decodedSamples = 0;
    std::atomic<int> ran { 0 };

    {
        FileWorker worker;

        for (int round = 0; round < 303; ++round)
        {
            // The last three are neither superseded nor cancelled: they are applied.
            const auto lane = round % 3 == 0 && round < 300 ? FileWorker::Lane::browser : FileWorker::Lane::bin;

            worker.submit (lane, [&ran, &decodedSamples, files] (kestorpad::FileJobContext& job) -> FileWorker::Apply
            {
                ++ran;
                kestorpad::PreparationWatch watch { [&job] { return job.isCancelled(); },
                                                    [&job] (int done, int total) { job.setProgress (done, total); } };
                auto prepared = std::make_shared<kestorpad::PreparedSamples> (
                    kestorpad::prepareSampleFiles (files, 48000.0, false, true, watch));
                return [prepared, &decodedSamples] { decodedSamples += (int) prepared->decoded.size(); };
            });

            if (round % 7 == 0 && round < 300)
                worker.cancel (FileWorker::Lane::bin);

            if (round % 50 == 49 && round < 300)
                worker.cancelAll();

            (void) worker.getProgress();

            for (auto& apply : worker.takeFinished())
            {
                apply();
                ++applied;
            }
        }

        ASSERT_TRUE (worker.waitUntilIdle (60000));

        for (auto& apply : worker.takeFinished())
        {
            apply();
            ++applied;
        }

        EXPECT_FALSE (worker.hasWork());
        EXPECT_GE (applied, 3);
        EXPECT_LE (applied, ran.load());

        // Left with work queued: the worker's end cancels it and waits for the running job.
        for (int i = 0; i < 20; ++i)
            worker.submit (FileWorker::Lane::bin, [files] (kestorpad::FileJobContext&) -> FileWorker::Apply
            {
                kestorpad::prepareSampleFiles (files, 48000.0, false, true);
                return [] {};
            });
    }

    // Each applied result decoded every file, except those cancelled part-way (which are never applied).
    EXPECT_EQ (decodedSamples, applied * files.size());
}
