#include "sim/play/PlayObserver.h"

#include "sim/play/GameQueries.h"
#include "sim/play/TraceWriter.h"

#include "engine/core/PlatformMisc.h"
#include "engine/gameplay/Controller.h"
#include "engine/gameplay/GameMode.h"
#include "sim/spawn/LevelSpawn.h"

#include <algorithm>
#include <cstddef>
#include <cstring>

/// The value a watch last reported where the property's own copy and compare are needed (arrays,
/// vectors, numbers), in the property's own type.
struct FPlayObserver::FStoredValue
{
    explicit FStoredValue(FProperty* InProperty) : Property(InProperty)
    {
        const bool bFitsInline = static_cast<size_t>(Property->ElementSize) <= sizeof(Inline) &&
                                 static_cast<size_t>(Property->Alignment) <= alignof(std::max_align_t);
        if (!bFitsInline)
        {
            Heap.reset(new std::max_align_t[(static_cast<size_t>(Property->ElementSize) +
                                             sizeof(std::max_align_t) - 1) /
                                                sizeof(std::max_align_t) +
                                            1]);
        }
        Storage = bFitsInline ? static_cast<void*>(Inline) : static_cast<void*>(Heap.get());
        Property->InitializeValue(Storage);
    }
    ~FStoredValue() { Property->DestroyValue(Storage); }
    FStoredValue(const FStoredValue&) = delete;
    FStoredValue& operator=(const FStoredValue&) = delete;

    FProperty* Property;
    void* Storage = nullptr;
    alignas(std::max_align_t) unsigned char Inline[32];
    std::unique_ptr<std::max_align_t[]> Heap;
};

/// One watched property of one actor, in the order their events are written. A flag or a reference
/// keeps the value last reported beside the others of its kind (FWatchedFlag, FWatchedReference): a
/// crowd's seven thousand watches a frame then read little more than the watched members themselves.
/// Every other kind keeps it here, and compares it by its property.
struct FPlayObserver::FWatch
{
    FWatch(AActor* InActor, const std::string* InName, FProperty* InProperty)
        : Actor(InActor), ActorName(InName), Property(InProperty),
          Current(InProperty->ContainerPtrToValuePtr(InActor))
    {
    }

    /// Whether the value differs from the one last reported (or none was); keeps it as reported. Of
    /// the kinds compared by their property only.
    bool TakeChange()
    {
        if (!Stored)
        {
            Stored = std::make_unique<FStoredValue>(Property);
        }
        else if (Property->IdenticalValue(Stored->Storage, Current))
        {
            return false;
        }
        Property->CopyValue(Stored->Storage, Current);
        return true;
    }

    AActor* Actor;
    /// The actor's name where Names keeps it, for the whole run.
    const std::string* ActorName;
    FProperty* Property;
    /// The watched member: its place in the actor stays for the actor's life, as the watch does.
    const void* Current;
    /// The value last reported, of the kinds compared by their property (none before the first).
    std::unique_ptr<FStoredValue> Stored;
    /// The members of its property events up to the value (FTraceWriter::MakePropertyMembers), made
    /// with the first.
    std::string EventMembers;
};

