/*
 * Sorts lists of paths into accepted, skipped and duplicate files and checks the single message
 * that each call returns. The fixture helpers write small real files, or WAV headers that claim
 * far more audio than follows them, and hand back full paths for scanSampleFiles. Its second
 * argument is the host rate; with 0.0 the expected sizes are those at the file's own rate. Decoded
 * size counts four bytes per frame and channel, whatever the bit depth on disk. The last test
 * sends its list through the processor instead, where the number of files is limited too.
 */
#include <gtest/gtest.h>
#include "TestPlatform.h"
#include "SampleFileFixtures.h"
#include "SampleFileScan.h"
#include "ProcessorTestSupport.h"

// The header-only check every sample file passes: counters, limits to the
// frame and byte, refusal texts and the one summary message per call.

using kestorpad::ImportReport;
using kestorpad::SampleFileScan::scanSampleFiles;

namespace
{
struct SampleFileScan : ::testing::Test
{
    // The initializer runs each time a test constructs the fixture, so a test starts with an empty
    // folder named after itself.
    juce::File folder = intaketest::scratchFolder (::testing::UnitTest::GetInstance()->current_test_info()->name());

    juce::String wav (const juce::String& name, double rate = 48000.0, int frames = 480, int channels = 1)
    {
        const auto file = folder.getChildFile (name);
        EXPECT_TRUE (intaketest::writeAudioFile (file, rate, channels, frames, 16));
        return file.getFullPathName();
    }

    // The header describes 16-bit audio, so its data length is half the decoded size: 13107200
    // mono frames are 26214400 bytes in the header and 52428800 decoded.
    juce::String claiming (const juce::String& name, juce::int64 rate, int channels, juce::uint64 frames, bool rf64 = false)
    {
        const auto file = folder.getChildFile (name);
        intaketest::writeClaimingWav (file, rate, channels, 16, frames, rf64);
        return file.getFullPathName();
    }

    juce::String text (const juce::String& name, const juce::String& content = "not audio")
    {
        const auto file = folder.getChildFile (name);
        file.replaceWithText (content);
        return file.getFullPathName();
    }
};
} // namespace

TEST_F (SampleFileScan, EmptyListAndSingleRefusalKeepTheRefusalText)
{
    const auto none = scanSampleFiles ({}, 0.0);
    EXPECT_EQ (none.requestedCount, 0);
    EXPECT_TRUE (none.acceptedFiles.isEmpty());
    EXPECT_EQ (none.message, "No supported sample files.");

    // A single refused file gets a sentence with its own name and reason; the counted summary is
    // for longer lists.
    const auto one = scanSampleFiles ({ text ("loop.ogg") }, 0.0);
    EXPECT_EQ (one.skippedCount, 1);
    EXPECT_EQ (one.unsupportedCount, 1);
    EXPECT_EQ (one.message, "Skipped: \"loop.ogg\" is not a supported sample file.");
}

TEST_F (SampleFileScan, DuplicatesIgnoreLetterCaseAndAreNeitherAcceptedNorSkipped)
{
    const auto path = wav ("Kick.wav");
    const auto missing = folder.getChildFile ("gone.wav").getFullPathName();
    // Upper-cases the whole path and then puts the original folder back, so only the file name
    // differs, as KICK.WAV against Kick.wav. The missing file is repeated fully in upper case,
    // which shows that duplicates are found for unreadable files too.
    const auto report = scanSampleFiles ({ path, path.toUpperCase().replace (folder.getFullPathName().toUpperCase(), folder.getFullPathName()),
                                           missing, missing.toUpperCase() }, 0.0);
    EXPECT_EQ (report.requestedCount, 4);
    EXPECT_EQ (report.acceptedFiles, juce::StringArray (path));
    // The four requests add up as one accepted, one skipped and two duplicates, and the message
    // leaves the duplicates out.
    EXPECT_EQ (report.duplicateCount, 2);
    EXPECT_EQ (report.skippedCount, 1);
    EXPECT_EQ (report.unreadableCount, 1);
    EXPECT_EQ (report.message, "Ready: 1 file. Skipped 1 file unreadable.");
}

