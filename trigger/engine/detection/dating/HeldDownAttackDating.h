#pragma once
#include "detection/OnsetSearchReads.h"
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>

// Dating steps for a hit whose attack the sustain suppressor held down: the walk back through the
// held-down highs to where the attack began, a stick's first stroke ahead of the body, and a kick's
// first lobe that reopened the suppressor itself.
namespace onsetsearch
{
// A new attack inside the suppressed tail of a hit reaches the detector input late (at the
// suppressor's reopen, or at the body after a click). The high-passed input ahead of the
// suppressor shows it where it began: the onset moves back to the start of the high-passed
// region it lies in, when that region rises out of a quiet stretch within the reach.
struct HiddenAttackLimits
{
    static constexpr float attackShareOfPeak = 0.6f;
    static constexpr float hiddenAttackGain = 0.5f;   // the suppressor held the attack at least 6 dB down

    // The share is of the high-passed peak from the onset to now. A hit placed at the suppressor's
    // reopen has only a few samples there, and the peak of a few samples of a high-passed signal is
    // whatever phase they caught; the region is then also measured against the peak over the newest
    // peakSpan samples, and the older of the two held-down region starts is the attack.
    //
    // An attack can break off for a moment: a snare's first stroke or a stick's click, then a
    // quieter stretch of a millisecond or so, then the body that opened the suppressor. The region
    // goes on past such a dip (shorter than this many quiet runs) when the sound beyond it carries
    // this share of the input level of the hit's newest quiet run: the hit's own first stroke does,
    // while a hat or bleed ahead of the hit, bright enough for the high-passed level but weak, does
    // not, and the region ends at the dip.
    static constexpr int attackDipQuietRuns = 2;
    static constexpr float beyondDipShareOfInput = 0.4f;

