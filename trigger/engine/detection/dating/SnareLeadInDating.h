#pragma once
#include "detection/OnsetSearchReads.h"
#include "KickAttackDating.h"
#include "HeldDownAttackDating.h"
#include <algorithm>
#include <cmath>

// Dating step for a snare that rings up out of a soft lead-in ahead of its crack.
namespace onsetsearch
{
// Shared with the held-down attack rules (below this gain the suppressor held an attack down) and
// the kick attack rules (a kick's body stays this dark).
struct SnareLeadInLimits
{
    static constexpr float leadInHeldDownGain = HiddenAttackLimits::hiddenAttackGain;
    static constexpr float leadInKickBodyHighShareMax = BeaterClickLimits::kickBodyHighShareMax;

    // Some snares ring up out of a soft lead-in: a few cycles at a fifth to a quarter of the crack's
    // peak, some 5 ms ahead of it, which break off in a notch just before the crack. In the tail of
    // another hit the lead-in is no louder than the tail, the suppressor holds both down, and the
    // held-down walks date the hit to the crack's high-passed start, in that notch. The novelty's front
    // score still shows the lead-in: it rose to a peak of its own some milliseconds ahead of the notch
    // and has faded while the lead-in rings on, and the crack's own front comes only after the notch.
    // A held-down onset moves back to where the front score began its rise to that peak when
    //  - the front score at the onset is above zero and still falling (the crack's front not yet
    //    begun), with a peak of the same run, a real peak, within this reach and at least this far
    //    ahead of the onset, and has faded to this share of that peak or less;
    //  - the onset is not on a kick's dark body (kickBodyHighShareMax);
    //  - the lead-in's input reaches this share of the hit's peak so far: the hit's own, where a hat
    //    or bleed ahead of a hit stays well below it;
    //  - the input within this span around the onset falls to this share of the lead-in or below: the
    //    notch between lead-in and crack (a hit that rises on out of a sound ahead of it has none);
    //  - the suppressor held the lead-in's start down too: it lies in the tail.
    static constexpr float leadInAcceptedWithinMs = 2.0f;
    static constexpr float leadInReachMs = 6.0f;
    static constexpr float leadInPeakLeadMs = 2.0f;
    static constexpr float leadInFadedShare = 0.25f;
    static constexpr float leadInShareOfPeak = 0.42f;
    static constexpr float leadInNotchSpanMs = 0.25f;
    static constexpr float leadInNotchShare = 0.1f;
    // The lead-in carries the hit's highs, this share of its high-passed peak so far or more: a dark
    // swell in the previous hit's tail, or a hat's bleed ahead of a far brighter kick, brings less.
    static constexpr float leadInShareOfHighPeak = 0.3f;
    // A kick played into the ringing of the kick before it can show the same shape: a snare's bleed or
    // a hat landing on that tail some ms ahead of the hit makes the front score peak and fade, and the
    // kick starts in a notch of the tail's slow cycle. A snare's lead-in rings up out of a tail with
    // highs of its own, or the hit brings a snare's highs. The onset stays when the millisecond ahead
    // of the lead-in is dark, a kick's body (kickBodyHighShareMax), and the hit so far is dark too,
    // its high-passed peak at most this share of its broadband peak.
    static constexpr float leadInKickHitHighShareMax = 0.4f;

    // A soft snare's crack can itself reopen the suppressor that held its lead-in down, so that the
    // onset lies on the crack's front. Such an onset is looked at from where that front began, the
    // held-down sample ahead of the reopen where the front score stops falling (the notch), when the
    // reopen lies within this time before the onset. The lead-in is then the hit's own when
    //  - its front faded to this share of its peak (the crack's front begins to show in the score
    //    just after the notch, so the lead-in's fades less far than ahead of a held-down crack);
    //  - it began within this time ahead of the notch (the lead-in lasts some 5 ms; a front that
    //    began further ahead is another sound's);
    //  - its input reaches this share of the hit's peak so far;
    //  - it carries the snare's highs, this share of the hit's high-passed peak so far or more (the
    //    kick's bleed and another hit's tail bring little of them), yet stays below this high share
    //    (a hat ahead of the snare is brighter).
    // The notch itself is not asked for: the reopen marks the crack.
    static constexpr float crackReopenWithinMs = 0.5f;
    static constexpr float crackLeadInFadedShare = 0.4f;
    static constexpr float crackLeadInSpanMaxMs = 6.0f;
    static constexpr float crackLeadInShareOfPeak = 0.3f;
    static constexpr float crackLeadInShareOfHighPeak = 0.55f;
    static constexpr float crackLeadInHighShareMax = 0.6f;

    // A held-down onset without the notch, or whose lead-in front faded less than leadInFadedShare
    // (the tail ahead keeps the input or the score up), still moves back to the lead-in when the
    // lead-in passes the crack rule's tests above (span, level and the snare's highs) and its front
    // faded to this share of its peak or less; and when the hit is a snare: the high-passed peak so
    // far is at least this share of the broadband peak. A kick with the snare's bleed ahead of it
    // passes the lead-in's tests too, but its own body is dark.
    static constexpr float heldLeadInFadedShare = 0.5f;
    static constexpr float heldLeadInCrackHighShareMin = 0.3f;

