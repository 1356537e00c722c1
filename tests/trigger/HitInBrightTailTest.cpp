#include "KickAfterKick.h"

// A snare struck 70-110 ms after another, while that one's tail still keeps its highs, brings no
// sharp click over them; it reaches over four fifths of the tail's held peak, which a tail growing
// by itself never does, so it gets its voice, within 2 ms of its attack.
namespace
{
struct BrightTailCase
{
    const char* kitName;
    recordedkit::Role role;
    int n;   // the kit's n-th drum of that role (0 = the first)
    kickafterkick::Case hit;
};
} // namespace

class HitInBrightTail : public ::testing::TestWithParam<BrightTailCase> {};

TEST_P (HitInBrightTail, GetsOneVoiceAtItsAttack)
{
    const auto& c = GetParam();
    auto kit = recordedkit::installedKit (c.kitName);
    ASSERT_TRUE (kit.isComplete()) << recordedkit::missingKitMessage (c.kitName);
    const auto drum = recordedkit::nthInstrument (recordedkit::installedKitsFolder().getChildFile (c.kitName), c.role, c.n,
                                                  recordedkit::installedKitRate);
    ASSERT_FALSE (drum.isEmpty()) << c.kitName << " has no drum " << c.n;

    // The helper plays its kick twice with its snare bleeding between: a snare pair gets the kick as bleed.
    if (c.role == recordedkit::Role::snare)
        kit.snare = kit.kick;

    kit.kick = drum;
    kickafterkick::expectOneVoiceAtTheAttack (kit, c.hit);
}

// These were missed.
INSTANTIATE_TEST_SUITE_P (SecondOfTwo, HitInBrightTail, ::testing::Values (
    BrightTailCase { "BJA_Pacific", recordedkit::Role::snare, 1, { "minus4p4dB73msAfterFull", 1.0f, 0.6f, 73.0f } },
    BrightTailCase { "BJA_Pacific", recordedkit::Role::snare, 1, { "minus4p4dB76msAfterFull", 1.0f, 0.6f, 76.0f } },
    BrightTailCase { "BJA_Pacific", recordedkit::Role::snare, 1, { "minus4p4dB91msAfterMinus2dB", 0.8f, 0.6f, 91.0f } },
    BrightTailCase { "BJA_Pacific", recordedkit::Role::snare, 1, { "minus4p4dB109msAfterMinus2dB", 0.8f, 0.6f, 109.0f } }),
    [] (const auto& testInfo) { return std::string (testInfo.param.hit.name); });
