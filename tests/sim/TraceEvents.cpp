/*
 * Turns the text of a trace into JSON events and searches them. ParseTrace fills an FTrace line by
 * line; FirstValue and ValueAfter walk the property events that Select picks, in trace order.
 * Select and FirstValue return pointers into Events, so these hold only while the trace lives and
 * Events is unchanged.
 */
#include "tests/sim/TraceEvents.h"

#include <cmath>
#include <sstream>

std::vector<const nlohmann::json*> FTrace::Select(const std::string& Type, const std::string& Actor,
                                                  const std::string& Name) const
{
    std::vector<const nlohmann::json*> Found;
    for (const nlohmann::json& Event : Events)
    {
        // An event without the key counts as "", so it fails a filter that is set instead of
        // throwing.
        const bool bType = Type.empty() || Event.value("type", "") == Type;
        const bool bActor = Actor.empty() || Event.value("actor", "") == Actor;
        const bool bName = Name.empty() || Event.value("name", "") == Name;
        if (bType && bActor && bName)
        {
            Found.push_back(&Event);
        }
    }
    return Found;
}

const nlohmann::json* FTrace::FirstValue(const std::string& Actor, const std::string& Name,
                                         const nlohmann::json& Value, long Frame) const
{
    for (const nlohmann::json* Event : Select("property", Actor, Name))
    {
        if ((*Event)["frame"].get<long>() >= Frame && (*Event)["value"] == Value)
        {
            return Event;
        }
    }
    return nullptr;
}

nlohmann::json FTrace::ValueAfter(const std::string& Actor, const std::string& Name, long Frame) const
{
    nlohmann::json Value;
    for (const nlohmann::json* Event : Select("property", Actor, Name))
    {
        if ((*Event)["frame"].get<long>() <= Frame)
        {
            // Later events overwrite earlier ones: with changes at frames 3, 7 and 12, Frame 10
            // gives the value from 7.
            Value = (*Event)["value"];
        }
    }
    return Value;
}

FTrace ParseTrace(const std::string& Text)
{
    FTrace Trace;
    std::istringstream Lines(Text);
    std::string Line;
    int Number = 0;
    while (std::getline(Lines, Line))
    {
        ++Number;
        // With exceptions off, broken JSON gives a discarded value, which is not an object either,
        // so one check catches both.
        nlohmann::json Event = nlohmann::json::parse(Line, nullptr, false);
        if (!Event.is_object())
        {
            Trace.ParseError = "line " + std::to_string(Number) + " is not a JSON object: " + Line;
            // The events read before the bad line are kept.
            return Trace;
        }
        Trace.Events.push_back(std::move(Event));
    }
    return Trace;
}

bool AllNumbersFinite(const nlohmann::json& Value)
{
    if (Value.is_number_float())
    {
        return std::isfinite(Value.get<double>());
    }
    if (Value.is_structured())
    {
        for (const nlohmann::json& Child : Value)
        {
            if (!AllNumbersFinite(Child))
            {
                return false;
            }
        }
    }
    return true;
}

long FrameOf(const nlohmann::json* Event)
{
    return Event ? (*Event)["frame"].get<long>() : -1;
}
