/*
 * Opens editors through the fixture on a real processor and compares controls, sizes and row
 * counts with what the processor and the process-wide UI settings hold. State the editor should
 * pick up on opening is set before openEditor; later changes go through parameters, the editor's
 * own methods and members, or a hand-called timerCallback. A HostListener attached to the
 * processor records what a host would hear, and attaching it before or after openEditor decides
 * whether the opening itself is recorded. Both tests that attach one detach it before it leaves
 * scope.
 */
#include "EditorFixture.h"
#include "parameters/ParameterIds.h"
#include "lists/InstanceLinkListModel.h"
#include "lists/SampleBrowserColumnModel.h"

// What a newly opened editor shows and what opening it does to the processor.

using namespace EditorTest;

namespace
{
/** Records what a host hears from the plug-in. */
struct HostListener : juce::AudioProcessorListener
{
    // Keeps changes in order of arrival, so a test can ask which came last. The value is the
    // normalised one, 0 to 1, that JUCE passes to listeners.
    void audioProcessorParameterChanged (juce::AudioProcessor*, int index, float value) override
    {
        changes.push_back ({ index, value });
    }

    // Counts only notifications flagged as non-parameter state, which tell a host that its saved
    // state is out of date. Other kinds, such as a latency change, leave the count alone.
    void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails& details) override
    {
        nonParameterChanges += details.nonParameterStateChanged ? 1 : 0;
    }

    std::vector<std::pair<int, float>> changes;
    int nonParameterChanges = 0;
};

// Matches by string ID, which the base parameter class does not carry, hence the cast. An unknown
// ID gives -1, an index no real parameter has, so comparing it with a recorded change fails.
int parameterIndex (juce::AudioProcessor& processor, const char* id)
{
    for (auto* parameter : processor.getParameters())
        if (auto* withId = dynamic_cast<juce::AudioProcessorParameterWithID*> (parameter))
            if (withId->paramID == id)
                return parameter->getParameterIndex();
    return -1;
}
} // namespace

TEST_F (EditorFixture, SizeFollowsTheProcessWidePreset)
{
    struct Case { int preset, width, height; };
    // The base size of 700 x 400 times 1, 1.5 and 2: preset 1 gives 700 x 1.5 = 1050 by 400 x 1.5
    // = 600.
    const Case cases[] = { { 0, 700, 400 }, { 1, 1050, 600 }, { 2, 1400, 800 } };

    for (const auto& c : cases)
    {
        processor.uiScalePreset = 0;   // the instance's copy does not decide
        // Replaces the fixture's editor, so a reference from the previous pass is dead afterwards.
        // The new editor is built before the old one is destroyed, and for a moment both share the
        // processor.
        auto& e = openEditor (c.preset);
        EXPECT_EQ (e.getWidth(), c.width);
        EXPECT_EQ (e.getHeight(), c.height);
        EXPECT_EQ (e.uiScalePreset, c.preset);
    }
}

TEST_F (EditorFixture, OpeningSwitchesPhaseInversionOffAndTellsTheHost)
{
    auto* phase = processor.apvts.getParameter (ParameterIds::phaseInvert);
    // Raised before the listener is attached, so this change to 1 is not recorded and host.changes
    // holds what came after it.
    phase->setValueNotifyingHost (1.0f);
    HostListener host;
    processor.addListener (&host);

    auto& e = openEditor();

    EXPECT_EQ (processor.apvts.getRawParameterValue (ParameterIds::phaseInvert)->load(), 0.0f);
    EXPECT_FALSE (e.phaseButton.getToggleState());
    const auto index = parameterIndex (processor, ParameterIds::phaseInvert);
    // Calling back() on an empty vector is undefined, so the test must stop here if nothing was
    // reported.
    ASSERT_FALSE (host.changes.empty());
    // Other reports may come earlier; the last one has to be phase inversion at 0.
    EXPECT_EQ (host.changes.back(), std::make_pair (index, 0.0f));
    // The listener is a local, while the processor is a fixture member that outlives it, so a
    // pointer left registered would dangle.
    processor.removeListener (&host);
}

