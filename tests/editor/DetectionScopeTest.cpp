#include "EditorFixture.h"
#include "EditorTestSupport.h"
#include "parameters/ParameterIds.h"
#include <cmath>
#include <optional>

// The detection scope: the last 1024 display frames over one column per pixel,
// frames arriving through the processor's ring and the tick; then what the
// painter draws where.

using namespace EditorTest;

namespace
{
const juce::Colour scopeBackground { 0xff0f1721 };

DisplayFrame frameWithTrigger (float trigger)
{
    DisplayFrame frame;
    frame.triggerSignal = trigger;
    return frame;
}

/** A frame in which a hit fired and started a voice, ageFrames before the frame's end. */
DisplayFrame hitFrame (float strength, float velocity, float ageFrames)
{
    DisplayFrame frame;
    frame.hitFired = true;
    frame.voiceInFrame = frame.voiceStarted = true;
    frame.hitStrength = strength;
    frame.hitVelocity = velocity;
    frame.hitAgeFrames = ageFrames;
    return frame;
}

void setParameter (NewProjectAudioProcessor& processor, const char* id, float raw)
{
    auto* parameter = processor.apvts.getParameter (id);
    parameter->setValueNotifyingHost (parameter->convertTo0to1 (raw));
}

/** The rows of column x whose pixel satisfies the predicate. */
template <typename Predicate>
std::vector<int> rowsWhere (const juce::Image& image, int x, juce::Range<int> rows, Predicate predicate)
{
    std::vector<int> found;
    for (int y = rows.getStart(); y < rows.getEnd(); ++y)
        if (predicate (image.getPixelAt (x, y)))
            found.push_back (y);
    return found;
}

// Line colours over the scope background, also where a one-pixel line covers a row only half.
bool isThresholdOrange (juce::Colour c) { return c.getRed() > 90 && c.getRed() > c.getBlue() + 50 && c.getGreen() > c.getBlue() + 15; }
bool isMarkerRed (juce::Colour c) { return c.getRed() > 90 && c.getRed() > c.getGreen() + 40 && c.getRed() > c.getBlue() + 40; }
bool isStrengthBlue (juce::Colour c) { return c.getBlue() > 90 && c.getGreen() > 70 && c.getBlue() > c.getRed() + 50; }
/** The first pixel of area at which two images differ, if any. */
std::optional<juce::Point<int>> firstDifference (const juce::Image& a, const juce::Image& b, juce::Rectangle<int> area)
{
    const juce::Image::BitmapData first (a, juce::Image::BitmapData::readOnly), second (b, juce::Image::BitmapData::readOnly);
    const auto rowBytes = (size_t) (area.getWidth() * first.pixelStride);

    for (int y = area.getY(); y < area.getBottom(); ++y)
        if (std::memcmp (first.getPixelPointer (area.getX(), y), second.getPixelPointer (area.getX(), y), rowBytes) != 0)
            for (int x = area.getX(); x < area.getRight(); ++x)
                if (a.getPixelAt (x, y) != b.getPixelAt (x, y))
                    return juce::Point<int> (x, y);

    return std::nullopt;
}

bool isVelocitySalmon (juce::Colour c) { return c.getRed() > 80 && c.getRed() > c.getGreen() + 30 && c.getBlue() > c.getGreen() - 10; }
} // namespace

//==============================================================================
TEST_F (EditorFixture, ScopeCoversTheLast1024FramesAtEveryScaleAndLeavesEverySecondColumnOfAPairEmptyAboveIt)
{
    struct Case { int preset, columns; };
    for (const auto c : { Case { 0, 700 }, Case { 1, 1050 }, Case { 2, 1400 } })
    {
        SCOPED_TRACE (c.preset);
        auto& e = openEditor (c.preset);
        ASSERT_EQ ((int) e.scopeTriggerColumns.size(), c.columns);
        EXPECT_NEAR (e.getScopeFramesPerColumn(), 1024.0f / (float) c.columns, 1.0e-6f);

        // 2048 frames, each carrying its own number as its level; four ticks drain them.
        constexpr int frames = 2048;
        for (int i = 1; i <= frames; ++i)
            processor.displayRing.push (frameWithTrigger ((float) i / frames));
        tick (4);
        ASSERT_EQ (processor.displayRing.getNumReady(), 0);

        const auto& columns = e.scopeTriggerColumns;
        const auto newest = juce::roundToInt (*std::find_if (columns.rbegin(), columns.rend(), [] (float v) { return v > 0.0f; }) * frames);
        const auto oldest = juce::roundToInt (*std::find_if (columns.begin(), columns.end(), [] (float v) { return v > 0.0f; }) * frames);
        EXPECT_GE (newest, frames - 2);            // at most the last frame or two still pending
        EXPECT_NEAR (newest - oldest, 1024, 3);    // the whole width spans 1024 frames

        // Up to 1024 columns every column holds a frame; above, each frame that finishes
        // two columns leaves the second one empty, so no two empty columns touch.
        const auto empty = (int) std::count (columns.begin(), columns.end(), 0.0f);
        EXPECT_NEAR (empty, juce::jmax (0, c.columns - 1024), 1);
        for (size_t i = 1; i < columns.size(); ++i)
        {
            if (columns[i] == 0.0f)
            {
                EXPECT_GT (columns[i - 1], 0.0f) << "column " << i;
            }
        }

        editor.reset();
    }
}

