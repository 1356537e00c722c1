/*
 * Finds a hosted plug-in's parameter from a text key and sets it as a host would.
 * applyParameterRequest ties the steps together: it looks up the key, then lets the plug-in
 * convert the text or checks the number itself, and returns a message without setting anything
 * when the key or number is refused.
 */
#include "ParameterAccess.h"

namespace kpadhost
{
juce::uint32 vst3IdForParameterId (const juce::String& parameterId)
{
    // The plug-in wrapper hashes the id and clears the top bit, which some hosts read as a sign.
    return ((juce::uint32) parameterId.hashCode()) & 0x7fffffffu;
}

static juce::String hostedIdOf (juce::AudioProcessorParameter& parameter)
{
    if (auto* withId = dynamic_cast<juce::HostedAudioProcessorParameter*> (&parameter))
        return withId->getParameterID();

    return {};
}

juce::AudioProcessorParameter* findParameter (juce::AudioProcessor& plugin, const juce::String& key)
{
    if (key == "host-bypass")
        return plugin.getBypassParameter();

    const auto numericKey = key.containsOnly ("0123456789") && key.isNotEmpty();
    // A key made only of digits is taken as a VST3 id as it stands; any other is hashed into one
    // first.
    const auto wanted = numericKey ? key : juce::String (vst3IdForParameterId (key));

    for (auto* parameter : plugin.getParameters())
    {
        const auto hostedId = hostedIdOf (*parameter);

        // An LV2 parameter is known by a URI that ends in ":" and the plug-in's own id.
        if (hostedId == wanted || (! numericKey && hostedId.endsWith (":" + key)))
            return parameter;
    }

    return nullptr;
}

void setAsHostGesture (juce::AudioProcessorParameter& parameter, float normalisedValue)
{
    parameter.beginChangeGesture();
    // Values converted from text arrive here without a range check, so the clamp keeps them within
    // 0..1.
    parameter.setValueNotifyingHost (juce::jlimit (0.0f, 1.0f, normalisedValue));
    parameter.endChangeGesture();
}

juce::String applyParameterRequest (juce::AudioProcessor& plugin, const ParameterRequest& request)
{
    auto* parameter = findParameter (plugin, request.key);

    if (parameter == nullptr)
        return "unknown parameter '" + request.key + "'";

    if (request.isText)
    {
        setAsHostGesture (*parameter, parameter->getValueForText (request.value));
        return {};
    }

    const auto text = request.value.trim();

    // getFloatValue would read a word such as off as 0, so other characters are refused first;
    // 2.5e-1 passes and gives 0.25.
    if (text.isEmpty() || ! text.containsOnly ("0123456789.-+eE"))
        return "parameter '" + request.key + "' needs a normalised number, got '" + request.value + "'";

    const auto value = text.getFloatValue();

    if (value < 0.0f || value > 1.0f)
        return "parameter '" + request.key + "' takes a normalised value 0..1, got " + text;

    setAsHostGesture (*parameter, value);
    return {};
}
} // namespace kpadhost