TEST_F (SampleFileScan, ExtensionsInAnyCaseAndUnreadablePaths)
{
    const auto upper = wav ("KICK.WAV");
    const auto aiff = folder.getChildFile ("tom.AIFF");
    ASSERT_TRUE (intaketest::writeAudioFile (aiff, 44100.0, 2, 100, 24));
    const auto fifo = folder.getChildFile ("pipe.wav").getFullPathName();
    // The skip leaves the whole test, so the folder, Windows and accepted-file checks below don't
    // run either on a platform without FIFOs.
    if (! testplatform::hasFifos())
        GTEST_SKIP() << testplatform::noFifos;
    ASSERT_TRUE (testplatform::makeFifo (fifo.toStdString()));

    // A FIFO would block the open forever; a folder, relative and Windows text name nothing.
    for (const auto& path : { fifo, folder.getFullPathName(), juce::String ("kick.wav"), juce::String ("C:\\Kits\\snare.wav"),
                              juce::String(), juce::String ("/dev/zero") })
    {
        const auto report = scanSampleFiles ({ path }, 0.0);
        EXPECT_EQ (report.unreadableCount, 1) << path;
        EXPECT_TRUE (report.message.endsWith ("\" could not be read.")) << report.message;
    }

    const auto windows = scanSampleFiles ({ "C:\\Kits\\snare.wav" }, 0.0);
    // The text names only the part after the last backslash, even where a backslash is no path
    // separator.
    EXPECT_EQ (windows.message, "Skipped: \"snare.wav\" could not be read.");

    const auto accepted = scanSampleFiles ({ upper, aiff.getFullPathName() }, 0.0);
    EXPECT_EQ (accepted.acceptedFiles.size(), 2);
    // The mono file counts 480 * 4 = 1920 bytes and the stereo one 2 * 100 * 4 = 800, 2720
    // together. The 24-bit file still counts four bytes per sample.
    EXPECT_EQ (accepted.totalDecodedBytes, 480 * 4 + 2 * 100 * 4);
    EXPECT_EQ (accepted.message, "Ready: 2 files.");
}

TEST_F (SampleFileScan, CorruptAndMislabelledHeadersAreUnreadable)
{
    const auto mp3AsWav = folder.getChildFile ("tone.wav");
    ASSERT_TRUE (intaketest::fixture ("tone-44k-mono.mp3").copyFileTo (mp3AsWav));
    const auto truncatedFlac = folder.getChildFile ("cut.flac");
    ASSERT_TRUE (intaketest::writeAudioFile (truncatedFlac, 48000.0, 1, 4800, 16, intaketest::hitAfter (0, 0.5f, 48000.0)));
    juce::MemoryBlock head;
    truncatedFlac.loadFileAsData (head);
    // Twenty bytes keep the FLAC marker and the first block header, 4 bytes each, but only 12 of
    // the 34 bytes of stream information, so the length and format can't be read in full.
    truncatedFlac.replaceWithData (head.getData(), 20);

    const auto manyChannels = claiming ("wide.wav", 48000, 4000, 10);
    const auto noFrames = claiming ("empty.wav", 48000, 1, 0);

    for (const auto& path : { mp3AsWav.getFullPathName(), truncatedFlac.getFullPathName(), manyChannels, noFrames, text ("fake.flac") })
    {
        const auto report = scanSampleFiles ({ path }, 0.0);
        EXPECT_EQ (report.unreadableCount, 1) << path;
        EXPECT_TRUE (report.acceptedFiles.isEmpty()) << path;
    }
}

TEST_F (SampleFileScan, DurationAndSizeLimitsHoldToTheFrameAndByte)
{
    struct Case { const char* name; juce::int64 rate; int channels; juce::uint64 frames; bool rf64; const char* message; };
    // The accepted rows sit exactly on a limit: 1440000 / 48000 is 30 s, and 13107200 * 4 is 50
    // MiB. The high rate of 441000 keeps the size rows below 30 s, so that only the size can
    // refuse them. Seconds are rounded up in the text: 2^40 frames at 48000 last 22906492.2 s,
    // shown as 381774:53. The last row lasts only about 2.1 s but would decode to 16 GiB.
    const Case cases[] = {
        { "thirty.wav", 48000, 1, 1440000, false, "Ready: 1 file." },
        { "long.wav", 48000, 1, 1440049, false, "Skipped: \"long.wav\" is 00:31. Max 00:30." },
        { "fifty.wav", 441000, 1, 13107200, false, "Ready: 1 file." },
        { "big.wav", 441000, 1, 13107201, false, "Skipped: \"big.wav\" is 50 MB decoded. Max 50 MB." },
        { "wide.wav", 441000, 2, 6600000, false, "Skipped: \"wide.wav\" is 50.354 MB decoded. Max 50 MB." },
        { "endless.wav", 48000, 1, (juce::uint64) 1 << 40, true, "Skipped: \"endless.wav\" is 381774:53. Max 00:30." },
        { "huge.wav", 2000000000, 1, (juce::uint64) 1 << 32, true, "Skipped: \"huge.wav\" is too large to load." },
    };

    for (const auto& c : cases)
    {
        const auto report = scanSampleFiles ({ claiming (c.name, c.rate, c.channels, c.frames, c.rf64) }, 0.0);
        EXPECT_EQ (report.message, c.message) << c.name;
    }
}

