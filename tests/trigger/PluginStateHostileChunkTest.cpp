/*
 * Restores plugin state from damaged or extreme chunks and checks what the processor holds
 * afterwards. The fixture loads a small kit, sets one parameter and saves a baseline chunk. Tests
 * then write raw bytes behind a chosen header, edit the baseline's XML or damage its bytes, and
 * restore the result. A refused chunk shows as a new save that still equals the baseline, while an
 * accepted one is judged by the parameters, slots and cells it leaves behind.
 */
#include "PluginStateTestSupport.h"
#include "TestPlatform.h"
#include "SampleLibraryTestSupport.h"
#include "SlotGrids.h"

// Chunks that anyone could have written into a project file. A refused chunk
// leaves the previous state exactly as it was; an accepted one with hostile
// values restores defaults and clamps. Either way the host neither crashes nor
// hangs, and the audio that follows stays finite.

using namespace statetest;
using kestorpad::librarytest::at;
using kestorpad::librarytest::countOccupied;

namespace
{
// The count must not be negative, because the cast to size_t would turn it into a huge
// reservation. Zero gives an empty string.
std::string repeat (const std::string& text, int times)
{
    std::string result;
    result.reserve (text.size() * (size_t) times);
    for (int i = 0; i < times; ++i)
        result += text;
    return result;
}

// Builds a chunk by hand: four magic bytes, a little-endian 32-bit length, then the text without a
// terminator. The length is written as given, so it may disagree with the text, which is what the
// header cases need.
juce::MemoryBlock withHeader (const char* magic, int length, const std::string& text)
{
    juce::MemoryOutputStream out;
    out.write (magic, 4);
    out.writeInt (length);
    out.write (text.data(), text.size());
    return out.getMemoryBlock();
}

// Its mix of 0.9 differs from the fixture's 0.25, so a test can tell that this chunk was taken.
const std::string validText = R"(<?xml version="1.0" encoding="UTF-8"?><PARAMETERS><PARAM id="mix" value="0.9"/></PARAMETERS>)";

struct HostileChunk : ProcessorTest::ProcessorFixture
{
    // Named after the running test, so tests do not write into each other's folder. As a member
    // initialiser it runs before the constructor body, which writes the kit there.
    juce::File folder = intaketest::scratchFolder ("hostile-" + juce::String (::testing::UnitTest::GetInstance()->current_test_info()->name()));
    juce::StringArray kit;
    juce::MemoryBlock baseline;

    // GoogleTest builds a new fixture for each test, so no test sees another's state. EXPECT_TRUE
    // is used because the fatal ASSERT macros return from the function, which a constructor does
    // not allow.
    HostileChunk()
    {
        processor.prepareToPlay (48000.0, 512);
        kit = writeKit (folder, "kick", 2);
        EXPECT_TRUE (processor.addSampleFiles (kit, nullptr, true, true));
        ProcessorTest::setParameter (processor, "mix", 0.25f);
        // Saved last, so that it holds both the loaded kit and the changed mix.
        baseline = saveChunk (processor);
    }

    /** The baseline chunk as XML, for editing one part of it. */
    std::unique_ptr<juce::XmlElement> baselineXml() const { return chunkXml (baseline); }

    /** A chunk whose slot 0 automatic grid holds the given cells. */
    juce::MemoryBlock withCells (const std::function<void (juce::XmlElement& state)>& fill) const
    {
        // Parses a new copy each time, so edits never reach the stored baseline. Only the grid's
        // child elements go; its own attributes stay. The state pointer belongs to xml, so the
        // callback must not keep it.
        auto xml = baselineXml();
        auto* state = firstGrid (*xml);
        state->deleteAllChildElements();
        fill (*state);
        return makeChunk (*xml);
    }
};
} // namespace

