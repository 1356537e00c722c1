/*
 * Checks sortSampleFilesByTags, which reorders a list of sample paths in place. Each test fills a
 * juce::StringArray, sorts it and compares the whole resulting order. Files with a velocity tag
 * come first, by velocity, round robin and then path; untagged files follow in their input order.
 */
#include <gtest/gtest.h>
#include "browser/SampleTagOrdering.h"

using namespace kestorpad;

TEST (SampleTagOrdering, TaggedFilesComeFirstByVelocityThenRoundRobin)
{
    // Both v1 files with a round robin go before the plain kick_v1, and snare stays ahead of hat
    // because that is their input order, not an alphabetical one.
    juce::StringArray files { "/k/kick_v2.wav", "/k/snare.wav", "/k/kick_v1_rr2.wav",
                              "/k/hat.wav", "/k/kick_v1.wav", "/k/kick_v1_rr1.wav" };
    sortSampleFilesByTags (files);
    EXPECT_EQ (files, juce::StringArray ({ "/k/kick_v1_rr1.wav", "/k/kick_v1_rr2.wav", "/k/kick_v1.wav",
                                           "/k/kick_v2.wav", "/k/snare.wav", "/k/hat.wav" }));
}

TEST (SampleTagOrdering, EqualTagsFallBackToCodePointOrderAndUntaggedKeepTheirPlaces)
{
    juce::StringArray files { "/z/zeta.wav", "/b/Snare_V3_RR2.wav", "/a/snare_v3_rr2.flac", "/a/Snare_V3_RR2.wav",
                              "/c/alpha.wav", "/x/tom velocity 3.aif", "/y/tom_v0.wav" };
    sortSampleFilesByTags (files);
    EXPECT_EQ (files, juce::StringArray ({ "/y/tom_v0.wav",          // velocity 0 is a tag
                                           "/a/Snare_V3_RR2.wav",    // upper case sorts first
                                           "/a/snare_v3_rr2.flac",
                                           "/b/Snare_V3_RR2.wav",
                                           "/x/tom velocity 3.aif",  // no round robin: after rr2
                                           "/z/zeta.wav", "/c/alpha.wav" }));
}

TEST (SampleTagOrdering, LongListsSortStably)
{
    // Enough files for any merging strategy; equal keys keep their relative order.
    juce::StringArray files, expected;
    // Sorting these by name would put untagged_10 before untagged_2, so the expected list also
    // catches a name comparison among untagged files.
    for (int i = 0; i < 100; ++i)
        files.add ("/s/untagged_" + juce::String (i) + ".wav");
    for (int v = 9; v >= 0; --v)
        files.add ("/s/hit_v" + juce::String (v) + ".wav");

    for (int v = 0; v < 10; ++v)
        expected.add ("/s/hit_v" + juce::String (v) + ".wav");
    for (int i = 0; i < 100; ++i)
        expected.add ("/s/untagged_" + juce::String (i) + ".wav");

    sortSampleFilesByTags (files);
    EXPECT_EQ (files, expected);
}
