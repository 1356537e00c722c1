/*
 * Sets up the plugin, runs its audio callback and gives the editor its status. prepareToPlay()
 * turns times into sample counts and sizes the buffers; processBlock() then either captures
 * (armed) or measures levels, learns noise floors and feeds the display, before it silences the
 * output and adds the preview. Other threads steer the callback through flags and counters: a
 * capture reset, for example, is requested with captureResetPending and carried out at the start
 * of the next block. getStatus() collects the state for display and consumes the input peak.
 */
#include "PluginProcessor.h"
#include "PluginEditor.h"
#include "BackgroundExport.h"
#include "AtomicMaximum.h"
#include "TakeJournal.h"
#include <cmath>

namespace
{
// Sample windows round halves to even, with the rate taken in single precision.
int windowSamples (double sampleRate, double seconds)
{
    // nearbyint() rounds a half to the even neighbour in the default rounding mode: 5 ms at 44100
    // Hz are 220.5 samples and become 220. The lower limit of 1 keeps countdowns and divisors
    // above zero.
    const auto rate = (double) (float) sampleRate;
    return std::max (1, (int) std::nearbyint (rate * seconds));
}
} // namespace

//==============================================================================
TovaruautosamplerAudioProcessor::TovaruautosamplerAudioProcessor()
    : AudioProcessor (BusesProperties().withInput ("Input", juce::AudioChannelSet::stereo(), true)
                                       .withOutput ("Output", juce::AudioChannelSet::stereo(), true))
{
    for (int slot = 0; slot < numSlots; ++slot)
    {
        slots[(size_t) slot] = makeDefaultSlotSettings (slot);
        slotInputPeaks[slot] = 0.0f;
        noiseFloorDb[slot] = -80.0f;
        noiseFloorLearned[slot] = false;
    }

    for (int channel = 0; channel < maxDeviceInputs; ++channel)
        inputChannelMap[channel] = channel;

    for (auto& row : cellTakeIndex)
        for (auto& cell : row)
            cell = -1;

    auto initialNames = std::make_unique<SlotNameSet>();
    for (int slot = 0; slot < numSlots; ++slot)
        initialNames->names[(size_t) slot] = slots[(size_t) slot].name;
    // liveSlotNames owns the set and the atomic holds a plain pointer to it, so the pointer is
    // published only after the names are filled in.
    liveSlotNames = std::move (initialNames);
    publishedSlotNames.store (liveSlotNames.get());

    // With the space reserved, adding takes up to maxTakes does not reallocate the vector.
    takes.reserve ((size_t) maxTakes);
    resetDisplayHistory();

   #if JUCE_WINDOWS
    // MinGW's thread library allocates a statically initialised mutex on its first lock: done
    // here, so the audio thread's first callback does not allocate.
    { const std::lock_guard<std::mutex> takesLock (takesMutex); }
    { const std::lock_guard<std::mutex> previewLock (previewMutex); }
   #endif
}

TovaruautosamplerAudioProcessor::~TovaruautosamplerAudioProcessor()
{
    recoveryJournal = nullptr;
    publishedSlotNames.store (nullptr);
}

//==============================================================================
const juce::String TovaruautosamplerAudioProcessor::getName() const      { return "Zolvadeck"; }
double TovaruautosamplerAudioProcessor::getTailLengthSeconds() const     { return 0.0; }
bool TovaruautosamplerAudioProcessor::acceptsMidi() const                { return false; }
bool TovaruautosamplerAudioProcessor::producesMidi() const               { return false; }
bool TovaruautosamplerAudioProcessor::hasEditor() const                  { return true; }
// Some hosts do not cope with a plugin that reports zero programs, so one unnamed program is
// reported.
int TovaruautosamplerAudioProcessor::getNumPrograms()                    { return 1; }
int TovaruautosamplerAudioProcessor::getCurrentProgram()                 { return 0; }
void TovaruautosamplerAudioProcessor::setCurrentProgram (int)            {}
const juce::String TovaruautosamplerAudioProcessor::getProgramName (int) { return {}; }
void TovaruautosamplerAudioProcessor::changeProgramName (int, const juce::String&) {}

juce::AudioProcessorEditor* TovaruautosamplerAudioProcessor::createEditor()
{
    return new TovaruautosamplerAudioProcessorEditor (*this);
}