TEST_F (EditorFixture, ScopeMarksTheStrongestVoiceStartOfAColumnAtItsAge)
{
    auto& e = openEditor();

    // 100 columns: 10.24 frames a column. Two voice starts fall into one column; the eleventh
    // frame pushes it, and each frame since a start adds one frame to its age.
    struct Case { float firstStrength, firstAge, secondStrength, secondAge; int columnsBack; float markedStrength; };
    const Case cases[] = {
        { 0.4f, 20.0f, 0.7f, 0.0f, 0, 0.7f },     // the stronger, later start: 9 frames old
        { 0.7f, 20.0f, 0.4f, 0.0f, 2, 0.7f },     // the stronger, earlier start: 20 + 10 frames old
        { 0.5f, 20.0f, 0.5f, 0.0f, 0, 0.5f },     // equal: the later start
        { 0.5f, 1014.0f, 0.0f, -1.0f, -1, 0.0f }, // 1024 frames old when pushed: dropped
    };

    for (const auto& c : cases)
    {
        e.resizeScopeHistory (1);
        e.resizeScopeHistory (100);
        e.addScopeFrame (hitFrame (c.firstStrength, c.firstStrength * 0.5f, c.firstAge));
        e.addScopeFrame (c.secondAge >= 0.0f ? hitFrame (c.secondStrength, c.secondStrength * 0.5f, c.secondAge) : DisplayFrame());
        for (int i = 0; i < 9; ++i)
            e.addScopeFrame (DisplayFrame());

        const auto marked = std::find (e.scopeMarkerColumns.begin(), e.scopeMarkerColumns.end(), 1);
        if (c.columnsBack < 0)
        {
            EXPECT_EQ (marked, e.scopeMarkerColumns.end());
            continue;
        }

        ASSERT_NE (marked, e.scopeMarkerColumns.end());
        const auto column = (size_t) (marked - e.scopeMarkerColumns.begin());
        EXPECT_EQ (column, 99u - (size_t) c.columnsBack) << c.firstStrength << " then " << c.secondStrength;
        EXPECT_EQ (std::count (e.scopeMarkerColumns.begin(), e.scopeMarkerColumns.end(), 1), 1);
        EXPECT_GE (e.scopeStrengthColumns[column], c.markedStrength);
    }
}

TEST_F (EditorFixture, ScopeHoldsTheLastHitsStrengthAndVelocityAsStepsAndKeepsThemThroughAResize)
{
    auto& e = openEditor();
    e.resizeScopeHistory (512);   // two frames a column

    e.addScopeFrame (hitFrame (0.6f, 0.3f, 0.0f));
    for (int i = 0; i < 9; ++i)
        e.addScopeFrame (frameWithTrigger (0.2f));   // no hit: the traces stay at the last hit
    e.addScopeFrame (hitFrame (0.9f, 0.8f, 0.0f));
    e.addScopeFrame (DisplayFrame());

    const auto& strength = e.scopeStrengthColumns;
    const auto& velocity = e.scopeVelocityColumns;
    for (size_t i = 506; i < 511; ++i)
    {
        EXPECT_FLOAT_EQ (strength[i], 0.6f) << i;
        EXPECT_FLOAT_EQ (velocity[i], 0.3f) << i;
    }
    EXPECT_FLOAT_EQ (strength[511], 0.9f);
    EXPECT_FLOAT_EQ (velocity[511], 0.8f);
    EXPECT_FLOAT_EQ (e.scopeTriggerColumns[507], 0.2f);

    // A new width drops the trace and the pending column; the held hit stays.
    e.addScopeFrame (frameWithTrigger (0.5f));
    e.resizeScopeHistory (700);
    EXPECT_EQ (std::count (strength.begin(), strength.end(), 0.0f), 700);
    EXPECT_EQ (e.scopeFramesInColumn, 0.0f);
    EXPECT_EQ (e.pendingColumnMaxTrigger, 0.0f);
    EXPECT_FLOAT_EQ (e.scopeHeldHitStrength, 0.9f);
    EXPECT_FLOAT_EQ (e.scopeHeldVelocity, 0.8f);

    // An area without width or height paints nothing and keeps the column count.
    juce::Image image (juce::Image::ARGB, 10, 10, true);
    juce::Graphics g (image);
    e.paintDetectionScope (g, { 0, 0, 0, 10 });
    e.paintDetectionScope (g, { 0, 0, 10, 0 });
    EXPECT_EQ (e.scopeTriggerColumns.size(), 700u);
}

