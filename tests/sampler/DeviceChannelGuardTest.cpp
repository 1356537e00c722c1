// Devices that hand their callback other channels or blocks than they report:
// the guard gives the callback exactly what the device reported at its start,
// with the passed channels where they belong, silence for missing or null
// inputs, scratch for missing or null outputs, and blocks cut to its size.
#include "GuardedAudioDevice.h"
#include "GuardedDeviceStart.h"
#include "GuardedDeviceType.h"
#include "StandaloneHolder.h"

#include <gtest/gtest.h>
#include <array>
#include <cstdlib>

namespace
{
// Sample i of the device's passed input p.
float inputSample (int passedInput, int i) { return (float) (passedInput + 1) * 1000.0f + (float) i; }

// A device that reports the channels and block size it is told to, whatever
// it was opened with, and runs its callback only when a test delivers a block.
class ScriptedDevice final : public juce::AudioIODevice
{
public:
    ScriptedDevice (juce::BigInteger inputs, juce::BigInteger outputs, int blockSize)
        : AudioIODevice ("Scripted", "Scripted"), reportedInputs (inputs), reportedOutputs (outputs),
          reportedBlockSize (blockSize)
    {
    }

    ~ScriptedDevice() override { close(); }

    // Runs the callback on one block of the device's own buffers (see DeviceBuffers).
    void deliver (const float* const* passedInputs, int numPassedInputs, float* const* passedOutputs,
                  int numPassedOutputs, int numSamples)
    {
        if (callback != nullptr)
            callback->audioDeviceIOCallbackWithContext (passedInputs, numPassedInputs, passedOutputs, numPassedOutputs,
                                                        numSamples, {});
    }

    juce::StringArray getOutputChannelNames() override { return { "L", "R", "3", "4" }; }
    juce::StringArray getInputChannelNames() override { return { "1", "2", "3", "4" }; }
    juce::Array<double> getAvailableSampleRates() override { return { 48000.0 }; }
    juce::Array<int> getAvailableBufferSizes() override { return { reportedBlockSize }; }
    int getDefaultBufferSize() override { return reportedBlockSize; }
    juce::String open (const juce::BigInteger&, const juce::BigInteger&, double, int) override
    {
        opened = true;
        return {};
    }
    void close() override
    {
        stop();
        opened = false;
    }
    bool isOpen() override { return opened; }
    void start (juce::AudioIODeviceCallback* newCallback) override
    {
        callback = newCallback;
        if (callback != nullptr)
            callback->audioDeviceAboutToStart (this);
    }
    void stop() override
    {
        if (auto* old = std::exchange (callback, nullptr))
            old->audioDeviceStopped();
    }
    bool isPlaying() override { return callback != nullptr; }
    juce::String getLastError() override { return {}; }
    int getCurrentBufferSizeSamples() override { return reportedBlockSize; }
    double getCurrentSampleRate() override { return 48000.0; }
    int getCurrentBitDepth() override { return 32; }
    juce::BigInteger getActiveOutputChannels() const override { return reportedOutputs; }
    juce::BigInteger getActiveInputChannels() const override { return reportedInputs; }
    int getOutputLatencyInSamples() override { return 0; }
    int getInputLatencyInSamples() override { return 0; }

private:
    const juce::BigInteger reportedInputs, reportedOutputs;
    const int reportedBlockSize;
    bool opened = false;
    juce::AudioIODeviceCallback* callback = nullptr;
};

juce::BigInteger channels (std::initializer_list<int> list)
{
    juce::BigInteger set;
    for (auto channel : list)
        set.setBit (channel);
    return set;
}

// The device's buffers for a block: passed inputs hold inputSample, passed
// outputs hold 7; null where asked; after the passed ones, wild pointers.
struct DeviceBuffers
{
    DeviceBuffers (int numInputs, int numOutputs, int numSamples, std::vector<int> nullInputs = {},
                   std::vector<int> nullOutputs = {})
        : inputData ((size_t) juce::jmax (0, numInputs)), outputData ((size_t) juce::jmax (0, numOutputs))
    {
        const auto* wild = reinterpret_cast<const float*> (std::uintptr_t { 0x10 });
        inputs.fill (wild);
        outputs.fill (const_cast<float*> (wild));
        for (int p = 0; p < numInputs; ++p)
        {
            for (int i = 0; i < numSamples; ++i)
                inputData[(size_t) p].push_back (inputSample (p, i));
            const auto isNull = std::find (nullInputs.begin(), nullInputs.end(), p) != nullInputs.end();
            inputs[(size_t) p] = isNull ? nullptr : inputData[(size_t) p].data();
        }
        for (int p = 0; p < numOutputs; ++p)
        {
            outputData[(size_t) p].assign ((size_t) juce::jmax (0, numSamples), 7.0f);
            const auto isNull = std::find (nullOutputs.begin(), nullOutputs.end(), p) != nullOutputs.end();
            outputs[(size_t) p] = isNull ? nullptr : outputData[(size_t) p].data();
        }
    }

