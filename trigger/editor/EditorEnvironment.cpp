#include "EditorEnvironment.h"

namespace kestorpad
{
double EditorEnvironment::getMillisecondCounterHiRes() const
{
    return juce::Time::getMillisecondCounterHiRes();
}

juce::Point<float> EditorEnvironment::getMouseScreenPosition() const
{
    return juce::Desktop::getInstance().getMainMouseSource().getScreenPosition();
}

juce::ModifierKeys EditorEnvironment::getCurrentModifiersRealtime() const
{
    return juce::ModifierKeys::getCurrentModifiersRealtime();
}

EditorEnvironment& EditorEnvironment::getSystem()
{
    static EditorEnvironment system;
    return system;
}
} // namespace kestorpad
