/*
 * Collects writes in a memory buffer and passes them to a descriptor when the buffer would
 * overflow, before a seek, or on flush and finish. The first error sticks: from then on writes are
 * refused, and finish reports false. Callers must end with finish, since the destructor closes the
 * descriptor without writing what is still buffered.
 */
#include "CheckedFileOutputStream.h"

#include "FileSystemCalls.h"

#include <cerrno>

CheckedFileOutputStream::CheckedFileOutputStream (const juce::File& fileToCreate, size_t bufferSize)
    : buffer (juce::jmax ((size_t) 1, bufferSize))
{
    fd = zolvadeck::filecalls::createNew (fileToCreate);
    if (fd < 0)
        fail (errno);
}

CheckedFileOutputStream::~CheckedFileOutputStream()
{
    if (fd >= 0)
        zolvadeck::filecalls::closeFile (fd);
}

void CheckedFileOutputStream::fail (int error) noexcept
{
    // Later errors don't replace the first; an error of 0 becomes EIO, so a failed stream has a
    // nonzero reason.
    if (! failed)
        firstError = error != 0 ? error : EIO;
    failed = true;
}

bool CheckedFileOutputStream::writeToFile (const char* data, size_t numBytes)
{
    while (numBytes > 0 && ! failed)
    {
        const auto n = zolvadeck::filecalls::writeSome (fd, data, numBytes);

        if (n < 0 && errno == EINTR)
            continue;

        // Zero bytes written counts as an error too, or the loop could spin forever.
        if (n <= 0)
        {
            fail (n < 0 ? errno : EIO);
            break;
        }

        // After a short write, say 60 of 100 bytes, the loop goes on with the other 40.
        data += n;
        numBytes -= (size_t) n;
    }

    return ! failed;
}

bool CheckedFileOutputStream::flushBuffer()
{
    const auto ok = fd >= 0 && writeToFile (buffer.data(), buffered);
    buffered = 0;
    if (! ok)
        fail (EBADF);
    return ok;
}

void CheckedFileOutputStream::flush()
{
    flushBuffer();
}

bool CheckedFileOutputStream::write (const void* data, size_t numBytes)
{
    if (fd < 0 || failed)
        return false;

    // With 30000 of 32768 bytes held, 5000 more cause a flush and are then buffered; 40000 more
    // are written directly after the flush.
    if (buffered + numBytes > buffer.size())
    {
        if (! flushBuffer())
            return false;

        if (numBytes >= buffer.size())
        {
            if (! writeToFile (static_cast<const char*> (data), numBytes))
                return false;

            position += (juce::int64) numBytes;
            return true;
        }
    }

    std::memcpy (buffer.data() + buffered, data, numBytes);
    buffered += numBytes;
    position += (juce::int64) numBytes;
    return true;
}

bool CheckedFileOutputStream::setPosition (juce::int64 newPosition)
{
    if (newPosition == position)
        return ! failed;

    // The buffered bytes belong at the old position, so they must go out before the seek.
    if (! flushBuffer())
        return false;

    if (! zolvadeck::filecalls::seekTo (fd, newPosition))
    {
        fail (errno);
        return false;
    }

    position = newPosition;
    return true;
}

bool CheckedFileOutputStream::finish (bool syncToDisk)
{
    if (fd < 0)
        return false;

    flushBuffer();
    if (syncToDisk && ! failed && ! zolvadeck::filecalls::syncToDisk (fd))
        fail (errno);
    if (! zolvadeck::filecalls::closeFile (fd))
        fail (errno);
    // Keeps the destructor from closing the descriptor a second time; another finish returns
    // false.
    fd = -1;
    return ! failed;
}
