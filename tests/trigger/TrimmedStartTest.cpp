#include <gtest/gtest.h>
#include "CloseMicTrack.h"
#include "SampleAnalysis.h"

// A voice is started on the dry hit's attack, the first sample at a tenth of the hit's peak, and
// plays its sample from the start AUTO TRIM found. For the voice's own attack to land on the dry
// hit's, that start must never lie after the sample's attack (the voice would lose its first rise)
// and only the first fraction of a millisecond of the rise ahead of it (the voice would sound late).
namespace trimmedstart
{
struct HitCase
{
    const char* name;
    double rate;
    float leadInMs;      // of silence or faint noise ahead of the hit
    float noiseDb;       // of that noise against the hit's peak; below -200: digital silence
    drumsignal::DrumHit hit;
};

static drumsignal::DrumHit hitWith (float attackMs, float toneHz, float toneMix, float noiseDecayMs)
{
    drumsignal::DrumHit hit;
    hit.amplitude = 0.5f;
    hit.attackMs = attackMs;
    hit.toneHz = toneHz;
    hit.toneMix = toneMix;
    hit.noiseDecayMs = noiseDecayMs;
    return hit;
}

class TrimmedStart : public ::testing::TestWithParam<HitCase> {};

TEST_P (TrimmedStart, LiesJustAheadOfTheSamplesOwnAttack)
{
    const auto& c = GetParam();
    const auto leadIn = closemic::samplesOfMs (c.leadInMs, c.rate);
    std::vector<float> sample ((size_t) (leadIn + (int) (c.rate * 0.5)), 0.0f);

    auto hit = c.hit;
    hit.onsetSample = leadIn;
    drumsignal::addHit (sample, c.rate, hit);
    float peak = 0.0f;
    for (auto s : sample)
        peak = std::max (peak, std::abs (s));

    drumsignal::Noise noise (11);
    const auto noiseLevel = c.noiseDb < -200.0f ? 0.0f : peak * std::pow (10.0f, c.noiseDb / 20.0f);
    for (auto& s : sample)
        s += noiseLevel * noise.next();

    juce::AudioBuffer<float> audio (1, (int) sample.size());
    for (int i = 0; i < audio.getNumSamples(); ++i)
        audio.setSample (0, i, sample[(size_t) i]);

    const auto start = kestorpad::SampleAnalysis::findOnsetSample (audio, peak, c.rate);
    const auto attack = closemic::firstReaching (sample, 0.1f * peak);

    EXPECT_LE (start, attack) << c.name;
    EXPECT_LE (attack - start, closemic::samplesOfMs (1.0f, c.rate))
        << c.name << ": the sample's attack comes " << (attack - start) * 1000.0 / c.rate << " ms after its trimmed start";
}

INSTANTIATE_TEST_SUITE_P (Hits, TrimmedStart, ::testing::Values (
    HitCase { "kickAbruptAfterSilence", 48000.0, 20.0f, -300.0f, hitWith (0.0f, 58.0f, 1.4f, 6.0f) },
    HitCase { "kickThreeMsRiseAfterSilence", 48000.0, 20.0f, -300.0f, hitWith (3.0f, 58.0f, 1.4f, 6.0f) },
    HitCase { "kickOneMsRiseOverFaintNoise", 48000.0, 30.0f, -60.0f, hitWith (1.0f, 58.0f, 1.4f, 6.0f) },
    HitCase { "snareAbruptOverNoise", 44100.0, 15.0f, -50.0f, hitWith (0.0f, 190.0f, 0.5f, 60.0f) },
    HitCase { "snareHalfMsRiseAt96k", 96000.0, 10.0f, -300.0f, hitWith (0.5f, 190.0f, 0.5f, 60.0f) },
    HitCase { "hatAbruptAtTheFirstFrame", 44100.0, 0.0f, -300.0f, hitWith (0.0f, 3000.0f, 0.1f, 25.0f) }),
    [] (const auto& testInfo) { return std::string (testInfo.param.name); });
} // namespace trimmedstart
