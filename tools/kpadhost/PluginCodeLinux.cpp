/*
 * Finds the bundle's .so on disk, then walks the objects loaded in this process until one has the
 * same real path. Caller and callback share a Search: the path goes in, the lowest and highest
 * executable addresses come out. When no range results, begin and end stay untouched.
 */
#include "PluginCode.h"
#include <climits>
#include <cstdlib>
#include <link.h>

namespace kpadhost
{
namespace
{
struct Search
{
    juce::String library;   // real path of the bundle's library
    // Starts inverted, so the first segment sets both ends and an untouched range fails the end <=
    // begin test.
    uintptr_t begin = UINTPTR_MAX, end = 0;
};

juce::String realPathOf (const char* path)
{
    char resolved[PATH_MAX];
    return path != nullptr && ::realpath (path, resolved) != nullptr ? juce::String (resolved) : juce::String();
}

int visitLoadedObject (dl_phdr_info* info, size_t, void* context)
{
    auto& search = *static_cast<Search*> (context);

    // Real paths are compared because the loader may know the library through a symbolic link.
    if (info->dlpi_name == nullptr || info->dlpi_name[0] == 0 || realPathOf (info->dlpi_name) != search.library)
        return 0;

    for (int i = 0; i < info->dlpi_phnum; ++i)
    {
        const auto& segment = info->dlpi_phdr[i];

        if (segment.p_type == PT_LOAD && (segment.p_flags & PF_X) != 0)
        {
            // Loaded at 0x7000, a segment with p_vaddr 0x1000 and p_memsz 0x500 spans 0x8000 to
            // 0x8500.
            search.begin = juce::jmin (search.begin, (uintptr_t) (info->dlpi_addr + segment.p_vaddr));
            search.end = juce::jmax (search.end, (uintptr_t) (info->dlpi_addr + segment.p_vaddr + segment.p_memsz));
        }
    }

    // A nonzero result ends the walk.
    return 1;
}
} // namespace

bool findLoadedPluginCode (const juce::File& bundle, const void*& begin, const void*& end)
{
    // A Linux VST3 bundle keeps its library in Contents/<architecture>-linux/, an LV2 bundle
    // at its top.
    const auto libraries = bundle.findChildFiles (juce::File::findFiles, true, "*.so");

    if (libraries.isEmpty())
        return false;

    Search search;
    search.library = realPathOf (libraries.getFirst().getFullPathName().toRawUTF8());
    dl_iterate_phdr (visitLoadedObject, &search);

    if (search.end <= search.begin)
        return false;

    begin = reinterpret_cast<const void*> (search.begin);
    end = reinterpret_cast<const void*> (search.end);
    return true;
}
} // namespace kpadhost
