/*
 * Paints the grid of 12 by 5 take cells, finds the cell under a point and previews it. Painting
 * and hit testing both take their cell positions from takeGridGeometry, so they agree as long as
 * the painted area is matrixBounds. drawSampleMatrix reads the processor afresh on each call and
 * blends the previous slot into the current one while a slot switch runs. previewCellAt sets a
 * cell's entry in cellFlash to 1, and the painter turns that entry into a glow that the editor's
 * timer fades.
 */
#include "PluginEditor.h"
#include "EditorAnimation.h"
#include "EditorGeometry.h"
#include "EditorPalette.h"
#include "EditorResources.h"
#include "LevelText.h"
#include "PluginProcessor.h"
#include <cmath>

using Editor = TovaruautosamplerAudioProcessorEditor;
using Processor = TovaruautosamplerAudioProcessor;
namespace palette = zolvadeck::palette;
using palette::withAlphaFactor;

namespace
{
// How far a gain turns a cell towards black: 0 at 0 dB, 1 at -68 dB and below.
float attenuationOf (float gainDb)
{
    // A gain of -34 dB gives 0.5. Gains above 0 dB also give 0, so a boost does not brighten a
    // cell.
    return gainDb < 0.0f ? juce::jmin (gainDb / -68.0f, 1.0f) : 0.0f;
}

juce::Rectangle<int> levelTextArea (juce::Rectangle<float> cell, float cellWidth, float cellHeight)
{
    // The margin is 4% of the cell, rounded to whole pixels: a cell 100 wide loses 4 on each side,
    // and one narrower than 12.5 loses none.
    const auto dx = (float) juce::roundToInt (0.04f * cellWidth), dy = (float) juce::roundToInt (0.04f * cellHeight);
    return cell.reduced (dx, dy).toNearestInt();
}

juce::Colour levelTextColour (float peak)
{
    // A peak of exactly 1.0 still gets the cream colour; red starts above it.
    return peak > 1.0f ? juce::Colour (255, 79, 79) : juce::Colour (241, 234, 215);
}
} // namespace

// Position runs from 0 (light end) to 1 (dark end) across the grid. The gain then pulls the result
// at most 62% towards black, so the slot's hue survives at the lowest gain; -34 dB pulls it 31%.
juce::Colour Editor::getCellColour (int slot, float gainDb, float position)
{
    const auto base = palette::slotColour (slot);
    const auto light = base.interpolatedWith (juce::Colours::white, 0.34f);
    const auto dark = base.interpolatedWith (juce::Colours::black, 0.18f);
    const auto mid = light.interpolatedWith (dark, position);
    return mid.interpolatedWith (juce::Colours::black, 0.62f * attenuationOf (gainDb));
}

// On a miss both outputs become -1, so a caller that ignores the result is not left with an
// earlier cell.
bool Editor::getCellAt (juce::Point<float> p, int& column, int& row) const
{
    const auto geometry = zolvadeck::layout::takeGridGeometry (matrixBounds.toFloat());
    if (const auto cell = zolvadeck::layout::cellAt (geometry, audioProcessor.columns.load(), audioProcessor.rows.load(), p))
    {
        column = cell->column;
        row = cell->row;
        return true;
    }
    column = row = -1;
    return false;
}

