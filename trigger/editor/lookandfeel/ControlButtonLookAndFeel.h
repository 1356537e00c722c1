#pragma once
#include <juce_gui_basics/juce_gui_basics.h>

namespace kestorpad
{
/** The editor's buttons. What is drawn follows the button's component ID
    ("uiScaleButton", "liveModeButton", "phaseButton"), its state and these
    component properties (default in brackets):
      "uiScale" [1]                  scale of every size
      "buttonCornerSize" [2]         corner radius before the scale
      "plainButtonText" [false]      plain text instead of bold
      "toggleOnAlpha" [1], "toggleOffAlpha" [0.4]   base alpha of a click-toggling button
      "disabledVisualAlpha" [0.34]   factor while the button or a parent is disabled
      "browserBinAction", "browserPrimaryAction", "browserCloseAction" [false]
      "browserActionAvailable" [true] drawn subdued when false
      "matrixExactAccent", "matrixSlotButton", "matrixSlotMuted", "matrixSlotHasContent" [false]
      "matrixFilledFillAlpha" [0.8 on, 0.62 off], "matrixActiveFillAlpha" [0.12]
      "matrixAccentArgb" [0: none]   replaces the button's colour */
class ControlButtonLookAndFeel : public juce::LookAndFeel_V4
{
public:
    void drawButtonBackground (juce::Graphics&, juce::Button&, const juce::Colour& backgroundColour,
                               bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;
    void drawButtonText (juce::Graphics&, juce::TextButton&,
                         bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;
};
} // namespace kestorpad
