#include "EditorFixture.h"
#include "parameters/ParameterIds.h"
#include "EditorTestSupport.h"

// The 16 ms tick driven by hand: the clock, the mouse and the modifier keys
// come from the test's environment, never from waiting.

using namespace EditorTest;

TEST_F (EditorFixture, TheTickWaitsForAWindow)
{
    // Built but not yet in a host's window, the editor may be on another thread than the one
    // delivering messages (a host attaches its run loop only with the window): no tick yet.
    auto& e = openEditor();
    EXPECT_FALSE (e.isTimerRunning());

    // In a component that has no window either, still none.
    juce::Component parent;
    parent.addChildComponent (e);
    EXPECT_FALSE (e.isTimerRunning());
    parent.removeChildComponent (&e);
}

TEST_F (EditorFixture, MetersTakeThePeaksAndFallWithTheMeasuredTime)
{
    auto& e = openEditor();
    processor.inputPeak = 0.5f;
    processor.outputPeak = 8.0f;   // above +12 dB

    tick();
    EXPECT_NEAR (e.inputMeter.levelDb, -6.0206f, 1.0e-3f);
    EXPECT_FLOAT_EQ (e.outputMeter.levelDb, 12.0f);
    EXPECT_FLOAT_EQ (e.inputMeter.peakHoldSeconds, 10.0f);
    EXPECT_EQ (processor.inputPeak.load(), 0.0f);   // taken by exchange
    EXPECT_EQ (processor.outputPeak.load(), 0.0f);

    // A tick a second later falls as one of 0.25 s; the peak stays held.
    environment.nowMs += 1000.0;
    e.timerCallback();
    EXPECT_NEAR (e.inputMeter.levelDb, -6.0206f - 53.9794f * (1.0f - std::pow (0.84f, 15.0f)), 1.0e-3f);
    EXPECT_NEAR (e.inputMeter.peakHoldDb, -6.0206f, 1.0e-3f);
}

TEST_F (EditorFixture, DrainMovesAtMost512FramesATickAndCatchesUp)
{
    openEditor();
    DisplayFrame frame;
    for (int i = 0; i < 5000; ++i)
    {
        frame.rawPeak = (float) (i % 100) / 100.0f;
        processor.displayRing.push (frame);
    }
    ASSERT_EQ (processor.displayRing.getNumReady(), 4095);   // the producer kept the newest

    tick();
    EXPECT_EQ (processor.displayRing.getNumReady(), 4095 - 512);
    tick (7);
    EXPECT_EQ (processor.displayRing.getNumReady(), 0);
}

TEST_F (EditorFixture, KnobHoverFadesInUnderTheMouseAndOutWhileTheCalloutIsOpen)
{
    auto& e = openEditor();
    pointAt (e.depthKnob.getBounds().getCentre());

    tick();
    EXPECT_FLOAT_EQ (e.depthKnob.hoverAmount, 0.12f);
    EXPECT_EQ (e.mixKnob.hoverAmount, 0.0f);
    tick();
    EXPECT_FLOAT_EQ (e.depthKnob.hoverAmount, 0.12f + 0.88f * 0.12f);

    e.uiScaleCalloutOpen = true;   // as while the scale callout shows
    const auto before = e.depthKnob.hoverAmount;
    tick();
    EXPECT_FLOAT_EQ (e.depthKnob.hoverAmount, before * 0.94f);

    e.uiScaleCalloutOpen = false;
    pointAt ({ 1, 1 });
    tick (200);
    EXPECT_LT (e.depthKnob.hoverAmount, 0.001f);
}

namespace
{
/** A press and release on the knob's centre without movement, as a click reaches it. */
void clickKnob (juce::Slider& knob)
{
    const auto centre = knob.getLocalBounds().getCentre().toFloat();
    knob.mouseDown (mouseEventAt (knob, centre));
    knob.mouseUp (mouseEventAt (knob, centre));
}
} // namespace

TEST_F (EditorFixture, LevelingClickHighlightsItsKnobAndTheScopeOverlay)
{
    auto& e = openEditor();

    clickKnob (e.mixKnob);   // only LEVELING answers a click
    EXPECT_EQ (e.highlightedKnob, nullptr);

    clickKnob (e.levelingKnob);
    EXPECT_EQ (e.highlightedKnob, &e.levelingKnob);
    tick();
    EXPECT_FLOAT_EQ (e.levelingKnob.highlightAmount, 0.18f);
    EXPECT_FLOAT_EQ (e.levelingOverlayAlpha, 0.14f);
    EXPECT_EQ (e.mixKnob.highlightAmount, 0.0f);

    clickKnob (e.levelingKnob);
    EXPECT_EQ (e.highlightedKnob, nullptr);
    tick();
    EXPECT_FLOAT_EQ (e.levelingKnob.highlightAmount, 0.18f * 0.82f);
    EXPECT_FLOAT_EQ (e.levelingOverlayAlpha, 0.14f * 0.86f);
}

