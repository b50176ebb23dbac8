/*
 * Turns a spawned level and the record of its play into one SVG text whose units are world
 * centimetres. DrawPlaySvg first gathers the placed actors into a scene, gives each track a colour
 * and places the labels, since these together settle how large the page is. The drawing functions
 * then append one group each to a shared body, from the lowest layer to the highest, because SVG
 * paints later elements over earlier ones. The page's opening tag is built after the body, as its
 * height depends on the legend, and the legend depends on what was drawn.
 */
#include "sim/play/LevelDrawing.h"

#include "sim/play/DrawingLabels.h"
#include "sim/play/DrawingLegend.h"
#include "sim/play/GameQueries.h"
#include "sim/play/SvgText.h"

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
/// Drawn radii of the other markers. [cm]
constexpr float OtherRadius = 12.0f;
// Also the room kept free of labels around a track's start, so the circle drawn and the marker
// taken stay the same size.
constexpr float TrackStartRadius = 22.0f;
// Reach of the turned 36 cm square from its centre: half its diagonal, 18 * 1.414 = 25.5, rounded
// up. Change it together with the shape in DrawMarks.
constexpr float StateMarkRadius = 26.0f;
// The ring's radius of 34 plus half its stroke of 6.
constexpr float StunMarkRadius = 37.0f;
// Half the diagonal of the 24 cm cross: 12 * 1.414 = 17.
constexpr float BurstMarkRadius = 17.0f;
/// Font sizes of names and of the marks' notes. [cm]
constexpr float NameFont = 30.0f;
constexpr float NoteFont = 26.0f;
/// A box whose top stands at most this far above the ground is floor: a character steps onto it. [cm]
constexpr float StepHeight = 45.0f;
/// Space around everything drawn. [cm]
constexpr float Margin = 150.0f;
/// Pixels per cm of the image's nominal size, and its limits. [px]
constexpr float PixelsPerCm = 0.35f;
// The limits apply to the longer side of the page, legend included.
constexpr float MinPixels = 480.0f;
constexpr float MaxPixels = 2400.0f;

// Principals take these in turn by their order in the record; the legend shows the first as the
// sample for them all.
const char* const PrincipalColors[] = {"#c0392b", "#8e44ad", "#d35400", "#16a085", "#7f8c8d", "#2c3e50"};
const char* const FloorFill = "#f4f1e8";
const char* const ObstacleFill = "#5d6d7e";
const char* const WaypointFill = "#f1c40f";
const char* const LinkColor = "#7b8a8b";
const char* const PlayerColor = "#2471a3";
const char* const BombColor = "#27ae60";
const char* const StateMarkColor = "#e74c3c";
const char* const StunColor = "#1e8449";

// The rectangle around the points added so far, in world cm. The four numbers mean nothing while
// bEmpty is set.
struct FBounds
{
    float MinX = 0.0f, MinY = 0.0f, MaxX = 0.0f, MaxY = 0.0f;
    bool bEmpty = true;

    void Add(float X, float Y)
    {
        // A single NaN or infinity would spread into the viewBox and spoil the whole page, so such
        // a point is left out.
        if (!FMath::IsFinite(X) || !FMath::IsFinite(Y))
        {
            return;
        }
        // The first point replaces the zeros instead of being compared with them, otherwise the
        // world's origin would count as drawn. A first point at X 500 gives 500 to 500, not 0 to
        // 500.
        MinX = bEmpty ? X : std::min(MinX, X);
        MinY = bEmpty ? Y : std::min(MinY, Y);
        MaxX = bEmpty ? X : std::max(MaxX, X);
        MaxY = bEmpty ? Y : std::max(MaxY, Y);
        // Cleared last, because the four lines above still need to know whether this is the first
        // point.
        bEmpty = false;
    }
};

// A waypoint as drawn. The actor pointers here serve as identities for matching links to their
// ends; the drawing reads the copied name and location.
struct FWaypoint
{
    const AActor* Actor;
    std::string Name;
    FVector Location;
    std::vector<const AActor*> Links;
};

