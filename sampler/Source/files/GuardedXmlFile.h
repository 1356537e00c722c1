#pragma once

#include <juce_core/juce_core.h>
#include <memory>

// Reads an XML file that other programs or people may have changed or
// replaced: only a regular file is read (a FIFO or device put in its place is
// never waited on), only when it is at most maxBytes long, and only when its
// nesting measures at most maxNesting before JUCE parses it; a DOCTYPE is
// refused, so no other file is ever opened. Used for the user presets and the
// program's settings file.
namespace zolvadeck::guardedxml
{
enum class Verdict
{
    absent,       // nothing there, or nothing this process may open
    notRegular,   // a folder, FIFO, device or socket: not read
    refused,      // a regular file that is too large, not XML, too deep or has a DOCTYPE
    parsed        // read and parsed; the root tag is the caller's to judge
};

std::unique_ptr<juce::XmlElement> read (const juce::File&, juce::int64 maxBytes, int maxNesting, Verdict&);

// Where a refused file is kept: its name plus ".damaged", then "...damaged-2" and on.
juce::File keptAsideName (const juce::File&);

// Renames the file (a FIFO, folder or link as it is) to keptAsideName; its
// content is not touched.
juce::Result keepAside (const juce::File&);
} // namespace zolvadeck::guardedxml
