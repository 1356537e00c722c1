#pragma once
// STAND-IN until the callout content lands.
#include <juce_gui_basics/juce_gui_basics.h>
namespace kestorpad
{
class UiScaleCalloutContent : public juce::Component
{
public:
    UiScaleCalloutContent (int preset, float scale, std::function<void (int)> chosen, std::function<void()> closed)
        : currentPreset (preset), onPresetChosen (std::move (chosen)), onClosed (std::move (closed))
    {
        const auto s = juce::jlimit (1.0f, 2.0f, scale);
        setSize (juce::roundToInt (76 * s), juce::roundToInt (78 * s));
    }
    ~UiScaleCalloutContent() override { if (onClosed) onClosed(); }
    int currentPreset;
    std::function<void (int)> onPresetChosen;
    std::function<void()> onClosed;
};
} // namespace kestorpad
