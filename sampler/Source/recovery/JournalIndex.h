#pragma once

#include <juce_core/juce_core.h>
#include <array>
#include <memory>
#include <vector>
#include "PluginProcessor.h"

// The recovery journal's index: the session's takes in store order with all
// the grid and the export need apart from the audio, and the processor's
// state (slot names, routes, gains, grid size) when the index was written.
// The audio of take n's slot s lives beside it in "<stem>-s<s>.wav".
namespace zolvadeck::recovery
{
constexpr int indexVersion = 1;
constexpr juce::int64 maxIndexBytes = 1024 * 1024;
constexpr int maxIndexNesting = 8;
constexpr int maxTakeFrames = 60 * 384000;
constexpr int maxSlotNameLength = 256;

struct JournalTake
{
    using Processor = TovaruautosamplerAudioProcessor;

    juce::String stem;   // "t" and digits only: never a path
    int channels = 0, frames = 0;
    double sampleRate = 0.0;
    float leadPeak = 0.0f, leadRms = 0.0f;
    std::array<juce::String, Processor::numSlots> slotNames;
    std::array<int, Processor::numSlots> slotStartChannel { { -1, -1, -1, -1, -1 } };
    std::array<int, Processor::numSlots> slotNumChannels {};
    std::array<float, Processor::numSlots> slotPeak {}, slotRms {};

    bool hasSlot (int slot) const noexcept;
    // The WAV holding one slot's channels.
    juce::String slotFileName (int slot) const;

    static JournalTake describing (const Processor::Take&, const juce::String& stem);
    // A take with everything but the audio, which the caller fills in.
    Processor::Take withoutAudio() const;
};

struct JournalIndex
{
    juce::int64 savedAtMs = 0;
    std::vector<JournalTake> takes;
    std::unique_ptr<juce::XmlElement> state;   // the processor's state element
};

bool isValidStem (const juce::String&);

juce::String writeIndexText (const JournalIndex&);

enum class IndexVerdict
{
    absent,   // no index: the session never journaled a take
    valid,
    newer,    // written by a newer version: left alone
    refused   // not an index this version wrote (damaged or hostile): left alone
};

// Reads the index file of a journal folder through the guarded reader and
// validates every element, attribute and value; anything unexpected refuses
// the whole index. reason says why for newer and refused.
IndexVerdict readIndex (const juce::File& indexFile, JournalIndex& index, juce::String& reason);
IndexVerdict parseIndexText (const juce::String& text, JournalIndex& index, juce::String& reason);
} // namespace zolvadeck::recovery
