#include "EditorWindow.h"
#include "PluginReport.h"
#include "XEventWake.h"
#if JUCE_LINUX
 #include <juce_gui_extra/juce_gui_extra.h>
#endif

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
    fitEmbeddedWindows();
    startTimer (100);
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
void EditorWindow::timerCallback()
{
    if (settleTicksLeft > 0)
    {
        --settleTicksLeft;
        fitEmbeddedWindows();
    }

    // The embedding also asks the X server for window attributes when the plug-in's window
    // changes, later on: events may have come in with the answers.
    wakeEventReading (getPeer());
}

void EditorWindow::fitEmbeddedWindows()
{
    // The framework's LV2 host shows the plug-in's window inside a component of its own on the
    // desktop (a member of the view it embeds in our window), sized by the X server's notice
    // that the view resized it. When that notice comes before the component's embedding window
    // exists it is lost: the component stays 1 x 1 and clips the editor to one black pixel (seen
    // at most openings). For the first two seconds of a window, such a component is given its
    // view's size.
   #if JUCE_LINUX
    std::vector<juce::XEmbedComponent*> views;
    std::function<void (juce::Component&)> findViews = [&] (juce::Component& component)
    {
        if (auto* view = dynamic_cast<juce::XEmbedComponent*> (&component))
            views.push_back (view);

        for (auto* child : component.getChildren())
            findViews (*child);
    };
    findViews (*this);

    auto& desktop = juce::Desktop::getInstance();

    for (auto* view : views)
    {
        // The component is a member of the view's object: it lies within that object's bytes.
        const auto* viewStart = static_cast<const char*> (dynamic_cast<const void*> (view));

        for (int i = 0; i < desktop.getNumComponents(); ++i)
        {
            auto* inner = dynamic_cast<juce::XEmbedComponent*> (desktop.getComponent (i));
            const auto* innerStart = reinterpret_cast<const char*> (inner);

            if (inner == nullptr || innerStart <= viewStart || innerStart >= viewStart + 4096)
                continue;

            if (inner->getWidth() != view->getWidth() || inner->getHeight() != view->getHeight())
                inner->setSize (view->getWidth(), view->getHeight());

            inner->updateEmbeddedBounds();
        }
    }

    // Embedding asks the X server for window attributes: events may have come in with the answers.
    wakeEventReading (getPeer());
   #endif
}
} // namespace kpadhost
