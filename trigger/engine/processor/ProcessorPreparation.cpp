#include "PluginProcessor.h"
#include <cmath>

namespace
{
constexpr double liveModeExtraSeconds = 0.0035;
constexpr float lookAheadSeconds = 0.0232f;   // taken in single precision on purpose

// The same conversion as the block's gain target, so smoothing starts exactly on it.
float inputGainFromDb (float db) noexcept
{
    return juce::Decibels::decibelsToGain (db, -100.0f);
}
} // namespace

int NewProjectAudioProcessor::computeLatencySamples (bool liveMode, int maximumBlock) const noexcept
{
    const auto rate = currentSampleRate.load();

    if (! (rate > 0.0))
        return 1;

    if (liveMode)
    {
        const auto block = juce::jlimit (1, historyCapacity, maximumBlock);
        const auto extra = std::max (1, (int) std::nearbyint (rate * liveModeExtraSeconds));
        return juce::jlimit (1, historyCapacity, block + extra);
    }

    const auto samples = std::nearbyint (rate * (double) lookAheadSeconds);
    return samples < 1.0 ? 1 : (int) std::min (samples, (double) historyCapacity);
}

void NewProjectAudioProcessor::updateTimeConstants() noexcept
{
    detector.updateTimeConstants (currentSampleRate.load(), latencySamples);
}

void NewProjectAudioProcessor::prepareToPlay (double sampleRate, int maximumExpectedSamplesPerBlock)
{
    currentSampleRate.store (sampleRate);
    preparedMaxBlockSize = juce::jlimit (1, historyCapacity, maximumExpectedSamplesPerBlock);
    liveModeActive = parameters.liveMode->load() > 0.5f;
    latencySamples = computeLatencySamples (liveModeActive, preparedMaxBlockSize);

    if (latencySamples != getLatencySamples())
        setLatencySamples (latencySamples);

    updateTimeConstants();
    prepareHistory();
    prepareInputGain();

    prepareFilters();

    // The same detector reset the engine runs on a transport start, so a second
    // preparation never leaves a stale marker behind.
    resetDetectorState();
    timingSampleCounter = 0;

    preparePlaybackState (makeRoundRobinSeed());
    previewCellRequest.pending.store (false);
    linkPublishCooldown = 0;
    debugLog.resetDroppedRowCount();
    prepareTransport();
    reloadActiveSlotSamples();

    displayRing.reset();
    resetDisplayState();
}

void NewProjectAudioProcessor::prepareHistory()
{
    // Always two channels: a later layout change or a mono preparation followed
    // by stereo processing must never index past the ring.
    if (historyBuffer.getNumChannels() != historyChannels || historyBuffer.getNumSamples() != historyCapacity)
        historyBuffer.setSize (historyChannels, historyCapacity);

    historyBuffer.clear();
    historyWritePosition = 0;
    historyValidSamples = 0;
    historyFillSamples = 0;
    streamSampleCounter = 0;
}

void NewProjectAudioProcessor::prepareInputGain()
{
    inputGainSmoothed = inputGainFromDb (parameters.inputGain->load());
}

void NewProjectAudioProcessor::prepareFilters()
{
    struct FilterSpec { FilterPair pair; bool highPass; float cutoffHz; };
    static constexpr FilterSpec specs[] = {
        { inputHighPass, true, 58.0f },        { inputLowPass, false, 20000.0f },
        { rumbleHighPass, true, 28.0f },       { sidechainHighPass, true, 58.0f },
        { sidechainLowPass, false, 20000.0f }, { lowBandLowPass, false, 180.0f },
        { midBandHighPass, true, 140.0f },     { midBandLowPass, false, 2200.0f },
        { highBandHighPass, true, 1800.0f }
    };

    const auto rate = currentSampleRate.load();

    for (const auto& spec : specs)
    {
        for (auto& filter : detectorFilters[(size_t) spec.pair])
        {
            // Each filter owns its coefficients so a cutoff change can rewrite them in place.
            filter.coefficients = spec.highPass ? makeHighPassCoefficients (rate, spec.cutoffHz)
                                                : makeLowPassCoefficients (rate, spec.cutoffHz);
            filter.reset();
        }
    }

    // The first block rebuilds the input filters when the parameters differ.
    appliedInputHpfHz = 58.0f;
    appliedInputLpfHz = 20000.0f;
}

void NewProjectAudioProcessor::prepareTransport() noexcept
{
    transportWasPlaying.store (false);
    lastTransportSample = -1;
    lastTransportSampleValid = false;
}

juce::uint32 NewProjectAudioProcessor::makeRoundRobinSeed()
{
    // (seconds x 1000 + milliseconds) of the wall clock, wrapped to 32 bits.
    const auto millis = (juce::uint64) juce::Time::currentTimeMillis();
    return (juce::uint32) millis ^ 0x9E3779B9u;
}
