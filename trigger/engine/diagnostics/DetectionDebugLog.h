#pragma once
#include <juce_core/juce_core.h>
#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>

/** One detector decision as written to the detection debug CSV. A default
    row is all zeros except samplesSinceAcceptedHit -1 and the two gains 1. */
struct DebugSignalRow
{
    uint32_t block = 0;
    int64_t streamSample = 0;
    int64_t timingSample = 0;
    uint8_t suppressorPhase = 0;
    uint8_t detectorBandMask = 0;
    uint8_t detectorStrongBandMask = 0;
    uint8_t frontTrackerActive = 0;
    uint8_t frontTrackerBandConfirmed = 0;
    uint8_t candidateStart = 0;
    uint8_t candidateRejected = 0;
    uint8_t accepted = 0;
    uint8_t inHardHold = 0;
    uint8_t thresholdGatePassed = 0;
    uint8_t noveltyGatePassed = 0;
    uint8_t frontGatePassed = 0;
    uint8_t bandGatePassed = 0;
    uint8_t datingRule = 0;  // a DatingRule: on accepted rows the rule that dated the hit, else none
    int32_t bodyAgeSamples = 0;
    int32_t tailAgeSamples = 0;
    int32_t reopenCooldownSamples = 0;
    int32_t frontTrackerDurationSamples = 0;
    int32_t samplesSinceAcceptedHit = -1;
    float sampleRate = 0.0f;
    float detailPercent = 0.0f;
    float thresholdDb = 0.0f;
    float thresholdAmp = 0.0f;
    float sensitivity = 0.0f;
    float holdMs = 0.0f;
    float bodyHoldMs = 0.0f;
    float inputHpfHz = 0.0f;
    float inputLpfHz = 0.0f;
    float rawFramePeak = 0.0f;
    float adaptiveSustainGain = 1.0f;
    float suppressedFrameMagnitude = 0.0f;
    float rawInputPeak = 0.0f;
    float rawPeak = 0.0f;
    float detectorSignal = 0.0f;
    float displayPeakLocal = 0.0f;
    float triggerSignalTarget = 0.0f;
    float triggerSignal = 0.0f;
    float normalizedTimingNovelty = 0.0f;
    float frontScore = 0.0f;
    float frontRise = 0.0f;
    float frontRatio = 0.0f;
    float lowBandNovelty = 0.0f;
    float midBandNovelty = 0.0f;
    float highBandNovelty = 0.0f;
    float lowBandRise = 0.0f;
    float midBandRise = 0.0f;
    float highBandRise = 0.0f;
    float frontTrackerPeakSignal = 0.0f;
    float frontTrackerPeakNovelty = 0.0f;
    float frontTrackerFrontRiseEvidence = 0.0f;
    float suppressorGain = 1.0f;
    float suppressorSuppressionDb = 0.0f;
    float suppressorFastEnv = 0.0f;
    float suppressorBodyEnv = 0.0f;
    float suppressorHoldEnv = 0.0f;
    float suppressorReopenReferenceEnv = 0.0f;
};

/** Kinds of detector events of the (never enabled) event log. */
enum class DebugEventKind : int32_t
{
    probe,
    rawEnter,
    thresholdCross,
    candidateStart,
    candidateRejected,
    finalizedRejected,
    accepted,
    droppedRows
};

/** The log name of an event kind code: "probe", "raw_enter", ... and
    "unknown" for any other code. */
const char* debugEventKindName (int32_t kindCode) noexcept;

/** One detector event. */
struct DebugEvent
{
    int32_t kind = 0;  // a DebugEventKind
    uint32_t block = 0;
    int64_t streamSample = 0;
    int64_t timingSample = 0;
    float value = 0.0f;
};

/** Developer-only CSV dump of detector decisions.

    The audio thread pushes rows into a preallocated ring without locking or
    allocating; the message or host thread writes them to the file on flush.
    The log is on only when its file could be opened and claimed: one owner
    per path in the process (and an exclusive file lock against other
    processes), so a second instance never deletes or overwrites a log that
    another instance has open. The rings are allocated only when the file
    opened; while the log is off every pushed row just counts as dropped. */
class DetectionDebugLog
{
public:
    static constexpr uint32_t signalRingSize = 65536;
    static constexpr uint32_t eventRingSize = 32768;

    /** The 59 CSV column names, comma separated, without line end. */
    static const char* const csvHeader;

    DetectionDebugLog();
    ~DetectionDebugLog();

    /** The file fixed at build time (KESTORPAD_DEBUG_LOG_PATH); a
        non-existent File when the path is empty or not absolute. */
    static juce::File getFixedLogFile();

    /** Opens the log at the fixed path. Constructor only; returns isEnabled(). */
    bool open();

    /** Opens the log at file (tests and open()). Creates the parent folders,
        claims the file, empties it and writes the header. When the file is
        already claimed by another instance or cannot be opened, the log stays
        off and nothing on disk is touched. Returns isEnabled(). */
    bool open (const juce::File& file);

    /** Audio thread: records a row; when the ring is full or absent the row
        only counts as dropped. Never locks or allocates. */
    void pushSignalRow (const DebugSignalRow& row) noexcept;

    /** Audio thread: the event log is never enabled, so this returns at once. */
    void pushEvent (const DebugEvent& event) noexcept;

    /** Message or host thread: writes the waiting rows, then one extra line
        reporting dropped rows (block = currentBlock, sampleRate), then flushes
        the file. Safe to call from several threads at once. No-op while off. */
    void flush (uint32_t currentBlock, float sampleRate);

    /** Flushes a last time, closes the file and gives up the claim on it. */
    void close (uint32_t currentBlock, float sampleRate);

    bool isEnabled() const noexcept { return enabled.load (std::memory_order_acquire); }
    juce::File getFile() const { return logFile; }
    uint32_t getRowsWaiting() const noexcept;
    int32_t getDroppedRowCount() const noexcept { return debugRowsDropped.load (std::memory_order_relaxed); }

    /** Preparation and the engine reset start counting afresh. Audio-thread safe. */
    void resetDroppedRowCount() noexcept { debugRowsDropped.store (0, std::memory_order_relaxed); }

private:
    class FileClaim;

    void writeRow (const DebugSignalRow& row);
    void closeLocked();

    std::mutex consumerMutex;  // serialises flush and close between the timer and host threads
    std::unique_ptr<FileClaim> claim;
    std::unique_ptr<juce::FileOutputStream> debugSignalStream;
    juce::File logFile;
    std::atomic<bool> enabled { false };

    std::unique_ptr<DebugSignalRow[]> debugSignalRows;  // allocated only while a file is open
    std::atomic<uint32_t> debugRowReadIndex { 0 };
    std::atomic<uint32_t> debugRowWriteIndex { 0 };
    std::atomic<int32_t> debugRowsDropped { 0 };

    static constexpr bool eventLogEnabled = false;

    JUCE_DECLARE_NON_COPYABLE (DetectionDebugLog)
};
