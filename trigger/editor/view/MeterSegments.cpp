/*
 * Turns a level and a held peak in dB into what one segment shows, and into the look that decides
 * a repaint. Both paths clamp to the same range and hide a hold by the same limit, so they agree
 * on when a held peak is visible.
 */
#include "MeterSegments.h"
#include "MeterBallistics.h"

namespace kestorpad
{
namespace
{
const juce::Colour green { 0xff44bf35 };
const juce::Colour yellow { 0xffc6bf3c };
const juce::Colour orange { 0xffd88926 };
const juce::Colour red { 0xff9b292d };

constexpr float lowestShownHoldDb = -59.9f;
} // namespace

juce::Colour meterSegmentColour (float middleDb) noexcept
{
    if (middleDb > 0.0f)
        return red;
    if (middleDb >= -12.0f)
        return yellow.interpolatedWith (orange, (middleDb + 12.0f) / 12.0f);
    if (middleDb >= -36.0f)
        return green.interpolatedWith (yellow, (middleDb + 36.0f) / 24.0f);
    return green;
}

MeterLook meterLook (float levelDb, float holdDb) noexcept
{
    const auto hold = juce::jlimit (MeterReading::floorDb, MeterReading::ceilingDb, holdDb);
    return { juce::jlimit (MeterReading::floorDb, MeterReading::ceilingDb, levelDb),
             hold > lowestShownHoldDb ? hold : MeterReading::floorDb };
}

MeterSegmentState meterSegmentState (int index, float levelDb, float holdDb) noexcept
{
    const auto level = juce::jlimit (MeterReading::floorDb, MeterReading::ceilingDb, levelDb);
    const auto hold = juce::jlimit (MeterReading::floorDb, MeterReading::ceilingDb, holdDb);

    MeterSegmentState segment;
    segment.topDb = MeterReading::ceilingDb - meterSegmentDb * (float) index;
    segment.bottomDb = segment.topDb - meterSegmentDb;
    // The middle gives the whole segment one colour: index 6 spans -2..0 dB, so its middle of -1
    // dB is yellow moved 11/12 toward orange.
    segment.colour = meterSegmentColour (segment.topDb - 0.5f * meterSegmentDb);
    segment.litShare = juce::jlimit (0.0f, 1.0f, (level - segment.bottomDb) / meterSegmentDb);
    segment.glow = juce::jlimit (0.0f, 1.0f, segment.litShare / 0.35f);
    // A level of -1 dB lights half of index 6: glow is already 1, fill is (0.5 - 0.25) / 0.75, one
    // third.
    segment.fill = juce::jlimit (0.0f, 1.0f, (segment.litShare - 0.25f) / 0.75f);
    // Half-open, so a hold exactly at 0 dB shows in index 6 and not also in index 5.
    segment.holdsPeak = hold > lowestShownHoldDb && hold > segment.bottomDb && hold <= segment.topDb;
    return segment;
}
} // namespace kestorpad
