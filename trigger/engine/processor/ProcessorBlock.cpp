/*
 * Processes one host block from transport to meters. Values that hold for the whole block are
 * gathered in a BlockContext, while each sample gets a fresh SampleFrame that the stages fill in
 * turn. Detection and hit firing work sample by sample; voices, file preview and the output mix
 * follow once per chunk from the data kept in mixChunk. The dry ring, its write position and the
 * sample counters persist between blocks, so the position may move only after the frame's stages
 * have used it.
 */
#include "PluginProcessor.h"
#include <cmath>

// processBlock: a block prologue that reads the transport, the latency, the
// channels, the layer sets and the parameters once; a per-sample loop whose
// stages run in a fixed order; and an epilogue that feeds the meters.

namespace
{
float gainFromDb (float db) noexcept
{
    // At -100 dB or below the gain is exactly 0 rather than a tiny factor.
    return juce::Decibels::decibelsToGain (db, -100.0f);
}

int millisecondsToSamples (float ms, double sampleRate) noexcept
{
    // Rounds to the nearest sample and never gives less than 1: 30 ms at 48000 Hz is 1440 samples,
    // and 0 ms is still 1.
    return std::max (1, (int) std::nearbyint (ms * 0.001 * sampleRate));
}
} // namespace

void NewProjectAudioProcessor::processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer&)
{
    juce::ScopedNoDenormals noDenormals;

    BlockContext block;
    block.numSamples = buffer.getNumSamples();
    block.sampleRate = currentSampleRate.load (std::memory_order_relaxed);

    readTransport (block);

    // The host may deliver more samples than it announced. The size only grows here, and it has to
    // grow before followLiveMode, which derives the live latency from it.
    if (block.numSamples > preparedMaxBlockSize)
        preparedMaxBlockSize = juce::jlimit (1, historyCapacity, block.numSamples);

    followLiveMode();
    readChannels (buffer, block);

    // With no channels there is nothing to read or write. The transport and latency have been
    // followed by now, but a voice reset request or cell preview stays pending for a later block.
    if (buffer.getNumChannels() == 0)
        return;

    block.editorsOpen = openEditorCount.load (std::memory_order_relaxed) > 0;

    // Held for the whole block, so a concurrent publish never frees a set in use.
    const kestorpad::BlockLayerSets blockLayerSets (layerSets);
    block.layerSets = blockLayerSets.all();
    block.anyLoaded = blockLayerSets.anyLoaded();
    blockCounter.fetch_add (1, std::memory_order_relaxed);

    // The exchange takes the request and clears it in one step, so one request resets the voices
    // once.
    if (voiceResetRequested.exchange (false))
        resetVoices();

    // Needs the sidechain channel count from readChannels. The link selection after it needs the
    // link mode, threshold and window set here, so these calls cannot be swapped.
    readParameters (block);
    readLinkSelection (block);
    updateInputFilters (block);
    beginHitFiringBlock (block);

    // While nothing is loaded the request stays pending.
    if (block.anyLoaded)
        playRequestedCellPreview (block);

    std::array<const float*, 2> input { { nullptr, nullptr } };
    std::array<float*, 2> output { { nullptr, nullptr } };

    for (int c = 0; c < block.numInputChannels; ++c)
        input[(size_t) c] = buffer.getReadPointer (c);

    for (int c = 0; c < std::min (2, block.numOutputChannels); ++c)
        output[(size_t) c] = buffer.getWritePointer (c);

    float blockInputPeak = 0.0f;
    float blockOutputPeak = 0.0f;
    filePreview.beginBlock();

    for (int i = 0; i < block.numSamples; ++i)
    {
        if (MixChunk::offsetOf (i) == 0)
            beginWetChunk (block, i);

        SampleFrame frame;
        frame.index = i;
        // Voices are rendered only at the end of the chunk, so they are told the frame's offset
        // within it before the pending stage can fire a hit.
        hitFiring.voices.setFrame (MixChunk::offsetOf (i));
        frame.streamSample = streamSampleCounter;
        frame.timingSample = timingSampleCounter;
        // -1 marks a frame without a host position; publishLinkedHit and isMaskedByLinkedHit both
        // turn such an onset away.
        frame.hostSample = block.hostPositionValid ? block.hostBlockStart + i : -1;

        pruneOnsetCandidates (block, frame);
        advanceRoundRobinTimeout (block);

        // Front end: gain-applied input, then the detector's chain, then the dry delay.
        applyInputGain (block, frame, input.data());
        runDetectorFrontEnd (block, frame);
        runDryDelay (block, frame);
        blockInputPeak = std::max (blockInputPeak, frame.rawFramePeak);

        // Counts the sample runDryDelay has just stored, so the queue clock built in the next
        // stages already includes it.
        advanceHistoryFill();
        runPendingHitStage (block, frame);
        runDetectorDecisions (block, frame);

        // The frame ends with this iteration, while mixOutput needs its dry samples at the end of
        // the chunk.
        mixChunk.keepDry (i, frame.dry);

        if (block.editorsOpen)
            accumulateDisplay (block, frame);

        advanceHistoryPosition();

        // Voices, file preview and output mix touch none of the stages above, so
        // they run once per chunk, after its last frame.
        if (MixChunk::endsAt (i, block.numSamples))
        {
            renderVoices (block, i);
            // Input and output may share the same buffer channels. This chunk's input has been
            // read in full by now, so overwriting it does no harm.
            mixOutput (block, i, output.data(), blockOutputPeak);
        }
    }

    filePreview.endBlock();

    if (block.editorsOpen)
        publishMeters (block, blockInputPeak, blockOutputPeak);
}

