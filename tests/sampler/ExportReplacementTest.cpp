// An export into a folder the user chose to replace leaves exactly its own
// files there; the stats name the takes and slot recordings it left out.
#include "SamplerRig.h"

namespace
{
using Processor = TovaruautosamplerAudioProcessor;

// Empties the folder first, since a file left by an earlier run would change the path counts
// below.
juce::File replacingScratchFolder (const juce::String& name)
{
    auto folder = juce::File (TEST_SCRATCH_DIR).getChildFile ("export-replacing").getChildFile (name);
    folder.deleteRecursively();
    folder.createDirectory();
    return folder;
}

juce::StringArray pathsBelowReplaced (const juce::File& root)
{
    juce::StringArray paths;
    // Folders are listed as entries of their own, so a folder left behind empty shows up too. The
    // sort minds case, which puts SLOT1 before notes.txt.
    for (const auto& entry : juce::RangedDirectoryIterator (root, true, "*", juce::File::findFilesAndDirectories))
        paths.add (entry.getFile().getRelativePathFrom (root).replaceCharacter ('\\', '/'));
    paths.sort (false);
    return paths;
}

// Slot 0 (mono, input 0) recorded; the test records more or fewer hits.
class ReplacingExport : public ::testing::Test
{
protected:
    // Adds one take per amplitude to those already held; a test that wants fewer files calls
    // clearAllTakes first. The second list scales the hit for each of the rig's two inputs.
    void record (const std::vector<float>& amplitudes)
    {
        rig.learnSilence();
        rig.arm();
        rig.recordHits (amplitudes, { 1.0f, 0.5f });
    }

    bool exportTo (const juce::File& folder, bool replaces, bool includeInactive = false)
    {
        // The folder's own name serves as base name, so exporting to "lib" gives files such as
        // lib_SLOT1_v01_rr01.wav.
        return rig.processor.exportCellsToWav (folder, folder.getFileName(), includeInactive, message, &stats,
                                                replaces);
    }

    SamplerRig rig { 44100.0, 2 };
    juce::String message;
    Processor::ExportStats stats;
};
} // namespace

TEST_F (ReplacingExport, ASecondSessionLeavesExactlyItsOwnFilesAndKeepsForeignOnes)
{
    const auto lib = replacingScratchFolder ("second").getChildFile ("lib");
    record ({ 0.2f, 0.3f, 0.4f, 0.5f, 0.6f, 0.7f });
    ASSERT_TRUE (exportTo (lib, false));
    // Six takes of one slot give six files, and SLOT1 itself is the seventh path.
    ASSERT_EQ (pathsBelowReplaced (lib).size(), 7);

    // Files the export did not make: another base name, another pattern, a note.
    for (auto name : { "SLOT1/other_SLOT1_v01_rr01.wav", "SLOT1/lib_SLOT1_v01_rr01.wav.txt", "SLOT1/lib_SLOT1_v1_rr01.wav",
                       "notes.txt" })
        ASSERT_TRUE (lib.getChildFile (name).replaceWithText ("keep"));

    rig.processor.clearAllTakes();
    record ({ 0.3f, 0.6f });
    ASSERT_TRUE (exportTo (lib, true));
    EXPECT_EQ (stats.written, 2);

    // Two takes rewrite rr01 and rr02, and the old rr03 to rr06 are gone. The foreign names in
    // SLOT1 each miss the export's pattern: a different base, an extra .txt ending, and v1 in
    // place of v01.
    EXPECT_EQ (pathsBelowReplaced (lib).joinIntoString (" "),
               "SLOT1 SLOT1/lib_SLOT1_v01_rr01.wav SLOT1/lib_SLOT1_v01_rr01.wav.txt SLOT1/lib_SLOT1_v01_rr02.wav "
               "SLOT1/lib_SLOT1_v1_rr01.wav SLOT1/other_SLOT1_v01_rr01.wav notes.txt");
}

