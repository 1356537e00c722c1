#pragma once
#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_dsp/juce_dsp.h>
#include <array>
#include <atomic>
#include <mutex>
#include <optional>

#include "diagnostics/DetectionDebugLog.h"
#include "diagnostics/DetectionDisplayRing.h"
#include "detection/DetectorMath.h"
#include "files/CellPreviewRequest.h"
#include "files/FilePreview.h"
#include "firing/HitFiring.h"
#include "link/InstanceLinkRegistry.h"
#include "LayerSet.h"
#include "LayerSetPublisher.h"
#include "firing/MixChunk.h"
#include "MatrixCell.h"
#include "parameters/ParameterIds.h"
#include "firing/PendingHitQueue.h"
#include "firing/PendingHitStage.h"
#include "ProcessingContext.h"
#include "SampleLayer.h"
#include "SlotState.h"
#include "detection/TransientDetector.h"
#include "UiSettings.h"
#include "diagnostics/DetectorDebugRows.h"
#include "firing/Voice.h"
#include "SampleIntake.h"
#include "SamplePreparation.h"
#include "files/FileWorker.h"

/** Kestorpad's audio processor: one object per plug-in instance, owning the
    parameters, the look-ahead and detector state, the voices, the display ring
    and meters, the instance identity, the debug log and the sample library.

    Threads: processBlock runs on the host's audio thread and takes no lock,
    allocates nothing and waits on nothing. Everything else runs on the message
    thread or a host thread (preparation and state calls). Members shared with
    the audio thread are atomics read and written whole; text members that the
    host and message threads both write sit behind textMutex, which the audio
    thread never takes and which is never held while another lock is taken.

    The implementation is split by concern: ProcessorLifecycle.cpp,
    ParameterLayout.cpp, ProcessorPreparation.cpp, ProcessorBlock.cpp,
    ProcessorInputStage.cpp, ProcessorReset.cpp, ProcessorDisplay.cpp,
    ProcessorSharedText.cpp; the detector, hit firing, pending hits, instance
    link, sample library and plug-in state in their own files. */
