/*
 * Runs play: it spawns actors, begins and ticks them, keeps the clock and deletes actors once no
 * running code holds them. SpawnActor registers components and files the actor in the lists that
 * Tick walks; DestroyActor marks and queues it, and RemovePendingActors clears references, bodies
 * and list entries before deleting. Tick keeps a fixed order: clock, broadphase, expired life
 * spans, controllers, the tick list, removal. While bInTick is set or HitDepth is above zero,
 * deletion waits.
 */
#include "engine/world/World.h"

#include "engine/core/PlatformMisc.h"
#include "engine/gameplay/Controller.h"
#include "engine/gameplay/GameMode.h"
#include "engine/object/ClassBinder.h"
#include "engine/object/ReferenceSweep.h"
#include "engine/runtime/Engine.h"
#include "engine/world/PrimitiveComponent.h"

#include <algorithm>

IMPLEMENT_CLASS(UWorld, "/Script/Engine", "World", nullptr, CLASS_Transient)
void UWorld::StaticBindReflection(TClassBinder<ThisClass>&) {}

namespace
{
/// A life span ends on the first frame that starts no earlier than this fraction of a step before its
/// end, so that a span that is a whole number of steps ends on that frame despite the step's rounding.
constexpr double LifeSpanToleranceInSteps = 1e-3;

/// How many entries of the tick list ahead of the actors it reads the read-ahead asks for: one line's.
constexpr size_t TickListLineAhead = FPlatformMisc::CacheLineSize / sizeof(AActor*);

/// How much of an actor's root the read-ahead asks for first: a primitive's own fields and a little.
constexpr int32 RootReadAheadBytes = static_cast<int32>(sizeof(UPrimitiveComponent)) + 16;

/// Asks for Object's memory from byte From to the end of its class's instance.
void PrefetchRest(const UObject& Object, int32 From)
{
    // The size comes from the object's own class, so fields of derived classes are covered. This
    // reads the object, which must be alive.
    const int32 Size = Object.GetClass()->PropertiesSize;
    if (Size > From)
    {
        FPlatformMisc::PrefetchBlock(reinterpret_cast<const char*>(&Object) + From, Size - From);
    }
}
} // namespace

UWorld::UWorld(const FObjectInitializer& ObjectInitializer) : UObject(ObjectInitializer) {}

UWorld::~UWorld()
{
    if (GEngine)
    {
        GEngine->ForgetPlayWorld(this);
    }
    // End play while the world is whole; the object system then deletes the actors with the world.
    for (size_t Index = Actors.size(); Index-- > 0;)
    {
        AActor* Actor = Actors[Index];
        if (Actor->HasActorBegunPlay())
        {
            Actor->EndPlay(EEndPlayReason::RemovedFromWorld);
        }
    }
    Listeners.clear();
    Broadphase.Clear();
    Primitives.clear();
}

AActor* UWorld::SpawnActor(UClass* Class, const FVector& Location, const FRotator& Rotation,
                           const FActorSpawnParameters& SpawnParameters)
{
    if (!Class || !Class->IsChildOf(AActor::StaticClass()) || Class->HasAnyClassFlags(CLASS_Abstract))
    {
        return nullptr;
    }
    auto* Actor = static_cast<AActor*>(StaticConstructObject(Class, this, SpawnParameters.Name));
    if (!Actor)
    {
        return nullptr;
    }
    Actor->OwningWorld = this;
    Actor->Owner = SpawnParameters.Owner;
    Actor->Instigator = SpawnParameters.Instigator;
    // Placed before its components are registered below, so the broadphase first meets the body at
    // its spawn point.
    Actor->SetActorLocationAndRotation(Location, Rotation);
    // Serials only grow; InsertBySpawnOrder sorts by them.
    Actor->SpawnSerial = NextSpawnSerial++;
    Actors.push_back(Actor);
    if (Actor->IsA(AController::StaticClass()))
    {
        Controllers.push_back(Actor);
    }
    for (UObject* Inner : Actor->GetInnerObjects())
    {
        if (auto* Component = Cast<UActorComponent>(Inner))
        {
            Component->RegisterComponent();
        }
    }
    RefreshFrameLists(*Actor);
    for (FListener* Listener : Listeners)
    {
        Listener->OnActorSpawned(*Actor);
    }
    if (bBegunPlay)
    {
        BeginPlayFor(*Actor);
    }
    return Actor;
}

