// A preset's audio setup on a real device manager whose device type opens
// devices without hardware: the element written, the element applied with
// its fall-backs, the device signature, and the routes a device cannot serve.
#include "../SamplerRig.h"
#include "AudioSetupElement.h"
#include "FakeAudioDevices.h"

namespace
{
namespace audiosetup = zolvadeck::audiosetup;
using Spec = FakeAudioDeviceType::Spec;

class AudioSetup : public ::testing::Test
{
protected:
    AudioSetup()
    {
        // Interface A has 4 inputs and Interface B has 8. "Busy In" is listed, but opening it
        // fails with the text given, so it stands for a device that exists and still cannot be
        // used.
        deviceManager.addAudioDeviceType (std::make_unique<FakeAudioDeviceType> (
            std::map<juce::String, Spec> { { "Interface A", { 4, {} } }, { "Interface B", { 8, {} } },
                                           { "Busy In", { 2, "device busy" } } },
            std::map<juce::String, Spec> { { "Interface A", { 2, {} } }, { "Interface B", { 2, {} } } }));

        juce::AudioDeviceManager::AudioDeviceSetup setup;
        setup.inputDeviceName = setup.outputDeviceName = "Interface A";
        setup.sampleRate = 48000.0;
        setup.bufferSize = 256;
        // Left at true, this flag would make JUCE ignore the mask below and open its default
        // inputs.
        setup.useDefaultInputChannels = false;
        setup.inputChannels.setRange (0, 2, true);
        // An empty string means success. EXPECT is used because googletest's ASSERT macros return
        // from the function and cannot be used in a constructor.
        EXPECT_EQ (deviceManager.initialise (16, 2, nullptr, false, {}, &setup), "");
    }

    juce::AudioDeviceManager::AudioDeviceSetup current() const { return deviceManager.getAudioDeviceSetup(); }

    std::unique_ptr<juce::XmlElement> element (const juce::String& attributes)
    {
        // attributes is raw XML text, and parseXML gives null for malformed text. An empty string
        // gives an element without attributes.
        return juce::parseXML ("<AUDIO_SETUP " + attributes + "/>");
    }

    SamplerRig rig;
    juce::AudioDeviceManager deviceManager;
};
} // namespace

TEST_F (AudioSetup, ElementHoldsTheDeviceSetupAndTheOutputMute)
{
    const auto e = audiosetup::createElement (&deviceManager, true);
    // The channel indices are zero-based and name the active inputs, two of the device's four. The
    // mute argument goes to outputMuted while muteInput stays 0. Without a device manager the
    // element is bare, and even the mute passed in is left out.
    EXPECT_EQ (e->toString (juce::XmlElement::TextFormat().singleLine().withoutHeader()),
               "<AUDIO_SETUP inputDevice=\"Interface A\" outputDevice=\"Interface A\" sampleRate=\"48000.0\" "
               "bufferSize=\"256\" muteInput=\"0\" outputMuted=\"1\"><INPUT_CHANNELS><CHANNEL index=\"0\"/>"
               "<CHANNEL index=\"1\"/></INPUT_CHANNELS></AUDIO_SETUP>");

    EXPECT_EQ (audiosetup::createElement (&deviceManager, false)->getStringAttribute ("outputMuted"), "0");
    EXPECT_EQ (audiosetup::createElement (nullptr, true)->toString (juce::XmlElement::TextFormat().singleLine().withoutHeader()),
               "<AUDIO_SETUP/>");
}

