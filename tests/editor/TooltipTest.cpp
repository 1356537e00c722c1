/*
 * Drives an editor with simulated mouse positions and timer ticks, then reads its tooltip state:
 * hover key, bubble visibility, text and bounds. The hover tests change a point or a state first
 * and tick afterwards, since they expect the bubble to react on a tick. The tests of lookup,
 * placement and cell texts call findTooltipAt, getTooltipBubbleBounds and describeMatrixCell
 * directly and need no ticks.
 */
#include "EditorFixture.h"
#include "parameters/ParameterIds.h"
#include "resources/EmbeddedResources.h"
#include "view/TextWrapping.h"

// The editor's own tooltips: the control under the mouse by key, the bubble on
// the 91st tick of hover, following text changes without a new wait, hidden by
// overlays, drags, a held button and leaving the editor, and placed inside the
// editor below (or above) its control.

using namespace EditorTest;

namespace
{
// After this many ticks the bubble is still hidden and the next tick shows it, so tests call
// tick() once more after restOn.
constexpr int ticksBeforeShowing = 91;   // 1/60 s added in single precision reaches 1.5 s on the 92nd tick

struct TooltipFixture : EditorFixture
{
    /** Rests the mouse on a point and ticks until just before the bubble is due. */
    void restOn (juce::Point<int> point)
    {
        pointAt (point);
        tick (ticksBeforeShowing);
    }
};
} // namespace

TEST_F (TooltipFixture, TheBubbleShowsOnThe91stTickOfHoverBelowItsControl)
{
    auto& e = openEditor();
    const auto live = e.liveModeButton.getBounds();
    restOn (live.getCentre());

    // The key is set while the wait is still running, so it tells which control is being timed,
    // not that a bubble is showing.
    EXPECT_EQ (e.tooltipHoverKey, "button.live");
    EXPECT_FALSE (e.tooltipBubble.isVisible());

    tick();
    ASSERT_TRUE (e.tooltipBubble.isVisible());
    EXPECT_TRUE (e.tooltipBubble.getText().startsWith ("Studio Mode is active."));
    EXPECT_EQ (e.tooltipBubble.getBounds(), e.getTooltipBubbleBounds (e.tooltipBubble.getText(), live));
    EXPECT_EQ (e.tooltipBubble.getY(), live.getBottom() + 7);

    // Host automation switches Live Mode: the next move within the button shows the new text at once.
    auto* liveMode = processor.apvts.getParameter (ParameterIds::liveMode);
    // The button is not clicked: the parameter changes as a host would change it, so the new text
    // has to come from the parameter's state.
    liveMode->setValueNotifyingHost (1.0f);
    // One pixel sideways stays inside the button and keeps its key, so a single tick is enough to
    // swap the text instead of another full wait.
    pointAt (live.getCentre().translated (1, 0));
    tick();
    EXPECT_TRUE (e.tooltipBubble.isVisible());
    EXPECT_TRUE (e.tooltipBubble.getText().startsWith ("Live Mode is active."));

    // Another control restarts the wait and hides the bubble at once.
    pointAt (e.linkButton.getBounds().getCentre());
    tick();
    EXPECT_FALSE (e.tooltipBubble.isVisible());
    EXPECT_EQ (e.tooltipHoverKey, "button.link");
}

