// SPDX-License-Identifier: MIT
// Writing a letter against the floor of writing the same bytes with a bare open/write/close.
// The files go to $TMPDIR when it is set, else to /dev/shm: on a RAM file system the figure is
// the writer's own cost, not the disk's. After the run it prints WriteFlame / bare write, and for
// reference what the lock that keeps two writers apart costs by itself.
#include "flame/textfile.h"
#include "flame/writer.h"
#include "ui/startup.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <sys/file.h>
#include <sys/vfs.h>
#include <unistd.h>
#include <vector>

namespace {

// The ratio the writer is held to.
constexpr double TargetRatio = 1.4;
constexpr long TmpfsMagic = 0x01021994;

std::filesystem::path benchFolder()
{
    if (const char *tmp = std::getenv("TMPDIR"); tmp && *tmp)
        return tmp;
    if (std::filesystem::is_directory("/dev/shm"))
        return "/dev/shm";
    return std::filesystem::temp_directory_path();
}

const std::filesystem::path Target = benchFolder() / ("frimp-bench-" + std::to_string(::getpid()) + ".txt");

flame::FlameSelection sampleSelection()
{
    flame::FlameSelection selection;
    for (int n : {1, 5, 21, 22, 30, 35, 47, 50, 62, 66, 70})
        selection.Checked[n] = true;
    selection.OtherText = "Total fuckup";
    return selection;
}

std::string letterBytes()
{
    flame::WriteFlame(Target, sampleSelection());
    std::ifstream in(Target, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

void BM_WriteFlame(benchmark::State &state)
{
    const flame::FlameSelection selection = sampleSelection();
    for (auto _ : state)
        flame::WriteFlame(Target, selection);
}

void BM_BareWriteFloor(benchmark::State &state)
{
    const std::string bytes = letterBytes();
    for (auto _ : state) {
        const int fd = ::open(Target.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
        if (fd < 0 || ::write(fd, bytes.data(), bytes.size()) != static_cast<ssize_t>(bytes.size())
            || ::close(fd) != 0) {
            state.SkipWithError("bare write failed");
            break;
        }
    }
}

// The least a writer that keeps others out can do: the bare write with the lock taken and the
// file emptied under it, as the writer does, in place of emptying it at the open.
void BM_LockedWriteFloor(benchmark::State &state)
{
    const std::string bytes = letterBytes();
    for (auto _ : state) {
        const int fd = ::open(Target.c_str(), O_WRONLY | O_CREAT | O_NONBLOCK | O_CLOEXEC, 0666);
        if (fd < 0 || ::flock(fd, LOCK_EX | LOCK_NB) != 0 || ::ftruncate(fd, 0) != 0
            || ::pwrite(fd, bytes.data(), bytes.size(), 0) != static_cast<ssize_t>(bytes.size()) || ::close(fd) != 0) {
            state.SkipWithError("locked write failed");
            break;
        }
    }
}

// Shows the runs as usual and keeps each benchmark's times per iteration for the ratio.
class RatioReporter : public benchmark::ConsoleReporter
{
public:
    void ReportRuns(const std::vector<Run> &runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (const Run &run : runs) {
            if (run.run_type == Run::RT_Iteration && !run.error_occurred)
                m_times[run.run_name.function_name].push_back(run.GetAdjustedCPUTime());
        }
    }

    // The least CPU time per iteration over a benchmark's repetitions, or 0 if it did not run.
    // Other work on a shared machine only ever adds time, and adds it unevenly to the two: the
    // least of several interleaved repetitions is the figure it disturbed least.
    double least(const std::string &name) const
    {
        const auto found = m_times.find(name);
        if (found == m_times.end() || found->second.empty())
            return 0;
        return *std::min_element(found->second.begin(), found->second.end());
    }

private:
    std::map<std::string, std::vector<double>> m_times;
};

} // namespace

BENCHMARK(BM_BareWriteFloor);
BENCHMARK(BM_LockedWriteFloor);
BENCHMARK(BM_WriteFlame);

int main(int argc, char **argv)
{
    // Unless told otherwise: several repetitions, the two benchmarks interleaved, so that both
    // see the same load on a shared machine.
    std::vector<char *> args(argv, argv + argc);
    std::string repetitions = "--benchmark_repetitions=15";
    std::string interleave = "--benchmark_enable_random_interleaving=true";
    if (std::none_of(args.begin() + 1, args.end(),
                     [](const char *arg) { return std::string(arg).starts_with("--benchmark_repetitions"); })) {
        args.push_back(repetitions.data());
        args.push_back(interleave.data());
    }
    int count = static_cast<int>(args.size());
    benchmark::Initialize(&count, args.data());

    // As the program does: SIGPIPE and SIGXFSZ kept from ending it, and the writer told so.
    prepareProcess();

    struct statfs folder{};
    const bool tmpfs = ::statfs(Target.parent_path().c_str(), &folder) == 0 && folder.f_type == TmpfsMagic;
    std::printf("Files in %s%s\n", Target.parent_path().c_str(),
                tmpfs ? " (tmpfs)" : " (not a tmpfs: the disk adds to both)");

    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    std::filesystem::remove(Target);

    const double floor = reporter.least("BM_BareWriteFloor");
    const double locked = reporter.least("BM_LockedWriteFloor");
    const double writer = reporter.least("BM_WriteFlame");
    if (floor > 0 && locked > 0)
        std::printf("Locked write / bare write, for reference: %.2f\n", locked / floor);
    if (floor > 0 && writer > 0) {
        std::printf("WriteFlame / bare write (least CPU time of the repetitions): %.0f ns / %.0f ns = %.2f"
                    " (target <= %.1f)\n",
                    writer, floor, writer / floor, TargetRatio);
    }
    return 0;
}
