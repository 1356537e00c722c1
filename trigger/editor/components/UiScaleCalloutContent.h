#pragma once
#include <juce_gui_basics/juce_gui_basics.h>
#include <array>
#include <functional>

namespace kestorpad
{
/** The rows "100%", "150%" and "200%" (presets 0, 1, 2) shown in the UI-scale
    callout. A click on a row reports its preset; choosing and closing are the
    editor's. Destroying the content (the callout box deletes it when it is
    dismissed) reports the end of the callout through onClosed. */
class UiScaleCalloutContent : public juce::Component
{
public:
    /** The scale is clamped to 1..2; the preset is kept as given (5 marks no row). */
    UiScaleCalloutContent (int currentPreset, float scale,
                           std::function<void (int)> onPresetChosen, std::function<void()> onClosed);
    ~UiScaleCalloutContent() override;

    /** The preset of the row under the point, -1 outside every row. */
    int getPresetAt (juce::Point<int> position) const;

    int getHoverPreset() const noexcept { return hoverPreset; }

    void mouseMove (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    void paint (juce::Graphics&) override;

private:
    static constexpr int presetCount = 3;

    /** Row rectangles of presets 0..2, shared by painting and hit testing. */
    std::array<juce::Rectangle<int>, presetCount> getRowBounds() const;
    int margin() const;

    int currentPreset;
    int hoverPreset = -1;
    float scale;
    std::function<void (int)> onPresetChosen;
    std::function<void()> onClosed;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (UiScaleCalloutContent)
};
} // namespace kestorpad
