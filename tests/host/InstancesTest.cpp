// Several instances in one host process, processed side by side block by block, in every format
// built.
#include "HostTestSupport.h"

using namespace hosttest;

class Instances : public ::testing::TestWithParam<PluginFormat> {};

// Gives three instances different settings, so output that crossed between them would break at
// least one exact check. One is then repeated alone as a reference.
TEST_P (Instances, SideBySideInstancesRenderIndependently)
{
    constexpr double rate = 48000.0;
    constexpr int block = 256;
    std::vector<std::unique_ptr<kpadhost::HostedPlugin>> plugins;

    for (int i = 0; i < 3; ++i)
    {
        plugins.push_back (loadKestorpad (GetParam(), rate, block));
        ASSERT_NE (plugins.back(), nullptr);
    }

    // Dry through at 23.2 ms, dry through in Live Mode, and silent.
    setParameter (*plugins[0], "mix", 0.0f);
    setParameter (*plugins[1], "mix", 0.0f);
    // Live Mode is set before prepare(), and the latencies are read after it.
    setParameter (*plugins[1], "liveMode", 1.0f);
    setParameter (*plugins[2], "mix", 1.0f);

    std::vector<juce::AudioProcessor*> processors;

    for (auto& p : plugins)
    {
        p->prepare (rate, block);
        processors.push_back (&p->processor());
    }

    // 23.2 ms at 48 kHz is 1113.6 frames, rounded to 1114. In Live Mode it is the block plus 168,
    // here 424.
    EXPECT_EQ (plugins[0]->getLatencySamples(), 1114);
    EXPECT_EQ (plugins[1]->getLatencySamples(), block + 168);

    const auto input = drumTrack (2, 30000, rate, { 0, 12000, 20001 });
    kpadhost::HostPlayHead head (rate, 120.0);
    // Rendering runs 1114 frames past the input, so the slowest dry path still delivers its last
    // frame; the Live Mode one ends 690 frames sooner.
    kpadhost::RenderRequest request { &input, nullptr, input.getNumSamples() + 1114, block };
    const auto outputs = kpadhost::renderSideBySide (processors, request, &head);

    ASSERT_EQ (outputs.size(), 3u);
    expectDelayedCopy (input, outputs[0], 1114, 1.0f);
    expectDelayedCopy (input, outputs[1], block + 168, 1.0f);
    // No sample was loaded, so a wet-only instance has nothing to play, and even a trace of a
    // neighbour's signal fails the exact zero.
    EXPECT_EQ (outputs[2].getMagnitude (0, outputs[2].getNumSamples()), 0.0f);

    // The same settings alone in the process give the same output.
    auto solo = loadKestorpad (GetParam(), rate, block);
    ASSERT_NE (solo, nullptr);
    setParameter (*solo, "mix", 0.0f);
    solo->prepare (rate, block);
    // A new play head starts the solo run from the same state as the first run's.
    kpadhost::HostPlayHead soloHead (rate, 120.0);
    const auto alone = renderThrough (*solo, input, block, 1114, &soloHead);

    // Bytes are compared, with no tolerance: even 0.0 against -0.0 fails.
    for (int ch = 0; ch < 2; ++ch)
        EXPECT_EQ (0, std::memcmp (alone.getReadPointer (ch), outputs[0].getReadPointer (ch),
                                   sizeof (float) * (size_t) alone.getNumSamples()));
}

TEST_P (Instances, UnloadingOneLeavesTheOthersRunning)
{
    auto first = loadKestorpad (GetParam());
    auto second = loadKestorpad (GetParam());
    ASSERT_NE (first, nullptr);
    ASSERT_NE (second, nullptr);
    setParameter (*second, "mix", 0.0f);
    second->prepare (48000.0, 512);
    first->prepare (48000.0, 512);
    // Destroyed while prepared; the test does not prepare the second again, so that one renders
    // with the setup made while both existed.
    first.reset();

    const auto input = drumTrack (2, 8000, 48000.0, { 10 });
    expectDelayedCopy (input, renderThrough (*second, input, 512, 1114), 1114, 1.0f);
}

INSTANTIATE_TEST_SUITE_P (Formats, Instances, ::testing::ValuesIn (builtFormats()), FormatCaseName());
