#pragma once
#include <juce_graphics/juce_graphics.h>

// Where the parts of an in-editor dialog panel go. A dialog always covers the
// whole editor, so its scale is the editor's UI scale. Pure: tested as numbers.
namespace zolvadeck::dialog
{
using Rect = juce::Rectangle<int>;

// The component's width over 700, clamped to 1..2.
float scaleForWidth (int componentWidth) noexcept;

// n units at scale s in whole pixels, halves to even.
int units (float n, float s) noexcept;

struct PanelSize
{
    float width, height;
};

constexpr PanelSize choicePanel { 286.0f, 132.0f };
constexpr PanelSize textInputPanel { 308.0f, 128.0f };

// The panel centred in a component of the given size (integer halves).
Rect panelBounds (int componentWidth, int componentHeight, PanelSize, float s) noexcept;

// The panel inset by 18 s left and right and 13 s top and bottom, never negative.
Rect contentBounds (Rect panel, float s) noexcept;

// The title's row: the top 18 s of the content.
Rect titleRow (Rect content, float s) noexcept;

// A choice dialog's message: below the title and a 4 s gap, above the 30 s of the buttons.
Rect choiceMessageArea (Rect content, float s) noexcept;

// A text-input dialog's message: 24 s below the title and a 3 s gap.
Rect textInputMessageArea (Rect content, float s) noexcept;

// Choice buttons, h = 22 s high, centred on the content's bottom strip: two
// buttons 104 s wide and 12 s apart, or three 74 s wide and 8 s apart, the row
// centred in the content; left to right third (when shown), second, first.
struct ChoiceButtons
{
    Rect first, second, third;
};
ChoiceButtons choiceButtons (Rect content, float s, bool withThird) noexcept;

// A notice's one button: 104 s wide, centred where the two-button row goes.
Rect singleChoiceButton (Rect content, float s) noexcept;

// The text field across the content 48 s below its top, 23 s high; CANCEL and
// OK, 82 s by 22 s and 10 s apart, centred in the content's bottom 22 s.
struct TextInputControls
{
    Rect field, cancel, ok;
};
TextInputControls textInputControls (Rect content, float s) noexcept;
} // namespace zolvadeck::dialog
