// SPDX-License-Identifier: MIT
#include "flame/catalogue.h"
#include "flame/random.h"
#include "flame/textfile.h"
#include "flame/writer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <functional>
#include <iostream>
#include <numeric>
#include <optional>
#include <string_view>
#include <sstream>
#include <string>
#include <system_error>
#include <vector>

#ifdef _WIN32
#ifndef NOMINMAX
#define NOMINMAX
#endif
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <io.h>
#include <windows.h>
#else
#include <chrono>
#include <csignal>
#include <poll.h>
#include <pthread.h>
#include <spawn.h>
#include <sys/ioctl.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <termios.h>
#include <thread>
#include <unistd.h>
#endif

using namespace flame;
namespace fs = std::filesystem;

namespace {

std::string readFile(const fs::path &path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream content;
    content << in.rdbuf();
    return content.str();
}

// Splits off the final signature line (with its CR LF) from the rest of a letter.
std::pair<std::string, std::string> splitSignature(const std::string &letter)
{
    const std::size_t end = letter.size() - 2;
    const std::size_t start = letter.rfind("\r\n", end - 1) + 2;
    return {letter.substr(0, start), letter.substr(start)};
}

unsigned long processId()
{
#ifdef _WIN32
    return ::GetCurrentProcessId();
#else
    return static_cast<unsigned long>(::getpid());
#endif
}

bool isSignature(const std::string &lastLine)
{
    return std::any_of(Slogans.begin(), Slogans.end(), [&](std::string_view slogan) {
        return lastLine == std::string(SignaturePrefix) + std::string(slogan) + "\r\n";
    });
}

class Writer : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_dir = fs::temp_directory_path()
                / ("frimp-writer-" + std::to_string(processId()) + "-"
                   + ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(m_dir);
        fs::create_directories(m_dir);
    }
    void TearDown() override
    {
        std::error_code error;
        fs::remove_all(m_dir, error);
    }

    // Runs WriteFlame and returns the error code it raised, or 0.
    static int writeFailureCode(const fs::path &target, const FlameSelection &selection = {})
    {
        try {
            WriteFlame(target, selection);
        } catch (const InOutError &error) {
            return error.code();
        }
        return 0;
    }

    fs::path m_dir;
};

} // namespace

TEST_F(Writer, LettersMatchTheirExpectedFiles)
{
    struct Case
    {
        const char *expected;
        std::vector<int> ticked;
        std::string otherText;
    };
    std::vector<int> all(ItemCount);
    std::iota(all.begin(), all.end(), 1);
    const Case cases[] = {
        {"nothing.txt", {}, "ignored"},
        {"everything.txt", all, ""},
        {"mixed.txt", {1, 21, 22, 35, 62, 70}, "Total fuckup"},
    };
    for (const Case &c : cases) {
        FlameSelection selection;
        for (int n : c.ticked)
            selection.Checked[n] = true;
        selection.OtherText = c.otherText;
        const fs::path target = m_dir / "letter.txt";
        WriteFlame(target, selection);

        const std::string letter = readFile(target);
        const auto [body, signature] = splitSignature(letter);
        EXPECT_EQ(body, readFile(fs::path(FRIMP_TEST_DATA) / c.expected)) << c.expected;
        EXPECT_TRUE(isSignature(signature)) << signature;
        EXPECT_EQ(std::count(letter.begin(), letter.end(), '\n'), 77);
        EXPECT_EQ(std::count(letter.begin(), letter.end(), '\r'), 77);
    }
}

TEST_F(Writer, EachTickMarksItsOwnBoxAndNoOther)
{
    const std::string nothing = readFile(fs::path(FRIMP_TEST_DATA) / "nothing.txt");
    const std::size_t grid = nothing.find(GreetingGrid);
    ASSERT_NE(grid, std::string::npos);
    for (int n = 1; n <= ItemCount; ++n) {
        FlameSelection selection;
        selection.Checked[n] = true;
        WriteFlame(m_dir / "letter.txt", selection);
        const std::string body = splitSignature(readFile(m_dir / "letter.txt")).first;
        ASSERT_EQ(body.size(), nothing.size()) << "item " << n;
        std::vector<std::size_t> changed;
        for (std::size_t i = 0; i < body.size(); ++i) {
            if (body[i] != nothing[i])
                changed.push_back(i);
        }
        ASSERT_EQ(changed.size(), 1u) << "item " << n;
        const std::size_t at = changed.front();
        EXPECT_EQ(body[at], n == ItemCount ? 'x' : 'X') << "item " << n;
        if (n <= GridItemCount) {
            EXPECT_EQ(at, grid + GridBoxOffsets[n - 1]) << "item " << n;
        } else {
            const std::size_t start = body.rfind("\r\n", at) + 2;
            EXPECT_EQ(body.substr(start, body.find("\r\n", at) - start), FlameCatalogue[n - 1].markedLine);
        }
    }
}

