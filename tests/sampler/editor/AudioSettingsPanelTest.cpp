// The SETTINGS panel: its list items as texts and ids, and the panel itself on
// JUCE's real standalone holder whose device manager runs a scripted device
// type (inputs "One", "Three" and "Twenty" with that many channels).
#include "AudioSettingsItems.h"
#include "EditorRig.h"
#include "FakeAudioDevices.h"
#include "MinimalAudioSettingsComponent.h"
#include "StandaloneDeviceInputs.h"
#include "StandaloneHolder.h"
#include "TestPlatform.h"

using namespace zolvadeck::settings;

// Id 1 stands for None, 1000 plus the zero-based channel for a mono route, 2000 plus the first
// channel for a pair. Names are trimmed, and a blank one becomes "Input" with its number. The
// third of three channels has no partner, so there is one pair.
TEST (AudioSettingsItems, RouteListsOfferChannelsOneToSixteenWithPairsOnOddChannels)
{
    const juce::StringArray three { "Mic", " ", "Line " };
    EXPECT_EQ (routeItems (three), (std::vector<Item> { { "None", 1 }, { "Mono 1: Mic", 1000 }, { "Mono 2: Input 2", 1001 },
                                                        { "Mono 3: Line", 1002 }, { "Stereo 1-2: Mic / Input 2", 2000 } }));
    EXPECT_EQ (routeItems ({ "Mic" }), (std::vector<Item> { { "None", 1 }, { "Mono 1: Mic", 1000 } }));
    EXPECT_EQ (routeItems ({}), (std::vector<Item> { { "None", 1 } }));

    // The program opens at most 16 inputs: a 20-input device offers 16 mono items and 8 pairs.
    juce::StringArray twenty;
    for (int i = 1; i <= 20; ++i)
        twenty.add ("in " + juce::String (i));
    const auto items = routeItems (twenty);
    // 1 None + 16 mono + 8 pairs = 25. Index 0 is None, so index 16 holds the sixteenth mono item.
    // The last pair starts at zero-based channel 14, hence 2014.
    ASSERT_EQ (items.size(), 25u);
    EXPECT_EQ (items[16], (Item { "Mono 16: in 16", 1015 }));
    EXPECT_EQ (items.back(), (Item { "Stereo 15-16: in 15 / in 16", 2014 }));
}

TEST (AudioSettingsItems, ItemIdsAndRoutesMapBothWays)
{
    struct Case { int input; bool stereo; int id; };
    // Each row is checked in both directions, so a route turned into an id must come back as the
    // same route. Input -1 means no input and maps to None.
    const Case cases[] = { { -1, false, 1 }, { 0, false, 1000 }, { 15, false, 1015 }, { 0, true, 2000 },
                           { 2, true, 2002 }, { 14, true, 2014 } };
    for (const auto& c : cases)
    {
        EXPECT_EQ (routeItemId (c.input, c.stereo), c.id);
        EXPECT_EQ (routeForItemId (c.id).input, c.input) << c.id;
        EXPECT_EQ (routeForItemId (c.id).stereo, c.stereo) << c.id;
    }
    // A stereo route on an even channel maps to an id no list offers.
    EXPECT_EQ (routeItemId (1, true), 2001);
}

TEST (AudioSettingsItems, DeviceRateAndBufferItems)
{
    // An id is the name's position in the given list plus one. The blank name is left out but
    // still counted, so "Out C" gets 3 and not 2.
    EXPECT_EQ (deviceItems ({ "Out A", "", "Out C" }),
               (std::vector<Item> { { "Out A", 1 }, { "Out C", 3 }, { "<< none >>", -1 } }));
    // The id is the rate in whole Hz. 0 is dropped, and 48000.2 rounds to the 48000 already
    // listed, so it adds no second item.
    EXPECT_EQ (sampleRateItems ({ 44100.0, 0.0, 48000.0, 48000.2 }),
               (std::vector<Item> { { "44100 Hz", 44100 }, { "48000 Hz", 48000 } }));
    const std::vector<Item> buffers { { "256 samples (5.3 ms)", 256 }, { "512 samples (10.7 ms)", 512 } };
    // The time is size / rate: 256 / 48000 s = 5.3 ms. Size 0 is dropped, and a rate of 0 gives
    // the same texts as 48000, so nothing is divided by zero.
    EXPECT_EQ (bufferSizeItems ({ 256, 0, 512 }, 48000.0), buffers);
    EXPECT_EQ (bufferSizeItems ({ 256, 0, 512 }, 0.0), buffers);
    EXPECT_EQ (bufferSizeItems ({ 441 }, 44100.0), (std::vector<Item> { { "441 samples (10.0 ms)", 441 } }));
}

