#pragma once

#include <juce_core/juce_core.h>
#include <memory>

namespace zolvadeck::recovery
{
// Holds a journal folder for one program: an exclusive lock on the folder's
// "owner.lock" that the system drops when the program ends, however it ends.
// A folder whose lock nobody holds belongs to a program that is gone. Two
// locks on one folder conflict also inside one process.
class JournalFolderLock
{
public:
    ~JournalFolderLock();

    // The lock, or nullptr when another holder has it or the lock file
    // cannot be made (reason says which).
    static std::unique_ptr<JournalFolderLock> tryToLock (const juce::File& folder, juce::String* reason = nullptr);

    const juce::File& getFolder() const noexcept { return folder; }

    static constexpr const char* lockFileName = "owner.lock";

private:
    JournalFolderLock (juce::File folder, juce::int64 handle);

    juce::File folder;
    juce::int64 handle;

    JUCE_DECLARE_NON_COPYABLE (JournalFolderLock)
};
} // namespace zolvadeck::recovery
