#pragma once
#include <juce_audio_formats/juce_audio_formats.h>
#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <map>
#include <string>
#include <vector>

// Recorded drum kits in the folder layout of Debian's hydrogen-drumkits: one
// folder per kit, a drumkit.xml naming each instrument and its velocity layers
// (or a single file per instrument in older kits), and the recordings beside it.
// Each recording is read as mono at the rate the tests run at.
namespace recordedkit
{
inline juce::File installedKitsFolder()
{
    if (const auto* overridden = std::getenv ("KESTORPAD_DRUMKITS"))
        return juce::File (overridden);

    return juce::File ("/usr/share/hydrogen/data/drumkits");
}

/** What a test says when a kit it plays is not installed. */
inline std::string missingKitMessage (const std::string& kitName)
{
    return kitName + " not found under " + installedKitsFolder().getFullPathName().toStdString()
         + " (Debian package hydrogen-drumkits)";
}

struct Layer
{
    float minVelocity = 0.0f, maxVelocity = 1.0f;
    std::vector<float> audio;   // mono at the kit's target rate
    float peak = 0.0f;
};

struct Instrument
{
    std::string name;
    std::vector<Layer> layers;   // ordered by velocity

    bool isEmpty() const { return layers.empty(); }

    /** The layer a velocity plays: the last whose range holds it, else the nearest. */
    const Layer& layerFor (float velocity) const
    {
        const Layer* best = &layers.front();
        auto bestDistance = 1.0e9f;

        for (const auto& layer : layers)
        {
            const auto distance = velocity < layer.minVelocity ? layer.minVelocity - velocity
                                : velocity > layer.maxVelocity ? velocity - layer.maxVelocity : 0.0f;

            if (distance <= bestDistance)
            {
                bestDistance = distance;
                best = &layer;
            }
        }

        return *best;
    }

    float loudestPeak() const
    {
        float peak = 0.0f;
        for (const auto& layer : layers)
            peak = std::max (peak, layer.peak);
        return peak;
    }
};

struct Kit
{
    std::string name;
    double sampleRate = 48000.0;
    Instrument kick, snare, hat;