AGameMode* UWorld::SetupGame(UClass* GameModeClass)
{
    if (!GameModeClass || !GameModeClass->IsChildOf(AGameMode::StaticClass()))
    {
        return nullptr;
    }
    auto* Mode = SpawnActor<AGameMode>(GameModeClass, FVector::ZeroVector, FRotator::ZeroRotator);
    if (!Mode)
    {
        return nullptr;
    }
    // Set before InitGame and Login, so that whatever they call can already find the mode in the
    // world.
    SetGameMode(Mode);
    Mode->InitGame();
    Mode->Login();
    return Mode;
}

void UWorld::BeginPlay()
{
    if (bBegunPlay)
    {
        return;
    }
    // Set before any actor begins: an actor spawned from a begin-play then starts at once in
    // SpawnActor, and a second call of this function returns above.
    bBegunPlay = true;
    if (GEngine)
    {
        GEngine->SetPlayWorld(this);
    }
    if (GameMode)
    {
        FScopedCurrentActor Current(this, GameMode);
        // With a game mode, starting the other actors is left to StartPlay; this function does not
        // do it.
        GameMode->StartPlay();
        return;
    }
    BeginPlayForActors();
}

void UWorld::BeginPlayForActors()
{
    // Index loop: begin-play may spawn.
    for (size_t I = 0; I < Actors.size(); ++I)
    {
        // Skips actors that SpawnActor already began while this loop was running.
        if (!Actors[I]->HasActorBegunPlay() && !Actors[I]->IsPendingKillPending())
        {
            BeginPlayFor(*Actors[I]);
        }
    }
}

void UWorld::BeginPlayFor(AActor& Actor)
{
    FScopedCurrentActor Current(this, &Actor);
    Actor.BeginPlay();
    // Begin-play may have turned ticking on, added components or set a life span, so the lists are
    // looked at again.
    RefreshFrameLists(Actor);
}

void UWorld::RefreshFrameLists(AActor& Actor)
{
    if (Actor.OwningWorld != this || Actor.bPendingDestroy)
    {
        return;
    }
    // The flags keep an actor from being listed twice. This function only adds; entries leave in
    // RemovePendingActors.
    if (!Actor.bInTickList && (Actor.PrimaryActorTick.bCanEverTick || HasTickingComponents(Actor)))
    {
        Actor.bInTickList = true;
        InsertBySpawnOrder(TickList, Actor);
    }
    if (!Actor.bInLifeSpanList && Actor.bHasLifeSpan)
    {
        Actor.bInLifeSpanList = true;
        InsertBySpawnOrder(LifeSpanList, Actor);
    }
}

void UWorld::InsertBySpawnOrder(std::vector<AActor*>& List, AActor& Actor)
{
    // Mostly the newest actor: the end.
    auto It = List.end();
    // Steps back past younger actors: serial 7 goes into 3, 5, 9 before the 9. An actor that
    // starts ticking late thus still takes its place by age.
    while (It != List.begin() && (*(It - 1))->SpawnSerial > Actor.SpawnSerial)
    {
        --It;
    }
    List.insert(It, &Actor);
}

bool UWorld::HasTickingComponents(AActor& Actor)
{
    // The scan is reused until the version of the inner objects changes. A component is listed by
    // its bCanEverTick at the time of the scan.
    if (Actor.ScannedInnerObjectsVersion != Actor.GetInnerObjectsVersion())
    {
        Actor.ScannedInnerObjectsVersion = Actor.GetInnerObjectsVersion();
        Actor.TickingComponents.clear();
        const std::vector<UObject*>& Inners = Actor.GetInnerObjects();
        for (size_t I = 0; I < Inners.size(); ++I)
        {
            auto* Component = Cast<UActorComponent>(Inners[I]);
            if (Component && Component->PrimaryComponentTick.bCanEverTick)
            {
                Actor.TickingComponents.push_back({Component, I, Component->GetClass()->PropertiesSize});
            }
        }
    }
    return !Actor.TickingComponents.empty();
}