// Cells that inClip does not mark are skipped, which keeps partial repaints cheap. The order
// matters: cells first, then the pulse and the armed frame on top of them.
void Editor::drawSampleMatrix (juce::Graphics& g, juce::Rectangle<int> area, const zolvadeck::GridInClip& inClip)
{
    if (area.getWidth() <= 0 || area.getHeight() <= 0)
        return;

    const auto geometry = zolvadeck::layout::takeGridGeometry (area.toFloat());
    const auto lw = geometry.lineWidth;
    const auto columns = audioProcessor.columns.load(), rows = audioProcessor.rows.load();

    bool anyInput = false;
    for (int slot = 0; slot < Processor::numSlots && ! anyInput; ++slot)
        anyInput = audioProcessor.getSlotInfo (slot).hasInput;

    // With no input routed to any slot there is no slot colour to show, so the cells are plain
    // dark boxes, fainter beyond the columns and rows in use, and neither pulse nor frame is
    // drawn.
    if (! anyInput)
    {
        for (int r = 0; r < 5; ++r)
            for (int c = 0; c < 12; ++c)
            {
                if (! inClip.cells[(size_t) (r * 12 + c)])
                    continue;
                const auto inside = c < columns && r < rows;
                const auto cell = geometry.cell (c, r);
                g.setColour (withAlphaFactor (juce::Colour (8, 9, 11), inside ? 1.0f : 0.34f));
                g.fillRect (cell);
                g.setColour (withAlphaFactor (juce::Colour (43, 45, 49), inside ? 0.42f : 0.18f));
                g.drawRect (cell, lw);
            }
        return;
    }

    const auto cur = juce::jlimit (0, 4, selectedSlot), prev = juce::jlimit (0, 4, previousSlot);
    const auto curInfo = audioProcessor.getSlotInfo (cur), prevInfo = audioProcessor.getSlotInfo (prev);
    const auto anyTakes = audioProcessor.hasAnyTakes();
    // Without takes both gains count as 0 dB, so an empty grid is not darkened by a slot's output
    // gain.
    const auto gPrev = anyTakes ? prevInfo.outputGainDb : 0.0f, gCur = anyTakes ? curInfo.outputGainDb : 0.0f;
    const auto animating = slotSwitchProgress < 1.0f && prev != cur;
    const auto elapsed = (float) (nowMs() - slotSwitchStartMs);
    const auto textFont = zolvadeck::resources::editorFont (juce::jlimit (7.3f, 44.0f, 0.23f * geometry.cellHeight), true);

    for (int r = 0; r < 5; ++r)
        for (int c = 0; c < 12; ++c)
        {
            if (! inClip.cells[(size_t) (r * 12 + c)])
                continue;
            // Cells switch one after another in reading order. Cell 0 starts at once and cell 59
            // after 280 ms, and each fade lasts 150 ms, so the last ends at 430 ms. That sum must
            // match the duration in tickSlotSwitch, or the sweep is cut short or stalls.
            const auto f = animating ? zolvadeck::smoothStep01 ((elapsed - (float) (c + 12 * r) / 59.0f * 280.0f) / 150.0f)
                                     : 1.0f;
            // L is the previous slot's share and f the current one's. They add up to 1, so the
            // sums below are weighted averages.
            const auto L = 1.0f - f;
            // The previous slot's cell only shows while the switch still covers this cell.
            const auto pc = L > 0.0f ? audioProcessor.getCellInfo (prev, c, r) : Processor::CellInfo {};
            const auto cc = audioProcessor.getCellInfo (cur, c, r);
            const auto inside = c < columns && r < rows;
            const auto cell = geometry.cell (c, r);

            // An inactive slot is drawn at a fifth of the opacity. Halfway from an active to an
            // inactive slot, M is 0.6.
            const auto M = L * (prevInfo.active ? 1.0f : 0.2f) + f * (curInfo.active ? 1.0f : 0.2f);
            const auto am = attenuationOf (L * gPrev + f * gCur);
            const auto h = L * (pc.hasAudio ? 1.0f : 0.0f) + f * (cc.hasAudio ? 1.0f : 0.0f);
            const auto position = (float) c / 11.0f;
            const auto col = getCellColour (prev, gPrev, position).interpolatedWith (getCellColour (cur, gCur, position), f);

            if (inside)
            {
                // The share of black in the fill: 0.83 for an empty cell at 0 dB and 0.74 for one
                // with audio. An empty cell at full attenuation would reach 0.93 and is held at
                // 0.92.
                const auto d = juce::jlimit (0.18f, 0.92f, 0.83f - 0.09f * h + 0.1f * am);
                g.setColour (withAlphaFactor (col.interpolatedWith (juce::Colours::black, d), M));
            }
            else
            {
                g.setColour (juce::Colour (9, 11, 15));
            }
            g.fillRect (cell);
            const auto outline = inside ? juce::jlimit (0.3f, 1.0f, 0.74f + 0.18f * h - 0.16f * am) : 0.26f;
            g.setColour (withAlphaFactor (col, outline * M));
            g.drawRect (cell, lw);

            // A cell without audio in either blended slot is finished here; flash and level text
            // are for cells that hold sound.
            if (h <= 0.001f)
                continue;

            // Row-major index with a fixed stride of 12, whatever the number of columns in use.
            // previewCellAt writes with the same formula.
            const auto flash = cellFlash[(size_t) (r * 12 + c)];
            if (flash > 0.001f && inside)
            {
                const auto glow = col.interpolatedWith (juce::Colours::white, 0.35f);
                const auto shrunk = cell.reduced (lw);
                shadows.drawForRectangle (g, shrunk, withAlphaFactor (glow, 0.8f * flash * M), 4, getUiScaleFactor());
                g.setColour (withAlphaFactor (glow, 0.35f * flash * M));
                g.fillRect (shrunk);
                g.setColour (withAlphaFactor (glow, 0.92f * flash * M));
                g.drawRect (cell.reduced (lw / 2.0f), juce::jmax (1.4f * lw, 1.0f));
            }

            const auto textArea = levelTextArea (cell, geometry.cellWidth, geometry.cellHeight);
            const auto strength = 0.86f * M;
            g.setFont (textFont);
            // During a switch both slots' levels can be drawn over each other, each weighted by
            // its share, so one number fades out while the other fades in.
            for (const auto& [info, weight, shown] : { std::tuple (pc, L, pc.hasAudio && f < 0.999f),
                                                       std::tuple (cc, f, cc.hasAudio && f > 0.001f) })
            {
                if (! shown)
                    continue;
                g.setColour (withAlphaFactor (levelTextColour (info.peak), weight * strength));
                g.drawFittedText (zolvadeck::formatDb (zolvadeck::cellPeakDb (info.peak)), textArea,
                                  juce::Justification::centred, 1, 0.64f);
            }
        }

    if (! audioProcessor.armed.load())
        return;

    // The next cell was stored by the last refreshControls, while columns and rows were read in
    // this call. The range checks drop a target that no longer fits the grid.
    if (inClip.pulse && statusReadyForHit && curInfo.active && nextCellColumn >= 0 && nextCellColumn < columns && nextCellRow >= 0
        && nextCellRow < rows)
    {
        // A single column would divide by zero, so it takes position 0.
        const auto p = columns < 2 ? 0.0f : (float) nextCellColumn / (float) (columns - 1);
        drawNextCellPulse (g, geometry.cell (nextCellColumn, nextCellRow), getCellColour (cur, gCur, p),
                           geometry.cellHeight);
    }

    if (! inClip.frame)
        return;
    const auto frame = area.toFloat();
    g.setColour (palette::muteRed.withAlpha ((juce::uint8) 230));
    // The rectangle lies 2 pixels outside the area and its 2 pixel line is drawn inwards, so the
    // frame surrounds the cells without covering them. A repaint of the frame must include that
    // margin.
    g.drawRect (juce::Rectangle<float> (frame.getX() - 2.0f, frame.getY() - 2.0f, frame.getWidth() + 4.0f,
                                        frame.getHeight() + 4.0f), 2.0f);
}