    // A held-down onset a few samples into the crack's front (the front score already rising again
    // after the notch) is looked at from the notch: the held-down sample within this time ahead of it
    // where the front score stops falling. Its lead-in then needs the snare's highs on either path
    // (crackLeadInShareOfHighPeak): another hit's tail ahead of the notch brings little of them.
    static constexpr float leadInFrontBegunWithinMs = 0.5f;
};

// Where the front of a crack that reopened the suppressor began; the onset itself otherwise.
template <typename FrontScoreAt, typename GainAt>
int crackFrontStart (int back, int earliestBack, int window1Ms, FrontScoreAt frontScoreAt, GainAt gainAt) noexcept
{
    if (gainAt (back) < SnareLeadInLimits::leadInHeldDownGain)
        return back;

    const auto limit = std::min (earliestBack, back + samplesOfMs (SnareLeadInLimits::crackReopenWithinMs, window1Ms));
    int start = back;

    while (start < limit && gainAt (start + 1) >= SnareLeadInLimits::leadInHeldDownGain)
        ++start;

    if (start >= limit)
        return back;

    for (++start; start < earliestBack && frontScoreAt (start + 1) > 0.0f && frontScoreAt (start + 1) < frontScoreAt (start);)
        ++start;

    return start;
}

template <typename FrontScoreAt, typename GainAt, typename InputPeakAt, typename AttackPeakAt>
int datedToLeadIn (int onset, int earliestBack, int window1Ms, FrontScoreAt frontScoreAt, GainAt gainAt, InputPeakAt inputPeakAt,
                   AttackPeakAt attackPeakAt) noexcept
{
    auto back = crackFrontStart (onset, earliestBack, window1Ms, frontScoreAt, gainAt);
    const auto onCrack = back != onset;

    if (! onCrack && gainAt (back) < SnareLeadInLimits::leadInHeldDownGain)
    {
        const auto limit = std::min (earliestBack - 1, back + samplesOfMs (SnareLeadInLimits::leadInFrontBegunWithinMs, window1Ms));

        while (back < limit && frontScoreAt (back + 1) > 0.0f && frontScoreAt (back + 1) <= frontScoreAt (back)
               && gainAt (back + 1) < SnareLeadInLimits::leadInHeldDownGain)
            ++back;
    }

    const auto frontBegun = ! onCrack && back != onset;

    if (onset > samplesOfMs (SnareLeadInLimits::leadInAcceptedWithinMs, window1Ms) || back >= earliestBack || gainAt (back) >= SnareLeadInLimits::leadInHeldDownGain
        || frontScoreAt (back) <= 0.0f || frontScoreAt (back) >= frontScoreAt (back + 1)
        || highShareOfMillisecond (back, window1Ms, inputPeakAt, attackPeakAt) <= SnareLeadInLimits::leadInKickBodyHighShareMax)
        return onset;

    // The lead-in's front: the strongest front score of the run the onset lies in, within the reach.
    const auto reach = std::min (earliestBack, back + samplesOfMs (SnareLeadInLimits::leadInReachMs, window1Ms));
    int peakAt = back;

    for (int b = back + 1; b <= reach && frontScoreAt (b) > 0.0f; ++b)
        if (frontScoreAt (b) > frontScoreAt (peakAt))
            peakAt = b;

    if (peakAt >= reach || peakAt - back < samplesOfMs (SnareLeadInLimits::leadInPeakLeadMs, window1Ms)
        || frontScoreAt (back) > (onCrack ? SnareLeadInLimits::crackLeadInFadedShare : SnareLeadInLimits::heldLeadInFadedShare) * frontScoreAt (peakAt))
        return onset;

    // It began where the front score started its rise to that peak.
    int start = peakAt;

    while (start < earliestBack && frontScoreAt (start + 1) > 0.0f && frontScoreAt (start + 1) < frontScoreAt (start))
        ++start;

    const auto leadIn = peakBetween (back + 1, start, inputPeakAt);
    const auto notchSpan = samplesOfMs (SnareLeadInLimits::leadInNotchSpanMs, window1Ms);
    auto notch = leadIn;

    for (int b = std::max (1, back - notchSpan); b <= back + notchSpan; ++b)
        notch = std::min (notch, inputPeakAt (b));

    if (gainAt (start) >= SnareLeadInLimits::leadInHeldDownGain)
        return onset;

    const auto tailHighShare = highShareOfMillisecond (std::min (earliestBack, start + window1Ms), window1Ms, inputPeakAt, attackPeakAt);

    if (tailHighShare <= SnareLeadInLimits::leadInKickBodyHighShareMax && peakOver (back, attackPeakAt) <= SnareLeadInLimits::leadInKickHitHighShareMax * peakOver (back, inputPeakAt))
        return onset;

    const auto highLeadIn = peakBetween (back + 1, start, attackPeakAt);

    if (! onCrack && frontScoreAt (back) <= SnareLeadInLimits::leadInFadedShare * frontScoreAt (peakAt)
        && leadIn >= SnareLeadInLimits::leadInShareOfPeak * peakOver (back, inputPeakAt) && notch <= SnareLeadInLimits::leadInNotchShare * leadIn
        && highLeadIn >= SnareLeadInLimits::leadInShareOfHighPeak * peakOver (back, attackPeakAt)
        && (! frontBegun || highLeadIn >= SnareLeadInLimits::crackLeadInShareOfHighPeak * peakOver (back, attackPeakAt)))
        return start;

    const auto ownLeadIn = start - back <= samplesOfMs (SnareLeadInLimits::crackLeadInSpanMaxMs, window1Ms)
                           && leadIn >= SnareLeadInLimits::crackLeadInShareOfPeak * peakOver (back, inputPeakAt)
                           && highLeadIn >= SnareLeadInLimits::crackLeadInShareOfHighPeak * peakOver (back, attackPeakAt)
                           && highLeadIn <= SnareLeadInLimits::crackLeadInHighShareMax * leadIn;
    const auto snareCrack = onCrack || peakOver (back, attackPeakAt) >= SnareLeadInLimits::heldLeadInCrackHighShareMin * peakOver (back, inputPeakAt);
    return ownLeadIn && snareCrack ? start : onset;
}
} // namespace onsetsearch
