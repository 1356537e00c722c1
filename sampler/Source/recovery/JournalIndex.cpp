/*
 * Turns a recovery index into XML text and back. Reading parses text or a file within a nesting
 * limit, then checks the root, its version, the state element and each take with its slots. What
 * was read gathers in a local index that is moved to the caller's only when everything passed, so
 * a refused or newer index leaves the caller's as it was. Two further conversions carry a take's
 * figures, without its audio, between the processor's form and the journal's.
 */
#include "JournalIndex.h"
#include "GuardedXmlFile.h"
#include "SafeXmlParse.h"

#include <charconv>
#include <cmath>
#include <string>

namespace zolvadeck::recovery
{
namespace
{
using Processor = TovaruautosamplerAudioProcessor;

const juce::String rootTag ("ZOLVADECK_RECOVERY");
const juce::String takeTag ("TAKE");
const juce::String slotTag ("SLOT");
const juce::String stateTag ("TOVARU_AUTOSAMPLER_STATE");

template <typename Number>
juce::String numberText (Number value)
{
    // The shortest text that reads back as the same number.
    char text[40];
    // to_chars writes no terminating zero, so the length comes from result.ptr: 0.1f gives the
    // three characters "0.1". Like from_chars below it ignores the locale, so a decimal comma
    // cannot get into the file.
    const auto result = std::to_chars (text, text + sizeof (text), value);
    return juce::String (text, (size_t) (result.ptr - text));
}

// Reads a whole attribute as one number and nothing else; false when it is
// missing, has anything around the number, or lies outside [low, high].
template <typename Number>
bool readNumber (const juce::XmlElement& e, const char* name, Number low, Number high, Number& value)
{
    if (! e.hasAttribute (name))
        return false;

    const auto text = e.getStringAttribute (name).toStdString();
    Number parsed {};
    const auto result = std::from_chars (text.data(), text.data() + text.size(), parsed);
    // For "12x" the parse succeeds but stops at the x, short of the end, so the text is refused. "
    // 12" fails at once, because from_chars skips no blanks.
    if (result.ec != std::errc() || result.ptr != text.data() + text.size() || text.empty())
        return false;
    // from_chars accepts "nan" and "inf", and a NaN would slip through the range test below, as
    // both its comparisons are false.
    if constexpr (std::is_floating_point_v<Number>)
        if (! std::isfinite (parsed))
            return false;
    if (parsed < low || parsed > high)
        return false;
    // Set only on success, so after a failure the caller's value is unchanged.
    value = parsed;
    return true;
}

// Finds unknown attributes only; that the required ones are present is for the caller to check.
bool hasOnlyAttributes (const juce::XmlElement& e, std::initializer_list<const char*> allowed)
{
    for (int i = 0; i < e.getNumAttributes(); ++i)
    {
        const auto name = e.getAttributeName (i);
        if (std::none_of (allowed.begin(), allowed.end(), [&] (const char* a) { return name == a; }))
            return false;
    }
    return true;
}

// Every slot has its name; a slot that recorded has all four audio attributes.
bool readSlot (const juce::XmlElement& e, JournalTake& take, std::array<bool, Processor::numSlots>& seen)
{
    int slot = -1;
    // The order matters: seen is indexed last, once readNumber has held slot within 0 to numSlots
    // - 1. A repeated index is refused.
    if (e.getTagName() != slotTag || e.getNumChildElements() != 0 || ! e.hasAttribute ("name")
        || ! hasOnlyAttributes (e, { "index", "name", "start", "count", "peak", "rms" })
        || ! readNumber (e, "index", 0, Processor::numSlots - 1, slot) || seen[(size_t) slot])
        return false;

    const auto name = e.getStringAttribute ("name");
    if (name.length() > maxSlotNameLength)
        return false;
    seen[(size_t) slot] = true;
    take.slotNames[(size_t) slot] = name;

    // index and name were required above, so two attributes mean a slot without audio. With any
    // more, all four audio attributes must be there: a start without a count fails below.
    if (e.getNumAttributes() == 2)
        return true;

    int start = -1, count = 0;
    float peak = 0.0f, rms = 0.0f;
    // The slot's channels must lie inside the take. With 4 channels, start 3 and count 1 fit, but
    // start 3 and count 2 reach 5 and are refused.
    if (! readNumber (e, "start", 0, take.channels - 1, start) || ! readNumber (e, "count", 1, 2, count)
        || start + count > take.channels || ! readNumber (e, "peak", 0.0f, 1.0e6f, peak)
        || ! readNumber (e, "rms", 0.0f, 1.0e6f, rms))
        return false;

    take.slotStartChannel[(size_t) slot] = start;
    take.slotNumChannels[(size_t) slot] = count;
    take.slotPeak[(size_t) slot] = peak;
    take.slotRms[(size_t) slot] = rms;
    return true;
}

bool readTake (const juce::XmlElement& e, JournalTake& take)
{
    if (e.getTagName() != takeTag || ! e.hasAttribute ("files")
        || ! hasOnlyAttributes (e, { "files", "channels", "frames", "rate", "leadPeak", "leadRms" })
        || ! readNumber (e, "channels", 1, Processor::maxCaptureChannels, take.channels)
        || ! readNumber (e, "frames", 1, maxTakeFrames, take.frames)
        || ! readNumber (e, "rate", 8000.0, 384000.0, take.sampleRate)
        || ! readNumber (e, "leadPeak", 0.0f, 1.0e6f, take.leadPeak)
        || ! readNumber (e, "leadRms", 0.0f, 1.0e6f, take.leadRms))
        return false;

    take.stem = e.getStringAttribute ("files");
    if (! isValidStem (take.stem))
        return false;

    // Slots are read after the take's own attributes because readSlot checks against
    // take.channels. A slot that is not listed at all is no error.
    std::array<bool, Processor::numSlots> seen {};
    for (auto* child : e.getChildIterator())
        if (! readSlot (*child, take, seen))
            return false;

    for (int slot = 0; slot < Processor::numSlots; ++slot)
        if (take.hasSlot (slot))
            return true;
    return false;   // a take without audio is not one the journal writes
}

IndexVerdict refuse (juce::String& reason, const juce::String& why)
{
    reason = why;
    return IndexVerdict::refused;
}

IndexVerdict validate (const juce::XmlElement& root, JournalIndex& index, juce::String& reason)
{
    if (root.getTagName() != rootTag)
        return refuse (reason, "not a recovery index");

    int version = 0;
    if (! readNumber (root, "version", 1, std::numeric_limits<int>::max(), version))
        return refuse (reason, "no valid version");
    // Tested before the attributes and children, since a later format may hold some that are
    // unknown here; it should be reported as newer, not as damaged.
    if (version > indexVersion)
    {
        reason = "written by a newer version of Zolvadeck";
        return IndexVerdict::newer;
    }

    JournalIndex read;
    if (! hasOnlyAttributes (root, { "version", "saved" })
        || ! readNumber (root, "saved", (juce::int64) 0, std::numeric_limits<juce::int64>::max(), read.savedAtMs))
        return refuse (reason, "damaged index");

    juce::StringArray stems;
    for (auto* child : root.getChildIterator())
    {
        // Only the first state element is taken. A second one falls through to readTake, which
        // refuses its tag, and so the whole index.
        if (child->getTagName() == stateTag && read.state == nullptr)
        {
            read.state = std::make_unique<juce::XmlElement> (*child);
            continue;
        }

        JournalTake take;
        // The count is tested first, so no more than maxTakes takes are ever stored. Two takes
        // with one stem would claim the same audio files, so a repeated stem is refused.
        if ((int) read.takes.size() >= Processor::maxTakes || ! readTake (*child, take) || stems.contains (take.stem))
            return refuse (reason, "damaged index");
        stems.add (take.stem);
        read.takes.push_back (std::move (take));
    }

    // An index without takes is valid, but one without a state is not.
    if (read.state == nullptr)
        return refuse (reason, "damaged index");

    index = std::move (read);
    return IndexVerdict::valid;
}
} // namespace

bool isValidStem (const juce::String& stem)
{
    // A "t" and one to eleven digits, such as "t7". With no separator or dot allowed, a stem read
    // from a file cannot point slotFileName at another folder.
    return stem.length() >= 2 && stem.length() <= 12 && stem[0] == 't'
           && stem.substring (1).containsOnly ("0123456789");
}

bool JournalTake::hasSlot (int slot) const noexcept
{
    // The range test comes first, so any int may be passed. A negative start or a count of zero
    // means the slot has no audio.
    return slot >= 0 && slot < Processor::numSlots && slotStartChannel[(size_t) slot] >= 0
           && slotNumChannels[(size_t) slot] > 0;
}

juce::String JournalTake::slotFileName (int slot) const
{
    // Stem "t3" and slot 0 give "t3-s0.wav".
    return stem + "-s" + juce::String (slot) + ".wav";
}

// Copies the take's figures only; the samples are represented by their channel and frame counts.
JournalTake JournalTake::describing (const Processor::Take& source, const juce::String& stem)
{
    JournalTake take;
    take.stem = stem;
    take.channels = source.getNumChannels();
    take.frames = source.getNumSamples();
    take.sampleRate = source.sampleRate;
    take.leadPeak = source.leadPeak;
    take.leadRms = source.leadRms;
    take.slotNames = source.slotNames;
    take.slotStartChannel = source.slotStartChannel;
    take.slotNumChannels = source.slotNumChannels;
    take.slotPeak = source.slotPeak;
    take.slotRms = source.slotRms;
    return take;
}

// The stem and the channel and frame counts are not carried over, so the slot channel numbers
// refer to audio the returned take does not yet hold.
Processor::Take JournalTake::withoutAudio() const
{
    Processor::Take take;
    take.slotNames = slotNames;
    take.slotStartChannel = slotStartChannel;
    take.slotNumChannels = slotNumChannels;
    take.slotPeak = slotPeak;
    take.slotRms = slotRms;
    take.leadPeak = leadPeak;
    take.leadRms = leadRms;
    take.sampleRate = sampleRate;
    return take;
}

juce::String writeIndexText (const JournalIndex& index)
{
    juce::XmlElement root (rootTag);
    root.setAttribute ("version", indexVersion);
    // Goes in as text because setAttribute has number forms for int and double only, and this
    // value has 64 bits.
    root.setAttribute ("saved", juce::String (index.savedAtMs));

    // A null state is left out, and validate then refuses the text, so an index meant to be read
    // back needs one.
    if (index.state != nullptr)
        root.addChildElement (new juce::XmlElement (*index.state));

    for (const auto& take : index.takes)
    {
        auto* e = root.createNewChildElement (takeTag);
        e->setAttribute ("files", take.stem);
        e->setAttribute ("channels", take.channels);
        e->setAttribute ("frames", take.frames);
        e->setAttribute ("rate", numberText (take.sampleRate));
        e->setAttribute ("leadPeak", numberText (take.leadPeak));
        e->setAttribute ("leadRms", numberText (take.leadRms));

        for (int slot = 0; slot < Processor::numSlots; ++slot)
        {
            auto* s = e->createNewChildElement (slotTag);
            s->setAttribute ("index", slot);
            s->setAttribute ("name", take.slotNames[(size_t) slot]);
            // A slot without audio keeps just index and name, the two attributes by which readSlot
            // recognises it, so its name survives.
            if (! take.hasSlot (slot))
                continue;
            s->setAttribute ("start", take.slotStartChannel[(size_t) slot]);
            s->setAttribute ("count", take.slotNumChannels[(size_t) slot]);
            s->setAttribute ("peak", numberText (take.slotPeak[(size_t) slot]));
            s->setAttribute ("rms", numberText (take.slotRms[(size_t) slot]));
        }
    }

    return root.toString();
}

IndexVerdict parseIndexText (const juce::String& text, JournalIndex& index, juce::String& reason)
{
    const auto root = parseXmlWithinDepth (text, maxIndexNesting);
    // Text that nests too deeply and text that does not parse both end here, under the same
    // reason.
    if (root == nullptr)
        return refuse (reason, "damaged index");
    return validate (*root, index, reason);
}

IndexVerdict readIndex (const juce::File& indexFile, JournalIndex& index, juce::String& reason)
{
    auto verdict = guardedxml::Verdict::absent;
    const auto root = guardedxml::read (indexFile, maxIndexBytes, maxIndexNesting, verdict);

    // No index is an ordinary outcome, not a refusal, so reason is left untouched.
    if (verdict == guardedxml::Verdict::absent)
        return IndexVerdict::absent;
    if (root == nullptr)
        return refuse (reason, verdict == guardedxml::Verdict::notRegular ? "index is not a file" : "damaged index");
    return validate (*root, index, reason);
}
} // namespace zolvadeck::recovery