namespace zolvadeck
{
struct MinimalAudioSettingsTestAccess
{
    using Panel = MinimalAudioSettingsComponent;
    static juce::ComboBox& output (Panel& p) { return p.outputDeviceBox; }
    static juce::ComboBox& input (Panel& p) { return p.inputDeviceBox; }
    static juce::ComboBox& route (Panel& p, int slot) { return p.slotRouteBoxes[(size_t) slot]; }
    static juce::ComboBox& rate (Panel& p) { return p.sampleRateBox; }
    static juce::ComboBox& buffer (Panel& p) { return p.bufferSizeBox; }
    static juce::ToggleButton& mute (Panel& p) { return p.muteOutputToggle; }
    static juce::TextButton& ok (Panel& p) { return p.okButton; }
    static juce::TextButton& cancel (Panel& p) { return p.cancelButton; }
};
} // namespace zolvadeck

namespace
{
using Panel = zolvadeck::MinimalAudioSettingsComponent;
using PanelAccess = zolvadeck::MinimalAudioSettingsTestAccess;

// Inputs "One", "Three" (the default) and "Twenty" with that many channels,
// the second of them unnamed, and outputs "Out A" and "Out B"; every device
// offers 44100 and 48000 Hz but refuses 44100 Hz.
std::unique_ptr<FakeAudioDeviceType> makeScriptedDeviceType()
{
    using Spec = FakeAudioDeviceType::Spec;
    // 44100 Hz stands in both rate lists, so the panel offers it while opening at that rate fails.
    // The refused setup test relies on this.
    const auto spec = [] (juce::StringArray channelNames, bool isDefault = false)
    {
        Spec result;
        result.channelNames = std::move (channelNames);
        result.sampleRates = { 44100.0, 48000.0 };
        result.refusedRates = { 44100.0 };
        result.bufferSizes = { 128, 256, 512 };
        result.isDefault = isDefault;
        return result;
    };
    // The name at index 1 is empty, so the route lists have to supply "Input 2" themselves.
    const auto inputs = [] (int count)
    {
        juce::StringArray names;
        for (int i = 0; i < count; ++i)
            names.add (i == 1 ? juce::String() : "In " + juce::String (i + 1));
        return names;
    };
    const juce::StringArray stereo { "Left", "Right" };
    // std::map sorts its keys, so the order One, Three, Twenty that the tests expect does not
    // depend on the order written here.
    return std::make_unique<FakeAudioDeviceType> (
        std::map<juce::String, Spec> { { "One", spec (inputs (1)) }, { "Three", spec (inputs (3), true) },
                                       { "Twenty", spec (inputs (20)) } },
        std::map<juce::String, Spec> { { "Out A", spec (stereo) }, { "Out B", spec (stereo) } });
}

// JUCE's standalone holder as the program builds it (16 inputs, 2 outputs),
// switched to the scripted device type, with the slot routes' inputs open.
struct ScriptedHolder
{
    // The order matters: the environment is set before the holder exists, the scripted type is
    // added before it is chosen by name, and the inputs are opened last, so that they open on the
    // scripted device.
    ScriptedHolder()
    {
        // Keep the real JACK type away from any server running on this machine.
        testplatform::setEnvironmentVariable ("JACK_DEFAULT_SERVER", "zolvadeck-settings-test-none");
        testplatform::setEnvironmentVariable ("JACK_NO_START_SERVER", "1");
        holder = std::make_unique<juce::StandalonePluginHolder> (
            &settings, false, juce::String(), nullptr,
            juce::Array<juce::StandalonePluginHolder::PluginInOuts> { juce::StandalonePluginHolder::PluginInOuts { 16, 2 } },
            false);
        holder->deviceManager.addAudioDeviceType (makeScriptedDeviceType());
        holder->deviceManager.setCurrentAudioDeviceType ("Fake", true);
        applyRouteInputChannels (*holder, processor());
    }

