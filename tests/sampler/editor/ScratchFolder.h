#pragma once
#include "TestPlatform.h"
#include <juce_core/juce_core.h>
#include <unistd.h>   // getpid, which MinGW declares here too

// A fresh folder under the system's temporary folder, removed with its
// contents at the end. Its name holds the process id: tests run side by side
// in processes of their own, and a name free when one looks may not be free
// when it creates the folder. With asHome it is also the user's home for its
// lifetime, so the settings folder (~/.config/Zolvadeck/ on Linux,
// %APPDATA%\Zolvadeck\ on Windows) lands inside it.
class ScratchFolder
{
public:
    explicit ScratchFolder (bool asHome = false)
        : folder (juce::File::getSpecialLocation (juce::File::tempDirectory)
                      .getNonexistentChildFile ("zolvadeck-test-" + juce::String ((int) ::getpid()) + "-", {}, false))
    {
        folder.createDirectory();
        if (asHome)
        {
            previousHome = testplatform::userHome();
            testplatform::setUserHome (folder.getFullPathName().toStdString());
            homeSet = true;
        }
    }

    ~ScratchFolder()
    {
        if (homeSet)
            testplatform::setUserHome (previousHome);
        folder.deleteRecursively();
    }

    const juce::File& get() const noexcept { return folder; }
    juce::File child (const juce::String& path) const { return folder.getChildFile (path); }

    // Zolvadeck's settings folder for this folder as the user's home.
    juce::File settingsFolder() const
    {
        return juce::File (juce::String (testplatform::userSettingsFolder (folder.getFullPathName().toStdString())))
            .getChildFile ("Zolvadeck");
    }

private:
    juce::File folder;
    std::string previousHome;
    bool homeSet = false;

    JUCE_DECLARE_NON_COPYABLE (ScratchFolder)
};
