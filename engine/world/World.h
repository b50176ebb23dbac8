#pragma once

#include "engine/world/Actor.h"
#include "engine/world/CollisionShape.h"
#include "engine/world/FloorArea.h"
#include "engine/world/HitResult.h"
#include "engine/world/WorldBroadphase.h"

#include <vector>

class AGameMode;
class UPrimitiveComponent;
struct FCollisionProfile;
struct FSweepHit;

struct FActorSpawnParameters
{
    /// "" gives a unique name.
    FName Name;
    AActor* Owner = nullptr;
    APawn* Instigator = nullptr;
};

/// A level at play: its actors, a fixed-step clock, gravity, collision queries and the game mode.
///
/// Frames advance by a fixed step. Frame N (1 for the first tick) starts at game time (N - 1) * step,
/// computed from the frame number, never by summing steps, so life spans end on the same frame
/// whatever the step's rounding. A test that passes its own step to Tick starts a new run of frames
/// at the time the last frame ended; within a run of one step the same rule holds.
///
/// Each frame: life spans that have run out end (cause LifeSpan), then controllers tick (so that a
/// pawn moves on this frame's input), then every other actor in spawn order, each actor's ticking
/// components right after it; actors spawned during the frame begin play at once and tick later in
/// the same frame. Actors destroyed during the frame stop ticking, stay readable, and are removed at
/// its end; then the references the other actors hold to them (reflected object references and
/// elements of reflected arrays of them, owner and instigator, those of components included) are null,
/// as the platform's garbage collector leaves them. Frames that destroy nothing pay nothing for it.
class UWorld : public UObject
{
    DECLARE_CLASS(UWorld, UObject)
    explicit UWorld(const FObjectInitializer& ObjectInitializer);
    ~UWorld() override;

    /// Places or spawns an actor. Actors spawned after play began begin play at once.
    AActor* SpawnActor(UClass* Class, const FVector& Location, const FRotator& Rotation,
                       const FActorSpawnParameters& SpawnParameters = FActorSpawnParameters());
    template <class T>
    T* SpawnActor(UClass* Class, const FVector& Location, const FRotator& Rotation,
                  const FActorSpawnParameters& SpawnParameters = FActorSpawnParameters())
    {
        return Cast<T>(SpawnActor(Class, Location, Rotation, SpawnParameters));
    }

    /// Makes the level's game mode of GameModeClass (a subclass of AGameMode), calls its InitGame and
    /// logs one player in. Returns the game mode, or nullptr for a class that is not one.
    AGameMode* SetupGame(UClass* GameModeClass);

    /// Starts play: the game mode's StartPlay (which begins play for the actors placed so far), or,
    /// without a game mode, begin-play for every actor. From here on on-screen messages carry this
    /// world's game time.
    void BeginPlay();
    bool HasBegunPlay() const { return bBegunPlay; }
    /// Begins play for every actor that has not yet. Called by the game mode's StartPlay.
    void BeginPlayForActors();

    /// One frame of DeltaSeconds (the world's fixed step unless a test passes another). Before play
    /// begins, or with a step that is negative or not finite, no frame passes.
    void Tick(float DeltaSeconds);
    void Tick() { Tick(FixedDeltaSeconds); }

    /// Removes an actor at the end of the current frame (at once outside a frame, unless a hit is
    /// being dispatched: then at the end of the next frame). Listeners hear of it at once.
    bool DestroyActor(AActor* Actor, EDestroyCause Cause = EDestroyCause::Destroyed);

    /// Game seconds: during a frame, the time that frame started; between frames, the time the next
    /// one starts. 0 before the first frame.
    float GetTimeSeconds() const { return TimeSeconds; }
    /// GetTimeSeconds without the rounding to float, for timers.
    double GetPreciseTimeSeconds() const { return PreciseTimeSeconds; }
    /// Start of the frame being ticked, or of the last one ticked; 0 before the first frame.
    float GetFrameStartSeconds() const { return static_cast<float>(FrameStartSeconds); }
    /// Frames ticked so far; during a frame, that frame's number (1 for the first).
    int64 GetFrameNumber() const { return FrameNumber; }
    float GetDeltaSeconds() const { return FixedDeltaSeconds; }
    void SetFixedDeltaSeconds(float Seconds) { FixedDeltaSeconds = Seconds; }