namespace
{
const char* ReasonOf(EDestroyCause Cause)
{
    switch (Cause)
    {
    case EDestroyCause::Hit:
        return "hit";
    case EDestroyCause::LifeSpan:
        return "lifespan";
    case EDestroyCause::Destroyed:
        break;
    }
    return "destroyed";
}

float Distance2D(const FVector& A, const FVector& B)
{
    return (A - B).Size2D();
}

/// The last value of a flag or a reference before its first report: no byte reads as it (a flag is
/// widened to 16 bits), and no object lives at address 1.
constexpr uint16 FlagNotReported = 0x100;
constexpr uintptr_t ReferenceNotReported = 1;

/// Whether an array property holds references, compared by their bits.
bool IsArrayOfReferences(const FProperty& Property)
{
    return Property.Kind == EPropertyKind::Array && Property.Inner &&
           Property.Inner->Kind == EPropertyKind::Object && Property.Inner->ElementSize == sizeof(void*);
}

/// How many arrays ahead CompareWatches asks for an array and its elements (where they were the frame
/// before): each array's own work is short, and both wait for memory the frame's tick left for others.
constexpr size_t ArrayReadAhead = 16;

/// How many tracks ahead MoveTracks asks for a track, then for its actor, then for the actor's root:
/// each track's own work is short, and each step waits for memory asked for this many tracks before.
constexpr size_t TrackReadAhead = 16;

/// Asks the caches for what MoveTracks reads of the tracks after Index: the track three read-aheads
/// on, the actor of the one two on, the root of the one a read-ahead on (its actor asked for before).
/// Only the location, unless bWhole (a sample of the trace reads the velocity and rotation too). Only
/// a hint.
void ReadAheadOfTrack(const std::vector<FPlayTrack>& Tracks, size_t Index, bool bWhole)
{
    if (Index + 3 * TrackReadAhead < Tracks.size())
    {
        FPlatformMisc::Prefetch(&Tracks[Index + 3 * TrackReadAhead]);
    }
    if (Index + 2 * TrackReadAhead < Tracks.size())
    {
        const AActor* Actor = Tracks[Index + 2 * TrackReadAhead].Actor;
        if (bWhole)
        {
            FPlatformMisc::PrefetchBlock(Actor, sizeof(AActor));
        }
        else
        {
            AActor::PrefetchActorLocation(Actor, nullptr);
        }
    }
    if (Index + TrackReadAhead < Tracks.size())
    {
        if (const AActor* Actor = Tracks[Index + TrackReadAhead].Actor)
        {
            if (bWhole)
            {
                FPlatformMisc::PrefetchBlock(Actor->GetRootComponent(), sizeof(USceneComponent));
            }
            else
            {
                USceneComponent::PrefetchLocation(Actor->GetRootComponent());
            }
        }
    }
}

/// The same text, or (with bIgnoreDigits) the same text but for its digits.
bool SameText(std::string_view A, std::string_view B, bool bIgnoreDigits)
{
    if (!bIgnoreDigits || A.size() != B.size())
    {
        return A == B;
    }
    for (size_t I = 0; I < A.size(); ++I)
    {
        const bool bDigits = A[I] >= '0' && A[I] <= '9' && B[I] >= '0' && B[I] <= '9';
        if (A[I] != B[I] && !bDigits)
        {
            return false;
        }
    }
    return true;
}
} // namespace

FPlayObserver::FPlayObserver(FTraceWriter* InTrace, std::vector<FWatchSpec> InWatches,
                             int64 InSampleEveryFrames, EMessageFilter InMessages, bool bInDrawing)
    : Trace(InTrace), Messages(InMessages), WatchSpecs(std::move(InWatches)),
      SampleEveryFrames(InSampleEveryFrames < 1 ? 1 : InSampleEveryFrames), bDrawing(bInDrawing)
{
}

FPlayObserver::~FPlayObserver() = default;

std::string_view FPlayObserver::NameOf(const UObject* Object) const
{
    const auto It = Names.find(Object);
    if (It != Names.end())
    {
        return It->second;
    }
    return Object ? Object->GetName().View() : std::string_view();
}

FObjectNamer FPlayObserver::GetNamer() const
{
    return {[](const void* Observer, const UObject* Object)
            { return static_cast<const FPlayObserver*>(Observer)->NameOf(Object); },
            this};
}

bool FPlayObserver::IsTraced(const AActor& Actor)
{
    // The match's own machinery (game mode, session, controllers) has no place in the level.
    return !Actor.IsA<AController>() && !Actor.IsA<AInfo>();
}

std::string FPlayObserver::MakeName(const AActor& Actor)
{
    const std::string ClassName = Actor.GetClass()->GetName().ToStd();
    int32& Counter = NameCounters[ClassName];
    std::string Name;
    do
    {
        Name = ClassName + "_" + std::to_string(++Counter);
    } while (UsedNames.count(Name) != 0);
    return Name;
}

