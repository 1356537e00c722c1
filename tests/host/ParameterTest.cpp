// The 21 parameters as the host sees them through the VST3 edit controller, plus the host's
// own bypass, which the wrapper adds at the end; and as the LV2 host sees them. The texts a host
// shows and reads are the VST3's only: an LV2 host gets no text from the plug-in and shows the
// plain value as a number (the text tables below are the VST3's for that reason).
#include "HostTestSupport.h"

using namespace hosttest;

namespace
{
// What a host should show for one parameter. The VST3 test compares the normalised default and its
// text, the LV2 test the last field.
struct ParameterRow
{
    const char* id;
    const char* name;
    float defaultNormalised;
    const char* defaultText;
    const char* lv2DefaultText;   // the plain value, as the LV2 host writes it
};

// The order of the rows is part of the expectation: the VST3 test matches row i with parameter i,
// while the LV2 test looks each row up by its id. A row's normalised default and plain default can
// differ, as for sensitivity, which sits at 0.5 on the VST3 scale and at 0.4 as a plain value. For
// choices the plain value is an index: rrReset at 0.5 is choice 1.
std::vector<ParameterRow> expectedParameters()
{
    return {
        { "detail",               "Threshold",            0.5f,                                    "50", "0.5" },
        { "sensitivity",          "Sensitivity",          0.5f,                                    "50", "0.4" },
        { "retrigger",            "ReTrigger",            normalised (15.0f, 8.0f, 250.0f),        "15 ms", "15" },
        { "leveling",             "Leveling",             0.0f,                                    "0 %", "0" },
        { "mix",                  "Mix",                  1.0f,                                    "100 %", "1" },
        { "output",               "Output",               normalised (0.0f, -24.0f, 12.0f),        "0.0 dB", "0" },
        { "phaseInvert",          "Phase Invert",         0.0f,                                    "Off", "Off" },
        { "bypass",               "Bypass",               0.0f,                                    "Off", "Off" },
        { "liveMode",             "Live Mode",            0.0f,                                    "Off", "Off" },
        { "velocityCurve",        "Velocity Curve",       0.5f,                                    "0", "0" },
        { "velocityRangeStart",   "Velocity Range Start", 0.0f,                                    "0.000", "0" },
        { "velocityRangeEnd",     "Velocity Range End",   1.0f,                                    "1.000", "1" },
        { "rrMode",               "RR Mode",              0.0f,                                    "Cycle", "0" },
        { "rrReset",              "RR Reset",             0.5f,                                    "Host Transport", "1" },
        { "inputHPF",             "Input HPF",            normalised (58.0f, 24.0f, 2000.0f, 0.35f), "58Hz", "58" },
        { "inputLPF",             "Input LPF",            1.0f,                                    "20.0kHz", "20000" },
        { "sidechainGate",        "Sidechain Gate",       0.0f,                                    "0 %", "0" },
        { "instanceLinkEnable",   "Instance Link Enable", 0.0f,                                    "Off", "Off" },
        { "instanceLinkWindowMs", "Instance Link Window", normalised (14.0f, 2.0f, 40.0f),         "14.0 ms", "14" },
        { "instanceLinkMode",     "Instance Link Mode",   1.0f,                                    "Off", "1" },
        { "inputGain",            "Input Gain",           0.5f,                                    "0.0 dB", "0" },
    };
}

juce::String hostedId (juce::AudioProcessorParameter* p)
{
    // The parameter has to come from a hosted plug-in, since the result of the cast is used
    // directly.
    return dynamic_cast<juce::HostedAudioProcessorParameter*> (p)->getParameterID();
}
} // namespace

