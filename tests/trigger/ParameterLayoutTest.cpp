/*
 * Holds the parameter set to a fixed table and to lists of sample texts. The first test walks the
 * processor's parameters and the table by the same index, so a moved, added or removed entry fails
 * as surely as a changed range. The others look parameters up by id and go through the normalised
 * 0 to 1 value that JUCE uses between text and real units: textFor turns a real value into text,
 * valueFor turns typed text into a real value.
 */
#include "ProcessorTestSupport.h"
#include "parameters/ParameterText.h"

// The 21 parameters: ids, names, kinds, ranges, defaults and order (saved in
// host projects), and the texts the host shows and reads back.

using namespace ProcessorTest;

namespace
{
// Selects the JUCE parameter class a row must have, and whether its interval and skew are
// compared.
enum class Kind { floating, boolean, choice };

// Start, end and default are in real units, not normalised; for a choice they are label indices.
// Interval and skew are compared for floating rows only.
struct ParameterRow
{
    const char* id;
    const char* name;
    Kind kind;
    float start, end, interval, skew;
    float defaultValue;
};

// The row order is the expected host order, so rows must not be sorted or regrouped. An interval
// of 0, as in the two filter rows, means the value is not snapped to steps.
const ParameterRow parameterTable[] = {
    { "detail", "Threshold", Kind::floating, 0, 1, 0.001f, 1, 0.5f },
    { "sensitivity", "Sensitivity", Kind::floating, 0, 0.8f, 0.001f, 1, 0.4f },
    { "retrigger", "ReTrigger", Kind::floating, 8, 250, 1, 1, 15 },
    { "leveling", "Leveling", Kind::floating, 0, 1, 0.001f, 1, 0 },
    { "mix", "Mix", Kind::floating, 0, 1, 0.001f, 1, 1 },
    { "output", "Output", Kind::floating, -24, 12, 0.1f, 1, 0 },
    { "phaseInvert", "Phase Invert", Kind::boolean, 0, 1, 1, 1, 0 },
    { "bypass", "Bypass", Kind::boolean, 0, 1, 1, 1, 0 },
    { "liveMode", "Live Mode", Kind::boolean, 0, 1, 1, 1, 0 },
    { "velocityCurve", "Velocity Curve", Kind::floating, -1, 1, 0.001f, 1, 0 },
    { "velocityRangeStart", "Velocity Range Start", Kind::floating, 0, 1, 0.001f, 1, 0 },
    { "velocityRangeEnd", "Velocity Range End", Kind::floating, 0, 1, 0.001f, 1, 1 },
    { "rrMode", "RR Mode", Kind::choice, 0, 2, 1, 1, 0 },
    { "rrReset", "RR Reset", Kind::choice, 0, 2, 1, 1, 1 },
    { "inputHPF", "Input HPF", Kind::floating, 24, 2000, 0, 0.35f, 58 },
    { "inputLPF", "Input LPF", Kind::floating, 1000, 20000, 0, 0.35f, 20000 },
    { "sidechainGate", "Sidechain Gate", Kind::floating, 0, 1, 0.001f, 1, 0 },
    { "instanceLinkEnable", "Instance Link Enable", Kind::boolean, 0, 1, 1, 1, 0 },
    { "instanceLinkWindowMs", "Instance Link Window", Kind::floating, 2, 40, 0.1f, 1, 14 },
    { "instanceLinkMode", "Instance Link Mode", Kind::choice, 0, 1, 1, 1, 1 },
    { "inputGain", "Input Gain", Kind::floating, -24, 24, 0.1f, 1, 0 },
};

// The id must exist: getParameter returns null for an unknown one, and the result is dereferenced
// here.
juce::RangedAudioParameter& parameter (NewProjectAudioProcessor& processor, const char* id)
{
    return *processor.apvts.getParameter (id);
}

// getText expects a normalised value, so the real one is converted first. Sensitivity 0.4 in a
// range of 0 to 0.8 becomes 0.5 and prints as "50". The 100 is the maximum text length.
juce::String textFor (NewProjectAudioProcessor& processor, const char* id, float value)
{
    auto& p = parameter (processor, id);
    return p.getText (p.convertTo0to1 (value), 100);
}

// The reverse path: "50 %" for sensitivity is read as the normalised 0.5, which maps back to 0.4.
float valueFor (NewProjectAudioProcessor& processor, const char* id, const char* text)
{
    auto& p = parameter (processor, id);
    return p.convertFrom0to1 (p.getValueForText (text));
}
} // namespace