bool TovaruautosamplerAudioProcessor::isBusesLayoutSupported (const BusesLayout& layouts) const
{
    const auto outputs = layouts.getMainOutputChannels();
    const auto inputs = layouts.getMainInputChannels();
    // The input needs at least one channel; the output may be absent, mono or stereo.
    return outputs >= 0 && outputs <= 2 && inputs >= 1 && inputs <= maxDeviceInputs;
}

//==============================================================================
void TovaruautosamplerAudioProcessor::prepareToPlay (double sampleRate, int)
{
    currentSampleRate = sampleRate > 0.0 ? sampleRate : 44100.0;
    captureChannels = std::max (1, getChannelLayout().totalChannels);

    // Room for five seconds: 240000 frames at 48 kHz.
    captureCapacity = (int) std::nearbyint ((double) (float) currentSampleRate * 5.0);
    preRollLength = windowSamples (currentSampleRate, 0.005);
    minTakeLength = windowSamples (currentSampleRate, 0.03);
    endHoldLength = windowSamples (currentSampleRate, 0.15);
    displayDecimation = windowSamples (currentSampleRate, 0.005);
    previewDisplayHold = windowSamples (currentSampleRate, 0.18);
    previewFadeLength = windowSamples (currentSampleRate, 0.005);
    learnDuration = windowSamples (currentSampleRate, 5.0);
    learnWindowLength = windowSamples (currentSampleRate, 0.05);
    // Decay per sample for a time constant of 18 ms: about 0.99884 at 48 kHz.
    snrSmoothingCoeff = std::exp (-1.0f / (0.018f * (float) currentSampleRate));
    previewDisplayCountdown = 0;
    displayAccumulator = 0.0f;

    // Both buffers are sized for maxCaptureChannels here, where allocating is allowed, and not in
    // the callback. The last argument keeps an allocation that is already large enough.
    captureBuffer.setSize (maxCaptureChannels, captureCapacity, false, false, true);
    preRollBuffer.setSize (maxCaptureChannels, preRollLength, false, false, true);

    // The device is stopped here, so the device-side state can be reset directly.
    captureResetPending = false;
    resetCaptureBuffers();
    captureBuffer.clear();
}

void TovaruautosamplerAudioProcessor::releaseResources()
{
    resetCaptureState();
}

//==============================================================================
void TovaruautosamplerAudioProcessor::processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer&)
{
    juce::ScopedNoDenormals noDenormals;
    blockSlotNameGeneration = loadSlotNames().generation;
    applyPendingCaptureReset();

    const auto numInputChannels = getTotalNumInputChannels();
    const auto numOutputChannels = getTotalNumOutputChannels();
    const auto bufferChannels = buffer.getNumChannels();
    const auto numSamples = buffer.getNumSamples();

    // JUCE does not clear output channels that have no matching input, so they can hold leftovers.
    for (int channel = numInputChannels; channel < std::min (numOutputChannels, bufferChannels); ++channel)
        buffer.clear (channel, 0, numSamples);

    if (armed.load())
    {
        processArmedBlock (buffer, numInputChannels);
    }
    else
    {
        const auto readable = std::min (numInputChannels, bufferChannels);
        float blockPeak = 0.0f;
        for (int channel = 0; channel < readable; ++channel)
            blockPeak = std::max (blockPeak, buffer.getMagnitude (channel, 0, numSamples));
        raiseAtomicMaximum (inputPeak, blockPeak);
        raiseSlotPeaks (buffer, numInputChannels);

        // Disarming in the middle of a take leaves captureActive set; the unfinished take is
        // dropped here.
        if (captureActive)
            resetCaptureBuffers();

        processNoiseLearning (buffer, numInputChannels);
        pushInputDisplay (buffer, numInputChannels);
    }

    // Input and output share the buffer, so it is cleared only after the analysis has read it. The
    // input is not passed through; only the preview is mixed in afterwards.
    for (int channel = 0; channel < std::min (bufferChannels, numOutputChannels); ++channel)
        buffer.clear (channel, 0, numSamples);

    if (! muteOutput.load())
        mixPreviewIntoOutput (buffer, numOutputChannels);

    reportSlotNamesInUse();
}

