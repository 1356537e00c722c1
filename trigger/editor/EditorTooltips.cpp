/*
 * Turns the pointer position into at most one target (a key, a text and an anchor rectangle) and
 * shows its text once the pointer has stayed on that key long enough. updateTooltip owns the
 * state: the hover fields hold what the pointer is on, the shown fields what the bubble was last
 * asked to show. The finders test controls in a fixed order and the first hit wins, so that order
 * decides where areas overlap. A changed text under the same key lets the hover time run on, while
 * a changed key starts it again. The pointer and modifiers must have been read for the tick before
 * this runs.
 */
#include "PluginEditor.h"
#include "FileNameTags.h"
#include "resources/EmbeddedResources.h"
#include "view/EditorScale.h"
#include "view/MatrixGeometry.h"
#include "view/TextWrapping.h"

// The editor's own tooltips (no JUCE tooltip window): every tick finds the
// control under the mouse by a key; after 1.5 s of hover on one key the
// bubble shows its text below the control (above it near the bottom edge).
// Overlays, popups, the editor's drags and a held mouse button hide it.

namespace
{
// Hover time is counted in fixed steps of 1/60 s, so this takes about 90 ticks; with a 16 ms tick
// that is nearer 1.44 s on the clock.
constexpr float showAfterSeconds = 1.5f;

const char* const liveModeOnText =
    "Live Mode is active.\nLow-latency detection for live performance and maximum responsiveness.\n"
    "Onset precision may be less accurate.\nClick to switch to Studio Mode.";
const char* const liveModeOffText =
    "Studio Mode is active.\nHigh onset precision, best for drum replacement.\nClick to switch to Live Mode.";

using TooltipTarget = NewProjectAudioProcessorEditor::TooltipTarget;

// Component bounds are in the parent's coordinates, so point must be given in those as well, not
// relative to the component itself. A hidden component gives no target even though its bounds
// remain.
std::optional<TooltipTarget> over (const juce::Component& component, juce::Point<int> point,
                                   const char* key, const juce::String& text)
{
    if (! component.isVisible() || ! component.getBounds().contains (point))
        return std::nullopt;

    return TooltipTarget { key, text, component.getBounds() };
}

std::optional<TooltipTarget> overArea (juce::Rectangle<int> area, juce::Point<int> point, const char* key, const char* text)
{
    if (! area.contains (point))
        return std::nullopt;

    return TooltipTarget { key, text, area };
}

/** The knob and its caption as one control: the smallest rectangle holding both. */
std::optional<TooltipTarget> overKnob (const juce::Component& knob, const juce::Component& label, juce::Point<int> point,
                                       const char* key, const char* text)
{
    // Only the knob's visibility counts; the caption's is not looked at.
    if (! knob.isVisible())
        return std::nullopt;

    const auto knobBounds = knob.getBounds();
    const auto labelBounds = label.getBounds();
    // An empty rectangle is left out so that its position cannot stretch the anchor. A knob at
    // (10, 10, 40, 40) with a caption at (5, 52, 50, 12) gives (5, 10, 50, 54), so the gap of two
    // pixels between them belongs to the control too. If both are empty, the anchor is empty and
    // contains no point.
    const auto anchor = knobBounds.isEmpty() ? labelBounds
                      : labelBounds.isEmpty() ? knobBounds
                      : knobBounds.getUnion (labelBounds);

    if (! anchor.contains (point))
        return std::nullopt;

    return TooltipTarget { key, text, anchor };
}

/** The text a list row shows for a path: the file name; "/" for the root, which has none. */
juce::String rowName (const juce::String& path)
{
    const auto name = kestorpad::FileNameTags::fileName (path);
    return name.isNotEmpty() ? name : juce::String ("/");
}

// Any number besides 1 to 3 reads as None, so the "Mapped" line of a cell has a word for every
// value.
juce::String sourceName (int source)
{
    switch (source)
    {
        case 1:  return "Tag";
        case 2:  return "Auto";
        case 3:  return "Manual";
        default: return "None";
    }
}
} // namespace

