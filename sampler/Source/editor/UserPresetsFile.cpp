/*
 * Loads and saves the user's presets as XML. Reading and writing both pass the file through
 * parsePresetsText, which limits its size and nesting and sorts the outcome into missing, refused
 * or sound. read reports that verdict beside the list, while write uses it to move a refused file
 * aside before saving. Entries without a usable name or state are skipped in both directions, so
 * one bad entry does not cost the others.
 */
#include "UserPresetsFile.h"
#include "SafeXmlParse.h"
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace zolvadeck
{
namespace
{
// missing also stands for a path that cannot be opened or is not a regular file, such as a
// directory.
enum class TextRead { missing, tooLarge, ok };

// The file's bytes when it is a regular file of at most maxBytes. Opened
// without blocking and checked on the open descriptor, so a FIFO or device
// put in its place is never waited on.
TextRead readRegularFile (const juce::File& file, juce::int64 maxBytes, juce::MemoryBlock& bytes)
{
    const auto fd = ::open (file.getFullPathName().toRawUTF8(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return TextRead::missing;

    struct stat info {};
    auto result = TextRead::missing;

    if (::fstat (fd, &info) == 0 && S_ISREG (info.st_mode))
    {
        // Assumed until proven otherwise, so both size tests below, on the reported size and on
        // the bytes actually read, can simply fall through.
        result = TextRead::tooLarge;

        if ((juce::int64) info.st_size <= maxBytes)
        {
            // Read one byte past the limit: a file that grew since fstat is still caught.
            bytes.setSize ((size_t) maxBytes + 1);
            size_t total = 0;

            for (;;)
            {
                // A read may deliver fewer bytes than asked for, so the loop goes on until the end
                // of the file or a full buffer.
                const auto n = ::read (fd, static_cast<char*> (bytes.getData()) + total, bytes.getSize() - total);
                if (n <= 0)
                    break;
                total += (size_t) n;
                if (total == bytes.getSize())
                    break;
            }

            // With a limit of 10 the buffer holds 11 bytes: a total of 10 passes, and 11 shows
            // that the file is too large.
            if ((juce::int64) total <= maxBytes)
            {
                bytes.setSize (total);
                result = TextRead::ok;
            }
        }
    }

    ::close (fd);
    return result;
}

bool isRegularFile (const juce::File& file)
{
    struct stat info {};
    return ::stat (file.getFullPathName().toRawUTF8(), &info) == 0 && S_ISREG (info.st_mode);
}

const juce::XmlElement* firstChildIgnoringCase (const juce::XmlElement& parent, const char* tag)
{
    // Looks at direct children only, and the first match wins when a tag is repeated.
    for (auto* child : parent.getChildIterator())
        if (child->getTagName().equalsIgnoreCase (tag))
            return child;
    return nullptr;
}

std::unique_ptr<juce::XmlElement> parsePresetsText (const juce::File& file, UserPresetsFile::Verdict& verdict)
{
    // Ends up with at most maxFileBytes, a limit that has to fit an int because the size is cast
    // to one for decoding.
    juce::MemoryBlock bytes;

    switch (readRegularFile (file, UserPresetsFile::maxFileBytes, bytes))
    {
        case TextRead::missing:  verdict = UserPresetsFile::Verdict::missing; return nullptr;
        case TextRead::tooLarge: verdict = UserPresetsFile::Verdict::refused; return nullptr;
        case TextRead::ok:       break;
    }

    // Byte-order marks (UTF-8 or UTF-16) are honoured.
    const auto text = juce::String::createStringFromData (bytes.getData(), (int) bytes.getSize());
    auto root = parseXmlWithinDepth (text, UserPresetsFile::maxNesting);

    // Well-formed XML with a foreign root is refused as well, so write moves such a document aside
    // instead of replacing it.
    if (root == nullptr || ! root->getTagName().equalsIgnoreCase (UserPresetsFile::rootTag))
    {
        verdict = UserPresetsFile::Verdict::refused;
        return nullptr;
    }

    verdict = UserPresetsFile::Verdict::sound;
    return root;
}
} // namespace

juce::File UserPresetsFile::getDefaultFile()
{
    return juce::File::getSpecialLocation (juce::File::userApplicationDataDirectory)
        .getChildFile ("Zolvadeck")
        .getChildFile ("UserPresets.xml");
}

bool UserPresetsFile::isDefaultName (const juce::String& name)
{
    // Ignores letter case but not surrounding spaces, so trim the name first, as read does.
    return name.equalsIgnoreCase ("DEFAULT");
}

std::vector<UserPreset> UserPresetsFile::read (const juce::File& file, Verdict* verdictOut)
{
    std::vector<UserPreset> presets;
    auto verdict = Verdict::missing;
    // An empty File is not looked up at all and keeps the verdict missing.
    const auto root = file == juce::File() ? nullptr : parsePresetsText (file, verdict);

    if (verdictOut != nullptr)
        *verdictOut = verdict;
    if (root == nullptr)
        return presets;

    for (auto* element : root->getChildIterator())
    {
        if (! element->getTagName().equalsIgnoreCase (presetTag))
            continue;

        // An absent attribute reads as an empty string, so it is dropped by the same test as a
        // blank name.
        const auto name = element->getStringAttribute ("name").trim();
        if (name.isEmpty() || isDefaultName (name))
            continue;

        const auto* state = firstChildIgnoringCase (*element, stateTag);
        if (state == nullptr)
            continue;

        const auto* audioSetup = firstChildIgnoringCase (*element, audioSetupTag);
        // The preset gets deep copies because the parsed tree is destroyed when this method
        // returns. The audio setup is optional and stays null when absent; equal names are all
        // kept, in file order.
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
        // Trimming serves only this test. The name is stored as it stands, so " Lead " is written
        // with its spaces and comes back from read as "Lead".
        if (preset.name.trim().isEmpty() || preset.state == nullptr)
            continue;

        auto* element = root->createNewChildElement (presetTag);
        element->setAttribute ("name", preset.name);
        // The new parent takes ownership of the raw pointer, so it is given a copy and the
        // caller's preset stays intact.
        element->addChildElement (new juce::XmlElement (*preset.state));
        if (preset.audioSetup != nullptr)
            element->addChildElement (new juce::XmlElement (*preset.audioSetup));
    }

    return root;
}

juce::File UserPresetsFile::keptAsideName (const juce::File& file)
{
    const auto base = file.getFileName() + ".damaged";
    auto aside = file.getSiblingFile (base);
    // Tries UserPresets.xml.damaged, then UserPresets.xml.damaged-2, -3 and so on. exists follows
    // links and is false for a dangling one, hence the separate link test.
    for (int number = 2; aside.exists() || aside.isSymbolicLink(); ++number)
        aside = file.getSiblingFile (base + "-" + juce::String (number));
    return aside;
}

bool UserPresetsFile::write (const juce::File& file, const std::vector<UserPreset>& presets)
{
    if (file == juce::File())
        return false;

    file.getParentDirectory().createDirectory();

    // A regular file that cannot be read as presets may still hold the user's
    // presets in a form we cannot read (damaged, or from elsewhere): keep it.
    if (isRegularFile (file))
    {
        auto verdict = Verdict::missing;
        parsePresetsText (file, verdict);
        // If the refused file cannot be moved, nothing is written and it stays where it is. A
        // sound file is simply replaced.
        if (verdict == Verdict::refused && ! file.moveFileTo (keptAsideName (file)))
            return false;
    }

    // JUCE writes to a temporary file and then swaps it in, so a failed write does not leave half
    // a preset file behind.
    return toXml (presets)->writeTo (file);
}
} // namespace zolvadeck
