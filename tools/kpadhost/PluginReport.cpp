/*
 * Turns plug-in descriptions, buses, layout probes, parameters and levels into juce::var trees
 * ready for JSON. The functions build on each other: lists collect the entries of the single-item
 * functions, and JsonObject chains the properties of each object. Values are read from the plug-in
 * at the moment of the call, so a report shows its state at that time.
 */
#include "PluginReport.h"

namespace kpadhost
{
juce::var describeClass (const juce::PluginDescription& d)
{
    // The returned var shares ownership of the DynamicObject, which therefore outlives this
    // temporary builder.
    return JsonObject()
        .with ("name", d.name)
        .with ("vendor", d.manufacturerName)
        .with ("category", d.category)
        .with ("version", d.version)
        .with ("format", d.pluginFormatName)
        .with ("unique_id", juce::String::toHexString (d.uniqueId))
        .with ("deprecated_uid", juce::String::toHexString (d.deprecatedUid))
        .with ("identifier", d.createIdentifierString())
        .with ("is_instrument", d.isInstrument)
        .with ("file", d.fileOrIdentifier);
}

// Serves both directions; a side without buses gives an empty array.
static juce::var describeBusList (juce::AudioProcessor& plugin, bool isInput)
{
    juce::Array<juce::var> buses;

    for (int i = 0; i < plugin.getBusCount (isInput); ++i)
    {
        auto* bus = plugin.getBus (isInput, i);
        buses.add (JsonObject()
                       .with ("name", bus->getName())
                       .with ("default_layout", describeChannelSet (bus->getDefaultLayout()))
                       .with ("current_layout", describeChannelSet (bus->getCurrentLayout()))
                       .with ("enabled", bus->isEnabled())
                       .with ("enabled_by_default", bus->isEnabledByDefault()));
    }

    return buses;
}

juce::var describeBuses (juce::AudioProcessor& plugin)
{
    return JsonObject()
        .with ("inputs", describeBusList (plugin, true))
        .with ("outputs", describeBusList (plugin, false));
}

juce::String describeLayout (const LayoutProbe& probe)
{
    return describeChannelSet (probe.mainIn) + " + sidechain " + describeChannelSet (probe.sidechain)
           + " -> " + describeChannelSet (probe.mainOut);
}

juce::var describeLayoutProbes (const std::vector<LayoutProbe>& probes)
{
    juce::Array<juce::var> accepted, refused;

    // The conditional yields a reference to one of the two arrays, so each probe lands in exactly
    // one and keeps its order there.
    for (const auto& probe : probes)
        (probe.accepted ? accepted : refused).add (describeLayout (probe));

    return JsonObject().with ("accepted", accepted).with ("refused", refused);
}

juce::var describeParameter (juce::AudioProcessorParameter& p)
{
    // Only hosted parameters carry an ID; for others the cast gives null and the ID is reported as
    // an empty string.
    auto* hosted = dynamic_cast<juce::HostedAudioProcessorParameter*> (&p);
    // Read once, so that the number and its text describe the same value even if the parameter
    // moves meanwhile.
    const auto value = p.getValue();
    const auto defaultValue = p.getDefaultValue();

    return JsonObject()
        .with ("index", p.getParameterIndex())
        .with ("id", hosted != nullptr ? hosted->getParameterID() : juce::String())
        .with ("name", p.getName (128))
        .with ("default", defaultValue)
        .with ("default_text", p.getText (defaultValue, 128))
        .with ("value", value)
        .with ("text", p.getText (value, 128))
        .with ("steps", p.getNumSteps())
        .with ("automatable", p.isAutomatable());
}

juce::var describeParameters (juce::AudioProcessor& plugin)
{
    juce::Array<juce::var> list;
    // May be null when the plug-in offers no bypass; every entry is then marked false.
    auto* hostBypass = plugin.getBypassParameter();

    for (auto* p : plugin.getParameters())
    {
        auto entry = describeParameter (*p);
        // The var refers to a shared object, so setting the property here changes the entry itself
        // before it is added.
        entry.getDynamicObject()->setProperty ("is_host_bypass", p == hostBypass);
        list.add (entry);
    }

    return list;
}

juce::var describeLevel (float peak)
{
    // A peak of 0.5 gives about -6.02 dB. Zero has no finite level and becomes null, while tiny
    // positive peaks stop at -400 dB.
    return JsonObject()
        .with ("peak", peak)
        .with ("peak_db", peak > 0.0f ? juce::var (juce::Decibels::gainToDecibels (peak, -400.0f)) : juce::var());
}
} // namespace kpadhost
