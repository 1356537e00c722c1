#include "TransientDetector.h"
#include <algorithm>
#include <cmath>

namespace
{
// The search's onset can lie on an earlier, quieter front that merged with the hit: bleed from
// another drum, or a ringing tail. The hit's own attack is where the input first reaches this
// share of the hit's peak so far; the onset only ever moves later, towards the accepting sample.
constexpr float ownAttackShareOfPeak = 0.3f;
// A hit accepted a fraction of a millisecond into its attack has not reached its peak: a share of
// the little that arrived so far also lies on a weak sound ahead of it (a drum's pre-attack noise,
// bleed). When the input jumped to the peak so far within the jump time, out of a level that stayed
// below this share of that peak, the hit's own attack lies within the jump. (A drum body rises
// over milliseconds, not within the jump time, so a click ahead of it stays the attack.)
constexpr float jumpFloorShareOfPeak = 0.4f;
// A loud hit can be accepted at its very first samples, as soon as its input reaches the level the
// tracker needs: its peak so far is then about the effective threshold, not the hit's peak, and a
// share of it also lies on weak sound ahead of the hit (a drum's own pre-attack noise, bleed) that
// stayed below the threshold. A peak so far that lies within the jump time and stays below this
// share of the effective threshold is such a start: the hit's own attack lies within the jump.
constexpr float firstSamplesShareOfThreshold = 1.0f;
// A hit accepted a little later, its peak so far below this multiple of that level, is such a
// start too when the input stayed below this share of its peak so far for this long ahead of the
// jump: the attack jumped out of the weak sound, where a drum's own first stroke or a rising body
// carries on into the jump at a good share of it.
constexpr float firstSamplesPeakOverLevelMax = 2.0f;
constexpr float quietAheadOfJumpShareOfPeak = 0.3f;
constexpr float quietAheadOfJumpMs = 0.5f;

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

    const auto level = ownAttackShareOfPeak * peak;
    float aheadOfJump = 0.0f;

    for (int b = std::min (back, jumpStart + quietAheadSamples); b > jumpStart; --b)
        aheadOfJump = std::max (aheadOfJump, inputPeakAt (b));

    const auto quietAheadOfJump = peak < firstSamplesPeakOverLevelMax * firstSamplesLevel
                                  && aheadOfJump < quietAheadOfJumpShareOfPeak * peak;
    const auto firstSamples = peakBack <= jumpSamples && (peak < firstSamplesLevel || quietAheadOfJump);
    const auto from = beforeJump < jumpFloorShareOfPeak * peak || firstSamples ? jumpStart : back;

    for (int b = from; b > 1; --b)
        if (inputPeakAt (b) >= level)
            return b;

    return back;
}

// Some kicks swing a cycle or two at a fraction of the body before it (an electronic kick's first
// cycles, a head moving well ahead of the beater), so their 30 % point lies on the body, some ms
// after the hit began, with neither a click nor a lobe beyond a dip for the rules above to find.
// A search onset on such a lead is the hit's own attack when it lies within this time of the 30 %
// point, its first millisecond reaches this share of the hit's peak so far and stays dark, below
// this high share (a hat, a snare's bleed or a snare's own noise ahead of it are brighter), and
// the body at the 30 % point is a kick's (kickBodyHighShareMax).
constexpr float leadSpanMaxMs = 3.5f;
constexpr float leadShareOfPeak = 0.15f;
constexpr float leadHighShareMax = 0.5f;

// A soft kick begins with its beater click: a few ms at a tenth to a quarter of the hit's peak, a
// dip, then the body. The click stays below the share above, so the re-dating would walk past it to
// the body. A front keeps its start as the hit's attack when
//  - its 30 % point lies these ms after it and its first millisecond reaches this share of the peak so far;
//  - the click is not hat-bright (bleed of a hat or snare ahead of a kick is brighter);
//  - the click shows in the hit's highs (a kick's bleed ahead of a snare is all but absent from them);
//  - the sound at the 30 % point is dark: a kick's body, not a snare's attack out of its own noise;
//    or the front itself is dark (below).
// Brightness is the high-passed peak over the broadband peak of a millisecond.
constexpr float beaterClickShareOfPeak = 0.11f;
constexpr int beaterClickLeadMinMs = 3;
constexpr int beaterClickLeadMaxMs = 6;
constexpr float beaterClickHighShareMax = 0.45f;
constexpr float clickShareOfHighPeak = 0.05f;
constexpr float kickBodyHighShareMax = 0.3f;
// A beater leaves some highs on the body it starts: a body all but free of them (a low tone swelling
// up, the hit's peak still to come) has no click ahead of it, and its first low half-cycle, at a
// tenth to a fifth of the body so far, lies ahead of where the hit reaches a tenth of its peak.
constexpr float beaterClickBodyHighShareMin = 0.07f;
// Some kicks carry their beater click on the body, which is then as bright as a snare's attack;
// they begin with a dark front (the head moving ahead of the click) that still shows clearly in
// the hit's highs. A snare's front, bleed or its own noise, is brighter or all but absent there.
constexpr float darkFrontHighShareMax = 0.3f;
constexpr float darkFrontShareOfHighPeak = 0.15f;

// The high-passed peak over the broadband peak of the millisecond that begins at the back offset.
template <typename InputPeakAt, typename AttackPeakAt>
float highShareOfMillisecond (int back, int window1Ms, InputPeakAt inputPeakAt, AttackPeakAt attackPeakAt) noexcept
{
    float broadband = 0.0f, highPassed = 0.0f;

    for (int b = back; b >= std::max (1, back - window1Ms); --b)
    {
        broadband = std::max (broadband, inputPeakAt (b));
        highPassed = std::max (highPassed, attackPeakAt (b));
    }

    return broadband > 0.0f ? highPassed / broadband : 1.0f;
}

