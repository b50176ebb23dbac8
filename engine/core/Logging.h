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
