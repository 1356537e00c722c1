/*
 * Checks the recovery index, an XML text that describes the takes of a journal, and the audio
 * files that belong to it. A valid index is built in memory and turned into text; one test reads
 * it back value for value, and others change the text or the file and expect it to be turned down
 * as a whole. makeEntry gives the same take each time, so a test can build the expected value
 * afresh. The audio test writes a take's files, reads them back and then cuts one short.
 */
#include "JournalIndex.h"
#include "JournalTakeFiles.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

namespace
{
using namespace zolvadeck::recovery;
using Processor = TovaruautosamplerAudioProcessor;

// Emptied first, so that files of an earlier run cannot affect the test.
juce::File indexScratchFolder (const juce::String& name)
{
    auto folder = juce::File (TEST_SCRATCH_DIR).getChildFile ("recovery-index").getChildFile (name);
    folder.deleteRecursively();
    folder.createDirectory();
    return folder;
}

// Slot 0 is stereo on channels 0 and 1, and slot 3 is mono on channel 2. The other slots keep
// their defaults, and the round trip compares those too.
JournalTake makeEntry (const juce::String& stem)
{
    JournalTake take;
    take.stem = stem;
    take.channels = 3;
    take.frames = 1234;
    take.sampleRate = 44100.0;
    // 0.1 and 1.0e-7 have no exact binary form, so they come back equal only if the text holds
    // enough digits.
    take.leadPeak = 0.1f;
    take.leadRms = 1.0e-7f;
    // These characters have a meaning in XML and come back only if they are escaped.
    take.slotNames[0] = "Kick <in> & \"out\"";
    take.slotStartChannel[0] = 0;
    take.slotNumChannels[0] = 2;
    take.slotPeak[0] = 0.7f;
    take.slotRms[0] = 0.33333334f;
    take.slotNames[3] = juce::CharPointer_UTF8 ("Caisse claire \xc3\xa9");
    take.slotStartChannel[3] = 2;
    take.slotNumChannels[3] = 1;
    // About 340282, far above full scale: a peak this large is still accepted, while an infinite
    // one is refused below.
    take.slotPeak[3] = 3.4028235e38f / 1.0e33f;
    take.slotRms[3] = 0.0f;
    return take;
}

// The damage cases below search this text for exact pieces such as frames="1234", so a changed
// value here needs the same change there. The stems t1 and t22 differ so that a case can aim at
// one of the two takes.
juce::String validIndexText()
{
    JournalIndex index;
    // Too large for 32 bits, so a time cut to an int would show.
    index.savedAtMs = 1781694000123;
    index.state = std::make_unique<juce::XmlElement> ("TOVARU_AUTOSAMPLER_STATE");
    index.state->setAttribute ("columns", 7);
    index.takes.push_back (makeEntry ("t1"));
    index.takes.push_back (makeEntry ("t22"));
    return writeIndexText (index);
}

// Compares without tolerance, as a recovered take must equal the stored one to the last bit.
void expectSameTake (const JournalTake& a, const JournalTake& b)
{
    EXPECT_EQ (a.stem, b.stem);
    EXPECT_EQ (a.channels, b.channels);
    EXPECT_EQ (a.frames, b.frames);
    EXPECT_EQ (a.sampleRate, b.sampleRate);
    EXPECT_EQ (a.leadPeak, b.leadPeak);
    EXPECT_EQ (a.leadRms, b.leadRms);
    EXPECT_EQ (a.slotNames, b.slotNames);
    EXPECT_EQ (a.slotStartChannel, b.slotStartChannel);
    EXPECT_EQ (a.slotNumChannels, b.slotNumChannels);
    EXPECT_EQ (a.slotPeak, b.slotPeak);
    EXPECT_EQ (a.slotRms, b.slotRms);
}
} // namespace

TEST (RecoveryIndex, RoundTripKeepsEveryValueExactly)
{
    JournalIndex read;
    juce::String reason;
    ASSERT_EQ (parseIndexText (validIndexText(), read, reason), IndexVerdict::valid) << reason;

    EXPECT_EQ (read.savedAtMs, 1781694000123);
    ASSERT_NE (read.state, nullptr);
    EXPECT_EQ (read.state->getIntAttribute ("columns"), 7);
    ASSERT_EQ (read.takes.size(), 2u);
    expectSameTake (read.takes[0], makeEntry ("t1"));
    expectSameTake (read.takes[1], makeEntry ("t22"));
    // A slot's file name is made from the stem, so a stem holding a path would lead out of the
    // journal's folder. The next test has such stems refused.
    EXPECT_EQ (read.takes[1].slotFileName (3), "t22-s3.wav");
}