    /// In cm/s^2, along Z.
    float GetGravityZ() const { return GravityZ; }
    void SetGravityZ(float InGravityZ) { GravityZ = InGravityZ; }

    const std::vector<AActor*>& GetActors() const { return Actors; }
    AActor* FindActorByName(const FName& Name) const;

    AGameMode* GetAuthGameMode() const { return GameMode; }
    void SetGameMode(AGameMode* InGameMode) { GameMode = InGameMode; }

    // Collision. Queries test a sphere moved in a straight line against the bodies of every registered
    // primitive of other actors (spheres, capsules, boxes), skipping actors being destroyed and bodies
    // that do not block the query's profile both ways. A contact at the very start of the move that
    // the move leads out of (or along) is not a hit, so bodies can leave what they touch. The first
    // blocking contact wins; of equal ones, the body registered first. A broadphase (FWorldBroadphase)
    // picks the bodies near the path; they are tested in registration order, so the answer is the one
    // a scan over every body gives.

    /// Sweeps a sphere of Radius (cm) with the profile named ProfileName ("NoCollision" when
    /// unknown). True, with OutHit filled (Actor and Component included), on a blocking hit.
    bool SweepSingleByProfile(FHitResult& OutHit, const FVector& Start, const FVector& End, float Radius,
                              const FName& ProfileName, const AActor* IgnoreActor = nullptr) const;
    bool SweepSphere(FHitResult& OutHit, const FVector& Start, const FVector& End, float Radius,
                     const FCollisionProfile& Profile, const AActor* IgnoreActor) const;
    /// Sweeps Mover's body from Start to End, ignoring Mover's own actor. A sphere is swept as it is; a
    /// capsule as three spheres of its radius (its cap centres and its centre), the earliest contact
    /// winning; a box as the sphere inside it. OutHit's locations are Mover's centre.
    bool SweepComponent(FHitResult& OutHit, const UPrimitiveComponent& Mover, const FVector& Start,
                        const FVector& End) const;

    /// After Mover's sweep from Start to End, straight down, met Hit (SweepComponent): the area around
    /// Start in which the same sweep meets the same contact. False, with OutArea not known, when there is
    /// none (Mover is not a capsule, Hit is not a box's top face clear of its edges, another body that
    /// blocks is near, or the broadphase is off).
    bool FindFloorArea(const UPrimitiveComponent& Mover, const FVector& Start, const FVector& End,
                       const FHitResult& Hit, FFloorArea& OutArea) const;
    /// Whether Mover's sweep from Start to End lies in Area, with the floor and nothing else that blocks
    /// near it as when Area was found: its contact then has the Time, normals and depth of the hit Area
    /// was found for. When a body near may have changed, looks at them again and keeps their stamp in
    /// Area; forgets Area when the floor changed or another body came near. bBodiesNearChecked: they
    /// were looked at for this Area since anything but Mover last moved, and need no new look.
    bool IsInFloorArea(const UPrimitiveComponent& Mover, const FVector& Start, const FVector& End,
                       FFloorArea& Area, bool bBodiesNearChecked = false) const;
    /// Whether Mover's level move from Start to End, at the height of Area's floor check, lies in Area
    /// with the bodies near as IsInFloorArea asks: the move's sweep then meets nothing.
    bool IsMoveClearInFloorArea(const UPrimitiveComponent& Mover, const FVector& Start, const FVector& End,
                                FFloorArea& Area) const;
    /// Adds a primitive to the collision queries; once is enough, repeats are ignored.
    void RegisterPrimitive(UPrimitiveComponent* Primitive);
    int32 NumRegisteredPrimitives() const { return static_cast<int32>(Primitives.size()); }
    /// Off, every query tests every body through the narrow phase: the plain scan that the broadphase
    /// must match, for tests and benchmarks. On by default.
    void SetUseBroadphase(bool bUse) { bUseBroadphase = bUse; }
    /// Fewest actors on the tick list for which a frame asks the caches ahead for the next actors' memory
    /// (ReadAheadOfTick). A smaller crowd's memory stays in the caches from one frame to the next, and
    /// the requests then only cost instructions. Changes nothing but timing; 0 always asks ahead.
    void SetTickReadAheadMinActors(int32 MinActors) { TickReadAheadMinActors = MinActors; }
    /// Where a crowd of principals plays as fast either way (play_bench's TickReadAheadVsNone): 1,000 of
    /// them play 4 to 8% faster without the read-ahead, 3,000 some 20% slower.
    static constexpr int32 DefaultTickReadAheadMinActors = 2048;
    /// Brings a registered primitive's place in the collision queries up to date after it moved or
    /// changed size. Fields written directly are picked up at the start of the next frame.
    void UpdatePrimitive(UPrimitiveComponent& Primitive);

