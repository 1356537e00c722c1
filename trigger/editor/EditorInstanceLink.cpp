/*
 * Mirrors the processor's partner selection in the LINK popup and its button, and runs the text
 * field that renames this instance. A row click edits the local selectedLinkIds, hands the list to
 * the processor and then calls refreshInstanceLinkList, which reads the selection back, so the
 * processor's answer wins over the local copy. That refresh also drops vanished partners and sets
 * the button caption. Painting, clicking and sizing share one offset: row 0 is NONE and row n
 * stands for linkableInstances[n - 1]. A rename is open while instanceNameEditing is set, and both
 * ways of ending it clear that flag before hiding the field.
 */
#include "PluginEditor.h"
#include "link/InstanceIdentity.h"
#include "resources/EmbeddedResources.h"
#include "view/EditorScale.h"

// The LINK popup (the other instances this one listens to for bleed control)
// and the in-place instance-name editor over the NAME cell. The processor
// keeps the selection and the name; the editor follows it every tick.

namespace
{
// Counts the NONE row too, so the panel stops growing at 11 instances and the list box scrolls to
// reach the rest.
constexpr int maxVisibleLinkRows = 12;

// The leading byte is the alpha: 0x36 is 54 of 255, so the panel tints what lies beneath it by
// about a fifth instead of covering it.
const juce::Colour panelFill { 0x36f2e8d1 };
const juce::Colour panelOutline { 0x80d5bf7a };
const juce::Colour rowFill { 0x08000000 };
const juce::Colour rowSeparator { 0x32d5bf7a };
const juce::Colour markOutline { 0x88d5bf7a };
const juce::Colour markFill { 0xffd5bf7a };
const juce::Colour markedText { 0xfff6f1e2 };
const juce::Colour unmarkedText { 0xffccb57b };

/** Sets a parameter inside its own change gesture when its normalised value differs. */
bool setLinkParameterInGesture (juce::AudioProcessorValueTreeState& tree, const char* id, float normalised)
{
    auto* parameter = tree.getParameter (id);

    // The comparison is exact. An unchanged value opens no gesture, so the host sees no empty
    // edit, and the false result tells the caller that nothing needs redrawing.
    if (parameter == nullptr || parameter->getValue() == normalised)
        return false;

    parameter->beginChangeGesture();
    parameter->setValueNotifyingHost (normalised);
    parameter->endChangeGesture();
    return true;
}

bool containsId (const std::vector<juce::uint64>& ids, juce::uint64 id)
{
    return std::find (ids.begin(), ids.end(), id) != ids.end();
}

bool sameInstances (const std::vector<LinkableInstance>& a, const std::vector<LinkableInstance>& b)
{
    // The form of std::equal with four iterators also compares lengths, so a list that grew or
    // shrank counts as different. The same instances in another order count as different too,
    // which is right here because the order decides the rows.
    return std::equal (a.begin(), a.end(), b.begin(), b.end(), [] (const LinkableInstance& x, const LinkableInstance& y)
    {
        return x.instanceId == y.instanceId && x.name == y.name;
    });
}
} // namespace

//==============================================================================
void NewProjectAudioProcessorEditor::toggleInstanceLinkList()
{
    if (instanceLinkListVisible)
    {
        hideInstanceLinkList();
        return;
    }

    aboutVisible = false;
    sampleBrowserVisible = false;
    instanceLinkListVisible = true;
    // The about screen may still be fading out. Until its alpha is down to 0.01 the matrix side
    // buttons stay hidden.
    setMainControlsVisible (aboutAlpha <= 0.01f);
    // The refresh must come before the layout, because the panel height is worked out from the
    // number of linkable instances.
    refreshInstanceLinkList();
    layoutInstanceLinkList();
    instanceLinkList->updateContent();
    // Marks are drawn from selectedLinkIds, so the list box's own row selection carries no meaning
    // and is cleared.
    instanceLinkList->deselectAllRows();
    instanceLinkList->setVisible (true);
    instanceLinkList->toFront (false);
    // The outline is stroked along the edge of the area, so half of it falls outside; the margin
    // covers that part.
    repaint (instanceLinkListArea.expanded (scaled (2)));
}

