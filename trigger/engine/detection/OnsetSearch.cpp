#include "TransientDetector.h"
#include "detection/dating/KickAttackDating.h"
#include "detection/dating/DarkLeadDating.h"
#include "detection/dating/HeldDownAttackDating.h"
#include "detection/dating/ElectronicClickDating.h"
#include "detection/dating/SnareLeadInDating.h"
#include <algorithm>
#include <cmath>

namespace
{
using namespace onsetsearch;

// A front that began in weak noise ahead of a hit (a drum's pre-attack rumble, bleed) stays below
// this share of the hit's peak so far for its first millisecond, and so does the first, lowest
// half-cycle of a kick's body that builds up (a tenth to a seventh of the peak so far when the hit
// is accepted), a half-cycle ahead of where the body reaches a tenth of its own peak; a drum's own
// soft attack begins at a sixth of it or more.
constexpr float weakFrontShareOfPeak = 0.16f;

// A hit placed this close to a body reopen is the hit that reopened; its attack's high-passed
// peak (over this time from its last rise) must outshine the body's by this much to date it there.
constexpr int reopenNearOnsetMs = 3;
constexpr int clickPeakMs = 2;
constexpr float clickOverBody = 1.5f;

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
constexpr float swellFrontHighShareMax = 0.35f;

// The histories' newest sample (back offset 0) is the accepting one, while the dating steps read
// from offset 1 on. A hit accepted on the first sample of its attack holds its attack there alone:
// nothing older in the search's span reaches its own-attack share of it. The steps would date such
// a hit onto the weak sound ahead; whether a hit is accepted on that sample or one later is a
// matter of where the sample grid falls on the attack.
template <typename InputPeakAt>
bool attackOnNewestSample (int back, InputPeakAt inputPeakAt) noexcept
{
    const auto newest = inputPeakAt (0);
    return newest > 0.0f && peakOver (back, inputPeakAt) < ownAttackShareOfPeak * newest;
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
    return highShareOfMillisecond (attackBack, rates.window1Ms, inputPeakAt, highPeakAt) <= swellFrontHighShareMax
        && highShareOfMillisecond (peakBack, rates.window1Ms, inputPeakAt, highPeakAt) <= swellFrontHighShareMax;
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
    const auto lobe = datedToFirstLobe (back, datedToBuildingBody (back, earliestBack, rates.window1Ms, inputPeakAt, highPeakAt), earliestBack,
                                        rates.window1Ms, inputPeakAt, highPeakAt);

    if (lobe != back || back > rates.window1Ms)
        return lobe;

    // A tracker that started on the accepting millisecond may have come late on a body that swelled
    // over the look-ahead (datedToSwellStart); a swell that began within the retrigger time of the
    // previous hit is that hit's own ringing.
    const auto pastRetrigger = lastAcceptedOnset >= 0
                                   ? (int) std::min ((int64_t) earliestBack, now - retriggerReference() - block.retriggerSamples)
                                   : earliestBack;
    return datedToSwellStart (back, pastRetrigger, rates.window1Ms, inputPeakAt, highPeakAt);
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

    if (attackOnNewestSample (v, inputPeakAt))
    {
        result.back = 0;
        measureRefinedOnset (result, a, v, clock);
        return result;
    }

    const auto firstSamplesLevel = firstSamplesShareOfThreshold * outputs.effectiveThreshold;
    // How far back an attack may be dated: never within the minimum spacing after the previous onset.
    const auto earliestBack = boundedByPrevious ? (int) std::min ((int64_t) o, now - previousRefinedOnset - minOnsetSpacing) : o;
    const auto atOwnShare = datedToOwnAttack (searchOnset, rates.attackJumpSamples, firstSamplesLevel,
                                              samplesOfMs (quietAheadOfJumpMs, rates.window1Ms), inputPeakAt);
    const auto builtBody = datedToBuildingBody (atOwnShare, earliestBack, rates.window1Ms, inputPeakAt, highPeakAt);
    // A search that started on the share point never saw the half-cycle ahead of it (a lower-tuned
    // body); one that started elsewhere did, and the steps below date it.
    const auto atShareOfPeak = builtBody == atOwnShare && atOwnShare == searchOnset
                                   ? datedToLowBuildingBody (atOwnShare, earliestBack, rates.window1Ms, inputPeakAt, highPeakAt)
                                   : builtBody;
    const auto clicked = beginsWithBeaterClick (searchOnset, atShareOfPeak, rates.window1Ms, inputPeakAt, highPeakAt);
    const auto leadOrShare = clicked ? searchOnset
                                 : datedToDarkLead (searchOnset,
                                                    datedToFirstLobe (searchOnset, atShareOfPeak, earliestBack, rates.window1Ms,
                                                                      inputPeakAt, highPeakAt),
                                                    rates.window1Ms, inputPeakAt, highPeakAt);
    const auto walked = leadOrShare == atShareOfPeak || (! clicked && onShareHalfCycle (leadOrShare, atShareOfPeak, inputPeakAt))
                            ? datedToLeadCycles (atShareOfPeak, earliestBack, rates.window1Ms, inputPeakAt, highPeakAt)
                            : atShareOfPeak;
    const auto leadCycles = walked != atShareOfPeak ? walked : leadOrShare;
    const auto ownAttack = leadCycles == atShareOfPeak
                               ? datedBelowDeepBody (searchOnset, atShareOfPeak, earliestBack, rates.window1Ms, inputPeakAt, highPeakAt)
                               : leadCycles;
    const auto gainAt = [this, &clock] (int b) { return historyAt (History::appliedGain, b, clock); };
    const auto opened = datedToOwnReopen (ownAttack, earliestBack, rates.window1Ms, highPeakAt, inputPeakAt, gainAt);
    const auto reach = std::min (earliestBack, opened + rates.attackReach);

    result.back = pastWeakFirstHalfCycle (datedToHiddenAttack (opened, reach, rates.window1Ms, highPeakAt, inputPeakAt, gainAt),
                                          opened, earliestBack, rates.window1Ms, inputPeakAt);

    bool fromTailCrest = false;

    if (result.back != opened)
    {
        const auto onCrest = result.back;
        result.back = datedToCrestStart (result.back, earliestBack, rates.window1Ms, inputPeakAt, highPeakAt);

        if (result.back == onCrest)
        {
            result.back = datedFromTailCrest (result.back, earliestBack, rates.window1Ms, inputPeakAt, highPeakAt);
            fromTailCrest = result.back != onCrest;
        }
    }
    // The tail-crest step already dated the hit to the start of its first half-cycle; the weak-lead
    // step would take that half-cycle for a lead below a tenth of the peak and move on a half-cycle
    // late, where a kick whose first two half-cycles swing alike reaches a tenth on the first.
    const auto reopened = datedToBodyReopenAttack (result.back, earliestBack, clock);
    result.back = fromTailCrest ? reopened : pastWeakLeadHalfCycle (reopened, earliestBack, rates.window1Ms, inputPeakAt, highPeakAt);

    // Only an onset the steps above left at (or a few samples from) the share point.
    if (result.back >= atShareOfPeak && result.back - atShareOfPeak <= samplesOfMs (frontNearShareMs, rates.window1Ms))
        result.back = std::max (result.back, datedToFrontAhead (atShareOfPeak, earliestBack, rates.window1Ms, inputPeakAt, highPeakAt));

    const auto onEdge = result.back;
    result.back = datedToClickAheadOfPlateau (result.back, earliestBack, rates.window1Ms, inputPeakAt, highPeakAt, gainAt);

    if (result.back == onEdge)
        result.back = datedToClickSpike (result.back, earliestBack, rates.window1Ms, inputPeakAt, highPeakAt);

    result.back = datedToLeadIn (result.back, earliestBack, rates.window1Ms, fs, gainAt, inputPeakAt, highPeakAt);

    measureRefinedOnset (result, a, v, clock);
    return result;
}

// The level window around a dated onset, from 8 ms ahead of it to a millisecond after it (input peaks
// are never negative, so the window's maximum starts from 0); a hit dated to the newest sample keeps
// that sample's level too.
void TransientDetector::measureRefinedOnset (RefinedOnset& result, float evidence, int span, const DetectorClock& clock) const noexcept
{
    result.evidence = std::min (1.0f, std::max (0.0005f, evidence));
    result.level = result.back == 0 ? historyAt (History::rawInputPeak, 0, clock) : 0.0f;

    const auto from = std::max (1, result.back - rates.window8Ms);
    const auto to = std::min (result.back + rates.window1Ms, std::max (span, result.back));

    for (int b = from; b <= to; ++b)
    {
        result.level = std::max (result.level, historyAt (History::rawInputPeak, b, clock));
        result.evidence = std::max (result.evidence, std::min (1.0f, std::max (0.0005f, onsetSearchScratch[(size_t) b])));
    }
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