    std::vector<std::vector<float>> inputData, outputData;
    std::array<const float*, 8> inputs;
    std::array<float*, 8> outputs;
};

// Plays the device as a player would: checks each block against what the device
// reported at the start, reads every sample of every input (so a short or wild
// buffer trips the address sanitizer) and writes -(channel + 1) to every output.
class RecordingCallback final : public juce::AudioIODeviceCallback
{
public:
    void audioDeviceAboutToStart (juce::AudioIODevice* device) override
    {
        numInputs = device->getActiveInputChannels().countNumberOfSetBits();
        numOutputs = device->getActiveOutputChannels().countNumberOfSetBits();
        blockSize = device->getCurrentBufferSizeSamples();
        received.assign ((size_t) numInputs, {});
    }

    void audioDeviceIOCallbackWithContext (const float* const* inputs, int numIns, float* const* outputs, int numOuts,
                                           int numSamples, const juce::AudioIODeviceCallbackContext&) override
    {
        ++blocks;
        EXPECT_EQ (numIns, numInputs);
        EXPECT_EQ (numOuts, numOutputs);
        EXPECT_GE (numSamples, 1);
        EXPECT_LE (numSamples, blockSize);
        for (int c = 0; c < numIns; ++c)
            received[(size_t) c].insert (received[(size_t) c].end(), inputs[c], inputs[c] + numSamples);
        for (int c = 0; c < numOuts; ++c)
            std::fill (outputs[c], outputs[c] + numSamples, -(float) (c + 1));
    }

    void audioDeviceStopped() override {}

