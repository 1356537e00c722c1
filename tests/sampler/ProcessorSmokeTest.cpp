/*
 * Checks that the processor can be constructed and reports its name.
 */
#include <gtest/gtest.h>
#include "PluginProcessor.h"

TEST (SamplerSmoke, HasItsName)
{
    juce::ScopedJuceInitialiser_GUI juce;
    TovaruautosamplerAudioProcessor processor;
    EXPECT_EQ (processor.getName(), juce::String ("Zolvadeck"));
}
