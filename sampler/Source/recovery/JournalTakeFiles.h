#pragma once

#include <juce_audio_basics/juce_audio_basics.h>
#include "JournalIndex.h"

// The audio files of one journaled take: every slot's channels as a 32-bit
// float WAV, so a recovered take is sample for sample the take recorded.
namespace zolvadeck::recovery
{
// Writes every slot's file to a temporary name, flushes it to the disk and
// renames it into place; the result carries the system's reason on failure.
// halfWritten, when set, runs once with the first file half written.
juce::Result writeTakeFiles (const juce::File& folder, const JournalTake&, const juce::AudioBuffer<float>& audio,
                             const std::function<void()>& halfWritten = {});

// True when every slot's file is a regular file and a WAV of 32-bit floats
// with the index's channel count, length and rate (a file cut short fails).
bool takeFilesAreWhole (const juce::File& folder, const JournalTake&);

// The take's audio read back (channels outside every slot stay silent), or
// nullptr when a file is missing, damaged or does not match the index.
std::shared_ptr<const juce::AudioBuffer<float>> readTakeAudio (const juce::File& folder, const JournalTake&);

// Removes the take's slot files.
void removeTakeFiles (const juce::File& folder, const JournalTake&);
} // namespace zolvadeck::recovery