TEST_F (AudioSetup, ApplyingTakesWhatTheDeviceCanServeAndNamesWhatItCannot)
{
    // Empty input and output names mean that no device is open afterwards. rate and buffer are
    // compared just for rows that expect no messages.
    struct Case
    {
        const char* attributes;
        std::vector<juce::String> messages;
        juce::String input, output;
        double rate;
        int buffer;
        bool muted;
    };
    // A name that is not listed leaves the current device in place, and case matters: "interface
    // b" is not "Interface B". The rejected numbers include the nearest whole ones outside the
    // limits, 7999 and 768001 Hz, 15 and 8193 samples. 1e309 is more than a double can hold,
    // 99999999999 more than a 32-bit int.
    const std::vector<Case> cases {
        { "", {}, "Interface A", "Interface A", 48000.0, 256, false },
        { "inputDevice=\"Interface B\" outputDevice=\"Interface B\" sampleRate=\"96000.0\" bufferSize=\"512\"", {},
          "Interface B", "Interface B", 96000.0, 512, false },
        { "outputDevice=\"Studio 9\"", { "Output device unavailable: Studio 9" }, "Interface A", "Interface A", 48000.0, 256, false },
        { "inputDevice=\"interface b\"", { "Input device unavailable: interface b" }, "Interface A", "Interface A", 48000.0, 256, false },
        // A device that fails to open leaves none open.
        { "outputDevice=\"Gone\" inputDevice=\"Busy In\"",
          { "Output device unavailable: Gone", "Audio setup fallback: device busy" }, "", "", 48000.0, 256, false },
        // Only finite rates of 8 kHz to 768 kHz and buffers of 16 to 8192 replace the current ones.
        { "sampleRate=\"0\" bufferSize=\"0\"", {}, "Interface A", "Interface A", 48000.0, 256, false },
        { "sampleRate=\"nan\" bufferSize=\"abc\"", {}, "Interface A", "Interface A", 48000.0, 256, false },
        { "sampleRate=\"inf\" bufferSize=\"8193\"", {}, "Interface A", "Interface A", 48000.0, 256, false },
        { "sampleRate=\"1e309\" bufferSize=\"15\"", {}, "Interface A", "Interface A", 48000.0, 256, false },
        { "sampleRate=\"7999\" bufferSize=\"-256\"", {}, "Interface A", "Interface A", 48000.0, 256, false },
        { "sampleRate=\"768001\" bufferSize=\"99999999999\"", {}, "Interface A", "Interface A", 48000.0, 256, false },
        { "sampleRate=\"44100\" bufferSize=\"1024\"", {}, "Interface A", "Interface A", 44100.0, 1024, false },
        // The output mute: "outputMuted", else "muteInput", else off.
        { "muteInput=\"1\"", {}, "Interface A", "Interface A", 48000.0, 256, true },
        { "muteInput=\"1\" outputMuted=\"0\"", {}, "Interface A", "Interface A", 48000.0, 256, false },
        { "outputMuted=\"1\"", {}, "Interface A", "Interface A", 48000.0, 256, true },
    };

    for (const auto& c : cases)
    {
        // Each row starts from the same setup, because the row before may have switched the device
        // or left none open.
        juce::AudioDeviceManager::AudioDeviceSetup start;
        start.inputDeviceName = start.outputDeviceName = "Interface A";
        start.sampleRate = 48000.0;
        start.bufferSize = 256;
        start.useDefaultInputChannels = false;
        start.inputChannels.setRange (0, 2, true);
        ASSERT_EQ (deviceManager.setAudioDeviceSetup (start, true), "");
        // Starts from the opposite of the expected mute, so a row passes only if applyElement sets
        // it. The first row begins muted and has to end unmuted.
        rig.processor.muteOutput = ! c.muted;

        juce::StringArray messages;
        audiosetup::applyElement (deviceManager, rig.processor, *element (c.attributes), messages);

        const auto setup = current();
        EXPECT_EQ (std::vector<juce::String> (messages.begin(), messages.end()), c.messages) << c.attributes;
        EXPECT_EQ (setup.inputDeviceName, c.input) << c.attributes;
        EXPECT_EQ (setup.outputDeviceName, c.output) << c.attributes;
        if (c.messages.empty())
        {
            EXPECT_EQ (setup.sampleRate, c.rate) << c.attributes;
            EXPECT_EQ (setup.bufferSize, c.buffer) << c.attributes;
        }
        EXPECT_EQ (rig.processor.muteOutput.load(), c.muted) << c.attributes;
    }
}

TEST_F (AudioSetup, ApplyingHandsTheOpenInputsToTheProcessor)
{
    // The map is emptied first, so that the entries checked below come from applyElement. Inputs 0
    // and 1 are open and map to themselves; input 2 is closed and gets -1. The element changes the
    // buffer size alone, and the inputs are still handed over.
    rig.processor.setInputChannelMap ({});
    juce::StringArray messages;
    audiosetup::applyElement (deviceManager, rig.processor, *element ("bufferSize=\"128\""), messages);

    EXPECT_EQ (rig.processor.inputChannelMap[0].get(), 0);
    EXPECT_EQ (rig.processor.inputChannelMap[1].get(), 1);
    EXPECT_EQ (rig.processor.inputChannelMap[2].get(), -1);
}

