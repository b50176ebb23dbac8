// Writes the play benchmark's crowd level to a file, so that `skarnet play` can trace and draw it:
//   make_crowd_level OUT.json [GRID_SIDE [PRINCIPALS]]

#include "bench/CrowdLevel.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>

int main(int argc, char** argv)
{
    if (argc < 2 || argc > 4)
    {
        std::fprintf(stderr, "usage: make_crowd_level OUT.json [GRID_SIDE [PRINCIPALS]]\n");
        return 64;
    }
    FCrowdShape Shape;
    if (argc > 2)
    {
        Shape.GridSide = std::atoi(argv[2]);
    }
    if (argc > 3)
    {
        Shape.Principals = std::atoi(argv[3]);
    }
    if (Shape.GridSide < 4 || Shape.Principals < 0)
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
