#include "EmbeddedResources.h"
#include "EmbeddedFaces.h"
#include "view/EditorPalette.h"

namespace kestorpad
{
namespace
{
/** Holds the faces while the framework runs: they are let go when it shuts down (their glyph
    caches with them) and made again if it starts once more in the same process. */
class EmbeddedFacesHolder final : private juce::DeletedAtShutdown
{
public:
    EmbeddedFacesHolder() : faces (makeEmbeddedFaces()) {}

    ~EmbeddedFacesHolder() override { clearSingletonInstance(); }

    const EmbeddedFaces faces;

    JUCE_DECLARE_SINGLETON (EmbeddedFacesHolder, false)
};

JUCE_IMPLEMENT_SINGLETON (EmbeddedFacesHolder)

const EmbeddedFaces& embeddedFaces()
{
    // The singleton is made once even when several threads ask at the same time.
    return EmbeddedFacesHolder::getInstance()->faces;
}

/** The process's default look-and-feel: the standard one, except that fonts
    of the default sans-serif name or of the family "Inter" get the embedded faces. */
class EmbeddedTypefaceLookAndFeel final : public juce::LookAndFeel_V4
{
public:
    juce::Typeface::Ptr getTypefaceForFont (const juce::Font& font) override
    {
        const auto& name = font.getTypefaceName();

        if (name == juce::Font::getDefaultSansSerifFontName() || name == embeddedFamily)
        {
            const auto& faces = embeddedFaces();

            if (auto face = font.isBold() ? faces.bold : faces.regular)
                return face;
        }

        return juce::LookAndFeel_V4::getTypefaceForFont (font);
    }

private:
    const juce::String embeddedFamily { "Inter" };
};
} // namespace

juce::Typeface::Ptr getEmbeddedRegularTypeface()
{
    return embeddedFaces().regular;
}

juce::Typeface::Ptr getEmbeddedBoldTypeface()
{
    return embeddedFaces().bold;
}

void registerEmbeddedTypefaces()
{
    const auto& faces = embeddedFaces();

    if (faces.regular == nullptr || faces.bold == nullptr)
        return;   // the system's default font stays

    // Outlives every editor; the framework only keeps a weak reference to it.
    static EmbeddedTypefaceLookAndFeel lookAndFeel;

    if (&juce::LookAndFeel::getDefaultLookAndFeel() != &lookAndFeel)
    {
        juce::LookAndFeel::setDefaultLookAndFeel (&lookAndFeel);
        juce::Typeface::clearTypefaceCache();
    }
}

juce::Font makeEditorFont (float height, bool bold)
{
    if (auto face = bold ? getEmbeddedBoldTypeface() : getEmbeddedRegularTypeface())
        return juce::Font (face).withHeight (height);

    return juce::Font (height, bold ? juce::Font::bold : juce::Font::plain);
}

juce::Image imageFromResource (const void* data, int size)
{
    if (data == nullptr || size <= 0)
        return {};

    return juce::ImageFileFormat::loadFrom (data, (size_t) size);
}

std::unique_ptr<juce::Drawable> drawableFromResource (const void* data, int size)
{
    if (data == nullptr || size <= 0)
        return {};

    return juce::Drawable::createFromImageData (data, (size_t) size);
}

std::unique_ptr<juce::Drawable> tintedDrawableFromResource (const void* data, int size, juce::Colour colour)
{
    auto drawable = drawableFromResource (data, size);

    if (drawable != nullptr)
        drawable->replaceColour (EditorPalette::artworkColour, colour);

    return drawable;
}
} // namespace kestorpad
