/*
 * Checks the processor from the host's side: its fixed answers, the bus layouts it accepts, how
 * open editors switch metering on, and how instances name themselves. Most tests drive the
 * fixture's processor in the order a host would, setting the layout and parameters before
 * prepareToPlay and rendering last. Meter peaks and the display ring are filled only while an
 * editor is open, so a metering test must create its editor before it renders. A second processor
 * is built where two living instances, or a used and a fresh one, have to be compared.
 */
#include "ProcessorTestSupport.h"
#include "link/InstanceIdentity.h"
#include "PluginEditor.h"
#include "ManualEditorEnvironment.h"
#include "UiSettings.h"
#include <thread>

// The processor object as the host sees it: fixed answers, buses, the editor
// hook, identity and the shared text members.

using namespace ProcessorTest;

TEST_F (ProcessorFixture, FixedAnswersToTheHost)
{
    EXPECT_EQ (processor.getName(), juce::String ("Kestorpad"));
    EXPECT_FALSE (processor.acceptsMidi());
    EXPECT_FALSE (processor.producesMidi());
    EXPECT_EQ (processor.getTailLengthSeconds(), 0.0);
    EXPECT_TRUE (processor.hasEditor());
    EXPECT_EQ (processor.getNumPrograms(), 1);
    EXPECT_EQ (processor.getCurrentProgram(), 0);
    EXPECT_EQ (processor.getProgramName (0), juce::String ("Default"));

    // The bus counts are asserted because the pointers from getBus are dereferenced right after.
    ASSERT_EQ (processor.getBusCount (true), 2);
    ASSERT_EQ (processor.getBusCount (false), 1);
    EXPECT_EQ (processor.getBus (true, 0)->getName(), juce::String ("Input"));
    EXPECT_EQ (processor.getBus (true, 1)->getName(), juce::String ("Sidechain"));
    EXPECT_EQ (processor.getBus (false, 0)->getName(), juce::String ("Output"));
    EXPECT_TRUE (processor.getBus (true, 0)->isEnabled());
    // The sidechain starts switched off although its default layout is stereo, so a host has to
    // enable it. The main input count of 2 below does not include it.
    EXPECT_FALSE (processor.getBus (true, 1)->isEnabled());
    EXPECT_EQ (processor.getBus (true, 1)->getDefaultLayout(), juce::AudioChannelSet::stereo());
    EXPECT_EQ (processor.getMainBusNumInputChannels(), 2);
    EXPECT_EQ (processor.getMainBusNumOutputChannels(), 2);
}

TEST_F (ProcessorFixture, BusLayoutsAcceptedAndRefused)
{
    using Set = juce::AudioChannelSet;
    // The rule behind the table: input and output are both mono or both stereo, and the sidechain
    // is off, mono or stereo, whatever the main width.
    struct Case { Set in, out, sidechain; bool accepted; };
    const Case cases[] = {
        { Set::mono(), Set::mono(), Set::disabled(), true },
        { Set::stereo(), Set::stereo(), Set::disabled(), true },
        { Set::stereo(), Set::stereo(), Set::mono(), true },
        { Set::stereo(), Set::stereo(), Set::stereo(), true },
        { Set::mono(), Set::mono(), Set::stereo(), true },
        { Set::mono(), Set::stereo(), Set::disabled(), false },
        { Set::stereo(), Set::mono(), Set::disabled(), false },
        { Set::disabled(), Set::stereo(), Set::disabled(), false },
        { Set::stereo(), Set::disabled(), Set::disabled(), false },
        { Set::createLCR(), Set::createLCR(), Set::disabled(), false },
        { Set::stereo(), Set::stereo(), Set::createLCR(), false },
    };

    for (const auto& c : cases)
    {
        juce::AudioProcessor::BusesLayout layout;
        // Position decides the role: the main input is bus 0 and the sidechain bus 1, so the order
        // of these two calls matters.
        layout.inputBuses.add (c.in);
        layout.inputBuses.add (c.sidechain);
        layout.outputBuses.add (c.out);
        EXPECT_EQ (processor.checkBusesLayoutSupported (layout), c.accepted)
            << c.in.getDescription() << " / " << c.out.getDescription() << " / " << c.sidechain.getDescription();
    }

    // With only the main buses the sidechain is not examined.
    juce::AudioProcessor::BusesLayout mainOnly;
    mainOnly.inputBuses.add (juce::AudioChannelSet::stereo());
    mainOnly.outputBuses.add (juce::AudioChannelSet::stereo());
    // Asks the processor's own rule directly. The checking call used above compares the number of
    // buses first and would refuse a layout with a single input.
    EXPECT_TRUE (processor.isBusesLayoutSupported (mainOnly));
}

