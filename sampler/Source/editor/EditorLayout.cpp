/*
 * Places the editor's parts and changes the interface scale. Positions are kept in logical canvas
 * units and multiplied by the scale factor only when a child component is placed or an area is
 * repainted; mouse points go the other way. A scale change stores the new index first and then
 * resizes the editor, which brings control to resized, where the children are placed with the new
 * factor.
 */
#include "PluginEditor.h"
#include "ChoiceDialogComponent.h"
#include "TextInputDialogComponent.h"
#include "EditorGeometry.h"
#include "EditorScale.h"
#include "PluginProcessor.h"

using Editor = TovaruautosamplerAudioProcessorEditor;
namespace layout = zolvadeck::layout;

float Editor::getUiScaleFactor() const noexcept
{
    return zolvadeck::scaleFactorForIndex (uiScaleIndex);
}

juce::Rectangle<float> Editor::toLogicalBounds (const juce::Component& child) const
{
    return child.getBounds().toFloat() / getUiScaleFactor();
}

// Mouse positions arrive in pixels: at a factor of 1.5, pixel (150, 90) is logical (100, 60). The
// stored bounds can then be hit-tested without regard to scale.
juce::Point<float> Editor::toLogical (juce::Point<float> pixels) const noexcept
{
    return pixels / getUiScaleFactor();
}

void Editor::placeChild (juce::Component& child, juce::Rectangle<int> logical)
{
    child.setBounds (zolvadeck::scaledRect (logical, getUiScaleFactor()));
}

void Editor::repaintLogical (juce::Rectangle<float> logical)
{
    repaint (zolvadeck::scaledRect (logical, getUiScaleFactor()));
}

void Editor::resized()
{
    logoBounds = layout::logo;
    learnPanelBounds = layout::learnPanel;
    learnButtonBounds = layout::learnButton;
    contentBounds = layout::content;

    // Overlays and dialogs cover the editor itself, so they take its pixel bounds directly and
    // need no scaling.
    aboutOverlay.setBounds (getLocalBounds());
    aboutOverlay.toFront (false);
    for (auto* dialog : std::initializer_list<juce::Component*> {
             clearDialog.get(), exportChoiceDialog.get(), exportReportDialog.get(), newSessionDialog.get(),
             quitDialog.get(), presetConfirmDialog.get(), presetFallbackDialog.get(), presetWriteFailedDialog.get(),
             textInputDialog.get() })
        if (dialog != nullptr)
            dialog->setBounds (getLocalBounds());

    // Without a settings button the export button takes the right-hand place; with one it moves to
    // the left of it. Visibility must therefore be decided before this runs.
    if (settingsButton.isVisible())
    {
        placeChild (settingsButton, layout::rightHeaderButton);
        placeChild (exportButton, layout::exportBesideSettings);
    }
    else
    {
        placeChild (exportButton, layout::rightHeaderButton);
    }
    if (presetButton.isVisible())
        placeChild (presetButton, layout::presetButton);
    helpButtonBounds = layout::helpButton;
    uiScaleButtonBounds = layout::uiScaleButton;
    placeChild (helpButton, helpButtonBounds);
    placeChild (uiScaleButton, uiScaleButtonBounds);

    placeChild (listenButton, layout::listenButton);
    placeChild (clearButton, layout::clearButton);

    velocityBoxBounds = layout::velocityBox;
    roundRobinBoxBounds = layout::roundRobinBox;
    retriggerBoxBounds = layout::retriggerBox;
    // Each slider and its label share one box, which is also kept in logical units for clicks and
    // hints.
    placeChild (velocitySlider, velocityBoxBounds);
    placeChild (velocityLabel, velocityBoxBounds);
    placeChild (roundRobinSlider, roundRobinBoxBounds);
    placeChild (roundRobinLabel, roundRobinBoxBounds);
    placeChild (retriggerSlider, retriggerBoxBounds);
    placeChild (retriggerLabel, retriggerBoxBounds);

    // Rows are 39 units apart from y 76, so the card of slot 2 starts at 76 + 78 = 154. The meter
    // rectangle does not move with the slot: all five entries are the same.
    for (int slot = 0; slot < 5; ++slot)
    {
        const auto row = layout::slotRow (slot);
        const auto i = (size_t) slot;
        slotCardBounds[i] = row.card;
        slotNameBounds[i] = row.name;
        leadMarkerBounds[i] = row.leadMarker;
        soloButtonBounds[i] = row.solo;
        muteButtonBounds[i] = row.mute;
        outputGainBounds[i] = row.outputGain;
        slotMeterBounds[i] = row.meter;
    }
    matrixBounds = layout::matrix;

    // Starting the rename again puts its field in place for the new size.
    if (renamingSlot >= 0)
        beginSlotRename (renamingSlot);

    // Raised after everything else has been placed, so an open settings panel stays above the
    // other children. Passing false leaves keyboard focus alone.
    if (settingsPanel != nullptr)
    {
        settingsPanel->setBounds (getLocalBounds());
        settingsPanel->toFront (false);
    }
}

void Editor::setUiScale (int index, bool persist)
{
    // Must be set before setSize, because resized and the size calculation both read the factor
    // through this index.
    uiScaleIndex = index;
    if (persist)
        audioProcessor.uiScalePreset = index == 0 ? 0 : index == 1 ? 1 : 2;

    uiScaleButton.setButtonText ({});
    const auto s = getUiScaleFactor();
    for (auto* button : { &listenButton, &clearButton, &exportButton, &helpButton, &uiScaleButton, &settingsButton,
                          &presetButton })
    {
        // The buttons carry the factor as a property, where drawing code can read it without
        // knowing the editor.
        button->getProperties().set ("uiScale", s);
        button->repaint();
    }

    const auto size = zolvadeck::editorPixelSize (s);
    setSize (size.x, size.y);
    // The resize asked for a repaint while the window still had its old size,
    // which clips it; the window has followed by now, so the whole face is
    // repainted at the new scale.
    repaint();
}

void Editor::showUiScaleMenu()
{
    juce::PopupMenu menu;
    menu.setLookAndFeel (&headerLookAndFeel);
    const char* items[] = { "100%", "150%", "200%" };
    // Item ids start at 1 because the menu reports 0 when it is dismissed. Choosing the second
    // item returns 2, which becomes index 1 below.
    for (int i = 0; i < 3; ++i)
        menu.addItem (i + 1, items[i], true, i == uiScaleIndex);

    const auto s = getUiScaleFactor();
    const auto options = juce::PopupMenu::Options()
                             .withTargetComponent (&uiScaleButton)
                             .withStandardItemHeight (juce::roundToInt (22.0f * s))
                             .withMinimumWidth (juce::roundToInt (72.0f * s));

    // The menu outlives this call, so the callback holds a safe pointer and does nothing if the
    // editor has been deleted meanwhile.
    menu.showMenuAsync (options, [safeEditor = juce::Component::SafePointer<Editor> (this)] (int result)
    {
        if (auto* editor = safeEditor.getComponent(); editor != nullptr && result > 0)
            editor->setUiScale (result - 1, true);
    });
}
