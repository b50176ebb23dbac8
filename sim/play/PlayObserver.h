#pragma once

// Watches a world at play for the trace, the summary and the drawing: names every actor, reports
// spawns and destructions as they happen, and after each frame compares the watched properties and
// the principals' states with the frame before and samples where the movers are.

#include "sim/play/PlayOptions.h"
#include "sim/play/PlayRecord.h"
#include "sim/play/TraceRecords.h"
#include "sim/play/Watches.h"

#include "engine/runtime/Engine.h"
#include "engine/world/World.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

class FTraceWriter;
struct FSpawnedLevel;

class FPlayObserver : public UWorld::FListener, public IFrameMessageRecorder
{
public:
    /// Trace may be nullptr (no --trace). Samples are taken every SampleEveryFrames frames. [>= 1]
    /// Without bInDrawing the record keeps only what the summary reads: no track points, no marks.
    FPlayObserver(FTraceWriter* InTrace, std::vector<FWatchSpec> InWatches, int64 InSampleEveryFrames,
                  EMessageFilter InMessages = EMessageFilter::All, bool bInDrawing = true);
    ~FPlayObserver() override;

    /// Names the placed actors after their level names and reports them, once the level is spawned.
    void BindLevel(const FSpawnedLevel& Level);

    /// An on-screen message posted while Poster's code ran (nullptr: outside any actor's). Messages of
    /// begin-play are held until BindLevel has named the actors.
    void OnMessage(const struct FOnScreenMessage& Message, const AActor* Poster);
    /// The world whose actor's code posts the frame messages recorded (see IFrameMessageRecorder).
    void SetWorld(const UWorld* InWorld) { World = InWorld; }
    /// A frame message, straight from the engine: to the trace, under the name of World's actor whose
    /// code runs.
    void RecordFrameMessage(int32 Key, FColor DisplayColor, const FString& Text) override;
    void RecordFrameMessage(int32 Key, FColor DisplayColor, const FFixedFormat& Text) override;

    void OnActorSpawned(AActor& Actor) override;
    void OnActorDestroyed(AActor& Actor, EDestroyCause Cause) override;

    /// Events from now on belong to Frame (0: begin-play).
    void BeginFrame(int64 Frame, float FrameStartSeconds);
    /// Compares, samples and records after Frame has run.
    void EndFrame(int64 Frame);
    /// Ends every track where its actor stands now.
    void Finish(int64 Frames, float Step);

    /// The actor's name in the trace; objects that are not actors answer their own name. Kept for as
    /// long as the object lives.
    std::string_view NameOf(const UObject* Object) const;
    /// Names objects as NameOf does, for WritePropertyValue.
    FObjectNamer GetNamer() const;

    const FPlayRecord& GetRecord() const { return Record; }

private:
    struct FStoredValue;
    struct FWatch;
    /// What every frame reads of a watched flag (a bool of one byte): the member and the value last
    /// reported (NotReported before the first), apart from the rest of its watch.
    struct FWatchedFlag
    {
        const uint8* Current;
        uint32 Watch;
        uint16 Last;
    };
    /// The same of a watched reference, the pointer's bits (NotReported before the first).
    struct FWatchedReference
    {
        const void* Current;
        uintptr_t Last;
        uint32 Watch;
    };
    /// The same of a watched array of references: the elements' bits last reported (none before the
    /// first report).
    struct FWatchedArray
    {
        /// Whether the array differs from the one last reported (or none was); keeps it as reported.
        bool TakeChange();

        const void* Current;
        const FProperty* Property;
        /// Where the array's elements were when last compared: a hint for reading ahead, as an array
        /// keeps its storage while it holds as many or fewer.
        const void* Elements = nullptr;
        std::vector<uintptr_t> Last;
        uint32 Watch;
        bool bReported = false;
    };
    struct FStateWatch
    {
        AActor* Principal;
        /// The state the principal was in when last compared (nullptr: none), and its name.
        const void* Current;
        const char* State;
        std::string Name;
    };
    struct FFlagWatch
    {
        AActor* Principal;
        FProperty* ShouldStun;
        bool bLast;
    };