TEST_F (ProcessorFixture, ParametersHaveTheirIdsNamesRangesDefaultsAndOrder)
{
    const auto& parameters = processor.getParameters();
    // Stops the test on a wrong count, so the loop cannot run past the end of the list.
    ASSERT_EQ (parameters.size(), 21);

    for (int index = 0; index < 21; ++index)
    {
        const auto& row = parameterTable[index];
        SCOPED_TRACE (row.id);
        auto* p = dynamic_cast<juce::RangedAudioParameter*> (parameters[index]);
        ASSERT_NE (p, nullptr);
        EXPECT_EQ (p->getParameterID(), juce::String (row.id));
        EXPECT_EQ (p->getVersionHint(), 0);
        EXPECT_EQ (p->getName (100), juce::String (row.name));
        // The unit is part of the text, as in "15 ms", so a host that appends the label would show
        // it twice if this were set.
        EXPECT_EQ (p->getLabel(), juce::String());
        EXPECT_EQ (p->getCategory(), juce::AudioProcessorParameter::genericParameter);
        EXPECT_TRUE (p->isAutomatable());

        const auto& range = p->getNormalisableRange();
        EXPECT_FLOAT_EQ (range.start, row.start);
        EXPECT_FLOAT_EQ (range.end, row.end);
        // The default is stored normalised. ReTrigger's 15 is (15 - 8) / 242, about 0.029, and has
        // to be converted back before it is compared.
        EXPECT_FLOAT_EQ (p->convertFrom0to1 (p->getDefaultValue()), row.defaultValue);
        // The live value of a fresh processor must equal the default too, not just the default
        // that the parameter declares.
        EXPECT_FLOAT_EQ (rawValue (processor, row.id), row.defaultValue);

        if (row.kind == Kind::floating)
        {
            EXPECT_NE (dynamic_cast<juce::AudioParameterFloat*> (p), nullptr);
            EXPECT_FLOAT_EQ (range.interval, row.interval);
            EXPECT_FLOAT_EQ (range.skew, row.skew);
            // A symmetric skew would bend the range outwards from its centre and give other values
            // for the same skew factor.
            EXPECT_FALSE (range.symmetricSkew);
        }
        else if (row.kind == Kind::boolean)
        {
            EXPECT_NE (dynamic_cast<juce::AudioParameterBool*> (p), nullptr);
        }
        else
        {
            EXPECT_NE (dynamic_cast<juce::AudioParameterChoice*> (p), nullptr);
        }
    }

    // A ValueTree's type becomes the tag name when it is written as XML, so a rename could leave
    // saved states unrecognised.
    EXPECT_EQ (processor.apvts.state.getType().toString(), juce::String ("PARAMETERS"));
    EXPECT_EQ (processor.getBypassParameter(), nullptr);   // the framework's own bypass stays
}

TEST_F (ProcessorFixture, ChoiceLabelsAndSkewedRanges)
{
    auto* rrMode = dynamic_cast<juce::AudioParameterChoice*> (&parameter (processor, "rrMode"));
    auto* rrReset = dynamic_cast<juce::AudioParameterChoice*> (&parameter (processor, "rrReset"));
    auto* linkMode = dynamic_cast<juce::AudioParameterChoice*> (&parameter (processor, "instanceLinkMode"));
    // The order of the labels matters as much as their wording, because the value is the index:
    // the default 1 of rrReset means "Host Transport", and the 1 of instanceLinkMode means "Off".
    EXPECT_EQ (rrMode->choices, juce::StringArray ({ "Cycle", "Random", "Random No-Repeat" }));
    EXPECT_EQ (rrReset->choices, juce::StringArray ({ "Off", "Host Transport", "Threshold Timeout" }));
    EXPECT_EQ (linkMode->choices, juce::StringArray ({ "Hard", "Off" }));

    // Skew 0.35: a normalised position p maps to start + span x p^(1/0.35).
    auto& hpf = parameter (processor, "inputHPF");
    // The middle position gives 24 + 1976 x 0.138, about 296.7 Hz, where a linear range would give
    // 1012 Hz.
    EXPECT_NEAR (hpf.convertFrom0to1 (0.5f), 24.0f + 1976.0f * std::pow (0.5f, 1.0f / 0.35f), 0.01f);
}

