/*
 * Calls the editor's press, drag and release handlers with made-up pointer events, then compares
 * raw parameter values, the log of begun and ended gestures, and the painted or repainted areas.
 * The first two tests need no editor and check the text and waveform functions alone. In the
 * others the processor outlives the editor, so a value left by one step is where the next one
 * starts. Cell areas are read from the open editor, since they depend on its size preset. Values
 * set from outside the editor go through setRaw, which stands in for the host.
 */
#include "EditorFixture.h"
#include "EditorTestSupport.h"
#include "PanelTestSupport.h"
#include "parameters/ParameterIds.h"
#include "view/IndicatorTexts.h"

// The indicator strip: its texts, its hit test, its presses and filter drags as
// the host hears them (one change gesture per edit), what it paints, and its
// repaint when the host changes a value it shows.

using namespace EditorTest;
using PanelTest::GestureLog;
using Cell = NewProjectAudioProcessorEditor::IndicatorCell;

namespace
{
// Reads the value in the parameter's own range: a choice as its index, a filter as its frequency.
// The id must exist, because the lookup gives null for an unknown one and the result is
// dereferenced here.
float rawValue (NewProjectAudioProcessor& processor, const char* id)
{
    return processor.apvts.getRawParameterValue (id)->load();
}

// Notifies the host and listeners but opens no change gesture, so a logged gesture comes from the
// editor's handlers.
void setRaw (NewProjectAudioProcessor& processor, const char* id, float raw)
{
    auto* parameter = processor.apvts.getParameter (id);
    parameter->setValueNotifyingHost (parameter->convertTo0to1 (raw));
}

// Tests compare the whole log with this, so a second gesture, a missing end or another parameter's
// gesture fails as well.
std::vector<std::string> oneGesture (const std::string& id) { return { "begin " + id, "end " + id }; }
} // namespace

//==============================================================================
TEST (IndicatorTexts, ValuesAsTheCellsShowThem)
{
    struct Case { juce::String actual, expected; };
    // Frequencies are rounded, not cut: 1999.6 shows as 2000Hz. A phase of exactly 0.5 still
    // counts as off.
    const Case cases[] = {
        { kestorpad::roundRobinModeText (0), "CYCLE" },  { kestorpad::roundRobinModeText (1), "RANDOM" },
        { kestorpad::roundRobinModeText (2), "NOREP" },  { kestorpad::roundRobinResetText (0), "OFF" },
        { kestorpad::roundRobinResetText (1), "HOST" },  { kestorpad::roundRobinResetText (2), "TIMEOUT" },
        { kestorpad::phaseText (1.0f), "ON" },           { kestorpad::phaseText (0.5f), "OFF" },
        { kestorpad::phaseText (0.0f), "OFF" },          { kestorpad::highPassText (58.0f), "58Hz" },
        { kestorpad::highPassText (24.4f), "24Hz" },     { kestorpad::highPassText (1999.6f), "2000Hz" },
        { kestorpad::lowPassText (20000.0f), "20.0kHz" }, { kestorpad::lowPassText (1000.0f), "1.0kHz" },
        { kestorpad::lowPassText (12345.0f), "12.3kHz" },
    };

    for (const auto& c : cases)
        EXPECT_EQ (c.actual, c.expected);

    // A choice arrives as a float and goes to the nearest index; cutting 1.6 off would give 1.
    EXPECT_EQ (kestorpad::choiceIndexOf (1.6f), 2);
    EXPECT_TRUE (kestorpad::isInstanceLinkOn (true, 0));
    EXPECT_FALSE (kestorpad::isInstanceLinkOn (true, 1));
    EXPECT_FALSE (kestorpad::isInstanceLinkOn (false, 0));   // "Hard" with nobody selected shows OFF
}

