/*
 * Pins down how the processor's settings are written as XML and read back, both directly as an
 * element and through the binary block a host stores. Several tests turn a processor into one line
 * of text with stateText, so a change in any written attribute shows up as a string difference.
 * The parameterised cases build a root element from attribute and slot text, restore it into a
 * fresh processor and let a lambda check the fields. The host data test starts from unusual
 * settings, so neither a partial restore nor a fall back to defaults could pass unnoticed.
 */
#include "SamplerRig.h"
#include "SafeXmlParse.h"

namespace
{
using Processor = TovaruautosamplerAudioProcessor;

// Leaves out line breaks and the XML declaration, so the result can be compared with a literal.
juce::String stateText (const Processor& processor)
{
    return processor.createStateXml()->toString (juce::XmlElement::TextFormat().singleLine().withoutHeader());
}

// Pass only well-formed text: a parse failure is reported with the text as message, but null is
// still returned, and the callers dereference the result at once.
std::unique_ptr<juce::XmlElement> xml (const juce::String& text)
{
    auto element = juce::parseXML (text);
    EXPECT_NE (element, nullptr) << text;
    return element;
}

// Builds the host form by hand: four magic bytes, a 32-bit count, the UTF-8 text and one closing
// byte. The count is a parameter rather than derived from the text, so a test can declare a length
// that disagrees with the data.
juce::MemoryBlock binaryState (const juce::String& xmlText, juce::uint32 declaredCount)
{
    juce::MemoryBlock block;
    block.append ("VC2!", 4);
    // Stored low byte first on every machine: 17 becomes the bytes 11 00 00 00 in hex.
    const auto count = juce::ByteOrder::swapIfBigEndian (declaredCount);
    block.append (&count, 4);
    block.append (xmlText.toRawUTF8(), xmlText.getNumBytesAsUTF8());
    block.append ("", 1);
    return block;
}

// Moves many settings off their defaults, so a restore that skipped one of them leaves a visible
// difference. The quotes and angle brackets in the name need escaping in XML, and the decimals in
// the levels must survive the conversion to text.
void setUnusualSettings (Processor& p)
{
    p.setGridSize (7, 3);
    p.setRetriggerMs (135);
    p.uiScalePreset = 2;
    p.setSlotInput (1, 3, true);
    p.setSlotInput (2, 6, false);
    p.setSlotName (1, "Snare \"top\" <1>");
    p.setSlotName (2, "Tom");
    p.slots[2].solo = true;
    p.slots[1].muted = true;
    p.slots[2].enabled = false;
    p.slots[1].outputGainDb = -12.3f;
    p.slots[0].outputGainDb = -68.0f;
    p.noiseFloorDb[1] = -61.7f;
    p.noiseFloorLearned[1] = true;
    p.setLeadSlot (1);
}
} // namespace

// Fixes attribute names, their order and the number format, so a change to what a default state
// writes fails here. Only slot 0 starts with an input; the other four are written with -1.
TEST (StateElement, WritesTheDocumentedTextForDefaults)
{
    juce::ScopedJuceInitialiser_GUI juce;
    Processor processor;

    EXPECT_EQ (stateText (processor),
               "<TOVARU_AUTOSAMPLER_STATE columns=\"12\" rows=\"5\" retriggerMs=\"70\" leadSlot=\"0\" uiScalePreset=\"0\">"
               "<SLOTS>"
               "<SLOT index=\"0\" name=\"SLOT1\" enabled=\"1\" solo=\"0\" muted=\"0\" stereo=\"0\" input=\"0\" gainDb=\"0.0\""
               " outputGainDb=\"0.0\" noiseFloorDb=\"-80.0\" noiseFloorLearned=\"0\"/>"
               "<SLOT index=\"1\" name=\"SLOT2\" enabled=\"1\" solo=\"0\" muted=\"0\" stereo=\"0\" input=\"-1\" gainDb=\"0.0\""
               " outputGainDb=\"0.0\" noiseFloorDb=\"-80.0\" noiseFloorLearned=\"0\"/>"
               "<SLOT index=\"2\" name=\"SLOT3\" enabled=\"1\" solo=\"0\" muted=\"0\" stereo=\"0\" input=\"-1\" gainDb=\"0.0\""
               " outputGainDb=\"0.0\" noiseFloorDb=\"-80.0\" noiseFloorLearned=\"0\"/>"
               "<SLOT index=\"3\" name=\"SLOT4\" enabled=\"1\" solo=\"0\" muted=\"0\" stereo=\"0\" input=\"-1\" gainDb=\"0.0\""
               " outputGainDb=\"0.0\" noiseFloorDb=\"-80.0\" noiseFloorLearned=\"0\"/>"
               "<SLOT index=\"4\" name=\"SLOT5\" enabled=\"1\" solo=\"0\" muted=\"0\" stereo=\"0\" input=\"-1\" gainDb=\"0.0\""
               " outputGainDb=\"0.0\" noiseFloorDb=\"-80.0\" noiseFloorLearned=\"0\"/>"
               "</SLOTS></TOVARU_AUTOSAMPLER_STATE>");
}

