#include "KickAfterKick.h"
#include "KickOnTrack.h"

// Kicks that swing a cycle or two at a tenth of the body before it: an electronic kick whose first
// cycles grow into a clipped body, a sampled kick whose head moves well ahead of it. Their 30 %
// point lies on the body, 2.5 ms after the attack; the search's onset lies on the dark lead. Each
// plays 250-400 ms after another of the same kind, the snare bleeding in between: one voice, at
// the lead.
struct DarkLeadCase
{
    const char* kit;
    int kick;   // the kit's n-th kick (0 = the first)
    kickafterkick::Case hit;
};

inline void PrintTo (const DarkLeadCase& c, std::ostream* os) { *os << c.kit << " kick " << c.kick << ": " << c.hit.name; }

inline std::string darkLeadCaseName (const ::testing::TestParamInfo<DarkLeadCase>& info) { return info.param.hit.name; }

class DarkLeadKick : public ::testing::TestWithParam<DarkLeadCase> {};

TEST_P (DarkLeadKick, KickIsDatedToItsLeadNotItsBody)
{
    const auto& c = GetParam();
    const auto kit = kickafterkick::withKick (c.kit, c.kick);
    ASSERT_FALSE (kit.kick.isEmpty() || kit.snare.isEmpty()) << recordedkit::missingKitMessage (c.kit);
    kickafterkick::expectOneVoiceAtTheAttack (kit, c.hit);
}

// These went out 2.4-2.7 ms late, at the body.
INSTANTIATE_TEST_SUITE_P (KickAfterKick, DarkLeadKick, ::testing::Values (
    DarkLeadCase { "HardElectro1", 1, { "electroMinus6dB400msAfterMinus4p4dB", 0.60f, 0.50f, 400.0f } },
    DarkLeadCase { "HardElectro1", 1, { "electroMinus6dB400msAfterMinus0p9dB", 0.90f, 0.50f, 400.0f } },
    DarkLeadCase { "rumpf_kit_z01_h2", 3, { "sampledMinus6dB250msAfterMinus10p5dB", 0.30f, 0.50f, 250.0f } },
    DarkLeadCase { "rumpf_kit_z01_h2", 3, { "sampledMinus3p7dB250msAfterMinus4p4dB", 0.60f, 0.65f, 250.0f } }),
    darkLeadCaseName);

// The search's onset already on the body: the tracker starts there, or the search begins further
// ahead of the lead than the span it may lie in. The lead's half-cycles ahead of the body date the
// hit. These went out 2.2-2.3 ms late, at the body.
INSTANTIATE_TEST_SUITE_P (KickAfterKickOnTheBody, DarkLeadKick, ::testing::Values (
    DarkLeadCase { "HardElectro1", 1, { "electroMinus4p4dB250msAfterMinus0p9dB", 0.90f, 0.60f, 250.0f } },
    DarkLeadCase { "HardElectro1", 1, { "electroMinus3p1dB300msAfterFull", 1.00f, 0.70f, 300.0f } },
    DarkLeadCase { "HardElectro1", 1, { "electroMinus3p1dB450msAfterMinus8dB", 0.40f, 0.70f, 450.0f } }),
    darkLeadCaseName);

// Soft hits accepted only once the body's first crest has passed: their peak so far is the whole
// crest, against which the lead's half-cycles reach only a tenth. These went out 2.4-2.6 ms late,
// at the body.
INSTANTIATE_TEST_SUITE_P (KickAfterKickPastItsCrest, DarkLeadKick, ::testing::Values (
    DarkLeadCase { "HardElectro1", 1, { "electroMinus10p5dB300msAfterMinus6dB", 0.50f, 0.30f, 300.0f } },
    DarkLeadCase { "HardElectro1", 1, { "electroMinus10p5dB300msAfterMinus3p1dB", 0.70f, 0.30f, 300.0f } },
    DarkLeadCase { "HardElectro1", 1, { "electroMinus8dB500msAfterMinus10p5dB", 0.30f, 0.40f, 500.0f } }),
    darkLeadCaseName);