TEST_F (ReplacingExport, ARenamedSlotsOldFolderGoesUnlessItHoldsOtherFiles)
{
    const auto root = replacingScratchFolder ("renamed");
    record ({ 0.3f, 0.6f });
    struct Case { const char* folder; bool foreignFile; juce::StringArray after; };
    // In "plain", KICK held nothing but the export's two files, so the folder itself goes. In
    // "mixed" those two files go as well, but readme.txt holds KICK in place.
    const Case cases[] = {
        { "plain", false, { "SNARE", "SNARE/plain_SNARE_v01_rr01.wav", "SNARE/plain_SNARE_v01_rr02.wav" } },
        { "mixed", true, { "KICK", "KICK/readme.txt", "SNARE", "SNARE/mixed_SNARE_v01_rr01.wav",
                           "SNARE/mixed_SNARE_v01_rr02.wav" } },
    };
    for (const auto& c : cases)
    {
        const auto lib = root.getChildFile (c.folder);
        rig.processor.setSlotName (0, "KICK");
        // Takes keep the names they were recorded with: record again under each name.
        rig.processor.clearAllTakes();
        record ({ 0.3f, 0.6f });
        ASSERT_TRUE (exportTo (lib, false));
        if (c.foreignFile)
        {
            ASSERT_TRUE (lib.getChildFile ("KICK/readme.txt").replaceWithText ("mine"));
        }

        rig.processor.setSlotName (0, "SNARE");
        rig.processor.clearAllTakes();
        record ({ 0.3f, 0.6f });
        ASSERT_TRUE (exportTo (lib, true));
        EXPECT_EQ (pathsBelowReplaced (lib).joinIntoString (" "), c.after.joinIntoString (" ")) << c.folder;
    }
}

TEST_F (ReplacingExport, WithoutReplacingNothingOldIsRemoved)
{
    const auto lib = replacingScratchFolder ("kept").getChildFile ("lib");
    record ({ 0.2f, 0.4f, 0.6f });
    ASSERT_TRUE (exportTo (lib, false));
    rig.processor.clearAllTakes();
    record ({ 0.5f });
    ASSERT_TRUE (exportTo (lib, false));
    // SLOT1 plus three files: the single new take overwrites rr01, while rr02 and rr03 remain from
    // the first export.
    EXPECT_EQ (pathsBelowReplaced (lib).size(), 4);
}

TEST_F (ReplacingExport, ASmallerGridCountsTheTakesLeftOutAndKeepsTheGuard)
{
    record ({ 0.2f, 0.3f, 0.4f, 0.5f });
    // Four takes meet a grid of 1 x 2 = 2 cells, so two are written and two counted as left out.
    rig.processor.setGridSize (1, 2);
    ASSERT_TRUE (exportTo (replacingScratchFolder ("grid"), false));
    EXPECT_EQ (stats.written, 2);
    EXPECT_EQ (stats.cells, 2);
    EXPECT_EQ (stats.takesLeftOut, 2);
    EXPECT_TRUE (rig.processor.hasUnexportedTakes.load());
}

TEST_F (ReplacingExport, ActiveOnlyKeepsTheGuardWhileDisabledSlotsAudioIsUnwritten)
{
    rig.processor.setSlotInput (1, 1, false);
    record ({ 0.3f, 0.6f });
    // Switched off only after recording, so the takes already contain this slot's audio: two takes
    // times one slot give the two recordings left out below.
    rig.processor.slots[1].enabled = false;

    ASSERT_TRUE (exportTo (replacingScratchFolder ("active-only"), false));
    EXPECT_EQ (stats.written, 2);
    EXPECT_EQ (stats.slotRecordingsLeftOut, 2);
    EXPECT_TRUE (rig.processor.hasUnexportedTakes.load());
    EXPECT_TRUE (rig.processor.onlyInactiveSlotAudioUnexported.load());

    // With includeInactive the disabled slot is written as well, which lifts the guard.
    ASSERT_TRUE (exportTo (replacingScratchFolder ("all"), false, true));
    EXPECT_FALSE (rig.processor.hasUnexportedTakes.load());

    // A new take makes the plain question hold again.
    rig.processor.slots[1].enabled = true;
    // This take brings unwritten audio of an active slot, so what is unexported no longer belongs
    // to inactive slots alone.
    record ({ 0.8f });
    EXPECT_FALSE (rig.processor.onlyInactiveSlotAudioUnexported.load());
}
