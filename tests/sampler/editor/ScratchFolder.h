#pragma once
#include <juce_core/juce_core.h>
#include <cstdlib>
#include <unistd.h>

// A fresh folder under the system's temporary folder, removed with its
// contents at the end. Its name holds the process id: tests run side by side
// in processes of their own, and a name free when one looks may not be free
// when it creates the folder. With asHome it is also HOME for its lifetime, so
// ~/.config/Zolvadeck/ lands inside it.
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
            if (const char* home = std::getenv ("HOME"))
                previousHome = home;
            ::setenv ("HOME", folder.getFullPathName().toRawUTF8(), 1);
            homeSet = true;
        }
    }

    ~ScratchFolder()
    {
        if (homeSet)
            ::setenv ("HOME", previousHome.toRawUTF8(), 1);
        folder.deleteRecursively();
    }

    const juce::File& get() const noexcept { return folder; }
    juce::File child (const juce::String& path) const { return folder.getChildFile (path); }

private:
    juce::File folder;
    juce::String previousHome;
    bool homeSet = false;

    JUCE_DECLARE_NON_COPYABLE (ScratchFolder)
};
