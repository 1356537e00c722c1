#include <gtest/gtest.h>
#include "TestPlatform.h"
#include <juce_audio_processors/juce_audio_processors.h>
#include <cstdlib>

int main (int argc, char** argv)
{
    // The plug-in reads its per-user settings file at construction: keep it in a scratch home.
    const auto home = juce::File (TEST_SCRATCH_DIR).getChildFile ("home");
    home.createDirectory();
    testplatform::setUserHome (home.getFullPathName().toStdString());

    // Nothing here opens a window. Without DISPLAY, JUCE connects to :0 by itself and dies with
    // whatever X server comes and goes there; a display that cannot exist keeps these tests, and
    // the kpadhost runs they start, off every X server.
    testplatform::setEnvironmentVariable ("DISPLAY", ":-1");

    ::testing::InitGoogleTest (&argc, argv);
    juce::ScopedJuceInitialiser_GUI juceRuntime;
    return RUN_ALL_TESTS();
}
