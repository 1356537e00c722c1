/*
 * Finds artwork and fonts among the embedded resources and turns them into typefaces, drawables
 * and images. Both typefaces are created together on first use and then shared by editorFont() and
 * the process-wide look-and-feel that registerEditorFonts() installs. The drawable and image
 * loaders walk their candidate names through findResource() and go on to the next name when one is
 * missing or does not decode. The background can also be read from a file in the project folder.
 */
#include "EditorResources.h"
#include "ZolvadeckData.h"
#include <mutex>

namespace zolvadeck::resources
{
const std::initializer_list<const char*> backgroundNames {
    "bgnew3ddisplay_png", "bg_new_3d_display_png", "bg-new-3d-display.png",
    "newbg_png", "new-bg.png", "bg_png", "bg.png" };
const std::initializer_list<const char*> logoNames {
    "vexmoorqvsampler_svg", "vexmoor_qv_sampler_svg", "vexmoor-qv-sampler.svg" };
const std::initializer_list<const char*> iconNames { "smiley_svg", "smiley.svg" };

namespace
{
struct EmbeddedFaces
{
    juce::Typeface::Ptr regular, bold;
};

juce::Typeface::Ptr faceFromResource (const char* name)
{
    int size = 0;
    const auto* data = ZolvadeckData::getNamedResource (name, size);
    if (data == nullptr || size <= 0)
        return nullptr;
    return juce::Typeface::createSystemTypefaceFor (data, (size_t) size);
}

// Created once per process and kept until it exits.
const EmbeddedFaces& embeddedFaces()
{
    static EmbeddedFaces faces;
    static std::once_flag once;
    // A second thread arriving here waits until both faces are set. A face that fails to load
    // stays null for the life of the process, because the flag is then already spent.
    std::call_once (once, []
    {
        faces.regular = faceFromResource ("InterRegular_otf");
        faces.bold = faceFromResource ("InterBold_otf");
    });
    return faces;
}

// The process-wide default look-and-feel: every font of the default sans-serif
// name resolves to an embedded face, whichever component or window draws it.
class EmbeddedFontLookAndFeel final : public juce::LookAndFeel_V4
{
public:
    juce::Typeface::Ptr getTypefaceForFont (const juce::Font& font) override
    {
        const auto& faces = embeddedFaces();
        // Fonts that name another family, and a weight whose embedded face is missing, go on to
        // the base class.
        if (font.getTypefaceName() == juce::Font::getDefaultSansSerifFontName())
            if (auto face = font.isBold() ? faces.bold : faces.regular)
                return face;
        return LookAndFeel_V4::getTypefaceForFont (font);
    }
};

// No editor owns this object, so closing one editor leaves the default look-and-feel in place for
// the others.
EmbeddedFontLookAndFeel& processLookAndFeel()
{
    static EmbeddedFontLookAndFeel lookAndFeel;
    return lookAndFeel;
}

// Gives null for a null or empty name and for a missing or empty resource, so a caller that gets a
// pointer also has a size above 0.
const void* findResource (const char* name, int& size)
{
    size = 0;
    if (name == nullptr || *name == 0)
        return nullptr;
    const auto* data = ZolvadeckData::getNamedResource (name, size);
    return data != nullptr && size > 0 ? data : nullptr;
}
} // namespace

void registerEditorFonts()
{
    // Both faces or nothing: with one missing, the current default look-and-feel stays.
    if (! editorFontsAvailable())
        return;

    auto& lookAndFeel = processLookAndFeel();
    // A further editor finds the look-and-feel already installed and skips the cache clearing. On
    // a real change the cache must go, or fonts resolved earlier would keep their old typefaces.
    if (&juce::LookAndFeel::getDefaultLookAndFeel() != &lookAndFeel)
    {
        juce::LookAndFeel::setDefaultLookAndFeel (&lookAndFeel);
        juce::Typeface::clearTypefaceCache();
    }
}

bool editorFontsAvailable()
{
    const auto& faces = embeddedFaces();
    return faces.regular != nullptr && faces.bold != nullptr;
}

juce::Font editorFont (float height, bool bold)
{
    const auto& faces = embeddedFaces();
    // Each weight falls back by itself, so a missing bold face does not take the regular one with
    // it.
    if (auto face = bold ? faces.bold : faces.regular)
        return juce::Font (face).withHeight (height);
    return juce::Font (height, bold ? juce::Font::bold : juce::Font::plain);
}

std::unique_ptr<juce::Drawable> loadEmbeddedDrawable (std::initializer_list<const char*> names)
{
    for (const auto* name : names)
    {
        int size = 0;
        const auto* text = static_cast<const char*> (findResource (name, size));
        // Checked before the bytes become a string, so binary data under a candidate name is
        // passed over instead of being parsed.
        if (text == nullptr || ! juce::CharPointer_UTF8::isValidString (text, size))
            continue;
        if (const auto svg = juce::parseXML (juce::String::fromUTF8 (text, size)))
            if (auto drawable = juce::Drawable::createFromSVG (*svg))
                return drawable;
    }
    return nullptr;
}

juce::Image loadEmbeddedImage (std::initializer_list<const char*> names)
{
    for (const auto* name : names)
    {
        int size = 0;
        if (const auto* data = findResource (name, size))
        {
            // The false makes the stream read the embedded bytes in place instead of copying them.
            juce::MemoryInputStream stream (data, (size_t) size, false);
            if (auto image = juce::ImageFileFormat::loadFrom (stream); image.isValid())
                return image;
        }
    }
    return {};
}

juce::File sourceTreeBackgroundFile()
{
    // The build names the project folder: __FILE__ is relative when ccache
    // rewrites the source path to share objects between checkouts.
    const juce::String projectFolder (ZOLVADECK_PROJECT_DIR);
    // A juce::File needs an absolute path. The empty File returned otherwise tells
    // loadBackgroundFromSourceTree() to give up.
    if (! juce::File::isAbsolutePath (projectFolder))
        return {};
    return juce::File (projectFolder).getChildFile ("Resources/FigmaExport/bg-new-3d-display.png");
}

juce::Image loadBackgroundFromSourceTree()
{
    const auto file = sourceTreeBackgroundFile();
    if (file == juce::File() || ! file.existsAsFile())
        return {};
    return juce::ImageFileFormat::loadFrom (file);
}
} // namespace zolvadeck::resources
