// The user presets file as the program reads and writes it: the reader's
// rules on real files, the written format, and hostile files that are refused
// without harm and kept aside at the next save.
#include "ScratchFolder.h"
#include "UserPresetsFile.h"
#include "TestPlatform.h"
#include <gtest/gtest.h>
#ifdef _WIN32
 #include <fcntl.h>
 #include <io.h>
 #include <share.h>
#endif

namespace
{
using zolvadeck::UserPreset;
using zolvadeck::UserPresetsFile;
using Verdict = UserPresetsFile::Verdict;

// The write test compares this text with the start of a saved file, so both line breaks after the
// declaration must match what the writer puts out.
const char* const header = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n\r\n";
// The value 7 is read back by later tests to show that attributes survive loading and saving, so
// changing it means changing those checks too.
const char* const state = "<TOVARU_AUTOSAMPLER_STATE columns=\"7\"/>";
const char* const audio = "<AUDIO_SETUP outputDevice=\"Out\"/>";

// Wraps the body in the declaration and root without adding line breaks or indentation, so tests
// can cut the text at a known spot or count its bytes exactly.
juce::String presetsDocument (const juce::String& body)
{
    return juce::String (header) + "<ZOLVA_USER_PRESETS>" + body + "</ZOLVA_USER_PRESETS>";
}

// The name goes into the attribute as it stands, without escaping, so a caller must pass text that
// is already valid there.
juce::String preset (const juce::String& name, const juce::String& children)
{
    return "<PRESET name=\"" + name + "\">" + children + "</PRESET>";
}

// Builds a preset in memory rather than from text, for tests that start with the writer. The
// preset owns both elements, and the audio setup stays null when it is not wanted.
UserPreset makePreset (const juce::String& name, int columns, bool withAudio)
{
    auto stateElement = std::make_unique<juce::XmlElement> ("TOVARU_AUTOSAMPLER_STATE");
    stateElement->setAttribute ("columns", columns);
    auto audioElement = withAudio ? std::make_unique<juce::XmlElement> ("AUDIO_SETUP") : nullptr;
    if (audioElement != nullptr)
        audioElement->setAttribute ("sampleRate", 48000.0);
    return { name, std::move (stateElement), std::move (audioElement) };
}

// What one loaded preset looks like: name, state tag, audio setup tag (empty: none).
struct Loaded
{
    juce::String name, stateTag, audioTag;
    bool operator== (const Loaded& o) const { return name == o.name && stateTag == o.stateTag && audioTag == o.audioTag; }
};

// GoogleTest finds this operator when a comparison fails and prints the presets in readable form
// instead of raw bytes.
std::ostream& operator<< (std::ostream& out, const Loaded& l)
{
    return out << "{" << l.name << ", " << l.stateTag << ", " << l.audioTag << "}";
}

// Flattens presets into comparable values, since they hold their elements by pointer. A null
// element becomes an empty tag. Attributes are left out, so a test that cares about them reads
// them from the preset itself.
std::vector<Loaded> describe (const std::vector<UserPreset>& presets)
{
    std::vector<Loaded> result;
    for (const auto& p : presets)
        result.push_back ({ p.name, p.state != nullptr ? p.state->getTagName() : juce::String(),
                            p.audioSetup != nullptr ? p.audioSetup->getTagName() : juce::String() });
    return result;
}

class PresetsFile : public ::testing::Test
{
protected:
    ScratchFolder scratch;
    // Initialised from scratch, so it must be declared after it. The Zolvadeck folder does not
    // exist yet at this point; a test that never writes starts with neither file nor folder.
    juce::File file = scratch.child ("Zolvadeck/UserPresets.xml");

    // Puts raw text in the file's place, bypassing the program's writer, so a test can plant
    // content the writer would not produce. A failed ASSERT here leaves this helper, not the test
    // that called it.
    void writeText (const juce::String& text)
    {
        file.getParentDirectory().createDirectory();
        ASSERT_TRUE (file.replaceWithText (text));
    }

    // Reads the file and checks the verdict along the way. The check is an EXPECT because an
    // ASSERT returns without a value, which a function returning presets cannot do.
    std::vector<UserPreset> read (Verdict expected)
    {
        auto verdict = Verdict::sound;
        auto presets = UserPresetsFile::read (file, &verdict);
        EXPECT_EQ (verdict, expected);
        return presets;
    }
};
} // namespace