TEST_F (HostileChunk, RefusedChunksLeaveThePreviousStateIntact)
{
    const auto valid = makeChunk (validText);
    // Numbers the attribute names, because repeated names would already make the XML ill-formed
    // and the count would no longer be what is tested.
    const auto withAttributes = [] (int count)
    {
        std::string text = "<PARAMETERS";
        for (int i = 0; i < count; ++i)
            text += " a" + std::to_string (i) + "=\"1\"";
        return text + "/>";
    };
    // Each level multiplies by ten: b is 10 copies of a, c is 100 and d is 1000. Eight uses of d
    // would therefore grow to 8000 times three letters, 24000 characters.
    const std::string laughs = R"(<?xml version="1.0"?><!DOCTYPE l [<!ENTITY a "lol"><!ENTITY b "&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;">)"
                               R"(<!ENTITY c "&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;"><!ENTITY d "&c;&c;&c;&c;&c;&c;&c;&c;&c;&c;">]>)"
                               R"(<PARAMETERS selectedSampleFiles="&d;&d;&d;&d;&d;&d;&d;&d;"/>)";

    // Raw string literals do not process escapes, so the broken UTF-8 bytes sit in ordinary
    // literals between raw ones. The 5000 elements of one case are refused, while later tests have
    // 4000 added elements accepted, so the limit on elements must stay between the two.
    const std::vector<std::pair<const char*, juce::MemoryBlock>> cases {
        { "empty", {} },
        { "one byte", juce::MemoryBlock ("V", 1) },
        { "header only", withHeader ("VC2!", 5, "") },
        { "wrong magic", withHeader ("VC3!", (int) validText.size(), validText) },
        { "zero length", withHeader ("VC2!", 0, validText) },
        { "negative length", withHeader ("VC2!", -40, validText) },
        { "length cuts the text", withHeader ("VC2!", 60, validText) },
        { "invalid UTF-8", makeChunk (R"(<PARAMETERS lastDirectory="/a)" "\xc3\x28" R"("/>)") },
        { "overlong UTF-8", makeChunk (R"(<PARAMETERS lastDirectory="/)" "\xc0\xaf" R"("/>)") },
        { "UTF-8 surrogate", makeChunk (R"(<PARAMETERS lastDirectory="/)" "\xed\xa0\x80" R"("/>)") },
        { "not XML", makeChunk ("just some words, no markup") },
        { "deep nesting", makeChunk (repeat ("<a>", 200000) + repeat ("</a>", 200000)) },
        { "entity expansion", makeChunk (laughs) },
        { "external entity", makeChunk (R"(<!DOCTYPE p [<!ENTITY x SYSTEM "/etc/passwd">]><PARAMETERS lastDirectory="&x;"/>)") },
        { "comment", makeChunk ("<PARAMETERS><!-- note --></PARAMETERS>") },
        { "CDATA", makeChunk ("<PARAMETERS><![CDATA[x]]></PARAMETERS>") },
        { "processing instruction inside", makeChunk ("<PARAMETERS><?pi x?></PARAMETERS>") },
        { "character data", makeChunk ("<PARAMETERS>text<PARAM id=\"mix\" value=\"1\"/></PARAMETERS>") },
        { "second root", makeChunk ("<PARAMETERS/><PARAMETERS/>") },
        { "unclosed", makeChunk ("<PARAMETERS><matrixState>") },
        { "huge attribute count", makeChunk (withAttributes (100000)) },
        { "too many elements", makeChunk ("<PARAMETERS>" + repeat ("<PARAM id=\"mix\" value=\"1\"/>", 5000) + "</PARAMETERS>") },
        { "binary attribute with no name", makeChunk (R"(<PARAMETERS base64:="AAAA"/>)") },
        { "reference to character zero", makeChunk (R"(<PARAMETERS lastDirectory="/a&#0;b"/>)") },
        { "reference to a surrogate", makeChunk (R"(<PARAMETERS lastDirectory="&#xD800;"/>)") },
        { "reference beyond Unicode", makeChunk (R"(<PARAMETERS lastDirectory="&#1114112;"/>)") },
        { "unknown entity", makeChunk (R"(<PARAMETERS lastDirectory="&nbsp;"/>)") },
        { "over the size cap", makeChunk ("<PARAMETERS lastDirectory=\"" + std::string (17u << 20, 'x') + "\"/>") },
    };

    // Saving twice without a change must give the same bytes, or the comparisons in the loop would
    // prove nothing.
    ASSERT_EQ (saveChunk (processor), baseline);
    for (const auto& [name, chunk] : cases)
    {
        // All cases run on the same processor, so state left behind by one refused chunk would
        // also show up in the cases after it.
        restore (processor, chunk);
        EXPECT_TRUE (saveChunk (processor) == baseline) << name;
    }

    EXPECT_TRUE (processesFiniteAudio (processor));
    // The cell must still hold its decoded sample, which comparing saved chunks alone would not
    // show.
    EXPECT_TRUE (slotCopy (processor, 0).autoCells[0].sample != nullptr);

    // The control: the same form with sound content is taken.
    restore (processor, valid);
    EXPECT_NEAR (ProcessorTest::rawValue (processor, "mix"), 0.9f, 1.0e-6f);
}

TEST_F (HostileChunk, ALengthBeyondTheDataReadsUpToTheData)
{
    // The largest positive 32-bit length. Too long a length is accepted and reading stops at the
    // end of the data, whereas a length that cuts the text is refused.
    restore (processor, withHeader ("VC2!", 0x7fffffff, validText));
    EXPECT_NEAR (ProcessorTest::rawValue (processor, "mix"), 0.9f, 1.0e-6f);
}

TEST_F (HostileChunk, NonFiniteNumbersBecomeDefaultsAndTheOutputStaysFinite)
{
    // "1e309" is beyond the range of a double and becomes infinite there. "-1e39" still fits a
    // double but not a float, whose limit is about 3.4e38, so a check made before the conversion
    // to float would miss it.
    const char* const hostileNumbers[] { "nan", "inf", "-inf", "1e309", "-1e39", "NaN" };
    auto xml = baselineXml();
    // Runs on across the parameters, so they take the six strings in turn.
    int n = 0;
    for (auto* param : xml->getChildWithTagNameIterator ("PARAM"))
        param->setAttribute ("value", hostileNumbers[n++ % 6]);

    for (auto* slot : xml->getChildByName ("matrixState")->getChildIterator())
    {
        slot->setAttribute ("velocityRangeStart", "nan");
        slot->setAttribute ("velocityRangeEnd", "inf");
    }
    for (auto* cell : firstGrid (*xml)->getChildIterator())
        for (const auto* key : { "peak", "rms", "sampleRate", "lengthSeconds" })
            cell->setAttribute (key, "1e309");
    // Only this cell loses its file, so exactly one placeholder remains to carry numbers from the
    // chunk.
    firstGrid (*xml)->getChildElement (0)->setAttribute ("path", "/nowhere/kick.wav");

    restore (processor, makeChunk (*xml));

    for (auto* parameter : processor.getParameters())
    {
        auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (parameter);
        // The cast gives null for a parameter of another type, so the test has to stop here before
        // using it.
        ASSERT_NE (ranged, nullptr);
        EXPECT_TRUE (std::isfinite (ranged->getValue())) << ranged->paramID;
        // Both calls return the normalised value from 0 to 1, so they can be compared directly.
        EXPECT_EQ (ranged->getValue(), ranged->getDefaultValue()) << ranged->paramID;
    }
    for (int s = 0; s < 4; ++s)
    {
        EXPECT_EQ (processor.velocityRangeStart[(size_t) s].load(), 0.0f);
        EXPECT_EQ (processor.velocityRangeEnd[(size_t) s].load(), 1.0f);
    }

    const auto slot = slotCopy (processor, 0);
    for (const auto& cell : slot.autoCells)
        if (cell.missing)
        {
            EXPECT_EQ (cell.peak, 0.0f);
            EXPECT_EQ (cell.sampleRate, 0.0);
            EXPECT_EQ (cell.lengthSeconds, 0.0);
        }
    // Also guards the loop above, which would check nothing if no cell were missing.
    EXPECT_EQ (kestorpad::SlotGrids::countMissingCells (slot.autoCells), 1);
    EXPECT_TRUE (processesFiniteAudio (processor));
}

TEST_F (HostileChunk, CoordinatesAndIndicesOutOfRangeAreClamped)
{
    auto xml = baselineXml();
    auto* matrix = xml->getChildByName ("matrixState");
    matrix->setAttribute ("activeSlot", "-99999999999999");
    // 4294967297 is 2^32 + 1. Clamping must come before narrowing to 32 bits, so that the slot
    // becomes 3, the last one.
    matrix->getChildElement (0)->setAttribute ("index", "4294967297");   // would wrap to 1
    auto* cell = firstGrid (*xml)->getChildElement (0);
    // Column 99999999999 clamps to 11 and row -2147483648 to 0. The second cell's column 15 and
    // row -2 end at the same place, so one occupied cell is left.
    cell->setAttribute ("col", "99999999999");
    cell->setAttribute ("row", "-2147483648");
    firstGrid (*xml)->getChildElement (1)->setAttribute ("col", "15");
    firstGrid (*xml)->getChildElement (1)->setAttribute ("row", "-2");

    restore (processor, makeChunk (*xml));

    EXPECT_EQ (processor.activeSlot.load(), 0);
    const auto slot3 = slotCopy (processor, 3);
    EXPECT_EQ (countOccupied (slot3.autoCells), 1);   // both cells land on layer 11, round robin 0
    EXPECT_TRUE (at (slot3.autoCells, 11, 0).occupied);
    EXPECT_NE (at (slot3.autoCells, 11, 0).sample, nullptr);
    EXPECT_TRUE (processesFiniteAudio (processor));
}

TEST_F (HostileChunk, ThousandsOfCellsStatesAndSlotsStayBounded)
{
    // 4000 cells of one file in one grid: one load, at most 60 cells.
    restore (processor, withCells ([&] (juce::XmlElement& state)
    {
        // Columns run through 12 values and rows through 5, so the positions repeat after 60
        // cells: i = 59 is column 11, row 4, and i = 60 is column 0, row 0 again.
        for (int i = 0; i < 4000; ++i)
        {
            auto* cell = state.createNewChildElement ("cell");
            cell->setAttribute ("col", i % 12);
            cell->setAttribute ("row", (i / 12) % 5);
            cell->setAttribute ("path", kit[0]);
        }
    }));
    auto slot = slotCopy (processor, 0);
    EXPECT_EQ (countOccupied (slot.autoCells), 60);
    EXPECT_EQ (kestorpad::SlotGrids::countMissingCells (slot.autoCells), 0);

    // 2000 "state" elements that each ask for a file: the loads stop at what a full matrix needs.
    auto xml = baselineXml();
    auto* slotElement = xml->getChildByName ("matrixState")->getChildElement (0);
    slotElement->deleteAllChildElements();
    // These cells give no column or row, and the automatic grid ends with a single cell. The
    // surplus states must not turn into undo entries either.
    for (int i = 0; i < 2000; ++i)
        slotElement->createNewChildElement ("state")->createNewChildElement ("cell")->setAttribute ("path", kit[i % 2]);
    restore (processor, makeChunk (*xml));
    slot = slotCopy (processor, 0);
    EXPECT_EQ (countOccupied (slot.autoCells), 1);
    EXPECT_TRUE (slot.undoHistory.empty());

    // More distinct files than a grid holds: none is decoded, all come back as placeholders.
    const auto many = writeKit (folder, "many", 61);
    restore (processor, withCells ([&] (juce::XmlElement& state)
    {
        // The file at i = 60 asks for column 0, row 5, one past the last of the five rows, so the
        // grid still ends with 60 cells.
        for (int i = 0; i < many.size(); ++i)
        {
            auto* cell = state.createNewChildElement ("cell");
            cell->setAttribute ("col", i % 12);
            cell->setAttribute ("row", i / 12);
            cell->setAttribute ("path", many[i]);
        }
    }));
    slot = slotCopy (processor, 0);
    EXPECT_EQ (countOccupied (slot.autoCells), 60);
    EXPECT_EQ (kestorpad::SlotGrids::countMissingCells (slot.autoCells), 60);

    // 4000 "slot" elements without grids only set slot values.
    xml = baselineXml();
    auto* matrix = xml->getChildByName ("matrixState");
    matrix->deleteAllChildElements();
    // The elements carry no index. Slot 0 ends unmuted as element 0 says; slot 3 ends muted, as
    // both element 3 and the last one, 3999, say.
    for (int i = 0; i < 4000; ++i)
        matrix->createNewChildElement ("slot")->setAttribute ("muted", i % 2);
    restore (processor, makeChunk (*xml));
    EXPECT_FALSE (processor.slotMuted[0].load());
    EXPECT_TRUE (processor.slotMuted[3].load());
    EXPECT_TRUE (processesFiniteAudio (processor));
}

TEST_F (HostileChunk, PathsThatNameNoRegularFileBecomePlaceholders)
{
    const auto fifo = folder.getChildFile ("fifo.wav");
    // GTEST_SKIP returns from the test, so without FIFO support none of the paths below are
    // checked.
    if (! testplatform::hasFifos())
        GTEST_SKIP() << testplatform::noFifos;
    // Opening a FIFO for reading normally blocks until a writer appears, and /dev/zero never
    // reaches an end. A loader that opened either like a normal file could hang, so the file type
    // has to be checked first.
    ASSERT_TRUE (testplatform::makeFifo (fifo.getFullPathName().toStdString()));
    const auto device = folder.getChildFile ("device.wav");
    ASSERT_TRUE (juce::File ("/dev/zero").createSymbolicLink (device, true));

    const juce::StringArray paths { "samples/kick.wav", R"(C:\Drums\Snare Top.wav)", R"(\\server\share\hat.wav)",
                                    fifo.getFullPathName(), device.getFullPathName(), folder.getFullPathName(), "" };
    restore (processor, withCells ([&] (juce::XmlElement& state)
    {
        // The column is the path's index, and seven paths fit in the twelve columns. No row is
        // given, and the cells are read back from row 0.
        for (int i = 0; i < paths.size(); ++i)
        {
            auto* cell = state.createNewChildElement ("cell");
            cell->setAttribute ("col", i);
            cell->setAttribute ("path", paths[i]);
        }
    }));

    const auto slot = slotCopy (processor, 0);
    for (int i = 0; i < paths.size(); ++i)
    {
        const auto& cell = at (slot.autoCells, i, 0);
        EXPECT_TRUE (cell.occupied && cell.missing && cell.sample == nullptr) << paths[i];
        EXPECT_EQ (cell.path, paths[i]);   // kept verbatim, never resolved against the working folder
    }

    // The short name of a Windows path is the text after its last backslash.
    const auto xml = chunkXml (saveChunk (processor));
    // The saved cells come back in column order, so child 1 is the second path and child 0 the
    // first, whose name follows a forward slash.
    EXPECT_EQ (firstGrid (*xml)->getChildElement (1)->getStringAttribute ("fileName"), "Snare Top.wav");
    EXPECT_EQ (firstGrid (*xml)->getChildElement (0)->getStringAttribute ("fileName"), "kick.wav");
    EXPECT_TRUE (processesFiniteAudio (processor));
}

TEST_F (HostileChunk, SeededDamageToARealChunkNeverBreaksTheProcessor)
{
    // The fixed seed gives the same damage on every run, so a failing round can be repeated.
    juce::Random random (20261213);
    const auto original = saveChunk (processor);

    for (int round = 0; round < 200; ++round)
    {
        // Each round damages a new copy of the original chunk, but the processor keeps whatever
        // the round before left in it.
        juce::MemoryBlock damaged (original);
        auto* bytes = static_cast<char*> (damaged.getData());

        // Makes 1 to 8 edits: the count is lowered before the test, so a start value of 1 still
        // runs once.
        for (int flips = 1 + random.nextInt (8); --flips >= 0;)
        {
            // Drawn from the current size, since earlier edits may have shortened or lengthened
            // the block. The size never falls below one byte, so the range is never empty.
            const auto at = (size_t) random.nextInt ((int) damaged.getSize());
            switch (random.nextInt (4))
            {
                case 0:  bytes[at] = (char) (bytes[at] ^ (1 << random.nextInt (8))); break;
                // Puts in one of ten characters that matter to markup, which hits the parser
                // harder than random bytes.
                case 1:  bytes[at] = "<>\"&/=#;x0"[random.nextInt (10)]; break;
                // Cuts the block at the chosen position but keeps at least one byte. Resizing may
                // move the storage, so the pointer is fetched again.
                case 2:  damaged.setSize (juce::jmax ((size_t) 1, at), false); bytes = static_cast<char*> (damaged.getData()); break;
                default:
                {
                    // Repeats up to 64 bytes, fewer near the end of the block. They are copied out
                    // first, because insert may move the storage they would be read from.
                    const std::string slice (bytes + at, juce::jmin ((size_t) 64, damaged.getSize() - at));
                    damaged.insert (slice.data(), slice.size(), at);
                    bytes = static_cast<char*> (damaged.getData());
                    break;
                }
            }
        }

        restore (processor, damaged);
        // Stops at the first bad round, because later rounds would start from a processor that is
        // already broken.
        ASSERT_TRUE (processesFiniteAudio (processor, 2)) << "round " << round;
    }

    // After 200 damaged restores, the original chunk must bring back the exact state, so nothing
    // from the damaged ones may linger.
    restore (processor, original);
    EXPECT_TRUE (saveChunk (processor) == original);
}