    /// Puts Actor on the lists a frame walks (the actors that may tick, those with a life span) when it
    /// belongs there now: its class ticks, a component of it ticks, or it carries a life span. The
    /// world calls it on spawn and begin-play, a component on registration, the actor when its life span
    /// is set; an actor never leaves the lists before it is destroyed (the frame skips it when it has
    /// nothing to do), so a frame costs nothing for the many actors that never do anything.
    void RefreshFrameLists(AActor& Actor);
    /// Actors a frame visits to tick: those RefreshFrameLists put on its list, until they are removed.
    int32 NumActorsOnTickList() const { return static_cast<int32>(TickList.size()); }

    /// Is a blocking hit that involves Actor being dispatched right now?
    bool IsDispatchingHitFor(const AActor* Actor) const;
    /// The other actor of the innermost blocking hit being dispatched that involves Actor, or nullptr.
    AActor* GetHitPartnerOf(const AActor* Actor) const;

    /// The actor whose code runs right now: the one ticking (with its components), beginning or ending
    /// play, or handling a hit; the game mode while it starts play; nullptr between those. For telling
    /// who posted an on-screen message.
    AActor* GetCurrentActor() const { return CurrentActor; }

    /// Told of every spawn and every destruction, for traces.
    struct FListener
    {
        virtual ~FListener() = default;
        virtual void OnActorSpawned(AActor& Actor) { (void)Actor; }
        virtual void OnActorDestroyed(AActor& Actor, EDestroyCause Cause)
        {
            (void)Actor;
            (void)Cause;
        }
    };
    void AddListener(FListener* Listener) { Listeners.push_back(Listener); }
    void RemoveListener(FListener* Listener);

private:
    friend class FScopedHitDispatch;
    friend class FScopedCurrentActor;

