/*
 * Checks how recorded takes are placed in the cells of the grid, and how resizing, clearing and
 * resetting act on them. The fixture first learns the noise floor on silence and arms the
 * processor, because hits are recorded only after both. The rig then plays hits of given levels,
 * and the tests compare the take index, which follows recording order, with the placement read
 * from the cells. Tests that route a second slot and count on its takes learn again, since a
 * routed slot without a learned floor blocks detection.
 */
#include "SamplerRig.h"

namespace
{
class TakeGrid : public ::testing::Test
{
protected:
    SamplerRig rig;
    // Refers into rig, so it must be declared after it: members are initialised in declaration
    // order.
    TovaruautosamplerAudioProcessor& p = rig.processor;

    void SetUp() override
    {
        rig.learnSilence();
        rig.arm();
    }

    // The take index of every filled cell, column by column, row by row.
    std::vector<int> gridOrder()
    {
        // Empty cells report a negative index and are left out, so the result can be shorter than
        // columns times rows.
        std::vector<int> order;
        for (int column = 0; column < p.columns.load(); ++column)
            for (int row = 0; row < p.rows.load(); ++row)
                if (rig.cellTake (column, row) >= 0)
                    order.push_back (rig.cellTake (column, row));
        return order;
    }
};
} // namespace

TEST_F (TakeGrid, TakesAreSortedByLoudnessIntoColumnsOfRoundRobinRows)
{
    rig.recordHits ({ 0.5f, 0.1f, 0.9f, 0.3f, 0.7f, 0.2f, 0.8f });
    ASSERT_EQ (rig.takeCount(), 7);
    // From quietest to loudest, 0.1, 0.2, 0.3, 0.5 and 0.7 fill the five rows of column 0; 0.8 and
    // 0.9 go on in column 1.
    EXPECT_EQ (gridOrder(), (std::vector<int> { 1, 5, 3, 0, 4, 6, 2 }));
    EXPECT_EQ (rig.cellTake (1, 0), 6);   // the sixth quietest opens column 2
    EXPECT_EQ (p.filledCells.load(), 7);

    const auto status = p.getStatus();
    EXPECT_TRUE (status.readyForHit);
    EXPECT_EQ (status.takeCount, 7);
    // Seven takes at five rows per column: 7 / 5 = 1 with remainder 2.
    EXPECT_EQ (status.nextColumn, 1);
    EXPECT_EQ (status.nextRow, 2);

    // Shrinking keeps the takes but places only the quietest; enlarging places all again.
    p.setGridSize (1, 1);
    EXPECT_EQ (gridOrder(), std::vector<int> { 1 });
    EXPECT_TRUE (p.gridFull.load());
    EXPECT_FALSE (p.armed.load());
    p.setGridSize (12, 5);
    EXPECT_EQ (gridOrder().size(), 7u);
    EXPECT_FALSE (p.gridFull.load());
}

TEST_F (TakeGrid, EqualScoresKeepRecordingOrder)
{
    rig.recordHits ({ 0.4f, 0.4f, 0.4f });
    EXPECT_EQ (gridOrder(), (std::vector<int> { 0, 1, 2 }));
    EXPECT_EQ (rig.take (2).sequence, 2);
}

TEST_F (TakeGrid, FillingASmallGridStopsListening)
{
    p.setGridSize (2, 3);
    rig.arm();
    rig.recordHits ({ 0.1f, 0.2f, 0.3f, 0.4f, 0.5f });
    // Two columns of three rows give six cells, so five takes leave one free and listening goes
    // on.
    EXPECT_TRUE (p.armed.load());
    rig.recordHits ({ 0.6f });
    EXPECT_EQ (rig.takeCount(), 6);
    EXPECT_TRUE (p.gridFull.load());
    EXPECT_FALSE (p.armed.load());
    EXPECT_EQ (p.getStatus().nextColumn, -1);

    rig.recordHits ({ 0.7f });
    EXPECT_EQ (rig.takeCount(), 6);
    // The seventh hit arrives while disarmed, so it is not captured at all and does not count as
    // dropped.
    EXPECT_EQ (p.droppedTakes.load(), 0);
}

