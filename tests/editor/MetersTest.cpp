#include "EditorFixture.h"
#include "EditorTestSupport.h"
#include "view/MeterSegments.h"

// The input and output meters: 36 segments of 2 dB from +12 down to -60 dB,
// how far a level lights each, where the held peak shows, and the dB text of
// the cell tooltips.

using namespace EditorTest;
using kestorpad::meterSegmentState;

namespace
{
const juce::Colour green { 0xff44bf35 }, yellow { 0xffc6bf3c }, orange { 0xffd88926 }, red { 0xff9b292d };

/** Index of the segment whose upper edge is topDb. */
int segmentWithTop (float topDb) { return juce::roundToInt ((12.0f - topDb) / 2.0f); }
} // namespace

TEST (MeterSegments, ColoursRunFromGreenThroughYellowAndOrangeToRed)
{
    int reds = 0, yellowToOrange = 0, greenToYellow = 0, greens = 0;

    for (int i = 0; i < kestorpad::meterSegmentCount; ++i)
    {
        const auto segment = meterSegmentState (i, -60.0f, -60.0f);
        EXPECT_FLOAT_EQ (segment.topDb, 12.0f - 2.0f * (float) i);
        const auto middle = segment.topDb - 1.0f;

        if (middle > 0.0f)
            reds += segment.colour == red;
        else if (middle >= -12.0f)
            yellowToOrange += segment.colour == yellow.interpolatedWith (orange, (middle + 12.0f) / 12.0f);
        else if (middle >= -36.0f)
            greenToYellow += segment.colour == green.interpolatedWith (yellow, (middle + 36.0f) / 24.0f);
        else
            greens += segment.colour == green;
    }

    EXPECT_EQ (reds, 6);
    EXPECT_EQ (yellowToOrange, 6);
    EXPECT_EQ (greenToYellow, 12);
    EXPECT_EQ (greens, 12);

    // The blends' ends: just below 0 dB almost orange, just below -12 dB almost yellow.
    EXPECT_EQ (meterSegmentState (segmentWithTop (0.0f), -60.0f, -60.0f).colour, yellow.interpolatedWith (orange, 11.0f / 12.0f));
    EXPECT_EQ (meterSegmentState (segmentWithTop (-12.0f), -60.0f, -60.0f).colour, green.interpolatedWith (yellow, 23.0f / 24.0f));
}

TEST (MeterSegments, LevelLightsTheSegmentsBelowItAndAShareOfItsOwn)
{
    struct Case { float levelDb, segmentTopDb, share, glow, fill; };
    const Case cases[] = {
        { -60.0f, -58.0f, 0.0f, 0.0f, 0.0f },      // silence: nothing lit, not even the lowest segment
        { -0.6f, 0.0f, 0.7f, 1.0f, 0.6f },
        { -0.6f, 2.0f, 0.0f, 0.0f, 0.0f },
        { -0.6f, -2.0f, 1.0f, 1.0f, 1.0f },
        { -0.6f, -58.0f, 1.0f, 1.0f, 1.0f },
        { 0.6f, 2.0f, 0.3f, 0.3f / 0.35f, 0.05f / 0.75f },   // its outline glows, the bottom 7 % is lit
        { 12.0f, 12.0f, 1.0f, 1.0f, 1.0f },
        { 30.0f, 12.0f, 1.0f, 1.0f, 1.0f },                  // clamped to +12 dB
    };

    for (const auto& c : cases)
    {
        const auto segment = meterSegmentState (segmentWithTop (c.segmentTopDb), c.levelDb, -60.0f);
        EXPECT_NEAR (segment.litShare, c.share, 1.0e-5f) << c.levelDb << " dB, segment " << c.segmentTopDb;
        EXPECT_NEAR (segment.glow, c.glow, 1.0e-5f) << c.levelDb << " dB, segment " << c.segmentTopDb;
        EXPECT_NEAR (segment.fill, c.fill, 1.0e-5f) << c.levelDb << " dB, segment " << c.segmentTopDb;
    }

    int lit = 0;
    for (int i = 0; i < kestorpad::meterSegmentCount; ++i)
        lit += meterSegmentState (i, 12.0f, -60.0f).fill == 1.0f;
    EXPECT_EQ (lit, 36);
}

TEST (MeterSegments, OneSegmentHoldsThePeakAndABoundaryBelongsToTheSegmentBelow)
{
    struct Case { float holdDb, segmentTopDb; };
    const Case cases[] = { { -10.0f, -10.0f }, { -9.99f, -8.0f }, { 12.0f, 12.0f }, { 40.0f, 12.0f }, { -59.8f, -58.0f } };

    for (const auto& c : cases)
    {
        int holding = 0;
        for (int i = 0; i < kestorpad::meterSegmentCount; ++i)
            if (meterSegmentState (i, -60.0f, c.holdDb).holdsPeak)
            {
                ++holding;
                EXPECT_EQ (i, segmentWithTop (c.segmentTopDb)) << c.holdDb;
            }
        EXPECT_EQ (holding, 1) << c.holdDb;
    }

    // A hold at the floor, or within 0.1 dB of it, is not shown.
    for (const auto hold : { -60.0f, -59.95f, -80.0f })
        for (int i = 0; i < kestorpad::meterSegmentCount; ++i)
            EXPECT_FALSE (meterSegmentState (i, -60.0f, hold).holdsPeak) << hold;
}