TEST_F (ProcessorFixture, ValuesPrintAsTheHostShowsThem)
{
    struct Case { const char* id; float value; const char* text; };
    const Case cases[] = {
        { "detail", 0.5f, "50" },           { "detail", 0.123f, "12.3" },
        { "sensitivity", 0.4f, "50" },      { "sensitivity", 0.8f, "100" },
        { "retrigger", 15.0f, "15 ms" },    { "leveling", 0.333f, "33.3 %" },
        { "mix", 1.0f, "100 %" },           { "mix", 0.001f, "0.1 %" },
        { "output", -6.0f, "-6.0 dB" },     { "output", 12.0f, "12.0 dB" },
        { "instanceLinkWindowMs", 14.0f, "14.0 ms" },
        { "velocityCurve", -0.35f, "-35" }, { "velocityCurve", 1.0f, "100" },
        { "inputHPF", 58.0f, "58Hz" },      { "inputHPF", 58.5f, "58Hz" },
        { "inputLPF", 20000.0f, "20.0kHz" }, { "inputLPF", 12345.0f, "12.3kHz" },
        { "inputGain", 2.25f, "2.3 dB" },   { "sidechainGate", 0.25f, "25 %" },
        { "rrMode", 2.0f, "Random No-Repeat" }, { "instanceLinkMode", 0.0f, "Hard" },
    };

    for (const auto& c : cases)
        EXPECT_EQ (textFor (processor, c.id, c.value), juce::String (c.text)) << c.id << " " << c.value;

    // Called directly, without the 0.1 steps of the gain range, to show that the text function
    // itself rounds the tie up. Formatting that rounds ties to even would print 2.2.
    EXPECT_EQ (ParameterText::oneDecimal (2.25), juce::String ("2.3"));
    EXPECT_EQ (ParameterText::oneDecimal (-6.0), juce::String ("-6.0"));
}

// Out-of-range input ends at the nearest limit, so "1000" for retrigger gives 250. For detail,
// "dB" in either case selects a separate scale on which lower levels give higher values: -19 dB is
// 0.5, while -19 as a percentage would end at 0. Text without a number reads as 0, not as the
// default. For inputLPF only "kHz" multiplies by 1000; "12k" is read as 12 and raised to the
// minimum of 1000.
TEST_F (ProcessorFixture, TypedTextBecomesValues)
{
    struct Case { const char* id; const char* text; float value; };
    const Case cases[] = {
        { "detail", "75", 0.75f },          { "detail", "75%", 0.75f },      { "detail", " 75 % ", 0.75f },
        { "detail", "-19 dB", 0.5f },       { "detail", "-19db", 0.5f },     { "detail", "-19 DB", 0.5f },
        { "detail", "-17.75 dB", 0.45f },   { "detail", "-60 dB", 1.0f },    { "detail", "-5 dB", 0.0f },
        { "detail", "-8.5 dB", 0.0f },      { "detail", "abc", 0.0f },
        { "sensitivity", "50 %", 0.4f },    { "sensitivity", "200", 0.8f },
        { "retrigger", "30", 30.0f },       { "retrigger", "1000", 250.0f },
        { "leveling", "40", 0.4f },         { "mix", "150", 1.0f },
        { "inputLPF", "12k", 1000.0f },     { "inputLPF", "12 kHz", 12000.0f }, { "inputLPF", "500", 1000.0f },
        { "inputLPF", "15000", 15000.0f },
        { "inputHPF", "10", 24.0f },        { "inputHPF", "300Hz", 300.0f },
        { "velocityCurve", "-150", -1.0f }, { "velocityCurve", "-35", -0.35f },
        { "output", "3 dB", 3.0f },         { "output", "20", 12.0f },
        { "instanceLinkWindowMs", "1", 2.0f }, { "instanceLinkWindowMs", "22.5 ms", 22.5f },
        { "inputGain", "-30", -24.0f },     { "sidechainGate", "50", 0.5f },
    };

    // The tolerance is 0.0001 up to a value of 100 and grows with the value above that, to 0.015
    // at 15000, because a float that passes through the skewed range and back loses absolute
    // precision at large values.
    for (const auto& c : cases)
        EXPECT_NEAR (valueFor (processor, c.id, c.text), c.value, std::max (1.0e-4f, std::abs (c.value) * 1.0e-6f)) << c.id << " \"" << c.text << "\"";
}
