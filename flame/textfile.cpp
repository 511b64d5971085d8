#include "textfile.h"

#include <cerrno>
#include <fcntl.h>

#ifdef _WIN32
#include <io.h>
#include <stdlib.h>
#include <sys/stat.h>
#else
#include <unistd.h>
#endif

namespace flame {

namespace {

// Larger letters (a very long "Other:" text) are written out in pieces of this size.
constexpr std::size_t FlushThreshold = 64 * 1024;

// Run-time code for a file that is not open for output.
constexpr int FileNotOpen = 103;

struct ErrorMapping
{
    int systemError;
    int code;
};

#ifdef _WIN32
// Windows' own codes 2 to 5 already mean what the run time's codes mean; only a full disk differs.
constexpr ErrorMapping SystemErrors[] = {
    {39, 101},  // ERROR_HANDLE_DISK_FULL
    {112, 101}, // ERROR_DISK_FULL
};
#else
// How the operating system's errors read to a user of the letter writer.
constexpr ErrorMapping SystemErrors[] = {
    {ENOENT, 3},       // a folder on the path does not exist
    {ENOTDIR, 3},      // a component of the path is not a folder
    {ENAMETOOLONG, 3},
    {EMFILE, 4},
    {ENFILE, 4},
    {EACCES, 5},
    {EPERM, 5},
    {EROFS, 5},
    {EISDIR, 5},
    {ETXTBSY, 5},
    {ENOSPC, 101},
    {EDQUOT, 101},
};
#endif

struct ErrorMessage
{
    int code;
    const char *text;
};

constexpr ErrorMessage Messages[] = {
    {2, "File not found"},
    {3, "Invalid filename"},
    {4, "Too many open files"},
    {5, "File access denied"},
    {100, "Read beyond end of file"},
    {101, "Disk full"},
    {106, "Invalid numeric input"},
};

[[noreturn]] void throwSystemError(int systemError)
{
    throw InOutError(ioErrorCode(systemError));
}

#ifdef _WIN32
int lastSystemError()
{
    return static_cast<int>(_doserrno); // the Windows error code behind the failed call
}

int openTruncated(const std::filesystem::path &path)
{
    return ::_wopen(path.c_str(), _O_WRONLY | _O_CREAT | _O_TRUNC | _O_BINARY | _O_NOINHERIT,
                    _S_IREAD | _S_IWRITE);
}

long long writeSome(int fd, const char *data, std::size_t size)
{
    constexpr std::size_t MaxChunk = 1u << 30;
    return ::_write(fd, data, static_cast<unsigned>(size < MaxChunk ? size : MaxChunk));
}

int closeFile(int fd)
{
    return ::_close(fd);
}
#else
int lastSystemError()
{
    return errno;
}

int openTruncated(const std::filesystem::path &path)
{
    // Non-blocking only for the open itself: a FIFO without a reader must not hang the program.
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NONBLOCK, 0666);
    if (fd < 0)
        return fd;
    const int flags = ::fcntl(fd, F_GETFL);
    if (flags < 0 || ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) < 0) {
        const int error = errno;
        ::close(fd);
        errno = error;
        return -1;
    }
    return fd;
}

long long writeSome(int fd, const char *data, std::size_t size)
{
    return ::write(fd, data, size);
}

int closeFile(int fd)
{
    return ::close(fd);
}
#endif

} // namespace

InOutError::InOutError(int code)
    : std::runtime_error(ioErrorMessage(code)), m_code(code)
{
}

std::string ioErrorMessage(int code)
{
    for (const auto &message : Messages) {
        if (message.code == code)
            return message.text;
    }
    return "I/O error " + std::to_string(code);
}

int ioErrorCode(int systemError)
{
    for (const auto &mapping : SystemErrors) {
        if (mapping.systemError == systemError)
            return mapping.code;
    }
    return systemError;
}

TextFile::TextFile(std::filesystem::path path)
    : m_path(std::move(path))
{
}

TextFile::~TextFile()
{
    if (m_fd >= 0)
        closeFile(m_fd);
}

void TextFile::rewrite()
{
    if (m_fd >= 0) {
        closeFile(m_fd);
        m_fd = -1;
    }
    m_buffer.clear();
    m_fd = openTruncated(m_path);
    if (m_fd < 0)
        throwSystemError(lastSystemError());
}

void TextFile::write(std::string_view text)
{
    requireOpen();
    m_buffer += text;
    if (m_buffer.size() >= FlushThreshold)
        flush();
}

void TextFile::writeLine(std::string_view text)
{
    write(text);
    write("\r\n");
}

void TextFile::close()
{
    requireOpen();
    flush();
    const int fd = m_fd;
    m_fd = -1;
    if (closeFile(fd) < 0)
        throwSystemError(lastSystemError());
}

void TextFile::requireOpen() const
{
    if (m_fd < 0)
        throw InOutError(FileNotOpen);
}

void TextFile::flush()
{
    std::size_t done = 0;
    while (done < m_buffer.size()) {
        const long long written = writeSome(m_fd, m_buffer.data() + done, m_buffer.size() - done);
        if (written < 0) {
            if (errno == EINTR)
                continue;
            const int error = lastSystemError();
            m_buffer.erase(0, done);
            throwSystemError(error);
        }
        done += static_cast<std::size_t>(written);
    }
    m_buffer.clear();
}

} // namespace flame
