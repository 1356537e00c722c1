#pragma once
#include "PluginProcessor.h"
#include "WavFileReplacer.h"

#include <chrono>
#include <condition_variable>
#include <mutex>

// An export's file writer that writes each file only when the test lets it:
// the export thread waits inside the writer, so a test knows which file is
// being written when it cancels, records or quits. The files are real WAVs.
class ExportFileGate
{
public:
    TovaruautosamplerAudioProcessor::ExportFileWriter writer()
    {
        return [this] (const juce::File& file, const juce::AudioBuffer<float>& source, int start, int count,
                       float gain, double rate)
        {
            {
                std::unique_lock<std::mutex> lock (mutex);
                ++entered;
                changed.notify_all();
                changed.wait (lock, [this] { return permitted >= entered; });
            }
            return writeWav24Replacing (file, source, start, count, gain, rate);
        };
    }

    // Lets that many more files be written.
    void allow (int files)
    {
        const std::lock_guard<std::mutex> lock (mutex);
        permitted += files;
        changed.notify_all();
    }

    // Waits until the writer has been asked for `files` files in all (the last one may be held).
    bool waitUntilEntered (int files)
    {
        std::unique_lock<std::mutex> lock (mutex);
        return changed.wait_for (lock, std::chrono::seconds (10), [&] { return entered >= files; });
    }

    int filesEntered()
    {
        const std::lock_guard<std::mutex> lock (mutex);
        return entered;
    }

private:
    std::mutex mutex;
    std::condition_variable changed;
    int entered = 0, permitted = 0;
};
