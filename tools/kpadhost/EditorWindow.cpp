#include "EditorWindow.h"
#include "PluginReport.h"

namespace kpadhost
{
EditorWindow::EditorWindow (std::unique_ptr<juce::AudioProcessorEditor> e, const juce::String& title,
                            juce::Point<int> topLeft, std::function<void()> closeRequest,
                            std::function<void()> resized)
    : editor (std::move (e)), onCloseRequest (std::move (closeRequest)), onResized (std::move (resized))
{
    setName (title);
    setOpaque (true);
    addAndMakeVisible (*editor);
    setBounds (topLeft.x, topLeft.y, editor->getWidth(), editor->getHeight());
    addToDesktop (juce::ComponentPeer::windowAppearsOnTaskbar);
    setVisible (true);
}

EditorWindow::~EditorWindow()
{
    // The editor goes first, while its window still exists, as a host closes a plug-in window.
    removeChildComponent (editor.get());
    editor.reset();
}

juce::var EditorWindow::describe() const
{
    const auto bounds = getScreenBounds();
    auto* peer = getPeer();

    return JsonObject()
        .with ("title", getName())
        .with ("x", bounds.getX())
        .with ("y", bounds.getY())
        .with ("width", bounds.getWidth())
        .with ("height", bounds.getHeight())
        .with ("window_id", peer != nullptr ? (juce::int64) (juce::pointer_sized_int) peer->getNativeHandle() : (juce::int64) 0);
}

void EditorWindow::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colours::black);
}

void EditorWindow::userTriedToCloseWindow()
{
    if (onCloseRequest)
        onCloseRequest();
}

void EditorWindow::childBoundsChanged (juce::Component* child)
{
    // The plug-in resized its editor (a new UI scale): the window follows, in place.
    if (child != editor.get() || (getWidth() == editor->getWidth() && getHeight() == editor->getHeight()))
        return;

    setSize (editor->getWidth(), editor->getHeight());

    if (onResized)
        onResized();
}
} // namespace kpadhost
