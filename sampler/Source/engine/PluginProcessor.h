#pragma once
#include <juce_audio_processors/juce_audio_processors.h>
#include <array>
#include <atomic>
#include <functional>
#include <limits>
#include <memory>
#include <mutex>
#include <vector>
#include "RelaxedValue.h"

struct ExportJob;
class BackgroundExport;
namespace zolvadeck::recovery { class TakeJournal; }

// Zolvadeck's auto-sampler engine. The device thread runs processBlock; every
// other member function runs on the message thread. Members that both threads
// use are atomics (or RelaxedValue fields, read and written whole). A started
// export writes its files on a thread of its own (BackgroundExport), from a
// snapshot that shares the takes' audio and touches nothing else here.
class TovaruautosamplerAudioProcessor : public juce::AudioProcessor
{
public:
    static constexpr int numSlots = 5;
    static constexpr int maxColumns = 12;
    static constexpr int maxRows = 5;
    static constexpr int maxTakes = 60;
    static constexpr int maxCaptureChannels = 10;
    static constexpr int maxDeviceInputs = 16;
    static constexpr int displayHistoryLength = 192;
    static constexpr int maxLearnWindows = 128;

    //==============================================================================
    // Value records

    // One slot's settings. The editor writes enabled, solo, muted and
    // outputGainDb directly. `name` belongs to the message thread: whoever
    // changes it calls publishSlotNames() so the device thread sees the change.
    struct SlotSettings
    {
        RelaxedValue<bool> enabled { true };
        RelaxedValue<bool> solo { false };
        RelaxedValue<bool> muted { false };
        RelaxedValue<bool> stereo { false };
        RelaxedValue<int> input { -1 };
        RelaxedValue<float> gainDb { 0.0f };
        RelaxedValue<float> outputGainDb { 0.0f };
        juce::String name;
    };

    struct ChannelLayout
    {
        std::array<int, numSlots> startChannel { { -1, -1, -1, -1, -1 } };
        std::array<int, numSlots> numChannels {};
        std::array<juce::String, numSlots> slotNames;
        int totalChannels = 0;
        int leadStartChannel = 0;
        int leadNumChannels = 1;
        int leadSlot = 0;
    };

    // One stored hit. The audio is shared and never changed once stored, so the
    // preview and the export can hold it without copying or locking.
    struct Take
    {
        std::shared_ptr<const juce::AudioBuffer<float>> audio;
        std::array<juce::String, numSlots> slotNames;
        std::array<int, numSlots> slotStartChannel { { -1, -1, -1, -1, -1 } };
        std::array<int, numSlots> slotNumChannels {};
        std::array<float, numSlots> slotPeak {};
        std::array<float, numSlots> slotRms {};
        float leadPeak = 0.0f;
        float leadRms = 0.0f;
        double sampleRate = 0.0;
        int sequence = 0;

        int getNumSamples() const noexcept  { return audio != nullptr ? audio->getNumSamples() : 0; }
        int getNumChannels() const noexcept { return audio != nullptr ? audio->getNumChannels() : 0; }
    };

    // A filled cell with its take, as copied under takesMutex for work done
    // without the lock (export).
    struct CellTake
    {
        int column = 0;
        int row = 0;
        Take take;
    };

    struct SlotInfo
    {
        bool hasInput = false, enabled = false, active = false, stereo = false;
        bool isLead = false, solo = false, muted = false;
        int input = -1;
        float gainDb = 0.0f, outputGainDb = 0.0f, inputPeakDb = -100.0f;
        juce::String name;
    };

    struct CellInfo
    {
        bool inGrid = false, hasAudio = false;
        float peak = 0.0f, rms = 0.0f;
        double sampleRate = 0.0;
        int lengthSamples = 0;
        double durationSeconds = 0.0;
    };

    struct Status
    {
        bool armed = false, gridFull = false, capturing = false, readyForHit = false, allLearned = false;
        int columns = 12, rows = 5, takeCount = 0, filledCells = 0, cellCount = 60, droppedTakes = 0;
        int nextColumn = -1, nextRow = -1;
        float inputPeakDb = -100.0f;
    };

