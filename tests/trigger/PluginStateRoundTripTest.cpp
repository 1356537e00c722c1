/*
 * Saves the state of processors that hold real sample files, destroys them, restores the chunk
 * into new ones and compares bytes, slot contents and sound. makeProcessor supplies prepared
 * instances and fillSlots gives one of them settings that differ from a fresh instance, so that a
 * value lost on the way shows up. Source processors usually live in an inner block that ends
 * before the restore, because an id still held by a living instance would be replaced and the
 * chunks would then differ. Files are deleted only after the save where a test needs a
 * placeholder.
 */
#include "link/InstanceIdentity.h"
#include "PluginStateTestSupport.h"
#include "SampleLibraryTestSupport.h"

// The plug-in state chunk with real sample files on disk and real XML: its
// layout, a save-destroy-restore-save round trip, missing files, files in both
// grids, and the restore without the host hearing of a change.

using namespace statetest;
using kestorpad::librarytest::at;
using kestorpad::librarytest::countOccupied;
using Processor = NewProjectAudioProcessor;

namespace
{
struct PluginStateRoundTrip : ::testing::Test
{
    // Declared first, so it is built before JUCE starts up and before the folder is created, and
    // is destroyed after both.
    ProcessorTest::ScratchHome scratchHome;
    // Keeps JUCE's message system running for the whole test. Processors are locals of the test
    // bodies and are gone before it shuts down.
    juce::ScopedJuceInitialiser_GUI juce;
    juce::File folder = intaketest::scratchFolder ("state-" + juce::String (::testing::UnitTest::GetInstance()->current_test_info()->name()));

    // Handed out by pointer so that a test decides when an instance dies, which also frees its id
    // for the next one.
    static std::unique_ptr<Processor> makeProcessor()
    {
        auto processor = std::make_unique<Processor>();
        processor->prepareToPlay (48000.0, 512);
        return processor;
    }

    /** Slot 0 automatic with three files at priority 1, slot 1 manual with two
        files (one disabled), slot 2 with a narrowed range, slot 3 muted. */
    juce::StringArray fillSlots (Processor& processor)
    {
        // These paths are returned at the end, so a test can delete one of the files later.
        const auto kicks = writeKit (folder, "kick", 3);
        const auto snares = writeKit (folder, "snare", 2);
        processor.sampleAutoTrim.store (true);

        // Files are added to the active slot, so each group below selects its slot first.
        processor.activeSlot.store (0);
        EXPECT_TRUE (processor.addSampleFiles (kicks, nullptr, true, true));
        processor.setSlotPriority (0, 1);

        processor.activeSlot.store (1);
        // The mode is switched while the slot is still empty, so the manual grid starts out empty
        // and afterwards holds just the two snares.
        processor.setSlotMode (1, 1);
        EXPECT_TRUE (processor.addSampleFiles (snares, nullptr, false, true));
        {
            // Writes to a cell directly, past the processor's own methods, so the matrix mutex
            // must be held. The inner block releases it early: the mutex is not recursive, and
            // slotCopy locks the same one.
            const std::lock_guard<std::mutex> lock (processor.matrixMutex);
            at (processor.slots[1].manualCells, 0, 0).enabled = false;
        }

        // The bounds are passed in reverse on purpose. They are stored in order, and the round
        // trip test expects 0.25 as start and 0.75 as end.
        processor.setSlotVelocityRange (2, 0.75f, 0.25f);
        processor.slotMuted[3].store (true);
        processor.activeSlot.store (2);
        processor.publishActiveSlot();   // as the editor's slot buttons do
        // The surrounding spaces are trimmed on setting, so the name that travels through the
        // chunk is "Kick Top".
        processor.setInstanceLinkName ("  Kick Top ");
        ProcessorTest::setParameter (processor, "mix", 0.4f);
        return kicks;
    }
};
} // namespace

