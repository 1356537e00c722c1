// What the tick asks to repaint: nothing while nothing changes, only the
// areas that changed while a signal comes in, and partial repaints that leave
// the screen as a full paint would draw it. The processor runs 16 ms of device
// input before every tick; the editor's clock and pointer are the test's.
#include "EditorRig.h"
#include "EditorPaintExtents.h"
#include "EditorScale.h"
#include "RepaintScreen.h"

namespace
{
namespace layout = zolvadeck::layout;
using Areas = std::vector<juce::Rectangle<int>>;
constexpr int peakHoldTicks = zolvadeck::MeterBallistics::holdTicks;

class Repaints : public EditorRig, public ::testing::WithParamInterface<int>
{
protected:
    Repaints() : EditorRig (GetParam())
    {
        editor().setPointerForTesting ([this] { ++pointerReads; return mouse; });
        screen = &RepaintScreen::attachTo (editor());
    }

    // 16 ms of device input, then the editor's tick.
    void deviceTick (const SamplerRig::Signal& signal = SamplerRig::silence)
    {
        rig.run (rig.samples (0.016), signal);
        ticks (1);
    }

    void deviceTicks (int count, const SamplerRig::Signal& signal = SamplerRig::silence)
    {
        for (int i = 0; i < count; ++i)
            deviceTick (signal);
    }

    // A logical area in the editor's pixels, as a repaint request covers it.
    juce::Rectangle<int> pixels (juce::Rectangle<float> logical)
    {
        return zolvadeck::scaledRect (logical, editor().getUiScaleFactor()).getIntersection (editor().getLocalBounds());
    }

    static bool covers (const Areas& allowed, juce::Rectangle<int> request)
    {
        return std::any_of (allowed.begin(), allowed.end(), [request] (auto area) { return area.contains (request); });
    }

    static bool requested (const Areas& requests, juce::Rectangle<int> area)
    {
        return std::find (requests.begin(), requests.end(), area) != requests.end();
    }

    static juce::String describe (const Areas& areas)
    {
        juce::StringArray texts;
        for (auto area : areas)
            texts.add (area.toString());
        return texts.joinIntoString ("; ");
    }

    juce::Rectangle<float> cell (int column, int row) const
    {
        return layout::takeGridGeometry (layout::matrix.toFloat()).cell (column, row);
    }

    juce::Rectangle<int> cellArea (int column, int row)
    {
        return pixels (layout::takeCellExtent (layout::takeGridGeometry (layout::matrix.toFloat()), column, row));
    }

    juce::Rectangle<int> pulseArea (int column, int row)
    {
        return pixels (layout::nextCellPulseExtent (layout::takeGridGeometry (layout::matrix.toFloat()), column, row));
    }

    // A burst on every input for the first 30 ms of `from`, silence after it.
    SamplerRig::Signal burstFrom (juce::int64 from, float level = 0.5f)
    {
        return [from, level, length = rig.samples (0.03)] (int, juce::int64 index)
        {
            return index >= from && index - from < length ? level : 0.0f;
        };
    }

    void expectScreenAsPaintedAfresh (const char* when)
    {
        const auto difference = screen->differenceFromAFreshPaint();
        EXPECT_TRUE (difference.isEmpty()) << when << ": " << difference;
    }

    RepaintScreen* screen = nullptr;
    juce::Point<float> mouse { -1000.0f, -1000.0f };   // the editor sits at the screen's origin
    int pointerReads = 0;
};
} // namespace

INSTANTIATE_TEST_SUITE_P (AllScales, Repaints, ::testing::Values (0, 1, 2));

TEST_P (Repaints, AnOpenEditorWithNothingChangingAsksForNoPaint)
{
    deviceTicks (63);   // one second
    screen->takeRequests();
    deviceTicks (100);
    const auto requests = screen->takeRequests();
    EXPECT_TRUE (requests.empty()) << describe (requests);
}

TEST_P (Repaints, TakesAndAHintUnderAMouseAtRestAskForNoPaintOnceThePeakHoldHasPassed)
{
    recordTakes ({ 0.3f, 0.6f, 0.9f });
    Access::helpButton (editor()).triggerClick();
    runPendingMessages();
    mouse = layout::listenButton.getCentre().toFloat() * editor().getUiScaleFactor();

    deviceTicks (peakHoldTicks + 63);
    screen->takeRequests();
    deviceTicks (100);
    const auto requests = screen->takeRequests();
    EXPECT_TRUE (requests.empty()) << describe (requests);
    EXPECT_TRUE (Access::hintText (editor()).startsWith ("Start or stop listening"));
}