    bool isComplete() const { return ! kick.isEmpty() && ! snare.isEmpty() && ! hat.isEmpty(); }
};

/** A whole recording, channels averaged, resampled to rate. Empty when it cannot be read. */
inline std::vector<float> readMono (const juce::File& file, double rate)
{
    juce::AudioFormatManager formats;
    formats.registerBasicFormats();
    std::unique_ptr<juce::AudioFormatReader> reader (formats.createReaderFor (file));

    if (reader == nullptr || reader->lengthInSamples <= 0 || reader->lengthInSamples > 48000 * 30 || reader->numChannels == 0)
        return {};

    const auto length = (int) reader->lengthInSamples;
    const auto channels = (int) std::min (2u, reader->numChannels);
    juce::AudioBuffer<float> buffer (channels, length);
    reader->read (&buffer, 0, length, 0, true, channels > 1);

    std::vector<float> mono ((size_t) length);
    for (int i = 0; i < length; ++i)
    {
        float sum = 0.0f;
        for (int c = 0; c < channels; ++c)
            sum += buffer.getSample (c, i);
        mono[(size_t) i] = sum / (float) channels;
    }

    if (std::abs (reader->sampleRate - rate) < 0.5)
        return mono;

    const auto ratio = reader->sampleRate / rate;
    std::vector<float> resampled ((size_t) std::floor ((double) length / ratio));
    juce::LagrangeInterpolator interpolator;
    interpolator.process (ratio, mono.data(), resampled.data(), (int) resampled.size(), length, 0);
    return resampled;
}

inline std::string lowerCase (std::string text)
{
    std::transform (text.begin(), text.end(), text.begin(), [] (unsigned char c) { return (char) std::tolower (c); });
    return text;
}

inline bool containsAny (const std::string& text, std::initializer_list<const char*> words)
{
    return std::any_of (words.begin(), words.end(), [&text] (const char* w) { return text.find (w) != std::string::npos; });
}

enum class Role { none, kick, snare, hat };

/** What an instrument's name says it is; the plain closed hi-hat and the plain snare are preferred by the caller's order. */
inline Role roleOf (const std::string& instrumentName)
{
    const auto name = lowerCase (instrumentName);

    if (containsAny (name, { "kick", "bassdrum", "bass drum", "bd " }))
        return Role::kick;

    if (containsAny (name, { "snare" }) && ! containsAny (name, { "roll", "rim", "stick", "jazz", "brush" }))
        return Role::snare;

    if (containsAny (name, { "hat", "hh" }) && containsAny (name, { "closed", "cl" }))
        return Role::hat;

    return Role::none;
}

inline Instrument readInstrument (const juce::XmlElement& xml, const juce::File& folder, double rate)
{
    Instrument instrument;
    instrument.name = xml.getChildElementAllSubText ("name", {}).toStdString();

    const auto addLayer = [&] (const juce::String& fileName, float minVelocity, float maxVelocity)
    {
        Layer layer;
        layer.minVelocity = minVelocity;
        layer.maxVelocity = maxVelocity;
        layer.audio = readMono (folder.getChildFile (fileName), rate);

        for (auto s : layer.audio)
            layer.peak = std::max (layer.peak, std::abs (s));

        if (layer.peak > 1.0e-4f)
            instrument.layers.push_back (std::move (layer));
    };

    std::function<void (const juce::XmlElement&)> collectLayers = [&] (const juce::XmlElement& parent)
    {
        for (auto* child : parent.getChildIterator())
        {
            if (child->hasTagName ("layer"))
                addLayer (child->getChildElementAllSubText ("filename", {}),
                          child->getChildElementAllSubText ("min", "0").getFloatValue(),
                          child->getChildElementAllSubText ("max", "1").getFloatValue());
            else if (child->hasTagName ("instrumentComponent"))
                collectLayers (*child);
        }
    };

    collectLayers (xml);

    if (instrument.layers.empty() && xml.getChildByName ("filename") != nullptr)
        addLayer (xml.getChildElementAllSubText ("filename", {}), 0.0f, 1.0f);

    std::sort (instrument.layers.begin(), instrument.layers.end(),
               [] (const Layer& a, const Layer& b) { return a.minVelocity + a.maxVelocity < b.minVelocity + b.maxVelocity; });
    return instrument;
}

/** Reads the first kick, snare and closed hi-hat of a kit folder. */
inline Kit loadKit (const juce::File& folder, double rate = 48000.0)
{
    Kit kit;
    kit.name = folder.getFileName().toStdString();
    kit.sampleRate = rate;

    const auto text = folder.getChildFile ("drumkit.xml").loadFileAsString();
    const auto xml = juce::parseXML (text);

    if (xml == nullptr)
        return kit;

    auto* list = xml->getChildByName ("instrumentList");

    if (list == nullptr)
        return kit;

    for (auto* element : list->getChildWithTagNameIterator ("instrument"))
    {
        const auto role = roleOf (element->getChildElementAllSubText ("name", {}).toStdString());
        auto* slot = role == Role::kick ? &kit.kick : role == Role::snare ? &kit.snare : role == Role::hat ? &kit.hat : nullptr;

        if (slot != nullptr && slot->isEmpty())
            *slot = readInstrument (*element, folder, rate);
    }

    return kit;
}

/** The n-th instrument (0 = the first) that plays role in a kit folder, or an empty one. The evaluation
    scores a kit's other kicks and snares with it, as material the detector was not tuned on. */
inline Instrument nthInstrument (const juce::File& folder, Role role, int n, double rate = 48000.0)
{
    const auto xml = juce::parseXML (folder.getChildFile ("drumkit.xml").loadFileAsString());
    auto* list = xml != nullptr ? xml->getChildByName ("instrumentList") : nullptr;

    if (list == nullptr)
        return {};

    for (auto* element : list->getChildWithTagNameIterator ("instrument"))
        if (roleOf (element->getChildElementAllSubText ("name", {}).toStdString()) == role && n-- == 0)
            return readInstrument (*element, folder, rate);

    return {};
}

constexpr double installedKitRate = 48000.0;

/** An installed kit at installedKitRate, read once per test program: the tests play the same kits many times. */
inline const Kit& installedKit (const std::string& name)
{
    static std::map<std::string, Kit> kits;
    auto found = kits.find (name);

    if (found == kits.end())
        found = kits.emplace (name, loadKit (installedKitsFolder().getChildFile (name), installedKitRate)).first;

    return found->second;
}
} // namespace recordedkit