TEST_F (PresetsFile, ReaderKeepsEveryNamedPresetWithAStateElement)
{
    const juce::String lowerState ("<tovaru_autosampler_state/>");
    struct Case { const char* label; juce::String body; std::vector<Loaded> expected; };
    // Each row holds the body placed inside the root and the presets expected from it, in file
    // order. Names are trimmed before they are judged, so " DEFAULT " is dropped like "default",
    // while two presets named "Kit" both stay. In all rows the verdict is sound: a skipped preset
    // does not make the file a refused one.
    const std::vector<Case> cases {
        { "state and audio setup", preset ("Kit", juce::String (state) + audio),
          { { "Kit", "TOVARU_AUTOSAMPLER_STATE", "AUDIO_SETUP" } } },
        { "no audio setup", preset ("Kit", state), { { "Kit", "TOVARU_AUTOSAMPLER_STATE", "" } } },
        { "audio setup first", preset ("Kit", juce::String (audio) + state),
          { { "Kit", "TOVARU_AUTOSAMPLER_STATE", "AUDIO_SETUP" } } },
        { "blanks around the name", preset ("  Snare top \t", state), { { "Snare top", "TOVARU_AUTOSAMPLER_STATE", "" } } },
        { "tags in other letter case", "<preset name=\"a\">" + lowerState + "<audio_setup/></preset>",
          { { "a", "tovaru_autosampler_state", "audio_setup" } } },
        { "DEFAULT in any case", preset ("default", state) + preset ("Default", state) + preset (" DEFAULT ", state), {} },
        { "blank or missing name", preset ("   ", state) + "<PRESET>" + state + "</PRESET>", {} },
        { "only an audio setup", preset ("Kit", audio), {} },
        { "the same name twice", preset ("Kit", state) + preset ("Kit", state),
          { { "Kit", "TOVARU_AUTOSAMPLER_STATE", "" }, { "Kit", "TOVARU_AUTOSAMPLER_STATE", "" } } },
        { "other children and attributes", "<OTHER/>" + preset ("Kit", "<X/>" + juce::String (state)) + "<PRESETS/>",
          { { "Kit", "TOVARU_AUTOSAMPLER_STATE", "" } } },
        { "first state and audio setup win", preset ("Kit", juce::String (state) + "<TOVARU_AUTOSAMPLER_STATE columns=\"3\"/>"),
          { { "Kit", "TOVARU_AUTOSAMPLER_STATE", "" } } },
    };

    for (const auto& c : cases)
    {
        // Each case replaces the file of the one before, so no row depends on another.
        writeText (presetsDocument (c.body));
        EXPECT_EQ (describe (read (Verdict::sound)), c.expected) << c.label;
    }

    // The lower-case root is accepted too.
    writeText ("<zolva_user_presets>" + preset ("Kit", state) + "</zolva_user_presets>");
    EXPECT_EQ (read (Verdict::sound).size(), 1u);
    EXPECT_EQ (UserPresetsFile::read (file).front().state->getIntAttribute ("columns"), 7);
}

TEST_F (PresetsFile, WritesTheDocumentedFormatAndReadsItBack)
{
    // Of these four presets two must reach the file: the blank name and the missing state are each
    // enough to leave one out, without failing the save.
    std::vector<UserPreset> presets;
    presets.push_back (makePreset ("Toms", 6, true));
    presets.push_back (makePreset ("   ", 3, false));   // blank names are not written
    presets.push_back ({ "No state", nullptr, nullptr });
    presets.push_back (makePreset ("Kick & \"sub\"", 12, false));
    ASSERT_TRUE (UserPresetsFile::write (file, presets));

    const auto text = file.loadFileAsString();
    // Pins the exact layout: CRLF line ends, two spaces per level and the state ahead of the audio
    // setup. The sample rate was set as a double, hence "48000.0".
    EXPECT_TRUE (text.startsWith (juce::String (header) + "<ZOLVA_USER_PRESETS>\r\n  <PRESET name=\"Toms\">\r\n"
                                  "    <TOVARU_AUTOSAMPLER_STATE columns=\"6\"/>\r\n    <AUDIO_SETUP sampleRate=\"48000.0\"/>\r\n"))
        << text;
    EXPECT_TRUE (text.contains ("name=\"Kick &amp; &quot;sub&quot;\"")) << text;
    EXPECT_FALSE (text.contains ("No state"));

    const auto back = UserPresetsFile::read (file);
    EXPECT_EQ (describe (back), (std::vector<Loaded> { { "Toms", "TOVARU_AUTOSAMPLER_STATE", "AUDIO_SETUP" },
                                                       { "Kick & \"sub\"", "TOVARU_AUTOSAMPLER_STATE", "" } }));
    // Index 1 is the fourth preset passed in, because the two skipped ones leave no gap.
    EXPECT_EQ (back[1].state->getIntAttribute ("columns"), 12);

    // Reading and writing again keeps the file as it was, the state first.
    writeText (presetsDocument (preset (" Kit ", juce::String (audio) + state)));
    // The planted file has the audio setup first and blanks around the name. One round trip puts
    // the state first and trims " Kit " to "Kit".
    ASSERT_TRUE (UserPresetsFile::write (file, UserPresetsFile::read (file)));
    EXPECT_TRUE (file.loadFileAsString().contains ("<PRESET name=\"Kit\">\r\n    <TOVARU_AUTOSAMPLER_STATE columns=\"7\"/>\r\n"
                                                   "    <AUDIO_SETUP outputDevice=\"Out\"/>\r\n"));
    EXPECT_FALSE (file.getSiblingFile ("UserPresets.xml.damaged").exists());
}

