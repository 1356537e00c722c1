// Linux: a face made from the font file's bytes keeps the family and style the file names.
#include "EmbeddedFaces.h"
#include "BinaryData.h"

namespace kestorpad
{
EmbeddedFaces makeEmbeddedFaces()
{
    EmbeddedFaces faces;
    faces.regular = juce::Typeface::createSystemTypefaceFor (BinaryData::InterRegular_otf, (size_t) BinaryData::InterRegular_otfSize);
    faces.bold = juce::Typeface::createSystemTypefaceFor (BinaryData::InterBold_otf, (size_t) BinaryData::InterBold_otfSize);
    return faces;
}
} // namespace kestorpad