TEST (IndicatorTexts, WaveWindowPutsThePeakAFifthIn)
{
    struct Case { int count, peak, start, length; };
    // 192 / 5 is cut to 38. A peak at 10 would start at -28, so the start is held at 0; a peak at
    // 250 would start at 212, so it is held at 256 - 192 = 64.
    const Case cases[] = {
        { 256, 100, 62, 192 },   // 100 - 192 / 5
        { 256, 10, 0, 192 },     // not before the first point
        { 256, 250, 64, 192 },   // not past the last
        { 256, 0, 0, 192 },
        { 100, 50, 0, 100 },     // every point of a shorter overview
        { 10, 5, 0, 10 },        // fewer than 24 points: only those there are
        { 0, 0, 0, 0 },
    };

    for (const auto& c : cases)
    {
        // With a count of 0 there is still one element, so that writing the peak at index 0 stays
        // inside the vector.
        std::vector<float> points ((size_t) juce::jmax (1, c.count), 0.1f);
        // The peak is negative, so the search has to go by magnitude.
        points[(size_t) c.peak] = -0.9f;
        // If the later of the two equal peaks won, the first case would start at 101 - 38 = 63
        // instead of 62.
        if (c.count > c.peak + 1)
            points[(size_t) c.peak + 1] = 0.9f;   // as large: the first one counts
        const auto window = kestorpad::findWaveformWindow (points.data(), c.count);
        EXPECT_EQ (window.start, c.start) << c.count << " points, peak at " << c.peak;
        EXPECT_EQ (window.length, c.length) << c.count << " points, peak at " << c.peak;
    }
}

//==============================================================================
TEST_F (EditorFixture, IndicatorHitTestFindsTheClickableCellsOnly)
{
    for (const auto preset : { 0, 2 })
    {
        auto& e = openEditor (preset);
        struct Case { juce::Rectangle<int> area; Cell cell; };
        // WAVE lies in the strip like the others but has to report no cell.
        const Case cells[] = { { e.rrModeIndicatorArea, Cell::rrMode }, { e.rrResetIndicatorArea, Cell::rrReset },
                               { e.phaseIndicatorArea, Cell::phase },   { e.linkModeIndicatorArea, Cell::linkMode },
                               { e.hpfIndicatorArea, Cell::hpf },       { e.lpfIndicatorArea, Cell::lpf },
                               { e.nameIndicatorArea, Cell::name },     { e.waveIndicatorArea, Cell::none } };

        for (const auto& c : cells)
        {
            EXPECT_EQ (e.getIndicatorAt (c.area.getCentre().toFloat()), c.cell) << preset;
            // A position 0.9 into the corner pixel still belongs to that pixel.
            EXPECT_EQ (e.getIndicatorAt (c.area.getTopLeft().toFloat() + juce::Point<float> (0.9f, 0.9f)), c.cell) << preset;
            // The bottom right corner is exclusive: it is the first point outside the cell.
            EXPECT_EQ (e.getIndicatorAt (c.area.getBottomRight().toFloat()), Cell::none) << preset;
        }

        // The gaps between the cells and the strip around them are no cell.
        const auto gap = juce::Point<int> (e.rrModeIndicatorArea.getRight() + 1, e.rrModeIndicatorArea.getCentreY());
        EXPECT_EQ (e.getIndicatorAt (gap.toFloat()), Cell::none);
        EXPECT_EQ (e.getIndicatorAt (e.velocityCurveArea.getCentre().toFloat()), Cell::none);
        // This destroys the editor that e refers to; the next round opens one of its own.
        editor.reset();
    }
}

