#pragma once
#include <juce_core/juce_core.h>

namespace kestorpad
{
/** File-system questions about stored path text. Only absolute paths of this
    platform are ever turned into juce::File objects: a relative path, or one of
    the other platform's from an old project, would make JUCE assert and resolve
    it against the working folder, so such text simply names nothing here. */
namespace RegularFile
{
/** The only text that may name a file here. Linux: starts with '/' and holds no
    '\'. Windows: a drive path ("C:\..." or "C:/...") or a network path ("\\server\..."). */
bool isUsablePath (const juce::String& path) noexcept;

/** A regular file (on Linux stat + S_ISREG). A FIFO or device named "x.wav" is not one:
    opening it could block the host forever. */
bool isRegularFile (const juce::String& path);

/** The size in bytes of a regular file (as isRegularFile), or -1 for anything else. */
juce::int64 sizeIfRegularFile (const juce::String& path);

/** An existing folder. */
bool isFolder (const juce::String& path);

/** The folder a usable path lies in ("/" for a file at the root); empty for other text. */
juce::String parentFolder (const juce::String& path);
} // namespace RegularFile
} // namespace kestorpad
