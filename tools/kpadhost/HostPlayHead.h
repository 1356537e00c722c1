#pragma once
#include <juce_audio_processors/juce_audio_processors.h>

namespace kpadhost
{
/** The transport a host shows its plug-ins: playing or stopped, a sample position that the
    renderer advances after every block while playing, and a tempo in 4/4. */
class HostPlayHead final : public juce::AudioPlayHead
{
public:
    HostPlayHead (double sampleRate, double bpm);

    void setPlaying (bool shouldPlay) noexcept          { playing = shouldPlay; }
    void setPosition (juce::int64 sample) noexcept      { position = sample; }
    void setSampleRate (double rate) noexcept           { sampleRate = rate; }

    /** Moves the position on by one block; a stopped transport stays where it is. */
    void advance (int numSamples) noexcept;

    bool isPlaying() const noexcept                     { return playing; }
    juce::int64 getPositionInSamples() const noexcept   { return position; }
    double getBpm() const noexcept                      { return bpm; }

    juce::Optional<PositionInfo> getPosition() const override;

private:
    double sampleRate, bpm;
    bool playing = true;
    juce::int64 position = 0;
};
} // namespace kpadhost
