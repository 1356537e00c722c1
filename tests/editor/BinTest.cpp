#include "EditorFixture.h"
#include "browser/BinTexts.h"
#include "lists/SampleBrowserColumnModel.h"
#include "../trigger/ProcessorTestSupport.h"
#include <fstream>

// The BIN in process: what it takes and refuses with which message, its tag
// order, ADD SEL and REMOVE, and LOAD BIN filling or clearing the active slot
// and marking the host's project modified exactly once.

using namespace EditorTest;

namespace
{
using ProcessorTest::StateChangeCounter;

struct Bin : EditorFixture
{
    juce::File kit = intaketest::scratchFolder (juce::String ("bin-kit-") + ::testing::UnitTest::GetInstance()->current_test_info()->name());
    StateChangeCounter changes;

    Bin() { processor.addListener (&changes); }
    ~Bin() override { processor.removeListener (&changes); }

    juce::StringArray write (const juce::StringArray& names)
    {
        juce::StringArray files;
        for (int i = 0; i < names.size(); ++i)
        {
            const auto file = kit.getChildFile (names[i]);
            EXPECT_TRUE (intaketest::writeAudioFile (file, 48000.0, 1, 2400, 16,
                                                     intaketest::hitAfter (0, 0.1f + 0.01f * (float) i, 48000.0)));
            files.add (file.getFullPathName());
        }
        return files;
    }

    juce::StringArray numbered (int count, const juce::String& prefix = "hit")
    {
        juce::StringArray names;
        for (int i = 0; i < count; ++i)
            names.add (prefix + juce::String (i).paddedLeft ('0', 2) + ".wav");
        return write (names);
    }

    juce::String corrupt (const juce::String& name)
    {
        const auto file = kit.getChildFile (name);
        file.replaceWithText ("not a wave file at all");
        return file.getFullPathName();
    }

    NewProjectAudioProcessorEditor& openBrowser()
    {
        processor.setLastDirectory (kit.getFullPathName());
        auto& e = openEditor();
        e.openSampleBrowser();
        return e;
    }

    static juce::StringArray names (const juce::StringArray& paths)
    {
        juce::StringArray result;
        for (const auto& p : paths)
            result.add (juce::File (p).getFileName());
        return result;
    }

    float renderedPeak()
    {
        juce::AudioBuffer<float> block (2, 512);
        block.clear();
        juce::MidiBuffer midi;
        processor.processBlock (block, midi);
        return block.getMagnitude (0, 0, 512);
    }

    int occupiedCells()
    {
        int n = 0;
        for (int rr = 0; rr < 5; ++rr)
            for (int layer = 0; layer < 12; ++layer)
                n += processor.getCell (0, layer, rr).occupied ? 1 : 0;
        return n;
    }
};
} // namespace

TEST_F (Bin, TakesFilesUpToSixtyAndRefusesTheRestWithTheirTexts)
{
    auto& e = openBrowser();
    const auto files = numbered (61);
    const auto unreadable = corrupt ("broken.wav");
    const auto otherCase = write ({ "HIT03.wav" })[0];   // a second file on Linux, the same one to the BIN

    struct Step
    {
        const char* what;
        juce::StringArray adding;
        juce::String toast;
        int binSize;
    };

    juce::StringArray first59, twoMore;
    first59.addArray (files, 0, 59);
    twoMore.addArray (files, 59, 2);

    const Step steps[] = {
        { "61 into an empty BIN", files, "BIN has 60 slots left. Remove samples or load fewer files.", 0 },
        { "59", first59, "Added 59 files to BIN.", 59 },
        { "2 more with one slot free", twoMore, "BIN has 1 slot left. Remove samples or load fewer files.", 59 },
        { "a file in another letter case", juce::StringArray (otherCase), "Already in BIN.", 59 },
        { "one new with an unreadable one", juce::StringArray (files[59], unreadable),
          "Added 1 file to BIN. Skipped 1 file unreadable.", 60 },
        { "one more when full", juce::StringArray (files[60]), "BIN is full. Maximum 60 samples.", 60 },
        { "only known and unreadable ones", juce::StringArray (files[0], unreadable),
          "Already in BIN. Skipped 1 file unreadable.", 60 },
    };

    for (const auto& step : steps)
    {
        e.browserToast = {};
        const auto added = e.addFilesToBin (step.adding);
        EXPECT_EQ (e.browserToast.text, step.toast) << step.what;
        EXPECT_EQ (e.binFiles.size(), step.binSize) << step.what;
        EXPECT_EQ (added, step.toast.startsWith ("Added")) << step.what;
    }

    // What the library refuses outright comes with its own message.
    e.clearBinClicked();
    const auto refused = processor.checkSampleFiles (juce::StringArray (unreadable));
    EXPECT_FALSE (e.addFilesToBin (juce::StringArray (unreadable)));
    EXPECT_EQ (e.browserToast.text, refused.message);
    EXPECT_TRUE (e.binFiles.isEmpty());
}

