#pragma once
#include <juce_graphics/juce_graphics.h>

// The editor's black and gold, as the pixel checks of its look-and-feels expect them. One
// definition for every test source, since the test sources of a target compile in batches.
namespace EditorTest::palette
{
inline const juce::Colour black = juce::Colours::black;
inline const juce::Colour gold { 0xffd5bf7a };
}
