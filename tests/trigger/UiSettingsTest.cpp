/*
 * Checks the UI scale preset and the favourite folder list, both held once per process, against a
 * real properties file under a scratch home. The fixture redirects the home folder and resets the
 * shared state. Tests then write the file directly, call UiSettings or construct processors, and
 * reopen the file to see what reached the disk. Order matters: loading reads the preset for each
 * new instance but the favourites once after a reset, so a test must write its list before the
 * first load.
 */
#include <gtest/gtest.h>
#include "TestPlatform.h"
#include "UiSettings.h"
#include "PluginProcessor.h"
#include <juce_data_structures/juce_data_structures.h>
#include <juce_events/juce_events.h>
#include <cstdlib>

namespace
{
// Each test runs with HOME in its own scratch folder and with the process-wide
// state of a freshly loaded module.
struct UiSettingsFixture : ::testing::Test
{
    // As a member it is built before SetUp and destroyed after TearDown, so JUCE's message manager
    // outlives the properties files and processors a test creates.
    juce::ScopedJuceInitialiser_GUI juce;
    juce::File home;
    std::string previousHome;

    void SetUp() override
    {
        // Saved before anything can fail: if the assertion below ends SetUp early, GoogleTest
        // skips the test body but still runs TearDown, which restores this value.
        previousHome = testplatform::userHome();
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        home = juce::File (TEST_SCRATCH_DIR).getChildFile ("uisettings").getChildFile (info->name());
        // Files left by an earlier run would break the checks that no settings file exists yet.
        home.deleteRecursively();
        ASSERT_TRUE (home.createDirectory());
        testplatform::setUserHome (home.getFullPathName().toStdString());
        // Without this, favourites loaded by a previous test would still be in memory and the
        // once-only load would already be used up.
        UiSettings::resetProcessStateForTesting();
    }

    void TearDown() override
    {
        testplatform::setUserHome (previousHome);
        UiSettings::resetProcessStateForTesting();
    }

    juce::File settingsFile() const
    {
        // The path is spelled out here independently of UiSettings; the first test checks that
        // both agree.
        return juce::File (testplatform::userSettingsFolder (home.getFullPathName().toStdString()))
                   .getChildFile ("TOVARU_DSP/VexmoorRZTrigger/ui_settings.properties");
    }

    // Creates the folder on disk, because loading drops and toggling refuses a path that does not
    // exist.
    juce::File makeFolder (const juce::String& name) const
    {
        auto folder = home.getChildFile ("places").getChildFile (name);
        folder.createDirectory();
        return folder;
    }

    // Writes behind the back of UiSettings, so its in-memory state does not change. PropertiesFile
    // reads an existing file first, so an empty preset leaves any scale value already stored there
    // in place.
    void writeSettings (const juce::String& preset, const juce::String& favourites) const
    {
        settingsFile().getParentDirectory().createDirectory();
        juce::PropertiesFile::Options options;
        // A negative delay turns off automatic saving after a change; the explicit save below does
        // the writing.
        options.millisecondsBeforeSaving = -1;
        juce::PropertiesFile file (settingsFile(), options);
        if (preset.isNotEmpty())
            file.setValue (UiSettings::scaleKey, preset);
        file.setValue (UiSettings::favouritesKey, favourites);
        // A key UiSettings does not own, used to show that loading leaves foreign entries in the
        // file.
        file.setValue ("somethingElse", "kept");
        file.saveIfNeeded();
    }

    // Opens the file afresh on each call, so the result is what was saved. The fallback text tells
    // a missing key from one stored with an empty value.
    juce::String storedValue (const char* key) const
    {
        juce::PropertiesFile::Options options;
        options.millisecondsBeforeSaving = -1;
        juce::PropertiesFile file (settingsFile(), options);
        return file.getValue (key, "<absent>");
    }
};
} // namespace