TEST_F (Bin, KeepsTagOrderAndSelectsTheFirstFileAdded)
{
    auto& e = openBrowser();
    e.addFilesToBin (write ({ "snare.wav", "kick_v2.wav" }));
    EXPECT_EQ (names (e.binFiles), juce::StringArray ({ "kick_v2.wav", "snare.wav" }));
    EXPECT_EQ (e.binSelectedRow, 1);   // snare.wav came first

    e.addFilesToBin (write ({ "kick_v2_rr1.wav", "kick_v1_rr2.wav", "hat.wav" }));
    EXPECT_EQ (names (e.binFiles), juce::StringArray ({ "kick_v1_rr2.wav", "kick_v2_rr1.wav", "kick_v2.wav", "snare.wav", "hat.wav" }));
    EXPECT_EQ (e.binSelectedRow, 1);   // kick_v2_rr1.wav, the first of the second addition
    EXPECT_EQ (e.browserBinList->getSelectedRow(), 1);
    EXPECT_EQ (e.browserBinModel->getNumRows(), 5);
}

TEST_F (Bin, AddSelectedTakesTheSelectedAudioRowsAndRemoveTakesTheSelectedBinRows)
{
    write ({ "a.wav", "b.wav", "c.wav", "d.wav", "e.wav", "f.wav" });
    kit.getChildFile ("folder").createDirectory();
    auto& e = openBrowser();

    auto& column = *e.browserColumnLists[3];
    ASSERT_EQ (e.browserColumnEntries[3].size(), 7);
    juce::SparseSet<int> rows;
    for (const auto row : { 0, 1, 3, 4, 5, 6 })   // the folder and five files
        rows.addRange ({ row, row + 1 });
    column.setSelectedRows (rows);
    EXPECT_EQ (e.browserActiveColumn, 3);

    processor.prepareToPlay (48000.0, 512);
    ProcessorTest::setParameter (processor, "mix", 100.0f);
    processor.filePreview.requestStop();
    renderedPeak();

    e.addSelectedToBin();
    EXPECT_EQ (names (e.binFiles), juce::StringArray ({ "a.wav", "c.wav", "d.wav", "e.wav", "f.wav" }));
    EXPECT_EQ (e.browserActiveColumn, 3);
    EXPECT_GT (renderedPeak(), 0.05f);   // the first added file is selected in the BIN and, with PREVIEW on, heard

    e.addFilesToBin (juce::StringArray (kit.getChildFile ("b.wav").getFullPathName()));
    ASSERT_EQ (names (e.binFiles), juce::StringArray ({ "a.wav", "c.wav", "d.wav", "e.wav", "f.wav", "b.wav" }));

    // BIN rows 2 and 5 of 6: four files left, row 2 selected.
    e.browserBinList->setSelectedRows (juce::SparseSet<int>());
    e.browserBinList->selectRow (2);
    e.browserBinList->selectRow (5, false, false);
    EXPECT_EQ (e.browserActiveColumn, -1);
    e.removeSelectedFromBin();
    EXPECT_EQ (names (e.binFiles), juce::StringArray ({ "a.wav", "c.wav", "e.wav", "f.wav" }));
    EXPECT_EQ (e.binSelectedRow, 2);
    EXPECT_EQ (e.browserBinList->getSelectedRow(), 2);

    e.removeSelectedFromBin();
    e.removeSelectedFromBin();
    e.removeSelectedFromBin();
    EXPECT_EQ (e.binSelectedRow, 0);
    e.removeSelectedFromBin();
    EXPECT_TRUE (e.binFiles.isEmpty());
    EXPECT_EQ (e.binSelectedRow, -1);
}