void FPlayObserver::BindLevel(const FSpawnedLevel& Level)
{
    UsedNames.reserve(UsedNames.size() + Level.NamesByActor.size() + Level.ActorsByName.size());
    Names.reserve(Names.size() + PlacedBeforeBinding.size());
    for (const auto& [Actor, Name] : Level.NamesByActor)
    {
        UsedNames.insert(Name);
    }
    for (const auto& [Name, Actor] : Level.ActorsByName)
    {
        UsedNames.insert(Name);
    }
    // An actor the level names under several names takes the first in name order.
    std::unordered_map<const AActor*, const std::string*> FirstLevelName;
    FirstLevelName.reserve(Level.ActorsByName.size());
    for (const auto& [LevelName, Placed] : Level.ActorsByName)
    {
        FirstLevelName.try_emplace(Placed, &LevelName);
    }
    for (AActor* Actor : PlacedBeforeBinding)
    {
        std::string Name;
        if (const auto It = Level.NamesByActor.find(Actor); It != Level.NamesByActor.end())
        {
            Name = It->second;
        }
        if (const auto It = FirstLevelName.find(Actor); Name.empty() && It != FirstLevelName.end())
        {
            Name = *It->second;
        }
        Register(*Actor, Name.empty() ? MakeName(*Actor) : Name);
    }
    PlacedBeforeBinding.clear();
    bLevelBound = true;
    bRecordsFrameMessages = Trace && Messages == EMessageFilter::All;
    for (const FHeldMessage& Held : HeldMessages)
    {
        WriteMessage(Held.Poster, Held.Message);
    }
    HeldMessages.clear();
}

void FPlayObserver::OnMessage(const FOnScreenMessage& Message, const AActor* Poster)
{
    if (!Trace || Messages == EMessageFilter::None)
    {
        return;
    }
    if (!bLevelBound)
    {
        HeldMessages.push_back({Poster, Message});
        return;
    }
    WriteMessage(Poster, Message);
}

void FPlayObserver::RecordFrameMessage(int32 Key, FColor DisplayColor, const FString& Text)
{
    const AActor* Poster = World ? World->GetCurrentActor() : nullptr;
    if (const FTracePoster* Known = bRecordsFrameMessages ? KnownPoster(Poster) : nullptr)
    {
        Trace->FrameMessage(*Known, Key, DisplayColor, Text);
        return;
    }
    RecordFrameMessageOf(Poster, Key, DisplayColor, Text);
}

void FPlayObserver::RecordFrameMessage(int32 Key, FColor DisplayColor, const FFixedFormat& Text)
{
    const AActor* Poster = World ? World->GetCurrentActor() : nullptr;
    if (const FTracePoster* Known = bRecordsFrameMessages ? KnownPoster(Poster) : nullptr)
    {
        Trace->FrameMessage(*Known, Key, DisplayColor, Text);
        return;
    }
    RecordFrameMessageOf(Poster, Key, DisplayColor, Text);
}

void FPlayObserver::RecordFrameMessageOf(const AActor* Poster, int32 Key, FColor DisplayColor,
                                         const FString& Text)
{
    if (!bRecordsFrameMessages)
    {
        OnMessage({Key, 0.0f, DisplayColor, Text, World ? World->GetTimeSeconds() : 0.0f}, Poster);
        return;
    }
    Trace->FrameMessage(FindPoster(Poster), Key, DisplayColor, Text);
}

void FPlayObserver::RecordFrameMessageOf(const AActor* Poster, int32 Key, FColor DisplayColor,
                                         const FFixedFormat& Text)
{
    if (!bRecordsFrameMessages)
    {
        OnMessage({Key, 0.0f, DisplayColor, Text.ToString(), World ? World->GetTimeSeconds() : 0.0f}, Poster);
        return;
    }
    Trace->FrameMessage(FindPoster(Poster), Key, DisplayColor, Text);
}

bool FPlayObserver::IsNewText(const AActor* Poster, const FString& Text)
{
    FPosted& Mine = Posted[Poster];
    if (Mine.Frame != CurrentFrame)
    {
        std::swap(Mine.Now, Mine.Before);
        Mine.BeforeCount = Mine.Frame == CurrentFrame - 1 ? Mine.NowCount : 0;
        Mine.NowCount = 0;
        Mine.Frame = CurrentFrame;
    }
    const size_t Slot = Mine.NowCount++;
    Mine.LastSlot = Slot;
    if (Mine.Now.size() < Mine.NowCount)
    {
        Mine.Now.emplace_back();
    }
    Mine.Now[Slot].assign(Text.View());
    return Slot >= Mine.BeforeCount ||
           !SameText(Mine.Before[Slot], Text.View(), Messages == EMessageFilter::Alike);
}

