#pragma once
#include <juce_gui_basics/juce_gui_basics.h>
#include <initializer_list>
#include <memory>

// The artwork and fonts compiled into Zolvadeck, found by resource name.
namespace zolvadeck::resources
{
// Candidate names, tried in order.
extern const std::initializer_list<const char*> backgroundNames;
extern const std::initializer_list<const char*> logoNames;
extern const std::initializer_list<const char*> iconNames;

// Makes the embedded Inter faces the typeface of every text in the process.
// The faces are created once per process; every call (one per editor) makes
// sure the process-wide default look-and-feel is the one that returns them
// for the default sans-serif name, so popup menus and alert windows use them
// too. On Linux a face made from memory cannot be found by family name, hence
// the look-and-feel rather than a default typeface name. Message thread.
void registerEditorFonts();

// True once both embedded faces exist.
bool editorFontsAvailable();

// The embedded regular or bold face at a height; the framework's default
// sans-serif face when the embedded ones failed to load.
juce::Font editorFont (float height, bool bold);

// The first candidate that exists and parses as an SVG drawable; none otherwise.
std::unique_ptr<juce::Drawable> loadEmbeddedDrawable (std::initializer_list<const char*> names);

// The first candidate that exists and decodes as an image; invalid otherwise.
juce::Image loadEmbeddedImage (std::initializer_list<const char*> names);

// Development fallback for a build without the embedded background: the art
// file in the source tree, found from this source file's recorded path.
juce::Image loadBackgroundFromSourceTree();

// The source-tree file that fallback reads (the project folder's
// "Resources/FigmaExport/bg-new-3d-display.png").
juce::File sourceTreeBackgroundFile();
} // namespace zolvadeck::resources