TEST_F (Bin, LoadBinFillsTheActiveSlotClosesTheBrowserAndMarksTheProjectModifiedOnce)
{
    const auto files = write ({ "kick_v1.wav", "kick_v2.wav", "kick_v3.wav" });
    auto& e = openBrowser();
    e.addAllToBin();
    ASSERT_EQ (e.binFiles.size(), 3);
    EXPECT_TRUE ((bool) e.browserLoadBinButton.getProperties()["browserActionAvailable"]);

    e.loadBinClicked();

    EXPECT_FALSE (e.sampleBrowserVisible);
    EXPECT_EQ (changes.stateChanges, 1);
    EXPECT_EQ (occupiedCells(), 3);
    EXPECT_EQ (processor.getSelectedSampleFiles().size(), 3);
    EXPECT_EQ (processor.getLastDirectory(), kit.getFullPathName());
    EXPECT_EQ (e.binFiles, files);

    // Reopened, the BIN is the slot's files, with a tick on each loaded row.
    e.binFiles.clear();
    e.openSampleBrowser();
    EXPECT_EQ (e.binFiles, files);
}

TEST_F (Bin, LoadBinThatSkipsAFileStaysOpenWithWhatWasLoaded)
{
    const auto files = write ({ "kick_v1.wav", "kick_v2.wav", "kick_v3.wav" });
    auto& e = openBrowser();
    e.addFilesToBin (files);
    juce::File (files[1]).deleteFile();

    e.loadBinClicked();

    EXPECT_TRUE (e.sampleBrowserVisible);
    EXPECT_EQ (e.browserToast.text, "Loaded 2 files. Skipped 1 file unreadable.");
    EXPECT_EQ (names (e.binFiles), juce::StringArray ({ "kick_v1.wav", "kick_v3.wav" }));
    EXPECT_EQ (occupiedCells(), 2);
    EXPECT_EQ (changes.stateChanges, 1);
}

TEST_F (Bin, LoadBinWithAnEmptyBinClearsALoadedSlotUndoablyAndDoesNothingToAnEmptyOne)
{
    processor.prepareToPlay (48000.0, 512);
    ProcessorTest::setParameter (processor, "mix", 100.0f);
    auto& e = openBrowser();
    e.loadBinClicked();   // empty BIN, empty slot: nothing but the focus
    EXPECT_TRUE (e.sampleBrowserVisible);
    EXPECT_EQ (changes.stateChanges, 0);

    e.addFilesToBin (write ({ "kick_v1.wav", "kick_v2.wav" }));
    e.loadBinClicked();
    ASSERT_EQ (occupiedCells(), 2);
    const auto undoEntries = processor.slots[0].undoHistory.size();

    e.openSampleBrowser();
    e.clearBinClicked();
    EXPECT_EQ (occupiedCells(), 2);   // CLEAR empties the BIN only
    EXPECT_TRUE ((bool) e.browserLoadBinButton.getProperties()["browserActionAvailable"]);

    // A file preview playing when the slot is cleared stops.
    ASSERT_TRUE (processor.loadBrowserPreview (processor.getSelectedSampleFiles()[0]));
    EXPECT_GT (renderedPeak(), 0.0f);

    e.loadBinClicked();
    EXPECT_EQ (renderedPeak(), 0.0f);
    EXPECT_FALSE (e.sampleBrowserVisible);
    EXPECT_EQ (occupiedCells(), 0);
    EXPECT_TRUE (processor.getSelectedSampleFiles().isEmpty());
    EXPECT_EQ (processor.slots[0].undoHistory.size(), undoEntries + 1);
    EXPECT_EQ (changes.stateChanges, 2);

    ASSERT_TRUE (processor.undoSlot (0));
    EXPECT_EQ (occupiedCells(), 2);
}

TEST_F (Bin, OpeningRefillsTheBinFromTheSlotWithoutFilesThatHaveGone)
{
    const auto files = write ({ "kick_v2.wav", "kick_v1.wav", "snare.wav" });
    ASSERT_TRUE (processor.addSampleFiles (files, nullptr, true));
    juce::File (files[2]).deleteFile();

    auto& e = openBrowser();
    EXPECT_EQ (names (e.binFiles), juce::StringArray ({ "kick_v1.wav", "kick_v2.wav" }));
}