void NewProjectAudioProcessorEditor::hideInstanceLinkList()
{
    instanceLinkListVisible = false;
    instanceLinkList->setVisible (false);
    repaint (instanceLinkListArea.expanded (scaled (2)));
}

void NewProjectAudioProcessorEditor::refreshInstanceLinkList()
{
    bool changed = false;
    // Both copies are taken before anything is updated; the end of the method compares against
    // them to decide whether the rows need redrawing.
    const auto previousInstances = linkableInstances;
    const auto previousSelection = selectedLinkIds;

    // The processor's list replaces the local one, so an id it did not accept loses its mark here.
    if (auto ids = audioProcessor.getLinkedInstanceIds(); ids != selectedLinkIds)
    {
        selectedLinkIds = std::move (ids);
        changed = true;
    }

    linkableInstances = audioProcessor.getLinkableInstances();

    if (! selectedLinkIds.empty())
    {
        // A partner that was here and is gone is unlinked. One never seen is kept: while a
        // project loads, a restored partner may simply not exist yet.
        std::vector<juce::uint64> kept;

        for (const auto id : selectedLinkIds)
        {
            const auto listed = std::any_of (linkableInstances.begin(), linkableInstances.end(),
                                             [id] (const LinkableInstance& instance) { return instance.instanceId == id; });

            if (listed || ! audioProcessor.hasLinkedInstanceVanished (id))
                kept.push_back (id);
        }

        // Written back only when an id was dropped, so an ordinary tick leaves the processor's
        // selection alone.
        if (kept != selectedLinkIds)
        {
            selectedLinkIds = std::move (kept);
            audioProcessor.setLinkedInstanceIds (selectedLinkIds);
            changed = true;
        }
    }

    juce::String text ("LINK");

    if (selectedLinkIds.empty())
    {
        // The call stands left of the || so that it runs even when changed is already true; the
        // other way round it would be skipped. It runs on each refresh with an empty selection,
        // not just on the one that emptied it.
        changed = switchInstanceLinkOff() || changed;
    }
    else if (selectedLinkIds.size() == 1)
    {
        const auto id = selectedLinkIds.front();
        const auto found = std::find_if (linkableInstances.begin(), linkableInstances.end(),
                                         [id] (const LinkableInstance& instance) { return instance.instanceId == id; });
        // A partner that is selected but not listed, such as one still loading, has no name to
        // show, so its label is made from the id.
        text = found != linkableInstances.end() ? found->name : instanceIdToLabel (id);
    }
    else
    {
        text = juce::String ((int) selectedLinkIds.size()) + " LINKS";
    }

    linkButtonText = text;

    if (linkButton.getButtonText() != text)
        linkButton.setButtonText (text);

    // A closed list is left as it is; toggleInstanceLinkList updates it on opening.
    if (instanceLinkListVisible)
    {
        instanceLinkList->updateContent();

        // Rows keep their index when a name or a mark changes: they are redrawn here.
        if (selectedLinkIds != previousSelection || ! sameInstances (linkableInstances, previousInstances))
            instanceLinkList->repaint();
    }

    if (changed)
        repaint (indicatorStripArea);
}

void NewProjectAudioProcessorEditor::layoutInstanceLinkList()
{
    // One row is added for NONE: no instances give 1 row, 3 give 4, and 20 are held at 12.
    const auto rows = juce::jlimit (1, maxVisibleLinkRows, (int) linkableInstances.size() + 1);
    const auto rowHeight = instanceLinkList != nullptr ? instanceLinkList->getRowHeight()
                                                       : juce::roundToInt (20.0f * juce::jmin (getUiScale(), 2.0f));
    const auto button = linkButton.getBounds();

    // The panel hangs below the LINK button at the same width. At scale 1 with 20 px rows, 3
    // instances give 6 + 4 * 20 + 6 = 92 px. The list, inset by 3 on each side, gets 86 px, enough
    // for its 80 px of rows without scrolling.
    instanceLinkListArea = { button.getX(), button.getBottom() + scaled (4), button.getWidth(),
                             scaled (6) + rows * rowHeight + scaled (6) };

    if (instanceLinkList != nullptr)
    {
        const auto inset = scaled (3);
        instanceLinkList->setBounds (instanceLinkListArea.getX() + inset, instanceLinkListArea.getY() + inset,
                                     juce::jmax (0, instanceLinkListArea.getWidth() - 2 * inset),
                                     juce::jmax (0, instanceLinkListArea.getHeight() - 2 * inset));
    }
}