TEST_P (Repaints, AnInputSignalRepaintsTheTraceAndTheMeterOnly)
{
    deviceTicks (10);
    screen->takeRequests();

    const Areas allowed { pixels (layout::learnPanel.toFloat()), pixels (layout::slotMeterExtent()) };
    Areas all;
    deviceTicks (20, burstFrom (rig.position + rig.samples (0.05)));
    for (const auto& request : screen->takeRequests())
    {
        EXPECT_TRUE (covers (allowed, request)) << request.toString();
        all.push_back (request);
    }
    EXPECT_TRUE (requested (all, allowed[0])) << describe (all);
    EXPECT_TRUE (requested (all, allowed[1])) << describe (all);
}

TEST_P (Repaints, APreviewFlashRepaintsItsCellUntilItHasFaded)
{
    recordTakes ({ 0.5f });
    deviceTicks (peakHoldTicks + 63);
    click (cell (0, 0).getCentre(), 0.0);
    ASSERT_EQ (Access::cellFlash (editor(), 0, 0), 1.0f);
    screen->takeRequests();   // the click repaints the editor

    // The preview's own signal runs through the trace.
    const Areas allowed { cellArea (0, 0), pixels (layout::learnPanel.toFloat()) };
    int ticksWithTheCell = 0;
    for (int tick = 0; tick < 60; ++tick)
    {
        deviceTick();
        const auto requests = screen->takeRequests();
        for (const auto& request : requests)
            EXPECT_TRUE (covers (allowed, request)) << "tick " << tick << ": " << request.toString();
        if (requested (requests, allowed[0]))
            ++ticksWithTheCell;
        else
            EXPECT_EQ (Access::cellFlash (editor(), 0, 0), 0.0f) << "tick " << tick;
    }
    EXPECT_EQ (ticksWithTheCell, 36);   // 1 falls 0.028 a tick
}

TEST_P (Repaints, WhileListeningTheNextCellPulsesAndATakeRepaintsTheCellItFills)
{
    rig.learnSilence();
    rig.arm();
    deviceTicks (peakHoldTicks + 63);
    screen->takeRequests();

    // Between hits only the pulse breathes.
    deviceTick();
    EXPECT_EQ (screen->takeRequests(), Areas { pulseArea (0, 0) });

    // A hit: trace and meter follow it, the take fills cell (0, 0) and the pulse moves to (0, 1);
    // the first take enables CLEAR, EXPORT and the output-gain bars.
    const Areas allowed { pixels (layout::learnPanel.toFloat()), pixels (layout::slotMeterExtent()), cellArea (0, 0),
                          pulseArea (0, 0), pulseArea (0, 1), pixels (layout::slotStripExtent()),
                          Access::clearButton (editor()).getBounds(), Access::exportButton (editor()).getBounds(),
                          Access::listenButton (editor()).getBounds() };
    Areas all;
    deviceTicks (40, burstFrom (rig.position + rig.samples (0.02)));
    for (const auto& request : screen->takeRequests())
    {
        EXPECT_TRUE (covers (allowed, request)) << request.toString();
        all.push_back (request);
    }
    ASSERT_EQ (rig.takeCount(), 1);
    EXPECT_TRUE (requested (all, cellArea (0, 0))) << describe (all);
    EXPECT_TRUE (requested (all, pulseArea (0, 1))) << describe (all);
    EXPECT_FALSE (requested (all, pixels (layout::takeGridExtent (layout::matrix)))) << describe (all);
}

TEST_P (Repaints, PartialRepaintsLeaveTheScreenAsAFullPaintDrawsIt)
{
    const auto s = editor().getUiScaleFactor();
    const auto tickAndPaint = [this] (int count, const SamplerRig::Signal& signal = SamplerRig::silence)
    {
        for (int i = 0; i < count; ++i)
        {
            deviceTick (signal);
            screen->paintRequested();
        }
    };

    tickAndPaint (10);
    processor().learnRequestSlot = 0;   // LEARN: the trace parts, the sign fades in, the countdown runs
    tickAndPaint (30);
    expectScreenAsPaintedAfresh ("learning");
    rig.runSilence (processor().learnDuration);
    tickAndPaint (30);   // the floor flashes in
    expectScreenAsPaintedAfresh ("learned");

    rig.arm();
    for (int hit = 0; hit < 3; ++hit)   // each becomes a take: a cell fills, the pulse moves on
        tickAndPaint (45, burstFrom (rig.position + rig.samples (0.02), 0.2f + 0.3f * (float) hit));
    ASSERT_EQ (rig.takeCount(), 3);
    expectScreenAsPaintedAfresh ("takes");

    processor().armed = false;
    processor().setSlotInput (1, 1, false);
    click (layout::slotRow (1).card.toFloat().getCentre(), 0.0);
    screen->paintRequested();
    tickAndPaint (10);   // the switch runs through the cells, the selection moves
    expectScreenAsPaintedAfresh ("switching");
    tickAndPaint (30);

    click (layout::slotRow (0).card.toFloat().getCentre(), 0.0);
    tickAndPaint (30);
    click (cell (0, 1).getCentre(), 0.0);
    screen->paintRequested();
    tickAndPaint (12);
    expectScreenAsPaintedAfresh ("flashing");

    Access::helpButton (editor()).triggerClick();
    runPendingMessages();
    for (const auto logical : { juce::Point<float> (40, 170), juce::Point<float> (40, 172), juce::Point<float> (300, 150) })
    {
        mouse = logical * s;
        editor().mouseMove (eventAt (logical, {}));
        tickAndPaint (3);
    }
    expectScreenAsPaintedAfresh ("hints");

    click (layout::logo.toFloat().getCentre(), 0.0);
    screen->paintRequested();
    tickAndPaint (20);
    expectScreenAsPaintedAfresh ("about panel fading in");
    tickAndPaint (60);   // the last, smallest steps of the fade
    expectScreenAsPaintedAfresh ("about panel open");
    Access::aboutOverlay (editor()).mouseDown (eventAt ({ 300, 150 }, {}));
    screen->paintRequested();
    tickAndPaint (5);
    expectScreenAsPaintedAfresh ("about panel fading out");
    tickAndPaint (100, burstFrom (rig.position + rig.samples (0.5)));
    expectScreenAsPaintedAfresh ("after a hundred ticks");
}

