/*
 * Restores hand-written XML chunks into a prepared processor and checks which parts of them take
 * effect. The restoring tests go through restoreXml, which puts real file paths into the text,
 * wraps it as a binary chunk and passes it to setStateInformation. The kit is written before that,
 * because a restored cell is expected to hold a decoded sample and not just a path. Slots are then
 * read as copies taken under the matrix mutex, while flags and ids are read from atomics. The last
 * tests save once more and inspect the XML that comes out.
 */
#include "link/InstanceIdentity.h"
#include "PluginStateTestSupport.h"
#include "SampleLibraryTestSupport.h"

// The rules of reading a chunk back: which elements count, the fallback file
// lists of older chunks, the instance identity and links, the UI scale and the
// sample flags; and what a save after a restore keeps.

using namespace statetest;
using kestorpad::librarytest::at;
using kestorpad::librarytest::countOccupied;

namespace
{
struct PluginStateRules : ProcessorTest::ProcessorFixture
{
    // Named after the running test, so tests do not share files. It has to stay declared above the
    // kit, whose initialiser writes into it.
    juce::File folder = intaketest::scratchFolder ("rules-" + juce::String (::testing::UnitTest::GetInstance()->current_test_info()->name()));
    juce::StringArray files = writeKit (folder, "perc", 3);

    PluginStateRules() { processor.prepareToPlay (48000.0, 512); }

    /** Restores a chunk of this XML text; "$0", "$1", "$2" stand for the kit's paths. */
    void restoreXml (juce::String text)
    {
        // Plain text replacement: with more than ten files, "$1" would also hit the start of
        // "$10". Paths go in unescaped, so they must be valid inside an XML attribute.
        for (int i = 0; i < files.size(); ++i)
            text = text.replace ("$" + juce::String (i), files[i]);
        restore (processor, makeChunk (text.toStdString()));
    }
};
} // namespace

TEST_F (PluginStateRules, SlotPositionNameCaseAndCoordinatesFollowTheRules)
{
    // The third child has no index, so it is slot 2; "Manual" is not "manual".
    restoreXml (R"(<PARAMETERS><matrixState activeSlot="1"><other/><slot index="0"/>
                   <slot><state name="Manual"><cell col="15" row="-2" path="$0"/></state></slot>
                   </matrixState></PARAMETERS>)");

    // Position counts every child, the foreign element too: other is 0, the indexed slot is 1,
    // this one is 2. Counting slot elements alone would give 1.
    const auto slot = slotCopy (processor, 2);
    EXPECT_EQ (slot.mode, 0);
    EXPECT_EQ (countOccupied (slot.autoCells), 1);
    // Coordinates outside the grid are clamped, not dropped: column 15 becomes 11 and row -2
    // becomes 0. The unknown state name sends the cell to the automatic grid.
    EXPECT_EQ (at (slot.autoCells, 11, 0).path, files[0]);
    EXPECT_NE (at (slot.autoCells, 11, 0).sample, nullptr);
    EXPECT_EQ (countOccupied (slot.manualCells), 0);
    EXPECT_EQ (processor.activeSlot.load(), 1);
}

TEST_F (PluginStateRules, OnlyTheLastMatrixStateCounts)
{
    restoreXml (R"(<PARAMETERS>
                   <matrixState><slot index="0"><state name="auto"><cell path="$0"/></state></slot></matrixState>
                   <matrixState><slot index="1"><state name="manual"><cell col="3" path="$1"/></state></slot></matrixState>
                   </PARAMETERS>)");

    // The first matrix would have put a cell here, so an empty slot shows that the two are not
    // merged.
    EXPECT_EQ (countOccupied (slotCopy (processor, 0).autoCells), 0);
    const auto slot = slotCopy (processor, 1);
    EXPECT_EQ (slot.mode, 0);   // the slot element's own mode, not the grid that was filled
    EXPECT_EQ (at (slot.manualCells, 3, 0).path, files[1]);
    EXPECT_NE (at (slot.manualCells, 3, 0).sample, nullptr);
}

TEST_F (PluginStateRules, CellsNamingOneFileInAnyLetterCaseShareItsOneLoad)
{
    // On a case-sensitive file system no file has this spelling, so the cell can only get its
    // sample by matching the path already loaded for the first cell.
    const auto shouted = files[0].replace ("perc01", "PERC01");
    restoreXml (R"(<PARAMETERS><matrixState><slot index="0"><state name="auto">
                   <cell col="0" path="$0"/><cell col="1" path=")" + shouted + R"("/>
                   </state></slot></matrixState></PARAMETERS>)");

    const auto slot = slotCopy (processor, 0);
    ASSERT_NE (at (slot.autoCells, 0, 0).sample, nullptr);
    // Equal pointers, not merely equal audio: the second cell reuses the first load, yet keeps the
    // path as the chunk spelled it.
    EXPECT_EQ (at (slot.autoCells, 1, 0).sample, at (slot.autoCells, 0, 0).sample);
    EXPECT_EQ (at (slot.autoCells, 1, 0).path, shouted);
    EXPECT_FALSE (at (slot.autoCells, 1, 0).missing);
}