    struct FPosted
    {
        int64 Frame = -1;
        /// Texts the actor posted in Frame, and in the frame before (the first Count of each).
        std::vector<std::string> Now;
        std::vector<std::string> Before;
        size_t NowCount = 0;
        size_t BeforeCount = 0;
        /// The count of the last "posted" event written (alike messages only).
        size_t WrittenCount = 0;
        /// The slot the latest text took.
        size_t LastSlot = 0;
    };
    struct FHeldMessage
    {
        const AActor* Poster;
        FOnScreenMessage Message;
    };

    void Register(AActor& Actor, const std::string& Name);
    bool IsNewText(const AActor* Poster, const FString& Text);
    void WriteMessage(const AActor* Poster, const FOnScreenMessage& Message);
    /// The number and name Poster's messages go under; number 0 and "" when it has none.
    const FTracePoster& PosterOf(const AActor* Poster);
    /// The same when Poster is the last poster or the one expected next; nullptr, changing nothing,
    /// otherwise.
    const FTracePoster* KnownPoster(const AActor* Poster);
    /// PosterOf's own search, past the poster expected next.
    const FTracePoster& FindPoster(const AActor* Poster);
    /// RecordFrameMessage of a poster not known (KnownPoster), or not to the trace.
    FORCENOINLINE void RecordFrameMessageOf(const AActor* Poster, int32 Key, FColor DisplayColor,
                                            const FString& Text);
    FORCENOINLINE void RecordFrameMessageOf(const AActor* Poster, int32 Key, FColor DisplayColor,
                                            const FFixedFormat& Text);
    std::string MakeName(const AActor& Actor);
    void CompareWatches();
    /// Drops the watches of Actor, keeping the others' order and last values.
    void EraseWatchesOf(const AActor& Actor);
    void CompareStates(int64 Frame);
    void CompareStuns(int64 Frame);
    void WritePostedCounts(int64 Frame);
    void MoveTracks(bool bSample);
    static bool IsTraced(const AActor& Actor);

    FTraceWriter* Trace;
    const UWorld* World = nullptr;
    EMessageFilter Messages;
    std::map<const AActor*, FPosted> Posted;
    std::vector<FHeldMessage> HeldMessages;
    std::vector<FWatchSpec> WatchSpecs;
    int64 SampleEveryFrames;
    /// Whether a drawing is made of the record (its track points and marks).
    bool bDrawing;
    bool bLevelBound = false;
    /// Frame messages go straight to the trace: traced, every message, the level bound.
    bool bRecordsFrameMessages = false;
    std::vector<AActor*> PlacedBeforeBinding;

    /// The names the run gives actors, looked up by any object a watched reference may point at.
    std::unordered_map<const UObject*, std::string> Names;
    /// Each named actor's number in the trace, given with its name (0 stands for no name): an actor
    /// that comes to live where another lived takes a number of its own.
    std::unordered_map<const AActor*, uint32> PosterNumbers;
    uint32 PostersNumbered = 0;
    /// The posters of a frame in the order they posted, with their numbers and names: the actors tick
    /// in the same order frame after frame, so the next poster is most often the one after the cursor.
    /// Cleared whenever a name is given.
    struct FPoster
    {
        const AActor* Poster;
        FTracePoster Trace;
    };
    std::vector<FPoster> PosterOrder;
    /// The poster of the last message, in PosterOrder (an actor posts a few messages in a row); nullptr
    /// when not known.
    const FPoster* LastPoster = nullptr;
    size_t PosterCursor = 0;
    std::unordered_set<std::string> UsedNames;
    std::map<std::string, int32> NameCounters;

    /// Every watch, in the order their events are written.
    std::vector<FWatch> Watches;
    /// The flags, references and arrays of references among them, compared by their bytes, and the
    /// rest, compared by their property (by their index in Watches, in order).
    std::vector<FWatchedFlag> WatchedFlags;
    std::vector<FWatchedReference> WatchedReferences;
    std::vector<FWatchedArray> WatchedArrays;
    std::vector<uint32> StoredWatches;
    /// The watches changed this frame, by index (scratch room kept from frame to frame).
    std::vector<uint32> ChangedWatches;
    std::vector<FStateWatch> States;
    std::vector<FFlagWatch> Stuns;
    std::map<const AActor*, size_t> TrackIndex;
    FPlayRecord Record;
    int64 CurrentFrame = 0;
};
