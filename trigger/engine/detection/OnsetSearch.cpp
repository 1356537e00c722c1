#include "TransientDetector.h"
#include "FrontTrackerRules.h"
#include "OnsetSearchSteps.h"
#include "dating/DatingSteps.h"
#include "dating/KickAttackDating.h"
#include "dating/SlowAttackFrontDating.h"
#include "dating/UnconfirmedHitDating.h"
#include <algorithm>
#include <cmath>

bool TransientDetector::attackSwellsIntoFront (const DetectorClock& clock, int attackBack, int64_t peakSample) const noexcept
{
    const auto peakAroundAt = [this, &clock] (int b) { return peakAround (b, 0.0f, clock); };
    const auto inputPeakAt = [this, &clock] (int b) { return historyAt (History::rawInputPeak, b, clock); };
    const auto highPeakAt = [this, &clock] (int b) { return historyAt (History::attackPeak, b, clock); };
    return fronttracker::attackSwellsIntoFront (attackBack, peakSample, clock.timingSample, clock.maxBack(), rates.window1Ms, peakAroundAt,
                                                inputPeakAt, highPeakAt);
}

// Where a front that began at the back offset shows the hit's own attack (onsetsearch::attackOfFront).
int TransientDetector::attackOfFront (int frontBack, const DetectorClock& clock) const noexcept
{
    const auto inputPeakAt = [this, &clock] (int b) { return historyAt (History::rawInputPeak, b, clock); };
    return onsetsearch::attackOfFront (frontBack, rates.window1Ms, rates.attackJumpSamples, inputPeakAt);
}

// The dating of a hit the search did not confirm (onsetsearch::firstLobeOfUnconfirmedHit).
onsetsearch::DatedOnset TransientDetector::firstLobeOfUnconfirmedHit (int back, const DetectorClock& clock) const noexcept
{
    const auto now = clock.timingSample;
    const auto earliestBack = earliestDatingBack (clock);
    const auto pastRetrigger = [this, now, earliestBack]
    {
        return markers.lastAcceptedOnset >= 0 ? (int) std::min ((int64_t) earliestBack, now - retriggerReference() - block.retriggerSamples)
                                              : earliestBack;
    };
    const auto inputPeakAt = [this, &clock] (int b) { return historyAt (History::rawInputPeak, b, clock); };
    const auto highPeakAt = [this, &clock] (int b) { return historyAt (History::attackPeak, b, clock); };
    return onsetsearch::firstLobeOfUnconfirmedHit (back, earliestBack, rates.window1Ms, pastRetrigger, inputPeakAt, highPeakAt);
}

// Backward search for the true start of an accepted hit. The front tracker
// accepts a hit some samples after it began; the novelty, front-score and
// front-rise histories let the search walk back to where the energy rose.
TransientDetector::RefinedOnset TransientDetector::findRefinedOnset (const DetectorClock& clock) noexcept
{
    if (clock.maxBack() <= 1)
        return {};

    const auto span = searchSpanOf (clock);

    if (span.oldest < 1)
        return {};

    const auto strongest = strongestNoveltyIn (span, clock);

    if (strongest.level <= onsetsearch::coreSearch.silentNovelty)
        return {};

    const auto nov = [this] (int b) { return onsetSearchScratch[(size_t) b]; };
    const auto fs = [this, &clock] (int b) { return historyAt (History::frontScore, b, clock); };
    const auto fr = [this, &clock] (int b) { return historyAt (History::frontRise, b, clock); };

    const onsetsearch::CoreSearchTuning searchTuning { onsetQuietRun, onsetFrontScoreFloor };
    auto region = onsetsearch::noveltyRegionFrom (strongest, span.oldest, searchTuning.quietRun, nov);
    region.strongSample = onsetsearch::oldestStrongSample (region, nov);
    const auto evidence = nov (region.strongSample);
    const auto energyPoint = onsetsearch::energyPointOf (region, span.boundedByPrevious, nov);
    const auto front = onsetsearch::frontMeasuresOf (region, fs, fr);

    if (! onsetsearch::confirmedByFront (region, front, searchTuning, nov, fs, fr))
        return {};

    const auto chosen = onsetsearch::afterPendingStartOverride (span, region, front, rates.searchExtension, energyPoint,
                                                                searchTuning, nov, fs, fr);
    const auto searchOnset = std::min (span.oldest, std::max (1, chosen));

    RefinedOnset result;
    result.found = true;
    const auto dated = onsetsearch::dateToOwnAttack (datingReadsFor (clock, span, searchOnset));
    result.back = dated.back;
    result.rule = dated.rule;
    measureRefinedOnset (result, evidence, span.oldest, clock);
    return result;
}

