#pragma once
#include "detection/OnsetSearchReads.h"
#include "HeldDownAttackDating.h"
#include <algorithm>
#include <cmath>

// Dating steps for electronic kicks that strike a one-sample click ahead of a plateau and their
// body's step.
namespace onsetsearch
{
// Shared with the held-down attack rules: below this gain the suppressor held an attack down.
struct PlateauClickLimits
{
    static constexpr float clickHeldDownGain = HiddenAttackLimits::hiddenAttackGain;

    // Some electronic kicks strike a one-sample click at a fifth of their peak, hold a low plateau at a
    // tenth of it for some 5 ms, then step into the body with a sharp, bright edge. The plateau is too
    // weak to open the suppressor in a tail or to start a tracker, so every walk above ends at the
    // edge. An onset on such an edge moves back to the click when
    //  - the edge is a step: within this time the input climbs to this multiple of its level over the
    //    time ahead of the edge, and its high-passed peak is at least this share of the broadband one
    //    (a kick's body that rises over cycles, or is dark, is left alone);
    //  - the click lies from this time to this reach ahead of the edge, reaches from this to this share
    //    of the edge's broadband peak and this share of its high-passed one, and rides on the plateau:
    //    its own high-passed peak stays below this share of its broadband one (the noise of a snare or
    //    a hat ahead of a hit is brighter);
    //  - the click rises out of quieter sound: the millisecond ahead of it stays below these shares of it;
    //  - from the click to the edge the input (its peak over a quarter millisecond) never falls below
    //    this share of the click: the plateau is the hit's own, where a hat or bleed ahead of a hit dies away.
    // Of several such samples the oldest is the click.
    static constexpr float edgeSpanMs = 0.5f;
    static constexpr float edgeAheadMs = 0.5f;
    static constexpr float edgeOverAhead = 2.0f;
    static constexpr float edgeHighShareMin = 0.7f;
    static constexpr float plateauClickMinMs = 1.0f;
    static constexpr float plateauClickReachMs = 6.5f;
    static constexpr float plateauClickShareOfEdge = 0.2f;
    static constexpr float plateauClickShareOfEdgeMax = 0.45f;
    static constexpr float plateauClickHighShareOfEdge = 0.15f;
    static constexpr float plateauClickHighShareMax = 0.65f;
    static constexpr float plateauClickAheadShareMax = 0.8f;
    static constexpr float plateauClickAheadHighShareMax = 0.6f;
    static constexpr float plateauShareOfClick = 0.25f;

    // A hat or the snare bleeding in over the plateau, or the kick's own low swell that rises into the
    // click, can leave the millisecond ahead of the click as loud or as bright as the click itself allows
    // above. The click is still the hit's own when the plateau behind it is long and held: it lies at
    // least this far ahead of the edge, never falls below this share of the click (a hat's tick ahead of
    // a snare rings down sooner) and over the millisecond ahead of the edge stays within this multiple of
    // it (a front that grows into the edge is another sound's); the millisecond ahead of the click
    // outdoes the click neither in level nor in its highs; and the edge is a kick's, at most this bright
    // (a snare's crack is brighter).
    static constexpr float heldPlateauMinMs = 4.5f;
    static constexpr float heldPlateauShareOfClick = 0.55f;
    static constexpr float heldPlateauOverClickMax = 2.5f;
    static constexpr float kickEdgeHighShareMax = 0.82f;

