/*
 * Sizes the window from a preset and places the controls and painted areas inside it. Changing the
 * size makes JUCE call resized(), which first hands the scale to the children and then works
 * through the areas in a fixed order, because later steps read earlier results: the indicator
 * strip starts at the curve panel, the header buttons copy a cell's width, the meters centre on
 * the output knob and the name field sits in its cell. Whole-pixel lengths come from scaled(),
 * which stops growing at scale 2, while scaledFloat and scaledRect follow the full scale.
 * Visibility of the matrix side buttons is switched as one group.
 */
#include "PluginEditor.h"
#include "resources/EmbeddedResources.h"
#include "view/EditorScale.h"
#include "view/MatrixGeometry.h"

// The fixed 700 x 400 layout at the UI scale s. Every base length goes
// through scaled (), which rounds halves to even: at x1.5 the header buttons
// are 34 px high (34.5) and the knob boxes 110 px (109.5).

namespace
{
void setFontIfDifferent (juce::Label& label, const juce::Font& font)
{
    if (label.getFont() != font)
        label.setFont (font);
}
} // namespace

//==============================================================================
float NewProjectAudioProcessorEditor::scaleForPreset (int preset) noexcept
{
    return kestorpad::uiScaleForPreset (preset);
}

int NewProjectAudioProcessorEditor::scaled (float baseLength) const noexcept
{
    // The cap applies to the scale and not to the result, so above 2 these lengths stand still
    // while those of scaledFloat go on growing.
    return juce::roundToInt (baseLength * juce::jmin (getUiScale(), 2.0f));
}

float NewProjectAudioProcessorEditor::scaledFloat (float baseLength) const noexcept
{
    return baseLength * getUiScale();
}

float NewProjectAudioProcessorEditor::scaledStroke (float baseLength) const noexcept
{
    // A thin stroke never rounds away: 0.4 at scale 1 would give 0 and is raised to 1 px.
    return (float) juce::jmax (1, scaled (baseLength));
}

juce::Rectangle<int> NewProjectAudioProcessorEditor::scaledRect (float x, float y, float width, float height) const noexcept
{
    const auto s = getUiScale();
    // Edges are rounded outwards and the size is taken from the rounded edges, so the result
    // covers the whole scaled area. With x = 1, width = 3 and scale 1.5 the span 1.5 to 6 becomes
    // left 1, width 5.
    const auto left = (int) std::floor (x * s);
    const auto top = (int) std::floor (y * s);
    return { left, top, (int) std::ceil ((x + width) * s) - left, (int) std::ceil ((y + height) * s) - top };
}

//==============================================================================
void NewProjectAudioProcessorEditor::setUiScalePreset (int preset, bool persist)
{
    preset = juce::jlimit (0, 2, preset);

    // With persist set, the same preset still goes through, so that a scale already in use can be
    // saved.
    if (preset == uiScalePreset && ! persist)
        return;

    uiScalePreset = preset;

    // Writes the settings file only when the process-wide or this instance's preset differs.
    if (persist)
        audioProcessor.setUiScalePreset (preset);

    // The preset is stored before this point so that the size is worked out from the new scale;
    // x1.5 gives 1050 x 600. JUCE calls resized() only when the size really changes.
    setSize (juce::roundToInt (baseWidth * getUiScale()), juce::roundToInt (baseHeight * getUiScale()));
}

