/*
 * Chooses the help text for the point under the mouse and shows it in a bubble near that point.
 * Mouse handlers pass logical points to updateHint, which stores position and text and requests a
 * repaint where the bubble was and now is. Painting later reads the same stored state, so the
 * bubble drawn matches the area that was invalidated. The text comes from a chain of hit tests in
 * which small targets must come before the larger areas that contain them.
 */
#include "PluginEditor.h"
#include "EditorPaintExtents.h"
#include "EditorPalette.h"
#include "EditorResources.h"
#include "EditorScale.h"
#include "HintBubble.h"
#include "PluginProcessor.h"

using Editor = TovaruautosamplerAudioProcessorEditor;
using zolvadeck::containsPoint;
using zolvadeck::expandedBy;

void Editor::updateHint (juce::Point<float> p)
{
    // The old bubble and text must be taken before the members change, or the area to erase would
    // be lost.
    const auto before = shownHintBubble();
    const auto textBefore = hintText;
    hintPosition = p;
    hintText = hintsEnabled ? getHintTextAt (p) : juce::String();
    const auto after = shownHintBubble();

    // Only the bubble shows the hint: where its text or place changed, repaint
    // where it was and where it is now.
    if (before == after && hintText == textBefore)
        return;

    // Either one can be absent: a hint that appears has no old bubble, and one that disappears has
    // no new one.
    for (const auto& bubble : { before, after })
        if (bubble.has_value())
            repaintLogical (zolvadeck::layout::hintBubbleExtent (*bubble));
}

// Gives no bubble for an empty text, so moving across areas without a hint causes no repaint.
std::optional<juce::Rectangle<int>> Editor::shownHintBubble() const
{
    if (! hintsEnabled || hintText.isEmpty())
        return std::nullopt;
    return zolvadeck::hints::bubbleBounds (hintPosition);
}

// The first matching test gives the text: open dialogs, then the header
// controls, the value boxes, the slot strip and the take grid.
juce::String Editor::getHintTextAt (juce::Point<float> p) const
{
    if (! hintsEnabled)
        return {};

    // An open dialog or the settings panel answers for the whole editor, wherever the mouse is, so
    // controls behind it give no hints.
    if (clearDialog != nullptr)
        return "Choose whether to clear all samples, only the current slot, or cancel.";
    if (exportChoiceDialog != nullptr)
        return "Choose if disabled slots with recorded samples should be exported.";
    if (settingsPanel != nullptr)
        return "Assign audio devices and slot inputs. OK keeps changes; Cancel restores the previous setup.";

    // Child components hold scaled pixel bounds, while p is logical, so the bounds are divided
    // back before the test.
    const auto over = [this, p] (const juce::Component& c) { return containsPoint (toLogicalBounds (c), p); };

    if (over (listenButton))
        return audioProcessor.allActiveSlotsLearned()
                   ? "Start or stop listening for hits and recording samples automatically."
                   : "Learn the room noise floor first. Select a slot input, keep the room quiet, then press LEARN.";

    // The same margin as the click area in mouseDown: 3 units at the sides and 2 above and below.
    // For the button at 335, 45 sized 48 x 10 this covers x 332 to 386 and y 43 to 57.
    const juce::Rectangle<float> learnArea ((float) learnButtonBounds.getX() - 3.0f, (float) learnButtonBounds.getY() - 2.0f,
                                            (float) learnButtonBounds.getWidth() + 6.0f,
                                            (float) learnButtonBounds.getHeight() + 4.0f);
    if (containsPoint (learnArea, p))
        return "Measure the room noise floor for all active slot inputs for 5 seconds before sampling.";
    if (over (clearButton))
        return "Open clear options for the current slot or the full recorded matrix.";
    if (over (exportButton))
        return "Export the recorded library into folders named after active slots.";
    // The visibility test matters because a hidden button is not placed by resized and may still
    // have bounds.
    if (settingsButton.isVisible() && over (settingsButton))
        return "Choose audio devices and assign mono or stereo inputs to slots.";
    if (presetButton.isVisible() && over (presetButton))
        return "Load, save, rename, or delete standalone user presets.";
    if (containsPoint (helpButtonBounds, p))
        return "Toggle contextual hints for controls under the mouse.";
    if (containsPoint (uiScaleButtonBounds, p))
        return "Change interface scale: 100%, 150%, or 200%.";
    if (containsPoint (velocityBoxBounds, p))
        return "Set how many velocity columns are recorded in the matrix.";
    if (containsPoint (roundRobinBoxBounds, p))
        return "Set how many round-robin rows are recorded per velocity.";
    if (containsPoint (retriggerBoxBounds, p))
        return "Set the minimum time before another hit can be detected.";

    // The gain bar and lead marker lie inside the slot card, so they are tested before the loop,
    // whose card test would otherwise answer for them.
    if (int gainSlot = -1; getOutputGainSlotAt (p, gainSlot))
        return audioProcessor.hasAnyTakes() ? "Adjust output gain for samples already recorded in this slot."
                                            : "Output gain becomes available after recording samples.";
    if (getLeadMarkerSlotAt (p) >= 0)
        return "Set the lead slot used for hit detection and trimming.";

    // An empty text means the point missed this slot, and the search goes on with the next one.
    for (int slot = 0; slot < TovaruautosamplerAudioProcessor::numSlots; ++slot)
        if (auto text = getSlotHintAt (slot, p); text.isNotEmpty())
            return text;

    // Cells come before the whole matrix, so the general matrix text appears in the gaps between
    // cells.
    if (int column = -1, row = -1; getCellAt (p, column, row))
        return "Preview this sample cell. Columns are velocity; rows are round-robin.";
    if (containsPoint (matrixBounds, p))
        return "Sample matrix: velocity layers across columns, round-robin takes across rows.";
    return {};
}