void NewProjectAudioProcessor::readTransport (BlockContext& block) noexcept
{
    bool playing = false;
    bool hasPosition = false;
    juce::int64 position = 0;

    if (auto* head = getPlayHead())
    {
        if (const auto info = head->getPosition())
        {
            playing = info->getIsPlaying();

            if (const auto samples = info->getTimeInSamples())
            {
                position = *samples;
                hasPosition = true;
            }
        }
    }

    // Storing the new state while fetching the old one shows the change from stopped to playing,
    // which resets the engine just once per start.
    const auto wasPlaying = transportWasPlaying.exchange (playing);

    if (playing && ! wasPlaying)
        resetEngine();
    else if (playing && hasPosition && lastTransportSampleValid && position + 16 < lastTransportSample)
        resetLinkedHitHistory();   // the host jumped back while playing

    // The position is remembered only from a playing block and forgotten on a stop. A playing
    // block without a position leaves the last one in place for the next comparison.
    if (playing && hasPosition)
    {
        lastTransportSample = position;
        lastTransportSampleValid = true;
    }
    else if (! playing)
    {
        lastTransportSampleValid = false;
        lastTransportSample = -1;
    }

    block.hostPositionValid = playing && hasPosition;
    block.hostBlockStart = block.hostPositionValid ? position : -1;
}

void NewProjectAudioProcessor::followLiveMode() noexcept
{
    const auto live = parameters.liveMode->load (std::memory_order_relaxed) > 0.5f;
    // In live mode the latency follows the block size: 512 samples at 48000 Hz give 512 + 168 =
    // 680, if the history capacity allows it. Otherwise it depends on the rate alone, 1114 samples
    // at 48000 Hz.
    const auto latency = computeLatencySamples (live, preparedMaxBlockSize);

    if (latency == latencySamples && live == liveModeActive)
        return;

    // Re-reported before any sample of this block is processed.
    latencySamples = latency;
    liveModeActive = live;
    reportLatencyToHost (latency);
    // Reads latencySamples, so it must follow the assignment above. The engine reset comes last
    // because the ring wraps at the latency, and positions taken under the old length no longer
    // fit.
    updateTimeConstants();
    resetEngine();
}

void NewProjectAudioProcessor::reportLatencyToHost (int samples)
{
    setLatencySamples (samples);
}