TEST_F (EditorFixture, ControlsStartAsTheProcessorStandsAndHiddenOnesStayHidden)
{
    // Set ahead of opening, so the toggle checked below reflects the flag as the editor found it.
    processor.sampleAutoTrim = true;
    auto& e = openEditor();

    EXPECT_TRUE (e.autoTrimButton.getToggleState());
    EXPECT_EQ (e.autoTrimButton.getButtonText(), juce::String ("TRIM"));
    EXPECT_TRUE (e.browserPreviewButton.getToggleState());
    EXPECT_FALSE (e.matrixUndoButton.isEnabled());
    EXPECT_EQ (e.matrixModeButton.getButtonText(), juce::String ("AUTO"));
    EXPECT_EQ (e.samplesButton.getButtonText(), juce::String ("SAMPLES"));
    EXPECT_EQ (e.samplesButton.getName(), juce::String ("Load Sample"));
    EXPECT_EQ (e.linkButton.getButtonText(), juce::String ("LINK"));
    EXPECT_EQ (e.uiScaleButton.getComponentID(), juce::String ("uiScaleButton"));
    EXPECT_EQ (e.liveModeButton.getComponentID(), juce::String ("liveModeButton"));
    EXPECT_TRUE (e.liveModeButton.getTooltip().startsWith ("Studio Mode is active."));

    for (auto* shown : std::initializer_list<juce::Component*> { &e.inputKnob, &e.outputLabel, &e.samplesButton,
                                                                  &e.uiScaleButton, &e.liveModeButton, &e.linkButton,
                                                                  &e.matrixSlotButtons[0] })
        EXPECT_TRUE (shown->isVisible()) << shown->getName();

    // The phase button belongs here although its toggle state is still maintained, as the phase
    // inversion test checks.
    for (auto* hidden : std::initializer_list<juce::Component*> { &e.instanceNameEditor, &e.browserTitleLabel,
                                                                   &e.browserPathBar, &e.browserCancelButton, &e.browserBinLabel,
                                                                   e.browserColumnLists[0].get(), e.browserBinList.get(),
                                                                   e.instanceLinkList.get(), &e.tooltipBubble, &e.phaseButton })
        EXPECT_FALSE (hidden->isVisible()) << hidden->getName();

    EXPECT_EQ (e.browserColumnLists[3]->getName(), juce::String ("SampleBrowserColumn3"));
    EXPECT_EQ (e.browserBinList->getName(), juce::String ("SampleBrowserBin"));
    EXPECT_EQ (e.instanceLinkList->getName(), juce::String ("InstanceLinkList"));
    EXPECT_EQ (e.inputMeter.levelDb, -60.0f);
    EXPECT_EQ (e.linkButtonText, juce::String ("LINK"));
    EXPECT_EQ (e.logoPosition, juce::Point<int> (17, 11));
    EXPECT_EQ (e.velocityRangeEndLayer, 12);
}

TEST_F (EditorFixture, KnobsAreBoundToTheirParameters)
{
    auto& e = openEditor();
    // Some knobs are named differently from their parameters: threshold goes with detail, depth
    // with sensitivity and hold with retrigger.
    const std::pair<juce::Slider*, const char*> bindings[] = {
        { &e.inputKnob, ParameterIds::inputGain }, { &e.thresholdKnob, ParameterIds::detail },
        { &e.depthKnob, ParameterIds::sensitivity }, { &e.holdKnob, ParameterIds::retrigger },
        { &e.levelingKnob, ParameterIds::leveling }, { &e.mixKnob, ParameterIds::mix },
        { &e.outputKnob, ParameterIds::output },
    };

    for (const auto& [knob, id] : bindings)
    {
        auto* parameter = processor.apvts.getParameter (id);
        const auto range = parameter->getNormalisableRange();
        EXPECT_EQ (knob->getMinimum(), range.start) << id;
        EXPECT_EQ (knob->getMaximum(), range.end) << id;

        // The knob works in real units, so the normalised 0.3 is converted through the parameter's
        // range and snapped to its step. On a linear range of 0 to 100 in steps of 1 this gives
        // 30, with a tolerance of 0.1 below.
        const auto value = range.snapToLegalValue (range.convertFrom0to1 (0.3f));
        // No message loop runs between this call and the read below, so the knob has to follow
        // before the call returns.
        parameter->setValueNotifyingHost (0.3f);
        EXPECT_NEAR (knob->getValue(), value, 1.0e-3 * (range.end - range.start)) << id;
    }

    auto* liveMode = processor.apvts.getParameter (ParameterIds::liveMode);
    liveMode->setValueNotifyingHost (1.0f);
    EXPECT_TRUE (e.liveModeButton.getToggleState());
}