void FPlayObserver::WriteMessage(const AActor* Poster, const FOnScreenMessage& Message)
{
    if (Messages != EMessageFilter::All && !IsNewText(Poster, Message.Text))
    {
        return;
    }
    const bool bSlots = Messages == EMessageFilter::Alike;
    Trace->Message(PosterOf(Poster).Name, Message, bSlots ? static_cast<int64>(Posted[Poster].LastSlot) : -1);
}

const FTracePoster& FPlayObserver::PosterOf(const AActor* Poster)
{
    const FTracePoster* Known = KnownPoster(Poster);
    return Known ? *Known : FindPoster(Poster);
}

const FTracePoster* FPlayObserver::KnownPoster(const AActor* Poster)
{
    if (LastPoster && LastPoster->Poster == Poster)
    {
        return &LastPoster->Trace;
    }
    // The one expected next: the actors post in the order they tick.
    if (PosterCursor < PosterOrder.size() && PosterOrder[PosterCursor].Poster == Poster)
    {
        LastPoster = &PosterOrder[PosterCursor++];
        return &LastPoster->Trace;
    }
    return nullptr;
}

const FTracePoster& FPlayObserver::FindPoster(const AActor* Poster)
{
    // The one after the one expected, when an actor posted nothing this frame.
    if (PosterCursor + 1 < PosterOrder.size() && PosterOrder[PosterCursor + 1].Poster == Poster)
    {
        PosterCursor += 2;
        LastPoster = &PosterOrder[PosterCursor - 1];
        return LastPoster->Trace;
    }
    const auto It = Names.find(Poster);
    const FPoster Found{Poster, It != Names.end() ? FTracePoster{PosterNumbers.at(Poster), It->second}
                                                  : FTracePoster{}};
    if (PosterCursor < PosterOrder.size())
    {
        PosterOrder[PosterCursor] = Found;
    }
    else
    {
        PosterOrder.push_back(Found);
    }
    LastPoster = &PosterOrder[PosterCursor++];
    return LastPoster->Trace;
}

void FPlayObserver::WritePostedCounts(int64 Frame)
{
    // With the texts alike the frame before's left out, the counts tell which are still posted.
    if (!Trace || Messages != EMessageFilter::Alike)
    {
        return;
    }
    for (auto& [Poster, Mine] : Posted)
    {
        const size_t Count = Mine.Frame == Frame ? Mine.NowCount : 0;
        if (Count != Mine.WrittenCount)
        {
            Trace->Posted(PosterOf(Poster).Name, static_cast<int64>(Count));
            Mine.WrittenCount = Count;
        }
    }
}

void FPlayObserver::OnActorSpawned(AActor& Actor)
{
    if (!bLevelBound)
    {
        PlacedBeforeBinding.push_back(&Actor);
        return;
    }
    Register(Actor, MakeName(Actor));
}