TEST_F (UiSettingsFixture, FirstInstanceWithoutFileStartsAtPresetZeroAndCreatesOnlyTheFolders)
{
    EXPECT_EQ (UiSettings::getUiSettingsFile(), settingsFile());
    EXPECT_EQ (UiSettings::loadForNewInstance(), 0);
    EXPECT_EQ (UiSettings::getUiScalePreset(), 0);
    EXPECT_TRUE (UiSettings::getFavouriteFolders().isEmpty());
    EXPECT_EQ (UiSettings::getFavouriteFoldersChangeCount(), 0u);
    EXPECT_TRUE (settingsFile().getParentDirectory().isDirectory());
    EXPECT_FALSE (settingsFile().exists());

    const auto folder = makeFolder ("Kicks");
    EXPECT_TRUE (UiSettings::toggleFavouriteFolder (folder.getFullPathName(), 0));
    EXPECT_TRUE (settingsFile().existsAsFile());
    EXPECT_EQ (storedValue (UiSettings::favouritesKey), folder.getFullPathName());
    // The first toggle creates the file and saves the preset passed with it along with the list.
    EXPECT_EQ (storedValue (UiSettings::scaleKey), "0");
}

TEST_F (UiSettingsFixture, PresetIsReadAsALeadingIntegerAndClamped)
{
    struct Case { const char* text; int expected; };
    // Leading blanks and a plus sign are accepted and text after the digits is ignored, so "
    // 2abc" gives 2. Results are held to 0..2: "-3" becomes 0 and "7" becomes 2. The long number
    // does not fit in 32 bits and must still end at 2 instead of wrapping.
    const Case cases[] = { { "1", 1 }, { "  2abc", 2 }, { "+1", 1 }, { "-3", 0 }, { "7", 2 },
                           { "99999999999999", 2 }, { "x1", 0 }, { "", 0 } };

    for (const auto& c : cases)
    {
        writeSettings (c.text, {});
        EXPECT_EQ (UiSettings::readUiScalePreset (settingsFile()), c.expected) << "'" << c.text << "'";
    }

    settingsFile().deleteFile();
    writeSettings ({}, {});  // key absent
    EXPECT_EQ (UiSettings::readUiScalePreset (settingsFile()), 0);
}

TEST_F (UiSettingsFixture, LoadKeepsExistingFoldersOnceTrimmedAndDropsMissingOnes)
{
    const auto a = makeFolder ("A").getFullPathName();
    const auto b = makeFolder ("B").getFullPathName();
    const auto gone = home.getChildFile ("places/Gone").getFullPathName();
    // Six entries with mixed line endings and padding: A, B, a missing folder, A again, a relative
    // path and a drive path. A and B remain, in file order.
    writeSettings ("1", a + "\r\n  " + b + "  \n" + gone + "\n" + a + "\nrelative/folder\nC:\\Samples");

    EXPECT_EQ (UiSettings::loadForNewInstance(), 1);
    EXPECT_EQ (UiSettings::getFavouriteFolders(), juce::StringArray (a, b));
    // The whole load counts as one change, not one per folder.
    EXPECT_EQ (UiSettings::getFavouriteFoldersChangeCount(), 1u);
    EXPECT_EQ (storedValue ("somethingElse"), "kept");

    // Later instances do not read the list again.
    writeSettings ("1", {});
    UiSettings::loadForNewInstance();
    EXPECT_EQ (UiSettings::getFavouriteFolders(), juce::StringArray (a, b));
}

TEST_F (UiSettingsFixture, LoadKeepsMoreThan48AndTheNextAdditionTrimsTo48)
{
    juce::StringArray stored;
    for (int i = 0; i < 50; ++i)
        stored.add (makeFolder ("F" + juce::String (i)).getFullPathName());
    writeSettings ("0", stored.joinIntoString ("\n"));

    UiSettings::loadForNewInstance();
    // The limit of 48 is not applied while loading.
    EXPECT_EQ (UiSettings::getFavouriteFolders().size(), 50);

    const auto added = makeFolder ("New").getFullPathName();
    EXPECT_TRUE (UiSettings::toggleFavouriteFolder (added, 0));

    const auto now = UiSettings::getFavouriteFolders();
    // 50 loaded plus one added makes 51; dropping three from the front puts old index 3 at 0 and
    // the new folder at 47.
    ASSERT_EQ (now.size(), 48);
    EXPECT_EQ (now[0], stored[3]);  // the three oldest went
    EXPECT_EQ (now[47], added);
    EXPECT_EQ (juce::StringArray::fromLines (storedValue (UiSettings::favouritesKey)), now);
}

