/*
 * Exports recorded takes to real WAV files in scratch folders and compares what lands on disk with
 * the takes in memory. The fixture records three hits for two slots, so a full export gives six
 * files; its tests then change gains, grid, slots or the state of the disk, export, and look at
 * the files, the stats and the flag for unexported takes. Naming is checked on its own and then
 * through a whole export with awkward slot names.
 */
#include "SamplerRig.h"
#include "ExportNaming.h"

#include "TestPlatform.h"
#include <juce_audio_formats/juce_audio_formats.h>
#ifndef _WIN32
 #include <csignal>
 #include <sys/resource.h>
#endif

namespace
{
using Processor = TovaruautosamplerAudioProcessor;

// 2 to the power 23 is 8388608, so this is one step of a signed 24-bit sample with full scale at
// 1.0; the comparisons allow that much for rounding.
constexpr float oneLsb24 = 1.0f / 8388608.0f;

juce::File scratchFolder (const juce::String& name)
{
    auto folder = juce::File (TEST_SCRATCH_DIR).getChildFile ("export").getChildFile (name);
    folder.deleteRecursively();
    folder.createDirectory();
    return folder;
}

struct WavContent
{
    juce::AudioBuffer<float> audio;
    int bits = 0;
    double rate = 0.0;
};

WavContent readWav (const juce::File& file)
{
    WavContent content;
    juce::WavAudioFormat format;
    // release() hands the stream over to the format, and true tells it to delete the stream if it
    // cannot open it; after success the reader owns the stream.
    std::unique_ptr<juce::AudioFormatReader> reader (format.createReaderFor (file.createInputStream().release(), true));
    if (reader == nullptr)
        return content;

    content.bits = (int) reader->bitsPerSample;
    content.rate = reader->sampleRate;
    content.audio.setSize ((int) reader->numChannels, (int) reader->lengthInSamples);
    reader->read (&content.audio, 0, (int) reader->lengthInSamples, 0, true, true);
    return content;
}

// Largest difference between a file channel and gain times a take channel.
float maxDifference (const WavContent& file, int fileChannel, const juce::AudioBuffer<float>& take, int takeChannel, float gain)
{
    float worst = 0.0f;
    // The loop runs over the take's length, so the file must hold at least as many samples.
    for (int i = 0; i < take.getNumSamples(); ++i)
        worst = std::max (worst, std::abs (file.audio.getSample (fileChannel, i) - gain * take.getSample (takeChannel, i)));
    return worst;
}

juce::StringArray relativePathsBelow (const juce::File& root)
{
    juce::StringArray paths;
    // Hidden files count too: a temporary file left behind would be one.
    for (const auto& entry : juce::RangedDirectoryIterator (root, true, "*", juce::File::findFilesAndDirectories))
        paths.add (entry.getFile().getRelativePathFrom (root).replaceCharacter ('\\', '/'));
    paths.sort (false);
    return paths;
}

// Three hits recorded on slot 0 (mono, input 0) and slot 1 (stereo, inputs
// 1 and 2), at different levels per input so every channel is distinct.
class ExportRig : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Slot 1 starts at input 1 and is stereo, which makes inputs 1 and 2 its pair. This has to
        // come before recording, so that the takes include those channels.
        rig.processor.setSlotInput (1, 1, true);
        record ({ 0.3f, 0.9f, 0.6f });
    }

    void record (const std::vector<float>& amplitudes)
    {
        rig.learnSilence();
        rig.arm();
        // The five factors give each input its own level and input 2 a reversed sign, so a swapped
        // channel or a lost sign shows up in the sample comparison. Takes add up over repeated
        // calls.
        rig.recordHits (amplitudes, { 1.0f, 0.5f, -0.25f, 0.7f, 0.4f });
    }

    bool exportTo (const juce::File& folder, const juce::String& base, bool includeInactive = false)
    {
        return rig.processor.exportCellsToWav (folder, base, includeInactive, message, &stats);
    }

    SamplerRig rig { 44100.0, 5 };
    juce::String message;
    Processor::ExportStats stats;
};
} // namespace

