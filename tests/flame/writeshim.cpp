// SPDX-License-Identifier: MIT
// Preloaded into a test's program (LD_PRELOAD): calls for one file answer as a broken or foreign
// file system does. FRIMP_SHIM_FILE names the file, FRIMP_SHIM_ANSWER the answer: "nothing"
// (write() and pwrite() write 0 bytes, without an error), "interrupted" (they fail with EINTR,
// every time) or "invalid" (open() fails with EINVAL, as vfat does for a name it cannot hold).
// Every other file is opened and written as usual.
#include <cerrno>
#include <cstdarg>
#include <cstdlib>
#include <cstring>
#include <dlfcn.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

namespace {

// The answer for a write to fd: 0 for nothing, -1 for EINTR, 1 to write it as usual.
int answerFor(int fd)
{
    const char *file = std::getenv("FRIMP_SHIM_FILE");
    const char *answer = std::getenv("FRIMP_SHIM_ANSWER");
    struct stat wanted;
    struct stat written;
    if (!file || !answer || ::stat(file, &wanted) != 0 || ::fstat(fd, &written) != 0
        || wanted.st_dev != written.st_dev || wanted.st_ino != written.st_ino)
        return 1;
    if (std::strcmp(answer, "nothing") == 0)
        return 0;
    if (std::strcmp(answer, "interrupted") == 0)
        return -1;
    return 1;
}

template<class Function>
Function next(const char *name)
{
    return reinterpret_cast<Function>(::dlsym(RTLD_NEXT, name));
}

ssize_t answered(int answer)
{
    if (answer == 0)
        return 0;
    errno = EINTR;
    return -1;
}

// Opens path as the function of that name does, or fails as a file system that cannot hold the
// name fails it.
int opened(const char *function, const char *path, int flags, mode_t mode)
{
    const char *file = std::getenv("FRIMP_SHIM_FILE");
    const char *answer = std::getenv("FRIMP_SHIM_ANSWER");
    if (file && answer && path && std::strcmp(answer, "invalid") == 0 && std::strcmp(path, file) == 0) {
        errno = EINVAL;
        return -1;
    }
    return next<int (*)(const char *, int, ...)>(function)(path, flags, mode);
}

} // namespace

extern "C" {

int open(const char *path, int flags, ...)
{
    va_list rest;
    va_start(rest, flags);
    const mode_t mode = (flags & O_CREAT) ? mode_t(va_arg(rest, int)) : 0;
    va_end(rest);
    return opened("open", path, flags, mode);
}

int open64(const char *path, int flags, ...)
{
    va_list rest;
    va_start(rest, flags);
    const mode_t mode = (flags & O_CREAT) ? mode_t(va_arg(rest, int)) : 0;
    va_end(rest);
    return opened("open64", path, flags, mode);
}

ssize_t write(int fd, const void *data, size_t size)
{
    if (const int answer = answerFor(fd); answer <= 0)
        return answered(answer);
    static const auto real = next<ssize_t (*)(int, const void *, size_t)>("write");
    return real(fd, data, size);
}

ssize_t pwrite(int fd, const void *data, size_t size, off_t offset)
{
    if (const int answer = answerFor(fd); answer <= 0)
        return answered(answer);
    static const auto real = next<ssize_t (*)(int, const void *, size_t, off_t)>("pwrite");
    return real(fd, data, size, offset);
}

ssize_t pwrite64(int fd, const void *data, size_t size, off_t offset)
{
    if (const int answer = answerFor(fd); answer <= 0)
        return answered(answer);
    static const auto real = next<ssize_t (*)(int, const void *, size_t, off_t)>("pwrite64");
    return real(fd, data, size, offset);
}

} // extern "C"
