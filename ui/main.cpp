#include <cstdio>

int main()
{
    std::puts("Frimp v1.0: the letter core is built; the window is not built yet.");
    return 0;
}