// The electronic kick on a close-mic track, the hats and the snare bleeding in: their ripple pulls
// the input under the crossing level for a sample or two at the edge of a lead half-cycle. Each case
// plays the 600 ms of the track up to 100 ms past the kick.
class DarkLeadKickOnTrack : public ::testing::TestWithParam<kickontrack::Case> {};

TEST_P (DarkLeadKickOnTrack, KickIsDatedToItsLeadNotItsBody)
{
    kickontrack::expectVoiceAtTheAttack ("HardElectro1", 1, GetParam(), true);
}

// These went out 2.2-2.4 ms late, at the body: the walk over the lead ended at the ripple.
INSTANTIATE_TEST_SUITE_P (RippleOnTheLead, DarkLeadKickOnTrack, ::testing::Values (
    kickontrack::Case { "minus9p6dB431msAfterKickSeed2812", 2812u, 32 },
    kickontrack::Case { "minus5p1dB411msAfterKickSeed1", 1u, 39 },
    kickontrack::Case { "minus1p9dB195msAfterKickSeed77", 77u, 103 },
    kickontrack::Case { "minus2p2dB501msAfterKickSeed4242", 4242u, 61 }),
    [] (const auto& testInfo) { return std::string (testInfo.param.name); });

// A long lead still swinging where the walk over it ends: the body's rise out of it is steep and
// its first millisecond carries more highs. These went out 2.2-2.3 ms late, at the body.
INSTANTIATE_TEST_SUITE_P (LeadSwingingOnPastTheSpan, DarkLeadKickOnTrack, ::testing::Values (
    kickontrack::Case { "minus0p3dB247msAfterKickSeed1", 1u, 36 },
    kickontrack::Case { "minus1p7dB414msAfterKickSeed77", 77u, 13 },
    kickontrack::Case { "minus3p4dB279msAfterKickSeed2812", 2812u, 90 },
    kickontrack::Case { "minus4p4dB247msAfterKickSeed4242", 4242u, 105 }),
    [] (const auto& testInfo) { return std::string (testInfo.param.name); });

// A hat's or the bleed's ripple lifts the quiet input in the zero crossing between two lead
// half-cycles over the crossing level for a few samples. These went out 2.2-2.5 ms late, at the
// body: the walk over the lead counted the ripple as a half-cycle and ended there.
INSTANTIATE_TEST_SUITE_P (RippleInTheCrossing, DarkLeadKickOnTrack, ::testing::Values (
    kickontrack::Case { "minus1p8dB576msAfterKickSeed2812", 2812u, 15 },
    kickontrack::Case { "minus3p8dB257msAfterKickSeed1", 1u, 48 },
    kickontrack::Case { "minus6p8dB376msAfterKickSeed4242", 4242u, 13 },
    kickontrack::Case { "minus2p7dB231msAfterKickSeed9001", 9001u, 22 }),
    [] (const auto& testInfo) { return std::string (testInfo.param.name); });

// The same ripple in the crossing between the body and the lead's last half-cycle: it lifts the
// input over the crossing level for a sample or two just past the body's edge. These went out
// 2.2-2.4 ms late, at the body: the walk took the ripple for the lead's last half-cycle and ended.
INSTANTIATE_TEST_SUITE_P (RippleAtTheBodysEdge, DarkLeadKickOnTrack, ::testing::Values (
    kickontrack::Case { "minus5p9dB446msAfterKickSeed1", 1u, 21 },
    kickontrack::Case { "minus2dB203msAfterKickSeed1", 1u, 49 },
    kickontrack::Case { "minus4p9dB598msAfterKickSeed9001", 9001u, 69 },
    kickontrack::Case { "minus4p8dB256msAfterKickSeed9001", 9001u, 100 }),
    [] (const auto& testInfo) { return std::string (testInfo.param.name); });

