// Windows: the bundle's DLL as Windows loaded it, and the executable sections of its image,
// read from the PE section table in memory.
#include "PluginCode.h"
#include <windows.h>

namespace kpadhost
{
namespace
{
/** The DLL inside a Windows bundle: Contents/x86_64-win/<Name>.vst3. */
juce::File bundleLibrary (const juce::File& bundle)
{
    const auto libraries = bundle.getChildFile ("Contents").findChildFiles (juce::File::findFiles, true, "*.vst3");
    return libraries.isEmpty() ? juce::File() : libraries.getFirst();
}

const IMAGE_NT_HEADERS* imageHeaders (const HMODULE module)
{
    const auto* base = reinterpret_cast<const unsigned char*> (module);
    const auto* dos = reinterpret_cast<const IMAGE_DOS_HEADER*> (base);

    if (dos->e_magic != IMAGE_DOS_SIGNATURE)
        return nullptr;

    const auto* nt = reinterpret_cast<const IMAGE_NT_HEADERS*> (base + dos->e_lfanew);
    return nt->Signature == IMAGE_NT_SIGNATURE ? nt : nullptr;
}
} // namespace

bool findLoadedPluginCode (const juce::File& bundle, const void*& begin, const void*& end)
{
    const auto library = bundleLibrary (bundle);

    if (library == juce::File())
        return false;

    // Only a module already loaded counts: this takes no reference and loads nothing.
    const auto module = ::GetModuleHandleW (library.getFullPathName().toWideCharPointer());

    if (module == nullptr)
        return false;

    const auto* headers = imageHeaders (module);

    if (headers == nullptr)
        return false;

    const auto base = reinterpret_cast<uintptr_t> (module);
    auto low = UINTPTR_MAX, high = uintptr_t (0);
    const auto* section = IMAGE_FIRST_SECTION (headers);

    for (WORD i = 0; i < headers->FileHeader.NumberOfSections; ++i, ++section)
    {
        if ((section->Characteristics & IMAGE_SCN_MEM_EXECUTE) == 0)
            continue;

        low = juce::jmin (low, base + section->VirtualAddress);
        high = juce::jmax (high, base + section->VirtualAddress + juce::jmax (section->Misc.VirtualSize, section->SizeOfRawData));
    }

    if (high <= low)
        return false;

    begin = reinterpret_cast<const void*> (low);
    end = reinterpret_cast<const void*> (high);
    return true;
}
} // namespace kpadhost