// Comparing texts alone would miss a setting that the writer leaves out, since it would be absent
// from both sides. The fields are therefore also checked one by one.
TEST (StateElement, RoundTripsThroughTheElementAndTheHostForm)
{
    juce::ScopedJuceInitialiser_GUI juce;
    Processor source;
    setUnusualSettings (source);
    const auto written = stateText (source);

    Processor viaElement;
    ASSERT_TRUE (viaElement.restoreStateFromXml (*xml (written)));
    EXPECT_EQ (stateText (viaElement), written);
    EXPECT_EQ (viaElement.slots[1].name, "Snare \"top\" <1>");
    EXPECT_FLOAT_EQ (viaElement.slots[1].outputGainDb, -12.3f);
    EXPECT_FLOAT_EQ (viaElement.noiseFloorDb[1].load(), -61.7f);
    EXPECT_TRUE (viaElement.noiseFloorLearned[1].load());
    EXPECT_EQ (viaElement.leadSlot.load(), 1);
    EXPECT_EQ (viaElement.columns.load(), 7);
    EXPECT_EQ (viaElement.rows.load(), 3);

    juce::MemoryBlock host;
    source.getStateInformation (host);
    // Magic, count and closing byte take 4 + 4 + 1 = 9 bytes, so a larger block must hold some
    // XML.
    ASSERT_GT (host.getSize(), 9u);
    EXPECT_EQ (juce::String::fromUTF8 (static_cast<const char*> (host.getData()), 4), "VC2!");
    EXPECT_EQ (static_cast<const char*> (host.getData())[host.getSize() - 1], 0);

    Processor viaHost;
    viaHost.setStateInformation (host.getData(), (int) host.getSize());
    EXPECT_EQ (stateText (viaHost), written);
}

// One restore case: attributes on the root and on the SLOT of index 1 (or a
// whole SLOTS text), and what must hold afterwards.
struct RestoreCase
{
    // Also becomes the last part of the test name, so it must be unique, not empty, and made of
    // ASCII letters, digits and underscores.
    const char* name;
    juce::String rootAttributes;
    // Becomes the whole content of the root; when empty, the root has no SLOTS child at all.
    juce::String slotsText;
    std::function<void (const Processor&)> check;
};

class StateRestore : public ::testing::TestWithParam<RestoreCase> {};

TEST_P (StateRestore, AppliesTheElementAsDocumented)
{
    juce::ScopedJuceInitialiser_GUI juce;
    Processor processor;
    // Differs from the default of 0, so MissingValuesTakeDefaults can show that an absent
    // uiScalePreset keeps the current value.
    processor.uiScalePreset = 1;
    const auto& c = GetParam();
    const auto text = "<TOVARU_AUTOSAMPLER_STATE " + c.rootAttributes + ">" + c.slotsText + "</TOVARU_AUTOSAMPLER_STATE>";

    // Even the cases with unusable values expect success: such values are corrected or skipped one
    // by one and do not fail the restore.
    ASSERT_TRUE (processor.restoreStateFromXml (*xml (text)));
    c.check (processor);
}

// Uses index 1 because its default input is -1, unlike slot 0, which starts with input 0.
static juce::String slotOne (const juce::String& attributes)
{
    return "<SLOTS><SLOT index=\"1\" " + attributes + "/></SLOTS>";
}