TEST_F (EditorFixture, AltCountsOnlyOverTheMatrix)
{
    auto& e = openEditor();
    environment.modifiers = juce::ModifierKeys (juce::ModifierKeys::altModifier);

    pointAt (e.matrixArea.getCentre());
    tick();
    EXPECT_TRUE (e.altOverMatrix);

    pointAt (e.scopeArea.getCentre());
    tick();
    EXPECT_FALSE (e.altOverMatrix);

    pointAt (e.matrixArea.getCentre());
    environment.modifiers = {};
    tick();
    EXPECT_FALSE (e.altOverMatrix);
}

TEST_F (EditorFixture, BrowserChildrenFollowItsFadeAndHideTheMatrixButtons)
{
    auto& e = openEditor();
    EXPECT_TRUE (e.autoTrimButton.isVisible());
    EXPECT_FALSE (e.browserLoadBinButton.isVisible());

    e.sampleBrowserVisible = true;
    tick();
    EXPECT_FLOAT_EQ (e.sampleBrowserAlpha, 0.12f);
    for (auto* child : std::initializer_list<juce::Component*> { &e.browserTitleLabel, &e.browserPathBar, &e.browserLoadBinButton,
                                                                  &e.browserBinLabel, e.browserColumnLists[3].get(), e.browserBinList.get() })
    {
        EXPECT_TRUE (child->isVisible());
        EXPECT_NEAR (child->getAlpha(), 31.0f / 255.0f, 1.0e-6f);   // stored as a byte
    }
    for (auto& slot : e.matrixSlotButtons)
        EXPECT_FALSE (slot.isVisible());
    EXPECT_FALSE (e.matrixUndoButton.isVisible());

    e.browserColumnEntries[1].add ({ juce::File ("/tmp"), "tmp", true });
    tick (40);
    EXPECT_NEAR (e.browserAddAllButton.getAlpha(), 1.0f, 0.01f);

    // Closing shows the matrix buttons on the next tick while the panel fades out.
    e.sampleBrowserVisible = false;
    tick();
    EXPECT_TRUE (e.autoTrimButton.isVisible());
    EXPECT_TRUE (e.matrixSlotButtons[2].isVisible());
    EXPECT_FALSE (e.browserLoadBinButton.isVisible());
    EXPECT_GT (e.sampleBrowserAlpha, 0.5f);
    EXPECT_EQ (e.browserColumnEntries[1].size(), 1);

    tick (30);
    EXPECT_LE (e.sampleBrowserAlpha, 0.01f);
    EXPECT_TRUE (e.browserColumnEntries[1].isEmpty());   // released once faded out
}

TEST_F (EditorFixture, AboutOverlayKeepsTheMatrixButtonsHiddenUntilFadedOut)
{
    auto& e = openEditor();

    e.aboutVisible = true;
    tick();
    EXPECT_FLOAT_EQ (e.aboutAlpha, 0.12f);
    EXPECT_FALSE (e.matrixModeButton.isVisible());

    tick (60);
    e.aboutVisible = false;
    tick();
    EXPECT_NEAR (e.aboutAlpha, 0.8f, 0.01f);   // falls by 0.2 of the gap
    EXPECT_FALSE (e.matrixModeButton.isVisible());

    tick (25);
    EXPECT_LE (e.aboutAlpha, 0.01f);
    EXPECT_TRUE (e.matrixModeButton.isVisible());
}

TEST_F (EditorFixture, VelocityCurveAndLinkListVisibilityFollowTheirSources)
{
    auto& e = openEditor();
    auto* curve = processor.apvts.getParameter (ParameterIds::velocityCurve);
    curve->setValueNotifyingHost (curve->convertTo0to1 (-0.6f));

    tick();
    EXPECT_NEAR (e.lastVelocityCurve, -0.6f, 1.0e-5f);

    e.instanceLinkListVisible = true;
    e.instanceLinkList->setAlpha (0.3f);
    tick();
    EXPECT_TRUE (e.instanceLinkList->isVisible());
    EXPECT_EQ (e.instanceLinkList->getAlpha(), 1.0f);

    e.instanceLinkListVisible = false;
    tick();
    EXPECT_FALSE (e.instanceLinkList->isVisible());
}