void NewProjectAudioProcessorEditor::applyUiScaleToChildren()
{
    const auto s = getUiScale();
    const auto c = kestorpad::clampUiScale (s);

    std::vector<juce::Component*> scaledLooks { &samplesButton, &uiScaleButton, &autoTrimButton, &matrixModeButton,
                                                &matrixVelocityPriorityButton, &matrixRoundRobinPriorityButton,
                                                &matrixUndoButton, &liveModeButton, &linkButton, &phaseButton,
                                                &browserPathBar, &browserLoadBinButton, &browserCancelButton,
                                                &browserBackButton, &browserUpButton, &browserPlacesButton,
                                                &browserPreviewButton, &browserAddSelectedButton, &browserAddAllButton,
                                                &browserRemoveButton, &browserClearButton };
    for (auto* knob : getKnobs())
        scaledLooks.push_back (knob);
    for (auto& button : matrixSlotButtons)
        scaledLooks.push_back (&button);

    // The scale travels as a property of the component, so drawing code that is handed just the
    // component can read it.
    for (auto* component : scaledLooks)
        component->getProperties().set ("uiScale", (double) s);

    for (auto* caption : { &inputLabel, &thresholdLabel, &depthLabel, &holdLabel, &levelingLabel, &mixLabel, &outputLabel })
        setFontIfDifferent (*caption, kestorpad::makeEditorFont (10.0f * c, false));
    setFontIfDifferent (browserTitleLabel, kestorpad::makeEditorFont (11.0f * c, true));
    setFontIfDifferent (browserBinLabel, kestorpad::makeEditorFont (10.0f * c, true));

    instanceNameEditor.setFont (kestorpad::makeEditorFont (13.0f * c, true));
    // In a JUCE text editor setFont affects text entered later; this call also changes what is
    // already in the field.
    instanceNameEditor.applyFontToAllText (instanceNameEditor.getFont());

    // The column lists use the same cap as scaled(). Halves go to even here too: 19 at x1.5 is
    // 28.5 and gives 28 px.
    for (auto& list : browserColumnLists)
        list->setRowHeight (juce::roundToInt (19.0f * juce::jmin (s, 2.0f)));
    browserBinList->setRowHeight (juce::roundToInt (19.0f * c));
    // layoutInstanceLinkList multiplies this height by its row count, so it has to be set before
    // the popup is laid out.
    instanceLinkList->setRowHeight (juce::roundToInt (20.0f * c));

    tooltipBubble.setScale (c);
    uiScaleCalloutLookAndFeel.scale = c;
    browserPopupLookAndFeel.scale = juce::jmin (s, 2.0f);
}

//==============================================================================
void NewProjectAudioProcessorEditor::resized()
{
    const auto width = getWidth();
    const auto height = getHeight();
    const auto s = getUiScale();

    // Must stay first, since the layout of the link popup reads the row height set in here.
    applyUiScaleToChildren();

    matrixArea = { 0, scaled (70), width, scaled (66) };
    velocityCurveArea = kestorpad::getMatrixSidePanelBounds (matrixArea, s);
    layoutIndicatorStrip();
    layoutHeaderButtons (width);
    layoutMatrixSideButtons();

    // The scope takes what is left between the matrix and the 128 units kept for the knob row, but
    // at least 1 px. At 700 x 400 the matrix ends at 136, so the scope is 400 - 136 - 128 = 136 px
    // high.
    scopeArea = { 0, matrixArea.getBottom(), width, juce::jmax (1, height - matrixArea.getBottom() - scaled (128)) };
    resizeScopeHistory (scopeArea.getWidth());

    // Spans matrix and scope together, or whichever one is not empty. At scale 1 that is y 70 to
    // 272, and the sample browser is given the same area.
    overlayArea = scopeArea.isEmpty() ? matrixArea
                : matrixArea.isEmpty() ? scopeArea
                : scopeArea.getUnion (matrixArea);
    sampleBrowserArea = overlayArea;

    layoutSampleBrowser();
    layoutInstanceLinkList();
    layoutKnobRow (width);

    // Reads the output knob's bounds, so layoutKnobRow has to run before it. At scale 1 the knob's
    // centre is at y 332 and the meters reach from 278 to 386.
    metersArea = { width - scaled (6) - scaled (46) - scaled (9), outputKnob.getBounds().getCentreY() - scaled (108) / 2,
                   scaled (46), scaled (108) };
    uiScaleButton.setBounds (width - scaled (10), height - scaled (10), scaled (8), scaled (8));
    layoutInstanceNameEditor();
}

