/*
 * Carries rows from the audio thread to a CSV file through a fixed ring: pushSignalRow copies a
 * row in without a lock, and flush writes the waiting rows out under consumerMutex. Pushing
 * advances the write index and flushing the read index, so one thread at a time may push. open()
 * must own the file before emptying it, and it sets enabled last. close() flushes first, while the
 * destructor drops the rows still waiting.
 */
#include "DetectionDebugLog.h"
#include "DebugLogFileLock.h"
#include "detection/dating/DatingRule.h"
#include <charconv>
#include <new>
#include <set>
#include <string>

#ifndef KESTORPAD_DEBUG_LOG_PATH
 #define KESTORPAD_DEBUG_LOG_PATH ""
#endif

// The columns must stay in step with the chain of calls in writeRow: nothing checks the order, and
// a field added to one alone shifts the columns after it.
const char* const DetectionDebugLog::csvHeader =
    "block,streamSample,timingSample,sampleRate,detailPercent,thresholdDb,thresholdAmp,sensitivity,holdMs,"
    "bodyHoldMs,inputHpfHz,inputLpfHz,rawFramePeak,adaptiveSustainGain,suppressedFrameMagnitude,rawInputPeak,"
    "rawPeak,detectorSignal,displayPeakLocal,triggerSignalTarget,triggerSignal,normalizedTimingNovelty,"
    "frontScore,frontRise,frontRatio,lowBandNovelty,midBandNovelty,highBandNovelty,lowBandRise,midBandRise,"
    "highBandRise,detectorBandMask,detectorStrongBandMask,frontTrackerActive,frontTrackerPeakSignal,"
    "frontTrackerPeakNovelty,frontTrackerFrontRiseEvidence,frontTrackerDurationSamples,frontTrackerBandConfirmed,"
    "candidateStart,candidateRejected,accepted,inHardHold,thresholdGatePassed,noveltyGatePassed,frontGatePassed,"
    "bandGatePassed,suppressorPhase,suppressorGain,suppressorSuppressionDb,suppressorFastEnv,suppressorBodyEnv,"
    "suppressorHoldEnv,suppressorReopenReferenceEnv,bodyAgeSamples,tailAgeSamples,reopenCooldownSamples,"
    "samplesSinceAcceptedHit,datingRule";

const char* debugEventKindName (int32_t kindCode) noexcept
{
    static const char* const names[] = { "probe", "raw_enter", "threshold_cross", "candidate_start",
                                         "candidate_rejected", "finalized_rejected", "accepted", "dropped_rows" };
    // Codes index the table directly: 0 gives probe, 7 gives dropped_rows, and -1 or 8 gives
    // unknown.
    return kindCode >= 0 && kindCode < (int32_t) std::size (names) ? names[kindCode] : "unknown";
}

//==============================================================================
/** Exclusive ownership of a log file: one owner per path in this process, and
    an advisory lock on the file against other processes. */
class DetectionDebugLog::FileClaim
{
public:
    static std::unique_ptr<FileClaim> tryClaim (const juce::File& file)
    {
        auto path = file.getFullPathName().toStdString();

        {
            // The mutex is released before the claim exists, because a claim that fails runs its
            // destructor, which takes the same non-recursive mutex.
            const std::lock_guard<std::mutex> lock (registryMutex());
            if (! claimedPaths().insert (path).second)
                return nullptr;
        }

        std::unique_ptr<FileClaim> claim (new FileClaim (std::move (path)));
        // When the file lock fails, the claim is destroyed on return and takes its path out of the
        // set, so a later attempt can succeed.
        return claim->fileLock->tryLock (file) ? std::move (claim) : nullptr;
    }

    ~FileClaim()
    {
        fileLock.reset();   // the lock goes before another owner may claim the path
        const std::lock_guard<std::mutex> lock (registryMutex());
        claimedPaths().erase (path);
    }

    /** Empties the claimed file: this owner's previous content goes. */
    void truncate() { fileLock->truncate(); }

private:
    explicit FileClaim (std::string p) : path (std::move (p)) {}

    static std::mutex& registryMutex()
    {
        static std::mutex m;
        return m;
    }

    static std::set<std::string>& claimedPaths()
    {
        static std::set<std::string> paths;
        return paths;
    }

    std::string path;
    std::unique_ptr<DebugLogFileLock> fileLock = std::make_unique<DebugLogFileLock>();
};

//==============================================================================
namespace
{
/** Formats one CSV line without locale influence. */
class CsvLine
{
public:
    CsvLine& integer (int64_t value)
    {
        separate();
        position = std::to_chars (position, end(), value).ptr;
        return *this;
    }