void NewProjectAudioProcessor::readChannels (juce::AudioBuffer<float>& buffer, BlockContext& block) noexcept
{
    const auto available = buffer.getNumChannels();
    // The bus count is held to 1 or 2 and then to what the buffer really has, so a buffer without
    // channels gives 0.
    block.numInputChannels = std::min (juce::jlimit (1, 2, getMainBusNumInputChannels()), available);
    block.numOutputChannels = std::min (getTotalNumOutputChannels(), available);

    if (getBusCount (true) > 1)
    {
        if (const auto* sidechainBus = getBus (true, 1); sidechainBus != nullptr && sidechainBus->isEnabled())
        {
            const auto first = getChannelIndexInProcessBlockBuffer (true, 1, 0);
            // If the buffer ends before the sidechain starts, this is negative: the loop below
            // then does nothing and the stored count is held at 0.
            const auto count = std::min (sidechainBus->getNumberOfChannels(), available - first);

            for (int k = 0; k < std::min (count, 2); ++k)
                block.sidechain[(size_t) k] = buffer.getReadPointer (first + k);

            block.numSidechainChannels = std::max (0, std::min (count, 2));
        }
    }

    // Output channels with no matching input may hold leftover data from the host, so they are
    // silenced first.
    for (int c = block.numInputChannels; c < block.numOutputChannels; ++c)
        buffer.clear (c, 0, block.numSamples);
}

void NewProjectAudioProcessor::readParameters (BlockContext& block) noexcept
{
    const auto raw = [] (const std::atomic<float>* value) { return value->load (std::memory_order_relaxed); };
    const auto rate = block.sampleRate;

    block.detail = juce::jlimit (0.0f, 1.0f, raw (parameters.detail));
    block.thresholdDb = thresholdDetailToDb (block.detail);
    block.thresholdAmp = gainFromDb (block.thresholdDb);
    block.sensitivityFactor = sensitivityToFactor (raw (parameters.sensitivity));
    block.retriggerMs = raw (parameters.retrigger);
    block.leveling = juce::jlimit (0.0f, 1.0f, raw (parameters.leveling));
    block.velocityCurve = juce::jlimit (-1.0f, 1.0f, raw (parameters.velocityCurve));
    block.rrMode = juce::roundToInt (raw (parameters.rrMode));
    block.rrReset = juce::roundToInt (raw (parameters.rrReset));
    block.inputHpfHz = juce::jlimit (24.0f, 2000.0f, raw (parameters.inputHPF));
    block.inputLpfHz = juce::jlimit (1000.0f, 20000.0f, raw (parameters.inputLPF));
    block.sidechainGate = juce::jlimit (0.0f, 1.0f, raw (parameters.sidechainGate));
    block.instanceLinkMode = juce::jlimit (0, 1, juce::roundToInt (raw (parameters.instanceLinkMode)));
    // The key needs both a gate above 0.001 and at least one sidechain channel; a raised gate
    // alone leaves it off.
    block.sidechainKeyActive = block.sidechainGate > 0.001f && block.numSidechainChannels >= 1;

    block.inputGainTarget = gainFromDb (juce::jlimit (-24.0f, 24.0f, raw (parameters.inputGain)));
    block.inputGainCoefficient = onePoleCoefficient (8.0f, rate);
    block.mix = raw (parameters.mix);
    block.outputGain = gainFromDb (raw (parameters.output));
    block.phaseInvert = raw (parameters.phaseInvert) > 0.5f;
    // The range is applied only to the sample count: a setting of 4 ms is used as 8 ms, 384
    // samples at 48000 Hz, while retriggerMs keeps the raw value.
    block.retriggerSamples = millisecondsToSamples (juce::jlimit (8.0f, 250.0f, block.retriggerMs), rate);
    block.linkWindowSamples = millisecondsToSamples (juce::jlimit (2.0f, 40.0f, raw (parameters.instanceLinkWindowMs)), rate);

    readDetectorBlockConstants (block);
}