    // A click whose highs fall short of plateauClickHighShareOfEdge is still the kick's when its
    // plateau holds for the whole length of this kick's (some 5.2 ms): it lies at least this far ahead
    // of a kick's edge and its highs reach this share of the edge's. A hat's tick ahead of a snare whose
    // crack is dark enough to pass for a kick's edge lies closer.
    static constexpr float dimClickMinMs = 4.8f;
    static constexpr float dimClickHighShareOfEdge = 0.1f;
};

/** Whether a sample's highs reach a click's share of the edge's; fullPlateau, whether it lies on a
    kick's full-length plateau. */
inline bool reachesClickHighs (float levelHigh, float edgeHigh, bool fullPlateau) noexcept
{
    return levelHigh >= (fullPlateau ? PlateauClickLimits::dimClickHighShareOfEdge : PlateauClickLimits::plateauClickHighShareOfEdge) * edgeHigh;
}

/** Whether a click that rides on the plateau rose out of the sound ahead of it. plateauEnd is the
    input's peak over the millisecond ahead of the edge; heldPlateauEdge, whether the click lies far
    enough ahead of a kick's edge for a held plateau. */
inline bool clickRisesOutOfAhead (float level, float levelHigh, float aheadLevel, float aheadHigh, float plateau, float plateauEnd,
                                  bool heldPlateauEdge) noexcept
{
    if (aheadLevel < PlateauClickLimits::plateauClickAheadShareMax * level && aheadHigh < PlateauClickLimits::plateauClickAheadHighShareMax * levelHigh)
        return true;

    return heldPlateauEdge && plateau >= PlateauClickLimits::heldPlateauShareOfClick * level && plateauEnd <= PlateauClickLimits::heldPlateauOverClickMax * level
        && aheadLevel < level && aheadHigh < levelHigh;
}

template <typename InputPeakAt, typename AttackPeakAt>
bool isStepEdge (int back, int earliestBack, int window1Ms, InputPeakAt inputPeakAt, AttackPeakAt attackPeakAt) noexcept
{
    const auto edgeNewest = std::max (0, back - samplesOfMs (PlateauClickLimits::edgeSpanMs, window1Ms));
    const auto edge = peakBetween (edgeNewest, back, inputPeakAt);
    const auto edgeHigh = peakBetween (edgeNewest, back, attackPeakAt);
    const auto ahead = peakBetween (back + 1, std::min (earliestBack, back + samplesOfMs (PlateauClickLimits::edgeAheadMs, window1Ms)), inputPeakAt);
    return edge >= PlateauClickLimits::edgeOverAhead * ahead && edgeHigh >= PlateauClickLimits::edgeHighShareMin * edge;
}

template <typename InputPeakAt, typename AttackPeakAt>
int clickAheadOfEdge (int back, int earliestBack, int window1Ms, InputPeakAt inputPeakAt, AttackPeakAt attackPeakAt) noexcept
{
    if (! isStepEdge (back, earliestBack, window1Ms, inputPeakAt, attackPeakAt))
        return back;

    const auto edgeNewest = std::max (0, back - samplesOfMs (PlateauClickLimits::edgeSpanMs, window1Ms));
    const auto edge = peakBetween (edgeNewest, back, inputPeakAt);
    const auto edgeHigh = peakBetween (edgeNewest, back, attackPeakAt);

    const auto quarterPeakAt = [&] (int b) { return quarterMsPeakAt (b, earliestBack, window1Ms, inputPeakAt); };
    const auto half = samplesOfMs (0.125f, window1Ms);
    const auto from = back + samplesOfMs (PlateauClickLimits::plateauClickMinMs, window1Ms);
    const auto to = std::min (earliestBack - window1Ms, back + samplesOfMs (PlateauClickLimits::plateauClickReachMs, window1Ms));
    const auto heldFrom = back + samplesOfMs (PlateauClickLimits::heldPlateauMinMs, window1Ms);
    const auto dimFrom = back + samplesOfMs (PlateauClickLimits::dimClickMinMs, window1Ms);
    const auto kickEdge = edgeHigh <= PlateauClickLimits::kickEdgeHighShareMax * edge;
    const auto plateauEnd = peakBetween (back + 1, std::min (earliestBack, back + window1Ms), inputPeakAt);
    float plateau = 1.0e9f;
    int click = back;

    for (int b = back + 2 * half; b <= to; ++b)
    {
        // The plateau from the edge back to just after this sample.
        if (b - 2 * half > back + half)
            plateau = std::min (plateau, quarterPeakAt (b - 2 * half));

        const auto level = inputPeakAt (b), levelHigh = attackPeakAt (b);

        if (b < from || level < PlateauClickLimits::plateauClickShareOfEdge * edge || level > PlateauClickLimits::plateauClickShareOfEdgeMax * edge
            || ! reachesClickHighs (levelHigh, edgeHigh, kickEdge && b >= dimFrom) || levelHigh > PlateauClickLimits::plateauClickHighShareMax * level
            || plateau < PlateauClickLimits::plateauShareOfClick * level)
            continue;

        const auto aheadLevel = peakBetween (b + 1, b + window1Ms, inputPeakAt);
        const auto aheadHigh = peakBetween (b + 1, b + window1Ms, attackPeakAt);

        if (clickRisesOutOfAhead (level, levelHigh, aheadLevel, aheadHigh, plateau, plateauEnd, kickEdge && b >= heldFrom))
            click = b;
    }

    return click;
}

// The suppressor may hold the plateau down only part of the way, so that a tracker starts on it
// and the onset lies between the click and the edge. A held-down onset there looks for the edge
// within this time after it and moves to that edge's click, if the click lies ahead of the onset.
struct PlateauOnsetLimits
{
    static constexpr float plateauOnsetToEdgeMaxMs = 6.0f;
};

template <typename InputPeakAt, typename AttackPeakAt, typename GainAt>
int datedToClickAheadOfPlateau (int back, int earliestBack, int window1Ms, InputPeakAt inputPeakAt, AttackPeakAt attackPeakAt,
                                GainAt gainAt) noexcept
{
    const auto click = clickAheadOfEdge (back, earliestBack, window1Ms, inputPeakAt, attackPeakAt);

    if (click != back || gainAt (back) >= PlateauClickLimits::clickHeldDownGain)
        return click;

    // The nearest step after the onset is the edge.
    for (int e = back - 1; e >= std::max (1, back - samplesOfMs (PlateauOnsetLimits::plateauOnsetToEdgeMaxMs, window1Ms)); --e)
        if (isStepEdge (e, earliestBack, window1Ms, inputPeakAt, attackPeakAt))
            return std::max (back, clickAheadOfEdge (e, earliestBack, window1Ms, inputPeakAt, attackPeakAt));

    return back;
}

// The same kicks played into the distorted tail of the one before: the tail adds to the click and the
// plateau, so the click's broadband level and the plateau's floor show the tail as much as the kick,
// and the rule above finds no click. The click's highs stay its own: it is a single sample, its
// high-passed value stands far above the tail's highs. An onset that the rule above left on a
// bright step moves back to such a spike when
//  - over the millisecond from the onset on, the high-passed peak is at least this share of the
//    broadband one (the bright edge; a dark kick body or a snare's tone is left alone);
//  - the spike lies from plateauClickMinMs to plateauClickReachMs ahead of the onset and its
//    high-passed value reaches from this to this share of that millisecond's high-passed peak
//    (a hat's tick ahead of a hit brings highs like the hit's own);
//  - both neighbouring samples stay below this share of it: one sample, not a beater's or a
//    stick's click, which spans several;
//  - the millisecond ahead of it stays below this share of its highs: it rises out of the tail.
// Of several such samples the oldest is the click.
struct ClickSpikeLimits
{
    static constexpr float spikeEdgeHighShareMin = 0.5f;
    static constexpr float spikeShareOfEdgeHigh = 0.15f;
    static constexpr float spikeShareOfEdgeHighMax = 0.45f;
    static constexpr float spikeNeighbourShareMax = 0.3f;
    static constexpr float spikeAheadHighShareMax = 0.3f;
};

template <typename InputPeakAt, typename AttackPeakAt>
int datedToClickSpike (int back, int earliestBack, int window1Ms, InputPeakAt inputPeakAt, AttackPeakAt attackPeakAt) noexcept
{
    const auto edgeNewest = std::max (0, back - window1Ms);
    const auto edgeHigh = peakBetween (edgeNewest, back, attackPeakAt);

    if (edgeHigh < ClickSpikeLimits::spikeEdgeHighShareMin * peakBetween (edgeNewest, back, inputPeakAt))
        return back;

    const auto from = back + samplesOfMs (PlateauClickLimits::plateauClickMinMs, window1Ms);
    const auto to = std::min (earliestBack - window1Ms, back + samplesOfMs (PlateauClickLimits::plateauClickReachMs, window1Ms));
    int click = back;

    for (int b = from; b <= to; ++b)
    {
        const auto high = attackPeakAt (b);

        if (high < ClickSpikeLimits::spikeShareOfEdgeHigh * edgeHigh || high > ClickSpikeLimits::spikeShareOfEdgeHighMax * edgeHigh
            || std::max (attackPeakAt (b - 1), attackPeakAt (b + 1)) >= ClickSpikeLimits::spikeNeighbourShareMax * high)
            continue;

        if (peakBetween (b + 1, b + window1Ms, attackPeakAt) < ClickSpikeLimits::spikeAheadHighShareMax * high)
            click = b;
    }

    return click;
}
} // namespace onsetsearch
