// The host saves the plug-in's state into its project and gives it back on load, in every format
// built.
#include "AudioFiles.h"
#include "HostTestSupport.h"
#include "PluginChunk.h"
#include "HostStateFormats.h"
#include "PluginStateFile.h"
#include <cmath>

using namespace hosttest;

namespace
{
// Each value lies away from the parameter's default by more than the comparison's tolerance, so a
// parameter that is not restored shows up as a failure. Mix, for example, defaults to 1 and is set
// to 0.333.
const std::vector<std::pair<const char*, float>> changedParameters {
    { "detail", 0.25f }, { "mix", 0.333f }, { "output", normalised (-3.0f, -24.0f, 12.0f) },
    { "liveMode", 1.0f }, { "rrMode", 0.5f }, { "inputHPF", normalised (200.0f, 24.0f, 2000.0f, 0.35f) },
    { "instanceLinkMode", 0.0f }, { "velocityRangeEnd", 0.8f }, { "inputGain", normalised (-4.5f, -24.0f, 24.0f) },
};
}

class State : public ::testing::TestWithParam<PluginFormat>
{
protected:
    juce::File scratchFolder (const juce::String& name) const
    {
        // The format is part of the folder's name, as in state-roundtrip-LV2, so the runs for the
        // two formats do not clear or overwrite each other's files.
        return freshScratchFolder (name + "-" + formatName (GetParam()));
    }

    /** An LV2 plug-in and its host exchange parameter values only as events of a block: one
        quiet block, the plug-in prepared first if it is not, carries them both ways. A VST3
        host and plug-in exchange them at once. */
    void exchangeParameterEvents (kpadhost::HostedPlugin& plugin) const
    {
        if (GetParam() != PluginFormat::lv2)
            return;

        // A plug-in that is already prepared keeps its rate and block size.
        if (! plugin.isPrepared())
            plugin.prepare (48000.0, 512);

        // The block's length matches the prepared size, so a single block goes through. Silence is
        // enough, since the events are what matters and the output is dropped.
        juce::AudioBuffer<float> quiet (2, 512);
        quiet.clear();
        renderThrough (plugin, quiet, 512, 0);
        kpadhost::HostedPlugin::pumpMessages (50);
    }
};

TEST_P (State, SavedStateRestoresEveryParameterInAnotherInstance)
{
    const auto folder = scratchFolder ("state-roundtrip");
    const auto stateFile = folder.getChildFile ("kestorpad.state");
    juce::String error;

    {
        // The source lives only in this scope and is gone before the second instance loads, so the
        // values can reach that one through the file alone.
        auto source = loadKestorpad (GetParam());
        ASSERT_NE (source, nullptr);

        for (const auto& [id, value] : changedParameters)
            setParameter (*source, id, value);

        source->prepare (48000.0, 512);
        // Has to come before saving: an LV2 plug-in learns the values set above only from a
        // processed block, and would otherwise save its old ones.
        exchangeParameterEvents (*source);
        ASSERT_TRUE (kpadhost::saveStateToFile (source->processor(), stateFile, error)) << error;
    }

    auto restored = loadKestorpad (GetParam());
    ASSERT_NE (restored, nullptr);
    ASSERT_TRUE (kpadhost::restoreStateFromFile (restored->processor(), stateFile, error)) << error;
    kpadhost::HostedPlugin::pumpMessages (50);
    // For the LV2 the restored values reach the host's parameters with a block, so this comes
    // before they are read.
    exchangeParameterEvents (*restored);

    for (const auto& [id, value] : changedParameters)
    {
        auto* p = kpadhost::findParameter (restored->processor(), id);
        ASSERT_NE (p, nullptr);
        EXPECT_NEAR (p->getValue(), value, 2.0e-3f) << id;
    }

    // Live Mode came back with the state, so the next preparation reports its latency.
    restored->prepare (48000.0, 512);
    // 680 samples are about 14.2 ms at 48 kHz, against the 1114 samples that the tests with Live
    // Mode off expect.
    EXPECT_EQ (restored->getLatencySamples(), 680);
}

