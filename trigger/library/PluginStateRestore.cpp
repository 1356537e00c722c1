#include "PluginProcessor.h"
#include "link/InstanceIdentity.h"
#include "RegularFile.h"
#include "StateChunkGuard.h"
#include "StateKeys.h"
#include "StateValues.h"
#include <algorithm>
#include <cmath>
#include <set>

// Restores what getStateInformation saved. The chunk comes from a project file
// that anyone can edit: StateChunkGuard refuses it before parsing when it could
// hurt the host, and non-finite parameter values fall back to the defaults so
// the audio thread never sees them. A refused chunk changes nothing.

namespace Keys = kestorpad::StateKeys;
namespace Values = kestorpad::StateValues;
using Processor = NewProjectAudioProcessor;

namespace
{
/** Sets the flag for the whole restore and gives it back its earlier value on
    every way out, so a nested use keeps an outer true. */
class RestoringFlag
{
public:
    explicit RestoringFlag (std::atomic<bool>& flagToSet) : flag (flagToSet), previous (flagToSet.exchange (true)) {}
    ~RestoringFlag() { flag.store (previous); }

private:
    std::atomic<bool>& flag;
    const bool previous;
    JUCE_DECLARE_NON_COPYABLE (RestoringFlag)
};

/** A "PARAM" value that does not read as a finite float becomes the
    parameter's default, so no NaN or infinity reaches the parameters. */
void replaceNonFiniteParameterValues (juce::ValueTree& tree, juce::AudioProcessorValueTreeState& parameters)
{
    static const juce::Identifier paramType ("PARAM"), idKey ("id"), valueKey ("value");

    for (auto child : tree)
    {
        if (! child.hasType (paramType) || ! child.hasProperty (valueKey))
            continue;

        if (auto* parameter = parameters.getParameter (child[idKey].toString()))
            if (! std::isfinite ((float) child[valueKey].toString().getDoubleValue()))
                child.setProperty (valueKey, parameter->convertFrom0to1 (parameter->getDefaultValue()), nullptr);
    }
}

juce::ValueTree lastChildOfType (const juce::ValueTree& parent, const juce::Identifier& type)
{
    for (int i = parent.getNumChildren(); --i >= 0;)
        if (parent.getChild (i).hasType (type))
            return parent.getChild (i);

    return {};
}

/** setLinkedInstanceIds keeps distinct ids other than the own one, at most 16,
    so the first 17 distinct non-zero ids decide the result: a chunk with a
    huge list costs no more than that. */
std::vector<juce::uint64> parseLinkedIds (const juce::String& text, int maximumIds)
{
    std::vector<juce::uint64> ids;

    for (int start = 0; start <= text.length() && (int) ids.size() < maximumIds + 1;)
    {
        auto end = text.indexOfChar (start, ',');
        if (end < 0)
            end = text.length();

        const auto id = instanceIdFromHex (text.substring (start, end));
        if (id != 0 && std::find (ids.begin(), ids.end(), id) == ids.end())
            ids.push_back (id);

        start = end + 1;
    }

    return ids;
}

/** The distinct regular files among the lines of the saved list, as the intake
    takes them; empty when there are more than fit into a grid, which the intake
    would refuse only after decoding every one of them. */
juce::StringArray loadableFilesFromList (const juce::String& list)
{
    juce::StringArray files;
    std::set<juce::String> seen;

    for (int start = 0; start < list.length();)
    {
        auto end = start;
        while (end < list.length() && list[end] != '\n' && list[end] != '\r')
            ++end;

        const auto path = Values::toRestoredPath (list.substring (start, end).trim());
        start = end + 1;

        if (path.isEmpty() || ! seen.insert (path.toLowerCase()).second || ! kestorpad::RegularFile::isRegularFile (path))
            continue;

        if (files.size() == kestorpad::matrixCellCount)
            return {};

        files.add (path);
    }

    return files;
}
} // namespace

void Processor::setStateInformation (const void* data, int sizeInBytes)
{
    const RestoringFlag restoring (restoringState);

    auto xml = kestorpad::StateChunkGuard::parseChunk (data, sizeInBytes);
    if (xml == nullptr)
        return;

    auto tree = juce::ValueTree::fromXml (*xml);
    xml.reset();
    if (! tree.isValid())
        return;

    replaceNonFiniteParameterValues (tree, apvts);
    apvts.replaceState (tree);

    const auto fileList = Values::readText (tree, Keys::selectedSampleFiles);
    const auto singleFile = Values::readText (tree, Keys::selectedSampleFile);
    const auto savedDirectory = Values::readText (tree, Keys::lastDirectory);
    sampleAutoTrim.store (Values::readBool (tree, Keys::sampleAutoTrim, false));
    sampleAutoPhase.store (Values::readBool (tree, Keys::sampleAutoPhase, true));

    restoreSlotRangesFromParameters();
    restoreInstanceIdentity (tree);
    setUiScalePreset (Values::readInt (tree, Keys::uiScalePreset, getUiScalePreset()));

    const auto linkedIds = Values::readText (tree, Keys::selectedInstanceLinkIds);
    if (linkedIds.isNotEmpty())
        setLinkedInstanceIds (parseLinkedIds (linkedIds, maxLinkedInstances));
    else
        clearLinkedInstanceIds();

    if (savedDirectory.isNotEmpty())
        setLastDirectory (Values::toRestoredPath (savedDirectory));

    const auto matrix = lastChildOfType (tree, Keys::matrixState);
    if (matrix.isValid() && restoreMatrixState (matrix))
        return;

    restoreFileListFallback (fileList, singleFile);
}

void Processor::restoreSlotRangesFromParameters()
{
    const auto start = juce::jlimit (0.0f, 1.0f, apvts.getRawParameterValue (ParameterIds::velocityRangeStart)->load());
    const auto end = juce::jlimit (0.0f, 1.0f, apvts.getRawParameterValue (ParameterIds::velocityRangeEnd)->load());

    for (int s = 0; s < numSlots; ++s)
    {
        setSlotVelocityRange (s, start, end);
        slotMuted[(size_t) s].store (false);
    }
}

void Processor::restoreInstanceIdentity (const juce::ValueTree& tree)
{
    const auto savedId = instanceIdFromHex (Values::readText (tree, Keys::instanceLinkId));
    auto name = Values::readText (tree, Keys::instanceLinkName);

    if (savedId != 0)
    {
        const auto adopted = adoptRestoredInstanceId (savedId);
        const auto trimmed = name.trim();

        // A default name follows a regenerated id; a name the user chose stays.
        if (adopted.regenerated && (trimmed.isEmpty() || trimmed == instanceIdToLabel (savedId)))
            name = instanceIdToLabel (adopted.id);
    }

    setInstanceLinkName (name);
}

void Processor::restoreFileListFallback (const juce::String& fileList, const juce::String& singleFile)
{
    if (fileList.isNotEmpty())
    {
        const auto files = loadableFilesFromList (fileList);
        if (! files.isEmpty())
            addSampleFiles (files, nullptr, true, false);
        return;
    }

    const auto path = Values::toRestoredPath (singleFile);
    if (path.isNotEmpty() && kestorpad::RegularFile::isRegularFile (path))
        addSampleFiles (juce::StringArray (path), nullptr, true, false);
}
