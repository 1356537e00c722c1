/*
 * Paints the indicator strip from live parameter values and turns presses on its cells into
 * parameter edits. bindPanelParameters has to run before the rest, because painting and
 * followIndicatorParameters load through the pointers it stores without testing them. A press is
 * resolved by getIndicatorAt and carried out by indicatorPressed; the new value comes back through
 * the same pointers, where followIndicatorParameters also notices changes made elsewhere and
 * repaints. A filter press, its drag and its release share filterDragKind, which is non-zero only
 * while a gesture is open.
 */
#include "PluginEditor.h"
#include "resources/EmbeddedResources.h"
#include "view/EditorScale.h"
#include "view/IndicatorTexts.h"

// The indicator strip: RR MODE, RR RESET, PHASE and LINK above, HPF, LPF, WAVE
// and NAME below. The cells double as controls: every change goes through the
// parameter objects inside a change gesture, so a host records it as one edit.
// HPF and LPF are drag sliders whose gesture lasts from the press to the release.

namespace
{
const juce::Colour stripBackground { 0x1a000000 };
const juce::Colour cellFill { 0x18000000 };
const juce::Colour activeBorder { 0xff4d8eb0 };
const juce::Colour inactiveBorder { 0xff2b4f63 };
const juce::Colour valueColour { 0xff86c1d9 };
const juce::Colour captionColour { 0xcc86c1d9 };
const juce::Colour filterBar { 0xa686c1d9 };
const juce::Colour textOverFilterBar { 0xff03111a };
const juce::Colour waveCentreLine { 0xff1f2630 };
const juce::Colour waveTrace { 0xeb86c1d9 };

// Positions in indicatorValues, which bindPanelParameters fills in the order of
// indicatorParameterIds. Reordering that list without these constants would show one parameter's
// value in another's cell.
constexpr size_t rrModeValue = 0, rrResetValue = 1, phaseValue = 2, hpfValue = 3, lpfValue = 4, linkModeValue = 5;
constexpr int linkModeOff = 1;
} // namespace

//==============================================================================
void NewProjectAudioProcessorEditor::bindPanelParameters()
{
    // The pointer leads to an atomic owned by apvts that holds the plain value, not the 0 to 1
    // one. An unknown ID yields null, and the load below would then crash.
    detailValue = audioProcessor.apvts.getRawParameterValue (ParameterIds::detail);
    lastScopeDetail = detailValue->load();
    lastIndicatorName = audioProcessor.getInstanceLinkName();

    for (size_t i = 0; i < indicatorParameterIds.size(); ++i)
    {
        indicatorValues[i] = audioProcessor.apvts.getRawParameterValue (indicatorParameterIds[i]);
        // Starting from the current value keeps the first followIndicatorParameters call from
        // seeing a change where there was none.
        lastIndicatorValues[i] = indicatorValues[i]->load();
    }
}

juce::RangedAudioParameter* NewProjectAudioProcessorEditor::findPanelParameter (const char* parameterId) const
{
    // Null for an unknown ID, so callers test the result. The object's getValue is normalised to 0
    // to 1, unlike the plain numbers in indicatorValues.
    return audioProcessor.apvts.getParameter (parameterId);
}

void NewProjectAudioProcessorEditor::setParameterInGesture (juce::RangedAudioParameter& parameter, float normalisedValue)
{
    // The value must already be normalised. Begin and end have to stay paired, and this must not
    // run on a parameter whose gesture a filter drag still holds open.
    parameter.beginChangeGesture();
    parameter.setValueNotifyingHost (normalisedValue);
    parameter.endChangeGesture();
}

void NewProjectAudioProcessorEditor::followIndicatorParameters()
{
    bool stripChanged = false;

    for (size_t i = 0; i < indicatorValues.size(); ++i)
    {
        const auto value = indicatorValues[i]->load();

        // An exact float comparison is right here: the stored copy came from the same atomic, so
        // any difference is a real change.
        if (value != lastIndicatorValues[i])
        {
            lastIndicatorValues[i] = value;
            stripChanged = true;
        }
    }

    // The name is no parameter and has no entry in indicatorValues, so it needs its own
    // comparison.
    if (auto name = audioProcessor.getInstanceLinkName(); name != lastIndicatorName)
    {
        lastIndicatorName = std::move (name);
        stripChanged = true;
    }

    // One repaint covers the strip, however many values changed in this pass.
    if (stripChanged)
        repaint (indicatorStripArea);

    // Detail is drawn in the scope and not in the strip, so it is compared apart and repaints only
    // scopeArea.
    const auto detail = detailValue->load();
    if (detail != lastScopeDetail)
    {
        lastScopeDetail = detail;
        repaint (scopeArea);
    }
}

