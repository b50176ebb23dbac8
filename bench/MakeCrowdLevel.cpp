// Writes the play benchmark's crowd level to a file, so that `skarnet play` can trace and draw it:
//   make_crowd_level OUT.json [GRID_SIDE [PRINCIPALS]]

#include "bench/CrowdLevel.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>

namespace
{
constexpr const char* Usage = "usage: make_crowd_level OUT.json [GRID_SIDE [PRINCIPALS]]\n";

/// A whole decimal number, or false.
bool ReadCount(const char* Text, int& Out)
{
    char* End = nullptr;
    const long Value = std::strtol(Text, &End, 10);
    if (End == Text || *End != '\0' || Value < 0 || Value > 100000000)
    {
        return false;
    }
    Out = static_cast<int>(Value);
    return true;
}
} // namespace

int main(int argc, char** argv)
{
    if (argc >= 2 && (std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0))
    {
        std::fputs(Usage, stdout);
        return 0;
    }
    // An option where the file belongs is a mistake, not a file name.
    if (argc < 2 || argc > 4 || argv[1][0] == '-')
    {
        std::fputs(Usage, stderr);
        return 64;
    }
    FCrowdShape Shape;
    if ((argc > 2 && !ReadCount(argv[2], Shape.GridSide)) ||
        (argc > 3 && !ReadCount(argv[3], Shape.Principals)))
    {
        std::fprintf(stderr, "make_crowd_level: GRID_SIDE and PRINCIPALS are whole numbers\n%s", Usage);
        return 64;
    }
    if (Shape.GridSide < 4)
    {
        std::fprintf(stderr, "make_crowd_level: the grid needs at least 4 waypoints a side\n");
        return 64;
    }
    std::ofstream Out(argv[1], std::ios::binary);
    Out << MakeCrowdLevel(Shape);
    Out.close();
    if (!Out)
    {
        std::fprintf(stderr, "make_crowd_level: cannot write %s\n", argv[1]);
        return 73;
    }
    return 0;
}
