/*
 * Keeps one process-wide debug sink, which writes go through and callers may swap; fatal messages
 * bypass it.
 */
#include "engine/core/Logging.h"

#include <cstdio>
#include <cstdlib>

namespace
{
FDebugOutput::FSink& CurrentSink()
{
    // Built on first use, so static initialisers in other sources can already write.
    static FDebugOutput::FSink Sink = [](const FString& Text) { std::fputs(*Text, stderr); };
    return Sink;
}
} // namespace

void FDebugOutput::Write(const FString& Text)
{
    if (CurrentSink())
    {
        CurrentSink()(Text);
    }
}

FDebugOutput::FSink FDebugOutput::SetSink(FSink Sink)
{
    FSink Old = std::move(CurrentSink());
    CurrentSink() = std::move(Sink);
    return Old;
}

void FatalError(const FString& Message)
{
    std::fprintf(stderr, "Fatal: %s\n", *Message);
    std::fflush(stderr);
    std::abort();
}