//==============================================================================
void NewProjectAudioProcessorEditor::paintIndicatorStrip (juce::Graphics& g, juce::Rectangle<int> area)
{
    // Repaints of other parts of the editor end here, before any text is formatted or font made.
    if (area.getWidth() <= 0 || area.getHeight() <= 0 || ! g.clipRegionIntersects (area))
        return;

    g.setColour (stripBackground);
    g.fillRect (area);

    // Reads the atomics afresh instead of the last-seen copies, so a repaint for any reason shows
    // the current values.
    const auto value = [this] (size_t index) { return indicatorValues[index]->load(); };
    const auto phaseOn = value (phaseValue) > 0.5f;
    // The selection counts as well as the mode, in line with the press handling, which switches
    // the link off when nothing is selected.
    const auto linkOn = kestorpad::isInstanceLinkOn (! selectedLinkIds.empty(), kestorpad::choiceIndexOf (value (linkModeValue)));

    paintIndicatorCell (g, rrModeIndicatorArea, "RR MODE",
                        kestorpad::roundRobinModeText (kestorpad::choiceIndexOf (value (rrModeValue))), false);
    paintIndicatorCell (g, rrResetIndicatorArea, "RR RESET",
                        kestorpad::roundRobinResetText (kestorpad::choiceIndexOf (value (rrResetValue))), false);
    paintIndicatorCell (g, phaseIndicatorArea, "PHASE", kestorpad::phaseText (value (phaseValue)), phaseOn);
    paintFilterIndicator (g, hpfIndicatorArea, "HPF", kestorpad::highPassText (value (hpfValue)), ParameterIds::inputHPF);
    paintFilterIndicator (g, lpfIndicatorArea, "LPF", kestorpad::lowPassText (value (lpfValue)), ParameterIds::inputLPF);
    paintIndicatorCell (g, linkModeIndicatorArea, "LINK", linkOn ? "ON" : "OFF", linkOn);
    paintWaveIndicator (g, waveIndicatorArea, phaseOn);
    // During a name edit the value is left empty, so the stored name is not drawn under the edit.
    paintIndicatorCell (g, nameIndicatorArea, "NAME",
                        instanceNameEditing ? juce::String() : audioProcessor.getInstanceLinkName(), instanceNameEditing);
}

void NewProjectAudioProcessorEditor::paintIndicatorCellFrame (juce::Graphics& g, juce::Rectangle<int> cell,
                                                              const juce::String& caption, bool active)
{
    const auto c = kestorpad::clampUiScale (getUiScale());
    const auto corner = 3.0f * c;
    // Rounded to whole pixels and at least 1, so the border neither blurs nor vanishes: a scale of
    // 1.2 gives 1, 1.6 gives 2.
    const auto line = (float) juce::jmax (1, juce::roundToInt (c));

    g.setColour (cellFill);
    g.fillRoundedRectangle (cell.toFloat(), corner);
    g.setColour (active ? activeBorder : inactiveBorder);
    g.drawRoundedRectangle (cell.toFloat(), corner, line);

    g.setColour (captionColour);
    g.setFont (kestorpad::makeEditorFont (8.0f * c, false));
    g.drawFittedText (caption, cell.withHeight (getIndicatorCaptionHeight (cell)), juce::Justification::centred, 1);
}

int NewProjectAudioProcessorEditor::getIndicatorCaptionHeight (juce::Rectangle<int> cell) const noexcept
{
    // Capped at the cell's height, so what is left for the value can shrink to nothing but not go
    // negative. At scale 1.5 the caption takes 12 px, or 10 px in a cell only 10 px high.
    return juce::jmin (cell.getHeight(), juce::roundToInt (8.0f * kestorpad::clampUiScale (getUiScale())));
}