//==============================================================================
void TovaruautosamplerAudioProcessor::resetCaptureState()
{
    // The flags the editor shows change at once; the capture buffers belong to
    // the device thread, which clears them before its next block.
    capturing = false;
    hitReArmed = false;
    // A preview trace stays on the display; only one from the input is wiped.
    if (! displayFromPreview.load())
        resetDisplayHistory();
    captureResetPending = true;
}

void TovaruautosamplerAudioProcessor::applyPendingCaptureReset() noexcept
{
    // exchange() clears the flag before the work, so a request that arrives during the reset is
    // kept for the next block.
    if (captureResetPending.exchange (false))
        resetCaptureBuffers();
}

// Start and stop share this reset, so a take begins with length, hold and smoothing at zero.
// captureActive is what processBlock() tests, while capturing is the flag that getStatus()
// reports.
void TovaruautosamplerAudioProcessor::setCaptureRunning (bool running) noexcept
{
    captureActive = running;
    capturing = running;
    hitReArmed = false;
    captureLength = 0;
    endHoldCountdown = 0;
    onsetIndex = 0;
    smoothedSnr = 0.0f;
}

void TovaruautosamplerAudioProcessor::resetCaptureBuffers() noexcept
{
    setCaptureRunning (false);
    preRollWriteIndex = 0;
    releaseCaptureLayoutNames();

    if (! displayFromPreview.load())
        resetDisplayHistory();

    // Frames of the capture buffer are always written before they are read, so
    // only the pre-roll ring (read as it stands when a take starts) is cleared.
    preRollBuffer.clear();
}

void TovaruautosamplerAudioProcessor::resetToDefaults()
{
    armed = false;
    clearAllTakes();
    setGridSize (maxColumns, maxRows);
    retriggerMs = 70;
    uiScalePreset = 0;

    learnRequestSlot = -1;
    // The epoch goes up before the floors are forgotten, as in resetNoiseFloors(), so that a pass
    // finishing on the device thread discards its result.
    ++noiseFloorEpoch;
    learnSamplesRemaining = 0;
    learnSlotMask = 0;
    learningSlot = -1;

    for (int slot = 0; slot < numSlots; ++slot)
    {
        slots[(size_t) slot] = makeDefaultSlotSettings (slot);
        forgetNoiseFloor (slot);
        slotInputPeaks[slot] = 0.0f;
    }
    publishSlotNames();

    requestedLeadSlot = 0;
    leadSlot = 0;
    inputPeak = 0.0f;
    selectedSlot = 0;
    // Also wipes a preview trace, which resetCaptureState() alone would leave.
    resetDisplayHistory();
    resetCaptureState();
}

//==============================================================================
TovaruautosamplerAudioProcessor::Status TovaruautosamplerAudioProcessor::getStatus()
{
    freeRetiredSlotNames();

    Status status;
    status.armed = armed.load();
    status.gridFull = gridFull.load();
    status.capturing = capturing.load();
    status.columns = columns.load();
    status.rows = rows.load();
    status.cellCount = status.rows * status.columns;
    status.droppedTakes = droppedTakes.load();
    // Reading the peak sets it back to 0, so each call gives the maximum since the one before. A
    // second regular caller would take part of the peaks away from the first.
    status.inputPeakDb = levelToDb (inputPeak.exchange (0.0f));

    const std::lock_guard<std::mutex> lock (takesMutex);
    status.takeCount = (int) takes.size();
    status.filledCells = countFilledCells();
    status.allLearned = allActiveSlotsLearned();
    status.readyForHit = status.armed && ! status.capturing && ! status.gridFull
                         && status.filledCells < status.cellCount
                         && getChannelLayout().totalChannels > 0 && status.allLearned;

    if (status.readyForHit)
    {
        // Cells count up column by column: with 4 rows and 9 filled cells the next is column 2,
        // row 1. readyForHit requires fewer filled cells than cells in the grid, so rows cannot be
        // 0 in this division.
        status.nextColumn = status.filledCells / status.rows;
        status.nextRow = status.filledCells % status.rows;
        if (status.nextColumn >= status.columns)
        {
            status.nextColumn = status.nextRow = -1;
            status.readyForHit = false;
        }
    }
    return status;
}

//==============================================================================
juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    return new TovaruautosamplerAudioProcessor();
}
