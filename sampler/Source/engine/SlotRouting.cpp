// Slots, their names and routes, the capture channel layout and the level
// measures built on them.
#include "PluginProcessor.h"
#include <cmath>

using Processor = TovaruautosamplerAudioProcessor;

//==============================================================================
juce::String Processor::getDefaultSlotName (int slot)
{
    return "SLOT" + juce::String (slot + 1);
}

// The short form counts for its own slot alone: "sl3" is a default name for slot index 2, but an
// ordinary name for the others.
bool Processor::isLegacyDefaultSlotName (const juce::String& name, int slot)
{
    return name.trim().equalsIgnoreCase ("SL" + juce::String (slot + 1));
}

// For slot index 2, both a blank name and "SL3" become "SLOT3", while " Kick " becomes "Kick".
juce::String Processor::normaliseSlotName (const juce::String& name, int slot)
{
    const auto trimmed = name.trim();
    if (trimmed.isEmpty() || isLegacyDefaultSlotName (trimmed, slot))
        return getDefaultSlotName (slot);
    return trimmed;
}

Processor::SlotSettings Processor::makeDefaultSlotSettings (int slot)
{
    SlotSettings settings;
    settings.input = slot == 0 ? 0 : -1;
    settings.name = getDefaultSlotName (slot);
    return settings;
}

void Processor::setSlotName (int slot, const juce::String& name)
{
    if (slot < 0 || slot >= numSlots)
        return;

    auto newName = normaliseSlotName (name, slot);
    for (int other = 0; other < numSlots; ++other)
    {
        if (other != slot && slots[(size_t) other].name.equalsIgnoreCase (newName))
        {
            // Names are compared without regard to case. If slot index 0 is "kick", naming slot
            // index 4 "Kick" gives "Kick_5".
            newName << "_" << (slot + 1);
            break;
        }
    }

    slots[(size_t) slot].name = newName;
    publishSlotNames();
}

//==============================================================================
// The device thread copies names (reference-counted strings, no allocation)
// from the published set. A retired set is freed only when the device thread
// has reported a generation above it, so the device never drops the last
// reference to a string and never reads a freed set.
void Processor::publishSlotNames()
{
    auto fresh = std::make_unique<SlotNameSet>();
    for (int slot = 0; slot < numSlots; ++slot)
        fresh->names[(size_t) slot] = slots[(size_t) slot].name;
    fresh->generation = nextSlotNameGeneration++;

    // The new pointer is stored before the old set is retired. A reader that loaded the old
    // pointer just before this still has a live set, because ownership moves to the retired list
    // instead of ending.
    publishedSlotNames.store (fresh.get());
    retiredSlotNames.push_back (std::move (liveSlotNames));
    liveSlotNames = std::move (fresh);
    freeRetiredSlotNames();
}

void Processor::freeRetiredSlotNames()
{
    // The comparison is strict because the reported generation is itself still in use: with 5
    // reported, sets 3 and 4 are freed and 5 stays.
    const auto inUse = slotNameGenerationInUse.load();
    retiredSlotNames.erase (std::remove_if (retiredSlotNames.begin(), retiredSlotNames.end(),
                                            [inUse] (const auto& set) { return set->generation < inUse; }),
                            retiredSlotNames.end());
}

// There is no null check, so a set must have been published before the first call.
const Processor::SlotNameSet& Processor::loadSlotNames() const noexcept
{
    return *publishedSlotNames.load();
}

// The names of a stored or discarded take are no longer needed; letting go of
// them lets older name sets be freed sooner.
void Processor::releaseCaptureLayoutNames() noexcept
{
    for (auto& name : captureLayout.slotNames)
        name = juce::String();
    // The largest value stands for "the capture holds no names", so the minimum in
    // reportSlotNamesInUse then comes from the block alone.
    captureLayoutNameGeneration = std::numeric_limits<juce::int64>::max();
}

void Processor::reportSlotNamesInUse() noexcept
{
    // The older of the two users decides. If the block reads generation 7 while a running take
    // still holds names from 5, then 5 is reported and sets 5 and 6 stay alive.
    slotNameGenerationInUse.store (std::min (blockSlotNameGeneration, captureLayoutNameGeneration));
}

//==============================================================================
bool Processor::isSlotActive (int slot) const
{
    if (slot < 0 || slot >= numSlots)
        return false;
    const auto& settings = slots[(size_t) slot];
    return settings.input.get() >= 0 && settings.enabled.get();
}

