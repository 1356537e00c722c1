/*
 * Reads user presets from an XML file held to a size and nesting limit, and saves them back. A
 * read first judges the file as a whole (missing, refused or sound) and only then picks out the
 * usable presets. A save puts the old file through the same judgement to decide whether it must be
 * kept aside before it is replaced. Each preset owns deep copies of its elements, so it outlives
 * the parsed document it came from.
 */
#include "UserPresetsFile.h"
#include "FileReplacer.h"
#include "FileSystemCalls.h"
#include "GuardedXmlFile.h"
#include "UserDataFolder.h"
#include <cerrno>

namespace zolvadeck
{
namespace
{
bool isRegularFile (const juce::File& file)
{
    return filecalls::isRegularFile (file, filecalls::Links::followed);
}

const juce::XmlElement* firstChildIgnoringCase (const juce::XmlElement& parent, const char* tag)
{
    for (auto* child : parent.getChildIterator())
        if (child->getTagName().equalsIgnoreCase (tag))
            return child;
    return nullptr;
}

std::unique_ptr<juce::XmlElement> parsePresetsText (const juce::File& file, UserPresetsFile::Verdict& verdict)
{
    auto read = guardedxml::Verdict::absent;
    auto root = guardedxml::read (file, UserPresetsFile::maxFileBytes, UserPresetsFile::maxNesting, read);

    // A null root alone cannot tell "nothing to read" from "unreadable", so the guarded reader's
    // verdict is asked first. Only the second case makes write() keep the old file aside.
    if (read == guardedxml::Verdict::absent || read == guardedxml::Verdict::notRegular)
    {
        verdict = UserPresetsFile::Verdict::missing;
        return nullptr;
    }

    if (root == nullptr || ! root->getTagName().equalsIgnoreCase (UserPresetsFile::rootTag))
    {
        verdict = UserPresetsFile::Verdict::refused;
        return nullptr;
    }

    verdict = UserPresetsFile::Verdict::sound;
    return root;
}

// The file a save writes: a link's target (followed through further links),
// so the link stays and the file it names gets the presets.
juce::File throughLinks (juce::File file)
{
    // The limit of 16 hops ends the walk when links form a cycle.
    for (int hops = 0; hops < 16 && file.isSymbolicLink(); ++hops)
        file = file.getLinkedTarget();
    return file;
}

std::unique_ptr<juce::XmlElement> copyElement (const std::unique_ptr<juce::XmlElement>& element)
{
    // An absent element stays absent, so a preset without an audio setup is copied as one.
    return element != nullptr ? std::make_unique<juce::XmlElement> (*element) : nullptr;
}
} // namespace

juce::File UserPresetsFile::getDefaultFile()
{
    return userDataFolder().getChildFile ("UserPresets.xml");
}

bool UserPresetsFile::isDefaultName (const juce::String& name)
{
    return name.equalsIgnoreCase ("DEFAULT");
}

std::vector<UserPreset> UserPresetsFile::read (const juce::File& file, Verdict* verdictOut)
{
    std::vector<UserPreset> presets;
    auto verdict = Verdict::missing;
    // A default-constructed File names nothing: the parse is skipped and the verdict stays
    // missing.
    const auto root = file == juce::File() ? nullptr : parsePresetsText (file, verdict);

    if (verdictOut != nullptr)
        *verdictOut = verdict;
    if (root == nullptr)
        return presets;

    for (auto* element : root->getChildIterator())
    {
        // Foreign elements are passed over without changing the verdict, which was settled for the
        // file as a whole.
        if (! element->getTagName().equalsIgnoreCase (presetTag))
            continue;

        // The trimmed name is the one returned, so " Bass " comes back as "Bass". Two presets with
        // the same name are both returned.
        const auto name = element->getStringAttribute ("name").trim();
        if (name.isEmpty() || isDefaultName (name))
            continue;

        const auto* state = firstChildIgnoringCase (*element, stateTag);
        if (state == nullptr)
            continue;

        const auto* audioSetup = firstChildIgnoringCase (*element, audioSetupTag);
        // Both elements still belong to root, which is destroyed on return, so the preset gets
        // copies.
        presets.push_back ({ name, std::make_unique<juce::XmlElement> (*state),
                             audioSetup != nullptr ? std::make_unique<juce::XmlElement> (*audioSetup) : nullptr });
    }

    return presets;
}

std::unique_ptr<juce::XmlElement> UserPresetsFile::toXml (const std::vector<UserPreset>& presets)
{
    auto root = std::make_unique<juce::XmlElement> (rootTag);

    for (const auto& preset : presets)
    {
        if (preset.name.trim().isEmpty() || preset.state == nullptr)
            continue;

        auto* element = root->createNewChildElement (presetTag);
        element->setAttribute ("name", preset.name);
        // addChildElement takes ownership of the pointer, so it is given a copy and the caller's
        // preset keeps its own.
        element->addChildElement (new juce::XmlElement (*preset.state));
        if (preset.audioSetup != nullptr)
            element->addChildElement (new juce::XmlElement (*preset.audioSetup));
    }

    return root;
}

std::vector<UserPreset> UserPresetsFile::copyOf (const std::vector<UserPreset>& presets)
{
    std::vector<UserPreset> copies;
    copies.reserve (presets.size());
    for (const auto& preset : presets)
        copies.push_back ({ preset.name, copyElement (preset.state), copyElement (preset.audioSetup) });
    return copies;
}

juce::Result UserPresetsFile::write (const juce::File& fileOrLink, const std::vector<UserPreset>& presets)
{
    if (fileOrLink == juce::File())
        return systemFailure (ENOENT);

    const auto file = throughLinks (fileOrLink);

    // The reader's own limit: a file it would refuse is never written.
    const auto text = toXml (presets)->toString();
    // Counts encoded bytes, not characters: an "é" takes two. The limit is 4 * 1024 * 1024 =
    // 4194304 bytes, and a text of just that size passes. Testing before the folder is created
    // means a refused save changes nothing on disk.
    if ((juce::int64) text.getNumBytesAsUTF8() > maxFileBytes)
        return systemFailure (EFBIG);

    if (const auto folder = file.getParentDirectory().createDirectory(); folder.failed())
        return folder;

    // A regular file that cannot be read as presets may still hold the user's
    // presets in a form we cannot read (damaged, or from elsewhere): keep it.
    if (isRegularFile (file))
    {
        auto verdict = Verdict::missing;
        // Only the verdict matters here; the parsed tree is dropped. When keeping the file aside
        // fails, write() returns before the replacement, so the unreadable file is not
        // overwritten.
        parsePresetsText (file, verdict);
        if (verdict == Verdict::refused)
            if (const auto kept = guardedxml::keepAside (file); kept.failed())
                return kept;
    }

    return replaceFileWith (file, Replacement::durable, [&text] (juce::OutputStream& stream)
                            { return stream.write (text.toRawUTF8(), text.getNumBytesAsUTF8()); });
}
} // namespace zolvadeck