TEST_F (ExportRig, WritesTheTreeAs24BitFilesThatReadBackSampleExact)
{
    ASSERT_EQ (rig.takeCount(), 3);
    const auto folder = scratchFolder ("tree").getChildFile ("Kit");
    rig.processor.slots[1].outputGainDb = -68.0f;

    ASSERT_TRUE (exportTo (folder, folder.getFileName()));
    EXPECT_EQ (message, "Exported 6 / 6 WAV files");
    EXPECT_EQ (stats.written, 6);
    EXPECT_EQ (stats.attempted, 6);
    EXPECT_EQ (stats.cells, 3);
    EXPECT_FALSE (rig.processor.hasUnexportedTakes.load());

    EXPECT_EQ (relativePathsBelow (folder), juce::StringArray ({
        "SLOT1", "SLOT1/Kit_SLOT1_v01_rr01.wav", "SLOT1/Kit_SLOT1_v01_rr02.wav", "SLOT1/Kit_SLOT1_v01_rr03.wav",
        "SLOT2", "SLOT2/Kit_SLOT2_v01_rr01.wav", "SLOT2/Kit_SLOT2_v01_rr02.wav", "SLOT2/Kit_SLOT2_v01_rr03.wav" }));

    // 10^(-68/20) is about 0.0004, some 3300 steps of 24 bits at full scale: quiet, yet far above
    // the one-step tolerance.
    const auto quietGain = std::pow (10.0f, -68.0f / 20.0f);
    float previousPeak = 0.0f;

    for (const auto& cell : rig.processor.snapshotFilledCells())
    {
        // Rows count from 0 and file numbers from 1: row 0 is "_v01_rr01.wav". The written-out
        // zero works for rows up to 8.
        const auto suffix = "_v01_rr0" + juce::String (cell.row + 1) + ".wav";
        const auto& take = *cell.take.audio;

        const auto mono = readWav (folder.getChildFile ("SLOT1/Kit_SLOT1" + suffix));
        ASSERT_EQ (mono.audio.getNumChannels(), 1);
        EXPECT_EQ (mono.bits, 24);
        EXPECT_EQ (mono.rate, 44100.0);
        ASSERT_EQ (mono.audio.getNumSamples(), take.getNumSamples());
        EXPECT_LE (maxDifference (mono, 0, take, cell.take.slotStartChannel[0], 1.0f), oneLsb24);

        const auto stereo = readWav (folder.getChildFile ("SLOT2/Kit_SLOT2" + suffix));
        ASSERT_EQ (stereo.audio.getNumChannels(), 2);
        for (int ch = 0; ch < 2; ++ch)
            EXPECT_LE (maxDifference (stereo, ch, take, cell.take.slotStartChannel[1] + ch, quietGain), oneLsb24);
        EXPECT_GT (stereo.audio.getMagnitude (0, 0, stereo.audio.getNumSamples()), 0.0f);

        // The quietest take lies in row 01.
        const auto peak = mono.audio.getMagnitude (0, 0, mono.audio.getNumSamples());
        // The hits came in as 0.3, 0.9, 0.6, so rising peaks show cells sorted by level, not by
        // time; the snapshot must list the rows in ascending order for this.
        EXPECT_GT (peak, previousPeak);
        previousPeak = peak;
    }
}

TEST_F (ExportRig, ExportingAgainReplacesTheFilesAndLeavesNoTemporaryFiles)
{
    const auto folder = scratchFolder ("again");
    // A blank base name becomes "autosample", here for " " and below for "", so both exports aim
    // at the same paths.
    ASSERT_TRUE (exportTo (folder, " "));
    const auto file = folder.getChildFile ("SLOT1/autosample_SLOT1_v01_rr01.wav");
    const auto before = readWav (file);

    rig.processor.slots[0].outputGainDb = -6.0f;
    ASSERT_TRUE (exportTo (folder, ""));
    const auto after = readWav (file);

    // -6 dB is a factor of about 0.501, so the new peak is about half the old one; a file left
    // from the first export would miss it.
    EXPECT_NEAR (after.audio.getMagnitude (0, 0, after.audio.getNumSamples()),
                 before.audio.getMagnitude (0, 0, before.audio.getNumSamples()) * std::pow (10.0f, -6.0f / 20.0f), 1.0e-5f);
    EXPECT_EQ (relativePathsBelow (folder).size(), 8);
    for (const auto& path : relativePathsBelow (folder))
        EXPECT_FALSE (path.endsWith (".part")) << path;
}