TEST_F (PluginStateRules, WithoutMatrixTheFileListLoadsIntoTheActiveSlotAlone)
{
    // One file goes into the slot that is active at the start, which must survive the restore into
    // slot 1 untouched.
    ASSERT_TRUE (processor.addSampleFiles (juce::StringArray (files[2]), nullptr, true, true));
    processor.activeSlot.store (1);

    // The character references are line ends, so the list has four lines: a padded path, a second
    // path, a blank one and a file that does not exist. Trimming and skipping leave two cells.
    restoreXml ("<PARAMETERS selectedSampleFiles=\"  $0 &#13;&#10;$1&#10;&#10;" + folder.getFullPathName() + "/gone.wav\"/>");

    EXPECT_EQ (countOccupied (slotCopy (processor, 0).autoCells), 1);
    const auto slot = slotCopy (processor, 1);
    EXPECT_EQ (countOccupied (slot.autoCells), 2);
    EXPECT_EQ (slot.undoHistory.size(), 1u);   // a plain load: only a matrix restore clears histories

    restoreXml (R"(<PARAMETERS selectedSampleFiles="" selectedSampleFile="$2"/>)");
    const auto single = slotCopy (processor, 1);
    // The single-file attribute supplies the path here, and its load replaces the two earlier
    // cells instead of adding a third.
    EXPECT_EQ (countOccupied (single.autoCells), 1);
    EXPECT_EQ (processor.getSelectedSampleFiles(), juce::StringArray (files[2]));
}

TEST_F (PluginStateRules, AMatrixWithoutCellsResetsTheSlotsAppliesTheirSettingsAndFallsBack)
{
    processor.activeSlot.store (2);
    ASSERT_TRUE (processor.addSampleFiles (files, nullptr, true, true));

    restoreXml (R"(<PARAMETERS selectedSampleFiles="$1"><matrixState activeSlot="1">
                   <slot index="3" muted="1" priority="1"><state name="auto"/><state name="manual"/></slot>
                   </matrixState></PARAMETERS>)");

    // Slot 2 is not named in the chunk and still loses its three files, so the reset covers slots
    // that have no element.
    EXPECT_EQ (countOccupied (slotCopy (processor, 2).autoCells), 0);
    EXPECT_TRUE (processor.slotMuted[3].load());
    EXPECT_EQ (slotCopy (processor, 3).priority, 1);
    EXPECT_EQ (processor.activeSlot.load(), 1);
    // The fallback file lands in slot 1, the chunk's active slot, and not in slot 2, which was
    // active before. The active slot must therefore be applied before the list is loaded.
    EXPECT_EQ (countOccupied (slotCopy (processor, 1).autoCells), 1);
}

TEST_F (PluginStateRules, AnIdHeldByAnotherInstanceIsReplacedAndADefaultNameFollowsIt)
{
    // Has to stay alive throughout the test, since an id counts as taken only while an instance
    // holds it.
    NewProjectAudioProcessor other;
    const auto takenId = other.instanceId.load();
    const auto chunkWithName = [&] (const juce::String& name)
    {
        return "<PARAMETERS instanceLinkId=\"" + instanceIdToHex (takenId) + "\" instanceLinkName=\"" + name + "\"/>";
    };

    // The name equals the label of the id in the chunk, so it counts as a default and is rebuilt
    // from the new id. A name the user chose, as in the next restore, stays.
    restoreXml (chunkWithName (instanceIdToLabel (takenId)));
    const auto newId = processor.instanceId.load();
    EXPECT_NE (newId, takenId);
    EXPECT_EQ (processor.getInstanceLinkName(), instanceIdToLabel (newId));

    restoreXml (chunkWithName ("Snare Top"));
    EXPECT_NE (processor.instanceId.load(), takenId);
    EXPECT_EQ (processor.getInstanceLinkName(), "Snare Top");

    // An id nobody holds is taken as it is.
    restoreXml (R"(<PARAMETERS instanceLinkId="ABCDEF12" instanceLinkName="   "/>)");
    // With the id free, only the blank name is replaced, by a label made from the last five
    // hexadecimal digits.
    EXPECT_EQ (processor.instanceId.load(), 0xabcdef12u);
    EXPECT_EQ (processor.getInstanceLinkName(), "INST-def12");
}