TEST (MeterSegments, ReadingsThatDrawAlikeHaveOneLook)
{
    using kestorpad::meterLook;
    struct Case { float levelA, holdA, levelB, holdB; bool same; };
    const Case cases[] = {
        { -60.0f, -60.0f, -60.0f, -60.0f, true },
        { -75.0f, -60.0f, -60.0f, -60.0f, true },     // below the floor is the floor
        { 14.0f, 20.0f, 12.0f, 12.0f, true },         // above the top is the top
        { -60.0f, -59.95f, -60.0f, -60.0f, true },    // a hold no segment shows
        { -60.0f, -59.85f, -60.0f, -60.0f, false },   // a hold the lowest segment shows
        { -20.0f, -7.0f, -20.001f, -7.0f, false },    // a level a little lower
        { -20.0f, -7.0f, -20.0f, -7.5f, false },
    };

    for (const auto& c : cases)
        EXPECT_EQ (meterLook (c.levelA, c.holdA) == meterLook (c.levelB, c.holdB), c.same)
            << c.levelA << "/" << c.holdA << " and " << c.levelB << "/" << c.holdB;
}

TEST (MeterSegments, DecibelTextsOfLinearValues)
{
    struct Case { float linear; const char* text; };
    const Case cases[] = { { 0.0f, "-inf dB" }, { 1.0e-9f, "-inf dB" }, { -0.5f, "-inf dB" }, { 1.0e-7f, "-120.0 dB" },
                           { 0.5f, "-6.0 dB" }, { 1.0f, "0.0 dB" }, { 1.5f, "3.5 dB" }, { 0.1f, "-20.0 dB" } };

    for (const auto& c : cases)
        EXPECT_EQ (NewProjectAudioProcessorEditor::formatDecibels (c.linear), juce::String (c.text)) << c.linear;
}

//==============================================================================
TEST_F (EditorFixture, MetersLightTheirSegmentsFromTheBottomAndDrawTheHeldPeakSolid)
{
    auto& e = openEditor (2);   // x2: segments 3.7 pixels high
    e.inputMeter.levelDb = -20.0f;
    e.inputMeter.peakHoldDb = -7.0f;
    e.outputMeter.levelDb = -60.0f;
    e.outputMeter.peakHoldDb = -60.0f;
    const auto image = paintEditor (e);

    // The meters' geometry at x2 (c = 2).
    const auto area = e.metersArea.toFloat();
    const auto top = area.getY() + 8.0f;
    const auto barHeight = area.getHeight() - 16.0f - 12.0f;
    const auto inputX = area.getX() + 12.0f + (area.getWidth() - 24.0f) / 2.0f - 22.0f;
    const auto outputX = inputX + 28.0f;
    const auto segmentHeight = (barHeight - 35.0f * 1.6f) / 36.0f;

    /** The middle of segment i's inner box, a pixel that it covers fully. */
    const auto pixelOf = [&] (float barX, int i)
    {
        const auto innerTop = top + (float) i * (segmentHeight + 1.6f) + 0.36f;
        return juce::Point<int> ((int) (barX + 8.0f), (int) std::ceil (innerTop));
    };

    const auto colourAt = [&] (juce::Point<int> p) { return image.getPixelAt (p.x, p.y); };
    const auto brightness = [&] (juce::Point<int> p) { return colourAt (p).getPerceivedBrightness(); };

    // Input: lit up to -20 dB, dark above it, the -8..-6 dB segment solid in its own colour.
    const auto held = segmentWithTop (-6.0f);
    EXPECT_TRUE (pixelIs (image, pixelOf (inputX, held).x, pixelOf (inputX, held).y, meterSegmentState (held, -60.0f, -60.0f).colour, 1));
    EXPECT_GT (brightness (pixelOf (inputX, segmentWithTop (-22.0f))), 0.4f);
    EXPECT_GT (brightness (pixelOf (inputX, segmentWithTop (-58.0f))), 0.4f);
    EXPECT_LT (brightness (pixelOf (inputX, segmentWithTop (-18.0f))), 0.25f);
    EXPECT_LT (brightness (pixelOf (inputX, segmentWithTop (4.0f))), 0.25f);

    // Output at the floor: every segment only its faint tint, no hold.
    for (int i = 0; i < kestorpad::meterSegmentCount; ++i)
        EXPECT_LT (brightness (pixelOf (outputX, i)), 0.25f) << i;

    // The labels, light grey, sit below the bars.
    for (const auto barX : { inputX, outputX })
    {
        const auto label = juce::Rectangle<float> (barX - 4.0f, top + barHeight + 2.0f, 24.0f, 14.0f).toNearestInt();
        bool seen = false;
        for (int y = label.getY(); y < label.getBottom(); ++y)
            for (int x = label.getX(); x < label.getRight(); ++x)
                seen = seen || (image.getPixelAt (x, y).getPerceivedBrightness() > 0.45f && image.getPixelAt (x, y).getSaturation() < 0.1f);
        EXPECT_TRUE (seen) << barX;
    }
}