// 2.-3. The pending front start and the span, bounded by the previous onset when there is one.
onsetsearch::SearchSpan TransientDetector::searchSpanOf (const DetectorClock& clock) const noexcept
{
    const auto now = clock.timingSample;
    const auto o = clock.maxBack();
    const auto sinceFront = markers.pendingFrontStart >= 0 ? now - markers.pendingFrontStart : -1;
    onsetsearch::SearchSpan span;
    span.pendingStart = sinceFront >= 1 && sinceFront <= o ? (int) sinceFront : -1;
    span.boundedByPrevious = boundedByPreviousOnset (clock);
    const auto t = span.pendingStart;
    int v = 0;

    if (span.boundedByPrevious)
    {
        const auto sincePrevious = (int) std::min ((int64_t) o, now - markers.previousRefinedOnset - 1);
        v = std::min ({ std::max (1, sincePrevious), rates.searchSpan, o });
    }
    else
    {
        v = std::min (rates.searchSpan, o);
    }

    if (t >= 1)
        v = span.boundedByPrevious ? std::min (v, std::min (t + rates.searchExtension, o)) : std::min (v, t);

    span.oldest = v;
    span.earliestBack = earliestDatingBack (clock);
    return span;
}

// The search never reaches back past the previous onset, when one lies within the history.
bool TransientDetector::boundedByPreviousOnset (const DetectorClock& clock) const noexcept
{
    return markers.previousRefinedOnset >= 0 && clock.timingSample - markers.previousRefinedOnset > 1;
}

// How far back a hit may be dated: never within the minimum spacing after the previous onset.
int TransientDetector::earliestDatingBack (const DetectorClock& clock) const noexcept
{
    const auto o = clock.maxBack();
    return boundedByPreviousOnset (clock) ? (int) std::min ((int64_t) o, clock.timingSample - markers.previousRefinedOnset - minOnsetSpacing) : o;
}

// 4. The strongest novelty in the span (the newest wins a tie), keeping the span's novelty for the steps after it.
onsetsearch::StrongestNovelty TransientDetector::strongestNoveltyIn (const onsetsearch::SearchSpan& span, const DetectorClock& clock) noexcept
{
    onsetsearch::StrongestNovelty strongest;

    for (int b = 1; b <= span.oldest; ++b)
    {
        const auto value = std::max (0.0f, historyAt (History::timingNovelty, b, clock));
        onsetSearchScratch[(size_t) b] = value;

        if (value > strongest.level)
        {
            strongest.level = value;
            strongest.back = b;
        }
    }

    return strongest;
}

onsetsearch::DatingReads TransientDetector::datingReadsFor (const DetectorClock& clock, const onsetsearch::SearchSpan& span, int searchOnset) const noexcept
{
    return { { *this, clock, History::rawInputPeak },
             { *this, clock, History::attackPeak },
             { *this, clock, History::appliedGain },
             { *this, clock, History::frontScore },
             rates.window1Ms,
             span.oldest,
             searchOnset,
             span.earliestBack,
             rates.attackJumpSamples,
             rates.attackReach,
             outputs.effectiveThreshold,
             clock.timingSample,
             markers.bodyReopenSample,
             markers.bodyReopenAttackStart,
             markers.bodyReopenAttackRise };
}

// The level window around a dated onset, from 8 ms ahead of it to a millisecond after it (input peaks
// are never negative, so the window's maximum starts from 0); a hit dated to the newest sample keeps
// that sample's level too.
void TransientDetector::measureRefinedOnset (RefinedOnset& result, float evidence, int span, const DetectorClock& clock) const noexcept
{
    result.evidence = std::min (1.0f, std::max (minHitEvidence, evidence));
    result.level = result.back == 0 ? historyAt (History::rawInputPeak, 0, clock) : 0.0f;

    const auto from = std::max (1, result.back - rates.window8Ms);
    const auto to = std::min (result.back + rates.window1Ms, std::max (span, result.back));

    for (int b = from; b <= to; ++b)
    {
        result.level = std::max (result.level, historyAt (History::rawInputPeak, b, clock));
        result.evidence = std::max (result.evidence, std::min (1.0f, std::max (minHitEvidence, onsetSearchScratch[(size_t) b])));
    }
}
