#pragma once
#include <juce_core/juce_core.h>

namespace kestorpad
{
/** Where a folder path ends at the top, per platform (FolderRootsLinux.cpp, FolderRootsWindows.cpp).
    Linux has one root, "/". Windows has one per drive, written "C:\" (the framework writes a
    drive's root as "C:", which Windows reads as the drive's current folder), and a network path's
    top is its share, "\\server\share". Only usable paths (RegularFile::isUsablePath) name a folder;
    for any other text these give empty text. */
namespace FolderRoots
{
/** A folder's full path as the browser keeps and shows it: a drive root ends in its separator. */
juce::String pathOf (const juce::File& folder);

/** The folder a path lies in, written as pathOf writes it; a root's parent is the root itself. */
juce::String parentOf (const juce::String& path);

/** Whether the path is the top of its chain of folders. */
bool isRoot (const juce::String& path);

/** The file system's roots as pathOf writes them, in order, without asking whether each answers
    (a drive without a disc, or a network drive that went away, is still listed). */
juce::StringArray all();
} // namespace FolderRoots
} // namespace kestorpad
