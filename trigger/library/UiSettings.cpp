#include "UiSettings.h"
#include "UserSettingsFolder.h"
#include "FolderRoots.h"
#include "RegularFile.h"
#include "StateChunkGuard.h"
#include <juce_data_structures/juce_data_structures.h>
#include <algorithm>
#include <mutex>

namespace
{
struct FavouriteFolders
{
    std::mutex mutex;          // guards list and loaded; never held while another lock is taken
    juce::StringArray list;    // oldest first
    bool loaded = false;
};

FavouriteFolders& favourites()
{
    static FavouriteFolders instance;
    return instance;
}

std::atomic<int>& sharedUiScalePreset()
{
    static std::atomic<int> preset { 0 };
    return preset;
}

std::atomic<uint64_t>& favouriteFoldersChangeCount()
{
    static std::atomic<uint64_t> count { 0 };
    return count;
}

int clampPreset (int preset) noexcept { return std::clamp (preset, 0, 2); }

/** The leading decimal integer of text (blanks skipped, optional sign, 0 without
    digits), saturated so that a long number still clamps the right way. */
int parseLeadingInteger (const juce::String& text)
{
    auto p = text.getCharPointer().findEndOfWhitespace();
    const bool negative = *p == '-';
    if (*p == '-' || *p == '+')
        ++p;

    int64_t value = 0;
    for (; *p >= '0' && *p <= '9'; ++p)
        value = std::min<int64_t> (value * 10 + (*p - '0'), 1 << 30);

    return (int) (negative ? -value : value);
}

/** A folder given as stored text. Relative or foreign (Windows) text names no
    folder here and is never handed to juce::File, which would resolve it
    against the working directory. */
juce::File folderFromText (const juce::String& text)
{
    return juce::File::isAbsolutePath (text) ? juce::File (text) : juce::File();
}

bool isExistingFolder (const juce::String& text)
{
    const auto folder = folderFromText (text);
    return folder != juce::File() && folder.isDirectory();
}

std::unique_ptr<juce::PropertiesFile> openSettings (const juce::File& file)
{
    juce::PropertiesFile::Options options;
    options.storageFormat = juce::PropertiesFile::storeAsXML;
    options.millisecondsBeforeSaving = -1;  // saved explicitly, never by a timer
    return std::make_unique<juce::PropertiesFile> (file, options);
}

/** Whether the framework's properties reader may be given this file: a regular
    file (a FIFO or device would block the read) of bounded size whose markup
    passes the same checks as a restored plug-in state. The reader follows
    document type declarations to other files and recurses per nesting level,
    so a damaged or hostile file could otherwise hang or overflow the stack. */
bool isSafeToParse (const juce::File& file)
{
    kestorpad::StateChunkGuard::Limits limits;
    limits.maxTextBytes = 1 << 20;
    limits.maxDepth = 16;

    if (! kestorpad::RegularFile::isRegularFile (file.getFullPathName())
        || file.getSize() > (juce::int64) limits.maxTextBytes)
        return false;

    const auto text = file.loadFileAsString().toStdString();
    return kestorpad::StateChunkGuard::isSafeToParse (text, limits);
}

/** The settings of file, or none when it is missing or unsafe to read. */
std::unique_ptr<juce::PropertiesFile> openForReading (const juce::File& file)
{
    return isSafeToParse (file) ? openSettings (file) : nullptr;
}

/** The favourites stored in file, trimmed and normalised absolute paths. Whether each folder
    still exists is not asked here: this runs while a plug-in is created, and a favourite on a
    share that stopped answering would hold up the host's loading of the project. */
juce::StringArray readFavouriteFolders (const juce::File& file)
{
    juce::StringArray folders;

    const auto settings = openForReading (file);
    if (settings == nullptr)
        return folders;

    const auto text = settings->getValue (UiSettings::favouritesKey);

    for (auto line : juce::StringArray::fromLines (text))
    {
        line = line.trim();

        if (folderFromText (line) != juce::File())
            folders.add (kestorpad::FolderRoots::pathOf (juce::File (line)));
    }

    return folders;
}
} // namespace

//==============================================================================
juce::File UiSettings::getUiSettingsFile()
{
    const auto folder = userSettingsFolder()
                            .getChildFile ("TOVARU_DSP")
                            .getChildFile ("VexmoorRZTrigger");
    folder.createDirectory();
    return folder.getChildFile ("ui_settings.properties");
}

int UiSettings::readUiScalePreset (const juce::File& file)
{
    const auto settings = openForReading (file);
    return settings != nullptr ? clampPreset (parseLeadingInteger (settings->getValue (scaleKey, "0"))) : 0;
}