// The lead falls back before the body rises: its last half-cycle reaches only a tenth or so of the
// peak so far, below the lead's share, and the one before it is louder again. These went out
// 2.1-2.4 ms late, at the body: the walk over the lead ended at the weak half-cycle.
INSTANTIATE_TEST_SUITE_P (WeakLastHalfCycle, DarkLeadKickOnTrack, ::testing::Values (
    kickontrack::Case { "minus9p3dB216msAfterKickSeed2812", 2812u, 71 },
    kickontrack::Case { "minus5dB491msAfterKickSeed1", 1u, 27 },
    kickontrack::Case { "minus6p5dB309msAfterKickSeed77", 77u, 22 },
    kickontrack::Case { "minus10p5dB207msAfterKickSeed4242", 4242u, 57 },
    kickontrack::Case { "minus8p4dB198msAfterKickSeed9001", 9001u, 28 }),
    [] (const auto& testInfo) { return std::string (testInfo.param.name); });

// Soft kicks whose search onset lies a few samples ahead of the share point, on the body's own
// rising half-cycle: the dark-lead step takes it, and no lead lies there. These went out 2.25-2.45 ms
// late, at the body: the walk over the lead's half-cycles ahead of that half-cycle never ran.
INSTANTIATE_TEST_SUITE_P (SearchOnsetOnTheBodysEdge, DarkLeadKickOnTrack, ::testing::Values (
    kickontrack::Case { "minus7p6dB313msAfterKickSeed2812", 2812u, 76 },
    kickontrack::Case { "minus8dB335msAfterKickSeed1", 1u, 64 },
    kickontrack::Case { "minus6p3dB269msAfterKickSeed4242", 4242u, 79 },
    kickontrack::Case { "minus7p7dB349msAfterKickSeed9001", 9001u, 115 }),
    [] (const auto& testInfo) { return std::string (testInfo.param.name); });

// Soft kicks under a loud hat: the hat rings on ahead of the lead and over its first millisecond,
// so the millisecond ahead reaches 0.6-0.8 of the lead's first half-cycle or that millisecond is as
// bright as a hat's. These went out 2.2-2.5 ms late, at the body: the walk over the lead's two
// half-cycles was refused for the hat's sound ahead of it.
INSTANTIATE_TEST_SUITE_P (LeadUnderALoudHat, DarkLeadKickOnTrack, ::testing::Values (
    kickontrack::Case { "minus6p9dB242msAfterKickSeed2812", 2812u, 53 },
    kickontrack::Case { "minus2p2dB430msAfterKickSeed1", 1u, 5 },
    kickontrack::Case { "minus1p7dB556msAfterKickSeed77", 77u, 62 },
    kickontrack::Case { "minus3p8dB429msAfterKickSeed4242", 4242u, 30 },
    kickontrack::Case { "minus8p5dB529msAfterKickSeed9001", 9001u, 98 }),
    [] (const auto& testInfo) { return std::string (testInfo.param.name); });

// Kicks under a loud hat whose lead is quiet ahead and dark: the hat rings on into the body, and
// the share point's millisecond reaches a high share of 0.51-0.55. These went out 2.2-2.3 ms late,
// at the body: the walk over the lead's two half-cycles was refused for the share point's highs.
INSTANTIATE_TEST_SUITE_P (HatOverTheSharePoint, DarkLeadKickOnTrack, ::testing::Values (
    kickontrack::Case { "plus0p1dB455msAfterKickSeed2812", 2812u, 113 },
    kickontrack::Case { "minus1p7dB163msAfterKickSeed1", 1u, 63 },
    kickontrack::Case { "minus4dB224msAfterKickSeed77", 77u, 24 }),
    [] (const auto& testInfo) { return std::string (testInfo.param.name); });