//==============================================================================
bool NewProjectAudioProcessorEditor::isTooltipSuppressed (juce::Point<int> mouse) const
{
    // tickModifiers is the value stored by readPointerForTick, so that call has to come earlier in
    // the tick or the button test works with the previous tick's state.
    return aboutVisible || uiScaleCalloutOpen || instanceLinkListVisible || instanceNameEditing
           || velocityCurveDragActive || filterDragKind != 0 || draggingVelocityRangeStart || draggingVelocityRangeEnd
           || tickModifiers.isAnyMouseButtonDown()
           || ! getLocalBounds().contains (mouse);
}

void NewProjectAudioProcessorEditor::updateTooltip (float secondsPerTick, juce::Point<int> mouse)
{
    const auto suppressed = isTooltipSuppressed (mouse);
    // A lookup is made only when the pointer moved, the suppression flipped or nothing is hovered.
    // While the pointer rests on a key, the stored text and anchor are therefore kept as they
    // were; with an empty key the search runs on every tick, so a control that appears under a
    // resting pointer is still found.
    const auto changed = mouse != tooltipLastMousePos || suppressed != tooltipLastSuppressed || tooltipHoverKey.isEmpty();
    // Like changed, this is judged by the previous tick's state, so both must be worked out before
    // the two assignments below overwrite it.
    const auto accumulate = tooltipHoverKey.isNotEmpty() && ! tooltipLastSuppressed;
    tooltipLastMousePos = mouse;
    tooltipLastSuppressed = suppressed;

    if (changed)
    {
        const auto found = suppressed ? std::nullopt : findTooltipAt (mouse);

        // Moving about inside one control keeps its key, so the time goes on counting; text and
        // anchor are refreshed because they can differ under the same key.
        if (found.has_value() && found->key == tooltipHoverKey)
        {
            tooltipHoverText = found->text;
            tooltipHoverAnchor = found->anchor;
            tooltipHoverSeconds += secondsPerTick;
        }
        else
        {
            // Another key, or none, starts from zero. As zero is under the delay, the bubble of
            // the previous control is hidden further down in this same tick.
            tooltipHoverKey = found.has_value() ? found->key : juce::String();
            tooltipHoverText = found.has_value() ? found->text : juce::String();
            tooltipHoverAnchor = found.has_value() ? found->anchor : juce::Rectangle<int>();
            tooltipHoverSeconds = 0.0f;
        }
    }
    else if (accumulate)
    {
        tooltipHoverSeconds += secondsPerTick;
    }

    if (tooltipHoverKey.isEmpty() || tooltipHoverSeconds < showAfterSeconds)
    {
        // Emptying the shown fields makes the next tooltip count as different, so it is laid out
        // afresh even if it has the same text and anchor as the last one.
        tooltipShownText.clear();
        tooltipShownAnchor = {};
        hideTooltipBubble();
        return;
    }

    // Has to be compared before the shown fields take over the hover values; afterwards it would
    // be false every time.
    const auto differs = tooltipShownText != tooltipHoverText || tooltipShownAnchor != tooltipHoverAnchor;
    tooltipShownText = tooltipHoverText;
    tooltipShownAnchor = tooltipHoverAnchor;

    if (tooltipShownText.isEmpty())
    {
        hideTooltipBubble();
        return;
    }

    // A resting tooltip stops here, so text is wrapped and measured only when something about the
    // bubble has changed or it is not up yet.
    if (! differs && tooltipBubble.isVisible() && ! tooltipBubbleBounds.isEmpty())
        return;

    const auto bounds = getTooltipBubbleBounds (tooltipShownText, tooltipShownAnchor);

    if (bounds.isEmpty())
    {
        hideTooltipBubble();
        return;
    }

    // Bounds and text are set while a new bubble is still hidden, so it does not first appear at
    // its former place.
    if (tooltipBubble.getBounds() != bounds)
        tooltipBubble.setBounds (bounds);

    tooltipBubbleBounds = bounds;
    tooltipBubble.setText (tooltipShownText);

    if (! tooltipBubble.isVisible())
    {
        tooltipBubble.setVisible (true);
        // Brings the bubble above its siblings; false keeps it from taking the keyboard focus from
        // the control in use.
        tooltipBubble.toFront (false);
    }
}

void NewProjectAudioProcessorEditor::hideTooltipBubble()
{
    if (tooltipBubble.isVisible())
        tooltipBubble.setVisible (false);

    // The emptied bounds go with the hidden state: updateTooltip takes its early return only when
    // the bubble is visible and these bounds are not empty.
    tooltipBubble.setText ({});
    tooltipBubbleBounds = {};
}

