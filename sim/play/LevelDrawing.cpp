#include "sim/play/LevelDrawing.h"

#include "sim/play/GameQueries.h"

#include "engine/world/Actor.h"
#include "engine/world/ShapeComponents.h"
#include "sim/spawn/LevelSpawn.h"

#include <fmt/format.h>

#include <algorithm>
#include <iterator>
#include <map>
#include <set>
#include <utility>

namespace
{
/// Drawn radius of a waypoint. [cm]
constexpr float WaypointRadius = 18.0f;
/// Space around everything drawn. [cm]
constexpr float Margin = 150.0f;
/// Pixels per centimetre of the image's nominal size, and its limits. [px]
constexpr float PixelsPerCm = 0.35f;
constexpr float MinPixels = 480.0f;
constexpr float MaxPixels = 2400.0f;

const char* const PrincipalColors[] = {"#c0392b", "#8e44ad", "#d35400", "#16a085", "#7f8c8d", "#2c3e50"};

struct FBounds
{
    float MinX = 0.0f, MinY = 0.0f, MaxX = 0.0f, MaxY = 0.0f;
    bool bEmpty = true;

    void Add(float X, float Y)
    {
        if (!FMath::IsFinite(X) || !FMath::IsFinite(Y))
        {
            return;
        }
        MinX = bEmpty ? X : std::min(MinX, X);
        MinY = bEmpty ? Y : std::min(MinY, Y);
        MaxX = bEmpty ? X : std::max(MaxX, X);
        MaxY = bEmpty ? Y : std::max(MaxY, Y);
        bEmpty = false;
    }
};

/// A finite number with one decimal; anything else draws at 0 rather than breaking the file.
std::string Num(float Value)
{
    if (!FMath::IsFinite(Value))
    {
        Value = 0.0f;
    }
    std::string Text = fmt::format("{:.1f}", Value);
    return Text == "-0.0" ? "0.0" : Text;
}

std::string Escape(const std::string& Text)
{
    std::string Out;
    for (const char C : Text)
    {
        switch (C)
        {
        case '<':
            Out += "&lt;";
            break;
        case '>':
            Out += "&gt;";
            break;
        case '&':
            Out += "&amp;";
            break;
        case '"':
            Out += "&quot;";
            break;
        default:
            Out += C;
        }
    }
    return Out;
}

struct FWaypoint
{
    const AActor* Actor;
    std::string Name;
    FVector Location;
    std::vector<const AActor*> Links;
};

struct FBox
{
    FVector Center;
    FVector Extent;
    std::string Name;
};

struct FScene
{
    std::vector<FWaypoint> Waypoints;
    std::vector<FBox> Boxes;
    /// Spheres and markers of the other placed actors: location, radius (0 for a marker), name.
    std::vector<std::pair<FVector, std::pair<float, std::string>>> Others;
    FBounds Bounds;
};

std::vector<const AActor*> ReadLinks(const AActor& Waypoint)
{
    std::vector<const AActor*> Links;
    FProperty* Property = Waypoint.GetClass()->FindPropertyByName("NearbyNodes");
    if (!Property || Property->Kind != EPropertyKind::Array || Property->Inner->Kind != EPropertyKind::Object)
    {
        return Links;
    }
    void* Array = Property->ContainerPtrToValuePtr(const_cast<AActor*>(&Waypoint));
    for (int32 Index = 0; Index < Property->ArrayNum(Array); ++Index)
    {
        Links.push_back(static_cast<const AActor*>(
            Property->Inner->GetObjectValue(Property->ArrayElement(Array, Index))));
    }
    return Links;
}

FScene GatherScene(const FSpawnedLevel& Level)
{
    FScene Scene;
    for (const auto& [Name, Actor] : Level.ActorsByName)
    {
        const FVector Location = Actor->GetActorLocation();
        if (PlayQueries::IsPrincipal(*Actor) || PlayQueries::IsPlayerCharacter(*Actor))
        {
            continue;
        }
        if (PlayQueries::IsWaypoint(*Actor))
        {
            Scene.Waypoints.push_back({Actor, Name, Location, ReadLinks(*Actor)});
            Scene.Bounds.Add(Location.X, Location.Y);
        }
        else if (const auto* Box = Cast<UBoxComponent>(Actor->GetRootComponent()))
        {
            const FVector Extent = Box->GetScaledBoxExtent();
            Scene.Boxes.push_back({Location, Extent, Name});
            Scene.Bounds.Add(Location.X - Extent.X, Location.Y - Extent.Y);
            Scene.Bounds.Add(Location.X + Extent.X, Location.Y + Extent.Y);
        }
        else
        {
            const auto* Sphere = Cast<USphereComponent>(Actor->GetRootComponent());
            Scene.Others.push_back({Location, {Sphere ? Sphere->GetScaledSphereRadius() : 0.0f, Name}});
            Scene.Bounds.Add(Location.X, Location.Y);
        }
    }
    // Floors first, then walls by height, so that a wall is never hidden under the floor it stands on.
    std::sort(Scene.Boxes.begin(), Scene.Boxes.end(),
              [](const FBox& A, const FBox& B)
              {
                  const float TopA = A.Center.Z + A.Extent.Z, TopB = B.Center.Z + B.Extent.Z;
                  return TopA != TopB ? TopA < TopB : A.Name < B.Name;
              });
    std::sort(Scene.Waypoints.begin(), Scene.Waypoints.end(),
              [](const FWaypoint& A, const FWaypoint& B) { return A.Name < B.Name; });
    return Scene;
}

bool IsFloor(const FBox& Box)
{
    return Box.Extent.Z < Box.Extent.X && Box.Extent.Z < Box.Extent.Y;
}

void DrawBoxes(std::string& Svg, const FScene& Scene)
{
    Svg += "<g id=\"boxes\">\n";
    for (const FBox& Box : Scene.Boxes)
    {
        const bool bFloor = IsFloor(Box);
        fmt::format_to(std::back_inserter(Svg),
                       "<rect x=\"{}\" y=\"{}\" width=\"{}\" height=\"{}\" fill=\"{}\" "
                       "stroke=\"{}\"><title>{}</title></rect>\n",
                       Num(Box.Center.X - Box.Extent.X), Num(Box.Center.Y - Box.Extent.Y),
                       Num(2.0f * Box.Extent.X), Num(2.0f * Box.Extent.Y), bFloor ? "#f4f1e8" : "#5d6d7e",
                       bFloor ? "#d8d2c0" : "#34495e", Escape(Box.Name));
    }
    Svg += "</g>\n";
}

void DrawLinks(std::string& Svg, const FScene& Scene)
{
    std::set<std::pair<const AActor*, const AActor*>> Edges;
    std::map<const AActor*, const FWaypoint*> ByActor;
    for (const FWaypoint& Waypoint : Scene.Waypoints)
    {
        ByActor[Waypoint.Actor] = &Waypoint;
        for (const AActor* Link : Waypoint.Links)
        {
            Edges.insert({Waypoint.Actor, Link});
        }
    }
    std::set<std::pair<const AActor*, const AActor*>> Drawn;
    Svg += "<g id=\"links\" stroke=\"#7b8a8b\" stroke-width=\"4\">\n";
    for (const FWaypoint& From : Scene.Waypoints)
    {
        for (const AActor* Link : From.Links)
        {
            const auto ToIt = ByActor.find(Link);
            if (ToIt == ByActor.end() || !Drawn.insert({From.Actor, Link}).second)
            {
                continue;
            }
            const FWaypoint& To = *ToIt->second;
            const bool bBack = Edges.count({To.Actor, From.Actor}) != 0;
            // A two-way link is one plain line, drawn from the end whose name sorts first.
            if (bBack && (To.Name < From.Name || To.Actor == From.Actor))
            {
                continue;
            }
            const FVector Delta = To.Location - From.Location;
            const float Length = Delta.Size2D();
            // Arrows stop short of the waypoint's circle so that their heads show.
            const float Trim = Length > 3.0f * WaypointRadius ? WaypointRadius * 1.2f / Length : 0.0f;
            const FVector A = From.Location + Delta * (bBack ? 0.0f : Trim);
            const FVector B = To.Location - Delta * (bBack ? 0.0f : Trim);
            fmt::format_to(std::back_inserter(Svg), "<line x1=\"{}\" y1=\"{}\" x2=\"{}\" y2=\"{}\"{}/>\n",
                           Num(A.X), Num(A.Y), Num(B.X), Num(B.Y),
                           bBack ? "" : " marker-end=\"url(#arrow)\"");
        }
    }
    Svg += "</g>\n";
}

void DrawWaypoints(std::string& Svg, const FScene& Scene)
{
    Svg += "<g id=\"waypoints\" font-size=\"30\" font-family=\"sans-serif\">\n";
    for (const FWaypoint& Waypoint : Scene.Waypoints)
    {
        fmt::format_to(
            std::back_inserter(Svg),
            "<circle cx=\"{}\" cy=\"{}\" r=\"{}\" fill=\"#f1c40f\" stroke=\"#7d6608\" stroke-width=\"3\"/>"
            "<text x=\"{}\" y=\"{}\" fill=\"#4d3d00\">{}</text>\n",
            Num(Waypoint.Location.X), Num(Waypoint.Location.Y), Num(WaypointRadius),
            Num(Waypoint.Location.X + WaypointRadius + 4.0f), Num(Waypoint.Location.Y - WaypointRadius),
            Escape(Waypoint.Name));
    }
    for (const auto& [Location, Shape] : Scene.Others)
    {
        const float Radius = Shape.first > 0.0f ? Shape.first : 12.0f;
        fmt::format_to(
            std::back_inserter(Svg),
            "<circle cx=\"{}\" cy=\"{}\" r=\"{}\" fill=\"{}\" fill-opacity=\"0.6\" stroke=\"#555\"/>"
            "<text x=\"{}\" y=\"{}\" fill=\"#333\">{}</text>\n",
            Num(Location.X), Num(Location.Y), Num(Radius), Shape.first > 0.0f ? "#aed6f1" : "#bbb",
            Num(Location.X + Radius + 4.0f), Num(Location.Y + 10.0f), Escape(Shape.second));
    }
    Svg += "</g>\n";
}

const char* TrackColor(const FPlayTrack& Track, int32 PrincipalIndex)
{
    switch (Track.Kind)
    {
    case FPlayTrack::EKind::Principal:
        return PrincipalColors[PrincipalIndex % std::size(PrincipalColors)];
    case FPlayTrack::EKind::Player:
        return "#2471a3";
    case FPlayTrack::EKind::Bomb:
        return "#27ae60";
    case FPlayTrack::EKind::Pawn:
        break;
    }
    return "#555";
}

void DrawTracks(std::string& Svg, const FPlayRecord& Record)
{
    Svg += "<g id=\"tracks\" fill=\"none\" font-size=\"30\" font-family=\"sans-serif\">\n";
    int32 PrincipalIndex = 0;
    for (const FPlayTrack& Track : Record.Tracks)
    {
        const char* Color = TrackColor(Track, PrincipalIndex);
        PrincipalIndex += Track.Kind == FPlayTrack::EKind::Principal ? 1 : 0;
        const bool bBomb = Track.Kind == FPlayTrack::EKind::Bomb;
        Svg += fmt::format("<polyline stroke=\"{}\" stroke-width=\"{}\"{} points=\"", Color, bBomb ? 4 : 7,
                           bBomb ? " stroke-dasharray=\"12 8\"" : " stroke-opacity=\"0.8\"");
        for (size_t Index = 0; Index < Track.Points.size(); ++Index)
        {
            fmt::format_to(std::back_inserter(Svg), "{}{},{}", Index ? " " : "", Num(Track.Points[Index].X),
                           Num(Track.Points[Index].Y));
        }
        fmt::format_to(std::back_inserter(Svg), "\"><title>{}</title></polyline>\n", Escape(Track.Name));
        if (!bBomb && !Track.Points.empty())
        {
            const FVector& Start = Track.Points.front();
            fmt::format_to(std::back_inserter(Svg),
                           "<circle cx=\"{}\" cy=\"{}\" r=\"22\" fill=\"{}\"/><text x=\"{}\" y=\"{}\" "
                           "fill=\"{}\">{}</text>\n",
                           Num(Start.X), Num(Start.Y), Color, Num(Start.X - 20.0f), Num(Start.Y + 55.0f),
                           Color, Escape(Track.Name));
        }
    }
    Svg += "</g>\n";
}

void DrawMarks(std::string& Svg, const FPlayRecord& Record)
{
    Svg += "<g id=\"marks\" font-size=\"26\" font-family=\"sans-serif\">\n";
    for (const FPlayMark& Mark : Record.Marks)
    {
        const std::string X = Num(Mark.Location.X), Y = Num(Mark.Location.Y);
        // The trace's time of that frame: when it started.
        const float Seconds = static_cast<float>(Mark.Frame > 0 ? Mark.Frame - 1 : 0) * Record.Step;
        const std::string Label = Escape(fmt::format("{} {} {:.2f}s", Mark.Actor, Mark.Label, Seconds));
        switch (Mark.Kind)
        {
        case FPlayMark::EKind::State:
            fmt::format_to(
                std::back_inserter(Svg),
                "<rect x=\"{}\" y=\"{}\" width=\"36\" height=\"36\" transform=\"rotate(45 {} {})\" "
                "fill=\"#e74c3c\" stroke=\"#000\"/><text x=\"{}\" y=\"{}\">{}</text>\n",
                Num(Mark.Location.X - 18.0f), Num(Mark.Location.Y - 18.0f), X, Y,
                Num(Mark.Location.X + 30.0f), Num(Mark.Location.Y - 30.0f), Label);
            break;
        case FPlayMark::EKind::Stun:
            fmt::format_to(
                std::back_inserter(Svg),
                "<circle cx=\"{}\" cy=\"{}\" r=\"34\" fill=\"none\" stroke=\"#27ae60\" stroke-width=\"6\"/>"
                "<text x=\"{}\" y=\"{}\" fill=\"#1e8449\">{}</text>\n",
                X, Y, Num(Mark.Location.X + 40.0f), Num(Mark.Location.Y + 40.0f), Label);
            break;
        case FPlayMark::EKind::Burst:
            fmt::format_to(
                std::back_inserter(Svg),
                "<path d=\"M{},{} l24,24 m0,-24 l-24,24\" stroke=\"#1e8449\" stroke-width=\"5\"/>\n",
                Num(Mark.Location.X - 12.0f), Num(Mark.Location.Y - 12.0f));
            break;
        }
    }
    Svg += "</g>\n";
}
} // namespace