    int numInputs = -1, numOutputs = -1, blockSize = 0, blocks = 0;
    std::vector<std::vector<float>> received;
};

struct GuardCase
{
    const char* name;
    juce::BigInteger reportedInputs, requestedInputs, reportedOutputs;
    int reportedBlockSize;
    int passedInputs, passedOutputs;
    std::vector<int> nullInputs, nullOutputs;
    int numSamples;
    // Per reported input, the passed input it must carry (-1: silence).
    std::vector<int> expectedSources;
    // Per passed output: the value it must end with (7: untouched).
    std::vector<float> expectedOutputs;
    int expectedBlocks;
};

TEST (DeviceChannelGuard, HandsTheCallbackExactlyWhatTheDeviceReportedAtItsStart)
{
    const GuardCase cases[] = {
        // A device that must run two inputs, asked for the first: it reports both, passes one.
        { "runs more inputs than asked", channels ({ 0, 1 }), channels ({ 0 }), channels ({ 0, 1 }), 256, 1, 2, {}, {},
          256, { 0, -1 }, { -1.0f, -2.0f }, 1 },
        // ... asked for the second only: the one it passes is the second.
        { "asked for the second input only", channels ({ 0, 1 }), channels ({ 1 }), channels ({ 0, 1 }), 256, 1, 2, {},
          {}, 256, { -1, 0 }, { -1.0f, -2.0f }, 1 },
        { "fewer inputs passed than reported or asked", channels ({ 0, 1, 2, 3 }), channels ({ 0, 1, 2, 3 }),
          channels ({ 0 }), 128, 2, 1, {}, {}, 100, { 0, 1, -1, -1 }, { -1.0f }, 1 },
        { "null inputs and outputs", channels ({ 0, 1, 2 }), channels ({ 0, 1, 2 }), channels ({ 0, 1 }), 64, 3, 2,
          { 1 }, { 0 }, 64, { 0, -1, 2 }, { 7.0f, -2.0f }, 1 },
        { "no input list at all", channels ({ 0, 1 }), channels ({ 0, 1 }), channels ({ 0, 1 }), 64, -1, 2, {}, {}, 64,
          { -1, -1 }, { -1.0f, -2.0f }, 1 },
        // More channels passed than reported: the extra inputs are unused, the extra outputs silenced.
        { "more channels passed than reported", channels ({ 0 }), channels ({ 0 }), channels ({ 0 }), 64, 3, 3, {}, {},
          64, { 0 }, { -1.0f, 0.0f, 0.0f }, 1 },
        { "block longer than reported", channels ({ 0, 1 }), channels ({ 0, 1 }), channels ({ 0, 1 }), 64, 2, 2, {}, {},
          1000, { 0, 1 }, { -1.0f, -2.0f }, 16 },
        { "odd block of an odd reported size", channels ({ 0, 1 }), channels ({ 0, 1 }), channels ({ 0, 1 }), 37, 2, 2,
          {}, {}, 100, { 0, 1 }, { -1.0f, -2.0f }, 3 },
        { "no reported block size", channels ({ 0 }), channels ({ 0 }), channels ({ 0 }), 0, 1, 1, {}, {}, 5, { 0 },
          { -1.0f }, 5 },
        { "a reported block size beyond reason", channels ({ 0 }), channels ({ 0 }), channels ({ 0 }), 1 << 30, 1, 1, {},
          {}, 20000, { 0 }, { -1.0f }, 2 },
        { "empty block", channels ({ 0 }), channels ({ 0 }), channels ({ 0 }), 64, 1, 1, {}, {}, 0, { 0 }, {}, 0 },
        { "no outputs reported", channels ({ 0 }), channels ({ 0 }), {}, 64, 1, 2, {}, {}, 64, { 0 }, { 0.0f, 0.0f },
          1 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        auto scripted = std::make_unique<ScriptedDevice> (c.reportedInputs, c.reportedOutputs, c.reportedBlockSize);
        auto* device = scripted.get();
        GuardedAudioDevice guarded (std::move (scripted));
        RecordingCallback player;
        ASSERT_TRUE (guarded.open (c.requestedInputs, c.reportedOutputs, 48000.0, c.reportedBlockSize).isEmpty());
        guarded.start (&player);

        DeviceBuffers buffers (c.passedInputs, c.passedOutputs, c.numSamples, c.nullInputs, c.nullOutputs);
        // A negative count stands for a device passing no list but claiming two inputs.
        device->deliver (c.passedInputs < 0 ? nullptr : buffers.inputs.data(), c.passedInputs < 0 ? 2 : c.passedInputs,
                         buffers.outputs.data(), c.passedOutputs, c.numSamples);
        guarded.stop();

        EXPECT_EQ (player.blocks, c.expectedBlocks);
        ASSERT_EQ (player.received.size(), c.expectedSources.size());
        for (size_t channel = 0; channel < c.expectedSources.size(); ++channel)
        {
            const auto source = c.expectedSources[channel];
            ASSERT_EQ (player.received[channel].size(), (size_t) c.numSamples) << "input " << channel;
            for (int i = 0; i < c.numSamples; ++i)
                ASSERT_EQ (player.received[channel][(size_t) i], source < 0 ? 0.0f : inputSample (source, i))
                    << "input " << channel << " sample " << i;
        }
        for (size_t output = 0; output < c.expectedOutputs.size(); ++output)
            for (auto sample : buffers.outputData[output])
                ASSERT_EQ (sample, c.expectedOutputs[output]) << "output " << output;
    }
}

// A one-device type for the holder's manager.
class ScriptedDeviceType final : public juce::AudioIODeviceType
{
public:
    ScriptedDeviceType() : AudioIODeviceType ("Scripted") {}
    void scanForDevices() override {}
    juce::StringArray getDeviceNames (bool) const override { return { "Scripted" }; }
    int getDefaultDeviceIndex (bool) const override { return 0; }
    int getIndexOfDevice (juce::AudioIODevice* device, bool) const override
    {
        return dynamic_cast<ScriptedDevice*> (device) != nullptr ? 0 : -1;
    }
    bool hasSeparateInputsAndOutputs() const override { return false; }
    juce::AudioIODevice* createDevice (const juce::String&, const juce::String&) override
    {
        // Like a device that must run two inputs: it reports both whatever was asked.
        return new ScriptedDevice (channels ({ 0, 1 }), channels ({ 0, 1 }), 256);
    }
};

// JUCE's standalone holder as the program builds it (16 inputs, 2 outputs), its
// device opened with one input on a device that runs and reports two but passes
// one, as a sound server's ALSA device does: every block size plays through.
TEST (DeviceChannelGuard, TheStandaloneHolderPlaysADeviceThatReportsMoreInputsThanItPasses)
{
   #ifndef _WIN32
    // The platform types the holder scans must not reach a server running on this machine.
    setenv ("JACK_DEFAULT_SERVER", "zolvadeck-guard-test-none", 1);
    setenv ("JACK_NO_START_SERVER", "1", 1);
   #endif
    const juce::ScopedJuceInitialiser_GUI juceInitialiser;
    juce::PropertySet settings;
    std::unique_ptr<juce::StandalonePluginHolder> holder;
    {
        const zolvadeck::devicestart::NoDeviceWhileBuilding noDevice (settings);
        holder = std::make_unique<juce::StandalonePluginHolder> (
            &settings, false, juce::String(), nullptr,
            juce::Array<juce::StandalonePluginHolder::PluginInOuts> { juce::StandalonePluginHolder::PluginInOuts { 16, 2 } },
            false);
    }
    EXPECT_EQ (holder->deviceManager.getCurrentAudioDevice(), nullptr) << "the holder opened a device while built";
    EXPECT_FALSE (settings.containsKey ("audioSetup"));

    // The program plays its input (the holder mutes it by default, feeding silence instead); the
    // holder hears of the value by message, told here at once.
    holder->getMuteInputValue().setValue (false);
    holder->valueChanged (holder->getMuteInputValue());

    auto& devices = holder->deviceManager;
    devices.addAudioDeviceType (std::make_unique<GuardedDeviceType> (std::make_unique<ScriptedDeviceType>()));
    devices.setCurrentAudioDeviceType ("Scripted", true);
    auto setup = devices.getAudioDeviceSetup();
    setup.inputDeviceName = setup.outputDeviceName = "Scripted";
    setup.inputChannels = channels ({ 0 });
    setup.useDefaultInputChannels = false;
    ASSERT_TRUE (devices.setAudioDeviceSetup (setup, true).isEmpty());

    auto* guarded = dynamic_cast<GuardedAudioDevice*> (devices.getCurrentAudioDevice());
    ASSERT_NE (guarded, nullptr);
    auto& device = dynamic_cast<ScriptedDevice&> (guarded->getGuardedDevice());
    ASSERT_TRUE (device.isPlaying());

    for (const auto numSamples : { 256, 1, 37, 255, 1000, 4096 })
    {
        DeviceBuffers buffers (1, 2, numSamples);
        device.deliver (buffers.inputs.data(), 1, buffers.outputs.data(), 2, numSamples);
    }
    holder = nullptr;
}
} // namespace