// A placed box, seen from above as an axis-aligned rectangle. Extent is half the size along each
// axis, so the drawn width is twice Extent.X.
struct FBox
{
    FVector Center;
    FVector Extent;
    std::string Name;
    // Holds its real value once GatherScene has seen every box, because the ground height may
    // depend on them all.
    bool bFloor = false;

    float Top() const { return Center.Z + Extent.Z; }
    FDrawRect Rect() const
    {
        return {Center.X - Extent.X, Center.Y - Extent.Y, Center.X + Extent.X, Center.Y + Extent.Y};
    }
};

// A placed actor that is neither waypoint, box, principal nor player character.
struct FOther
{
    FVector Location;
    /// 0 for an actor without a sphere: drawn as a small marker.
    float Radius;
    std::string Name;

    float DrawnRadius() const { return Radius > 0.0f ? Radius : OtherRadius; }
};

// What the level contributes to the drawing. GatherScene fills it; DrawPlaySvg then widens Bounds
// by the tracks and the labels.
struct FScene
{
    std::vector<FWaypoint> Waypoints;
    std::vector<FBox> Boxes;
    std::vector<FOther> Others;
    FBounds Bounds;
};

/// A label placed, with its colour.
struct FLabel
{
    // X and Y are where the text is written; Box is the room it takes, which DrawPlaySvg adds to
    // the bounds so that no label is cut off.
    FPlacedLabel Place;
    std::string Text;
    float Font;
    // Not owned: it points at a string literal or one of the colour constants above, which live as
    // long as the program.
    const char* Color;
};

/// The height characters walk at: the lowest waypoint, else the lowest feet of a placed character,
/// else the lowest top of a box.
float GroundHeight(const FSpawnedLevel& Level, const std::vector<FBox>& Boxes)
{
    // Separate flags are needed because 0 is a valid height and cannot stand for "none found".
    bool bWaypoint = false, bFeet = false;
    float Waypoints = 0.0f, Feet = 0.0f;
    for (const auto& [Name, Actor] : Level.ActorsByName)
    {
        const float Z = Actor->GetActorLocation().Z;
        if (PlayQueries::IsWaypoint(*Actor))
        {
            Waypoints = bWaypoint ? std::min(Waypoints, Z) : Z;
            bWaypoint = true;
        }
        else if (const auto* Capsule = Cast<UCapsuleComponent>(Actor->GetRootComponent()))
        {
            // An actor's location is taken as the capsule's middle, so its feet are half the
            // height lower: a capsule at Z 100 with a half height of 88 stands at 12.
            const float Bottom = Z - Capsule->GetScaledCapsuleHalfHeight();
            Feet = bFeet ? std::min(Feet, Bottom) : Bottom;
            bFeet = true;
        }
    }
    if (bWaypoint || bFeet)
    {
        // Waypoints win even when some character's feet are lower.
        return bWaypoint ? Waypoints : Feet;
    }
    // Starting from the first box's top rather than 0 keeps the result right when every top lies
    // above 0. A level without boxes gives 0.
    float Lowest = Boxes.empty() ? 0.0f : Boxes.front().Top();
    for (const FBox& Box : Boxes)
    {
        Lowest = std::min(Lowest, Box.Top());
    }
    return Lowest;
}