void NewProjectAudioProcessorEditor::paintInstanceLinkPanel (juce::Graphics& g)
{
    const auto area = instanceLinkListArea.toFloat();
    const auto corner = scaledFloat (6.0f);

    g.setColour (panelFill);
    g.fillRoundedRectangle (area, corner);
    g.setColour (panelOutline);
    g.drawRoundedRectangle (area, corner, scaledStroke (1.0f));
}

void NewProjectAudioProcessorEditor::paintInstanceLinkRow (int row, juce::Graphics& g, int width, int height, bool)
{
    // The same clamped scale sets the row height in applyUiScaleToChildren, so the drawing keeps
    // its proportion to the row.
    const auto c = kestorpad::clampUiScale (getUiScale());
    juce::String text ("NONE");
    bool marked = selectedLinkIds.empty();

    if (row >= 1)
    {
        // A list box may ask for rows past the end of its model, so the index is checked before it
        // is used.
        if (row - 1 >= (int) linkableInstances.size())
            return;

        const auto& instance = linkableInstances[(size_t) row - 1];
        text = instance.name;
        marked = containsId (selectedLinkIds, instance.instanceId);
    }

    g.fillAll (rowFill);

    const auto line = juce::jmax (1, juce::roundToInt (c));
    g.setColour (rowSeparator);
    // The line is centred half its thickness above the bottom edge and so stays inside the row: at
    // height 20 and thickness 1 it covers 19 to 20.
    g.drawLine (0.0f, (float) height - (float) line / 2.0f, (float) width, (float) height - (float) line / 2.0f, (float) line);

    // At c = 1 in a 20 px row the mark column is 22 px wide and the inset 5, which gives a box of
    // 12 x 10 px; the fill, 3 px smaller on each side, is 6 x 4.
    const auto markWidth = juce::jmin (width, juce::roundToInt (22.0f * c));
    const auto inset = juce::roundToInt (5.0f * c);
    const auto box = juce::Rectangle<float> ((float) inset, (float) inset, (float) juce::jmax (0, markWidth - 2 * inset),
                                             (float) juce::jmax (0, height - 2 * inset));
    g.setColour (markOutline);
    g.drawRoundedRectangle (box, 2.0f * c, (float) line);

    if (marked)
    {
        g.setColour (markFill);
        g.fillRoundedRectangle (box.reduced (3.0f * c), 1.5f * c);
    }

    const auto gap = juce::roundToInt (2.0f * c);
    g.setColour (marked ? markedText : unmarkedText);
    g.setFont (kestorpad::makeEditorFont (10.0f * c, true));
    g.drawText (text, markWidth + gap, 0, juce::jmax (0, width - markWidth - 2 * gap), height,
                juce::Justification::centredLeft, true);
}

