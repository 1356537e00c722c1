#pragma once
// STAND-IN until the path bar lands.
#include <juce_gui_basics/juce_gui_basics.h>
namespace kestorpad
{
class SampleBrowserPathBar : public juce::Component
{
public:
    void setPath (const juce::String& p) { if (p != path) { path = p; repaint(); } }
    std::function<void()> onClick;
    juce::String path;
};
} // namespace kestorpad
