#pragma once

// Building JSON Pointers (RFC 6901) in place, for the reader, which makes one per value.

#include <cstddef>
#include <string>
#include <string_view>

/// Appends Token escaped ('~' as "~0", '/' as "~1"), without the leading '/'.
void AppendJsonPointerToken(std::string& Pointer, std::string_view Token);
/// Appends Index in decimal, without the leading '/'.
void AppendJsonPointerIndex(std::string& Pointer, size_t Index);