    // A walk that the reach ends inside high-passed activity that never fell quiet for long (a hat, a
    // noisy tail, bleed going on ahead of the hit) stops at its first quiet run. That region is the
    // hit's hidden attack only when its first millisecond shows one: a region whose first millisecond
    // stays below these shares of the hit's input level and high-passed peak so far is the background
    // the hit rose out of, and the onset stays where it was.
    static constexpr float busyRegionStartShareOfInput = 0.25f;
    static constexpr float busyRegionStartShareOfHigh = 0.9f;
};

template <typename AttackPeakAt, typename InputPeakAt>
int datedToAttackStart (int back, int reach, int quietRun, int peakSpan, float beyondDipFloor, AttackPeakAt attackPeakAt,
                        InputPeakAt inputPeakAt) noexcept
{
    const auto level = HiddenAttackLimits::attackShareOfPeak * peakOver (std::max (back, peakSpan), attackPeakAt);
    int start = back, startBeforeDip = -1;
    float beyondDip = 0.0f;

    for (int b = back, below = 0; b <= reach; ++b)
    {
        if (attackPeakAt (b) >= level)
        {
            if (startBeforeDip >= 0)
                beyondDip = std::max (beyondDip, inputPeakAt (b));

            start = b;
            below = 0;
        }
        else if (++below >= quietRun)
        {
            if (startBeforeDip < 0)
                startBeforeDip = start;

            if (below >= HiddenAttackLimits::attackDipQuietRuns * quietRun)
                return beyondDip >= beyondDipFloor ? start : startBeforeDip;
        }
    }

    // The reach ended the walk: at the region's first quiet run, or it runs on into an earlier sound.
    if (startBeforeDip < 0)
        return back;

    const auto startNewest = std::max (1, startBeforeDip - quietRun);
    const auto inputAtStart = peakBetween (startNewest, startBeforeDip, inputPeakAt);
    const auto highAtStart = peakBetween (startNewest, startBeforeDip, attackPeakAt);
    const auto background = inputAtStart < HiddenAttackLimits::busyRegionStartShareOfInput * peakOver (back, inputPeakAt)
                            && highAtStart < HiddenAttackLimits::busyRegionStartShareOfHigh * peakOver (back, attackPeakAt);
    return background ? back : startBeforeDip;
}

// A snare's stick can strike a first stroke ahead of the body: a stroke at a fifth or a quarter of
// the hit's peak, a dip of a millisecond or less, then the body. Under a previous hit's tail the
// walk above ends at the body's start, as the stroke's high-passed level stays below the body's.
// A region start that the suppressor held down moves on to such a stroke when
//  - the input stays below this share of its peak since the region start (the body, not yet at
//    its own peak) for at least this long, beginning within this time of the region start: the
//    dip between stroke and body;
//  - within this span beyond the dip the input reaches this share of that peak: the stroke;
//  - the stroke's high-passed peak reaches this share of the body's: the last of a tail, or a
//    kick's bleed, ahead of the hit is dark;
//  - the stroke rises out of a quieter sound: the millisecond ahead of it stays below this share
//    of it. A bump in a loud tail ahead of a hit whose own attack the walk already found does not.
// The stroke begins at the oldest sample reaching this share of its peak before a gap this long.
struct StrokeDipLimits
{
    static constexpr float strokeDipShareOfPeak = 0.3f;
    static constexpr float strokeDipMinMs = 0.5f;
    static constexpr float strokeDipReachMs = 2.0f;
    static constexpr float strokeSpanMs = 2.5f;
    static constexpr float strokeShareOfPeak = 0.5f;
    static constexpr float strokeHighShareOfBody = 0.5f;
    static constexpr float strokeAheadShareMax = 0.6f;
    static constexpr float strokeStartShare = 0.5f;
    static constexpr float strokeGapMs = 0.25f;
    // A snare whose body is dark for a snare (its first millisecond's high share within these bounds:
    // brighter than a kick's body, darker than a snare's crack) rings up out of a soft dark stroke, a
    // few low cycles well ahead of the crack. Accepted early in the body, the peak so far is small, so
    // such a stroke need only reach this share of it, and the millisecond ahead of it (the tail the
    // hit lands in) may reach this share of the stroke.
    static constexpr float darkBodyHighShareMin = 0.3f;
    static constexpr float darkBodyHighShareMax = 0.5f;
    static constexpr float darkBodyStrokeShareOfPeak = 0.45f;
    static constexpr float darkBodyStrokeAheadShareMax = 0.8f;
};

// The newest sample of the dip between a first stroke and the body, or -1 without one.
template <typename InputPeakAt>
int endOfStrokeDip (int back, int reach, int window1Ms, float dipLevel, InputPeakAt inputPeakAt) noexcept
{
    const auto dipRun = samplesOfMs (StrokeDipLimits::strokeDipMinMs, window1Ms);
    const auto dipLatest = back + samplesOfMs (StrokeDipLimits::strokeDipReachMs, window1Ms);
    int b = back, below = 0;

    for (; b <= reach && below < dipRun; ++b)
    {
        if (inputPeakAt (b) < dipLevel)
            ++below;
        else if (b > dipLatest)
            return -1;
        else
            below = 0;
    }

    if (below < dipRun)
        return -1;

    while (b <= reach && inputPeakAt (b) < dipLevel)
        ++b;

    return b - 1;
}

// Where the stroke whose peak lies at the given offset begins, or -1 when it runs on to the end
// of the span and so has no start of its own within it.
template <typename InputPeakAt>
int startOfStroke (int strokeAt, int spanEnd, int window1Ms, InputPeakAt inputPeakAt) noexcept
{
    const auto startLevel = StrokeDipLimits::strokeStartShare * inputPeakAt (strokeAt);
    const auto gap = samplesOfMs (StrokeDipLimits::strokeGapMs, window1Ms);
    int start = strokeAt, below = 0;

    for (int k = strokeAt; k <= spanEnd && below < gap; ++k)
    {
        if (inputPeakAt (k) >= startLevel)
        {
            start = k;
            below = 0;
        }
        else
        {
            ++below;
        }
    }

    return below < gap ? -1 : start;
}

template <typename AttackPeakAt, typename InputPeakAt>
int datedToFirstStroke (int back, int reach, int window1Ms, AttackPeakAt attackPeakAt, InputPeakAt inputPeakAt) noexcept
{
    const auto peak = peakOver (back, inputPeakAt);
    const auto dipEnd = endOfStrokeDip (back, reach, window1Ms, StrokeDipLimits::strokeDipShareOfPeak * peak, inputPeakAt);

    if (dipEnd < 0)
        return back;

    const auto spanEnd = std::min (reach, dipEnd + 1 + samplesOfMs (StrokeDipLimits::strokeSpanMs, window1Ms));
    float stroke = 0.0f;
    int strokeAt = -1;

    for (int k = dipEnd + 1; k <= spanEnd; ++k)
    {
        if (inputPeakAt (k) > stroke)
        {
            stroke = inputPeakAt (k);
            strokeAt = k;
        }
    }

    const auto bodyHighShare = highShareOfMillisecond (back, window1Ms, inputPeakAt, attackPeakAt);
    const auto darkBody = bodyHighShare >= StrokeDipLimits::darkBodyHighShareMin && bodyHighShare <= StrokeDipLimits::darkBodyHighShareMax;

    if (strokeAt < 0 || stroke < (darkBody ? StrokeDipLimits::darkBodyStrokeShareOfPeak : StrokeDipLimits::strokeShareOfPeak) * peak)
        return back;

    const auto start = startOfStroke (strokeAt, spanEnd, window1Ms, inputPeakAt);

    if (start < 0)
        return back;

    float ahead = 0.0f, highStroke = 0.0f;

    for (int k = start + 1; k <= std::min (reach, start + window1Ms); ++k)
        ahead = std::max (ahead, inputPeakAt (k));

    for (int k = start; k >= dipEnd; --k)
        highStroke = std::max (highStroke, attackPeakAt (k));

    const auto risesOutOfQuiet = ahead < (darkBody ? StrokeDipLimits::darkBodyStrokeAheadShareMax : StrokeDipLimits::strokeAheadShareMax) * stroke;
    const auto bright = highStroke >= StrokeDipLimits::strokeHighShareOfBody * peakOver (back, attackPeakAt);
    return risesOutOfQuiet && bright ? start : back;
}

template <typename AttackPeakAt, typename InputPeakAt, typename GainAt>
int datedToHiddenAttack (int back, int reach, int quietRun, AttackPeakAt attackPeakAt, InputPeakAt inputPeakAt,
                         GainAt gainAt) noexcept
{
    if (reach <= back)
        return back;

    const auto beyondDipFloor = HiddenAttackLimits::beyondDipShareOfInput * peakOver (std::max (back, quietRun), inputPeakAt);
    const auto fromOnsetPeak = datedToAttackStart (back, reach, quietRun, 0, beyondDipFloor, attackPeakAt, inputPeakAt);
    const auto fromRecentPeak = datedToAttackStart (back, reach, quietRun, quietRun, beyondDipFloor, attackPeakAt, inputPeakAt);
    const auto held = [&gainAt] (int b) { return gainAt (b) < HiddenAttackLimits::hiddenAttackGain; };
    const auto older = std::max (fromOnsetPeak, fromRecentPeak);
    const auto newer = std::min (fromOnsetPeak, fromRecentPeak);

    const auto hidden = held (older) ? older : (held (newer) ? newer : back);

    if (! held (hidden))
        return hidden;

    const auto stroke = datedToFirstStroke (hidden, reach, quietRun, attackPeakAt, inputPeakAt);
    return held (stroke) ? stroke : hidden;
}

// The held-down walk can run on through a kick's body that builds up over its half-cycles (see
// below) to its first, weak half-cycle, which stays below a tenth of the hit's own peak: the hit
// reaches a tenth of its peak a half-cycle later, and the onset lands some 3 ms early. A region
// start the walk found (away from the onset it began at) moves on to the start of the next
// half-cycle when
//  - the input over this long from the region start stays below this share of the hit's peak so
//    far: a half-cycle that weak and that long; a drum's own attack is louder within it;
//  - the millisecond ahead of the region start stays below this share of the region's first
//    millisecond: the half-cycle rises out of quiet. Where the walk stopped inside louder sound (a
//    tail or bleed going on), the region start is the attack rising out of it and stays;
//  - walking towards the onset, the input (its peak over a quarter millisecond) falls below this
//    share of the half-cycle's peak within this time, and rises back to it within this time:
//    the zero crossing to the next half-cycle, which begins ahead of the walk's starting onset.
struct WeakFirstHalfCycleLimits
{
    static constexpr float weakHalfCycleMs = 2.0f;
    static constexpr float weakHalfCycleShareOfPeak = 0.35f;
    static constexpr float weakHalfCycleAheadShareMax = 0.5f;
    static constexpr float halfCycleCrossingShare = 0.35f;
    static constexpr float weakHalfCycleMaxMs = 4.0f;
    static constexpr float halfCycleCrossingMaxMs = 1.0f;
};

template <typename InputPeakAt>
int pastWeakFirstHalfCycle (int regionStart, int walkStart, int earliestBack, int window1Ms, InputPeakAt inputPeakAt) noexcept
{
    if (regionStart <= walkStart)
        return regionStart;

    const auto span = samplesOfMs (WeakFirstHalfCycleLimits::weakHalfCycleMs, window1Ms);

    if (peakBetween (std::max (1, regionStart - span), regionStart, inputPeakAt)
        >= WeakFirstHalfCycleLimits::weakHalfCycleShareOfPeak * peakOver (regionStart, inputPeakAt))
        return regionStart;

    if (peakBetween (regionStart + 1, std::min (earliestBack, regionStart + window1Ms), inputPeakAt)
        >= WeakFirstHalfCycleLimits::weakHalfCycleAheadShareMax * peakBetween (std::max (1, regionStart - window1Ms), regionStart, inputPeakAt))
        return regionStart;

    const auto quarterPeakAt = [&] (int b) { return quarterMsPeakAt (b, earliestBack, window1Ms, inputPeakAt); };
    const auto halfCycleEnd = std::max (walkStart, regionStart - samplesOfMs (WeakFirstHalfCycleLimits::weakHalfCycleMaxMs, window1Ms));
    float halfCycle = 0.0f;
    int b = regionStart;

    for (; b > halfCycleEnd && ! (halfCycle > 0.0f && quarterPeakAt (b) < WeakFirstHalfCycleLimits::halfCycleCrossingShare * halfCycle); --b)
        halfCycle = std::max (halfCycle, inputPeakAt (b));

    if (b <= halfCycleEnd)
        return regionStart;

    const auto crossingEnd = std::max (walkStart, b - samplesOfMs (WeakFirstHalfCycleLimits::halfCycleCrossingMaxMs, window1Ms));

    while (b > crossingEnd && quarterPeakAt (b) < WeakFirstHalfCycleLimits::halfCycleCrossingShare * halfCycle)
        --b;

    return b > crossingEnd ? b : regionStart;
}

// A kick whose first lobe rises slowly reopens the suppressor on that lobe, while the search's
// strongest novelty (and so its onset) lies on the body a few ms later. Such an onset moves to
// the reopen, where the held-down walk above dates the attack, when the millisecond from the
// reopen on is the hit's own attack:
//  - the reopen lies at least this long and within this time before the onset;
//  - its high-passed peak reaches this share of the hit's: the click, not a tail's last rumble
//    or the bleed ahead of the hit, which bring little of the hit's highs;
//  - its broadband peak reaches this share of the hit's: not the weak front of a sound ahead;
//  - it stays dark, below this high share: a hat or a snare's noise ahead of a hit is brighter.
struct OwnReopenLimits
{
    static constexpr float reopenLeadMinMs = 0.5f;
    static constexpr float reopenLeadMaxMs = 4.0f;
    static constexpr float reopenHighShareOfPeak = 0.4f;
    static constexpr float reopenShareOfPeak = 0.2f;
    static constexpr float reopenHighShareMax = 0.5f;
};

template <typename AttackPeakAt, typename InputPeakAt, typename GainAt>
int datedToOwnReopen (int back, int earliestBack, int window1Ms, AttackPeakAt attackPeakAt, InputPeakAt inputPeakAt,
                      GainAt gainAt) noexcept
{
    const auto limit = std::min (earliestBack, back + samplesOfMs (OwnReopenLimits::reopenLeadMaxMs, window1Ms));

    if (gainAt (back) < HiddenAttackLimits::hiddenAttackGain)
        return back;

    int open = back;

    while (open < limit && gainAt (open + 1) >= HiddenAttackLimits::hiddenAttackGain)
        ++open;

    if (open >= limit || open - back < samplesOfMs (OwnReopenLimits::reopenLeadMinMs, window1Ms))
        return back;

    float level = 0.0f, highLevel = 0.0f;

    for (int b = open; b >= std::max (1, open - window1Ms + 1); --b)
    {
        level = std::max (level, inputPeakAt (b));
        highLevel = std::max (highLevel, attackPeakAt (b));
    }

    const auto ownClick = highLevel >= OwnReopenLimits::reopenHighShareOfPeak * peakOver (open, attackPeakAt);
    const auto ownLevel = level >= OwnReopenLimits::reopenShareOfPeak * peakOver (open, inputPeakAt);
    const auto dark = level > 0.0f && highLevel <= OwnReopenLimits::reopenHighShareMax * level;
    return ownClick && ownLevel && dark ? open + 1 : back;
}

// A soft hit whose body reopened the suppressor began at its own attack, a click some ms before
// the body. Only the hit placed within this time of that reopen moves there, and only when the
// click is the brightest part of it: its high-passed peak (over this time from its last rise)
// outshines the body's (from this time before the reopen to a millisecond after it) by this much.
// A hit after a hat or bleed brings more high-passed level at its own attack than the hat or bleed
// ahead of it did.
struct BodyReopenAttackBounds
{
    static constexpr int nearOnsetMs = 3;
    static constexpr int clickPeakMs = 2;
    static constexpr int bodyAfterReopenMs = 2;
    static constexpr float clickOverBody = 1.5f;
};

// The suppressor's marks, as back offsets: where the body reopened it, and where that hit's attack
// began and last rose in the high-passed input.
template <typename AttackPeakAt>
int datedToBodyReopenAttack (int back, int64_t reopenBack, int64_t attackBack, int riseBack, int earliestBack, int window1Ms,
                             AttackPeakAt attackPeakAt) noexcept
{
    if (std::abs (reopenBack - (int64_t) back) > (int64_t) window1Ms * BodyReopenAttackBounds::nearOnsetMs || attackBack <= back
        || attackBack > earliestBack)
        return back;

    const auto click = peakBetween (std::max (1, riseBack - window1Ms * BodyReopenAttackBounds::clickPeakMs), riseBack, attackPeakAt);
    const auto body = peakBetween (std::max (1, (int) reopenBack - window1Ms * BodyReopenAttackBounds::bodyAfterReopenMs),
                                   std::min ((int) reopenBack + window1Ms, earliestBack), attackPeakAt);
    return click >= BodyReopenAttackBounds::clickOverBody * body ? (int) attackBack : back;
}
} // namespace onsetsearch
