#include "PluginEditor.h"
#include "browser/BrowserMenus.h"
#include "resources/EmbeddedResources.h"

// Rows of the browser columns and of the BIN list, and the hovered folder row
// that shows a favourite star. Both kinds of row are drawn alike; folder rows
// of a column add the star and an arrow. Painting and the hover read what the
// rows stored when they were listed and never the file system: a repaint runs
// for every visible row, many times a second.

namespace
{
const juce::Colour creamText (0xfff6f1e2);
const juce::Colour folderText (0xffd8e3ed);
const juce::Colour binText (0xffc48768);

/** A BIN row's text: the file's name, after "✓ " when the active slot holds the file. Every BIN
    entry named an existing file when it came in (the refill on opening keeps only those, an
    addition passes the library's check, a load decoded it), so the file system is not asked. */
juce::String binRowText (const juce::String& path, const juce::StringArray& loadedFiles)
{
    const auto name = kestorpad::getFolderMenuText (path);
    return loadedFiles.contains (path, true) ? juce::String (juce::CharPointer_UTF8 ("\xe2\x9c\x93 ")) + name : name;
}
} // namespace

void NewProjectAudioProcessorEditor::paintBrowserRow (int column, int row, juce::Graphics& g, int width, int height,
                                                      bool selected)
{
    const auto isBin = column < 0;
    juce::String text;
    auto isFolder = false, isFavourite = false;

    if (isBin)
    {
        if (! juce::isPositiveAndBelow (row, binFiles.size()))
            return;

        text = binRowText (binFiles.getReference (row), audioProcessor.getSelectedSampleFiles());
    }
    else
    {
        if (column >= numBrowserColumns || ! juce::isPositiveAndBelow (row, browserColumnEntries[(size_t) column].size()))
            return;

        const auto& entry = browserColumnEntries[(size_t) column].getReference (row);
        text = entry.name;
        isFolder = entry.isFolder;
        isFavourite = entry.isFavourite;
    }

    const auto s = juce::jlimit (1.0f, 2.0f, getUiScale());
    const auto line = scaledStroke (1.0f);

    if (selected)
    {
        const auto box = juce::Rectangle<float> ((float) width, (float) height).reduced (line);
        g.setColour (juce::Colour (isBin ? 0x6b8f2f2fu : 0x33d5bf7au));
        g.fillRoundedRectangle (box, scaledFloat (3.0f));
        g.setColour (juce::Colour (isBin ? 0xd9c48768u : 0xa6d5bf7au));
        g.drawRoundedRectangle (box, scaledFloat (3.0f), line);
    }

    const auto textColour = selected ? creamText : isBin ? binText : isFolder ? folderText : creamText;
    const auto rightMargin = ! isBin && isFolder ? scaled (42) : scaled (10);
    g.setColour (textColour);
    g.setFont (kestorpad::makeEditorFont (10.0f * s, false));
    g.drawText (text, scaled (8), 0, juce::jmax (0, width - scaled (8) - rightMargin), height,
                juce::Justification::centredLeft, true);

    if (isBin || ! isFolder)
        return;

    paintFavouriteStar (g, column, row, isFavourite, width, height);

    const auto tipX = (float) (width - scaled (8));
    const auto middle = (float) height / 2.0f;
    juce::Path arrow;
    arrow.startNewSubPath (tipX - scaledFloat (3.0f), middle - scaledFloat (3.5f));
    arrow.lineTo (tipX, middle);
    arrow.lineTo (tipX - scaledFloat (3.0f), middle + scaledFloat (3.5f));
    g.setColour (textColour.withAlpha (selected ? 0.85f : 0.55f));
    g.strokePath (arrow, juce::PathStrokeType (scaledStroke (1.1f)));
}

void NewProjectAudioProcessorEditor::updateBrowserHover (juce::Point<int> mouseInEditor)
{
    auto column = -1, row = -1;
    auto onStar = false;

    if (sampleBrowserVisible)
    {
        for (int c = 0; c < numBrowserColumns && column < 0; ++c)
        {
            auto& list = *browserColumnLists[(size_t) c];

            if (! list.isVisible() || ! list.getBounds().contains (mouseInEditor))
                continue;

            const auto inList = mouseInEditor - list.getPosition();
            const auto hit = list.getRowContainingPosition (inList.x, inList.y);
            const auto& entries = browserColumnEntries[(size_t) c];

            if (juce::isPositiveAndBelow (hit, entries.size()) && entries.getReference (hit).isFolder)
            {
                column = c;
                row = hit;
                const auto inRow = inList - list.getRowPosition (hit, true).getPosition();
                onStar = getFavouriteStarBounds (list.getVisibleRowWidth(), list.getRowHeight()).contains (inRow);
            }
        }
    }

    if (column == browserHoverColumn && row == browserHoverRow && onStar == browserHoverOnStar)
        return;

    const auto repaintRow = [this] (int c, int r)
    {
        if (juce::isPositiveAndBelow (c, numBrowserColumns) && r >= 0)
            browserColumnLists[(size_t) c]->repaintRow (r);
    };

    repaintRow (browserHoverColumn, browserHoverRow);
    browserHoverColumn = column;
    browserHoverRow = row;
    browserHoverOnStar = onStar;
    repaintRow (column, row);
}
