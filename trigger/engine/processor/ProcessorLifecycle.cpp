/*
 * Builds and tears down the processor, and answers the host's questions about names, programs, bus
 * layouts and the editor. Construction goes from parameters and filters to the link identity and
 * the debug log, and starts the timer last; destruction begins by stopping it. In between, the
 * timer flushes the log and frees retired buffers. The count of open editors decides whether the
 * audio thread feeds the display.
 */
#include "PluginProcessor.h"
#include "link/InstanceIdentity.h"
#include "PluginEditor.h"
#include "UiSettings.h"

NewProjectAudioProcessor::NewProjectAudioProcessor()
    : AudioProcessor (BusesProperties()
                          .withInput ("Input", juce::AudioChannelSet::stereo(), true)
                          .withInput ("Sidechain", juce::AudioChannelSet::stereo(), false)
                          .withOutput ("Output", juce::AudioChannelSet::stereo(), true)),
      apvts (*this, nullptr, "PARAMETERS", createParameterLayout())
{
    parameters.bind (apvts);

    for (int slot = 0; slot < numSlots; ++slot)
    {
        velocityRangeStart[(size_t) slot].store (0.0f);
        velocityRangeEnd[(size_t) slot].store (1.0f);
        slotMuted[(size_t) slot].store (false);
    }

    // Second-order filters and a time table from the start, so processing before
    // a preparation never meets a filter whose state is sized for another order.
    prepareFilters();
    updateTimeConstants();

    initialiseInstanceIdentity();
    loadUiScaleFromSettings();
    openDetectionDebugLog();
    // Comes last, so the first callback finds the log already opened.
    startTimer (timerIntervalMs);
}

NewProjectAudioProcessor::~NewProjectAudioProcessor()
{
    // Must come before the log is closed, because the timer callback writes to it.
    stopTimer();
    closeDetectionDebugLog();

    if (instanceLinkSlot >= 0)
        releaseInstanceLinkEntry();
}

void NewProjectAudioProcessor::initialiseInstanceIdentity()
{
    for (auto& id : linkedInstanceIds)
        id.store (0);

    linkedInstanceCount.store (0);
    // Taken before this instance has an entry; hasLinkedInstanceVanished measures later departures
    // against it.
    linkDeparturesBeforeConstruction = linkRegistry.getDepartureCount();

    const auto id = linkRegistry.generateUniqueId();
    instanceId.store (id);

    {
        const std::lock_guard<std::mutex> lock (textMutex);
        instanceLinkName = instanceIdToLabel (id);
    }

    // The entry is claimed with the id and name stored above, so it comes after both. A negative
    // result means there is no entry, and the link functions check for that.
    instanceLinkSlot = claimInstanceLinkEntry();
}

void NewProjectAudioProcessor::loadUiScaleFromSettings()
{
    uiScalePreset.store (UiSettings::loadForNewInstance());
}

void NewProjectAudioProcessor::openDetectionDebugLog()
{
    debugLog.open();
}

void NewProjectAudioProcessor::flushDetectionDebugLog()
{
    debugLog.flush (blockCounter.load (std::memory_order_relaxed), (float) currentSampleRate.load());
}

void NewProjectAudioProcessor::closeDetectionDebugLog()
{
    debugLog.close (blockCounter.load (std::memory_order_relaxed), (float) currentSampleRate.load());
}

void NewProjectAudioProcessor::timerCallback()
{
    flushDetectionDebugLog();

    // Buffers the audio thread has let go of are freed here, off the audio thread.
    layerSets.collectRetired();
    filePreview.collectRetired();
}

void NewProjectAudioProcessor::releaseResources()
{
    // Only the log is written out; the history and filters stay allocated for the next
    // preparation.
    flushDetectionDebugLog();
}

//==============================================================================
const juce::String NewProjectAudioProcessor::getName() const { return "Kestorpad"; }
double NewProjectAudioProcessor::getTailLengthSeconds() const { return 0.0; }
bool NewProjectAudioProcessor::acceptsMidi() const { return false; }
bool NewProjectAudioProcessor::producesMidi() const { return false; }
bool NewProjectAudioProcessor::hasEditor() const { return true; }
// At least one program is reported, since some hosts cope badly with a count of 0.
int NewProjectAudioProcessor::getNumPrograms() { return 1; }
int NewProjectAudioProcessor::getCurrentProgram() { return 0; }
void NewProjectAudioProcessor::setCurrentProgram (int) {}
// The one program is the factory state; LV2 hosts list it as a preset, so it needs a name.
const juce::String NewProjectAudioProcessor::getProgramName (int) { return "Default"; }
void NewProjectAudioProcessor::changeProgramName (int, const juce::String&) {}

juce::AudioProcessorEditor* NewProjectAudioProcessor::createEditor()
{
    // The caller takes ownership of the editor and deletes it.
    return new NewProjectAudioProcessorEditor (*this);
}

void NewProjectAudioProcessor::editorOpened() noexcept
{
    // fetch_add returns the count before the call, so 0 means the first editor. Meters are not
    // updated while none is open, and the old peaks would otherwise show again.
    if (openEditorCount.fetch_add (1) == 0)
    {
        inputPeak.store (0.0f);
        outputPeak.store (0.0f);
    }
}

void NewProjectAudioProcessor::editorClosed() noexcept
{
    // A previous count of 1 or less means no editor remains. An extra close would leave -1, so the
    // count is put back to 0; from 2 it simply drops to 1.
    if (openEditorCount.fetch_sub (1) <= 1)
        openEditorCount.store (0);
}

bool NewProjectAudioProcessor::isBusesLayoutSupported (const BusesLayout& layouts) const
{
    const auto mono = juce::AudioChannelSet::mono();
    const auto stereo = juce::AudioChannelSet::stereo();
    const auto isMonoOrStereo = [&] (const juce::AudioChannelSet& set) { return set == mono || set == stereo; };

    const auto mainIn = layouts.getMainInputChannelSet();

    // Mono to mono and stereo to stereo pass; mono to stereo or a disabled main input is refused.
    if (! isMonoOrStereo (mainIn) || mainIn != layouts.getMainOutputChannelSet())
        return false;

    if (layouts.inputBuses.size() >= 2)
    {
        const auto sidechain = layouts.getChannelSet (true, 1);

        // The sidechain may be off, mono or stereo, whatever the width of the main bus.
        if (! sidechain.isDisabled() && ! isMonoOrStereo (sidechain))
            return false;
    }

    return true;
}

juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    // JUCE's plugin wrapper calls this for each new instance and owns the result.
    return new NewProjectAudioProcessor();
}
