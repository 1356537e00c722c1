// The control file; the stop signals are each platform's own (PlayControlLinux.cpp,
// PlayControlWindows.cpp).
#include "PlayControl.h"

namespace kpadhost
{
juce::StringArray PlayControl::takeRequests()
{
    if (file == juce::File() || ! file.existsAsFile())
        return {};

    juce::StringArray lines;
    lines.addLines (file.loadFileAsString());
    file.deleteFile();
    lines.trim();
    lines.removeEmptyStrings();
    return lines;
}
} // namespace kpadhost
