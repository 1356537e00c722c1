/*
 * Works out whole-pixel rectangles for dialog panels from base sizes and a scale. The results
 * chain: the component's width gives the scale, the panel is centred with it, the content is inset
 * from the panel, and the other functions divide the content into title, message, field and
 * buttons. Each step rounds on its own, so a caller must use one scale throughout or the parts
 * stop lining up.
 */
#include "DialogGeometry.h"
#include "EditorScale.h"
#include <cmath>

namespace zolvadeck::dialog
{
namespace
{
// The bottom strip of an area, at most h high.
Rect bottomStrip (Rect area, int h) noexcept
{
    // An area lower than h is returned whole, so the strip never starts above it.
    const auto height = juce::jmin (area.getHeight(), h);
    return area.withTop (area.getBottom() - height);
}

// `count` buttons w by h with gaps between them, centred horizontally in the
// area and vertically on the strip; written left to right.
void placeRow (Rect area, Rect strip, int w, int h, int gap, std::initializer_list<Rect*> leftToRight) noexcept
{
    const auto count = (int) leftToRight.size();
    // Two buttons of 104 with a gap of 12 make 220, so in a content 250 wide the row starts 15
    // from its left edge.
    const auto rowWidth = count * w + (count - 1) * gap;
    auto x = area.getX() + (area.getWidth() - rowWidth) / 2;
    const auto y = strip.getCentreY() - h / 2;

    for (auto* r : leftToRight)
    {
        *r = { x, y, w, h };
        x += w + gap;
    }
}
} // namespace

float scaleForWidth (int componentWidth) noexcept
{
    // With the base width of 700, a width of 1050 gives 1.5; narrower than 700 stays at 1.
    return juce::jlimit (1.0f, 2.0f, (float) componentWidth / (float) editorBaseWidth);
}

int units (float n, float s) noexcept
{
    // In the default rounding mode 13 at scale 1.5 is 19.5 and gives 20, while 3 at 1.5 is 4.5 and
    // gives 4.
    return (int) std::nearbyint (n * s);
}

Rect panelBounds (int componentWidth, int componentHeight, PanelSize size, float s) noexcept
{
    const auto w = units (size.width, s), h = units (size.height, s);
    return { (componentWidth - w) / 2, (componentHeight - h) / 2, w, h };
}

Rect contentBounds (Rect panel, float s) noexcept
{
    const auto dx = units (18.0f, s), dy = units (13.0f, s);
    return { panel.getX() + dx, panel.getY() + dy,
             juce::jmax (0, panel.getWidth() - 2 * dx), juce::jmax (0, panel.getHeight() - 2 * dy) };
}

Rect titleRow (Rect content, float s) noexcept
{
    return content.withHeight (juce::jmin (content.getHeight(), units (18.0f, s)));
}

Rect choiceMessageArea (Rect content, float s) noexcept
{
    // content is a copy, so trimming it leaves the caller's rectangle alone. At scale 1 a choice
    // panel's content is 106 high and loses 18, 4 and 30, which leaves 54.
    content.removeFromTop (titleRow (content, s).getHeight());
    content.removeFromTop (juce::jmin (content.getHeight(), units (4.0f, s)));
    content.removeFromBottom (juce::jmin (content.getHeight(), units (30.0f, s)));
    return content;
}

Rect textInputMessageArea (Rect content, float s) noexcept
{
    content.removeFromTop (titleRow (content, s).getHeight());
    content.removeFromTop (juce::jmin (content.getHeight(), units (3.0f, s)));
    return content.withHeight (juce::jmin (content.getHeight(), units (24.0f, s)));
}

ChoiceButtons choiceButtons (Rect content, float s, bool withThird) noexcept
{
    const auto h = units (22.0f, s);
    // Three buttons at the two-button sizes would need 336, more than the 250 a choice panel's
    // content has at scale 1; at 74 with gaps of 8 they take 238.
    const auto w = units (withThird ? 74.0f : 104.0f, s);
    const auto gap = units (withThird ? 8.0f : 12.0f, s);
    const auto strip = bottomStrip (content, h);

    ChoiceButtons buttons;
    if (withThird)
        placeRow (content, strip, w, h, gap, { &buttons.third, &buttons.second, &buttons.first });
    else
        placeRow (content, strip, w, h, gap, { &buttons.second, &buttons.first });
    return buttons;
}

Rect singleChoiceButton (Rect content, float s) noexcept
{
    const auto h = units (22.0f, s);
    Rect button;
    placeRow (content, bottomStrip (content, h), units (104.0f, s), h, 0, { &button });
    return button;
}

TextInputControls textInputControls (Rect content, float s) noexcept
{
    TextInputControls controls;
    // The message ends at 18 + 3 + 24 = 45, so 48 leaves 3 below it. In the text-input panel's
    // content, 102 high at scale 1, the field ends at 71 and the buttons start at 80. Capping the
    // offset keeps the field's height from going negative.
    const auto offset = juce::jmin (content.getHeight(), units (48.0f, s));
    const auto fieldHeight = juce::jmin (content.getHeight() - offset, units (23.0f, s));
    controls.field = { content.getX(), content.getY() + offset, content.getWidth(), fieldHeight };

    const auto h = units (22.0f, s);
    placeRow (content, bottomStrip (content, h), units (82.0f, s), h, units (10.0f, s),
              { &controls.cancel, &controls.ok });
    return controls;
}
} // namespace zolvadeck::dialog
