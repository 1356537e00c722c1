#pragma once
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

// Scores detected onsets against the true attacks of a track: each true attack
// can be matched by at most one voice, and a match must lie within the
// tolerance. A voice placed late counts both as a miss and as a false trigger.
namespace onsetscore
{
struct OnsetScore
{
    int truths = 0;
    int voices = 0;
    int matched = 0;            // pairs within the tolerance
    int truthsNearAVoice = 0;   // true attacks with a voice within 10 ms
    double f1 = 0.0;
    double voicesWithinTolerance = 0.0;   // share of the voices that match an attack
    double meanAbsErrorMs = 0.0;          // over the attacks with a voice within 10 ms
    double medianErrorMs = 0.0;           // signed, voice minus attack
    double p95AbsErrorMs = 0.0;

    std::string describe() const
    {
        char text[256];
        std::snprintf (text, sizeof (text),
                       "F1 %.3f  voices %d/%d within 2 ms (%.1f %%)  attacks hit %d (2 ms) %d (10 ms) of %d  "
                       "error median %+.2f ms, mean |%.2f| ms, p95 |%.2f| ms",
                       f1, matched, voices, 100.0 * voicesWithinTolerance, matched, truthsNearAVoice, truths,
                       medianErrorMs, meanAbsErrorMs, p95AbsErrorMs);
        return text;
    }
};

inline OnsetScore scoreOnsets (std::vector<int64_t> voices, std::vector<int64_t> truths, double sampleRate,
                               double toleranceMs = 2.0)
{
    std::sort (voices.begin(), voices.end());
    std::sort (truths.begin(), truths.end());

    OnsetScore score;
    score.truths = (int) truths.size();
    score.voices = (int) voices.size();

    // Closest pairs first, each voice and attack used once.
    struct Pair { int64_t distance; size_t voice, truth; };
    std::vector<Pair> pairs;
    const auto tolerance = (int64_t) std::floor (sampleRate * toleranceMs / 1000.0);

    for (size_t t = 0, first = 0; t < truths.size(); ++t)
    {
        while (first < voices.size() && voices[first] < truths[t] - tolerance)
            ++first;

        for (auto v = first; v < voices.size() && voices[v] <= truths[t] + tolerance; ++v)
            pairs.push_back ({ std::abs (voices[v] - truths[t]), v, t });
    }

    std::stable_sort (pairs.begin(), pairs.end(), [] (const Pair& a, const Pair& b) { return a.distance < b.distance; });
    std::vector<bool> voiceUsed (voices.size()), truthUsed (truths.size());

    for (const auto& p : pairs)
    {
        if (voiceUsed[p.voice] || truthUsed[p.truth])
            continue;

        voiceUsed[p.voice] = truthUsed[p.truth] = true;
        ++score.matched;
    }

    const auto denominator = score.truths + score.voices;
    score.f1 = denominator > 0 ? 2.0 * score.matched / denominator : 1.0;
    score.voicesWithinTolerance = score.voices > 0 ? (double) score.matched / score.voices : 1.0;

    // Timing errors: the nearest voice of each attack within 10 ms.
    std::vector<double> errors;
    const auto wide = (int64_t) std::floor (sampleRate * 0.010);

    for (const auto truth : truths)
    {
        const auto it = std::lower_bound (voices.begin(), voices.end(), truth - wide);
        int64_t best = wide + 1, signedBest = 0;

        for (auto v = it; v != voices.end() && *v <= truth + wide; ++v)
            if (std::abs (*v - truth) < best)
            {
                best = std::abs (*v - truth);
                signedBest = *v - truth;
            }

        if (best <= wide)
            errors.push_back ((double) signedBest * 1000.0 / sampleRate);
    }

    score.truthsNearAVoice = (int) errors.size();

    if (! errors.empty())
    {
        std::vector<double> absolute;
        for (auto e : errors)
            absolute.push_back (std::abs (e));

        double sum = 0.0;
        for (auto a : absolute)
            sum += a;

        score.meanAbsErrorMs = sum / (double) absolute.size();
        std::sort (errors.begin(), errors.end());
        std::sort (absolute.begin(), absolute.end());
        score.medianErrorMs = errors[errors.size() / 2];
        score.p95AbsErrorMs = absolute[std::min (absolute.size() - 1, (size_t) std::floor (0.95 * (double) absolute.size()))];
    }

    return score;
}
} // namespace onsetscore
