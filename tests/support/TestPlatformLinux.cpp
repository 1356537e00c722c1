/*
 * Backs the test platform helpers with POSIX calls; HOME in the process environment is the shared
 * state that setUserHome writes and userHome reads back.
 */
#include "TestPlatform.h"
#include <cstdlib>
#include <sys/stat.h>

namespace testplatform
{
void setUserHome (const std::string& home)
{
    setEnvironmentVariable ("HOME", home);
}

std::string userSettingsFolder (const std::string& home)
{
    return home + "/.config";
}

std::string userHome()
{
    const auto* home = std::getenv ("HOME");
    return home != nullptr ? home : "";
}

void setEnvironmentVariable (const char* name, const std::string& value)
{
    ::setenv (name, value.c_str(), 1);
}

bool hasFifos() noexcept { return true; }

bool makeFifo (const std::string& path)
{
    // Gives false when the path already exists, even as a FIFO.
    return ::mkfifo (path.c_str(), 0600) == 0;
}
} // namespace testplatform
