#pragma once
#include "PeakDelayLine.h"
#include "RiseReference.h"

/** Remembers when the high-passed input (AttackHighPass, ahead of the suppressor) last jumped
    well above everything it held over the preceding several milliseconds. A new hit brings such
    a jump with its attack, even one struck into a loud tail; a swell in a drum's own ringing
    tail lifts the low band and passes the broadband reopen test, but raises the high-passed
    level only as slowly as the swell itself grows.

    The reference holds over more than half a period of a low drum's fundamental, so the ripple
    of a ringing tail never looks like a rise; it falls away smoothly once its hold has run out. */
class AttackRiseMemory
{
public:
    static constexpr float holdMs = 12.0f, releaseMs = 6.0f;

    void reset() noexcept
    {
        input.reset();
        rise.reset();
    }

    /** One sample of the high-passed peak. */
    void process (float attackPeak, double sampleRate) noexcept
    {
        input.push (attackPeak, sampleRate);
        rise.follow (input, sampleRate);
    }

    bool roseWithin (int samples) const noexcept { return rise.roseWithin (samples); }
    int samplesSinceLastRise() const noexcept { return rise.samplesSinceLastRise(); }
    int samplesSinceRiseBegan() const noexcept { return rise.samplesSinceRiseBegan(); }
    float lastRiseHeight() const noexcept { return rise.lastRiseHeight(); }

    /** The peak held over the last millisecond. */
    float newestLevel() const noexcept { return input.newestLevel(); }

private:
    PeakDelayLine input;
    RiseReference rise { holdMs, releaseMs };
};
