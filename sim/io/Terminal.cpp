#include "sim/io/Terminal.h"

#if defined(__EMSCRIPTEN__)
#include <emscripten/emscripten.h>

// The JavaScript below names its argument $0, as emscripten's inline JavaScript does.
#pragma clang diagnostic ignored "-Wdollar-in-identifier-extension"

bool IsTerminal(int FileDescriptor)
{
    // In a browser there is no process and no terminal.
    return EM_ASM_INT(
               {
                   try
                   {
                       return require('tty').isatty($0) ? 1 : 0;
                   }
                   catch (e)
                   {
                       return 0;
                   }
               },
               FileDescriptor) != 0;
}
#else
#include <unistd.h>

bool IsTerminal(int FileDescriptor)
{
    return isatty(FileDescriptor) != 0;
}
#endif
