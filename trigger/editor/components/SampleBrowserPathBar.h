#pragma once
#include <juce_gui_basics/juce_gui_basics.h>
#include <functional>

namespace kestorpad
{
/** The bar above the browser columns that shows the current folder; a click
    (a press and release without a drag) calls onClick, which the editor uses
    to open the parent-folder menu. Sizes follow its "uiScale" property. */
class SampleBrowserPathBar : public juce::Component
{
public:
    std::function<void()> onClick;

    /** Stores and repaints only when the text differs (letter case counts). */
    void setPath (const juce::String& pathText);
    const juce::String& getPath() const noexcept { return path; }

    /** Where the path text is drawn, for the current size and scale. */
    juce::Rectangle<int> getTextArea() const;

    void paint (juce::Graphics&) override;
    void mouseUp (const juce::MouseEvent&) override;

private:
    juce::String path;
};
} // namespace kestorpad