void NewProjectAudioProcessorEditor::paintIndicatorCell (juce::Graphics& g, juce::Rectangle<int> cell, const juce::String& caption,
                                                         const juce::String& value, bool active)
{
    const auto c = kestorpad::clampUiScale (getUiScale());
    paintIndicatorCellFrame (g, cell, caption, active);

    g.setColour (valueColour);
    g.setFont (kestorpad::makeEditorFont (12.0f * c, true));
    // The last argument lets a long value be squeezed to 80% of its width before it is shortened.
    g.drawFittedText (value, cell.withTrimmedTop (getIndicatorCaptionHeight (cell)), juce::Justification::centred, 1, 0.8f);
}

void NewProjectAudioProcessorEditor::paintFilterIndicator (juce::Graphics& g, juce::Rectangle<int> cell, const juce::String& caption,
                                                           const juce::String& valueText, const char* parameterId)
{
    const auto c = kestorpad::clampUiScale (getUiScale());
    paintIndicatorCellFrame (g, cell, caption, false);

    const auto insetX = juce::roundToInt (4.0f * c);
    const auto insetY = juce::roundToInt (3.0f * c);
    const auto captionHeight = getIndicatorCaptionHeight (cell);
    // At scale 1 a cell of 60 by 24 px loses 4 px on each side, 8 px for the caption and 3 px
    // above and below, leaving a bar of 52 by 10.
    const juce::Rectangle<int> bar (cell.getX() + insetX, cell.getY() + captionHeight + insetY,
                                    juce::jmax (0, cell.getWidth() - 2 * insetX),
                                    juce::jmax (0, cell.getHeight() - captionHeight - 2 * insetY));

    const auto* parameter = findPanelParameter (parameterId);
    // The fill follows the normalised value while the text shows the plain one. At 0.5 a 52 px bar
    // is filled for 26 px; a missing parameter leaves it empty.
    const auto v = parameter != nullptr ? juce::jlimit (0.0f, 1.0f, parameter->getValue()) : 0.0f;
    const auto filled = bar.withWidth (juce::roundToInt ((float) bar.getWidth() * v));

    g.setColour (filterBar);
    g.fillRect (filled);

    // The text reads light on the dark part of the bar and dark on its filled part.
    const auto textHeight = (float) juce::roundToInt (juce::jlimit (8.0f * c, 13.0f * c, 0.62f * (float) bar.getHeight()));
    // A 10 px bar at scale 1 gives 0.62 * 10 = 6.2, which the lower limit raises to 8.
    g.setFont (kestorpad::makeEditorFont (textHeight, true));
    g.setColour (valueColour);
    g.drawFittedText (valueText, bar, juce::Justification::centred, 1, 1.0f);

    // Restores the clip region on return; without it the cells painted next would be cut to this
    // bar.
    const juce::Graphics::ScopedSaveState saved (g);
    // False when nothing of the filled part is visible, so the second pass is skipped. That pass
    // must keep the same text, box and font, or the dark letters would not cover the light ones.
    if (g.reduceClipRegion (filled))
    {
        g.setColour (textOverFilterBar);
        g.drawFittedText (valueText, bar, juce::Justification::centred, 1, 1.0f);
    }
}

void NewProjectAudioProcessorEditor::paintWaveIndicator (juce::Graphics& g, juce::Rectangle<int> cell, bool phaseInverted)
{
    const auto c = kestorpad::clampUiScale (getUiScale());
    const auto line = (float) juce::jmax (1, juce::roundToInt (c));
    const auto corner = 3.0f * c;

    g.setColour (cellFill);
    g.fillRoundedRectangle (cell.toFloat(), corner);
    g.setColour (inactiveBorder);
    g.drawRoundedRectangle (cell.toFloat(), corner, line);

    const auto insetX = juce::roundToInt (5.0f * c);
    const auto insetY = juce::roundToInt (4.0f * c);
    const auto innerX = (float) (cell.getX() + insetX);
    const auto innerWidth = juce::jmax (0, cell.getWidth() - 2 * insetX);
    const auto innerHeight = juce::jmax (0, cell.getHeight() - 2 * insetY);
    // Below the middle of the inner box, by the caption's inset.
    const auto centreY = (float) (cell.getY() + insetY + innerHeight / 2 + insetY);

    g.setColour (waveCentreLine);
    g.drawLine (innerX, centreY, innerX + (float) innerWidth, centreY, line);

    // A trace needs at least two points, and a box this small has no room for one.
    if (waveformPointCount > 1 && innerWidth > 2 && innerHeight > 2)
    {
        // Caps the count at the array's size before the window is chosen from it.
        const auto count = juce::jmin (waveformPointCount, waveformPointCapacity);
        const auto window = kestorpad::findWaveformWindow (waveformPreview.data(), count);
        const auto polarity = phaseInverted ? -1.0f : 1.0f;
        // Dividing by the number of gaps puts the last point at the right edge: 24 points across
        // 70 px are 69 / 23 = 3 px apart. The lower limit avoids dividing by zero for a single
        // point.
        const auto step = (float) (innerWidth - 1) / (float) juce::jmax (1, window.length - 1);
        const auto height = 0.42f * (float) innerHeight;

        juce::Path trace;
        for (int j = 0; j < window.length; ++j)
        {
            // Screen y grows downwards, so subtracting draws positive samples upwards. Inverted
            // phase mirrors only the drawing; the stored points stay as they are.
            const juce::Point<float> point (innerX + (float) j * step,
                                            centreY - juce::jlimit (-1.0f, 1.0f, waveformPreview[(size_t) (window.start + j)]) * polarity * height);
            if (j == 0)
                trace.startNewSubPath (point);
            else
                trace.lineTo (point);
        }

        g.setColour (waveTrace);
        g.strokePath (trace, juce::PathStrokeType (line));
    }

    g.setColour (captionColour);
    g.setFont (kestorpad::makeEditorFont (8.0f * c, false));
    g.drawFittedText ("WAVE", cell.withHeight (getIndicatorCaptionHeight (cell)), juce::Justification::centred, 1);
}

