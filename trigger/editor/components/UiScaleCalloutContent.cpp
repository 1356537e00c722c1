/*
 * Shows the UI-scale presets as rows and reports the one clicked. Painting and hit testing both
 * take their rectangles from getRowBounds, so the highlight and the clickable area agree. Mouse
 * moves update hoverPreset, which paint reads together with the preset given at construction. The
 * callbacks leave the choice and the closing to the owner.
 */
#include "UiScaleCalloutContent.h"
#include "resources/EmbeddedResources.h"
#include "view/EditorPalette.h"
#include "view/EditorScale.h"

namespace kestorpad
{
UiScaleCalloutContent::UiScaleCalloutContent (int preset, float uiScale,
                                              std::function<void (int)> chosen, std::function<void()> closed)
    : currentPreset (preset),
      scale (clampUiScale (uiScale)),
      onPresetChosen (std::move (chosen)),
      onClosed (std::move (closed))
{
    // At scale 1 the margins leave 62 of the 78 px in height; three rows of 18 use 54 of them.
    setSize (uiScaledInt (scale, 76), uiScaledInt (scale, 78));
    setInterceptsMouseClicks (true, false);
}

UiScaleCalloutContent::~UiScaleCalloutContent()
{
    // Runs while this object's members still exist, so the callback must not delete the content
    // again.
    if (onClosed)
        onClosed();

    onClosed = nullptr;
    onPresetChosen = nullptr;
}

int UiScaleCalloutContent::margin() const
{
    return uiScaledInt (scale, 8);
}

std::array<juce::Rectangle<int>, UiScaleCalloutContent::presetCount> UiScaleCalloutContent::getRowBounds() const
{
    const auto m = margin();
    const auto usableWidth = juce::jmax (0, getWidth() - 2 * m);
    const auto rowHeight = uiScaledInt (scale, 18);
    auto freeHeight = juce::jmax (0, getHeight() - 2 * m);
    auto top = m;

    std::array<juce::Rectangle<int>, presetCount> rows;

    for (auto& row : rows)
    {
        // Rows are cut to the height that is left, so in a component that is too low the last ones
        // shrink, down to 0, instead of running over the bottom margin.
        const auto height = juce::jmin (rowHeight, freeHeight);
        row = { m, top, usableWidth, height };
        freeHeight -= height;
        top += height;
    }

    return rows;
}

int UiScaleCalloutContent::getPresetAt (juce::Point<int> position) const
{
    const auto rows = getRowBounds();

    for (int preset = 0; preset < presetCount; ++preset)
    {
        const auto& row = rows[(size_t) preset];
        const auto right = row.getWidth() > 0 ? getWidth() - row.getX() : row.getX();

        // Right and bottom edges are exclusive, so a point on the border of two rows belongs to
        // the lower one, and a row of height 0 is never hit.
        if (position.x >= row.getX() && position.x < right
            && position.y >= row.getY() && position.y < row.getBottom())
            return preset;
    }

    return -1;
}

void UiScaleCalloutContent::mouseMove (const juce::MouseEvent& e)
{
    const auto preset = getPresetAt (e.getPosition());

    // Moving within one row changes nothing, so it causes no repaint.
    if (preset != hoverPreset)
    {
        hoverPreset = preset;
        repaint();
    }
}

void UiScaleCalloutContent::mouseExit (const juce::MouseEvent&)
{
    if (hoverPreset != -1)
    {
        hoverPreset = -1;
        repaint();
    }
}

void UiScaleCalloutContent::mouseUp (const juce::MouseEvent& e)
{
    // The row under the release counts, not the one where the press began.
    const auto preset = getPresetAt (e.getPosition());

    if (preset >= 0 && onPresetChosen)
        onPresetChosen (preset);
}

void UiScaleCalloutContent::paint (juce::Graphics& g)
{
    static const char* const labels[presetCount] = { "100%", "150%", "200%" };
    const auto rows = getRowBounds();
    const auto corner = uiScaledFloat (scale, 5.0f);

    g.setFont (makeEditorFont (uiScaledFloat (scale, 10.0f), true));

    for (int preset = 0; preset < presetCount; ++preset)
    {
        const auto row = rows[(size_t) preset].toFloat();
        const auto isCurrent = preset == currentPreset;

        // The current preset keeps its stronger fill even under the mouse.
        if (isCurrent || preset == hoverPreset)
        {
            g.setColour (EditorPalette::atAlpha (EditorPalette::gold, isCurrent ? 0.14f : 0.10f));
            g.fillRoundedRectangle (row, corner);
        }

        g.setColour (isCurrent ? EditorPalette::cream : juce::Colour (0xe6d5bf7a));
        g.drawFittedText (labels[preset], rows[(size_t) preset], juce::Justification::centredLeft, 1, 0.0f);
    }
}
} // namespace kestorpad
