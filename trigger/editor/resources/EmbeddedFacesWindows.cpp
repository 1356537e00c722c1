// Windows (GDI): a face made from bytes registers them with the system for this process only,
// but names itself by the file's full name ("Inter Bold") with no style, so a font of it reads as
// regular and the system picks its glyphs by that name alone. The faces served are therefore
// asked of the system by family and style ("Inter", "Bold": a bold weight), which finds the
// registered bytes while the faces made from them live.
#include "EmbeddedFaces.h"
#include "BinaryData.h"

namespace kestorpad
{
namespace
{
juce::Typeface::Ptr findRegisteredFace (const char* style)
{
    return juce::Typeface::createSystemTypefaceFor (juce::Font ("Inter", style, 16.0f));
}
} // namespace

EmbeddedFaces makeEmbeddedFaces()
{
    EmbeddedFaces faces;
    const auto regularBytes = juce::Typeface::createSystemTypefaceFor (BinaryData::InterRegular_otf, (size_t) BinaryData::InterRegular_otfSize);
    const auto boldBytes = juce::Typeface::createSystemTypefaceFor (BinaryData::InterBold_otf, (size_t) BinaryData::InterBold_otfSize);

    if (regularBytes == nullptr || boldBytes == nullptr)
        return faces;

    faces.registrations.add (regularBytes);
    faces.registrations.add (boldBytes);
    faces.regular = findRegisteredFace ("Regular");
    faces.bold = findRegisteredFace ("Bold");
    return faces;
}
} // namespace kestorpad
