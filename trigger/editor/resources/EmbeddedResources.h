#pragma once
#include <juce_gui_basics/juce_gui_basics.h>
#include <memory>

// Kestorpad's embedded typeface and artwork. Message thread, except where a
// function says otherwise.

namespace kestorpad
{
/** Makes the embedded Inter Regular and Bold the faces of every font that asks
    for the default sans-serif typeface (or for "Inter"), process-wide: the
    editor's own fonts, popup menus and dialogs alike.

    JUCE 7 on Linux finds a typeface by family name among the system's font
    files only, so a face made from memory can never be found by name. The
    faces are therefore served by a process-wide default look-and-feel whose
    typeface lookup returns them; the typeface cache is cleared when it is
    installed. The faces are made once per process; the look-and-feel is
    installed again whenever the framework has been restarted since (a host
    that released every instance). Any later call changes nothing. */
void registerEmbeddedTypefaces();

/** The embedded faces, made on first use (thread-safe) and kept until the
    module unloads; null when the embedded bytes do not make a face. */
juce::Typeface::Ptr getEmbeddedRegularTypeface();
juce::Typeface::Ptr getEmbeddedBoldTypeface();

/** A font of the embedded face (bold or regular) at the given height, or the
    default sans-serif font when the face is missing. */
juce::Font makeEditorFont (float height, bool bold);

/** The decoded image, or a null image when there are no bytes. */
juce::Image imageFromResource (const void* data, int size);

/** The drawing made from SVG (or image) bytes, or null when there are none. */
std::unique_ptr<juce::Drawable> drawableFromResource (const void* data, int size);

/** As drawableFromResource, with every use of the artwork colour 0xffd9c186 replaced by colour. */
std::unique_ptr<juce::Drawable> tintedDrawableFromResource (const void* data, int size, juce::Colour colour);
} // namespace kestorpad