TEST_F (ExportRig, ReportsNothingToDoAndUnusableFolders)
{
    const auto root = scratchFolder ("refusals");
    const auto blocker = root.getChildFile ("plain-file");
    ASSERT_TRUE (blocker.replaceWithText ("x"));

    // The folder cannot be made: nothing is attempted, the system's reason is
    // kept, and the takes stay unexported.
    // The system's own words for the reason (Windows' end with a line break).
    struct Case { juce::File folder; const char* reason; };
   #ifdef _WIN32
    const Case cases[] = {
        { blocker, "File already exists." },
        { root.getChildFile (juce::String::repeatedString ("k", 300)), "File not found." },
    };
   #else
    const Case cases[] = {
        { blocker, "File exists" },
        { root.getChildFile (juce::String::repeatedString ("k", 300)), "File name too long" },
    };
   #endif
    for (const auto& c : cases)
    {
        EXPECT_FALSE (exportTo (c.folder, "Kit"));
        EXPECT_EQ (message, "Cannot create output folder");
        EXPECT_EQ (stats.attempted, 0);
        EXPECT_EQ (stats.firstFailure.trimEnd(), c.reason);
        EXPECT_EQ (rig.takeCount(), 3);
        EXPECT_TRUE (rig.processor.hasUnexportedTakes.load());
    }

    // Only slots that are active now: none of the recorded ones is.
    rig.processor.slots[0].enabled = false;
    rig.processor.slots[1].enabled = false;
    // Zero of zero files counts as failure and leaves the guard set; the same folder succeeds once
    // includeInactive is true.
    EXPECT_FALSE (exportTo (root.getChildFile ("inactive"), "Kit"));
    EXPECT_EQ (message, "Exported 0 / 0 WAV files");
    EXPECT_TRUE (rig.processor.hasUnexportedTakes.load());
    EXPECT_TRUE (exportTo (root.getChildFile ("inactive"), "Kit", true));

    rig.processor.clearAllTakes();
    EXPECT_FALSE (exportTo (root.getChildFile ("empty"), "Kit"));
    EXPECT_EQ (message, "No samples to export");
    EXPECT_EQ (stats.attempted, 0);
    EXPECT_EQ (stats.firstFailure, "");
}

TEST_F (ExportRig, NamesTheSystemsReasonForTheFirstFileThatFailed)
{
    // A folder in the place of one file, then of a whole slot folder's files.
    const auto folder = scratchFolder ("blocked");
    // The file "keep" gives the folder content, so putting a WAV in its place fails for this path
    // alone: the export goes on past it and writes the other five.
    ASSERT_TRUE (folder.getChildFile ("SLOT2/Kit_SLOT2_v01_rr02.wav/keep").create().wasOk());

    EXPECT_FALSE (exportTo (folder, "Kit"));
    EXPECT_EQ (stats.written, 5);
    EXPECT_EQ (stats.attempted, 6);
    EXPECT_EQ (stats.firstFailure, "Is a directory");
    EXPECT_TRUE (rig.processor.hasUnexportedTakes.load());
    EXPECT_TRUE (folder.getChildFile ("SLOT2/Kit_SLOT2_v01_rr02.wav/keep").existsAsFile());

    ASSERT_TRUE (exportTo (scratchFolder ("unblocked"), "Kit"));
    EXPECT_EQ (stats.firstFailure, "");
}

TEST_F (ExportRig, KeepsTheGuardForTakesThatWereNotExported)
{
    rig.processor.setGridSize (1, 1);
    ASSERT_TRUE (exportTo (scratchFolder ("partial"), "Kit"));
    EXPECT_EQ (stats.cells, 1);
    EXPECT_TRUE (rig.processor.hasUnexportedTakes.load());

    rig.processor.setGridSize (12, 5);
    ASSERT_TRUE (exportTo (scratchFolder ("partial"), "Kit"));
    EXPECT_FALSE (rig.processor.hasUnexportedTakes.load());
}

