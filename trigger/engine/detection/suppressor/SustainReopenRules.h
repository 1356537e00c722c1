#pragma once
#include "detection/DetectorState.h"
#include <algorithm>
#include <cstdint>

/** The tests that decide whether a rise out of a held-down tail may reopen the sustain suppressor
    (a new hit) or must stay held (the tail's own swell, growth or a beater's re-strike).

    Each takes the suppressor's reads through a Reads object, so that a test can hand it built
    levels: inputLevel(), heldPeak(), reopenReference(), tailAgeSamples(); the high-passed input's
    highsLevel() (peak over the last millisecond), highsRoseWithin (samples), highsRiseHeight();
    the broadband input's broadbandLevel(), strokeRoseWithin (samples) and bodyRoseWithin (samples). */
namespace sustainreopen
{
/** The time after the accepted hit in which its tail may swell, shared by the swell rules. */
struct SwellZoneLimits
{
    // A tail swell comes within this time of the hit whose tail it is; a hit after a longer
    // gap reopens on the broadband test alone.
    static constexpr int swellZoneMs = 60;
    // How long an attack in the high-passed input vouches for a broadband rise out of the tail.
    static constexpr int attackEvidenceMs = 8;
};

/** holdsRestrikeInLoudTail */
struct RestrikeInLoudTailLimits
{
    // A loud kick's beater may strike the head again some 30 ms after the stroke: a click sharp
    // enough for the attack test, but with the drum still ringing at half its held peak or more,
    // the broadband level barely climbs over the tail's crests (1.05-1.3 times) and the click
    // barely over the tail's own highs. A new hit struck into a tail that loud either rises some
    // twice over its crests (a roll 37 ms apart) or, in a dark tail that cancels part of its body,
    // brings a click far above the tail's highs.
    static constexpr float restrikeLevelOfHeldPeak = 0.5f;
    // A new hit struck into a dark ringing tail stands far above the tail's few highs (15-50 times);
    // a beater's re-strike in a kick whose tail is rich in highs clears them a few times at most (under 6).
    static constexpr float strongClickRatio = 8.0f;
};

/** holdsDarkSwellInLoudTail (and the darkness the other swell rules read) */
struct DarkSwellInLoudTailLimits
{
    // Some kicks swell in their own ringing some 30-50 ms after the stroke, to twice the level of
    // their first body: the broadband level climbs well over the tail's crests and the high-passed
    // level climbs with it (the waves steepen), yet the swell stays dark, its high-passed peak over
    // the last millisecond below this share of the broadband one (about 0.05). A new hit brings its
    // click with it, as bright as its body or brighter (0.9-1.2 in a roll 37 ms apart).
    static constexpr float tailSwellHighShareMax = 0.2f;
};

/** holdsDarkSwellWithWeakClick */
struct DarkSwellWithWeakClickLimits
{
    // A soft kick's ringing swells 45-56 ms after its stroke in a tail under half its held peak: the
    // high-passed level climbs with it only a little over the tail's highs (1.6-2.4 times), and the swell
    // stays dark. A new hit brings a click that rises further, or is bright.
    static constexpr float swellClickRatioMax = 3.0f;
};

/** holdsLateDarkSwell */
struct LateDarkSwellLimits
{
    // A low kick's ringing may swell again 45-61 ms after its stroke, to the level of its first body,
    // and its voice may start up to 8 ms ahead of the stroke: such a late swell still falls within this
    // time of the voice. Past the swell zone only a swell that stays dark and brings no click is held
    // down there; a bright hit (a snare after a voice on bleed) or one with a click reopens as before.
    static constexpr int lateSwellZoneMs = 66;
};

/** holdsSelfGrowingTail */
struct SelfGrowingTailLimits
{
    // A distorted low drum whose pitch falls lengthens its half-waves, and its tail climbs by itself
    // from some two fifths to three fifths of its held peak long after the stroke (about 105 ms in).
    // The climb edges over the reopen reference (under 1.25 times it) without rising over the crests
    // of the last 20 ms, and keeps the distorted tail's share of highs (0.3-0.4 of the broadband level
    // over the last millisecond). A new hit in a tail that loud brings a click (a high-passed rise of
    // 3 times or more within the attack evidence), rises over the crests, is bright (a snare), or,
    // from a dark kick, brings a body far darker than that (0.02-0.07); a soft hit's own body, still
    // building 10-30 ms after its stroke, lies in a young tail.
    // The climb stays under four fifths of the held peak; a new hit into a tail that still keeps its
    // highs reaches over that, even one whose click does not stand out of them.
    static constexpr float growthLevelOfHeldPeak = 0.4f, growthLevelOfHeldPeakMax = 0.8f;
    static constexpr int growthTailMinMs = 30;
    static constexpr float growthOverReferenceMax = 1.25f;
    static constexpr float growthClickRatio = 3.0f;
    static constexpr float growthHighShareMin = 0.17f, growthHighShareMax = 0.5f;
    // The distorted tail's half-wave edges keep lifting its highs (a high-passed rise within the last
    // 50 ms); a ringing snare's tail only fades, and a soft hit into it may bring no such rise at all.
    static constexpr int growthEdgeRecentMs = 50;
};

/** reopensOnBodyOverTail */
struct BodyOverTailLimits
{
    // The broadband reference holds the crests of a tail over more than one period of a low
    // drum's beating, so only a level above all of them counts as a body rising.
    static constexpr float bodyRiseHoldMs = 20.0f, bodyRiseReleaseMs = 40.0f;
    // A soft hit struck into a loud tail: its attack (a click in the high-passed input) lies within
    // this window before its body, whose broadband rise is what clears the tail; a hat's or bleed's
    // rise brings its own high-passed jump with it and so falls inside the quiet part.
    static constexpr int bodyAfterAttackMinMs = 6, bodyAfterAttackMaxMs = 30;
    // A kick's body peaks some 14-17 ms after its click.
    static constexpr int clickToBodyMaxMs = 20;
    // How recent the broadband rise must be, and how loud the body against the tail's held peak
    // (-12 dB: a hit at -10 dB clears it, bleed at -20 dB does not).
    static constexpr int bodyRiseRecentMs = 2;
    static constexpr float bodyLevelOfHeldPeak = 0.25f;
};

/** Whether a rise over the tail the given number of samples after the accepted hit is the tail's own
    swell or a beater's re-strike, which must not reopen (attackPeak negative: no high-passed input). */
template <typename Reads>
inline bool swellCannotReopen (const Reads& reads, float attackPeak, int64_t samplesSinceAcceptedHit, int window1Ms) noexcept
{
    if (attackPeak < 0.0f || samplesSinceAcceptedHit < 0
        || samplesSinceAcceptedHit >= (int64_t) window1Ms * LateDarkSwellLimits::lateSwellZoneMs)
        return false;

    const auto evidence = window1Ms * SwellZoneLimits::attackEvidenceMs;
    const auto loudTail = reads.inputLevel() >= reads.heldPeak() * RestrikeInLoudTailLimits::restrikeLevelOfHeldPeak;
    const auto darkSwell = reads.highsLevel() < DarkSwellInLoudTailLimits::tailSwellHighShareMax * reads.broadbandLevel();

    // holdsLateDarkSwell
    if (samplesSinceAcceptedHit >= (int64_t) window1Ms * SwellZoneLimits::swellZoneMs)
        return darkSwell && ! (reads.highsRoseWithin (evidence)
                               && reads.highsRiseHeight() >= DarkSwellWithWeakClickLimits::swellClickRatioMax);

    // holdsRestrikeInLoudTail (with holdsDarkSwellInLoudTail), then holdsDarkSwellWithWeakClick
    return ! reads.highsRoseWithin (evidence)
           || (loudTail && (! reads.strokeRoseWithin (evidence) || darkSwell)
               && reads.highsRiseHeight() < RestrikeInLoudTailLimits::strongClickRatio)
           || (darkSwell && reads.highsRiseHeight() < DarkSwellWithWeakClickLimits::swellClickRatioMax);
}

/** holdsSelfGrowingTail: whether a level e over the tail is a distorted tail climbing by itself. */
template <typename Reads>
inline bool tailGrowsByItself (const Reads& reads, float e, float hold, float attackPeak, int window1Ms) noexcept
{
    using L = SelfGrowingTailLimits;

    if (attackPeak < 0.0f || e < L::growthLevelOfHeldPeak * hold || e >= L::growthLevelOfHeldPeakMax * hold
        || reads.tailAgeSamples() < window1Ms * L::growthTailMinMs || e >= L::growthOverReferenceMax * reads.reopenReference()
        || reads.bodyRoseWithin (window1Ms * BodyOverTailLimits::bodyRiseRecentMs))
        return false;

    const auto click = reads.highsRoseWithin (window1Ms * SwellZoneLimits::attackEvidenceMs)
                       && reads.highsRiseHeight() >= L::growthClickRatio;
    const auto highs = reads.highsLevel(), broadbandLevel = reads.broadbandLevel();
    return ! click && reads.highsRoseWithin (window1Ms * L::growthEdgeRecentMs)
           && highs >= L::growthHighShareMin * broadbandLevel && highs < L::growthHighShareMax * broadbandLevel;
}

/** reopensOnBodyOverTail, once the tail is held at full depth: whether a soft hit's body rises over
    the tail's current level (the reopen reference), with the hit's own attack some ms behind it. */
template <typename Reads>
inline bool bodyRisesOverTail (const Reads& reads, float e, float fast, float hold, float activityThreshold, float attackPeak,
                               int64_t samplesSinceAcceptedHit, const SuppressorSettings& s, int window1Ms) noexcept
{
    using L = BodyOverTailLimits;
    const auto pastSwellZone = samplesSinceAcceptedHit < 0
                               || samplesSinceAcceptedHit >= (int64_t) window1Ms * SwellZoneLimits::swellZoneMs;
    const auto reference = reads.reopenReference();

    return pastSwellZone
           && attackPeak >= 0.0f
           && reads.highsRoseWithin (window1Ms * L::bodyAfterAttackMaxMs)
           && ! reads.highsRoseWithin (window1Ms * L::bodyAfterAttackMinMs)
           && reads.bodyRoseWithin (window1Ms * L::bodyRiseRecentMs)
           && fast >= reference * s.reopenBodyRatio
           && e >= std::max ({ hold * L::bodyLevelOfHeldPeak, reference * s.reopenReferenceRatio, activityThreshold * 1.2f });
}

/** keepsSwellHeld: a swell held down in the swell zone stays held while it stands over the tail, so
    that it does not reopen just because the zone ran out under it. */
class HeldSwell
{
public:
    /** One sample: whether a rise over the tail is held down now; cannotReopen() is asked only for a rise. */
    template <typename CannotReopen>
    bool holds (bool risesOverTail, bool standsOverTail, CannotReopen cannotReopen) noexcept
    {
        const auto swellHeld = risesOverTail && cannotReopen();
        const auto stillHeld = held && standsOverTail;
        held = swellHeld || stillHeld;
        return held;
    }

    void reset() noexcept { held = false; }

private:
    bool held = false;   // a swell the swell zone held down still stands over the tail
};
} // namespace sustainreopen