void NewProjectAudioProcessor::readLinkSelection (BlockContext& block) noexcept
{
    // Ids are copied once, so the whole block works with one selection. A change made during the
    // copy may show up as zero ids, which match no entry.
    linkBlock.partnerCount = juce::jlimit (0, maxLinkedInstances, linkedInstanceCount.load());

    for (int k = 0; k < linkBlock.partnerCount; ++k)
        linkBlock.partnerIds[(size_t) k] = linkedInstanceIds[(size_t) k].load();

    block.linkCheckActive = linkBlock.partnerCount >= 1 && block.instanceLinkMode == 0 && instanceLinkSlot >= 0;
    beginInstanceLinkBlock (block);
}

void NewProjectAudioProcessor::updateInputFilters (const BlockContext& block) noexcept
{
    // Coefficients are rewritten inside the existing objects: building new ones
    // would allocate on the audio thread. Filter states carry on.
    const auto rewrite = [this] (std::initializer_list<FilterPair> pairs, const BiquadCoefficientArray& values)
    {
        for (auto pair : pairs)
            for (auto& filter : detectorFilters[(size_t) pair])
                assignBiquadCoefficients (*filter.coefficients, values);
    };

    // The comparison is with the cutoff last applied, not the last block's value, so slow movement
    // adds up. With 58 Hz applied, 58.4 changes nothing and 58.6 rewrites both the input and
    // sidechain filters.
    if (std::abs (block.inputHpfHz - appliedInputHpfHz) > 0.5f)
    {
        appliedInputHpfHz = block.inputHpfHz;
        rewrite ({ inputHighPass, sidechainHighPass }, computeHighPassCoefficients (block.sampleRate, appliedInputHpfHz));
    }

    if (std::abs (block.inputLpfHz - appliedInputLpfHz) > 0.5f)
    {
        appliedInputLpfHz = block.inputLpfHz;
        rewrite ({ inputLowPass, sidechainLowPass }, computeLowPassCoefficients (block.sampleRate, appliedInputLpfHz));
    }

    // Exact comparison is intended: the time constants are rebuilt as soon as they were made for
    // another rate.
    if (block.sampleRate != detector.getTimeConstantsRate())
        updateTimeConstants();
}

void NewProjectAudioProcessor::mixOutput (const BlockContext& block, int lastIndex,
                                          float* const* output, float& blockOutputPeak) noexcept
{
    // Steps back to the start of the chunk, which also works for a short last one: if index 100
    // has offset 4, the chunk begins at 96.
    const auto first = lastIndex - MixChunk::offsetOf (lastIndex);

    for (int i = first; i <= lastIndex; ++i)
    {
        const auto offset = (size_t) (i - first);
        std::array<float, 2> wet { { mixChunk.wet[0][offset], mixChunk.wet[1][offset] } };
        filePreview.takeRequests();
        filePreview.mixInto (wet[0], wet[1]);

        std::array<float, 2> out;

        for (size_t k = 0; k < 2; ++k)
        {
            // A mix of 0 passes the delayed dry signal untouched, without the output gain.
            const auto dry = mixChunk.dry[k][offset];
            out[k] = block.mix > 0.0f ? (wet[k] * block.mix + dry * (1.0f - block.mix)) * block.outputGain : dry;
        }

        // Both mixed channels count towards the peak, even when the host takes only one of them.
        blockOutputPeak = std::max ({ blockOutputPeak, std::abs (out[0]), std::abs (out[1]) });

        if (output[0] != nullptr)
            output[0][i] = out[0];

        if (block.numOutputChannels > 1 && output[1] != nullptr)
            output[1][i] = out[1];
    }
}

void NewProjectAudioProcessor::advanceHistoryPosition() noexcept
{
    // The ring wraps at the latency, not at its capacity. As runDryDelay reads a slot before
    // overwriting it, the dry signal is late by exactly latencySamples. With a latency of 1114,
    // slot 1113 is followed by 0.
    historyWritePosition = (historyWritePosition + 1) % std::max (1, latencySamples);
    ++timingSampleCounter;
    ++streamSampleCounter;
}
