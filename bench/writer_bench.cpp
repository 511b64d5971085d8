// Writing a letter against the floor of writing the same bytes with a bare open/write/close.
#include "flame/writer.h"

#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <unistd.h>

namespace {

const std::filesystem::path Target =
    std::filesystem::temp_directory_path() / ("frimp-bench-" + std::to_string(::getpid()) + ".txt");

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

} // namespace

BENCHMARK(BM_BareWriteFloor);
BENCHMARK(BM_WriteFlame);

int main(int argc, char **argv)
{
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::filesystem::remove(Target);
    return 0;
}
