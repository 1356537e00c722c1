#pragma once
#include <gtest/gtest.h>
#include <juce_audio_processors/juce_audio_processors.h>
#include <string>
#include <vector>

// Helpers for the tests of the scope, meters, indicator strip and velocity-curve
// panel: what a host hears of parameter edits, presses with a click count, and
// the areas an editor asks to repaint.
namespace PanelTest
{
/** Every change gesture and value change of a processor's parameters, as a host
    hears them: "begin rrMode", "end rrMode", in order. */
struct GestureLog : juce::AudioProcessorParameter::Listener
{
    explicit GestureLog (juce::AudioProcessor& processor) : parameters (processor.getParameters())
    {
        for (auto* parameter : parameters)
            parameter->addListener (this);
    }

    ~GestureLog() override
    {
        for (auto* parameter : parameters)
            parameter->removeListener (this);
    }

    void parameterValueChanged (int index, float) override { ++valueChanges[idOf (index)]; }

    void parameterGestureChanged (int index, bool starting) override
    {
        gestures.push_back ((starting ? "begin " : "end ") + idOf (index));
    }

    std::string idOf (int index) const
    {
        for (auto* parameter : parameters)
            if (parameter->getParameterIndex() == index)
                if (auto* withId = dynamic_cast<juce::AudioProcessorParameterWithID*> (parameter))
                    return withId->paramID.toStdString();
        return "?";
    }

    void clear()
    {
        gestures.clear();
        valueChanges.clear();
    }

    juce::Array<juce::AudioProcessorParameter*> parameters;
    std::vector<std::string> gestures;
    std::map<std::string, int> valueChanges;
};

/** A press or drag event on the editor at a point, pressed at downAt, with a click count. */
inline juce::MouseEvent pointerEvent (juce::Component& editor, juce::Point<float> at, juce::Point<float> downAt, int clicks = 1)
{
    const auto now = juce::Time::getCurrentTime();
    return juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), at, juce::ModifierKeys(),
                             juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation,
                             juce::MouseInputSource::defaultRotation, juce::MouseInputSource::defaultTiltX,
                             juce::MouseInputSource::defaultTiltY, &editor, &editor, now, downAt, now, clicks,
                             at != downAt);
}

/** Records the areas a visible component asks to repaint (installed as its cached
    image, it hears every invalidation). Owned by the component. */
struct RepaintRecorder : juce::CachedComponentImage
{
    static RepaintRecorder& attachTo (juce::Component& component)
    {
        auto* recorder = new RepaintRecorder();
        component.setVisible (true);
        component.setCachedComponentImage (recorder);
        recorder->areas.clear();
        return *recorder;
    }

    bool repainted (juce::Rectangle<int> area) const
    {
        for (const auto& a : areas)
            if (a.intersects (area))
                return true;
        return false;
    }

    void paint (juce::Graphics&) override {}
    bool invalidateAll() override { areas.push_back ({ -100000, -100000, 200000, 200000 }); return false; }
    bool invalidate (const juce::Rectangle<int>& area) override { areas.push_back (area); return false; }
    void releaseResources() override {}

    std::vector<juce::Rectangle<int>> areas;
};
} // namespace PanelTest
