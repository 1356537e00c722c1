#pragma once
#include <juce_graphics/juce_graphics.h>

// The editor's black and gold, as the pixel checks of its look-and-feels expect them. One
// definition for every test source, since the test sources of a target compile in batches.
namespace EditorTest::palette
{
// Written out rather than copied from juce::Colours, whose copy in another translation unit may
// not be initialised yet when this one is.
inline const juce::Colour black { 0xff000000 };
inline const juce::Colour gold { 0xffd5bf7a };
}
