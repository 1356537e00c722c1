#include "KickAfterKick.h"

// A kick whose body builds up over its first cycles: each half-cycle louder than the one before,
// the first three at about 7, 11 and 29 % of the peak, which comes some 20 ms in. Played softly
// after a full hit of the same kick, the snare bleeding in 20 dB down between them, it gets one
// voice within 2 ms of its attack (where it first reaches 10 % of its peak, on its second half-cycle).
class BuildingBodyKick : public ::testing::TestWithParam<kickafterkick::Case> {};

TEST_P (BuildingBodyKick, KickIsDatedToItsAttack)
{
    constexpr const char* kitName = "rumpf_kit_z01_h2";
    const auto kit = kickafterkick::withKick (kitName, 3);
    ASSERT_FALSE (kit.kick.isEmpty() || kit.snare.isEmpty()) << recordedkit::missingKitMessage (kitName);
    kickafterkick::expectOneVoiceAtTheAttack (kit, GetParam());
}

// These went out 2.7-3.3 ms late, where the third half-cycle reaches 30 % of the peak so far.
INSTANTIATE_TEST_SUITE_P (SofterHits, BuildingBodyKick, ::testing::Values (
    kickafterkick::Case { "minus4p4dB300msAfterFull", 1.0f, 0.60f, 300.0f },
    kickafterkick::Case { "minus5p2dB600msAfterFull", 1.0f, 0.55f, 600.0f },
    kickafterkick::Case { "minus6dB450msAfterFull", 1.0f, 0.50f, 450.0f },
    kickafterkick::Case { "minus7p5dB500msAfterFull", 1.0f, 0.42f, 500.0f },
    kickafterkick::Case { "minus8dB250msAfterFull", 1.0f, 0.40f, 250.0f }),
    kickafterkick::caseName);