TEST_F (EditorFixture, IndicatorClicksCycleAndToggleInOneGestureEach)
{
    auto& e = openEditor();
    GestureLog log (processor);
    const auto click = [&] (Cell cell, juce::Rectangle<int> area)
    {
        // Cleared before the press, so the log holds what this one click sent.
        log.clear();
        e.indicatorPressed (cell, PanelTest::pointerEvent (e, area.getCentre().toFloat(), area.getCentre().toFloat()));
    };

    // The mode starts at 0. The fourth press shows that cycling goes on after the wrap from 2 to
    // 0.
    for (const auto expected : { 1.0f, 2.0f, 0.0f, 1.0f })   // CYCLE, RANDOM, NOREP, CYCLE
    {
        click (Cell::rrMode, e.rrModeIndicatorArea);
        EXPECT_EQ (rawValue (processor, ParameterIds::rrMode), expected);
        EXPECT_EQ (log.gestures, oneGesture ("rrMode"));
    }

    for (const auto expected : { 2.0f, 0.0f, 1.0f })   // from HOST: TIMEOUT, OFF, HOST
    {
        click (Cell::rrReset, e.rrResetIndicatorArea);
        EXPECT_EQ (rawValue (processor, ParameterIds::rrReset), expected);
        EXPECT_EQ (log.gestures, oneGesture ("rrReset"));
    }

    for (const auto expected : { 1.0f, 0.0f })
    {
        click (Cell::phase, e.phaseIndicatorArea);
        EXPECT_EQ (rawValue (processor, ParameterIds::phaseInvert), expected);
        EXPECT_EQ (log.gestures, oneGesture ("phaseInvert"));
    }

    // WAVE is no control: a press there finds no cell.
    EXPECT_EQ (e.getIndicatorAt (e.waveIndicatorArea.getCentre().toFloat()), Cell::none);
    log.clear();
    // Even if the handler is called with no cell, it must open no gesture.
    e.indicatorPressed (Cell::none, PanelTest::pointerEvent (e, {}, {}));
    EXPECT_TRUE (log.gestures.empty());
}

TEST_F (EditorFixture, LinkClickWithNobodySelectedSwitchesLinkingOffAndOtherwiseAlternatesHardAndOff)
{
    auto& e = openEditor();
    GestureLog log (processor);
    const auto clickLink = [&]
    {
        log.clear();
        const auto centre = e.linkModeIndicatorArea.getCentre().toFloat();
        e.indicatorPressed (Cell::linkMode, PanelTest::pointerEvent (e, centre, centre));
    };

    // Nobody selected, mode "Hard" and linking on: both go off, one gesture each.
    setRaw (processor, ParameterIds::instanceLinkMode, 0.0f);
    // The cell shows OFF in this state although both parameters say on; the press brings them into
    // line with what is shown.
    setRaw (processor, ParameterIds::instanceLinkEnable, 1.0f);
    clickLink();
    // Mode 0 is "Hard" and mode 1 is "Off".
    EXPECT_EQ (rawValue (processor, ParameterIds::instanceLinkMode), 1.0f);
    EXPECT_EQ (rawValue (processor, ParameterIds::instanceLinkEnable), 0.0f);
    // The order counts: the mode's gesture is closed before the enable's begins.
    EXPECT_EQ (log.gestures, (std::vector<std::string> { "begin instanceLinkMode", "end instanceLinkMode",
                                                         "begin instanceLinkEnable", "end instanceLinkEnable" }));

    // Already off: nothing to change, nothing sent.
    clickLink();
    EXPECT_EQ (rawValue (processor, ParameterIds::instanceLinkMode), 1.0f);
    EXPECT_TRUE (log.gestures.empty());

    // With a partner selected, clicks alternate "Hard" (linking on) and "Off".
    NewProjectAudioProcessor partner;
    processor.setLinkedInstanceIds ({ partner.instanceId.load() });
    // The editor keeps a selection list of its own, filled directly here because the partner was
    // not picked through the popup's rows.
    e.selectedLinkIds = processor.getLinkedInstanceIds();
    // The mode is still 1 from the presses above, so the first press gives 0 with linking on. The
    // two values move in opposite directions, so both send a gesture each time.
    for (const auto& [mode, enable] : { std::pair { 0.0f, 1.0f }, std::pair { 1.0f, 0.0f }, std::pair { 0.0f, 1.0f } })
    {
        clickLink();
        EXPECT_EQ (rawValue (processor, ParameterIds::instanceLinkMode), mode);
        EXPECT_EQ (rawValue (processor, ParameterIds::instanceLinkEnable), enable);
        EXPECT_EQ (log.gestures, (std::vector<std::string> { "begin instanceLinkMode", "end instanceLinkMode",
                                                             "begin instanceLinkEnable", "end instanceLinkEnable" }));
    }
    // The partner is destroyed at the end of this scope, before the fixture's processor, which
    // should not keep its id.
    processor.clearLinkedInstanceIds();
}

