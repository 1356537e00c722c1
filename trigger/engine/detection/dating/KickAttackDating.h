#pragma once
#include "detection/OnsetSearchReads.h"
#include <algorithm>
#include <cmath>

// Dating steps for a kick's own attack: where the input reaches a share of the hit's peak, a beater's
// click ahead of the body, a head's first lobe, a body that builds up over its half-cycles, and a front held ahead of the body
// (the dark lead cycles of electronic kicks are in DarkLeadDating.h).
namespace onsetsearch
{
// The search's onset can lie on an earlier, quieter front that merged with the hit: bleed from
// another drum, or a ringing tail. The hit's own attack is where the input first reaches this
// share of the hit's peak so far; the onset only ever moves later, towards the accepting sample.
struct OwnAttackLimits
{
    static constexpr float ownAttackShareOfPeak = 0.3f;
    // A hit accepted a fraction of a millisecond into its attack has not reached its peak: a share of
    // the little that arrived so far also lies on a weak sound ahead of it (a drum's pre-attack noise,
    // bleed). When the input jumped to the peak so far within the jump time, out of a level that stayed
    // below this share of that peak, the hit's own attack lies within the jump. (A drum body rises
    // over milliseconds, not within the jump time, so a click ahead of it stays the attack.)
    static constexpr float jumpFloorShareOfPeak = 0.4f;
    // A loud hit can be accepted at its very first samples, as soon as its input reaches the level the
    // tracker needs: its peak so far is then about the effective threshold, not the hit's peak, and a
    // share of it also lies on weak sound ahead of the hit (a drum's own pre-attack noise, bleed) that
    // stayed below the threshold. A peak so far that lies within the jump time and stays below this
    // share of the effective threshold is such a start: the hit's own attack lies within the jump.
    static constexpr float firstSamplesShareOfThreshold = 1.0f;
    // A hit accepted a little later, its peak so far below this multiple of that level, is such a
    // start too when the input stayed below this share of its peak so far for this long ahead of the
    // jump: the attack jumped out of the weak sound, where a drum's own first stroke or a rising body
    // carries on into the jump at a good share of it.
    static constexpr float firstSamplesPeakOverLevelMax = 2.0f;
    static constexpr float quietAheadOfJumpShareOfPeak = 0.3f;
    static constexpr float quietAheadOfJumpMs = 0.5f;
};

template <typename InputPeakAt>
int datedToOwnAttack (int back, int jumpSamples, float firstSamplesLevel, int quietAheadSamples, InputPeakAt inputPeakAt) noexcept
{
    float peak = 0.0f;
    int peakBack = back;

    for (int b = back; b >= 1; --b)
    {
        if (inputPeakAt (b) > peak)
        {
            peak = inputPeakAt (b);
            peakBack = b;
        }
    }

    const auto jumpStart = std::min (back, peakBack + jumpSamples);
    float beforeJump = 0.0f;

    for (int b = back; b > jumpStart; --b)
        beforeJump = std::max (beforeJump, inputPeakAt (b));

    const auto level = OwnAttackLimits::ownAttackShareOfPeak * peak;
    float aheadOfJump = 0.0f;

    for (int b = std::min (back, jumpStart + quietAheadSamples); b > jumpStart; --b)
        aheadOfJump = std::max (aheadOfJump, inputPeakAt (b));

    const auto quietAheadOfJump = peak < OwnAttackLimits::firstSamplesPeakOverLevelMax * firstSamplesLevel
                                  && aheadOfJump < OwnAttackLimits::quietAheadOfJumpShareOfPeak * peak;
    const auto firstSamples = peakBack <= jumpSamples && (peak < firstSamplesLevel || quietAheadOfJump);
    const auto from = beforeJump < OwnAttackLimits::jumpFloorShareOfPeak * peak || firstSamples ? jumpStart : back;

    // The newest sample counts too: a hit accepted on the first sample of its attack has nothing
    // else at the share, and would otherwise keep the search's onset on the sound ahead of it.
    for (int b = from; b >= 1; --b)
        if (inputPeakAt (b) >= level)
            return b;

    return back;
}

// A soft kick begins with its beater click: a few ms at a tenth to a quarter of the hit's peak, a
// dip, then the body. The click stays below the share above, so the re-dating would walk past it to
// the body. A front keeps its start as the hit's attack when
//  - its 30 % point lies these ms after it and its first millisecond reaches this share of the peak so far;
//  - the click is not hat-bright (bleed of a hat or snare ahead of a kick is brighter);
//  - the click shows in the hit's highs (a kick's bleed ahead of a snare is all but absent from them);
//  - the sound at the 30 % point is dark: a kick's body, not a snare's attack out of its own noise;
//    or the front itself is dark (below).
// Brightness is the high-passed peak over the broadband peak of a millisecond.
struct BeaterClickLimits
{
    static constexpr float beaterClickShareOfPeak = 0.11f;
    static constexpr int beaterClickLeadMinMs = 3;
    static constexpr int beaterClickLeadMaxMs = 6;
    static constexpr float beaterClickHighShareMax = 0.45f;
    static constexpr float clickShareOfHighPeak = 0.05f;
    static constexpr float kickBodyHighShareMax = 0.3f;
    // A beater leaves some highs on the body it starts: a body all but free of them (a low tone swelling
    // up, the hit's peak still to come) has no click ahead of it, and its first low half-cycle, at a
    // tenth to a fifth of the body so far, lies ahead of where the hit reaches a tenth of its peak.
    static constexpr float beaterClickBodyHighShareMin = 0.07f;
    // Some kicks carry their beater click on the body, which is then as bright as a snare's attack;
    // they begin with a dark front (the head moving ahead of the click) that still shows clearly in
    // the hit's highs. A snare's front, bleed or its own noise, is brighter or all but absent there.
    static constexpr float darkFrontHighShareMax = 0.3f;
    static constexpr float darkFrontShareOfHighPeak = 0.15f;
};

template <typename InputPeakAt, typename AttackPeakAt>
bool beginsWithBeaterClick (int back, int ownAttack, int window1Ms, InputPeakAt inputPeakAt, AttackPeakAt attackPeakAt) noexcept
{
    const auto lead = back - ownAttack;

    if (lead < BeaterClickLimits::beaterClickLeadMinMs * window1Ms || lead > BeaterClickLimits::beaterClickLeadMaxMs * window1Ms)
        return false;

    float peak = 0.0f, click = 0.0f, highPeak = 0.0f, highClick = 0.0f;

    for (int b = back; b >= 1; --b)
    {
        peak = std::max (peak, inputPeakAt (b));
        highPeak = std::max (highPeak, attackPeakAt (b));

        if (b >= back - window1Ms)
        {
            click = peak;
            highClick = highPeak;
        }
    }

    const auto clickHighShare = highShareOfMillisecond (back, window1Ms, inputPeakAt, attackPeakAt);
    const auto darkFront = clickHighShare <= BeaterClickLimits::darkFrontHighShareMax && highClick >= BeaterClickLimits::darkFrontShareOfHighPeak * highPeak;

    const auto bodyHighShare = highShareOfMillisecond (ownAttack, window1Ms, inputPeakAt, attackPeakAt);
    return click >= BeaterClickLimits::beaterClickShareOfPeak * peak
        && highClick >= BeaterClickLimits::clickShareOfHighPeak * highPeak
        && clickHighShare <= BeaterClickLimits::beaterClickHighShareMax
        && bodyHighShare >= BeaterClickLimits::beaterClickBodyHighShareMin
        && (darkFront || bodyHighShare <= BeaterClickLimits::kickBodyHighShareMax);
}

// Some kicks move their head ahead of the beater: a first lobe at a third or more of the hit's
// peak so far, a dip, then the body some 3-5 ms later. When the search's onset lies on the body,
// the walk above has nothing to walk back to; the lobe is the hit's attack when
//  - it lies within this reach of the search's onset, beyond a dip within this time of the
//    body's 30 % point where the input (its peak over a quarter millisecond) stays below this
//    share of the lobe, and the lobe's peak lies within this span beyond the dip;
//  - it reaches the own-attack share of the hit's peak so far;
//  - it rises out of a quieter sound: it begins at the oldest sample reaching this share of its
//    peak before a gap this long, and the millisecond ahead of that stays below this share of it;
//  - it carries a little of its beater in the highs, within these high shares: the last cycles of
//    a tail or a kick's bleed ahead of a hit are darker, a hat or a snare's noise brighter;
//  - the body is a kick's, darker than this high share (a snare's body is brighter).
struct FirstLobeLimits
{
    static constexpr float lobeReachMs = 6.0f;
    static constexpr float lobeDipReachMs = 3.0f;
    static constexpr float lobeDipShareOfLobe = 0.5f;
    static constexpr float lobeSpanMs = 4.0f;
    static constexpr float lobeStartShare = 0.4f;
    static constexpr float lobeGapMs = 0.25f;
    static constexpr float lobeAheadShareMax = 0.5f;
    static constexpr float lobeHighShareMin = 0.22f;
    static constexpr float lobeHighShareMax = 0.35f;
    static constexpr float lobeBodyHighShareMax = 0.27f;
    // A soft kick's lobe is barely louder than the hats bleeding over it, whose highs lift its high share
    // past a lobe's own. Such a lobe may carry up to this high share when the input stays below the
    // ahead share of it for this long before it: a lobe rising out of a stretch as long as itself. The
    // last cycle of a tail ahead of a hit, as bright with a hat on it, follows cycles of its own.
    static constexpr float quietLobeHighShareMax = 0.5f;
    static constexpr float quietLobeAheadMs = 4.0f;
    // A hit accepted within this time of its share point has only the body's first samples in the
    // millisecond that measures it: the steep edge out of the dip, of which the high-pass passes more
    // than of the body's cycles. Behind a quiet lobe (quietLobeAheadMs) and a deep dip (not a beater's
    // notch) such a body may carry up to this high share; a snare's body is brighter still, and a body
    // measured over more of its cycles keeps the kick's bound.
    static constexpr float bodyEdgeMs = 0.375f;
    static constexpr float bodyEdgeHighShareMax = 0.4f;
    // Other kicks hold their first lobe as a dark plateau up to the beater's click, which strikes a
    // millisecond or so ahead of the body: a short notch in the input, where the high-passed peak
    // outshines the broadband one. Such a dip need only fall below this share of the lobe (it stays at
    // this share or more: a deeper dip with bright remains is a zero crossing of a tail ahead of the hit),
    // and as the beater lies in the dip, the lobe itself need only carry this high share, measured from
    // its peak on back, not into the click.
    static constexpr float beaterDipHighShareMin = 1.0f;
    static constexpr float beaterDipShareOfLobe = 0.75f;
    static constexpr float beaterDipShareMin = 0.35f;
    static constexpr float beaterDipLobeHighShareMin = 0.15f;
};

// A soft kick whose head moves well ahead of the beater has a first lobe at a fifth to a quarter of
// its body, some 4 ms ahead of it, and may be accepted only once the body has swung through its
// first crest. The peak so far is then the body's own crest, not a peak still growing as for a hit
// accepted on its rise (of which a weak sound ahead of the hit takes a larger share), so the lobe
// need only reach this lower share of it when
//  - since the peak so far the input (its peak over a quarter millisecond) has fallen below this
//    share of it: the crest has passed;
//  - from the dip to the share point the input rises without a break, never falling below this
//    share of the highest it reached since the dip: the dip is the last one ahead of the body (a
//    kick whose first cycles swing at a fraction of its body has a louder lobe between them).
struct FirstLobeCrestLimits
{
    static constexpr float crestLobeShareOfPeak = 0.2f;
    static constexpr float crestPassedShareOfPeak = 0.25f;
    static constexpr float crestRiseBreakShare = 0.5f;
};

// Some kicks build their body up over the first cycles, each half-cycle louder than the one before
// (a tuned kick's head ringing up: some 7, 11, 29 % of the peak, which comes 20 ms in). The hit is
// accepted while the body is still growing, and the walk above lands on the first half-cycle that
// reaches the share of the peak so far, a half-cycle after the attack. The attack moves back to the
// start of the half-cycle ahead of it when
//  - the share point's half-cycle has ended and a louder one followed: the body was still building;
//  - the input (its peak over a quarter millisecond) stays below this share of the share level for
//    no longer than this between the two: a zero crossing, not a quiet stretch between two sounds;
//  - both half-cycles last from this to this long: a kick's body, not a snare's ring or the
//    cycles of a low tail;
//  - the half-cycle ahead peaks at this share of the share level or more (it did not reach the
//    level itself; a hit played so softly that it is accepted only near the body's peak sees it at
//    two fifths of that level), and the sound ahead of it, over as long again, stays between this share of its
//    peak and the peak: the body's first cycle rising out of the quiet, where the weak noise or
//    bleed that a fast attack rises out of is quieter still and a decaying tail ahead of a hit is louder;
//  - the share point's millisecond and the half-cycle ahead are dark, the latter with a little of
//    the beater in the highs, within these high shares: a snare's body is brighter, the low rumble
//    of a tail or bleed ahead of a kick darker.
struct BuildingBodyLimits
{
    static constexpr float buildCrossingShareOfLevel = 0.25f;
    static constexpr float buildCrossingMaxMs = 0.75f;
    static constexpr float buildHalfCycleMinMs = 1.25f;
    static constexpr float buildHalfCycleMaxMs = 3.5f;
    static constexpr float buildLobeShareOfLevel = 0.4f;
    static constexpr float buildAheadShareOfLobe = 0.45f;
    static constexpr float buildHighShareMax = 0.35f;
    static constexpr float buildLobeHighShareMin = 0.12f;
    // A hat ringing on over the body's first cycles brightens the half-cycle ahead as much as the sound
    // ahead of that: such a half-cycle may reach this high share when the millisecond ahead of it is
    // brighter still, at this high share or more (a snare's or a tail's sound ahead of a kick is darker).
    static constexpr float buildLobeUnderHatHighShareMax = 0.45f;
    static constexpr float buildUnderHatAheadHighShareMin = 0.5f;
};

// A lower-tuned kick builds its body up the same way at a lower pitch. On a track its tracker starts
// 110-220 ms after another hit on the louder half-cycle, where the search's onset and the share point
// sit together, a half-cycle after the attack: its half-cycles last longer than the bounds above allow
// and so do the zero crossings between them. The onset moves back to the start of the half-cycle ahead
// under the same conditions but these bounds, when the search's onset lies on the share point:
//  - the share point's half-cycle lasts longer than a tuned kick's (buildHalfCycleMaxMs) up to this
//    long, and the half-cycle ahead from this to as long;
//  - the crossing between them lasts longer than a tuned kick's (buildCrossingMaxMs) up to this long:
//    a half-cycle as long behind a short crossing is more often another kick's bleed under a snare;
//  - the half-cycle ahead peaks at this share of the share point's half-cycle or more: a weak dark
//    swing ahead of a kick's body is its lead, which the hit's 10 % point lies beyond;
//  - it rises out of the quiet ahead of the hit (the sound ahead of it stays below its peak), where a
//    tuned kick's first half-cycle follows a weaker one.
struct LowBuildingBodyLimits
{
    static constexpr float lowBuildHalfCycleMaxMs = 4.5f;
    static constexpr float lowBuildLobeHalfCycleMinMs = 2.0f;
    static constexpr float lowBuildCrossingMaxMs = 1.5f;
    static constexpr float lowBuildLobeShareOfSharePeak = 0.35f;
};

// The bounds a building body's half-cycles and crossings keep (see above).
struct BuildingBodyBounds
{
    float shareHalfCycleMinMs;
    float shareHalfCycleMaxMs;
    float lobeHalfCycleMinMs;
    float crossingMinMs;
    float crossingMaxMs;
    float aheadShareOfLobeMin;
    float lobeShareOfSharePeakMin;
};

constexpr BuildingBodyBounds tunedBuildingBody { BuildingBodyLimits::buildHalfCycleMinMs, BuildingBodyLimits::buildHalfCycleMaxMs, BuildingBodyLimits::buildHalfCycleMinMs, 0.0f,
                                                 BuildingBodyLimits::buildCrossingMaxMs, BuildingBodyLimits::buildAheadShareOfLobe, 0.0f };
constexpr BuildingBodyBounds lowBuildingBody { BuildingBodyLimits::buildHalfCycleMaxMs, LowBuildingBodyLimits::lowBuildHalfCycleMaxMs, LowBuildingBodyLimits::lowBuildLobeHalfCycleMinMs, BuildingBodyLimits::buildCrossingMaxMs,
                                               LowBuildingBodyLimits::lowBuildCrossingMaxMs, 0.0f, LowBuildingBodyLimits::lowBuildLobeShareOfSharePeak };

template <typename InputPeakAt, typename AttackPeakAt>
int datedToBuildingBodyWithin (int atShare, int earliestBack, int window1Ms, const BuildingBodyBounds& bounds, InputPeakAt inputPeakAt,
                               AttackPeakAt attackPeakAt) noexcept
{
    const auto quarterPeakAt = [&] (int b) { return quarterMsPeakAt (b, earliestBack, window1Ms, inputPeakAt); };

    const auto level = OwnAttackLimits::ownAttackShareOfPeak * peakOver (atShare, inputPeakAt);
    const auto crossing = BuildingBodyLimits::buildCrossingShareOfLevel * level;
    const auto halfCycleMin = samplesOfMs (bounds.lobeHalfCycleMinMs, window1Ms);
    const auto halfCycleMax = samplesOfMs (bounds.shareHalfCycleMaxMs, window1Ms);
    const auto crossingMax = samplesOfMs (bounds.crossingMaxMs, window1Ms);

    float sharePeak = 0.0f;
    int shareEnd = atShare;

    for (; shareEnd > 1 && inputPeakAt (shareEnd) >= crossing; --shareEnd)
        sharePeak = std::max (sharePeak, inputPeakAt (shareEnd));

    if (shareEnd <= 1 || peakOver (shareEnd, inputPeakAt) <= sharePeak)
        return atShare;

    const auto limit = std::min (earliestBack, atShare + halfCycleMax);
    int b = atShare;

    while (b < limit && quarterPeakAt (b) >= crossing)
        ++b;

    const auto crossingStart = b;

    while (b < limit && b - crossingStart <= crossingMax && quarterPeakAt (b) < crossing)
        ++b;

    if (b >= limit || b - crossingStart > crossingMax || b - crossingStart < samplesOfMs (bounds.crossingMinMs, window1Ms)
        || crossingStart - shareEnd < samplesOfMs (bounds.shareHalfCycleMinMs, window1Ms) || crossingStart - shareEnd > halfCycleMax)
        return atShare;

    const auto lobeEnd = b;
    const auto lobeLimit = std::min (earliestBack, lobeEnd + halfCycleMax);
    float lobe = 0.0f;

    for (; b < lobeLimit && quarterPeakAt (b) >= crossing; ++b)
        lobe = std::max (lobe, inputPeakAt (b));

    if (b >= lobeLimit || b - lobeEnd < halfCycleMin || lobe < BuildingBodyLimits::buildLobeShareOfLevel * level
        || lobe < bounds.lobeShareOfSharePeakMin * sharePeak)
        return atShare;

    const auto start = b - 1;
    float ahead = 0.0f;

    for (int k = b; k <= std::min (earliestBack, b + (start - lobeEnd) + 1); ++k)
        ahead = std::max (ahead, inputPeakAt (k));

    const auto lobeHighShare = highShareOfMillisecond (start, window1Ms, inputPeakAt, attackPeakAt);
    const auto underHat = lobeHighShare <= BuildingBodyLimits::buildLobeUnderHatHighShareMax
                          && highShareOfMillisecond (std::min (earliestBack, start + window1Ms), window1Ms, inputPeakAt, attackPeakAt)
                                 >= BuildingBodyLimits::buildUnderHatAheadHighShareMin;
    const auto kickBody = highShareOfMillisecond (atShare, window1Ms, inputPeakAt, attackPeakAt) <= BuildingBodyLimits::buildHighShareMax
                          && lobeHighShare >= BuildingBodyLimits::buildLobeHighShareMin && (lobeHighShare <= BuildingBodyLimits::buildHighShareMax || underHat);
    return ahead < lobe && ahead >= bounds.aheadShareOfLobeMin * lobe && kickBody ? start : atShare;
}

template <typename InputPeakAt, typename AttackPeakAt>
int datedToBuildingBody (int atShare, int earliestBack, int window1Ms, InputPeakAt inputPeakAt, AttackPeakAt attackPeakAt) noexcept
{
    return datedToBuildingBodyWithin (atShare, earliestBack, window1Ms, tunedBuildingBody, inputPeakAt, attackPeakAt);
}

template <typename InputPeakAt, typename AttackPeakAt>
int datedToLowBuildingBody (int atShare, int earliestBack, int window1Ms, InputPeakAt inputPeakAt, AttackPeakAt attackPeakAt) noexcept
{
    return datedToBuildingBodyWithin (atShare, earliestBack, window1Ms, lowBuildingBody, inputPeakAt, attackPeakAt);
}

// A kick whose body builds up over its first half-cycles (see above), played into the tail of a
// hit, has its first, weak half-cycles hidden by that tail: the held-down walk finds the hit's first
// high-passed rise where the body turns from a half-cycle's crest towards the next, louder one, and
// dates the hit onto that crest, a half-cycle late. An onset the walk moved onto a crest moves back
// to the start of the crest's half-cycle when
//  - the input over the millisecond ahead of the onset already reaches this share of the crest, and
//    over the millisecond after it stays below this multiple of it: the onset lies on the crest
//    (an attack rising out of the tail has quieter sound ahead of it and rises on past it);
//  - the hit's peak so far reaches this multiple of the crest: a louder half-cycle followed, and
//    stays below this multiple: the crest is the body's, not a bump ahead of the hit;
//  - walking back, the input (its peak over a quarter millisecond) falls below this share of the
//    crest within this time, a body half-cycle's rise to its crest: the zero crossing ahead of it;
//  - the half-cycle rises out of quieter sound: the input over as long again ahead of that crossing
//    stays below this share of the crest (a crest of the tail itself does not), and over twice as
//    long below the crest itself: a crest this far below the peak so far can be the first of a hit
//    whose quiet rise lies in the decay of a louder tail ahead, and stays where it is;
//  - the crest is dark, a kick's body (buildHighShareMax).
struct CrestStartLimits
{
    static constexpr float crestAheadShare = 0.8f;
    static constexpr float crestAfterMax = 1.05f;
    static constexpr float crestBuildMin = 1.3f;
    static constexpr float crestBuildMax = 4.0f;
    static constexpr float crestRiseMaxMs = 2.75f;
    static constexpr float crestCrossingShare = 0.15f;
    static constexpr float crestOverAheadShare = 0.75f;
    static constexpr float crestFarAheadShare = 1.25f;
};

// Whether the onset lies on a crest of a kick's body that a louder half-cycle follows (see above).
template <typename InputPeakAt>
bool liesOnBuildingCrest (int back, int earliestBack, int window1Ms, InputPeakAt inputPeakAt) noexcept
{
    if (back + window1Ms > earliestBack || back <= window1Ms)
        return false;

    const auto crest = quarterMsPeakAt (back, earliestBack, window1Ms, inputPeakAt);
    const auto ahead = peakBetween (back + 1, std::min (earliestBack, back + window1Ms), inputPeakAt);
    const auto after = peakBetween (std::max (1, back - window1Ms), back - 1, inputPeakAt);
    const auto peak = peakOver (back, inputPeakAt);
    return ahead >= CrestStartLimits::crestAheadShare * crest && after <= CrestStartLimits::crestAfterMax * crest && peak >= CrestStartLimits::crestBuildMin * crest
        && peak <= CrestStartLimits::crestBuildMax * crest;
}

// Where, walking back from an onset on a building crest (liesOnBuildingCrest) within the crest's
// rise (crestRiseMaxMs), the input (its peak over a quarter millisecond) first falls below the given
// share of the crest; -1 when the onset is on no such crest or the input stays above it.
template <typename InputPeakAt>
int crossingAheadOfBuildingCrest (int back, int earliestBack, int window1Ms, float crossingShare, InputPeakAt inputPeakAt) noexcept
{
    const auto quarterPeakAt = [&] (int b) { return quarterMsPeakAt (b, earliestBack, window1Ms, inputPeakAt); };

    if (! liesOnBuildingCrest (back, earliestBack, window1Ms, inputPeakAt))
        return -1;

    const auto crest = quarterPeakAt (back);
    const auto limit = std::min (earliestBack, back + samplesOfMs (CrestStartLimits::crestRiseMaxMs, window1Ms));
    int b = back;

    while (b < limit && quarterPeakAt (b) >= crossingShare * crest)
        ++b;

    return b < limit ? b : -1;
}

template <typename InputPeakAt, typename AttackPeakAt>
int datedToCrestStart (int back, int earliestBack, int window1Ms, InputPeakAt inputPeakAt, AttackPeakAt attackPeakAt) noexcept
{
    const auto b = crossingAheadOfBuildingCrest (back, earliestBack, window1Ms, CrestStartLimits::crestCrossingShare, inputPeakAt);

    if (b < 0)
        return back;

    const auto crest = quarterMsPeakAt (back, earliestBack, window1Ms, inputPeakAt);

    const auto beforeCrossing = peakBetween (b, std::min (earliestBack, b + (b - back)), inputPeakAt);
    const auto farBeforeCrossing = peakBetween (b, std::min (earliestBack, b + 2 * (b - back)), inputPeakAt);
    const auto dark = highShareOfMillisecond (back, window1Ms, inputPeakAt, attackPeakAt) <= BuildingBodyLimits::buildHighShareMax;
    return beforeCrossing < CrestStartLimits::crestOverAheadShare * crest && farBeforeCrossing < CrestStartLimits::crestFarAheadShare * crest && dark ? b : back;
}

// Whether the hit's peak so far is a body crest that has passed, with the input rising from the
// dip at dipAt to the share point without a break (see crestLobeShareOfPeak).
template <typename InputPeakAt>
bool risesUnbrokenToPassedCrest (int atShare, int dipAt, int earliestBack, int window1Ms, InputPeakAt inputPeakAt) noexcept
{
    const auto quarterPeakAt = [&] (int b) { return quarterMsPeakAt (b, earliestBack, window1Ms, inputPeakAt); };
    const auto half = samplesOfMs (0.125f, window1Ms);
    float peak = 0.0f;
    int peakAt = 1;

    for (int b = 1; b <= atShare; ++b)
    {
        if (inputPeakAt (b) > peak)
        {
            peak = inputPeakAt (b);
            peakAt = b;
        }
    }

    bool passed = false;

    for (int b = 1 + half; b < peakAt && ! passed; ++b)
        passed = quarterPeakAt (b) < FirstLobeCrestLimits::crestPassedShareOfPeak * peak;

    if (! passed)
        return false;

    float rise = 0.0f;

    for (int b = dipAt; b >= atShare; --b)
    {
        const auto level = quarterPeakAt (b);
        rise = std::max (rise, level);

        if (level < FirstLobeCrestLimits::crestRiseBreakShare * rise)
            return false;
    }

    return true;
}

// A pitched kick can open with a short half-cycle well below its second, then swing low for more
// than a millisecond before that second one rises: the low swing passes for the quiet ahead of the
// hit and the walk above takes the second half-cycle for the first lobe, some 3.5 ms late. Such a
// lobe starts at the first half-cycle instead when, within this reach ahead of the lobe's start,
//  - the loudest input lies between these shares of the lobe (a weak half-cycle of the same hit;
//    a louder one is a previous sound's);
//  - between it and the lobe the input (its peak over a quarter millisecond) stays below this share
//    of it for this long or more (the low swing; a tail's cycles cross faster);
//  - it begins at the oldest sample reaching the lobe start share of its peak before a lobe gap
//    (within the lobe reach), peaks within this time of that start (the beater strikes it; the last
//    cycle of a previous sound swells slower), and the millisecond ahead of that start stays below
//    the ahead share of it (it rises out of quiet);
//  - its first millisecond carries the beater's highs, as a lobe's own (lobeHighShareMin), and is
//    no brighter than a quiet lobe's (quietLobeHighShareMax);
//  - the search began on the body, at the share point (the tracker gave up on the weak first
//    half-cycles); a search begun ahead of it has already weighed what lies there.
struct WeakFirstLobeLimits
{
    static constexpr float weakFirstReachMs = 4.0f;
    static constexpr float weakFirstShareOfLobeMin = 0.2f;
    static constexpr float weakFirstShareOfLobeMax = 0.75f;
    static constexpr float weakFirstSwingShare = 0.5f;
    static constexpr float weakFirstSwingMinMs = 0.75f;
    static constexpr float weakFirstRiseMaxMs = 1.0f;
};

template <typename InputPeakAt, typename AttackPeakAt>
int pastWeakFirstLobe (int start, float lobe, int earliestBack, int window1Ms, InputPeakAt inputPeakAt, AttackPeakAt attackPeakAt) noexcept
{
    const auto reach = std::min (earliestBack, start + samplesOfMs (WeakFirstLobeLimits::weakFirstReachMs, window1Ms));
    float first = 0.0f;
    int firstAt = -1;

    for (int b = start + 1; b <= reach; ++b)
    {
        if (inputPeakAt (b) > first)
        {
            first = inputPeakAt (b);
            firstAt = b;
        }
    }

    if (firstAt < 0 || first < WeakFirstLobeLimits::weakFirstShareOfLobeMin * lobe || first > WeakFirstLobeLimits::weakFirstShareOfLobeMax * lobe)
        return start;

    int swing = 0, longestSwing = 0;

    for (int b = start + 1; b < firstAt; ++b)
    {
        swing = quarterMsPeakAt (b, earliestBack, window1Ms, inputPeakAt) < WeakFirstLobeLimits::weakFirstSwingShare * first ? swing + 1 : 0;
        longestSwing = std::max (longestSwing, swing);
    }

    if (longestSwing < samplesOfMs (WeakFirstLobeLimits::weakFirstSwingMinMs, window1Ms))
        return start;

    const auto gap = samplesOfMs (FirstLobeLimits::lobeGapMs, window1Ms);
    int firstStart = firstAt, below = 0;

    for (int b = firstAt; b <= std::min (earliestBack, start + samplesOfMs (FirstLobeLimits::lobeReachMs, window1Ms)) && below < gap; ++b)
    {
        if (inputPeakAt (b) >= FirstLobeLimits::lobeStartShare * first)
        {
            firstStart = b;
            below = 0;
        }
        else
        {
            ++below;
        }
    }

    const auto ahead = peakBetween (firstStart + 1, std::min (earliestBack, firstStart + window1Ms), inputPeakAt);
    const auto highShare = highShareOfMillisecond (firstStart, window1Ms, inputPeakAt, attackPeakAt);
    const auto dark = highShare >= FirstLobeLimits::lobeHighShareMin && highShare <= FirstLobeLimits::quietLobeHighShareMax;
    const auto struck = firstStart - firstAt <= samplesOfMs (WeakFirstLobeLimits::weakFirstRiseMaxMs, window1Ms);
    return below >= gap && struck && ahead < FirstLobeLimits::lobeAheadShareMax * first && dark ? firstStart : start;
}

template <typename InputPeakAt, typename AttackPeakAt>
int datedToFirstLobe (int searchOnset, int atShare, int earliestBack, int window1Ms, InputPeakAt inputPeakAt,
                      AttackPeakAt attackPeakAt) noexcept
{
    const auto reach = std::min (earliestBack, searchOnset + samplesOfMs (FirstLobeLimits::lobeReachMs, window1Ms));
    const auto half = samplesOfMs (0.125f, window1Ms);
    const auto quarterPeakAt = [&] (int b) { return quarterMsPeakAt (b, earliestBack, window1Ms, inputPeakAt); };

    float dip = 0.0f;
    int dipAt = -1;

    for (int b = atShare + half; b <= std::min (reach, atShare + samplesOfMs (FirstLobeLimits::lobeDipReachMs, window1Ms)); ++b)
    {
        if (const auto level = quarterPeakAt (b); dipAt < 0 || level < dip)
        {
            dip = level;
            dipAt = b;
        }
    }

    if (dipAt < 0)
        return atShare;

    float lobe = 0.0f;
    int lobeAt = -1;

    for (int b = dipAt + 1; b <= std::min (reach, dipAt + samplesOfMs (FirstLobeLimits::lobeSpanMs, window1Ms)); ++b)
    {
        if (inputPeakAt (b) > lobe)
        {
            lobe = inputPeakAt (b);
            lobeAt = b;
        }
    }

    const auto dipHigh = quarterMsPeakAt (dipAt, earliestBack, window1Ms, attackPeakAt);

    const auto beaterDip = dipHigh >= FirstLobeLimits::beaterDipHighShareMin * dip && dip >= FirstLobeLimits::beaterDipShareMin * lobe;

    const auto peak = peakOver (atShare, inputPeakAt);
    const auto ownShare = lobe >= OwnAttackLimits::ownAttackShareOfPeak * peak
                          || (lobe >= FirstLobeCrestLimits::crestLobeShareOfPeak * peak
                              && risesUnbrokenToPassedCrest (atShare, dipAt, earliestBack, window1Ms, inputPeakAt));

    if (lobeAt < 0 || ! ownShare || dip > (beaterDip ? FirstLobeLimits::beaterDipShareOfLobe : FirstLobeLimits::lobeDipShareOfLobe) * lobe)
        return atShare;

    const auto gap = samplesOfMs (FirstLobeLimits::lobeGapMs, window1Ms);
    int start = lobeAt, below = 0;

    for (int b = lobeAt; b <= reach && below < gap; ++b)
    {
        if (inputPeakAt (b) >= FirstLobeLimits::lobeStartShare * lobe)
        {
            start = b;
            below = 0;
        }
        else
        {
            ++below;
        }
    }

    if (below < gap)
        return atShare;

    float ahead = 0.0f, broadband = 0.0f, highPassed = 0.0f;

    for (int b = start + 1; b <= std::min (earliestBack, start + window1Ms); ++b)
        ahead = std::max (ahead, inputPeakAt (b));

    for (int b = beaterDip ? lobeAt : std::max (1, lobeAt - window1Ms / 2); b <= start; ++b)
    {
        broadband = std::max (broadband, inputPeakAt (b));
        highPassed = std::max (highPassed, attackPeakAt (b));
    }

    const auto risesOutOfQuiet = ahead < FirstLobeLimits::lobeAheadShareMax * lobe;
    const auto quietLongAhead = peakBetween (start + 1, std::min (earliestBack, start + samplesOfMs (FirstLobeLimits::quietLobeAheadMs, window1Ms)), inputPeakAt)
                                < FirstLobeLimits::lobeAheadShareMax * lobe;
    const auto lowestHighShare = beaterDip ? FirstLobeLimits::beaterDipLobeHighShareMin : FirstLobeLimits::lobeHighShareMin;
    const auto highestHighShare = quietLongAhead ? FirstLobeLimits::quietLobeHighShareMax : FirstLobeLimits::lobeHighShareMax;
    const auto ownClick = highPassed >= lowestHighShare * broadband && highPassed <= highestHighShare * broadband;
    const auto bodyEdgeOnly = quietLongAhead && ! beaterDip && atShare - 1 <= samplesOfMs (FirstLobeLimits::bodyEdgeMs, window1Ms);
    const auto kickBody = highShareOfMillisecond (atShare, window1Ms, inputPeakAt, attackPeakAt)
                          <= (bodyEdgeOnly ? FirstLobeLimits::bodyEdgeHighShareMax : FirstLobeLimits::lobeBodyHighShareMax);
    if (! (risesOutOfQuiet && ownClick && kickBody))
        return atShare;

    return searchOnset <= atShare ? pastWeakFirstLobe (start, lobe, earliestBack, window1Ms, inputPeakAt, attackPeakAt) : start;
}

// Some kicks hold a front at a good share of their first lobe for a millisecond or more (the head
// moving ahead of the beater), which then rises without a dip into the lobe. A hit accepted on
// that rise has its peak so far at the rise, and the search's onset lies on it, a hair after the
// attack; the walk above only ever moves the onset later. The front is the attack when
//  - the peak so far lies within this time after the onset: the hit was accepted on the rise;
//  - walking back from the onset, the input (its peak over a quarter millisecond) stays at this
//    share of the peak so far or more for at least this long, bridging gaps shorter than this,
//    within this reach;
//  - the front and the rise stay dark, below this high share: a kick's, not a snare's attack or
//    a hat ahead of it.
// The front's start is uncertain in a tail or under bleed, so the onset moves back by at most
// this much: enough to take in the attack, too little to reach a sound ahead of it.
struct FrontAheadLimits
{
    static constexpr float frontRisePeakWithinMs = 0.5f;
    static constexpr float frontShareOfPeak = 0.4f;
    static constexpr float frontMinMs = 0.35f;
    static constexpr float frontGapMs = 0.5f;
    static constexpr float frontReachMs = 3.0f;
    static constexpr float frontHighShareMax = 0.45f;
    static constexpr float frontMoveMaxMs = 0.75f;
    // The held-down walks below may move the onset a few samples; an onset moved further was dated
    // by one of them, and this rule leaves it.
    static constexpr float frontNearShareMs = 0.25f;
};

template <typename InputPeakAt, typename AttackPeakAt>
int datedToFrontAhead (int atShare, int earliestBack, int window1Ms, InputPeakAt inputPeakAt, AttackPeakAt attackPeakAt) noexcept
{
    const auto peak = peakOver (atShare, inputPeakAt);
    float nearPeak = 0.0f;

    for (int b = atShare; b >= std::max (1, atShare - samplesOfMs (FrontAheadLimits::frontRisePeakWithinMs, window1Ms)); --b)
        nearPeak = std::max (nearPeak, inputPeakAt (b));

    if (peak <= 0.0f || nearPeak < peak)
        return atShare;

    const auto quarterPeakAt = [&] (int b) { return quarterMsPeakAt (b, earliestBack, window1Ms, inputPeakAt); };

    const auto level = FrontAheadLimits::frontShareOfPeak * peak;
    const auto reach = std::min (earliestBack, atShare + samplesOfMs (FrontAheadLimits::frontReachMs, window1Ms));
    const auto gap = samplesOfMs (FrontAheadLimits::frontGapMs, window1Ms);
    int start = atShare;

    for (int b = atShare, below = 0; b <= reach && below < gap; ++b)
    {
        if (quarterPeakAt (b) >= level)
        {
            start = b;
            below = 0;
        }
        else
        {
            ++below;
        }
    }

    if (start - atShare < samplesOfMs (FrontAheadLimits::frontMinMs, window1Ms))
        return atShare;

    start = std::min (start, atShare + samplesOfMs (FrontAheadLimits::frontMoveMaxMs, window1Ms));
    const auto dark = highShareOfMillisecond (start, window1Ms, inputPeakAt, attackPeakAt) <= FrontAheadLimits::frontHighShareMax
                      && highShareOfMillisecond (atShare, window1Ms, inputPeakAt, attackPeakAt) <= FrontAheadLimits::frontHighShareMax;
    return dark ? start : atShare;
}

// A soft hit of a kick whose body builds up over its half-cycles (see datedToBuildingBody) can be
// accepted only deep into its body, once the tracker that gave up on its weak first half-cycles
// started again on a louder one. Its share point then lies on the third half-cycle, a half-cycle
// after the attack, while the search's novelty began ahead of it; hats bleeding over the weak
// half-cycles ahead of the share point hide the brightness and the quiet that step looks for. The
// peak so far of a hit accepted that deep is near the hit's own, and its attack is where the input
// first reaches this smaller share of it. The onset moves back to that point when
//  - the share point lies at least this long before the accepting sample, and the search's onset
//    at least this long ahead of the share point;
//  - the share point's half-cycle has ended (the input fell below the building body's crossing
//    level, buildCrossingShareOfLevel of the share level) and one this much louder followed;
//  - the share point's millisecond is dark, a kick's body (buildHighShareMax);
//  - walking back from the share point towards the search's onset, within this reach, the input
//    (its peak over a quarter millisecond) falls below the smaller share once, for no longer than a
//    zero crossing (buildCrossingMaxMs), and the half-cycle beyond it, reaching the share, lasts as
//    long as a body's (buildHalfCycleMinMs to buildHalfCycleMaxMs). The walk ends where the input
//    stays below the share for this long: the quiet, or the weak first half-cycle, ahead of the hit.
//
// Played into the ringing tail of another hit, the same kick's first half-cycle is split by a notch:
// a lobe, a dip of about a millisecond and a louder lobe of the same half-cycle. The tracker starts
// only on the louder lobe, with the tail masking the first, so the search's onset lies at the share
// point and the hit is not deep in its body. The same walk then moves the onset back over the notch,
// further (splitLobeReachMs) and across a wider notch (splitLobeNotchMaxMs), when the lobe beyond the
// notch is a half-cycle's own (it lasts splitLobeHalfCycleMinMs and reaches splitLobeShareOfSharePeak
// of the share point's half-cycle) and the walk ends in the quiet ahead of it (splitLobeQuietMs, longer
// than the notch), not at its reach. A weak lead half-cycle ahead of a kick's body is shorter or lower.
struct DeepBodyLimits
{
    static constexpr float deepBodyShareMinMs = 7.0f;
    static constexpr float deepBodySearchLeadMs = 1.0f;
    static constexpr float deepBodyLouderHalfCycle = 1.5f;
    static constexpr float deepBodyAttackShare = 0.12f;
    static constexpr float deepBodyReachMs = 4.0f;
    static constexpr float deepBodyQuietMs = 1.0f;
    static constexpr float splitLobeReachMs = 8.0f;
    static constexpr float splitLobeNotchMaxMs = 1.25f;
    static constexpr float splitLobeQuietMs = 1.5f;
    static constexpr float splitLobeHalfCycleMinMs = 2.25f;
    static constexpr float splitLobeShareOfSharePeak = 0.45f;
};

template <typename InputPeakAt, typename AttackPeakAt>
int datedBelowDeepBody (int searchOnset, int atShare, int earliestBack, int window1Ms, InputPeakAt inputPeakAt,
                        AttackPeakAt attackPeakAt) noexcept
{
    const bool deep = atShare >= samplesOfMs (DeepBodyLimits::deepBodyShareMinMs, window1Ms)
                      && searchOnset - atShare >= samplesOfMs (DeepBodyLimits::deepBodySearchLeadMs, window1Ms);

    const auto peak = peakOver (atShare, inputPeakAt);
    const auto crossing = BuildingBodyLimits::buildCrossingShareOfLevel * OwnAttackLimits::ownAttackShareOfPeak * peak;
    float sharePeak = 0.0f;
    int shareEnd = atShare;

    for (; shareEnd > 1 && inputPeakAt (shareEnd) >= crossing; --shareEnd)
        sharePeak = std::max (sharePeak, inputPeakAt (shareEnd));

    if (shareEnd <= 1 || shareEnd == atShare || peakOver (shareEnd, inputPeakAt) < DeepBodyLimits::deepBodyLouderHalfCycle * sharePeak
        || highShareOfMillisecond (atShare, window1Ms, inputPeakAt, attackPeakAt) > BuildingBodyLimits::buildHighShareMax)
        return atShare;

    const auto level = DeepBodyLimits::deepBodyAttackShare * peak;
    const auto quiet = samplesOfMs (deep ? DeepBodyLimits::deepBodyQuietMs : DeepBodyLimits::splitLobeQuietMs, window1Ms);
    const auto limit = deep ? std::min ({ earliestBack, searchOnset, atShare + samplesOfMs (DeepBodyLimits::deepBodyReachMs, window1Ms) })
                            : std::min (earliestBack, atShare + samplesOfMs (DeepBodyLimits::splitLobeReachMs, window1Ms));
    int start = atShare, halfCycleNewest = atShare, below = 0, crossings = 0, longestCrossing = 0;
    float lobePeak = 0.0f;   // of the half-cycle beyond the newest crossing

    for (int b = atShare; b <= limit && below < quiet; ++b)
    {
        if (quarterMsPeakAt (b, earliestBack, window1Ms, inputPeakAt) >= level)
        {
            if (below > 0)
            {
                ++crossings;
                longestCrossing = std::max (longestCrossing, below);
                halfCycleNewest = b;
                lobePeak = 0.0f;
            }

            lobePeak = std::max (lobePeak, inputPeakAt (b));
            start = b;
            below = 0;
        }
        else
        {
            ++below;
        }
    }

    const auto halfCycle = start - halfCycleNewest + 1;
    const bool lobe = deep || (below >= quiet && halfCycle >= samplesOfMs (DeepBodyLimits::splitLobeHalfCycleMinMs, window1Ms)
                               && lobePeak >= DeepBodyLimits::splitLobeShareOfSharePeak * sharePeak);
    return lobe && crossings == 1 && longestCrossing <= samplesOfMs (deep ? BuildingBodyLimits::buildCrossingMaxMs : DeepBodyLimits::splitLobeNotchMaxMs, window1Ms)
                   && halfCycle >= samplesOfMs (BuildingBodyLimits::buildHalfCycleMinMs, window1Ms) && halfCycle <= samplesOfMs (BuildingBodyLimits::buildHalfCycleMaxMs, window1Ms)
               ? start
               : atShare;
}

// A tuned kick whose body builds up slowly (its peak some 20 ms in) begins with two short
// half-cycles, the first below a tenth of that peak, then a longer one already well louder than
// either: the hit reaches a tenth of its peak on the second half-cycle. Accepted a few ms in, on the
// third half-cycle, the hit's peak so far is too small for the steps above to tell the first
// half-cycle from an attack, and several of them (the share point of a loud hit, the beater click,
// the reopen, the held-down walk, the building body's) date the hit onto it, 2-3 ms early. An onset moves on to the
// start of the second half-cycle when
//  - from the onset on, the input (its peak over a quarter millisecond) makes two half-cycles, each
//    lasting from this to this long, from where it rises past this share of its peak to where it
//    falls below it again, and each crossing lasting no longer than this: a body ringing at a tom's
//    pitch (a click is shorter, a tail's cycles or a snare's rattle do not cross that cleanly);
//  - the third half-cycle reaches this multiple of the louder of the two: the body is still building
//    (a snare's half-cycles swing at a like level, and the next louder one comes later);
//  - the millisecond ahead of the first half-cycle stays below this share of it: it rises out of
//    quieter sound, where the same cycles in the middle of a hit follow louder ones;
//  - both half-cycles' first milliseconds stay below this high share: a kick's body, not a hat or a
//    snare's crack.
struct TunedLeadLimits
{
    static constexpr float tunedLeadHalfCycleMinMs = 1.25f;
    static constexpr float tunedLeadHalfCycleMaxMs = 2.75f;
    static constexpr float tunedLeadCrossingShare = 0.4f;
    static constexpr float tunedLeadCrossingMaxMs = 1.0f;
    static constexpr float tunedLeadBodyGrowth = 1.6f;
    static constexpr float tunedLeadAheadShareMax = 0.6f;
    static constexpr float tunedLeadHighShareMax = 0.5f;
};

// A lead half-cycle (see above) that the walk from `start` finds: its peak, its oldest sample (an
// onset may lie on its rise or crest) and the start of the half-cycle after it, or -1 as `next`.
struct TunedLeadHalfCycle
{
    float peak = 0.0f;
    int oldest = 0;
    int next = -1;
};

template <typename QuarterPeakAt, typename InputPeakAt>
TunedLeadHalfCycle tunedLeadHalfCycleFrom (int start, int earliestBack, int window1Ms, QuarterPeakAt quarterPeakAt,
                                           InputPeakAt inputPeakAt) noexcept
{
    TunedLeadHalfCycle halfCycle;
    const auto longest = samplesOfMs (TunedLeadLimits::tunedLeadHalfCycleMaxMs, window1Ms);
    const auto newestEnd = std::max (1, start - longest);
    int b = start;

    for (; b > newestEnd && ! (halfCycle.peak > 0.0f && quarterPeakAt (b) < TunedLeadLimits::tunedLeadCrossingShare * halfCycle.peak); --b)
        halfCycle.peak = std::max (halfCycle.peak, inputPeakAt (b));

    const auto level = TunedLeadLimits::tunedLeadCrossingShare * halfCycle.peak;
    halfCycle.oldest = start;

    while (halfCycle.oldest < std::min (earliestBack, b + longest) && quarterPeakAt (halfCycle.oldest + 1) >= level)
        ++halfCycle.oldest;

    const auto length = halfCycle.oldest - b;

    if (b <= newestEnd || length >= longest || length < samplesOfMs (TunedLeadLimits::tunedLeadHalfCycleMinMs, window1Ms))
        return halfCycle;

    const auto crossingEnd = std::max (1, b - samplesOfMs (TunedLeadLimits::tunedLeadCrossingMaxMs, window1Ms));

    while (b > crossingEnd && quarterPeakAt (b) < level)
        --b;

    halfCycle.next = b > crossingEnd ? b : -1;
    return halfCycle;
}

template <typename InputPeakAt, typename AttackPeakAt>
int pastWeakLeadHalfCycle (int back, int earliestBack, int window1Ms, InputPeakAt inputPeakAt, AttackPeakAt attackPeakAt) noexcept
{
    const auto quarterPeakAt = [&] (int b) { return quarterMsPeakAt (b, earliestBack, window1Ms, inputPeakAt); };
    const auto first = tunedLeadHalfCycleFrom (back, earliestBack, window1Ms, quarterPeakAt, inputPeakAt);

    if (first.next < 0)
        return back;

    const auto second = tunedLeadHalfCycleFrom (first.next, earliestBack, window1Ms, quarterPeakAt, inputPeakAt);

    if (second.next < 0)
        return back;

    float third = 0.0f;

    for (int b = second.next; b >= 1 && ! (third > 0.0f && quarterPeakAt (b) < TunedLeadLimits::tunedLeadCrossingShare * third); --b)
        third = std::max (third, inputPeakAt (b));

    const auto ahead = peakBetween (first.oldest + 1, std::min (earliestBack, first.oldest + window1Ms), inputPeakAt);
    const auto dark = highShareOfMillisecond (back, window1Ms, inputPeakAt, attackPeakAt) <= TunedLeadLimits::tunedLeadHighShareMax
                      && highShareOfMillisecond (first.next, window1Ms, inputPeakAt, attackPeakAt) <= TunedLeadLimits::tunedLeadHighShareMax;
    return third >= TunedLeadLimits::tunedLeadBodyGrowth * std::max (first.peak, second.peak) && ahead < TunedLeadLimits::tunedLeadAheadShareMax * first.peak && dark
               ? first.next
               : back;
}

// An onset the tail-crest step (datedFromTailCrest, below) dated lies at the start of the kick's first
// half-cycle; the weak-lead step would take that half-cycle for a lead below a tenth of the peak and
// move on a half-cycle late, where a kick whose first two half-cycles swing alike reaches a tenth on
// the first. Such an onset stays.
template <typename InputPeakAt, typename AttackPeakAt>
int pastWeakLeadUnlessFromTailCrest (int back, bool fromTailCrest, int earliestBack, int window1Ms, InputPeakAt inputPeakAt,
                                     AttackPeakAt attackPeakAt) noexcept
{
    return fromTailCrest ? back : pastWeakLeadHalfCycle (back, earliestBack, window1Ms, inputPeakAt, attackPeakAt);
}

// The same kick played 75-110 ms after another hit, into its ringing tail: the held-down walk lands
// on the crest of the third half-cycle, while the tail's swing lifts the second half-cycle to near
// the crest and fills the crossing between them, so that the crest-start step finds no crossing and
// would, with one, still leave the onset a half-cycle late. The onset moves back over the crest's
// rise and the second half-cycle to the start of that half-cycle when
//  - the onset lies on a crest that a louder half-cycle follows (the crest-start step's bounds);
//  - walking back within the crest's rise (crestRiseMaxMs), the input (its peak over a quarter
//    millisecond) falls below this share of the crest, for no longer than a lead crossing
//    (tunedLeadCrossingMaxMs);
//  - the half-cycle beyond lasts as long as a lead half-cycle and ends where the input falls below
//    the lead crossing share of its peak (tunedLeadHalfCycleMinMs/MaxMs, tunedLeadCrossingShare),
//    and peaks from this to this share of the crest: lifted by the tail near the crest, where the
//    tail's last crest ahead of another kick's first is well below that kick's;
//  - the crest and the half-cycle's first millisecond are dark, a kick's body (buildHighShareMax).
struct TailCrestLimits
{
    static constexpr float tailCrestCrossingShare = 0.3f;
    static constexpr float tailCrestLeadShareMin = 0.75f;
    static constexpr float tailCrestLeadShareMax = 1.05f;
};

template <typename InputPeakAt, typename AttackPeakAt>
int datedFromTailCrest (int back, int earliestBack, int window1Ms, InputPeakAt inputPeakAt, AttackPeakAt attackPeakAt) noexcept
{
    const auto quarterPeakAt = [&] (int b) { return quarterMsPeakAt (b, earliestBack, window1Ms, inputPeakAt); };
    auto b = crossingAheadOfBuildingCrest (back, earliestBack, window1Ms, TailCrestLimits::tailCrestCrossingShare, inputPeakAt);

    if (b < 0)
        return back;

    const auto crest = quarterPeakAt (back);

    const auto crossingLimit = std::min (earliestBack, b + samplesOfMs (TunedLeadLimits::tunedLeadCrossingMaxMs, window1Ms));

    while (b < crossingLimit && quarterPeakAt (b) < TailCrestLimits::tailCrestCrossingShare * crest)
        ++b;

    if (b >= crossingLimit)
        return back;

    const auto leadEnd = b;
    const auto longest = samplesOfMs (TunedLeadLimits::tunedLeadHalfCycleMaxMs, window1Ms);
    const auto leadLimit = std::min (earliestBack, leadEnd + longest);
    float lead = 0.0f;
    int start = leadEnd;

    for (; b < leadLimit && ! (lead > 0.0f && quarterPeakAt (b) < TunedLeadLimits::tunedLeadCrossingShare * lead); ++b)
    {
        lead = std::max (lead, inputPeakAt (b));

        if (quarterPeakAt (b) >= TunedLeadLimits::tunedLeadCrossingShare * lead)
            start = b;
    }

    const auto length = start - leadEnd;
    const auto dark = highShareOfMillisecond (back, window1Ms, inputPeakAt, attackPeakAt) <= BuildingBodyLimits::buildHighShareMax
                      && highShareOfMillisecond (start, window1Ms, inputPeakAt, attackPeakAt) <= BuildingBodyLimits::buildHighShareMax;
    return b < leadLimit && length >= samplesOfMs (TunedLeadLimits::tunedLeadHalfCycleMinMs, window1Ms) && lead >= TailCrestLimits::tailCrestLeadShareMin * crest
                   && lead <= TailCrestLimits::tailCrestLeadShareMax * crest && dark
               ? start
               : back;
}

// A soft hit of a kick whose body swells over many half-cycles (its first lobes at a third of the
// level some 15 ms later) can leave the trackers unready until that late half-cycle: the tracker
// then starts on the accepting millisecond, and the search finds no front of its own. The hit began
// where the swell rose out of the quiet, within the look-ahead. Walking back millisecond by
// millisecond from the accepting one, the swell goes on while each millisecond reaches this share
// of the accepting one, bridging this many weaker milliseconds (a low half-cycle between louder
// ones). The hit is dated to where its input first reaches this smaller share of the accepting
// millisecond (the share a hit's own attack is measured at) within the swell's oldest millisecond
// and the one ahead, when
//  - everything ahead of the swell, as far as the walk may reach, stays below the swell's share, and
//    that is at least this long: the swell rose out of quiet (a kick's body ringing up again after
//    its first swings, or a previous sound's tail, sounds again further back);
//  - the swell lasts at least this long: a single front is dated by the steps above;
//  - it grows into the accepting millisecond, its loudest millisecond reaching this share of it: a
//    hit that jumps out of a previous sound's tail stands far above that tail;
//  - the accepting millisecond is a kick's dark body (buildHighShareMax), and the swell's first
//    millisecond is not as bright as a hat's or snare's bleed (beaterClickHighShareMax).
// The caller bounds the walk: a swell that began within the retrigger time of the previous hit is
// that hit's own ringing.
struct SwellStartLimits
{
    static constexpr float swellLobeShareOfBody = 0.3f;
    static constexpr int swellDipMs = 1;
    static constexpr int swellQuietMs = 3;
    static constexpr int swellMinMs = 4;
    static constexpr float swellIntoBodyShare = 0.75f;
    static constexpr float swellAttackShareOfBody = 0.1f;
};

template <typename InputPeakAt, typename AttackPeakAt>
int datedToSwellStart (int back, int earliestBack, int window1Ms, InputPeakAt inputPeakAt, AttackPeakAt attackPeakAt) noexcept
{
    const auto bodyEnd = std::max (back, window1Ms);
    const auto body = peakOver (bodyEnd, inputPeakAt);

    if (body <= 0.0f || highShareOfMillisecond (bodyEnd, window1Ms, inputPeakAt, attackPeakAt) > BuildingBodyLimits::buildHighShareMax)
        return back;

    int start = bodyEnd, below = 0;

    for (int from = bodyEnd + 1; from + window1Ms - 1 <= earliestBack; from += window1Ms)
    {
        if (peakBetween (from, from + window1Ms - 1, inputPeakAt) < SwellStartLimits::swellLobeShareOfBody * body)
        {
            ++below;
        }
        else if (below > SwellStartLimits::swellDipMs)
        {
            return back;
        }
        else
        {
            start = from + window1Ms - 1;
            below = 0;
        }
    }

    if (below < SwellStartLimits::swellQuietMs || start - bodyEnd < SwellStartLimits::swellMinMs * window1Ms
        || peakBetween (bodyEnd + 1, start, inputPeakAt) < SwellStartLimits::swellIntoBodyShare * body
        || highShareOfMillisecond (start, window1Ms, inputPeakAt, attackPeakAt) > BeaterClickLimits::beaterClickHighShareMax)
        return back;

    int attack = start;

    for (int b = start - window1Ms + 1; b <= std::min (earliestBack, start + window1Ms); ++b)
        if (inputPeakAt (b) >= SwellStartLimits::swellAttackShareOfBody * body)
            attack = b;

    return attack;
}
} // namespace onsetsearch
