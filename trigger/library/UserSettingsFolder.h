#pragma once
#include <juce_core/juce_core.h>

/** The folder per-user settings live under: the framework's application-data folder on Linux
    (~/.config); on Windows the roaming application-data folder as the process environment names
    it (APPDATA), which is how programs started for another profile or by a test are pointed
    elsewhere, else the shell's. Each platform has its own form (UserSettingsFolderLinux.cpp,
    UserSettingsFolderWindows.cpp). */
juce::File userSettingsFolder();