// Tests the small parts of one slot first and the card last, since the card would match for nearly
// all of them. An empty result tells getHintTextAt to keep looking.
juce::String Editor::getSlotHintAt (int slot, juce::Point<float> p) const
{
    const auto i = (size_t) slot;
    const auto card = slotCardBounds[i];

    if (containsPoint (juce::Rectangle<int> (card.getX() + 25, card.getY(), 14, 14), p))
        return "Shows assigned input format: bright linked rings mean stereo.";
    if (containsPoint (expandedBy (soloButtonBounds[i], 2.0f), p))
        return "Solo this slot for sample playback. Hold Cmd/Ctrl to solo multiple slots.";
    if (containsPoint (expandedBy (muteButtonBounds[i], 2.0f), p))
        return "Mute this slot during sample playback without disabling recording.";
    if (containsPoint (expandedBy (slotNameBounds[i], 3.0f), p))
        return "Double-click the slot name to rename exported files and folders.";
    if (containsPoint (slotMeterBounds[i], p))
        return "Input level meter for the selected slot, with peak hold.";

    // The selected card is tested by its path rather than its rectangle, as the click handler does
    // too.
    const bool onCard = slot == selectedSlot ? makeSlotCardPath (slot, 1.0f).contains (p, 1.0f)
                                             : containsPoint (expandedBy (card, 2.0f), p);
    if (! onCard)
        return {};

    return audioProcessor.getSlotInfo (slot).hasInput ? "Select this slot. Double-click to enable or disable it."
                                                      : "Assign an audio input in Settings before this slot can record.";
}

// Draws from hintPosition and hintText as updateHint left them, with the same conditions as
// shownHintBubble.
void Editor::drawHintBubble (juce::Graphics& g)
{
    if (! hintsEnabled || hintText.isEmpty())
        return;

    const auto bubble = zolvadeck::hints::bubbleBounds (hintPosition);
    const auto area = bubble.toFloat();

    g.setColour (juce::Colours::black.withAlpha ((juce::uint8) 230));
    g.fillRoundedRectangle (area, 5.0f);
    g.setColour (zolvadeck::palette::gold.withAlpha ((juce::uint8) 235));
    g.drawRoundedRectangle (area, 5.0f, 1.0f);

    g.setColour (zolvadeck::palette::cream.withAlpha ((juce::uint8) 240));
    g.setFont (zolvadeck::resources::editorFont (9.3f, true));
    // The text gets up to two lines in a 222 x 30 box, and may be squeezed to 78 % of its width
    // before it is cut short.
    g.drawFittedText (hintText, { bubble.getX() + 8, bubble.getY() + 5, 222, 30 }, juce::Justification::centredLeft, 2,
                      0.78f);
}