    TovaruautosamplerAudioProcessor& processor()
    {
        return *dynamic_cast<TovaruautosamplerAudioProcessor*> (holder->processor.get());
    }

    juce::AudioDeviceManager& devices() { return holder->deviceManager; }

    // The holder does not own these settings but still saves its device state to them while it
    // shuts down. Declared before the holder, they are destroyed after it.
    juce::PropertySet settings;
    std::unique_ptr<juce::StandalonePluginHolder> holder;
};

class SettingsPanel : public ::testing::Test
{
protected:
    SettingsPanel()
    {
        panel = std::make_unique<Panel> (*scripted.holder, processor(), [this] { ++closeRequests; });
        panel->setErrorReporterForTesting ([this] (const juce::String& error) { errors.add (error); });
        panel->setBounds (0, 0, 700, 304);
    }

    TovaruautosamplerAudioProcessor& processor() { return scripted.processor(); }
    juce::AudioDeviceManager::AudioDeviceSetup setup() { return scripted.devices().getAudioDeviceSetup(); }
    juce::BigInteger activeInputs() { return getActiveInputChannels (scripted.devices()); }

    // Picks an item as a user does; the box tells its handler at once.
    static void pick (juce::ComboBox& box, const juce::String& text)
    {
        // Returns right after the first match, because the handler may have rebuilt this box's
        // items during the call. An unknown text fails the test and leaves the selection alone.
        for (int i = 0; i < box.getNumItems(); ++i)
            if (box.getItemText (i) == text)
            {
                box.setSelectedId (box.getItemId (i), juce::sendNotificationSync);
                return;
            }
        ADD_FAILURE() << "no item " << text;
    }

    static std::vector<juce::String> texts (juce::ComboBox& box)
    {
        std::vector<juce::String> result;
        for (int i = 0; i < box.getNumItems(); ++i)
            result.push_back (box.getItemText (i));
        return result;
    }

    static juce::BigInteger channels (int count)
    {
        juce::BigInteger set;
        set.setRange (0, count, true);
        return set;
    }

    static void click (juce::Button& button)
    {
        // triggerClick posts the click as a message, so the queue is run until it is empty. The
        // cap of 1000 ends the loop if messages keep posting new ones.
        button.triggerClick();
        for (int i = 0; i < 1000 && juce::dispatchNextMessageOnSystemQueue (true); ++i) {}
    }

    // Members are built in this order and destroyed in reverse: JUCE's message system comes up
    // first and goes last, and the panel goes before the holder it was given.
    juce::ScopedJuceInitialiser_GUI juceInitialiser;
    ScriptedHolder scripted;
    std::unique_ptr<Panel> panel;
    int closeRequests = 0;
    juce::StringArray errors;
};
} // namespace

