#include "PluginEditor.h"
#include "view/FadeStep.h"

// The 16 ms tick, the editor's only clock: every fade, hover amount, toast,
// meter value and flash advances here, and each step repaints only the area
// whose state it changed. Fades, toasts and tooltips step by a fixed 1/60 s;
// only the meters use the measured time between ticks.

namespace
{
constexpr float fixedTickSeconds = 1.0f / 60.0f;
constexpr float flashDecayPerTick = 0.05f;
constexpr float shownThreshold = 0.01f;    // an overlay at or below this fade counts as gone
} // namespace

void NewProjectAudioProcessorEditor::parentHierarchyChanged()
{
    // Until a host hands the plug-in its run loop (when it attaches the editor to its window),
    // JUCE delivers messages on a thread of its own. A tick started in the constructor could then
    // run on that thread while the host's thread is still building or attaching the view. Once the
    // editor is in a window, messages and ticks come on the thread that owns it.
    if (getPeer() != nullptr && ! isTimerRunning())
        startTimer (timerIntervalMs);
}

void NewProjectAudioProcessorEditor::timerCallback()
{
    // A new scale resizes the editor; everything else waits for the next tick.
    if (followProcessWideUiScale())
        return;

    refreshInstanceLinkList();
    if (instanceLinkListVisible)
        layoutInstanceLinkList();

    stepMeters();

    const auto mouse = getMouseInEditor();
    tickMousePosition = mouse;
    updateTooltip (fixedTickSeconds, mouse);
    updateBrowserHover (mouse);
    followFavouritesRevision();
    stepStatusToast (matrixToast, matrixArea);
    stepStatusToast (browserToast, binPanelArea);
    updateAltOverMatrix (mouse);

    const auto velocityRangeHovered = isVelocityRangeHovered (mouse);
    const auto flashLit = drainDisplayRing();
    followVelocityCurve();
    followIndicatorParameters();
    decayCellFlashes (flashLit);
    followWaveformOverview();

    for (auto* knob : getKnobs())
        animateKnobHover (*knob);

    if (kestorpad::stepFade (velocityRangeOverlayAlpha, velocityRangeHovered ? 1.0f : 0.0f,
                             velocityRangeHovered ? 0.12f : 0.06f))
        repaint (matrixArea);

    for (auto* knob : getKnobs())
        animateKnobHighlight (*knob);

    if (kestorpad::stepFade (levelingOverlayAlpha, highlightedKnob != nullptr ? 1.0f : 0.0f, 0.14f))
        repaint (scopeArea);

    if (kestorpad::stepFade (aboutAlpha, aboutVisible ? 1.0f : 0.0f, aboutVisible ? 0.12f : 0.2f))
        repaint (overlayArea);

    const auto browserFaded = stepBrowserFade();
    setMainControlsVisible (! aboutVisible && aboutAlpha <= shownThreshold && ! sampleBrowserVisible);

    if (browserFaded)
        repaint (overlayArea);

    followInstanceLinkListVisibility();
}

//==============================================================================
bool NewProjectAudioProcessorEditor::followProcessWideUiScale()
{
    const auto shared = NewProjectAudioProcessor::getUiScalePreset();
    const auto preset = shared <= 0 ? 0 : juce::jmin (shared, 2);

    if (preset == uiScalePreset)
        return false;

    setUiScalePreset (preset, false);
    return true;
}

void NewProjectAudioProcessorEditor::stepMeters()
{
    const auto inputPeak = audioProcessor.inputPeak.exchange (0.0f);
    const auto outputPeak = audioProcessor.outputPeak.exchange (0.0f);

    const auto now = environment->getMillisecondCounterHiRes();
    const auto dt = kestorpad::meterTickSeconds (now, lastMeterTickMs);
    lastMeterTickMs = now;

    const auto inputChanged = kestorpad::stepMeterReading (inputMeter, kestorpad::peakToMeterDb (inputPeak), dt);
    const auto outputChanged = kestorpad::stepMeterReading (outputMeter, kestorpad::peakToMeterDb (outputPeak), dt);

    if (inputChanged || outputChanged)
        repaint (metersArea);
}

juce::Point<int> NewProjectAudioProcessorEditor::getMouseInEditor() const
{
    return getLocalPoint (nullptr, environment->getMouseScreenPosition()).toInt();
}

void NewProjectAudioProcessorEditor::followFavouritesRevision()
{
    if (! sampleBrowserVisible)
        return;

    const auto revision = NewProjectAudioProcessor::getFavouriteFoldersChangeCount();
    if (revision == favouritesRevisionSeen)
        return;

    favouritesRevisionSeen = revision;
    markFavouriteRows();
    for (auto& list : browserColumnLists)
        list->repaint();
}