TEST (Parameters, HostSeesTheTwentyOneInOrderThenTheHostBypass)
{
    auto plugin = loadKestorpad();
    ASSERT_NE (plugin, nullptr);
    const auto& parameters = plugin->processor().getParameters();
    const auto expected = expectedParameters();

    // The extra one is the host's bypass. The size is asserted before the loop because the loop
    // indexes the list by row.
    ASSERT_EQ (parameters.size(), (int) expected.size() + 1);

    for (size_t i = 0; i < expected.size(); ++i)
    {
        auto* p = parameters[(int) i];
        const auto& e = expected[i];
        SCOPED_TRACE (e.id);

        EXPECT_EQ (hostedId (p), juce::String (kpadhost::vst3IdForParameterId (e.id)));
        EXPECT_EQ (p->getName (128), e.name);
        EXPECT_NEAR (p->getDefaultValue(), e.defaultNormalised, 1.0e-5f);
        EXPECT_EQ (p->getText (p->getDefaultValue(), 128), e.defaultText);
        // A freshly loaded plug-in also has to stand at its defaults, not just report them.
        EXPECT_NEAR (p->getValue(), e.defaultNormalised, 1.0e-5f);
        EXPECT_TRUE (p->isAutomatable());
    }

    auto* hostBypass = parameters.getLast();
    EXPECT_EQ (hostBypass, plugin->processor().getBypassParameter());
    EXPECT_EQ (hostBypass->getName (128), "Bypass");
    // Two parameters are called "Bypass": the plug-in's own at index 7 and the host's at index 21,
    // after the 21 rows. A lookup by the id "bypass" must not give the host's one.
    EXPECT_NE (hostBypass, kpadhost::findParameter (plugin->processor(), "bypass"));
}

// The LV2 host lists its bypass (the plug-in's "enabled" port) first, then the parameters of the
// description, each under the plug-in's URI and its own id. The host's normalised scale is linear
// in the plain value, so the default is checked as the plain value the host shows.
TEST (Parameters, Lv2HostSeesItsBypassThenTheTwentyOneWithTheirDefaults)
{
    if (builtFormats().size() < 2)
        GTEST_SKIP() << "this tree builds no LV2 (sanitizer trees do not)";

    auto plugin = loadKestorpad (PluginFormat::lv2);
    ASSERT_NE (plugin, nullptr);
    const auto& parameters = plugin->processor().getParameters();
    const auto expected = expectedParameters();

    ASSERT_EQ (parameters.size(), (int) expected.size() + 1);
    EXPECT_EQ (parameters.getFirst(), plugin->processor().getBypassParameter());
    EXPECT_EQ (parameters.getFirst()->getName (128), "Bypass");

    for (const auto& e : expected)
    {
        SCOPED_TRACE (e.id);
        auto* p = kpadhost::findParameter (plugin->processor(), e.id);
        ASSERT_NE (p, nullptr);
        // The host's bypass comes first and shares its name with the plug-in's own, so the lookup
        // must not land on it.
        EXPECT_NE (p, parameters.getFirst());
        EXPECT_EQ (hostedId (p), juce::String ("des:urn:tovaru:kestorpad:") + e.id);
        EXPECT_EQ (p->getName (128), e.name);
        EXPECT_EQ (p->getText (p->getDefaultValue(), 128), e.lv2DefaultText);
        // Compared exactly, because both figures come from the same host parameter and nothing has
        // been changed since loading.
        EXPECT_EQ (p->getValue(), p->getDefaultValue());
        EXPECT_TRUE (p->isAutomatable());
    }
}

/** A fixture holding a loaded plug-in and the parameter the case names. */
template <typename Case>
class OneParameter : public ::testing::TestWithParam<Case>
{
protected:
    // Each case loads its own plug-in, so a value changed by one case cannot reach another. The
    // case type needs a member named id.
    void SetUp() override
    {
        plugin = loadKestorpad();
        ASSERT_NE (plugin, nullptr);
        // GetParam belongs to a base class that depends on the template argument, so it is found
        // only through this->.
        parameter = kpadhost::findParameter (plugin->processor(), this->GetParam().id);
        ASSERT_NE (parameter, nullptr);
    }

    std::unique_ptr<kpadhost::HostedPlugin> plugin;
    // Points into the plug-in held above and is valid only as long as that lives.
    juce::AudioProcessorParameter* parameter = nullptr;
};

struct TextCase
{
    const char* id;
    const char* text;
    float expectedNormalised;
};

// GoogleTest prints a failing case through this operator; without it the message would show the
// struct as raw bytes.
std::ostream& operator<< (std::ostream& os, const TextCase& c)
{
    return os << c.id << " \"" << c.text << "\"";
}

