// libFuzzer harness: hands arbitrary bytes to Kestorpad's state restore, as a host would with a
// damaged or hostile project, then checks that the plug-in still saves its state and plays one
// block of finite audio. One processor lives for the whole run, as in a host session, so a
// restore also meets whatever the previous inputs left behind.
//
// With --write-seeds=<folder> it writes a small seed corpus of real saved states and exits.
#include <juce_audio_processors/juce_audio_processors.h>
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include "PluginProcessor.h"

// The entry points libFuzzer calls.
extern "C" int LLVMFuzzerInitialize (int* argc, char*** argv);
extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, size_t size);

namespace juce
{
// One step of JUCE's message loop (juce_events); drains what a restore posts to the message thread.
bool dispatchNextMessageOnSystemQueue (bool returnIfNoPendingMessages);
}

namespace
{
constexpr double sampleRate = 48000.0;
constexpr int blockSize = 256;

struct FuzzRig
{
    FuzzRig()
    {
        processor.prepareToPlay (sampleRate, blockSize);
        input.setSize (std::max (processor.getTotalNumInputChannels(), processor.getTotalNumOutputChannels()),
                       blockSize);
    }

    /** A loud burst and a decaying tail, so the detector and the voices have work to do. */
    void fillInput()
    {
        juce::Random random (1);

        for (int channel = 0; channel < input.getNumChannels(); ++channel)
            for (int i = 0; i < blockSize; ++i)
                input.setSample (channel, i, (random.nextFloat() * 2.0f - 1.0f) * std::exp (-(float) i / 40.0f));
    }

    void processOneBlock()
    {
        fillInput();
        juce::MidiBuffer midi;
        processor.processBlock (input, midi);

        for (int channel = 0; channel < processor.getTotalNumOutputChannels(); ++channel)
            for (int i = 0; i < blockSize; ++i)
                if (! std::isfinite (input.getSample (channel, i)))
                {
                    std::fprintf (stderr, "non-finite output at channel %d, sample %d\n", channel, i);
                    std::abort();
                }
    }

    void dispatchPendingMessages()
    {
        for (int i = 0; i < 1000 && juce::dispatchNextMessageOnSystemQueue (true); ++i)
        {
        }
    }

    juce::ScopedJuceInitialiser_GUI juceInitialiser;
    NewProjectAudioProcessor processor;
    juce::AudioBuffer<float> input;
};

// Lives until the process ends: tearing JUCE down among the static destructors at exit is not safe.
FuzzRig* rig = nullptr;

/** Points HOME at a scratch folder before the first processor reads its UI settings. */
void useScratchHome()
{
    const auto home = juce::File (FUZZ_SCRATCH_DIR).getChildFile ("home");
    home.createDirectory();
    ::setenv ("HOME", home.getFullPathName().toRawUTF8(), 1);
}

juce::MemoryBlock savedState (NewProjectAudioProcessor& processor)
{
    juce::MemoryBlock state;
    processor.getStateInformation (state);
    return state;
}

void setEveryParameter (NewProjectAudioProcessor& processor, float normalisedValue)
{
    for (auto* parameter : processor.getParameters())
        parameter->setValueNotifyingHost (normalisedValue);
}

/** Real saved states (fresh, every parameter at its minimum and at its maximum) and damaged
    copies of the fresh one: cut in half, and with every digit turned into a 9. */
void writeSeeds (const juce::File& folder)
{
    folder.createDirectory();
    auto& processor = rig->processor;
    const auto fresh = savedState (processor);
    setEveryParameter (processor, 0.0f);
    const auto lowest = savedState (processor);
    setEveryParameter (processor, 1.0f);
    const auto highest = savedState (processor);

    auto nines = fresh;
    for (size_t i = 0; i < nines.getSize(); ++i)
        if (juce::CharacterFunctions::isDigit ((char) nines[i]))
            nines[i] = '9';

    folder.getChildFile ("fresh").replaceWithData (fresh.getData(), fresh.getSize());
    folder.getChildFile ("lowest").replaceWithData (lowest.getData(), lowest.getSize());
    folder.getChildFile ("highest").replaceWithData (highest.getData(), highest.getSize());
    folder.getChildFile ("half").replaceWithData (fresh.getData(), fresh.getSize() / 2);
    folder.getChildFile ("nines").replaceWithData (nines.getData(), nines.getSize());
}
} // namespace

extern "C" int LLVMFuzzerInitialize (int* argc, char*** argv)
{
    useScratchHome();
    rig = new FuzzRig();

    // libFuzzer ignores flags that start with "--".
    const juce::String seedFlag ("--write-seeds=");

    for (int i = 1; i < *argc; ++i)
        if (juce::String ((*argv)[i]).startsWith (seedFlag))
        {
            writeSeeds (juce::File (juce::String ((*argv)[i]).substring (seedFlag.length())));
            delete rig;
            std::exit (0);
        }

    return 0;
}

extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, size_t size)
{
    if (size > (size_t) std::numeric_limits<int>::max())
        return -1;

    rig->processor.setStateInformation (data, (int) size);
    rig->dispatchPendingMessages();
    rig->processOneBlock();
    juce::ignoreUnused (savedState (rig->processor));
    return 0;
}