void NewProjectAudioProcessorEditor::layoutIndicatorStrip()
{
    // The 16 units taken off the width are the 5 in front of the strip and 11 left free at the
    // window's right edge.
    indicatorStripArea = { velocityCurveArea.getRight() + scaled (5), matrixArea.getY() + scaled (6),
                           juce::jmax (scaled (120), getWidth() - velocityCurveArea.getRight() - scaled (16)),
                           scaled (54) };

    const auto gap = scaled (4);
    // Four columns have three gaps between them; the integer division can leave up to 3 px unused
    // on the right. In height, two rows share the strip's 54 units: (54 - 4) / 2 = 25 at scale 1.
    const auto cellWidth = juce::jmax (scaled (30), (indicatorStripArea.getWidth() - 3 * gap) / 4);
    const auto cellHeight = juce::jmax (scaled (16), (indicatorStripArea.getHeight() - gap) / 2);
    const auto cell = [&] (int column, int row)
    {
        return juce::Rectangle<int> (indicatorStripArea.getX() + column * (cellWidth + gap),
                                     indicatorStripArea.getY() + row * (cellHeight + gap), cellWidth, cellHeight);
    };

    rrModeIndicatorArea = cell (0, 0);
    rrResetIndicatorArea = cell (1, 0);
    phaseIndicatorArea = cell (2, 0);
    linkModeIndicatorArea = cell (3, 0);
    hpfIndicatorArea = cell (0, 1);
    lpfIndicatorArea = cell (1, 1);
    waveIndicatorArea = cell (2, 1);
    nameIndicatorArea = cell (3, 1);
}

void NewProjectAudioProcessorEditor::layoutHeaderButtons (int width)
{
    // The header buttons are as wide as an indicator cell.
    const auto buttonWidth = rrModeIndicatorArea.getWidth();
    const auto y = scaled (24);
    const auto buttonHeight = scaled (23);
    const auto square = scaled (23);

    // The row is built from right to left, each button taking its x from the one placed before it,
    // so a change of width here moves the buttons to its left.
    samplesButton.setBounds (width - buttonWidth - scaled (38), y, buttonWidth, buttonHeight);
    linkButton.setBounds (samplesButton.getX() - scaled (4) - buttonWidth, y, buttonWidth, buttonHeight);
    liveModeButton.setBounds (linkButton.getX() - scaled (4) - square, y, square, square);
    liveModeButton.toFront (false);
    linkButton.toFront (false);

    phaseButton.setBounds (liveModeButton.getX() - scaled (6) - square, y, square, square);
    phaseButton.setVisible (false);
}

void NewProjectAudioProcessorEditor::layoutMatrixSideButtons()
{
    const auto s = getUiScale();
    const auto grid = kestorpad::getMatrixGridGeometry (matrixArea, s);
    const auto x = juce::roundToInt (grid.x + grid.width - grid.gap) + scaled (5);
    const auto columnWidth = scaled (31);
    const auto pitch = grid.cellHeight + grid.gap;
    const auto rowHeight = juce::roundToInt (grid.cellHeight);
    // Each row is rounded from its exact position instead of adding up rounded heights, so the
    // buttons do not drift away from the grid. With a pitch of 12.4 row 4 starts at 49.6, hence
    // 50; adding 12 four times would give 48.
    const auto rowY = [&] (int row) { return juce::roundToInt (grid.y + grid.gap + (float) row * pitch); };
    const auto k = juce::roundToInt (juce::jmin (s, 2.0f));

    autoTrimButton.setBounds (x, rowY (0), columnWidth, rowHeight);
    matrixUndoButton.setBounds (x, rowY (1), columnWidth, rowHeight);
    matrixModeButton.setBounds (x, rowY (2), columnWidth, rowHeight);

    const auto velocityWidth = juce::jmin (columnWidth, (columnWidth - k) / 2);
    // The second button starts after the gap and takes whatever is left, so the pair ends flush
    // with the column. At scale 1 the 31 px split into 15, a gap of 1, and 15.
    const auto roundRobinX = x + velocityWidth + juce::jmin (columnWidth - velocityWidth, k);
    matrixVelocityPriorityButton.setBounds (x, rowY (3), velocityWidth, rowHeight);
    matrixRoundRobinPriorityButton.setBounds (roundRobinX, rowY (3), x + columnWidth - roundRobinX, rowHeight);

    // Sized for four slots with three gaps: (31 - 3) / 4 = 7 px at scale 1, which fills the column
    // exactly.
    const auto slotWidth = juce::jmax (1, (columnWidth - 3 * k) / 4);
    auto left = x;
    auto remaining = columnWidth;

    for (auto& button : matrixSlotButtons)
    {
        // The remaining width limits both button and gap, so a slot cannot reach past the column;
        // once it is used up, the width becomes 0.
        const auto w = juce::jmin (remaining, slotWidth);
        button.setBounds (left, rowY (4), w, rowHeight);
        remaining -= w;
        const auto gap = juce::jmin (remaining, k);
        left += w + gap;
        remaining -= gap;
    }
}