    struct NoiseLearnStatus
    {
        bool learning = false;
        int slot = -1;
        int secondsLeft = 0;
        float progress = 0.0f;
        float floorDb = -80.0f;
        bool learned = false;
    };

    struct ExportStats
    {
        int written = 0, attempted = 0, cells = 0;
        // The system's reason for the first folder or file that could not be
        // written (for example "No space left on device"), or empty.
        juce::String firstFailure;
        // Takes outside the grid (a grid made smaller than the takes), and
        // slot recordings of takes left out because their slot is not active.
        int takesLeftOut = 0, slotRecordingsLeftOut = 0;
        // The files the export set out to write; cancelled when CANCEL
        // stopped it before the last of them was begun.
        int toWrite = 0;
        bool cancelled = false;
        // Of takesLeftOut, the takes stored while the files were written.
        int takesStoredMeanwhile = 0;
    };

    // What an export gives back: true only when at least one file was
    // attempted, every file was written and nothing stopped it; the result
    // text ("Exported 5 / 6 WAV files"); the counts.
    struct ExportResult
    {
        bool allWritten = false;
        juce::String message;
        ExportStats stats;
    };

    struct ExportProgress
    {
        int written = 0, toWrite = 0;
        bool running = false, cancelling = false;
    };

    //==============================================================================
    TovaruautosamplerAudioProcessor();
    ~TovaruautosamplerAudioProcessor() override;

    const juce::String getName() const override;
    void prepareToPlay (double sampleRate, int samplesPerBlock) override;
    void releaseResources() override;
    void processBlock (juce::AudioBuffer<float>&, juce::MidiBuffer&) override;
    using AudioProcessor::processBlock;
    double getTailLengthSeconds() const override;
    bool acceptsMidi() const override;
    bool producesMidi() const override;
    juce::AudioProcessorEditor* createEditor() override;
    bool hasEditor() const override;
    int getNumPrograms() override;
    int getCurrentProgram() override;
    void setCurrentProgram (int index) override;
    const juce::String getProgramName (int index) override;
    void changeProgramName (int index, const juce::String& newName) override;
    void getStateInformation (juce::MemoryBlock& destData) override;         // ProcessorState.cpp
    void setStateInformation (const void* data, int sizeInBytes) override;   // ProcessorState.cpp
    bool isBusesLayoutSupported (const BusesLayout& layouts) const override;

    //==============================================================================
    // Slots and routing (message thread)
    static juce::String getDefaultSlotName (int slot);
    static bool isLegacyDefaultSlotName (const juce::String& name, int slot);
    // Trimmed name; empty or legacy default names become the default name.
    static juce::String normaliseSlotName (const juce::String& name, int slot);
    static SlotSettings makeDefaultSlotSettings (int slot);

    void setSlotName (int slot, const juce::String& name);
    // Hands the current slots[].name values to the device thread.
    void publishSlotNames();
    void setSlotInput (int slot, int input, bool stereo);
    void setInputChannelMap (const juce::BigInteger& activeInputs);
    ChannelLayout getChannelLayout() const;
    int resolveLeadSlot (int requested) const;
    void setLeadSlot (int slot);
    SlotInfo getSlotInfo (int slot) const;
    bool isSlotActive (int slot) const;

    // Level measures (either thread, no lock)
    float getSlotOutputGain (int slot) const;
    float getSlotNoiseFloorLinear (int slot) const;
    float measureFrameSnr (const float* frame, int frameChannels, const ChannelLayout& layout) const;
    float measureSampleSnr (const juce::AudioBuffer<float>& buffer, int sampleIndex, const ChannelLayout& layout) const;
    static float levelToDb (float linear);

    // Grid and settings
    void setGridSize (int newColumns, int newRows);
    void setRetriggerMs (int ms);

