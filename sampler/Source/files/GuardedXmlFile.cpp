#include "GuardedXmlFile.h"
#include "FileReplacer.h"
#include "SafeXmlParse.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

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
    const auto fd = ::open (file.getFullPathName().toRawUTF8(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return TextRead::absent;

    struct stat info {};
    auto result = TextRead::notRegular;

    if (::fstat (fd, &info) == 0 && S_ISREG (info.st_mode))
    {
        result = TextRead::tooLarge;

        if ((juce::int64) info.st_size <= maxBytes)
        {
            // Read one byte past the limit: a file that grew since fstat is still caught.
            bytes.setSize ((size_t) maxBytes + 1);
            size_t total = 0;

            for (;;)
            {
                const auto n = ::read (fd, static_cast<char*> (bytes.getData()) + total, bytes.getSize() - total);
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

    ::close (fd);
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
    if (std::rename (file.getFullPathName().toRawUTF8(), keptAsideName (file).getFullPathName().toRawUTF8()) != 0)
        return systemFailure (errno);
    return juce::Result::ok();
}
} // namespace zolvadeck::guardedxml