void NewProjectAudioProcessorEditor::instanceLinkRowClicked (int row)
{
    // Taken from the processor and not from the local copy, so that the comparison after the click
    // shows what was really accepted.
    const auto before = audioProcessor.getLinkedInstanceIds();

    if (row <= 0)
    {
        selectedLinkIds.clear();
        audioProcessor.clearLinkedInstanceIds();
    }
    else
    {
        if (row - 1 >= (int) linkableInstances.size())
            return;

        const auto id = linkableInstances[(size_t) row - 1].instanceId;
        const auto selected = std::find (selectedLinkIds.begin(), selectedLinkIds.end(), id);

        if (selected == selectedLinkIds.end())
        {
            selectedLinkIds.push_back (id);
            audioProcessor.setLinkedInstanceIds (selectedLinkIds);

            // Choosing a partner switches linking on: Hard mode (index 0) and enabled.
            auto& tree = audioProcessor.apvts;
            const auto modeChanged = setLinkParameterInGesture (tree, ParameterIds::instanceLinkMode, 0.0f);
            auto* enable = tree.getParameter (ParameterIds::instanceLinkEnable);
            // A normalised switch counts as on from 0.5, so a parameter that is already on gets no
            // gesture.
            const auto enableChanged = enable != nullptr && enable->getValue() < 0.5f
                                       && setLinkParameterInGesture (tree, ParameterIds::instanceLinkEnable, 1.0f);

            if (modeChanged || enableChanged)
                repaint (indicatorStripArea);
        }
        else
        {
            // Removing the last partner leaves an empty list, and the refresh below then switches
            // linking off.
            selectedLinkIds.erase (selected);
            audioProcessor.setLinkedInstanceIds (selectedLinkIds);
        }
    }

    // The selection is part of the project; a click that changed nothing (a 17th
    // partner, NONE with nothing linked) does not mark it modified.
    if (audioProcessor.getLinkedInstanceIds() != before)
        audioProcessor.notifyHostOfStateChange();

    refreshInstanceLinkList();
    // Needed although the refresh can repaint too: it takes its snapshot after the click has
    // already changed selectedLinkIds, so it may see no difference and leave the old mark on
    // screen.
    instanceLinkList->repaint();
}

//==============================================================================
void NewProjectAudioProcessorEditor::beginInstanceNameEdit()
{
    instanceNameEditing = true;
    layoutInstanceNameEditor();
    // Filled without notification, so that loading the current name is not reported as an edit by
    // the user.
    instanceNameEditor.setText (audioProcessor.getInstanceLinkName(), juce::dontSendNotification);
    instanceNameEditor.setVisible (true);

    if (instanceNameEditor.isShowing())   // only a window on the screen can take the keyboard
        instanceNameEditor.grabKeyboardFocus();

    instanceNameEditor.selectAll();
    repaint (nameIndicatorArea.expanded (scaled (2)));
}

bool NewProjectAudioProcessorEditor::isOverInstanceNameEditor (juce::Point<int> point) const
{
    return instanceNameEditor.isVisible() && instanceNameEditor.getBounds().contains (point);
}

void NewProjectAudioProcessorEditor::commitInstanceName()
{
    if (! instanceNameEditing)
        return;

    // The stored name is compared before and after, not the typed text, so a name the processor
    // stores unchanged does not mark the project modified.
    const auto before = audioProcessor.getInstanceLinkName();
    audioProcessor.setInstanceLinkName (instanceNameEditor.getText());

    // Cleared before hiding: hiding takes the focus away, which commits again otherwise.
    instanceNameEditing = false;
    instanceNameEditor.setVisible (false);

    if (audioProcessor.getInstanceLinkName() != before)
        audioProcessor.notifyHostOfStateChange();

    refreshInstanceLinkList();
    repaint (indicatorStripArea);
}

void NewProjectAudioProcessorEditor::cancelInstanceNameEdit()
{
    if (! instanceNameEditing)
        return;

    // The order matters here as well: were the flag still set, the loss of focus caused by hiding
    // would commit the text that is being discarded.
    instanceNameEditing = false;
    instanceNameEditor.setVisible (false);
    repaint (nameIndicatorArea.expanded (scaled (2)));
}

void NewProjectAudioProcessorEditor::instanceNameFocusLost()
{
    if (instanceNameEditing)
        commitInstanceName();
}

void NewProjectAudioProcessorEditor::layoutInstanceNameEditor()
{
    const auto inset = scaled (4);
    const auto cell = nameIndicatorArea;
    const auto inner = juce::jmax (0, cell.getHeight() - 2 * inset);
    // The caption takes at most the whole inner height, so the field's height cannot go negative.
    // At scale 1 the cell is 25 px high: 17 remain inside the insets, 8 go to the caption and 9 to
    // the field, which starts 12 px below the top of the cell.
    const auto caption = juce::jmin (inner, scaled (8));

    instanceNameEditor.setBounds (cell.getX() + inset, cell.getY() + inset + caption,
                                  juce::jmax (0, cell.getWidth() - 2 * inset), inner - caption);
}