// The closing lambda names each test after its case, as in
// Cases/StateRestore.AppliesTheElementAsDocumented/GridIsClamped. In the last case the child of
// the first list is not called SLOT and is still applied, so inside the list the index counts and
// not the tag.
INSTANTIATE_TEST_SUITE_P (Cases, StateRestore, ::testing::Values (
    RestoreCase { "GridIsClamped", "columns=\"40\" rows=\"0\"", "",
                  [] (const Processor& p) { EXPECT_EQ (p.columns.load(), 12); EXPECT_EQ (p.rows.load(), 1); } },
    RestoreCase { "MissingValuesTakeDefaults", "", "",
                  [] (const Processor& p)
                  {
                      EXPECT_EQ (p.columns.load(), 12); EXPECT_EQ (p.rows.load(), 5);
                      EXPECT_EQ (p.retriggerMs.load(), 70); EXPECT_EQ (p.uiScalePreset.load(), 1);
                  } },
    RestoreCase { "NumbersBeyondIntDoNotWrap", "columns=\"4294967297\" rows=\"-2147483648\" retriggerMs=\"99999999999999\"", "",
                  [] (const Processor& p)
                  {
                      // 4294967297 is 2^32 + 1 and would turn into 1 if cut to 32 bits; clamping
                      // the full value gives 12 instead.
                      EXPECT_EQ (p.columns.load(), 12); EXPECT_EQ (p.rows.load(), 1);
                      EXPECT_EQ (p.retriggerMs.load(), 500);
                  } },
    RestoreCase { "UiScaleIsClamped", "uiScalePreset=\"7\"", "",
                  [] (const Processor& p) { EXPECT_EQ (p.uiScalePreset.load(), 2); } },
    RestoreCase { "SlotWithoutIndexOrOutOfRangeChangesNothing", "",
                  "<SLOTS><SLOT name=\"X\" input=\"4\"/><SLOT index=\"5\" name=\"Y\"/><SLOT index=\"-1\" name=\"Z\"/></SLOTS>",
                  [] (const Processor& p)
                  {
                      for (int s = 0; s < 5; ++s)
                          EXPECT_EQ (p.slots[(size_t) s].name, Processor::getDefaultSlotName (s));
                      // Had the missing index been read as 0, slot 0 would now have input 4.
                      EXPECT_EQ (p.slots[0].input.get(), 0);
                  } },
    RestoreCase { "FloorWithoutFlagCountsAsLearned", "", slotOne ("noiseFloorDb=\"-70.5\""),
                  [] (const Processor& p)
                  {
                      // A stored floor without the flag switches the flag on;
                      // MissingSlotAttributesTakeDefaults shows that it stays off when both are
                      // absent.
                      EXPECT_TRUE (p.noiseFloorLearned[1].load()); EXPECT_FLOAT_EQ (p.noiseFloorDb[1].load(), -70.5f);
                  } },
    RestoreCase { "FloorAndGainAreClamped", "", slotOne ("noiseFloorDb=\"-200\" outputGainDb=\"12\" gainDb=\"9\""),
                  [] (const Processor& p)
                  {
                      EXPECT_FLOAT_EQ (p.noiseFloorDb[1].load(), -96.0f);
                      EXPECT_FLOAT_EQ (p.slots[1].outputGainDb, 0.0f);
                      EXPECT_FLOAT_EQ (p.slots[1].gainDb, 0.0f);
                  } },
    RestoreCase { "NonFiniteNumbersGetDefaults", "",
                  "<SLOTS><SLOT index=\"1\" noiseFloorDb=\"nan\" outputGainDb=\"inf\"/>"
                  "<SLOT index=\"2\" noiseFloorDb=\"1e309\" outputGainDb=\"-1e309\"/>"
                  "<SLOT index=\"3\" noiseFloorDb=\"-inf\" outputGainDb=\"NaN\" noiseFloorLearned=\"1\"/></SLOTS>",
                  [] (const Processor& p)
                  {
                      for (int s = 1; s <= 3; ++s)
                      {
                          // 1e309 is too large for a double and is treated like inf. The default
                          // replaces such values instead of the nearest bound: a floor of -inf
                          // gives -80, not the lower limit of -96.
                          EXPECT_FLOAT_EQ (p.noiseFloorDb[s].load(), -80.0f) << s;
                          EXPECT_FLOAT_EQ (p.slots[(size_t) s].outputGainDb, 0.0f) << s;
                      }
                      // An unusable floor does not count as learned by itself, but slot 3 states
                      // the flag outright and keeps it.
                      EXPECT_FALSE (p.noiseFloorLearned[1].load());
                      EXPECT_FALSE (p.noiseFloorLearned[2].load());
                      EXPECT_TRUE (p.noiseFloorLearned[3].load());
                  } },
    RestoreCase { "NamesAreTrimmedAndDefaultedWithoutUniquenessCheck", "",
                  "<SLOTS><SLOT index=\"0\" name=\"   \"/><SLOT index=\"3\" name=\"  sl4 \"/>"
                  "<SLOT index=\"1\" name=\" Kick \"/><SLOT index=\"2\" name=\"kick\"/></SLOTS>",
                  [] (const Processor& p)
                  {
                      // A blank name becomes the default of its own index, and the short form sl4
                      // is also turned into SLOT4 at index 3.
                      EXPECT_EQ (p.slots[0].name, "SLOT1"); EXPECT_EQ (p.slots[3].name, "SLOT4");
                      EXPECT_EQ (p.slots[1].name, "Kick"); EXPECT_EQ (p.slots[2].name, "kick");
                  } },
    RestoreCase { "InputIsTakenUnchanged", "",
                  "<SLOTS><SLOT index=\"1\" input=\"15\" stereo=\"1\"/><SLOT index=\"2\" input=\"99\"/></SLOTS>",
                  [] (const Processor& p)
                  {
                      EXPECT_EQ (p.slots[1].input.get(), 15); EXPECT_TRUE (p.slots[1].stereo.get());
                      EXPECT_EQ (p.slots[2].input.get(), 99);
                  } },
    RestoreCase { "MissingSlotAttributesTakeDefaults", "", slotOne (""),
                  [] (const Processor& p)
                  {
                      EXPECT_EQ (p.slots[1].name, "SLOT2"); EXPECT_TRUE (p.slots[1].enabled.get());
                      EXPECT_EQ (p.slots[1].input.get(), -1); EXPECT_FALSE (p.noiseFloorLearned[1].load());
                  } },
    RestoreCase { "TagsAreMatchedIgnoringCaseAndOnlyTheFirstSlotsCounts", "",
                  "<slots><anything index=\"1\" name=\"First\"/></slots><SLOTS><SLOT index=\"1\" name=\"Second\"/></SLOTS>",
                  [] (const Processor& p) { EXPECT_EQ (p.slots[1].name, "First"); } }),
    [] (const auto& testInfo) { return std::string (testInfo.param.name); });

