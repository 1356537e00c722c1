// The audio device types the program offers: the framework makes more than the
// program names on some platforms (WASAPI's low-latency mode on Windows); only
// the offered ones stay, in their order, with the first as the one in force.
#include "DeviceTypes.h"
#include <gtest/gtest.h>

TEST (DeviceTypes, OnlyTheOfferedTypesStayInTheirOrder)
{
    juce::ScopedJuceInitialiser_GUI juceInitialiser;
    juce::AudioDeviceManager deviceManager;
    zolvadeck::devicetypes::keepOfferedTypes (deviceManager);

    juce::StringArray names;
    for (auto* type : deviceManager.getAvailableDeviceTypes())
        names.add (type->getTypeName());
#ifdef _WIN32
    EXPECT_EQ (names, juce::StringArray ("Windows Audio", "Windows Audio (Exclusive Mode)", "DirectSound"));
#else
    EXPECT_EQ (names, juce::StringArray ("ALSA", "JACK"));
#endif
}
