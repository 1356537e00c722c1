#pragma once

#include <juce_core/juce_core.h>
#include <functional>

// Replaces a file only with a completely written new one. The content goes to
// a new hidden file beside the target, which takes the target's name only once
// it was written and closed without error. On failure no temporary file stays
// and the result carries the system's reason for the first failure (for
// example "No space left on device").
enum class Replacement
{
    // Flushed to the disk, then renamed over the target: the old content
    // stays whole until the new content is there.
    durable,
    // The target is unlinked just before the complete new file is renamed
    // into its place: ext4 forces a file renamed over another one to the
    // disk, which would make exporting many files several times slower.
    fast
};

// writeContent writes the whole content into the stream it is given and
// returns false when it could not.
juce::Result replaceFileWith (const juce::File& target, Replacement,
                              const std::function<bool (juce::OutputStream&)>& writeContent);

// The system's text for an errno value, as a failed result.
juce::Result systemFailure (int error);