TEST_F (EditorFixture, FilterCellsDragAcrossTheirRangeAndResetOnDoubleClickInOneGestureEach)
{
    for (const auto preset : { 0, 2 })
    {
        SCOPED_TRACE (preset);
        auto& e = openEditor (preset);
        GestureLog log (processor);

        struct Case { Cell cell; juce::Rectangle<int> area; const char* id; float defaultRaw, lowest, highest; };
        for (const auto& c : { Case { Cell::hpf, e.hpfIndicatorArea, ParameterIds::inputHPF, 58.0f, 24.0f, 2000.0f },
                               Case { Cell::lpf, e.lpfIndicatorArea, ParameterIds::inputLPF, 20000.0f, 1000.0f, 20000.0f } })
        {
            auto* parameter = processor.apvts.getParameter (c.id);
            // Starting at a quarter leaves room for half the range without reaching an end.
            parameter->setValueNotifyingHost (0.25f);
            // The inner width is the cell less a scaled margin on both sides; the margin is
            // rounded first and then doubled.
            const auto span = (float) (c.area.getWidth() - 2 * juce::roundToInt (8.0f * e.getUiScale()));
            const auto start = c.area.getCentre().toFloat();
            // Each event carries the press point, and the value follows the distance from there.
            // That is why the second drag to the same x stays at 0.75; adding up the steps would
            // run to the end of the range.
            const auto dragTo = [&] (juce::Point<float> to) { e.filterIndicatorDragged (PanelTest::pointerEvent (e, to, start)); };
            log.clear();

            // A press alone changes nothing; half the inner width moves by half the range.
            e.indicatorPressed (c.cell, PanelTest::pointerEvent (e, start, start));
            // The drag kind is 1 for the high pass, 2 for the low pass and 0 while nothing is
            // dragged.
            EXPECT_EQ (e.filterDragKind, c.cell == Cell::hpf ? 1 : 2);
            EXPECT_FLOAT_EQ (parameter->getValue(), 0.25f);
            dragTo (start + juce::Point<float> (span / 2.0f, 0.0f));
            EXPECT_NEAR (parameter->getValue(), 0.75f, 1.0e-5f);
            dragTo (start + juce::Point<float> (span / 2.0f, 300.0f));   // vertical movement counts for nothing
            EXPECT_NEAR (parameter->getValue(), 0.75f, 1.0e-5f);
            dragTo (start + juce::Point<float> (-5.0f * span, 0.0f));    // far outside the cell
            // 0.25 - 5 would be far below 0, so the value stops at the end of the range.
            EXPECT_FLOAT_EQ (rawValue (processor, c.id), c.lowest);
            dragTo (start + juce::Point<float> (5.0f * span, 0.0f));
            EXPECT_FLOAT_EQ (rawValue (processor, c.id), c.highest);
            e.filterIndicatorReleased();
            EXPECT_EQ (e.filterDragKind, 0);
            // The press, all four drags and the release share one gesture.
            EXPECT_EQ (log.gestures, oneGesture (c.id));

            // A double-click: its first click opens and closes a gesture without a change, its
            // second resets to the default in a gesture of its own.
            log.clear();
            // The last argument is the click count.
            e.indicatorPressed (c.cell, PanelTest::pointerEvent (e, start, start, 1));
            e.filterIndicatorReleased();
            EXPECT_FLOAT_EQ (rawValue (processor, c.id), c.highest);
            e.indicatorPressed (c.cell, PanelTest::pointerEvent (e, start, start, 2));
            // The second click starts no drag, so the release after it must not send another end.
            EXPECT_EQ (e.filterDragKind, 0);
            e.filterIndicatorReleased();
            // The low pass is already at its default of 20000 here, yet its reset still has to
            // send a gesture.
            EXPECT_NEAR (rawValue (processor, c.id), c.defaultRaw, 0.01f);
            const auto one = oneGesture (c.id);
            EXPECT_EQ (log.gestures, (std::vector<std::string> { one[0], one[1], one[0], one[1] }));
        }
        editor.reset();
    }
}

