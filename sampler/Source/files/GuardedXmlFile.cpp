#include "GuardedXmlFile.h"
#include "FileReplacer.h"
#include "FileSystemCalls.h"
#include "SafeXmlParse.h"

#include <cerrno>

namespace zolvadeck::guardedxml
{
namespace
{
enum class TextRead { absent, notRegular, tooLarge, ok };

// The file's bytes when it is a regular file of at most maxBytes. Opened
// without blocking and checked on the open descriptor, so a FIFO or device
// put in its place is never waited on.
TextRead readRegularFile (const juce::File& file, juce::int64 maxBytes, juce::MemoryBlock& bytes)
{
    const auto fd = filecalls::openForReading (file);
    if (fd < 0)
        return TextRead::absent;

    juce::int64 size = 0;
    auto result = TextRead::notRegular;

    if (filecalls::isRegularOpenFile (fd, size))
    {
        result = TextRead::tooLarge;

        if (size <= maxBytes)
        {
            // Read one byte past the limit: a file that grew since fstat is still caught.
            bytes.setSize ((size_t) maxBytes + 1);
            size_t total = 0;

            for (;;)
            {
                const auto n = filecalls::readSome (fd, static_cast<char*> (bytes.getData()) + total, bytes.getSize() - total);
                if (n <= 0)
                    break;
                total += (size_t) n;
                if (total == bytes.getSize())
                    break;
            }

            if ((juce::int64) total <= maxBytes)
            {
                bytes.setSize (total);
                result = TextRead::ok;
            }
        }
    }

    filecalls::closeFile (fd);
    return result;
}
} // namespace

std::unique_ptr<juce::XmlElement> read (const juce::File& file, juce::int64 maxBytes, int maxNesting, Verdict& verdict)
{
    juce::MemoryBlock bytes;

    switch (readRegularFile (file, maxBytes, bytes))
    {
        case TextRead::absent:     verdict = Verdict::absent; return nullptr;
        case TextRead::notRegular: verdict = Verdict::notRegular; return nullptr;
        case TextRead::tooLarge:   verdict = Verdict::refused; return nullptr;
        case TextRead::ok:         break;
    }

    // Byte-order marks (UTF-8 or UTF-16) are honoured.
    const auto text = juce::String::createStringFromData (bytes.getData(), (int) bytes.getSize());
    auto root = parseXmlWithinDepth (text, maxNesting);
    verdict = root != nullptr ? Verdict::parsed : Verdict::refused;
    return root;
}

juce::File keptAsideName (const juce::File& file)
{
    const auto base = file.getFileName() + ".damaged";
    auto aside = file.getSiblingFile (base);
    for (int number = 2; aside.exists() || aside.isSymbolicLink(); ++number)
        aside = file.getSiblingFile (base + "-" + juce::String (number));
    return aside;
}

juce::Result keepAside (const juce::File& file)
{
    if (! filecalls::renameReplacing (file, keptAsideName (file)))
        return systemFailure (errno);
    return juce::Result::ok();
}
} // namespace zolvadeck::guardedxml