// Sorts the level's actors into waypoints, boxes and others, then tells floors from obstacles and
// puts boxes and waypoints in drawing order.
FScene GatherScene(const FSpawnedLevel& Level)
{
    FScene Scene;
    for (const auto& [Name, Actor] : Level.ActorsByName)
    {
        const FVector Location = Actor->GetActorLocation();
        // These move, so they appear through their tracks in the record and not at the place they
        // were spawned.
        if (PlayQueries::IsPrincipal(*Actor) || PlayQueries::IsPlayerCharacter(*Actor))
        {
            continue;
        }
        // Tested before the root component, so a waypoint is drawn as one whatever its root is.
        if (PlayQueries::IsWaypoint(*Actor))
        {
            Scene.Waypoints.push_back({Actor, Name, Location, PlayQueries::GetWaypointLinks(*Actor)});
            // The centre is enough: the circle's 18 cm radius fits well inside Margin.
            Scene.Bounds.Add(Location.X, Location.Y);
        }
        else if (const auto* Box = Cast<UBoxComponent>(Actor->GetRootComponent()))
        {
            const FVector Extent = Box->GetScaledBoxExtent();
            Scene.Boxes.push_back({Location, Extent, Name});
            Scene.Bounds.Add(Location.X - Extent.X, Location.Y - Extent.Y);
            // Two opposite corners cover the whole rectangle.
            Scene.Bounds.Add(Location.X + Extent.X, Location.Y + Extent.Y);
        }
        else
        {
            const auto* Sphere = Cast<USphereComponent>(Actor->GetRootComponent());
            // An actor whose root is not a sphere gets radius 0, which DrawnRadius turns into the
            // small marker and DrawWaypoints into grey.
            Scene.Others.push_back({Location, Sphere ? Sphere->GetScaledSphereRadius() : 0.0f, Name});
            Scene.Bounds.Add(Location.X, Location.Y);
        }
    }
    // Whatever rises above the ground by more than a step stands in the way, however wide it is.
    const float Ground = GroundHeight(Level, Scene.Boxes);
    for (FBox& Box : Scene.Boxes)
    {
        // With the ground at 20, a box whose top is at 60 is floor (60 <= 65) and one at 70 is an
        // obstacle. This has to be settled before the sort below, which reads bFloor.
        Box.bFloor = Box.Top() <= Ground + StepHeight;
    }
    // Floors first, then obstacles by height, so that one is never hidden under the floor it stands on.
    std::sort(Scene.Boxes.begin(), Scene.Boxes.end(),
              [](const FBox& A, const FBox& B)
              {
                  if (A.bFloor != B.bFloor)
                  {
                      return A.bFloor;
                  }
                  // The name breaks ties between equal tops, so the order, and with it the output,
                  // does not hang on the sort.
                  return A.Top() != B.Top() ? A.Top() < B.Top() : A.Name < B.Name;
              });
    // Name order fixes the order of links, circles and labels, and so which waypoint's label gets
    // to choose its place first.
    std::sort(Scene.Waypoints.begin(), Scene.Waypoints.end(),
              [](const FWaypoint& A, const FWaypoint& B) { return A.Name < B.Name; });
    return Scene;
}

// Relies on the order GatherScene left: a box later in the list is painted over an earlier one.
void DrawBoxes(std::string& Svg, const FScene& Scene)
{
    Svg += "<g id=\"boxes\">\n";
    for (const FBox& Box : Scene.Boxes)
    {
        fmt::format_to(std::back_inserter(Svg),
                       "<rect x=\"{}\" y=\"{}\" width=\"{}\" height=\"{}\" fill=\"{}\" "
                       "stroke=\"{}\"><title>{}</title></rect>\n",
                       SvgNum(Box.Center.X - Box.Extent.X), SvgNum(Box.Center.Y - Box.Extent.Y),
                       SvgNum(2.0f * Box.Extent.X), SvgNum(2.0f * Box.Extent.Y),
                       Box.bFloor ? FloorFill : ObstacleFill, Box.bFloor ? "#d8d2c0" : "#34495e",
                       SvgEscape(Box.Name));
    }
    Svg += "</g>\n";
}

