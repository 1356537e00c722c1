#include "EditorFixture.h"
#include "../trigger/ProcessorTestSupport.h"
#include "EditorTestSupport.h"
#include "link/InstanceIdentity.h"
#include "parameters/ParameterIds.h"

// The LINK popup and the instance name, with real partner instances in this
// process (the registry is the module's): linking and unlinking through the
// rows, the button's text, partners that vanish or have not been loaded yet,
// the popup's size, and renaming in place. Each change of the selection or
// name marks the project modified once; pruning marks nothing.

using namespace EditorTest;

namespace
{
using ProcessorTest::StateChangeCounter;

float normalisedValue (NewProjectAudioProcessor& processor, const char* id)
{
    return processor.apvts.getParameter (id)->getValue();
}

struct LinkFixture : EditorFixture
{
    void SetUp() override { processor.addListener (&host); }
    void TearDown() override { processor.removeListener (&host); }

    /** A partner instance in this process with a name of its own. */
    NewProjectAudioProcessor& addPartner (const juce::String& name)
    {
        partners.push_back (std::make_unique<NewProjectAudioProcessor>());
        partners.back()->setInstanceLinkName (name);
        return *partners.back();
    }

    /** The popup row that shows the instance (rows after NONE follow the registry's order). */
    int rowOf (const NewProjectAudioProcessor& partner) const
    {
        const auto& list = editor->linkableInstances;
        for (size_t i = 0; i < list.size(); ++i)
            if (list[i].instanceId == partner.instanceId.load())
                return (int) i + 1;
        return -1;
    }

    std::vector<std::unique_ptr<NewProjectAudioProcessor>> partners;
    StateChangeCounter host;
};
} // namespace

TEST_F (LinkFixture, RowsLinkAndUnlinkPartnersAndTheButtonSaysWhom)
{
    auto& kick = addPartner ("Kick");
    auto& snare = addPartner ("Snare");
    auto& e = openEditor();
    EXPECT_EQ (e.linkButton.getButtonText(), "LINK");

    e.toggleInstanceLinkList();
    ASSERT_TRUE (e.instanceLinkListVisible);
    ASSERT_EQ (e.instanceLinkList->getModel()->getNumRows(), 3);

    e.instanceLinkRowClicked (rowOf (kick));
    EXPECT_EQ (e.linkButton.getButtonText(), "Kick");
    EXPECT_EQ (normalisedValue (processor, ParameterIds::instanceLinkMode), 0.0f);     // Hard
    EXPECT_EQ (normalisedValue (processor, ParameterIds::instanceLinkEnable), 1.0f);

    e.instanceLinkRowClicked (rowOf (snare));
    EXPECT_EQ (e.linkButton.getButtonText(), "2 LINKS");
    EXPECT_EQ (processor.getLinkedInstanceIds(), (std::vector<juce::uint64> { kick.instanceId, snare.instanceId }));
    EXPECT_TRUE (e.instanceLinkListVisible);   // rows toggle; the popup stays for more clicks

    e.instanceLinkRowClicked (rowOf (kick));
    EXPECT_EQ (e.linkButton.getButtonText(), "Snare");

    e.instanceLinkRowClicked (0);   // NONE
    EXPECT_EQ (e.linkButton.getButtonText(), "LINK");
    EXPECT_TRUE (processor.getLinkedInstanceIds().empty());
    EXPECT_EQ (host.stateChanges, 4);

    e.instanceLinkRowClicked (0);   // nothing left to change
    e.instanceLinkRowClicked (7);   // beyond the list
    EXPECT_EQ (host.stateChanges, 4);

    e.toggleInstanceLinkList();
    EXPECT_FALSE (e.instanceLinkListVisible);
    EXPECT_FALSE (e.instanceLinkList->isVisible());
}

TEST_F (LinkFixture, AVanishedPartnerIsUnlinkedWithinATickAndNothingIsMarked)
{
    auto& kick = addPartner ("Kick");
    auto& snare = addPartner ("Snare");
    auto& e = openEditor();
    e.toggleInstanceLinkList();
    e.instanceLinkRowClicked (rowOf (kick));
    e.instanceLinkRowClicked (rowOf (snare));
    const auto marked = host.stateChanges;

    partners.erase (partners.begin());   // the host removes Kick
    tick();

    EXPECT_EQ (processor.getLinkedInstanceIds(), std::vector<juce::uint64> { snare.instanceId });
    EXPECT_EQ (e.selectedLinkIds, std::vector<juce::uint64> { snare.instanceId });
    EXPECT_EQ (e.linkButton.getButtonText(), "Snare");
    EXPECT_EQ (e.instanceLinkList->getModel()->getNumRows(), 2);
    EXPECT_EQ (host.stateChanges, marked);
}