// Whether the slot is enabled follows from the input: giving it one enables the slot, and a
// negative input disables it and drops stereo.
void Processor::setSlotInput (int slot, int input, bool stereo)
{
    if (slot < 0 || slot >= numSlots)
        return;

    // The lead slot may not lose its input while takes are stored. The lock is held for this check
    // alone.
    if (slot == leadSlot.load() && input < 0)
    {
        const std::lock_guard<std::mutex> lock (takesMutex);
        if (! takes.empty())
            return;
    }

    auto newInput = input < 0 ? -1 : std::min (input, maxDeviceInputs - 1);
    const auto newEnabled = newInput >= 0;
    const auto newStereo = stereo && newInput >= 0;
    // A stereo slot reads its input and the next one, so a pair starting at the last input is
    // moved down by one. With 8 device inputs, a stereo request for 7 becomes 6 and reads 6 and 7.
    if (newStereo && newInput == maxDeviceInputs - 1)
        newInput = maxDeviceInputs - 2;

    auto& settings = slots[(size_t) slot];
    // Compared before the settings are overwritten, so that setting the same route again keeps the
    // learned noise floor.
    const auto changed = newInput != settings.input.get() || newStereo != settings.stereo.get()
                         || newEnabled != settings.enabled.get();
    settings.input = newInput;
    settings.stereo = newStereo;
    settings.enabled = newEnabled;

    if (changed)
    {
        // A floor learned on the old input says nothing about the new one.
        forgetNoiseFloor (slot);
        // The slot is in the current learning mask, so samples from two different inputs would
        // otherwise end up in one measurement.
        if ((learnSlotMask.load() & (1 << slot)) != 0)
            resetNoiseFloors();
    }

    // Resolving from the requested slot lets the lead return to it. If slot 2 was requested and
    // loses its input, another active slot leads until slot 2 has an input again.
    leadSlot = resolveLeadSlot (requestedLeadSlot.load());
    resetCaptureState();
}

// The active inputs are packed without gaps in the callback buffer. With inputs 0, 2 and 3 active,
// the map reads 0, -1, 1, 2 and then -1 for the rest.
void Processor::setInputChannelMap (const juce::BigInteger& activeInputs)
{
    bool changed = false;
    int position = 0;
    for (int channel = 0; channel < maxDeviceInputs; ++channel)
    {
        const auto mapped = activeInputs[channel] ? position++ : -1;
        if (inputChannelMap[channel].get() != mapped)
        {
            inputChannelMap[channel] = mapped;
            changed = true;
        }
    }

    if (changed)
        resetNoiseFloors();
}

//==============================================================================
void Processor::fillChannelRouting (ChannelLayout& layout) const noexcept
{
    // Active slots get consecutive capture channels in slot order: with slot 0 mono, slot 1 stereo
    // and slot 3 mono, the starts are 0, 1 and 3 and the total is 4. No names are copied here, so
    // the device thread can call this for a block without touching strings.
    int nextChannel = 0;
    for (int slot = 0; slot < numSlots; ++slot)
    {
        layout.startChannel[(size_t) slot] = -1;
        layout.numChannels[(size_t) slot] = 0;
        if (! isSlotActive (slot))
            continue;

        const auto count = slots[(size_t) slot].stereo.get() ? 2 : 1;
        // A slot that does not fit stays without channels, but the search goes on: a later mono
        // slot can take a single remaining channel that was too small for a stereo one.
        if (nextChannel + count > maxCaptureChannels)
            continue;
        layout.startChannel[(size_t) slot] = nextChannel;
        layout.numChannels[(size_t) slot] = count;
        nextChannel += count;
    }
    layout.totalChannels = nextChannel;

    // These values keep the lead fields usable as indices when no slot has channels; totalChannels
    // is then 0.
    layout.leadStartChannel = 0;
    layout.leadNumChannels = 1;
    layout.leadSlot = 0;

    auto lead = leadSlot.load();
    // The chosen lead can lack channels because it is inactive or did not fit. The first slot that
    // has some then leads in this layout, and leadSlot itself is not changed.
    if (lead < 0 || lead >= numSlots || layout.numChannels[(size_t) lead] == 0)
    {
        lead = -1;
        for (int slot = 0; slot < numSlots && lead < 0; ++slot)
            if (layout.numChannels[(size_t) slot] > 0)
                lead = slot;
    }
    if (lead >= 0)
    {
        layout.leadStartChannel = layout.startChannel[(size_t) lead];
        layout.leadNumChannels = layout.numChannels[(size_t) lead];
        layout.leadSlot = lead;
    }
}

// The caller passes the name set so that it can record the generation of exactly the set that was
// copied, as startTake does.
Processor::ChannelLayout Processor::makeChannelLayout (const SlotNameSet& names) const
{
    ChannelLayout layout;
    fillChannelRouting (layout);
    layout.slotNames = names.names;
    return layout;
}

Processor::ChannelLayout Processor::getChannelLayout() const
{
    return makeChannelLayout (loadSlotNames());
}