    CsvLine& flag (uint8_t value) { return integer (value != 0 ? 1 : 0); }

    // Text without commas or quotes (rule names): written as it is.
    CsvLine& text (const char* value)
    {
        // An empty text still gets its comma, so the row keeps its number of columns.
        separate();

        while (*value != 0 && position < end())
            *position++ = *value++;

        return *this;
    }

    CsvLine& real (float value)
    {
        separate();
        // Nine fixed decimals: 0.5 becomes 0.500000000. std::to_chars writes no terminator and
        // returns the place behind the last character, where the next value goes on.
        position = std::to_chars (position, end(), (double) value, std::chars_format::fixed, 9).ptr;
        return *this;
    }

    void writeTo (juce::OutputStream& out)
    {
        *position++ = '\n';
        out.write (buffer, (size_t) (position - buffer));
    }

private:
    void separate()
    {
        if (position != buffer)
            *position++ = ',';
    }

    char* end() noexcept { return buffer + sizeof (buffer) - 1; }  // room for the line feed

    // The longest float has a sign, 39 digits, a point and 9 decimals, 50 characters; 59 of them
    // with commas need about 3000.
    char buffer[4096];  // 59 values of at most about 50 characters
    char* position = buffer;
};
} // namespace

//==============================================================================
DetectionDebugLog::DetectionDebugLog() = default;

DetectionDebugLog::~DetectionDebugLog()
{
    const std::lock_guard<std::mutex> lock (consumerMutex);
    closeLocked();
}

juce::File DetectionDebugLog::getFixedLogFile()
{
    const juce::String path (KESTORPAD_DEBUG_LOG_PATH);
    return juce::File::isAbsolutePath (path) ? juce::File (path) : juce::File();
}

bool DetectionDebugLog::open()
{
    return open (getFixedLogFile());
}

bool DetectionDebugLog::open (const juce::File& file)
{
    const std::lock_guard<std::mutex> lock (consumerMutex);
    // The old log goes first, so a failed open leaves no log running. Rows still in the ring are
    // discarded with the counters.
    closeLocked();
    debugRowReadIndex.store (0);
    debugRowWriteIndex.store (0);
    debugRowsDropped.store (0);

    if (file == juce::File())
        return false;

    file.getParentDirectory().createDirectory();
    auto newClaim = FileClaim::tryClaim (file);

    if (newClaim == nullptr)
        return false;

    // Emptied once the claim is held, or another owner's log would be wiped. The stream itself
    // appends to an existing file.
    newClaim->truncate();
    auto stream = std::make_unique<juce::FileOutputStream> (file, 32768);

    if (! stream->openedOk())
        return false;

    if (debugSignalRows == nullptr)
    {
        // Allocated once and kept through later openings. If this fails, the local stream and
        // claim are released on return.
        debugSignalRows.reset (new (std::nothrow) DebugSignalRow[signalRingSize]);
        if (debugSignalRows == nullptr)
            return false;
    }

    stream->write (csvHeader, std::strlen (csvHeader));
    stream->writeByte ('\n');
    stream->flush();

    claim = std::move (newClaim);
    debugSignalStream = std::move (stream);
    logFile = file;
    enabled.store (true, std::memory_order_release);
    return true;
}

void DetectionDebugLog::pushSignalRow (const DebugSignalRow& row) noexcept
{
    const auto write = debugRowWriteIndex.load (std::memory_order_relaxed);
    const auto read = debugRowReadIndex.load (std::memory_order_acquire);

    // Unsigned subtraction gives the fill level even across a wrap: write at 3 and read two short
    // of the wrap make 5. On a full ring the new row is dropped and counted; the older ones stay.
    if (debugSignalRows == nullptr || write - read >= signalRingSize)
    {
        debugRowsDropped.fetch_add (1, std::memory_order_relaxed);
        return;
    }

    // The mask replaces a modulo and needs a power of two as ring size: with 8 slots, index 13
    // lands in slot 5.
    debugSignalRows[write & (signalRingSize - 1)] = row;
    // Released after the copy, so the flushing side, which loads the index with acquire, sees the
    // whole row.
    debugRowWriteIndex.store (write + 1, std::memory_order_release);
}

void DetectionDebugLog::pushEvent (const DebugEvent&) noexcept
{
    if constexpr (! eventLogEnabled)
        return;
}