//==============================================================================
TEST_F (EditorFixture, ScopeThresholdLinesSitWhereTheTriggerLevelReachesTheThreshold)
{
    auto& e = openEditor();
    const auto area = e.scopeArea;    // (0, 136, 700, 136) at x1
    const auto midY = (float) area.getCentreY();
    const auto halfHeight = (float) area.getHeight() / 2.0f;

    // The threshold of "detail" d as an amplitude, placed between those of details 1 and 0.
    const auto amplitude = [] (float db) { return std::pow (10.0f, db / 20.0f); };
    const auto levelOf = [&] (float db) { return (amplitude (db) - amplitude (-46.0f)) / (amplitude (-8.5f) - amplitude (-46.0f)); };

    struct Case { float detail, thresholdDb; };
    for (const auto c : { Case { 1.0f, -46.0f }, Case { 0.5f, -19.0f }, Case { 0.2f, -12.0f } })
    {
        SCOPED_TRACE (c.detail);
        setParameter (processor, ParameterIds::detail, c.detail);
        const auto image = paintEditor (e);
        const auto offset = levelOf (c.thresholdDb) * halfHeight;

        for (const auto lineY : { midY - offset, midY + offset })
        {
            const auto rows = rowsWhere (image, 350, { (int) lineY - 3, (int) lineY + 4 }, isThresholdOrange);
            ASSERT_FALSE (rows.empty()) << lineY;
            EXPECT_LE (std::abs ((float) rows.front() + 0.5f - lineY), 1.0f);
            EXPECT_LE (std::abs ((float) rows.back() + 0.5f - lineY), 1.0f);
        }
    }

    // A trigger level at exactly the threshold amplitude reaches the lines.
    setParameter (processor, ParameterIds::detail, 0.5f);
    for (int i = 0; i < 1100; ++i)
        e.addScopeFrame (frameWithTrigger (amplitude (-19.0f)));
    const auto image = paintEditor (e);
    const auto offset = levelOf (-19.0f) * halfHeight;
    EXPECT_TRUE (pixelIs (image, 350, (int) midY, over (scopeBackground, juce::Colour (0x38f6f1e2))));
    EXPECT_TRUE (pixelIs (image, 350, (int) (midY - offset) - 4, scopeBackground));
    EXPECT_TRUE (pixelIs (image, 350, (int) (midY + offset) + 4, scopeBackground));
}

TEST_F (EditorFixture, ScopeDrawsVoiceMarkersAndTheLevelingOverlayWhereTheColumnsPutThem)
{
    auto& e = openEditor();
    setParameter (processor, ParameterIds::detail, 1.0f);   // threshold lines on the centre line
    const auto area = e.scopeArea;
    const auto midY = area.getCentreY();

    // One hit of strength 0.75 and velocity 0.25, 200 columns back; silence around it.
    e.addScopeFrame (hitFrame (0.75f, 0.25f, 0.0f));
    for (int i = 0; i < 292; ++i)
        e.addScopeFrame (DisplayFrame());
    const auto markerColumn = (int) (std::find (e.scopeMarkerColumns.begin(), e.scopeMarkerColumns.end(), 1) - e.scopeMarkerColumns.begin());
    ASSERT_NEAR (markerColumn, 499, 1);

    // No overlay yet: a marker line with triangles 6 units above and below the centre, nothing else.
    // (The rows next to the centre line are left out: the threshold lines are there.)
    auto image = paintEditor (e);
    const auto markerRowsAt = [&] (int x)
    {
        auto rows = rowsWhere (image, x, { area.getY(), area.getBottom() }, isMarkerRed);
        rows.erase (std::remove_if (rows.begin(), rows.end(), [midY] (int y) { return std::abs (y - midY) <= 2; }), rows.end());
        return rows;
    };
    const auto markerRows = markerRowsAt (markerColumn);
    ASSERT_FALSE (markerRows.empty());
    EXPECT_NEAR (markerRows.front(), midY - 7, 1);   // the top triangle's base, one unit above the line's end
    EXPECT_NEAR (markerRows.back(), midY + 6, 1);
    EXPECT_TRUE (markerRowsAt (markerColumn - 10).empty());
    EXPECT_TRUE (rowsWhere (image, 600, { area.getY(), area.getBottom() }, isStrengthBlue).empty());

    // With the overlay shown the held strength and velocity run as lines from the hit on.
    e.levelingOverlayAlpha = 1.0f;
    image = paintEditor (e);
    const auto top = area.getY() + 8, span = area.getHeight() - 16;
    const auto strengthY = (float) (top + span) - 0.75f * (float) span;
    const auto velocityY = (float) (top + span) - 0.25f * (float) span;
    for (const auto x : { 520, 600 })
    {
        const auto blue = rowsWhere (image, x, { area.getY(), area.getBottom() }, isStrengthBlue);
        const auto salmon = rowsWhere (image, x, { area.getY(), area.getBottom() }, isVelocitySalmon);
        ASSERT_FALSE (blue.empty());
        ASSERT_FALSE (salmon.empty());
        EXPECT_NEAR ((float) blue.front(), strengthY, 1.5f);
        EXPECT_NEAR ((float) salmon.front(), velocityY, 1.5f);
    }
    EXPECT_TRUE (rowsWhere (image, 400, { area.getY(), (int) strengthY + 3 }, isStrengthBlue).empty());
}

