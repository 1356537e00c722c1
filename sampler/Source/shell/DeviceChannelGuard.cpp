/*
 * Feeds a target callback from a device through pointer lists whose sizes are fixed at start.
 * audioDeviceAboutToStart has prepare record the channel sets and size the buffers, then marks the
 * guard started and tells the target. Each device block is then cut into pieces, with inputFor and
 * outputFor choosing a pointer per channel for each piece. The requested inputs must be set before
 * the start, because only prepare reads them.
 */
#include "DeviceChannelGuard.h"

DeviceChannelGuard::DeviceChannelGuard (juce::AudioIODevice& presentedDevice) : presented (presentedDevice) {}

void DeviceChannelGuard::setTarget (juce::AudioIODeviceCallback* newTarget)
{
    target.store (newTarget);
}

void DeviceChannelGuard::setRequestedInputs (const juce::BigInteger& inputs)
{
    const std::lock_guard lock (channelSetLock);
    requestedInputs = inputs;
}

bool DeviceChannelGuard::getStartedChannels (juce::BigInteger& inputs, juce::BigInteger& outputs) const
{
    const std::lock_guard lock (channelSetLock);
    if (! started.load())
        return false;

    inputs = startedInputs;
    outputs = startedOutputs;
    return true;
}

// The result is at least 1, so the block loop that steps by it advances; a report of 20000 becomes
// 16384.
int DeviceChannelGuard::limitBlockSize (int reportedBlockSize) noexcept
{
    return juce::jlimit (1, maxBlockSize, reportedBlockSize);
}

void DeviceChannelGuard::audioDeviceAboutToStart (juce::AudioIODevice* device)
{
    started.store (false);
    if (device != nullptr)
        prepare (device->getActiveInputChannels(), device->getActiveOutputChannels(),
                 limitBlockSize (device->getCurrentBufferSizeSamples()));
    // Set after prepare has filled the sets and before the target hears of the start: the target
    // may ask the presented device for its channels, and that answer can come from
    // getStartedChannels.
    started.store (device != nullptr);

    if (auto* callback = target.load())
        callback->audioDeviceAboutToStart (&presented);
}

void DeviceChannelGuard::prepare (const juce::BigInteger& inputs, const juce::BigInteger& outputs, int newBlockSize)
{
    const std::lock_guard lock (channelSetLock);
    startedInputs = inputs;
    startedOutputs = outputs;
    blockSize = newBlockSize;

    const auto numInputs = inputs.countNumberOfSetBits();
    const auto numOutputs = outputs.countNumberOfSetBits();
    // Places count only inputs both active and requested. With inputs 0 to 3 active and 1 and 3
    // requested, the table becomes -1, 0, -1, 1 and numRequestedReported is 2.
    requestedInputPlace.assign ((size_t) numInputs, -1);
    numRequestedReported = 0;
    int index = 0;
    for (int channel = inputs.findNextSetBit (0); channel >= 0; channel = inputs.findNextSetBit (channel + 1), ++index)
        if (requestedInputs[channel])
            requestedInputPlace[(size_t) index] = numRequestedReported++;

    inputPointers.assign ((size_t) numInputs, nullptr);
    outputPointers.assign ((size_t) numOutputs, nullptr);
    silence.assign ((size_t) blockSize, 0.0f);
    scratchOutputs.setSize (juce::jmax (1, numOutputs), blockSize);
}

const float* DeviceChannelGuard::inputFor (int channel, const float* const* inputs, int numInputs,
                                           int offset) const noexcept
{
    // A full list is indexed directly. A shorter one goes through the table if its length equals
    // the requested count: with table -1, 0, -1, 1 and two inputs passed, channel 3 reads
    // inputs[1] and channel 0 reads silence. Any other short length is taken as the first channels
    // in order.
    const auto numReported = (int) inputPointers.size();
    auto source = channel;
    if (numInputs < numReported)
        source = numInputs == numRequestedReported ? requestedInputPlace[(size_t) channel]
                                                   : (channel < numInputs ? channel : -1);

    if (source < 0 || inputs[source] == nullptr)
        return silence.data();
    return inputs[source] + offset;
}

float* DeviceChannelGuard::outputFor (int channel, float* const* outputs, int numOutputs, int offset) noexcept
{
    if (channel < numOutputs && outputs[channel] != nullptr)
        return outputs[channel] + offset;
    // No offset is added, since scratch holds just one piece and is reused for the next.
    return scratchOutputs.getWritePointer (channel);
}

void DeviceChannelGuard::audioDeviceIOCallbackWithContext (const float* const* inputs, int numInputs,
                                                           float* const* outputs, int numOutputs, int numSamples,
                                                           const juce::AudioIODeviceCallbackContext& context)
{
    numInputs = inputs != nullptr ? juce::jmax (0, numInputs) : 0;
    numOutputs = outputs != nullptr ? juce::jmax (0, numOutputs) : 0;
    auto* callback = target.load();
    const auto play = callback != nullptr && started.load() && numSamples > 0;
    // Zero when nothing plays, so the final loop clears every passed output; otherwise it clears
    // those past the reported ones.
    const auto numReportedOutputs = play ? (int) outputPointers.size() : 0;

    // With a blockSize of 512, 1200 samples go out as pieces of 512, 512 and 176.
    for (int offset = 0; play && offset < numSamples; offset += blockSize)
    {
        const auto length = juce::jmin (blockSize, numSamples - offset);
        for (size_t channel = 0; channel < inputPointers.size(); ++channel)
            inputPointers[channel] = inputFor ((int) channel, inputs, numInputs, offset);
        for (size_t channel = 0; channel < outputPointers.size(); ++channel)
            outputPointers[channel] = outputFor ((int) channel, outputs, numOutputs, offset);

        callback->audioDeviceIOCallbackWithContext (inputPointers.data(), (int) inputPointers.size(),
                                                    outputPointers.data(), (int) outputPointers.size(), length,
                                                    context);
    }

    // Outputs nobody plays stay silent rather than repeat whatever they held.
    for (int channel = numReportedOutputs; channel < numOutputs && numSamples > 0; ++channel)
        if (outputs[channel] != nullptr)
            juce::FloatVectorOperations::clear (outputs[channel], numSamples);
}

void DeviceChannelGuard::audioDeviceStopped()
{
    started.store (false);
    if (auto* callback = target.load())
        callback->audioDeviceStopped();
}

void DeviceChannelGuard::audioDeviceError (const juce::String& message)
{
    if (auto* callback = target.load())
        callback->audioDeviceError (message);
}
