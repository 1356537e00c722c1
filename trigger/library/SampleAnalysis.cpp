/*
 * Measures decoded audio held in memory, with thresholds that scale with the sample's own peak and
 * windows given in seconds. framesFor turns those times into frames, so results depend on the rate
 * passed in matching the audio. findOnsetSample estimates the noise, searches forward for a
 * confirmed rise and then walks back to its foot; its result is the natural start for
 * detectPolarityFlip. Nothing is kept between calls, and only replaceNonFiniteSamples changes its
 * input.
 */
#include "SampleAnalysis.h"
#include <cmath>

namespace kestorpad::SampleAnalysis
{
namespace
{
constexpr float thresholdFloor = 0.00031622776f;   // 10^-3.5

// Onset search
constexpr float onsetSpanSeconds = 0.25f;
// At 48 kHz the noise window is 288 frames and the peak must lie beyond frame 576, so the window
// ends well before the peak.
constexpr float noiseWindowSeconds = 0.006f;
constexpr float noiseConditionSeconds = 0.012f;
constexpr float confirmationSeconds = 0.00075f;
constexpr float lookBackMinSeconds = 0.003f;
constexpr float lookBackMaxSeconds = 0.012f;
constexpr float quietRunSeconds = 0.00045f;
constexpr float preRollSeconds = 0.00015f;

// Polarity
constexpr float polarityWindowSeconds = 0.025f;
constexpr float polarityRunSeconds = 0.00015f;
constexpr float polarityRunMaxSeconds = 0.006f;

// Level
constexpr float levelWindowSeconds = 0.015f;
constexpr float levelSpanSeconds = 0.25f;

// The defaults mean that no usable lead-in was found. Peak and rms count for the thresholds only
// when quiet is true.
struct NoiseEstimate
{
    float peak = 0.0f;
    float rms = 0.0f;
    bool quiet = false;
};

/** Noise before the peak, only when the peak lies far enough in to have a quiet lead-in. */
NoiseEstimate estimateNoise (const juce::AudioBuffer<float>& audio, int maxIdx, float maxPeak, double rate) noexcept
{
    NoiseEstimate noise;
    const auto n = juce::jmin (framesFor (rate, noiseWindowSeconds), maxIdx);

    // The test on n also keeps the division below away from zero when a very low rate rounds the
    // window to no frames.
    if (maxIdx <= framesFor (rate, noiseConditionSeconds) || n <= 0)
        return noise;

    double sumSquares = 0.0;

    for (int i = 0; i < n; ++i)
    {
        const auto a = peakAcrossChannels (audio, i);
        noise.peak = juce::jmax (noise.peak, a);
        sumSquares += (double) a * (double) a;
    }

    noise.rms = (float) std::sqrt (sumSquares / (double) n);
    // Both limits are relative: with a maxPeak of 0.8 the lead-in may peak at 0.08 and have an RMS
    // of 0.028. A louder one is taken as part of the sound, not as noise.
    noise.quiet = noise.peak <= 0.1f * maxPeak && noise.rms <= 0.035f * maxPeak;
    return noise;
}

/** The first frame from which enough of the next frames stay above the lower threshold. */
int searchForward (const juce::AudioBuffer<float>& audio, int span, int maxIdx, float t1, float t2, double rate) noexcept
{
    const auto hold = juce::jmax (1, framesFor (rate, confirmationSeconds));
    // At 48 kHz hold is 36 frames and 36 / 8 gives 4 needed; at 96 kHz 72 / 8 = 9 is capped to 8.
    // The needed frames need not be adjacent, so zero crossings inside the hit do not spoil the
    // confirmation.
    const auto need = juce::jlimit (2, 8, hold / 8);
    const auto limit = juce::jmin (maxIdx + hold, span);

    for (int i = 0; i < limit; ++i)
    {
        if (peakAcrossChannels (audio, i) < t1)
            continue;

        int count = 0;
        const auto end = juce::jmin (i + hold, span);

        for (int j = i; j < end && count < need; ++j)
            count += peakAcrossChannels (audio, j) >= t2 ? 1 : 0;

        if (count >= need)
            return i;
    }

    // No rise was confirmed, so the loudest frame serves as the onset.
    return maxIdx;
}

/** Walks back from the onset to the first of the frames still above t3, until a quiet run. */
int refineBackward (const juce::AudioBuffer<float>& audio, int onset, float t3, double rate) noexcept
{
    const auto quietRun = juce::jmax (2, framesFor (rate, quietRunSeconds));
    // The minimum wins over the onset limit: at 48 kHz an onset of 100 gives min(576, 100) = 100,
    // then max(144, 100) = 144. The clamp to 0 on the next line then keeps the walk inside the
    // audio.
    const auto lookBack = juce::jmax (framesFor (rate, lookBackMinSeconds), juce::jmin (framesFor (rate, lookBackMaxSeconds), onset));
    const auto lowest = juce::jmax (0, onset - lookBack);
    int run = 0;

    // The lower bound was fixed from the original onset, so moving onset inside the loop does not
    // extend the walk.
    for (int j = onset; j >= lowest; --j)
    {
        if (peakAcrossChannels (audio, j) >= t3)
        {
            onset = j;
            // Only consecutive quiet frames end the walk; a single loud one starts the count
            // again.
            run = 0;
        }
        else if (++run >= quietRun)
        {
            break;
        }
    }

    return onset;
}

// A signed mean, unlike peakAcrossChannels: channels of opposite sign cancel, so 0.5 and -0.5 give
// 0. With no channels the result is 0.
float channelMean (const juce::AudioBuffer<float>& audio, int frame) noexcept
{
    const auto channels = audio.getNumChannels();
    float sum = 0.0f;

    for (int c = 0; c < channels; ++c)
        sum += audio.getSample (c, frame);

    return sum / (float) juce::jmax (1, channels);
}
} // namespace

int framesFor (double rate, float seconds) noexcept
{
    // For example 48000 * 0.00045 = 21.6 becomes 22. The negated test below also catches a NaN
    // product, which is not above 0 and so returns 0 instead of reaching the int conversion.
    const auto product = (float) rate * seconds;

    // A corrupt header can claim any rate; keep the frame count a valid int.
    if (! (product < 1.0e9f))
        return product > 0.0f ? 1000000000 : 0;

    return (int) std::nearbyint (product);
}

juce::AudioBuffer<float> resampleLinear (const juce::AudioBuffer<float>& audio, double sourceRate, double targetRate)
{
    if (sourceRate <= 0.0 || targetRate <= 0.0)
        return juce::AudioBuffer<float> (audio);

    const auto channels = audio.getNumChannels();
    const auto inputLength = audio.getNumSamples();
    const auto ratio = targetRate / sourceRate;
    // 1000 frames from 44100 to 48000 Hz give 1088.4, so 1088. At least one frame is made, even
    // from empty input.
    const auto outputLength = juce::jmax (1, (int) std::round ((double) inputLength * ratio));
    juce::AudioBuffer<float> output (channels, outputLength);

    // Must come before last is computed, which would be -1 here and index outside the input.
    if (inputLength < 1)
    {
        output.clear();
        return output;
    }

    const auto last = inputLength - 1;

    for (int c = 0; c < channels; ++c)
    {
        const auto* x = audio.getReadPointer (c);
        auto* y = output.getWritePointer (c);

        for (int k = 0; k < outputLength; ++k)
        {
            // With a ratio of 2, k = 3 lands at 1.5, halfway between x[1] and x[2]. Past the last
            // input frame i and j are equal, so the final value is held.
            const auto position = (double) k / ratio;
            const auto i = juce::jlimit (0, last, (int) position);
            const auto j = juce::jmin (i + 1, last);
            y[k] = x[i] + (x[j] - x[i]) * (float) (position - (double) i);
        }
    }

    return output;
}

void replaceNonFiniteSamples (juce::AudioBuffer<float>& audio) noexcept
{
    // Relies on strict floating-point rules: under fast-math options the compiler may take v - v
    // as 0 and let NaN through.
    for (int c = 0; c < audio.getNumChannels(); ++c)
    {
        auto* x = audio.getWritePointer (c);

        // v - v is 0 for every finite value and NaN otherwise; written so it vectorises.
        for (int i = 0; i < audio.getNumSamples(); ++i)
            x[i] = (x[i] - x[i]) == 0.0f ? x[i] : 0.0f;
    }
}

PeakAndRms measurePeakAndRms (const juce::AudioBuffer<float>& audio) noexcept
{
    const auto channels = audio.getNumChannels();
    const auto length = audio.getNumSamples();
    PeakAndRms result;

    if (channels <= 0 || length <= 0)
        return result;

    // Eight single-precision partial sums and maxima: the loop vectorises, where
    // one running sum would wait on every addition.
    constexpr int lanes = 8;
    float sums[lanes] = {}, peaks[lanes] = {};

    for (int c = 0; c < channels; ++c)
    {
        const auto* x = audio.getReadPointer (c);
        int i = 0;

        for (; i + lanes <= length; i += lanes)
            for (int k = 0; k < lanes; ++k)
            {
                const auto v = x[i + k];
                sums[k] += v * v;
                const auto magnitude = std::abs (v);
                peaks[k] = peaks[k] < magnitude ? magnitude : peaks[k];
            }

        // Takes the frames left over from the blocks of eight: of 19 frames, 16 to 18 end up in
        // lane 0.
        for (; i < length; ++i)
        {
            sums[0] += x[i] * x[i];
            peaks[0] = juce::jmax (peaks[0], std::abs (x[i]));
        }
    }

    float sumSquares = 0.0f;
    for (int k = 0; k < lanes; ++k)
    {
        sumSquares += sums[k];
        result.peak = juce::jmax (result.peak, peaks[k]);
    }

    // Dividing by channels as well as frames makes the same signal on two channels read the same
    // as in mono.
    result.rms = std::sqrt (sumSquares / ((float) channels * (float) length));
    return result;
}

float peakAcrossChannels (const juce::AudioBuffer<float>& audio, int frame) noexcept
{
    float peak = 0.0f;

    for (int c = 0; c < audio.getNumChannels(); ++c)
        peak = juce::jmax (peak, std::abs (audio.getSample (c, frame)));

    return peak;
}

float measureWindowRms (const juce::AudioBuffer<float>& audio, int start, int length) noexcept
{
    const auto channels = audio.getNumChannels();
    const auto total = audio.getNumSamples();

    if (channels <= 0 || total <= 0)
        return 0.0f;

    start = juce::jlimit (0, total - 1, start);
    // Added in 64 bits so that a huge length cannot overflow. A window reaching past the end is
    // cut, and the divisor below uses the frames really summed: start 490 of 500 averages 10
    // frames.
    const auto end = (int) juce::jmin ((juce::int64) total, (juce::int64) start + juce::jmax (1, length));
    float sumSquares = 0.0f;

    for (int c = 0; c < channels; ++c)
    {
        const auto* x = audio.getReadPointer (c);

        for (int i = start; i < end; ++i)
            sumSquares += x[i] * x[i];
    }

    return std::sqrt (sumSquares / ((float) (end - start) * (float) channels));
}

float measureMaxWindowRms (const juce::AudioBuffer<float>& audio, int window, int span) noexcept
{
    const auto channels = audio.getNumChannels();
    const auto total = audio.getNumSamples();

    if (channels <= 0 || total <= 0)
        return 0.0f;

    const auto end = juce::jmin (total, juce::jmax (1, span));
    // The window shrinks to the searched range when the sample is shorter, so at least one full
    // window exists.
    const auto w = juce::jlimit (1, end, window);

    const auto frameSquares = [&] (int frame)
    {
        double sum = 0.0;
        for (int c = 0; c < channels; ++c)
        {
            const auto v = (double) audio.getSample (c, frame);
            sum += v * v;
        }
        return sum;
    };

    double sum = 0.0;
    for (int i = 0; i < w; ++i)
        sum += frameSquares (i);

    auto largest = sum;

    for (int startFrame = 1; startFrame <= end - w; ++startFrame)
    {
        // Slides the window by one frame instead of summing it anew: with w = 720, the first step
        // adds frame 720 and drops frame 0. Double precision keeps the rounding error of the
        // running sum small.
        sum += frameSquares (startFrame + w - 1) - frameSquares (startFrame - 1);
        largest = juce::jmax (largest, sum);
    }

    return (float) std::sqrt (juce::jmax (0.0, largest) / ((double) w * (double) channels));
}

float levelToDb (float level) noexcept
{
    // Keeps log10 away from zero. 1e-9 would be -180 dB, which the final jmax lifts to
    // levelFloorDb; a level of 0.5 gives about -6 dB.
    const auto x = juce::jmax (1.0e-9f, level);

    if (! (x > 0.0f))
        return levelFloorDb;

    return juce::jmax (levelFloorDb, 20.0f * std::log10 (x));
}

int findOnsetSample (const juce::AudioBuffer<float>& audio, float peak, double rate) noexcept
{
    const auto length = audio.getNumSamples();

    // The peak passed in serves only this silence test; the thresholds use the peak found within
    // the first 250 ms.
    if (peak <= silenceLimit || length <= 1 || audio.getNumChannels() <= 0)
        return 0;

    const auto span = juce::jlimit (1, length, framesFor (rate, onsetSpanSeconds));
    float maxPeak = 0.0f;
    int maxIdx = 0;

    for (int i = 0; i < span; ++i)
    {
        const auto a = peakAcrossChannels (audio, i);
        // The strict comparison keeps the earliest of several equal peaks.
        if (a > maxPeak)
        {
            maxPeak = a;
            maxIdx = i;
        }
    }

    if (maxPeak <= silenceLimit)
        return 0;

    const auto noise = estimateNoise (audio, maxIdx, maxPeak, rate);

    // Example with maxPeak 0.8, noise peak 0.02 and noise rms 0.005: base is 0.028, the noise
    // terms are 0.032 and 0.04, so thr and t1 become 0.04 and t2 becomes 0.02.
    const auto base = juce::jmax (thresholdFloor, 0.035f * maxPeak);
    const auto thr = noise.quiet ? juce::jmax (juce::jmin (juce::jmax (1.6f * noise.peak, 8.0f * noise.rms), 0.2f * maxPeak), base)
                                 : base;
    // The cap keeps t1 below the peak of very soft samples: at maxPeak 0.0005 the fixed floor of
    // about 0.00032 gives way to 0.000175.
    const auto t1 = juce::jmin (0.35f * maxPeak, thr);
    const auto t2 = juce::jmax (0.5f * t1, 0.018f * maxPeak);

    auto onset = searchForward (audio, span, maxIdx, t1, t2, rate);

    const auto floor2 = juce::jmax (thresholdFloor, 0.01f * maxPeak);
    const auto quietFloor = noise.quiet ? juce::jmax (juce::jmin (juce::jmax (1.25f * noise.peak, 4.0f * noise.rms), 0.5f * t1), floor2)
                                        : floor2;
    // Stays below t1, so the walk back can reach frames the forward search passed over. In the
    // example above it is min(0.032, 0.02) = 0.02.
    const auto t3 = juce::jmin (0.8f * t1, quietFloor);
    onset = refineBackward (audio, onset, t3, rate);

    return juce::jmax (0, onset - juce::jmax (0, framesFor (rate, preRollSeconds)));
}

bool detectPolarityFlip (const juce::AudioBuffer<float>& audio, int onset, double rate) noexcept
{
    const auto length = audio.getNumSamples();

    if (length <= 1 || audio.getNumChannels() <= 0)
        return false;

    const auto i0 = juce::jlimit (0, length - 1, onset);
    // Looks at one frame or more, even when the window rounds to none.
    const auto end = juce::jmin (length, juce::jmax (i0 + 1, i0 + framesFor (rate, polarityWindowSeconds)));

    float f = 0.0f;
    for (int k = i0; k < end; ++k)
        f = juce::jmax (f, std::abs (channelMean (audio, k)));

    if (f <= silenceLimit)
        return false;

    // With f = 0.5 at 48 kHz, h is 0.11, tolerance 0.0075 and t 7: a swing needs seven frames of
    // at least 0.11 to decide.
    const auto h = juce::jmax (thresholdFloor, 0.22f * f);
    const auto tolerance = 0.015f * f;
    const auto t = juce::jlimit (2, 16, framesFor (rate, polarityRunSeconds));
    const auto runMax = juce::jmax (t + 1, framesFor (rate, polarityRunMaxSeconds));
    const auto need = (double) t * (double) h;

    for (int k = i0; k < end;)
    {
        const auto first = channelMean (audio, k);

        if (std::abs (first) < h)
        {
            ++k;
            continue;
        }

        const auto positive = first >= 0.0f;
        int runLength = 0, strong = 0;
        double total = 0.0, sum = 0.0;
        const auto runEnd = juce::jmin (k + runMax, end);
        int j = k;

        for (; j < runEnd; ++j)
        {
            const auto v = channelMean (audio, j);

            // Small values of the other sign do not end a run, so slight noise around zero cannot
            // split one swing in two.
            if (positive ? v < -tolerance : v > tolerance)
                break;

            ++runLength;
            strong += std::abs (v) >= h ? 1 : 0;
            total += std::abs ((double) v);
            sum += (double) v;
        }

        if (strong >= t && runLength >= t && total >= need)
            return sum > 0.0;

        // Goes on where the run stopped, so a swing too short to decide is skipped as a whole.
        k = runLength == 0 ? k + 1 : j;
    }

    return false;
}

float measureLevelDb (const juce::AudioBuffer<float>& audio, double rate, bool autoTrim) noexcept
{
    const auto window = juce::jmax (1, framesFor (rate, levelWindowSeconds));
    // Without auto-trim the window stays at frame 0, so a hit that comes late measures as quiet.
    // At 48 kHz the window is 720 frames and the searched span 12000.
    const auto level = autoTrim ? measureMaxWindowRms (audio, window, juce::jmax (window, framesFor (rate, levelSpanSeconds)))
                                : measureWindowRms (audio, 0, window);
    return levelToDb (level);
}
} // namespace kestorpad::SampleAnalysis