TEST_F(Writer, OtherTextIsWrittenByteForByte)
{
    FlameSelection selection;
    selection.Checked[OtherItem] = true;
    WriteFlame(m_dir / "empty.txt", selection);
    const auto [emptyBody, emptySignature] = splitSignature(readFile(m_dir / "empty.txt"));
    const std::size_t at = emptyBody.find("[X] Other: \r\n") + 11;

    // UTF-8 stays UTF-8; and texts of every length around the writer's 8 KiB buffer, so that the
    // text and the line end after it meet its end in every way, and one far larger.
    std::vector<std::string> texts{"Gr\xc3\xbc\xc3\x9f Gott \xe2\x82\xac", std::string(1 << 20, 'y')};
    for (std::size_t length = 8192 - at - 8; length <= 8192 - at + 8; ++length)
        texts.push_back(std::string(length, 'x'));
    for (const std::string &text : texts) {
        selection.OtherText = text;
        WriteFlame(m_dir / "letter.txt", selection);
        const auto [body, signature] = splitSignature(readFile(m_dir / "letter.txt"));
        EXPECT_TRUE(body == std::string(emptyBody).insert(at, text)) << text.size() << " bytes";
        EXPECT_TRUE(isSignature(signature));
    }
}

TEST_F(Writer, ReplacesAnExistingFile)
{
    const fs::path target = m_dir / "letter.txt";
    std::ofstream(target, std::ios::binary) << std::string(10000, '#');

    FlameSelection first;
    first.Checked[22] = true;
    WriteFlame(target, first);
    WriteFlame(target, FlameSelection{});

    const auto [body, signature] = splitSignature(readFile(target));
    EXPECT_EQ(body, readFile(fs::path(FRIMP_TEST_DATA) / "nothing.txt"));
    EXPECT_TRUE(isSignature(signature));
}

