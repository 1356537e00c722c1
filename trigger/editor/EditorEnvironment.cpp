/*
 * Answers the editor's calls for the time, the pointer and file choosers from the real system,
 * while a subclass can override each of them.
 */
#include "EditorEnvironment.h"
#include "SystemPointer.h"

namespace kestorpad
{
double EditorEnvironment::getMillisecondCounterHiRes() const
{
    return juce::Time::getMillisecondCounterHiRes();
}

PointerState EditorEnvironment::readPointer() const
{
    return readSystemPointer();
}

std::unique_ptr<juce::FileChooser> EditorEnvironment::launchFileChooser (const FileChooserRequest& request,
                                                                      std::function<void (const juce::File&)> onChosen)
{
    auto chooser = std::make_unique<juce::FileChooser> (request.title, request.initialFolder, request.patterns);
    chooser->launchAsync (request.flags, [onChosen = std::move (onChosen)] (const juce::FileChooser& finished)
    {
        onChosen (finished.getResult());
    });
    return chooser;
}

EditorEnvironment& EditorEnvironment::getSystem()
{
    // Built on the first call and returned by reference on later ones, so callers share one object
    // and must not delete it.
    static EditorEnvironment system;
    return system;
}
} // namespace kestorpad
