// One full frame of Zolvadeck's editor at x2 (1400 x 608): 59 of the 60 cells
// filled, every slot routed, listening with the next cell pulsing, meters and
// the learn panel's trace live. The editor repaints up to 60 times a second,
// so a frame should take at most 5 ms of one core. The argument is the UI
// scale preset (x1.5 is measured too, for its own pixel rounding). The same
// frame is measured with a hint bubble over the grid and with the about
// panel open over the body, and the repaint a tick asks for while an input
// plays (the learn panel's trace and the meter column) on its own.
#include "EditorPaintExtents.h"
#include "EditorScale.h"
#include "PluginEditor.h"
#include "PluginProcessor.h"

#include <benchmark/benchmark.h>

namespace juce
{
// JUCE's own message pump step: runs the button click a benchmark posts.
bool dispatchNextMessageOnSystemQueue (bool returnIfNoPendingMessages);
}

namespace
{
using Processor = TovaruautosamplerAudioProcessor;

class FilledSession
{
public:
    FilledSession()
    {
        Processor::BusesLayout layout;
        layout.inputBuses.add (juce::AudioChannelSet::discreteChannels (inputs));
        layout.outputBuses.add (juce::AudioChannelSet::stereo());
        processor.setBusesLayout (layout);
        juce::BigInteger active;
        active.setRange (0, inputs, true);
        processor.setInputChannelMap (active);
        processor.prepareToPlay (44100.0, block);

        processor.setSlotInput (1, 1, true);
        processor.setSlotInput (2, 3, false);
        processor.setSlotInput (3, 4, false);
        processor.setSlotInput (4, 5, false);

        processor.learnRequestSlot = 0;
        run (processor.learnDuration + block, 0.0f);
        processor.capturing = false;
        processor.hitReArmed = false;
        processor.armed = true;
        for (int take = 0; take < 59; ++take)
        {
            run (1000, 0.0f);
            run (1000, 0.05f + 0.9f * (float) take / 59.0f);
            run (30000, 0.0f);
        }
        processor.slots[2].outputGainDb = -20.0f;

        editor.reset (processor.createEditorIfNeeded());
        auto& samplerEditor = dynamic_cast<TovaruautosamplerAudioProcessorEditor&> (*editor);
        for (int i = 0; i < 30; ++i)
        {
            run (512, i % 10 == 0 ? 0.015f : 0.001f);   // below the hit level: no take starts
            samplerEditor.timerCallback();
        }
    }

    juce::ScopedJuceInitialiser_GUI juceInitialiser;
    Processor processor;
    std::unique_ptr<juce::AudioProcessorEditor> editor;

private:
    static constexpr int inputs = 6;
    static constexpr int block = 256;

    void run (int samples, float level)
    {
        juce::AudioBuffer<float> buffer (inputs, block);
        juce::MidiBuffer midi;
        for (int done = 0; done < samples; done += block)
        {
            const auto count = std::min (block, samples - done);
            buffer.setSize (inputs, count, false, false, true);
            for (int channel = 0; channel < inputs; ++channel)
                juce::FloatVectorOperations::fill (buffer.getWritePointer (channel), level, count);
            processor.processBlock (buffer, midi);
        }
    }
};

void fullFrame (benchmark::State& state)
{
    static FilledSession session;
    auto& editor = *session.editor;
    session.processor.uiScalePreset = (int) state.range (0);
    dynamic_cast<TovaruautosamplerAudioProcessorEditor&> (editor).timerCallback();
    const auto width = state.range (0) == 2 ? 1400 : 1050;
    if (editor.getWidth() != width || session.processor.getStatus().nextColumn < 0)
    {
        const auto status = session.processor.getStatus();
        state.SkipWithError (("the editor is not at its scale with a next cell to pulse: width " + juce::String (editor.getWidth())
                              + ", filled " + juce::String (status.filledCells) + ", armed " + juce::String ((int) status.armed)
                              + ", learned " + juce::String ((int) status.allLearned)).toRawUTF8());
        return;
    }

    juce::Image frame (juce::Image::RGB, editor.getWidth(), editor.getHeight(), true);
    for (auto _ : state)
    {
        juce::Graphics g (frame);
        editor.paintEntireComponent (g, true);
    }
    state.counters["filledCells"] = session.processor.getStatus().filledCells;
}
} // namespace

