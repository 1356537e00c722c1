/*
 * Constructs the processor under JUCE's GUI initialiser and checks its reported name.
 */
#include <gtest/gtest.h>
#include "PluginProcessor.h"

TEST (ProcessorSmoke, HasItsName)
{
    juce::ScopedJuceInitialiser_GUI juce;
    NewProjectAudioProcessor processor;
    EXPECT_EQ (processor.getName(), juce::String ("Kestorpad"));
}