/// Draws the links; says whether any was one-way and any two-way.
void DrawLinks(std::string& Svg, const FScene& Scene, bool& bOutOneWay, bool& bOutTwoWay)
{
    // Edges holds every link before any is drawn, so that the loop below can tell at once whether
    // a link has its opposite. The sets and the map are ordered by address, but they are just
    // looked up and never walked, so addresses do not affect the output.
    std::set<std::pair<const AActor*, const AActor*>> Edges;
    std::map<const AActor*, const FWaypoint*> ByActor;
    for (const FWaypoint& Waypoint : Scene.Waypoints)
    {
        // Points into Scene.Waypoints, which must not change while this map is in use.
        ByActor[Waypoint.Actor] = &Waypoint;
        for (const AActor* Link : Waypoint.Links)
        {
            Edges.insert({Waypoint.Actor, Link});
        }
    }
    std::set<std::pair<const AActor*, const AActor*>> Drawn;
    Svg += fmt::format("<g id=\"links\" stroke=\"{}\" stroke-width=\"4\">\n", LinkColor);
    for (const FWaypoint& From : Scene.Waypoints)
    {
        for (const AActor* Link : From.Links)
        {
            const auto ToIt = ByActor.find(Link);
            // Skips a link to something that is not a gathered waypoint, null included, and the
            // second of two equal links in the same direction.
            if (ToIt == ByActor.end() || !Drawn.insert({From.Actor, Link}).second)
            {
                continue;
            }
            const FWaypoint& To = *ToIt->second;
            // For links A to B and B to A, both passes find bBack true. A's pass draws the line,
            // B's is skipped by the name test below. A waypoint that links to itself is its own
            // opposite and is not drawn.
            const bool bBack = Edges.count({To.Actor, From.Actor}) != 0;
            // A two-way link is one plain line, drawn from the end whose name sorts first.
            if (bBack && (To.Name < From.Name || To.Actor == From.Actor))
            {
                continue;
            }
            (bBack ? bOutTwoWay : bOutOneWay) = true;
            const FVector Delta = To.Location - From.Location;
            // Measured in the plane of the drawing, so a difference in height does not shorten the
            // trim.
            const float Length = Delta.Size2D();
            // Arrows stop short of the waypoint's circle so that their heads show.
            const float Trim = Length > 3.0f * WaypointRadius ? WaypointRadius * 1.2f / Length : 0.0f;
            // At a length of 200, Trim is 18 * 1.2 / 200 = 0.108, which takes 21.6 cm off each
            // end. Links of 54 cm or less are not trimmed, which keeps the ends from crossing and
            // avoids dividing by zero when two waypoints share a spot.
            const FVector A = From.Location + Delta * (bBack ? 0.0f : Trim);
            const FVector B = To.Location - Delta * (bBack ? 0.0f : Trim);
            fmt::format_to(std::back_inserter(Svg), "<line x1=\"{}\" y1=\"{}\" x2=\"{}\" y2=\"{}\"{}/>\n",
                           SvgNum(A.X), SvgNum(A.Y), SvgNum(B.X), SvgNum(B.Y),
                           bBack ? "" : " marker-end=\"url(#arrow)\"");
        }
    }
    Svg += "</g>\n";
}

// Draws the other actors into the same group, over the waypoints.
void DrawWaypoints(std::string& Svg, const FScene& Scene)
{
    Svg += "<g id=\"waypoints\">\n";
    for (const FWaypoint& Waypoint : Scene.Waypoints)
    {
        fmt::format_to(std::back_inserter(Svg),
                       "<circle cx=\"{}\" cy=\"{}\" r=\"{}\" fill=\"{}\" stroke=\"#7d6608\" "
                       "stroke-width=\"3\"><title>{}</title></circle>\n",
                       SvgNum(Waypoint.Location.X), SvgNum(Waypoint.Location.Y), SvgNum(WaypointRadius),
                       WaypointFill, SvgEscape(Waypoint.Name));
    }
    for (const FOther& Other : Scene.Others)
    {
        fmt::format_to(std::back_inserter(Svg),
                       "<circle cx=\"{}\" cy=\"{}\" r=\"{}\" fill=\"{}\" fill-opacity=\"0.6\" "
                       "stroke=\"#555\"><title>{}</title></circle>\n",
                       SvgNum(Other.Location.X), SvgNum(Other.Location.Y), SvgNum(Other.DrawnRadius()),
                       Other.Radius > 0.0f ? "#aed6f1" : "#bbb", SvgEscape(Other.Name));
    }
    Svg += "</g>\n";
}