//==============================================================================
std::optional<NewProjectAudioProcessorEditor::TooltipTarget> NewProjectAudioProcessorEditor::findTooltipAt (juce::Point<int> point)
{
    // The choice follows sampleBrowserVisible and not the fade, so the main finder is already
    // asked while the browser is still fading out.
    return sampleBrowserVisible ? findBrowserTooltipAt (point) : findMainTooltipAt (point);
}

std::optional<NewProjectAudioProcessorEditor::TooltipTarget> NewProjectAudioProcessorEditor::findBrowserTooltipAt (juce::Point<int> point)
{
    const std::pair<const juce::Component*, std::pair<const char*, const char*>> buttons[] = {
        { &browserBackButton, { "browser.back", "Go back to the previous folder." } },
        { &browserUpButton, { "browser.up", "Move one folder up." } },
        { &browserPlacesButton, { "browser.places", "Open quick locations and recent sample folders." } },
        { &browserPreviewButton, { "browser.preview", "Toggle auto-preview when selecting audio files." } },
        { &browserAddSelectedButton, { "browser.addSelected", "Add selected audio files from this column to BIN." } },
        { &browserAddAllButton, { "browser.addAll", "Add all audio files from the current folder to BIN." } },
        { &browserRemoveButton, { "browser.remove", "Remove selected files from BIN." } },
        { &browserClearButton, { "browser.clear", "Clear BIN without changing loaded slots until LOAD BIN." } },
        { &browserLoadBinButton, { "browser.loadBin", "Load BIN into slots and run tag/RMS sorting." } },
        { &browserCancelButton, { "browser.cancel", "Close browser." } },
        { &browserPathBar, { "browser.path", "Current folder path.\nClick to jump to a parent folder." } },
    };

    for (const auto& [component, texts] : buttons)
        if (auto found = over (*component, point, texts.first, texts.second))
            return found;

    if (browserBinList->isVisible() && browserBinList->getBounds().contains (point))
    {
        // The column number -1 tells findListRowTooltip to read the rows from binFiles instead of
        // a browser column.
        auto row = findListRowTooltip (*browserBinList, point, "browser.bin.file", -1);
        // Over a row the row's answer is final, even when it is no target because the name fits.
        // The general text about the list appears only over the part without rows.
        return row.overRow ? row.target
                           : std::optional<TooltipTarget> ({ "browser.bin", "BIN is the staged sample set.\nLOAD BIN applies sorting to plugin slots.",
                                             browserBinList->getBounds() });
    }

    for (int column = 0; column < numBrowserColumns; ++column)
    {
        auto& list = *browserColumnLists[(size_t) column];

        if (! list.isVisible() || ! list.getBounds().contains (point))
            continue;

        auto row = findListRowTooltip (list, point, "browser.column.file", column);
        return row.overRow ? row.target
                           : std::optional<TooltipTarget> ({ "browser.column" + juce::String (column),
                                             "Browse folders and supported audio files.\nDouble-click audio to add it to BIN.",
                                             list.getBounds() });
    }

    return std::nullopt;
}

