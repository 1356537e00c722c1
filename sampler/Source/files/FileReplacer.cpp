#include "FileReplacer.h"
#include "CheckedFileOutputStream.h"
#include "FileSystemCalls.h"

#include <cerrno>
#include <cstring>

namespace
{
constexpr size_t streamBufferBytes = 32768;

// A new, hidden file beside the target; further names only while a name is taken.
std::unique_ptr<CheckedFileOutputStream> createTemporaryBeside (const juce::File& target, juce::File& temporary)
{
    // One generator a thread: files are written from the window, the export and the journal at once,
    // and the shared system generator is not safe across threads.
    thread_local juce::Random random;
    std::unique_ptr<CheckedFileOutputStream> stream;

    for (int attempt = 0; attempt < 8; ++attempt)
    {
        temporary = target.getSiblingFile ("." + target.getFileName() + "."
                                           + juce::String::toHexString (random.nextInt()) + ".part");
        stream = std::make_unique<CheckedFileOutputStream> (temporary, streamBufferBytes);
        if (stream->openedOk() || stream->getFirstError() != EEXIST)
            break;
    }

    return stream;
}
} // namespace

juce::Result systemFailure (int error)
{
    return juce::Result::fail (juce::String (std::strerror (error != 0 ? error : EIO)));
}

juce::Result replaceFileWith (const juce::File& target, Replacement replacement,
                              const std::function<bool (juce::OutputStream&)>& writeContent)
{
    juce::File temporary;
    auto stream = createTemporaryBeside (target, temporary);
    if (! stream->openedOk())
        return systemFailure (stream->getFirstError());

    const auto written = writeContent (*stream);
    const auto finished = stream->finish (replacement == Replacement::durable);
    auto error = stream->getFirstError();
    stream.reset();

    if (written && finished)
    {
        if (replacement == Replacement::fast)
            zolvadeck::filecalls::removeFile (target);
        if (zolvadeck::filecalls::renameReplacing (temporary, target))
            return juce::Result::ok();
        error = errno;
    }

    zolvadeck::filecalls::removeFile (temporary);
    return systemFailure (error);
}