// Searches upwards from the request and wraps around. With 8 slots, a request for 6 and only slot
// 1 active, it tries 6, 7 and 0 before returning 1. If no slot is active, the clamped request
// comes back, so the result is a valid index but not necessarily an active slot.
int Processor::resolveLeadSlot (int requested) const
{
    const auto clamped = juce::jlimit (0, numSlots - 1, requested);
    for (int step = 0; step < numSlots; ++step)
    {
        const auto slot = (clamped + step) % numSlots;
        if (isSlotActive (slot))
            return slot;
    }
    return clamped;
}

// Has no effect, and reports nothing to the caller, while takes are stored.
void Processor::setLeadSlot (int slot)
{
    {
        const std::lock_guard<std::mutex> lock (takesMutex);
        if (! takes.empty())
            return;
    }

    // An index out of range becomes slot 0, not the nearest valid slot.
    if (slot < 0 || slot >= numSlots)
        slot = 0;
    requestedLeadSlot = slot;
    leadSlot = resolveLeadSlot (slot);
}

Processor::SlotInfo Processor::getSlotInfo (int slot) const
{
    SlotInfo info;
    if (slot < 0 || slot >= numSlots)
        return info;

    const auto& settings = slots[(size_t) slot];
    info.input = settings.input;
    info.hasInput = info.input >= 0;
    info.enabled = settings.enabled;
    info.active = info.hasInput && info.enabled;
    info.stereo = settings.stereo;
    info.isLead = slot == leadSlot.load();
    info.solo = settings.solo;
    info.muted = settings.muted;
    info.gainDb = settings.gainDb;
    info.outputGainDb = settings.outputGainDb;
    info.inputPeakDb = levelToDb (slotInputPeaks[slot].load());
    info.name = settings.name;
    return info;
}

//==============================================================================
float Processor::levelToDb (float linear)
{
    // The comparison sends zero, negative and NaN levels to -100 before the logarithm is taken. A
    // level of 0.1 gives -20, and very small levels are held at -100.
    return linear > 1.0e-9f ? std::max (20.0f * std::log10 (linear), -100.0f) : -100.0f;
}

float Processor::getSlotOutputGain (int slot) const
{
    if (slot < 0 || slot >= numSlots)
        return 1.0f;
    const auto db = slots[(size_t) slot].outputGainDb.get();
    // -20 dB gives a factor of 0.1; -100 dB and below count as full silence, not as a tiny gain.
    return db > -100.0f ? std::pow (10.0f, db / 20.0f) : 0.0f;
}

// The result stays above zero because largestSlotSnr divides by it. A floor of -60 dB gives 0.001.
float Processor::getSlotNoiseFloorLinear (int slot) const
{
    if (slot < 0 || slot >= numSlots)
        return 0.0001f;
    const auto db = juce::jlimit (-96.0f, -30.0f, noiseFloorDb[slot].load());
    return std::max (std::pow (10.0f, db / 20.0f), 0.000001f);
}

namespace
{
// The largest per-slot RMS-to-floor ratio of one frame, whose values come
// from `valueAt` for the positions below `available`.
template <typename ValueAt>
float largestSlotSnr (const Processor& processor, const Processor::ChannelLayout& layout,
                      int available, ValueAt valueAt)
{
    float best = 0.0f;
    for (int slot = 0; slot < Processor::numSlots; ++slot)
    {
        const auto start = layout.startChannel[(size_t) slot];
        const auto count = layout.numChannels[(size_t) slot];
        if (start < 0 || count <= 0)
            continue;

        double sum = 0.0;
        int counted = 0;
        // Channels beyond the frame are left out of the mean, so they do not pull the level down
        // as silence would.
        for (int channel = start; channel < start + count && channel < available; ++channel)
        {
            const auto value = (double) valueAt (channel);
            sum += value * value;
            ++counted;
        }
        if (counted == 0)
            continue;

        // The mean runs over the slot's channels at one instant, not over time. Values 0.03 and
        // 0.04 give about 0.0354, which over a floor of 0.001 is a ratio of about 35.
        const auto rms = (float) std::sqrt (sum / counted);
        best = std::max (best, rms / processor.getSlotNoiseFloorLinear (slot));
    }
    return best;
}
} // namespace

float Processor::measureFrameSnr (const float* frame, int frameChannels, const ChannelLayout& layout) const
{
    return largestSlotSnr (*this, layout, frameChannels, [frame] (int channel) { return frame[channel]; });
}

float Processor::measureSampleSnr (const juce::AudioBuffer<float>& buffer, int sampleIndex,
                                   const ChannelLayout& layout) const
{
    if (sampleIndex < 0 || sampleIndex >= buffer.getNumSamples())
        return 0.0f;
    return largestSlotSnr (*this, layout, buffer.getNumChannels(),
                           [&buffer, sampleIndex] (int channel) { return buffer.getSample (channel, sampleIndex); });
}