TEST_F (SampleFileScan, ConversionToTheHostRateCountsTowardsTheLimits)
{
    // 30 s of five channels: 26.5 MB at 44.1 kHz grows beyond 50 MiB at 96 kHz, where it would be held.
    const auto path = claiming ("grows.wav", 44100, 5, 1323000);
    const auto atFileRate = scanSampleFiles ({ path }, 44100.0);
    EXPECT_EQ (atFileRate.acceptedFiles.size(), 1);
    EXPECT_EQ (atFileRate.totalDecodedBytes, 26460000);

    // At 96 kHz the 1323000 frames become 2880000, and 2880000 * 5 * 4 = 57600000 bytes, or
    // 54.9316 MiB. The same file passed at its own rate, so the limit applies to the converted
    // size.
    const auto atHostRate = scanSampleFiles ({ path }, 96000.0);
    EXPECT_EQ (atHostRate.tooLargeCount, 1);
    EXPECT_EQ (atHostRate.message, "Skipped: \"grows.wav\" is 54.9316 MB decoded. Max 50 MB.");
}

TEST_F (SampleFileScan, BinTotalAndSummaries)
{
    // 512 MiB exactly: eleven files of 12,000,000 frames and one to make up the rest.
    juce::StringArray files;
    for (int i = 0; i < 11; ++i)
        files.add (claiming ("part" + juce::String (i) + ".wav", 441000, 1, 12000000));
    // The eleven files take 528000000 bytes, which leaves 8870912 bytes, or 2217728 mono frames.
    // Each file stays below the 50 MiB and 30 s limits, so only the total is tested.
    const juce::uint64 rest = (536870912 - 11 * 48000000) / 4;
    files.add (claiming ("rest.wav", 441000, 1, rest));

    const auto exact = scanSampleFiles (files, 0.0);
    EXPECT_EQ (exact.totalDecodedBytes, 536870912);
    EXPECT_FALSE (exact.binTooLarge);

    auto over = files;
    // A single frame adds four bytes and breaks the total limit, though the rounded text still
    // reads 512 MB. The files stay in the accepted list, and the BIN message takes the place of
    // the summary, so notes.txt isn't mentioned.
    over.add (claiming ("one.wav", 441000, 1, 1));
    over.add (text ("notes.txt"));
    const auto tooLarge = scanSampleFiles (over, 0.0);
    EXPECT_TRUE (tooLarge.binTooLarge);
    EXPECT_EQ (tooLarge.acceptedFiles.size(), 13);
    EXPECT_EQ (tooLarge.message, "BIN too large: 512 MB decoded. Max 512 MB.");

    // The reasons come in a fixed order, unreadable before unsupported here, although the
    // unsupported files stand first in the list.
    const auto mixed = scanSampleFiles ({ text ("a.ogg"), text ("b.mid"), folder.getChildFile ("gone.wav").getFullPathName(), wav ("ok.wav") }, 0.0);
    EXPECT_EQ (mixed.message, "Ready: 1 file. Skipped 1 file unreadable, 2 files unsupported.");

    const auto refusedOnly = scanSampleFiles ({ text ("a.ogg"), text ("b.mid"), claiming ("long.wav", 48000, 1, 2000000) }, 0.0);
    EXPECT_EQ (refusedOnly.message, "Skipped 3 files. 1 file too long, 2 files unsupported.");
}

// The prefix keeps these folders apart from those of the scan tests, which use the bare test name.
struct CheckSampleFiles : ProcessorTest::ProcessorFixture
{
    juce::File folder = intaketest::scratchFolder (juce::String ("check-sample-files-") + ::testing::UnitTest::GetInstance()->current_test_info()->name());
};

TEST_F (CheckSampleFiles, SixtyOneFilesAreRefusedByTheLayoutPreCheck)
{
    juce::StringArray files;
    // Each file holds 48 mono frames, or 192 decoded bytes, so the count is what refuses the list
    // and not its size.
    for (int i = 0; i < 61; ++i)
    {
        const auto file = folder.getChildFile ("hit" + juce::String (i) + ".wav");
        ASSERT_TRUE (intaketest::writeAudioFile (file, 48000.0, 1, 48, 16));
        files.add (file.getFullPathName());
    }

    const auto full = processor.checkSampleFiles (files);
    EXPECT_TRUE (full.tagError);
    EXPECT_EQ (full.message, "BIN full. Maximum 60 samples.");

    // Removes the last path, index 60, and the remaining 60 files fit exactly.
    files.remove (60);
    const auto fits = processor.checkSampleFiles (files);
    EXPECT_FALSE (fits.tagError);
    EXPECT_EQ (fits.message, "Ready: 60 files.");
}