TEST_F (TooltipFixture, OverlaysDragsAHeldButtonAndLeavingTheEditorHideIt)
{
    auto& e = openEditor();
    const auto samples = e.samplesButton.getBounds().getCentre();

    // One condition that must hide the bubble; set turns it on with true and off with false.
    struct Case
    {
        const char* what;
        std::function<void (NewProjectAudioProcessorEditor&, bool)> set;
    };

    // Each entry touches a single piece of state, so a failure points to one condition. The last
    // two act on the simulated mouse rather than on the editor, which is why they capture the
    // fixture; the outside case moves back to the samples button when it is switched off.
    const Case cases[] = {
        { "about overlay", [] (auto& ed, bool on) { ed.aboutVisible = on; } },
        { "UI-scale callout", [] (auto& ed, bool on) { ed.uiScaleCalloutOpen = on; } },
        { "LINK popup", [] (auto& ed, bool on) { ed.instanceLinkListVisible = on; } },
        { "name editor", [] (auto& ed, bool on) { ed.instanceNameEditing = on; } },
        { "velocity-curve drag", [] (auto& ed, bool on) { ed.velocityCurveDragActive = on; } },
        { "filter drag", [] (auto& ed, bool on) { ed.filterDragKind = on ? 2 : 0; } },
        { "velocity-range drag", [] (auto& ed, bool on) { ed.draggingVelocityRangeEnd = on; } },
        { "mouse button held", [this] (auto&, bool on) { environment.modifiers = on ? juce::ModifierKeys::leftButtonModifier : 0; } },
        { "mouse outside", [this, samples] (auto& ed, bool on) { pointAt (on ? juce::Point<int> (ed.getWidth() + 5, 20) : samples); } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        restOn (samples);
        tick();
        ASSERT_TRUE (e.tooltipBubble.isVisible());

        // Setting the state hides nothing by itself here; the checks come after the tick. Hiding
        // must also clear the key and the stored bounds, not just the component's visibility.
        c.set (e, true);
        tick();
        EXPECT_FALSE (e.tooltipBubble.isVisible());
        EXPECT_TRUE (e.tooltipHoverKey.isEmpty());
        EXPECT_TRUE (e.tooltipBubbleBounds.isEmpty());

        // When it ends the wait starts again.
        c.set (e, false);
        // A wait that resumed where it had stopped would show the bubble within these ticks, so
        // the hidden check proves that the count starts from zero.
        tick (ticksBeforeShowing);
        EXPECT_FALSE (e.tooltipBubble.isVisible());
        tick();
        EXPECT_TRUE (e.tooltipBubble.isVisible());

        // Leaves the editor so that the next case begins a new hover. Without this the bubble
        // would still be showing, and the next restOn would not test a wait.
        pointAt ({ -50, -50 });
        tick();
    }
}

TEST_F (TooltipFixture, ControlsOfTheMainViewHaveTheirKeysAndTexts)
{
    auto& e = openEditor();
    const auto logo = e.getLogoBox();

    struct Case
    {
        juce::Point<int> point;
        const char* key;
        const char* textStart;
        juce::Rectangle<int> anchor;
    };

    // Keys count matrix slots from 0 but texts count them from 1, so matrixSlotButtons[2] has the
    // key button.matrixSlot.2 and the text "slot 3". A knob and its label share one tooltip
    // anchored to the union of both; the threshold entry points at the label to check that it
    // counts as part of the control.
    const Case cases[] = {
        { e.samplesButton.getBounds().getCentre(), "button.samples", "Open or close the sample browser.", e.samplesButton.getBounds() },
        { e.linkButton.getBounds().getCentre(), "button.link", "Choose plugin instances to link for bleed control.", e.linkButton.getBounds() },
        { e.autoTrimButton.getBounds().getCentre(), "button.autoTrim", "Auto-trims silence", e.autoTrimButton.getBounds() },
        { e.matrixModeButton.getBounds().getCentre(), "button.matrixMode", "Switch the active matrix slot", e.matrixModeButton.getBounds() },
        { e.matrixVelocityPriorityButton.getBounds().getCentre(), "button.matrixVelocityPriority", "Velocity-priority", e.matrixVelocityPriorityButton.getBounds() },
        { e.matrixRoundRobinPriorityButton.getBounds().getCentre(), "button.matrixRoundRobinPriority", "Round-robin-priority", e.matrixRoundRobinPriorityButton.getBounds() },
        { e.matrixUndoButton.getBounds().getCentre(), "button.matrixUndo", "Undo the last matrix edit.", e.matrixUndoButton.getBounds() },
        { e.matrixSlotButtons[2].getBounds().getCentre(), "button.matrixSlot.2", "Show matrix layer slot 3.\nDouble-click", e.matrixSlotButtons[2].getBounds() },
        { e.uiScaleButton.getBounds().getCentre(), "button.uiScale", "Change UI scale.", e.uiScaleButton.getBounds() },
        { e.inputKnob.getBounds().getCentre(), "knob.input", "Input gain.\n", e.inputKnob.getBounds().getUnion (e.inputLabel.getBounds()) },
        { e.thresholdLabel.getBounds().getCentre(), "knob.threshold", "Trigger threshold.\n", e.thresholdKnob.getBounds().getUnion (e.thresholdLabel.getBounds()) },
        { e.outputKnob.getBounds().getCentre(), "knob.output", "Output gain after sample playback and mix.", e.outputKnob.getBounds().getUnion (e.outputLabel.getBounds()) },
        { e.velocityCurveArea.getCentre(), "velocityCurve", "Velocity response curve.\nDrag up/down", e.velocityCurveArea },
        { e.waveIndicatorArea.getCentre(), "wave", "Preview of the loaded sample transient.", e.waveIndicatorArea },
        { e.metersArea.getCentre(), "meters", "Input and output meters with peak hold.", e.metersArea },
        { logo.getCentre(), "logo", "Click to show plugin information.", logo },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.key);
        const auto found = e.findTooltipAt (c.point);
        // Stops here when nothing was found, because the checks below dereference the optional.
        ASSERT_TRUE (found.has_value());
        EXPECT_EQ (found->key, c.key);
        // Compares beginnings only, so an entry need not repeat a long text in full.
        EXPECT_TRUE (found->text.startsWith (c.textStart)) << found->text;
        EXPECT_EQ (found->anchor, c.anchor);
    }

    EXPECT_FALSE (e.findTooltipAt ({ 2, e.getHeight() / 2 }).has_value());   // the scope's left edge
}

