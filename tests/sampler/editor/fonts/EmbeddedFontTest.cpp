// Runs in a process of its own with JUCE_FONT_PATH pointing at an empty
// folder: no system font exists, so every text that shows comes from the
// faces compiled into the program.
#include "EditorResources.h"
#include "PluginEditor.h"
#include "PluginProcessor.h"
#include <gtest/gtest.h>
#include <cstdlib>

namespace
{
// Pixels a line of text inks.
int inkedPixels (const juce::Font& font)
{
    juce::Image image (juce::Image::ARGB, 240, 48, true);
    {
        juce::Graphics g (image);
        g.setColour (juce::Colours::white);
        g.setFont (font);
        g.drawText ("LEARN 5 sec -12.3", image.getBounds(), juce::Justification::centred);
    }
    int count = 0;
    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
            count += image.getPixelAt (x, y).getAlpha() > 0 ? 1 : 0;
    return count;
}

// Bright pixels inside a rectangle of the editor's picture.
int brightPixels (const juce::Image& image, juce::Rectangle<int> area)
{
    int count = 0;
    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
            count += image.getPixelAt (x, y).getPerceivedBrightness() > 0.2f ? 1 : 0;
    return count;
}
} // namespace

TEST (EmbeddedFonts, EveryTextDrawsWithNoSystemFontInstalled)
{
    // No X server is needed; without a display name JUCE would try ":0".
    setenv ("DISPLAY", ":65123", 1);
    juce::ScopedJuceInitialiser_GUI juceInitialiser;
    ASSERT_EQ (inkedPixels (juce::Font (20.0f)), 0) << "a system font was found: JUCE_FONT_PATH must name an empty folder: "
                                                    << juce::Font::findAllTypefaceNames().joinIntoString (", ")
                                                    << " / " << juce::Font (20.0f).getTypefacePtr()->getName();

    TovaruautosamplerAudioProcessor processor;
    std::unique_ptr<juce::AudioProcessorEditor> editor (processor.createEditorIfNeeded());
    ASSERT_TRUE (zolvadeck::resources::editorFontsAvailable());

    // Fonts made anywhere in the process by the default name, the editor's own
    // fonts, and the fonts of popup menus and alert windows.
    auto& lookAndFeel = juce::LookAndFeel::getDefaultLookAndFeel();
    const juce::Font fonts[] = { juce::Font (20.0f), juce::Font (20.0f, juce::Font::bold),
                                 zolvadeck::resources::editorFont (20.0f, false),
                                 zolvadeck::resources::editorFont (20.0f, true), lookAndFeel.getPopupMenuFont(),
                                 lookAndFeel.getAlertWindowMessageFont(), lookAndFeel.getAlertWindowTitleFont() };
    for (const auto& font : fonts)
        EXPECT_GT (inkedPixels (font), 100) << font.toString();

    EXPECT_EQ (juce::Font (12.0f).getTypefacePtr(), zolvadeck::resources::editorFont (12.0f, false).getTypefacePtr());
    EXPECT_EQ (juce::Font (12.0f, juce::Font::bold).getTypefacePtr(),
               zolvadeck::resources::editorFont (12.0f, true).getTypefacePtr());
    EXPECT_NE (juce::Font (12.0f).getTypefacePtr(), juce::Font (12.0f, juce::Font::bold).getTypefacePtr());

    // The painted face: LISTEN's caption and the VELOCITY value box show text.
    const auto picture = editor->createComponentSnapshot (editor->getLocalBounds(), true, 1.0f);
    EXPECT_GT (brightPixels (picture, { 20, 85, 42, 16 }), 10);
    EXPECT_GT (brightPixels (picture, { 30, 207, 22, 16 }), 10);

    // A second editor finds the same faces and still draws in them.
    const auto faceBefore = zolvadeck::resources::editorFont (12.0f, true).getTypefacePtr();
    editor.reset();
    editor.reset (processor.createEditorIfNeeded());
    EXPECT_EQ (zolvadeck::resources::editorFont (12.0f, true).getTypefacePtr(), faceBefore);
    EXPECT_GT (inkedPixels (juce::Font (20.0f)), 100);
}