template <typename InputPeakAt, typename AttackPeakAt>
bool beginsWithBeaterClick (int back, int ownAttack, int window1Ms, InputPeakAt inputPeakAt, AttackPeakAt attackPeakAt) noexcept
{
    const auto lead = back - ownAttack;

    if (lead < beaterClickLeadMinMs * window1Ms || lead > beaterClickLeadMaxMs * window1Ms)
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
    const auto darkFront = clickHighShare <= darkFrontHighShareMax && highClick >= darkFrontShareOfHighPeak * highPeak;

    const auto bodyHighShare = highShareOfMillisecond (ownAttack, window1Ms, inputPeakAt, attackPeakAt);
    return click >= beaterClickShareOfPeak * peak
        && highClick >= clickShareOfHighPeak * highPeak
        && clickHighShare <= beaterClickHighShareMax
        && bodyHighShare >= beaterClickBodyHighShareMin
        && (darkFront || bodyHighShare <= kickBodyHighShareMax);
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
constexpr float lobeReachMs = 6.0f;
constexpr float lobeDipReachMs = 3.0f;
constexpr float lobeDipShareOfLobe = 0.5f;
constexpr float lobeSpanMs = 4.0f;
constexpr float lobeStartShare = 0.4f;
constexpr float lobeGapMs = 0.25f;
constexpr float lobeAheadShareMax = 0.5f;
constexpr float lobeHighShareMin = 0.22f;
constexpr float lobeHighShareMax = 0.35f;
constexpr float lobeBodyHighShareMax = 0.27f;
// A soft kick's lobe is barely louder than the hats bleeding over it, whose highs lift its high share
// past a lobe's own. Such a lobe may carry up to this high share when the input stays below the
// ahead share of it for this long before it: a lobe rising out of a stretch as long as itself. The
// last cycle of a tail ahead of a hit, as bright with a hat on it, follows cycles of its own.
constexpr float quietLobeHighShareMax = 0.5f;
constexpr float quietLobeAheadMs = 4.0f;
// A hit accepted within this time of its share point has only the body's first samples in the
// millisecond that measures it: the steep edge out of the dip, of which the high-pass passes more
// than of the body's cycles. Behind a quiet lobe (quietLobeAheadMs) and a deep dip (not a beater's
// notch) such a body may carry up to this high share; a snare's body is brighter still, and a body
// measured over more of its cycles keeps the kick's bound.
constexpr float bodyEdgeMs = 0.375f;
constexpr float bodyEdgeHighShareMax = 0.4f;
// Other kicks hold their first lobe as a dark plateau up to the beater's click, which strikes a
// millisecond or so ahead of the body: a short notch in the input, where the high-passed peak
// outshines the broadband one. Such a dip need only fall below this share of the lobe (it stays at
// this share or more: a deeper dip with bright remains is a zero crossing of a tail ahead of the hit),
// and as the beater lies in the dip, the lobe itself need only carry this high share, measured from
// its peak on back, not into the click.
constexpr float beaterDipHighShareMin = 1.0f;
constexpr float beaterDipShareOfLobe = 0.75f;
constexpr float beaterDipShareMin = 0.35f;
constexpr float beaterDipLobeHighShareMin = 0.15f;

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
constexpr float crestLobeShareOfPeak = 0.2f;
constexpr float crestPassedShareOfPeak = 0.25f;
constexpr float crestRiseBreakShare = 0.5f;

// A front that began in weak noise ahead of a hit (a drum's pre-attack rumble, bleed) stays below
// this share of the hit's peak so far for its first millisecond, and so does the first, lowest
// half-cycle of a kick's body that builds up (a tenth to a seventh of the peak so far when the hit
// is accepted), a half-cycle ahead of where the body reaches a tenth of its own peak; a drum's own
// soft attack begins at a sixth of it or more.
constexpr float weakFrontShareOfPeak = 0.16f;

// A new attack inside the suppressed tail of a hit reaches the detector input late (at the
// suppressor's reopen, or at the body after a click). The high-passed input ahead of the
// suppressor shows it where it began: the onset moves back to the start of the high-passed
// region it lies in, when that region rises out of a quiet stretch within the reach.
constexpr float attackShareOfPeak = 0.6f;
constexpr float hiddenAttackGain = 0.5f;   // the suppressor held the attack at least 6 dB down

// A hit placed this close to a body reopen is the hit that reopened; its attack's high-passed
// peak (over this time from its last rise) must outshine the body's by this much to date it there.
constexpr int reopenNearOnsetMs = 3;
constexpr int clickPeakMs = 2;
constexpr float clickOverBody = 1.5f;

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
constexpr int attackDipQuietRuns = 2;
constexpr float beyondDipShareOfInput = 0.4f;

// A walk that the reach ends inside high-passed activity that never fell quiet for long (a hat, a
// noisy tail, bleed going on ahead of the hit) stops at its first quiet run. That region is the
// hit's hidden attack only when its first millisecond shows one: a region whose first millisecond
// stays below these shares of the hit's input level and high-passed peak so far is the background
// the hit rose out of, and the onset stays where it was.
constexpr float busyRegionStartShareOfInput = 0.25f;
constexpr float busyRegionStartShareOfHigh = 0.9f;

// The peak over the back offsets from newestBack to oldestBack, both included.
template <typename PeakAt>
float peakBetween (int newestBack, int oldestBack, PeakAt peakAt) noexcept
{
    float peak = 0.0f;

    for (int b = newestBack; b <= oldestBack; ++b)
        peak = std::max (peak, peakAt (b));

    return peak;
}

template <typename PeakAt>
float peakOver (int newestBack, PeakAt peakAt) noexcept
{
    float peak = 0.0f;

    for (int b = newestBack; b >= 1; --b)
        peak = std::max (peak, peakAt (b));

    return peak;
}

template <typename AttackPeakAt, typename InputPeakAt>
int datedToAttackStart (int back, int reach, int quietRun, int peakSpan, float beyondDipFloor, AttackPeakAt attackPeakAt,
                        InputPeakAt inputPeakAt) noexcept
{
    const auto level = attackShareOfPeak * peakOver (std::max (back, peakSpan), attackPeakAt);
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

            if (below >= attackDipQuietRuns * quietRun)
                return beyondDip >= beyondDipFloor ? start : startBeforeDip;
        }
    }

    // The reach ended the walk: at the region's first quiet run, or it runs on into an earlier sound.
    if (startBeforeDip < 0)
        return back;

    const auto startNewest = std::max (1, startBeforeDip - quietRun);
    const auto inputAtStart = peakBetween (startNewest, startBeforeDip, inputPeakAt);
    const auto highAtStart = peakBetween (startNewest, startBeforeDip, attackPeakAt);
    const auto background = inputAtStart < busyRegionStartShareOfInput * peakOver (back, inputPeakAt)
                            && highAtStart < busyRegionStartShareOfHigh * peakOver (back, attackPeakAt);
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
constexpr float strokeDipShareOfPeak = 0.3f;
constexpr float strokeDipMinMs = 0.5f;
constexpr float strokeDipReachMs = 2.0f;
constexpr float strokeSpanMs = 2.5f;
constexpr float strokeShareOfPeak = 0.5f;
constexpr float strokeHighShareOfBody = 0.5f;
constexpr float strokeAheadShareMax = 0.6f;
constexpr float strokeStartShare = 0.5f;
constexpr float strokeGapMs = 0.25f;
// A snare whose body is dark for a snare (its first millisecond's high share within these bounds:
// brighter than a kick's body, darker than a snare's crack) rings up out of a soft dark stroke, a
// few low cycles well ahead of the crack. Accepted early in the body, the peak so far is small, so
// such a stroke need only reach this share of it, and the millisecond ahead of it (the tail the
// hit lands in) may reach this share of the stroke.
constexpr float darkBodyHighShareMin = 0.3f;
constexpr float darkBodyHighShareMax = 0.5f;
constexpr float darkBodyStrokeShareOfPeak = 0.45f;
constexpr float darkBodyStrokeAheadShareMax = 0.8f;

int samplesOfMs (float ms, int window1Ms) noexcept
{
    return std::max (1, (int) std::lround (ms * (float) window1Ms));
}

// The input's peak over the quarter millisecond centred on `back`, kept within the history.
template <typename PeakAt>
float quarterMsPeakAt (int back, int earliestBack, int window1Ms, PeakAt peakAt) noexcept
{
    const auto half = samplesOfMs (0.125f, window1Ms);
    float peak = 0.0f;

    for (int k = std::max (1, back - half); k <= std::min (earliestBack, back + half); ++k)
        peak = std::max (peak, peakAt (k));

    return peak;
}

// The newest sample of the dip between a first stroke and the body, or -1 without one.
template <typename InputPeakAt>
int endOfStrokeDip (int back, int reach, int window1Ms, float dipLevel, InputPeakAt inputPeakAt) noexcept
{
    const auto dipRun = samplesOfMs (strokeDipMinMs, window1Ms);
    const auto dipLatest = back + samplesOfMs (strokeDipReachMs, window1Ms);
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
    const auto startLevel = strokeStartShare * inputPeakAt (strokeAt);
    const auto gap = samplesOfMs (strokeGapMs, window1Ms);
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
    const auto dipEnd = endOfStrokeDip (back, reach, window1Ms, strokeDipShareOfPeak * peak, inputPeakAt);

    if (dipEnd < 0)
        return back;

    const auto spanEnd = std::min (reach, dipEnd + 1 + samplesOfMs (strokeSpanMs, window1Ms));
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
    const auto darkBody = bodyHighShare >= darkBodyHighShareMin && bodyHighShare <= darkBodyHighShareMax;

    if (strokeAt < 0 || stroke < (darkBody ? darkBodyStrokeShareOfPeak : strokeShareOfPeak) * peak)
        return back;

    const auto start = startOfStroke (strokeAt, spanEnd, window1Ms, inputPeakAt);

    if (start < 0)
        return back;

    float ahead = 0.0f, highStroke = 0.0f;

    for (int k = start + 1; k <= std::min (reach, start + window1Ms); ++k)
        ahead = std::max (ahead, inputPeakAt (k));

    for (int k = start; k >= dipEnd; --k)
        highStroke = std::max (highStroke, attackPeakAt (k));

    const auto risesOutOfQuiet = ahead < (darkBody ? darkBodyStrokeAheadShareMax : strokeAheadShareMax) * stroke;
    const auto bright = highStroke >= strokeHighShareOfBody * peakOver (back, attackPeakAt);
    return risesOutOfQuiet && bright ? start : back;
}