class NewProjectAudioProcessor : public juce::AudioProcessor,
                                 private juce::Timer
{
public:
    // Records of the sample library and the voices
    using SampleLayer = kestorpad::SampleLayer;
    using MatrixCellInfo = kestorpad::MatrixCellInfo;
    using MatrixCell = kestorpad::MatrixCell;
    using SlotSnapshot = kestorpad::SlotSnapshot;
    using SlotState = kestorpad::SlotState;
    using VelocityLayer = kestorpad::VelocityLayer;
    using LayerSet = kestorpad::LayerSet;
    using Voice = kestorpad::Voice;
    using OnsetCandidate = ::OnsetCandidate;
    using DisplayFrame = ::DisplayFrame;
    using DebugSignalRow = ::DebugSignalRow;
    using DebugEvent = ::DebugEvent;

    static constexpr int numSlots = kestorpad::slotCount;
    static constexpr int numVoices = 32;
    static constexpr int historyCapacity = 8192;       // look-ahead and dry-delay ring length
    static constexpr int historyChannels = 2;          // the dry delay always has room for stereo
    static constexpr int maxLinkedInstances = 16;
    static constexpr int timerIntervalMs = 500;

    NewProjectAudioProcessor();
    ~NewProjectAudioProcessor() override;

    //==============================================================================
    // juce::AudioProcessor
    const juce::String getName() const override;
    void prepareToPlay (double sampleRate, int maximumExpectedSamplesPerBlock) override;
    void releaseResources() override;
    void processBlock (juce::AudioBuffer<float>&, juce::MidiBuffer&) override;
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
    void getStateInformation (juce::MemoryBlock& destData) override;
    void setStateInformation (const void* data, int sizeInBytes) override;
    bool isBusesLayoutSupported (const BusesLayout& layouts) const override;
    using juce::AudioProcessor::processBlock;

    //==============================================================================
    // Parameters
    static juce::AudioProcessorValueTreeState::ParameterLayout createParameterLayout();
    juce::AudioProcessorValueTreeState apvts;

    //==============================================================================
    // Latency
    /** The look-ahead for a Live Mode state and block size at currentSampleRate, 1..8192. */
    int computeLatencySamples (bool liveMode, int blockSize) const noexcept;

    /** Recomputes the per-rate coefficient and window table; nothing for a rate <= 0. */
    void updateTimeConstants() noexcept;

    int getLookAheadSamples() const noexcept { return latencySamples; }
    int getHistoryChannelCount() const noexcept { return historyBuffer.getNumChannels(); }

    //==============================================================================
    // Editor
    /** Called by the editor's constructor: counts it, and zeroes the meters for the first editor. */
    void editorOpened() noexcept;

    /** Called by the editor's destructor: the count never falls below 0. */
    void editorClosed() noexcept;

    std::atomic<int> openEditorCount { 0 };
    std::atomic<float> inputPeak { 0.0f };    // linear; the editor takes it by exchange with 0
    std::atomic<float> outputPeak { 0.0f };
    DetectionDisplayRing displayRing;

    //==============================================================================
    // Editor requests and per-slot controls, written by the message thread
    using PreviewCellRequest = kestorpad::CellPreviewRequest;

    std::atomic<int> activeSlot { 0 };
    PreviewCellRequest previewCellRequest;
    std::array<std::atomic<float>, numSlots> velocityRangeStart {};
    std::array<std::atomic<float>, numSlots> velocityRangeEnd {};
    std::array<std::atomic<bool>, numSlots> slotMuted {};
    std::atomic<bool> voiceResetRequested { false };
    FilePreview filePreview;

    //==============================================================================
    // Sample library
    /** Builds one immutable playback set per slot from its active grid and hands
        the four to the audio thread. Takes matrixMutex itself: never call it with the mutex held. */
    void rebuildLayerSets();

    /** Refreshes selectedSampleFiles from the active slot's loaded cells. Takes matrixMutex itself. */
    void publishActiveSlot();

    /** After a slot change: the next block silences all voices and the next hit
        starts from fresh round robins; a pending cell preview is cancelled. No lock. */
    void resetPlaybackState() noexcept;

    /** Voices, round robins and hit state, for the editor's display and for tests. */
    const kestorpad::HitFiring& getHitFiring() const noexcept { return hitFiring; }

    //==============================================================================
    // Sample library: slot operations (SlotOperations.cpp, SlotUndo.cpp,
    // MatrixQueries.cpp, SampleLibraryFunctions.cpp). A slot argument is clamped
    // to 0..3. Each operation takes matrixMutex itself: never call one with it held.
    // An operation that changes a slot tells the host once (notifyHostOfStateChange).
    using MatrixGrid = kestorpad::MatrixGrid;
    using CellPool = std::vector<MatrixCell>;
    struct MatrixDimensions { int layers = 0; int roundRobins = 0; };

    int getSlotMode (int slot);
    void setSlotMode (int slot, int mode);
    void setSlotPriority (int slot, int priority);
    void setSlotVelocityRange (int slot, float start, float end) noexcept;
    bool isSlotMuted (int slot) const noexcept;
    MatrixCellInfo getCell (int slot, int layer, int roundRobin);
    int countMissingCells (int slot);
    bool undoSlot (int slot);
    bool clearCell (int slot, int layer, int roundRobin);
    bool clearSlot (int slot);
    bool moveCell (int slot, int fromLayer, int fromRoundRobin, int toLayer, int toRoundRobin, bool copy);
    void requestCellPreview (int slot, int layer, int roundRobin);
    MatrixDimensions getMatrixDimensions();
    int getWaveformOverview (float* values, int maximumPoints) const;

    /** The end of every change, after matrixMutex is released: rebuildLayerSets,
        publishActiveSlot, resetPlaybackState. */
    void finishSlotChange();

    // Grid functions: the caller holds matrixMutex, or works on grids of its own.
    static void copyCells (MatrixGrid& target, const MatrixGrid& source);
    static void moveCells (MatrixGrid& target, MatrixGrid& source) noexcept;
    static bool hasMissingCells (const MatrixGrid& grid) noexcept;
    static std::vector<MatrixCell> collectOccupiedCells (const MatrixGrid& grid);
    static std::vector<juce::String> collectCellPaths (const MatrixGrid& grid);
    static MatrixGrid buildManualGrid (const MatrixGrid& oldManual, const MatrixGrid& automatic);

    // Distribution, file-name tags and message texts: no processor state, no lock.
    static bool distributeSamples (CellPool pool, int priority, MatrixGrid& target, juce::String* error);
    static bool setImportError (juce::String* error, const juce::String& message);
    static bool placeTaggedCell (MatrixCell cell, bool roundRobinPass, const std::vector<int>& distinctTags,
                                 MatrixGrid& work, juce::String* error);
    static int parseTagNumber (const juce::String& text, const juce::StringArray& keys);
    static bool validateBinTags (const juce::StringArray& acceptedFiles, int mode, juce::String* error);
    template <typename Report>
    static bool validateBinTags (const Report& report, int mode, juce::String* error) { return validateBinTags (report.acceptedFiles, mode, error); }
    static juce::String formatDuration (double seconds);
    static juce::String formatMegabytes (juce::int64 bytes);
    static juce::String formatFileCount (int count);
    static juce::String formatSkipReasons (int tooLong, int tooLarge, int unreadable, int unsupported, int skipped);
    template <typename Report>
    static juce::String formatSkipReasons (const Report& r)
    {
        return formatSkipReasons (r.tooLongCount, r.tooLargeCount, r.unreadableCount, r.unsupportedCount, r.skippedCount);
    }

    std::mutex matrixMutex;
    std::array<SlotState, numSlots> slots;
    kestorpad::LayerSetPublisher layerSets;    // the audio thread's only way to sample data
    std::atomic<bool> sampleAutoTrim { false };
    std::atomic<bool> sampleAutoPhase { true };
    std::atomic<bool> restoringState { false };

    /** Tells the host that the plug-in's own state (not a parameter) changed, so it marks the
        project modified and asks to save it. Nothing is sent while a saved state is being
        restored: that state is what the host already holds. Message thread. */
    void notifyHostOfStateChange();
    std::atomic<double> currentSampleRate { 44100.0 };
    std::atomic<int> uiScalePreset { 0 };       // this instance's copy; the settings file receives it

    // UI settings file and favourite folders, shared by every instance in the process.
    static juce::File getUiSettingsFile() { return UiSettings::getUiSettingsFile(); }
    static int getUiScalePreset() noexcept { return UiSettings::getUiScalePreset(); }
    static void loadFavouriteFoldersOnce (const juce::File& file) { UiSettings::loadFavouriteFoldersOnce (file); }
    static juce::uint64 getFavouriteFoldersChangeCount() noexcept { return UiSettings::getFavouriteFoldersChangeCount(); }
    void setUiScalePreset (int preset) { UiSettings::setUiScalePreset (uiScalePreset, preset); }
    void saveUiSettings() { UiSettings::saveUiSettings (uiScalePreset.load()); }
    juce::StringArray getFavouriteFolders() const { return UiSettings::getFavouriteFolders(); }
    bool isFavouriteFolder (const juce::String& path) const { return UiSettings::isFavouriteFolder (path); }
    bool toggleFavouriteFolder (const juce::String& path) { return UiSettings::toggleFavouriteFolder (path, uiScalePreset.load()); }
    bool toggleListedFavouriteFolder (const juce::String& path) { return UiSettings::toggleListedFavouriteFolder (path, uiScalePreset.load()); }

    juce::String getLastDirectory() const;
    void setLastDirectory (const juce::String& folder);
    juce::StringArray getSelectedSampleFiles() const;
    void setSelectedSampleFiles (const juce::StringArray& files);

    //==============================================================================
    // Sample library: sample intake (SampleFileScan.cpp, SampleDecoder.cpp,
    // SampleAnalysis.cpp, SampleIntakeMembers.cpp, AddSampleFiles.cpp,
    // RelinkSample.cpp, BrowserPreview.cpp). Message thread, or the host thread
    // for state restore and preparation. Operations that touch slots take
    // matrixMutex themselves: never call one with it held.
    using ImportReport = kestorpad::ImportReport;
    using RelinkTarget = kestorpad::RelinkTarget;
    using DecodeContext = kestorpad::DecodeContext;

    /** Header-only check of every path; reads currentSampleRate, no lock. */
    ImportReport scanSampleFiles (const juce::StringArray& files) const;

    /** The scan plus the active slot's layout pre-check; sets tagError when the files cannot be laid out. */
    ImportReport checkSampleFiles (const juce::StringArray& files);

    static void recordSkippedFile (ImportReport& report, const juce::String& text, int ImportReport::* reasonCounter);

    /** Validates, decodes and places files into the active slot (or replaces the
        relink target's missing cell) as one undoable change. True when the slot changed. */
    bool addSampleFiles (const juce::StringArray& files, ImportReport* report = nullptr, bool replace = false,
                         bool interactive = true, const RelinkTarget* relinkTarget = nullptr);

    /** addSampleFiles in two halves, so the editor can read files on the file worker and change
        the slot on the window thread: the first reads only atomics of the processor (any thread),
        the second places and commits what was read, reading no file (message thread). The
        editor checks refuseAddWhileCellsMissing itself before it starts an interactive add. */
    kestorpad::PreparedSamples prepareSampleFiles (const juce::StringArray& files,
                                                   const kestorpad::PreparationWatch& watch = {}) const;
    bool commitPreparedSamples (kestorpad::PreparedSamples&& prepared, ImportReport* report, bool replace,
                                const RelinkTarget* relinkTarget, bool tellHost, bool checkRememberedFolder);

    /** An interactive add into a slot with missing cells is refused ("Relink or remove ..."): true then. */
    bool refuseAddWhileCellsMissing (int requestedCount, ImportReport* report);

    /** The missing or unloaded cell of the slot's active grid a relink would replace, if it is one. */
    std::optional<RelinkTarget> findRelinkTarget (int slot, int layer, int roundRobin);

    /** Loads a replacement file for a missing or unloaded cell of the active grid. */
    bool relinkMissingCell (int slot, int layer, int roundRobin, const juce::String& file, ImportReport* report);

    /** Decodes one file at the host rate and hands it to the audio thread's browser preview. */
    bool loadBrowserPreview (const juce::String& path, juce::String* error = nullptr);

    /** The file half of loadBrowserPreview (any thread): the decoded audio, or null with the
        reason in error (empty when there is nothing to say). */
    static std::unique_ptr<FilePreview::Buffer> readBrowserPreview (const juce::String& path, double hostRate,
                                                                    juce::String* error);

    /** The one background thread of this instance's editor file work (see FileWorker). */
    kestorpad::FileWorker fileWorker;

    /** Decodes and analyses one file at currentSampleRate into the context's list. */
    bool decodeSampleFile (DecodeContext& context, const juce::String& path) const;

    static MatrixCell makeCellFromSample (SampleLayer&& sample, int source);
    static void relinkMatchingCells (MatrixGrid& grid, const RelinkTarget& target, const MatrixCell& cell);

    // Analysis of decoded audio: no processor state.
    static juce::AudioBuffer<float> resampleLinear (const juce::AudioBuffer<float>& audio, double sourceRate, double targetRate);
    static int findOnsetSample (const juce::AudioBuffer<float>& audio, float peak, double rate) noexcept;
    static float peakAcrossChannels (const juce::AudioBuffer<float>& audio, int frame) noexcept;
    static float measureWindowRms (const juce::AudioBuffer<float>& audio, int start, int length) noexcept;
    static float measureMaxWindowRms (const juce::AudioBuffer<float>& audio, int window, int span) noexcept;
    static bool detectPolarityFlip (const juce::AudioBuffer<float>& audio, int onset, double rate) noexcept;

    //==============================================================================
    // Plug-in state (PluginStateSave.cpp, PluginStateRestore.cpp,
    // MatrixStateRestore.cpp). Host or message thread; each takes matrixMutex
    // itself: never call one with it held.
    /** Resets all four slots and rebuilds them from a "matrixState" element;
        true when at least one cell came back. Called by setStateInformation. */
    bool restoreMatrixState (const juce::ValueTree& matrixState);

    /** Restores one grid from a "state" element; true when it held a cell. */
    bool restoreSlotCells (int slot, bool manual, const juce::ValueTree& state);

    //==============================================================================
    // Instance identity and link selection
    std::atomic<juce::uint64> instanceId { 0 };
    int instanceLinkSlot = -1;                  // claimed registry entry, -1 when none
    std::array<std::atomic<juce::uint64>, maxLinkedInstances> linkedInstanceIds {};
    std::atomic<int> linkedInstanceCount { 0 };

    /** The name, trimmed; the default label of the id when that leaves nothing. */
    juce::String getInstanceLinkName() const;

    /** Trims, keeps at most 24 characters, falls back to the default label. */
    void setInstanceLinkName (const juce::String& name);

    // Link selection and identity (ProcessorInstanceLink.cpp). Message or host thread.
    using LinkableInstance = ::LinkableInstance;

    /** The other registered instances, for the LINK list. */
    std::vector<LinkableInstance> getLinkableInstances() const;

    /** The selected partner ids in order, zeros skipped. */
    std::vector<juce::uint64> getLinkedInstanceIds() const;

    /** Keeps non-zero, distinct ids other than the own id, at most 16, in order. */
    void setLinkedInstanceIds (const std::vector<juce::uint64>& ids);
    void clearLinkedInstanceIds();

    /** True when an instance held the id at some time since this processor was built and
        none holds it now: a partner that was removed. A saved partner that has not been
        loaded yet (a project still loading) was never seen, so it is not vanished. */
    bool hasLinkedInstanceVanished (juce::uint64 id) const;

    /** State restore's id adoption. A saved id of 0 changes nothing. A saved id
        that another instance holds is replaced by a fresh one (regenerated).
        The id in force is stored here and in the own registry entry. */
    struct AdoptedInstanceId { juce::uint64 id = 0; bool regenerated = false; };
    AdoptedInstanceId adoptRestoredInstanceId (juce::uint64 savedId);

    int getInstanceLinkSlot() const noexcept { return instanceLinkSlot; }

    //==============================================================================
    // Debug log
    DetectionDebugLog debugLog;

protected:
    /** The one call of processBlock that may lock and allocate: the framework's
        latency notification, needed when Live Mode changes the look-ahead.
        Virtual so tests can account for it. */
    virtual void reportLatencyToHost (int samples);

private:
    //==============================================================================
    // Lifecycle (ProcessorLifecycle.cpp)
    void timerCallback() override;
    void initialiseInstanceIdentity();
    void loadUiScaleFromSettings();
    void openDetectionDebugLog();
    void flushDetectionDebugLog();
    void closeDetectionDebugLog();

    //==============================================================================
    // Preparation (ProcessorPreparation.cpp)
    void prepareHistory();
    void prepareInputGain();
    void prepareFilters();
    void prepareTransport() noexcept;
    static juce::uint32 makeRoundRobinSeed();

    //==============================================================================
    // Block frame (ProcessorBlock.cpp)
    void readTransport (BlockContext& block) noexcept;
    void followLiveMode() noexcept;
    void readChannels (juce::AudioBuffer<float>& buffer, BlockContext& block) noexcept;
    void readParameters (BlockContext& block) noexcept;
    void readLinkSelection (BlockContext& block) noexcept;                      // partner ids into the link block, then its prologue
    void updateInputFilters (const BlockContext& block) noexcept;
    void mixOutput (const BlockContext& block, int lastIndex, float* const* output, float& blockOutputPeak) noexcept;   // the chunk ending at lastIndex
    void advanceHistoryPosition() noexcept;

    //==============================================================================
    // Input stage and dry delay (ProcessorInputStage.cpp)
    void applyInputGain (const BlockContext& block, SampleFrame& frame, const float* const* input) noexcept;
    void runDryDelay (const BlockContext& block, SampleFrame& frame) noexcept;
    void advanceHistoryFill() noexcept;

    //==============================================================================
    // Engine reset (ProcessorReset.cpp)
    /** Audio thread: transport start, latency or Live Mode change. */
    void resetEngine() noexcept;
    void clearDryDelay() noexcept;
    void resetFilterStates() noexcept;

    //==============================================================================
    // Stages of the block loop and their resets, each defined in its stage's
    // own file. Audio-thread stages take no lock and allocate nothing.

    // Detector (front end rest, signals, onset detection, pending hits)
    void resetDetectorState() noexcept;                                        // prepare step 9 and engine reset: every marker
    void readDetectorBlockConstants (BlockContext& block) noexcept;            // prologue: tuning values, block constants
    void pruneOnsetCandidates (const BlockContext& block, SampleFrame& frame) noexcept;   // loop step 3
    void runDetectorFrontEnd (const BlockContext& block, SampleFrame& frame) noexcept;    // loop step 5: suppressor, sidechain key, filters, band peaks
    void runPendingHitStage (const BlockContext& block, SampleFrame& frame) noexcept;     // loop step 6
    void runDetectorDecisions (const BlockContext& block, SampleFrame& frame) noexcept;   // loop step 7

    // Hit firing and voices
    void preparePlaybackState (juce::uint32 roundRobinSeed) noexcept;          // prepare steps 10, 12, 13
    void resetPlaybackOnEngineReset() noexcept;                                // engine reset: voices, hit state, round robins
    void resetVoices() noexcept;                                               // prologue: voice-reset request
    void playRequestedCellPreview (const BlockContext& block) noexcept;        // prologue: cell preview request
    void advanceRoundRobinTimeout (const BlockContext& block) noexcept;        // loop step 4
    void beginWetChunk (const BlockContext& block, int firstIndex) noexcept;      // clears the chunk; voices render into it lazily
    void renderVoices (const BlockContext& block, int lastIndex) noexcept;        // loop step 8 at a chunk's end, only while anyLoaded
    void beginHitFiringBlock (const BlockContext& block) noexcept;             // prologue: parameters, round-robin reset request
    kestorpad::SlotControls readSlotControls() const noexcept;
    void showVoiceStart (int slot, const kestorpad::VoicePool::Started& started, juce::int64 timingSample) noexcept;
    void showFiredHit (const kestorpad::FiredHit& fired, juce::int64 timingSample) noexcept;

    // Pending hits (PendingHitStage.cpp). The detector's decision stage calls
    // retryPendingHitQueue before its front tracker and queueAcceptedHit for
    // every accepted onset, and passes hitFiring.getLastFireTimingSample().
    bool queuePendingHit (const BlockContext& block, const SampleFrame& frame, int32_t linkSerial) noexcept;
    void queueAcceptedHit (const BlockContext& block, const SampleFrame& frame, int32_t linkSerial) noexcept;
    void retryPendingHitQueue (const BlockContext& block, const SampleFrame& frame) noexcept;
    DetectorClock makePendingClock (const SampleFrame& frame) const noexcept;
    kestorpad::PendingHitQueue::Clock makeQueueClock (const BlockContext& block, const SampleFrame& frame) const noexcept;

    // Instance link registry (ProcessorInstanceLink.cpp)
    int claimInstanceLinkEntry();
    void releaseInstanceLinkEntry();
    void publishInstanceNameToRegistry();
    void resetLinkedHitHistory() noexcept;
    void raiseLinkedHitVelocity (int32_t linkSerial, float level) noexcept;
    bool isMaskedByLinkedHit (int64_t hostOnsetSample, float level) noexcept;
    void updateLinkedHitFlags (int32_t linkSerial, int setFlags, int clearFlags) noexcept;
    int32_t publishLinkedHit (int64_t hostOnsetSample, float velocity) noexcept;   // loop step 7: an accepted onset; returns its link serial, 0 when none
    void beginInstanceLinkBlock (const BlockContext& block) noexcept;             // prologue: window, floor, stamp
    void advanceLinkPublishCooldown() noexcept;                                // loop step 6

    // Display ring and meters
    void resetDisplayState() noexcept;                                         // prepare step 16 and engine reset
    void accumulateDisplay (const BlockContext& block, const SampleFrame& frame) noexcept;   // loop step 9
    void publishMeters (const BlockContext& block, float blockInputPeak, float blockOutputPeak) noexcept;

    // Sample library
    void reloadActiveSlotSamples();                                            // prepare step 15
    bool loadSampleFiles (const juce::StringArray& files, ImportReport* report, bool replace, bool interactive,
                          const RelinkTarget* relinkTarget, bool tellHost);   // addSampleFiles, telling the host or not

    // Plug-in state restore steps (PluginStateRestore.cpp)
    void restoreSlotRangesFromParameters();
    void restoreInstanceIdentity (const juce::ValueTree& tree);
    void restoreFileListFallback (const juce::String& fileList, const juce::String& singleFile);
    int restoreFilesLeft = 0;                  // file loads one matrix restore may still start

    //==============================================================================
    // Look-ahead and block bookkeeping
    RawParameterValues parameters;
    int latencySamples = 1;
    int reportedLatencySamples = 0;
    int preparedMaxBlockSize = 1;
    bool liveModeActive = false;
    juce::AudioBuffer<float> historyBuffer;    // dry-delay ring, historyChannels x historyCapacity
    MixChunk mixChunk;                         // wet and dry of the frames waiting for the output mix
    int historyWritePosition = 0;
    int historyValidSamples = 0;
    int historyFillSamples = 0;                // second fill counter of the onset search
    juce::int64 streamSampleCounter = 0;
    juce::int64 timingSampleCounter = 0;
    std::atomic<juce::uint32> blockCounter { 0 };   // audio thread increments; the debug-log flush reads it
    // Detector filters: one filter per channel for each of the nine pairs
    // (the detector's DetectorFilterPairs). The processor builds, retunes and resets them.
    enum FilterPair
    {
        inputHighPass, inputLowPass, rumbleHighPass, sidechainHighPass, sidechainLowPass,
        lowBandLowPass, midBandHighPass, midBandLowPass, highBandHighPass, numFilterPairs
    };
    DetectorFilterPairs detectorFilters;
    float appliedInputHpfHz = 58.0f;
    float appliedInputLpfHz = 20000.0f;
    float inputGainSmoothed = 1.0f;

    // Transport
    std::atomic<bool> transportWasPlaying { false };
    juce::int64 lastTransportSample = -1;
    bool lastTransportSampleValid = false;

    // Detector: per-rate table, suppressor, signals, onset search and candidates.
    // prepareToPlay and the engine reset both reset it through resetDetectorState.
    TransientDetector detector;
    DetectorDebugRowWriter detectorDebugRows { debugLog };   // every detector decision goes to the debug log

    // Hit firing and voices: pending-hit FIFO and retry; voices, round robins and hit state.
    kestorpad::PendingHitQueue pendingHits;
    kestorpad::HitFiring hitFiring;

    // Display accumulation (persists across blocks)
    DisplayHitState displayHitState;           // written by hit firing and voice starts
    DisplayFrameAccumulator displayAccumulator;

    // Instance link, audio side (ProcessorInstanceLink.cpp)
    struct InstanceLinkBlock
    {
        bool checkActive = false;
        int32_t stampMs = 0;
        int64_t windowSamples = 1;
        int64_t nearSamples = 1;
        float minPartnerVelocity = 0.0f;
        int32_t cooldownSamples = 1;
        std::array<uint64_t, maxLinkedInstances> partnerIds {};
        int partnerCount = 0;
    };
    InstanceLinkRegistry& linkRegistry { InstanceLinkRegistry::getInstance() };
    InstanceLinkBlock linkBlock;
    juce::uint64 linkDeparturesBeforeConstruction = 0;   // the registry's departure count when this was built
    int32_t linkPublishCooldown = 0;
    juce::uint64 linkHistoryStartSequence = 0;

    // Text members written by host and message threads
    mutable std::mutex textMutex;
    juce::String lastDirectory;
    juce::StringArray selectedSampleFiles;
    juce::String instanceLinkName;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (NewProjectAudioProcessor)
};
