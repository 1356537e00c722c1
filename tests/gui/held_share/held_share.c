/* A test-only stand-in for a network share that stopped answering, loaded into kpadhost with
   LD_PRELOAD by the GUI tests. While the file named by TOVARU_HELD_SHARE_GATE exists, every
   stat, lstat, access, open and opendir of a path under TOVARU_HELD_SHARE waits (as a call on a
   hung share does) and then goes on as usual. Any thread: a window thread that asks the held
   folder stops answering, which is what the tests look for. */
#define _GNU_SOURCE
#include <dirent.h>
#include <dlfcn.h>
#include <fcntl.h>
#include <stdarg.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

typedef int (*stat_function) (const char*, struct stat*);
typedef int (*stat64_function) (const char*, struct stat64*);
typedef int (*access_function) (const char*, int);
typedef int (*open_function) (const char*, int, ...);
typedef DIR* (*opendir_function) (const char*);

static stat_function next_stat;

static int gate_exists (const char* gate)
{
    struct stat info;
    if (next_stat == NULL)
        next_stat = (stat_function) dlsym (RTLD_NEXT, "stat");
    return next_stat (gate, &info) == 0;
}

static void hold (const char* path)
{
    const char* share = getenv ("TOVARU_HELD_SHARE");
    const char* gate = getenv ("TOVARU_HELD_SHARE_GATE");

    if (path == NULL || share == NULL || gate == NULL || *share == '\0' || strncmp (path, share, strlen (share)) != 0)
        return;

    while (gate_exists (gate))
        usleep (20000);
}

static mode_t mode_argument (int flags, va_list arguments)
{
    return (flags & O_CREAT) != 0 || (flags & O_TMPFILE) == O_TMPFILE ? (mode_t) va_arg (arguments, int) : 0;
}

#define NEXT(type, name) static type next = NULL; if (next == NULL) next = (type) dlsym (RTLD_NEXT, name)

int stat (const char* path, struct stat* info)
{
    hold (path);
    NEXT (stat_function, "stat");
    return next (path, info);
}

int stat64 (const char* path, struct stat64* info)
{
    hold (path);
    NEXT (stat64_function, "stat64");
    return next (path, info);
}

int lstat (const char* path, struct stat* info)
{
    hold (path);
    NEXT (stat_function, "lstat");
    return next (path, info);
}

int lstat64 (const char* path, struct stat64* info)
{
    hold (path);
    NEXT (stat64_function, "lstat64");
    return next (path, info);
}

int access (const char* path, int mode)
{
    hold (path);
    NEXT (access_function, "access");
    return next (path, mode);
}

int open (const char* path, int flags, ...)
{
    va_list arguments;
    va_start (arguments, flags);
    const mode_t mode = mode_argument (flags, arguments);
    va_end (arguments);
    hold (path);
    NEXT (open_function, "open");
    return next (path, flags, mode);
}

int open64 (const char* path, int flags, ...)
{
    va_list arguments;
    va_start (arguments, flags);
    const mode_t mode = mode_argument (flags, arguments);
    va_end (arguments);
    hold (path);
    NEXT (open_function, "open64");
    return next (path, flags, mode);
}

DIR* opendir (const char* path)
{
    hold (path);
    NEXT (opendir_function, "opendir");
    return next (path);
}