// Everything scales with the line width K and the phase s. For a cell 100 high, K goes from 5.5 at
// phase 0 to 7.3 at phase 1, and the outer ring's distance E from 7.7 to about 19, so the ring
// reaches past the cell's bounds.
void Editor::drawNextCellPulse (juce::Graphics& g, juce::Rectangle<float> cell, juce::Colour nc, float cellHeight)
{
    const auto s = zolvadeck::nextCellPulsePhase (nowMs());
    const auto K = juce::jmax ((0.055f + 0.018f * s) * cellHeight, 1.5f);
    const auto glow = nc.interpolatedWith (juce::Colours::white, 0.46f + 0.18f * s);
    const auto E = (1.4f + 1.2f * s) * K;

    shadows.drawForRectangle (g, cell.expanded (E), withAlphaFactor (glow, 0.38f + 0.26f * s),
                              juce::roundToInt (10.0f + 8.0f * s), getUiScaleFactor());
    g.setColour (withAlphaFactor (glow, 0.1f + 0.12f * s));
    g.fillRect (cell.reduced (0.6f * K));
    g.setColour (glow.withAlpha ((juce::uint8) 250));
    g.drawRect (cell.reduced (0.35f * K), K);
    g.setColour (withAlphaFactor (glow, 0.28f + 0.22f * s));
    g.drawRect (cell.expanded (E), juce::jmax (0.46f * K, 1.0f));

    const auto inner = cell.reduced (1.7f * K);
    // Cells too small for four separate corner brackets go without them.
    if (inner.getWidth() > 4.0f * K && inner.getHeight() > 4.0f * K)
    {
        const auto length = 0.2f * juce::jmin (inner.getWidth(), inner.getHeight());
        juce::Path brackets;
        // dx and dy are signs that point from the corner into the cell. The path runs from the end
        // of the horizontal arm through the corner to the end of the vertical one.
        const auto corner = [&] (juce::Point<float> at, float dx, float dy)
        {
            brackets.startNewSubPath (at.x + dx * length, at.y);
            brackets.lineTo (at);
            brackets.lineTo (at.x, at.y + dy * length);
        };
        corner (inner.getTopLeft(), 1.0f, 1.0f);
        corner (inner.getTopRight(), -1.0f, 1.0f);
        corner (inner.getBottomLeft(), 1.0f, -1.0f);
        corner (inner.getBottomRight(), -1.0f, -1.0f);
        g.setColour (withAlphaFactor (juce::Colours::white, 0.5f + 0.28f * s));
        g.strokePath (brackets, juce::PathStrokeType (juce::jmax (0.55f * K, 1.0f)));
    }
}