void FPlayObserver::Register(AActor& Actor, const std::string& Name)
{
    Names[&Actor] = Name;
    PosterNumbers[&Actor] = ++PostersNumbered;
    LastPoster = nullptr;
    PosterOrder.clear();
    PosterCursor = 0;
    UsedNames.insert(Name);
    if (!IsTraced(Actor))
    {
        return;
    }
    const std::string ClassName = Actor.GetClass()->GetName().ToStd();
    if (Trace)
    {
        Trace->Spawn(Name, ClassName, PlayQueries::GetKindName(Actor), Actor.GetActorLocation());
    }
    const size_t FirstWatch = Watches.size();
    // Watched values go to the trace alone: without one, nothing is compared.
    const size_t WatchCount = Trace ? WatchSpecs.size() : 0;
    for (size_t WatchIndex = 0; WatchIndex < WatchCount; ++WatchIndex)
    {
        const FWatchSpec& Wanted = WatchSpecs[WatchIndex];
        // A property watched twice (by default and by --watch) is reported once.
        bool bDuplicate = false;
        for (size_t Index = FirstWatch; Index < Watches.size(); ++Index)
        {
            bDuplicate = bDuplicate || Watches[Index].Property == Wanted.Property;
        }
        if (Actor.IsA(Wanted.Class) && !bDuplicate)
        {
            const FWatch& Watch = Watches.emplace_back(&Actor, &Names[&Actor], Wanted.Property);
            const uint32 Index = static_cast<uint32>(Watches.size() - 1);
            const FProperty& Property = *Wanted.Property;
            if (Property.Kind == EPropertyKind::Bool && Property.ElementSize == 1)
            {
                WatchedFlags.push_back({static_cast<const uint8*>(Watch.Current), Index, FlagNotReported});
            }
            else if (Property.Kind == EPropertyKind::Object && Property.ElementSize == sizeof(void*))
            {
                WatchedReferences.push_back({Watch.Current, ReferenceNotReported, Index});
            }
            else if (IsArrayOfReferences(Property))
            {
                FWatchedArray& Array = WatchedArrays.emplace_back();
                Array.Current = Watch.Current;
                Array.Property = &Property;
                Array.Watch = Index;
            }
            else
            {
                StoredWatches.push_back(Index);
            }
        }
    }
    FPlayTrack::EKind Kind;
    if (PlayQueries::IsPrincipal(Actor))
    {
        Kind = FPlayTrack::EKind::Principal;
        States.push_back({&Actor, nullptr, "", Name});
        Stuns.push_back({&Actor, Actor.GetClass()->FindPropertyByName("ShouldStun"), false});
    }
    else if (PlayQueries::IsPlayerCharacter(Actor))
    {
        Kind = FPlayTrack::EKind::Player;
    }
    else if (PlayQueries::IsStinkBomb(Actor))
    {
        Kind = FPlayTrack::EKind::Bomb;
    }
    else if (Actor.IsA<APawn>())
    {
        Kind = FPlayTrack::EKind::Pawn;
    }
    else
    {
        return;
    }
    FPlayTrack Track;
    Track.Actor = &Actor;
    Track.Name = Name;
    Track.ClassName = ClassName;
    Track.Kind = Kind;
    Track.LastLocation = Actor.GetActorLocation();
    Track.Points.push_back(Track.LastLocation);
    TrackIndex[&Actor] = Record.Tracks.size();
    Record.Tracks.push_back(std::move(Track));
}

void FPlayObserver::OnActorDestroyed(AActor& Actor, EDestroyCause Cause)
{
    // Another actor may come to live at the same address.
    Posted.erase(&Actor);
    const auto NameIt = Names.find(&Actor);
    if (NameIt == Names.end() || !IsTraced(Actor))
    {
        return;
    }
    const FVector Location = Actor.GetActorLocation();
    std::string HitActor, HitKind;
    if (Cause == EDestroyCause::Hit && Actor.GetWorld())
    {
        const AActor* Other = Actor.GetWorld()->GetHitPartnerOf(&Actor);
        const auto OtherIt = Names.find(Other);
        HitActor = OtherIt != Names.end() ? OtherIt->second : std::string();
        HitKind = PlayQueries::GetHitKindName(Other, Location);
    }
    if (Trace)
    {
        Trace->Destroy(NameIt->second, Actor.GetClass()->GetName().ToStd(), Location, ReasonOf(Cause),
                       HitActor, HitKind);
    }
    EraseWatchesOf(Actor);
    std::erase_if(States, [&Actor](const FStateWatch& State) { return State.Principal == &Actor; });
    std::erase_if(Stuns, [&Actor](const FFlagWatch& Stun) { return Stun.Principal == &Actor; });
    const auto TrackIt = TrackIndex.find(&Actor);
    if (TrackIt == TrackIndex.end())
    {
        return;
    }
    FPlayTrack& Track = Record.Tracks[TrackIt->second];
    Track.Distance += Distance2D(Location, Track.LastLocation);
    Track.LastLocation = Location;
    Track.Points.push_back(Location);
    Track.bAlive = false;
    Track.EndReason = ReasonOf(Cause);
    Track.HitActor = std::move(HitActor);
    Track.HitKind = std::move(HitKind);
    Track.Actor = nullptr;
    TrackIndex.erase(TrackIt);
    if (Track.Kind == FPlayTrack::EKind::Bomb)
    {
        Record.Marks.push_back(
            {FPlayMark::EKind::Burst, Location, Track.Name, Track.EndReason, CurrentFrame});
    }
}

