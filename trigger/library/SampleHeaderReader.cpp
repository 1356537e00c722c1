#include "SampleHeaderReader.h"

namespace kestorpad::SampleFileScan
{
namespace
{
constexpr int readAheadBytes = 4096;

/** A file stream that answers its length (and so whether it is exhausted) from the length given:
    the readers ask for it several times per header, a file-system call each. */
class KnownLengthFileStream : public juce::FileInputStream
{
public:
    KnownLengthFileStream (const juce::File& source, juce::int64 knownLength)
        : juce::FileInputStream (source), length (knownLength)
    {
    }

    juce::int64 getTotalLength() override { return length; }

private:
    const juce::int64 length;
};
} // namespace

std::unique_ptr<juce::AudioFormatReader> openHeaderReader (juce::AudioFormatManager& formats, const juce::String& path,
                                                           juce::int64 length)
{
    const juce::File file (path);

    for (auto* format : formats)
    {
        if (! format->canHandleFile (file))
            continue;

        auto stream = std::make_unique<KnownLengthFileStream> (file, length);

        if (stream->failedToOpen())
            continue;

        auto buffered = std::make_unique<juce::BufferedInputStream> (stream.release(), readAheadBytes, true);

        // The format deletes the stream when it cannot read it.
        if (auto* reader = format->createReaderFor (buffered.release(), true))
            return std::unique_ptr<juce::AudioFormatReader> (reader);
    }

    return {};
}
} // namespace kestorpad::SampleFileScan
