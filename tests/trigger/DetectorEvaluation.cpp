// Scores the detector at default settings on close-mic kick and snare tracks
// built from recorded kits (every kit found, or the ones named), and on the
// same kind of tracks built from the tests' synthetic hits.
//
//   kestorpad_detector_eval [--kits "Name A,Name B"] [--peak-db -1] [--block 512] [--hits 120]
//
// One line per track: F1 at +-2 ms, the share of voices within 2 ms of an
// attack, and the timing errors; then the totals.
#include "CloseMicTrack.h"
#include "DetectorHarness.h"
#include "OnsetScore.h"
#include "SyntheticDrumKit.h"
#include <cstdio>
#include <cstring>

namespace
{
struct Options
{
    juce::StringArray kits;
    float peakDb = -1.0f;
    int blockSize = 512;
    int hits = 120;
    bool verbose = false;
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
        else if (has ("--hits"))
            options.hits = std::atoi (argv[++i]);
        else if (std::strcmp (argv[i], "--verbose") == 0)
            options.verbose = true;
    }

    return options;
}

struct Totals
{
    int truths = 0, voices = 0, matched = 0;
    void add (const onsetscore::OnsetScore& s) { truths += s.truths; voices += s.voices; matched += s.matched; }
};

onsetscore::OnsetScore scoreTrack (const recordedkit::Kit& kit, closemic::Drum drum, const Options& options)
{
    closemic::TrackSettings settings;
    settings.hits = options.hits;
    settings.fullPeak = std::pow (10.0f, options.peakDb / 20.0f);
    const auto track = closemic::buildTrack (kit, drum, settings);

    detectortest::Harness harness (track.sampleRate);
    harness.run (track.audio, options.blockSize);
    const auto score = onsetscore::scoreOnsets (harness.acceptedOnsets(), track.attacks, track.sampleRate);

    if (options.verbose)
    {
        const auto onsets = harness.acceptedOnsets();
        for (auto a : track.attacks)
        {
            int64_t nearest = -1000000;
            for (auto o : onsets)
                if (std::abs (o - a) < std::abs (nearest - a))
                    nearest = o;
            std::printf ("  attack %8lld  nearest voice %+7.2f ms  decisions:", (long long) a, (double) (nearest - a) * 1000.0 / track.sampleRate);

            // What the detector decided from just before the attack to 20 ms after it.
            for (const auto& d : harness.decisions)
                if (d.timingSample >= a - 96 && d.timingSample <= a + 960)
                    std::printf (" %s@%+.1f[%d%d%d%d %.3f]",
                                 d.point == DetectorDecisionPoint::accepted ? "ACC" : d.point == DetectorDecisionPoint::candidateStart ? "start"
                                 : d.point == DetectorDecisionPoint::rejected ? "REJ" : "gaveup",
                                 (double) (d.timingSample - a) * 1000.0 / track.sampleRate,
                                 (int) d.gates.threshold, (int) d.gates.novelty, (int) d.gates.front, (int) d.gates.band,
                                 d.frontTrackerPeakSignal);
            std::printf ("\n");
        }
    }

    return score;
}

void scoreKit (const recordedkit::Kit& kit, const Options& options, Totals& totals)
{
    for (auto drum : { closemic::Drum::kick, closemic::Drum::snare })
    {
        const auto& instrument = drum == closemic::Drum::kick ? kit.kick : kit.snare;
        const auto score = scoreTrack (kit, drum, options);
        totals.add (score);
        std::printf ("%-24s %-5s %-28.28s %zu layers  %s\n", kit.name.c_str(), drum == closemic::Drum::kick ? "kick" : "snare",
                     instrument.name.c_str(), instrument.layers.size(), score.describe().c_str());
        std::fflush (stdout);
    }
}
} // namespace

int main (int argc, char** argv)
{
    const auto options = parse (argc, argv);
    Totals recorded;

    for (const auto& folder : recordedkit::installedKitsFolder().findChildFiles (juce::File::findDirectories, false))
    {
        if (! options.kits.isEmpty() && ! options.kits.contains (folder.getFileName()))
            continue;

        const auto kit = recordedkit::loadKit (folder);

        if (! kit.isComplete())
            continue;

        scoreKit (kit, options, recorded);
    }

    Totals synthetic;
    scoreKit (synthetickit::makeKit(), options, synthetic);

    std::printf ("recorded total: %d of %d attacks within 2 ms, %d voices; synthetic total: %d of %d, %d voices\n",
                 recorded.matched, recorded.truths, recorded.voices, synthetic.matched, synthetic.truths, synthetic.voices);
    return 0;
}
