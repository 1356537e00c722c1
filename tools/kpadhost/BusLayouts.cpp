/*
 * Builds the bus layouts the host asks plug-ins for, names channel sets, reads sidechain modes
 * from text and tries a grid of layouts on a plug-in. The simple makeLayout and probeLayouts both
 * go through the general makeLayout, so the bus order is fixed in one place.
 */
#include "BusLayouts.h"

namespace kpadhost
{
juce::AudioProcessor::BusesLayout makeLayout (const juce::AudioChannelSet& mainIn,
                                              const juce::AudioChannelSet& sidechain,
                                              const juce::AudioChannelSet& mainOut)
{
    juce::AudioProcessor::BusesLayout layout;
    // The order counts: input bus 0 is the main input and bus 1 the sidechain, as the block
    // renderer reads them.
    layout.inputBuses.add (mainIn);
    layout.inputBuses.add (sidechain);
    layout.outputBuses.add (mainOut);
    return layout;
}

juce::AudioProcessor::BusesLayout makeLayout (bool monoMain, SidechainMode sidechain)
{
    const auto main = monoMain ? juce::AudioChannelSet::mono() : juce::AudioChannelSet::stereo();
    // Switched off, the sidechain stays in the layout as a bus without channels, so there are two
    // input buses in every case.
    const auto side = sidechain == SidechainMode::mono     ? juce::AudioChannelSet::mono()
                    : sidechain == SidechainMode::stereo   ? juce::AudioChannelSet::stereo()
                                                           : juce::AudioChannelSet::disabled();
    return makeLayout (main, side, main);
}

juce::String describeChannelSet (const juce::AudioChannelSet& set)
{
    if (set.isDisabled())                          return "disabled";
    if (set == juce::AudioChannelSet::mono())      return "mono";
    if (set == juce::AudioChannelSet::stereo())    return "stereo";
    return set.getSpeakerArrangementAsString();
}

bool parseSidechainMode (const juce::String& text, SidechainMode& mode)
{
    if (text == "off" || text == "disabled") { mode = SidechainMode::disabled; return true; }
    if (text == "mono")                      { mode = SidechainMode::mono;     return true; }
    if (text == "stereo")                    { mode = SidechainMode::stereo;   return true; }
    // `mode` keeps its value when the text is not known.
    return false;
}

std::vector<LayoutProbe> probeLayouts (juce::AudioProcessor& plugin)
{
    using Set = juce::AudioChannelSet;
    const Set mainSets[] = { Set::disabled(), Set::mono(), Set::stereo(), Set::createLCR() };
    const Set sidechainSets[] = { Set::disabled(), Set::mono(), Set::stereo(), Set::createLCR() };

    std::vector<LayoutProbe> probes;

    // 4 x 4 x 4 = 64 probes with the sidechain changing fastest: stereo in, stereo out and a mono
    // sidechain land at index 2 * 16 + 2 * 4 + 1 = 41.
    for (const auto& in : mainSets)
        for (const auto& out : mainSets)
            for (const auto& side : sidechainSets)
            {
                LayoutProbe probe { in, side, out };
                probe.accepted = plugin.checkBusesLayoutSupported (makeLayout (in, side, out));
                probes.push_back (probe);
            }

    return probes;
}
} // namespace kpadhost