TEST_F (ProcessorFixture, EditorsCountThemselvesAndTheFirstZeroesTheMeters)
{
    processor.inputPeak = 0.5f;
    processor.outputPeak = 0.25f;

    auto first = std::unique_ptr<juce::AudioProcessorEditor> (processor.createEditor());
    EXPECT_EQ (processor.openEditorCount.load(), 1);
    EXPECT_EQ (processor.inputPeak.load(), 0.0f);

    processor.inputPeak = 0.5f;
    auto second = std::unique_ptr<juce::AudioProcessorEditor> (processor.createEditor());
    EXPECT_EQ (processor.openEditorCount.load(), 2);
    EXPECT_EQ (processor.inputPeak.load(), 0.5f);   // only the first editor zeroes them

    // Destroying an editor lowers the count, so no explicit close call is needed here.
    second.reset();
    first.reset();
    EXPECT_EQ (processor.openEditorCount.load(), 0);

    processor.editorClosed();   // more closes than opens
    // The count stops at zero. If it went negative, the next editor to open would not be counted
    // as the first.
    EXPECT_EQ (processor.openEditorCount.load(), 0);
}

TEST_F (ProcessorFixture, OpenEditorTakesTheMetersAndDrainsTheDisplayRing)
{
    ASSERT_TRUE (setLayout (processor, 2));
    setParameter (processor, ParameterIds::mix, 0.0f);
    processor.prepareToPlay (48000.0, 64);
    // Declared before the editor, so it is still there when the editor is destroyed.
    ManualEditorEnvironment environment;
    NewProjectAudioProcessorEditor editor (processor);
    editor.setEnvironment (environment);

    // 2880 samples in ten frames make 288 samples per frame. The editor already exists at this
    // point, otherwise nothing would be collected.
    auto signal = makeSignal (2, 64 * 45);   // 2880 samples: ten display frames
    signal[0][100] = 1.5f;                   // above full scale: the input meter shows it
    render (processor, signal, 64);
    ASSERT_EQ (processor.displayRing.getNumReady(), 10);

    // Called by hand instead of waiting for the timer, so one tick has to fetch the peaks and
    // empty the ring.
    editor.timerCallback();
    // A peak of 1.5 is about 3.5 dB, so the meter must not stop at 0 dB.
    EXPECT_NEAR (editor.inputMeter.levelDb, 20.0f * std::log10 (1.5f), 1.0e-4f);
    EXPECT_GT (editor.outputMeter.levelDb, -60.0f);
    EXPECT_EQ (processor.displayRing.getNumReady(), 0);
    EXPECT_EQ (processor.inputPeak.load(), 0.0f);   // taken by exchange
    EXPECT_EQ (processor.outputPeak.load(), 0.0f);
}

TEST_F (ProcessorFixture, WithoutAnEditorNothingIsMetered)
{
    ASSERT_TRUE (setLayout (processor, 2));
    processor.prepareToPlay (48000.0, 64);
    // The same length that fills ten frames with an editor open leaves the ring empty here.
    render (processor, makeSignal (2, 2880), 64);
    EXPECT_EQ (processor.inputPeak.load(), 0.0f);
    EXPECT_EQ (processor.displayRing.getNumReady(), 0);
}

TEST (InstanceIdentity, HexAndLabels)
{
    EXPECT_EQ (instanceIdToHex (0), juce::String ("0"));
    EXPECT_EQ (instanceIdToHex (0x1A2B), juce::String ("1a2b"));
    EXPECT_EQ (instanceIdToHex (0xFFFFFFFFFFFFFFFFull), juce::String ("ffffffffffffffff"));
    // A label has at least four digits, padded with zeros, and at most the last five: 0 gives 0000
    // and 0x123456 gives 23456.
    EXPECT_EQ (instanceIdToLabel (0), juce::String ("INST-0000"));
    EXPECT_EQ (instanceIdToLabel (0x1A2B), juce::String ("INST-1a2b"));
    EXPECT_EQ (instanceIdToLabel (0x123456), juce::String ("INST-23456"));
    EXPECT_EQ (instanceIdToLabel (0x1234567), juce::String ("INST-34567"));

    int calls = 0;
    // The callback answers whether a candidate is taken. It says yes 69 times, so the earliest id
    // that can be accepted is the one of call 70; zero is refused at any time.
    const auto id = generateUniqueId ([&] (juce::uint64 candidate) { return ++calls < 70 || candidate == 0; });
    EXPECT_NE (id, 0u);
    EXPECT_GE (calls, 70);   // past the 64 mixed attempts, the stepping fallback still finds one
}

TEST_F (ProcessorFixture, InstanceIdentityAndNames)
{
    // Lives until the end of the test, so both instances are registered together and must differ
    // in id and in slot.
    NewProjectAudioProcessor other;

    EXPECT_NE (processor.instanceId.load(), 0u);
    EXPECT_NE (processor.instanceId.load(), other.instanceId.load());
    EXPECT_EQ (processor.getInstanceLinkName(), instanceIdToLabel (processor.instanceId.load()));
    EXPECT_GE (processor.instanceLinkSlot, 0);     // both hold a registry entry
    EXPECT_NE (processor.instanceLinkSlot, other.instanceLinkSlot);

    processor.setInstanceLinkName ("  Kick In  ");
    EXPECT_EQ (processor.getInstanceLinkName(), juce::String ("Kick In"));
    processor.setInstanceLinkName ("A name that is far longer than allowed");
    // Exactly 24 characters remain; the cut may fall inside a word.
    EXPECT_EQ (processor.getInstanceLinkName(), juce::String ("A name that is far longe"));
    processor.setInstanceLinkName ("Snare top               x");   // cut at 24, then trimmed
    EXPECT_EQ (processor.getInstanceLinkName(), juce::String ("Snare top"));
    processor.setInstanceLinkName ("   ");
    // A name of nothing but spaces is empty after trimming, which brings back the default label.
    EXPECT_EQ (processor.getInstanceLinkName(), instanceIdToLabel (processor.instanceId.load()));
}

