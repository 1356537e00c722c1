/*
 * Tests which paths count as samples, which names count as hidden, and how a folder path becomes
 * its chain of parents. The tests that touch the disk share a fixture that gives each of them an
 * empty scratch folder and full paths to small files in it; the hidden-name test works on text
 * alone.
 */
#include <gtest/gtest.h>
#include "TestPlatform.h"
#include "browser/BrowserFileTests.h"
#include "browser/FolderBreadcrumbs.h"
#include "../trigger/SampleFileFixtures.h"

using namespace kestorpad;

namespace
{
// The folder is deleted before it is created as well as afterwards, so files left by a run that
// was cut short cannot change a result.
struct BrowserFiles : ::testing::Test
{
    juce::File folder = intaketest::scratchRoot().getChildFile ("browser-files");

    BrowserFiles()
    {
        folder.deleteRecursively();
        folder.createDirectory();
    }

    ~BrowserFiles() override
    {
        folder.deleteRecursively();
    }

    // The content is one letter, not audio, so a file accepted below is accepted for its name and
    // kind without its data being decoded.
    juce::String touch (const juce::String& name)
    {
        const auto file = folder.getChildFile (name);
        file.replaceWithText ("x");
        return file.getFullPathName();
    }
};
} // namespace

TEST_F (BrowserFiles, SupportedSampleFilesAreRegularFilesWithAnAudioExtension)
{
    for (const char* name : { "kick.wav", "snare.AIF", "tom.aiff", "hat.Flac", "crash.mp3" })
        EXPECT_TRUE (isSupportedSampleFile (touch (name))) << name;

    for (const char* name : { "notes.txt", "kick.wav.bak", "wav" })
        EXPECT_FALSE (isSupportedSampleFile (touch (name))) << name;

    // A folder and a FIFO with a .wav ending show that the extension alone is not enough.
    folder.getChildFile ("folder.wav").createDirectory();
    const auto fifo = folder.getChildFile ("pipe.wav").getFullPathName();
    // The skip leaves the test here, so on a platform without FIFOs the rejections below are not
    // checked either.
    if (! testplatform::hasFifos())
        GTEST_SKIP() << testplatform::noFifos;
    ASSERT_TRUE (testplatform::makeFifo (fifo.toStdString()));

    for (const auto& path : { folder.getChildFile ("folder.wav").getFullPathName(), fifo,
                              folder.getChildFile ("missing.wav").getFullPathName(),
                              juce::String ("relative/kick.wav"), juce::String ("C:\\kit\\kick.wav"), juce::String() })
        EXPECT_FALSE (isSupportedSampleFile (path)) << path;
}

TEST (BrowserFileNames, HiddenFilesStartWithADot)
{
    EXPECT_TRUE (isHiddenFileName ("/kit/.DS_Store"));
    EXPECT_TRUE (isHiddenFileName (".hidden.wav"));
    EXPECT_TRUE (isHiddenFileName ("C:\\kit\\.cache"));
    EXPECT_FALSE (isHiddenFileName ("/kit/kick.wav"));
    // Only the last part of the path counts: a visible file inside a hidden folder is not hidden
    // itself.
    EXPECT_FALSE (isHiddenFileName ("/kit/.folder/kick.wav"));
    EXPECT_FALSE (isHiddenFileName (""));
}

TEST_F (BrowserFiles, BreadcrumbsRunFromTheRootToTheFolder)
{
    const auto deep = folder.getChildFile ("a").getChildFile ("b");
    ASSERT_TRUE (deep.createDirectory());
    // On Windows the first three characters are the drive's root, such as "C:\".
    const auto root = testplatform::hasOneRootFolder ? juce::String ("/") : deep.getFullPathName().substring (0, 3);

    const auto crumbs = getFolderBreadcrumbs (deep.getFullPathName());
    ASSERT_GE (crumbs.size(), 3);
    EXPECT_EQ (crumbs[0], root);
    EXPECT_EQ (crumbs[crumbs.size() - 1], deep.getFullPathName());
    EXPECT_EQ (crumbs[crumbs.size() - 2], deep.getParentDirectory().getFullPathName());

    // Starts at 1 because the root has no crumb before it to be compared with.
    for (int i = 1; i < crumbs.size(); ++i)
        EXPECT_EQ (juce::File (crumbs[i]).getParentDirectory(), juce::File (crumbs[i - 1])) << crumbs[i];

    EXPECT_EQ (getFolderBreadcrumbs (root), juce::StringArray (root));

    // Missing, relative, other platforms' and file paths all start at the home folder.
    const auto home = getFolderBreadcrumbs (juce::File::getSpecialLocation (juce::File::userHomeDirectory).getFullPathName());
    // An absolute path of the other kind of platform, so it has no meaning on the one running the
    // test.
    const auto foreign = testplatform::hasOneRootFolder ? juce::String ("C:\\Samples") : juce::String ("/usr");
    for (const auto& path : { folder.getChildFile ("missing").getFullPathName(), juce::String ("kit/drums"),
                              foreign, touch ("kick.wav"), juce::String() })
        EXPECT_EQ (getFolderBreadcrumbs (path), home) << path;
}
