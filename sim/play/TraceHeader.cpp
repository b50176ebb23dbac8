/*
 * Writes the trace's opening event as one JSON object: the run's timing, the watched properties
 * and the actors the level places. WriteTraceHeader walks the level description in file order,
 * finds the spawned actor by name, and lets the helpers add the keys that apply to it: its shape,
 * a waypoint's links, a principal's sight. The helpers write straight into the writer's open line,
 * so keys come out in call order and a helper with nothing to say leaves the line untouched.
 * Spawning has to be done first, since class, place and rotation are read from live actors.
 */
#include "sim/play/TraceHeader.h"

#include "sim/play/GameQueries.h"
#include "sim/play/TraceWriter.h"

#include "engine/world/Actor.h"
#include "engine/world/ShapeComponents.h"
#include "engine/world/StaticBoxActor.h"
#include "sim/content/ContentBehaviors.h"
#include "sim/spawn/ContentGraph.h"
#include "sim/spawn/LevelSpawn.h"

namespace
{
// Null when no content has this path; the first match wins. The pointer is into Level.Content, so
// it lasts only while that list is unchanged.
const FContentDesc* FindContent(const FLevelDesc& Level, const std::string& Path)
{
    for (const FContentDesc& Content : Level.Content)
    {
        if (Content.Path == Path)
        {
            return &Content;
        }
    }
    return nullptr;
}

/// How far the principal's content sees: the sight graph its class runs, with the settings it runs
/// with. False when the class runs no sight graph.
bool FindSightRange(const FLevelDesc& Level, const std::string& ClassPath, float& OutRange)
{
    const Content::FBehaviorInfo* Sight = Content::FindBehavior(Content::PrincipalSightBehavior);
    if (!Sight)
    {
        return false;
    }
    // Content described by the level decides on its own: once a description is found its answer
    // stands, even when that is no sight, and the built-in graph isn't asked.
    if (const FContentDesc* Content = FindContent(Level, ClassPath))
    {
        const FContentGraph Graph = ResolveContentGraph(Level, *Content);
        if (Graph.Behavior != Sight)
        {
            return false;
        }
        OutRange = Content::GetSetting(*Sight, Graph.Settings, "SightRange");
        return true;
    }
    // Without a description there are no settings to pass, so the range is looked up with an empty
    // object.
    if (Content::GetBuiltInGraph(ClassPath) == Content::PrincipalSightBehavior)
    {
        OutRange = Content::GetSetting(*Sight, nlohmann::json::object(), "SightRange");
        return true;
    }
    return false;
}

// Adds nothing when the class has no NearbyNodes property or it isn't an array of objects.
void WriteLinks(FJsonLine& Line, const AActor& Waypoint, const FSpawnedLevel& Spawned)
{
    FProperty* Property = Waypoint.GetClass()->FindPropertyByName("NearbyNodes");
    if (!Property || Property->Kind != EPropertyKind::Array || Property->Inner->Kind != EPropertyKind::Object)
    {
        return;
    }
    Line.Key("links").BeginArray();
    void* Array = Property->ContainerPtrToValuePtr(const_cast<AActor*>(&Waypoint));
    for (int32 Index = 0; Index < Property->ArrayNum(Array); ++Index)
    {
        const auto* Link =
            static_cast<const AActor*>(Property->Inner->GetObjectValue(Property->ArrayElement(Array, Index)));
        // A link that names no spawned actor still takes its place as null, so A, none, B comes
        // out as ["A",null,"B"] and the indexes match the property's.
        const auto It = Spawned.NamesByActor.find(Link);
        if (It == Spawned.NamesByActor.end())
        {
            Line.Null();
        }
        else
        {
            Line.String(It->second);
        }
    }
    Line.EndArray();
}

// The actor's own class is tested before its root component, and an actor with any other root gets
// no shape keys.
void WriteShape(FJsonLine& Line, const AActor& Actor)
{
    const USceneComponent* Root = Actor.GetRootComponent();
    if (const auto* Placed = Cast<AStaticBoxActor>(&Actor))
    {
        // The header is written before begin-play gives the box its extent.
        Line.Key("box").Vector(Placed->BoxExtent);
    }
    else if (const auto* Box = Cast<UBoxComponent>(Root))
    {
        Line.Key("box").Vector(Box->GetScaledBoxExtent());
    }
    else if (const auto* Capsule = Cast<UCapsuleComponent>(Root))
    {
        Line.Key("radius").Number(Capsule->GetScaledCapsuleRadius());
        Line.Key("halfHeight").Number(Capsule->GetScaledCapsuleHalfHeight());
    }
    else if (const auto* Sphere = Cast<USphereComponent>(Root))
    {
        Line.Key("radius").Number(Sphere->GetScaledSphereRadius());
    }
}

void WriteSight(FJsonLine& Line, const AActor& Actor, const FActorDesc& Desc, const FLevelDesc& Level)
{
    float Range = 0.0f;
    if (!PlayQueries::IsPrincipal(Actor) || !FindSightRange(Level, Desc.Class, Range))
    {
        return;
    }
    const FProperty* Angle = Actor.GetClass()->FindPropertyByName("SightAngle");
    Line.Key("sight").BeginObject();
    Line.Key("range").Number(Range);
    // The angle is left out when the class has no float SightAngle; the range then stands alone.
    if (Angle && Angle->Kind == EPropertyKind::Float)
    {
        Line.Key("angle").Number(*Angle->ContainerPtrToValuePtr<float>(const_cast<AActor*>(&Actor)));
    }
    Line.EndObject();
}
} // namespace

void WriteTraceHeader(FTraceWriter& Trace, const FLevelDesc& Level, const FSpawnedLevel& Spawned,
                      int64 Frames, float Step, int64 SampleEveryFrames,
                      const std::vector<FWatchSpec>& Watches)
{
    FJsonLine& Line = Trace.BeginHeader();
    Line.Key("version").Integer(TraceFormatVersion);
    Line.Key("level").String(Level.Name);
    Line.Key("file").String(Level.File);
    Line.Key("step").Number(Step);
    Line.Key("frames").Integer(Frames);
    Line.Key("sampleEvery").Integer(SampleEveryFrames);
    Line.Key("watches").BeginArray();
    for (const FWatchSpec& Watch : Watches)
    {
        Line.String(Watch.Class->GetName().ToStd() + "." + Watch.Property->Name.ToStd());
    }
    Line.EndArray();
    Line.Key("actors").BeginArray();
    for (const FActorDesc& Desc : Level.Actors)
    {
        const auto It = Spawned.ActorsByName.find(Desc.Name);
        // A placed actor that didn't spawn is left out, so the list may be shorter than
        // Level.Actors and an index in one is no index in the other.
        if (It == Spawned.ActorsByName.end() || !It->second)
        {
            continue;
        }
        const AActor& Actor = *It->second;
        const FRotator Rotation = Actor.GetActorRotation();
        Line.BeginObject();
        Line.Key("name").String(Desc.Name);
        Line.Key("class").String(Actor.GetClass()->GetName().ToStd());
        Line.Key("kind").String(PlayQueries::GetKindName(Actor));
        Line.Key("location").Vector(Actor.GetActorLocation());
        Line.Key("rotation").Vector(FVector(Rotation.Pitch, Rotation.Yaw, Rotation.Roll));
        WriteShape(Line, Actor);
        if (PlayQueries::IsWaypoint(Actor))
        {
            WriteLinks(Line, Actor, Spawned);
        }
        WriteSight(Line, Actor, Desc, Level);
        Line.EndObject();
    }
    Line.EndArray();
    Trace.EndHeader();
}
