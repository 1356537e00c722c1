/*
 * Backs the test platform helpers with Win32 calls, converting between the interface's UTF-8 and
 * the system's UTF-16. setUserHome creates the folders and points the environment at them, and
 * userHome reads it back.
 */
#include "TestPlatform.h"
#include <cstdlib>
#include <windows.h>

namespace testplatform
{
namespace
{
std::wstring wide (const std::string& utf8)
{
    // With an explicit length the count has no terminator, so the string fits exactly; empty input
    // gives 0.
    const auto length = ::MultiByteToWideChar (CP_UTF8, 0, utf8.data(), (int) utf8.size(), nullptr, 0);
    std::wstring result ((size_t) length, L'\0');
    ::MultiByteToWideChar (CP_UTF8, 0, utf8.data(), (int) utf8.size(), result.data(), length);
    return result;
}

std::string utf8 (const wchar_t* text)
{
    const auto length = ::WideCharToMultiByte (CP_UTF8, 0, text, -1, nullptr, 0, nullptr, nullptr);
    // Length -1 counts the terminator too: "abc" measures 4 and the string gets 3 characters. A
    // failed call returns 0, which must not wrap below zero.
    std::string result ((size_t) (length > 0 ? length - 1 : 0), '\0');
    ::WideCharToMultiByte (CP_UTF8, 0, text, -1, result.data(), length, nullptr, nullptr);
    return result;
}
} // namespace

std::string userSettingsFolder (const std::string& home)
{
    return home + "\\AppData\\Roaming";
}

// Needs home to exist: CreateDirectoryW makes one level per call, so AppData precedes Roaming.
void setUserHome (const std::string& home)
{
    // The shell resolves the roaming application-data folder, JUCE's settings folder, from these.
    const auto appData = userSettingsFolder (home);
    ::CreateDirectoryW (wide (home + "\\AppData").c_str(), nullptr);
    ::CreateDirectoryW (wide (appData).c_str(), nullptr);
    setEnvironmentVariable ("USERPROFILE", home);
    setEnvironmentVariable ("APPDATA", appData);
}

std::string userHome()
{
    const auto* home = ::_wgetenv (L"USERPROFILE");
    return home != nullptr ? utf8 (home) : "";
}

void setEnvironmentVariable (const char* name, const std::string& value)
{
    ::_wputenv_s (wide (name).c_str(), wide (value).c_str());
}

bool hasFifos() noexcept { return false; }

bool makeFifo (const std::string&) { return false; }
} // namespace testplatform