TEST_F (UiSettingsFixture, ToggleAddsRemovesCountsAndSavesButIgnoresNonFolders)
{
    UiSettings::loadForNewInstance();
    const auto folder = makeFolder ("Snares").getFullPathName();

    for (const auto& notAFolder : { home.getChildFile ("missing").getFullPathName(), juce::String ("relative"), juce::String() })
    {
        // The return value says whether the folder is a favourite afterwards, so false means
        // either refused or removed. The change count tells the two apart: it stays put on a
        // refusal.
        EXPECT_FALSE (UiSettings::toggleFavouriteFolder (notAFolder, 0));
        EXPECT_EQ (UiSettings::getFavouriteFoldersChangeCount(), 0u);
        EXPECT_FALSE (settingsFile().exists());
    }

    EXPECT_TRUE (UiSettings::toggleFavouriteFolder (folder, 0));
    EXPECT_TRUE (UiSettings::isFavouriteFolder (folder));
    EXPECT_EQ (UiSettings::getFavouriteFoldersChangeCount(), 1u);

    EXPECT_FALSE (UiSettings::toggleFavouriteFolder (folder, 0));
    EXPECT_FALSE (UiSettings::isFavouriteFolder (folder));
    EXPECT_EQ (UiSettings::getFavouriteFoldersChangeCount(), 2u);
    EXPECT_EQ (storedValue (UiSettings::favouritesKey), "");
}

TEST_F (UiSettingsFixture, IsFavouriteComparesTheExactText)
{
    const auto folder = makeFolder ("Toms").getFullPathName();
    UiSettings::toggleFavouriteFolder (folder, 0);

    EXPECT_TRUE (UiSettings::isFavouriteFolder (folder));
    EXPECT_FALSE (UiSettings::isFavouriteFolder (folder + "/"));
    // The path contains lower-case letters such as those in "places", so the upper-case text
    // differs.
    EXPECT_FALSE (UiSettings::isFavouriteFolder (folder.toUpperCase()));
    EXPECT_FALSE (UiSettings::isFavouriteFolder (home.getChildFile ("places").getFullPathName()));
}

TEST_F (UiSettingsFixture, SetPresetClampsAndSavesOnlyOnChange)
{
    std::atomic<int> instancePreset { 0 };
    // Both the caller's own copy and the process-wide value take the clamped result, 5 becoming 2.
    EXPECT_TRUE (UiSettings::setUiScalePreset (instancePreset, 5));
    EXPECT_EQ (instancePreset, 2);
    EXPECT_EQ (UiSettings::getUiScalePreset(), 2);
    EXPECT_EQ (storedValue (UiSettings::scaleKey), "2");

    // With the file gone, any save would show up as the file reappearing.
    ASSERT_TRUE (settingsFile().deleteFile());
    EXPECT_FALSE (UiSettings::setUiScalePreset (instancePreset, 2));
    EXPECT_FALSE (settingsFile().exists());

    // The process-wide value moved elsewhere: storing the same instance value saves again.
    UiSettings::setSharedUiScalePreset (1);
    EXPECT_TRUE (UiSettings::setUiScalePreset (instancePreset, 2));
    EXPECT_EQ (UiSettings::getUiScalePreset(), 2);
    EXPECT_TRUE (settingsFile().existsAsFile());
}

TEST_F (UiSettingsFixture, NewInstanceSwitchesTheProcessWidePresetToTheFileValue)
{
    std::atomic<int> firstInstance { UiSettings::loadForNewInstance() };
    UiSettings::setUiScalePreset (firstInstance, 2);  // the first editor shows x2
    // Replaces the 2 just saved, so file and memory disagree and the next load has to pick the
    // file's value.
    writeSettings ("1", {});

    EXPECT_EQ (UiSettings::loadForNewInstance(), 1);
    EXPECT_EQ (UiSettings::getUiScalePreset(), 1);
}

TEST_F (UiSettingsFixture, ToggleWritesTheInstancePresetNotTheProcessWideOne)
{
    UiSettings::loadForNewInstance();
    UiSettings::setSharedUiScalePreset (2);  // changed by another instance

    // The second argument is the calling instance's preset; it is saved as 1 although the shared
    // value is 2.
    UiSettings::toggleFavouriteFolder (makeFolder ("Hats").getFullPathName(), 1);
    EXPECT_EQ (storedValue (UiSettings::scaleKey), "1");
}

