#pragma once

#include <filesystem>
#include <stdexcept>
#include <string>
#include <string_view>

namespace flame {

// A failed file operation, carrying the run-time error code (3 "Invalid filename", 101 "Disk full", ...).
class InOutError : public std::runtime_error
{
public:
    explicit InOutError(int code);

    // The run-time error code.
    int code() const noexcept { return m_code; }

private:
    int m_code;
};

// The user-facing message for a run-time error code, without a final period.
std::string ioErrorMessage(int code);

// The run-time error code for an operating-system error number.
int ioErrorCode(int systemError);

// Buffered output of an 8-bit text file whose lines end in CR LF; every step throws InOutError on failure.
class TextFile
{
public:
    // Binds the file name; nothing is opened yet.
    explicit TextFile(std::filesystem::path path);
    // Closes the file if it is still open, discarding errors (an error is already on its way).
    ~TextFile();

    TextFile(const TextFile &) = delete;
    TextFile &operator=(const TextFile &) = delete;

    // Creates the file, or truncates an existing one, for writing.
    void rewrite();
    // Appends text as it stands.
    void write(std::string_view text);
    // Appends text and a CR LF line end.
    void writeLine(std::string_view text = {});
    // Writes out what is buffered and closes the file.
    void close();

private:
    void requireOpen() const;
    void flush();

    std::filesystem::path m_path;
    int m_fd = -1;
    std::string m_buffer;
};

} // namespace flame