    void AdvanceClock(float DeltaSeconds);
    void EndExpiredLifeSpans();
    void TickActor(AActor& Actor, float DeltaSeconds);
    /// Asks the caches for what the ticks of the actors from TickList[Next] on will read first: a tick's
    /// time ahead, the actor, its root and its ticking components (as the actor lists them), and what
    /// the actor's own ReadAheadOfTick names, so that these reads, one pointer from the next, do not
    /// wait for memory one after the other. Changes nothing but timing.
    void ReadAheadOfTick(size_t Next) const;
    /// Whether a component of Actor ticks, as of its inner objects' version; the ticking ones are
    /// listed on the actor. A component's bCanEverTick counts as it stands when it joins the actor.
    static bool HasTickingComponents(AActor& Actor);
    /// Ticks the components among Actor's inner objects from index First on, as they stand now.
    static void TickComponentsFrom(AActor& Actor, size_t First, float DeltaSeconds);
    /// Inserts Actor into List, kept in spawn order.
    static void InsertBySpawnOrder(std::vector<AActor*>& List, AActor& Actor);
    void RemovePendingActors();
    /// Nulls every reference of the actors that stay (reflected ones, owner and instigator) to the
    /// actors about to be removed and to what is inside them.
    void ClearReferencesToPendingActors();
    void RemovePrimitivesOf(const AActor* Actor);
    void BeginPlayFor(AActor& Actor);
    /// The bodies a sweep from Start to End that reaches Reach (cm, per axis) around its path may
    /// touch, in registration order: the broadphase's candidates, or every body. Those of IgnoreActor
    /// may be missing or extra (the sweep skips them anyway). QueryBody, the body that sweeps (or
    /// none), keeps its gather for its next queries.
    const std::vector<UPrimitiveComponent*>& BodiesNear(const FVector& Start, const FVector& End,
                                                        const FVector& Reach, const AActor* IgnoreActor,
                                                        const UPrimitiveComponent* QueryBody) const;
    void RefreshBroadphaseIfStale() const;
    /// The box the broadphase gathers over for a sweep from Start to End that reaches Reach (cm, per
    /// axis) around its path.
    static void GatherBox(const FVector& Start, const FVector& End, const FVector& Reach, FVector& OutMin,
                          FVector& OutMax);
    /// SweepSphere, for QueryBody's sweep (or none).
    bool SweepSphereOf(FHitResult& OutHit, const FVector& Start, const FVector& End, float Radius,
                       const FCollisionProfile& Profile, const AActor* IgnoreActor,
                       const UPrimitiveComponent* QueryBody) const;
    /// Keeps in SweepBodies the candidates a query with Profile ignoring IgnoreActor may hit, each with
    /// its shape, place and bounds read once for all the spheres of a sweep.
    void PrepareSweepBodies(const std::vector<UPrimitiveComponent*>& Candidates,
                            const FCollisionProfile& Profile, const AActor* IgnoreActor) const;
    /// Sweeps spheres of Radius against SweepBodies, in one pass over the bodies: from Start to End
    /// raised by each of OffsetsZ (or, without offsets, one sphere from Start to End). The index in
    /// SweepBodies of the body first met, with OutHit and OutSphere (the index of the sphere), as
    /// sweeping each sphere alone and keeping the earliest, of equal ones the lowest sphere's, gives;
    /// -1 for none.
    int32 SweepPreparedBodies(const FVector& Start, const FVector& End, const float* OffsetsZ,
                              int32 NumSpheres, float Radius, FSweepHit& OutHit, int32& OutSphere) const;

    /// A body as a sweep tests it.
    struct FSweepBody
    {
        UPrimitiveComponent* Primitive = nullptr;
        FCollisionShape Shape;
        FVector Center;
        /// The shape's bounds at Center, when bBounded (finite and within the grid's reach). [cm]
        FVector Min;
        FVector Max;
        bool bBounded = false;
    };

    /// The one body that may block Mover's sweeps from Start to End and from up to FFloorArea's reach
    /// around them (left by PrepareSweepBodies in SweepBodies), with the broadphase's stamp for the
    /// bodies near (0 for none); null when there is none or more than one.
    const FSweepBody* FindFloorAlone(const UPrimitiveComponent& Mover, const FVector& Start,
                                     const FVector& End, const FCollisionShape& Shape,
                                     uint64& OutStamp) const;
    /// Whether Mover's size, profile and owner are Area's, and the floor and nothing else that blocks is
    /// near Area as when it was found (see IsInFloorArea).
    bool AreBodiesNearAsFound(const UPrimitiveComponent& Mover, FFloorArea& Area) const;
    /// Mover's shape, profile and owner are those Area was found for.
    bool IsSameQueryAsFound(const UPrimitiveComponent& Mover, const FFloorArea& Area) const;

