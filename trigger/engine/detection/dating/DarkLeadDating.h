#pragma once
#include "KickAttackDating.h"
#include <algorithm>

// Dating steps for kicks that swing dark cycles ahead of their body (an electronic kick's first
// cycles, a head moving well ahead of the beater): the 30 % point lies on the body, and the attack
// is where those lead cycles begin. They share the building body's crossing and half-cycle limits.
namespace onsetsearch
{
// Shared with the kick attack rules: a lead is measured from the attack's own share of the peak,
// crosses that level where a building body does, and ahead of a kick's (dark) body.
struct DarkLeadLimits
{
    static constexpr float leadAttackShareOfPeak = OwnAttackLimits::ownAttackShareOfPeak;
    static constexpr float leadCrossingShareOfLevel = BuildingBodyLimits::buildCrossingShareOfLevel;
    static constexpr float leadCrossingMaxMs = BuildingBodyLimits::buildCrossingMaxMs;
    static constexpr float leadBodyHighShareMax = BeaterClickLimits::kickBodyHighShareMax;

    // Some kicks swing a cycle or two at a fraction of the body before it (an electronic kick's first
    // cycles, a head moving well ahead of the beater), so their 30 % point lies on the body, some ms
    // after the hit began, with neither a click nor a lobe beyond a dip for the kick attack steps to
    // find. A search onset on such a lead is the hit's own attack when it lies within this time of the
    // 30 % point, its first millisecond reaches this share of the hit's peak so far and stays dark,
    // below this high share (a hat, a snare's bleed or a snare's own noise ahead of it are brighter),
    // and the body at the 30 % point is a kick's (kickBodyHighShareMax).
    static constexpr float leadSpanMaxMs = 3.5f;
    static constexpr float leadShareOfPeak = 0.15f;
    static constexpr float leadHighShareMax = 0.5f;
};

template <typename InputPeakAt, typename AttackPeakAt>
int datedToDarkLead (int searchOnset, int atShare, int window1Ms, InputPeakAt inputPeakAt, AttackPeakAt attackPeakAt) noexcept
{
    if (searchOnset <= atShare || searchOnset - atShare > samplesOfMs (DarkLeadLimits::leadSpanMaxMs, window1Ms))
        return atShare;

    float lead = 0.0f;

    for (int b = searchOnset; b >= std::max (1, searchOnset - window1Ms); --b)
        lead = std::max (lead, inputPeakAt (b));

    const auto dark = highShareOfMillisecond (searchOnset, window1Ms, inputPeakAt, attackPeakAt) <= DarkLeadLimits::leadHighShareMax
                      && highShareOfMillisecond (atShare, window1Ms, inputPeakAt, attackPeakAt) <= DarkLeadLimits::leadBodyHighShareMax;
    return dark && lead >= DarkLeadLimits::leadShareOfPeak * peakOver (searchOnset, inputPeakAt) ? searchOnset : atShare;
}

// The same lead when the search's onset already lies on the body (the tracker started there, or the
// search began further than leadSpanMaxMs ahead of the share point): from the share point the
// attack walks back over the lead's half-cycles while
//  - the input between two of them stays below the crossing level of the building body
//    (buildCrossingShareOfLevel) for no longer than a zero crossing (buildCrossingMaxMs);
//  - a half-cycle lasts this long or more (the lead's cycles, not the fast swings of a hat or a
//    snare's noise), starts within leadSpanMaxMs of the share point and peaks between the lead's
//    share of the hit's peak so far (leadShareOfPeak) and this share (clearly below the body).
// It dates the hit to the last half-cycle when it passed at least this many (a single swell ahead
// of a body is a head's or a previous sound's, not a swinging lead), the input over the millisecond
// ahead of it stays below this share of its peak (it rises out of quieter sound; a previous hit's
// tail or bleed ahead is about as loud), and its first millisecond and the share point's are dark
// (leadHighShareMax: a snare's crack, or a hat or snare bleeding in ahead of a kick, is brighter).
struct LeadCyclesLimits
{
    static constexpr float leadHalfCycleMinMs = 0.4f;
    static constexpr float leadCycleMaxShareOfPeak = 0.5f;
    static constexpr int leadHalfCyclesMin = 2;
    static constexpr float leadAheadShareOfCycle = 0.6f;
    // A soft hit is often accepted only once its body's first crest has passed (the input over a
    // quarter millisecond has fallen below this share of it). Its peak so far is then that whole
    // crest, against which the lead's half-cycles reach only a tenth, not the share they reach of a
    // body still rising; against a passed crest they need this share.
    static constexpr float leadCrestPassedShare = 0.9f;
    static constexpr float leadShareOfPassedCrest = 0.09f;
    // A hat's or the bleed's ripple riding on a lead half-cycle pulls the input under the crossing level
    // for a sample or two near its edge, cutting off a stretch shorter than a half-cycle that would end
    // the walk a half-cycle short. A dip of at most leadRippleDipMaxMs after such a stretch does not end
    // the half-cycle when the stretch lasts leadRippleEdgeMinMs or more (a lone one-sample swing over the
    // crossing level, a hat's ahead of the half-cycle, is no part of it).
    static constexpr float leadRippleDipMaxMs = 0.0625f;
    static constexpr float leadRippleEdgeMinMs = 0.04f;
    // Inside a zero crossing between two lead half-cycles the input is quiet, and a hat's or the
    // bleed's ripple there can lift it over the crossing level for a few samples, well below a lead's
    // level; counted as a half-cycle it ends the walk too short. One such swing, shorter than a
    // half-cycle (leadHalfCycleMinMs) and below the lead's share (cycleMin), belongs to the crossing
    // when the walk has passed a half-cycle and the whole crossing, the swing included, lasts no longer
    // than buildCrossingMaxMs. The half-cycle beyond it then reaches at most this share of the one
    // before (a lead grows smoothly; a louder swing there is a previous sound's, and a snare's noise
    // ripples more than once in a crossing).
    static constexpr float leadAfterRippleShareOfCycle = 1.35f;
    // The same ripple rides on the body's tail where it falls into the crossing ahead of the lead's
    // last half-cycle: just past the body's edge it lifts the input over the crossing level for a
    // sample or two, which the walk took for that half-cycle, too short, and ended. A swing at most
    // this long and this close to the body's edge belongs to that crossing too, whatever the
    // half-cycle beyond it reaches (none before it to compare). A longer swing, or one further into the
    // crossing, is a sound of its own: the body's tail hovering at the crossing level, a snare's noise
    // or the bleed's low swing ahead of a kick.
    static constexpr float leadEdgeRippleMaxMs = 0.04f;
    static constexpr float leadEdgeRippleAfterBodyMaxMs = 0.125f;
    // A hat ringing over a lead can lift the crossing over its level several times, each swing as short
    // and weak as the one above. Up to this many such swings still belong to the crossing (its whole
    // length within buildCrossingMaxMs) when the half-cycle beyond them lasts this long or more: a
    // lead's half-cycle, not the short swings a snare's noise leaves on the far side of its ripple.
    static constexpr int leadCrossingSwingsMax = 5;
    static constexpr float leadHalfCycleAfterSwingsMinMs = 0.6f;
    // A long lead (an electronic kick's) still swings when the walk reaches leadSpanMaxMs: its next
    // half-cycle, at a lead's level, is still above the crossing level there. Such a lead makes the
    // body's rise out of it steep, so the share point's millisecond carries more highs than after a
    // short lead; the share point may then be this bright (a snare's crack is brighter still), while
    // the lead itself stays dark (leadHighShareMax).
    static constexpr float leadOnShareHighShareMax = 0.65f;
    // A lead that swings into its body can fall back before the body rises: its last half-cycle, the
    // walk's first, reaches only this share of the hit's peak so far (below the lead's share), while
    // the one before it is a lead's again. Such a weak half-cycle counts when the half-cycle beyond it
    // is at least this much louder (a lead dying into the body; the even ripple of a previous sound's
    // tail, each swing about as loud as the last, stays a tail).
    static constexpr float leadWeakLastShareOfPeak = 0.1f;
    static constexpr float leadGrowthAfterWeakLast = 1.15f;
    // A soft kick under a loud hat: the hat rings on over its lead and ahead of it, so the millisecond
    // ahead reaches more than leadAheadShareOfCycle of the lead and the lead's first millisecond is
    // brighter than leadHighShareMax. Such a lead still passes with these limits when it has a short
    // kick lead's shape: two half-cycles (leadHalfCyclesMin), the first lasting from this to this many
    // times the second and reaching this share of its level (it swings out slowly, then faster into the
    // body; a previous tail or a snare's noise swings evenly or dies out, and a half-cycle far longer
    // than the next is no lead's: a snare's ripple ahead of its crack), the walk ended on a swing shorter
    // than this (nothing like a lead ahead of it), and the high-passed peak of its first millisecond
    // stays within this multiple of the millisecond's ahead (its highs are the hat's, not a crack's).
    static constexpr float hatLeadFirstLengthMin = 1.3f;
    static constexpr float hatLeadFirstLengthMax = 2.5f;
    static constexpr float hatLeadFirstLevelMin = 0.9f;
    static constexpr float hatLeadStopSwingMaxMs = 0.27f;
    static constexpr float hatLeadHighOverAheadMax = 1.8f;
    static constexpr float hatLeadAheadShareOfCycle = 0.9f;
    static constexpr float hatLeadHighShareMax = 0.7f;
    // A two half-cycle lead of that shape's lengths (the first at most hatLeadFirstLengthMax times the
    // second: a kick's lead, not a snare's ripple ahead of its crack) may rise out of sound up to this
    // share of it: a previous kick's tail or the bleed ahead then lies just over leadAheadShareOfCycle.
    static constexpr float leadAheadShareOfKickLead = 0.67f;
};

// The dark-lead step may leave the onset a few samples ahead of the share point, still on the
// body's own half-cycle (the search's onset on the same rising edge): no lead lies there, and the
// lead's half-cycles ahead of that half-cycle are still to be walked.
template <typename InputPeakAt>
bool onShareHalfCycle (int onset, int atShare, InputPeakAt inputPeakAt) noexcept
{
    if (onset <= atShare)
        return false;

    const auto crossing = DarkLeadLimits::leadCrossingShareOfLevel * DarkLeadLimits::leadAttackShareOfPeak * peakOver (atShare, inputPeakAt);

    for (int b = atShare; b <= onset; ++b)
        if (inputPeakAt (b) < crossing)
            return false;

    return true;
}

// How many short, weak swings over the crossing level may belong to the crossing the walk is in:
// past a half-cycle, a lead's (leadCrossingSwingsMax); before it, one, when it is ripple just past the
// body's edge (leadEdgeRippleMaxMs, leadEdgeRippleAfterBodyMaxMs).
inline int crossingSwingsMax (int halfCycles, int swing, int afterBody, int window1Ms) noexcept
{
    if (halfCycles > 0)
        return LeadCyclesLimits::leadCrossingSwingsMax;

    return swing <= samplesOfMs (LeadCyclesLimits::leadEdgeRippleMaxMs, window1Ms) && afterBody <= samplesOfMs (LeadCyclesLimits::leadEdgeRippleAfterBodyMaxMs, window1Ms) ? 1 : 0;
}

// The least level the walk's next half-cycle must reach to count as the lead's.
inline float leadCycleLevelMin (int halfCycles, bool weakLast, float next, float cycle, float cycleMin, float peak) noexcept
{
    if (halfCycles == 1 && weakLast)
        return LeadCyclesLimits::leadGrowthAfterWeakLast * cycle;

    return halfCycles == 0 && next < cycleMin ? LeadCyclesLimits::leadWeakLastShareOfPeak * peak : cycleMin;
}

// The lead's first two half-cycles (lengths and levels, first the one nearer the body) and the
// swing the walk stopped on (0 when the input stayed below the crossing level).
struct LeadShape
{
    int nearLength = 0, firstLength = 0, stopSwing = 0;
    float nearLevel = 0.0f, firstLevel = 0.0f;
};

template <typename AttackPeakAt>
bool hatOverKickLead (int halfCycles, const LeadShape& shape, int start, int earliestBack, int window1Ms,
                      AttackPeakAt attackPeakAt) noexcept
{
    if (halfCycles != LeadCyclesLimits::leadHalfCyclesMin)
        return false;

    const auto leadHigh = peakBetween (std::max (1, start - window1Ms), start, attackPeakAt);
    const auto aheadHigh = peakBetween (start + 1, std::min (earliestBack, start + window1Ms), attackPeakAt);
    const auto firstLength = (float) shape.firstLength, nearLength = (float) shape.nearLength;
    return firstLength >= LeadCyclesLimits::hatLeadFirstLengthMin * nearLength && firstLength <= LeadCyclesLimits::hatLeadFirstLengthMax * nearLength
           && shape.firstLevel >= LeadCyclesLimits::hatLeadFirstLevelMin * shape.nearLevel && shape.stopSwing <= samplesOfMs (LeadCyclesLimits::hatLeadStopSwingMaxMs, window1Ms)
           && leadHigh <= LeadCyclesLimits::hatLeadHighOverAheadMax * aheadHigh;
}

// How bright the share point's millisecond may be. A loud hat over a kick's lead rings on into the
// body too and brightens the share point as a long lead's steep rise does (leadOnShareHighShareMax).
// Only the hat can have brightened it when the lead itself passes the plain limits (quiet ahead,
// dark first millisecond); a snare's crack under a hat brings a bright lead of its own, and a hit
// rising out of sound as loud as its lead fails the quiet ahead.
inline float shareHighShareMax (bool leadGoesOn, bool plainLeadUnderHat) noexcept
{
    return leadGoesOn || plainLeadUnderHat ? LeadCyclesLimits::leadOnShareHighShareMax : DarkLeadLimits::leadHighShareMax;
}

// How loud the millisecond ahead of the lead may be, as a share of its last half-cycle.
inline float leadAheadShareMax (int halfCycles, const LeadShape& shape, bool underHat) noexcept
{
    if (underHat)
        return LeadCyclesLimits::hatLeadAheadShareOfCycle;

    const auto kickShaped = (float) shape.firstLength <= LeadCyclesLimits::hatLeadFirstLengthMax * (float) shape.nearLength;
    return halfCycles == LeadCyclesLimits::leadHalfCyclesMin && kickShaped ? LeadCyclesLimits::leadAheadShareOfKickLead
                                                                           : LeadCyclesLimits::leadAheadShareOfCycle;
}

// The hit's peak from the share point on, and the least level a lead half-cycle reaches: a lower
// share of it once the input has passed the peak's crest.
struct LeadPeak
{
    float peak = 0.0f;
    float cycleMin = 0.0f;
};

template <typename InputPeakAt>
LeadPeak leadPeakOf (int atShare, int earliestBack, int window1Ms, InputPeakAt inputPeakAt) noexcept
{
    float peak = 0.0f;
    int peakAt = atShare;

    for (int b = atShare; b >= 1; --b)
    {
        if (inputPeakAt (b) > peak)
        {
            peak = inputPeakAt (b);
            peakAt = b;
        }
    }

    bool crestPassed = false;

    for (int b = peakAt - 1; b >= 1 && ! crestPassed; --b)
        crestPassed = quarterMsPeakAt (b, earliestBack, window1Ms, inputPeakAt) < LeadCyclesLimits::leadCrestPassedShare * peak;

    return { peak, (crestPassed ? LeadCyclesLimits::leadShareOfPassedCrest : DarkLeadLimits::leadShareOfPeak) * peak };
}

// Whether lead half-cycles that begin at start are the hit's own dark lead: quiet ahead of them,
// and both the lead and the share point dark enough (a hat over the kick's lead allows more).
template <typename InputPeakAt, typename AttackPeakAt>
bool isOwnDarkLead (int atShare, int start, int halfCycles, float cycle, bool leadGoesOn, const LeadShape& shape, int earliestBack,
                    int window1Ms, InputPeakAt inputPeakAt, AttackPeakAt attackPeakAt) noexcept
{
    const auto underHat = hatOverKickLead (halfCycles, shape, start, earliestBack, window1Ms, attackPeakAt);
    const auto ahead = peakBetween (start + 1, std::min (earliestBack, start + window1Ms), inputPeakAt);
    const auto leadHigh = highShareOfMillisecond (start, window1Ms, inputPeakAt, attackPeakAt);
    const auto plainLead = ahead < LeadCyclesLimits::leadAheadShareOfCycle * cycle && leadHigh <= DarkLeadLimits::leadHighShareMax;
    const auto dark = leadHigh <= (underHat ? LeadCyclesLimits::hatLeadHighShareMax : DarkLeadLimits::leadHighShareMax)
                      && highShareOfMillisecond (atShare, window1Ms, inputPeakAt, attackPeakAt)
                             <= shareHighShareMax (leadGoesOn, underHat && plainLead);
    return ahead < leadAheadShareMax (halfCycles, shape, underHat) * cycle && dark;
}

template <typename InputPeakAt, typename AttackPeakAt>
int datedToLeadCycles (int atShare, int earliestBack, int window1Ms, InputPeakAt inputPeakAt, AttackPeakAt attackPeakAt) noexcept
{
    const auto [peak, cycleMin] = leadPeakOf (atShare, earliestBack, window1Ms, inputPeakAt);
    const auto level = DarkLeadLimits::leadAttackShareOfPeak * peak;
    const auto crossing = DarkLeadLimits::leadCrossingShareOfLevel * level;
    const auto limit = std::min (earliestBack, atShare + samplesOfMs (DarkLeadLimits::leadSpanMaxMs, window1Ms));
    const auto crossingMax = samplesOfMs (DarkLeadLimits::leadCrossingMaxMs, window1Ms);
    const auto halfCycleMin = samplesOfMs (LeadCyclesLimits::leadHalfCycleMinMs, window1Ms);
    const auto rippleDip = samplesOfMs (LeadCyclesLimits::leadRippleDipMaxMs, window1Ms);
    const auto rippleEdge = samplesOfMs (LeadCyclesLimits::leadRippleEdgeMinMs, window1Ms);
    const auto halfCycleAfterSwingsMin = samplesOfMs (LeadCyclesLimits::leadHalfCycleAfterSwingsMinMs, window1Ms);
    int b = atShare;

    while (b < limit && inputPeakAt (b) >= crossing)
        ++b;

    int start = atShare, halfCycles = 0;
    float cycle = 0.0f;
    bool leadGoesOn = false;
    int gapStart = -1;
    bool bridged = false;
    int swings = 0;
    bool weakLast = false;
    LeadShape shape;

    while (b < limit)
    {
        if (gapStart < 0)
            gapStart = b;

        while (b < limit && b - gapStart <= crossingMax && inputPeakAt (b) < crossing)
            ++b;

        if (b >= limit || b - gapStart > crossingMax)
            break;

        const auto cycleEnd = b;
        float next = 0.0f;

        for (int pieceStart = b; b <= std::min (earliestBack, limit + 1); ++b)
        {
            if (inputPeakAt (b) >= crossing)
            {
                next = std::max (next, inputPeakAt (b));
                continue;
            }

            int dip = 1;

            while (dip <= rippleDip && b + dip <= std::min (earliestBack, limit + 1) && inputPeakAt (b + dip) < crossing)
                ++dip;

            const auto piece = b - pieceStart;

            if (dip > rippleDip || b + dip > std::min (earliestBack, limit + 1) || piece < rippleEdge || piece >= halfCycleMin)
                break;

            b += dip - 1;
            pieceStart = b + 1;
        }

        if (swings < crossingSwingsMax (halfCycles, b - cycleEnd, cycleEnd - gapStart, window1Ms) && b - cycleEnd < halfCycleMin
            && next < cycleMin && b - gapStart <= crossingMax)
        {
            bridged = true;
            ++swings;
            continue;
        }

        const auto longAfterSwings = swings < 2 || b - cycleEnd >= halfCycleAfterSwingsMin;

        gapStart = -1;
        const auto levelMin = leadCycleLevelMin (halfCycles, weakLast, next, cycle, cycleMin, peak);
        const auto leadLevel = next >= levelMin && next < LeadCyclesLimits::leadCycleMaxShareOfPeak * peak
                               && (! bridged || halfCycles == 0 || next <= LeadCyclesLimits::leadAfterRippleShareOfCycle * cycle);
        weakLast = weakLast || (halfCycles == 0 && next < cycleMin);
        bridged = false;
        swings = 0;
        leadGoesOn = b - 1 > limit && leadLevel;

        if (b - 1 > limit || b - cycleEnd < halfCycleMin || ! leadLevel || ! longAfterSwings)
        {
            shape.stopSwing = b - cycleEnd;
            break;
        }

        shape.nearLength = shape.firstLength;
        shape.nearLevel = shape.firstLevel;
        shape.firstLength = b - cycleEnd;
        shape.firstLevel = next;
        start = b - 1;
        cycle = next;
        ++halfCycles;
    }

    if (halfCycles < LeadCyclesLimits::leadHalfCyclesMin)
        return atShare;

    return isOwnDarkLead (atShare, start, halfCycles, cycle, leadGoesOn, shape, earliestBack, window1Ms, inputPeakAt, attackPeakAt)
               ? start
               : atShare;
}
} // namespace onsetsearch
