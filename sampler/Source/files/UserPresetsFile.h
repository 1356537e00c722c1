#pragma once
#include <juce_core/juce_core.h>
#include <memory>
#include <vector>

// The user presets file, ~/.config/Zolvadeck/UserPresets.xml: a
// "ZOLVA_USER_PRESETS" root with one "PRESET" per preset, each holding a copy
// of the processor's state element and optionally an "AUDIO_SETUP" element.
// Pure file work: no editor, no processor. Message thread.
namespace zolvadeck
{
// One preset in memory. It owns its elements; entries are moved, never copied.
struct UserPreset
{
    juce::String name;
    std::unique_ptr<juce::XmlElement> state;        // "TOVARU_AUTOSAMPLER_STATE", never empty when stored
    std::unique_ptr<juce::XmlElement> audioSetup;   // "AUDIO_SETUP", or none
};

struct UserPresetsFile
{
    static constexpr const char* rootTag = "ZOLVA_USER_PRESETS";
    static constexpr const char* presetTag = "PRESET";
    static constexpr const char* stateTag = "TOVARU_AUTOSAMPLER_STATE";
    static constexpr const char* audioSetupTag = "AUDIO_SETUP";

    // A presets file is small text; anything larger is not ours, and a save
    // that would write more is refused (so the program never writes a file
    // that it would refuse to read).
    static constexpr juce::int64 maxFileBytes = 4 * 1024 * 1024;
    // Root, preset, state, slot list, slot: five levels; far deeper is hostile.
    static constexpr int maxNesting = 32;

    // ~/.config/Zolvadeck/UserPresets.xml, beside the program's settings file.
    static juce::File getDefaultFile();

    // True for "DEFAULT" in any letter case: the built-in preset's name.
    static bool isDefaultName (const juce::String&);

    enum class Verdict
    {
        missing,   // nothing there, or not a regular file: nothing to read or keep
        sound,     // a presets file (some presets in it may still have been skipped)
        refused    // a regular file that is too large, unparseable or has a foreign root
    };

    // Reads the presets the file holds: every "PRESET" (any letter case) with a
    // trimmed name that is not empty or DEFAULT and a state element, in file
    // order. The file is read as text of at most maxFileBytes whose nesting is
    // checked before parsing; a DOCTYPE is refused and no other file is read.
    static std::vector<UserPreset> read (const juce::File&, Verdict* verdict = nullptr);

    // Rewrites the file from the presets (those with a blank name or no state
    // are left out), creating its folder. A file there that read() refuses as a
    // whole is first kept aside under a new name beside it ("UserPresets.xml.damaged",
    // then "...damaged-2" and on), so a damaged file never costs the presets in
    // it. The old file is replaced only by a completely written new one. A
    // failure (the text would pass maxFileBytes, the folder or file cannot be
    // written) names the system's reason and leaves the old file as it was.
    // A symbolic link stays: the file it names is written.
    static juce::Result write (const juce::File&, const std::vector<UserPreset>&);

    // The root element write() saves.
    static std::unique_ptr<juce::XmlElement> toXml (const std::vector<UserPreset>&);

    // Deep copies, for a list that is saved before it replaces the one in use.
    static std::vector<UserPreset> copyOf (const std::vector<UserPreset>&);
};
} // namespace zolvadeck