// The root tag decides between refusal and acceptance, and its letter case does not matter: the
// lower-case form is applied and takes the columns from 7 to 3.
TEST (StateElement, RefusesAnotherTagAndKeepsEverything)
{
    juce::ScopedJuceInitialiser_GUI juce;
    Processor processor;
    setUnusualSettings (processor);
    const auto before = stateText (processor);

    EXPECT_FALSE (processor.restoreStateFromXml (*xml ("<OTHER columns=\"3\"/>")));
    EXPECT_TRUE (processor.restoreStateFromXml (*xml ("<tovaru_autosampler_state columns=\"3\"/>")));
    EXPECT_EQ (processor.columns.load(), 3);
    EXPECT_NE (stateText (processor), before);
}

// A restore obeys the same lock as setLeadSlot: while takes exist the lead stays put, yet the call
// succeeds and the other settings are applied.
TEST (StateElement, KeepsTheLeadSlotWhileTakesExist)
{
    SamplerRig rig;
    // Routed before learning, because a routed slot without a learned floor blocks detection and
    // no take would be recorded.
    rig.processor.setSlotInput (1, 1, false);
    rig.learnSilence();
    rig.arm();
    rig.recordHits ({ 0.5f });
    ASSERT_EQ (rig.takeCount(), 1);

    ASSERT_TRUE (rig.processor.restoreStateFromXml (*xml (
        "<TOVARU_AUTOSAMPLER_STATE leadSlot=\"1\" retriggerMs=\"222\"/>")));
    EXPECT_EQ (rig.processor.leadSlot.load(), 0);
    EXPECT_EQ (rig.processor.retriggerMs.load(), 222);
    EXPECT_EQ (rig.takeCount(), 1);
}

