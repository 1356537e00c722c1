#include "PluginEditor.h"
#include "PluginProcessor.h"
#include "StandaloneDeviceInputs.h"
#include "StandaloneHolder.h"

using Editor = TovaruautosamplerAudioProcessorEditor;

void Editor::applyStandaloneDeviceInputs()
{
    auto* holder = juce::StandalonePluginHolder::getInstance();
    if (holder == nullptr)
        return;

    // The input goes to the engine, never to the output, so the holder's
    // feedback guard must not silence it.
    holder->getMuteInputValue().setValue (false);

    if (isStandalone())
        applyRouteInputChannels (*holder, audioProcessor);
}

// The device-change watch (device signature, cancelling learning, the learn
// panel's warning flash) plugs in here; until then no change is reported.
bool Editor::checkAudioDeviceChange (bool)
{
    return false;
}
