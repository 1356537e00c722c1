#pragma once
#include <juce_gui_basics/juce_gui_basics.h>

namespace kestorpad
{
/** The sample browser's popup menus (PLACES and the path-bar menu): a dark
    rounded panel with a gold outline and upper-case gold items. The editor sets
    scale to its UI scale; sizes never go below those of scale 1. */
class SampleBrowserPopupLookAndFeel : public juce::LookAndFeel_V4
{
public:
    SampleBrowserPopupLookAndFeel();

    float scale = 1.0f;

    void drawPopupMenuBackground (juce::Graphics&, int width, int height) override;
    void drawPopupMenuItem (juce::Graphics&, const juce::Rectangle<int>& area, bool isSeparator, bool isActive,
                            bool isHighlighted, bool isTicked, bool hasSubMenu, const juce::String& text,
                            const juce::String& shortcutKeyText, const juce::Drawable* icon,
                            const juce::Colour* textColour) override;
    juce::Font getPopupMenuFont() override;
    void getIdealPopupMenuItemSize (const juce::String& text, bool isSeparator, int standardMenuItemHeight,
                                    int& idealWidth, int& idealHeight) override;
    int getPopupMenuBorderSize() override;

private:
    float s() const noexcept;
    int r (float baseUnits) const noexcept;
};
} // namespace kestorpad
