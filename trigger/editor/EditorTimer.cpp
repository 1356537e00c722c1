#include "PluginEditor.h"
#include "view/FadeStep.h"

// The 16 ms tick, the editor's only clock: every fade, hover amount, toast,
// meter value and flash advances here, and each step repaints only the area
// whose drawing it changed; a tick that changed nothing drawn repaints nothing.
// The pointer is read once a tick. Fades, toasts and tooltips step by a fixed
// 1/60 s; only the meters use the measured time between ticks.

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

    followFileJobs();
    refreshInstanceLinkList();
    if (instanceLinkListVisible)
        layoutInstanceLinkList();

    stepMeters();

    const auto mouse = readPointerForTick();
    updateTooltip (fixedTickSeconds, mouse);
    updateBrowserHover (mouse);
    followFavouritesRevision();
    stepStatusToast (matrixToast, matrixArea);
    stepStatusToast (browserToast, binPanelArea);
    updateAltOverMatrix (mouse);

    const auto velocityRangeHovered = isVelocityRangeHovered (mouse);
    drainDisplayRing();
    followVelocityCurve();
    followIndicatorParameters();
    decayCellFlashes();
    repaintChangedFlashes();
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

    kestorpad::stepMeterReading (inputMeter, kestorpad::peakToMeterDb (inputPeak), dt);
    kestorpad::stepMeterReading (outputMeter, kestorpad::peakToMeterDb (outputPeak), dt);

    // The last small steps of a fall still move pixels, and a level resting on the floor none.
    const std::array<kestorpad::MeterLook, 2> looks { kestorpad::meterLook (inputMeter.levelDb, inputMeter.peakHoldDb),
                                                      kestorpad::meterLook (outputMeter.levelDb, outputMeter.peakHoldDb) };
    if (looks == shownMeterLooks)
        return;

    shownMeterLooks = looks;
    repaint (metersArea);
}

juce::Point<int> NewProjectAudioProcessorEditor::readPointerForTick()
{
    // Each read asks the window system and waits for its answer: everything in this tick that
    // needs the mouse or the modifiers shares one.
    const auto pointer = environment->readPointer();
    tickMousePosition = getLocalPoint (nullptr, pointer.screenPosition).toInt();
    tickModifiers = pointer.modifiers;
    return tickMousePosition;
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
    const auto alt = matrixArea.contains (mouse) && tickModifiers.isAltDown();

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

void NewProjectAudioProcessorEditor::drainDisplayRing()
{
    const auto dims = audioProcessor.getMatrixDimensions();
    const auto drained = audioProcessor.displayRing.drain (drainedFrames.data(), (int) drainedFrames.size());

    if (drained > 0)
    {
        const auto columnsBefore = scopeTriggerColumns.size();
        resizeScopeHistory (scopeArea.getWidth());
        updateVelocityRangeLayers();
        auto scopeChanged = scopeTriggerColumns.size() != columnsBefore;

        for (int i = 0; i < drained; ++i)
        {
            scopeChanged = addScopeFrame (drainedFrames[(size_t) i]) || scopeChanged;
            flashCellForFrame (drainedFrames[(size_t) i], dims.layers);
        }

        if (scopeChanged)
            repaint (scopeArea);
    }

    if (dims.layers != matrixLayerCount || dims.roundRobins != matrixRoundRobinCount)
    {
        matrixLayerCount = dims.layers;
        matrixRoundRobinCount = dims.roundRobins;
        repaint (matrixArea);
    }
}

void NewProjectAudioProcessorEditor::followVelocityCurve()
{
    const auto curve = juce::jlimit (-1.0f, 1.0f, velocityCurveValue->load());

    if (curve == lastVelocityCurve)
        return;

    lastVelocityCurve = curve;
    repaint (velocityCurveArea.expanded (scaled (4)));
    repaint (matrixArea);
}

void NewProjectAudioProcessorEditor::decayCellFlashes()
{
    for (auto& flash : cellFlash)
        if (flash > 0.0f)
            flash = juce::jmax (0.0f, flash - flashDecayPerTick);
}

void NewProjectAudioProcessorEditor::repaintChangedFlashes()
{
    // A flash lights and fades one cell: only that cell and its glow are drawn anew.
    const auto grid = getMatrixGrid();

    for (size_t i = 0; i < cellFlash.size(); ++i)
    {
        if (cellFlash[i] == shownCellFlash[i])
            continue;

        shownCellFlash[i] = cellFlash[i];
        const auto layer = (int) i % kestorpad::matrixLayerCount;
        const auto roundRobin = (int) i / kestorpad::matrixLayerCount;
        repaint (kestorpad::MatrixPainter::getFlashArea (grid, getUiScale(), layer, roundRobin));
    }
}

void NewProjectAudioProcessorEditor::followWaveformOverview()
{
    const auto points = audioProcessor.getWaveformOverview (waveformReadings.data(), waveformPointCapacity);
    const auto readingsEnd = waveformReadings.begin() + juce::jlimit (0, waveformPointCapacity, points);

    // Another sample can bring as many points as the last one: the points are compared too.
    if (points == waveformPointCount && std::equal (waveformReadings.begin(), readingsEnd, waveformPreview.begin()))
        return;

    std::copy (waveformReadings.begin(), readingsEnd, waveformPreview.begin());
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