TEST_F (AudioSetup, SignatureNamesDevicesRateBufferAndActiveInputs)
{
    const auto before = audiosetup::deviceSignature (&deviceManager);
    // The last field has 16 digits with channel 0 on the left, so inputs 0 and 1 give two ones and
    // fourteen zeros. The rate goes through juce::String so that both sides format it alike.
    EXPECT_EQ (before, "Interface A|Interface A|" + juce::String (48000.0) + "|256|1100000000000000");
    EXPECT_EQ (audiosetup::deviceSignature (&deviceManager), before);
    EXPECT_EQ (audiosetup::deviceSignature (nullptr), "");

    auto setup = current();
    setup.inputChannels.setBit (3);
    deviceManager.setAudioDeviceSetup (setup, true);
    EXPECT_EQ (audiosetup::deviceSignature (&deviceManager).getLastCharacters (16), "1101000000000000");

    setup.bufferSize = 512;
    deviceManager.setAudioDeviceSetup (setup, true);
    EXPECT_TRUE (audiosetup::deviceSignature (&deviceManager).contains ("|512|"));

    // With no device open, the setup's chosen inputs count.
    deviceManager.closeAudioDevice();
    // The two functions differ here: the count asks the open device and falls to 0, while the
    // signature keeps its mask.
    EXPECT_EQ (audiosetup::openDeviceInputCount (&deviceManager), 0);
    EXPECT_EQ (audiosetup::deviceSignature (&deviceManager).getLastCharacters (16), "1101000000000000");
}

TEST_F (AudioSetup, RoutesTheDeviceCannotServeBecomeNone)
{
    auto& processor = rig.processor;
    struct Route { int input; bool stereo; int inputAfter; };
    // A route fits if its last input is below 4. Mono 3 stays, but a pair from 3 would need input
    // 4 and is cleared; a pair from 2 uses 2 and 3 and stays.
    const std::array<Route, 5> routes { { { 0, false, 0 }, { 3, false, 3 }, { 7, false, -1 }, { 3, true, -1 }, { 2, true, 2 } } };

    for (int slot = 0; slot < 5; ++slot)
        processor.setSlotInput (slot, routes[(size_t) slot].input, routes[(size_t) slot].stereo);

    // Counts the device's four inputs and not the two active ones, or the routes to inputs 2 and 3
    // would be cleared as well.
    EXPECT_EQ (audiosetup::openDeviceInputCount (&deviceManager), 4);
    juce::StringArray messages;
    audiosetup::clearUnavailableRoutes (processor, audiosetup::openDeviceInputCount (&deviceManager), messages);

    for (int slot = 0; slot < 5; ++slot)
        EXPECT_EQ (processor.getSlotInfo (slot).input, routes[(size_t) slot].inputAfter) << slot;
    EXPECT_EQ (messages, juce::StringArray (processor.getSlotInfo (2).name + " input unavailable -> None",
                                            processor.getSlotInfo (3).name + " input unavailable -> None"));

    // No device: every routed slot is cleared.
    messages.clear();
    audiosetup::clearUnavailableRoutes (processor, 0, messages);
    // Slots 2 and 3 are None already and give no second message, which leaves slots 0, 1 and 4.
    EXPECT_EQ (messages.size(), 3);
    for (int slot = 0; slot < 5; ++slot)
        EXPECT_FALSE (processor.getSlotInfo (slot).hasInput) << slot;
}

TEST (AudioSetupNotice, OneOrTwoLinesShowAsTheyAreMoreGiveOneSentence)
{
    const juce::String sentence ("Some preset audio routes are unavailable. Missing routes were set to None.");
    // Up to two messages are shown in full, joined by a line break. With three, the fixed sentence
    // replaces them all.
    EXPECT_EQ (audiosetup::fallbackNoticeText (juce::StringArray ("Output device unavailable: X")),
               "Output device unavailable: X");
    EXPECT_EQ (audiosetup::fallbackNoticeText (juce::StringArray ("a", "b")), "a\nb");
    EXPECT_EQ (audiosetup::fallbackNoticeText (juce::StringArray ("a", "b", "c")), sentence);
}