TEST_F (LinkFixture, RestoredPartnersThatAreNotLoadedYetStayLinked)
{
    // A project loading: this instance's state names a partner whose instance comes later.
    constexpr juce::uint64 savedPartner = 0xabcde;
    processor.setLinkedInstanceIds ({ savedPartner });
    auto& e = openEditor();
    tick (3);
    EXPECT_EQ (processor.getLinkedInstanceIds(), std::vector<juce::uint64> { savedPartner });
    EXPECT_EQ (e.linkButton.getButtonText(), instanceIdToLabel (savedPartner));

    // The partner arrives and takes its saved id: it shows by name; once it goes, it is unlinked.
    auto& partner = addPartner ("Tom");
    partner.adoptRestoredInstanceId (savedPartner);
    tick();
    EXPECT_EQ (e.linkButton.getButtonText(), "Tom");

    partners.clear();
    tick();
    EXPECT_TRUE (processor.getLinkedInstanceIds().empty());
    EXPECT_EQ (e.linkButton.getButtonText(), "LINK");
    EXPECT_EQ (host.stateChanges, 0);
}

TEST_F (LinkFixture, APartnerGoneBeforeThisInstanceWasBuiltCountsAsNotLoadedYet)
{
    // Reopening a project in the same host: the old partner left before this instance existed.
    auto& old = addPartner ("Old");
    const auto oldId = old.instanceId.load();
    partners.clear();

    NewProjectAudioProcessor reopened;
    reopened.setLinkedInstanceIds ({ oldId });
    NewProjectAudioProcessorEditor reopenedEditor (reopened);
    reopenedEditor.setEnvironment (environment);
    reopenedEditor.timerCallback();

    EXPECT_EQ (reopened.getLinkedInstanceIds(), std::vector<juce::uint64> { oldId });
}

TEST_F (LinkFixture, ThePopupGrowsWithTheInstancesUpToTwelveRows)
{
    struct Case { int preset; int others; int rows; };

    for (const auto& c : { Case { 0, 0, 1 }, Case { 0, 1, 2 }, Case { 0, 5, 6 }, Case { 0, 15, 12 }, Case { 2, 1, 2 } })
    {
        SCOPED_TRACE ("preset " + std::to_string (c.preset) + ", " + std::to_string (c.others) + " others");
        partners.clear();
        for (int i = 0; i < c.others; ++i)
            addPartner ("Inst " + juce::String (i));

        auto& e = openEditor (c.preset);
        e.toggleInstanceLinkList();
        const auto s = NewProjectAudioProcessorEditor::scaleForPreset (c.preset);
        const auto rowHeight = juce::roundToInt (20.0f * s);
        const auto button = e.linkButton.getBounds();

        EXPECT_EQ (e.instanceLinkListArea, juce::Rectangle<int> (button.getX(), button.getBottom() + e.scaled (4), button.getWidth(),
                                                                 2 * e.scaled (6) + c.rows * rowHeight));
        EXPECT_EQ (e.instanceLinkList->getBounds(), e.instanceLinkListArea.reduced (e.scaled (3)));
        EXPECT_EQ (e.instanceLinkList->getRowHeight(), rowHeight);
        EXPECT_EQ (e.instanceLinkList->getModel()->getNumRows(), c.others + 1);
    }

    // The figures at x1 with one other instance.
    partners.clear();
    addPartner ("Kick");
    auto& e = openEditor (0);
    e.toggleInstanceLinkList();
    EXPECT_EQ (e.instanceLinkListArea, juce::Rectangle<int> (506, 51, 76, 52));
    EXPECT_EQ (e.instanceLinkList->getBounds(), juce::Rectangle<int> (509, 54, 70, 46));
}

