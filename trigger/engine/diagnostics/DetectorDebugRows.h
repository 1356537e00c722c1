#pragma once
#include "DetectionDebugLog.h"
#include "detection/TransientDetector.h"

/** Builds the debug-log row of one detector decision from the detector's current values. */
DebugSignalRow makeDetectorDebugRow (const TransientDetector& detector, DetectorDecisionPoint point,
                                     const DetectorGateResults& gates, const DetectorClock& clock) noexcept;

/** Hands every detector decision to the debug log's row ring. Audio thread; no lock, no allocation. */
class DetectorDebugRowWriter : public DetectorDecisionObserver
{
public:
    explicit DetectorDebugRowWriter (DetectionDebugLog& logToUse) noexcept : log (logToUse) {}

    void detectorDecision (const TransientDetector& detector, DetectorDecisionPoint point,
                           const DetectorGateResults& gates, const DetectorClock& clock) noexcept override
    {
        log.pushSignalRow (makeDetectorDebugRow (detector, point, gates, clock));
    }

private:
    DetectionDebugLog& log;
};