class TextToValue : public OneParameter<TextCase> {};

TEST_P (TextToValue, TypedTextBecomesTheValue)
{
    // The text goes through the plug-in's own parsing and the result is normalised, so text
    // outside the range is expected at 0 or 1.
    EXPECT_NEAR (parameter->getValueForText (GetParam().text), GetParam().expectedNormalised, 1.0e-4f);
}

// Threshold accepts a percentage or decibels. The -19 dB and -17.75 dB rows fit a line falling 25
// dB over the range, from -6.5 dB at 0 to -31.5 dB at 1, which is why -5 dB ends at 0 and -60 dB
// at 1. Output's "20" is above its 12 dB limit and gives 1. For the low-pass, "12 kHz" counts as
// thousands, but "12k" is expected at the lower limit, like "500", which is below 1000 Hz.
INSTANTIATE_TEST_SUITE_P (Parameters, TextToValue, ::testing::Values (
    TextCase { "detail", "75", 0.75f },
    TextCase { "detail", "75%", 0.75f },
    TextCase { "detail", "-19 dB", 0.5f },
    TextCase { "detail", "-19db", 0.5f },
    TextCase { "detail", "-17.75 dB", 0.45f },
    TextCase { "detail", "-60 dB", 1.0f },
    TextCase { "detail", "-5 dB", 0.0f },
    TextCase { "sensitivity", "50 %", 0.5f },
    TextCase { "sensitivity", "200", 1.0f },
    TextCase { "retrigger", "100 ms", normalised (100.0f, 8.0f, 250.0f) },
    TextCase { "mix", "50", 0.5f },
    TextCase { "output", "3 dB", normalised (3.0f, -24.0f, 12.0f) },
    TextCase { "output", "20", 1.0f },
    TextCase { "velocityCurve", "-150", 0.0f },
    TextCase { "inputHPF", "10", 0.0f },
    TextCase { "inputLPF", "12 kHz", normalised (12000.0f, 1000.0f, 20000.0f, 0.35f) },
    TextCase { "inputLPF", "12k", 0.0f },
    TextCase { "inputLPF", "500", 0.0f },
    TextCase { "instanceLinkWindowMs", "50", 1.0f },
    TextCase { "rrReset", "Threshold Timeout", 1.0f }));

// The opposite direction to TextCase: a normalised value and the text the host should show for it.
struct ValueTextCase
{
    const char* id;
    float normalisedValue;
    const char* expectedText;
};

std::ostream& operator<< (std::ostream& os, const ValueTextCase& c)
{
    return os << c.id << " at " << c.normalisedValue;
}

class ValueToText : public OneParameter<ValueTextCase> {};

TEST_P (ValueToText, HostShowsTheValueAsText)
{
    // The value is only converted and not set, so the parameter keeps its default; 128 is the
    // longest text asked for.
    EXPECT_EQ (parameter->getText (GetParam().normalisedValue, 128), GetParam().expectedText);
}

// Velocity Curve runs from -100 to 100, so 0.325 gives -100 + 0.325 * 200 = -35. Mix shows a
// decimal when there is one, "33.3 %", while its default reads "100 %". At 0 the low-pass stands
// at its lower limit of 1000 Hz, shown as 1.0kHz.
INSTANTIATE_TEST_SUITE_P (Parameters, ValueToText, ::testing::Values (
    ValueTextCase { "mix", 0.001f, "0.1 %" },
    ValueTextCase { "mix", 0.333f, "33.3 %" },
    ValueTextCase { "output", 1.0f, "12.0 dB" },
    ValueTextCase { "output", normalised (-6.0f, -24.0f, 12.0f), "-6.0 dB" },
    ValueTextCase { "velocityCurve", 0.325f, "-35" },
    ValueTextCase { "sensitivity", 1.0f, "100" },
    ValueTextCase { "instanceLinkWindowMs", 1.0f, "40.0 ms" },
    ValueTextCase { "inputLPF", 0.0f, "1.0kHz" },
    ValueTextCase { "rrMode", 1.0f, "Random No-Repeat" }));