// A full disk is stood in for by a file size limit, which only POSIX systems have.
#ifndef _WIN32
TEST_F (ExportRig, AFailedWriteCountsAsFailedAndKeepsTheOldFile)
{
    const auto folder = scratchFolder ("full-disk");
    ASSERT_TRUE (exportTo (folder, "Kit"));
    const auto file = folder.getChildFile ("SLOT2/Kit_SLOT2_v01_rr01.wav");
    juce::MemoryBlock oldBytes;
    ASSERT_TRUE (file.loadFileAsData (oldBytes));

    // A fourth take makes 4 x 2 = 8 files to attempt and sets the guard again, which the full
    // export above had cleared.
    record ({ 0.45f });
    ASSERT_TRUE (rig.processor.hasUnexportedTakes.load());
    // A changed gain changes the bytes, so the comparison at the end can tell a kept file from a
    // rewritten one.
    rig.processor.slots[1].outputGainDb = -3.0f;

    // Files may not grow beyond 4 kB now, as on a nearly full disk.
    rlimit original {};
    getrlimit (RLIMIT_FSIZE, &original);
    // Exceeding the limit sends SIGXFSZ, which ends the process by default; with the signal
    // ignored, the write returns an error instead. So this comes before the limit is set.
    const auto previousHandler = std::signal (SIGXFSZ, SIG_IGN);
    rlimit small = original;
    // Lowers only the soft limit: an unprivileged process may raise it again as far as the hard
    // one. 4096 bytes hold about 1350 mono 24-bit samples.
    small.rlim_cur = 4096;
    setrlimit (RLIMIT_FSIZE, &small);

    const auto complete = exportTo (folder, "Kit");

    // The limit applies to the whole process, so it is lifted before the checks run, and while the
    // signal is still ignored.
    setrlimit (RLIMIT_FSIZE, &original);
    std::signal (SIGXFSZ, previousHandler);

    EXPECT_FALSE (complete);
    EXPECT_EQ (stats.attempted, 8);
    EXPECT_EQ (stats.written, 0);
    EXPECT_EQ (message, "Exported 0 / 8 WAV files");
    EXPECT_EQ (stats.firstFailure, "File too large");
    EXPECT_TRUE (rig.processor.hasUnexportedTakes.load());

    juce::MemoryBlock bytesNow;
    ASSERT_TRUE (file.loadFileAsData (bytesNow));
    EXPECT_EQ (bytesNow, oldBytes);
    for (const auto& path : relativePathsBelow (folder))
        EXPECT_FALSE (path.endsWith (".part")) << path;
}
#endif

// Separators, control characters, a leading tilde and characters such as : and ? are dropped:
// "../../etc" loses its slashes and becomes "....etc", a single component that climbs nowhere. A
// result that is blank or only dots gives way to the fallback.
TEST (ExportNames, MakesEveryNameOneSafePathComponent)
{
    const juce::String longName = juce::String::repeatedString (juce::String::fromUTF8 ("\xc3\xa9"), 300);
    const std::vector<std::pair<juce::String, juce::String>> cases {
        { "Kick In", "Kick In" },
        { "  Snare  ", "Snare" },
        { "", "FALLBACK" },
        { "   ", "FALLBACK" },
        { ".", "FALLBACK" },
        { "..", "FALLBACK" },
        { "...", "FALLBACK" },
        { "~", "FALLBACK" },
        { "~root", "root" },
        { "~/.ssh", ".ssh" },
        { "../../etc", "....etc" },
        { "a/b\\c", "abc" },
        { "Tom\t1\n\x7f", "Tom1" },
        { "Hat: \"open\" <1>?", "Hat open 1" },
        { ".hidden", ".hidden" },
    };

    for (const auto& [text, expected] : cases)
        EXPECT_EQ (makeSafeFileName (text, "FALLBACK"), expected) << text;

    const auto shortened = makeSafeFileName (longName, "FALLBACK");
    EXPECT_LE ((int) shortened.getNumBytesAsUTF8(), maxSafeNameBytes);
    // The limit counts bytes, not characters: half as many two-byte characters fit, and none may
    // be cut in the middle.
    EXPECT_EQ (shortened, juce::String::repeatedString (juce::String::fromUTF8 ("\xc3\xa9"), maxSafeNameBytes / 2));
}