// The blocks that carry a state ask for 2 columns while the processor has 7, so one that got
// through would change the text.
TEST (StateElement, IgnoresHostileHostData)
{
    juce::ScopedJuceInitialiser_GUI juce;
    Processor processor;
    setUnusualSettings (processor);
    const auto before = stateText (processor);

    // A parser that recurses once per level could exhaust the stack on this text. No tag is
    // closed, so it is not well-formed either.
    std::string deep = "<TOVARU_AUTOSAMPLER_STATE columns=\"2\">";
    for (int i = 0; i < 200000; ++i)
        deep += "<SLOTS>";
    const auto deepState = juce::String (deep);

    // Each entity multiplies the one before: a has 10 characters, b 8 times that or 80, c 640.
    // Apart from the DOCTYPE this is an ordinary state.
    const juce::String entityBomb =
        "<?xml version=\"1.0\"?><!DOCTYPE s [<!ENTITY a \"aaaaaaaaaa\"><!ENTITY b \"&a;&a;&a;&a;&a;&a;&a;&a;\">"
        "<!ENTITY c \"&b;&b;&b;&b;&b;&b;&b;&b;\">]><TOVARU_AUTOSAMPLER_STATE columns=\"2\"><SLOTS><SLOT index=\"1\" name=\"&c;\"/></SLOTS></TOVARU_AUTOSAMPLER_STATE>";

    const auto valid = juce::String ("<TOVARU_AUTOSAMPLER_STATE columns=\"2\"/>");
    std::vector<juce::MemoryBlock> inputs;
    inputs.push_back (binaryState (deepState, (juce::uint32) deepState.getNumBytesAsUTF8()));
    inputs.push_back (binaryState (entityBomb, (juce::uint32) entityBomb.getNumBytesAsUTF8()));
    // Valid XML behind a count of 0, then behind one that is negative when read as a signed 32-bit
    // number.
    inputs.push_back (binaryState (valid, 0));
    inputs.push_back (binaryState (valid, 0x80000000u));
    inputs.push_back (binaryState ("not xml at all \xff\xfe", 17));
    {
        // The count is right, since the text is ASCII and has as many bytes as characters; only
        // the first magic byte is off.
        auto wrongMagic = binaryState (valid, (juce::uint32) valid.length());
        static_cast<char*> (wrongMagic.getData())[0] = 'X';
        inputs.push_back (wrongMagic);
    }
    // A bare header that declares one byte of text with none following.
    inputs.push_back (juce::MemoryBlock ("VC2!\x01\x00\x00\x00", 8));

    for (const auto& input : inputs)
    {
        processor.setStateInformation (input.getData(), (int) input.getSize());
        EXPECT_EQ (stateText (processor), before);
    }
    processor.setStateInformation (nullptr, 100);

    // A declared count larger than the data reads only what is there.
    const auto counted = binaryState (valid, 1000);
    processor.setStateInformation (counted.getData(), (int) counted.getSize());
    // Going from 7 to 2 also shows that the same XML is accepted once its header is.
    EXPECT_EQ (processor.columns.load(), 2);
}

TEST (StateXmlDepth, MeasuresNestingWithoutBeingFooledByMarkup)
{
    // Depth counts the elements open at once, self-closing ones included: d inside c inside a
    // makes 3.
    EXPECT_EQ (measureXmlNestingDepth ("<a><b/><c><d/></c></a>"), 3);
    // Taking the quoted /> as the end of the tag would close a early and give 2.
    EXPECT_EQ (measureXmlNestingDepth ("<a x=\"/>\" y='>'><b><c/></b></a>"), 3);
    EXPECT_EQ (measureXmlNestingDepth ("<a><!-- <b><c><d> --><![CDATA[<e><f>]]><?pi <g>?></a>"), 1);
    // A DOCTYPE yields a huge depth although a is only one level deep, so a plain depth limit also
    // turns such documents away.
    EXPECT_GT (measureXmlNestingDepth ("<!DOCTYPE a><a/>"), 1000);
}
