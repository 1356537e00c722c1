#pragma once
#include <juce_audio_formats/juce_audio_formats.h>
#include <memory>

namespace kestorpad::SampleFileScan
{
/** A reader for the header of a regular file whose length the caller has just
    taken, or null: the formats that handle the file's extension are tried in
    turn, as juce::AudioFormatManager::createReaderFor (File) does. The bytes are
    read ahead in blocks and the length is not asked of the file system again,
    so checking a folder of tens of thousands of files costs a few calls each. */
std::unique_ptr<juce::AudioFormatReader> openHeaderReader (juce::AudioFormatManager& formats, const juce::String& path,
                                                           juce::int64 length);
} // namespace kestorpad::SampleFileScan