// Gives three different answers: not over a row, over a row whose name fits (no target), and over
// a row whose name is cut short (the full name). The callers need the first two kept apart to
// decide whether the list's general text may show.
NewProjectAudioProcessorEditor::ListRowTooltip NewProjectAudioProcessorEditor::findListRowTooltip (juce::ListBox& list, juce::Point<int> point,
                                                                                                 const juce::String& prefix, int column)
{
    // The list expects positions relative to its own top left corner, while point is in the
    // editor's coordinates.
    const auto local = point - list.getPosition();
    const auto row = list.getRowContainingPosition (local.x, local.y);
    const auto isColumn = column >= 0;
    const auto entryCount = isColumn ? browserColumnEntries[(size_t) column].size() : binFiles.size();

    // Must come before the row is used as an index below, since the space under the last row gives
    // no valid entry.
    if (row < 0 || row >= entryCount)
        return {};

    const auto path = isColumn ? browserColumnEntries[(size_t) column].getReference (row).file.getFullPathName() : binFiles[row];
    const auto name = rowName (path);
    const auto isFolder = isColumn && browserColumnEntries[(size_t) column].getReference (row).isFolder;   // as listed: looked up every tick
    // With a visible row width of 200 at scale 1, a file name may take 182 pixels and a folder
    // name 158 before it counts as cut short. The test is right only as long as the rows are drawn
    // with this font and these margins.
    const auto margin = scaled (isFolder ? 42.0f : 18.0f);
    const auto font = kestorpad::makeEditorFont (scaledFloat (10.0f), false);

    // Only a name the row cuts short gets a tooltip: its full name.
    if (font.getStringWidthFloat (name) <= (float) juce::jmax (0, list.getVisibleRowWidth() - margin))
        return { true, std::nullopt };

    // getRowPosition with true gives the row relative to the list, scrolling included; adding the
    // list's position brings it into the editor's coordinates.
    const auto anchor = list.getRowPosition (row, true) + list.getPosition();
    // The key holds row and path, as in "browser.bin.file.3./Kits/Kick.wav", so moving to another
    // row, or meeting another file in the same row, starts the hover time again.
    return { true, TooltipTarget { prefix + "." + juce::String (row) + "." + path, name, anchor } };
}

std::optional<NewProjectAudioProcessorEditor::TooltipTarget> NewProjectAudioProcessorEditor::findMainTooltipAt (juce::Point<int> point)
{
    // Built anew at each lookup, so the Live Mode entry picks its text by the button's present
    // state. Both texts share one key: the state alone does not restart the hover time.
    const std::pair<const juce::Component*, std::pair<const char*, juce::String>> buttons[] = {
        { &samplesButton, { "button.samples", "Open or close the sample browser." } },
        { &liveModeButton, { "button.live", liveModeButton.getToggleState() ? liveModeOnText : liveModeOffText } },
        { &linkButton, { "button.link", "Choose plugin instances to link for bleed control." } },
        { &autoTrimButton, { "button.autoTrim", "Auto-trims silence before the transient for all samples loaded into the matrix." } },
        { &matrixModeButton, { "button.matrixMode", "Switch the active matrix slot between automatic and manual mapping." } },
        { &matrixVelocityPriorityButton, { "button.matrixVelocityPriority", "Velocity-priority auto placement for the active matrix slot." } },
        { &matrixRoundRobinPriorityButton, { "button.matrixRoundRobinPriority", "Round-robin-priority auto placement for the active matrix slot." } },
        { &matrixUndoButton, { "button.matrixUndo", "Undo the last matrix edit." } },
    };

    for (const auto& [component, texts] : buttons)
        if (auto found = over (*component, point, texts.first, texts.second))
            return found;

    // Keys count slots from 0 and texts from 1: the first button has the key "button.matrixSlot.0"
    // and reads "slot 1".
    for (int slot = 0; slot < (int) matrixSlotButtons.size(); ++slot)
    {
        const auto& button = matrixSlotButtons[(size_t) slot];

        if (button.isVisible() && button.getBounds().contains (point))
            return TooltipTarget { "button.matrixSlot." + juce::String (slot),
                                   "Show matrix layer slot " + juce::String (slot + 1) + ".\nDouble-click to mute/unmute this slot.",
                                   button.getBounds() };
    }

    if (auto found = over (uiScaleButton, point, "button.uiScale", "Change UI scale."))
        return found;

    const std::tuple<const juce::Component*, const juce::Component*, const char*, const char*> knobs[] = {
        { &inputKnob, &inputLabel, "knob.input", "Input gain.\nTrims the incoming signal before detection, meters, scope, and dry/wet mix." },
        { &thresholdKnob, &thresholdLabel, "knob.threshold", "Trigger threshold.\nSets the level (threshold) below which the plugin will not trigger from the incoming signal." },
        { &depthKnob, &depthLabel, "knob.depth", "Detection depth.\nHigher values accept weaker transient detail." },
        { &holdKnob, &holdLabel, "knob.hold", "Retrigger hold time.\nPrevents repeated triggers after a hit." },
        { &levelingKnob, &levelingLabel, "knob.leveling", "Levels triggered sample dynamics.\nClick the knob to show/hide the velocity overlay." },
        { &mixKnob, &mixLabel, "knob.mix", "Dry/wet blend between input and triggered samples." },
        { &outputKnob, &outputLabel, "knob.output", "Output gain after sample playback and mix." },
    };

    for (const auto& [knob, label, key, text] : knobs)
        if (auto found = overKnob (*knob, *label, point, key, text))
            return found;

    if (auto found = overArea (velocityCurveArea, point, "velocityCurve", "Velocity response curve.\nDrag up/down to reshape, double-click to reset."))
        return found;

    switch (getIndicatorAt (point.toFloat()))
    {
        case IndicatorCell::rrMode:
            return TooltipTarget { "indicator.rrMode", "Round-robin mode.\nClick to cycle CYCLE / RANDOM / NOREP.", rrModeIndicatorArea };
        case IndicatorCell::rrReset:
            return TooltipTarget { "indicator.rrReset", "Round-robin reset behavior.\nClick to choose OFF / HOST / TIMEOUT.", rrResetIndicatorArea };
        case IndicatorCell::phase:
            return TooltipTarget { "indicator.phase", "Sample phase invert.\nClick to toggle polarity.", phaseIndicatorArea };
        case IndicatorCell::hpf:
            return TooltipTarget { "indicator.hpf", "Input high-pass filter.\nDrag horizontally to edit, double-click to reset.", hpfIndicatorArea };
        case IndicatorCell::lpf:
            return TooltipTarget { "indicator.lpf", "Input low-pass filter.\nDrag horizontally to edit, double-click to reset.", lpfIndicatorArea };
        case IndicatorCell::linkMode:
            return TooltipTarget { "indicator.linkMode",
                                   selectedLinkIds.empty() ? "Link processing mode.\nChoose at least one LINK instance first."
                                                           : "Link processing mode.\nClick to cycle ON / OFF.",
                                   linkModeIndicatorArea };
        case IndicatorCell::name:
            return TooltipTarget { "indicator.name", "Instance display name.\nClick to edit the name shown in LINK menus.", nameIndicatorArea };
        // Only this case goes on to the areas below; the other indicator cells have returned their
        // target.
        case IndicatorCell::none:
            break;
    }

    if (auto found = overArea (waveIndicatorArea, point, "wave", "Preview of the loaded sample transient."))
        return found;

    if (auto found = findMatrixCellTooltip (point))
        return found;

    if (auto found = overArea (metersArea, point, "meters", "Input and output meters with peak hold."))
        return found;

    return overArea (getLogoBox(), point, "logo", "Click to show plugin information.");
}

