#include "EditorFixture.h"
#include "EditorTestSupport.h"
#include "PanelTestSupport.h"
#include "parameters/ParameterIds.h"
#include "view/ValueMappings.h"

// The velocity-curve panel: the curve it draws for "velocityCurve", and its
// drags and double-click reset as the host hears them.

using namespace EditorTest;
using PanelTest::GestureLog;

namespace
{
float curveValue (NewProjectAudioProcessor& processor)
{
    return processor.apvts.getRawParameterValue (ParameterIds::velocityCurve)->load();
}

void setCurve (NewProjectAudioProcessor& processor, float k)
{
    auto* parameter = processor.apvts.getParameter (ParameterIds::velocityCurve);
    parameter->setValueNotifyingHost (parameter->convertTo0to1 (k));
}

bool isCurveBlue (juce::Colour c) { return c.getBlue() > 140 && c.getGreen() > 110 && c.getBlue() > c.getRed() + 50; }
} // namespace

TEST_F (EditorFixture, VelocityCurveIsDrawnThroughTheCurvesPoints)
{
    for (const auto preset : { 0, 2 })
    {
        auto& e = openEditor (preset);
        const auto c = e.getUiScale();
        const auto area = e.velocityCurveArea;   // (250, 76, 116, 54) at x1

        // The plot box below the caption.
        const auto left = (float) area.getX() + 8.0f * c;
        const auto width = (float) area.getWidth() - 16.0f * c;
        const auto top = (float) area.getY() + 8.0f * c + 7.0f * c + 4.0f * c;
        const auto bottom = (float) area.getBottom() - 7.0f * c;
        const auto height = bottom - top;

        for (const auto k : { 0.0f, 1.0f, -1.0f, 0.5f })
        {
            SCOPED_TRACE (juce::String (preset) + ", k = " + juce::String (k));
            setCurve (processor, k);
            const auto image = paintEditor (e);

            // On the curve near both ends and between them, and not on it 5 units above or below
            // (where that is still inside the plot): the curve runs from the bottom-left corner of
            // the plot to its top-right corner.
            for (const auto t : { 0.05f, 0.3f, 0.6f, 0.95f })
            {
                const auto x = (int) (left + t * width);
                const auto y = bottom - kestorpad::applyVelocityCurve (((float) x + 0.5f - left) / width, k) * height;
                EXPECT_TRUE (isCurveBlue (image.getPixelAt (x, (int) y))) << t;
                for (const auto away : { -5.0f * c, 5.0f * c })
                {
                    if (y + away > top + 2.0f * c && y + away < bottom - 2.0f * c)
                    {
                        EXPECT_FALSE (isCurveBlue (image.getPixelAt (x, (int) (y + away)))) << t << " " << away;
                    }
                }
            }
        }
        editor.reset();
    }
}

TEST_F (EditorFixture, VelocityCurveDragsOverTheWholeRangeInOneGesture)
{
    auto& e = openEditor();
    GestureLog log (processor);
    const auto curveArea = e.velocityCurveArea;
    const auto dragStart = curveArea.getCentre().toFloat();
    const auto dragTo = [&] (juce::Point<float> to) { e.velocityCurveDragged (PanelTest::pointerEvent (e, to, dragStart)); };

    // A press alone changes nothing; up by half the curveArea's height from 0.8 stops at 1.
    setCurve (processor, 0.8f);
    log.clear();
    e.velocityCurvePressed (PanelTest::pointerEvent (e, dragStart, dragStart));
    EXPECT_TRUE (e.velocityCurveDragActive);
    EXPECT_NEAR (curveValue (processor), 0.8f, 1.0e-3f);
    dragTo (dragStart - juce::Point<float> (0.0f, (float) curveArea.getHeight() / 10.0f));
    EXPECT_NEAR (curveValue (processor), 1.0f, 1.0e-3f);
    dragTo (dragStart + juce::Point<float> (40.0f, (float) curveArea.getHeight() / 4.0f));   // sideways counts for nothing
    EXPECT_NEAR (curveValue (processor), 0.3f, 1.0e-3f);
    dragTo (dragStart - juce::Point<float> (0.0f, (float) curveArea.getHeight() / 2.0f));
    EXPECT_NEAR (curveValue (processor), 1.0f, 1.0e-3f);
    dragTo (dragStart + juce::Point<float> (0.0f, 500.0f));   // far below the curveArea
    EXPECT_NEAR (curveValue (processor), -1.0f, 1.0e-3f);
    e.velocityCurveReleased();
    EXPECT_FALSE (e.velocityCurveDragActive);
    EXPECT_EQ (log.gestures, (std::vector<std::string> { "begin velocityCurve", "end velocityCurve" }));

    // A press and release without movement: one gesture, no change.
    log.clear();
    e.velocityCurvePressed (PanelTest::pointerEvent (e, dragStart, dragStart));
    e.velocityCurveReleased();
    EXPECT_NEAR (curveValue (processor), -1.0f, 1.0e-3f);
    EXPECT_EQ (log.gestures, (std::vector<std::string> { "begin velocityCurve", "end velocityCurve" }));
    EXPECT_EQ (log.valueChanges.count ("velocityCurve"), 0u);

    // The second press of a double-click resets to the straight line in a gesture of its own.
    log.clear();
    e.velocityCurvePressed (PanelTest::pointerEvent (e, dragStart, dragStart, 2));
    EXPECT_FALSE (e.velocityCurveDragActive);
    e.velocityCurveReleased();
    EXPECT_NEAR (curveValue (processor), 0.0f, 1.0e-6f);
    EXPECT_EQ (log.gestures, (std::vector<std::string> { "begin velocityCurve", "end velocityCurve" }));

    // A curveArea that was never laid out takes no drag.
    e.velocityCurveArea = {};
    e.velocityCurvePressed (PanelTest::pointerEvent (e, dragStart, dragStart));
    dragTo (dragStart - juce::Point<float> (0.0f, 30.0f));
    e.velocityCurveReleased();
    EXPECT_NEAR (curveValue (processor), 0.0f, 1.0e-6f);
}