TEST_F (LinkFixture, RowsShowTheirMarkAndSeparator)
{
    auto& kick = addPartner ("Kick");
    addPartner ("Snare");
    auto& e = openEditor();
    e.toggleInstanceLinkList();
    e.instanceLinkRowClicked (rowOf (kick));

    const auto background = juce::Colour (0xff202020);
    const auto paintRow = [&] (int row)
    {
        juce::Image image (juce::Image::ARGB, 70, 20, true);
        juce::Graphics g (image);
        g.fillAll (background);
        e.paintInstanceLinkRow (row, g, 70, 20, false);
        return image;
    };

    const auto rowFill = over (background, juce::Colour (0x08000000));
    const auto marked = paintRow (rowOf (kick));
    const auto unmarked = paintRow (rowOf (kick) == 1 ? 2 : 1);

    EXPECT_TRUE (pixelIs (marked, 10, 9, juce::Colour (0xffd5bf7a)));     // the mark's gold fill
    EXPECT_TRUE (pixelIs (unmarked, 10, 9, rowFill));                      // an empty box
    EXPECT_TRUE (pixelIs (paintRow (0), 10, 9, rowFill));                  // NONE is not marked while Kick is
    EXPECT_TRUE (pixelIs (marked, 60, 19, over (rowFill, juce::Colour (0x32d5bf7a))));   // separator
    EXPECT_TRUE (pixelIs (marked, 60, 10, rowFill));
    EXPECT_TRUE (pixelIs (paintRow (5), 10, 9, background));              // no such row: nothing drawn
}

TEST_F (LinkFixture, OpeningThePopupClosesTheOtherOverlays)
{
    auto& e = openEditor();
    e.aboutVisible = true;
    e.sampleBrowserVisible = true;

    e.toggleInstanceLinkList();
    EXPECT_FALSE (e.aboutVisible);
    EXPECT_FALSE (e.sampleBrowserVisible);
    EXPECT_TRUE (e.instanceLinkList->isVisible());
    EXPECT_EQ (e.instanceLinkList->getNumSelectedRows(), 0);
}

TEST_F (LinkFixture, NamesAreEditedInPlaceAndStoredTrimmedToTwentyFourCharacters)
{
    auto& partner = addPartner ("Kick");
    auto& e = openEditor();
    processor.setInstanceLinkName ("Snare");

    e.beginInstanceNameEdit();
    EXPECT_TRUE (e.instanceNameEditing);
    EXPECT_TRUE (e.instanceNameEditor.isVisible());
    EXPECT_EQ (e.instanceNameEditor.getText(), "Snare");
    const auto cell = e.nameIndicatorArea;
    const auto inner = cell.getHeight() - 2 * e.scaled (4);
    EXPECT_EQ (e.instanceNameEditor.getBounds(),
               juce::Rectangle<int> (cell.getX() + e.scaled (4), cell.getY() + e.scaled (4) + juce::jmin (inner, e.scaled (8)),
                                     cell.getWidth() - 2 * e.scaled (4), inner - juce::jmin (inner, e.scaled (8))));

    // Escape drops what was typed.
    e.instanceNameEditor.setText ("Typed");
    e.instanceNameEditor.onEscapeKey();
    EXPECT_FALSE (e.instanceNameEditor.isVisible());
    EXPECT_EQ (processor.getInstanceLinkName(), "Snare");
    EXPECT_EQ (host.stateChanges, 0);

    struct Case { const char* typed; juce::String stored; int marks; };
    const Case cases[] = {
        { "  Snare top and bottom mics!!  ", "Snare top and bottom mic", 1 },   // 30 characters
        { "Snare top and bottom mic", "Snare top and bottom mic", 0 },           // unchanged
        { "   ", instanceIdToLabel (processor.instanceId.load()), 1 },           // blank: the id label
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.typed);
        const auto before = host.stateChanges;
        e.beginInstanceNameEdit();
        e.instanceNameEditor.setText (c.typed);
        e.instanceNameEditor.onReturnKey();
        EXPECT_FALSE (e.instanceNameEditing);
        EXPECT_EQ (processor.getInstanceLinkName(), c.stored);
        EXPECT_EQ (host.stateChanges - before, c.marks);
    }

    // The partner's list shows the new name.
    e.beginInstanceNameEdit();
    e.instanceNameEditor.setText ("Overheads");
    e.instanceNameFocusLost();
    const auto others = partner.getLinkableInstances();
    ASSERT_EQ (others.size(), 1u);
    EXPECT_EQ (others[0].name, "Overheads");
}
