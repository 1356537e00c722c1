// Scores the detector at default settings on close-mic kick and snare tracks
// built from recorded kits (every kit found, or the ones named), and on the
// same kind of tracks built from the tests' synthetic hits.
//
//   kestorpad_detector_eval [--kits "Name A,Name B"] [--peak-db -1] [--block 512] [--hits 120] [--alternative 0]
//                           [--seed 2812 | --held-out] [--rate 48000] [--verbose [--trace]]
//
// --seed picks the arrangement (2812 is the one the rules were worked out on); --held-out scores
// every arrangement kept from tuning (closemic::heldOutSeeds) one after the other. Look at the
// held-out tracks only to measure: a rule tuned on them makes their figures worthless.
//
// One line per track: F1 at +-2 ms, the share of voices within 2 ms of an
// attack, and the timing errors; then the totals. --verbose adds, per attack,
// its strength below full, the gap since the previous attack, the nearest
// voice and the detector's decisions around it (gates, front-tracker peak and
// the suppressor's gain), and per track the voices that match no attack with
// their distance after the attack before them (a retrigger inside a hit's own
// tail shows as one lag repeated). --trace adds the trigger signal, one value
// per millisecond from 1 ms before to 20 ms after each attack left without a
// voice within 2 ms.
#include "CloseMicTrack.h"
#include "DetectorHarness.h"
#include "OnsetScore.h"
#include "SyntheticDrumKit.h"
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace
{
struct Options
{
    juce::StringArray kits;
    float peakDb = -1.0f;
    int blockSize = 512;
    int hits = 120;
    int alternative = 0;   // 0: each kit's first kick and snare; n: their n-th, where a kit has one
    uint32_t seed = closemic::TrackSettings{}.seed;
    bool heldOut = false;
    double sampleRate = recordedkit::installedKitRate;
    bool verbose = false;
    bool trace = false;
};

Options parse (int argc, char** argv)
{
    Options options;

    for (int i = 1; i < argc; ++i)
    {
        const auto has = [&] (const char* name) { return std::strcmp (argv[i], name) == 0 && i + 1 < argc; };

        if (has ("--kits"))
            options.kits.addTokens (argv[++i], ",", {});
        else if (has ("--peak-db"))
            options.peakDb = (float) std::atof (argv[++i]);
        else if (has ("--block"))
            options.blockSize = std::atoi (argv[++i]);
        else if (has ("--alternative"))
            options.alternative = std::max (0, std::atoi (argv[++i]));
        else if (has ("--hits"))
            options.hits = std::atoi (argv[++i]);
        else if (has ("--seed"))
            options.seed = (uint32_t) std::strtoul (argv[++i], nullptr, 10);
        else if (has ("--rate"))
            options.sampleRate = juce::jlimit (22050.0, 192000.0, std::atof (argv[++i]));
        else if (std::strcmp (argv[i], "--held-out") == 0)
            options.heldOut = true;
        else if (std::strcmp (argv[i], "--verbose") == 0)
            options.verbose = true;
        else if (std::strcmp (argv[i], "--trace") == 0)
            options.trace = true;
    }

    return options;
}

struct Totals
{
    int truths = 0, voices = 0, matched = 0;
    void add (const onsetscore::OnsetScore& s) { truths += s.truths; voices += s.voices; matched += s.matched; }
};

const char* nameOf (DetectorDecisionPoint point)
{
    return point == DetectorDecisionPoint::accepted ? "ACC" : point == DetectorDecisionPoint::candidateStart ? "start"
         : point == DetectorDecisionPoint::rejected ? "REJ" : "gaveup";
}

double toMs (int64_t samples, double rate) { return (double) samples * 1000.0 / rate; }

/** Per attack: its strength below full, the gap since the previous one, the nearest voice, the
    decisions from just before it to 20 ms after it and, with a trace, the trigger signal. */
void printAttacks (const closemic::Track& track, const closemic::TrackSettings& settings, const detectortest::Harness& harness)
{
    const auto rate = track.sampleRate;
    const auto onsets = harness.acceptedOnsets();
    const auto samplesPerMs = (int64_t) std::llround (rate * 0.001);

    for (size_t hit = 0; hit < track.attacks.size(); ++hit)
    {
        const auto a = track.attacks[hit];
        int64_t nearest = -1000000;
        for (auto o : onsets)
            if (std::abs (o - a) < std::abs (nearest - a))
                nearest = o;

        // The level and gap the regression cases' names give (NamedHit.h).
        std::printf ("  attack %8lld  %+5.1f dB  gap %4.0f ms  nearest voice %+7.2f ms  decisions:", (long long) a,
                     closemic::levelDbAt (track, hit, settings.fullPeak), hit > 0 ? closemic::gapMsBefore (track, hit) : -1.0,
                     toMs (nearest - a, rate));

        for (size_t k = 0; k < harness.decisions.size(); ++k)
            if (const auto& d = harness.decisions[k]; d.timingSample >= a - 2 * samplesPerMs && d.timingSample <= a + 20 * samplesPerMs)
                std::printf (" %s@%+.1f[%d%d%d%d %.3f g%.2f]", nameOf (d.point), toMs (d.timingSample - a, rate),
                             (int) d.gates.threshold, (int) d.gates.novelty, (int) d.gates.front, (int) d.gates.band,
                             d.frontTrackerPeakSignal, harness.rows[k].suppressorGain);

        if (harness.traceTriggerSignal && std::abs (nearest - a) > 2 * samplesPerMs)
        {
            std::printf ("\n    trigger:");
            for (int ms = -1; ms <= 20; ++ms)
                if (const auto i = a + ms * samplesPerMs; i >= 0 && i < (int64_t) harness.trace.size())
                    std::printf (" %.3f", harness.trace[(size_t) i]);
        }

        std::printf ("\n");
    }
}

/** The voices that match no attack within 2 ms, each by its distance after the latest attack
    before it and the suppressor's phase and gain when it was accepted. */
void printUnmatchedVoices (const closemic::Track& track, const detectortest::Harness& harness)
{
    const auto tolerance = (int64_t) std::llround (0.002 * track.sampleRate);
    std::vector<size_t> acceptedRows;

    for (size_t k = 0; k < harness.decisions.size(); ++k)
        if (harness.decisions[k].point == DetectorDecisionPoint::accepted)
            acceptedRows.push_back (k);

    std::printf ("  voices off an attack (ms after the attack before [phase, gain]):");

    for (size_t i = 0; i < harness.accepted.size() && i < acceptedRows.size(); ++i)
    {
        const auto v = harness.accepted[i].onsetSample;
        int64_t before = -1;
        bool matched = false;

        for (auto a : track.attacks)
        {
            matched = matched || std::abs (v - a) <= tolerance;
            if (a <= v + tolerance)
                before = a;
        }

        const auto& row = harness.rows[acceptedRows[i]];
        if (! matched)
            std::printf (" %.1f[p%d g%.2f]", before >= 0 ? toMs (v - before, track.sampleRate) : -1.0,
                         (int) row.suppressorPhase, row.suppressorGain);
    }

    std::printf ("\n");
}

/** Signed distance in ms from v to the nearest of times, or a large number when there is none. */
double nearestMs (int64_t v, const std::vector<int64_t>& times, double rate)
{
    double best = 1.0e9;
    for (auto t : times)
        if (std::abs (toMs (v - t, rate)) < std::abs (best))
            best = toMs (v - t, rate);
    return best;
}

/** Each voice off an attack by its likely cause: a copy of an attack left without a voice
    (early or late placement), a bleed or hat hit at its time, or a second voice inside the
    sound of an attack that already has one; then each attack left without any voice. */
void printClasses (const closemic::Track& track, const detectortest::Harness& harness)
{
    const auto rate = track.sampleRate;
    const auto onsets = harness.acceptedOnsets();
    const auto near = [&] (int64_t v, int64_t a, double ms) { return std::abs (toMs (v - a, rate)) <= ms; };
    int early = 0, late = 0, bleed = 0, hat = 0, second = 0, other = 0, missed = 0;

    for (auto v : onsets)
    {
        const auto toAttack = nearestMs (v, track.attacks, rate);
        if (std::abs (toAttack) <= 2.0)
            continue;

        const auto toBleed = nearestMs (v, track.bleedAttacks, rate), toHat = nearestMs (v, track.hatAttacks, rate);
        int64_t attack = -1;
        for (auto a : track.attacks)
            if (near (v, a, 15.0))
                attack = a;

        bool attackHasVoice = false;
        for (auto o : onsets)
            attackHasVoice = attackHasVoice || (attack >= 0 && near (o, attack, 2.0));

        const char* kind = "other";
        if (attack >= 0 && ! attackHasVoice)
            kind = v < attack ? (++early, "early") : (++late, "late");
        else if (toBleed >= -2.0 && toBleed <= 6.0)
            kind = (++bleed, "bleed");
        else if (toHat >= -2.0 && toHat <= 6.0)
            kind = (++hat, "hat");
        else if (toAttack > 0.0 && toAttack < 150.0)
            kind = (++second, "second");
        else
            ++other;

        std::printf ("  class %-6s voice %8lld  attack %+8.2f ms  bleed %+8.2f ms  hat %+8.2f ms\n", kind, (long long) v,
                     toAttack, toBleed, toHat);
    }

    for (auto a : track.attacks)
    {
        bool anyNear = false;
        for (auto o : onsets)
            anyNear = anyNear || near (o, a, 15.0);
        if (! anyNear)
        {
            ++missed;
            std::printf ("  class missed attack %8lld  previous attack %+8.2f ms\n", (long long) a,
                         [&] { double p = -1.0e9; for (auto b : track.attacks) if (b < a) p = toMs (b - a, rate); return p; }());
        }
    }

    std::printf ("  classes: early %d late %d bleed %d hat %d second %d other %d missed %d\n", early, late, bleed, hat, second,
                 other, missed);
}

onsetscore::OnsetScore scoreTrack (const recordedkit::Kit& kit, closemic::Drum drum, const Options& options)
{
    closemic::TrackSettings settings;
    settings.hits = options.hits;
    settings.seed = options.seed;
    settings.fullPeak = std::pow (10.0f, options.peakDb / 20.0f);
    const auto track = closemic::buildTrack (kit, drum, settings);

    detectortest::Harness harness (track.sampleRate);
    harness.traceTriggerSignal = options.verbose && options.trace;
    harness.run (track.audio, options.blockSize);
    const auto score = onsetscore::scoreOnsets (harness.acceptedOnsets(), track.attacks, track.sampleRate);

    if (options.verbose)
    {
        printAttacks (track, settings, harness);
        printUnmatchedVoices (track, harness);
        printClasses (track, harness);
    }

    return score;
}

void scoreKit (const recordedkit::Kit& kit, const Options& options, Totals& totals, bool kick = true, bool snare = true)
{
    for (auto drum : { closemic::Drum::kick, closemic::Drum::snare })
    {
        if (! (drum == closemic::Drum::kick ? kick : snare))
            continue;

        const auto& instrument = drum == closemic::Drum::kick ? kit.kick : kit.snare;
        const auto score = scoreTrack (kit, drum, options);
        totals.add (score);
        std::printf ("%-24s %-5s %-28.28s %zu layers  %s\n", kit.name.c_str(), drum == closemic::Drum::kick ? "kick" : "snare",
                     instrument.name.c_str(), instrument.layers.size(), score.describe().c_str());
        std::fflush (stdout);
    }
}

/** Every kit (or the ones named) and the synthetic one on the arrangement of options.seed. */
void scoreArrangement (const Options& options)
{
    Totals recorded;

    for (const auto& folder : recordedkit::installedKitsFolder().findChildFiles (juce::File::findDirectories, false))
    {
        if (! options.kits.isEmpty() && ! options.kits.contains (folder.getFileName()))
            continue;

        auto kit = recordedkit::loadKit (folder, options.sampleRate);

        if (! kit.isComplete())
        {
            if (! options.kits.isEmpty())
                std::printf ("%s: skipped, it has no readable %s\n", kit.name.c_str(),
                             kit.kick.isEmpty() ? "kick" : kit.snare.isEmpty() ? "snare" : "closed hi-hat");
            continue;
        }

        if (options.alternative == 0)
        {
            scoreKit (kit, options, recorded);
            continue;
        }

        // Another kick or snare of the kit, with the first of the other drum as its bleed.
        auto kick = recordedkit::nthInstrument (folder, recordedkit::Role::kick, options.alternative, options.sampleRate);
        auto snare = recordedkit::nthInstrument (folder, recordedkit::Role::snare, options.alternative, options.sampleRate);
        const auto hasKick = ! kick.isEmpty(), hasSnare = ! snare.isEmpty();

        if (hasKick)
            kit.kick = std::move (kick);
        if (hasSnare)
            kit.snare = std::move (snare);
        if (hasKick || hasSnare)
            scoreKit (kit, options, recorded, hasKick, hasSnare);
    }

    Totals synthetic;
    scoreKit (synthetickit::makeKit (options.sampleRate), options, synthetic);

    std::printf ("recorded total: %d of %d attacks within 2 ms, %d voices; synthetic total: %d of %d, %d voices\n",
                 recorded.matched, recorded.truths, recorded.voices, synthetic.matched, synthetic.truths, synthetic.voices);
}
} // namespace

int main (int argc, char** argv)
{
    auto options = parse (argc, argv);

    if (! options.heldOut)
    {
        scoreArrangement (options);
        return 0;
    }

    for (const auto seed : closemic::heldOutSeeds)
    {
        std::printf ("held-out arrangement, seed %u\n", (unsigned) seed);
        options.seed = seed;
        scoreArrangement (options);
    }

    return 0;
}