TEST_F (SettingsPanel, ListsTheDevicesRoutesRatesAndBuffersOfTheOpenDevice)
{
    // JUCE's holder has an input mute of its own, which would feed silence to the processor, so it
    // has to be off here.
    EXPECT_FALSE ((bool) scripted.holder->getMuteInputValue().getValue());
    EXPECT_EQ (texts (PanelAccess::output (*panel)), (std::vector<juce::String> { "Out A", "Out B", "<< none >>" }));
    EXPECT_EQ (PanelAccess::output (*panel).getText(), "Out A");
    EXPECT_EQ (texts (PanelAccess::input (*panel)), (std::vector<juce::String> { "One", "Three", "Twenty", "<< none >>" }));
    EXPECT_EQ (PanelAccess::input (*panel).getText(), "Three");

    EXPECT_EQ (texts (PanelAccess::route (*panel, 0)),
               (std::vector<juce::String> { "None", "Mono 1: In 1", "Mono 2: Input 2", "Mono 3: In 3", "Stereo 1-2: In 1 / Input 2" }));
    // Slot 0 starts on mono input 0 (id 1000) and slot 4 on None (id 1). A slot without a route
    // stays enabled, so that it can be given one.
    EXPECT_EQ (PanelAccess::route (*panel, 0).getSelectedId(), 1000);
    EXPECT_EQ (PanelAccess::route (*panel, 4).getSelectedId(), 1);
    EXPECT_TRUE (PanelAccess::route (*panel, 4).isEnabled());

    EXPECT_EQ (texts (PanelAccess::rate (*panel)), (std::vector<juce::String> { "44100 Hz", "48000 Hz" }));
    EXPECT_EQ (PanelAccess::rate (*panel).getSelectedId(), 48000);
    EXPECT_EQ (PanelAccess::buffer (*panel).getText(), "256 samples (5.3 ms)");

    // One input channel offers no pair.
    pick (PanelAccess::input (*panel), "One");
    EXPECT_EQ (setup().inputDeviceName, "One");
    EXPECT_EQ (texts (PanelAccess::route (*panel, 1)), (std::vector<juce::String> { "None", "Mono 1: In 1" }));
}

TEST_F (SettingsPanel, RoutingASlotToAPairOpensEveryInputUpToIt)
{
    pick (PanelAccess::input (*panel), "Twenty");
    EXPECT_EQ (PanelAccess::route (*panel, 0).getNumItems(), 25);
    pick (PanelAccess::route (*panel, 0), "Stereo 3-4: In 3 / In 4");

    const auto info = processor().getSlotInfo (0);
    // Stereo 3-4 is zero-based input 2 with the one after it. Inputs 0 and 1 open as well,
    // although the pair does not use them, so four are active and not two.
    EXPECT_EQ (info.input, 2);
    EXPECT_TRUE (info.stereo);
    EXPECT_EQ (activeInputs(), channels (4));
    EXPECT_EQ (processor().getChannelLayout().numChannels[0], 2);
    EXPECT_EQ (PanelAccess::route (*panel, 0).getSelectedId(), 2002);
}

TEST_F (SettingsPanel, CancelRestoresTheOpeningSetupAndMuteButKeepsRoutesWithTheirInputsOpen)
{
    // One input is open at the start, for slot 0. Cancel must not go back to this count once slot
    // 1 uses input 2.
    ASSERT_EQ (activeInputs(), channels (1));
    pick (PanelAccess::output (*panel), "Out B");
    pick (PanelAccess::buffer (*panel), "512 samples (10.7 ms)");
    click (PanelAccess::mute (*panel));
    EXPECT_TRUE (processor().muteOutput.load());
    pick (PanelAccess::route (*panel, 1), "Mono 3: In 3");
    EXPECT_EQ (activeInputs(), channels (3));

    click (PanelAccess::cancel (*panel));
    EXPECT_EQ (closeRequests, 1);
    EXPECT_EQ (setup().outputDeviceName, "Out A");
    EXPECT_EQ (setup().bufferSize, 256);
    EXPECT_FALSE (processor().muteOutput.load());
    EXPECT_EQ (processor().getSlotInfo (1).input, 2);
    // The route chosen meanwhile still hears its input.
    EXPECT_EQ (activeInputs(), channels (3));
    // Two mono routes make two channels in the layout although three inputs are open: input 1 is
    // open but routed to no slot.
    EXPECT_EQ (processor().getChannelLayout().totalChannels, 2);
    // Cancel also stores the restored setup, so "Out B" does not stay in the settings. getXmlValue
    // gives null when nothing is stored, hence the assert before the use.
    const auto saved = scripted.settings.getXmlValue ("audioSetup");
    ASSERT_NE (saved, nullptr);
    EXPECT_EQ (saved->getStringAttribute ("audioOutputDeviceName"), "Out A");
}

