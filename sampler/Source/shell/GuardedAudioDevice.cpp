/*
 * Forwards the device interface to the wrapped device, except where the guard must have a say.
 * Opening tells the guard which inputs were asked for, starting puts the guard between device and
 * callback, and stopping takes the callback out again. Block size and active channels are answered
 * to match what the guard hands the callback.
 */
#include "GuardedAudioDevice.h"

// The base class is initialised before the members, so the name and type are read while
// deviceToGuard still holds the device.
GuardedAudioDevice::GuardedAudioDevice (std::unique_ptr<juce::AudioIODevice> deviceToGuard)
    : AudioIODevice (deviceToGuard->getName(), deviceToGuard->getTypeName()), device (std::move (deviceToGuard))
{
}

GuardedAudioDevice::~GuardedAudioDevice()
{
    // Stopped while this is still whole: a callback told of the stop may ask it.
    device->close();
}

juce::StringArray GuardedAudioDevice::getOutputChannelNames() { return device->getOutputChannelNames(); }
juce::StringArray GuardedAudioDevice::getInputChannelNames()  { return device->getInputChannelNames(); }
juce::Array<double> GuardedAudioDevice::getAvailableSampleRates() { return device->getAvailableSampleRates(); }
juce::Array<int> GuardedAudioDevice::getAvailableBufferSizes()    { return device->getAvailableBufferSizes(); }
int GuardedAudioDevice::getDefaultBufferSize() { return device->getDefaultBufferSize(); }

juce::String GuardedAudioDevice::open (const juce::BigInteger& inputChannels, const juce::BigInteger& outputChannels,
                                       double sampleRate, int bufferSizeSamples)
{
    // Passed on before opening, so the guard has the new request when a later start builds its
    // input table.
    guard.setRequestedInputs (inputChannels);
    return device->open (inputChannels, outputChannels, sampleRate, bufferSizeSamples);
}

void GuardedAudioDevice::close()  { device->close(); }
bool GuardedAudioDevice::isOpen() { return device->isOpen(); }

void GuardedAudioDevice::start (juce::AudioIODeviceCallback* callback)
{
    // The target must be in place first: starting the device makes it call audioDeviceAboutToStart
    // on the guard, which can only forward it to a target already set.
    guard.setTarget (callback);
    device->start (callback != nullptr ? &guard : nullptr);
}

void GuardedAudioDevice::stop()
{
    // The device stops first, so its audioDeviceStopped call still finds the target; clearing the
    // target earlier would lose that message.
    device->stop();
    guard.setTarget (nullptr);
}

bool GuardedAudioDevice::isPlaying()             { return device->isPlaying(); }
juce::String GuardedAudioDevice::getLastError()  { return device->getLastError(); }

int GuardedAudioDevice::getCurrentBufferSizeSamples()
{
    // The same limit the guard uses for its pieces, so a callback that sizes its buffers from this
    // value gets no longer block.
    return DeviceChannelGuard::limitBlockSize (device->getCurrentBufferSizeSamples());
}

double GuardedAudioDevice::getCurrentSampleRate() { return device->getCurrentSampleRate(); }
int GuardedAudioDevice::getCurrentBitDepth()      { return device->getCurrentBitDepth(); }

// While playing, the channels the callback was started with, which are the ones it gets.
juce::BigInteger GuardedAudioDevice::getActiveOutputChannels() const
{
    juce::BigInteger inputs, outputs;
    return guard.getStartedChannels (inputs, outputs) ? outputs : device->getActiveOutputChannels();
}

juce::BigInteger GuardedAudioDevice::getActiveInputChannels() const
{
    juce::BigInteger inputs, outputs;
    return guard.getStartedChannels (inputs, outputs) ? inputs : device->getActiveInputChannels();
}

int GuardedAudioDevice::getOutputLatencyInSamples() { return device->getOutputLatencyInSamples(); }
int GuardedAudioDevice::getInputLatencyInSamples()  { return device->getInputLatencyInSamples(); }
bool GuardedAudioDevice::hasControlPanel() const    { return device->hasControlPanel(); }
bool GuardedAudioDevice::showControlPanel()         { return device->showControlPanel(); }
bool GuardedAudioDevice::setAudioPreprocessingEnabled (bool shouldBeEnabled)
{
    return device->setAudioPreprocessingEnabled (shouldBeEnabled);
}
int GuardedAudioDevice::getXRunCount() const noexcept { return device->getXRunCount(); }
