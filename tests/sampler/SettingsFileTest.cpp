// The program's settings file as it starts: a file that JUCE's own reader
// would choke on, hang on or follow elsewhere is moved aside whole and the
// settings start empty; a sound file is read as before.
#include "SettingsFile.h"
#include "editor/ScratchFolder.h"

#include "TestPlatform.h"
#include <gtest/gtest.h>
#include <functional>
#ifndef _WIN32
 #include <sys/stat.h>
#endif

namespace
{
namespace settingsfile = zolvadeck::settingsfile;

const juce::String header ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n\n");

// The tags are balanced, so nested (2) puts <a><a></a></a> inside one VALUE. The text is well
// formed, and its depth alone is what the check has to refuse.
juce::String nested (int depth)
{
    return header + "<PROPERTIES><VALUE name=\"audioSetup\">" + juce::String::repeatedString ("<a>", depth)
           + juce::String::repeatedString ("</a>", depth) + "</VALUE></PROPERTIES>";
}

// Everything after the DOCTYPE is an ordinary settings list, so only the external file it names
// sets this text apart. The path goes in unescaped and must hold no double quote, which would end
// the literal early.
juce::String doctypeNaming (const juce::String& path)
{
    return header + "<!DOCTYPE PROPERTIES SYSTEM \"" + path + "\"><PROPERTIES>"
           + "<VALUE name=\"shouldMuteInput\" val=\"0\"/></PROPERTIES>";
}

#ifndef _WIN32
// lstat does not follow links, so a symbolic link to a FIFO gives false, as does a path that does
// not exist. The file is never opened: opening a FIFO to read would block until a writer came.
bool isFifo (const juce::File& file)
{
    struct stat info {};
    return ::lstat (file.getFullPathName().toRawUTF8(), &info) == 0 && S_ISFIFO (info.st_mode);
}
#endif

class SettingsFileAtStart : public ::testing::Test
{
protected:
    juce::File folder() const { return home.settingsFolder(); }
    juce::File settings() const { return folder().getChildFile ("Zolvadeck.settings"); }
    juce::File aside() const { return folder().getChildFile ("Zolvadeck.settings.damaged"); }

    // A failed ASSERT_TRUE leaves this helper only; the calling test goes on with the failure
    // recorded. The length is counted in UTF-8 bytes, not characters, so the comparison with the
    // moved file can be exact.
    void writeSettings (const juce::String& text)
    {
        folder().createDirectory();
        ASSERT_TRUE (settings().replaceWithData (text.toRawUTF8(), text.getNumBytesAsUTF8()));
    }

    // What the program does first: the checked options, then JUCE's settings.
    juce::PropertiesFile& start()
    {
        // Replacing the object destroys the former one with its PropertiesFile, so a reference
        // from an earlier start() is dead after this line. Calling start() again thus plays the
        // next launch on the same folder.
        properties = std::make_unique<juce::ApplicationProperties>();
        // The check must come before getUserSettings(), which opens and parses the file on its
        // first call.
        properties->setStorageParameters (settingsfile::withCheckedFile (settingsfile::makeOptions()));
        return *properties->getUserSettings();
    }

    ScratchFolder home { true };
    std::unique_ptr<juce::ApplicationProperties> properties;
};
} // namespace

