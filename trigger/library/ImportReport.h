#pragma once
#include <juce_core/juce_core.h>

namespace kestorpad
{
/** What a file check or an add made of a list of paths: the accepted paths,
    one counter per refusal reason and one sentence for the user. A plain value
    the editor keeps copies of. */
struct ImportReport
{
    juce::StringArray acceptedFiles;   // passed every check, unchanged, in input order
    int requestedCount = 0;            // paths handed in, duplicates included
    int skippedCount = 0;              // refused for one of the reasons below
    int duplicateCount = 0;            // repeated an earlier path of the same call, ignoring case
    int unsupportedCount = 0;          // file extension
    int unreadableCount = 0;           // missing, not a regular file, no reader, no audio
    int tooLongCount = 0;              // longer than 30 s
    int tooLargeCount = 0;             // decoded size
    bool binTooLarge = false;          // the accepted files together exceed 512 MiB decoded
    bool tagError = false;             // the accepted files cannot be laid out in the slot's grid
    juce::int64 totalDecodedBytes = 0; // saturating
    juce::String message;
};
} // namespace kestorpad