template <typename AttackPeakAt, typename InputPeakAt, typename GainAt>
int datedToHiddenAttack (int back, int reach, int quietRun, AttackPeakAt attackPeakAt, InputPeakAt inputPeakAt,
                         GainAt gainAt) noexcept
{
    if (reach <= back)
        return back;

    const auto beyondDipFloor = beyondDipShareOfInput * peakOver (std::max (back, quietRun), inputPeakAt);
    const auto fromOnsetPeak = datedToAttackStart (back, reach, quietRun, 0, beyondDipFloor, attackPeakAt, inputPeakAt);
    const auto fromRecentPeak = datedToAttackStart (back, reach, quietRun, quietRun, beyondDipFloor, attackPeakAt, inputPeakAt);
    const auto held = [&gainAt] (int b) { return gainAt (b) < hiddenAttackGain; };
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
constexpr float weakHalfCycleMs = 2.0f;
constexpr float weakHalfCycleShareOfPeak = 0.35f;
constexpr float weakHalfCycleAheadShareMax = 0.5f;
constexpr float halfCycleCrossingShare = 0.35f;
constexpr float weakHalfCycleMaxMs = 4.0f;
constexpr float halfCycleCrossingMaxMs = 1.0f;

template <typename InputPeakAt>
int pastWeakFirstHalfCycle (int regionStart, int walkStart, int earliestBack, int window1Ms, InputPeakAt inputPeakAt) noexcept
{
    if (regionStart <= walkStart)
        return regionStart;

    const auto span = samplesOfMs (weakHalfCycleMs, window1Ms);

    if (peakBetween (std::max (1, regionStart - span), regionStart, inputPeakAt)
        >= weakHalfCycleShareOfPeak * peakOver (regionStart, inputPeakAt))
        return regionStart;

    if (peakBetween (regionStart + 1, std::min (earliestBack, regionStart + window1Ms), inputPeakAt)
        >= weakHalfCycleAheadShareMax * peakBetween (std::max (1, regionStart - window1Ms), regionStart, inputPeakAt))
        return regionStart;

    const auto quarterPeakAt = [&] (int b) { return quarterMsPeakAt (b, earliestBack, window1Ms, inputPeakAt); };
    const auto halfCycleEnd = std::max (walkStart, regionStart - samplesOfMs (weakHalfCycleMaxMs, window1Ms));
    float halfCycle = 0.0f;
    int b = regionStart;

    for (; b > halfCycleEnd && ! (halfCycle > 0.0f && quarterPeakAt (b) < halfCycleCrossingShare * halfCycle); --b)
        halfCycle = std::max (halfCycle, inputPeakAt (b));

    if (b <= halfCycleEnd)
        return regionStart;

    const auto crossingEnd = std::max (walkStart, b - samplesOfMs (halfCycleCrossingMaxMs, window1Ms));

    while (b > crossingEnd && quarterPeakAt (b) < halfCycleCrossingShare * halfCycle)
        --b;

    return b > crossingEnd ? b : regionStart;
}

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
constexpr float buildCrossingShareOfLevel = 0.25f;
constexpr float buildCrossingMaxMs = 0.75f;
constexpr float buildHalfCycleMinMs = 1.25f;
constexpr float buildHalfCycleMaxMs = 3.5f;
constexpr float buildLobeShareOfLevel = 0.4f;
constexpr float buildAheadShareOfLobe = 0.45f;
constexpr float buildHighShareMax = 0.35f;
constexpr float buildLobeHighShareMin = 0.12f;
// A hat ringing on over the body's first cycles brightens the half-cycle ahead as much as the sound
// ahead of that: such a half-cycle may reach this high share when the millisecond ahead of it is
// brighter still, at this high share or more (a snare's or a tail's sound ahead of a kick is darker).
constexpr float buildLobeUnderHatHighShareMax = 0.45f;
constexpr float buildUnderHatAheadHighShareMin = 0.5f;

template <typename InputPeakAt, typename AttackPeakAt>
int datedToBuildingBody (int atShare, int earliestBack, int window1Ms, InputPeakAt inputPeakAt, AttackPeakAt attackPeakAt) noexcept
{
    const auto quarterPeakAt = [&] (int b) { return quarterMsPeakAt (b, earliestBack, window1Ms, inputPeakAt); };

    const auto level = ownAttackShareOfPeak * peakOver (atShare, inputPeakAt);
    const auto crossing = buildCrossingShareOfLevel * level;
    const auto halfCycleMin = samplesOfMs (buildHalfCycleMinMs, window1Ms);
    const auto halfCycleMax = samplesOfMs (buildHalfCycleMaxMs, window1Ms);
    const auto crossingMax = samplesOfMs (buildCrossingMaxMs, window1Ms);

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

    if (b >= limit || b - crossingStart > crossingMax || crossingStart - shareEnd < halfCycleMin
        || crossingStart - shareEnd > halfCycleMax)
        return atShare;

    const auto lobeEnd = b;
    const auto lobeLimit = std::min (earliestBack, lobeEnd + halfCycleMax);
    float lobe = 0.0f;

    for (; b < lobeLimit && quarterPeakAt (b) >= crossing; ++b)
        lobe = std::max (lobe, inputPeakAt (b));

    if (b >= lobeLimit || b - lobeEnd < halfCycleMin || lobe < buildLobeShareOfLevel * level)
        return atShare;

    const auto start = b - 1;
    float ahead = 0.0f;

    for (int k = b; k <= std::min (earliestBack, b + (start - lobeEnd) + 1); ++k)
        ahead = std::max (ahead, inputPeakAt (k));

    const auto lobeHighShare = highShareOfMillisecond (start, window1Ms, inputPeakAt, attackPeakAt);
    const auto underHat = lobeHighShare <= buildLobeUnderHatHighShareMax
                          && highShareOfMillisecond (std::min (earliestBack, start + window1Ms), window1Ms, inputPeakAt, attackPeakAt)
                                 >= buildUnderHatAheadHighShareMin;
    const auto kickBody = highShareOfMillisecond (atShare, window1Ms, inputPeakAt, attackPeakAt) <= buildHighShareMax
                          && lobeHighShare >= buildLobeHighShareMin && (lobeHighShare <= buildHighShareMax || underHat);
    return ahead < lobe && ahead >= buildAheadShareOfLobe * lobe && kickBody ? start : atShare;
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
//    stays below this share of the crest (a crest of the tail itself does not);
//  - the crest is dark, a kick's body (buildHighShareMax).
constexpr float crestAheadShare = 0.8f;
constexpr float crestAfterMax = 1.05f;
constexpr float crestBuildMin = 1.3f;
constexpr float crestBuildMax = 3.5f;
constexpr float crestRiseMaxMs = 2.75f;
constexpr float crestCrossingShare = 0.15f;
constexpr float crestOverAheadShare = 0.75f;

template <typename InputPeakAt, typename AttackPeakAt>
int datedToCrestStart (int back, int earliestBack, int window1Ms, InputPeakAt inputPeakAt, AttackPeakAt attackPeakAt) noexcept
{
    const auto quarterPeakAt = [&] (int b) { return quarterMsPeakAt (b, earliestBack, window1Ms, inputPeakAt); };
    const auto crest = quarterPeakAt (back);
    const auto ahead = peakBetween (back + 1, std::min (earliestBack, back + window1Ms), inputPeakAt);
    const auto after = peakBetween (std::max (1, back - window1Ms), back - 1, inputPeakAt);
    const auto peak = peakOver (back, inputPeakAt);

    if (back + window1Ms > earliestBack || back <= window1Ms || ahead < crestAheadShare * crest || after > crestAfterMax * crest
        || peak < crestBuildMin * crest || peak > crestBuildMax * crest)
        return back;

    const auto limit = std::min (earliestBack, back + samplesOfMs (crestRiseMaxMs, window1Ms));
    int b = back;

    while (b < limit && quarterPeakAt (b) >= crestCrossingShare * crest)
        ++b;

    if (b >= limit)
        return back;

    const auto beforeCrossing = peakBetween (b, std::min (earliestBack, b + (b - back)), inputPeakAt);
    const auto dark = highShareOfMillisecond (back, window1Ms, inputPeakAt, attackPeakAt) <= buildHighShareMax;
    return beforeCrossing < crestOverAheadShare * crest && dark ? b : back;
}

template <typename InputPeakAt, typename AttackPeakAt>
int datedToDarkLead (int searchOnset, int atShare, int window1Ms, InputPeakAt inputPeakAt, AttackPeakAt attackPeakAt) noexcept
{
    if (searchOnset <= atShare || searchOnset - atShare > samplesOfMs (leadSpanMaxMs, window1Ms))
        return atShare;

    float lead = 0.0f;

    for (int b = searchOnset; b >= std::max (1, searchOnset - window1Ms); --b)
        lead = std::max (lead, inputPeakAt (b));

    const auto dark = highShareOfMillisecond (searchOnset, window1Ms, inputPeakAt, attackPeakAt) <= leadHighShareMax
                      && highShareOfMillisecond (atShare, window1Ms, inputPeakAt, attackPeakAt) <= kickBodyHighShareMax;
    return dark && lead >= leadShareOfPeak * peakOver (searchOnset, inputPeakAt) ? searchOnset : atShare;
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
constexpr float leadHalfCycleMinMs = 0.4f;
constexpr float leadCycleMaxShareOfPeak = 0.5f;
constexpr int leadHalfCyclesMin = 2;
constexpr float leadAheadShareOfCycle = 0.6f;
// A soft hit is often accepted only once its body's first crest has passed (the input over a
// quarter millisecond has fallen below this share of it). Its peak so far is then that whole
// crest, against which the lead's half-cycles reach only a tenth, not the share they reach of a
// body still rising; against a passed crest they need this share.
constexpr float leadCrestPassedShare = 0.9f;
constexpr float leadShareOfPassedCrest = 0.09f;

template <typename InputPeakAt, typename AttackPeakAt>
int datedToLeadCycles (int atShare, int earliestBack, int window1Ms, InputPeakAt inputPeakAt, AttackPeakAt attackPeakAt) noexcept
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
        crestPassed = quarterMsPeakAt (b, earliestBack, window1Ms, inputPeakAt) < leadCrestPassedShare * peak;

    const auto cycleMin = (crestPassed ? leadShareOfPassedCrest : leadShareOfPeak) * peak;
    const auto level = ownAttackShareOfPeak * peak;
    const auto crossing = buildCrossingShareOfLevel * level;
    const auto limit = std::min (earliestBack, atShare + samplesOfMs (leadSpanMaxMs, window1Ms));
    const auto crossingMax = samplesOfMs (buildCrossingMaxMs, window1Ms);
    const auto halfCycleMin = samplesOfMs (leadHalfCycleMinMs, window1Ms);
    int b = atShare;

    while (b < limit && inputPeakAt (b) >= crossing)
        ++b;

    int start = atShare, halfCycles = 0;
    float cycle = 0.0f;

    while (b < limit)
    {
        const auto gapStart = b;

        while (b < limit && b - gapStart <= crossingMax && inputPeakAt (b) < crossing)
            ++b;

        if (b >= limit || b - gapStart > crossingMax)
            break;

        const auto cycleEnd = b;
        float next = 0.0f;

        for (; b <= std::min (earliestBack, limit + 1) && inputPeakAt (b) >= crossing; ++b)
            next = std::max (next, inputPeakAt (b));

        if (b - 1 > limit || b - cycleEnd < halfCycleMin || next < cycleMin
            || next >= leadCycleMaxShareOfPeak * peak)
            break;

        start = b - 1;
        cycle = next;
        ++halfCycles;
    }

    if (halfCycles < leadHalfCyclesMin)
        return atShare;

    const auto ahead = peakBetween (start + 1, std::min (earliestBack, start + window1Ms), inputPeakAt);
    const auto dark = highShareOfMillisecond (start, window1Ms, inputPeakAt, attackPeakAt) <= leadHighShareMax
                      && highShareOfMillisecond (atShare, window1Ms, inputPeakAt, attackPeakAt) <= leadHighShareMax;
    return ahead < leadAheadShareOfCycle * cycle && dark ? start : atShare;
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
        passed = quarterPeakAt (b) < crestPassedShareOfPeak * peak;

    if (! passed)
        return false;

    float rise = 0.0f;

    for (int b = dipAt; b >= atShare; --b)
    {
        const auto level = quarterPeakAt (b);
        rise = std::max (rise, level);

        if (level < crestRiseBreakShare * rise)
            return false;
    }

    return true;
}

template <typename InputPeakAt, typename AttackPeakAt>
int datedToFirstLobe (int searchOnset, int atShare, int earliestBack, int window1Ms, InputPeakAt inputPeakAt,
                      AttackPeakAt attackPeakAt) noexcept
{
    const auto reach = std::min (earliestBack, searchOnset + samplesOfMs (lobeReachMs, window1Ms));
    const auto half = samplesOfMs (0.125f, window1Ms);
    const auto quarterPeakAt = [&] (int b) { return quarterMsPeakAt (b, earliestBack, window1Ms, inputPeakAt); };

    float dip = 0.0f;
    int dipAt = -1;

    for (int b = atShare + half; b <= std::min (reach, atShare + samplesOfMs (lobeDipReachMs, window1Ms)); ++b)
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

    for (int b = dipAt + 1; b <= std::min (reach, dipAt + samplesOfMs (lobeSpanMs, window1Ms)); ++b)
    {
        if (inputPeakAt (b) > lobe)
        {
            lobe = inputPeakAt (b);
            lobeAt = b;
        }
    }

    const auto dipHigh = quarterMsPeakAt (dipAt, earliestBack, window1Ms, attackPeakAt);

    const auto beaterDip = dipHigh >= beaterDipHighShareMin * dip && dip >= beaterDipShareMin * lobe;

    const auto peak = peakOver (atShare, inputPeakAt);
    const auto ownShare = lobe >= ownAttackShareOfPeak * peak
                          || (lobe >= crestLobeShareOfPeak * peak
                              && risesUnbrokenToPassedCrest (atShare, dipAt, earliestBack, window1Ms, inputPeakAt));

    if (lobeAt < 0 || ! ownShare || dip > (beaterDip ? beaterDipShareOfLobe : lobeDipShareOfLobe) * lobe)
        return atShare;

    const auto gap = samplesOfMs (lobeGapMs, window1Ms);
    int start = lobeAt, below = 0;

    for (int b = lobeAt; b <= reach && below < gap; ++b)
    {
        if (inputPeakAt (b) >= lobeStartShare * lobe)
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

    const auto risesOutOfQuiet = ahead < lobeAheadShareMax * lobe;
    const auto quietLongAhead = peakBetween (start + 1, std::min (earliestBack, start + samplesOfMs (quietLobeAheadMs, window1Ms)), inputPeakAt)
                                < lobeAheadShareMax * lobe;
    const auto lowestHighShare = beaterDip ? beaterDipLobeHighShareMin : lobeHighShareMin;
    const auto highestHighShare = quietLongAhead ? quietLobeHighShareMax : lobeHighShareMax;
    const auto ownClick = highPassed >= lowestHighShare * broadband && highPassed <= highestHighShare * broadband;
    const auto bodyEdgeOnly = quietLongAhead && ! beaterDip && atShare - 1 <= samplesOfMs (bodyEdgeMs, window1Ms);
    const auto kickBody = highShareOfMillisecond (atShare, window1Ms, inputPeakAt, attackPeakAt)
                          <= (bodyEdgeOnly ? bodyEdgeHighShareMax : lobeBodyHighShareMax);
    return risesOutOfQuiet && ownClick && kickBody ? start : atShare;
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
constexpr float frontRisePeakWithinMs = 0.5f;
constexpr float frontShareOfPeak = 0.4f;
constexpr float frontMinMs = 0.35f;
constexpr float frontGapMs = 0.5f;
constexpr float frontReachMs = 3.0f;
constexpr float frontHighShareMax = 0.45f;
constexpr float frontMoveMaxMs = 0.75f;
// The held-down walks below may move the onset a few samples; an onset moved further was dated
// by one of them, and this rule leaves it.
constexpr float frontNearShareMs = 0.25f;

template <typename InputPeakAt, typename AttackPeakAt>
int datedToFrontAhead (int atShare, int earliestBack, int window1Ms, InputPeakAt inputPeakAt, AttackPeakAt attackPeakAt) noexcept
{
    const auto peak = peakOver (atShare, inputPeakAt);
    float nearPeak = 0.0f;

    for (int b = atShare; b >= std::max (1, atShare - samplesOfMs (frontRisePeakWithinMs, window1Ms)); --b)
        nearPeak = std::max (nearPeak, inputPeakAt (b));

    if (peak <= 0.0f || nearPeak < peak)
        return atShare;

    const auto quarterPeakAt = [&] (int b) { return quarterMsPeakAt (b, earliestBack, window1Ms, inputPeakAt); };

    const auto level = frontShareOfPeak * peak;
    const auto reach = std::min (earliestBack, atShare + samplesOfMs (frontReachMs, window1Ms));
    const auto gap = samplesOfMs (frontGapMs, window1Ms);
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

    if (start - atShare < samplesOfMs (frontMinMs, window1Ms))
        return atShare;

    start = std::min (start, atShare + samplesOfMs (frontMoveMaxMs, window1Ms));
    const auto dark = highShareOfMillisecond (start, window1Ms, inputPeakAt, attackPeakAt) <= frontHighShareMax
                      && highShareOfMillisecond (atShare, window1Ms, inputPeakAt, attackPeakAt) <= frontHighShareMax;
    return dark ? start : atShare;
}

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
constexpr float edgeSpanMs = 0.5f;
constexpr float edgeAheadMs = 0.5f;
constexpr float edgeOverAhead = 2.0f;
constexpr float edgeHighShareMin = 0.7f;
constexpr float plateauClickMinMs = 1.0f;
constexpr float plateauClickReachMs = 6.5f;
constexpr float plateauClickShareOfEdge = 0.2f;
constexpr float plateauClickShareOfEdgeMax = 0.45f;
constexpr float plateauClickHighShareOfEdge = 0.15f;
constexpr float plateauClickHighShareMax = 0.65f;
constexpr float plateauClickAheadShareMax = 0.8f;
constexpr float plateauClickAheadHighShareMax = 0.6f;
constexpr float plateauShareOfClick = 0.25f;

template <typename InputPeakAt, typename AttackPeakAt>
bool isStepEdge (int back, int earliestBack, int window1Ms, InputPeakAt inputPeakAt, AttackPeakAt attackPeakAt) noexcept
{
    const auto edgeNewest = std::max (0, back - samplesOfMs (edgeSpanMs, window1Ms));
    const auto edge = peakBetween (edgeNewest, back, inputPeakAt);
    const auto edgeHigh = peakBetween (edgeNewest, back, attackPeakAt);
    const auto ahead = peakBetween (back + 1, std::min (earliestBack, back + samplesOfMs (edgeAheadMs, window1Ms)), inputPeakAt);
    return edge >= edgeOverAhead * ahead && edgeHigh >= edgeHighShareMin * edge;
}

template <typename InputPeakAt, typename AttackPeakAt>
int clickAheadOfEdge (int back, int earliestBack, int window1Ms, InputPeakAt inputPeakAt, AttackPeakAt attackPeakAt) noexcept
{
    if (! isStepEdge (back, earliestBack, window1Ms, inputPeakAt, attackPeakAt))
        return back;

    const auto edgeNewest = std::max (0, back - samplesOfMs (edgeSpanMs, window1Ms));
    const auto edge = peakBetween (edgeNewest, back, inputPeakAt);
    const auto edgeHigh = peakBetween (edgeNewest, back, attackPeakAt);

    const auto quarterPeakAt = [&] (int b) { return quarterMsPeakAt (b, earliestBack, window1Ms, inputPeakAt); };
    const auto half = samplesOfMs (0.125f, window1Ms);
    const auto from = back + samplesOfMs (plateauClickMinMs, window1Ms);
    const auto to = std::min (earliestBack - window1Ms, back + samplesOfMs (plateauClickReachMs, window1Ms));
    float plateau = 1.0e9f;
    int click = back;

    for (int b = back + 2 * half; b <= to; ++b)
    {
        // The plateau from the edge back to just after this sample.
        if (b - 2 * half > back + half)
            plateau = std::min (plateau, quarterPeakAt (b - 2 * half));

        const auto level = inputPeakAt (b), levelHigh = attackPeakAt (b);

        if (b < from || level < plateauClickShareOfEdge * edge || level > plateauClickShareOfEdgeMax * edge
            || levelHigh < plateauClickHighShareOfEdge * edgeHigh || levelHigh > plateauClickHighShareMax * level || plateau < plateauShareOfClick * level)
            continue;

        const auto aheadLevel = peakBetween (b + 1, b + window1Ms, inputPeakAt);
        const auto aheadHigh = peakBetween (b + 1, b + window1Ms, attackPeakAt);

        if (aheadLevel < plateauClickAheadShareMax * level && aheadHigh < plateauClickAheadHighShareMax * levelHigh)
            click = b;
    }

    return click;
}

// The suppressor may hold the plateau down only part of the way, so that a tracker starts on it
// and the onset lies between the click and the edge. A held-down onset there looks for the edge
// within this time after it and moves to that edge's click, if the click lies ahead of the onset.
constexpr float plateauOnsetToEdgeMaxMs = 6.0f;

template <typename InputPeakAt, typename AttackPeakAt, typename GainAt>
int datedToClickAheadOfPlateau (int back, int earliestBack, int window1Ms, InputPeakAt inputPeakAt, AttackPeakAt attackPeakAt,
                                GainAt gainAt) noexcept
{
    const auto click = clickAheadOfEdge (back, earliestBack, window1Ms, inputPeakAt, attackPeakAt);

    if (click != back || gainAt (back) >= hiddenAttackGain)
        return click;

    // The nearest step after the onset is the edge.
    for (int e = back - 1; e >= std::max (1, back - samplesOfMs (plateauOnsetToEdgeMaxMs, window1Ms)); --e)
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
constexpr float spikeEdgeHighShareMin = 0.5f;
constexpr float spikeShareOfEdgeHigh = 0.15f;
constexpr float spikeShareOfEdgeHighMax = 0.45f;
constexpr float spikeNeighbourShareMax = 0.3f;
constexpr float spikeAheadHighShareMax = 0.3f;

template <typename InputPeakAt, typename AttackPeakAt>
int datedToClickSpike (int back, int earliestBack, int window1Ms, InputPeakAt inputPeakAt, AttackPeakAt attackPeakAt) noexcept
{
    const auto edgeNewest = std::max (0, back - window1Ms);
    const auto edgeHigh = peakBetween (edgeNewest, back, attackPeakAt);

    if (edgeHigh < spikeEdgeHighShareMin * peakBetween (edgeNewest, back, inputPeakAt))
        return back;

    const auto from = back + samplesOfMs (plateauClickMinMs, window1Ms);
    const auto to = std::min (earliestBack - window1Ms, back + samplesOfMs (plateauClickReachMs, window1Ms));
    int click = back;

    for (int b = from; b <= to; ++b)
    {
        const auto high = attackPeakAt (b);

        if (high < spikeShareOfEdgeHigh * edgeHigh || high > spikeShareOfEdgeHighMax * edgeHigh
            || std::max (attackPeakAt (b - 1), attackPeakAt (b + 1)) >= spikeNeighbourShareMax * high)
            continue;

        if (peakBetween (b + 1, b + window1Ms, attackPeakAt) < spikeAheadHighShareMax * high)
            click = b;
    }

    return click;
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
constexpr float reopenLeadMinMs = 0.5f;
constexpr float reopenLeadMaxMs = 4.0f;
constexpr float reopenHighShareOfPeak = 0.4f;
constexpr float reopenShareOfPeak = 0.2f;
constexpr float reopenHighShareMax = 0.5f;

template <typename AttackPeakAt, typename InputPeakAt, typename GainAt>
int datedToOwnReopen (int back, int earliestBack, int window1Ms, AttackPeakAt attackPeakAt, InputPeakAt inputPeakAt,
                      GainAt gainAt) noexcept
{
    const auto limit = std::min (earliestBack, back + samplesOfMs (reopenLeadMaxMs, window1Ms));

    if (gainAt (back) < hiddenAttackGain)
        return back;

    int open = back;

    while (open < limit && gainAt (open + 1) >= hiddenAttackGain)
        ++open;

    if (open >= limit || open - back < samplesOfMs (reopenLeadMinMs, window1Ms))
        return back;

    float level = 0.0f, highLevel = 0.0f;

    for (int b = open; b >= std::max (1, open - window1Ms + 1); --b)
    {
        level = std::max (level, inputPeakAt (b));
        highLevel = std::max (highLevel, attackPeakAt (b));
    }

    const auto ownClick = highLevel >= reopenHighShareOfPeak * peakOver (open, attackPeakAt);
    const auto ownLevel = level >= reopenShareOfPeak * peakOver (open, inputPeakAt);
    const auto dark = level > 0.0f && highLevel <= reopenHighShareMax * level;
    return ownClick && ownLevel && dark ? open + 1 : back;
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
constexpr float swellAttackShareOfFrontLevel = 0.3f;
constexpr float swellBreakShareOfLevel = 0.5f;
constexpr float swellHighShareMax = 0.35f;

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
constexpr float leadInAcceptedWithinMs = 2.0f;
constexpr float leadInReachMs = 6.0f;
constexpr float leadInPeakLeadMs = 2.0f;
constexpr float leadInFadedShare = 0.25f;
constexpr float leadInShareOfPeak = 0.42f;
constexpr float leadInNotchSpanMs = 0.25f;
constexpr float leadInNotchShare = 0.1f;
// The lead-in carries the hit's highs, this share of its high-passed peak so far or more: a dark
// swell in the previous hit's tail, or a hat's bleed ahead of a far brighter kick, brings less.
constexpr float leadInShareOfHighPeak = 0.3f;
// A kick played into the ringing of the kick before it can show the same shape: a snare's bleed or
// a hat landing on that tail some ms ahead of the hit makes the front score peak and fade, and the
// kick starts in a notch of the tail's slow cycle. A snare's lead-in rings up out of a tail with
// highs of its own, or the hit brings a snare's highs. The onset stays when the millisecond ahead
// of the lead-in is dark, a kick's body (kickBodyHighShareMax), and the hit so far is dark too,
// its high-passed peak at most this share of its broadband peak.
constexpr float leadInKickHitHighShareMax = 0.4f;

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
constexpr float crackReopenWithinMs = 0.5f;
constexpr float crackLeadInFadedShare = 0.4f;
constexpr float crackLeadInSpanMaxMs = 6.0f;
constexpr float crackLeadInShareOfPeak = 0.3f;
constexpr float crackLeadInShareOfHighPeak = 0.55f;
constexpr float crackLeadInHighShareMax = 0.6f;

// A held-down onset without the notch, or whose lead-in front faded less than leadInFadedShare
// (the tail ahead keeps the input or the score up), still moves back to the lead-in when the
// lead-in passes the crack rule's tests above (span, level and the snare's highs) and its front
// faded to this share of its peak or less; and when the hit is a snare: the high-passed peak so
// far is at least this share of the broadband peak. A kick with the snare's bleed ahead of it
// passes the lead-in's tests too, but its own body is dark.
constexpr float heldLeadInFadedShare = 0.5f;
constexpr float heldLeadInCrackHighShareMin = 0.3f;

// A held-down onset a few samples into the crack's front (the front score already rising again
// after the notch) is looked at from the notch: the held-down sample within this time ahead of it
// where the front score stops falling. Its lead-in then needs the snare's highs on either path
// (crackLeadInShareOfHighPeak): another hit's tail ahead of the notch brings little of them.
constexpr float leadInFrontBegunWithinMs = 0.5f;

// Where the front of a crack that reopened the suppressor began; the onset itself otherwise.
template <typename FrontScoreAt, typename GainAt>
int crackFrontStart (int back, int earliestBack, int window1Ms, FrontScoreAt frontScoreAt, GainAt gainAt) noexcept
{
    if (gainAt (back) < hiddenAttackGain)
        return back;

    const auto limit = std::min (earliestBack, back + samplesOfMs (crackReopenWithinMs, window1Ms));
    int start = back;

    while (start < limit && gainAt (start + 1) >= hiddenAttackGain)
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

    if (! onCrack && gainAt (back) < hiddenAttackGain)
    {
        const auto limit = std::min (earliestBack - 1, back + samplesOfMs (leadInFrontBegunWithinMs, window1Ms));

        while (back < limit && frontScoreAt (back + 1) > 0.0f && frontScoreAt (back + 1) <= frontScoreAt (back)
               && gainAt (back + 1) < hiddenAttackGain)
            ++back;
    }

    const auto frontBegun = ! onCrack && back != onset;

    if (onset > samplesOfMs (leadInAcceptedWithinMs, window1Ms) || back >= earliestBack || gainAt (back) >= hiddenAttackGain
        || frontScoreAt (back) <= 0.0f || frontScoreAt (back) >= frontScoreAt (back + 1)
        || highShareOfMillisecond (back, window1Ms, inputPeakAt, attackPeakAt) <= kickBodyHighShareMax)
        return onset;

    // The lead-in's front: the strongest front score of the run the onset lies in, within the reach.
    const auto reach = std::min (earliestBack, back + samplesOfMs (leadInReachMs, window1Ms));
    int peakAt = back;

    for (int b = back + 1; b <= reach && frontScoreAt (b) > 0.0f; ++b)
        if (frontScoreAt (b) > frontScoreAt (peakAt))
            peakAt = b;

    if (peakAt >= reach || peakAt - back < samplesOfMs (leadInPeakLeadMs, window1Ms)
        || frontScoreAt (back) > (onCrack ? crackLeadInFadedShare : heldLeadInFadedShare) * frontScoreAt (peakAt))
        return onset;

    // It began where the front score started its rise to that peak.
    int start = peakAt;

    while (start < earliestBack && frontScoreAt (start + 1) > 0.0f && frontScoreAt (start + 1) < frontScoreAt (start))
        ++start;

    const auto leadIn = peakBetween (back + 1, start, inputPeakAt);
    const auto notchSpan = samplesOfMs (leadInNotchSpanMs, window1Ms);
    auto notch = leadIn;

    for (int b = std::max (1, back - notchSpan); b <= back + notchSpan; ++b)
        notch = std::min (notch, inputPeakAt (b));

    if (gainAt (start) >= hiddenAttackGain)
        return onset;

    const auto tailHighShare = highShareOfMillisecond (std::min (earliestBack, start + window1Ms), window1Ms, inputPeakAt, attackPeakAt);

    if (tailHighShare <= kickBodyHighShareMax && peakOver (back, attackPeakAt) <= leadInKickHitHighShareMax * peakOver (back, inputPeakAt))
        return onset;

    const auto highLeadIn = peakBetween (back + 1, start, attackPeakAt);

    if (! onCrack && frontScoreAt (back) <= leadInFadedShare * frontScoreAt (peakAt)
        && leadIn >= leadInShareOfPeak * peakOver (back, inputPeakAt) && notch <= leadInNotchShare * leadIn
        && highLeadIn >= leadInShareOfHighPeak * peakOver (back, attackPeakAt)
        && (! frontBegun || highLeadIn >= crackLeadInShareOfHighPeak * peakOver (back, attackPeakAt)))
        return start;

    const auto ownLeadIn = start - back <= samplesOfMs (crackLeadInSpanMaxMs, window1Ms)
                           && leadIn >= crackLeadInShareOfPeak * peakOver (back, inputPeakAt)
                           && highLeadIn >= crackLeadInShareOfHighPeak * peakOver (back, attackPeakAt)
                           && highLeadIn <= crackLeadInHighShareMax * leadIn;
    const auto snareCrack = onCrack || peakOver (back, attackPeakAt) >= heldLeadInCrackHighShareMin * peakOver (back, inputPeakAt);
    return ownLeadIn && snareCrack ? start : onset;
}
} // namespace

bool TransientDetector::attackSwellsIntoFront (const DetectorClock& clock, int attackBack, int64_t peakSample) const noexcept
{
    if (peakSample < 0)
        return false;

    const auto peakBack = (int) std::min ((int64_t) clock.maxBack(), std::max ((int64_t) 0, clock.timingSample - peakSample));

    if (peakBack >= attackBack
        || peakAround (attackBack, 0.0f, clock) < swellAttackShareOfFrontLevel * peakAround (peakBack, 0.0f, clock))
        return false;

    const auto inputPeakAt = [this, &clock] (int b) { return historyAt (History::rawInputPeak, b, clock); };
    float level = 0.0f, previous = 0.0f;

    for (int b = attackBack; b > peakBack; b -= rates.window1Ms)
    {
        const auto millisecond = peakBetween (std::max (peakBack, b - rates.window1Ms) + 1, b, inputPeakAt);

        if (std::max (previous, millisecond) < swellBreakShareOfLevel * level)
            return false;

        level = std::max (level, millisecond);
        previous = millisecond;
    }

    const auto highPeakAt = [this, &clock] (int b) { return historyAt (History::attackPeak, b, clock); };
    return highShareOfMillisecond (attackBack, rates.window1Ms, inputPeakAt, highPeakAt) <= swellHighShareMax
        && highShareOfMillisecond (peakBack, rates.window1Ms, inputPeakAt, highPeakAt) <= swellHighShareMax;
}

// Where a front that began at the back offset shows the hit's own attack: at its start, unless the
// front began in weak noise, which gives way to the first sample of the attack itself.
int TransientDetector::attackOfFront (int frontBack, const DetectorClock& clock) const noexcept
{
    const auto inputPeakAt = [this, &clock] (int b) { return historyAt (History::rawInputPeak, b, clock); };
    const auto firstMillisecondEnd = std::max (1, frontBack - rates.window1Ms);
    float peak = 0.0f, atStart = 0.0f;

    for (int b = frontBack; b >= 1; --b)
    {
        peak = std::max (peak, inputPeakAt (b));

        if (b >= firstMillisecondEnd)
            atStart = peak;
    }

    return atStart < weakFrontShareOfPeak * peak ? datedToOwnAttack (frontBack, rates.attackJumpSamples, 0.0f, 0, inputPeakAt) : frontBack;
}

// A kick whose first lobe carries the strongest novelty while the front tracker starts only at its
// body leaves the search without a scored front to confirm; the hit falls back to the tracker's
// onset on the body. The lobe, when the first-lobe rule finds one, is still its attack, and so is
// the first half-cycle of a body that builds up (datedToBuildingBody): the tracker starts on the
// louder half-cycle after it, a half-cycle late, as the search's share point does on a confirmed hit.
int TransientDetector::firstLobeOfUnconfirmedHit (int back, const DetectorClock& clock) const noexcept
{
    const auto now = clock.timingSample;
    const auto o = clock.maxBack();
    const auto boundedByPrevious = previousRefinedOnset >= 0 && now - previousRefinedOnset > 1;
    const auto earliestBack = boundedByPrevious ? (int) std::min ((int64_t) o, now - previousRefinedOnset - minOnsetSpacing) : o;

    if (back < 1 || back >= earliestBack)
        return back;

    const auto inputPeakAt = [this, &clock] (int b) { return historyAt (History::rawInputPeak, b, clock); };
    const auto highPeakAt = [this, &clock] (int b) { return historyAt (History::attackPeak, b, clock); };
    return datedToFirstLobe (back, datedToBuildingBody (back, earliestBack, rates.window1Ms, inputPeakAt, highPeakAt), earliestBack,
                             rates.window1Ms, inputPeakAt, highPeakAt);
}

// Backward search for the true start of an accepted hit. The front tracker
// accepts a hit some samples after it began; the novelty, front-score and
// front-rise histories let the search walk back to where the energy rose.
TransientDetector::RefinedOnset TransientDetector::findRefinedOnset (const DetectorClock& clock) noexcept
{
    const auto now = clock.timingSample;
    const auto o = clock.maxBack();

    if (o <= 1)
        return {};

    const auto nov = [this] (int b) { return onsetSearchScratch[(size_t) b]; };
    const auto fs = [this, &clock] (int b) { return historyAt (History::frontScore, b, clock); };
    const auto fr = [this, &clock] (int b) { return historyAt (History::frontRise, b, clock); };

    // 2.-3. Pending front start and the span, bounded by the previous onset when there is one.
    const auto sinceFront = pendingFrontStart >= 0 ? now - pendingFrontStart : -1;
    const int t = sinceFront >= 1 && sinceFront <= o ? (int) sinceFront : -1;
    const auto boundedByPrevious = previousRefinedOnset >= 0 && now - previousRefinedOnset > 1;
    int v = 0;

    if (boundedByPrevious)
    {
        const auto sincePrevious = (int) std::min ((int64_t) o, now - previousRefinedOnset - 1);
        v = std::min ({ std::max (1, sincePrevious), rates.searchSpan, o });
    }
    else
    {
        v = std::min (rates.searchSpan, o);
    }

    if (t >= 1)
        v = boundedByPrevious ? std::min (v, std::min (t + rates.searchExtension, o)) : std::min (v, t);

    if (v < 1)
        return {};

    // 4. Strongest novelty in the span; the newest wins a tie.
    float h = -1.0f;
    int e = 1;

    for (int b = 1; b <= v; ++b)
    {
        const auto value = std::max (0.0f, historyAt (History::timingNovelty, b, clock));
        onsetSearchScratch[(size_t) b] = value;

        if (value > h)
        {
            h = value;
            e = b;
        }
    }

    if (h <= 1.0e-6f)
        return {};

    // 5. Extend towards older samples while the novelty stays up, bridging short gaps.
    const auto regionLevel = std::max (0.08f * h, 1.0e-6f);
    int end = e;
    bool regionClosed = false;

    for (int j = e + 1, below = 0; j <= v; ++j)
    {
        if (nov (j) >= regionLevel)
        {
            end = j;
            below = 0;
        }
        else if (++below >= onsetQuietRun)
        {
            regionClosed = true;
            break;
        }
    }

    // 6. The oldest clearly strong sample of the region.
    const auto onsetLevel = std::max ({ 0.55f * h, 0.14f * h, 1.0e-6f });

    for (int j = end; j >= e; --j)
    {
        if (nov (j) >= onsetLevel)
        {
            e = j;
            break;
        }
    }

    const auto a = nov (e);

    // 7. Energy point: where 40 % of the region's novelty has arrived, counted from its old end.
    //    A region that runs on to the end of a span bounded by the previous onset, without a
    //    quiet run, has no old end of its own: the steady novelty of the previous hit's tail
    //    holds it up, and that tail's share of the sum would put the point before this hit
    //    began. Such a hit keeps the oldest strong sample. (A span with no previous onset ends
    //    at the hit's own front start, so reaching its end there is the normal case.)
    float sum = 0.0f;

    for (int j = e; j <= end; ++j)
        sum += std::max (0.0f, nov (j) - 1.0e-6f);

    const auto mergedWithPreviousTail = boundedByPrevious && ! regionClosed;
    int m = e;

    if (! mergedWithPreviousTail && sum > 1.0e-6f)
    {
        float running = 0.0f;

        for (int j = end; j >= e; --j)
        {
            running += std::max (0.0f, nov (j) - 1.0e-6f);

            if (running >= 0.4f * sum)
            {
                m = j;
                break;
            }
        }
    }

    // 8. Front point and the largest front measures of the region.
    int frontPoint = e;
    float bestFront = -1.0f, c = 0.0f, d = 0.0f;

    for (int j = e; j <= end; ++j)
    {
        const auto score = 16.0f * std::max (0.0f, fr (j)) + fs (j);

        if (score > bestFront)
        {
            bestFront = score;
            frontPoint = j;
        }

        c = std::max (c, std::max (0.0f, fr (j)));
        d = j == e ? fs (j) : std::max (d, fs (j));
    }

    // 9. Confirmation by a sample with real novelty and a strong front.
    const auto scoreFloor = onsetFrontScoreFloor;
    const auto strongFs = std::max (0.24f * d, scoreFloor);
    const auto lowNov = std::max (0.35f * scoreFloor, 0.005f);
    const auto minNov = std::max (0.14f * h, lowNov);
    bool confirmed = false;

    for (int j = e; j <= end && ! confirmed; ++j)
        confirmed = nov (j) >= minNov && fs (j) >= strongFs && (fr (j) >= 0.06f * c || fs (j) >= 0.64f * d);

    if (! confirmed)
        return {};

    // 10. Pending-start override. Its choice is m in every case that gets here: a span bounded
    //     by the previous onset chooses m, and an unbounded span ends at the pending start
    //     (v <= t, so t >= m) and chooses m too. The onset stays at m, whatever the walk for a
    //     quiet run between the front point and the pending start finds.
    if (t > 0 && std::min (std::max (frontPoint + rates.searchExtension, end), v) >= t)
    {
        const auto pendingChoice = boundedByPrevious || t >= m ? m : t;

        if (t < frontPoint + 1)
        {
            m = pendingChoice;
        }
        else
        {
            int quietRun = 0;
            bool interrupted = false;

            for (int k = frontPoint + 1; k <= t; ++k)
            {
                quietRun = nov (k) < lowNov && fs (k) < scoreFloor && fr (k) <= 0.0f ? quietRun + 1 : 0;

                if (quietRun >= onsetQuietRun)
                {
                    interrupted = true;
                    break;
                }
            }

            if (! interrupted)
                m = pendingChoice;
        }
    }

    // 11. Result, dated to the hit's own attack (also one the suppressor held down), with the
    //     level window around it.
    RefinedOnset result;
    result.found = true;
    const auto inputPeakAt = [this, &clock] (int b) { return historyAt (History::rawInputPeak, b, clock); };
    const auto highPeakAt = [this, &clock] (int b) { return historyAt (History::attackPeak, b, clock); };
    const auto searchOnset = std::min (v, std::max (1, m));
    const auto firstSamplesLevel = firstSamplesShareOfThreshold * outputs.effectiveThreshold;
    // How far back an attack may be dated: never within the minimum spacing after the previous onset.
    const auto earliestBack = boundedByPrevious ? (int) std::min ((int64_t) o, now - previousRefinedOnset - minOnsetSpacing) : o;
    const auto atShareOfPeak = datedToBuildingBody (datedToOwnAttack (searchOnset, rates.attackJumpSamples, firstSamplesLevel,
                                                                      samplesOfMs (quietAheadOfJumpMs, rates.window1Ms), inputPeakAt),
                                                    earliestBack, rates.window1Ms, inputPeakAt, highPeakAt);
    const auto leadOrShare = beginsWithBeaterClick (searchOnset, atShareOfPeak, rates.window1Ms, inputPeakAt, highPeakAt)
                                 ? searchOnset
                                 : datedToDarkLead (searchOnset,
                                                    datedToFirstLobe (searchOnset, atShareOfPeak, earliestBack, rates.window1Ms,
                                                                      inputPeakAt, highPeakAt),
                                                    rates.window1Ms, inputPeakAt, highPeakAt);
    const auto ownAttack = leadOrShare == atShareOfPeak
                               ? datedToLeadCycles (atShareOfPeak, earliestBack, rates.window1Ms, inputPeakAt, highPeakAt)
                               : leadOrShare;
    const auto gainAt = [this, &clock] (int b) { return historyAt (History::appliedGain, b, clock); };
    const auto opened = datedToOwnReopen (ownAttack, earliestBack, rates.window1Ms, highPeakAt, inputPeakAt, gainAt);
    const auto reach = std::min (earliestBack, opened + rates.attackReach);

    result.back = pastWeakFirstHalfCycle (datedToHiddenAttack (opened, reach, rates.window1Ms, highPeakAt, inputPeakAt, gainAt),
                                          opened, earliestBack, rates.window1Ms, inputPeakAt);

    if (result.back != opened)
        result.back = datedToCrestStart (result.back, earliestBack, rates.window1Ms, inputPeakAt, highPeakAt);
    result.back = datedToBodyReopenAttack (result.back, earliestBack, clock);

    // Only an onset the steps above left at (or a few samples from) the share point.
    if (result.back >= atShareOfPeak && result.back - atShareOfPeak <= samplesOfMs (frontNearShareMs, rates.window1Ms))
        result.back = std::max (result.back, datedToFrontAhead (atShareOfPeak, earliestBack, rates.window1Ms, inputPeakAt, highPeakAt));

    const auto onEdge = result.back;
    result.back = datedToClickAheadOfPlateau (result.back, earliestBack, rates.window1Ms, inputPeakAt, highPeakAt, gainAt);

    if (result.back == onEdge)
        result.back = datedToClickSpike (result.back, earliestBack, rates.window1Ms, inputPeakAt, highPeakAt);

    result.back = datedToLeadIn (result.back, earliestBack, rates.window1Ms, fs, gainAt, inputPeakAt, highPeakAt);

    result.evidence = std::min (1.0f, std::max (0.0005f, a));
    result.level = 0.0f;

    const auto from = std::max (1, result.back - rates.window8Ms);
    const auto to = std::min (result.back + rates.window1Ms, std::max (v, result.back));

    for (int b = from; b <= to; ++b)
    {
        result.level = b == from ? historyAt (History::rawInputPeak, b, clock)
                                 : std::max (result.level, historyAt (History::rawInputPeak, b, clock));
        result.evidence = std::max (result.evidence, std::min (1.0f, std::max (0.0005f, nov (b))));
    }

    return result;
}

int TransientDetector::datedToBodyReopenAttack (int back, int earliestBack, const DetectorClock& clock) const noexcept
{
    // A soft hit whose body reopened the suppressor began at its own attack, a click some ms
    // before the body. Only the hit placed at that reopen moves there, and only when the click is
    // the brightest part of it: a hit after a hat or bleed brings more high-passed level at its
    // own attack than the hat or bleed ahead of it did.
    if (bodyReopenSample < 0)
        return back;

    const auto now = clock.timingSample;
    const auto reopenBack = now - bodyReopenSample;
    const auto attackBack = now - bodyReopenAttackStart;
    const auto riseBack = (int) (now - bodyReopenAttackRise);

    if (std::abs (reopenBack - (int64_t) back) > (int64_t) rates.window1Ms * reopenNearOnsetMs || attackBack <= back || attackBack > earliestBack)
        return back;

    float click = 0.0f, body = 0.0f;

    for (int b = std::max (1, riseBack - rates.window1Ms * clickPeakMs); b <= riseBack; ++b)
        click = std::max (click, historyAt (History::attackPeak, b, clock));

    for (int b = std::max (1, (int) reopenBack - rates.window1Ms * 2); b <= std::min ((int) reopenBack + rates.window1Ms, earliestBack); ++b)
        body = std::max (body, historyAt (History::attackPeak, b, clock));

    return click >= clickOverBody * body ? (int) attackBack : back;
}