TEST_F (PluginStateRoundTrip, FreshInstanceWritesTheDocumentedLayout)
{
    auto processor = makeProcessor();
    const auto chunk = saveChunk (*processor);
    const auto* bytes = static_cast<const char*> (chunk.getData());

    // Nine bytes frame the text: four of signature, four of length and one closing zero. The reads
    // below need at least that much, hence the assertion.
    ASSERT_GT (chunk.getSize(), 9u);
    EXPECT_EQ (std::string (bytes, 4), "VC2!");
    // The length counts the text alone, without header or closing zero: 1000 bytes of text make a
    // chunk of 1009.
    const auto length = juce::ByteOrder::littleEndianInt (bytes + 4);
    EXPECT_EQ (chunk.getSize(), (size_t) length + 9);
    EXPECT_EQ (bytes[8 + length], 0);
    const auto text = juce::String::fromUTF8 (bytes + 8, (int) length);
    EXPECT_TRUE (text.startsWith (R"(<?xml version="1.0" encoding="UTF-8"?>)")) << text.substring (0, 60);
    // The XML is written on a single line, so the check for line breaks covers the whole text and
    // not just its start.
    EXPECT_FALSE (text.containsAnyOf ("\r\n"));

    const auto xml = chunkXml (chunk);
    ASSERT_NE (xml, nullptr);
    EXPECT_EQ (xml->getTagName(), "PARAMETERS");
    EXPECT_EQ (attributeNames (*xml).joinIntoString (" "),
               "selectedSampleFiles lastDirectory sampleAutoTrim sampleAutoPhase matrixStateVersion "
               "instanceLinkId instanceLinkName uiScalePreset selectedInstanceLinkIds");
    EXPECT_EQ (xml->getStringAttribute ("sampleAutoTrim"), "0");
    EXPECT_EQ (xml->getStringAttribute ("sampleAutoPhase"), "1");
    EXPECT_EQ (xml->getStringAttribute ("matrixStateVersion"), "4");
    EXPECT_EQ (xml->getStringAttribute ("instanceLinkId"), instanceIdToHex (processor->instanceId.load()));
    EXPECT_EQ (xml->getStringAttribute ("instanceLinkName"), instanceIdToLabel (processor->instanceId.load()));
    EXPECT_EQ (xml->getStringAttribute ("uiScalePreset"), "0");
    EXPECT_TRUE (xml->hasAttribute ("selectedInstanceLinkIds"));
    EXPECT_EQ (xml->getStringAttribute ("selectedInstanceLinkIds"), "");

    auto tags = childTags (*xml);
    // One matrix and 21 parameters. The matrix comes last, and once the PARAM tags are removed
    // nothing else may remain.
    EXPECT_EQ (tags.size(), 22);
    EXPECT_EQ (tags[tags.size() - 1], "matrixState");
    tags.removeString ("PARAM");
    EXPECT_EQ (tags.joinIntoString (" "), "matrixState");

    const auto* matrix = xml->getChildByName ("matrixState");
    EXPECT_EQ (attributeNames (*matrix).joinIntoString (" "), "activeSlot");
    EXPECT_EQ (childTags (*matrix).joinIntoString (" "), "slot slot slot slot");
    // Slots must appear in ascending order, each carrying its own number, starting at 0.
    int index = 0;
    for (auto* slot : matrix->getChildIterator())
    {
        EXPECT_EQ (attributeNames (*slot).joinIntoString (" "), "index mode priority velocityRangeStart velocityRangeEnd muted");
        EXPECT_EQ (slot->getStringAttribute ("index"), juce::String (index++));
        // Floating point values are compared as text, so a whole number has to keep its decimal
        // part.
        EXPECT_EQ (slot->getStringAttribute ("velocityRangeEnd"), "1.0");
        ASSERT_EQ (slot->getNumChildElements(), 2);
        EXPECT_EQ (slot->getChildElement (0)->getStringAttribute ("name"), "auto");
        EXPECT_EQ (slot->getChildElement (1)->getStringAttribute ("name"), "manual");
        // The two grid elements are written even when empty; their cell counts add up to zero
        // because empty cells are left out.
        EXPECT_EQ (slot->getChildElement (0)->getNumChildElements() + slot->getChildElement (1)->getNumChildElements(), 0);
    }
}