TEST_F (PresetsFile, NothingToReadGivesNoPresetsAndNoComplaint)
{
    EXPECT_TRUE (read (Verdict::missing).empty());

    // A folder of that name is not a presets file, and a save leaves what it holds alone.
    file.getChildFile ("keep.txt").create();
    // Creating keep.txt made a folder at the path of the presets file itself.
    EXPECT_TRUE (read (Verdict::missing).empty());
    EXPECT_FALSE (UserPresetsFile::write (file, {}));
    EXPECT_TRUE (file.getChildFile ("keep.txt").existsAsFile());
    // The folder has to go before a FIFO can be made at the same path; its parent stays, and the
    // FIFO needs it.
    file.deleteRecursively();

    // A FIFO in its place is never waited on.
    if (! testplatform::hasFifos())
        return;
    ASSERT_TRUE (testplatform::makeFifo (file.getFullPathName().toStdString()));
    // Opening a FIFO for reading normally blocks until a writer appears, and none does here, so a
    // reader that simply opened it would hang the test.
    EXPECT_TRUE (read (Verdict::missing).empty());
}

TEST_F (PresetsFile, HostileFilesAreRefusedWholeOrLoadOnlyWhatIsSound)
{
    // A file elsewhere that a reader following references would pull in.
    const auto elsewhere = scratch.child ("elsewhere.xml");
    // This file is sound by itself, so if a reference to it were followed, "Stolen" could turn up
    // among the names.
    elsewhere.replaceWithText (presetsDocument (preset ("Stolen", state)));
    const auto sound = preset ("Kit", state);
    const auto hugeName = juce::String::repeatedString ("N", 1 << 20);

    // 100,000 tags of three characters make about 300 KB, well below the 4 MB limit, so it is not
    // the size that gets this file refused.
    const auto deep = juce::String::repeatedString ("<a>", 100000);

    // Each entity repeats the one before ten times: l0 has 12 characters, l1 120, and l9 would
    // expand to 12 billion from a text of under a thousand characters.
    juce::String laughs ("<!DOCTYPE lol [<!ENTITY l0 \"lollollollol\">");
    for (int i = 1; i < 10; ++i)
        laughs << "<!ENTITY l" << i << " \"" << juce::String::repeatedString ("&l" + juce::String (i - 1) + ";", 10) << "\">";
    laughs << "]>";

    struct Case { const char* label; juce::String text; Verdict verdict; std::vector<juce::String> names; };
    // Where a file is refused, no names are expected even if a sound "Kit" comes first, as in the
    // nesting case. For the entity case the document's own declaration is cut off, so that the
    // DOCTYPE stands between declaration and root.
    const std::vector<Case> cases {
        { "DOCTYPE naming another file",
          juce::String (header) + "<!DOCTYPE ZOLVA_USER_PRESETS SYSTEM \"" + elsewhere.getFullPathName() + "\">"
              + "<ZOLVA_USER_PRESETS>&stolen;" + sound + "</ZOLVA_USER_PRESETS>",
          Verdict::refused, {} },
        { "external entity", juce::String (header) + "<!DOCTYPE r [<!ENTITY x SYSTEM \"" + elsewhere.getFullPathName()
                                 + "\">]><ZOLVA_USER_PRESETS>&x;</ZOLVA_USER_PRESETS>",
          Verdict::refused, {} },
        { "entity expansion", juce::String (header) + laughs + presetsDocument ("<PRESET name=\"&l9;\">" + juce::String (state) + "</PRESET>").fromFirstOccurrenceOf ("?>", false, false),
          Verdict::refused, {} },
        { "100,000-deep nesting", presetsDocument (sound + preset ("Deep", state + deep)), Verdict::refused, {} },
        { "not XML", "\x01\x02 PK garbage <<<>>>", Verdict::refused, {} },
        { "foreign root", juce::String (header) + "<PRESETS>" + sound + "</PRESETS>", Verdict::refused, {} },
        { "cut inside a tag", presetsDocument (sound).upToFirstOccurrenceOf ("columns=\"", true, false),
          Verdict::refused, {} },
        { "a 1 MB name", presetsDocument (sound + preset (hugeName, state)), Verdict::sound, { "Kit", hugeName } },
        { "nan and inf numbers",
          presetsDocument (preset ("Odd", "<TOVARU_AUTOSAMPLER_STATE columns=\"nan\" retriggerMs=\"inf\"/>"
                                          "<AUDIO_SETUP sampleRate=\"nan\" bufferSize=\"1e309\"/>")),
          Verdict::sound, { "Odd" } },
    };

    for (const auto& c : cases)
    {
        writeText (c.text);
        std::vector<juce::String> names;
        for (const auto& p : read (c.verdict))
            names.push_back (p.name);
        EXPECT_EQ (names, c.names) << c.label;
    }
}