namespace
{
/** `count` files named sample00000.wav... in a fresh folder, each holding `bytes`; their paths.
    The names are longer than DOS's 8.3 on purpose: wine compares the name of every file it
    creates with each name already in the folder (its lookup is case-insensitive), and for an
    8.3 name with each one's short form too, which makes a folder of 20,000 cost minutes. */
juce::StringArray writeCopies (const juce::File& folder, int count, const juce::MemoryBlock& bytes)
{
    folder.deleteRecursively();
    folder.createDirectory();
    juce::StringArray paths;

    for (int i = 0; i < count; ++i)
        paths.add (folder.getChildFile ("sample" + juce::String (i).paddedLeft ('0', 5) + ".wav").getFullPathName());

    for (const auto& path : paths)
        std::ofstream (path.toStdString(), std::ios::binary).write ((const char*) bytes.getData(), (std::streamsize) bytes.getSize());

    return paths;
}

/** Gives each existing file the same bytes in place (wine looks an existing name up at once). */
void rewriteAll (const juce::StringArray& paths, const juce::MemoryBlock& bytes)
{
    for (const auto& path : paths)
        std::ofstream (path.toStdString(), std::ios::binary | std::ios::trunc).write ((const char*) bytes.getData(), (std::streamsize) bytes.getSize());
}

juce::MemoryBlock bytesOf (const juce::File& file)
{
    juce::MemoryBlock bytes;
    file.loadFileAsData (bytes);
    return bytes;
}
} // namespace

TEST_F (Bin, AddAllAndDropsOnFoldersOfTwentyThousandFilesGiveTheTextsOfAnyOtherSize)
{
    auto& e = openBrowser();
    ASSERT_TRUE (e.addFilesToBin (numbered (7)));
    const auto sample = kit.getChildFile ("hit00.wav");
    const auto many = intaketest::scratchFolder ("bin-many");

    // Twelve files claiming 30 s of eight channels (46 MB decoded each) among fifty short ones:
    // more than sixty files, and together past the 512 MB a BIN may decode to.
    const auto heavy = many.getChildFile ("heavy");
    writeCopies (heavy, 50, bytesOf (sample));
    for (int i = 0; i < 12; ++i)
        intaketest::writeClaimingWav (heavy.getChildFile ("wide" + juce::String (i) + ".wav"), 48000, 8, 16, 1440000);

    const auto addAllIn = [&e] (const juce::File& folder)
    {
        e.navigateBrowserTo (folder, true, -1);
        e.browserToast = {};
        e.addAllToBin();
        return e.browserToast.text;
    };
    // The same files dragged onto the open browser are judged alike.
    const auto drop = [&e] (const juce::StringArray& files)
    {
        e.browserToast = {};
        e.filesDropped (files, e.sampleBrowserArea.getCentreX(), e.sampleBrowserArea.getCentreY());
        return e.browserToast.text;
    };

    // One folder of 20,000 files, empty first, then each given a short sample's bytes in place.
    const auto twentyThousand = many.getChildFile ("twenty-thousand");
    const auto files = writeCopies (twentyThousand, 20000, {});

    const juce::String unreadable = "Skipped 20000 files. 20000 files unreadable.";
    EXPECT_EQ (addAllIn (twentyThousand), unreadable) << "20,000 empty files";
    EXPECT_EQ (e.binFiles.size(), 7);
    EXPECT_EQ (drop (files), unreadable) << "20,000 empty files dropped";
    EXPECT_EQ (e.binFiles.size(), 7);

    EXPECT_EQ (addAllIn (heavy), "BIN too large: 527.802 MB decoded. Max 512 MB.") << "62 samples past the decoded limit";
    EXPECT_EQ (e.binFiles.size(), 7);

    rewriteAll (files, bytesOf (sample));
    const juce::String full = "BIN has 53 slots left. Remove samples or load fewer files.";
    EXPECT_EQ (addAllIn (twentyThousand), full) << "20,000 short samples";
    EXPECT_EQ (e.binFiles.size(), 7);
    EXPECT_EQ (drop (files), full) << "20,000 short samples dropped";
    EXPECT_EQ (e.binFiles.size(), 7);

    many.deleteRecursively();
}