TEST_F (SettingsFileAtStart, EveryHostileFileIsMovedAsideWholeAndTheSettingsStartEmpty)
{
    const auto fifo = home.child ("fifo");
    ASSERT_TRUE (! testplatform::hasFifos() || testplatform::makeFifo (fifo.getFullPathName().toStdString()));

    // 50 MB of well-formed settings.
    juce::MemoryOutputStream large;
    large << header << "<PROPERTIES>\n";
    // The size is tested before each entry, so the text ends a little past 50 * 1024 * 1024 =
    // 52,428,800 bytes. The names k0, k1 and so on differ, so no entry replaces another.
    for (int i = 0; large.getDataSize() < 50 * 1024 * 1024; ++i)
        large << "  <VALUE name=\"k" << i << "\" val=\"1\"/>\n";
    large << "</PROPERTIES>\n";

    struct Case { const char* label; juce::String text; };
    const std::vector<Case> cases {
        { "50,000 nested elements", nested (50000) },
        { "20,000 nested elements", nested (20000) },
        { "a DOCTYPE naming /etc/shadow", doctypeNaming ("/etc/shadow") },
        { "a DOCTYPE naming /dev/zero", doctypeNaming ("/dev/zero") },
        { "a DOCTYPE naming a FIFO", doctypeNaming (fifo.getFullPathName()) },
        { "a 50 MB valid file", large.toString() },
        { "another root", header + "<SETTINGS><VALUE name=\"audioSetup\" val=\"x\"/></SETTINGS>" },
        { "not XML", "\x01\x02 PK garbage <<<>>>" },
    };

    for (const auto& c : cases)
    {
        // Clears the file moved aside by the case before; otherwise this one would go to damaged-2
        // and the last check of the loop would fail.
        folder().deleteRecursively();
        writeSettings (c.text);

        auto& settings = start();
        EXPECT_EQ (settings.getAllProperties().size(), 0) << c.label;
        EXPECT_EQ (aside().loadFileAsString(), c.text) << c.label;

        // The run saves settings of its own, which the next run reads.
        settings.setValue ("shouldMuteInput", false);
        ASSERT_TRUE (settings.save()) << c.label;
        // false is stored as the text "0". Reading it back shows that the file saved after a
        // refusal passes the check itself.
        EXPECT_EQ (start().getValue ("shouldMuteInput"), "0") << c.label;
        EXPECT_FALSE (folder().getChildFile ("Zolvadeck.settings.damaged-2").exists()) << c.label;
    }
}

// Windows has no FIFOs in its file system.
#ifndef _WIN32
TEST_F (SettingsFileAtStart, ASettingsFileThatIsNotAFileIsMovedAsideAsItIs)
{
    folder().createDirectory();
    ASSERT_EQ (::mkfifo (settings().getFullPathName().toRawUTF8(), 0600), 0);
    EXPECT_EQ (start().getAllProperties().size(), 0);
    EXPECT_TRUE (isFifo (aside()));

    // A second refused file keeps the first one aside.
    ASSERT_TRUE (settings().getChildFile ("keep").create().wasOk());
    // create() also made the missing parent, so the settings path is now a directory holding keep.
    // It is moved whole, under the next free name.
    EXPECT_EQ (start().getAllProperties().size(), 0);
    EXPECT_TRUE (isFifo (aside()));
    EXPECT_TRUE (folder().getChildFile ("Zolvadeck.settings.damaged-2/keep").existsAsFile());
}
#endif

TEST_F (SettingsFileAtStart, ASoundFileIsReadAsJuceWroteIt)
{
    start().setValue ("windowX", 123);
    ASSERT_TRUE (properties->getUserSettings()->save());
    // The check leaves a sound file in place, since the next start still reads 123 from it.
    EXPECT_EQ (settingsfile::checkBeforeOpening (settings()), settingsfile::Check::sound);

    EXPECT_EQ (start().getIntValue ("windowX"), 123);
    EXPECT_FALSE (aside().exists());
    EXPECT_EQ (settingsfile::checkBeforeOpening (home.child ("none")), settingsfile::Check::absent);
}

TEST_F (SettingsFileAtStart, AFileThatCannotBeMovedAsideIsNeverReadAndNothingIsSaved)
{
    // A name so long that ".damaged" cannot be added to it.
    auto options = settingsfile::makeOptions();
    // With the .settings ending the name has 249 characters, which fits the usual limit of 255;
    // adding .damaged makes 257, so the rename must fail.
    options.applicationName = juce::String::repeatedString ("z", 240);
    const auto file = options.getDefaultFile();
    file.getParentDirectory().createDirectory();
    const auto text = doctypeNaming ("/dev/zero");
    // appendData writes to the file itself. replaceWithData would go through a temporary file with
    // a still longer name, which could not be created here.
    ASSERT_TRUE (file.appendData (text.toRawUTF8(), text.getNumBytesAsUTF8()));
    ASSERT_EQ (settingsfile::checkBeforeOpening (file), settingsfile::Check::unmovable);

    // The options that come back no longer lead to the refused file: the path in use does not
    // exist, while the original keeps its text. A change can be held in memory, but save() reports
    // failure.
    juce::PropertiesFile settings (settingsfile::withCheckedFile (options));
    EXPECT_EQ (settings.getAllProperties().size(), 0);
    settings.setValue ("windowX", 1);
    EXPECT_FALSE (settings.save());
    EXPECT_FALSE (settings.getFile().exists());
    EXPECT_EQ (file.loadFileAsString(), text);
}