void NewProjectAudioProcessorEditor::updateAltOverMatrix (juce::Point<int> mouse)
{
    const auto alt = matrixArea.contains (mouse) && environment->getCurrentModifiersRealtime().isAltDown();

    if (alt == altOverMatrix)
        return;

    altOverMatrix = alt;
    repaint (matrixArea);
}

bool NewProjectAudioProcessorEditor::isVelocityRangeHovered (juce::Point<int> mouse)
{
    if (draggingVelocityRangeStart || draggingVelocityRangeEnd)
        return true;

    if (matrixLayerCount <= 0 && audioProcessor.getMatrixDimensions().layers <= 0)
        return false;

    bool nearStart = false;
    return hitTestVelocityRange (mouse, nearStart);
}

bool NewProjectAudioProcessorEditor::drainDisplayRing()
{
    const auto dims = audioProcessor.getMatrixDimensions();
    const auto drained = audioProcessor.displayRing.drain (drainedFrames.data(), (int) drainedFrames.size());
    bool flashLit = false;

    if (drained > 0)
    {
        resizeScopeHistory (scopeArea.getWidth());
        updateVelocityRangeLayers();

        for (int i = 0; i < drained; ++i)
        {
            addScopeFrame (drainedFrames[(size_t) i]);
            flashLit = flashCellForFrame (drainedFrames[(size_t) i], dims.layers) || flashLit;
        }

        repaint (scopeArea);
    }

    if (dims.layers != matrixLayerCount || dims.roundRobins != matrixRoundRobinCount)
    {
        matrixLayerCount = dims.layers;
        matrixRoundRobinCount = dims.roundRobins;
        repaint (matrixArea);
    }

    return flashLit;
}

void NewProjectAudioProcessorEditor::followVelocityCurve()
{
    const auto curve = juce::jlimit (-1.0f, 1.0f, velocityCurveValue->load());

    if (std::abs (curve - lastVelocityCurve) <= kestorpad::visibleFadeChange)
        return;

    lastVelocityCurve = curve;
    repaint (velocityCurveArea.expanded (scaled (4)));
    repaint (matrixArea);
}

void NewProjectAudioProcessorEditor::decayCellFlashes (bool flashLit)
{
    bool changed = false;

    for (auto& flash : cellFlash)
    {
        if (flash <= 0.0f)
            continue;

        const auto before = flash;
        flash = juce::jmax (0.0f, flash - flashDecayPerTick);
        changed = changed || std::abs (flash - before) > kestorpad::visibleFadeChange;
    }

    if (changed || flashLit)
    {
        repaint (matrixArea);
        repaint (indicatorStripArea);
    }
}

void NewProjectAudioProcessorEditor::followWaveformOverview()
{
    const auto points = audioProcessor.getWaveformOverview (waveformPreview.data(), waveformPointCapacity);

    if (points == waveformPointCount)
        return;

    waveformPointCount = points;
    repaint (waveIndicatorArea);
}

bool NewProjectAudioProcessorEditor::stepBrowserFade()
{
    const auto changed = kestorpad::stepFade (sampleBrowserAlpha, sampleBrowserVisible ? 1.0f : 0.0f,
                                              sampleBrowserVisible ? 0.12f : 0.2f);
    applyBrowserVisibility();

    if (! sampleBrowserVisible && sampleBrowserAlpha <= shownThreshold)
    {
        for (auto& entries : browserColumnEntries)
            entries.clear();
        browserBackHistory.clear();
    }

    return changed;
}

void NewProjectAudioProcessorEditor::applyBrowserVisibility()
{
    const auto show = sampleBrowserVisible && sampleBrowserAlpha > shownThreshold;

    // Component alpha is kept as a byte: setting the same byte again changes nothing.
    const auto apply = [this, show] (juce::Component& component)
    {
        component.setVisible (show);
        component.setAlpha (sampleBrowserAlpha);
    };

    for (auto* component : std::initializer_list<juce::Component*> {
             &browserTitleLabel, &browserPathBar, &browserBackButton, &browserUpButton, &browserPlacesButton,
             &browserPreviewButton, &browserAddSelectedButton, &browserAddAllButton, &browserRemoveButton,
             &browserClearButton, &browserBinLabel, &browserLoadBinButton, &browserCancelButton })
        apply (*component);

    for (auto& list : browserColumnLists)
        apply (*list);

    apply (*browserBinList);
}

void NewProjectAudioProcessorEditor::followInstanceLinkListVisibility()
{
    instanceLinkList->setVisible (instanceLinkListVisible);

    if (instanceLinkListVisible && instanceLinkList->getAlpha() < 1.0f)
        instanceLinkList->setAlpha (1.0f);
}
