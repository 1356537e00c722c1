#include "EditorFixture.h"
#include "EditorTestSupport.h"
#include "RegularFile.h"
#include <cstdarg>
#include <functional>
#include <dirent.h>
#include <dlfcn.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

// Painting the open sample browser, and the tick that follows the mouse over its
// rows, never ask the file system: the rows show what was stored when their
// folder was listed (their stars what the favourites were when they last
// changed), so a slow or hung network folder cannot stall the window. The
// file-system calls of this test's thread (the stat family, access, open and
// opendir, however deep in the framework they are made) are counted in front of
// the C library's own; and a folder emptied on disk after listing must paint
// exactly as before.

using namespace EditorTest;

namespace
{
thread_local int* fileSystemCalls = nullptr;

void countFileSystemCall() noexcept
{
    if (fileSystemCalls != nullptr)
        ++*fileSystemCalls;
}

template <typename Function>
Function* nextDefinitionOf (const char* name) noexcept
{
    return reinterpret_cast<Function*> (::dlsym (RTLD_NEXT, name));
}

/** Counts the file-system calls this thread makes while it lives. */
struct FileSystemCallCount
{
    FileSystemCallCount() { fileSystemCalls = &calls; }
    ~FileSystemCallCount() { fileSystemCalls = nullptr; }

    int calls = 0;
};

/** A mode for the open calls that create a file, which carry it as a third argument. */
mode_t modeArgument (int flags, va_list arguments)
{
    return (flags & O_CREAT) != 0 || (flags & O_TMPFILE) == O_TMPFILE ? (mode_t) va_arg (arguments, int) : 0;
}
} // namespace

extern "C"
{
int stat (const char* path, struct stat* info) noexcept
{
    countFileSystemCall();
    static auto* next = nextDefinitionOf<int (const char*, struct stat*)> ("stat");
    return next (path, info);
}

int stat64 (const char* path, struct stat64* info) noexcept
{
    countFileSystemCall();
    static auto* next = nextDefinitionOf<int (const char*, struct stat64*)> ("stat64");
    return next (path, info);
}

int lstat (const char* path, struct stat* info) noexcept
{
    countFileSystemCall();
    static auto* next = nextDefinitionOf<int (const char*, struct stat*)> ("lstat");
    return next (path, info);
}

int lstat64 (const char* path, struct stat64* info) noexcept
{
    countFileSystemCall();
    static auto* next = nextDefinitionOf<int (const char*, struct stat64*)> ("lstat64");
    return next (path, info);
}

int access (const char* path, int mode) noexcept
{
    countFileSystemCall();
    static auto* next = nextDefinitionOf<int (const char*, int)> ("access");
    return next (path, mode);
}

int open (const char* path, int flags, ...)
{
    countFileSystemCall();
    va_list arguments;
    va_start (arguments, flags);
    const auto mode = modeArgument (flags, arguments);
    va_end (arguments);
    static auto* next = nextDefinitionOf<int (const char*, int, ...)> ("open");
    return next (path, flags, mode);
}

int open64 (const char* path, int flags, ...)
{
    countFileSystemCall();
    va_list arguments;
    va_start (arguments, flags);
    const auto mode = modeArgument (flags, arguments);
    va_end (arguments);
    static auto* next = nextDefinitionOf<int (const char*, int, ...)> ("open64");
    return next (path, flags, mode);
}

DIR* opendir (const char* path)
{
    countFileSystemCall();
    static auto* next = nextDefinitionOf<DIR* (const char*)> ("opendir");
    return next (path);
}
} // extern "C"

namespace
{
/** A browser open on a kit folder with sub-folders (one of them a favourite) and samples, two of
    which the active slot holds, and a BIN of three files. */
struct BrowserPaint : EditorFixture
{
    juce::File tree = intaketest::scratchRoot().getChildFile ("browser-paint");
    juce::File kits = tree.getChildFile ("Kits");
    juce::File acoustic = kits.getChildFile ("Acoustic");
    juce::File rooms = acoustic.getChildFile ("rooms");

    BrowserPaint()
    {
        writeTree();
        processor.prepareToPlay (48000.0, 512);
        processor.addSampleFiles ({ acoustic.getChildFile ("kick_V1_RR1.wav").getFullPathName(),
                                    acoustic.getChildFile ("snare.wav").getFullPathName() });
        processor.toggleFavouriteFolder (rooms.getFullPathName());
    }

    void writeTree()
    {
        tree.deleteRecursively();
        for (const auto& folder : { acoustic.getChildFile ("Brushes"), rooms, kits.getChildFile ("Electronic") })
            folder.createDirectory();

        const juce::StringArray names { "kick_V1_RR1.wav", "Kick_v1_rr2.wav", "snare.wav",
                                        "a sample whose name is too long for its row.wav" };
        for (int i = 0; i < names.size(); ++i)
            EXPECT_TRUE (intaketest::writeAudioFile (acoustic.getChildFile (names[i]), 48000.0, 1, 2400, 16,
                                                     intaketest::hitAfter (0, 0.2f + 0.1f * (float) i, 48000.0)));
    }

