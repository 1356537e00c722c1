#pragma once
#include <string>

/** What the tests do differently on each platform (TestPlatformLinux.cpp, TestPlatformWindows.cpp).
    Paths and values are UTF-8. */
namespace testplatform
{
/** Points the folder the framework keeps per-user settings under at `home`, so no test ever
    touches the user's own: HOME on Linux; USERPROFILE and APPDATA (home\AppData\Roaming, made
    when missing) on Windows. */
void setUserHome (const std::string& home);

/** The folder the framework keeps per-user settings in for a user home set by setUserHome:
    home/.config on Linux, home\AppData\Roaming on Windows. */
std::string userSettingsFolder (const std::string& home);

/** The value setUserHome replaces, to hand back to it afterwards ("" when unset). */
std::string userHome();

/** Sets an environment variable of this process. */
void setEnvironmentVariable (const char* name, const std::string& value);

/** Whether the platform has named pipes in the file system (FIFOs): Windows has none. */
bool hasFifos() noexcept;
constexpr const char* noFifos = "Windows has no FIFOs in its file system";

/** Whether the file system has one root folder, "/": Windows has a root per drive ("C:\"). */
#ifdef _WIN32
constexpr bool hasOneRootFolder = false;
#else
constexpr bool hasOneRootFolder = true;
#endif

/** Makes a FIFO at `path`; false where the platform has none or it cannot be made. */
bool makeFifo (const std::string& path);
} // namespace testplatform
