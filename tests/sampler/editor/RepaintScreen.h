#pragma once
#include <juce_gui_basics/juce_gui_basics.h>
#include <vector>

// Stands in for the window a component is shown in. Installed as the
// component's cached image, it hears every repaint request (the component's
// own and, through it, its children's) and stops it there; like a window, it
// paints the requested areas into its screen image when asked, the context
// clipped to exactly those areas. The component owns it once attached.
//
// JUCE's renderer is not exact at the edge of a clip: where a shape's
// antialiased edge crosses a clip rectangle's border, the border pixel can
// come out 1 (rarely 2) per channel off what an unclipped paint draws there.
// A window shows the same after any partial repaint. The screen remembers
// which pixels were last painted on such a border, so a comparison can allow
// that there and nowhere else.
class RepaintScreen : public juce::CachedComponentImage
{
public:
    // Makes the component visible (a hidden one requests nothing), attaches a
    // screen and paints all of the component into it.
    static RepaintScreen& attachTo (juce::Component& component)
    {
        auto* screen = new RepaintScreen (component);
        component.setVisible (true);
        component.setCachedComponentImage (screen);
        screen->image = screen->paintedAfresh();
        screen->onClipBorder.assign ((size_t) (component.getWidth() * component.getHeight()), false);
        screen->requests.clear();
        return *screen;
    }

    // The areas requested since the last call, in the component's pixels.
    std::vector<juce::Rectangle<int>> takeRequests()
    {
        auto taken = std::move (requests);
        requests.clear();
        return taken;
    }

    // Paints the areas requested since the last paint, as a window does on its next frame.
    void paintRequested()
    {
        juce::RectangleList<int> region;
        for (const auto& area : requests)
            region.add (area.getIntersection (owner.getLocalBounds()));
        requests.clear();
        if (region.isEmpty())
            return;

        {
            juce::LowLevelGraphicsSoftwareRenderer context (image, {}, region);
            juce::Graphics g (context);
            owner.paintEntireComponent (g, true);
        }
        markClipBorders (region);
    }

    // A paint of the whole component into a fresh image.
    juce::Image paintedAfresh() const
    {
        juce::Image fresh (juce::Image::RGB, owner.getWidth(), owner.getHeight(), true);
        juce::Graphics g (fresh);
        owner.paintEntireComponent (g, true);
        return fresh;
    }

    // Where the screen differs from a fresh paint of the whole component, as
    // "x, y: shown != fresh", or empty when it does not. Pixels last painted on
    // a clip border may be off by the renderer's edge rounding.
    juce::String differenceFromAFreshPaint() const
    {
        const auto fresh = paintedAfresh();
        if (fresh.getBounds() != image.getBounds())
            return "sizes " + image.getBounds().toString() + " and " + fresh.getBounds().toString();

        const juce::Image::BitmapData shown (image, juce::Image::BitmapData::readOnly);
        const juce::Image::BitmapData expected (fresh, juce::Image::BitmapData::readOnly);
        for (int y = 0; y < image.getHeight(); ++y)
            for (int x = 0; x < image.getWidth(); ++x)
            {
                const auto a = shown.getPixelColour (x, y), b = expected.getPixelColour (x, y);
                const auto allowed = onClipBorder[(size_t) (y * image.getWidth() + x)] ? edgeRounding : 0;
                if (channelDistance (a, b) > allowed)
                    return juce::String (x) + ", " + juce::String (y) + ": " + a.toString() + " != " + b.toString();
            }
        return {};
    }

    // CachedComponentImage
    void paint (juce::Graphics&) override {}
    bool invalidateAll() override { requests.push_back (owner.getLocalBounds()); return false; }
    bool invalidate (const juce::Rectangle<int>& area) override { requests.push_back (area); return false; }
    void releaseResources() override {}

private:
    static constexpr int edgeRounding = 2;

    explicit RepaintScreen (juce::Component& component) : owner (component) {}

    static int channelDistance (juce::Colour a, juce::Colour b)
    {
        return juce::jmax (std::abs (a.getRed() - b.getRed()), std::abs (a.getGreen() - b.getGreen()),
                           std::abs (a.getBlue() - b.getBlue()));
    }

    // A painted pixel now counts as on a border exactly when it lies on the
    // edge of one of the clip's rectangles.
    void markClipBorders (const juce::RectangleList<int>& region)
    {
        const auto width = image.getWidth();
        for (const auto& r : region)
            for (int y = r.getY(); y < r.getBottom(); ++y)
                for (int x = r.getX(); x < r.getRight(); ++x)
                    onClipBorder[(size_t) (y * width + x)] = x == r.getX() || y == r.getY() || x == r.getRight() - 1
                                                             || y == r.getBottom() - 1;
    }

    juce::Component& owner;
    juce::Image image;
    std::vector<bool> onClipBorder;
    std::vector<juce::Rectangle<int>> requests;
};