std::optional<NewProjectAudioProcessorEditor::TooltipTarget> NewProjectAudioProcessorEditor::findMatrixCellTooltip (juce::Point<int> point)
{
    int layer = -1, roundRobin = -1;

    if (! getMatrixCellAt (point, layer, roundRobin))
        return std::nullopt;

    // Each cell follows one gap, with layers running left to right and round robins top to bottom.
    // With x = 100, a gap of 4 and cells 50 wide, layer 2 starts at 100 + 4 + 2 * 54 = 212.
    const auto grid = kestorpad::getMatrixGridGeometry (matrixArea, getUiScale());
    const auto anchor = juce::Rectangle<float> (grid.x + grid.gap + (float) layer * (grid.cellWidth + grid.gap),
                                                grid.y + grid.gap + (float) roundRobin * (grid.cellHeight + grid.gap),
                                                grid.cellWidth, grid.cellHeight);
    // Loaded once and limited to the existing slots, so a number out of range still leads to a
    // valid slot.
    const auto slot = juce::jlimit (0, kestorpad::slotCount - 1, audioProcessor.activeSlot.load());
    const auto cell = audioProcessor.getCell (slot, layer, roundRobin);
    const auto place = juce::String (layer) + "." + juce::String (roundRobin);

    // Occupied and empty cells have different keys, so when a cell is found filled or emptied at
    // the next lookup, the hover time starts again with the new text.
    return TooltipTarget { (cell.occupied ? "matrix.cell." : "matrix.empty.") + place,
                           describeMatrixCell (cell, layer, roundRobin),
                           { juce::roundToInt (anchor.getX()), juce::roundToInt (anchor.getY()),
                             juce::roundToInt (anchor.getWidth()), juce::roundToInt (anchor.getHeight()) } };
}