//==============================================================================
NewProjectAudioProcessorEditor::IndicatorCell NewProjectAudioProcessorEditor::getIndicatorAt (juce::Point<float> point) const
{
    const auto p = juce::Point<int> ((int) point.x, (int) point.y);
    // The pairs refer to the member rectangles, so they follow the current layout. WAVE is not
    // listed, and a press on it gives none.
    const std::pair<const juce::Rectangle<int>&, IndicatorCell> cells[] = {
        { rrModeIndicatorArea, IndicatorCell::rrMode }, { rrResetIndicatorArea, IndicatorCell::rrReset },
        { phaseIndicatorArea, IndicatorCell::phase },   { linkModeIndicatorArea, IndicatorCell::linkMode },
        { nameIndicatorArea, IndicatorCell::name },     { hpfIndicatorArea, IndicatorCell::hpf },
        { lpfIndicatorArea, IndicatorCell::lpf },
    };

    for (const auto& [area, cell] : cells)
        if (area.contains (p))
            return cell;

    return IndicatorCell::none;
}

void NewProjectAudioProcessorEditor::indicatorPressed (IndicatorCell cell, const juce::MouseEvent& event)
{
    switch (cell)
    {
        case IndicatorCell::rrMode:   cycleChoiceParameter (ParameterIds::rrMode); break;
        case IndicatorCell::rrReset:  cycleChoiceParameter (ParameterIds::rrReset); break;
        case IndicatorCell::phase:
            // Both the test and the new value are normalised, so the switch flips between its two
            // ends.
            if (auto* phase = findPanelParameter (ParameterIds::phaseInvert))
                setParameterInGesture (*phase, phase->getValue() >= 0.5f ? 0.0f : 1.0f);
            break;
        case IndicatorCell::linkMode:
            // Comes before the test, so that the choice below rests on the selection as the
            // refresh leaves it.
            refreshInstanceLinkList();
            if (selectedLinkIds.empty())
                switchInstanceLinkOff();
            else
                cycleChoiceParameter (ParameterIds::instanceLinkMode);
            break;
        case IndicatorCell::name:     beginInstanceNameEdit(); break;
        case IndicatorCell::hpf:
        case IndicatorCell::lpf:      filterIndicatorPressed (cell == IndicatorCell::hpf ? 1 : 2, event); break;
        case IndicatorCell::none:     return;
    }

    // Shows the result at once, without waiting for followIndicatorParameters to notice it.
    repaint (indicatorStripArea);
}

