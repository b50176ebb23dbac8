#include "sim/play/PlaySummary.h"

#include "sim/play/GameQueries.h"
#include "sim/play/PlayObserver.h"

#include "sim/spawn/LevelSpawn.h"

#include <fmt/format.h>

#include <algorithm>
#include <map>

namespace
{
const char* const PrincipalFlags[] = {"SeesPlayer", "ShouldStun", "Idle"};
const char* const PlayerFlags[] = {"ShouldThrow", "IsActionHeld"};

template <size_t N>
std::string Flags(const AActor& Actor, const char* const (&Names)[N])
{
    std::string Text;
    for (const char* Name : Names)
    {
        const FProperty* Property = Actor.GetClass()->FindPropertyByName(Name);
        if (!Property || Property->Kind != EPropertyKind::Bool)
        {
            continue;
        }
        const bool bValue = *Property->ContainerPtrToValuePtr<bool>(const_cast<AActor*>(&Actor));
        Text += fmt::format("{}{} {}", Text.empty() ? "" : ", ", Name, bValue ? "yes" : "no");
    }
    return Text;
}
} // namespace

std::string FormatPlaySummary(const FPlayObserver& Observer, const FSpawnedLevel&, int64 Frames, float Step)
{
    const FPlayRecord& Record = Observer.GetRecord();
    std::string Text = fmt::format("\nPlayed {:.3f} s: {} frames of {:.6f} s.\n",
                                   static_cast<double>(Frames) * static_cast<double>(Step), Frames, Step);
    size_t NameWidth = 0, ClassWidth = 0;
    for (const FPlayTrack& Track : Record.Tracks)
    {
        if (Track.Kind != FPlayTrack::EKind::Bomb)
        {
            NameWidth = std::max(NameWidth, Track.Name.size());
            ClassWidth = std::max(ClassWidth, Track.ClassName.size());
        }
    }
    std::map<std::string, int32> BombEnds;
    int32 Bombs = 0;
    for (const FPlayTrack& Track : Record.Tracks)
    {
        if (Track.Kind == FPlayTrack::EKind::Bomb)
        {
            ++Bombs;
            ++BombEnds[Track.bAlive ? "in flight" : Track.EndReason];
            continue;
        }
        const FVector& At = Track.LastLocation;
        Text += fmt::format("  {:<{}}  {:<{}}  at ({:.1f}, {:.1f}, {:.1f})  walked {:.1f} cm", Track.Name,
                            NameWidth, Track.ClassName, ClassWidth, At.X, At.Y, At.Z, Track.Distance);
        if (!Track.bAlive || !Track.Actor)
        {
            Text += fmt::format("  gone ({})\n", Track.EndReason);
            continue;
        }
        if (Track.Kind == FPlayTrack::EKind::Principal)
        {
            const char* State = PlayQueries::GetPrincipalStateName(*Track.Actor);
            Text += fmt::format("  state {}  {}\n", State[0] ? State : "none",
                                Flags(*Track.Actor, PrincipalFlags));
        }
        else
        {
            Text += fmt::format("  {}\n", Flags(*Track.Actor, PlayerFlags));
        }
    }
    Text += fmt::format("  bombs thrown: {}", Bombs);
    std::string Ends;
    for (const auto& [Reason, Count] : BombEnds)
    {
        Ends += fmt::format("{}{} {}", Ends.empty() ? "" : ", ", Count, Reason);
    }
    Text += Ends.empty() ? "\n" : " (" + Ends + ")\n";
    return Text;
}