TEST_P (Repaints, TheTickReadsThePointerOnlyForHintsAndOnce)
{
    deviceTicks (100);
    EXPECT_EQ (pointerReads, 0);

    Access::helpButton (editor()).triggerClick();
    runPendingMessages();
    pointerReads = 0;
    deviceTicks (100);
    EXPECT_EQ (pointerReads, 100);
}


// Every JUCE text field registers a global mouse listener, which makes JUCE poll the pointer from
// the window system every 20 to 100 ms.
TEST_P (Repaints, TheRenameFieldLivesOnlyWhileARenameIsOpen)
{
    EXPECT_EQ (Access::nameField (editor()), nullptr);

    const auto name = layout::slotRow (0).name.toFloat().getCentre();
    click (name);
    click (name, 200.0);
    ASSERT_NE (Access::nameField (editor()), nullptr);
    EXPECT_TRUE (Access::nameField (editor())->isVisible());

    Access::nameField (editor())->keyPressed (juce::KeyPress (juce::KeyPress::returnKey));
    runPendingMessages();
    EXPECT_EQ (Access::renamingSlot (editor()), -1);
    deviceTick();
    EXPECT_EQ (Access::nameField (editor()), nullptr);
}

namespace
{
// A top-level window around the editor that takes the editor's size whenever it changes. Like a
// window on the desktop, it learns its own new size only after the repaint that a resize asks
// for, and clips every repaint to the size it knows.
class WindowAroundEditor : public juce::Component, private juce::ComponentListener
{
public:
    explicit WindowAroundEditor (juce::Component& e) : editor (e)
    {
        addAndMakeVisible (editor);
        setSize (editor.getWidth(), editor.getHeight());
        setVisible (true);
        setCachedComponentImage (new Requests (*this));
        editor.addComponentListener (this);
        requests.clear();
    }

    ~WindowAroundEditor() override
    {
        editor.removeComponentListener (this);
        removeChildComponent (&editor);
    }

    // Whether the requests since the last call cover the whole window.
    bool repaintedWhole()
    {
        juce::RectangleList<int> region;
        for (auto area : requests)
            region.add (area);
        requests.clear();
        return region.containsRectangle (getLocalBounds());
    }

private:
    struct Requests : juce::CachedComponentImage
    {
        explicit Requests (WindowAroundEditor& w) : window (w) {}
        void paint (juce::Graphics&) override {}
        bool invalidateAll() override { return invalidate (window.getLocalBounds()); }
        bool invalidate (const juce::Rectangle<int>& area) override
        {
            window.requests.push_back (area.getIntersection (window.knownSize));
            return false;
        }
        void releaseResources() override {}
        WindowAroundEditor& window;
    };

    void componentMovedOrResized (juce::Component&, bool, bool) override { setSize (editor.getWidth(), editor.getHeight()); }
    void resized() override { knownSize = getLocalBounds(); }

    juce::Component& editor;
    juce::Rectangle<int> knownSize;
    std::vector<juce::Rectangle<int>> requests;
};
} // namespace

TEST_F (EditorRig, ANewScaleRepaintsTheWholeFaceAtItsNewSize)
{
    WindowAroundEditor window (editor());

    processor().uiScalePreset = 2;   // the tick follows the processor
    ticks (1);
    EXPECT_EQ (window.getWidth(), 1400);
    EXPECT_TRUE (window.repaintedWhole());

    editor().setUiScale (1, true);   // the scale menu
    EXPECT_EQ (window.getWidth(), 1050);
    EXPECT_TRUE (window.repaintedWhole());
}