TEST_F (TakeGrid, SixtyTakesFillTheFullGrid)
{
    std::vector<float> amplitudes;
    // 37 and 61 share no factor, so the remainder takes each value from 0 to 60 once, in mixed
    // order: 61 different levels from 0.05 to 0.65, one more than the grid has cells.
    for (int i = 0; i < 61; ++i)
        amplitudes.push_back (0.05f + 0.01f * (float) ((i * 37) % 61));
    rig.recordHits (amplitudes, { 1.0f }, 600, 24000);

    EXPECT_EQ (rig.takeCount(), 60);
    EXPECT_EQ (p.filledCells.load(), 60);
    EXPECT_TRUE (p.gridFull.load());
    EXPECT_FALSE (p.armed.load());
    EXPECT_EQ (rig.take (59).sequence, 59);
    EXPECT_EQ (gridOrder().front(), 0);    // 0.05, the quietest
    // 28 * 37 = 1036 = 16 * 61 + 60, the highest remainder. The hit left over, number 60, has
    // remainder 24 or level 0.29, so both ends of the order are unaffected.
    EXPECT_EQ (rig.cellTake (11, 4), 28);  // 0.65, the loudest of the sixty
}

TEST_F (TakeGrid, CellInfoReportsTheTakeAtTheSlotsGain)
{
    rig.recordHits ({ 0.5f }, { 1.0f }, 2000);
    p.slots[0].outputGainDb = -6.0f;
    const auto gain = std::pow (10.0f, -6.0f / 20.0f);

    const auto info = p.getCellInfo (0, 0, 0);
    EXPECT_TRUE (info.inGrid);
    EXPECT_TRUE (info.hasAudio);
    // -6 dB is a factor of about 0.501, so the peak reads about 0.251; the length stays that of
    // the stored take.
    EXPECT_FLOAT_EQ (info.peak, 0.5f * gain);
    EXPECT_EQ (info.lengthSamples, rig.take (0).getNumSamples());
    EXPECT_DOUBLE_EQ (info.durationSeconds, info.lengthSamples / 44100.0);
    EXPECT_EQ (info.sampleRate, 44100.0);

    EXPECT_FALSE (p.getCellInfo (1, 0, 0).hasAudio);   // slot 1 not in the take
    EXPECT_TRUE (p.getCellInfo (1, 0, 0).inGrid);
    // The arguments are slot, column and row. With 12 columns and 5 rows, row 5 and column 12 are
    // the first ones outside.
    EXPECT_FALSE (p.getCellInfo (0, 0, 5).inGrid);
    EXPECT_FALSE (p.getCellInfo (0, 12, 0).inGrid);
    EXPECT_FALSE (p.getCellInfo (7, 0, 0).hasAudio);
}

// Both setters ignore the change without an error while a take exists; clearing the takes lets the
// lead move again.
TEST_F (TakeGrid, LeadSlotAndItsRouteAreLockedWhileTakesExist)
{
    p.setSlotInput (1, 1, false);
    rig.learnSilence();
    rig.arm();
    rig.recordHits ({ 0.5f });
    ASSERT_EQ (rig.takeCount(), 1);

    p.setLeadSlot (1);
    EXPECT_EQ (p.leadSlot.load(), 0);
    p.setSlotInput (0, -1, false);
    EXPECT_EQ (p.slots[0].input.get(), 0);
    EXPECT_TRUE (p.hasAnyTakes());

    p.clearAllTakes();
    EXPECT_FALSE (p.hasAnyTakes());
    p.setLeadSlot (1);
    EXPECT_EQ (p.leadSlot.load(), 1);
}

