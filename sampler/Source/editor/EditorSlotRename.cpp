/*
 * Renames a slot through one text field placed over its card. renamingSlot is the slot being
 * edited, or -1 for none, and the field is created on first use and reused while it exists.
 * Closing only hides it; releaseClosedSlotNameEditor() deletes it later.
 */
#include "PluginEditor.h"
#include "EditorGeometry.h"
#include "EditorResources.h"
#include "EditorScale.h"
#include "PluginProcessor.h"

using Editor = TovaruautosamplerAudioProcessorEditor;

void Editor::beginSlotRename (int slot)
{
    if (slot < 0 || slot > 4)
        return;

    renamingSlot = slot;
    if (slotNameEditor == nullptr)
        createSlotNameEditor();

    auto& field = *slotNameEditor;
    const auto s = getUiScaleFactor();
    placeChild (field, zolvadeck::layout::renameField (slot));
    // The field may be a reused one still holding text at another scale. The font is scaled by
    // hand: 13 becomes 19.5 at x1.5.
    field.applyFontToAllText (zolvadeck::resources::editorFont (13.0f * s, true));
    field.setFont (zolvadeck::resources::editorFont (13.0f * s, true));
    field.setText (audioProcessor.slots[(size_t) slot].name, juce::dontSendNotification);
    field.setVisible (true);
    field.toFront (true);
    field.grabKeyboardFocus();
    field.selectAll();
}

void Editor::commitSlotRename()
{
    if (renamingSlot < 0 || renamingSlot > 4)
        return;

    const auto slot = renamingSlot;
    // Cleared before the field is hidden: if hiding it costs it the focus and leads back here,
    // that second call returns at the check above.
    renamingSlot = -1;
    audioProcessor.setSlotName (slot, slotNameEditor->getText());
    slotNameEditor->setVisible (false);
    repaintSlotCard (slot, 3.0f);
}

void Editor::cancelSlotRename()
{
    renamingSlot = -1;
    if (slotNameEditor != nullptr)
        slotNameEditor->setVisible (false);
    repaint();
}

void Editor::syncSlotNameEditor()
{
    // While the field has the focus, the user's typing must not be overwritten by the stored name.
    if (renamingSlot < 0 || renamingSlot > 4 || slotNameEditor == nullptr || slotNameEditor->hasKeyboardFocus (true))
        return;

    const auto& name = audioProcessor.slots[(size_t) renamingSlot].name;
    if (slotNameEditor->getText() != name)
        slotNameEditor->setText (name, juce::dontSendNotification);
}

// Not in the field's own Return, Escape or focus-loss call, which a deletion would outlive.
void Editor::releaseClosedSlotNameEditor()
{
    if (slotNameEditor != nullptr && renamingSlot < 0 && ! slotNameEditor->isVisible())
        slotNameEditor.reset();
}
