#pragma once

// A play trace read back: one JSON object per line.

#include <nlohmann/json.hpp>

#include <string>
#include <vector>

struct FTrace
{
    std::vector<nlohmann::json> Events;
    /// "" when every line parsed as an object.
    std::string ParseError;

    /// Events of Type ("" for any), of Actor ("" for any) and, for properties, named Name ("" for any).
    std::vector<const nlohmann::json*> Select(const std::string& Type, const std::string& Actor = "",
                                              const std::string& Name = "") const;
    /// The first property event of Actor's Name at or after Frame whose value equals Value, or nullptr.
    const nlohmann::json* FirstValue(const std::string& Actor, const std::string& Name,
                                     const nlohmann::json& Value, long Frame = 0) const;
    /// Actor's Name as it stood after Frame (the last property event at or before it), or null.
    nlohmann::json ValueAfter(const std::string& Actor, const std::string& Name, long Frame) const;
};

FTrace ParseTrace(const std::string& Text);

/// The frame of an event, or -1 for none.
long FrameOf(const nlohmann::json* Event);

/// Every number anywhere in Value is finite.
bool AllNumbersFinite(const nlohmann::json& Value);