void UWorld::Tick(float DeltaSeconds)
{
    // A NaN, infinite or negative step leaves the clock and the frame number alone; a step of zero
    // is a full frame.
    if (!bBegunPlay || !FMath::IsFinite(DeltaSeconds) || DeltaSeconds < 0.0f)
    {
        return;
    }
    AdvanceClock(DeltaSeconds);
    // Picks up bodies moved or resized by writing their fields between frames.
    Broadphase.RefreshAll();
    bBroadphaseStale = false;
    // From here DestroyActor only queues, so the actors in the lists walked below stay allocated
    // and no entry is removed under the loops.
    bInTick = true;
    EndExpiredLifeSpans();
    // Index loops: a tick may spawn. Controllers first, so that their pawns move on this frame's input.
    for (size_t I = 0; I < Controllers.size(); ++I)
    {
        TickActor(*Controllers[I], DeltaSeconds);
    }
    // FMath::Max keeps a negative setting from turning into a huge size_t; at zero or below, every
    // list is read ahead.
    const bool bReadAhead = TickList.size() >= static_cast<size_t>(FMath::Max(TickReadAheadMinActors, 0));
    for (size_t I = 0; I < TickList.size(); ++I)
    {
        if (bReadAhead)
        {
            ReadAheadOfTick(I + 1);
        }
        TickActor(*TickList[I], DeltaSeconds);
    }
    bInTick = false;
    // The end of this frame, which is exactly where the next one starts, whether its step is the
    // same or not.
    PreciseTimeSeconds = RunStartSeconds + double(FrameNumber - RunFirstFrame + 1) * double(RunDeltaSeconds);
    TimeSeconds = static_cast<float>(PreciseTimeSeconds);
    RemovePendingActors();
}

void UWorld::AdvanceClock(float DeltaSeconds)
{
    ++FrameNumber;
    if (DeltaSeconds != RunDeltaSeconds)
    {
        // A changed step starts a new run at the time where the last frame ended.
        RunStartSeconds = PreciseTimeSeconds;
        RunFirstFrame = FrameNumber;
        RunDeltaSeconds = DeltaSeconds;
    }
    // Multiplied from the start of the run instead of summed, so rounding errors do not pile up
    // frame by frame. With a run that starts at 10 s on frame 21 and a step of 0.5, frame 23
    // starts at 10 + 2 * 0.5 = 11 s.
    FrameStartSeconds = RunStartSeconds + double(FrameNumber - RunFirstFrame) * double(RunDeltaSeconds);
    PreciseTimeSeconds = FrameStartSeconds;
    TimeSeconds = static_cast<float>(PreciseTimeSeconds);
    CurrentDeltaSeconds = DeltaSeconds;
}

void UWorld::EndExpiredLifeSpans()
{
    // With a step of 0.5 the tolerance is 0.0005 s, so a span ending at 2.0 ends on a frame that
    // starts at 1.9995 or later.
    const double Now = FrameStartSeconds + LifeSpanToleranceInSteps * double(CurrentDeltaSeconds);
    for (size_t I = 0; I < LifeSpanList.size(); ++I)
    {
        AActor& Actor = *LifeSpanList[I];
        if (Actor.bHasLifeSpan && !Actor.bPendingDestroy && Actor.LifeSpanEndSeconds <= Now)
        {
            // Called inside a tick, this queues the actor and leaves LifeSpanList as it is, so the
            // index stays right.
            DestroyActor(&Actor, EDestroyCause::LifeSpan);
        }
    }
}

