#include "textfile.h"

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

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
        ::close(m_fd);
}

void TextFile::rewrite()
{
    if (m_fd >= 0) {
        ::close(m_fd);
        m_fd = -1;
    }
    m_buffer.clear();
    // Non-blocking only for the open itself: a FIFO without a reader must not hang the program.
    const int fd = ::open(m_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NONBLOCK, 0666);
    if (fd < 0)
        throwSystemError(errno);
    const int flags = ::fcntl(fd, F_GETFL);
    if (flags < 0 || ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) < 0) {
        const int error = errno;
        ::close(fd);
        throwSystemError(error);
    }
    m_fd = fd;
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
    if (::close(fd) < 0)
        throwSystemError(errno);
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
        const ssize_t written = ::write(m_fd, m_buffer.data() + done, m_buffer.size() - done);
        if (written < 0) {
            if (errno == EINTR)
                continue;
            const int error = errno;
            m_buffer.erase(0, done);
            throwSystemError(error);
        }
        done += static_cast<std::size_t>(written);
    }
    m_buffer.clear();
}

} // namespace flame
