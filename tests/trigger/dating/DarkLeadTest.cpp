#include <gtest/gtest.h>
#include "detection/dating/DarkLeadDating.h"
#include <string>

// An electronic kick can swing dark cycles for a few ms before its body, so its share point lies
// on the body. A search onset on that lead is the hit's own attack when it lies within reach of
// the share point, reaches the lead's share of the peak and stays dark, over a dark kick body; a
// bright sound ahead (a hat, a snare's noise), a weak one, one too far ahead or a snare-bright
// body leave the onset at the share point.
namespace darklead
{
namespace
{
constexpr int window1Ms = 48;   // 48 kHz
constexpr int atShare = 100;    // the share point, where the body rises

struct DarkLeadCase
{
    const char* name;
    int searchOnset;
    float leadLevel;       // of the body's peak
    float leadHighShare;   // high-passed over broadband, on the lead
    float bodyHighShare;   // the same on the body
    int expected;
};

void PrintTo (const DarkLeadCase& c, std::ostream* os) { *os << c.name; }

// The body (peak 1) from the share point to now, the lead from the search onset to the body, quiet
// ahead of the lead.
float inputPeak (const DarkLeadCase& c, int back) { return back <= atShare ? 1.0f : back <= c.searchOnset ? c.leadLevel : 0.002f; }

float highPeak (const DarkLeadCase& c, int back)
{
    return inputPeak (c, back) * (back <= atShare ? c.bodyHighShare : c.leadHighShare);
}

class DarkLead : public ::testing::TestWithParam<DarkLeadCase> {};

TEST_P (DarkLead, SearchOnsetOnADarkLeadIsKept)
{
    const auto& c = GetParam();
    const auto inputPeakAt = [&c] (int back) { return inputPeak (c, back); };
    const auto highPeakAt = [&c] (int back) { return highPeak (c, back); };

    EXPECT_EQ (onsetsearch::datedToDarkLead (c.searchOnset, atShare, window1Ms, inputPeakAt, highPeakAt), c.expected) << c.name;
}

INSTANTIATE_TEST_SUITE_P (ElectronicKick, DarkLead, ::testing::Values (
    DarkLeadCase { "darkLead2msAhead", atShare + 2 * window1Ms, 0.25f, 0.2f, 0.2f, atShare + 2 * window1Ms },
    DarkLeadCase { "darkLead3msAhead", atShare + 3 * window1Ms, 0.2f, 0.2f, 0.2f, atShare + 3 * window1Ms },
    DarkLeadCase { "lead4msAhead", atShare + 4 * window1Ms, 0.25f, 0.2f, 0.2f, atShare },
    DarkLeadCase { "weakSoundAhead", atShare + 2 * window1Ms, 0.1f, 0.2f, 0.2f, atShare },
    DarkLeadCase { "brightSoundAhead", atShare + 2 * window1Ms, 0.25f, 0.7f, 0.2f, atShare },
    DarkLeadCase { "snareBrightBody", atShare + 2 * window1Ms, 0.25f, 0.2f, 0.5f, atShare }),
    [] (const auto& testInfo) { return std::string (testInfo.param.name); });
} // namespace
} // namespace darklead