void UWorld::TickActor(AActor& Actor, float DeltaSeconds)
{
    // The frame number makes a second visit harmless. A controller can be in both lists, and
    // inserting an older actor into TickList shifts the current actor to the next index.
    if (Actor.LastTickedFrame == FrameNumber || Actor.IsPendingKillPending() || !Actor.HasActorBegunPlay())
    {
        return;
    }
    Actor.LastTickedFrame = FrameNumber;
    FScopedCurrentActor Current(this, &Actor);
    if (Actor.PrimaryActorTick.bCanEverTick)
    {
        Actor.Tick(DeltaSeconds);
    }
    // Asked after the actor's own tick, so components made there are counted too.
    if (!HasTickingComponents(Actor))
    {
        return;
    }
    // Kept locally: a rescan during a component's tick would bring the actor's stored version up
    // to date and hide the change from the tests below.
    const uint32 Version = Actor.ScannedInnerObjectsVersion;
    size_t Next = 0;
    for (size_t K = 0; K < Actor.TickingComponents.size() && !Actor.IsPendingKillPending(); ++K)
    {
        if (Actor.GetInnerObjectsVersion() != Version)
        {
            // A tick made or removed a component: on from the place after the last one ticked.
            TickComponentsFrom(Actor, Next, DeltaSeconds);
            return;
        }
        // A copy, because the tick may lead to a rescan that clears TickingComponents, and
        // InnerIndex is needed afterwards.
        const AActor::FTickingComponent Entry = Actor.TickingComponents[K];
        if (Entry.Component->PrimaryComponentTick.bCanEverTick && Entry.Component->HasBegunPlay())
        {
            Entry.Component->TickComponent(DeltaSeconds);
        }
        Next = Entry.InnerIndex + 1;
    }
    // The loop tests the version before each tick, so a change made by the last one is caught
    // here.
    if (Actor.GetInnerObjectsVersion() != Version)
    {
        TickComponentsFrom(Actor, Next, DeltaSeconds);
    }
}

// Tick passes I + 1 just before it ticks actor I. For I = 4 this asks for the memory of actor 7,
// the component list and root of actor 6, and the components of actor 5.
void UWorld::ReadAheadOfTick(size_t Next) const
{
    // Each step reads only what the step before asked for, a tick earlier; the list itself a line
    // of it ahead of that.
    if (Next + 2 + TickListLineAhead < TickList.size())
    {
        FPlatformMisc::Prefetch(&TickList[Next + 2 + TickListLineAhead]);
    }
    if (Next + 2 < TickList.size())
    {
        FPlatformMisc::PrefetchBlock(TickList[Next + 2], sizeof(AActor));
    }
    if (Next + 1 < TickList.size())
    {
        const AActor& Actor = *TickList[Next + 1];
        PrefetchRest(Actor, sizeof(AActor));
        if (!Actor.TickingComponents.empty())
        {
            FPlatformMisc::PrefetchBlock(
                Actor.TickingComponents.data(),
                static_cast<int32>(Actor.TickingComponents.size() * sizeof(AActor::FTickingComponent)));
        }
        // Far enough for a body's record of where it is in the broadphase, read a step later.
        FPlatformMisc::PrefetchBlock(Actor.RootComponent, RootReadAheadBytes);
    }
    if (Next < TickList.size())
    {
        const AActor& Actor = *TickList[Next];
        for (const AActor::FTickingComponent& Entry : Actor.TickingComponents)
        {
            FPlatformMisc::PrefetchBlock(Entry.Component, Entry.Bytes);
        }
        if (Actor.RootComponent)
        {
            PrefetchRest(*Actor.RootComponent, RootReadAheadBytes);
            // What its sweeps will read first: the body's records, its kept gather and its last sweep.
            if (const auto* Body = Cast<UPrimitiveComponent>(Actor.RootComponent))
            {
                const int32 Index = Broadphase.ReadAhead(*Body);
                // SweepMemos is indexed by the body's place in the broadphase; a negative index
                // has no memo.
                if (Index >= 0 && size_t(Index) < SweepMemos.size())
                {
                    FPlatformMisc::PrefetchBlock(&SweepMemos[size_t(Index)], sizeof(FSweepMemo));
                }
            }
        }
        Actor.ReadAheadOfTick();
    }
}

