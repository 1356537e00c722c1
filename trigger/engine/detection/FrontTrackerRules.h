#pragma once
#include "FrontHistory.h"
#include "OnsetSearchReads.h"
#include <algorithm>
#include <cstdint>

// The front tracker's rules on top of its core steps, each with its limits: where a pending front
// start moves or stays, when a tracker starts on a front the usual start misses, how long it lives,
// when it is ready on a soft hit's body and from where the retrigger time of an accepted hit runs.
// They take the detector's marks and reads as arguments; `rates` is anything with the detector's
// spans (window1Ms, lookAheadSamples, longestFrontTracker, longestRisingFrontTracker,
// thresholdJumpSamples) and a tracker anything with the front tracker's fields.
namespace fronttracker
{
// Levels of the trigger signal, as shares of the threshold, that several rules compare with.
struct TriggerLevels
{
    // A candidate still rising at the end of the tracker's usual life keeps being followed only
    // when its trigger signal already came this close to the threshold.
    static constexpr float slowAttackShareOfThreshold = 0.65f;
    // A trigger signal below this share of the threshold belongs to a sound too weak to be a hit
    // (bleed, a hat, the last of a tail); a front whose trigger signal stayed below the second share
    // until a hit jumped out of it was such a sound, not the hit's own click.
    static constexpr float weakSoundShareOfThreshold = 0.35f;
    static constexpr float weakFrontShareOfThreshold = 0.4f;
    // The suppressor held the front start at most this far down: a weak trigger there is a weak sound.
    static constexpr float openSuppressorGain = 0.5f;
    // A soft dark kick's input reaches this multiple of the threshold (see SoftHitLimits): bleed and
    // hats 20 dB down stay under the threshold itself.
    static constexpr float softHitInputOverThreshold = 2.1f;
};

template <typename Rates>
int64_t frontStartAfterStale (int64_t now, bool quiet, const FrontHistory& m, float effectiveThreshold, const Rates& rates) noexcept
{
    // A front start from an earlier sound (a hat, bleed) can still be pending when a soft attack
    // begins: the attack sets no start of its own and runs on under the threshold until the old
    // start goes stale. Forgotten outright, the attack's start is lost, and its body, crossing
    // the threshold some 17 ms later, is dated onto itself. While the front goes on, its start
    // moves to the newest rise out of a weak sound's level that came as near the threshold as a
    // slow attack still followed: the rise since the trigger signal was last weak, or else the
    // first rise since the old start. A sound that stays weak moves nothing, and neither does a
    // rise within a millisecond of the old start: that is the old sound's own.
    if (quiet)
        return -1;

    const auto nearThreshold = TriggerLevels::slowAttackShareOfThreshold * effectiveThreshold;
    const auto isFresh = [&m, &rates, now] (int64_t sample)
    {
        return sample - m.pendingFrontStart >= rates.window1Ms && now - sample <= rates.lookAheadSamples;
    };
    int64_t start = -1;

    if (isFresh (m.firstRiseFromWeakSample) && m.frontTriggerPeak >= nearThreshold)
        start = m.firstRiseFromWeakSample;

    if (isFresh (m.lastWeakTriggerSample) && m.triggerPeakSinceWeak >= nearThreshold)
        start = std::max (start, m.lastWeakTriggerSample);

    return start;
}

// A front start pending from an earlier sound that rose past a weak front's level (a hat, the other
// drum's bleed) more than this long ago is not the attack of a bright front starting now: on a
// snare-like front the high bands stand this far over the low band, while a kick's body growing
// out of an earlier click keeps the low band leading.
struct OwnBrightFrontLimits
{
    static constexpr int ownBrightFrontAfterMs = 8;
    static constexpr float ownBrightFrontHighOverLow = 3.0f;
};

inline bool startsOwnBrightFront (int64_t now, const FrontHistory& m, float effectiveThreshold, float lowEnv, float midEnv,
                                  float highEnv, int window1Ms) noexcept
{
    // A tracker starting on a bright front would take over a start still pending from an earlier
    // sound whose trigger rose past a weak front's level: the threshold jump, seeing no weak front,
    // keeps that start, and the onset search spanning that sound can date the hit onto it (a snare
    // some 10-20 ms after a hat or the kick's bleed). Such a front dates from itself. A weak sound
    // ahead keeps the old start, where the threshold jump finds the hit (a loud snare whose tracker
    // started on a hat just ahead of it), and so does a dark front (a kick's body rising out of its
    // own click or out of a hat ahead of it).
    const auto oldStart = m.pendingFrontStart >= 0 && now - m.pendingFrontStart > (int64_t) OwnBrightFrontLimits::ownBrightFrontAfterMs * window1Ms;
    const auto soundNearThreshold = m.frontTriggerPeak >= TriggerLevels::weakFrontShareOfThreshold * effectiveThreshold;
    const auto bright = OwnBrightFrontLimits::ownBrightFrontHighOverLow * lowEnv < std::max (midEnv, highEnv);
    return oldStart && soundNearThreshold && bright;
}

// A tracker that follows a slow attack past its usual life takes a fresh front in that attack (a
// kick's body rising after its click) as a new tracker would: while it is active no tracker can
// start on that front, and it expires a body hold after its start, just before the body of a soft
// kick reaches the threshold. It keeps the attack's onset and its evidence.
inline bool rearmsOnFreshFront (bool trackerActive, bool frontStarts, int64_t now, int64_t trackerStart, int longestFrontTracker) noexcept
{
    return trackerActive && frontStarts && now - trackerStart > longestFrontTracker;
}

template <typename Rates, typename GainAt, typename InputPeakAt>
bool darkHitRoseUnfollowed (int64_t now, const FrontHistory& m, bool noveltyStarts, bool bandGate, float lowEnv, float midEnv,
                            float highEnv, float thresholdAmp, int maxBack, const Rates& rates, GainAt gainAt,
                            InputPeakAt inputPeakAt) noexcept
{
    // A hat or bleed struck into a kick's tail reopens the suppressor, and the jump of the reopen
    // lifts the slow novelty envelope; its tracker gives up under the threshold. A dark, clickless
    // kick some 10-15 ms later rises so smoothly that its front score stays flat: no tracker starts
    // on it while its trigger signal climbs from a weak sound's level to well over the threshold,
    // and a clearly played hit is missed. A trigger signal that has stood over the threshold for a
    // millisecond with no tracker following it, within the look-ahead of a tracker giving up on a
    // sound ahead of it (before the rise left the weak level: a hit's own tracker that gave up on its
    // front waits for its body), is such a hit when it rose out of a weak sound's level within a
    // tracker's life with the suppressor open (the input's own rise, not a reopen), the low band
    // leads, and the input since reached a soft kick's body level (bleed and hats 20 dB down stay
    // under the threshold itself). A usual start comes well within that millisecond.
    const auto since = m.triggerOverThresholdSince;

    if (since < 0 || now - since < rates.window1Ms || m.lastGiveUpSample < 0 || now - m.lastGiveUpSample > rates.lookAheadSamples
        || m.lastWeakTriggerSample < 0 || since - m.lastWeakTriggerSample > rates.longestFrontTracker
        || m.lastGiveUpSample > m.lastWeakTriggerSample
        || ! noveltyStarts || ! bandGate || lowEnv < std::max (midEnv, highEnv))
        return false;

    const auto riseBack = (int) std::min ((int64_t) maxBack, now - m.lastWeakTriggerSample);

    if (gainAt (riseBack) < TriggerLevels::openSuppressorGain)
        return false;

    float inputPeak = 0.0f;

    for (int back = 0; back <= riseBack; ++back)
        inputPeak = std::max (inputPeak, inputPeakAt (back));

    return inputPeak >= TriggerLevels::softHitInputOverThreshold * thresholdAmp;
}

template <typename Rates, typename GainAt>
int64_t onsetOfThresholdJump (int64_t frontStart, int64_t now, const FrontHistory& m, float effectiveThreshold, int maxBack,
                              const Rates& rates, GainAt gainAt) noexcept
{
    // A front that began on a weak sound (bleed from another drum, a hat) and stayed weak until a
    // hit jumped from there to the threshold within about a millisecond would date the hit to the
    // weak sound. The hit begins where its jump began. (A drum's own click that came nearer the
    // threshold is not weak: a body that follows it keeps the click's start.) A front the
    // suppressor held down keeps its start: a hidden attack looks weak to the trigger signal too.
    const auto jumpStart = m.lastWeakTriggerSample;

    const auto jumpedOutOfWeakFront = jumpStart >= 0 && now - jumpStart <= rates.thresholdJumpSamples
                                      && m.frontTriggerPeakBeforeJump < TriggerLevels::weakFrontShareOfThreshold * effectiveThreshold;

    if (! jumpedOutOfWeakFront || jumpStart - frontStart < rates.window1Ms)
        return frontStart;

    const auto frontBack = (int) std::min ((int64_t) maxBack, now - frontStart);
    return gainAt (frontBack) >= TriggerLevels::openSuppressorGain ? jumpStart : frontStart;
}

// A soft hit of a dark kick (-7 to -10 dB): the balance and the onset drive weigh down the low band
// its body lives in, so its trigger signal peaks under the threshold on the click (at a third of it
// or more), and the body, some 13 ms in, comes after the tracker's usual life with the drive faded.
// Its input itself stands well over the threshold: a kick 10 dB under a full one peaks at twice it
// and more, while bleed and hats 20 dB down stay under the threshold itself. A tracker on such a
// front whose input rose over the threshold follows the body while it rises, up to the body hold,
// and is ready once the input reaches TriggerLevels::softHitInputOverThreshold times the threshold,
// out of a millisecond ahead of its front that stayed below softHitQuietAheadShare of it (a tail or
// a swell of a hit's own ringing does not).
struct SoftHitLimits
{
    static constexpr float softHitShareOfThreshold = 0.35f;
    static constexpr float softHitQuietAheadShare = 0.25f;
    // The hit's attack is where its input first reaches this share of the body after that quiet
    // millisecond (the share a hit's own attack is measured at), not the tracker's late start.
    static constexpr float softHitAttackShareOfBody = 0.1f;
    // A body builds up: its input stood over the threshold for some milliseconds before it reached that
    // multiple. A hit that jumps out of a weak sound ahead of it, or a kick whose click alone brings the
    // input there, crosses both within a millisecond; its own front dates it the usual way.
    static constexpr int softHitBodyBuildMs = 2;
    // The body rises while the trigger signal falls back from the click's peak; a loud hit rising out of
    // a sound ahead of it drives the trigger signal up with it.
    static constexpr float softHitTriggerFallenShare = 0.75f;
};

// A tracker may start some milliseconds into such a kick's attack (on the rise to its second lobe, or
// where the suppressor let the attack through), so the millisecond just ahead of its front holds the
// kick's own rise. The quiet millisecond may then lie up to this much further ahead, where it must stay
// below this lower share of the input: a tail or a hat that hides the kick's first lobe leaves none
// that quiet, and a hit whose attack cannot be seen would be dated late.
struct SoftHitFarQuietLimits
{
    static constexpr int softHitQuietReachMs = 4;
    static constexpr float softHitFarQuietShare = 0.15f;
};

template <typename Tracker>
bool isDarkSoftHitSoFar (const Tracker& t, float effectiveThreshold, float thresholdAmp, float lowEnv, float midEnv, float highEnv,
                         int window1Ms) noexcept
{
    // A tracker dated to its own front whose trigger came near enough the threshold, whose input
    // rose over the threshold and has not jumped to a body's level at once, with the low band leading
    // (a kick's body; a snare's is brighter).
    const auto bodyBuilds = t.frontTrackerInputBodySample < 0
                            || t.frontTrackerInputBodySample - t.frontTrackerInputOverThresholdSample >= (int64_t) SoftHitLimits::softHitBodyBuildMs * window1Ms;
    return t.frontTrackerOwnOnset
           && t.frontTrackerPeakSignal >= SoftHitLimits::softHitShareOfThreshold * effectiveThreshold
           && t.frontTrackerInputPeak >= thresholdAmp
           && lowEnv >= std::max (midEnv, highEnv)
           && bodyBuilds;
}

template <typename Tracker, typename Rates, typename InputPeakAt>
int64_t softHitBodyAttack (bool darkSoftHitSoFar, const Tracker& t, int64_t now, float triggerSignal, int maxBack, const Rates& rates,
                           InputPeakAt inputPeakAt) noexcept
{
    // Such a tracker's input reached a soft hit's body level within the body hold of its front, while
    // the trigger signal fell back, out of quiet ahead of the front. The hit is dated to where it rose
    // out of that quiet; -1 when the tracker holds no such hit.
    if (! darkSoftHitSoFar || t.frontTrackerInputBodySample < 0 || t.frontTrackerOnsetSample < 0
        || now - t.frontTrackerOnsetSample > rates.longestRisingFrontTracker
        || triggerSignal > SoftHitLimits::softHitTriggerFallenShare * t.frontTrackerPeakSignal)
        return -1;

    const auto frontBack = (int) std::min ((int64_t) maxBack, now - t.frontTrackerOnsetSample);

    // The newest millisecond ahead of the front, within the reach, whose input stays below the level.
    const auto quietEdgeWithin = [&] (int reachMs, float level)
    {
        const auto oldest = std::min (maxBack, frontBack + (1 + reachMs) * rates.window1Ms);

        for (int b = frontBack + 1, run = 0; b <= oldest; ++b)
        {
            run = inputPeakAt (b) < level ? run + 1 : 0;

            if (run >= rates.window1Ms)
                return b - rates.window1Ms + 1;
        }

        return -1;
    };

    auto quietEdge = quietEdgeWithin (0, SoftHitLimits::softHitQuietAheadShare * t.frontTrackerInputPeak);

    if (quietEdge < 0)
        quietEdge = quietEdgeWithin (SoftHitFarQuietLimits::softHitQuietReachMs, SoftHitFarQuietLimits::softHitFarQuietShare * t.frontTrackerInputPeak);

    if (quietEdge < 0)
        return -1;

    auto attackBack = frontBack;

    for (int b = quietEdge - 1; b > frontBack; --b)
    {
        if (inputPeakAt (b) >= SoftHitLimits::softHitAttackShareOfBody * t.frontTrackerInputPeak)
        {
            attackBack = b;
            break;
        }
    }

    return now - attackBack;
}

// A kick whose beater first pushes the head in one slow lobe, some milliseconds long and far below
// the body, starts a tracker on that push while its input is still under the threshold. Its trigger
// signal reaches the threshold only on the body's second or third half-cycle, after the body hold
// counted from the push; the tracker has expired by then, no new one starts on the same front, and
// the hit sounds on its main swing some 30 ms in, out of the look-ahead's reach. A tracker on such a
// dark front counts its life from where its input first reached the threshold, when that came at
// most slowLeadLifeMs after its start: with the body hold after it, the hit is still accepted within
// the look-ahead and can be dated to its front.
struct SlowLeadLimits
{
    static constexpr int slowLeadLifeMs = 6;
    // The lead lasts at least this long before the input reaches the threshold: a click or a body that
    // gets there within a millisecond or so of the tracker's start is no slow push, and its tracker keeps
    // the usual life.
    static constexpr int slowLeadLeastMs = 2;
};

template <typename Tracker, typename Rates>
int64_t trackerLifeStart (const Tracker& t, float lowEnv, float midEnv, float highEnv, const Rates& rates) noexcept
{
    // A tracker that started on a slow lead of a dark front lives from where its input reached the
    // threshold; any other from its start. Its whole life stays within the look-ahead (a short one in
    // live mode leaves little room for the move).
    const auto darkOwnFront = t.frontTrackerOwnOnset && lowEnv >= std::max (midEnv, highEnv);
    const auto crossedAfterStart = t.frontTrackerInputOverThresholdSample - t.frontTrackerStartSample;
    const auto longestMove = std::min (SlowLeadLimits::slowLeadLifeMs * rates.window1Ms, rates.lookAheadSamples - rates.longestRisingFrontTracker);
    return darkOwnFront && crossedAfterStart >= (int64_t) SlowLeadLimits::slowLeadLeastMs * rates.window1Ms && crossedAfterStart <= (int64_t) longestMove
               ? t.frontTrackerInputOverThresholdSample
               : t.frontTrackerStartSample;
}

// A tracker that followed only a weak sound hands over, as it expires, to a rise out of that
// sound's level that began at most this many milliseconds earlier.
struct HandOverLimits
{
    static constexpr int handOverReachMs = 3;
};

inline bool handsOverToRise (int64_t now, const FrontHistory& m, int64_t trackerStart, float triggerSignal, float effectiveThreshold,
                             int window1Ms) noexcept
{
    // A hat or bleed a few milliseconds ahead of a hit starts a tracker, and its novelty lifts the
    // slow novelty envelope so far that the hit's own front score stays flat through its attack:
    // once that tracker expires, no tracker can start on the hit, and a clearly played hit is
    // missed. A tracker whose trigger signal stayed at a weak sound's level until a rise out of it
    // began just now hands over to that rise as a new tracker would. A weak sound that stays weak,
    // or a hit's own tail (whose trigger signal was not weak), hands over nothing.
    const auto riseStart = m.lastWeakTriggerSample;
    const auto roseJustNow = riseStart >= 0 && now - riseStart <= (int64_t) HandOverLimits::handOverReachMs * window1Ms
                             && riseStart - trackerStart >= window1Ms;

    return ! (! roseJustNow || m.frontTriggerPeakBeforeJump >= TriggerLevels::weakFrontShareOfThreshold * effectiveThreshold
              || triggerSignal <= m.frontTriggerPeakBeforeJump);
}

// The input level around an accepted hit's attack reaches at least this share of the level around
// its tracker's strongest novelty when both belong to the one sound.
struct RetriggerLimits
{
    static constexpr float ownAttackShareOfFrontLevel = 0.45f;
};

// An accepted hit may be dated back to its own attack more than the retrigger time before the front
// its tracker followed (a soft attack whose body crossed the threshold later). That front goes on
// after the acceptance and starts new candidates at once: timed from the attack alone, the same
// front would pass as a new hit. Then the retrigger time runs from the tracker's strongest novelty.
inline int64_t retriggerReference (const FrontHistory& m) noexcept
{
    return std::max (m.lastAcceptedOnset, m.lastAcceptedPeakSample);
}

template <typename PeakAroundAt>
bool attackBelongsToFront (int attackBack, int64_t peakSample, int64_t now, int maxBack, PeakAroundAt peakAroundAt) noexcept
{
    // A drum's own attack carries a good share of the level its body reaches; a weak sound the
    // onset was dated onto (bleed, a tail ahead of the hit) stays far below a hit that follows
    // it, and that hit's front is a new hit.
    if (peakSample < 0)
        return false;

    const auto peakBack = (int) std::min ((int64_t) maxBack, std::max ((int64_t) 0, now - peakSample));
    return peakAroundAt (attackBack) >= RetriggerLimits::ownAttackShareOfFrontLevel * peakAroundAt (peakBack);
}

// A soft kick whose body swells for some 20 ms (a long first half-cycle at two fifths of the body)
// is dated back to its own attack when the body crosses the threshold, and the front its tracker
// followed goes on to start new candidates at once. Its attack stays below the share of the body's
// level that makes an attack the front's own (ownAttackShareOfFrontLevel), as a weak sound ahead of a
// hit does; yet it is the same hit when the attack reaches this share of that level and rises into
// the body without a break: no two successive milliseconds from the attack to the front's strongest
// novelty stay below this share of the level reached so far. Bleed or a tail ahead of a hit fades
// before the hit rises. Both the attack and the body are dark, below this high share: a hat or a
// snare's bleed ahead of a kick is brighter, and so is a snare's own front after a kick's bleed.
struct SwellingBodyLimits
{
    static constexpr float swellAttackShareOfFrontLevel = 0.3f;
    static constexpr float swellBreakShareOfLevel = 0.5f;
    static constexpr float swellFrontHighShareMax = 0.35f;
};

template <typename PeakAroundAt, typename InputPeakAt, typename HighPeakAt>
bool attackSwellsIntoFront (int attackBack, int64_t peakSample, int64_t now, int maxBack, int window1Ms, PeakAroundAt peakAroundAt,
                            InputPeakAt inputPeakAt, HighPeakAt highPeakAt) noexcept
{
    if (peakSample < 0)
        return false;

    const auto peakBack = (int) std::min ((int64_t) maxBack, std::max ((int64_t) 0, now - peakSample));

    if (peakBack >= attackBack
        || peakAroundAt (attackBack) < SwellingBodyLimits::swellAttackShareOfFrontLevel * peakAroundAt (peakBack))
        return false;

    float level = 0.0f, previous = 0.0f;

    for (int b = attackBack; b > peakBack; b -= window1Ms)
    {
        const auto millisecond = onsetsearch::peakBetween (std::max (peakBack, b - window1Ms) + 1, b, inputPeakAt);

        if (std::max (previous, millisecond) < SwellingBodyLimits::swellBreakShareOfLevel * level)
            return false;

        level = std::max (level, millisecond);
        previous = millisecond;
    }

    return onsetsearch::highShareOfMillisecond (attackBack, window1Ms, inputPeakAt, highPeakAt) <= SwellingBodyLimits::swellFrontHighShareMax
        && onsetsearch::highShareOfMillisecond (peakBack, window1Ms, inputPeakAt, highPeakAt) <= SwellingBodyLimits::swellFrontHighShareMax;
}
} // namespace fronttracker
