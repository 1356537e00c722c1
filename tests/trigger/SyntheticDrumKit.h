#pragma once
#include "DrumSignal.h"
#include "RecordedDrumKit.h"

// A kit made of the synthetic hits the detector tests use (decaying noise over
// a decaying tone), in the recorded kits' form, so the close-mic tracks can be
// built from it too. Three layers per drum, softer ones with a slower attack.
namespace synthetickit
{
inline recordedkit::Layer renderLayer (double rate, drumsignal::DrumHit hit, float minVelocity, float maxVelocity)
{
    hit.onsetSample = 0;
    recordedkit::Layer layer;
    layer.minVelocity = minVelocity;
    layer.maxVelocity = maxVelocity;
    layer.audio.assign ((size_t) (rate * 0.6), 0.0f);
    drumsignal::addHit (layer.audio, rate, hit, 11);

    for (auto s : layer.audio)
        layer.peak = std::max (layer.peak, std::abs (s));

    return layer;
}

inline recordedkit::Instrument makeInstrument (const char* name, double rate, drumsignal::DrumHit hit)
{
    recordedkit::Instrument instrument;
    instrument.name = name;
    const float attacks[] = { 1.0f, 0.4f, 0.0f };

    for (int i = 0; i < 3; ++i)
    {
        hit.attackMs = attacks[i];
        instrument.layers.push_back (renderLayer (rate, hit, (float) i / 3.0f, (float) (i + 1) / 3.0f));
    }

    return instrument;
}

inline recordedkit::Kit makeKit (double rate = 48000.0)
{
    recordedkit::Kit kit;
    kit.name = "synthetic";
    kit.sampleRate = rate;

    drumsignal::DrumHit kick;
    kick.amplitude = 0.5f;
    kick.noiseDecayMs = 6.0f;
    kick.toneHz = 58.0f;
    kick.toneDecayMs = 160.0f;
    kick.toneMix = 1.4f;
    kit.kick = makeInstrument ("kick", rate, kick);

    drumsignal::DrumHit snare;
    snare.amplitude = 0.5f;
    snare.noiseDecayMs = 60.0f;
    snare.toneHz = 190.0f;
    snare.toneDecayMs = 70.0f;
    snare.toneMix = 0.5f;
    kit.snare = makeInstrument ("snare", rate, snare);

    drumsignal::DrumHit hat;
    hat.amplitude = 0.5f;
    hat.noiseDecayMs = 25.0f;
    hat.toneHz = 3000.0f;
    hat.toneDecayMs = 10.0f;
    hat.toneMix = 0.1f;
    kit.hat = makeInstrument ("hat", rate, hat);
    return kit;
}
} // namespace synthetickit