TEST_F (PresetsFile, OversizedFileIsRefusedUnread)
{
    // 100 MB that starts like a presets file (sparse, so the test writes little).
    writeText (presetsDocument (preset ("Kit", state)));
    // Lengthens the file with zero bytes and keeps its beginning, so a reader that parsed the
    // start before checking the size would still come across "Kit".
    ASSERT_EQ (::truncate (file.getFullPathName().toRawUTF8(), 100 * 1024 * 1024), 0);
    EXPECT_TRUE (read (Verdict::refused).empty());

    // The limit is 4 MB: a file just over it is refused, one at it is read.
    const auto body = presetsDocument (preset ("Kit", state));
    // Counted in UTF-8 bytes, as the limit is. Spaces after the closing root tag are valid XML, so
    // they change the size and nothing else.
    const auto padding = (int) UserPresetsFile::maxFileBytes - (int) body.getNumBytesAsUTF8();
    writeText (body + juce::String::repeatedString (" ", padding));
    EXPECT_EQ (read (Verdict::sound).size(), 1u);
    writeText (body + juce::String::repeatedString (" ", padding + 1));
    EXPECT_TRUE (read (Verdict::refused).empty());
}

TEST_F (PresetsFile, RefusedFileIsKeptBesideTheNextSave)
{
    std::vector<UserPreset> presets;
    presets.push_back (makePreset ("New", 4, false));

    // The cut keeps the opening quote of the attribute, so the text ends inside an unfinished tag.
    const auto damaged = presetsDocument (preset ("Old", state)).upToFirstOccurrenceOf ("columns=\"", true, false);
    writeText (damaged);
    // The test does not read the file first: write() itself has to notice that what it is about to
    // replace would be refused.
    ASSERT_TRUE (UserPresetsFile::write (file, presets));

    const auto aside = file.getSiblingFile ("UserPresets.xml.damaged");
    EXPECT_EQ (aside.loadFileAsString(), damaged);
    EXPECT_EQ (describe (UserPresetsFile::read (file)), (std::vector<Loaded> { { "New", "TOVARU_AUTOSAMPLER_STATE", "" } }));

    // A second refused file does not replace the first one kept.
    writeText ("<OTHER_ROOT/>");
    ASSERT_TRUE (UserPresetsFile::write (file, presets));
    EXPECT_EQ (aside.loadFileAsString(), damaged);
    // The plain name is taken by the first file, so this one gets the suffix -2.
    EXPECT_EQ (file.getSiblingFile ("UserPresets.xml.damaged-2").loadFileAsString(), "<OTHER_ROOT/>");

    // A sound file is simply rewritten, even when some of its presets were skipped.
    writeText (presetsDocument (preset ("default", state) + preset ("Kit", state)));
    ASSERT_TRUE (UserPresetsFile::write (file, presets));
    EXPECT_FALSE (file.getSiblingFile ("UserPresets.xml.damaged-3").exists());
    // The save writes just the presets it is given, so the "default" entry the reader skips is
    // gone for good.
    EXPECT_FALSE (file.loadFileAsString().containsIgnoreCase ("default"));
}