// PrincipalIndex counts principals, not tracks, and matters for that kind alone. A pawn falls
// through to the grey at the end.
const char* TrackColor(const FPlayTrack& Track, int32 PrincipalIndex)
{
    switch (Track.Kind)
    {
    case FPlayTrack::EKind::Principal:
        // Wraps around after the six colours: the principal with index 7 gets the colour at 7 % 6
        // = 1.
        return PrincipalColors[PrincipalIndex % std::size(PrincipalColors)];
    case FPlayTrack::EKind::Player:
        return PlayerColor;
    case FPlayTrack::EKind::Bomb:
        return BombColor;
    case FPlayTrack::EKind::Pawn:
        break;
    }
    return "#555";
}

/// The colour of each track, in the record's order.
std::vector<const char*> TrackColors(const FPlayRecord& Record)
{
    std::vector<const char*> Colors;
    int32 PrincipalIndex = 0;
    for (const FPlayTrack& Track : Record.Tracks)
    {
        Colors.push_back(TrackColor(Track, PrincipalIndex));
        // Advances after a principal's track alone, so a player's or bomb's track in between does
        // not shift the colours of later principals.
        PrincipalIndex += Track.Kind == FPlayTrack::EKind::Principal ? 1 : 0;
    }
    return Colors;
}

// Guards each use of Points.front(), here and in PlaceLabels: a track without points has no start.
// Bombs get neither a start circle nor a name label.
bool HasStart(const FPlayTrack& Track)
{
    return Track.Kind != FPlayTrack::EKind::Bomb && !Track.Points.empty();
}

// Colors must come from TrackColors for the same record, as both are read by the same index.
void DrawTracks(std::string& Svg, const FPlayRecord& Record, const std::vector<const char*>& Colors)
{
    Svg += "<g id=\"tracks\" fill=\"none\">\n";
    for (size_t Index = 0; Index < Record.Tracks.size(); ++Index)
    {
        const FPlayTrack& Track = Record.Tracks[Index];
        const bool bBomb = Track.Kind == FPlayTrack::EKind::Bomb;
        Svg += fmt::format("<polyline stroke=\"{}\" stroke-width=\"{}\"{} points=\"", Colors[Index],
                           bBomb ? 4 : 7, bBomb ? " stroke-dasharray=\"12 8\"" : " stroke-opacity=\"0.8\"");
        for (size_t Point = 0; Point < Track.Points.size(); ++Point)
        {
            // The space goes before every point but the first, giving "x,y x,y" without one at the
            // end.
            fmt::format_to(std::back_inserter(Svg), "{}{},{}", Point ? " " : "",
                           SvgNum(Track.Points[Point].X), SvgNum(Track.Points[Point].Y));
        }
        fmt::format_to(std::back_inserter(Svg), "\"><title>{}</title></polyline>\n", SvgEscape(Track.Name));
        if (HasStart(Track))
        {
            fmt::format_to(std::back_inserter(Svg), "<circle cx=\"{}\" cy=\"{}\" r=\"{}\" fill=\"{}\"/>\n",
                           SvgNum(Track.Points.front().X), SvgNum(Track.Points.front().Y),
                           SvgNum(TrackStartRadius), Colors[Index]);
        }
    }
    Svg += "</g>\n";
}

// How far a mark reaches from its centre, for keeping labels clear of it. The shapes in DrawMarks
// have their sizes written out, so a change there needs one here.
float MarkRadius(const FPlayMark& Mark)
{
    switch (Mark.Kind)
    {
    case FPlayMark::EKind::State:
        return StateMarkRadius;
    case FPlayMark::EKind::Stun:
        return StunMarkRadius;
    case FPlayMark::EKind::Burst:
        break;
    }
    return BurstMarkRadius;
}

