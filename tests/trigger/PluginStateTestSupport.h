#pragma once
#include "ProcessorTestSupport.h"
#include "SampleFileFixtures.h"
#include <cmath>

// Helpers for the plug-in state tests: chunks in and out of the processor, as
// XML to look at and as bytes to compare, and a host listener that counts
// notifications of non-parameter state changes.
namespace statetest
{
inline juce::MemoryBlock saveChunk (NewProjectAudioProcessor& processor)
{
    juce::MemoryBlock chunk;
    processor.getStateInformation (chunk);
    return chunk;
}

inline std::unique_ptr<juce::XmlElement> chunkXml (const juce::MemoryBlock& chunk)
{
    return juce::AudioProcessor::getXmlFromBinary (chunk.getData(), (int) chunk.getSize());
}

inline juce::MemoryBlock makeChunk (const juce::XmlElement& xml)
{
    juce::MemoryBlock chunk;
    juce::AudioProcessor::copyXmlToBinary (xml, chunk);
    return chunk;
}

/** Raw XML text behind the "VC2!" header, exactly as given. */
inline juce::MemoryBlock makeChunk (const std::string& xmlText)
{
    juce::MemoryOutputStream out;
    out.write ("VC2!", 4);
    out.writeInt ((int) xmlText.size());
    out.write (xmlText.data(), xmlText.size());
    out.writeByte (0);
    return out.getMemoryBlock();
}

inline void restore (NewProjectAudioProcessor& processor, const juce::MemoryBlock& chunk)
{
    processor.setStateInformation (chunk.getData(), (int) chunk.getSize());
}

/** The first grid (automatic) of the first slot element of a chunk's XML. */
inline juce::XmlElement* firstGrid (const juce::XmlElement& root)
{
    return root.getChildByName ("matrixState")->getChildElement (0)->getChildElement (0);
}

inline juce::StringArray attributeNames (const juce::XmlElement& element)
{
    juce::StringArray names;
    for (int i = 0; i < element.getNumAttributes(); ++i)
        names.add (element.getAttributeName (i));
    return names;
}

inline juce::StringArray childTags (const juce::XmlElement& element)
{
    juce::StringArray tags;
    for (auto* child : element.getChildIterator())
        tags.add (child->getTagName());
    return tags;
}

using HostListener = ProcessorTest::StateChangeCounter;

/** One slot copied under the matrix mutex. */
inline kestorpad::SlotState slotCopy (NewProjectAudioProcessor& processor, int slot)
{
    const std::lock_guard<std::mutex> lock (processor.matrixMutex);
    return processor.slots[(size_t) slot];
}

/** Writes count short mono hits of rising height into folder; their full paths. */
inline juce::StringArray writeKit (const juce::File& folder, const juce::String& stem, int count)
{
    juce::StringArray files;
    for (int i = 0; i < count; ++i)
    {
        const auto file = folder.getChildFile (stem + juce::String (i + 1).paddedLeft ('0', 2) + ".wav");
        EXPECT_TRUE (intaketest::writeAudioFile (file, 48000.0, 1, 2400, 16,
                                                 intaketest::hitAfter (0, 0.1f + 0.1f * (float) i, 48000.0)));
        files.add (file.getFullPathName());
    }
    return files;
}

/** Renders blocks of a loud click train through the processor; true when every output sample is finite. */
inline bool processesFiniteAudio (NewProjectAudioProcessor& processor, int blocks = 40)
{
    juce::AudioBuffer<float> buffer (2, 512);
    juce::MidiBuffer midi;
    bool finite = true;

    for (int b = 0; b < blocks; ++b)
    {
        buffer.clear();
        if (b % 8 == 0)
            for (int c = 0; c < 2; ++c)
                for (int i = 0; i < 64; ++i)
                    buffer.setSample (c, i, 0.9f * (1.0f - (float) i / 64.0f));

        processor.processBlock (buffer, midi);

        for (int c = 0; c < buffer.getNumChannels(); ++c)
            for (int i = 0; i < buffer.getNumSamples(); ++i)
                finite = finite && std::isfinite (buffer.getSample (c, i));
    }

    return finite;
}
} // namespace statetest