    // Noise floors
    bool allActiveSlotsLearned() const;
    void resetNoiseFloors();
    NoiseLearnStatus getNoiseLearnStatus (int slot) const;

    // Takes and cells
    void clearAllTakes();
    void clearSlotAudio (int slot);
    bool hasAnyTakes();
    CellInfo getCellInfo (int slot, int column, int row);
    Status getStatus();
    // Filled cells column by column, row by row, copied under takesMutex.
    std::vector<CellTake> snapshotFilledCells();
    bool previewCell (int column, int row, int slot);
    // replacesEarlierExport: the user chose to replace the folder, so WAVs of an
    // earlier export of the same base name that this one does not write go.
    // Writes on the calling thread.
    bool exportCellsToWav (const juce::File& folder, const juce::String& baseName, bool includeInactive,
                           juce::String& message, ExportStats* stats = nullptr,
                           bool replacesEarlierExport = false);                         // ProcessorExport.cpp
    // The same export written on a thread of its own; returns at once. The
    // cells are taken now; takes stored while it writes are left out (and
    // counted). An existing folder is replaced as by the chooser's question.
    // onFinished runs on the message thread once the last file is done,
    // unless the processor went first. False, and nothing starts, while an
    // export runs already.
    bool startExport (const juce::File& folder, const juce::String& baseName, bool includeInactive,
                      std::function<void (const ExportResult&)> onFinished);          // ProcessorExport.cpp
    // Test seam: what writes one file of an export (any thread but the device's);
    // by default a 24-bit WAV through a temporary file. Set before an export starts.
    using ExportFileWriter = std::function<juce::Result (const juce::File&, const juce::AudioBuffer<float>& source,
                                                         int startChannel, int numChannels, float gain,
                                                         double sampleRate)>;
    void setExportFileWriterForTesting (ExportFileWriter);
    // Stops the running export once its current file is done.
    void cancelExport();
    // From startExport until onFinished has run.
    bool isExportRunning() const;
    ExportProgress getExportProgress() const;

    // Puts takes read back from a recovery journal after those stored, in
    // their order, as unexported takes (message thread).
    void restoreRecoveredTakes (std::vector<Take> recovered);

    // Crash recovery (ProcessorRecovery.cpp, message thread): the journal of
    // this program's takes, started by the standalone program only.
    void startRecoveryJournal (const juce::File& recoveryFolder);
    zolvadeck::recovery::TakeJournal* getRecoveryJournal() const noexcept { return recoveryJournal.get(); }
    // The program ends cleanly: its journal is removed.
    void endRecoveryJournalCleanly();

    // Starting over
    void resetCaptureState();
    void resetToDefaults();
    std::unique_ptr<juce::XmlElement> createStateXml() const;                   // ProcessorState.cpp
    bool restoreStateFromXml (const juce::XmlElement& element);                  // ProcessorState.cpp

    //==============================================================================
    // Members shared with the editor and the device thread

    std::atomic<bool> armed { false };
    std::atomic<bool> gridFull { false };
    std::atomic<bool> capturing { false };
    std::atomic<bool> hitReArmed { false };
    std::atomic<bool> muteOutput { false };
    std::atomic<int> columns { maxColumns };
    std::atomic<int> rows { maxRows };
    std::atomic<int> filledCells { 0 };
    std::atomic<int> retriggerMs { 70 };
    std::atomic<int> droppedTakes { 0 };
    std::atomic<float> inputPeak { 0.0f };
    std::atomic<float> slotInputPeaks[numSlots] {};
    std::atomic<float> noiseFloorDb[numSlots] {};
    std::atomic<bool> noiseFloorLearned[numSlots] {};
    std::array<SlotSettings, numSlots> slots;
    RelaxedValue<int> inputChannelMap[maxDeviceInputs];
    std::atomic<int> requestedLeadSlot { 0 };
    std::atomic<int> leadSlot { 0 };
    std::atomic<int> uiScalePreset { 0 };
    std::atomic<bool> hasUnexportedTakes { false };
    // Set while the only audio not exported is that of slots an export left
    // out as inactive (the quit and new-session questions say so).
    std::atomic<bool> onlyInactiveSlotAudioUnexported { false };
    std::atomic<int> selectedSlot { 0 };
    std::atomic<int> displayWriteIndex { 0 };
    std::atomic<int> displayLastIndex { -1 };
    std::atomic<int> displaySlot { 0 };
    std::atomic<bool> displayActive { false };
    std::atomic<bool> displayFromPreview { false };
    std::atomic<float> displayHistory[displayHistoryLength] {};
    std::atomic<int> learnRequestSlot { -1 };
    std::atomic<int> learningSlot { -1 };
    std::atomic<int> learnSlotMask { 0 };
    std::atomic<int> learnSamplesRemaining { 0 };

