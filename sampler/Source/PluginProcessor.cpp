/*
 * Supplies the factory function through which JUCE's wrappers create the processor.
 */
#include "PluginProcessor.h"
juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter() { return new TovaruautosamplerAudioProcessor(); }
