#include "KickAfterKick.h"

// A soft kick some 90-220 ms after a louder one, a closed hi-hat bleeding in 20 dB down and still
// ringing as it lands. Its first lobe, a quarter of its peak some 4 ms ahead of the body, carries
// the hat's highs as well as its own, which makes it as bright as a snare's noise would be; it rises
// out of a stretch that stayed quiet for as long as the lobe lasts. The voice starts at the lobe.

namespace
{
struct Case
{
    const char* name;
    float firstStrength;   // of the kick ahead
    float gapMs;           // between the kicks
    float hatStrength;     // of the hat, at the bleed level
    float hatLeadMs;       // from the hat to the second kick
    float strength;        // of the second kick
};

std::string caseName (const ::testing::TestParamInfo<Case>& info) { return info.param.name; }
} // namespace

class LobeUnderHatsKick : public ::testing::TestWithParam<Case> {};

TEST_P (LobeUnderHatsKick, KickIsDatedToItsFirstLobe)
{
    const auto& c = GetParam();
    const auto& kit = recordedkit::installedKit ("BJA_Pacific");
    ASSERT_TRUE (kit.isComplete()) << recordedkit::missingKitMessage ("BJA_Pacific");

    std::vector<float> track ((size_t) closemic::samplesOfMs (c.gapMs + 1000.0f), 0.0f);
    const auto firstStart = closemic::samplesOfMs (300.0f);
    const auto secondStart = firstStart + closemic::samplesOfMs (c.gapMs);
    closemic::placeLayer (track, kit.kick.layerFor (c.firstStrength), firstStart, c.firstStrength * kickafterkick::fullPeak);
    closemic::placeLayer (track, kit.hat.layerFor (c.hatStrength), secondStart - closemic::samplesOfMs (c.hatLeadMs),
                          c.hatStrength * kickafterkick::bleedPeak);
    const auto attack = closemic::placeLayer (track, kit.kick.layerFor (c.strength), secondStart, c.strength * kickafterkick::fullPeak);

    kickafterkick::expectOneVoiceNear (track, attack, c.name);
}

// These went out 3.6-4.4 ms late, on the body.
INSTANTIATE_TEST_SUITE_P (SoftKickUnderRingingHat, LobeUnderHatsKick, ::testing::Values (
    Case { "minus10p5dB90msAfterMinus4p4dBHat50msAhead", 0.60f, 90.0f, 0.8f, 50.0f, 0.30f },
    Case { "minus9p1dB90msAfterMinus4p4dBSoftHat80msAhead", 0.60f, 90.0f, 0.5f, 80.0f, 0.35f },
    Case { "minus9p1dB150msAfterMinus0p9dBSoftHat50msAhead", 0.90f, 150.0f, 0.5f, 50.0f, 0.35f },
    Case { "minus10p5dB220msAfterMinus0p9dBSoftHat50msAhead", 0.90f, 220.0f, 0.5f, 50.0f, 0.30f }),
    caseName);
