// SPDX-License-Identifier: MIT
#include "textfile.h"

#include <atomic>
#include <cerrno>

#ifdef _WIN32
#include <windows.h>
#else
#include <algorithm>
#include <chrono>
#include <csignal>
#include <ctime>
#include <fcntl.h>
#include <pthread.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>
#endif

namespace flame {

namespace {

// Run-time code for a file that is not open for output.
constexpr int FileNotOpen = 103;
// Run-time code for a file that another program holds: Windows' sharing violation.
constexpr int FileInUse = 32;
// Run-time code for a write that the file took nothing of: the run time's short write.
constexpr int NothingWritten = 101;

struct ErrorMapping
{
    int systemError;
    int code;
};

#ifdef _WIN32
// Windows' own codes 2 to 5 mean what the run time's codes mean; a full disk has codes of its own.
constexpr ErrorMapping SystemErrors[] = {
    {2, 2},     // ERROR_FILE_NOT_FOUND
    {3, 3},     // ERROR_PATH_NOT_FOUND
    {4, 4},     // ERROR_TOO_MANY_OPEN_FILES
    {5, 5},     // ERROR_ACCESS_DENIED
    {32, FileInUse}, // ERROR_SHARING_VIOLATION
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
    {EWOULDBLOCK, FileInUse}, // a lock or a lease that another program holds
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
    {FileInUse, "File in use by another program"},
    {100, "Read beyond end of file"},
    {101, "Disk full"},
    {106, "Invalid numeric input"},
};

const ErrorMapping *findMapping(int systemError)
{
    for (const auto &mapping : SystemErrors) {
        if (mapping.systemError == systemError)
            return &mapping;
    }
    return nullptr;
}

[[noreturn]] void throwSystemError(int systemError)
{
    throw InOutError::fromSystemError(systemError);
}

#ifdef _WIN32
// Windows' own calls, not the C run time's: each failure leaves its own error for
// GetLastError(), where the run time's can fail with no Windows error behind them (its own
// table of files full) and leave an earlier failure's code in _doserrno.
int lastSystemError()
{
    return static_cast<int>(::GetLastError());
}

HANDLE handleOf(std::intptr_t file)
{
    return reinterpret_cast<HANDLE>(file);
}

// A file held by another program fails at once with a sharing violation: nothing to wait for.
struct HolderPatience
{
};

// Created or emptied at the open. Other programs may read the file meanwhile but not write it:
// a second writer, this program saving the same name at the same moment included, fails with
// a sharing violation (32) instead of cutting the letter short or mixing its own into it.
std::intptr_t openForWriting(const std::filesystem::path::string_type &path, HolderPatience &)
{
    // INVALID_HANDLE_VALUE, on failure, is -1: TextFile::NoFile.
    return reinterpret_cast<std::intptr_t>(::CreateFileW(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr,
                                                         CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
}

bool startOver(std::intptr_t /*file*/, HolderPatience &)
{
    return true; // the open has done it
}

// Windows keeps the position itself and raises no SIGPIPE: every file is written in sequence.
long long writeAt(std::intptr_t file, const char *data, std::size_t size, long long /*offset*/)
{
    constexpr std::size_t MaxChunk = 1u << 30;
    DWORD written = 0;
    if (!::WriteFile(handleOf(file), data, static_cast<DWORD>(size < MaxChunk ? size : MaxChunk), &written, nullptr))
        return -1;
    return written;
}

int closeFile(std::intptr_t file)
{
    return ::CloseHandle(handleOf(file)) ? 0 : -1;
}

// A write is never interrupted by a signal here.
template<class Call>
long long retryInterrupted(Call call)
{
    return call();
}
#else
int lastSystemError()
{
    return errno;
}

int fdOf(std::intptr_t file)
{
    return static_cast<int>(file);
}

// How many times in a row a call that a signal interrupted is made again: a file system that
// interrupts every call (a broken FUSE one) gets an error in moments instead of a loop for ever.
constexpr int MaxInterruptions = 100;

// Makes a call again where a signal interrupted it, up to MaxInterruptions times in all.
template<class Call>
long long retryInterrupted(Call call)
{
    long long result = call();
    for (int tries = 1; result < 0 && errno == EINTR && tries < MaxInterruptions; ++tries)
        result = call();
    return result;
}

// The little while that another program holding the file is given to let go, in all: the
// program's window waits meanwhile. A holder of a lease that lets go when asked does so well
// within it, and another writer of a letter is done in a moment.
class HolderPatience
{
public:
    // Waits a moment, longer each time, and says whether to try again; false once the patience
    // is spent, without waiting.
    bool waitMore()
    {
        using namespace std::chrono;
        const auto now = steady_clock::now();
        if (m_deadline == steady_clock::time_point{})
            m_deadline = now + seconds(2); // the clock is read only once there is a holder
        if (now >= m_deadline)
            return false;
        std::this_thread::sleep_for(std::min<steady_clock::duration>(m_pause, m_deadline - now));
        m_pause = std::min(m_pause * 2, microseconds(milliseconds(100)));
        return true;
    }

private:
    std::chrono::steady_clock::time_point m_deadline{};
    std::chrono::microseconds m_pause{200};
};

std::intptr_t openForWriting(const std::filesystem::path::string_type &path, HolderPatience &patience)
{
    // Not truncated here: see startOver. Non-blocking for the open itself: a FIFO without a
    // reader fails at once instead of hanging the program, and so does a file under another
    // program's lease, which the open has asked to let go. Writes that would block find out
    // later (see TextFile::writeOut).
    constexpr int Flags = O_WRONLY | O_CREAT | O_CLOEXEC | O_NONBLOCK;
    int fd;
    while ((fd = ::open(path.c_str(), Flags, 0666)) < 0 && errno == EWOULDBLOCK && patience.waitMore()) {
    }
    return fd;
}

// 1 for a regular file, 0 for any other (a pipe, a terminal, a device), -1 where it cannot be told.
int isRegularFile(int fd)
{
    struct stat status;
    if (::fstat(fd, &status) < 0)
        return -1;
    return S_ISREG(status.st_mode) ? 1 : 0;
}

// Empties a regular file for the new text once no other writer is in it, and keeps others out
// until the file is closed: two letters saved to one name at once are then written one after
// the other, and the file holds the later one whole. Emptied at the open instead, the file could
// be cut under a writer still writing, which then left the tail of its longer letter after the
// other's. On a file system without locks the letter is still written, as it was before.
// Pipes, terminals and devices are written as they are: the lock, which they take too, is not
// waited for on them, and they cannot be emptied.
bool startOver(std::intptr_t file, HolderPatience &patience)
{
    const int fd = fdOf(file);
    // Not waiting on the lock: its holder may be a program that keeps it for as long as it likes.
    while (retryInterrupted([fd] { return ::flock(fd, LOCK_EX | LOCK_NB); }) < 0 && errno == EWOULDBLOCK) {
        const int regular = isRegularFile(fd);
        if (regular < 0)
            return false;
        if (regular == 0)
            break;
        if (!patience.waitMore()) {
            errno = EWOULDBLOCK;
            return false;
        }
    }
    if (retryInterrupted([fd] { return ::ftruncate(fd, 0); }) == 0)
        return true;
    // Of a file open for writing, only one that is not a regular file fails so; asked only then,
    // the question costs a letter nothing.
    const int error = errno;
    if (error == EINVAL && isRegularFile(fd) == 0)
        return true;
    errno = error;
    return false;
}

// Writes at a position of the file: fails with ESPIPE, before writing anything, on a file
// without positions (a pipe, a socket, a terminal).
long long writeAt(std::intptr_t file, const char *data, std::size_t size, long long offset)
{
    return ::pwrite(fdOf(file), data, size, static_cast<off_t>(offset));
}

long long writeStream(std::intptr_t file, const char *data, std::size_t size)
{
    return ::write(fdOf(file), data, size);
}

bool makeBlocking(std::intptr_t file)
{
    const int fd = fdOf(file);
    const int flags = ::fcntl(fd, F_GETFL);
    return flags >= 0 && ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) >= 0;
}

// Set once the program has said that it keeps the write signals from ending it.
std::atomic<bool> writeSignalsHandled{false};

// While it lives, a write fails with an error instead of raising a signal whose default action
// ends the program: EPIPE instead of SIGPIPE for a pipe whose reader has gone, EFBIG instead of
// SIGXFSZ past the file-size limit (ulimit -f). A library cannot count on its caller to have
// ignored them, nor change that for the whole process: unless the program has said so, they are
// blocked for this thread only, one that a write raised is taken back, and the caller's mask and
// any already pending for it are left as they were.
class WriteSignalGuard
{
public:
    WriteSignalGuard()
        : m_active(!writeSignalsHandled.load(std::memory_order_relaxed))
    {
        if (!m_active)
            return;
        sigemptyset(&m_signals);
        sigaddset(&m_signals, SIGPIPE);
        sigaddset(&m_signals, SIGXFSZ);
        pthread_sigmask(SIG_BLOCK, &m_signals, &m_saved);
        // Only a signal the caller blocks can be waiting already, for this thread; the kernel
        // holds one of a kind, so that one raised now would merge with it.
        if (sigismember(&m_saved, SIGPIPE) == 1 || sigismember(&m_saved, SIGXFSZ) == 1) {
            sigset_t pending;
            sigpending(&pending);
            m_wasPending[0] = sigismember(&pending, SIGPIPE) == 1;
            m_wasPending[1] = sigismember(&pending, SIGXFSZ) == 1;
        }
    }

    ~WriteSignalGuard()
    {
        if (!m_active)
            return;
        const int error = errno;
        for (int i = 0; i < 2; ++i) {
            if (!m_raised[i] || m_wasPending[i])
                continue;
            sigset_t raised;
            sigemptyset(&raised);
            sigaddset(&raised, Signals[i]);
            const timespec now{};
            // The thread's own signals come first, before any sent to the whole process.
            while (sigtimedwait(&raised, nullptr, &now) < 0 && errno == EINTR) {
            }
        }
        pthread_sigmask(SIG_SETMASK, &m_saved, nullptr);
        errno = error;
    }

    WriteSignalGuard(const WriteSignalGuard &) = delete;
    WriteSignalGuard &operator=(const WriteSignalGuard &) = delete;

    // A write failed with this error, which may have raised one of the signals for this thread.
    void failed(int error)
    {
        m_raised[0] = m_raised[0] || error == EPIPE;
        m_raised[1] = m_raised[1] || error == EFBIG;
    }

private:
    static constexpr int Signals[2] = {SIGPIPE, SIGXFSZ};

    const bool m_active;
    sigset_t m_signals;
    sigset_t m_saved;
    bool m_wasPending[2] = {};
    bool m_raised[2] = {};
};

int closeFile(std::intptr_t file)
{
    return ::close(fdOf(file));
}
#endif

} // namespace

InOutError::InOutError(int code)
    : std::runtime_error(ioErrorMessage(code)), m_code(code)
{
}

InOutError::InOutError(int code, int systemError, const std::string &message)
    : std::runtime_error(message), m_code(code), m_systemError(systemError)
{
}

InOutError InOutError::fromSystemError(int systemError)
{
    // A number without a mapping may equal a run-time code that means something else (EIO is 5,
    // "File access denied"), so only a mapped error takes the table's message.
    if (const ErrorMapping *mapping = findMapping(systemError))
        return InOutError(mapping->code, systemError, ioErrorMessage(mapping->code));
    return InOutError(systemError, systemError, "I/O error " + std::to_string(systemError));
}

InOutError InOutError::fromCreateError(int systemError)
{
#ifndef _WIN32
    if (systemError == EINVAL)
        return InOutError(3, systemError, ioErrorMessage(3));
#endif
    return fromSystemError(systemError);
}

void programHandlesWriteSignals()
{
#ifndef _WIN32
    for (const int signal : {SIGPIPE, SIGXFSZ}) {
        struct sigaction action;
        if (::sigaction(signal, nullptr, &action) < 0 || action.sa_handler == SIG_DFL)
            return;
    }
    writeSignalsHandled.store(true, std::memory_order_relaxed);
#endif
}

std::string ioErrorMessage(int code)
{
    for (const auto &message : Messages) {
        if (message.code == code)
            return message.text;
    }
    return "I/O error " + std::to_string(code);
}

TextFile::TextFile(const std::filesystem::path &path)
    : m_path(path.native())
{
}

TextFile::~TextFile()
{
    if (m_file != NoFile)
        closeFile(m_file);
}

void TextFile::rewrite()
{
    if (m_file != NoFile) {
        closeFile(m_file);
        m_file = NoFile;
    }
    m_buffered = 0;
    m_offset = 0;
    m_stream = false;
    m_blocking = false;
    HolderPatience patience; // shared by the open and the lock
    m_file = openForWriting(m_path, patience);
    if (m_file == NoFile)
        throw InOutError::fromCreateError(lastSystemError());
    if (!startOver(m_file, patience))
        throwSystemError(lastSystemError());
}

void TextFile::close()
{
    requireOpen();
    flush();
    const std::intptr_t file = m_file;
    m_file = NoFile;
    if (closeFile(file) < 0)
        throwSystemError(lastSystemError());
}

void TextFile::throwNotOpen()
{
    throw InOutError(FileNotOpen);
}

void TextFile::writeThrough(std::string_view text)
{
    flush();
    if (text.size() >= m_buffer.size()) {
        writeOut(text.data(), text.size()); // not copied first: it would not stay long
        return;
    }
    if (!text.empty())
        std::memcpy(m_buffer.data(), text.data(), text.size());
    m_buffered = text.size();
}

void TextFile::flush()
{
    // What a failing write leaves unwritten is dropped: the file can only be closed after that.
    const std::size_t size = m_buffered;
    m_buffered = 0;
    writeOut(m_buffer.data(), size);
}

void TextFile::writeOut(const char *data, std::size_t size)
{
#ifndef _WIN32
    WriteSignalGuard signals;
#endif
    while (size > 0) {
        const long long written = retryInterrupted([&] {
#ifdef _WIN32
            return writeAt(m_file, data, size, m_offset);
#else
            // A file with positions is written at them, a stream in sequence: a pipe or a terminal
            // shows itself by the first write failing with ESPIPE, before any byte is written.
            return m_stream ? writeStream(m_file, data, size) : writeAt(m_file, data, size, m_offset);
#endif
        });
        // A file that takes none of the bytes would take none the next time either.
        if (written == 0)
            throw InOutError(NothingWritten);
        if (written < 0) {
            const int error = lastSystemError();
#ifndef _WIN32
            if (error == ESPIPE && !m_stream) {
                // A pipe or the like: from now on in sequence, and waiting for its reader like
                // any other write.
                m_stream = true;
                if (!m_blocking && !makeBlocking(m_file))
                    throwSystemError(errno);
                m_blocking = true;
                continue;
            }
            if ((error == EAGAIN || error == EWOULDBLOCK) && !m_blocking) {
                // Only the open was meant not to block: a busy device (a printer) is waited
                // for, as after a plain open.
                if (!makeBlocking(m_file))
                    throwSystemError(errno);
                m_blocking = true;
                continue;
            }
            signals.failed(error);
#endif
            throwSystemError(error);
        }
        data += written;
        size -= static_cast<std::size_t>(written);
        m_offset += written;
    }
}

} // namespace flame
