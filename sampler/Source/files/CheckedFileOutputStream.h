#pragma once

#include <juce_core/juce_core.h>
#include <vector>

// A buffered, seekable file stream that remembers every failure: a short or
// failed write, seek, flush or close, and the system's reason for the first
// one. JUCE's FileOutputStream loses the outcome of its final flush and
// close, which would let a truncated file pass as written. The file is
// created new (never opened through an existing name or link).
class CheckedFileOutputStream : public juce::OutputStream
{
public:
    CheckedFileOutputStream (const juce::File& fileToCreate, size_t bufferSize);
    ~CheckedFileOutputStream() override;

    bool openedOk() const noexcept { return fd >= 0; }

    // Writes what is buffered and closes the file (with syncToDisk, once the
    // data is on the disk); true only when every operation since opening
    // succeeded.
    bool finish (bool syncToDisk = false);

    // The errno of the first failure (opening included), or 0.
    int getFirstError() const noexcept { return firstError; }

    void flush() override;
    bool setPosition (juce::int64 newPosition) override;
    juce::int64 getPosition() override { return position; }
    bool write (const void* data, size_t numBytes) override;

private:
    bool writeToFile (const char* data, size_t numBytes);
    bool flushBuffer();
    void fail (int error) noexcept;

    int fd = -1;
    bool failed = false;
    int firstError = 0;
    juce::int64 position = 0;
    std::vector<char> buffer;
    size_t buffered = 0;

    JUCE_DECLARE_NON_COPYABLE (CheckedFileOutputStream)
};

// Lends a stream to an owner that deletes what it is given (JUCE's audio
// format writers), so the real stream can be checked after the owner is gone.
class BorrowedOutputStream : public juce::OutputStream
{
public:
    explicit BorrowedOutputStream (juce::OutputStream& target) : stream (target) {}

    void flush() override { stream.flush(); }
    bool setPosition (juce::int64 newPosition) override { return stream.setPosition (newPosition); }
    juce::int64 getPosition() override { return stream.getPosition(); }
    bool write (const void* data, size_t numBytes) override { return stream.write (data, numBytes); }

private:
    juce::OutputStream& stream;
};