void NewProjectAudioProcessorEditor::layoutKnobRow (int width)
{
    const std::array<juce::Label*, numKnobs> labels { &inputLabel, &thresholdLabel, &depthLabel, &holdLabel,
                                                      &levelingLabel, &mixLabel, &outputLabel };
    const auto knobs = getKnobs();
    const auto rowWidth = juce::jmax (0, width - 2 * scaled (24));
    // A fourteenth of the row is half of one of seven equal parts, which puts the first knob in
    // the middle of its part: 652 / 14 + 24 = 70 at width 700. getKnobSpacing repeats this sum,
    // and the two must stay equal.
    const auto firstCentre = rowWidth / 14 + scaled (24);
    const auto spacing = getKnobSpacing();

    // Labels and knobs are paired by index, so both lists need the same order. Centres are rounded
    // from the exact product, which keeps rounding errors from adding up: with a spacing of 87.5
    // they are 70, 158, 245, 332, 420, 508 and 595.
    for (size_t i = 0; i < knobs.size(); ++i)
        layoutKnobWithLabel (juce::roundToInt ((float) firstCentre + (float) i * spacing), *labels[i], *knobs[i]);
}

float NewProjectAudioProcessorEditor::getKnobSpacing() const noexcept
{
    const auto width = getWidth();
    const auto rowWidth = juce::jmax (0, width - 2 * scaled (24));
    const auto firstCentre = rowWidth / 14 + scaled (24);
    const auto knobBox = scaled (73);
    const auto rightReference = width - scaled (6) - scaled (46);
    // Solved backwards from the last knob, whose box should end 16 units before the right
    // reference. At width 700 the reference is 648 and the six steps cover 36 - 70 - 16 - 73 + 648
    // = 525, or 87.5 each; the last box then ends at 595 - 36 + 73 = 632.
    return (float) (knobBox / 2 - firstCentre - scaled (16) - knobBox + rightReference) / 6.0f;
}

void NewProjectAudioProcessorEditor::layoutKnobWithLabel (int centreX, juce::Label& label, AnimatedKnobSlider& knob)
{
    const auto knobBox = scaled (73);
    const auto labelWidth = juce::roundToInt (getKnobSpacing());
    const auto height = getHeight();

    knob.setBounds (centreX - knobBox / 2, height - knobBox / 2 - scaled (68), knobBox, knobBox);
    // At scale 1 and height 400 the label spans y 361 to 385 while the knob box ends at 369, so
    // the two overlap by 8 px.
    label.setBounds (centreX - labelWidth / 2, height - scaled (15) - scaled (24), labelWidth, scaled (24));
}

//==============================================================================
std::vector<juce::Component*> NewProjectAudioProcessorEditor::getMatrixSideButtons()
{
    std::vector<juce::Component*> buttons { &autoTrimButton, &matrixUndoButton, &matrixModeButton,
                                            &matrixVelocityPriorityButton, &matrixRoundRobinPriorityButton };
    for (auto& button : matrixSlotButtons)
        buttons.push_back (&button);
    return buttons;
}

void NewProjectAudioProcessorEditor::setMainControlsVisible (bool visible)
{
    // One button stands for the whole group, so the group has to be shown and hidden together;
    // toggling autoTrimButton alone elsewhere would make this return too early.
    if (autoTrimButton.isVisible() == visible)
        return;

    juce::Rectangle<int> changed;

    for (auto* button : getMatrixSideButtons())
    {
        button->setVisible (visible);

        // A button without a size, as before the first layout, adds nothing to the area to redraw.
        if (! button->getBounds().isEmpty())
            changed = changed.isEmpty() ? button->getBounds() : changed.getUnion (button->getBounds());
    }

    // One repaint of the joined area, with a small margin, covers the whole group, whether it was
    // shown or hidden.
    if (! changed.isEmpty())
        repaint (changed.expanded (scaled (2)));
}