TEST_F (PluginStateRoundTrip, SaveDestroyRestoreSaveGivesTheSameChunkAndTellsTheHostNothing)
{
    juce::MemoryBlock saved;
    // Read while the source still exists, then compared with the id that the restored instance has
    // taken over.
    juce::uint64 savedId = 0;
    {
        auto source = makeProcessor();
        fillSlots (*source);
        savedId = source->instanceId.load();
        saved = saveChunk (*source);
    }

    const auto xml = chunkXml (saved);
    ASSERT_NE (xml, nullptr);
    const auto* cell = firstGrid (*xml)->getChildElement (0);
    ASSERT_NE (cell, nullptr);
    // The order of the names is part of the check, since they are joined as they stand in the
    // element.
    EXPECT_EQ (attributeNames (*cell).joinIntoString (" "),
               "col row enabled source path fileName missing peak rms sampleRate channels lengthSamples "
               "lengthSeconds startOffset invertPolarity");
    EXPECT_EQ (cell->getStringAttribute ("sampleRate"), "48000.0");
    EXPECT_EQ (cell->getStringAttribute ("missing"), "0");
    EXPECT_EQ (cell->getStringAttribute ("fileName"), juce::File (cell->getStringAttribute ("path")).getFileName());

    // The target already has an undo history and samples in a slot the chunk leaves empty.
    auto restored = makeProcessor();
    // Slot 3 is filled here but has no cells in the chunk, so only a restore that clears it first
    // can pass the checks below.
    restored->activeSlot.store (3);
    ASSERT_TRUE (restored->addSampleFiles (writeKit (folder, "tom", 2), nullptr, true, true));
    // A second load on top of the first makes sure the slot has a history to lose.
    ASSERT_TRUE (restored->addSampleFiles (writeKit (folder, "tom", 1), nullptr, false, true));
    // Attached only around the restore, so the edits above are not counted. It must also be
    // removed again: it is destroyed before the processor, which would otherwise keep a dangling
    // pointer.
    HostListener host;
    restored->addListener (&host);
    restore (*restored, saved);
    restored->removeListener (&host);

    EXPECT_EQ (host.stateChanges, 0);
    const auto again = saveChunk (*restored);
    // A comparison of whole chunks byte by byte, so one reordered attribute or one number with
    // other digits fails it. The message prints both documents to show where they part.
    EXPECT_TRUE (again == saved) << chunkXml (again)->toString() << "\n---\n" << xml->toString();

    const auto slot0 = slotCopy (*restored, 0), slot1 = slotCopy (*restored, 1);
    EXPECT_EQ (slot0.mode, 0);
    EXPECT_EQ (slot0.priority, 1);
    EXPECT_EQ (countOccupied (slot0.autoCells), 3);
    for (const auto& c : slot0.autoCells)
        if (c.occupied)
        {
            // The offset stored in the cell must agree with the sample that was loaded anew from
            // disk.
            EXPECT_TRUE (c.sample != nullptr && ! c.missing && c.startOffset == c.sample->startOffset);
        }
    EXPECT_EQ (slot1.mode, 1);
    EXPECT_EQ (countOccupied (slot1.manualCells), 2);
    EXPECT_FALSE (at (slot1.manualCells, 0, 0).enabled);
    EXPECT_EQ (at (slot1.manualCells, 0, 0).source, 3);
    EXPECT_EQ (countOccupied (slotCopy (*restored, 3).autoCells), 0);
    // A matrix restore clears the history of all four slots, including slot 3, which had been
    // loaded twice.
    for (int s = 0; s < 4; ++s)
        EXPECT_TRUE (slotCopy (*restored, s).undoHistory.empty()) << "slot " << s;

    EXPECT_EQ (restored->activeSlot.load(), 2);
    EXPECT_EQ (restored->velocityRangeStart[2].load(), 0.25f);
    EXPECT_EQ (restored->velocityRangeEnd[2].load(), 0.75f);
    EXPECT_TRUE (restored->slotMuted[3].load());
    EXPECT_FALSE (restored->slotMuted[0].load());
    EXPECT_TRUE (restored->sampleAutoTrim.load());
    EXPECT_EQ (restored->instanceId.load(), savedId);
    EXPECT_EQ (restored->getInstanceLinkName(), "Kick Top");
    EXPECT_NEAR (ProcessorTest::rawValue (*restored, "mix"), 0.4f, 1.0e-6f);
    // Slot 0 has a layer set straight after the restore, with no further prepareToPlay.
    EXPECT_TRUE (restored->layerSets.read (0, [] (const kestorpad::LayerSet* set) { return set != nullptr; }));
}

TEST_F (PluginStateRoundTrip, MissingFileComesBackAsAPlaceholderWithItsSavedFigures)
{
    juce::MemoryBlock saved;
    kestorpad::MatrixGrid before;
    juce::StringArray kicks;
    {
        auto source = makeProcessor();
        kicks = fillSlots (*source);
        // A copy by value, since the source and its slots are gone by the time of the comparison.
        before = slotCopy (*source, 0).autoCells;
        saved = saveChunk (*source);
    }
    // Deleted after the save, so the chunk still describes the file as present and the restore has
    // to find out for itself.
    ASSERT_TRUE (juce::File (kicks[1]).deleteFile());

    auto restored = makeProcessor();
    restore (*restored, saved);

    const auto after = slotCopy (*restored, 0).autoCells;
    int missing = 0;
    for (size_t i = 0; i < after.size(); ++i)
    {
        // Occupied cells are expected at the same positions, so the placeholder holds its place in
        // the grid and nothing moves up to fill it.
        EXPECT_EQ (after[i].occupied, before[i].occupied);
        if (! after[i].occupied)
            continue;
        // These figures are compared for exact equality; for the deleted file they can only come
        // from the chunk, as there is no audio left to measure.
        EXPECT_EQ (after[i].path, before[i].path);
        EXPECT_EQ (after[i].peak, before[i].peak);
        EXPECT_EQ (after[i].rms, before[i].rms);
        EXPECT_EQ (after[i].numSamples, before[i].numSamples);
        EXPECT_EQ (after[i].lengthSeconds, before[i].lengthSeconds);
        EXPECT_EQ (after[i].startOffset, before[i].startOffset);
        EXPECT_EQ (after[i].source, before[i].source);
        const auto isGone = after[i].path == kicks[1];
        EXPECT_EQ (after[i].missing, isGone);
        // Each cell has either a sample or the missing mark, never both: just the cell of the
        // deleted file may lack its sample.
        EXPECT_EQ (after[i].sample == nullptr, isGone);
        missing += isGone ? 1 : 0;
    }
    // Without this count the loop would also pass if the deleted file had no cell at all.
    EXPECT_EQ (missing, 1);
    EXPECT_EQ (countOccupied (slotCopy (*restored, 1).manualCells), 2);

    // Saved again, the placeholder keeps path and figures and is marked missing.
    const auto xml = chunkXml (saveChunk (*restored));
    const auto original = chunkXml (saved);
    auto* cells = firstGrid (*xml);
    auto* originalCells = firstGrid (*original);
    // Both documents are walked by one index below, so a different count must stop the test here.
    ASSERT_EQ (cells->getNumChildElements(), originalCells->getNumChildElements());
    for (int i = 0; i < cells->getNumChildElements(); ++i)
    {
        auto* cell = cells->getChildElement (i);
        const auto isGone = cell->getStringAttribute ("path") == kicks[1];
        EXPECT_EQ (cell->getStringAttribute ("missing"), isGone ? "1" : "0");
        // Levels the only attribute allowed to differ, after it has been checked, so that the
        // comparison covers everything else.
        cell->setAttribute ("missing", "0");
        EXPECT_TRUE (cell->isEquivalentTo (originalCells->getChildElement (i), false));
    }
}