TEST_F (TooltipFixture, TheBubbleStaysInsideTheEditorAndIsAtLeast108PixelsWide)
{
    const juce::String longText ("Trigger threshold.\nSets the level (threshold) below which the plugin will not trigger "
                                 "from the incoming signal.");

    for (const auto preset : { 0, 2 })
    {
        SCOPED_TRACE ("preset " + std::to_string (preset));
        auto& e = openEditor (preset);
        const auto c = NewProjectAudioProcessorEditor::scaleForPreset (preset);
        // Scales a length given at x1 and rounds it to whole pixels. Each length is rounded on its
        // own, as the expected sums below add rounded parts.
        const auto r = [c] (float v) { return juce::roundToInt (v * c); };
        const auto font = kestorpad::makeEditorFont (9.0f * c, false);

        const auto shortBubble = e.getTooltipBubbleBounds ("Change UI scale.", { 100, 100, 10, 10 });
        // The minimum of 108 px is not scaled, unlike the 18 px of horizontal padding added to the
        // text width.
        EXPECT_EQ (shortBubble.getWidth(), juce::jmax (108, (int) std::ceil (font.getStringWidthFloat ("Change UI scale.")) + r (18)));
        // One text line plus vertical padding: at scale 1 this is 12 + 7 + 6 = 25 px.
        EXPECT_EQ (shortBubble.getHeight(), r (12) + r (7) + r (6));
        // The left edges line up, and the top lies one gap below the anchor's bottom edge at 100 +
        // 10 = 110, so at scale 1 the bubble starts at y = 117.
        EXPECT_EQ (shortBubble.getPosition(), juce::Point<int> (100, 110 + r (7)));

        // At the bottom-right corner: inside with a margin, flipped above its anchor.
        const juce::Rectangle<int> corner (e.getWidth() - 20, e.getHeight() - 20, 12, 12);
        const auto bubble = e.getTooltipBubbleBounds (longText, corner);
        // Wraps at the widest bubble less its padding, 208 - 18 = 190 px at scale 1, to get the
        // number of lines that the bubble's height must hold.
        const auto lines = kestorpad::wrapTextToLines (longText, font, r (208) - r (18));
        EXPECT_LE (bubble.getWidth(), r (208));
        EXPECT_EQ (bubble.getHeight(), lines.size() * r (12) + r (13));
        // The anchor starts 20 px from the right edge, too close for a bubble of at least 108 px,
        // so the bubble slides left until the margin of r (6) is kept.
        EXPECT_EQ (bubble.getRight(), e.getWidth() - r (6));
        EXPECT_EQ (bubble.getBottom(), corner.getY() - r (7));

        // An empty text gives an empty rectangle, even though the anchor is valid.
        EXPECT_TRUE (e.getTooltipBubbleBounds ({}, corner).isEmpty());
    }
}