TEST_F (EditorFixture, ListModelsCountTheirRows)
{
    auto& e = openEditor();

    // Rows are appended straight to the editor's lists and no refresh is called, so the models
    // must count what is there when asked.
    e.browserColumnEntries[2].add ({ juce::File ("/tmp"), "tmp", true });
    e.browserColumnEntries[2].add ({ juce::File ("/tmp/a.wav"), "a.wav", false });
    e.binFiles.add ("/tmp/b.wav");
    EXPECT_EQ (e.browserColumnModels[2]->getNumRows(), 2);
    EXPECT_EQ (e.browserColumnModels[0]->getNumRows(), 0);
    EXPECT_EQ (e.browserBinModel->getNumRows(), 1);
    // The value -1 sets the bin apart from the browser columns, which are indexed from 0.
    EXPECT_EQ (e.browserBinModel->getColumn(), -1);

    EXPECT_EQ (e.instanceLinkListModel->getNumRows(), 1);   // only NONE
    e.linkableInstances.push_back ({ 7, "Kick" });
    e.linkableInstances.push_back ({ 9, "Snare" });
    EXPECT_EQ (e.instanceLinkListModel->getNumRows(), 3);
}

TEST_F (EditorFixture, ChoosingAScaleIsAViewPreferenceTheHostDoesNotHearOf)
{
    auto& e = openEditor();
    HostListener host;
    // Attached after opening, because opening reports the phase inversion change and would leave
    // host.changes non-empty.
    processor.addListener (&host);

    // The choice must land in four places: this editor's size, the process-wide preset, the
    // processor's copy and the settings file.
    e.setUiScalePreset (2, true);
    EXPECT_EQ (e.getWidth(), 1400);
    EXPECT_EQ (NewProjectAudioProcessor::getUiScalePreset(), 2);
    EXPECT_EQ (processor.uiScalePreset.load(), 2);
    EXPECT_EQ (UiSettings::readUiScalePreset (UiSettings::getUiSettingsFile()), 2);
    EXPECT_TRUE (host.changes.empty());
    EXPECT_EQ (host.nonParameterChanges, 0);
    processor.removeListener (&host);
}

TEST_F (EditorFixture, APresetChosenInOneEditorReachesTheOthersWithinATick)
{
    NewProjectAudioProcessor second;
    auto& first = openEditor (0);
    // Declared after its processor, so it is destroyed first. It starts from the shared preset 0
    // that openEditor has just set.
    NewProjectAudioProcessorEditor other (second);
    other.setEnvironment (environment);
    // Marks whether a tick ran in full: a full tick takes this peak to 0, so a value still at 0.5
    // shows that the callback stopped early.
    second.inputPeak = 0.5f;

    first.setUiScalePreset (1, true);
    const auto settings = UiSettings::getUiSettingsFile();
    ASSERT_TRUE (settings.existsAsFile());
    // The first editor's choice wrote this file; with it gone, any later write shows up as the
    // file coming back.
    settings.deleteFile();

    other.timerCallback();
    EXPECT_EQ (other.getWidth(), 1050);
    EXPECT_EQ (other.getHeight(), 600);
    EXPECT_EQ (second.inputPeak.load(), 0.5f);     // the resizing tick did nothing else
    EXPECT_EQ (second.uiScalePreset.load(), 0);    // nor wrote the other instance's copy
    EXPECT_FALSE (settings.existsAsFile());        // nor the settings file

    other.timerCallback();
    EXPECT_EQ (second.inputPeak.load(), 0.0f);     // the next tick runs in full

    // The preset already in force: the size is applied again, nothing is written.
    first.setUiScalePreset (1, true);
    EXPECT_FALSE (settings.existsAsFile());
}
