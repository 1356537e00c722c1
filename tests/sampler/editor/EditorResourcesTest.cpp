// The compiled-in art found by its candidate names, and the source-tree
// fallback for the background.
#include "EditorResources.h"
#include <gtest/gtest.h>

namespace resources = zolvadeck::resources;

// Each list is walked in order and the first name that both exists and decodes wins, so the mixed
// lists put unusable names ahead of a good one.
TEST (EditorResources, EachPieceIsFoundByTheFirstCandidateThatYieldsIt)
{
    // Drawables are JUCE components, so JUCE's GUI has to be up before the first is loaded and
    // until the last is gone.
    juce::ScopedJuceInitialiser_GUI juceInitialiser;

    const auto background = resources::loadEmbeddedImage (resources::backgroundNames);
    EXPECT_EQ (background.getWidth(), 2800);
    EXPECT_EQ (background.getHeight(), 1216);
    EXPECT_NE (resources::loadEmbeddedDrawable (resources::logoNames), nullptr);
    EXPECT_NE (resources::loadEmbeddedDrawable (resources::iconNames), nullptr);

    // Missing, empty and unparsable names are skipped.
    EXPECT_TRUE (resources::loadEmbeddedImage ({ "missing_png", "", nullptr, "smiley_svg", "bgnew3ddisplay_png" }).isValid());
    // The PNG is embedded but is no drawable, so the search must go on to the SVG behind it.
    EXPECT_NE (resources::loadEmbeddedDrawable ({ "missing_svg", nullptr, "bgnew3ddisplay_png", "smiley_svg" }), nullptr);
    EXPECT_FALSE (resources::loadEmbeddedImage ({ "missing_png", "" }).isValid());
    EXPECT_EQ (resources::loadEmbeddedDrawable ({ "missing_svg", "bgnew3ddisplay_png" }), nullptr);
}

TEST (EditorResources, TheSourceTreeFallbackFindsTheCommittedArt)
{
    juce::ScopedJuceInitialiser_GUI juceInitialiser;
    const auto file = resources::sourceTreeBackgroundFile();
    EXPECT_EQ (file.getFileName(), "bg-new-3d-display.png");
    // Three parents up is "sampler", so the art lies two folders below it.
    EXPECT_EQ (file.getParentDirectory().getParentDirectory().getParentDirectory().getFileName(), "sampler");
    EXPECT_TRUE (file.existsAsFile());
    EXPECT_EQ (resources::loadBackgroundFromSourceTree().getWidth(), 2800);
}
