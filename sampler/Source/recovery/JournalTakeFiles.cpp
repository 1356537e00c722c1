/*
 * Stores a take's slots as separate 32-bit float WAV files and reads them back, taking names,
 * channels, length and rate from the JournalTake entry. The same writing routine makes the files
 * and, run on an empty buffer, tells how large each must be. Both checking and reading go through
 * one strict opener, so they accept the same files. No state is kept between calls, and a take
 * without slots succeeds without touching the disk.
 */
#include "JournalTakeFiles.h"
#include "CheckedFileOutputStream.h"
#include "FileReplacer.h"

#include <juce_audio_formats/juce_audio_formats.h>
#include <cerrno>

#if ! JUCE_WINDOWS
 #include <sys/stat.h>
#endif

namespace zolvadeck::recovery
{
namespace
{
using Processor = TovaruautosamplerAudioProcessor;

// Only a regular file is opened: a FIFO put in a file's place would block.
bool isRegularFile (const juce::File& file)
{
#if JUCE_WINDOWS
    return file.existsAsFile();
#else
    struct stat info {};
    // lstat reports on a link itself, not its target, so a symbolic link fails here even when it
    // points to a regular file.
    return ::lstat (file.getFullPathName().toRawUTF8(), &info) == 0 && S_ISREG (info.st_mode);
#endif
}

bool writeFloatWav (juce::OutputStream& stream, const juce::AudioBuffer<float>& audio, int start, int count,
                    double sampleRate, const std::function<void()>& halfWritten)
{
    // An AudioFormatWriter deletes the stream it is given, but this one belongs to the caller, so
    // the writer gets a wrapper to own instead.
    auto borrowed = std::make_unique<BorrowedOutputStream> (stream);
    std::unique_ptr<juce::AudioFormatWriter> writer (
        juce::WavAudioFormat().createWriterFor (borrowed.get(), sampleRate, (unsigned int) count, 32, {}, 0));
    if (writer == nullptr)
        return false;

    borrowed.release();   // the writer owns it now
    // With a hook, 1001 frames are written as 500 and then 501; without one, everything goes out
    // in the first call.
    const auto half = halfWritten ? audio.getNumSamples() / 2 : audio.getNumSamples();
    auto written = writer->writeFromFloatArrays (audio.getArrayOfReadPointers() + start, count, half);
    if (halfWritten)
    {
        writer->flush();
        halfWritten();
        // The buffer's own pointer array starts at frame 0, so the second part needs pointers
        // moved on by half.
        juce::HeapBlock<const float*> rest ((size_t) count);
        for (int ch = 0; ch < count; ++ch)
            rest[ch] = audio.getReadPointer (start + ch, half);
        written = written && writer->writeFromFloatArrays (rest.get(), count, audio.getNumSamples() - half);
    }
    writer.reset();   // completes the header
    return written;
}

// The size of the file writeFloatWav makes: its header, as an empty file of
// the same format has it, and the samples.
juce::int64 expectedFileSize (const JournalTake& take, int slot)
{
    const auto channels = take.slotNumChannels[(size_t) slot];
    juce::MemoryOutputStream header;
    juce::AudioBuffer<float> none (channels, 0);
    if (! writeFloatWav (header, none, 0, channels, take.sampleRate, {}))
        return -1;
    // Each sample takes 4 bytes: 48000 frames of 2 channels add 384000 to the header. Widening
    // frames first matters, since 23040000 frames of 24 channels already exceed an int.
    return (juce::int64) header.getDataSize() + (juce::int64) take.frames * channels * 4;
}

std::unique_ptr<juce::AudioFormatReader> openMatchingReader (const juce::File& file, const JournalTake& take, int slot)
{
    // A file cut short (or grown) is not the file written.
    if (! isRegularFile (file) || file.getSize() != expectedFileSize (take, slot))
        return nullptr;

    auto stream = std::make_unique<juce::FileInputStream> (file);
    if (! stream->openedOk())
        return nullptr;

    std::unique_ptr<juce::AudioFormatReader> reader (juce::WavAudioFormat().createReaderFor (stream.release(), true));
    // Size alone is ambiguous: 100 frames of 2 channels and 200 frames of 1 both hold 800 bytes of
    // samples. The header has to settle it.
    if (reader == nullptr || reader->bitsPerSample != 32 || ! reader->usesFloatingPointData
        || (int) reader->numChannels != take.slotNumChannels[(size_t) slot]
        || reader->lengthInSamples != take.frames || reader->sampleRate != take.sampleRate)
        return nullptr;
    return reader;
}
} // namespace

juce::Result writeTakeFiles (const juce::File& folder, const JournalTake& take, const juce::AudioBuffer<float>& audio,
                             const std::function<void()>& halfWritten)
{
    auto pending = halfWritten;
    for (int slot = 0; slot < Processor::numSlots; ++slot)
    {
        if (! take.hasSlot (slot))
            continue;
        const auto start = take.slotStartChannel[(size_t) slot];
        const auto count = take.slotNumChannels[(size_t) slot];
        // Checked before the file is replaced, because the writer would otherwise take channel
        // pointers from beyond the buffer's end.
        if (start + count > audio.getNumChannels())
            return systemFailure (EINVAL);

        // The exchange hands the hook to the first slot present and leaves an empty function for
        // later ones, so it runs at most once per take.
        const auto written = replaceFileWith (folder.getChildFile (take.slotFileName (slot)), Replacement::durable,
                                              [&] (juce::OutputStream& stream)
                                              { return writeFloatWav (stream, audio, start, count, take.sampleRate,
                                                                       std::exchange (pending, {})); });
        if (written.failed())
            return written;
    }
    return juce::Result::ok();
}

bool takeFilesAreWhole (const juce::File& folder, const JournalTake& take)
{
    for (int slot = 0; slot < Processor::numSlots; ++slot)
        if (take.hasSlot (slot) && openMatchingReader (folder.getChildFile (take.slotFileName (slot)), take, slot) == nullptr)
            return false;
    return true;
}

std::shared_ptr<const juce::AudioBuffer<float>> readTakeAudio (const juce::File& folder, const JournalTake& take)
{
    auto audio = std::make_shared<juce::AudioBuffer<float>> (take.channels, take.frames);
    // A new AudioBuffer's samples are uninitialised, and channels that belong to no slot are not
    // written below.
    audio->clear();

    for (int slot = 0; slot < Processor::numSlots; ++slot)
    {
        if (! take.hasSlot (slot))
            continue;
        auto reader = openMatchingReader (folder.getChildFile (take.slotFileName (slot)), take, slot);
        // A slot with start channel 2 and 2 channels fills channels 2 and 3. One failed slot gives
        // up the whole take.
        if (reader == nullptr
            || ! reader->read (audio->getArrayOfWritePointers() + take.slotStartChannel[(size_t) slot],
                               take.slotNumChannels[(size_t) slot], 0, take.frames))
            return nullptr;
    }
    return audio;
}

// The journal calls this only after its index has stopped naming the take, so an interruption
// leaves stray files rather than an index with gaps.
void removeTakeFiles (const juce::File& folder, const JournalTake& take)
{
    for (int slot = 0; slot < Processor::numSlots; ++slot)
        if (take.hasSlot (slot))
            folder.getChildFile (take.slotFileName (slot)).deleteFile();
}
} // namespace zolvadeck::recovery