// Each case changes the valid index by one text replacement.
TEST (RecoveryIndex, RefusesHostileOrDamagedIndexes)
{
    // Only the first match of from is replaced. A change to channels="3" thus damages one take of
    // two, and the whole index must still be refused.
    struct Case
    {
        const char* what;
        juce::String from, to;
        IndexVerdict expected;
    };
    // Some cases fail by a narrow margin. A start of 3 with one channel lies just past channels 0
    // to 2; a count of 3 fits the take but not a slot, which holds two at most; 1e309 is beyond
    // the range of a double. A higher version has a verdict of its own, apart from damage.
    const std::vector<Case> cases {
        { "newer version", "version=\"1\"", "version=\"2\"", IndexVerdict::newer },
        { "version not a number", "version=\"1\"", "version=\"one\"", IndexVerdict::refused },
        { "version missing", "version=\"1\"", "", IndexVerdict::refused },
        { "other root", "<ZOLVADECK_RECOVERY", "<ZOLVADECK_RECOVERYX", IndexVerdict::refused },
        { "path up", "files=\"t1\"", "files=\"../../etc/passwd\"", IndexVerdict::refused },
        { "absolute path", "files=\"t1\"", "files=\"/tmp/t1\"", IndexVerdict::refused },
        { "stem with separator", "files=\"t1\"", "files=\"t1/x\"", IndexVerdict::refused },
        { "empty stem", "files=\"t1\"", "files=\"\"", IndexVerdict::refused },
        { "duplicate stem", "files=\"t22\"", "files=\"t1\"", IndexVerdict::refused },
        { "channels a word", "channels=\"3\"", "channels=\"three\"", IndexVerdict::refused },
        { "channels fraction", "channels=\"3\"", "channels=\"2.5\"", IndexVerdict::refused },
        { "channels too many", "channels=\"3\"", "channels=\"4000\"", IndexVerdict::refused },
        { "frames negative", "frames=\"1234\"", "frames=\"-1\"", IndexVerdict::refused },
        { "frames huge", "frames=\"1234\"", "frames=\"99999999999\"", IndexVerdict::refused },
        { "frames with blank", "frames=\"1234\"", "frames=\" 1234\"", IndexVerdict::refused },
        { "rate nan", "rate=\"44100\"", "rate=\"nan\"", IndexVerdict::refused },
        { "rate overflow", "rate=\"44100\"", "rate=\"1e309\"", IndexVerdict::refused },
        { "peak infinite", "peak=\"0.7\"", "peak=\"inf\"", IndexVerdict::refused },
        { "slot past channels", "start=\"2\"", "start=\"3\"", IndexVerdict::refused },
        { "slot index out of range", "index=\"3\"", "index=\"5\"", IndexVerdict::refused },
        { "slot index twice", "index=\"3\"", "index=\"0\"", IndexVerdict::refused },
        { "three channels in a slot", "count=\"2\"", "count=\"3\"", IndexVerdict::refused },
        { "unknown attribute", "<TAKE ", "<TAKE path=\"/etc\" ", IndexVerdict::refused },
        { "unknown element", "<TAKE ", "<FILE/><TAKE ", IndexVerdict::refused },
        { "no state", "<TOVARU_AUTOSAMPLER_STATE columns=\"7\"/>", "", IndexVerdict::refused },
        { "doctype", "<ZOLVADECK_RECOVERY", "<!DOCTYPE x SYSTEM \"/etc/passwd\"><ZOLVADECK_RECOVERY",
          IndexVerdict::refused },
        { "not xml", "<ZOLVADECK_RECOVERY", "ZOLVADECK_RECOVERY", IndexVerdict::refused },
    };

    const auto valid = validIndexText();
    for (const auto& c : cases)
    {
        const auto text = valid.replaceFirstOccurrenceOf (c.from, c.to);
        // If the writer's format changed and from no longer matched, the case would test the valid
        // text; this stops it.
        ASSERT_NE (text, valid) << c.what;
        JournalIndex read;
        juce::String reason;
        EXPECT_EQ (parseIndexText (text, read, reason), c.expected) << c.what;
        // Takes read before the fault must not get out: with the duplicate stem the first take is
        // fine and only the second is wrong.
        EXPECT_TRUE (read.takes.empty()) << c.what;
        EXPECT_TRUE (reason.isNotEmpty()) << c.what;
    }
}