void UWorld::TickComponentsFrom(AActor& Actor, size_t First, float DeltaSeconds)
{
    const std::vector<UObject*>& Inners = Actor.GetInnerObjects();
    // Goes through the inner objects themselves and reads each component's flags anew, since the
    // cached list no longer matches them.
    for (size_t I = First; I < Inners.size() && !Actor.IsPendingKillPending(); ++I)
    {
        auto* Component = Cast<UActorComponent>(Inners[I]);
        if (Component && Component->PrimaryComponentTick.bCanEverTick && Component->HasBegunPlay())
        {
            Component->TickComponent(DeltaSeconds);
        }
    }
}

bool UWorld::DestroyActor(AActor* Actor, EDestroyCause Cause)
{
    if (!Actor || Actor->OwningWorld != this)
    {
        return false;
    }
    // A repeated call reports success, but listeners and EndPlay are not called again.
    if (Actor->bPendingDestroy)
    {
        return true;
    }
    // Set before listeners and EndPlay run, so a DestroyActor on the same actor from inside them
    // returns above instead of recursing.
    Actor->bPendingDestroy = true;
    Actor->bHasLifeSpan = false;
    // Sweeps skip the bodies of an actor being destroyed from now on: answers kept for them are gone.
    for (UObject* Inner : Actor->GetInnerObjects())
    {
        if (auto* Primitive = Cast<UPrimitiveComponent>(Inner))
        {
            Broadphase.Touch(*Primitive);
        }
    }
    for (FListener* Listener : Listeners)
    {
        Listener->OnActorDestroyed(*Actor, Cause);
    }
    if (Actor->HasActorBegunPlay())
    {
        FScopedCurrentActor Current(this, Actor);
        Actor->EndPlay(EEndPlayReason::Destroyed);
    }
    // Queued only after EndPlay. If EndPlay destroys another actor outside a tick, that inner call
    // empties the queue at once and must not delete this actor while its EndPlay is still running.
    PendingDestroy.push_back(Actor);
    // A hit handler's caller still holds the actor and its components: keep them until a frame ends.
    if (!bInTick && HitDepth == 0)
    {
        RemovePendingActors();
    }
    return true;
}

void UWorld::RemovePendingActors()
{
    if (PendingDestroy.empty())
    {
        return;
    }
    // Done before the first deletion, while the doomed actors and the objects they hold can still
    // be read.
    ClearReferencesToPendingActors();
    // Index loop: a destructor may not spawn, but EndPlay of one actor may destroy another.
    for (size_t I = 0; I < PendingDestroy.size(); ++I)
    {
        AActor* Actor = PendingDestroy[I];
        // The broadphase needs the component itself to remove its body, so this comes before
        // DestroyObject.
        RemovePrimitivesOf(Actor);
        // The result of the search is not tested: SpawnActor adds each actor once, and
        // bPendingDestroy lets it into the queue once.
        Actors.erase(std::find(Actors.begin(), Actors.end(), Actor));
        Controllers.erase(std::remove(Controllers.begin(), Controllers.end(), Actor), Controllers.end());
        // The flag spares a search for actors that were never listed, and promises that the search
        // finds one otherwise.
        if (Actor->bInTickList)
        {
            TickList.erase(std::find(TickList.begin(), TickList.end(), Actor));
        }
        if (Actor->bInLifeSpanList)
        {
            LifeSpanList.erase(std::find(LifeSpanList.begin(), LifeSpanList.end(), Actor));
        }
        if (GameMode == Actor)
        {
            GameMode = nullptr;
        }
        DestroyObject(Actor);
    }
    PendingDestroy.clear();
}

void UWorld::ClearReferencesToPendingActors()
{
    // All doomed actors are gathered first, so one pass over the survivors clears the references
    // to every one of them.
    FDoomedObjects Doomed;
    for (const AActor* Actor : PendingDestroy)
    {
        Doomed.Add(*Actor);
    }
    Doomed.Seal();
    for (AActor* Actor : Actors)
    {
        if (Doomed.Contains(Actor))
        {
            continue;
        }
        // Reflected on the platform; plain members here.
        if (Doomed.Contains(Actor->Owner))
        {
            Actor->Owner = nullptr;
        }
        if (Doomed.Contains(Actor->Instigator))
        {
            Actor->Instigator = nullptr;
        }
        ClearReferencesToDoomed(*Actor, Doomed);
    }
}

