#include <gtest/gtest.h>
#include "browser/BrowserColumnsListing.h"
#include "../trigger/SampleFileFixtures.h"
#include <cstring>
#include <fcntl.h>
#ifndef _WIN32
 #include <sys/socket.h>
 #include <sys/un.h>
#endif
#include <unistd.h>

// What the worker reads for the browser's columns when things are not as asked: a folder gone
// shows its nearest existing ancestor and says so, sockets are no folders, and a name that is
// not valid UTF-8 is counted rather than listed garbled.

using kestorpad::BrowserColumnsRequest;
using kestorpad::listBrowserColumns;

// Unused where the test is skipped (Windows).
namespace
{
[[maybe_unused]] juce::StringArray rowNamesOf (const juce::Array<kestorpad::BrowserEntry>& entries)
{
    juce::StringArray names;
    for (const auto& entry : entries)
        names.add (entry.name);
    return names;
}

[[maybe_unused]] BrowserColumnsRequest requestFor (const juce::File& folder)
{
    BrowserColumnsRequest request;
    request.candidates = { folder.getFullPathName() };
    request.nearestExisting = true;
    return request;
}
} // namespace

TEST (BrowserColumnsListing, SaysWhyTheFolderAskedForIsNotTheOneShownAndLeavesOutWhatCannotBeOpened)
{
#ifdef _WIN32
    GTEST_SKIP() << "Windows has no sockets in its file system and keeps names in UTF-16, so no name fails to decode";
#else
    const auto kits = intaketest::scratchFolder ("listing-failures").getChildFile ("Kits");
    kits.getChildFile ("Acoustic").createDirectory();
    ASSERT_TRUE (intaketest::writeAudioFile (kits.getChildFile ("kick.wav"), 48000.0, 1, 480, 16, intaketest::hitAfter (0, 0.5f, 48000.0)));

    // A socket, which carries the folder bit in its mode, and a file named in Latin-1.
    const auto socketPath = kits.getChildFile ("control.sock").getFullPathName();
    const auto socketFd = ::socket (AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address {};
    address.sun_family = AF_UNIX;
    std::strncpy (address.sun_path, socketPath.toRawUTF8(), sizeof (address.sun_path) - 1);
    ASSERT_EQ (::bind (socketFd, reinterpret_cast<sockaddr*> (&address), sizeof (address)), 0);
    const auto latin1 = kits.getFullPathName().toStdString() + "/caf\xe9.wav";
    ::close (::open (latin1.c_str(), O_CREAT | O_WRONLY, 0644));

    const auto listed = listBrowserColumns (requestFor (kits), {});
    EXPECT_EQ (listed.folder, kits.getFullPathName());
    EXPECT_EQ (rowNamesOf (listed.columns[(size_t) listed.crumbs.indexOf (kits.getFullPathName()) - (size_t) listed.firstCrumb]),
               juce::StringArray ({ "Acoustic", "kick.wav" }));
    EXPECT_EQ (listed.failure, "Skipped 1 name that is not valid UTF-8.");
    EXPECT_TRUE (listed.canGoUp);

    const auto gone = listBrowserColumns (requestFor (kits.getChildFile ("Gone").getChildFile ("Deeper")), {});
    EXPECT_EQ (gone.folder, kits.getFullPathName());
    EXPECT_EQ (gone.failure, "Folder not found: Deeper. Showing Kits.");

    // Given up before a column was read: nothing to apply.
    const auto cancelled = listBrowserColumns (requestFor (kits), [] { return true; });
    EXPECT_TRUE (cancelled.folder.isEmpty());

    ::close (socketFd);
    ::unlink (socketPath.toRawUTF8());
    ::unlink (latin1.c_str());
#endif
}
