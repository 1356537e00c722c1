#include <gtest/gtest.h>
#include "FileNameTags.h"
#include <climits>

using namespace kestorpad;

namespace
{
enum class Keys { velocity, roundRobin };

struct TagCase
{
    const char* text;
    Keys keys;
    int expected;
};

const TagCase tagCases[] = {
    { "Snare_V3_RR2", Keys::velocity, 3 },
    { "Snare_V3_RR2", Keys::roundRobin, 2 },
    { "kick vel12", Keys::velocity, 12 },
    { "level_v2", Keys::velocity, 2 },            // "vel" inside "level" does not start a word
    { "Kick_v3b", Keys::velocity, 3 },            // one suffix letter a..h
    { "Kick_v3c", Keys::velocity, 3 },
    { "Kick_v3x", Keys::velocity, -1 },           // x is no suffix letter
    { "Kick_v3ab", Keys::velocity, -1 },          // a suffix is one letter only
    { "kick_v_a", Keys::velocity, 0 },            // no digits: 0
    { "V3_Snare", Keys::velocity, -1 },           // one-letter keys need a separator in front
    { "vel3_snare", Keys::velocity, 3 },
    { "SNARE_VELOCITY 07", Keys::velocity, 7 },   // any letter case, separators skipped, leading zeros
    { "snare_rim", Keys::roundRobin, -1 },        // "_r" followed by the letter i
    { "snare round_robin-4", Keys::roundRobin, 4 },
    { "tom-r3", Keys::roundRobin, 3 },
    { "kick_v", Keys::velocity, -1 },             // the text ends after the key
    { "kick_v__", Keys::velocity, -1 },           // only separators after the key
    { "kick_v3x_v4", Keys::velocity, 4 },         // a rejected occurrence resumes the search
    { "hat_v2_v5", Keys::velocity, 2 },           // the first accepted occurrence wins
    { "snare_rr", Keys::roundRobin, -1 },
    { "kick", Keys::velocity, -1 },
    { "", Keys::velocity, -1 },
    // ASCII classes whatever the locale: accented letters are separators.
    { "kick_v2\xc3\xa9", Keys::velocity, 2 },
    { "\xc3\xa9vel4", Keys::velocity, 4 },
    // A digit run longer than an int saturates instead of overflowing.
    { "kick_v99999999999999999999", Keys::velocity, INT_MAX },
    { "kick_v2147483647", Keys::velocity, INT_MAX },
    { "kick_v2147483646", Keys::velocity, 2147483646 },
};

const juce::StringArray& keysFor (Keys keys)
{
    return keys == Keys::velocity ? FileNameTags::velocityKeys() : FileNameTags::roundRobinKeys();
}
} // namespace

TEST (FileNameTags, ParseTagNumberFollowsTheGrammar)
{
    for (const auto& c : tagCases)
        EXPECT_EQ (FileNameTags::parseTagNumber (juce::String::fromUTF8 (c.text), keysFor (c.keys)), c.expected)
            << "text: " << c.text;
}

TEST (FileNameTags, KeysAreLowerCasedAndEmptyKeysSkipped)
{
    EXPECT_EQ (FileNameTags::parseTagNumber ("kick_v3", juce::StringArray { "", "_V" }), 3);
    EXPECT_EQ (FileNameTags::parseTagNumber ("kick_v3", juce::StringArray {}), -1);
}

TEST (FileNameTags, TagsComeFromTheFileStemOnly)
{
    struct StemCase
    {
        const char* path;
        const char* stem;
        int velocity;
        int roundRobin;
    };
    const StemCase cases[] = {
        { "/samples/vel1/kick.wav", "kick", -1, 0 },               // a folder never tags its files
        { "/samples/rr2/Kick_V4.wav", "Kick_V4", 4, 0 },
        { "C:\\kits\\V1\\Snare_V3_RR2.wav", "Snare_V3_RR2", 3, 2 }, // a Windows path from an old project
        { "/kit.v9/kick_v2", "kick_v2", 2, 0 },                     // the last '.' of the path is in a folder
        { "/kit/kick_v2.rr3.wav", "kick_v2.rr3", 2, 3 },
        { "/kit/.v3", ".v3", -1, 0 },                               // a leading dot is not an extension
        { "/kit/Kick_V1_RR9.aif", "Kick_V1_RR9", 1, 9 },            // range checks come later
        { "/kit/snare_rim.wav", "snare_rim", -1, 0 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.path);
        EXPECT_EQ (FileNameTags::fileStem (c.path), juce::String (c.stem));
        const auto tags = FileNameTags::readTags (c.path);
        EXPECT_EQ (tags.velocity, c.velocity);
        EXPECT_EQ (tags.roundRobin, c.roundRobin);
    }
}
