/*
 * Builds the audio settings panel and keeps its boxes in step with the device manager. A choice in
 * a device, rate, size or route box changes a fresh copy of the current setup, which applySetup
 * hands to the manager; the inputs then open are passed to the processor and all the lists are
 * refilled. Changes announced by the manager end in the same push and refill. The updatingControls
 * flag keeps a refill from counting as a choice. The setup and output mute captured at
 * construction are what Cancel puts back, and the layout derives from the component's width.
 */
#include "MinimalAudioSettingsComponent.h"
#include "AudioSettingsItems.h"
#include "DialogGeometry.h"
#include "EditorPalette.h"
#include "EditorResources.h"
#include "PluginProcessor.h"
#include "StandaloneDeviceInputs.h"
#include "StandaloneHolder.h"

namespace zolvadeck
{
namespace
{
using palette::gold;
using palette::withAlphaFactor;
using dialog::units;
using Setup = juce::AudioDeviceManager::AudioDeviceSetup;

const juce::Colour labelText { 0xf0f6f1e2 };

void styleSettingsLabel (juce::Label& label)
{
    label.setJustificationType (juce::Justification::centredRight);
    label.setColour (juce::Label::textColourId, labelText);
    label.setFont (resources::editorFont (10.5f, true));
}

void styleSettingsComboBox (juce::ComboBox& box)
{
    box.setColour (juce::ComboBox::backgroundColourId, withAlphaFactor (juce::Colours::black, 0.58f));
    box.setColour (juce::ComboBox::outlineColourId, withAlphaFactor (gold, 0.76f));
    box.setColour (juce::ComboBox::textColourId, palette::cream);
    box.setColour (juce::ComboBox::arrowColourId, gold);
    box.setTextWhenNothingSelected ({});
}

void styleSettingsButton (juce::TextButton& button)
{
    // The panel's look-and-feel ignores the background colour it is passed and paints its own
    // body; only the two text colours show.
    button.setColour (juce::TextButton::buttonColourId, juce::Colours::transparentBlack);
    button.setColour (juce::TextButton::buttonOnColourId, juce::Colours::transparentBlack);
    button.setColour (juce::TextButton::textColourOffId, gold);
    button.setColour (juce::TextButton::textColourOnId, gold);
}

void addItems (juce::ComboBox& box, const std::vector<settings::Item>& items)
{
    for (const auto& item : items)
        box.addItem (item.text, item.id);
}

// True if the type lists at least one input or output. The names come from the type's last scan,
// so callers run scanForDevices first.
bool hasDevices (juce::AudioIODeviceType& type)
{
    return ! type.getDeviceNames (true).isEmpty() || ! type.getDeviceNames (false).isEmpty();
}

void showAudioSettingsAlert (const juce::String& error)
{
    juce::AlertWindow::showMessageBoxAsync (juce::MessageBoxIconType::WarningIcon, "Audio Settings", error);
}
} // namespace

// openingSetup and openingMuteOutput are captured in the initialiser list, before the body or any
// control can change the device or the mute. openingSetup is read through the deviceManager
// member, so that member must stay declared before it.
MinimalAudioSettingsComponent::MinimalAudioSettingsComponent (juce::StandalonePluginHolder& holderToUse,
                                                              TovaruautosamplerAudioProcessor& processorToUse,
                                                              std::function<void()> onCloseToUse)
    : holder (holderToUse), processor (processorToUse), deviceManager (holderToUse.deviceManager),
      openingSetup (deviceManager.getAudioDeviceSetup()), openingMuteOutput (processorToUse.muteOutput.load()),
      onClose (std::move (onCloseToUse)), errorReporter (showAudioSettingsAlert)
{
    // Slots count from 0 in code and from 1 on screen: slot 0 reads "SL1 input:".
    for (int slot = 0; slot < (int) slotRouteLabels.size(); ++slot)
        slotRouteLabels[(size_t) slot].setText ("SL" + juce::String (slot + 1) + " input:", juce::dontSendNotification);

    muteOutputToggle.setClickingTogglesState (true);
    setOpaque (false);
    setInterceptsMouseClicks (true, true);
    // The children set no look-and-feel of their own, so they inherit this one from the panel.
    setLookAndFeel (&settingsLookAndFeel);

    // The program always hears its inputs; the panel's feedback setting is the output mute.
    holder.getMuteInputValue().setValue (false);
    muteOutputToggle.setToggleState (processor.muteOutput.load(), juce::dontSendNotification);

    // The boxes are styled and wired before refreshAll fills them; filling sends no notifications,
    // so opening the panel triggers none of the callbacks.
    setUpChildren();
    deviceManager.addChangeListener (this);
    refreshAll();
}

// Unregisters first, so the manager, which outlives the panel, keeps no pointer to it. The
// look-and-feel is a member and goes before the Component base does, so the base must let go of it
// here.
MinimalAudioSettingsComponent::~MinimalAudioSettingsComponent()
{
    deviceManager.removeChangeListener (this);
    setLookAndFeel (nullptr);
}

void MinimalAudioSettingsComponent::setUpChildren()
{
    for (auto* label : { &feedbackLoopLabel, &outputLabel, &inputLabel, &sampleRateLabel, &bufferSizeLabel })
        styleSettingsLabel (*label);
    for (auto& label : slotRouteLabels)
        styleSettingsLabel (label);
    for (auto* box : { &outputDeviceBox, &inputDeviceBox, &sampleRateBox, &bufferSizeBox })
        styleSettingsComboBox (*box);
    for (auto& box : slotRouteBoxes)
        styleSettingsComboBox (box);
    styleSettingsButton (okButton);
    styleSettingsButton (cancelButton);

    muteOutputToggle.setColour (juce::ToggleButton::textColourId, labelText);
    muteOutputToggle.setColour (juce::ToggleButton::tickColourId, gold);
    muteOutputToggle.setColour (juce::ToggleButton::tickDisabledColourId, withAlphaFactor (gold, 0.34f));

    for (juce::Component* child : std::initializer_list<juce::Component*> {
             &feedbackLoopLabel, &muteOutputToggle, &outputLabel, &outputDeviceBox, &inputLabel, &inputDeviceBox })
        addAndMakeVisible (child);
    for (size_t slot = 0; slot < slotRouteBoxes.size(); ++slot)
    {
        addAndMakeVisible (slotRouteLabels[slot]);
        addAndMakeVisible (slotRouteBoxes[slot]);
    }
    for (juce::Component* child : std::initializer_list<juce::Component*> {
             &sampleRateLabel, &sampleRateBox, &bufferSizeLabel, &bufferSizeBox, &okButton, &cancelButton })
        addAndMakeVisible (child);

    // The mute goes straight to the processor and needs no new device setup, unlike the boxes
    // below.
    muteOutputToggle.onClick = [this] { processor.muteOutput = muteOutputToggle.getToggleState(); };
    outputDeviceBox.onChange = [this] { deviceBoxChanged (false); };
    inputDeviceBox.onChange = [this] { deviceBoxChanged (true); };
    // The slot is captured by value, so each box keeps its own index after the loop has moved on.
    for (int slot = 0; slot < (int) slotRouteBoxes.size(); ++slot)
        slotRouteBoxes[(size_t) slot].onChange = [this, slot] { slotRouteChanged (slot); };
    sampleRateBox.onChange = [this] { sampleRateChanged(); };
    bufferSizeBox.onChange = [this] { bufferSizeChanged(); };
    okButton.onClick = [this] { okClicked(); };
    cancelButton.onClick = [this] { cancelClicked(); };
}

void MinimalAudioSettingsComponent::setErrorReporterForTesting (ErrorReporter reporter)
{
    errorReporter = std::move (reporter);
}

//==============================================================================
void MinimalAudioSettingsComponent::refreshAll()
{
    // Puts the previous value back on leaving, so a refill nested in another one does not clear
    // the flag too early.
    const juce::ScopedValueSetter<bool> updating (updatingControls, true);
    // Comes first because it can switch the device type, and with it the current device that the
    // refills below read.
    auto* type = getDeviceType();
    refreshDeviceList (outputDeviceBox, type, false);
    refreshDeviceList (inputDeviceBox, type, true);
    refreshSlotRouteBoxes();
    refreshSampleRates();
    refreshBufferSizes();
}

juce::AudioIODeviceType* MinimalAudioSettingsComponent::getDeviceType()
{
    // The panel has no type selector: it works with the type in force, else
    // the first one that has devices.
    const auto& types = deviceManager.getAvailableDeviceTypes();
    auto* type = deviceManager.getCurrentDeviceTypeObject();
    if (type == nullptr)
        return nullptr;

    // A fresh scan picks up devices connected or removed since the last one; the names are not
    // valid without it.
    type->scanForDevices();
    if (hasDevices (*type))
        return type;

    for (auto* other : types)
    {
        if (other == type)
            continue;
        other->scanForDevices();
        if (hasDevices (*other))
        {
            // The true marks the type as the user's choice, so it becomes part of the device state
            // the manager saves.
            deviceManager.setCurrentAudioDeviceType (other->getTypeName(), true);
            return other;
        }
    }
    return nullptr;
}

void MinimalAudioSettingsComponent::refreshDeviceList (juce::ComboBox& box, juce::AudioIODeviceType* type,
                                                       bool isInput)
{
    box.clear (juce::dontSendNotification);
    if (type == nullptr)
    {
        box.setEnabled (false);
        return;
    }

    // A type whose devices serve both directions leaves the input box disabled: there the output
    // box picks the device for both.
    box.setEnabled (isInput ? type->hasSeparateInputsAndOutputs() && holder.getNumInputChannels() > 0
                            : holder.getNumOutputChannels() > 0);
    const auto items = settings::deviceItems (type->getDeviceNames (isInput));
    addItems (box, items);

    const auto setup = deviceManager.getAudioDeviceSetup();
    const auto& name = isInput ? setup.inputDeviceName : setup.outputDeviceName;
    // Devices are matched by name. One that is no longer listed, or an empty name, falls back to
    // noDeviceId.
    const auto match = std::find_if (items.begin(), items.end(), [&name] (const auto& item) { return item.text == name; });
    box.setSelectedId (match != items.end() ? match->id : settings::noDeviceId, juce::dontSendNotification);
}

void MinimalAudioSettingsComponent::refreshSlotRouteBoxes()
{
    auto* device = deviceManager.getCurrentAudioDevice();
    const auto channelNames = device != nullptr ? device->getInputChannelNames() : juce::StringArray();
    // Routes can be chosen only with an open device, a named input device, input channels in the
    // holder and channel names to list. Otherwise the boxes show a disabled "None", while the
    // processor's routes stay untouched and show again once an input is back.
    const auto routable = device != nullptr && deviceManager.getAudioDeviceSetup().inputDeviceName.isNotEmpty()
                          && holder.getNumInputChannels() > 0 && ! channelNames.isEmpty();
    const auto items = routable ? settings::routeItems (channelNames)
                                : std::vector<settings::Item> { { "None", settings::noRouteId } };

    for (int slot = 0; slot < (int) slotRouteBoxes.size(); ++slot)
    {
        auto& box = slotRouteBoxes[(size_t) slot];
        box.clear (juce::dontSendNotification);
        addItems (box, items);
        box.setEnabled (routable);

        // The processor holds the routes and the box only mirrors them, so a refill cannot lose
        // one.
        const auto info = processor.getSlotInfo (slot);
        // A stereo route on an even channel has no item and shows an empty box.
        box.setSelectedId (routable ? settings::routeItemId (info.input, info.stereo) : settings::noRouteId,
                           juce::dontSendNotification);
    }
}

void MinimalAudioSettingsComponent::refreshSampleRates()
{
    sampleRateBox.clear (juce::dontSendNotification);
    auto* device = deviceManager.getCurrentAudioDevice();
    if (device == nullptr)
    {
        sampleRateBox.setEnabled (false);
        return;
    }

    addItems (sampleRateBox, settings::sampleRateItems (device->getAvailableSampleRates()));
    // Set by text: a rate that matches an item selects it, and one the list lacks is still shown,
    // without a selected id.
    sampleRateBox.setText (settings::sampleRateText (device->getCurrentSampleRate()), juce::dontSendNotification);
    sampleRateBox.setEnabled (true);
}

void MinimalAudioSettingsComponent::refreshBufferSizes()
{
    bufferSizeBox.clear (juce::dontSendNotification);
    auto* device = deviceManager.getCurrentAudioDevice();
    if (device == nullptr)
    {
        bufferSizeBox.setEnabled (false);
        return;
    }

    // The list is built from the sizes and the current rate, so it has to be refilled after a rate
    // change as well.
    addItems (bufferSizeBox, settings::bufferSizeItems (device->getAvailableBufferSizes(), device->getCurrentSampleRate()));
    // Item ids are the sizes in samples, so the current size selects its item directly;
    // bufferSizeChanged relies on the same rule.
    bufferSizeBox.setSelectedId (device->getCurrentBufferSizeSamples(), juce::dontSendNotification);
    bufferSizeBox.setEnabled (true);
}

//==============================================================================
void MinimalAudioSettingsComponent::deviceBoxChanged (bool isInput)
{
    if (updatingControls)
        return;
    // Can switch the type in force, so the setup is copied only after this call.
    auto* type = getDeviceType();
    if (type == nullptr)
        return;

    auto setup = deviceManager.getAudioDeviceSetup();
    const auto& box = isInput ? inputDeviceBox : outputDeviceBox;
    // The text of the "no device" item is not a device name; the manager takes an empty name as no
    // device.
    const auto name = box.getSelectedId() == settings::noDeviceId ? juce::String() : box.getText();

    // With separate inputs and outputs each box sets its own side only. With a combined type the
    // output box enters this branch too, so both names become the same device.
    if (isInput || ! type->hasSeparateInputsAndOutputs())
    {
        setup.inputDeviceName = name;
        // Opens the inputs the slot routes need. The default flag must be off, or the manager
        // would replace this set with its own default channels.
        setup.inputChannels = getRequiredInputChannels (processor);
        setup.useDefaultInputChannels = false;
    }
    if (! isInput)
    {
        setup.outputDeviceName = name;
        setup.useDefaultOutputChannels = true;
    }
    applySetup (setup);
}

void MinimalAudioSettingsComponent::slotRouteChanged (int slot)
{
    if (updatingControls)
        return;

    const auto id = slotRouteBoxes[(size_t) slot].getSelectedId();
    // Any other id, such as the 0 of an empty box, stands for no route, so the slot keeps the one
    // it has.
    if (id == settings::noRouteId || id >= settings::monoBaseId)
    {
        const auto route = settings::routeForItemId (id);
        processor.setSlotInput (slot, route.input, route.stereo);
    }
    // Must follow setSlotInput: the channels to open are worked out from the routes stored in the
    // processor.
    applySlotRoutes();
}

void MinimalAudioSettingsComponent::sampleRateChanged()
{
    const auto id = sampleRateBox.getSelectedId();
    // An id of 0 means that no item is selected, as when the box shows a rate outside its list.
    if (updatingControls || id <= 0)
        return;
    auto setup = deviceManager.getAudioDeviceSetup();
    // The item id is the rate itself: id 48000 asks for 48000.0 Hz.
    setup.sampleRate = (double) id;
    applySetup (setup);
}

void MinimalAudioSettingsComponent::bufferSizeChanged()
{
    const auto id = bufferSizeBox.getSelectedId();
    if (updatingControls || id <= 0)
        return;
    auto setup = deviceManager.getAudioDeviceSetup();
    setup.bufferSize = id;
    applySetup (setup);
}

// Reopens the current device with the inputs that the slots' routes now need; the device names,
// rate and buffer size stay as they are in the setup.
void MinimalAudioSettingsComponent::applySlotRoutes()
{
    auto setup = deviceManager.getAudioDeviceSetup();
    setup.inputChannels = getRequiredInputChannels (processor);
    setup.useDefaultInputChannels = false;
    applySetup (setup);
}

// Common end of every box change. A failed setup may still have changed the open device, so the
// channels are pushed and the lists refilled in either case: the boxes then show what is in force,
// not what was asked for.
void MinimalAudioSettingsComponent::applySetup (const Setup& setup)
{
    const auto error = deviceManager.setAudioDeviceSetup (setup, true);
    pushActiveInputChannels (processor, deviceManager);
    if (error.isNotEmpty())
        reportError (error);
    refreshAll();
}

// The manager's change messages arrive later, through the message loop. This catches changes made
// outside the panel, while applySetup does the same work at once for the panel's own.
void MinimalAudioSettingsComponent::changeListenerCallback (juce::ChangeBroadcaster*)
{
    pushActiveInputChannels (processor, deviceManager);
    refreshAll();
}

void MinimalAudioSettingsComponent::reportError (const juce::String& error)
{
    if (errorReporter)
        errorReporter (error);
}

//==============================================================================
void MinimalAudioSettingsComponent::okClicked()
{
    // The choices are already in force, so OK has nothing left to apply and only saves.
    holder.saveAudioDeviceState();
    if (onClose)
        onClose();
}

void MinimalAudioSettingsComponent::cancelClicked()
{
    // Runs before onClose, since it needs the panel's members and the owner may remove the panel
    // afterwards.
    restoreOriginalSetup();
    if (onClose)
        onClose();
}

void MinimalAudioSettingsComponent::restoreOriginalSetup()
{
    processor.muteOutput = openingMuteOutput;
    holder.getMuteInputValue().setValue (false);

    // The opening setup goes back before the route inputs are opened; the other way round it would
    // close them again.
    const auto error = deviceManager.setAudioDeviceSetup (openingSetup, true);
    pushActiveInputChannels (processor, deviceManager);
    if (error.isNotEmpty())
        reportError (error);

    // Routes chosen meanwhile stay: open the inputs they need, so none of them
    // reads a closed input. This also saves the device state.
    applyRouteInputChannels (holder, processor);
}

//==============================================================================
float MinimalAudioSettingsComponent::getScale() const noexcept
{
    return dialog::scaleForWidth (getWidth());
}

// Centres the panel in the body band, with margins taken off first. At scale 1: 700 - 20 = 680
// available, width 560, x = 10 + 60 = 70, y = 69 + 5 = 74, height 205 - 10 = 195.
juce::Rectangle<int> MinimalAudioSettingsComponent::getPanelBounds() const noexcept
{
    const auto s = getScale();
    const auto mx = units (10.0f, s), my = units (5.0f, s);
    const auto available = juce::jmax (0, units (700.0f, s) - 2 * mx);
    const auto width = juce::jmin (units (560.0f, s), available);
    return { mx + (available - width) / 2, units (69.0f, s) + my, width, juce::jmax (0, units (205.0f, s) - 2 * my) };
}

// The panel less its padding, never negative. At scale 1 this is x 86, y 80, 528 wide and 183
// high.
juce::Rectangle<int> MinimalAudioSettingsComponent::getContentBounds() const noexcept
{
    const auto s = getScale();
    const auto panel = getPanelBounds();
    const auto dx = units (16.0f, s), dy = units (6.0f, s);
    return { panel.getX() + dx, panel.getY() + dy, juce::jmax (0, panel.getWidth() - 2 * dx),
             juce::jmax (0, panel.getHeight() - 2 * dy) };
}

// Cuts the content from the top for the title and from the bottom for the buttons, then deals out
// rows. At scale 1, 183 - 15 - 15 - 3 leaves 150, and the nine rows of 14 + 1 use 135 of it; the
// rest is room for the line above the buttons.
void MinimalAudioSettingsComponent::resized()
{
    const auto s = getScale();
    auto content = getContentBounds();
    content.removeFromTop (units (13.0f, s) + units (2.0f, s));

    auto buttonRow = content.removeFromBottom (units (15.0f, s));
    content.removeFromBottom (units (3.0f, s));
    // Cut from the right, so Cancel ends up outermost and OK to its left.
    cancelButton.setBounds (buttonRow.removeFromRight (units (64.0f, s)));
    buttonRow.removeFromRight (units (8.0f, s));
    okButton.setBounds (buttonRow.removeFromRight (units (50.0f, s)));

    const auto labelWidth = units (82.0f, s), boxGap = units (9.0f, s);
    // Each call uses up content, so the order of the calls is the order of the rows on screen.
    const auto nextRow = [&content, s]
    {
        auto row = content.removeFromTop (units (14.0f, s));
        content.removeFromTop (units (1.0f, s));
        return row;
    };
    // Takes the row by value: its cuts leave both the caller's rectangle and content alone.
    const auto placeRow = [&] (juce::Rectangle<int> row, juce::Label& label, juce::Component& box)
    {
        label.setBounds (row.removeFromLeft (labelWidth));
        row.removeFromLeft (boxGap);
        box.setBounds (row);
    };

    // The mute toggle and the output device share this row. At scale 1, 82 + 9 + 154 + 14 = 259 of
    // 528 go to the toggle's part, which leaves the output box 269 - 91 = 178.
    auto first = nextRow();
    feedbackLoopLabel.setBounds (first.removeFromLeft (labelWidth));
    first.removeFromLeft (boxGap);
    muteOutputToggle.setBounds (first.removeFromLeft (units (154.0f, s)));
    first.removeFromLeft (units (14.0f, s));
    placeRow (first, outputLabel, outputDeviceBox);

    placeRow (nextRow(), inputLabel, inputDeviceBox);
    for (size_t slot = 0; slot < slotRouteBoxes.size(); ++slot)
        placeRow (nextRow(), slotRouteLabels[slot], slotRouteBoxes[slot]);
    placeRow (nextRow(), sampleRateLabel, sampleRateBox);
    placeRow (nextRow(), bufferSizeLabel, bufferSizeBox);

    // Replaces the unscaled font from styleSettingsLabel. The boxes and buttons need no such step,
    // as their fonts follow their height.
    const auto font = resources::editorFont (10.5f * s, true);
    for (auto* label : { &feedbackLoopLabel, &outputLabel, &inputLabel, &sampleRateLabel, &bufferSizeLabel })
        label->setFont (font);
    for (auto& label : slotRouteLabels)
        label.setFont (font);
}

void MinimalAudioSettingsComponent::paint (juce::Graphics& g)
{
    const auto s = getScale();
    g.setColour (withAlphaFactor (juce::Colours::black, 0.72f));
    // Darkens only the body band, though the component takes clicks over its whole area.
    g.fillRect (0, units (69.0f, s), units (700.0f, s), units (205.0f, s));

    const auto panel = getPanelBounds().toFloat();
    g.setColour (juce::Colour (0x1ff2e8d1));
    g.fillRoundedRectangle (panel, 8.0f * s);
    g.setColour (gold);
    // The outline scales up with the editor but never gets thinner than one pixel.
    g.drawRoundedRectangle (panel, 8.0f * s, juce::jmax (s, 1.0f));

    const auto content = getContentBounds();
    g.setColour (withAlphaFactor (gold, 0.94f));
    g.setFont (resources::editorFont (11.5f * s, true));
    g.drawFittedText ("SETTINGS", content.withHeight (juce::jmin (content.getHeight(), units (16.0f, s))),
                      juce::Justification::centred, 1, 0.76f);

    // Measured from the OK button, so resized must have placed it. At scale 1 the button starts at
    // 248 and the line lies at 241, below the last row, which ends at 229.
    const auto lineY = (float) (okButton.getY() - units (7.0f, s));
    g.setColour (withAlphaFactor (gold, 0.2f));
    g.drawLine ((float) content.getX(), lineY, (float) content.getRight(), lineY, juce::jmax (s, 1.0f));
}
} // namespace zolvadeck