void FPlayObserver::BeginFrame(int64 Frame, float FrameStartSeconds)
{
    CurrentFrame = Frame;
    PosterCursor = 0;
    if (Trace)
    {
        Trace->SetFrame(Frame, FrameStartSeconds);
    }
}

void FPlayObserver::EndFrame(int64 Frame)
{
    MoveTracks(Frame % SampleEveryFrames == 0);
    CompareWatches();
    // State changes go to the trace and the drawing's marks, stuns to the marks alone.
    if (Trace || bDrawing)
    {
        CompareStates(Frame);
    }
    if (bDrawing)
    {
        CompareStuns(Frame);
    }
    WritePostedCounts(Frame);
}

void FPlayObserver::MoveTracks(bool bSample)
{
    const bool bSampleToTrace = bSample && Trace;
    for (size_t Index = 0; Index < Record.Tracks.size(); ++Index)
    {
        ReadAheadOfTrack(Record.Tracks, Index, bSampleToTrace);
        FPlayTrack& Track = Record.Tracks[Index];
        if (!Track.bAlive)
        {
            continue;
        }
        const FVector Location = Track.Actor->GetActorLocation();
        Track.Distance += Distance2D(Location, Track.LastLocation);
        Track.LastLocation = Location;
        // Bombs fly for a second or so: every frame of it, or the drawing shows a few straight strokes.
        if (bDrawing && (bSample || Track.Kind == FPlayTrack::EKind::Bomb))
        {
            Track.Points.push_back(Location);
        }
        if (bSampleToTrace)
        {
            Trace->Sample(Track.Name, Location, Track.Actor->GetVelocity(),
                          Track.Actor->GetActorRotation().Yaw);
        }
    }
}

void FPlayObserver::EraseWatchesOf(const AActor& Actor)
{
    constexpr uint32 Gone = UINT32_MAX;
    std::vector<uint32> NewIndex(Watches.size(), Gone);
    size_t Kept = 0;
    for (size_t Index = 0; Index < Watches.size(); ++Index)
    {
        if (Watches[Index].Actor == &Actor)
        {
            continue;
        }
        if (Kept != Index)
        {
            Watches[Kept] = std::move(Watches[Index]);
        }
        NewIndex[Index] = static_cast<uint32>(Kept++);
    }
    if (Kept == Watches.size())
    {
        return;
    }
    Watches.erase(Watches.begin() + static_cast<std::ptrdiff_t>(Kept), Watches.end());
    const auto Renumber = [&NewIndex](uint32& Index)
    {
        Index = NewIndex[Index];
        return Index == Gone;
    };
    std::erase_if(WatchedFlags, [&Renumber](FWatchedFlag& Flag) { return Renumber(Flag.Watch); });
    std::erase_if(WatchedReferences,
                  [&Renumber](FWatchedReference& Reference) { return Renumber(Reference.Watch); });
    std::erase_if(WatchedArrays, [&Renumber](FWatchedArray& Array) { return Renumber(Array.Watch); });
    std::erase_if(StoredWatches, Renumber);
}