TEST_F (EditorFixture, ScopeEdgeFadesAreTheGradientFillPixelForPixelAtEveryScale)
{
    for (const auto preset : { 0, 1, 2 })
    {
        SCOPED_TRACE (preset);
        auto& e = openEditor (preset);
        setParameter (processor, ParameterIds::detail, 1.0f);
        const auto area = e.scopeArea;
        const auto s = e.getUiScale();
        const auto fadeWidth = juce::jlimit (12.0f * s, 48.0f * s, 0.04f * (float) area.getWidth());

        // The fades drawn directly over an empty scope.
        juce::Image expected (juce::Image::ARGB, e.getWidth(), e.getHeight(), true);
        {
            juce::Graphics g (expected);
            g.setColour (scopeBackground);
            g.fillRect (area);
            const auto left = area.toFloat().withWidth (fadeWidth);
            const auto right = area.toFloat().withLeft ((float) area.getRight() - fadeWidth);
            g.setGradientFill (juce::ColourGradient::horizontal (juce::Colour (0x80000000), juce::Colour (0x00000000), left));
            g.fillRect (left);
            g.setGradientFill (juce::ColourGradient::horizontal (juce::Colour (0x00000000), juce::Colour (0x80000000), right));
            g.fillRect (right);
        }

        for (int paint = 0; paint < 2; ++paint)   // the first paint renders the images, the second reuses them
        {
            const auto image = paintEditor (e);
            for (int y = area.getY() + 2; y < area.getCentreY() - 10; y += 3)
                for (int x = 0; x < area.getWidth(); ++x)
                {
                    if ((float) x < fadeWidth + 2.0f || (float) x > (float) area.getRight() - fadeWidth - 3.0f)
                    {
                        ASSERT_EQ (image.getPixelAt (x, y).getARGB(), expected.getPixelAt (x, y).getARGB()) << x << ", " << y;
                    }
                }
        }

        editor.reset();
    }
}

TEST_F (EditorFixture, RunningScopeDrawsWhatAFullPaintDrawsPixelForPixel)
{
    juce::Random random (20240611);

    for (const auto preset : { 0, 1, 2 })
    {
        SCOPED_TRACE (preset);
        auto& e = openEditor (preset);
        setParameter (processor, ParameterIds::detail, 0.6f);
        const auto area = e.scopeArea;

        for (int round = 0; round < 48; ++round)
        {
            // The frames of one tick, now and then those of a stalled editor; hits now and then,
            // some with a voice start a few frames back.
            const auto frames = round % 16 == 15 ? 700 : 1 + random.nextInt (6);
            for (int i = 0; i < frames; ++i)
            {
                DisplayFrame frame;
                frame.triggerSignal = random.nextFloat() * (random.nextInt (4) == 0 ? 0.6f : 0.05f);
                if (random.nextInt (10) == 0)
                {
                    frame.hitFired = frame.voiceInFrame = true;
                    frame.hitStrength = random.nextFloat();
                    frame.hitVelocity = random.nextFloat();
                    frame.hitAgeFrames = random.nextFloat() * (random.nextInt (5) == 0 ? 40.0f : 1.0f);
                }
                e.addScopeFrame (frame);
            }

            if (round == 16)
                e.levelingOverlayAlpha = 1.0f;
            if (round == 32)
                setParameter (processor, ParameterIds::detail, 0.2f);

            // What the running scope shows, then every layer drawn over every column.
            const auto shown = paintEditor (e);
            const auto running = e.scopeTraceCache;
            e.scopeTraceCache.valid = false;
            const auto full = paintEditor (e);
            e.scopeTraceCache = running;

            ASSERT_EQ (firstDifference (shown, full, area), std::nullopt) << "round " << round;
        }
        editor.reset();
    }
}