namespace
{
/** The first `share` of the chunk with every seventh byte flipped. */
juce::MemoryBlock cutAndScrambled (const juce::MemoryBlock& chunk, double share)
{
    // The size is rounded down to whole bytes. A chunk of 1001 bytes with a share of 0.5 keeps
    // 500, of which bytes 0, 7, 14 and on to 497 are changed, 72 in all. Byte 0 is among them, so
    // the marker at the start of the chunk is damaged too.
    juce::MemoryBlock damaged (chunk.getData(), (size_t) ((double) chunk.getSize() * share));

    for (size_t i = 0; i < damaged.getSize(); i += 7)
        damaged[i] = (char) (damaged[i] ^ 0x5a);

    return damaged;
}

/** Host states that keep the host's own layout intact but carry a cut and scrambled plug-in
    chunk: the VST3 host's XML with its component data, the LV2 host's state text with its state
    string. The LV2 host's text itself cut short comes last. */
std::vector<juce::MemoryBlock> damagedHostStates (PluginFormat format, kpadhost::HostedPlugin& plugin,
                                                  const juce::MemoryBlock& saved)
{
    std::vector<juce::MemoryBlock> states;

    if (format == PluginFormat::lv2)
    {
        juce::MemoryBlock chunk;
        EXPECT_TRUE (kpadhost::pluginChunkFromLv2State (saved, chunk));

        for (const auto cut : { 0.5, 0.1 })
            states.push_back (kpadhost::lv2StateWithPluginChunk (plugin.processor(), cutAndScrambled (chunk, cut)));

        // This one breaks the host's own layout instead of the chunk inside it: the first half of
        // the saved text, unscrambled.
        states.emplace_back (saved.getData(), saved.getSize() / 2);
        return states;
    }

    auto xml = juce::AudioProcessor::getXmlFromBinary (saved.getData(), (int) saved.getSize());
    EXPECT_NE (xml, nullptr);
    auto* component = xml != nullptr ? xml->getChildByName ("IComponent") : nullptr;
    EXPECT_NE (component, nullptr);

    // The failure is already recorded; the empty list then makes the caller's assertion stop the
    // test.
    if (component == nullptr)
        return states;

    for (const auto cut : { 0.5, 0.1 })
    {
        juce::MemoryBlock chunk;
        // Decoded again from the untouched original for each cut. The text is in JUCE's own Base64
        // form, which carries the size in front, so it has to be read and written with
        // MemoryBlock's matching pair of methods.
        chunk.fromBase64Encoding (component->getAllSubText());

        // A deep copy, so the second cut starts from the intact state and not from the first cut's
        // result.
        juce::XmlElement copy (*xml);
        copy.getChildByName ("IComponent")->deleteAllTextElements();
        copy.getChildByName ("IComponent")->addTextElement (cutAndScrambled (chunk, cut).toBase64Encoding());
        juce::MemoryBlock damagedState;
        juce::AudioProcessor::copyXmlToBinary (copy, damagedState);
        states.push_back (damagedState);
    }

    return states;
}
} // namespace

TEST_P (State, DamagedStateNeitherCrashesNorStopsProcessing)
{
    const auto stateFile = scratchFolder ("state-damaged").getChildFile ("kestorpad.state");
    juce::String error;

    auto plugin = loadKestorpad (GetParam());
    ASSERT_NE (plugin, nullptr);
    setParameter (*plugin, "mix", 0.0f);
    exchangeParameterEvents (*plugin);
    ASSERT_TRUE (kpadhost::saveStateToFile (plugin->processor(), stateFile, error)) << error;

    juce::MemoryBlock saved;
    ASSERT_TRUE (stateFile.loadFileAsData (saved));
    const auto damagedStates = damagedHostStates (GetParam(), *plugin, saved);
    ASSERT_FALSE (damagedStates.empty());

    // The states go one after another into the same instance, so each meets whatever the one
    // before it left behind.
    for (const auto& damagedState : damagedStates)
        plugin->processor().setStateInformation (damagedState.getData(), (int) damagedState.getSize());

    // A damaged state may have moved Mix, and the output is a plain delayed copy only with Mix at
    // 0.
    setParameter (*plugin, "mix", 0.0f);
    plugin->prepare (48000.0, 512);
    const auto input = drumTrack (2, 6000, 48000.0, { 5 });
    // The latency is read from the plug-in and not written as a number, because what the damaged
    // states left set is not fixed here.
    expectDelayedCopy (input, renderThrough (*plugin, input, 512, plugin->getLatencySamples()),
                       plugin->getLatencySamples(), 1.0f);
}

