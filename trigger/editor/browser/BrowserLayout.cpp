/*
 * Lays the browser out by cutting strips off a shrinking remainder, so what is cut first keeps its
 * size when space runs short. The header and path bar leave the body, which splits into the column
 * block and the BIN panel. The header's buttons are placed last, because their two groups line up
 * with the edges that split produced.
 */
#include "BrowserLayout.h"

namespace kestorpad
{
namespace
{
/** A row that hands out pieces from its left or right end, never more than it has left. */
struct RowCutter
{
    juce::Rectangle<int> row;

    // removeFromLeft limits a width to what is left but not a negative one, which jmax turns into
    // 0.
    juce::Rectangle<int> left (int width) { return row.removeFromLeft (juce::jmax (0, width)); }
    juce::Rectangle<int> right (int width) { return row.removeFromRight (juce::jmax (0, width)); }
    void skipLeft (int gap) { row.removeFromLeft (juce::jmax (0, gap)); }
    void skipRight (int gap) { row.removeFromRight (juce::jmax (0, gap)); }
};
} // namespace

BrowserLayout BrowserLayout::compute (juce::Rectangle<int> area, float scale)
{
    BrowserLayout layout;

    if (area.getWidth() <= 0 || area.getHeight() <= 0)
        return layout;

    // Lengths stop growing at scale 2: R (20) is 40 at scale 2 and still 40 at scale 3.
    const auto s = juce::jmin (scale, 2.0f);
    const auto R = [s] (float v) { return juce::roundToInt (v * s); };
    const auto gap = R (4);

    auto inner = area.reduced (R (8));
    auto header = inner.removeFromTop (R (20));
    inner.removeFromTop (R (6));
    layout.pathBar = inner.removeFromBottom (R (20));
    inner.removeFromBottom (R (6));
    auto body = inner;

    // The column block, then the BIN panel in what is left beside it.
    const auto blockWidth = juce::jmin (body.getWidth(), juce::jmax (R (200), body.getWidth() - R (192) - gap));
    // At scale 1 a body 900 wide gives a block of 900 - 192 - 4 = 704 and a panel of 192. At 300
    // the block holds its minimum of 200 and the panel gets 96; at 150 the block takes everything.
    auto block = body.removeFromLeft (blockWidth);
    juce::Rectangle<int> binPanel;

    if (body.getWidth() > 0 && body.getHeight() > 0)
    {
        body.removeFromLeft (gap);
        binPanel = body;
    }

    RowCutter columns { block };
    // A block of 704 gives (704 - 12) / 4 = 173 a column. A block of 200 would give 47, so the
    // minimum of 64 applies: three columns and their gaps use it up and the fourth is empty.
    const auto columnWidth = juce::jmax (R (64), (block.getWidth() - 3 * gap) / 4);

    for (size_t c = 0; c < layout.columns.size(); ++c)
    {
        if (c > 0)
            columns.skipLeft (gap);
        layout.columns[c] = columns.left (columnWidth);
    }

    auto panel = binPanel;
    layout.binLabel = panel.removeFromTop (R (18)).withWidth (juce::jmin (panel.getWidth(), R (80)));
    layout.binList = panel;

    // Header over the column block: the navigation buttons from the left, the add buttons from the right.
    const auto blockRight = binPanel.isEmpty() ? body.getRight() : block.getRight();
    RowCutter blockHeader { header.withRight (juce::jmax (header.getX(), juce::jmin (header.getRight(), blockRight))) };
    // Cut before the buttons on the left, so in a narrow header the add buttons keep their width
    // and the others shrink.
    layout.addAll = blockHeader.right (R (56));
    blockHeader.skipRight (gap);
    layout.addSelected = blockHeader.right (R (56));
    blockHeader.skipRight (gap);

    juce::Rectangle<int>* const leftButtons[] = { &layout.title, &layout.back, &layout.up, &layout.places, &layout.preview };
    const float widths[] = { 92.0f, 26.0f, 38.0f, 58.0f, 70.0f };

    for (size_t i = 0; i < std::size (widths); ++i)
    {
        if (i > 0)
            blockHeader.skipLeft (gap);
        *leftButtons[i] = blockHeader.left (juce::jmin (R (widths[i]), blockHeader.row.getWidth()));
    }

    // Header over the BIN panel.
    if (! binPanel.isEmpty())
    {
        RowCutter binHeader { header.withLeft (binPanel.getX()).withRight (binPanel.getRight()) };
        // Three gaps and the cancel square come off before the division: a panel of 192 at scale 1
        // gives (192 - 12 - 20) / 3 = 53.
        const auto buttonWidth = (binPanel.getWidth() - 3 * gap - R (20)) / 3;

        for (auto* button : { &layout.remove, &layout.clear, &layout.loadBin })
        {
            *button = binHeader.left (buttonWidth);
            binHeader.skipLeft (gap);
        }

        layout.cancel = binHeader.left (R (20)).withHeight (juce::jmin (R (20), header.getHeight()));
        layout.binPanel = binPanel.withTop (header.getY()).expanded (R (3));
    }

    return layout;
}
} // namespace kestorpad
