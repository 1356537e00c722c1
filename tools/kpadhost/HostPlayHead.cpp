/*
 * Turns a sample count and a tempo into the position fields a plug-in asks for: advance moves the
 * count, getPosition derives the rest on each call.
 */
#include "HostPlayHead.h"

namespace kpadhost
{
HostPlayHead::HostPlayHead (double rate, double tempo)
    : sampleRate (rate), bpm (tempo)
{
}

void HostPlayHead::advance (int numSamples) noexcept
{
    if (playing)
        position += numSamples;
}

juce::Optional<juce::AudioPlayHead::PositionInfo> HostPlayHead::getPosition() const
{
    PositionInfo info;
    const auto seconds = sampleRate > 0.0 ? (double) position / sampleRate : 0.0;
    const auto quarterNotes = seconds * bpm / 60.0;

    info.setIsPlaying (playing);
    info.setTimeInSamples (position);
    info.setTimeInSeconds (seconds);
    info.setBpm (bpm);
    info.setTimeSignature (TimeSignature { 4, 4 });
    info.setPpqPosition (quarterNotes);
    // At quarter note 9.5 the last bar started at 8.
    info.setPpqPositionOfLastBarStart (std::floor (quarterNotes / 4.0) * 4.0);
    return info;
}
} // namespace kpadhost