TEST_F (UiSettingsFixture, DamagedOrHostileFilesReadAsEmptyAndAreReplacedOnSave)
{
    const auto folder = makeFolder ("Claps").getFullPathName();
    juce::String deep;
    for (int i = 0; i < 5000; ++i)
        deep << "<a>";

    // The last two texts contain a preset of 2 in plain sight, yet loading must give 0: such a
    // file is rejected whole, not read in part. The third nests 5000 elements that are left
    // unclosed.
    const juce::String contents[] = {
        "not xml at all",
        "<?xml version=\"1.0\"?>\n<!DOCTYPE PROPERTIES SYSTEM \"/dev/zero\">\n<PROPERTIES><VALUE name=\"uiScalePreset\" val=\"2\"/></PROPERTIES>",
        "<PROPERTIES><VALUE name=\"uiScalePreset\" val=\"2\"/>" + deep + "</PROPERTIES>",
    };

    for (const auto& text : contents)
    {
        // Otherwise the folder added in the previous round would still be a favourite, and the
        // toggle below would remove it and return false.
        UiSettings::resetProcessStateForTesting();
        settingsFile().getParentDirectory().createDirectory();
        ASSERT_TRUE (settingsFile().replaceWithText (text));

        EXPECT_EQ (UiSettings::loadForNewInstance(), 0);
        EXPECT_TRUE (UiSettings::getFavouriteFolders().isEmpty());

        EXPECT_TRUE (UiSettings::toggleFavouriteFolder (folder, 1));
        EXPECT_EQ (storedValue (UiSettings::scaleKey), "1");
        EXPECT_EQ (storedValue (UiSettings::favouritesKey), folder);
    }

    // A FIFO in place of the file would block any read: it counts as missing.
    settingsFile().deleteFile();
    // Skipping ends the test here, after the damaged-file checks above have already run.
    if (! testplatform::hasFifos())
        GTEST_SKIP() << testplatform::noFifos;
    ASSERT_TRUE (testplatform::makeFifo (settingsFile().getFullPathName().toStdString()));
    UiSettings::resetProcessStateForTesting();
    EXPECT_EQ (UiSettings::loadForNewInstance(), 0);
}

TEST_F (UiSettingsFixture, ProcessorTakesItsPresetAndFavouritesFromTheFileAndSavesItsOwnPreset)
{
    const auto kicks = makeFolder ("Kicks").getFullPathName();
    const auto snares = makeFolder ("Snares").getFullPathName();
    writeSettings ("2", kicks);

    // Constructing a processor performs the load, so the file has to be written first.
    NewProjectAudioProcessor first;
    EXPECT_EQ (first.uiScalePreset.load(), 2);
    EXPECT_EQ (NewProjectAudioProcessor::getUiScalePreset(), 2);
    EXPECT_EQ (first.getFavouriteFolders(), juce::StringArray (kicks));

    writeSettings ("1", {});
    NewProjectAudioProcessor second;  // reads the preset again, not the favourites
    EXPECT_EQ (NewProjectAudioProcessor::getUiScalePreset(), 1);
    EXPECT_EQ (second.getFavouriteFolders(), juce::StringArray (kicks));

    EXPECT_TRUE (first.toggleFavouriteFolder (snares));
    EXPECT_TRUE (second.isFavouriteFolder (snares));
    EXPECT_EQ (storedValue (UiSettings::scaleKey), "2");  // the toggling instance's own copy
    // The file's list was emptied before the second processor was built; the first folder comes
    // back from the shared list in memory.
    EXPECT_EQ (storedValue (UiSettings::favouritesKey), kicks + "\n" + snares);
}

TEST (UiSettingsNames, FolderDisplayNameIsTheTextAfterTheLastSeparator)
{
    struct Case { const char* path; const char* name; };
    // Both separator styles count on every platform, and a trailing one is ignored. A path that is
    // only a separator has no other text and is returned unchanged.
    const Case cases[] = { { "/home/me/Samples", "Samples" }, { "/home/me/Samples/", "Samples" },
                           { "C:\\Drums\\Kicks", "Kicks" }, { "/mixed\\sep/Snare", "Snare" },
                           { "/", "/" }, { "Plain", "Plain" } };

    for (const auto& c : cases)
        EXPECT_EQ (UiSettings::folderDisplayName (c.path), juce::String (c.name)) << c.path;
}