// Returns true when the point is on a filled cell that was played now or was already the last one
// played. Without force, a pointer resting on one cell does not retrigger it.
bool Editor::previewCellAt (juce::Point<float> p, bool force)
{
    int column = -1, row = -1;
    bool filled = false;
    // The checks against maxColumns and maxRows keep the index inside cellTakeIndex, even if the
    // live counts were larger.
    if (getCellAt (p, column, row) && column < audioProcessor.columns.load() && row < audioProcessor.rows.load()
        && column < Processor::maxColumns && row < Processor::maxRows)
    {
        // The lock covers just this lookup and is released before previewCell runs. The takes may
        // change in between, so previewCell's own result decides whether the cell counts as
        // played.
        const std::lock_guard<std::mutex> lock (audioProcessor.takesMutex);
        const auto index = audioProcessor.cellTakeIndex[row][column];
        filled = index >= 0 && index < (int) audioProcessor.takes.size();
    }

    if (filled)
    {
        if (! force && column == lastPreviewColumn && row == lastPreviewRow)
            return true;

        if (audioProcessor.previewCell (column, row, selectedSlot))
        {
            lastPreviewColumn = column;
            lastPreviewRow = row;
            cellFlash[(size_t) (row * 12 + column)] = 1.0f;
            refreshControls();
            repaint();
            return true;
        }
    }

    // Reached on a miss, an empty cell or a refused preview. Forgetting the last cell lets it play
    // again when the pointer comes back to it.
    lastPreviewColumn = lastPreviewRow = -1;
    return false;
}