void FPlayObserver::CompareWatches()
{
    // Each kind in a loop of its own, over values side by side: nearly every frame, nothing changed.
    ChangedWatches.clear();
    for (FWatchedFlag& Flag : WatchedFlags)
    {
        const uint16 Now = *Flag.Current;
        if (Now != Flag.Last)
        {
            Flag.Last = Now;
            ChangedWatches.push_back(Flag.Watch);
        }
    }
    for (FWatchedReference& Reference : WatchedReferences)
    {
        uintptr_t Now;
        std::memcpy(&Now, Reference.Current, sizeof(Now));
        if (Now != Reference.Last)
        {
            Reference.Last = Now;
            ChangedWatches.push_back(Reference.Watch);
        }
    }
    for (size_t Index = 0; Index < WatchedArrays.size(); ++Index)
    {
        if (Index + ArrayReadAhead < WatchedArrays.size())
        {
            const FWatchedArray& Ahead = WatchedArrays[Index + ArrayReadAhead];
            FPlatformMisc::Prefetch(Ahead.Current);
            FPlatformMisc::Prefetch(Ahead.Elements);
        }
        if (WatchedArrays[Index].TakeChange())
        {
            ChangedWatches.push_back(WatchedArrays[Index].Watch);
        }
    }
    for (const uint32 Index : StoredWatches)
    {
        if (Watches[Index].TakeChange())
        {
            ChangedWatches.push_back(Index);
        }
    }
    if (ChangedWatches.empty() || !Trace)
    {
        return;
    }
    // The events go out in the watches' order, as one loop over them all would write them.
    std::sort(ChangedWatches.begin(), ChangedWatches.end());
    const FObjectNamer Namer = GetNamer();
    for (const uint32 Index : ChangedWatches)
    {
        FWatch& Watch = Watches[Index];
        if (Watch.EventMembers.empty())
        {
            Watch.EventMembers =
                FTraceWriter::MakePropertyMembers(*Watch.ActorName, Watch.Property->Name.View());
        }
        FJsonLine& Line = Trace->BeginPropertyAs(Watch.EventMembers, *Watch.ActorName);
        WritePropertyValue(Line, *Watch.Property, Watch.Current, Namer);
        Trace->EndProperty();
    }
}

bool FPlayObserver::FWatchedArray::TakeChange()
{
    // The accessors take a mutable array; reading through them changes nothing.
    void* Array = const_cast<void*>(Current);
    const size_t Num = static_cast<size_t>(Property->ArrayNum(Array));
    Elements = Num == 0 ? nullptr : Property->ArrayElement(Array, 0);
    if (bReported && Num == Last.size())
    {
        // A few elements: word by word, without a call.
        bool bSame = true;
        for (size_t Element = 0; Element < Num; ++Element)
        {
            uintptr_t Now;
            std::memcpy(&Now, static_cast<const char*>(Elements) + Element * sizeof(void*), sizeof(Now));
            bSame &= Now == Last[Element];
        }
        if (bSame)
        {
            return false;
        }
    }
    Last.resize(Num);
    if (Num != 0)
    {
        std::memcpy(Last.data(), Elements, Num * sizeof(void*));
    }
    bReported = true;
    return true;
}

void FPlayObserver::CompareStates(int64 Frame)
{
    for (FStateWatch& State : States)
    {
        // The state itself, read straight off the principal: its name is looked up once it changed.
        const void* Current = PlayQueries::GetStateOfPrincipal(*State.Principal);
        if (Current == State.Current)
        {
            continue;
        }
        State.Current = Current;
        const char* Now = PlayQueries::GetPrincipalStateName(*State.Principal);
        // The names are the game's literals: the same pointer is the same name.
        if (Now == State.State || std::strcmp(Now, State.State) == 0)
        {
            continue;
        }
        if (Trace)
        {
            Trace->State(State.Name, State.State, Now);
        }
        if (State.State[0] != '\0')
        {
            Record.Marks.push_back(
                {FPlayMark::EKind::State, State.Principal->GetActorLocation(), State.Name, Now, Frame});
        }
        State.State = Now;
    }
}

void FPlayObserver::CompareStuns(int64 Frame)
{
    for (FFlagWatch& Stun : Stuns)
    {
        const bool bNow = Stun.ShouldStun && *Stun.ShouldStun->ContainerPtrToValuePtr<bool>(Stun.Principal);
        if (bNow && !Stun.bLast)
        {
            Record.Marks.push_back({FPlayMark::EKind::Stun, Stun.Principal->GetActorLocation(),
                                    std::string(NameOf(Stun.Principal)), "stunned", Frame});
        }
        Stun.bLast = bNow;
    }
}

void FPlayObserver::Finish(int64 Frames, float Step)
{
    for (FPlayTrack& Track : Record.Tracks)
    {
        if (Track.bAlive && (Track.Points.empty() || Track.Points.back() != Track.LastLocation))
        {
            Track.Points.push_back(Track.LastLocation);
        }
    }
    Record.Frames = Frames;
    Record.Step = Step;
}
