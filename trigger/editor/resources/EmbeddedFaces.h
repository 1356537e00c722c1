#pragma once
#include <juce_graphics/juce_graphics.h>

namespace kestorpad
{
/** The embedded Inter faces as the framework's typefaces, made the platform's way
    (EmbeddedFacesLinux.cpp, EmbeddedFacesWindows.cpp). */
struct EmbeddedFaces
{
    juce::Typeface::Ptr regular, bold;

    /** Typefaces whose lifetime keeps the faces' bytes known to the system (Windows). */
    juce::Array<juce::Typeface::Ptr> registrations;
};

/** Makes the faces from the embedded font files; a face is null when its bytes make none. */
EmbeddedFaces makeEmbeddedFaces();
} // namespace kestorpad