std::string DrawPlaySvg(const FSpawnedLevel& Level, const FPlayRecord& Record)
{
    FScene Scene = GatherScene(Level);
    for (const FPlayTrack& Track : Record.Tracks)
    {
        for (const FVector& Point : Track.Points)
        {
            Scene.Bounds.Add(Point.X, Point.Y);
        }
    }
    if (Scene.Bounds.bEmpty)
    {
        Scene.Bounds.Add(0.0f, 0.0f);
    }
    const float X = Scene.Bounds.MinX - Margin, Y = Scene.Bounds.MinY - Margin;
    const float Width = Scene.Bounds.MaxX - Scene.Bounds.MinX + 2.0f * Margin;
    const float Height = Scene.Bounds.MaxY - Scene.Bounds.MinY + 2.0f * Margin;
    const float Scale =
        FMath::Clamp(std::max(Width, Height) * PixelsPerCm, MinPixels, MaxPixels) / std::max(Width, Height);

    std::string Svg =
        fmt::format("<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"{} {} {} {}\" width=\"{}\" "
                    "height=\"{}\">\n",
                    Num(X), Num(Y), Num(Width), Num(Height), Num(Width * Scale), Num(Height * Scale));
    Svg += "<defs><marker id=\"arrow\" viewBox=\"0 0 10 10\" refX=\"9\" refY=\"5\" markerWidth=\"5\" "
           "markerHeight=\"5\" "
           "orient=\"auto\"><path d=\"M0,0 L10,5 L0,10 z\" fill=\"#7b8a8b\"/></marker></defs>\n";
    Svg += fmt::format("<rect x=\"{}\" y=\"{}\" width=\"{}\" height=\"{}\" fill=\"#ffffff\"/>\n", Num(X),
                       Num(Y), Num(Width), Num(Height));
    DrawBoxes(Svg, Scene);
    DrawLinks(Svg, Scene);
    DrawWaypoints(Svg, Scene);
    DrawTracks(Svg, Record);
    DrawMarks(Svg, Record);
    Svg += "</svg>\n";
    return Svg;
}