int UiSettings::loadForNewInstance()
{
    const auto file = getUiSettingsFile();
    const auto preset = readUiScalePreset (file);
    loadFavouriteFoldersOnce (file);
    setSharedUiScalePreset (preset);
    return preset;
}

//==============================================================================
int UiSettings::getUiScalePreset() noexcept
{
    return clampPreset (sharedUiScalePreset().load());
}

void UiSettings::setSharedUiScalePreset (int preset) noexcept
{
    sharedUiScalePreset().store (clampPreset (preset));
}

bool UiSettings::setUiScalePreset (std::atomic<int>& instancePreset, int preset)
{
    const auto clamped = clampPreset (preset);

    if (clamped == getUiScalePreset() && clamped == instancePreset.load())
        return false;

    instancePreset.store (clamped);
    setSharedUiScalePreset (clamped);
    saveUiSettings (clamped);
    return true;
}

void UiSettings::saveUiSettings (int instancePreset)
{
    const auto file = getUiSettingsFile();

    // A file that cannot be read safely holds nothing to keep: replace it.
    if (file.exists() && ! isSafeToParse (file))
        file.deleteFile();

    auto settings = openSettings (file);
    settings->setValue (scaleKey, instancePreset);

    juce::String joined;
    {
        auto& f = favourites();
        const std::lock_guard<std::mutex> lock (f.mutex);
        joined = f.list.joinIntoString ("\n");
    }

    settings->setValue (favouritesKey, joined);
    settings->saveIfNeeded();
}

//==============================================================================
void UiSettings::loadFavouriteFoldersOnce (const juce::File& file)
{
    auto& f = favourites();
    {
        const std::lock_guard<std::mutex> lock (f.mutex);
        if (f.loaded)
            return;
        f.loaded = true;
    }

    // Read and checked outside the mutex: the properties file has a lock of its own.
    const auto stored = readFavouriteFolders (file);
    bool changed = false;
    {
        const std::lock_guard<std::mutex> lock (f.mutex);
        for (const auto& folder : stored)
            changed = f.list.addIfNotAlreadyThere (folder) || changed;
    }

    if (changed)
        favouriteFoldersChangeCount().fetch_add (1);
}

juce::StringArray UiSettings::getStoredFavouriteFolders()
{
    auto& f = favourites();
    const std::lock_guard<std::mutex> lock (f.mutex);
    return f.list;
}

juce::StringArray UiSettings::getFavouriteFolders()
{
    juce::StringArray existing;
    for (const auto& text : getStoredFavouriteFolders())
        if (isExistingFolder (text))
            existing.add (kestorpad::FolderRoots::pathOf (juce::File (text)));

    return existing;
}

bool UiSettings::isFavouriteFolder (const juce::String& path)
{
    if (! isExistingFolder (path))
        return false;

    auto& f = favourites();
    const std::lock_guard<std::mutex> lock (f.mutex);
    return f.list.contains (path);
}

bool UiSettings::toggleFavouriteFolder (const juce::String& path, int instancePreset)
{
    return isExistingFolder (path) && toggleListedFavouriteFolder (path, instancePreset);
}

bool UiSettings::toggleListedFavouriteFolder (const juce::String& path, int instancePreset)
{
    bool added = false;
    {
        auto& f = favourites();
        const std::lock_guard<std::mutex> lock (f.mutex);

        if (f.list.contains (path))
        {
            f.list.removeString (path);
        }
        else
        {
            while (f.list.size() >= maxFavouriteFolders)
                f.list.remove (0);

            f.list.add (path);
            added = true;
        }
    }

    favouriteFoldersChangeCount().fetch_add (1);
    saveUiSettings (instancePreset);
    return added;
}

uint64_t UiSettings::getFavouriteFoldersChangeCount() noexcept
{
    return favouriteFoldersChangeCount().load();
}

juce::String UiSettings::folderDisplayName (const juce::String& path)
{
    auto trimmed = path;
    while (trimmed.length() > 1 && (trimmed.endsWithChar ('/') || trimmed.endsWithChar ('\\')))
        trimmed = trimmed.dropLastCharacters (1);

    const auto cut = std::max (trimmed.lastIndexOfChar ('/'), trimmed.lastIndexOfChar ('\\'));
    const auto name = trimmed.substring (cut + 1);
    return name.isEmpty() ? trimmed : name;
}

void UiSettings::resetProcessStateForTesting()
{
    {
        auto& f = favourites();
        const std::lock_guard<std::mutex> lock (f.mutex);
        f.list.clear();
        f.loaded = false;
    }

    sharedUiScalePreset().store (0);
    favouriteFoldersChangeCount().store (0);
}
