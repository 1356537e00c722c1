/*
 * Turns the processor's settings into an XML tree and back, and packs that tree into the binary
 * block a plugin host stores. Saving collects the grid size, timing, requested lead slot, scale
 * preset and slot settings; takes and their audio are not included. Loading checks the block's
 * marker and length, parses the text within a nesting limit, then applies the grid first, the
 * slots next and the lead slot last, because the lead is resolved against the slots just restored.
 */
#include "PluginProcessor.h"
#include "SafeXmlParse.h"

namespace
{
const juce::String stateTag ("TOVARU_AUTOSAMPLER_STATE");
const juce::String slotsTag ("SLOTS");
const juce::String slotTag ("SLOT");

// The state holds three levels; anything much deeper is not ours.
constexpr int maxStateNesting = 16;

juce::String flagText (bool value) { return value ? "1" : "0"; }

const juce::XmlElement* findChildIgnoringCase (const juce::XmlElement& parent, const juce::String& tag)
{
    for (auto* child : parent.getChildIterator())
        if (child->getTagName().equalsIgnoreCase (tag))
            return child;

    return nullptr;
}

// The clamp also covers the fallback. With the limits used for outputGainDb below, a stored 12
// comes back as 0.
float readClamped (const juce::XmlElement& e, const juce::String& name, float fallback, float low, float high)
{
    return juce::jlimit (low, high, (float) readFiniteDoubleAttribute (e, name, fallback));
}
} // namespace

std::unique_ptr<juce::XmlElement> TovaruautosamplerAudioProcessor::createStateXml() const
{
    auto state = std::make_unique<juce::XmlElement> (stateTag);
    state->setAttribute ("columns", columns.load());
    state->setAttribute ("rows", rows.load());
    state->setAttribute ("retriggerMs", retriggerMs.load());
    // The requested slot is saved, not the resolved leadSlot, so a choice whose slot is inactive
    // at the moment is kept in the state.
    state->setAttribute ("leadSlot", requestedLeadSlot.load());
    state->setAttribute ("uiScalePreset", juce::jlimit (0, 2, uiScalePreset.load()));

    auto* slotList = state->createNewChildElement (slotsTag);

    for (int index = 0; index < numSlots; ++index)
    {
        const auto& slot = slots[(size_t) index];
        auto* e = slotList->createNewChildElement (slotTag);
        e->setAttribute ("index", index);
        e->setAttribute ("name", slot.name);
        e->setAttribute ("enabled", flagText (slot.enabled));
        e->setAttribute ("solo", flagText (slot.solo));
        e->setAttribute ("muted", flagText (slot.muted));
        e->setAttribute ("stereo", flagText (slot.stereo));
        e->setAttribute ("input", slot.input.get());
        e->setAttribute ("gainDb", (double) slot.gainDb.get());
        e->setAttribute ("outputGainDb", (double) slot.outputGainDb.get());
        e->setAttribute ("noiseFloorDb", (double) noiseFloorDb[index].load());
        e->setAttribute ("noiseFloorLearned", flagText (noiseFloorLearned[index].load()));
    }

    return state;
}

// Returns false, with nothing changed, when the root tag does not match. Slots that have no entry
// in the list keep their current settings.
bool TovaruautosamplerAudioProcessor::restoreStateFromXml (const juce::XmlElement& state)
{
    if (! state.getTagName().equalsIgnoreCase (stateTag))
        return false;

    // A missing size means the largest grid; setGridSize clamps what was stored.
    const auto newRows = readIntAttribute (state, "rows", maxRows);
    const auto newColumns = readIntAttribute (state, "columns", maxColumns);
    setGridSize (newColumns, newRows);
    setRetriggerMs (readIntAttribute (state, "retriggerMs", 70));
    // Unlike the grid size, a missing preset keeps the present value.
    uiScalePreset = juce::jlimit (0, 2, readIntAttribute (state, "uiScalePreset", uiScalePreset.load()));

    if (auto* slotList = findChildIgnoringCase (state, slotsTag))
    {
        for (auto* e : slotList->getChildIterator())
        {
            // Without an index the entry cannot be matched to a slot. If two entries carry the
            // same index, the later one overwrites the earlier.
            if (! e->hasAttribute ("index"))
                continue;

            const auto index = readIntAttribute (*e, "index", -1);
            if (index < 0 || index >= numSlots)
                continue;

            auto& slot = slots[(size_t) index];
            // This bypasses setSlotName, so equal names in the state stay equal, and the names are
            // published once after the loop instead of once per slot.
            slot.name = normaliseSlotName (e->getStringAttribute ("name", getDefaultSlotName (index)), index);
            slot.enabled = e->getBoolAttribute ("enabled", true);
            slot.solo = e->getBoolAttribute ("solo", false);
            slot.muted = e->getBoolAttribute ("muted", false);
            slot.stereo = e->getBoolAttribute ("stereo", false);
            slot.input = readIntAttribute (*e, "input", index == 0 ? 0 : -1);
            slot.gainDb = 0.0f;
            slot.outputGainDb = readClamped (*e, "outputGainDb", 0.0f, -68.0f, 0.0f);

            // A floor that is missing or not a finite number counts as never learned.
            const bool hasFloor = std::isfinite (readFiniteDoubleAttribute (*e, "noiseFloorDb", NAN));
            noiseFloorDb[index] = readClamped (*e, "noiseFloorDb", -80.0f, -96.0f, -30.0f);
            // A stored flag wins. Without one, a usable floor such as -62 implies that it was
            // learned.
            noiseFloorLearned[index] = e->getBoolAttribute ("noiseFloorLearned", hasFloor);
        }

        publishSlotNames();
    }

    // setLeadSlot does nothing while takes are stored, so restoring over existing takes does not
    // move the lead.
    setLeadSlot (readIntAttribute (state, "leadSlot", 0));
    resetCaptureState();
    return true;
}

void TovaruautosamplerAudioProcessor::getStateInformation (juce::MemoryBlock& destData)
{
    if (auto state = createStateXml())
        copyXmlToBinary (*state, destData);
}

void TovaruautosamplerAudioProcessor::setStateInformation (const void* data, int sizeInBytes)
{
    // The header takes eight bytes, the marker and a length, so nine is the smallest block with
    // text in it.
    if (data == nullptr || sizeInBytes < 9)
        return;

    const auto* bytes = static_cast<const char*> (data);
    if (std::memcmp (bytes, "VC2!", 4) != 0)
        return;

    // The length is unsigned in the block. Widening it to 64 bits keeps a huge value positive, so
    // the range test below rejects it instead of seeing a negative int.
    const auto count = (juce::int64) juce::ByteOrder::littleEndianInt (bytes + 4);
    if (count <= 0 || count >= ((juce::int64) 1 << 31))
        return;

    // A length beyond the supplied data is cut to what is there: a count of 500 in a block of 108
    // bytes reads 100.
    const auto textBytes = (int) juce::jmin (count, (juce::int64) sizeInBytes - 8);
    const auto text = juce::String::fromUTF8 (bytes + 8, textBytes);

    if (auto state = parseXmlWithinDepth (text, maxStateNesting))
        restoreStateFromXml (*state);
}