TEST (ExportNames, GivesSlotsThatMeetInOneFolderDistinctFolders)
{
    const auto root = scratchFolder ("folder-names");
    root.getChildFile ("Taken").replaceWithText ("a file, not a folder");
    // A link to a folder elsewhere (Windows lets only privileged users make links).
#ifndef _WIN32
    ASSERT_TRUE (juce::File (TEST_SCRATCH_DIR).createSymbolicLink (root.getChildFile ("Elsewhere"), false));
#endif

    // The order of calls matters: the object remembers which slot owns a folder and compares names
    // without regard to case. On a clash it appends the slot index plus one, so slot 1 asking for
    // "KICK" after slot 0 took "Kick" gets "KICK_2".
    ExportFolderNames names (root);
    EXPECT_EQ (names.folderNameFor (0, "Kick"), "Kick");
    EXPECT_EQ (names.folderNameFor (1, "KICK"), "KICK_2");
    EXPECT_EQ (names.folderNameFor (2, "Kick"), "Kick_3");
    EXPECT_EQ (names.folderNameFor (0, "kick"), "kick");   // the same slot may keep its folder
    EXPECT_EQ (names.folderNameFor (1, "Kick"), "Kick_2");   // the folder this slot already owns
    EXPECT_EQ (names.folderNameFor (3, "Taken"), "Taken_4");
#ifndef _WIN32
    // A link is passed over even though it leads to a folder, because files put there would land
    // outside the root.
    EXPECT_EQ (names.folderNameFor (4, "Elsewhere"), "Elsewhere_5");
#endif
    EXPECT_EQ (names.folderNameFor (1, "KICK"), "KICK_2");  // stable per slot and name
}

TEST (ExportNamesEndToEnd, NeverWritesOutsideTheChosenFolder)
{
    const auto root = scratchFolder ("hostile");
    const auto home = root.getChildFile ("home");
    home.createDirectory();
    const auto savedHome = testplatform::userHome();
    // Home now lies below root, so a "~" that got expanded would leave its files where the last
    // loop finds them. The old value is put back at the end for later tests.
    testplatform::setUserHome (home.getFullPathName().toStdString());

    {
        // The braces end the rig's life while home still points into the scratch folder.
        SamplerRig rig (44100.0, 5);
        // "..", and "~" fall back to SLOT1 and SLOT2, "Kick:" loses its colon and takes Kick, slot
        // 3 then gets Kick_4, and "a/../../b" turns into a....b.
        const juce::String names[] { "..", "~", "Kick:", "Kick", "a/../../b" };
        for (int slot = 0; slot < 5; ++slot)
        {
            rig.processor.setSlotInput (slot, slot, false);
            rig.processor.setSlotName (slot, names[slot]);
        }
        rig.learnSilence();
        rig.arm();
        rig.recordHits ({ 0.5f });
        ASSERT_EQ (rig.takeCount(), 1);

        juce::String message;
        const auto folder = root.getChildFile ("chosen");
        EXPECT_TRUE (rig.processor.exportCellsToWav (folder, "~", false, message));
        EXPECT_EQ (message, "Exported 5 / 5 WAV files");

        EXPECT_EQ (relativePathsBelow (folder), juce::StringArray ({
            "Kick", "Kick/autosample_Kick_v01_rr01.wav", "Kick_4", "Kick_4/autosample_Kick_4_v01_rr01.wav",
            "SLOT1", "SLOT1/autosample_SLOT1_v01_rr01.wav", "SLOT2", "SLOT2/autosample_SLOT2_v01_rr01.wav",
            "a....b", "a....b/autosample_a....b_v01_rr01.wav" }));
    }

    testplatform::setUserHome (savedHome);
    for (const auto& path : relativePathsBelow (root))
        EXPECT_TRUE (path == "home" || path.startsWith ("home/AppData") || path.startsWith ("chosen")) << path;
}