TEST_F (ProcessorFixture, TsanSharedTextMembersTakeConcurrentWriters)
{
    // Plays the host's thread while the test body writes and reads the same members. The values
    // differ per thread, so both really change the shared text.
    std::thread host ([this]
    {
        for (int i = 0; i < 2000; ++i)
        {
            processor.setLastDirectory ("/host/" + juce::String (i));
            processor.setSelectedSampleFiles ({ "/host/a.wav", "/host/b.wav" });
            processor.setInstanceLinkName ("host " + juce::String (i % 10));
        }
    });

    for (int i = 0; i < 2000; ++i)
    {
        processor.setLastDirectory ("/message/" + juce::String (i));
        processor.setSelectedSampleFiles ({ "/message/c.wav" });
        // Either thread's value may be read here, so the checks accept both and only ask for a
        // complete one. They must not abort the test: leaving before the join would destroy a
        // running thread object, which ends the program.
        EXPECT_TRUE (processor.getLastDirectory().startsWith ("/"));
        EXPECT_GE (processor.getSelectedSampleFiles().size(), 1);
        EXPECT_TRUE (processor.getInstanceLinkName().isNotEmpty());
    }

    host.join();
}

TEST_F (ProcessorFixture, PreparingAgainGivesTheSameOutputAsAFreshProcessor)
{
    ASSERT_TRUE (setLayout (processor, 2));
    setParameter (processor, ParameterIds::mix, 0.3f);
    processor.prepareToPlay (44100.0, 256);
    // Leaves the processor with a used state from another signal, which the second prepareToPlay
    // has to wipe out completely.
    render (processor, makeSignal (2, 10000, 1), 256);
    processor.prepareToPlay (44100.0, 256);
    const auto again = render (processor, makeSignal (2, 6000, 2), 256);

    NewProjectAudioProcessor fresh;
    ASSERT_TRUE (setLayout (fresh, 2));
    setParameter (fresh, ParameterIds::mix, 0.3f);
    fresh.prepareToPlay (44100.0, 256);
    const auto expected = render (fresh, makeSignal (2, 6000, 2), 256);

    // Compared without tolerance, so any remainder in a delay line or an envelope would show.
    EXPECT_EQ (again, expected);
}

TEST_F (ProcessorFixture, ReleaseResourcesKeepsThePreparation)
{
    ASSERT_TRUE (setLayout (processor, 2));
    setParameter (processor, ParameterIds::mix, 0.0f);
    processor.prepareToPlay (44100.0, 256);
    // There is no new prepareToPlay before the render, so buffers and latency have to outlast the
    // release.
    processor.releaseResources();

    const auto input = makeSignal (2, 2000);
    const auto output = render (processor, input, 256);
    // With the mix at zero the output is the input delayed by 1023 samples: output 1023 is input
    // 0, and output 1999 is input 976.
    EXPECT_EQ (output[0][1023], input[0][0]);
    EXPECT_EQ (output[1][1999], input[1][1999 - 1023]);
}

TEST_F (ProcessorFixture, ConstructionTakesTheUiScalePresetFromTheSettingsFile)
{
    const auto file = UiSettings::getUiSettingsFile();
    juce::PropertiesFile::Options options;
    options.storageFormat = juce::PropertiesFile::storeAsXML;

    // The stored text is clamped to the range 0 to 2 when read: 7 becomes 2, -3 becomes 0, and 1
    // stays.
    for (const auto& [stored, expected] : { std::pair<const char*, int> { "7", 2 }, { "-3", 0 }, { "1", 1 } })
    {
        {
            // Lives in its own block so that the file is written and closed before the processor
            // below reads it in its constructor.
            juce::PropertiesFile settings (file, options);
            settings.setValue ("uiScalePreset", stored);
            ASSERT_TRUE (settings.save());
        }

        NewProjectAudioProcessor configured;
        EXPECT_EQ (configured.uiScalePreset.load(), expected) << stored;
        std::unique_ptr<juce::AudioProcessorEditor> editor (configured.createEditor());
        // The preset also has to reach the window: its width is 700 times the preset's scale,
        // rounded.
        EXPECT_EQ (editor->getWidth(), juce::roundToInt (700 * NewProjectAudioProcessorEditor::scaleForPreset (expected)));
    }

    // Removed so that processors constructed later do not start with the preset stored last.
    file.deleteFile();
}