// A project opens and plays: the input gain saved with it applies from the first sample on, as
// it would had it been set before playing, not reached by smoothing from the default.
TEST_P (State, RestoredInputGainAppliesFromTheFirstSample)
{
    const auto stateFile = scratchFolder ("state-input-gain").getChildFile ("kestorpad.state");
    const auto gainDb = -6.0f;
    juce::String error;

    {
        auto source = loadKestorpad (GetParam());
        ASSERT_NE (source, nullptr);
        setParameter (*source, "mix", 0.0f);
        setParameter (*source, "inputGain", normalised (gainDb, -24.0f, 24.0f));
        exchangeParameterEvents (*source);
        ASSERT_TRUE (kpadhost::saveStateToFile (source->processor(), stateFile, error)) << error;
    }

    auto restored = loadKestorpad (GetParam());
    ASSERT_NE (restored, nullptr);
    ASSERT_TRUE (kpadhost::restoreStateFromFile (restored->processor(), stateFile, error)) << error;
    // No quiet block runs between the restore and this preparation, unlike in the round-trip test:
    // it would give a smoothed gain time to settle before the measured audio starts, and the test
    // would pass without proving anything.
    restored->prepare (48000.0, 512);
    const auto input = drumTrack (2, 6000, 48000.0, { 0, 3000 });
    const auto latency = restored->getLatencySamples();
    // -6 dB is a factor of about 0.501. The track has a hit at sample 0, so a gain still gliding
    // down from the default would show at the very start.
    expectDelayedCopy (input, renderThrough (*restored, input, 512, latency), latency,
                       juce::Decibels::decibelsToGain (gainDb), 1.0e-5f, 1.0e-6f);
}

// The VST3 wrapper keeps the host's bypass in its own data; the LV2 host keeps it as the value
// of the plug-in's "enabled" port.
TEST_P (State, HostBypassComesBackThroughTheWrappersOwnData)
{
    const auto stateFile = scratchFolder ("state-host-bypass").getChildFile ("kestorpad.state");
    juce::String error;

    {
        auto source = loadKestorpad (GetParam());
        ASSERT_NE (source, nullptr);
        // "host-bypass" selects the bypass the host adds, not the plug-in's own parameter with the
        // id "bypass".
        setParameter (*source, "host-bypass", 1.0f);
        exchangeParameterEvents (*source);
        ASSERT_TRUE (kpadhost::saveStateToFile (source->processor(), stateFile, error)) << error;
    }

    auto restored = loadKestorpad (GetParam());
    ASSERT_NE (restored, nullptr);
    // Makes sure that a new instance starts with the bypass off, so the 1 read after the restore
    // must come from the file.
    ASSERT_EQ (restored->processor().getBypassParameter()->getValue(), 0.0f);
    ASSERT_TRUE (kpadhost::restoreStateFromFile (restored->processor(), stateFile, error)) << error;
    EXPECT_EQ (restored->processor().getBypassParameter()->getValue(), 1.0f);
}

namespace
{
juce::XmlElement* automaticGridOfSlot0 (juce::XmlElement& root)
{
    // Goes by position: the first child of matrixState is the slot, and its first child the grid.
    // Each step must exist, and the element returned belongs to root, so root has to outlive its
    // use.
    return root.getChildByName ("matrixState")->getChildElement (0)->getChildElement (0);
}
} // namespace

TEST_P (State, SampleFilesNamedInTheStateAreLoadedAgainAndMissingOnesKeepTheirPlace)
{
    const auto folder = scratchFolder ("state-kit");
    juce::StringArray files;

    for (int i = 0; i < 3; ++i)
    {
        const auto file = folder.getChildFile ("tom" + juce::String (i + 1) + ".wav");
        juce::String error;
        // The files are 4800, 6000 and 7200 samples long. Different lengths let the check at the
        // end notice files that changed places.
        ASSERT_TRUE (kpadhost::writeWavFile (file, drumTrack (1, 4800 + 1200 * i, 48000.0, { 0 }), 48000.0,
                                             kpadhost::SampleFormat::float32, error)) << error;
        files.add (file.getFullPathName());
    }
    // This path is listed but no file is written there, which makes it the missing one.
    files.add (folder.getChildFile ("gone.wav").getFullPathName());

    auto plugin = loadKestorpad (GetParam());
    ASSERT_NE (plugin, nullptr);
    plugin->prepare (48000.0, 512);   // files load at the host rate: 48 kHz files keep their length
    // Starting from a chunk the plug-in has just saved keeps everything but the added cells valid.
    auto xml = pluginChunkXml (*plugin);
    ASSERT_NE (xml, nullptr);

    auto* grid = automaticGridOfSlot0 (*xml);
    for (int i = 0; i < files.size(); ++i)
    {
        auto* cell = grid->createNewChildElement ("cell");
        cell->setAttribute ("col", i);
        cell->setAttribute ("row", 0);
        cell->setAttribute ("source", 2);
        cell->setAttribute ("path", files[i]);
        cell->setAttribute ("lengthSamples", 777);   // the saved figure; a file that loads brings its own
    }

    restorePluginChunk (*plugin, *xml);
    const auto saved = pluginChunkXml (*plugin);
    ASSERT_NE (saved, nullptr);
    auto* cells = automaticGridOfSlot0 (*saved);
    // Four cells and no more: the missing file keeps its cell, and the grid of a new instance
    // brings none of its own.
    ASSERT_EQ (cells->getNumChildElements(), 4);

    for (int i = 0; i < 4; ++i)
    {
        const auto* cell = cells->getChildElement (i);
        const bool present = i < 3;
        EXPECT_EQ (cell->getIntAttribute ("col"), i);
        EXPECT_EQ (cell->getStringAttribute ("path"), files[i]);
        EXPECT_EQ (cell->getStringAttribute ("missing"), present ? "0" : "1") << files[i];
        // Cell 1 should report 4800 + 1200 = 6000, measured from its file, while cell 3 has no
        // file to measure and keeps the 777 from the chunk.
        EXPECT_EQ (cell->getIntAttribute ("lengthSamples"), present ? 4800 + 1200 * i : 777) << files[i];
    }

    // The test does not write lastDirectory itself; the plug-in has to report the folder of the
    // files named in the cells.
    EXPECT_EQ (saved->getStringAttribute ("lastDirectory"), folder.getFullPathName());
}

