#pragma once
#include <juce_gui_basics/juce_gui_basics.h>

class TovaruautosamplerAudioProcessorEditor;

namespace zolvadeck
{
// The about panel over the editor's body. It covers the whole editor while
// visible; the editor's tick fades it (aboutAlpha) and shows or hides it.
// Today it draws nothing and the logo never opens it: the panel's face and
// its close-on-click come with the about overlay.
class AboutOverlayComponent : public juce::Component
{
public:
    explicit AboutOverlayComponent (TovaruautosamplerAudioProcessorEditor& editor) : owner (&editor) {}

    void mouseDown (const juce::MouseEvent&) override {}
    void paint (juce::Graphics&) override {}

private:
    [[maybe_unused]] TovaruautosamplerAudioProcessorEditor* owner;

    JUCE_DECLARE_NON_COPYABLE (AboutOverlayComponent)
};
} // namespace zolvadeck
