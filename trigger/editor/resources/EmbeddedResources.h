#pragma once
// STAND-IN until the embedded resources land.
#include <juce_gui_basics/juce_gui_basics.h>
namespace kestorpad
{
inline void registerEmbeddedTypefaces() {}
inline juce::Image imageFromResource (const void* data, int size)
{
    return data != nullptr && size > 0 ? juce::ImageFileFormat::loadFrom (data, (size_t) size) : juce::Image();
}
inline std::unique_ptr<juce::Drawable> drawableFromResource (const void* data, int size)
{
    return data != nullptr && size > 0 ? juce::Drawable::createFromImageData (data, (size_t) size) : nullptr;
}
inline std::unique_ptr<juce::Drawable> tintedDrawableFromResource (const void* data, int size, juce::Colour colour)
{
    auto d = drawableFromResource (data, size);
    if (d != nullptr)
        d->replaceColour (juce::Colour (0xffd9c186), colour);
    return d;
}
} // namespace kestorpad