TEST_F (SettingsPanel, OkSavesTheDeviceStateAsItIs)
{
    // Gives -1 while no setup is stored. The check before the click shows that picking a buffer
    // size does not save it, so the 128 found afterwards comes from OK.
    const auto savedBufferSize = [this]
    {
        const auto saved = scripted.settings.getXmlValue ("audioSetup");
        return saved != nullptr ? saved->getIntAttribute ("audioDeviceBufferSize") : -1;
    };
    pick (PanelAccess::buffer (*panel), "128 samples (2.7 ms)");
    EXPECT_NE (savedBufferSize(), 128);
    click (PanelAccess::ok (*panel));
    EXPECT_EQ (closeRequests, 1);
    EXPECT_EQ (setup().bufferSize, 128);
    EXPECT_EQ (savedBufferSize(), 128);
}

TEST_F (SettingsPanel, NoInputDeviceLeavesOnlyNoneWhileTheSlotsKeepTheirRoutes)
{
    pick (PanelAccess::input (*panel), "<< none >>");
    EXPECT_TRUE (setup().inputDeviceName.isEmpty());
    for (int slot = 0; slot < 5; ++slot)
    {
        EXPECT_EQ (texts (PanelAccess::route (*panel, slot)), (std::vector<juce::String> { "None" })) << slot;
        EXPECT_FALSE (PanelAccess::route (*panel, slot).isEnabled()) << slot;
    }
    // The box showing None is a matter of the list: in the processor, slot 0 still has input 0.
    EXPECT_EQ (processor().getSlotInfo (0).input, 0);
    EXPECT_TRUE (activeInputs().isZero());
}

TEST_F (SettingsPanel, ARefusedSetupIsReportedAndTheListsShowWhatIsInForce)
{
    // The refusal leaves no device open, so the rate and route boxes have nothing to offer and are
    // disabled. The panel reports the error once and stays open.
    pick (PanelAccess::rate (*panel), "44100 Hz");
    EXPECT_EQ (errors, juce::StringArray { "44100 Hz refused" });
    EXPECT_EQ (closeRequests, 0);
    EXPECT_EQ (scripted.devices().getCurrentAudioDevice(), nullptr);
    EXPECT_FALSE (PanelAccess::rate (*panel).isEnabled());
    EXPECT_FALSE (PanelAccess::route (*panel, 0).isEnabled());
}

TEST_F (EditorRig, SettingsOpensOnceOverTheAboutOverlayAndClosesOnALaterTurn)
{
    // Without a standalone window there is no holder, and nothing opens.
    Access::openSettings (editor());
    EXPECT_EQ (Access::settingsPanel (editor()), nullptr);

    // This local holder is destroyed before the editor, which belongs to the fixture, so the panel
    // using it must have closed by the end of the test.
    ScriptedHolder scripted;
    Access::openAbout (editor());
    Access::openSettingsPanel (editor(), *scripted.holder);
    auto* panel = Access::settingsPanel (editor());
    ASSERT_NE (panel, nullptr);
    EXPECT_FALSE (Access::aboutShown (editor()));
    EXPECT_EQ (panel->getBounds(), editor().getLocalBounds());
    Access::openSettings (editor());
    EXPECT_EQ (Access::settingsPanel (editor()), panel);

    // OK is found by position, second from the end of the panel's children. The text check catches
    // a changed order.
    auto* ok = dynamic_cast<juce::TextButton*> (panel->getChildComponent (panel->getNumChildComponents() - 2));
    ASSERT_TRUE (ok != nullptr && ok->getButtonText() == "OK");
    // Runs the handler directly, without the message queue. The panel must outlive this call,
    // because deleting it would destroy the button whose handler is still running. It goes when
    // the pending messages run, and from then on the panel pointer must not be followed.
    ok->onClick();
    EXPECT_EQ (Access::settingsPanel (editor()), panel);
    runPendingMessages();
    EXPECT_EQ (Access::settingsPanel (editor()), nullptr);
}