TEST (RecoveryIndex, RefusesTooManyTakesDeepNestingAndHugeFiles)
{
    auto tooMany = validIndexText();
    // The first whole TAKE element, end tag included, serves as the pattern for the extra takes.
    const auto take = tooMany.fromFirstOccurrenceOf ("<TAKE ", true, false).upToFirstOccurrenceOf ("</TAKE>", true, false);
    juce::String extra;
    // Stems from t100 on clash neither with each other nor with t1 and t22, so the number of
    // takes, maxTakes + 2, is the only thing wrong.
    for (int i = 100; i < 100 + Processor::maxTakes; ++i)
        extra << take.replace ("\"t1\"", "\"t" + juce::String (i) + "\"");
    tooMany = tooMany.replace ("</ZOLVADECK_RECOVERY>", extra + "</ZOLVADECK_RECOVERY>");

    juce::String nested = validIndexText().upToLastOccurrenceOf ("</ZOLVADECK_RECOVERY>", false, false);
    // A parser that calls itself for each nested element could run out of stack at this depth; the
    // test wants a verdict instead.
    nested << juce::String::repeatedString ("<a>", 100000) << "</ZOLVADECK_RECOVERY>";

    JournalIndex read;
    juce::String reason;
    EXPECT_EQ (parseIndexText (tooMany, read, reason), IndexVerdict::refused);
    EXPECT_EQ (parseIndexText (nested, read, reason), IndexVerdict::refused);

    const auto folder = indexScratchFolder ("huge");
    const auto index = folder.getChildFile ("index.xml");
    // Blanks after the root element are valid XML, so only the size, which is over the limit by
    // the length of the index itself, can get this file refused.
    ASSERT_TRUE (index.replaceWithText (validIndexText() + juce::String::repeatedString (" ", (int) maxIndexBytes)));
    EXPECT_EQ (readIndex (index, read, reason), IndexVerdict::refused);

    // A FIFO in the index's place is refused at once, never waited on.
    const auto fifo = folder.getChildFile ("fifo.xml");
    // Opening a FIFO for reading normally blocks until a writer comes, and none comes here, so a
    // reader that simply opened it would hang the test.
    ASSERT_EQ (::mkfifo (fifo.getFullPathName().toRawUTF8(), 0600), 0);
    EXPECT_EQ (readIndex (fifo, read, reason), IndexVerdict::refused);
    EXPECT_EQ (readIndex (folder.getChildFile ("absent.xml"), read, reason), IndexVerdict::absent);
}

TEST (RecoveryTakeFiles, AudioReadsBackSampleForSampleAndCutFilesAreCaught)
{
    const auto folder = indexScratchFolder ("audio");
    const auto entry = makeEntry ("t5");
    juce::AudioBuffer<float> audio (entry.channels, entry.frames);
    juce::Random random (7);
    // The samples reach up to 1.5 either way, beyond full scale, so a format that clips or rounds
    // would not return them. The fixed seed repeats the same audio in each run.
    for (int ch = 0; ch < audio.getNumChannels(); ++ch)
        for (int i = 0; i < audio.getNumSamples(); ++i)
            audio.setSample (ch, i, (random.nextFloat() * 2.0f - 1.0f) * 1.5f);
    audio.setSample (1, 3, 1.0e-40f);   // a denormal survives too

    ASSERT_TRUE (writeTakeFiles (folder, entry, audio).wasOk());
    EXPECT_TRUE (takeFilesAreWhole (folder, entry));
    const auto read = readTakeAudio (folder, entry);
    ASSERT_NE (read, nullptr);
    // Compares bits and not values, so a change of sign on a zero would count as well.
    for (int ch = 0; ch < audio.getNumChannels(); ++ch)
        EXPECT_EQ (std::memcmp (read->getReadPointer (ch), audio.getReadPointer (ch), sizeof (float) * (size_t) entry.frames), 0)
            << "channel " << ch;
    EXPECT_EQ (folder.findChildFiles (juce::File::findFiles, false, "*.part").size(), 0);

    // Cut short by a power cut: the header still promises every frame.
    const auto file = folder.getChildFile (entry.slotFileName (3));
    // 16 bytes are the size of four 32-bit samples. Slot 0's file stays whole, yet the take as a
    // whole must be refused.
    ASSERT_EQ (::truncate (file.getFullPathName().toRawUTF8(), file.getSize() - 16), 0);
    EXPECT_FALSE (takeFilesAreWhole (folder, entry));
    EXPECT_EQ (readTakeAudio (folder, entry), nullptr);

    // A file the index does not describe (another length) is not this take's.
    auto longer = entry;
    // One frame more than the files hold is enough for a mismatch.
    longer.frames += 1;
    EXPECT_FALSE (takeFilesAreWhole (folder, longer));
}