    std::vector<AActor*> Actors;
    std::vector<AActor*> PendingDestroy;
    /// The controllers among Actors, in the same order: they tick first.
    std::vector<AActor*> Controllers;
    /// The actors of Actors that may tick, and those that carry a life span, in the same order (see
    /// RefreshFrameLists).
    std::vector<AActor*> TickList;
    std::vector<AActor*> LifeSpanList;
    uint64 NextSpawnSerial = 0;
    std::vector<UPrimitiveComponent*> Primitives;
    /// Scratch of the sweeps (PrepareSweepBodies); grows to the most candidates a query had.
    mutable std::vector<FSweepBody> SweepBodies;
    /// The last capsule sweep of each body that swept (by broadphase index), answered again while
    /// the same sweep meets the same unchanged bodies: a character standing still checks the same
    /// floor every frame. What every sweep compares and writes fills one cache line; the hit, read
    /// and written only when there is one, is kept apart (SweepMemoHits), so that a crowd's sweeps
    /// fetch one line each.
    struct alignas(FPlatformMisc::CacheLineSize) FSweepMemo
    {
        /// The sweep: path, the capsule's size, profile and owner, compared bit for bit.
        FVector Start;
        FVector End;
        float Radius = 0.0f;
        float HalfHeight = 0.0f;
        const FCollisionProfile* Profile = nullptr;
        const AActor* Owner = nullptr;
        /// The broadphase's stamp for the bodies it met (FWorldBroadphase::KeptStamp); 0 for none.
        uint64 Stamp = 0;
        /// Whether the sweep hit: its hit is then the body's entry in SweepMemoHits.
        bool bHit = false;
    };
    static_assert(sizeof(FSweepMemo) == FPlatformMisc::CacheLineSize, "a sweep's memo is one cache line");
    mutable std::vector<FSweepMemo> SweepMemos;
    /// The hit of each memo that has one, by the same index.
    mutable std::vector<FHitResult> SweepMemoHits;
    /// Queries are const but gather into its scratch, and catch up on bodies registered since the last
    /// refresh (their sizes may have been written after registration).
    mutable FWorldBroadphase Broadphase;
    mutable bool bBroadphaseStale = false;
    bool bUseBroadphase = true;
    int32 TickReadAheadMinActors = DefaultTickReadAheadMinActors;
    std::vector<FListener*> Listeners;
    AGameMode* GameMode = nullptr;
    float FixedDeltaSeconds = 1.0f / 60.0f;
    float GravityZ = -980.0f;

    float TimeSeconds = 0.0f;
    double PreciseTimeSeconds = 0.0;
    double FrameStartSeconds = 0.0;
    /// The step of the frame being ticked, or of the last one.
    float CurrentDeltaSeconds = 0.0f;
    int64 FrameNumber = 0;
    // The current run of frames of one step: frame RunFirstFrame started at RunStartSeconds.
    double RunStartSeconds = 0.0;
    int64 RunFirstFrame = 0;
    float RunDeltaSeconds = -1.0f;

    /// The two actors of each blocking hit being dispatched, innermost last. [depth <= MaxHitDepth]
    static constexpr int32 MaxHitDepth = 8;
    AActor* HitActors[MaxHitDepth][2] = {};
    int32 HitDepth = 0;

    AActor* CurrentActor = nullptr;

    bool bBegunPlay = false;
    bool bInTick = false;
};

/// Makes Actor the world's current actor for as long as it lives, then restores the one before (an
/// actor spawned during another's tick begins play inside it).
class FScopedCurrentActor
{
public:
    FScopedCurrentActor(UWorld* InWorld, AActor* Actor) : World(InWorld)
    {
        if (World)
        {
            Previous = World->CurrentActor;
            World->CurrentActor = Actor;
        }
    }
    ~FScopedCurrentActor()
    {
        if (World)
        {
            World->CurrentActor = Previous;
        }
    }
    FScopedCurrentActor(const FScopedCurrentActor&) = delete;
    FScopedCurrentActor& operator=(const FScopedCurrentActor&) = delete;

private:
    UWorld* World;
    AActor* Previous = nullptr;
};

/// Marks a blocking hit between A and B as being dispatched, for as long as it lives.
class FScopedHitDispatch
{
public:
    FScopedHitDispatch(UWorld* InWorld, AActor* A, AActor* B);
    ~FScopedHitDispatch();
    FScopedHitDispatch(const FScopedHitDispatch&) = delete;
    FScopedHitDispatch& operator=(const FScopedHitDispatch&) = delete;

private:
    UWorld* World;
    bool bPushed = false;
};
