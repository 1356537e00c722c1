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
    const auto s = getUiScaleFactor();
    placeChild (slotNameEditor, zolvadeck::layout::renameField (slot));
    slotNameEditor.applyFontToAllText (zolvadeck::resources::editorFont (13.0f * s, true));
    slotNameEditor.setFont (zolvadeck::resources::editorFont (13.0f * s, true));
    slotNameEditor.setText (audioProcessor.slots[(size_t) slot].name, juce::dontSendNotification);
    slotNameEditor.setVisible (true);
    slotNameEditor.toFront (true);
    slotNameEditor.grabKeyboardFocus();
    slotNameEditor.selectAll();
}

void Editor::commitSlotRename()
{
    if (renamingSlot < 0 || renamingSlot > 4)
        return;

    const auto slot = renamingSlot;
    renamingSlot = -1;
    audioProcessor.setSlotName (slot, slotNameEditor.getText());
    slotNameEditor.setVisible (false);
    repaintSlotCard (slot, 3.0f);
}

void Editor::cancelSlotRename()
{
    renamingSlot = -1;
    slotNameEditor.setVisible (false);
    repaint();
}

void Editor::syncSlotNameEditor()
{
    if (renamingSlot < 0 || renamingSlot > 4 || slotNameEditor.hasKeyboardFocus (true))
        return;

    const auto& name = audioProcessor.slots[(size_t) renamingSlot].name;
    if (slotNameEditor.getText() != name)
        slotNameEditor.setText (name, juce::dontSendNotification);
}