void UWorld::RegisterPrimitive(UPrimitiveComponent* Primitive)
{
    // The broadphase holds what Primitives holds, and knows its own at once.
    if (Primitive && Broadphase.IndexOf(*Primitive) < 0)
    {
        Primitives.push_back(Primitive);
        Broadphase.Add(*Primitive);
        bBroadphaseStale = true;
        const size_t Index = static_cast<size_t>(Broadphase.IndexOf(*Primitive));
        // The two memo arrays run parallel, one entry per broadphase index, and only grow here.
        if (SweepMemos.size() <= Index)
        {
            SweepMemos.resize(Index + 1);
            SweepMemoHits.resize(Index + 1);
        }
        // Reset even where the entry existed before, so that a new body starts without remembered
        // sweeps.
        SweepMemos[Index] = FSweepMemo();
        SweepMemoHits[Index] = FHitResult();
    }
}

void UWorld::RemovePrimitivesOf(const AActor* Actor)
{
    // Closes the gaps in place and keeps the order; Kept never runs ahead of the element being
    // read.
    auto Kept = Primitives.begin();
    for (UPrimitiveComponent* Primitive : Primitives)
    {
        if (Primitive->GetOwner() == Actor)
        {
            Broadphase.Remove(*Primitive);
            continue;
        }
        *Kept++ = Primitive;
    }
    Primitives.erase(Kept, Primitives.end());
}

void UWorld::UpdatePrimitive(UPrimitiveComponent& Primitive)
{
    Broadphase.Update(Primitive);
}

bool UWorld::IsDispatchingHitFor(const AActor* Actor) const
{
    // HitDepth can exceed MaxHitDepth, as deeper hits are counted but not stored, so both limits
    // are needed.
    for (int32 Depth = 0; Depth < HitDepth && Depth < MaxHitDepth; ++Depth)
    {
        if (Actor && (HitActors[Depth][0] == Actor || HitActors[Depth][1] == Actor))
        {
            return true;
        }
    }
    return false;
}

AActor* UWorld::GetHitPartnerOf(const AActor* Actor) const
{
    // Goes from the innermost recorded hit outward, so an actor in nested hits gets its latest
    // partner. A null Actor ends the loop at once.
    for (int32 Depth = std::min(HitDepth, MaxHitDepth) - 1; Actor && Depth >= 0; --Depth)
    {
        if (HitActors[Depth][0] == Actor)
        {
            return HitActors[Depth][1];
        }
        if (HitActors[Depth][1] == Actor)
        {
            return HitActors[Depth][0];
        }
    }
    return nullptr;
}

AActor* UWorld::FindActorByName(const FName& Name) const
{
    // Actors is in spawn order, so the oldest match wins, even one that is waiting for removal.
    for (AActor* Actor : Actors)
    {
        if (Actor->GetName() == Name)
        {
            return Actor;
        }
    }
    return nullptr;
}

void UWorld::RemoveListener(FListener* Listener)
{
    // Not to be called from a listener's callback: SpawnActor and DestroyActor are then iterating
    // over Listeners, and erasing would invalidate their loop.
    Listeners.erase(std::remove(Listeners.begin(), Listeners.end(), Listener), Listeners.end());
}

FScopedHitDispatch::FScopedHitDispatch(UWorld* InWorld, AActor* A, AActor* B) : World(InWorld)
{
    if (!World)
    {
        return;
    }
    if (World->HitDepth < UWorld::MaxHitDepth)
    {
        World->HitActors[World->HitDepth][0] = A;
        World->HitActors[World->HitDepth][1] = B;
    }
    // Raised even when the pair did not fit, so the destructor's decrement balances and
    // DestroyActor keeps deferring deletion.
    ++World->HitDepth;
    bPushed = true;
}

FScopedHitDispatch::~FScopedHitDispatch()
{
    if (bPushed)
    {
        // Nothing is deleted here; actors queued during the hit wait for the next
        // RemovePendingActors.
        --World->HitDepth;
    }
}