TEST_F (PresetsFile, TheWriterNeverWritesAFileItsReaderRefuses)
{
    // One preset whose name brings the written file exactly to the reader's limit.
    std::vector<UserPreset> presets;
    presets.push_back (makePreset ("N", 7, true));
    // Measures the document with a one-letter name. Each further "N" is one byte and needs no
    // escaping, so the difference to the limit is exactly the number of letters to add.
    const auto shortBytes = UserPresetsFile::toXml (presets)->toString().getNumBytesAsUTF8();
    presets[0].name += juce::String::repeatedString ("N", (int) (UserPresetsFile::maxFileBytes - (juce::int64) shortBytes));
    ASSERT_EQ ((juce::int64) UserPresetsFile::toXml (presets)->toString().getNumBytesAsUTF8(), UserPresetsFile::maxFileBytes);

    ASSERT_TRUE (UserPresetsFile::write (file, presets));
    EXPECT_EQ (file.getSize(), UserPresetsFile::maxFileBytes);
    EXPECT_EQ (read (Verdict::sound).size(), 1u);
    const auto written = file.loadFileAsString();

    // One byte more is refused with the reason, and the file stays as it was.
    presets[0].name += "N";
    const auto result = UserPresetsFile::write (file, presets);
    EXPECT_TRUE (result.failed());
    EXPECT_EQ (result.getErrorMessage(), "File too large");
    EXPECT_EQ (file.loadFileAsString(), written);
    EXPECT_EQ (read (Verdict::sound).size(), 1u);
    // One entry in the folder means the refused save left neither a temporary file nor a copy set
    // aside.
    EXPECT_EQ (file.getParentDirectory().getNumberOfChildFiles (juce::File::findFilesAndDirectories), 1);
}

// Symbolic links on Windows need a privilege users rarely have; links to settings are a POSIX habit.
#ifndef _WIN32
TEST_F (PresetsFile, ASaveWritesThroughASymbolicLinkToItsTarget)
{
    // A presets file kept elsewhere (a synced folder), named by a link, itself behind a second link.
    const auto target = scratch.child ("synced/presets.xml");
    const auto middle = scratch.child ("synced/current.xml");
    ASSERT_TRUE (target.getParentDirectory().createDirectory().wasOk());
    ASSERT_TRUE (target.replaceWithText (presetsDocument (preset ("Old", state))));
    // The call is made on the file pointed to, and its argument is where the link goes. The chain
    // runs from file to middle to target.
    ASSERT_TRUE (target.createSymbolicLink (middle, true));
    ASSERT_TRUE (file.getParentDirectory().createDirectory().wasOk());
    ASSERT_TRUE (middle.createSymbolicLink (file, true));

    std::vector<UserPreset> presets;
    presets.push_back (makePreset ("Kick", 3, false));
    ASSERT_TRUE (UserPresetsFile::write (file, presets).wasOk());

    // Replacing the path itself would have turned the link into a plain file and left the target
    // with the old preset.
    EXPECT_TRUE (file.isSymbolicLink());
    EXPECT_TRUE (middle.isSymbolicLink());
    EXPECT_EQ (describe (UserPresetsFile::read (target)), (std::vector<Loaded> { { "Kick", "TOVARU_AUTOSAMPLER_STATE", "" } }));
    EXPECT_EQ (describe (read (Verdict::sound)), (std::vector<Loaded> { { "Kick", "TOVARU_AUTOSAMPLER_STATE", "" } }));
    EXPECT_EQ (scratch.child ("Zolvadeck").findChildFiles (juce::File::findFiles, false, "*").size(), 1);
}
#endif

#ifdef _WIN32
// Another program holding the file open without sharing it (Windows' file locks).
TEST_F (PresetsFile, ALockedFileIsNeitherReadNorReplacedAndSaysWhy)
{
    std::vector<UserPreset> presets;
    presets.push_back (makePreset ("Kit", 7, false));
    ASSERT_TRUE (UserPresetsFile::write (file, presets).wasOk());
    const auto before = file.loadFileAsString();

    // _SH_DENYRW denies other opens both reading and writing until the handle is closed. A locked
    // file then reads as missing, not as refused.
    const auto lock = ::_wsopen (file.getFullPathName().toWideCharPointer(), _O_RDONLY | _O_BINARY, _SH_DENYRW);
    ASSERT_GE (lock, 0);
    EXPECT_TRUE (read (Verdict::missing).empty());
    presets.push_back (makePreset ("Snare", 5, false));
    // The result is kept and the lock released before the checks, since they read the file again.
    const auto written = UserPresetsFile::write (file, presets);
    ::_close (lock);

    EXPECT_TRUE (written.failed());
    EXPECT_EQ (written.getErrorMessage(), "Permission denied");
    EXPECT_EQ (file.loadFileAsString(), before);
    EXPECT_EQ (file.getParentDirectory().getNumberOfChildFiles (juce::File::findFilesAndDirectories), 1);
    EXPECT_EQ (describe (read (Verdict::sound)), (std::vector<Loaded> { { "Kit", "TOVARU_AUTOSAMPLER_STATE", "" } }));
}
#endif
