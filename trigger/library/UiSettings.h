#pragma once
#include <juce_core/juce_core.h>
#include <atomic>
#include <cstdint>

/** The plug-in's per-user UI settings shared by every instance in the process:
    the UI scale preset and the sample browser's favourite folders, kept in
    process-wide variables and in "ui_settings.properties" under the user's
    application-data folder / "TOVARU_DSP" / "VexmoorRZTrigger".

    Every function may be called from the message thread or a host thread.
    The favourite-folder mutex is held only for in-memory list work: the file
    is read and written, and folders are checked, outside it, and no other
    lock is ever taken while it is held. Failures are silent: the in-memory
    values stay in force. */
struct UiSettings
{
    static constexpr int maxFavouriteFolders = 48;
    static constexpr const char* scaleKey = "uiScalePreset";
    static constexpr const char* favouritesKey = "sampleBrowserFavoriteFolders";

    /** The settings file; creates its two folders when missing. */
    static juce::File getUiSettingsFile();

    /** Processor construction: reads the preset from the settings file (0 when
        the file or key is missing, clamped to 0..2), loads the favourite
        folders once per process and makes the preset the process-wide one.
        Returns the instance's preset. Writes nothing. */
    static int loadForNewInstance();

    /** The preset stored under "uiScalePreset" in file, clamped to 0..2; 0 when
        the file does not exist or the key is absent. */
    static int readUiScalePreset (const juce::File& file);

    // --- UI scale preset --------------------------------------------------

    /** The process-wide preset clamped to 0..2 (the editor reads it when built). */
    static int getUiScalePreset() noexcept;

    /** Sets the process-wide preset (clamped to 0..2). */
    static void setSharedUiScalePreset (int preset) noexcept;

    /** The instance's setUiScalePreset: clamps preset to 0..2; when it differs
        from the process-wide preset or from instancePreset, stores it in both
        and saves the file. Returns whether anything changed. The editor's scale
        menu uses it too. */
    static bool setUiScalePreset (std::atomic<int>& instancePreset, int preset);

    /** Writes instancePreset and the favourite folders to the file now (only
        when a value differs from what the file holds). Other keys survive. */
    static void saveUiSettings (int instancePreset);

    // --- favourite folders --------------------------------------------------

    /** Loads the favourite folders from file, once per process: trimmed,
        normalised absolute paths, without duplicates. No folder is looked at
        (the browser learns which exist in the background). */
    static void loadFavouriteFoldersOnce (const juce::File& file);

    /** The stored favourites that name existing folders, as full paths, in order. */
    static juce::StringArray getFavouriteFolders();

    /** The list as it is held, existing folders or not: for marking rows already known to be
        folders without asking the file system once more. */
    static juce::StringArray getStoredFavouriteFolders();

    /** True when path names an existing folder and the list holds exactly this text. */
    static bool isFavouriteFolder (const juce::String& path);

    /** Adds path (dropping the oldest entries beyond 47) or removes it when
        present, then counts the change and saves with instancePreset. Returns
        true when added; false when removed or when path is not an existing
        folder (then nothing changes). */
    static bool toggleFavouriteFolder (const juce::String& path, int instancePreset);

    /** As toggleFavouriteFolder, for a folder the browser's listing has just shown as one: the
        file system is not asked again, so a star clicked on a share that stopped answering
        never holds the window. */
    static bool toggleListedFavouriteFolder (const juce::String& path, int instancePreset);

    /** Increments on every change of the list; the editor polls it. */
    static uint64_t getFavouriteFoldersChangeCount() noexcept;

    /** Display name of a folder path: the text after the last "/" or "\";
        the path itself for a root such as "/". */
    static juce::String folderDisplayName (const juce::String& path);

    /** Forgets the process-wide state (list, loaded flag, preset, counter) so
        that a test can start as a freshly loaded module. */
    static void resetProcessStateForTesting();
};
