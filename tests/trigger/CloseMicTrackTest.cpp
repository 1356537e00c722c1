#include <gtest/gtest.h>
#include "CloseMicTrack.h"
#include "NamedHit.h"
#include <gtest/gtest-spi.h>
#include <algorithm>
#include <set>

// The close-mic tracks every detection figure is measured on: where a placed recording's attack
// lies, how loud the drum and its bleed are, how far apart the hits fall, and that a seed gives the
// same track every time. A kit of single-sample marks (the kick a positive one, the snare a
// negative one a sample late, the hats a half-height one two samples late) shows every placement.
namespace closemictracktest
{
static recordedkit::Instrument markInstrument (const char* name, std::vector<float> audio)
{
    recordedkit::Layer layer;
    layer.audio = std::move (audio);
    for (auto s : layer.audio)
        layer.peak = std::max (layer.peak, std::abs (s));

    recordedkit::Instrument instrument;
    instrument.name = name;
    instrument.layers.push_back (layer);
    return instrument;
}

static recordedkit::Kit markKit()
{
    recordedkit::Kit kit;
    kit.name = "marks";
    kit.kick = markInstrument ("kick", { 1.0f });
    kit.snare = markInstrument ("snare", { 0.0f, -1.0f });
    kit.hat = markInstrument ("hat", { 0.0f, 0.0f, 0.5f });
    return kit;
}

TEST (CloseMicTrackPlacement, AttackIsWhereTheRecordingFirstReachesATenthOfItsPeak)
{
    // Peak 1 at sample 4; -0.2 at sample 2 is the first at a tenth of it, 0.05 at sample 1 is not.
    recordedkit::Layer layer;
    layer.audio = { 0.0f, 0.05f, -0.2f, 0.8f, -1.0f, 0.3f };
    layer.peak = 1.0f;

    std::vector<float> track (10, 0.0f);
    track[4] = 0.5f;
    EXPECT_EQ (closemic::placeLayer (track, layer, 3, 0.5f), 5);

    const std::vector<float> expected { 0.0f, 0.0f, 0.0f, 0.0f, 0.5f + 0.025f, -0.1f, 0.4f, -0.5f, 0.15f, 0.0f };
    EXPECT_EQ (track, expected);

    // Cut at the track's end, never written past it.
    EXPECT_EQ (closemic::placeLayer (track, layer, 8, 1.0f), 10);
    EXPECT_EQ (track.size(), 10u);
    EXPECT_FLOAT_EQ (track[8], 0.15f);
    EXPECT_FLOAT_EQ (track[9], 0.05f);
}

struct TrackCase
{
    const char* name;
    closemic::Drum drum;
    uint32_t seed;
};

class CloseMicTrackBuilder : public ::testing::TestWithParam<TrackCase>
{
protected:
    const recordedkit::Kit kit = markKit();
};

TEST_P (CloseMicTrackBuilder, DrumAtItsStrengthsBleedTwentyDecibelsDownGapsInRange)
{
    const auto& c = GetParam();
    closemic::TrackSettings settings;
    settings.seed = c.seed;
    const auto track = closemic::buildTrack (kit, c.drum, settings);
    const auto rate = track.sampleRate;
    const auto closeOffset = c.drum == closemic::Drum::kick ? 0 : 1;   // of the mark in its recording

    ASSERT_EQ (track.attacks.size(), (size_t) settings.hits);
    EXPECT_EQ (track.attacks.front(), std::llround (0.3 * rate) + closeOffset);
    EXPECT_EQ (track.hatAttacks.front(), std::llround (0.2 * rate) + 2);
    EXPECT_EQ (track.bleedAttacks.front(), std::llround (0.45 * rate) + 1 - closeOffset);

    // The hits fall 70-600 ms apart (to the sample the placement rounds to), and the bleed and the
    // hats run on through the whole stretch of the drum's hits.
    for (size_t i = 1; i < track.attacks.size(); ++i)
    {
        EXPECT_GE (track.attacks[i] - track.attacks[i - 1], closemic::samplesOfMs (settings.minGapMs) - 1) << i;
        EXPECT_LE (track.attacks[i] - track.attacks[i - 1], closemic::samplesOfMs (settings.maxGapMs) + 1) << i;
    }

    EXPECT_GT (track.bleedAttacks.back(), track.attacks.back() * 3 / 4);
    EXPECT_GT (track.hatAttacks.back(), track.attacks.back() * 3 / 4);

    // Every sample that sounds is a drum hit at -10.5 to 0 dB or a bleed or hat hit 20 dB further
    // down, with the sign of its own instrument; where two coincide they add.
    const auto drumSign = c.drum == closemic::Drum::kick ? 1.0f : -1.0f;
    const auto bleedPeak = std::pow (10.0f, settings.bleedDb / 20.0f) * settings.fullPeak;
    const std::set<int64_t> drum (track.attacks.begin(), track.attacks.end()), bleed (track.bleedAttacks.begin(), track.bleedAttacks.end()),
                            hats (track.hatAttacks.begin(), track.hatAttacks.end());
    double quietest = 100.0, loudest = -100.0;

    for (size_t i = 0; i < track.audio.size(); ++i)
    {
        const auto s = track.audio[i];
        const auto t = (int64_t) i;
        const auto coincide = (int) drum.count (t) + (int) bleed.count (t) + (int) hats.count (t);
        ASSERT_EQ (s != 0.0f, coincide > 0) << "sample " << i;

        if (coincide != 1 || s == 0.0f)
            continue;

        if (drum.count (t) > 0)
        {
            EXPECT_GT (s * drumSign, 0.0f) << "drum hit at " << i;
            EXPECT_GE (std::abs (s), settings.minStrength * settings.fullPeak * 0.9999f) << i;
            EXPECT_LE (std::abs (s), settings.fullPeak * 1.0001f) << i;
        }
        else
        {
            const auto sign = bleed.count (t) > 0 ? -drumSign : 1.0f;   // the other drum's, or the hats'
            EXPECT_GT (s * sign, 0.0f) << "bleed or hat at " << i;
            EXPECT_GE (std::abs (s), settings.minStrength * bleedPeak * 0.9999f) << i;
            EXPECT_LE (std::abs (s), bleedPeak * 1.0001f) << i;
        }
    }

    for (size_t i = 0; i < track.attacks.size(); ++i)
        if (bleed.count (track.attacks[i]) == 0 && hats.count (track.attacks[i]) == 0)
        {
            quietest = std::min (quietest, closemic::levelDbAt (track, i));
            loudest = std::max (loudest, closemic::levelDbAt (track, i));
        }

    EXPECT_LT (quietest, -9.0);
    EXPECT_GT (loudest, -0.5);
    EXPECT_LE (loudest, 1.0e-4);
}

TEST_P (CloseMicTrackBuilder, SameSeedSameTrackOtherSeedOtherTrack)
{
    const auto& c = GetParam();
    closemic::TrackSettings settings;
    settings.seed = c.seed;
    const auto track = closemic::buildTrack (kit, c.drum, settings);
    const auto again = closemic::buildTrack (kit, c.drum, settings);
    EXPECT_EQ (track.audio, again.audio);
    EXPECT_EQ (track.attacks, again.attacks);

    settings.seed = c.seed + 1;
    EXPECT_NE (closemic::buildTrack (kit, c.drum, settings).attacks, track.attacks);
}

INSTANTIATE_TEST_SUITE_P (Tracks, CloseMicTrackBuilder, ::testing::Values (
    TrackCase { "kickTuned", closemic::Drum::kick, 2812u },
    TrackCase { "snareTuned", closemic::Drum::snare, 2812u },
    TrackCase { "kickOtherSeed", closemic::Drum::kick, 4242u }),
    [] (const auto& testInfo) { return std::string (testInfo.param.name); });

// A hit's level is its loudest sample over the 30 ms from its attack against a full-strength hit,
// and its gap the time since the attack before; the regression cases' names give both.
TEST (CloseMicTrackHitDescription, LevelAndGapAsTheCaseNamesGiveThem)
{
    closemic::Track track;
    track.sampleRate = 48000.0;
    track.audio.assign (48000, 0.0f);
    track.attacks = { 1000, 1000 + 19728, 30000 };   // the second 411 ms after the first
    track.audio[1000] = 0.89f;
    track.audio[20728 + 1439] = -0.89f * 0.6025596f;   // -4.4 dB, on the last sample of its 30 ms
    track.audio[20728 + 1440] = 0.89f;                  // just past them
    track.audio[30000 + 10] = 0.89f * 1.0232930f;       // +0.2 dB: a hit over the bleed or a tail

    EXPECT_NEAR (closemic::levelDbAt (track, 0), 0.0, 1.0e-4);
    EXPECT_NEAR (closemic::levelDbAt (track, 1), -4.4, 1.0e-4);
    EXPECT_NEAR (closemic::levelDbAt (track, 2), 0.2, 1.0e-4);
    EXPECT_DOUBLE_EQ (closemic::gapMsBefore (track, 0), 0.0);
    EXPECT_DOUBLE_EQ (closemic::gapMsBefore (track, 1), 411.0);

    namedhit::expectHitAsNamed (track, 1, "minus4p4dB411msAfterKickSeed2812");
    namedhit::expectHitAsNamed (track, 2, "plus0p2dBSeed1");

    // Another hit than the one named fails; a kick whose peak comes late may be named by how hard
    // it was played.
    EXPECT_NONFATAL_FAILURE (namedhit::expectHitAsNamed (track, 2, "minus4p4dBSeed2812"), "as the name says");
    EXPECT_NONFATAL_FAILURE (namedhit::expectHitAsNamed (track, 1, "minus4p4dB400msAfterKickSeed2812"), "as the name says");
    track.placements = { { 1000, 1.0f }, { 20728, 0.9f }, { 30000, 1.0f } };
    namedhit::expectHitAsNamed (track, 1, "minus0p9dB411msAfterKickSeed2812");

    const auto named = namedhit::describedBy ("pearlMinus10dBSeed77");
    EXPECT_EQ (named.levelDb.value_or (0.0), -10.0);
    EXPECT_FALSE (named.gapMs.has_value());
    EXPECT_EQ (namedhit::describedBy ("seed2812Kick78After471ms").gapMs.value_or (0.0), 471.0);
    EXPECT_FALSE (namedhit::describedBy ("clickKickSeed4242").levelDb.has_value());
}
} // namespace closemictracktest
