#include "EditorPaintExtents.h"
#include "EditorScale.h"

namespace zolvadeck::layout
{
namespace
{
// A shadow's mask covers its shape's whole-unit bounds grown by radius + 1.
constexpr float shadowReach (int radius) noexcept { return (float) radius + 2.0f; }

// A preview flash blurs the cell shrunk by its line width with radius 4.
constexpr int cellFlashShadowRadius = 4;
// The pulse's widest shadow (radius 10 + 8) around its widest outer ring.
constexpr int pulseShadowRadius = 18;
} // namespace

Area valueBoxExtent (Rect box) noexcept
{
    return expandedBy (box, 2.0f);
}

Area valueBoxesExtent() noexcept
{
    return valueBoxExtent (velocityBox.getUnion (roundRobinBox).getUnion (retriggerBox));
}

Area slotCardExtent (int slot) noexcept
{
    // Texts are fitted into boxes inside the card; the margin takes what a glyph overhangs.
    return expandedBy (slotRow (slot).card, 2.0f);
}

Area slotOutlineExtent (int slot) noexcept
{
    const auto row = slotRow (slot);
    // The outline bridges 2 units past the meter column; its 1-unit stroke is centred on it.
    const auto meterAndBridge = row.meter.toFloat().withRight ((float) row.meter.getRight() + 2.0f);
    return row.card.toFloat().getUnion (meterAndBridge).expanded (1.0f);
}

Area slotMeterExtent() noexcept
{
    return slotRow (0).meter.toFloat();
}

Area slotStripExtent() noexcept
{
    auto area = slotMeterExtent();
    for (int slot = 0; slot < 5; ++slot)
        area = area.getUnion (slotCardExtent (slot)).getUnion (slotOutlineExtent (slot));
    return area;
}

Area takeCellExtent (const TakeGridGeometry& grid, int column, int row) noexcept
{
    return grid.cell (column, row).expanded (shadowReach (cellFlashShadowRadius));
}

Area nextCellPulseExtent (const TakeGridGeometry& grid, int column, int row) noexcept
{
    // Stroke width K is at most 0.073 of the cell height (never below 1.5); the
    // outer ring sits 2.6 K out.
    const auto widestStroke = juce::jmax (0.073f * grid.cellHeight, 1.5f);
    return grid.cell (column, row).expanded (2.6f * widestStroke + shadowReach (pulseShadowRadius));
}

Area listeningFrameExtent (Rect gridArea) noexcept
{
    return expandedBy (gridArea, 2.0f);
}

Area takeGridExtent (Rect gridArea) noexcept
{
    const auto grid = takeGridGeometry (gridArea.toFloat());
    auto area = listeningFrameExtent (gridArea);
    for (const auto& [column, row] : { std::pair (0, 0), std::pair (11, 4) })
        area = area.getUnion (nextCellPulseExtent (grid, column, row));
    return area;
}

Area hintBubbleExtent (Rect bubble) noexcept
{
    return expandedBy (bubble, 1.0f);
}
} // namespace zolvadeck::layout
