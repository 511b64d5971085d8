// SPDX-License-Identifier: MIT
// Writes a letter with nothing ticked to the file its argument names, and prints the code and
// message of the error that stopped it ("0" where none did): for the writer's tests that need a
// program started afresh, with a library preloaded.
#include "flame/textfile.h"
#include "flame/writer.h"

#include <cstdio>

int main(int argc, char *argv[])
{
    if (argc != 2)
        return 2;
    try {
        flame::WriteFlame(argv[1], flame::FlameSelection{});
    } catch (const flame::InOutError &error) {
        std::printf("%d %s\n", error.code(), error.what());
        return 0;
    }
    std::printf("0\n");
    return 0;
}
