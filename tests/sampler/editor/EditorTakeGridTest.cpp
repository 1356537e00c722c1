// Value boxes and the take grid by mouse: stepping the grid size and the
// retrigger time, previewing cells, and what the grid shows.
#include "EditorRig.h"
#include "EditorGeometry.h"
#include "LevelText.h"

namespace
{
namespace layout = zolvadeck::layout;

// Clicks use unscaled layout coordinates while snapshots are measured in scaled pixels, so the
// helpers below differ in their units.
class TakeGrid : public EditorRig
{
protected:
    TakeGrid() : EditorRig (1) {}

    juce::Point<float> cellCentre (int column, int row)
    {
        return layout::takeGridGeometry (layout::matrix.toFloat()).cell (column, row).getCentre();
    }

    // Fraction 0 is the left edge of the box and 1 the right, at half its height. The tests use
    // 0.1 to step down and 0.9 to step up.
    static juce::Point<float> boxPoint (juce::Rectangle<int> box, float fraction)
    {
        return { (float) box.getX() + fraction * (float) box.getWidth(), (float) box.getCentreY() };
    }

    // Mean brightness of a cell's middle in the editor's picture.
    float cellBrightness (const juce::Image& image, int column, int row)
    {
        // Six units are cut from each side before scaling, which keeps the cell's edges out of the
        // mean.
        const auto cell = layout::takeGridGeometry (layout::matrix.toFloat()).cell (column, row).reduced (6.0f);
        const auto pixels = (cell * editor().getUiScaleFactor()).toNearestInt();
        float sum = 0.0f;
        int count = 0;
        // Every second pixel in both directions is enough for a mean.
        for (int y = pixels.getY(); y < pixels.getBottom(); y += 2)
            for (int x = pixels.getX(); x < pixels.getRight(); x += 2, ++count)
                sum += image.getPixelAt (x, y).getPerceivedBrightness();
        // With no pixel sampled the divisor becomes 1 and the result is 0.
        return sum / (float) juce::jmax (1, count);
    }
};
} // namespace

TEST_F (TakeGrid, ValueBoxesStepByMouseAndHoldTheirRanges)
{
    struct Step { juce::Rectangle<int> box; float at; int columns, rows, retrigger; };
    // The rows are cumulative and start from 12 columns, 5 rows and 70 ms. Each click may change
    // one value at most, so all three are checked every time.
    const Step steps[] = {
        { layout::velocityBox, 0.9f, 12, 5, 70 },     // 12 is the maximum: stays
        { layout::velocityBox, 0.1f, 11, 5, 70 },
        { layout::velocityBox, 0.5f, 11, 5, 70 },     // the middle does nothing
        { layout::roundRobinBox, 0.1f, 11, 4, 70 },
        { layout::retriggerBox, 0.9f, 11, 4, 80 },    // steps of 10
        { layout::retriggerBox, 0.1f, 11, 4, 70 },
    };
    for (const auto& step : steps)
    {
        click (boxPoint (step.box, step.at));
        EXPECT_EQ (processor().columns.load(), step.columns) << step.box.toString() << " " << step.at;
        EXPECT_EQ (processor().rows.load(), step.rows) << step.box.toString() << " " << step.at;
        EXPECT_EQ (processor().retriggerMs.load(), step.retrigger) << step.box.toString() << " " << step.at;
    }

    // Three clicks take the 4 rows down to 1; the other 17 must leave it there.
    for (int i = 0; i < 20; ++i)
        click (boxPoint (layout::roundRobinBox, 0.05f));
    EXPECT_EQ (processor().rows.load(), 1);
}

TEST_F (TakeGrid, ClickingAFilledCellPreviewsItWithAFlashAndItsLevelText)
{
    recordTakes ({ 0.5f });
    // The tick lets the editor take in the new recording before the idle picture is made, so the
    // later difference comes from the flash.
    ticks (1);
    const auto idle = snapshot();

    click (cellCentre (1, 0));   // empty: nothing plays
    EXPECT_EQ (processor().previewPosition.load(), -1);

    click (cellCentre (0, 0));
    EXPECT_GE (processor().previewPosition.load(), 0);
    EXPECT_EQ (Access::cellFlash (editor(), 0, 0), 1.0f);
    const auto flashing = snapshot();
    // The margin of 0.05 asks for a clear rise in brightness and not a rounding difference.
    EXPECT_GT (cellBrightness (flashing, 0, 0), cellBrightness (idle, 0, 0) + 0.05f);

    ticks (40);
    EXPECT_EQ (Access::cellFlash (editor(), 0, 0), 0.0f);
}

TEST_F (TakeGrid, DraggingPreviewsEachNewlyEnteredCellOnce)
{
    recordTakes ({ 0.3f, 0.6f });   // two columns of row 0... sorted into the grid
    int column = -1, row = -1;
    ASSERT_TRUE (editor().getCellAt (cellCentre (0, 0), column, row));

    press (cellCentre (0, 0));
    // Running audio moves the preview away from its start. A restart inside the same cell would
    // then show as a changed position.
    rig.runSilence (2000);
    const auto playing = processor().previewPosition.load();
    drag (cellCentre (0, 0) + juce::Point<float> (2.0f, 0.0f));   // same cell: keeps playing
    EXPECT_EQ (processor().previewPosition.load(), playing);
    // The second take has to lie in column 0, row 1, because only a filled cell starts a preview
    // from position 0.
    drag (cellCentre (0, 1));
    EXPECT_EQ (processor().previewPosition.load(), 0);            // the other filled cell starts
    release (cellCentre (0, 1));
}

TEST_F (TakeGrid, CellsBeyondTheGridSizeAreDimmedAndCannotBePreviewed)
{
    recordTakes ({ 0.5f });
    // Column 5 is outside the smaller grid, while cell (0, 1) is inside it.
    processor().setGridSize (3, 2);
    ticks (1);
    int column = -1, row = -1;
    EXPECT_FALSE (editor().getCellAt (cellCentre (5, 0), column, row));
    EXPECT_FALSE (editor().previewCellAt (cellCentre (5, 0), true));
    const auto image = snapshot();
    // Neither cell holds the only take, so the difference in brightness comes from the dimming
    // alone.
    EXPECT_GT (cellBrightness (image, 0, 1), cellBrightness (image, 5, 3));
}

TEST_F (TakeGrid, CellColoursRunFromLightToDarkAndDarkenWithTheSlotGain)
{
    // The arguments are the slot, its gain in dB and the position from 0, the lightest, to 1, the
    // darkest.
    const auto first = Editor::getCellColour (0, 0.0f, 0.0f);
    const auto last = Editor::getCellColour (0, 0.0f, 1.0f);
    EXPECT_GT (first.getPerceivedBrightness(), last.getPerceivedBrightness());
    EXPECT_EQ (first, juce::Colour (168, 57, 2).interpolatedWith (juce::Colours::white, 0.34f));
    // At -68 dB the colour is mixed with 62 percent black. Lower gains are held at that value, and
    // slot numbers above 4 use slot 4's colour.
    EXPECT_EQ (Editor::getCellColour (0, -68.0f, 0.0f), first.interpolatedWith (juce::Colours::black, 0.62f));
    EXPECT_EQ (Editor::getCellColour (0, -200.0f, 0.0f), Editor::getCellColour (0, -68.0f, 0.0f));
    EXPECT_EQ (Editor::getCellColour (9, 0.0f, 0.0f), Editor::getCellColour (4, 0.0f, 0.0f));
}
