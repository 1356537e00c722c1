// The program's files where a user's home and a slot's name are not ASCII (a
// user "Jürgen", a slot named in Cyrillic): the settings file, the user presets
// and an export are written, replaced, kept aside and read back by those
// paths. On Windows every path reaches the system as UTF-16.
#include "SamplerRig.h"
#include "SettingsFile.h"
#include "UserPresetsFile.h"
#include "editor/ScratchFolder.h"

#include <juce_audio_formats/juce_audio_formats.h>

namespace
{
// UTF-8 bytes written as escapes do not depend on the encoding the compiler assumes for this
// source. A hex escape runs on through any hex digits after it; it ends here because "r" is not
// one.
const juce::String user = juce::String::fromUTF8 ("J\xc3\xbcrgen");
const juce::String drumSlot = juce::String::fromUTF8 ("\xd0\x91\xd0\xbe\xd1\x87\xd0\xba\xd0\xb0");   // "Бочка"
const juce::String kitFolder = juce::String::fromUTF8 ("\xd0\x9d\xd0\xb0\xd0\xb1\xd0\xbe\xd1\x80 \xc3\xa9t\xc3\xa9");

// A home named after the user, inside a scratch folder that is the home while it lives.
class NonAsciiHome : public ::testing::Test
{
protected:
    // The members are built before this body runs, so the path is known; the folder is created
    // before the program is pointed at it.
    NonAsciiHome()
    {
        home.createDirectory();
        testplatform::setUserHome (home.getFullPathName().toStdString());
    }

    // Built from the scratch home and not from the program's own lookup, so that the tests can
    // compare the two.
    juce::File settingsFolder() const
    {
        return juce::File (juce::String (testplatform::userSettingsFolder (home.getFullPathName().toStdString())))
            .getChildFile ("Zolvadeck");
    }

    // Must stay declared above home, whose path is made from it.
    ScratchFolder scratch { true };
    const juce::File home = scratch.child (user);
};

// The number of columns is the only content of the state, enough to tell one saved version from
// another.
zolvadeck::UserPreset presetNamed (const juce::String& name, int columns)
{
    auto state = std::make_unique<juce::XmlElement> (zolvadeck::UserPresetsFile::stateTag);
    state->setAttribute ("columns", columns);
    return { name, std::move (state), nullptr };
}
} // namespace

TEST_F (NonAsciiHome, SettingsAreSavedReadAndADamagedFileIsKeptAside)
{
    namespace settingsfile = zolvadeck::settingsfile;
    const auto file = settingsFolder().getChildFile ("Zolvadeck.settings");
    // Stops the test before anything is written if the program would use a settings file outside
    // the scratch home.
    ASSERT_EQ (settingsfile::makeOptions().getDefaultFile().getFullPathName(), file.getFullPathName());

    {
        // The inner scope ends this object before the file is checked and opened a second time.
        juce::ApplicationProperties properties;
        properties.setStorageParameters (settingsfile::withCheckedFile (settingsfile::makeOptions()));
        properties.getUserSettings()->setValue ("lastSlot", drumSlot);
        ASSERT_TRUE (properties.getUserSettings()->save());
    }
    ASSERT_TRUE (file.existsAsFile());
    EXPECT_EQ (settingsfile::checkBeforeOpening (file), settingsfile::Check::sound);

    // A new object has nothing in memory, so the value it returns must come from the file.
    juce::ApplicationProperties reread;
    reread.setStorageParameters (settingsfile::withCheckedFile (settingsfile::makeOptions()));
    EXPECT_EQ (reread.getUserSettings()->getValue ("lastSlot"), drumSlot);

    ASSERT_TRUE (file.replaceWithText ("<PROPERTIES><unclosed>"));
    // The check does the keeping aside itself: the broken text is found under the .damaged name
    // right after it.
    EXPECT_EQ (settingsfile::checkBeforeOpening (file), settingsfile::Check::keptAside);
    EXPECT_EQ (file.getSiblingFile ("Zolvadeck.settings.damaged").loadFileAsString(), "<PROPERTIES><unclosed>");
}

