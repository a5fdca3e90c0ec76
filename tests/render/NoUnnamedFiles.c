/* Preloaded into kyv-render by the interruption tests: the system refuses unnamed files (open
   with O_TMPFILE fails with EOPNOTSUPP), as file systems without them do, so the renderer takes
   its named temporary file. Everything else is passed on. */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <errno.h>
#include <fcntl.h>
#include <stdarg.h>

static int openThrough (const char* symbol, const char* path, int flags, mode_t mode)
{
    if ((flags & O_TMPFILE) == O_TMPFILE)
    {
        errno = EOPNOTSUPP;
        return -1;
    }
    int (*next) (const char*, int, ...) = (int (*) (const char*, int, ...)) dlsym (RTLD_NEXT, symbol);
    return next (path, flags, mode);
}

static mode_t modeOf (int flags, va_list arguments)
{
    return (flags & O_CREAT) || (flags & O_TMPFILE) == O_TMPFILE ? (mode_t) va_arg (arguments, int) : 0;
}

/* open and open64: the same, under both names a program may call. */
#define PASS_ON(name)                                                   \
    int name (const char* path, int flags, ...)                         \
    {                                                                   \
        va_list arguments;                                              \
        va_start (arguments, flags);                                    \
        const mode_t mode = modeOf (flags, arguments);                  \
        va_end (arguments);                                             \
        return openThrough (#name, path, flags, mode);                  \
    }

PASS_ON (open)
PASS_ON (open64)
