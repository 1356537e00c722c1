/*
 * Builds the plug-in's parameter list, giving each entry its id, range and default, and hands the
 * engine direct pointers to the live values. createParameterLayout fills a Layout through three
 * small helpers; once a value tree state has been built from it, bind looks up the same ids there.
 * Bound values are floats in real units such as milliseconds or decibels, with switches as 0 or 1
 * and choices as an index.
 */
#include "PluginProcessor.h"
#include "ParameterText.h"

namespace
{
using Layout = juce::AudioProcessorValueTreeState::ParameterLayout;
using ToText = juce::String (*) (float);
using FromText = float (*) (const juce::String&);

// All parameters carry the same version hint, 0, so none is marked as added later than the others.
juce::ParameterID idOf (const char* id) { return { id, 0 }; }

void addFloat (Layout& layout, const char* id, const char* name, juce::NormalisableRange<float> range,
               float defaultValue, ToText toText = nullptr, FromText fromText = nullptr)
{
    auto attributes = juce::AudioParameterFloatAttributes();

    // Without a converter the framework's default text stays in place, as for the two velocity
    // range parameters. Each with-call returns a changed copy, so its result must be assigned
    // back.
    if (toText != nullptr)
        attributes = attributes.withStringFromValueFunction ([toText] (float v, int) { return toText (v); });

    if (fromText != nullptr)
        attributes = attributes.withValueFromStringFunction ([fromText] (const juce::String& t) { return fromText (t); });

    layout.add (std::make_unique<juce::AudioParameterFloat> (idOf (id), name, range, defaultValue, attributes));
}

void addBool (Layout& layout, const char* id, const char* name)
{
    // The last argument is the default, so every switch added through here starts off.
    layout.add (std::make_unique<juce::AudioParameterBool> (idOf (id), name, false));
}

// The parameter's value is a position in labels, so reordering or inserting labels changes what a
// saved index means.
void addChoice (Layout& layout, const char* id, const char* name, const juce::StringArray& labels, int defaultIndex)
{
    layout.add (std::make_unique<juce::AudioParameterChoice> (idOf (id), name, labels, defaultIndex));
}
} // namespace

juce::AudioProcessorValueTreeState::ParameterLayout NewProjectAudioProcessor::createParameterLayout()
{
    namespace Id = ParameterIds;
    namespace T = ParameterText;
    Layout layout;

    addFloat (layout, Id::detail, "Threshold", { 0.0f, 1.0f, 0.001f }, 0.5f, T::detailToText, T::detailFromText);
    // The text shows a percentage of the 0.8 maximum, so the default 0.4 reads as 50. Both
    // converters contain that 0.8 and must change with the range.
    addFloat (layout, Id::sensitivity, "Sensitivity", { 0.0f, 0.8f, 0.001f }, 0.4f, T::sensitivityToText, T::sensitivityFromText);
    // numberFromText does not clamp; the range does so when the typed value is normalised, so
    // typing 400 ends at 250 ms.
    addFloat (layout, Id::retrigger, "ReTrigger", { 8.0f, 250.0f, 1.0f }, 15.0f, T::millisecondsToText, T::numberFromText);
    addFloat (layout, Id::leveling, "Leveling", { 0.0f, 1.0f, 0.001f }, 0.0f, T::fractionToPercentText, T::percentFromText);
    addFloat (layout, Id::mix, "Mix", { 0.0f, 1.0f, 0.001f }, 1.0f, T::fractionToPercentText, T::percentFromText);
    addFloat (layout, Id::output, "Output", { -24.0f, 12.0f, 0.1f }, 0.0f, T::decibelsToText, T::numberFromText);
    addBool (layout, Id::phaseInvert, "Phase Invert");
    addBool (layout, Id::bypass, "Bypass");
    addBool (layout, Id::liveMode, "Live Mode");
    addFloat (layout, Id::velocityCurve, "Velocity Curve", { -1.0f, 1.0f, 0.001f }, 0.0f, T::curveToText, T::curveFromText);
    addFloat (layout, Id::velocityRangeStart, "Velocity Range Start", { 0.0f, 1.0f, 0.001f }, 0.0f);
    addFloat (layout, Id::velocityRangeEnd, "Velocity Range End", { 0.0f, 1.0f, 0.001f }, 1.0f);
    addChoice (layout, Id::rrMode, "RR Mode", { "Cycle", "Random", "Random No-Repeat" }, 0);
    // resetPlaybackOnEngineReset compares this index with a RoundRobinSelector constant, so the
    // label order must stay in step with it.
    addChoice (layout, Id::rrReset, "RR Reset", { "Off", "Host Transport", "Threshold Timeout" }, 1);
    // Interval 0 leaves the value continuous, and skew 0.35 gives low frequencies more of the
    // travel: halfway is 24 + 1976 * 0.5^(1 / 0.35), about 297 Hz, where a linear range would give
    // 1012 Hz.
    addFloat (layout, Id::inputHPF, "Input HPF", { 24.0f, 2000.0f, 0.0f, 0.35f }, 58.0f, T::hertzToText, T::highPassFromText);
    addFloat (layout, Id::inputLPF, "Input LPF", { 1000.0f, 20000.0f, 0.0f, 0.35f }, 20000.0f, T::kilohertzToText, T::lowPassFromText);
    addFloat (layout, Id::sidechainGate, "Sidechain Gate", { 0.0f, 1.0f, 0.001f }, 0.0f, T::fractionToPercentText, T::percentFromText);
    addBool (layout, Id::instanceLinkEnable, "Instance Link Enable");
    addFloat (layout, Id::instanceLinkWindowMs, "Instance Link Window", { 2.0f, 40.0f, 0.1f }, 14.0f,
              T::millisecondsOneDecimalToText, T::linkWindowFromText);
    addChoice (layout, Id::instanceLinkMode, "Instance Link Mode", { "Hard", "Off" }, 1);
    addFloat (layout, Id::inputGain, "Input Gain", { -24.0f, 24.0f, 0.1f }, 0.0f, T::decibelsToText, T::numberFromText);

    return layout;
}

// Must run before the engine reads any value. The pointers belong to the state and are valid only
// while it lives. An id missing from the layout yields null, so a new member needs both a layout
// entry and a line here.
void RawParameterValues::bind (juce::AudioProcessorValueTreeState& state)
{
    namespace Id = ParameterIds;
    detail = state.getRawParameterValue (Id::detail);
    sensitivity = state.getRawParameterValue (Id::sensitivity);
    retrigger = state.getRawParameterValue (Id::retrigger);
    leveling = state.getRawParameterValue (Id::leveling);
    mix = state.getRawParameterValue (Id::mix);
    output = state.getRawParameterValue (Id::output);
    phaseInvert = state.getRawParameterValue (Id::phaseInvert);
    liveMode = state.getRawParameterValue (Id::liveMode);
    velocityCurve = state.getRawParameterValue (Id::velocityCurve);
    rrMode = state.getRawParameterValue (Id::rrMode);
    rrReset = state.getRawParameterValue (Id::rrReset);
    inputHPF = state.getRawParameterValue (Id::inputHPF);
    inputLPF = state.getRawParameterValue (Id::inputLPF);
    sidechainGate = state.getRawParameterValue (Id::sidechainGate);
    instanceLinkWindowMs = state.getRawParameterValue (Id::instanceLinkWindowMs);
    instanceLinkMode = state.getRawParameterValue (Id::instanceLinkMode);
    inputGain = state.getRawParameterValue (Id::inputGain);
}
