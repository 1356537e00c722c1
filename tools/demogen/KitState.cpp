/*
 * Builds the plug-in's saved state for a kit as a ValueTree and serialises it to a binary chunk.
 * makeKitStateChunk sorts the samples once and uses that order for both the path list and, in the
 * matrix form, the cells of the first slot. The helpers below it work from the inside out: cell,
 * slot, matrix. wrapAsHostState then packs a finished chunk into the outer XML that a host keeps.
 * The tree stores only paths and metadata, no audio, so the WAV files have to be in the same
 * folder under the same names.
 */
#include "KitState.h"
#include <juce_audio_processors/juce_audio_processors.h>

namespace demogen
{
namespace
{
constexpr int numSlots = 4;
// Also the stride of the sort key in inGridOrder, so it has to stay above the highest layer index
// or round robins would interleave.
constexpr int numLayers = 12;

juce::String pathOf (const KitSample& sample, const juce::File& folder)
{
    // Used for both the path list and the cells, so the two always name a file identically.
    return folder.getChildFile (sample.fileName).getFullPathName();
}

float rmsOf (const juce::AudioBuffer<float>& audio)
{
    double sum = 0.0;

    for (int ch = 0; ch < audio.getNumChannels(); ++ch)
        for (int i = 0; i < audio.getNumSamples(); ++i)
            sum += (double) audio.getSample (ch, i) * audio.getSample (ch, i);

    // Converting the channel count first makes the product a double, so it cannot overflow int. An
    // empty buffer gives a count of 0 and returns 0 rather than 0/0.
    const auto count = (double) audio.getNumChannels() * audio.getNumSamples();
    return count > 0.0 ? (float) std::sqrt (sum / count) : 0.0f;
}

/** The samples in the order the plug-in lists a grid: round robin outside, layer inside. */
std::vector<const KitSample*> inGridOrder (const std::vector<KitSample>& kit)
{
    // The pointers refer to the caller's kit, which must outlive them and must not be resized
    // meanwhile.
    std::vector<const KitSample*> ordered;

    for (const auto& sample : kit)
        ordered.push_back (&sample);

    // The key puts layer 11 of round robin 0 at 11 and layer 0 of round robin 1 at 12, so a whole
    // round robin comes before the next. Samples with equal keys keep their order in the kit.
    std::stable_sort (ordered.begin(), ordered.end(), [] (auto* a, auto* b)
    {
        return a->layer + numLayers * a->roundRobin < b->layer + numLayers * b->roundRobin;
    });
    return ordered;
}

/** One occupied cell with the metadata the plug-in saves; a reload replaces the metadata
    with a fresh analysis, it only serves a placeholder when the file is gone. */
juce::ValueTree makeCell (const KitSample& sample, const juce::File& folder, double sampleRate)
{
    const auto frames = sample.audio.getNumSamples();
    juce::ValueTree cell ("cell");
    // Layers run along the columns and round robins along the rows. The nullptr passed with each
    // property means that no undo manager records the change.
    cell.setProperty ("col", sample.layer, nullptr)
        .setProperty ("row", sample.roundRobin, nullptr)
        .setProperty ("enabled", true, nullptr)
        .setProperty ("source", 1, nullptr)   // placed by its tags
        .setProperty ("path", pathOf (sample, folder), nullptr)
        .setProperty ("fileName", sample.fileName, nullptr)
        .setProperty ("missing", false, nullptr)
        .setProperty ("peak", (double) sample.audio.getMagnitude (0, frames), nullptr)
        .setProperty ("rms", (double) rmsOf (sample.audio), nullptr)
        .setProperty ("sampleRate", sampleRate, nullptr)
        .setProperty ("channels", sample.audio.getNumChannels(), nullptr)
        .setProperty ("lengthSamples", frames, nullptr)
        .setProperty ("lengthSeconds", (double) frames / sampleRate, nullptr)
        .setProperty ("startOffset", 0, nullptr)
        .setProperty ("invertPolarity", false, nullptr);
    return cell;
}

juce::ValueTree makeSlot (int index, const std::vector<const KitSample*>& samples,
                          const juce::File& folder, double sampleRate)
{
    juce::ValueTree slot ("slot");
    slot.setProperty ("index", index, nullptr)
        .setProperty ("mode", 0, nullptr)
        .setProperty ("priority", 0, nullptr)
        .setProperty ("velocityRangeStart", 0.0, nullptr)
        .setProperty ("velocityRangeEnd", 1.0, nullptr)
        .setProperty ("muted", false, nullptr);

    // Both children have the type "state" and differ only in their name property. The cells go to
    // "auto", matching their source of placed by tags, while "manual" stays empty.
    juce::ValueTree automatic ("state"), manual ("state");
    automatic.setProperty ("name", "auto", nullptr);
    manual.setProperty ("name", "manual", nullptr);

    for (auto* sample : samples)
        automatic.appendChild (makeCell (*sample, folder, sampleRate), nullptr);

    slot.appendChild (automatic, nullptr);
    slot.appendChild (manual, nullptr);
    return slot;
}

juce::ValueTree makeMatrixState (const std::vector<const KitSample*>& samples, const juce::File& folder,
                                 double sampleRate)
{
    juce::ValueTree matrix ("matrixState");
    matrix.setProperty ("activeSlot", 0, nullptr);

    // Only slot 0 receives the samples. The other slots are still written, with two empty states
    // each, so the matrix always has numSlots children.
    for (int slot = 0; slot < numSlots; ++slot)
        matrix.appendChild (makeSlot (slot, slot == 0 ? samples : std::vector<const KitSample*> {},
                                      folder, sampleRate), nullptr);

    return matrix;
}
} // namespace

juce::MemoryBlock makeKitStateChunk (const std::vector<KitSample>& kit, const juce::File& folder,
                                     double sampleRate, const std::vector<PlainParameter>& parameters,
                                     KitStateForm form)
{
    // Has to come before the path list and the matrix, since both are filled from this one order.
    const auto ordered = inGridOrder (kit);
    juce::StringArray paths;

    for (auto* sample : ordered)
        paths.add (pathOf (*sample, folder));

    juce::ValueTree root ("PARAMETERS");
    root.setProperty ("selectedSampleFiles", paths.joinIntoString ("\n"), nullptr)
        .setProperty ("lastDirectory", folder.getFullPathName(), nullptr)
        .setProperty ("sampleAutoTrim", false, nullptr)
        .setProperty ("sampleAutoPhase", false, nullptr);

    // The version and the matrix are written together or not at all; any other form carries the
    // samples only as the newline-separated path list.
    if (form == KitStateForm::matrix)
        root.setProperty ("matrixStateVersion", 4, nullptr);

    for (const auto& [id, value] : parameters)
    {
        juce::ValueTree parameter ("PARAM");
        // Each value goes in as given, with no scaling to 0..1 here.
        parameter.setProperty ("id", id, nullptr).setProperty ("value", (double) value, nullptr);
        root.appendChild (parameter, nullptr);
    }

    if (form == KitStateForm::matrix)
        root.appendChild (makeMatrixState (ordered, folder, sampleRate), nullptr);

    juce::MemoryBlock chunk;

    // If no XML could be created the chunk stays empty, and the caller gets a block of size 0 as
    // the only sign of it.
    if (auto xml = root.createXml())
        juce::AudioProcessor::copyXmlToBinary (*xml, chunk);

    return chunk;
}

juce::MemoryBlock wrapAsHostState (const juce::MemoryBlock& pluginChunk)
{
    juce::XmlElement state ("VST3PluginState");
    // toBase64Encoding uses JUCE's own format, which starts with the byte count and a dot, so it
    // must be read back with fromBase64Encoding and not a standard Base64 decoder.
    state.createNewChildElement ("IComponent")->addTextElement (pluginChunk.toBase64Encoding());

    juce::MemoryBlock wrapped;
    // The wrapped state goes through the same binary XML framing as the chunk inside it, so
    // reading it takes two rounds of getXmlFromBinary with the Base64 step between them.
    juce::AudioProcessor::copyXmlToBinary (state, wrapped);
    return wrapped;
}
} // namespace demogen
