#include "flame/catalogue.h"
#include "flame/textfile.h"
#include "flame/writer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <fstream>
#include <numeric>
#include <sstream>
#include <string>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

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
                / ("frimp-writer-" + std::to_string(::getpid()) + "-"
                   + ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(m_dir);
        fs::create_directories(m_dir);
    }
    void TearDown() override { fs::remove_all(m_dir); }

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

TEST_F(Writer, OtherTextIsWrittenByteForByte)
{
    FlameSelection selection;
    selection.Checked[21] = true;
    selection.OtherText = "Gr\xc3\xbc\xc3\x9f Gott \xe2\x82\xac"; // UTF-8 stays UTF-8
    WriteFlame(m_dir / "letter.txt", selection);
    EXPECT_NE(readFile(m_dir / "letter.txt").find("[X] Other: " + selection.OtherText + "\r\n"),
              std::string::npos);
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

    struct Case
    {
        fs::path target;
        int code;
        const char *message;
    };
    const Case cases[] = {
        {m_dir / "missing" / "letter.txt", 3, "Invalid filename"},
        {m_dir / "plain-file" / "letter.txt", 3, "Invalid filename"},
        {m_dir / "folder", 5, "File access denied"},
        {"/dev/full", 101, "Disk full"},
    };
    for (const Case &c : cases) {
        try {
            WriteFlame(c.target, FlameSelection{});
            ADD_FAILURE() << c.target << " was written";
        } catch (const InOutError &error) {
            EXPECT_EQ(error.code(), c.code) << c.target;
            EXPECT_STREQ(error.what(), c.message) << c.target;
        }
    }
    EXPECT_FALSE(fs::exists(m_dir / "missing"));
    EXPECT_FALSE(fs::exists(m_dir / "folder" / "letter.txt"));
}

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

TEST_F(Writer, WhatWasWrittenBeforeAFailureStays)
{
    // A file-size limit stops the write part-way through, as a full disk would.
    std::signal(SIGXFSZ, SIG_IGN);
    rlimit saved{};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &saved), 0);
    rlimit lowered = saved;
    lowered.rlim_cur = 100;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &lowered), 0);
    const int code = writeFailureCode(m_dir / "letter.txt");
    ::setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, SIG_DFL);

    EXPECT_EQ(code, EFBIG);
    EXPECT_EQ(ioErrorMessage(code), "I/O error " + std::to_string(EFBIG));
    EXPECT_EQ(readFile(m_dir / "letter.txt"), readFile(fs::path(FRIMP_TEST_DATA) / "nothing.txt").substr(0, 100));
}

TEST_F(Writer, AFifoWithoutReaderFailsInsteadOfHanging)
{
    const fs::path fifo = m_dir / "pipe";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    EXPECT_EQ(writeFailureCode(fifo), ENXIO);
}

TEST(IoErrorMessage, KnownCodesAndTheRest)
{
    const std::pair<int, const char *> cases[] = {
        {2, "File not found"},         {3, "Invalid filename"},        {4, "Too many open files"},
        {5, "File access denied"},     {100, "Read beyond end of file"}, {101, "Disk full"},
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
