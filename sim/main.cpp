#include "commands/Commands.h"

int main(int argc, char** argv)
{
    return Skarnet::RunCommandLine(argc, argv);
}