TEST_F (PluginStateRoundTrip, AFileInBothGridsIsLoadedOncePerGrid)
{
    auto source = makeProcessor();
    ASSERT_TRUE (source->addSampleFiles (writeKit (folder, "ride", 2), nullptr, true, true));
    // Two files now fill four cells, two in each grid, under the same paths.
    source->setSlotMode (0, 1);   // the manual grid starts as a copy of the automatic one
    const auto saved = saveChunk (*source);

    auto restored = makeProcessor();
    restore (*restored, saved);
    const auto slot = slotCopy (*restored, 0);
    EXPECT_EQ (slot.mode, 1);

    for (const auto& manualCell : slot.manualCells)
    {
        if (! manualCell.occupied)
            continue;
        ASSERT_NE (manualCell.sample, nullptr);
        // Matches by path and not by position, so the test does not depend on where either grid
        // puts its files.
        const auto autoCell = std::find_if (slot.autoCells.begin(), slot.autoCells.end(),
                                            [&] (const auto& c) { return c.occupied && c.path == manualCell.path; });
        ASSERT_NE (autoCell, slot.autoCells.end());
        ASSERT_NE (autoCell->sample, nullptr);
        // Sharing a load stops at the border of a grid: the same path gives two separate sample
        // objects in one slot.
        EXPECT_NE (autoCell->sample, manualCell.sample);
    }
    // Guards the loop above, which would pass without checking anything if the manual grid came
    // back empty.
    EXPECT_EQ (countOccupied (slot.manualCells), 2);
}

TEST_F (PluginStateRoundTrip, RestoredSamplesPlayOnTheNextHits)
{
    juce::MemoryBlock saved;
    {
        auto source = makeProcessor();
        ASSERT_TRUE (source->addSampleFiles (writeKit (folder, "clap", 3), nullptr, true, true));
        ProcessorTest::setParameter (*source, "mix", 1.0f);
        saved = saveChunk (*source);
    }

    auto restored = makeProcessor();
    restore (*restored, saved);
    // Prepares again after the restore, as a host may do, so the samples also have to survive
    // that.
    restored->prepareToPlay (48000.0, 512);
    ASSERT_EQ (ProcessorTest::rawValue (*restored, "mix"), 1.0f);   // no dry share: what sounds is samples

    const auto signal = ProcessorTest::makeSignal (2, 48000, 3);
    std::vector<std::vector<float>> clicks (2, std::vector<float> (48000, 0.0f));
    // Five clicks start at 2000, 11000, 20000, 29000 and 38000. The last one ends at 38199, which
    // leaves more than 9000 samples for its hit to sound.
    for (int onset = 2000; onset < 40000; onset += 9000)
        for (int c = 0; c < 2; ++c)
            for (int i = 0; i < 200; ++i)
                clicks[(size_t) c][(size_t) (onset + i)] = signal[(size_t) c][(size_t) i] * (1.0f - (float) i / 200.0f);

    const auto output = ProcessorTest::render (*restored, clicks, 512);
    float peak = 0.0f;
    for (const auto& channel : output)
        for (const auto sample : channel)
            peak = std::max (peak, std::abs (sample));
    // With the mix fully wet the clicks themselves are not heard, so a peak above the threshold
    // means that samples were triggered.
    EXPECT_GT (peak, 0.05f) << "no sample played after the restore";
}