void DrawMarks(std::string& Svg, const FPlayRecord& Record)
{
    Svg += "<g id=\"marks\">\n";
    for (const FPlayMark& Mark : Record.Marks)
    {
        // Formatted once, as the centre is both the ring's centre and the point the square turns
        // about.
        const std::string X = SvgNum(Mark.Location.X), Y = SvgNum(Mark.Location.Y);
        switch (Mark.Kind)
        {
        case FPlayMark::EKind::State:
            // The square starts 18 cm up and left of the mark and is turned by 45 degrees about
            // its centre, which makes a diamond.
            fmt::format_to(
                std::back_inserter(Svg),
                "<rect x=\"{}\" y=\"{}\" width=\"36\" height=\"36\" transform=\"rotate(45 {} {})\" "
                "fill=\"{}\" stroke=\"#000\"/>\n",
                SvgNum(Mark.Location.X - 18.0f), SvgNum(Mark.Location.Y - 18.0f), X, Y, StateMarkColor);
            break;
        case FPlayMark::EKind::Stun:
            fmt::format_to(
                std::back_inserter(Svg),
                "<circle cx=\"{}\" cy=\"{}\" r=\"34\" fill=\"none\" stroke=\"{}\" stroke-width=\"6\"/>\n", X,
                Y, BombColor);
            break;
        case FPlayMark::EKind::Burst:
            // For a mark at (100, 100) the pen goes from (88, 88) to (112, 112), jumps up to (112,
            // 88) and draws to (88, 112): a cross around the mark.
            fmt::format_to(std::back_inserter(Svg),
                           "<path d=\"M{},{} l24,24 m0,-24 l-24,24\" stroke=\"{}\" stroke-width=\"5\"/>\n",
                           SvgNum(Mark.Location.X - 12.0f), SvgNum(Mark.Location.Y - 12.0f), StunColor);
            break;
        }
    }
    Svg += "</g>\n";
}

/// Every name and note, placed away from the markers, from each other and, where there is room, from
/// the obstacles: first the markers are taken, then the labels placed in the order they are drawn.
std::vector<FLabel> PlaceLabels(const FScene& Scene, const FPlayRecord& Record,
                                const std::vector<const char*>& Colors)
{
    FLabelPlacer Placer;
    for (const FBox& Box : Scene.Boxes)
    {
        // Floors are not reported, so names may lie on them.
        if (!Box.bFloor)
        {
            Placer.AddObstacle(Box.Rect());
        }
    }
    for (const FWaypoint& Waypoint : Scene.Waypoints)
    {
        Placer.AddMarker(Waypoint.Location.X, Waypoint.Location.Y, WaypointRadius);
    }
    for (const FOther& Other : Scene.Others)
    {
        Placer.AddMarker(Other.Location.X, Other.Location.Y, Other.DrawnRadius());
    }
    for (const FPlayTrack& Track : Record.Tracks)
    {
        if (HasStart(Track))
        {
            Placer.AddMarker(Track.Points.front().X, Track.Points.front().Y, TrackStartRadius);
        }
    }
    for (const FPlayMark& Mark : Record.Marks)
    {
        // Bursts are taken here too: they get no note of their own, but other labels should keep
        // off them.
        Placer.AddMarker(Mark.Location.X, Mark.Location.Y, MarkRadius(Mark));
    }

    std::vector<FLabel> Labels;
    // Each call places its label at once, so the order of the loops below decides who chooses
    // first: waypoints, other actors, track names, then the marks' notes.
    auto Add = [&](const std::string& Text, float Font, const FVector& At, float Radius, const char* Color) {
        Labels.push_back({Placer.Place(Text, Font, At.X, At.Y, Radius), Text, Font, Color});
    };
    for (const FWaypoint& Waypoint : Scene.Waypoints)
    {
        Add(Waypoint.Name, NameFont, Waypoint.Location, WaypointRadius, "#4d3d00");
    }
    for (const FOther& Other : Scene.Others)
    {
        Add(Other.Name, NameFont, Other.Location, Other.DrawnRadius(), "#333");
    }
    for (size_t Index = 0; Index < Record.Tracks.size(); ++Index)
    {
        const FPlayTrack& Track = Record.Tracks[Index];
        if (HasStart(Track))
        {
            Add(Track.Name, NameFont, Track.Points.front(), TrackStartRadius, Colors[Index]);
        }
    }
    for (const FPlayMark& Mark : Record.Marks)
    {
        if (Mark.Kind == FPlayMark::EKind::Burst)
        {
            continue;
        }
        // The trace's time of that frame: when it started.
        const float Seconds = static_cast<float>(Mark.Frame > 0 ? Mark.Frame - 1 : 0) * Record.Step;
        // Frames count from 1 here: at a step of 0.02, frame 61 reads 60 * 0.02 = 1.20s. Frame 0
        // is held at 0.00s instead of going negative.
        Add(fmt::format("{} {} {:.2f}s", Mark.Actor, Mark.Label, Seconds), NoteFont, Mark.Location,
            MarkRadius(Mark), Mark.Kind == FPlayMark::EKind::Stun ? StunColor : "#000");
    }
    return Labels;
}

