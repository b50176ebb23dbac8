#pragma once

// Watched properties: which reflected property of which class the trace follows, and how a value
// reads in the trace.

#include "engine/object/Class.h"

#include <string>
#include <string_view>
#include <vector>

class FJsonLine;

struct FWatchSpec
{
    UClass* Class = nullptr;
    FProperty* Property = nullptr;
};

/// The principal's Start, Goal, TempGoal, ShortestPath, SeesPlayer, ShouldStun and Idle, and the
/// player's ShouldThrow and IsActionHeld.
std::vector<FWatchSpec> GetDefaultWatches();

/// "CLASS.PROPERTY": CLASS is a registered class name ("PrincipalCharacter", "BP_Principal_C") or a
/// content class's object path. False with the reason when either is unknown.
bool ParseWatch(const std::string& Text, FWatchSpec& Out, std::string& OutError);

/// Names an object in the trace: an actor by its level name, anything else by its own name. The name
/// is kept by whoever names (Context), for as long as the object lives.
struct FObjectNamer
{
    std::string_view (*Name)(const void* Context, const UObject* Object);
    const void* Context;

    std::string_view operator()(const UObject* Object) const { return Name(Context, Object); }
};

/// Writes the value of Property stored at Value: numbers, booleans, names or null for references, [X,
/// Y, Z] for vectors, [pitch, yaw, roll] for rotators, arrays as arrays.
void WritePropertyValue(FJsonLine& Line, const FProperty& Property, const void* Value,
                        const FObjectNamer& Namer);
