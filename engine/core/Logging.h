#pragma once

#include "engine/core/String.h"

#include <functional>
#include <utility>

/// Where the platform's debug output goes. Tests and the sim replace the sink; the default writes to
/// standard error.
namespace FDebugOutput
{
using FSink = std::function<void(const FString&)>;

void Write(const FString& Text);
/// Installs a sink and returns the previous one. Set it through FScopedSink, which puts that one back.
FSink SetSink(FSink Sink);

/// Sends the debug output to a sink for as long as it lives, then puts the previous sink back.
class FScopedSink
{
public:
    explicit FScopedSink(FSink Sink) : Previous(SetSink(std::move(Sink))) {}
    ~FScopedSink() { SetSink(std::move(Previous)); }
    FScopedSink(const FScopedSink&) = delete;
    FScopedSink& operator=(const FScopedSink&) = delete;

private:
    FSink Previous;
};
} // namespace FDebugOutput

/// Says on standard error what went wrong ("Fatal: " and Message, past any debug output sink), then
/// ends the process. For faults of the program itself that no caller can recover from: a reflected
/// function called with arguments it does not take, a class whose registration contradicts itself.
[[noreturn]] void FatalError(const FString& Message);