    // Guards takes, cellTakeIndex, filledCells (as a consistent count) and nextSequence.
    std::mutex takesMutex;
    // Bumped under takesMutex by every change of `takes`, so the recovery
    // journal notices changes without taking the lock.
    std::atomic<juce::uint32> takesChangeCount { 0 };
    std::vector<Take> takes;
    int cellTakeIndex[maxRows][maxColumns];

    // Guards the preview buffers and fadeOutPosition / fadeOutLength.
    std::mutex previewMutex;
    juce::AudioBuffer<float> previewBuffer, previewDisplayBuffer, previewFadeOutBuffer;
    std::atomic<int> previewPosition { -1 };
    std::atomic<int> previewDisplaySlot { -1 };
    int fadeOutPosition = -1;
    int fadeOutLength = 0;

    // Set by prepareToPlay (while the device is stopped), read by both threads.
    double currentSampleRate = 44100.0;
    int captureCapacity = 0;
    int preRollLength = 1;
    int minTakeLength = 1;
    int endHoldLength = 1;
    int displayDecimation = 1;
    int previewDisplayHold = 1;
    int previewFadeLength = 1;
    int learnDuration = 1;
    int learnWindowLength = 1;
    float snrSmoothingCoeff = 0.0f;

    std::atomic<int> displayCountdown { 1 };
    std::atomic<int> previewDisplayCountdown { 0 };
    std::atomic<float> displayAccumulator { 0.0f };

    void resetDisplayHistory();

private:
    //==============================================================================
    // Immutable copy of the five slot names for the device thread. The message
    // thread swaps it through an atomic raw pointer and frees an old copy only
    // once the device thread reports that it no longer uses that generation.
    struct SlotNameSet
    {
        std::array<juce::String, numSlots> names;
        juce::int64 generation = 0;
    };

    const SlotNameSet& loadSlotNames() const noexcept;
    void freeRetiredSlotNames();
    void reportSlotNamesInUse() noexcept;
    void fillChannelRouting (ChannelLayout& layout) const noexcept;
    ChannelLayout makeChannelLayout (const SlotNameSet& names) const;

    // Device thread: capture (TakeCapture.cpp)
    void processArmedBlock (juce::AudioBuffer<float>& buffer, int numInputChannels);
    void startTake();
    void writeTakeFrame (const float* frame, int frameChannels, float leadPeak, float maxPeak);
    void finishTake();
    void pushFrameDisplay (const float* frame, int frameChannels, float leadPeak);
    void writePreRollFrame (const float* frame, int frameChannels) noexcept;
    void applyPendingCaptureReset() noexcept;
    void resetCaptureBuffers() noexcept;
    /** Starts or stops a capture with its counters, re-arm flag and SNR cleared. */
    void setCaptureRunning (bool running) noexcept;
    void raiseSlotPeaks (const juce::AudioBuffer<float>& buffer, int numInputChannels) noexcept;
    float readSlotChannel (const juce::AudioBuffer<float>& buffer, int numInputChannels,
                           int slot, int k, int sample, bool& hasData) const noexcept;

