#include <gtest/gtest.h>
#include <cmath>
#include "view/MeterBallistics.h"

// The meters' ballistics with the figures of the tick: -60..+12 dB, instant
// rise, a fall of 0.84 per 1/60 s, a 10 s hold restarted only by a peak more
// than 0.01 dB above the held one.

using kestorpad::MeterReading;

TEST (MeterBallistics, PeaksBecomeDecibelsWithinTheMeterRange)
{
    struct Case { float peak, db; };
    const Case cases[] = { { 0.0f, -60.0f }, { -0.5f, -60.0f }, { 0.0005f, -60.0f }, { 1.0f, 0.0f },
                           { 0.5f, -6.0206f }, { 3.0f, 9.5424f }, { 10.0f, 12.0f }, { NAN, -60.0f } };

    for (const auto& c : cases)
        EXPECT_NEAR (kestorpad::peakToMeterDb (c.peak), c.db, 1.0e-3f) << c.peak;
}

TEST (MeterBallistics, TickTimeIsClampedAndTheFirstTickIsASixtieth)
{
    EXPECT_FLOAT_EQ (kestorpad::meterTickSeconds (5000.0, 0.0), 1.0f / 60.0f);
    EXPECT_FLOAT_EQ (kestorpad::meterTickSeconds (5016.0, 5000.0), 0.016f);
    EXPECT_FLOAT_EQ (kestorpad::meterTickSeconds (5400.0, 5000.0), 0.25f);
    EXPECT_FLOAT_EQ (kestorpad::meterTickSeconds (5001.0, 5000.0), 1.0f / 240.0f);
}

TEST (MeterBallistics, RisesAtOnceFallsExponentiallyAndHoldsPeaks)
{
    MeterReading meter;
    const auto dt = 1.0f / 60.0f;

    EXPECT_TRUE (kestorpad::stepMeterReading (meter, -6.0f, dt));
    EXPECT_FLOAT_EQ (meter.levelDb, -6.0f);
    EXPECT_FLOAT_EQ (meter.peakHoldDb, -6.0f);
    EXPECT_FLOAT_EQ (meter.peakHoldSeconds, 10.0f);

    // One sixtieth of a second later the level has fallen by 16 % of the gap; the peak holds.
    EXPECT_TRUE (kestorpad::stepMeterReading (meter, -60.0f, dt));
    EXPECT_NEAR (meter.levelDb, -6.0f - 54.0f * 0.16f, 1.0e-4f);
    EXPECT_FLOAT_EQ (meter.peakHoldDb, -6.0f);
    EXPECT_NEAR (meter.peakHoldSeconds, 10.0f - dt, 1.0e-5f);

    // A quarter of a second is one step of 1 - 0.84^15.
    meter = {};
    meter.levelDb = 0.0f;
    kestorpad::stepMeterReading (meter, -40.0f, 0.25f);
    EXPECT_NEAR (meter.levelDb, -40.0f * (1.0f - std::pow (0.84f, 15.0f)), 1.0e-3f);

    // Close to its target a falling value lands on it.
    meter = {};
    meter.levelDb = -59.99f;
    kestorpad::stepMeterReading (meter, -60.0f, dt);
    EXPECT_EQ (meter.levelDb, -60.0f);
}

TEST (MeterBallistics, OnlyAClearlyHigherPeakRestartsTheHold)
{
    MeterReading meter;
    meter.levelDb = meter.peakHoldDb = -12.0f;
    meter.peakHoldSeconds = 4.0f;

    kestorpad::stepMeterReading (meter, -11.995f, 0.016f);
    EXPECT_FLOAT_EQ (meter.peakHoldDb, -12.0f);
    EXPECT_NEAR (meter.peakHoldSeconds, 3.984f, 1.0e-5f);

    kestorpad::stepMeterReading (meter, -11.98f, 0.016f);
    EXPECT_FLOAT_EQ (meter.peakHoldDb, -11.98f);
    EXPECT_FLOAT_EQ (meter.peakHoldSeconds, 10.0f);
}

TEST (MeterBallistics, TheHeldPeakFallsOnlyAfterItsHoldTime)
{
    MeterReading meter;
    kestorpad::stepMeterReading (meter, 0.0f, 0.25f);

    for (int i = 0; i < 40; ++i)   // exactly 10 s
        kestorpad::stepMeterReading (meter, -60.0f, 0.25f);
    EXPECT_EQ (meter.peakHoldDb, 0.0f);
    EXPECT_EQ (meter.peakHoldSeconds, 0.0f);

    EXPECT_TRUE (kestorpad::stepMeterReading (meter, -60.0f, 0.25f));
    EXPECT_NEAR (meter.peakHoldDb, -60.0f * (1.0f - std::pow (0.84f, 15.0f)), 1.0e-3f);

    // Nothing moves once both values rest on the floor: no repaint is asked for.
    for (int i = 0; i < 200; ++i)
        kestorpad::stepMeterReading (meter, -60.0f, 0.25f);
    EXPECT_FALSE (kestorpad::stepMeterReading (meter, -60.0f, 0.25f));
}