// Writes the text where PlaceLabels put it; nothing is moved here, since the page's bounds already
// rest on those places.
void DrawLabels(std::string& Svg, const std::vector<FLabel>& Labels)
{
    // A white outline under each letter keeps the text readable over lines and walls.
    Svg += "<g id=\"labels\" font-family=\"sans-serif\" stroke=\"#fff\" stroke-width=\"5\" "
           "stroke-linejoin=\"round\" paint-order=\"stroke\">\n";
    for (const FLabel& Label : Labels)
    {
        fmt::format_to(std::back_inserter(Svg),
                       "<text x=\"{}\" y=\"{}\" font-size=\"{}\" fill=\"{}\">{}</text>\n",
                       SvgNum(Label.Place.X), SvgNum(Label.Place.Y), SvgNum(Label.Font), Label.Color,
                       SvgEscape(Label.Text));
    }
    Svg += "</g>\n";
}

/// What the legend explains: only what the drawing shows.
std::vector<FLegendItem> LegendItems(const FScene& Scene, const FPlayRecord& Record, bool bOneWay,
                                     bool bTwoWay)
{
    using ESymbol = FLegendItem::ESymbol;
    // Called with true it looks for a floor, with false for an obstacle.
    const auto AnyBox = [&Scene](bool bFloor)
    {
        return std::any_of(Scene.Boxes.begin(), Scene.Boxes.end(),
                           [bFloor](const FBox& B) { return B.bFloor == bFloor; });
    };
    const auto AnyTrack = [&Record](FPlayTrack::EKind Kind)
    {
        return std::any_of(Record.Tracks.begin(), Record.Tracks.end(),
                           [Kind](const FPlayTrack& T) { return T.Kind == Kind; });
    };
    const auto AnyMark = [&Record](FPlayMark::EKind Kind)
    {
        return std::any_of(Record.Marks.begin(), Record.Marks.end(),
                           [Kind](const FPlayMark& M) { return M.Kind == Kind; });
    };
    // The rows appear in this order. The colours and symbols must match what the drawing functions
    // use, or the legend explains something else than the picture shows.
    const std::pair<bool, FLegendItem> Candidates[] = {
        {AnyBox(true), {ESymbol::Floor, FloorFill, "floor"}},
        {AnyBox(false), {ESymbol::Obstacle, ObstacleFill, "wall or obstacle"}},
        {!Scene.Waypoints.empty(), {ESymbol::Waypoint, WaypointFill, "waypoint"}},
        {bTwoWay, {ESymbol::TwoWayLink, LinkColor, "two-way link"}},
        {bOneWay, {ESymbol::OneWayLink, LinkColor, "one-way link"}},
        {AnyTrack(FPlayTrack::EKind::Principal), {ESymbol::Path, PrincipalColors[0], "a principal's way"}},
        {AnyTrack(FPlayTrack::EKind::Player), {ESymbol::Path, PlayerColor, "the player's way"}},
        {AnyTrack(FPlayTrack::EKind::Bomb), {ESymbol::DashedPath, BombColor, "a bomb's flight"}},
        {AnyMark(FPlayMark::EKind::State), {ESymbol::StateMark, StateMarkColor, "state changed"}},
        {AnyMark(FPlayMark::EKind::Stun), {ESymbol::StunMark, BombColor, "stunned"}},
        {AnyMark(FPlayMark::EKind::Burst), {ESymbol::BurstMark, StunColor, "bomb burst"}},
    };
    std::vector<FLegendItem> Items;
    for (const auto& [bShown, Item] : Candidates)
    {
        if (bShown)
        {
            Items.push_back(Item);
        }
    }
    return Items;
}
} // namespace