// The lead rises out of a previous kick's tail or the bleed a little louder than the plain limit
// allows (the millisecond ahead 0.60-0.66 of its last half-cycle). These went out 2.0-2.3 ms late,
// at the body: the walk over the lead's two half-cycles was refused for the sound ahead.
INSTANTIATE_TEST_SUITE_P (SoundAheadJustOverTheLimit, DarkLeadKickOnTrack, ::testing::Values (
    kickontrack::Case { "minus1p8dB454msAfterKickSeed1", 1u, 40 },
    kickontrack::Case { "minus2p8dB235msAfterKickSeed4242", 4242u, 48 },
    kickontrack::Case { "minus1dB188msAfterKickSeed9001", 9001u, 20 }),
    [] (const auto& testInfo) { return std::string (testInfo.param.name); });

// Other kits' hits whose share point is as bright under a hat, but whose lead is no plain one: a
// snare's crack (Millo) with a bright lead, a kick (ElectricEmpireKit) out of sound ahead as loud as
// its lead. Their voices stay at the attack; with the share point's limit raised for them they went
// out 2.2-2.3 ms early. And a snare (Colombo) whose two half-cycles ahead of the crack rise out of
// a previous hit's tail, the first three times as long as the second: a ripple, not a kick's lead.
// Its voice stays at the crack; with the sound ahead allowed as loud for it, it went 2.6 ms early.
struct OtherKitCase
{
    const char* name;
    const char* kitName;
    closemic::Drum drum;
    uint32_t seed;
    size_t hit;
};

inline void PrintTo (const OtherKitCase& c, std::ostream* os) { *os << c.name; }

class OtherKitLeadLimits : public ::testing::TestWithParam<OtherKitCase> {};

TEST_P (OtherKitLeadLimits, VoiceStaysAtTheAttack)
{
    const auto& c = GetParam();
    kickontrack::expectVoiceAtTheAttack (recordedkit::installedKit (c.kitName), c.kitName, c.seed, c.hit, c.name, true, c.drum);
}

INSTANTIATE_TEST_SUITE_P (NoPlainLead, OtherKitLeadLimits, ::testing::Values (
    OtherKitCase { "milloSnarePlus0p4dB576msAfterSnareSeed33", "Millo-Drums_v.1", closemic::Drum::snare, 33u, 111 },
    OtherKitCase { "electricEmpireKickMinus1p7dB331msAfterKickSeed44", "ElectricEmpireKit", closemic::Drum::kick, 44u, 2 },
    OtherKitCase { "colomboSnareMinus6p9dB93msAfterSnareSeed77", "ColomboAcousticDrumkit", closemic::Drum::snare, 77u, 96 }),
    [] (const auto& testInfo) { return std::string (testInfo.param.name); });

// A snare played 100 ms after another, its crack preceded by a short swing and a half-cycle three
// times as long, the hat ringing ahead of them: no kick's lead, whose half-cycles lengthen less
// from one to the next. Its voice stays at the crack; taken for a lead under a hat it went out
// 2.4 ms early.
INSTANTIATE_TEST_SUITE_P (NoLeadUnderAHat, OtherKitLeadLimits, ::testing::Values (
    OtherKitCase { "colomboSnareMinus3p5dB100msAfterSnareSeed11", "ColomboAcousticDrumkit", closemic::Drum::snare, 11u, 57 }),
    [] (const auto& testInfo) { return std::string (testInfo.param.name); });

// A hat ringing over the lead lifts the quiet input in the zero crossing between two lead
// half-cycles over the crossing level several times, each swing short and weak, before a long
// lead half-cycle. These went out 2.2-2.4 ms late, at the body: the walk over the lead counted the
// second swing as a half-cycle and ended there.
INSTANTIATE_TEST_SUITE_P (SwingsInTheCrossing, DarkLeadKickOnTrack, ::testing::Values (
    kickontrack::Case { "minus2p9dB252msAfterKickSeed2812", 2812u, 109 },
    kickontrack::Case { "minus3p4dB445msAfterKickSeed4242", 4242u, 26 },
    kickontrack::Case { "minus0p1dB229msAfterKickSeed77", 77u, 27 }),
    [] (const auto& testInfo) { return std::string (testInfo.param.name); });