//==============================================================================
TEST_F (EditorFixture, IndicatorStripShowsPhaseLinkAndFilterPositions)
{
    auto& e = openEditor (2);   // x2: two-pixel borders, so a border pixel is its colour alone
    const juce::Colour active { 0xff4d8eb0 }, inactive { 0xff2b4f63 };
    const auto borderIs = [] (const juce::Image& image, juce::Rectangle<int> cell, juce::Colour colour)
    {
        return pixelIs (image, cell.getCentreX(), cell.getY(), colour, 2);   // the top edge, away from the corners
    };

    setRaw (processor, ParameterIds::phaseInvert, 1.0f);
    setRaw (processor, ParameterIds::instanceLinkMode, 0.0f);   // "Hard", but nobody is selected
    processor.apvts.getParameter (ParameterIds::inputHPF)->setValueNotifyingHost (0.5f);
    auto image = paintEditor (e);
    EXPECT_TRUE (borderIs (image, e.phaseIndicatorArea, active));
    // The border follows the same rule as the cell's text: "Hard" without a partner counts as off.
    EXPECT_TRUE (borderIs (image, e.linkModeIndicatorArea, inactive));
    EXPECT_TRUE (borderIs (image, e.rrModeIndicatorArea, inactive));
    // The filter was moved to half its range, which shows in its bar and not in its border.
    EXPECT_TRUE (borderIs (image, e.hpfIndicatorArea, inactive));

    // The HPF bar is filled to half its width: light left of the middle, dark right of it.
    const auto cell = e.hpfIndicatorArea;
    // 16 pixels come off the top, then 6 above and below and 8 at either side. In a cell 60 high
    // the bar would start at 22 and be 32 high.
    const auto bar = juce::Rectangle<int> (cell.getX() + 8, cell.getY() + 16 + 6, cell.getWidth() - 16, cell.getHeight() - 16 - 12);
    const auto blueAt = [&] (int x) { return image.getPixelAt (x, bar.getY() + 1).getBlue(); };
    EXPECT_GT (blueAt (bar.getX() + 2), blueAt (bar.getRight() - 3) + 80);
    // The check before this would pass for almost any fill; this one holds the fill's end to
    // within three pixels of the middle.
    EXPECT_GT (blueAt (bar.getCentreX() - 3), blueAt (bar.getCentreX() + 3) + 80);

    setRaw (processor, ParameterIds::phaseInvert, 0.0f);
    image = paintEditor (e);
    EXPECT_TRUE (borderIs (image, e.phaseIndicatorArea, inactive));
}

TEST_F (EditorFixture, HostChangesOfStripValuesRepaintTheStripWhileNoFrameArrives)
{
    auto& e = openEditor();
    // Lets the repaints that follow opening pass before recording starts.
    tick (2);
    auto& repaints = PanelTest::RepaintRecorder::attachTo (e);

    struct Case { const char* id; float raw; };
    // Each value has to differ from the one in force, or there is no change to repaint: rrReset
    // starts at 1, so it goes to 0.
    const Case cases[] = { { ParameterIds::rrMode, 2.0f }, { ParameterIds::rrReset, 0.0f },
                           { ParameterIds::phaseInvert, 1.0f }, { ParameterIds::inputHPF, 400.0f },
                           { ParameterIds::inputLPF, 9000.0f }, { ParameterIds::instanceLinkMode, 0.0f } };

    for (const auto& c : cases)
    {
        // As host automation, a host undo or a project reload set it: not through the editor.
        setRaw (processor, c.id, c.raw);
        // Cleared after the change and before the tick, so the repaint must come from the timer's
        // own comparison.
        repaints.areas.clear();
        tick();
        EXPECT_TRUE (repaints.repainted (e.indicatorStripArea)) << c.id;

        // A second tick without a change must leave the strip alone; repainting on every tick
        // would fail here.
        repaints.areas.clear();
        tick();
        EXPECT_FALSE (repaints.repainted (e.indicatorStripArea)) << c.id << " (unchanged)";
    }

    // The scope's threshold lines follow "detail" the same way.
    setRaw (processor, ParameterIds::detail, 0.9f);
    repaints.areas.clear();
    tick();
    EXPECT_TRUE (repaints.repainted (e.scopeArea));
    // The ring holds no audio frame, so the scope's repaint came from the parameter alone.
    EXPECT_EQ (processor.displayRing.getNumReady(), 0);
}