    NewProjectAudioProcessorEditor& openBrowser (int preset)
    {
        processor.setLastDirectory (acoustic.getFullPathName());
        auto& e = openEditor (preset);
        e.openSampleBrowser();
        e.addFilesToBin (juce::StringArray (acoustic.getChildFile ("Kick_v1_rr2.wav").getFullPathName()));
        e.browserColumnLists[3]->selectRow (4);   // a sample, selected
        tick (60);                                // faded in, the toast gone
        return e;
    }

    /** The mouse on row `row` of the last column (off the lists for -1), at `inRow`, and a tick
        to follow it; the file-system calls of that tick. */
    int hoverLastColumn (int row, juce::Point<int> inRow)
    {
        const auto& list = *editor->browserColumnLists[3];
        pointAt (row < 0 ? juce::Point<int> (-100, -100) : list.getPosition() + list.getRowPosition (row, true).getPosition() + inRow);
        FileSystemCallCount count;
        tick();
        return count.calls;
    }

    juce::Point<int> starInRow() const
    {
        const auto& list = *editor->browserColumnLists[3];
        return editor->getFavouriteStarBounds (list.getVisibleRowWidth(), list.getRowHeight()).getCentre();
    }

    /** The whole editor as its window shows it, with the file-system calls the paint made. */
    std::pair<juce::Image, int> paintCountingCalls()
    {
        FileSystemCallCount count;
        auto image = snapshotEditor (*editor);
        return { image, count.calls };
    }

    static int differingPixels (const juce::Image& a, const juce::Image& b)
    {
        int differing = 0;
        for (int y = 0; y < a.getHeight(); ++y)
            for (int x = 0; x < a.getWidth(); ++x)
                differing += a.getPixelAt (x, y) == b.getPixelAt (x, y) ? 0 : 1;
        return differing;
    }
};
} // namespace

TEST (FileSystemCallCount, SeesEachKindOfCallTheBrowserCouldMake)
{
    const auto folder = intaketest::scratchRoot().getChildFile ("counted");
    folder.createDirectory();
    const auto file = folder.getChildFile ("a.wav");
    file.replaceWithText ("x");

    const std::pair<const char*, std::function<void()>> calls[] = {
        { "File::isDirectory", [&] { folder.isDirectory(); } },
        { "File::exists", [&] { file.exists(); } },
        { "stat of a stored path", [&] { kestorpad::RegularFile::isRegularFile (file.getFullPathName()); } },
        { "opening a file", [&] { juce::FileInputStream stream (file); } },
        { "listing a folder", [&] { juce::RangedDirectoryIterator listing (folder, false); } },
    };

    for (const auto& [what, call] : calls)
    {
        FileSystemCallCount count;
        call();
        EXPECT_GE (count.calls, 1) << what;
    }
}

TEST_F (BrowserPaint, NeitherPaintNorHoverAsksTheFileSystemAndAFolderEmptiedSinceListingPaintsAsListed)
{
    struct Look
    {
        const char* what;
        int row;                    // the hovered row of the last column, -1 none
        bool onStar;
    };

    const Look looks[] = {
        { "nothing hovered", -1, false },
        { "a folder row hovered", 0, false },
        { "a star hovered", 0, true },
        { "a favourite's star hovered", 1, true },
    };

    for (const auto preset : { 0, 1, 2 })
    {
        if (! acoustic.isDirectory())
            writeTree();   // as the slot and the favourites still know it

        auto& e = openBrowser (preset);
        ASSERT_EQ (e.browserColumnEntries[3].size(), 6);
        std::vector<juce::Image> listed;

        for (const auto& look : looks)
        {
            hoverLastColumn (look.row, look.onStar ? starInRow() : juce::Point<int> (10, 5));
            ASSERT_EQ (e.browserHoverRow, look.row) << look.what;
            paintCountingCalls();   // a first paint may load what the fonts need once
            const auto [image, calls] = paintCountingCalls();
            EXPECT_EQ (calls, 0) << look.what << " at preset " << preset;
            listed.push_back (image);
        }

        // Everything listed is gone from disk: folders, the favourite, the samples the slot and
        // the BIN hold. The rows still show what was listed, ticks and hover included.
        tree.deleteRecursively();

        for (size_t i = 0; i < std::size (looks); ++i)
        {
            EXPECT_EQ (hoverLastColumn (looks[i].row, looks[i].onStar ? starInRow() : juce::Point<int> (10, 5)), 0)
                << "the tick's hover and tooltip over " << looks[i].what;
            const auto [image, calls] = paintCountingCalls();
            EXPECT_EQ (calls, 0) << looks[i].what << " at preset " << preset;
            EXPECT_EQ (differingPixels (image, listed[i]), 0) << looks[i].what << " at preset " << preset;
        }

        editor.reset();
    }
}