TEST (MatrixCellTooltip, DescribesTheSampleInACell)
{
    // Built from UTF-8 bytes, because juce::String's plain char constructor expects ASCII.
    const auto dash = juce::String (juce::CharPointer_UTF8 ("\xe2\x80\x94"));
    kestorpad::MatrixCellInfo cell;
    // Row and column count from 0 and the text from 1, so (3, 1) reads Velocity 4 / RR2.
    EXPECT_EQ (NewProjectAudioProcessorEditor::describeMatrixCell (cell, 3, 1), "Drop sample here: Velocity 4 / RR2");

    cell.occupied = true;
    cell.path = "/kits/Snare_V4_RR2.wav";
    cell.source = 1;
    cell.peak = 0.5f;
    cell.rms = 0.125f;
    cell.sampleRate = 44100.0;
    cell.lengthSeconds = 0.3456;
    // The rate is shown in kHz and the length with two decimals, 0.3456 becoming 0.35. The levels
    // go through formatDecibels, so this test checks where they stand, not how they are written.
    const auto figures = "Peak: " + NewProjectAudioProcessorEditor::formatDecibels (0.5f) + "\nRMS: "
                         + NewProjectAudioProcessorEditor::formatDecibels (0.125f) + "\nSample Rate: 44.1 kHz\nLength: 0.35 s\n";
    EXPECT_EQ (NewProjectAudioProcessorEditor::describeMatrixCell (cell, 3, 1),
               "File: Snare_V4_RR2.wav\nVelocity: 4\nRound Robin: 2\nMapped: Tag\n" + figures + "Path: /kits/Snare_V4_RR2.wav");

    // Adds a State line between the mapping and the figures. The cell (0, 0) gives Velocity 1 and
    // Round Robin 1 although the file name says V4 and RR2: the numbers come from the arguments,
    // not from the name.
    cell.enabled = false;
    cell.source = 3;
    EXPECT_EQ (NewProjectAudioProcessorEditor::describeMatrixCell (cell, 0, 0),
               "File: Snare_V4_RR2.wav\nVelocity: 1\nRound Robin: 1\nMapped: Manual\nState: Disabled\n" + figures
                   + "Path: /kits/Snare_V4_RR2.wav");

    // A missing file from an old project on another system: no figures without a sample rate.
    cell.path = "C:\\Kits\\Kick.wav";
    // The cell is still disabled from the step above, yet the text says Missing, so a missing file
    // takes precedence over a disabled one.
    cell.missing = true;
    // Peak, RMS and length keep their earlier values; the zero sample rate alone removes all four
    // figures.
    cell.sampleRate = 0.0;
    cell.source = 2;
    // The file name is cut at the backslash, whichever separator the system running the test uses.
    EXPECT_EQ (NewProjectAudioProcessorEditor::describeMatrixCell (cell, 11, 4),
               "File: Kick.wav\nVelocity: 12\nRound Robin: 5\nMapped: Auto\nState: Missing " + dash
                   + " double-click to locate\nPath: C:\\Kits\\Kick.wav");
}