// A mouse event at a logical point, as the window delivers it.
juce::MouseEvent mouseAt (juce::Component& editor, juce::Point<float> logical, bool pressed)
{
    const auto pixels = logical * ((float) editor.getWidth() / 700.0f);
    const auto now = juce::Time::getCurrentTime();
    return juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), pixels,
                             pressed ? juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier) : juce::ModifierKeys(),
                             juce::MouseInputSource::defaultPressure, 0.0f, 0.0f, 0.0f, 0.0f, &editor, &editor, now,
                             pixels, now, 1, false);
}

// The x2 frame with something opened over it; with fadeIn, ticks let it fade in
// (ticks would move a hint to the desktop's mouse, so the hint opens last).
void frameAtX2 (benchmark::State& state, const std::function<void (TovaruautosamplerAudioProcessorEditor&)>& open,
                const std::function<void (TovaruautosamplerAudioProcessorEditor&)>& close, bool fadeIn)
{
    static FilledSession session;
    auto& editor = dynamic_cast<TovaruautosamplerAudioProcessorEditor&> (*session.editor);
    session.processor.uiScalePreset = 2;
    editor.timerCallback();
    open (editor);
    for (int i = 0; fadeIn && i < 40; ++i)
        editor.timerCallback();

    juce::Image frame (juce::Image::RGB, editor.getWidth(), editor.getHeight(), true);
    for (auto _ : state)
    {
        juce::Graphics g (frame);
        editor.paintEntireComponent (g, true);
    }
    close (editor);
    for (int i = 0; i < 40; ++i)
        editor.timerCallback();
}

void frameWithHintBubble (benchmark::State& state)
{
    const auto toggleHints = [] (TovaruautosamplerAudioProcessorEditor& editor)
    {
        if (auto* help = dynamic_cast<juce::Button*> (editor.findChildWithID ("helpButton")))
            help->triggerClick();
        while (juce::dispatchNextMessageOnSystemQueue (true)) {}
        editor.mouseMove (mouseAt (editor, { 400.0f, 130.0f }, false));
    };
    frameAtX2 (state, toggleHints, toggleHints, false);
}

void frameWithAboutPanel (benchmark::State& state)
{
    frameAtX2 (state, [] (auto& editor) { editor.mouseDown (mouseAt (editor, { 96.0f, 33.0f }, true)); },
               [] (auto& editor)
               {
                   for (auto* child : editor.getChildren())
                       if (child->isVisible() && child->getBounds() == editor.getLocalBounds())
                           child->mouseDown (mouseAt (editor, { 400.0f, 130.0f }, true));
               },
               true);
}

// What a window paints after a tick with an input playing: the trace and the meter at x2.
void traceAndMeterRepaint (benchmark::State& state)
{
    static FilledSession session;
    auto& editor = dynamic_cast<TovaruautosamplerAudioProcessorEditor&> (*session.editor);
    session.processor.uiScalePreset = 2;
    editor.timerCallback();

    juce::RectangleList<int> region;
    for (const auto area : { zolvadeck::layout::learnPanel.toFloat(), zolvadeck::layout::slotMeterExtent() })
        region.add (zolvadeck::scaledRect (area, 2.0f));

    juce::Image frame (juce::Image::RGB, editor.getWidth(), editor.getHeight(), true);
    for (auto _ : state)
    {
        juce::LowLevelGraphicsSoftwareRenderer context (frame, {}, region);
        juce::Graphics g (context);
        editor.paintEntireComponent (g, true);
    }
}

BENCHMARK (fullFrame)->Arg (2)->Arg (1)->Unit (benchmark::kMillisecond)->MinTime (2.0);
BENCHMARK (frameWithHintBubble)->Unit (benchmark::kMillisecond)->MinTime (2.0);
BENCHMARK (frameWithAboutPanel)->Unit (benchmark::kMillisecond)->MinTime (2.0);
BENCHMARK (traceAndMeterRepaint)->Unit (benchmark::kMillisecond)->MinTime (2.0);