TEST_F (NonAsciiHome, PresetsAreReplacedWholeAndARefusedFileIsKeptAside)
{
    using zolvadeck::UserPresetsFile;
    const auto file = UserPresetsFile::getDefaultFile();
    ASSERT_EQ (file.getFullPathName(), settingsFolder().getChildFile ("UserPresets.xml").getFullPathName());
    ASSERT_TRUE (file.getParentDirectory().createDirectory().wasOk());

    for (const auto columns : { 7, 9 })   // the second save replaces the first file
    {
        std::vector<zolvadeck::UserPreset> presets;
        presets.push_back (presetNamed (drumSlot, columns));
        ASSERT_TRUE (UserPresetsFile::write (file, presets).wasOk()) << columns;

        // Starts as missing, so that sound can only come from the read.
        auto verdict = UserPresetsFile::Verdict::missing;
        const auto read = UserPresetsFile::read (file, &verdict);
        EXPECT_EQ (verdict, UserPresetsFile::Verdict::sound);
        ASSERT_EQ (read.size(), 1u);
        EXPECT_EQ (read[0].name, drumSlot);
        EXPECT_EQ (read[0].state->getIntAttribute ("columns"), columns);
    }

    ASSERT_TRUE (file.replaceWithText ("not XML"));
    std::vector<zolvadeck::UserPreset> presets;
    presets.push_back (presetNamed (user, 5));
    // The write meets a file it cannot read as presets. It must keep that text under the .damaged
    // name and still save the new preset.
    ASSERT_TRUE (UserPresetsFile::write (file, presets).wasOk());
    EXPECT_EQ (file.getSiblingFile ("UserPresets.xml.damaged").loadFileAsString(), "not XML");
    // The two entries are the presets and the damaged copy; a temporary file left by one of the
    // three writes would make it more.
    EXPECT_EQ (file.getParentDirectory().getNumberOfChildFiles (juce::File::findFilesAndDirectories), 2);
}

TEST_F (NonAsciiHome, AnExportWritesAndReplacesFilesNamedAfterTheFolderAndTheSlot)
{
    SamplerRig rig (48000.0, 1);
    rig.processor.setSlotName (0, drumSlot);
    rig.learnSilence();
    rig.arm();
    // Two hits give two takes, hence the 2 / 2 in the message below.
    rig.recordHits ({ 0.5f, 0.8f });

    const auto folder = home.getChildFile ("Documents").getChildFile (kitFolder);
    for (int round = 0; round < 2; ++round)   // the second export replaces the first one's files
    {
        juce::String message;
        // The last argument is true only in the second round, when the first round's files are
        // already in the folder.
        ASSERT_TRUE (rig.processor.exportCellsToWav (folder, kitFolder, false, message, nullptr, round > 0)) << message;
        EXPECT_EQ (message, "Exported 2 / 2 WAV files");
    }

    juce::StringArray names;
    for (const auto& entry : juce::RangedDirectoryIterator (folder.getChildFile (drumSlot), false, "*", juce::File::findFiles))
        names.add (entry.getFile().getFileName());
    // A folder is listed in no fixed order, so the names are sorted before they are compared.
    names.sort (false);
    const auto stem = kitFolder + "_" + drumSlot;
    // Both hits end up in v01 and differ only in the rr number.
    EXPECT_EQ (names, juce::StringArray (stem + "_v01_rr01.wav", stem + "_v01_rr02.wav"));

    juce::WavAudioFormat format;
    for (const auto& name : names)
    {
        // The reader takes over the released stream, and the true argument has the stream deleted
        // if no reader can be made for it.
        std::unique_ptr<juce::AudioFormatReader> reader (
            format.createReaderFor (folder.getChildFile (drumSlot).getChildFile (name).createInputStream().release(), true));
        ASSERT_NE (reader, nullptr) << name;
        EXPECT_EQ (reader->bitsPerSample, 24u);
        EXPECT_EQ (reader->sampleRate, 48000.0);
    }
}
