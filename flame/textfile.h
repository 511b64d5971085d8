// SPDX-License-Identifier: MIT
#pragma once

#include <array>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <string_view>

namespace flame {

// A failed file operation, carrying the run-time error code (3 "Invalid filename", 101 "Disk full", ...).
class InOutError : public std::runtime_error
{
public:
    // An error the writer raises itself, with the message for its run-time code.
    explicit InOutError(int code);
    // The error for a failed system call: a system error of the mapping takes its run-time code
    // and message, any other reads "I/O error N" with the system's own number.
    static InOutError fromSystemError(int systemError);
    // The error for a failed create: as for any system call, but that a file system that cannot
    // hold the name (vfat, exFAT and NTFS refuse ?*:<>|") refuses it with EINVAL, which then means
    // "Invalid filename".
    static InOutError fromCreateError(int systemError);

    // The run-time code: the mapped code for a mapped system error, else the system's own number.
    int code() const noexcept { return m_code; }
    // The operating system's error number behind the failure; 0 when the writer raised it itself.
    int systemError() const noexcept { return m_systemError; }

private:
    InOutError(int code, int systemError, const std::string &message);

    int m_code;
    int m_systemError = 0;
};

// The user-facing message for a run-time error code, without a final period.
std::string ioErrorMessage(int code);

// Tells the writer that the program keeps SIGPIPE and SIGXFSZ from ending it, with handlers of
// its own, for as long as it writes: writes then leave the two signals alone instead of blocking
// them around each write. Taken note of only where neither is at its default action at the call.
// Nothing to do on Windows, which raises neither.
void programHandlesWriteSignals();

// Buffered output of an 8-bit text file whose lines end in CR LF; every step throws InOutError on failure.
class TextFile
{
public:
    // Binds the file name; nothing is opened yet.
    explicit TextFile(const std::filesystem::path &path);
    // Closes the file if it is still open, discarding errors (an error is already on its way).
    ~TextFile();

    TextFile(const TextFile &) = delete;
    TextFile &operator=(const TextFile &) = delete;

    // Creates the file, or empties an existing one, for writing. Two TextFiles never write one
    // file at once: a regular file is emptied only once another writing it has closed it, and
    // keeps the next out until it is closed in turn. A file that another program holds (a lock,
    // a lease it does not give up) is waited for a moment at most, then fails with code 32,
    // "File in use by another program", as on Windows, where the second writer fails at once
    // with a sharing violation. Such a file keeps what it held.
    void rewrite();
    // Appends text as it stands.
    void write(std::string_view text)
    {
        requireOpen();
        if (text.size() <= m_buffer.size() - m_buffered) {
            if (!text.empty())
                std::memcpy(m_buffer.data() + m_buffered, text.data(), text.size());
            m_buffered += text.size();
        } else {
            writeThrough(text);
        }
    }
    // Appends text and a CR LF line end.
    void writeLine(std::string_view text = {})
    {
        requireOpen();
        if (text.size() + 2 <= m_buffer.size() - m_buffered) {
            char *end = m_buffer.data() + m_buffered;
            if (!text.empty())
                std::memcpy(end, text.data(), text.size());
            end[text.size()] = '\r';
            end[text.size() + 1] = '\n';
            m_buffered += text.size() + 2;
        } else {
            writeThrough(text);
            write("\r\n");
        }
    }
    // Writes out what is buffered and closes the file.
    void close();

private:
    void requireOpen() const
    {
        if (m_file == NoFile)
            throwNotOpen();
    }
    [[noreturn]] static void throwNotOpen();
    void writeThrough(std::string_view text);
    void flush();
    void writeOut(const char *data, std::size_t size);

    static constexpr std::intptr_t NoFile = -1;

    std::filesystem::path::string_type m_path; // as the system takes it: no copy of the path's parts
    std::intptr_t m_file = NoFile; // the file descriptor, or on Windows the file's HANDLE
    long long m_offset = 0;  // where the next write goes in a file that has positions
    bool m_stream = false;   // a pipe or the like: no positions, and its reader may go away
    bool m_blocking = false; // made blocking; opened non-blocking, so that a FIFO without a reader fails at once
    std::size_t m_buffered = 0; // bytes waiting in m_buffer
    // A whole letter with a short "Other:" text fits, so that it goes out in one write.
    std::array<char, 8192> m_buffer;
};

} // namespace flame
