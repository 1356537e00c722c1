#pragma once
#include <juce_audio_processors/juce_audio_processors.h>
#include <atomic>

/** The plug-in's parameter ids. They are stored in host projects and in the
    plug-in state, so they never change. */
namespace ParameterIds
{
constexpr const char* detail = "detail";
constexpr const char* sensitivity = "sensitivity";
constexpr const char* retrigger = "retrigger";
constexpr const char* leveling = "leveling";
constexpr const char* mix = "mix";
constexpr const char* output = "output";
constexpr const char* phaseInvert = "phaseInvert";
constexpr const char* bypass = "bypass";
constexpr const char* liveMode = "liveMode";
constexpr const char* velocityCurve = "velocityCurve";
constexpr const char* velocityRangeStart = "velocityRangeStart";
constexpr const char* velocityRangeEnd = "velocityRangeEnd";
constexpr const char* rrMode = "rrMode";
constexpr const char* rrReset = "rrReset";
constexpr const char* inputHPF = "inputHPF";
constexpr const char* inputLPF = "inputLPF";
constexpr const char* sidechainGate = "sidechainGate";
constexpr const char* instanceLinkEnable = "instanceLinkEnable";
constexpr const char* instanceLinkWindowMs = "instanceLinkWindowMs";
constexpr const char* instanceLinkMode = "instanceLinkMode";
constexpr const char* inputGain = "inputGain";
} // namespace ParameterIds

/** The raw values of the parameters the engine reads, bound once so the audio
    thread reads each with a single atomic load and no lookup. */
struct RawParameterValues
{
    std::atomic<float>* detail = nullptr;
    std::atomic<float>* sensitivity = nullptr;
    std::atomic<float>* retrigger = nullptr;
    std::atomic<float>* leveling = nullptr;
    std::atomic<float>* mix = nullptr;
    std::atomic<float>* output = nullptr;
    std::atomic<float>* phaseInvert = nullptr;
    std::atomic<float>* liveMode = nullptr;
    std::atomic<float>* velocityCurve = nullptr;
    std::atomic<float>* rrMode = nullptr;
    std::atomic<float>* rrReset = nullptr;
    std::atomic<float>* inputHPF = nullptr;
    std::atomic<float>* inputLPF = nullptr;
    std::atomic<float>* sidechainGate = nullptr;
    std::atomic<float>* instanceLinkWindowMs = nullptr;
    std::atomic<float>* instanceLinkMode = nullptr;
    std::atomic<float>* inputGain = nullptr;

    void bind (juce::AudioProcessorValueTreeState& state);
};
