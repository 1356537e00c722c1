/*
 * Checks how folder texts are cut down to their parent and how roots are recognised. One test runs
 * a table of texts picked for the platform at compile time; the other climbs from the real
 * temporary folder to its top and compares the result with the roots the file system lists.
 */
#include "FolderRoots.h"
#include "TestPlatform.h"
#include <gtest/gtest.h>

// Where a folder's chain ends: "/" on Linux; on Windows the drive's root ("C:\", which the
// framework writes "C:") or a network path's share.

using namespace kestorpad;

namespace
{
// A root counts as its own parent: "/" gives "/" and true, whereas "/home" gives "/" and false.
struct FolderRootsCase
{
    const char* path;
    const char* parent;   // "" for text that names no folder here
    bool isRoot;
};

#ifdef _WIN32
// Forward slashes come back as backslashes, a trailing separator is ignored, and the drive letter
// keeps its case.
const FolderRootsCase folderRootsCases[] = {
    { "C:\\Samples\\Kits", "C:\\Samples", false },
    { "C:\\Samples", "C:\\", false },
    { "C:\\Samples\\", "C:\\", false },
    { "C:/Samples/Kits", "C:\\Samples", false },
    { "C:\\", "C:\\", true },
    { "d:\\", "d:\\", true },
    { "C:/", "C:\\", true },
    { "\\\\studio\\share\\Kits\\Snares", "\\\\studio\\share\\Kits", false },
    { "\\\\studio\\share\\Kits", "\\\\studio\\share", false },
    { "\\\\studio\\share", "\\\\studio\\share", true },
    { "\\\\studio\\share\\", "\\\\studio\\share", true },
    { "/home/me", "", false },
    { "C:", "", false },
    { "Samples\\Kits", "", false },
    { "", "", false },
};
#else
// Backslashes separate nothing here, so drive and share texts name no folder.
const FolderRootsCase folderRootsCases[] = {
    { "/home/me/Kits", "/home/me", false },
    { "/home", "/", false },
    { "/home/me/", "/home", false },
    { "/", "/", true },
    { "C:\\Samples", "", false },
    { "\\\\studio\\share", "", false },
    { "Samples/Kits", "", false },
    { "", "", false },
};
#endif
} // namespace

TEST (FolderRoots, ParentsEndAtTheRootOfTheirDriveOrShare)
{
    for (const auto& c : folderRootsCases)
    {
        EXPECT_EQ (FolderRoots::parentOf (c.path), c.parent) << c.path;
        EXPECT_EQ (FolderRoots::isRoot (c.path), c.isRoot) << c.path;
    }
}

TEST (FolderRoots, APathOfTheFrameworkIsWrittenWithTheRootsSeparator)
{
    const auto temp = juce::File::getSpecialLocation (juce::File::tempDirectory);
    auto top = temp;
    // The framework gives a top folder as its own parent, which ends the climb.
    while (top.getParentDirectory() != top)
        top = top.getParentDirectory();

    const auto rootText = FolderRoots::pathOf (top);
    // A drive's root is the first three characters, such as "C:\" of "C:\Temp".
    EXPECT_EQ (rootText, testplatform::hasOneRootFolder ? juce::String ("/") : temp.getFullPathName().substring (0, 3));
    EXPECT_TRUE (FolderRoots::isRoot (rootText));
    EXPECT_EQ (FolderRoots::pathOf (temp), temp.getFullPathName());

    // The temporary folder's root is one the file system lists.
    EXPECT_TRUE (FolderRoots::all().contains (rootText, true)) << FolderRoots::all().joinIntoString (" ");

    if (! testplatform::hasOneRootFolder)
    {
        for (const auto& root : FolderRoots::all())
            EXPECT_TRUE (root.length() == 3 && root.endsWith (":\\")) << root;
    }
}
