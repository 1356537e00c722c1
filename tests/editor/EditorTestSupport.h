#pragma once
#include <gtest/gtest.h>
#include <juce_gui_basics/juce_gui_basics.h>

// Helpers for tests of the editor's components and helpers: a GUI fixture, painting into
// images, pixel checks and hand-made mouse events.
namespace EditorTest
{
/** A test with the GUI framework running (no window is opened). */
struct GuiFixture : ::testing::Test
{
    juce::ScopedJuceInitialiser_GUI gui;
};

/** The component painted over an opaque background into an image of its size. */
inline juce::Image paintOver (juce::Component& component, juce::Colour background = juce::Colours::black)
{
    juce::Image image (juce::Image::ARGB, juce::jmax (1, component.getWidth()), juce::jmax (1, component.getHeight()), true);
    juce::Graphics g (image);
    g.fillAll (background);
    component.paintEntireComponent (g, false);
    return image;
}

/** Colour composited over an opaque background, as a pixel will show it. */
inline juce::Colour over (juce::Colour background, juce::Colour colour)
{
    return background.overlaidWith (colour);
}

/** Checks one pixel against an opaque colour, channel by channel within tolerance. */
inline ::testing::AssertionResult pixelIs (const juce::Image& image, int x, int y, juce::Colour expected, int tolerance = 3)
{
    const auto actual = image.getPixelAt (x, y);
    const auto near = [tolerance] (int a, int b) { return std::abs (a - b) <= tolerance; };

    if (near (actual.getRed(), expected.getRed()) && near (actual.getGreen(), expected.getGreen())
        && near (actual.getBlue(), expected.getBlue()))
        return ::testing::AssertionSuccess();

    return ::testing::AssertionFailure() << "pixel (" << x << ", " << y << ") is #" << actual.toDisplayString (false)
                                         << ", expected #" << expected.toDisplayString (false);
}

/** Whether any pixel in the area is within tolerance of the colour. */
inline bool anyPixelNear (const juce::Image& image, juce::Rectangle<int> area, juce::Colour expected, int tolerance = 12)
{
    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
            if (pixelIs (image, x, y, expected, tolerance))
                return true;

    return false;
}

/** Counts a visible component's repaint requests: installed as its cached image,
    it hears every invalidation (and stops it there). Owned by the component;
    remove it before painting the component into an image. */
struct RepaintCounter : juce::CachedComponentImage
{
    int count = 0;

    static RepaintCounter& attachTo (juce::Component& component)
    {
        auto* counter = new RepaintCounter();
        component.setVisible (true);
        component.setCachedComponentImage (counter);
        counter->count = 0;   // installing it repaints once
        return *counter;
    }

    void paint (juce::Graphics&) override {}
    bool invalidateAll() override { ++count; return false; }
    bool invalidate (const juce::Rectangle<int>&) override { ++count; return false; }
    void releaseResources() override {}
};

/** A mouse event on the component at a position, pressed at another one. */
inline juce::MouseEvent mouseEvent (juce::Component& component, juce::Point<float> position,
                                    juce::Point<float> downPosition, bool wasDragged = false)
{
    const auto now = juce::Time::getCurrentTime();
    return juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), position, juce::ModifierKeys(),
                             juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation,
                             juce::MouseInputSource::defaultRotation, juce::MouseInputSource::defaultTiltX,
                             juce::MouseInputSource::defaultTiltY, &component, &component, now, downPosition, now, 1,
                             wasDragged);
}

inline juce::MouseEvent mouseEventAt (juce::Component& component, juce::Point<float> position)
{
    return mouseEvent (component, position, position);
}

/** A mouse event with modifier keys and buttons held (e.g. alt, ctrl, left button) and a click count. */
inline juce::MouseEvent mouseEventWith (juce::Component& component, juce::Point<float> position, juce::ModifierKeys modifiers,
                                        int clicks = 1, juce::Point<float> downPosition = { -1.0f, -1.0f })
{
    const auto now = juce::Time::getCurrentTime();
    const auto down = downPosition.x < 0.0f ? position : downPosition;
    return juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), position, modifiers,
                             juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation,
                             juce::MouseInputSource::defaultRotation, juce::MouseInputSource::defaultTiltX,
                             juce::MouseInputSource::defaultTiltY, &component, &component, now, down, now, clicks,
                             down != position);
}
} // namespace EditorTest