juce::String NewProjectAudioProcessorEditor::describeMatrixCell (const kestorpad::MatrixCellInfo& cell, int layer, int roundRobin)
{
    // Layer and round robin count from 0 inside and from 1 on screen: layer 2, round robin 0 reads
    // "Velocity 3 / RR1".
    if (! cell.occupied)
        return "Drop sample here: Velocity " + juce::String (layer + 1) + " / RR" + juce::String (roundRobin + 1);

    juce::String text;
    text << "File: " << kestorpad::FileNameTags::fileName (cell.path) << "\n"
         << "Velocity: " << (layer + 1) << "\n"
         << "Round Robin: " << (roundRobin + 1) << "\n"
         << "Mapped: " << sourceName (cell.source) << "\n";

    // Missing takes precedence: a cell that is both missing and disabled shows only the missing
    // state.
    if (cell.missing)
        text << juce::String::fromUTF8 ("State: Missing \xe2\x80\x94 double-click to locate\n");
    else if (! cell.enabled)
        text << "State: Disabled\n";

    // The measurements are left out only when the file is missing and no sample rate is known; a
    // missing file with a known rate still shows them. 44100 reads "44.1 kHz" and a length of
    // 0.4567 reads "0.46 s".
    if (! (cell.missing && cell.sampleRate <= 0.0))
        text << "Peak: " << formatDecibels (cell.peak) << "\n"
             << "RMS: " << formatDecibels (cell.rms) << "\n"
             << "Sample Rate: " << juce::String (cell.sampleRate / 1000.0, 1) << " kHz\n"
             << "Length: " << juce::String (cell.lengthSeconds, 2) << " s\n";

    return text << "Path: " << cell.path;
}

//==============================================================================
juce::Rectangle<int> NewProjectAudioProcessorEditor::getTooltipBubbleBounds (const juce::String& text, juce::Rectangle<int> anchor) const
{
    if (text.isEmpty())
        return {};

    const auto c = kestorpad::clampUiScale (getUiScale());
    const auto r = [c] (float v) { return juce::roundToInt (v * c); };
    const auto width = getWidth();
    const auto height = getHeight();

    const auto available = width - r (12);
    // In an editor 900 wide at scale 1, 888 are available and the limit of 208 applies, which
    // leaves 190 for the text. In a very narrow editor the width stays at 108 and may exceed what
    // is available.
    const auto maxWidth = available >= r (108) ? juce::jmin (r (208), available) : r (108);
    const auto font = kestorpad::makeEditorFont (9.0f * c, false);
    const auto lines = kestorpad::wrapTextToLines (text, font, juce::jmax (r (40), maxWidth - r (18)));

    if (lines.isEmpty())
        return {};

    // The box hugs its text: at scale 1 a widest line of 150.4 pixels gives 151 + 18 = 169, with
    // maxWidth still as the cap.
    float widest = 0.0f;
    for (const auto& line : lines)
        widest = juce::jmax (widest, font.getStringWidthFloat (line));

    // The lower bound is 108 pixels at every scale.
    const auto w = juce::jmin (maxWidth, juce::jmax (108, (int) std::ceil (widest) + r (18)));
    // Three lines at scale 1 make 36 + 7 + 6 = 49.
    const auto h = lines.size() * r (12) + r (7) + r (6);

    auto x = anchor.getX();
    auto y = anchor.getBottom() + r (7);

    // Slides the bubble left until it ends 6 units before the editor's edge: at scale 1 and width
    // 900, a bubble 169 wide anchored at 800 moves to 725.
    if (x + w > width - r (6))
        x = width - r (6) - w;

    // At height 600 and scale 1, an anchor from 550 to 580 would put a bubble 49 high at 587,
    // ending at 636 and past 594; it goes above instead, at 550 - 7 - 49 = 494.
    if (y + h > height - r (6))
        y = anchor.getY() - r (7) - h;

    // Catches what the moves above leave outside, such as a flipped bubble that would pass the top
    // edge; it may then cover its anchor. The inner jmax keeps the upper limit from falling below
    // the lower one when the editor is smaller than the bubble, as jlimit needs them in order.
    x = juce::jlimit (r (6), juce::jmax (r (6), width - r (6) - w), x);
    y = juce::jlimit (r (6), juce::jmax (r (6), height - r (6) - h), y);
    return { x, y, w, h };
}