void NewProjectAudioProcessorEditor::filterIndicatorPressed (int kind, const juce::MouseEvent& event)
{
    auto* parameter = findPanelParameter (kind == 1 ? ParameterIds::inputHPF : ParameterIds::inputLPF);

    // The reset is a complete gesture of its own. Leaving filterDragKind at 0 makes the drag and
    // release that may follow do nothing.
    if (event.getNumberOfClicks() >= 2)
    {
        // The first click of a double-click opened and closed its own gesture without a change.
        filterDragKind = 0;
        if (parameter != nullptr)
            setParameterInGesture (*parameter, parameter->getDefaultValue());
        return;
    }

    if (parameter == nullptr)
        return;

    // Set only once the parameter is known to exist, because a non-zero kind tells the release
    // that there is a gesture to close.
    filterDragKind = kind;
    parameter->beginChangeGesture();
    // Drags are measured from this value and position, not from the previous move, so rounding
    // cannot add up and returning to the start restores the value.
    filterDragStartValue = juce::jlimit (0.0f, 1.0f, parameter->getValue());
    filterDragStart = event.position;
}

void NewProjectAudioProcessorEditor::filterIndicatorDragged (const juce::MouseEvent& event)
{
    if (filterDragKind == 0)
        return;

    auto* parameter = findPanelParameter (filterDragKind == 1 ? ParameterIds::inputHPF : ParameterIds::inputLPF);
    const auto& cell = filterDragKind == 1 ? hpfIndicatorArea : lpfIndicatorArea;
    // The full range spans the cell's width less a margin on both sides. At scale 1 a 116 px cell
    // gives 100 px, so dragging 25 px to the right adds 0.25.
    const auto span = (float) juce::jmax (1, cell.getWidth() - 2 * juce::roundToInt (8.0f * juce::jmin (getUiScale(), 2.0f)));

    if (parameter != nullptr)
        parameter->setValueNotifyingHost (juce::jlimit (0.0f, 1.0f, filterDragStartValue + (event.position.x - filterDragStart.x) / span));

    repaint (indicatorStripArea);
}

void NewProjectAudioProcessorEditor::filterIndicatorReleased()
{
    // Without an open drag there is no gesture to end, and an unpaired end must not reach the
    // host.
    if (filterDragKind == 0)
        return;

    if (auto* parameter = findPanelParameter (filterDragKind == 1 ? ParameterIds::inputHPF : ParameterIds::inputLPF))
        parameter->endChangeGesture();

    filterDragKind = 0;
}

void NewProjectAudioProcessorEditor::cycleChoiceParameter (const char* parameterId)
{
    // Compares the text of the IDs, not their addresses.
    const auto isLinkMode = juce::String (parameterId) == ParameterIds::instanceLinkMode;

    // indicatorPressed makes this test too; repeating it here keeps other callers from turning on
    // a link with nothing selected.
    if (isLinkMode && selectedLinkIds.empty())
    {
        switchInstanceLinkOff();
        repaint (indicatorStripArea);
        return;
    }

    auto* choice = dynamic_cast<juce::AudioParameterChoice*> (findPanelParameter (parameterId));
    if (choice == nullptr)
        return;

    const auto n = choice->choices.size();
    // Wraps from the last choice to the first; the lower limit avoids a remainder by zero for an
    // empty list.
    const auto next = (choice->getIndex() + 1) % juce::jmax (1, n);
    // Spreads the indices evenly over 0 to 1: with three choices, index 1 becomes 0.5 and index 2
    // becomes 1. Fewer than two would divide by zero, hence the separate case.
    setParameterInGesture (*choice, n < 2 ? 0.0f : (float) next / (float) (n - 1));

    // Keeps the enable parameter in step with the mode: index 0 switches it on, any other index
    // off. The host sees this as a second edit.
    if (isLinkMode)
        if (auto* enable = findPanelParameter (ParameterIds::instanceLinkEnable))
            setParameterInGesture (*enable, next == 0 ? 1.0f : 0.0f);
}

bool NewProjectAudioProcessorEditor::switchInstanceLinkOff()
{
    // Each parameter is written only when it is not yet off, so repeated calls send the host no
    // further edits and return false.
    bool changed = false;

    if (auto* mode = findPanelParameter (ParameterIds::instanceLinkMode))
        if (kestorpad::choiceIndexOf (indicatorValues[linkModeValue]->load()) != linkModeOff)
        {
            // This is the normalised end of the range, which equals linkModeOff as long as the
            // mode has exactly two choices.
            setParameterInGesture (*mode, 1.0f);
            changed = true;
        }

    if (auto* enable = findPanelParameter (ParameterIds::instanceLinkEnable))
        if (enable->getValue() > 0.5f)
        {
            setParameterInGesture (*enable, 0.0f);
            changed = true;
        }

    return changed;
}