TEST_P (State, HostileChunksThroughTheHostNeitherChangeTheStateNorBreakTheAudio)
{
    auto plugin = loadKestorpad (GetParam());
    ASSERT_NE (plugin, nullptr);
    setParameter (*plugin, "mix", 0.0f);
    // The reference for the refused chunks, taken after Mix was set so that it holds a value other
    // than the default.
    const auto before = pluginChunkXml (*plugin);
    ASSERT_NE (before, nullptr);

    // Wraps text in the layout JUCE uses for XML in binary state: a four-byte marker, the length
    // as a little-endian integer, then the text. With the right marker in front, the text itself
    // gets examined instead of the chunk being dropped at its first bytes.
    const auto raw = [] (const std::string& text)
    {
        juce::MemoryOutputStream out;
        out.write ("VC2!", 4);
        out.writeInt ((int) text.size());
        out.write (text.data(), text.size());
        return out.getMemoryBlock();
    };
    // 100000 opening tags without a closing one, 300000 characters; a parser that calls itself for
    // each level could run out of stack.
    std::string deep;
    for (int i = 0; i < 100000; ++i)
        deep += "<a>";

    // In the entity case b stands for eight times a, 80 characters, and the attribute names it
    // three times, so 240 characters would come out if it were expanded.
    const std::vector<std::pair<const char*, juce::MemoryBlock>> refused {
        { "deep nesting", raw (deep) },
        { "entity expansion", raw (R"(<!DOCTYPE p [<!ENTITY a "aaaaaaaaaa"><!ENTITY b "&a;&a;&a;&a;&a;&a;&a;&a;">]><PARAMETERS lastDirectory="&b;&b;&b;"/>)") },
        { "length beyond the text, text cut", raw ("<PARAMETERS lastDirectory=\"/x\"") },
        { "invalid UTF-8", raw ("<PARAMETERS lastDirectory=\"\xff\xfe\"/>") },
    };

    for (const auto& [name, chunk] : refused)
    {
        restorePluginChunk (*plugin, chunk);
        const auto after = pluginChunkXml (*plugin);
        ASSERT_NE (after, nullptr) << name;
        // The false makes the order of attributes count as well, so the state has to match the
        // earlier one closely and not just in its values.
        EXPECT_TRUE (after->isEquivalentTo (before.get(), false)) << name;
    }

    // Accepted, but every parameter value is not a number: all come back at their defaults.
    auto nonFinite = std::make_unique<juce::XmlElement> (*before);
    for (auto* param : nonFinite->getChildWithTagNameIterator ("PARAM"))
        param->setAttribute ("value", "nan");
    restorePluginChunk (*plugin, *nonFinite);

    for (auto* parameter : plugin->processor().getParameters())
        EXPECT_TRUE (std::isfinite (parameter->getValue())) << parameter->getName (64);

    // The chunk above can have put Mix back at its default of 1, at which the output is no plain
    // copy of the input.
    setParameter (*plugin, "mix", 0.0f);
    plugin->prepare (48000.0, 512);
    const auto input = drumTrack (2, 6000, 48000.0, { 5 });
    expectDelayedCopy (input, renderThrough (*plugin, input, 512, plugin->getLatencySamples()),
                       plugin->getLatencySamples(), 1.0f);
}

// Runs every State test once per format this tree builds. FormatCaseName ends the test names with
// VST3 or LV2 instead of an index.
INSTANTIATE_TEST_SUITE_P (Formats, State, ::testing::ValuesIn (builtFormats()), FormatCaseName());