// Needs a Level whose actors are still alive, as their locations and components are read here. The
// result is the complete SVG text.
std::string DrawPlaySvg(const FSpawnedLevel& Level, const FPlayRecord& Record)
{
    FScene Scene = GatherScene(Level);
    for (const FPlayTrack& Track : Record.Tracks)
    {
        for (const FVector& Point : Track.Points)
        {
            // Tracks may leave the area of the placed actors, a bomb thrown over a wall for
            // example, and must still fit on the page.
            Scene.Bounds.Add(Point.X, Point.Y);
        }
    }
    const std::vector<const char*> Colors = TrackColors(Record);
    // Placed before the page is measured, because a label may stick out beyond everything else.
    const std::vector<FLabel> Labels = PlaceLabels(Scene, Record, Colors);
    for (const FLabel& Label : Labels)
    {
        Scene.Bounds.Add(Label.Place.Box.MinX, Label.Place.Box.MinY);
        Scene.Bounds.Add(Label.Place.Box.MaxX, Label.Place.Box.MaxY);
    }
    if (Scene.Bounds.bEmpty)
    {
        // With nothing to draw, the page is the origin with its margin around it: 300 by 300 cm
        // before the legend.
        Scene.Bounds.Add(0.0f, 0.0f);
    }
    const float X = Scene.Bounds.MinX - Margin, Y = Scene.Bounds.MinY - Margin;
    const float Width = Scene.Bounds.MaxX - Scene.Bounds.MinX + 2.0f * Margin;
    const float LevelHeight = Scene.Bounds.MaxY - Scene.Bounds.MinY + 2.0f * Margin;

    std::string Body;
    DrawBoxes(Body, Scene);
    // DrawLinks sets these to true but never to false, so they start false here, and LegendItems
    // may read them only after it has run.
    bool bOneWay = false, bTwoWay = false;
    DrawLinks(Body, Scene, bOneWay, bTwoWay);
    DrawWaypoints(Body, Scene);
    DrawTracks(Body, Record, Colors);
    DrawMarks(Body, Record);
    DrawLabels(Body, Labels);
    float LegendHeight = 0.0f;
    // The legend starts right below the level's area, half a margin in from the left. DrawLegend
    // reports the height it took through LegendHeight.
    Body += DrawLegend(LegendItems(Scene, Record, bOneWay, bTwoWay), X + Margin / 2, Y + LevelHeight,
                       Width - Margin, LegendHeight);
    // A level area of 1300 and a legend of 200 give 1300 + 200 + 75 = 1575 cm.
    const float Height = LevelHeight + LegendHeight + Margin / 2;

    // The longer side sets the scale, so the proportions stay. A side of 4000 cm gives 1400 px and
    // a scale of 0.35; one of 10000 cm would give 3500 px, is held to 2400 and gets 0.24. The
    // margins keep the longer side at 300 cm or more, so the division is never by zero.
    const float Scale =
        FMath::Clamp(std::max(Width, Height) * PixelsPerCm, MinPixels, MaxPixels) / std::max(Width, Height);
    std::string Svg = fmt::format(
        "<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"{} {} {} {}\" width=\"{}\" "
        "height=\"{}\">\n",
        SvgNum(X), SvgNum(Y), SvgNum(Width), SvgNum(Height), SvgNum(Width * Scale), SvgNum(Height * Scale));
    Svg += fmt::format(
        "<defs><marker id=\"arrow\" viewBox=\"0 0 10 10\" refX=\"9\" refY=\"5\" markerWidth=\"5\" "
        "markerHeight=\"5\" orient=\"auto\"><path d=\"M0,0 L10,5 L0,10 z\" fill=\"{}\"/></marker></defs>\n",
        LinkColor);
    // The white page has to come before the body, or it would cover the drawing.
    Svg += fmt::format("<rect x=\"{}\" y=\"{}\" width=\"{}\" height=\"{}\" fill=\"#ffffff\"/>\n", SvgNum(X),
                       SvgNum(Y), SvgNum(Width), SvgNum(Height));
    Svg += Body;
    Svg += "</svg>\n";
    return Svg;
}
