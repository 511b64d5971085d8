// SPDX-License-Identifier: MIT
// Preloaded into a test's program (LD_PRELOAD): write() and pwrite() to one file answer as a
// broken file system does. FRIMP_SHIM_FILE names the file, FRIMP_SHIM_ANSWER the answer:
// "nothing" (0 bytes written, without an error) or "interrupted" (EINTR, every time). Every other
// file is written as usual.
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <dlfcn.h>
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

} // namespace

extern "C" {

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