TEST_F(Writer, FailuresCarryTheRuntimeCodeAndMessage)
{
    fs::create_directory(m_dir / "folder");
    std::ofstream(m_dir / "plain-file") << "x";
#ifdef _WIN32
    // Another program has this file open and lets no one else write it meanwhile.
    std::ofstream(m_dir / "in-use.txt") << "x";
    const HANDLE inUse = ::CreateFileW((m_dir / "in-use.txt").c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                                       OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(inUse, INVALID_HANDLE_VALUE);
#endif

    struct Case
    {
        fs::path target;
        int systemError;
        int code;
        const char *message;
    };
    const Case cases[] = {
#ifdef _WIN32
        {m_dir / "missing" / "letter.txt", ERROR_PATH_NOT_FOUND, 3, "Invalid filename"},
        {m_dir / "plain-file" / "letter.txt", ERROR_PATH_NOT_FOUND, 3, "Invalid filename"},
        {m_dir / "folder", ERROR_ACCESS_DENIED, 5, "File access denied"},
        {m_dir / "in-use.txt", ERROR_SHARING_VIOLATION, 32, "File in use by another program"},
        {m_dir / "what?.txt", ERROR_INVALID_NAME, 123, "I/O error 123"},
#else
        {m_dir / "missing" / "letter.txt", ENOENT, 3, "Invalid filename"},
        {m_dir / "plain-file" / "letter.txt", ENOTDIR, 3, "Invalid filename"},
        {m_dir / "folder", EISDIR, 5, "File access denied"},
#endif
    };
    for (const Case &c : cases) {
        try {
            WriteFlame(c.target, FlameSelection{});
            ADD_FAILURE() << c.target << " was written";
        } catch (const InOutError &error) {
            EXPECT_EQ(error.systemError(), c.systemError) << c.target;
            EXPECT_EQ(error.code(), c.code) << c.target;
            EXPECT_STREQ(error.what(), c.message) << c.target;
        }
    }
#ifdef _WIN32
    ::CloseHandle(inUse);
    EXPECT_EQ(readFile(m_dir / "in-use.txt"), "x");
#endif
    EXPECT_FALSE(fs::exists(m_dir / "missing"));
    EXPECT_FALSE(fs::exists(m_dir / "folder" / "letter.txt"));
}

TEST_F(Writer, AReadOnlyFileIsAccessDenied)
{
    const fs::path target = m_dir / "letter.txt";
    std::ofstream(target) << "x";
    fs::permissions(target, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    // Write access again afterwards: Windows removes no read-only file.
    const auto restore = [&] { fs::permissions(target, fs::perms::owner_write, fs::perm_options::add); };
    // Root writes read-only files as it writes any, on Linux and under wine.
    if (std::fstream(target, std::ios::in | std::ios::out).is_open()) {
        restore();
        GTEST_SKIP() << "this user may write read-only files";
    }
    const int code = writeFailureCode(target);
    restore();

    EXPECT_EQ(code, 5);
    EXPECT_EQ(readFile(target), "x");
}

TEST_F(Writer, AFullDiskIsDiskFull)
{
#ifdef _WIN32
    // Wine shows the Unix root as drive Z:, and in it the device that is always full.
    const fs::path full = "Z:\\dev\\full";
    constexpr int systemError = ERROR_DISK_FULL;
#else
    const fs::path full = "/dev/full";
    constexpr int systemError = ENOSPC;
#endif
    if (!std::fstream(full, std::ios::in | std::ios::out).is_open())
        GTEST_SKIP() << "no device that is always full at " << full;
    try {
        WriteFlame(full, FlameSelection{});
        ADD_FAILURE() << full << " was written";
    } catch (const InOutError &error) {
        EXPECT_EQ(error.systemError(), systemError);
        EXPECT_EQ(error.code(), 101);
        EXPECT_STREQ(error.what(), "Disk full");
    }
}

#ifdef _WIN32
TEST_F(Writer, AFullRunTimeFileTableIsNoHindrance)
{
    // The writer opens files through Windows, not the C run time: with the run time's own table
    // of files full, where a letter once failed with "I/O error 0", it is written all the same.
    std::vector<int> held;
    for (int fd; held.size() < 100000 && (fd = ::_open("NUL", _O_WRONLY)) >= 0;)
        held.push_back(fd);
    const int openError = errno;
    const int code = writeFailureCode(m_dir / "letter.txt");
    for (const int fd : held)
        ::_close(fd);

    ASSERT_TRUE(openError == EMFILE || openError == ENFILE) << held.size() << " files open: " << std::strerror(openError);
    EXPECT_EQ(code, 0);
    const std::string nothing = readFile(fs::path(FRIMP_TEST_DATA) / "nothing.txt");
    EXPECT_EQ(readFile(m_dir / "letter.txt").substr(0, nothing.size()), nothing);
}

TEST_F(Writer, AFileBeingWrittenIsLeftToItsWriter)
{
    // Two writers of one name at once: the second fails at once, and the first writes on,
    // neither cut short nor mixed with the other's letter.
    const fs::path target = m_dir / "letter.txt";
    TextFile first(target);
    first.rewrite();
    first.writeLine("first");
    EXPECT_EQ(writeFailureCode(target), 32);
    first.writeLine("still first");
    first.close();
    EXPECT_EQ(readFile(target), "first\r\nstill first\r\n");
}
#else // descriptor and file-size limits, forked writers, FIFOs, signals and leases: POSIX only
TEST_F(Writer, TooManyOpenFiles)
{
    rlimit saved{};
    ASSERT_EQ(::getrlimit(RLIMIT_NOFILE, &saved), 0);
    // The next descriptor would be the lowest free one; allow exactly the ones in use.
    const int lowestFree = ::dup(0);
    ASSERT_GE(lowestFree, 0);
    ::close(lowestFree);
    // Raise one error first: a sanitizer's run time may need a descriptor the first time it
    // checks a thrown type, and there will be none to spare.
    (void)writeFailureCode(m_dir / "missing" / "letter.txt");
    rlimit lowered = saved;
    lowered.rlim_cur = static_cast<rlim_t>(lowestFree);
    ASSERT_EQ(::setrlimit(RLIMIT_NOFILE, &lowered), 0);
    const int code = writeFailureCode(m_dir / "letter.txt");
    ::setrlimit(RLIMIT_NOFILE, &saved);

    EXPECT_EQ(code, 4);
    EXPECT_EQ(ioErrorMessage(code), "Too many open files");
    EXPECT_FALSE(fs::exists(m_dir / "letter.txt"));
}

namespace {

// What a child process found, sent back through a pipe, and how the child ended.
template<std::size_t N>
struct ChildReport
{
    std::array<int, N> values;
    bool reported = false; // all of values arrived
    int status = 0;        // as waitpid gives it
};

// Runs work in a child process of its own, for what must not happen to the test program: a
// signal that ends it, a lowered limit, the writer told something for the rest of the process.
template<std::size_t N>
ChildReport<N> reportFromChild(const std::function<std::array<int, N>()> &work)
{
    ChildReport<N> report{};
    report.values.fill(-1);
    int channel[2];
    if (::pipe2(channel, O_CLOEXEC) != 0)
        return report;
    const pid_t child = ::fork();
    if (child == 0) {
        const std::array<int, N> values = work();
        (void)!::write(channel[1], values.data(), sizeof values);
        ::_exit(0);
    }
    ::close(channel[1]);
    if (child > 0) {
        report.reported = ::read(channel[0], report.values.data(), sizeof report.values) == sizeof report.values;
        ::waitpid(child, &report.status, 0);
    }
    ::close(channel[0]);
    return report;
}

// The file-size limit lowered to 100 bytes for the rest of the process.
void lowerFileSizeLimit()
{
    rlimit lowered{};
    ::getrlimit(RLIMIT_FSIZE, &lowered);
    lowered.rlim_cur = 100;
    ::setrlimit(RLIMIT_FSIZE, &lowered);
}

} // namespace

TEST_F(Writer, AFileSizeLimitIsAnErrorNotTheProgramsEnd)
{
    // Past a file-size limit a write raises SIGXFSZ, whose default action ends the whole
    // process; the writer must not rely on its caller to have changed that. The limit stops
    // the letter part-way through, as a full disk would: what was written before stays.
    const fs::path target = m_dir / "letter.txt";
    const ChildReport<4> report = reportFromChild<4>([&target] {
        std::signal(SIGXFSZ, SIG_DFL);
        lowerFileSizeLimit();
        std::array<int, 4> result{};
        try {
            WriteFlame(target, FlameSelection{});
        } catch (const InOutError &error) {
            result[0] = error.code();
            result[1] = error.systemError();
        }
        sigset_t mask;
        sigset_t pending;
        ::pthread_sigmask(SIG_SETMASK, nullptr, &mask);
        ::sigpending(&pending);
        result[2] = sigismember(&mask, SIGXFSZ);
        result[3] = sigismember(&pending, SIGXFSZ);
        return result;
    });

    ASSERT_TRUE(WIFEXITED(report.status))
        << "ended by signal " << (WIFSIGNALED(report.status) ? WTERMSIG(report.status) : 0);
    ASSERT_TRUE(report.reported);
    // "I/O error 27", the system's "File too large".
    EXPECT_EQ(report.values[0], EFBIG);
    EXPECT_EQ(report.values[1], EFBIG);
    EXPECT_EQ(report.values[2], 0) << "SIGXFSZ left blocked";
    EXPECT_EQ(report.values[3], 0) << "SIGXFSZ left pending";
    EXPECT_EQ(readFile(target), readFile(fs::path(FRIMP_TEST_DATA) / "nothing.txt").substr(0, 100));
}

namespace {

volatile sig_atomic_t fileSizeSignals = 0;

void countFileSizeSignal(int)
{
    fileSizeSignals = fileSizeSignals + 1;
}

} // namespace

TEST_F(Writer, WriteSignalsAreLeftToAProgramThatHandlesThem)
{
    // A program that handles SIGXFSZ itself and says so gets the signal in its handler, the
    // writer no longer holding it back; one that says so while the signal is at its default
    // action is not taken at its word, and is not ended. Each in a process of its own: what the
    // writer is told holds for the rest of the process.
    struct Case
    {
        const char *name;
        bool handled;
        int signalsHandled; // how many times the program's handler ran
    };
    const Case cases[] = {
        {"handled", true, 1},
        {"at its default action", false, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path target = m_dir / "letter.txt";
        const ChildReport<2> report = reportFromChild<2>([&target, &c] {
            struct sigaction action = {};
            action.sa_handler = c.handled ? countFileSizeSignal : SIG_DFL;
            sigemptyset(&action.sa_mask);
            action.sa_flags = SA_RESTART;
            ::sigaction(SIGXFSZ, &action, nullptr);
            ::signal(SIGPIPE, SIG_IGN);
            programHandlesWriteSignals();
            lowerFileSizeLimit();
            return std::array<int, 2>{writeFailureCode(target), int(fileSizeSignals)};
        });

        ASSERT_TRUE(WIFEXITED(report.status))
            << "ended by signal " << (WIFSIGNALED(report.status) ? WTERMSIG(report.status) : 0);
        ASSERT_TRUE(report.reported);
        EXPECT_EQ(report.values[0], EFBIG);
        EXPECT_EQ(report.values[1], c.signalsHandled);
    }
}

TEST_F(Writer, TwoWritersAtOnceLeaveOneWholeLetter)
{
    // Two programs save to the same name at the same moment, one a short letter and one long
    // enough to take several writes; each pair starts from the file the last pair left.
    FlameSelection shortLetter;
    FlameSelection longLetter;
    longLetter.Checked[OtherItem] = true;
    longLetter.OtherText.assign(20000, 'x');
    WriteFlame(m_dir / "short.txt", shortLetter);
    WriteFlame(m_dir / "long.txt", longLetter);
    const std::string bodies[] = {splitSignature(readFile(m_dir / "short.txt")).first,
                                  splitSignature(readFile(m_dir / "long.txt")).first};
    const auto isWholeLetter = [&](const std::string &content) {
        return std::any_of(std::begin(bodies), std::end(bodies), [&](const std::string &body) {
            return content.size() > body.size() && content.starts_with(body) && isSignature(content.substr(body.size()));
        });
    };

    const fs::path target = m_dir / "letter.txt";
    constexpr int Pairs = 100;
    int broken = 0;
    for (int pair = 0; pair < Pairs; ++pair) {
        // Both wait at a gate that opens for the two at once.
        int gate[2];
        ASSERT_EQ(::pipe2(gate, O_CLOEXEC), 0);
        pid_t writers[2];
        for (int i = 0; i < 2; ++i) {
            writers[i] = ::fork();
            if (writers[i] == 0) {
                ::close(gate[1]);
                char none;
                (void)!::read(gate[0], &none, 1);
                ::_exit(writeFailureCode(target, i == 0 ? shortLetter : longLetter) == 0 ? 0 : 1);
            }
        }
        ::close(gate[0]);
        ::close(gate[1]);
        for (const pid_t writer : writers) {
            int status = 0;
            ASSERT_GT(writer, 0);
            ::waitpid(writer, &status, 0);
            ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "a writer failed";
        }
        if (!isWholeLetter(readFile(target)))
            ++broken;
    }
    EXPECT_EQ(broken, 0) << broken << " of " << Pairs << " files held no whole letter";
}

TEST_F(Writer, PipesTerminalsAndDevicesAreWrittenAsTheyAre)
{
    // Neither emptied nor waited for, even where another program holds the lock on one: they
    // take the letter as it comes.
    const fs::path fifo = m_dir / "pipe";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const int fifoReader = ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    ASSERT_GE(fifoReader, 0);
    const int terminal = ::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
    ASSERT_GE(terminal, 0);
    ASSERT_EQ(::grantpt(terminal), 0);
    ASSERT_EQ(::unlockpt(terminal), 0);
    const fs::path terminalPath = ::ptsname(terminal);
    // Raw, so that the terminal passes the line ends through as they are.
    const int terminalEnd = ::open(terminalPath.c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC);
    ASSERT_GE(terminalEnd, 0);
    termios raw{};
    ASSERT_EQ(::tcgetattr(terminalEnd, &raw), 0);
    ::cfmakeraw(&raw);
    ASSERT_EQ(::tcsetattr(terminalEnd, TCSANOW, &raw), 0);

    struct Case
    {
        const char *name;
        fs::path target;
        int reader; // where the letter comes out, or -1
    };
    const Case cases[] = {
        {"a FIFO", fifo, fifoReader},
        {"a terminal", terminalPath, terminal},
        {"/dev/null", "/dev/null", -1},
    };
    const std::string nothing = readFile(fs::path(FRIMP_TEST_DATA) / "nothing.txt");
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const int holder = ::open(c.target.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
        ASSERT_GE(holder, 0);
        ASSERT_EQ(::flock(holder, LOCK_EX), 0);
        EXPECT_EQ(writeFailureCode(c.target), 0);
        ::close(holder);
        if (c.reader < 0)
            continue;
        std::string letter;
        char buffer[4096];
        pollfd ready{c.reader, POLLIN, 0};
        while (::poll(&ready, 1, 1000) == 1) {
            const ssize_t got = ::read(c.reader, buffer, sizeof buffer);
            if (got <= 0)
                break;
            letter.append(buffer, std::size_t(got));
            if (letter.size() > nothing.size() && letter.ends_with("\r\n") && isSignature(splitSignature(letter).second))
                break;
        }
        EXPECT_EQ(splitSignature(letter).first, nothing);
    }
    ::close(terminalEnd);
    ::close(terminal);
    ::close(fifoReader);
}

TEST_F(Writer, AFifoWithoutReaderFailsInsteadOfHanging)
{
    const fs::path fifo = m_dir / "pipe";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    EXPECT_EQ(writeFailureCode(fifo), ENXIO);
}

TEST_F(Writer, AReaderLeavingMidWriteIsAnErrorNotTheProgramsEnd)
{
    // At its default action, SIGPIPE from a write to a pipe whose reader has gone would end the
    // whole process. The writer must not rely on its caller to have changed that.
    std::signal(SIGPIPE, SIG_DFL);
    sigset_t sigpipe;
    sigemptyset(&sigpipe);
    sigaddset(&sigpipe, SIGPIPE);

    struct Case
    {
        const char *name;
        bool callerBlocks;   // the caller's own mask holds SIGPIPE
        bool alreadyPending; // and one is waiting for it already
    };
    const Case cases[] = {
        {"not blocked", false, false},
        {"blocked by the caller", true, false},
        {"blocked, one already pending", true, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        sigset_t saved;
        ASSERT_EQ(::pthread_sigmask(c.callerBlocks ? SIG_BLOCK : SIG_UNBLOCK, &sigpipe, &saved), 0);
        if (c.alreadyPending)
            ::pthread_kill(::pthread_self(), SIGPIPE);

        const fs::path fifo = m_dir / "pipe";
        fs::remove(fifo);
        ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
        const int reader = ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
        ASSERT_GE(reader, 0);
        const int capacity = ::fcntl(reader, F_GETPIPE_SZ);
        ASSERT_GT(capacity, 0);
        // The reader reads nothing and leaves once the first bytes have come: the writer has
        // opened the pipe by then and cannot be done, as the letter outgrows the pipe.
        std::thread leaving([reader] {
            const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
            int queued = 0;
            while (::ioctl(reader, FIONREAD, &queued) == 0 && queued == 0
                   && std::chrono::steady_clock::now() < deadline)
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            ::close(reader);
        });

        FlameSelection selection;
        selection.Checked[OtherItem] = true;
        selection.OtherText.assign(4 * std::size_t(capacity), 'x');
        int code = 0;
        int systemError = 0;
        std::string message;
        try {
            WriteFlame(fifo, selection);
        } catch (const InOutError &error) {
            code = error.code();
            systemError = error.systemError();
            message = error.what();
        }
        leaving.join();

        EXPECT_EQ(code, EPIPE);
        EXPECT_EQ(systemError, EPIPE);
        EXPECT_EQ(message, "I/O error " + std::to_string(EPIPE));
        // The caller's mask and pending signals are as they were.
        sigset_t mask;
        sigset_t pending;
        ::pthread_sigmask(SIG_SETMASK, nullptr, &mask);
        ::sigpending(&pending);
        EXPECT_EQ(sigismember(&mask, SIGPIPE) == 1, c.callerBlocks);
        EXPECT_EQ(sigismember(&pending, SIGPIPE) == 1, c.alreadyPending);

        const timespec now{};
        while (::sigtimedwait(&sigpipe, nullptr, &now) == SIGPIPE) {
        }
        ::pthread_sigmask(SIG_SETMASK, &saved, nullptr);
    }
}

namespace {

// Another program that reads a file under a lease, in a process of its own. Told that someone
// wants to write, it lets go, as such a program does, or keeps the lease until it is ended.
class LeaseHolder
{
public:
    LeaseHolder(const fs::path &file, bool letsGo)
    {
        int ready[2];
        int end[2];
        if (::pipe2(ready, O_CLOEXEC) != 0 || ::pipe2(end, O_CLOEXEC) != 0) {
            m_error = "no pipe";
            return;
        }
        m_pid = ::fork();
        if (m_pid == 0) {
            ::close(end[1]);
            sigset_t io;
            sigemptyset(&io);
            sigaddset(&io, SIGIO);
            ::sigprocmask(SIG_BLOCK, &io, nullptr);
            const int fd = ::open(file.c_str(), O_RDONLY);
            int error = 0;
            if (fd < 0 || ::fcntl(fd, F_SETLEASE, F_RDLCK) != 0)
                error = errno;
            (void)!::write(ready[1], &error, sizeof error);
            if (error != 0)
                ::_exit(1);
            if (!letsGo) {
                char none;
                (void)!::read(end[0], &none, 1); // until the test closes its end
                ::_exit(0);
            }
            const timespec patience{30, 0};
            const int got = ::sigtimedwait(&io, nullptr, &patience);
            ::fcntl(fd, F_SETLEASE, F_UNLCK);
            ::_exit(got == SIGIO ? 0 : 2);
        }
        ::close(ready[1]);
        ::close(end[0]);
        m_end = end[1];
        int leaseError = -1;
        const bool answered = m_pid > 0 && ::read(ready[0], &leaseError, sizeof leaseError) == sizeof leaseError;
        ::close(ready[0]);
        if (!answered || leaseError != 0)
            m_error = answered ? std::strerror(leaseError) : "the holder died";
    }
    ~LeaseHolder() { finish(); }

    // Why the lease could not be taken; empty where it was.
    const std::string &error() const { return m_error; }

    // Ends the holder and returns its exit status: 0 once it has let go when asked, or been ended.
    int finish()
    {
        if (m_end >= 0)
            ::close(m_end);
        m_end = -1;
        int status = 0;
        if (m_pid > 0)
            ::waitpid(m_pid, &status, 0);
        m_pid = -1;
        return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    }

private:
    pid_t m_pid = -1;
    int m_end = -1;
    std::string m_error;
};

} // namespace

TEST_F(Writer, AFileUnderALeaseIsWrittenOnceTheHolderLetsGo)
{
    const fs::path target = m_dir / "letter.txt";
    std::ofstream(target, std::ios::binary) << "read by another program";
    LeaseHolder holder(target, true);
    if (!holder.error().empty())
        GTEST_SKIP() << "cannot take a read lease on " << m_dir << ": " << holder.error();

    const int code = writeFailureCode(target);

    EXPECT_EQ(code, 0);
    EXPECT_EQ(holder.finish(), 0) << "the holder was never asked to let go";
    const auto [body, signature] = splitSignature(readFile(target));
    EXPECT_EQ(body, readFile(fs::path(FRIMP_TEST_DATA) / "nothing.txt"));
}

TEST_F(Writer, AFileHeldByAnotherProgramIsGivenUpOnInMoments)
{
    // A program that holds the lock of writers, or a lease it does not give up, for as long as it
    // likes: the writer, on the window's thread, must not wait for it, and must leave the file
    // as it was.
    const fs::path target = m_dir / "letter.txt";
    for (const bool byLease : {false, true}) {
        SCOPED_TRACE(byLease ? "a lease kept" : "a lock held");
        std::ofstream(target, std::ios::binary | std::ios::trunc) << "held by another program";
        std::optional<LeaseHolder> leaseHolder;
        int lockHolder = -1;
        if (byLease) {
            leaseHolder.emplace(target, false);
            if (!leaseHolder->error().empty()) {
                std::cout << "[  SKIPPED ] a kept lease: cannot take one: " << leaseHolder->error() << "\n";
                continue;
            }
        } else {
            lockHolder = ::open(target.c_str(), O_RDONLY | O_CLOEXEC);
            ASSERT_GE(lockHolder, 0);
            ASSERT_EQ(::flock(lockHolder, LOCK_EX), 0);
        }

        const auto start = std::chrono::steady_clock::now();
        int code = 0;
        std::string message;
        try {
            WriteFlame(target, FlameSelection{});
        } catch (const InOutError &error) {
            code = error.code();
            message = error.what();
        }
        const auto waited = std::chrono::steady_clock::now() - start;
        if (lockHolder >= 0)
            ::close(lockHolder);
        if (leaseHolder)
            leaseHolder->finish();

        EXPECT_EQ(code, 32);
        EXPECT_EQ(message, "File in use by another program");
        EXPECT_LT(waited, std::chrono::seconds(10));
        EXPECT_EQ(readFile(target), "held by another program");
    }
}

// What a program of the writer's own printed, writing a letter to target with a shim preloaded
// that answers the file system's calls for it as FRIMP_SHIM_ANSWER says.
struct ShimmedRun
{
    bool ended = false; // within 20 s, ample for a writer that gives up
    bool exitedCleanly = false;
    std::string printed; // the code and message of the error that stopped it
};

ShimmedRun writeWithShim(const fs::path &target, const char *answer)
{
    std::vector<std::string> environment;
    for (char **variable = environ; *variable; ++variable) {
        if (!std::string_view(*variable).starts_with("ASAN_OPTIONS="))
            environment.emplace_back(*variable);
    }
    const char *asanOptions = std::getenv("ASAN_OPTIONS");
    // Under AddressSanitizer the shim comes before its run time, which it would refuse.
    environment.push_back(std::string("ASAN_OPTIONS=") + (asanOptions ? asanOptions : "")
                          + ":verify_asan_link_order=0");
    environment.push_back("LD_PRELOAD=" FRIMP_WRITE_SHIM);
    environment.push_back("FRIMP_SHIM_FILE=" + target.string());
    environment.push_back(std::string("FRIMP_SHIM_ANSWER=") + answer);
    std::vector<char *> envp;
    for (std::string &variable : environment)
        envp.push_back(variable.data());
    envp.push_back(nullptr);
    std::string program = FRIMP_LETTER_WRITER;
    std::string file = target.string();
    char *argv[] = {program.data(), file.data(), nullptr};

    ShimmedRun run;
    int output[2];
    if (::pipe2(output, O_CLOEXEC) != 0)
        return run;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, output[1], STDOUT_FILENO);
    pid_t writer = -1;
    const int spawned = ::posix_spawn(&writer, program.c_str(), &actions, nullptr, argv, envp.data());
    posix_spawn_file_actions_destroy(&actions);
    ::close(output[1]);
    if (spawned != 0) {
        ::close(output[0]);
        run.printed = std::strerror(spawned);
        return run;
    }

    // A writer that never gives up is ended after a while that is ample for one that does.
    pollfd ready{output[0], POLLIN, 0};
    char buffer[256];
    ssize_t got = 1;
    while (got > 0 && ::poll(&ready, 1, 20000) == 1 && (got = ::read(output[0], buffer, sizeof buffer)) > 0)
        run.printed.append(buffer, std::size_t(got));
    ::close(output[0]);
    run.ended = got == 0;
    if (!run.ended)
        ::kill(writer, SIGKILL);
    int status = 0;
    ::waitpid(writer, &status, 0);
    run.exitedCleanly = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    return run;
}

TEST_F(Writer, AWriteThatMakesNoProgressEnds)
{
    // A file system that takes none of a write, or interrupts every one, and answers at once each
    // time: the writer gives up with an error instead of asking for ever.
    struct Case
    {
        const char *answer;
        std::string result; // the code and message the program printed
    };
    const Case cases[] = {
        {"nothing", "101 Disk full"}, // the run time's word for a write that falls short
        {"interrupted", std::to_string(EINTR) + " I/O error " + std::to_string(EINTR)},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.answer);
        const ShimmedRun run = writeWithShim(m_dir / "letter.txt", c.answer);
        EXPECT_TRUE(run.ended) << "the writer was still writing after 20 s";
        EXPECT_TRUE(run.exitedCleanly);
        EXPECT_EQ(run.printed, c.result + "\n");
    }
}

TEST_F(Writer, ANameTheFileSystemCannotHoldIsAnInvalidFilename)
{
    // vfat, exFAT and NTFS (a USB stick, a Windows share) refuse a name with ?*:<>|" at the
    // create with EINVAL: the name cannot be made.
    const fs::path target = m_dir / "what?.txt";
    const ShimmedRun run = writeWithShim(target, "invalid");
    EXPECT_TRUE(run.ended);
    EXPECT_TRUE(run.exitedCleanly);
    EXPECT_EQ(run.printed, "3 Invalid filename\n");
    EXPECT_FALSE(fs::exists(target));
}

#endif

TEST_F(Writer, SignatureIsDrawnAfterReseedingFromTheClock)
{
    const std::uint32_t before = timeOfDayMillis();
    WriteFlame(m_dir / "letter.txt", FlameSelection{});
    const std::uint32_t after = timeOfDayMillis();
    if (after < before)
        GTEST_SKIP() << "the clock passed midnight";
    const int next = randomBelow(1 << 30);
    const std::string signature = splitSignature(readFile(m_dir / "letter.txt")).second;

    // One of the seeds between the two readings gives the slogan and then the same next draw.
    bool reproduced = false;
    for (std::uint32_t seed = before; seed <= after && !reproduced; ++seed) {
        randomSeed(seed);
        const std::string_view slogan = Slogans[std::size_t(randomBelow(SloganCount))];
        reproduced = signature == std::string(SignaturePrefix) + std::string(slogan) + "\r\n"
                     && randomBelow(1 << 30) == next;
    }
    EXPECT_TRUE(reproduced) << signature;
}

TEST(InOutErrorFromSystem, OnlyMappedErrorsTakeTheTablesMessages)
{
    struct Case
    {
        int systemError;
        int code;
        std::string message;
    };
    const auto io = [](int n) { return "I/O error " + std::to_string(n); };
    const Case cases[] = {
#ifdef _WIN32
        {ERROR_FILE_NOT_FOUND, 2, "File not found"},
        {ERROR_PATH_NOT_FOUND, 3, "Invalid filename"},
        {ERROR_TOO_MANY_OPEN_FILES, 4, "Too many open files"},
        {ERROR_ACCESS_DENIED, 5, "File access denied"},
        {ERROR_HANDLE_DISK_FULL, 101, "Disk full"},
        {ERROR_DISK_FULL, 101, "Disk full"},
        // Numbers that equal a code of the table but mean something else.
        {ERROR_TOO_MANY_SEMAPHORES, 100, io(100)},
        {ERROR_EXCL_SEM_ALREADY_OWNED, 101, io(101)},
        {ERROR_SHARING_VIOLATION, 32, "File in use by another program"},
#else
        {ENOENT, 3, "Invalid filename"},
        {ENOTDIR, 3, "Invalid filename"},
        {EMFILE, 4, "Too many open files"},
        {EACCES, 5, "File access denied"},
        {EISDIR, 5, "File access denied"},
        {ENOSPC, 101, "Disk full"},
        {EWOULDBLOCK, 32, "File in use by another program"},
        // Numbers that equal a code of the table but mean something else.
        {EIO, EIO, io(EIO)},
        {EINTR, EINTR, io(EINTR)},
        {ENETDOWN, ENETDOWN, io(ENETDOWN)},
        {ENETUNREACH, ENETUNREACH, io(ENETUNREACH)},
        {EISCONN, EISCONN, io(EISCONN)},
        {EPIPE, EPIPE, io(EPIPE)},
#endif
    };
    for (const Case &c : cases) {
        const InOutError error = InOutError::fromSystemError(c.systemError);
        EXPECT_EQ(error.code(), c.code) << c.message;
        EXPECT_EQ(error.what(), c.message);
        EXPECT_EQ(error.systemError(), c.systemError) << c.message;
    }
    // The writer's own errors carry no system error.
    EXPECT_EQ(InOutError(103).systemError(), 0);
    EXPECT_STREQ(InOutError(5).what(), "File access denied");
}

TEST(IoErrorMessage, KnownCodesAndTheRest)
{
    const std::pair<int, const char *> cases[] = {
        {2, "File not found"},         {3, "Invalid filename"},        {4, "Too many open files"},
        {5, "File access denied"},     {32, "File in use by another program"},
        {100, "Read beyond end of file"}, {101, "Disk full"},
        {106, "Invalid numeric input"}, {27, "I/O error 27"},           {0, "I/O error 0"},
    };
    for (const auto &[code, message] : cases)
        EXPECT_EQ(ioErrorMessage(code), message);
}

TEST(TextFileUse, WritingBeforeCreatingIsAnError)
{
    TextFile file("/nonexistent-never-created");
    EXPECT_THROW(file.write("x"), InOutError);
    EXPECT_THROW(file.close(), InOutError);
}
