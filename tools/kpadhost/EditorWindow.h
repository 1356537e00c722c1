#pragma once
#include <juce_audio_processors/juce_audio_processors.h>
#include <functional>

namespace kpadhost
{
/** A host's top-level window holding one plug-in editor, at a fixed screen position and
    exactly the editor's size. On Linux a VST3 or LV2 editor is the plug-in's own X window,
    embedded into this one. Without a window manager nothing moves it; a close request (as a window
    manager sends it) goes to `onCloseRequest`, which must not delete the window right away;
    `onResized` hears when the plug-in resized its editor and the window followed. */
class EditorWindow final : public juce::Component,
                           private juce::Timer
{
public:
    EditorWindow (std::unique_ptr<juce::AudioProcessorEditor> editor, const juce::String& title,
                  juce::Point<int> topLeft, std::function<void()> onCloseRequest,
                  std::function<void()> onResized);
    ~EditorWindow() override;

    /** {"title", "x", "y", "width", "height", "window_id"}: the window's screen bounds and X id. */
    juce::var describe() const;

    void paint (juce::Graphics&) override;

private:
    void userTriedToCloseWindow() override;
    void childBoundsChanged (juce::Component*) override;
    void timerCallback() override;
    void fitEmbeddedWindows();

    int settleTicksLeft = 20;

    std::unique_ptr<juce::AudioProcessorEditor> editor;
    std::function<void()> onCloseRequest, onResized;
};
} // namespace kpadhost
