/* A test-only stand-in for a slow disk, loaded into Zolvadeck with LD_PRELOAD by the GUI tests:
   every open that creates a file under the folder named by TOVARU_SLOW_DISK first waits
   TOVARU_SLOW_DISK_MS milliseconds, as writing a file to a slow drive does. Any thread: a window
   thread that writes there stops answering for that long, which is what the tests look for. */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <fcntl.h>
#include <stdarg.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

typedef int (*open_function) (const char*, int, ...);

static void slow_down (const char* path, int flags)
{
    const char* folder = getenv ("TOVARU_SLOW_DISK");
    const char* delay = getenv ("TOVARU_SLOW_DISK_MS");

    if ((flags & O_CREAT) == 0 || path == NULL || folder == NULL || delay == NULL || *folder == '\0'
        || strncmp (path, folder, strlen (folder)) != 0)
        return;

    usleep ((useconds_t) atoi (delay) * 1000u);
}

static mode_t mode_argument (int flags, va_list arguments)
{
    return (flags & O_CREAT) != 0 || (flags & O_TMPFILE) == O_TMPFILE ? (mode_t) va_arg (arguments, int) : 0;
}

#define NEXT(type, name) static type next = NULL; if (next == NULL) next = (type) dlsym (RTLD_NEXT, name)

int open (const char* path, int flags, ...)
{
    va_list arguments;
    va_start (arguments, flags);
    const mode_t mode = mode_argument (flags, arguments);
    va_end (arguments);
    slow_down (path, flags);
    NEXT (open_function, "open");
    return next (path, flags, mode);
}

int open64 (const char* path, int flags, ...)
{
    va_list arguments;
    va_start (arguments, flags);
    const mode_t mode = mode_argument (flags, arguments);
    va_end (arguments);
    slow_down (path, flags);
    NEXT (open_function, "open64");
    return next (path, flags, mode);
}
