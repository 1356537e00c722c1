#pragma once

/** One-pole coefficients and sample windows that depend on the sample rate,
    computed by updateTimeConstants and read by the detector stages. Each k is
    onePoleCoefficient (time in ms, rate); each window is windowSamples. */
struct RateTimeConstants
{
    double sampleRate = 0.0;   // rate the table was computed for; 0 before the first computation

    // Adaptive sustain suppressor
    float suppressorInputAttack = 0.0f, suppressorInputRelease = 0.0f;   // k(0.05), k(2)
    float suppressorFastAttack = 0.0f, suppressorFastRelease = 0.0f;     // k(0.35), k(12)
    float suppressorBodyAttack = 0.0f, suppressorBodyRelease = 0.0f;     // k(6), k(85)
    float suppressorHoldDecay = 0.0f;                                    // k(1250)
    float suppressorGainAttack = 0.0f, suppressorGainRelease = 0.0f;     // k(0.2), k(0.45)
    float suppressorReopenAttack = 0.0f, suppressorReopenRelease = 0.0f; // k(0.8), k(36)
    int bodyHoldSamples = 1;                                             // win(bodyHoldMs)
    int reopenCooldownSamples = 1;                                       // win(10)

    // Sidechain key
    float sidechainAttack = 0.0f, sidechainRelease = 0.0f;   // k(0.35), k(35)
    int sidechainHoldSamples = 1;                            // win(12)

    // Detector signals
    float bandFastAttack = 0.0f, bandFastRelease = 0.0f;             // k(0.45), k(5.5)
    float bandSlowAttack = 0.0f, bandSlowRelease = 0.0f;             // k(16), k(72)
    float bandPower = 0.0f;                                          // k(0.8)
    float bandRiseFastAttack = 0.0f, bandRiseFastRelease = 0.0f;     // k(0.55), k(7)
    float bandRiseSlowAttack = 0.0f, bandRiseSlowRelease = 0.0f;     // k(12), k(7)
    float followerFastAttack = 0.0f, followerFastRelease = 0.0f;     // k(0.3), k(3): display envelope, fast follower, trigger release
    float followerSlowAttack = 0.0f, followerSlowRelease = 0.0f;     // k(20), k(120)
    float noiseFloorAttack = 0.0f, noiseFloorRelease = 0.0f;         // k(8), k(220)

    // Onset windows
    int lookAheadSamples = 1;     // max(1, latencySamples)
    int window3p5Ms = 1;          // win(3.5)
    int window1p2Ms = 1;          // win(1.2)
    int window1Ms = 1;            // win(1)
    int window8Ms = 1;            // win(8)

    /** The table for rate; unchanged (returns false) when the rate is not positive. */
    bool compute (double rate, int latencySamples, float bodyHoldMs) noexcept;
};
