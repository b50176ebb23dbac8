#pragma once

#include "engine/core/String.h"

#include <functional>

/// Where the platform's debug output goes. Tests and the sim replace the sink; the default writes to
/// standard error.
namespace FDebugOutput
{
using FSink = std::function<void(const FString&)>;

void Write(const FString& Text);
/// Installs a sink and returns the previous one.
FSink SetSink(FSink Sink);
} // namespace FDebugOutput

/// Says on standard error what went wrong ("Fatal: " and Message, past any debug output sink), then
/// ends the process. For faults of the program itself that no caller can recover from: a reflected
/// function called with arguments it does not take, a class whose registration contradicts itself.
[[noreturn]] void FatalError(const FString& Message);