    // Device thread: trimming and storing (TakeTrimming.cpp)
    void storeTake (const juce::AudioBuffer<float>& buffer, int length, int onset);
    juce::AudioBuffer<float> trimTake (const juce::AudioBuffer<float>& buffer, int length, int onset,
                                       float& leadPeak, float& leadRms) const;

    // Export (ProcessorExport.cpp), message thread
    ExportJob makeExportJob (const juce::File& folder, const juce::String& baseName, bool includeInactive);
    ExportResult finishExport (const ExportJob&, const ExportStats& written, bool folderFailed);

    // Grid (TakeGrid.cpp); caller holds takesMutex
    void rebuildCellMap();
    int countFilledCells() const noexcept;
    static bool takeLoudnessLess (const Take& a, const Take& b) noexcept;
    void stopPreviewAndEmptyBuffers();
    bool isGridFullLocked() const noexcept;
    void applyGridFullTestLocked() noexcept;
    void emptyPreviewLocked() noexcept;
    void releaseCaptureLayoutNames() noexcept;

    // Noise-floor learning (NoiseFloorLearning.cpp), device thread
    void beginNoiseLearningIfRequested();
    void processNoiseLearning (const juce::AudioBuffer<float>& buffer, int numInputChannels);
    void feedNoiseLearningSample (const juce::AudioBuffer<float>& buffer, int numInputChannels, int sample);
    void accumulateNoiseSample (int slot, float value) noexcept;
    void finishNoiseLearning();
    void resetNoiseAccumulators() noexcept;
    void forgetNoiseFloor (int slot) noexcept;

    // Display history (DisplayHistory.cpp), device thread
    void pushDisplayPeak (float value, int slot, bool fromPreview) noexcept;
    void pushInputDisplay (const juce::AudioBuffer<float>& buffer, int numInputChannels) noexcept;

    // Preview (CellPreview.cpp), device thread
    void mixPreviewIntoOutput (juce::AudioBuffer<float>& buffer, int numOutputChannels);

    //==============================================================================
    // Device-thread capture state
    int captureChannels = 1;
    std::atomic<int> endHoldCountdown { 0 };
    int learnWindowSampleCount[numSlots] {};
    int learnWindowCount[numSlots] {};
    int captureLength = 0;
    int preRollWriteIndex = 0;
    int nextSequence = 0;   // guarded by takesMutex
    int onsetIndex = 0;
    ChannelLayout captureLayout;
    juce::int64 captureLayoutNameGeneration = std::numeric_limits<juce::int64>::max();
    float smoothedSnr = 0.0f;
    double learnSums[numSlots] {};
    float learnWindows[numSlots][maxLearnWindows] {};
    bool captureActive = false;
    juce::AudioBuffer<float> captureBuffer;
    juce::AudioBuffer<float> preRollBuffer;

    // A message-thread resetCaptureState leaves the device-owned part of the
    // reset to the device thread, which does it at the start of its next block.
    std::atomic<bool> captureResetPending { false };
    // Bumped by every forgetting of floors, so a learning pass that finishes
    // while the message thread resets does not bring stale floors back.
    std::atomic<int> noiseFloorEpoch { 0 };
    int learnPassEpoch = 0;

    std::atomic<const SlotNameSet*> publishedSlotNames { nullptr };
    std::unique_ptr<const SlotNameSet> liveSlotNames;
    std::vector<std::unique_ptr<const SlotNameSet>> retiredSlotNames;
    juce::int64 nextSlotNameGeneration = 1;
    juce::int64 blockSlotNameGeneration = 0;   // device thread: names loaded this block
    std::atomic<juce::int64> slotNameGenerationInUse { 0 };

    ExportFileWriter exportFileWriter;
    // Near the end, so it goes early, stopping a running export after its current file.
    std::unique_ptr<BackgroundExport> backgroundExport;
    // Last, so it stops first: its thread reads the takes.
    std::unique_ptr<zolvadeck::recovery::TakeJournal> recoveryJournal;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TovaruautosamplerAudioProcessor)
};
