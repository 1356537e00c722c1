// demogen: writes the synthetic drum loop the demo renders through the plug-in.
#include "AudioFiles.h"
#include "DrumSynth.h"
#include <iostream>

int main (int argc, char** argv)
{
    juce::String outPath;
    double rate = 48000.0, bpm = 120.0;
    int bars = 4;

    for (int i = 1; i + 1 < argc; i += 2)
    {
        const juce::String option (argv[i]), value (argv[i + 1]);

        if (option == "--out")        outPath = value;
        else if (option == "--rate")  rate = juce::jlimit (8000.0, 192000.0, value.getDoubleValue());
        else if (option == "--tempo") bpm = juce::jlimit (40.0, 300.0, value.getDoubleValue());
        else if (option == "--bars")  bars = juce::jlimit (1, 64, value.getIntValue());
        else { std::cerr << "demogen: unknown option " << option << "\n"; return 2; }
    }

    if (outPath.isEmpty())
    {
        std::cerr << "usage: demogen --out loop.wav [--rate 48000] [--tempo 120] [--bars 4]\n";
        return 2;
    }

    const auto frames = (int) std::lround (rate * 60.0 / bpm * 4.0 * bars);
    auto mono = demogen::renderHits (demogen::demoBeat (rate, bpm, bars), frames, rate);

    // Peak at -6 dBFS, so the loop never clips and leaves room for the plug-in's gains.
    float peak = 0.0f;
    for (auto s : mono) peak = std::max (peak, std::abs (s));
    for (auto& s : mono) s *= peak > 0.0f ? 0.5f / peak : 1.0f;

    juce::AudioBuffer<float> stereo (2, frames);

    for (int ch = 0; ch < 2; ++ch)
        stereo.copyFrom (ch, 0, mono.data(), frames);

    juce::String error;
    const auto file = juce::File::getCurrentWorkingDirectory().getChildFile (outPath);

    if (! kpadhost::writeWavFile (file, stereo, rate, kpadhost::SampleFormat::int24, error))
    {
        std::cerr << "demogen: " << error << "\n";
        return 1;
    }

    std::cout << "demogen: wrote " << file.getFullPathName() << " (" << bars << " bars at " << bpm
              << " BPM, " << rate << " Hz, " << frames << " frames)\n";
    return 0;
}