// The first two takes hold both slots, the third only slot 1. Clearing slot 1 thus removes the
// third and merely silences a channel in the others.
TEST_F (TakeGrid, ClearingASlotSilencesItAndDropsTakesLeftWithoutAudio)
{
    p.setSlotInput (1, 1, false);
    rig.learnSilence();
    rig.arm();
    rig.recordHits ({ 0.5f, 0.6f }, { 1.0f, 0.5f });   // slots 0 and 1
    p.slots[0].enabled = false;                        // slot 1 alone now leads
    rig.recordHits ({ 0.7f }, { 1.0f, 0.5f });
    ASSERT_EQ (rig.takeCount(), 3);
    ASSERT_EQ (rig.take (2).slotNumChannels[0], 0);

    // Held across the clearing: slot 1 recorded 0.5 * 0.5 = 0.25 here, which must remain above the
    // 0.2 tested below.
    const auto before = rig.take (0).audio;
    p.clearSlotAudio (1);
    ASSERT_EQ (rig.takeCount(), 2);
    for (int index = 0; index < 2; ++index)
    {
        const auto take = rig.take (index);
        EXPECT_EQ (take.getNumChannels(), 2);          // the channel stays, silent
        EXPECT_EQ (take.audio->getMagnitude (1, 0, take.getNumSamples()), 0.0f);
        EXPECT_GT (take.audio->getMagnitude (0, 0, take.getNumSamples()), 0.4f);
        EXPECT_EQ (take.slotStartChannel[1], -1);
        EXPECT_EQ (take.slotNumChannels[1], 0);
        EXPECT_EQ (take.slotPeak[1], 0.0f);
    }
    // Audio shared with a preview or an export snapshot is never changed in place.
    EXPECT_GT (before->getMagnitude (1, 0, before->getNumSamples()), 0.2f);
    EXPECT_TRUE (p.hasUnexportedTakes.load());
    EXPECT_EQ (p.filledCells.load(), 2);

    // Slot 0 was the last audio in the two remaining takes, so both go and nothing is left to
    // export.
    p.clearSlotAudio (0);
    EXPECT_EQ (rig.takeCount(), 0);
    EXPECT_FALSE (p.hasUnexportedTakes.load());
}

TEST_F (TakeGrid, ClearAllTakesStartsTheSequenceOver)
{
    rig.recordHits ({ 0.3f, 0.4f });
    p.clearAllTakes();
    EXPECT_EQ (rig.takeCount(), 0);
    EXPECT_EQ (p.filledCells.load(), 0);
    EXPECT_FALSE (p.hasUnexportedTakes.load());
    EXPECT_FALSE (p.gridFull.load());
    // Clearing does not disarm, so the next hit is recorded without arming again.
    EXPECT_TRUE (p.armed.load());

    rig.recordHits ({ 0.3f });
    EXPECT_EQ (rig.take (0).sequence, 0);
}

TEST_F (TakeGrid, SnapshotListsFilledCellsColumnByColumn)
{
    p.setGridSize (2, 2);
    rig.arm();
    rig.recordHits ({ 0.4f, 0.2f, 0.3f });
    const auto cells = p.snapshotFilledCells();
    ASSERT_EQ (cells.size(), 3u);
    // The levels sort to takes 1, 2, 0. With two rows, 1 and 2 fill column 0 and take 0 opens
    // column 1.
    EXPECT_EQ (cells[0].take.sequence, 1);
    EXPECT_EQ (cells[1].row, 1);
    EXPECT_EQ (cells[2].column, 1);
    EXPECT_EQ (cells[2].row, 0);
    EXPECT_EQ (cells[2].take.sequence, 0);
    EXPECT_EQ (cells[2].take.audio, rig.take (0).audio);   // shared, not copied
}

TEST_F (TakeGrid, ResetToDefaultsStartsANewSession)
{
    p.setSlotInput (2, 3, true);
    p.setSlotName (2, "Overheads");
    p.setGridSize (3, 2);
    p.setRetriggerMs (200);
    p.uiScalePreset = 2;
    p.selectedSlot = 2;
    p.muteOutput = true;
    rig.arm();
    rig.recordHits ({ 0.5f });

    p.resetToDefaults();
    EXPECT_FALSE (p.armed.load());
    EXPECT_EQ (rig.takeCount(), 0);
    EXPECT_EQ (p.columns.load(), 12);
    EXPECT_EQ (p.rows.load(), 5);
    EXPECT_EQ (p.retriggerMs.load(), 70);
    EXPECT_EQ (p.uiScalePreset.load(), 0);
    EXPECT_EQ (p.selectedSlot.load(), 0);
    // Output muting outlives the reset, unlike the selected slot, which returns to 0.
    EXPECT_TRUE (p.muteOutput.load());
    EXPECT_EQ (p.slots[2].input.get(), -1);
    EXPECT_EQ (p.slots[2].name, "SLOT3");
    EXPECT_EQ (p.getChannelLayout().slotNames[2], "SLOT3");
    EXPECT_EQ (p.slots[0].input.get(), 0);
    // The learned floor is dropped as well, so slot 0 must learn again before it can record.
    EXPECT_FALSE (p.noiseFloorLearned[0].load());
    EXPECT_EQ (p.displayLastIndex.load(), -1);
}
