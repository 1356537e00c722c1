// The whole editor in process: size and layout at each scale, the tick
// following the processor's scale preset, header buttons in their styles.
#include "EditorRig.h"
#include "EditorGeometry.h"
#include "EditorScale.h"

namespace
{
// The parameter is a scale index, handed to the rig's constructor so that the editor is already
// built at that scale when a test body starts.
class EditorFrame : public EditorRig, public ::testing::WithParamInterface<int>
{
protected:
    EditorFrame() : EditorRig (GetParam()) {}
};
} // namespace

TEST_P (EditorFrame, SizesItselfAndPlacesTheHeaderButtonsByTheScaleRule)
{
    const auto s = zolvadeck::scaleFactorForIndex (GetParam());
    // The logical size is 700 by 304 units. Index 1 has the factor 1.5, so the editor must measure
    // 1050 by 456 pixels.
    EXPECT_EQ (editor().getWidth(), juce::roundToInt (700 * s));
    EXPECT_EQ (editor().getHeight(), juce::roundToInt (304 * s));
    EXPECT_EQ (Access::listenButton (editor()).getBounds(), zolvadeck::scaledRect (zolvadeck::layout::listenButton, s));
    EXPECT_EQ (Access::clearButton (editor()).getBounds(), zolvadeck::scaledRect (zolvadeck::layout::clearButton, s));
    // No standalone holder here: no SETTINGS, so EXPORT takes the right-hand place.
    EXPECT_EQ (Access::exportButton (editor()).getBounds(), zolvadeck::scaledRect (zolvadeck::layout::rightHeaderButton, s));
    EXPECT_EQ (Access::helpButton (editor()).getBounds(), zolvadeck::scaledRect (zolvadeck::layout::helpButton, s));
    EXPECT_EQ ((float) Access::listenButton (editor()).getProperties()["uiScale"], s);
    // Back in logical units, within the pixel rounding.
    const auto logical = editor().toLogicalBounds (Access::listenButton (editor()));
    // Two containments bracket the rounding. The button turned back into logical units must cover
    // its layout rectangle to within 0.01, and may reach at most one unit past it on any side.
    EXPECT_TRUE (logical.expanded (0.01f).contains (zolvadeck::layout::listenButton.toFloat())) << logical.toString();
    EXPECT_TRUE (zolvadeck::layout::listenButton.toFloat().expanded (1.0f).contains (logical)) << logical.toString();
}

INSTANTIATE_TEST_SUITE_P (AllScales, EditorFrame, ::testing::Values (0, 1, 2));

TEST_F (EditorRig, FollowsTheProcessorsScalePresetOnTheNextTickWithoutStoringIt)
{
    // The preset is written straight into the processor, so the editor can learn of it only from
    // its tick.
    processor().uiScalePreset = 2;
    ticks (1);
    EXPECT_EQ (editor().getWidth(), 1400);
    EXPECT_EQ (processor().uiScalePreset.load(), 2);

    processor().uiScalePreset = 7;   // out of range: counts as x2, nothing changes
    ticks (1);
    EXPECT_EQ (editor().getWidth(), 1400);
    EXPECT_EQ (processor().uiScalePreset.load(), 7);

    // A negative preset counts as x1. Going from 1400 back to 700 shows that the tick acted on it.
    processor().uiScalePreset = -1;
    ticks (1);
    EXPECT_EQ (editor().getWidth(), 700);
}

TEST_F (EditorRig, TheScaleMenusChoiceIsStoredInTheProcessor)
{
    editor().setUiScale (1, true);
    EXPECT_EQ (processor().uiScalePreset.load(), 1);
    EXPECT_EQ (editor().getWidth(), 1050);
    // With false as the second argument the new scale is not stored, so the processor still holds
    // 1 from the call before.
    editor().setUiScale (0, false);
    EXPECT_EQ (processor().uiScalePreset.load(), 1);
}

TEST_F (EditorRig, ClearAndExportFollowTheTakesAndHelpToggles)
{
    EXPECT_FALSE (Access::clearButton (editor()).isEnabled());
    EXPECT_FALSE (Access::exportButton (editor()).isEnabled());
    recordTakes ({ 0.5f });
    // The buttons are brought up to date by the tick, not by the recording itself.
    ticks (1);
    EXPECT_TRUE (Access::clearButton (editor()).isEnabled());
    EXPECT_TRUE (Access::exportButton (editor()).isEnabled());

    // triggerClick only posts the click. The messages have to run before its effect can be seen.
    Access::helpButton (editor()).triggerClick();
    runPendingMessages();
    EXPECT_TRUE (Access::hintsEnabled (editor()));
}
