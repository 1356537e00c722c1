#pragma once
#include <juce_gui_basics/juce_gui_basics.h>

class TovaruautosamplerAudioProcessorEditor;

namespace zolvadeck
{
// The about panel over the editor's body. It covers the whole editor while
// visible, so it takes every click then: a click closes the panel, which
// fades out (the editor's tick fades it and hides it at the end).
class AboutOverlayComponent : public juce::Component
{
public:
    explicit AboutOverlayComponent (TovaruautosamplerAudioProcessorEditor& editor) : owner (&editor) {}

    void mouseDown (const juce::MouseEvent&) override;
    void paint (juce::Graphics&) override;

private:
    TovaruautosamplerAudioProcessorEditor* owner;

    JUCE_DECLARE_NON_COPYABLE (AboutOverlayComponent)
};
} // namespace zolvadeck