uint32_t DetectionDebugLog::getRowsWaiting() const noexcept
{
    return debugRowWriteIndex.load (std::memory_order_acquire) - debugRowReadIndex.load (std::memory_order_acquire);
}

void DetectionDebugLog::flush (uint32_t currentBlock, float sampleRate)
{
    const std::lock_guard<std::mutex> lock (consumerMutex);

    if (! enabled.load (std::memory_order_relaxed) || debugSignalStream == nullptr)
        return;

    // Read once, so the loop ends even while rows keep coming in; those wait for the next flush.
    const auto write = debugRowWriteIndex.load (std::memory_order_acquire);

    for (auto read = debugRowReadIndex.load (std::memory_order_relaxed); read != write;)
    {
        writeRow (debugSignalRows[read & (signalRingSize - 1)]);
        // Advanced after each row, which frees its slot for the audio thread while the rest is
        // being written.
        debugRowReadIndex.store (++read, std::memory_order_release);
    }

    // The exchange takes the count and clears it in one step, so a row dropped meanwhile is
    // reported next time.
    if (const auto dropped = debugRowsDropped.exchange (0); dropped > 0)
    {
        DebugSignalRow report;
        report.block = currentBlock;
        report.streamSample = -1;
        report.timingSample = -1;
        report.sampleRate = sampleRate;
        // The report is an ordinary row marked by -1 in both sample columns, and this column
        // carries the number of lost rows. It follows the rows just written, not the place of the
        // gap.
        report.samplesSinceAcceptedHit = dropped;
        writeRow (report);
    }

    debugSignalStream->flush();
}

void DetectionDebugLog::close (uint32_t currentBlock, float sampleRate)
{
    // flush takes consumerMutex itself, so the lock below comes after it; held across the call it
    // would deadlock.
    flush (currentBlock, sampleRate);
    const std::lock_guard<std::mutex> lock (consumerMutex);
    closeLocked();
}

void DetectionDebugLog::closeLocked()
{
    // The row ring stays: the audio thread may still push into it.
    enabled.store (false, std::memory_order_release);
    // The stream closes before the claim goes, so no other owner can claim the file while it is
    // still open here.
    debugSignalStream.reset();
    claim.reset();
}

void DetectionDebugLog::writeRow (const DebugSignalRow& r)
{
    CsvLine line;
    line.integer (r.block).integer (r.streamSample).integer (r.timingSample)
        .real (r.sampleRate).real (r.detailPercent).real (r.thresholdDb).real (r.thresholdAmp)
        .real (r.sensitivity).real (r.holdMs).real (r.bodyHoldMs).real (r.inputHpfHz).real (r.inputLpfHz)
        .real (r.rawFramePeak).real (r.adaptiveSustainGain).real (r.suppressedFrameMagnitude).real (r.rawInputPeak)
        .real (r.rawPeak).real (r.detectorSignal).real (r.displayPeakLocal).real (r.triggerSignalTarget)
        .real (r.triggerSignal).real (r.normalizedTimingNovelty).real (r.frontScore).real (r.frontRise)
        .real (r.frontRatio).real (r.lowBandNovelty).real (r.midBandNovelty).real (r.highBandNovelty)
        .real (r.lowBandRise).real (r.midBandRise).real (r.highBandRise)
        .integer (r.detectorBandMask).integer (r.detectorStrongBandMask).flag (r.frontTrackerActive)
        .real (r.frontTrackerPeakSignal).real (r.frontTrackerPeakNovelty).real (r.frontTrackerFrontRiseEvidence)
        .integer (r.frontTrackerDurationSamples).flag (r.frontTrackerBandConfirmed)
        .flag (r.candidateStart).flag (r.candidateRejected).flag (r.accepted).flag (r.inHardHold)
        .flag (r.thresholdGatePassed).flag (r.noveltyGatePassed).flag (r.frontGatePassed).flag (r.bandGatePassed)
        .integer (r.suppressorPhase).real (r.suppressorGain).real (r.suppressorSuppressionDb)
        .real (r.suppressorFastEnv).real (r.suppressorBodyEnv).real (r.suppressorHoldEnv)
        .real (r.suppressorReopenReferenceEnv)
        .integer (r.bodyAgeSamples).integer (r.tailAgeSamples).integer (r.reopenCooldownSamples)
        .integer (r.samplesSinceAcceptedHit)
        .text (r.datingRule != (uint8_t) DatingRule::none ? datingRuleName ((DatingRule) r.datingRule) : "");
    // Reaches the file at the latest with the stream flush that ends flush().
    line.writeTo (*debugSignalStream);
}