TEST_F (PluginStateRules, LinkedIdsKeepTheHexadecimalPiecesInOrder)
{
    restoreXml (R"(<PARAMETERS selectedInstanceLinkIds="1a2b, FF00,,0"/>)");
    // Of the four pieces the blank one and the zero are dropped; the space before FF00 and its
    // capitals do no harm. Saving writes lower case without spaces.
    EXPECT_EQ (processor.getLinkedInstanceIds(), (std::vector<juce::uint64> { 0x1a2b, 0xff00 }));
    EXPECT_EQ (chunkXml (saveChunk (processor))->getStringAttribute ("selectedInstanceLinkIds"), "1a2b,ff00");

    restoreXml (R"(<PARAMETERS selectedInstanceLinkIds=""/>)");
    EXPECT_TRUE (processor.getLinkedInstanceIds().empty());
}

TEST_F (PluginStateRules, UiScaleIsClampedSharedAndWrittenToTheSettingsFile)
{
    restoreXml (R"(<PARAMETERS uiScalePreset="7"/>)");
    EXPECT_EQ (NewProjectAudioProcessor::getUiScalePreset(), 2);
    EXPECT_EQ (processor.uiScalePreset.load(), 2);
    // A newly opened file object reads from disk, so this proves that the clamped 2 was written
    // and not just held in memory.
    juce::PropertiesFile settings (NewProjectAudioProcessor::getUiSettingsFile(), {});
    EXPECT_EQ (settings.getIntValue ("uiScalePreset"), 2);

    processor.setUiScalePreset (0);   // the preset is process-wide: leave it as other tests expect
}

TEST_F (PluginStateRules, AbsentSampleFlagsTakeTheirDefaults)
{
    // Both flags start opposite to their defaults; otherwise a restore that left them alone would
    // pass as well.
    processor.sampleAutoTrim.store (true);
    processor.sampleAutoPhase.store (false);
    restoreXml ("<PARAMETERS/>");
    EXPECT_FALSE (processor.sampleAutoTrim.load());
    EXPECT_TRUE (processor.sampleAutoPhase.load());
}

TEST_F (PluginStateRules, ASaveAfterARestoreKeepsForeignAttributesAndWritesOneFreshMatrix)
{
    restoreXml (R"(<PARAMETERS selectedSampleFile="/old/kick.wav" lastDirectory="/old" vendorNote="x">
                   <matrixState/><matrixState/></PARAMETERS>)");
    const auto xml = chunkXml (saveChunk (processor));

    // Order matters here: attributes that came with the chunk keep their places, and those the
    // save adds follow behind them.
    EXPECT_EQ (attributeNames (*xml).joinIntoString (" "),
               "selectedSampleFile lastDirectory vendorNote selectedSampleFiles sampleAutoTrim sampleAutoPhase "
               "matrixStateVersion instanceLinkId instanceLinkName uiScalePreset selectedInstanceLinkIds");
    EXPECT_EQ (xml->getStringAttribute ("vendorNote"), "x");
    auto tags = childTags (*xml);
    EXPECT_EQ (tags[tags.size() - 1], "matrixState");
    // Removes every PARAM entry, so what is left shows that the two restored matrices gave way to
    // a single one, with all four slots written out.
    tags.removeString ("PARAM");
    EXPECT_EQ (tags.joinIntoString (" "), "matrixState");
    EXPECT_EQ (xml->getChildByName ("matrixState")->getNumChildElements(), 4);
}

TEST_F (PluginStateRules, ADeletedFileIsSavedMissingWithItsPathAndFigures)
{
    ASSERT_TRUE (processor.addSampleFiles (juce::StringArray (files[0]), nullptr, true, true));
    const auto before = chunkXml (saveChunk (processor));
    ASSERT_TRUE (juce::File (files[0]).deleteFile());
    // Nothing is restored between the two saves, so the missing mark has to come from a look at
    // the disk while saving.
    const auto after = chunkXml (saveChunk (processor));

    // The pointer leads into the document passed in, which must outlive its use.
    const auto cellOf = [] (const juce::XmlElement& root)
    {
        return firstGrid (root)->getChildElement (0);
    };
    EXPECT_EQ (cellOf (*before)->getStringAttribute ("missing"), "0");
    EXPECT_EQ (cellOf (*after)->getStringAttribute ("missing"), "1");
    // With the one expected difference levelled, the rest must match, including the order of the
    // attributes.
    cellOf (*after)->setAttribute ("missing", "0");
    EXPECT_TRUE (cellOf (*after)->isEquivalentTo (cellOf (*before), false));
}
