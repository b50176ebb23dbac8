#pragma once

// The play trace: JSON Lines, one event per line, each with "frame" (0 for begin-play, 1 for the
// first tick), "t" (game seconds at the start of that frame) and "type". Events are written as they
// happen and become visible at the target only on Commit; on a stream (standard output) they go out
// as they are written. Into a file, the lines are made on a thread beside the play and written on
// another (see FBufferWorker): the play only records each event.

#include "sim/play/BufferWorker.h"
#include "sim/play/JsonLine.h"
#include "sim/play/TraceRecords.h"

#include "sim/io/AtomicFile.h"

#include <iosfwd>
#include <memory>
#include <string>
#include <string_view>

struct FOnScreenMessage;

class FTraceWriter
{
public:
    /// Starts the temporary file next to Path; false with the reason when it cannot be made.
    bool Open(const std::string& Path, std::string& OutError);
    /// Writes to Stream instead of a file; Commit then flushes it.
    void OpenStream(std::ostream& Stream)
    {
        Target = &Stream;
        HandOverAt = 0;
    }
    FTraceWriter();
    ~FTraceWriter();
    bool IsOpen() const { return Target || File.IsOpen(); }

    /// The frame that events written from now on belong to.
    void SetFrame(int64 Frame, float FrameStartSeconds);

    /// The first event: write the header's members into the returned line, then call EndHeader.
    FJsonLine& BeginHeader();
    void EndHeader();

    /// Actor is the one whose code posted it; "" writes null (posted outside any actor's code).
    /// Slot: the message's place among those its actor posted this frame, written when >= 0 (the replay
    /// page's own trace, whose messages alike the frame before's are left out).
    void Message(std::string_view Actor, const FOnScreenMessage& Message, int64 Slot = -1);
    /// A message shown for 0 seconds, without a slot, as the engine hands it to a frame recorder.
    void FrameMessage(std::string_view Actor, int32 Key, FColor Color, const FString& Text);
    /// The same of a format and numbers, whose text is made beside the play.
    void FrameMessage(std::string_view Actor, int32 Key, FColor Color, const FFixedFormat& Text);
    /// The same two of a poster by number, which must stand for the same name for the whole trace.
    void FrameMessage(const FTracePoster& Poster, int32 Key, FColor Color, const FString& Text);
    void FrameMessage(const FTracePoster& Poster, int32 Key, FColor Color, const FFixedFormat& Text);
    /// How many messages the actor posted this frame, when that changed (the replay page's own trace:
    /// with the slots, it tells how long each message stayed on screen).
    void Posted(std::string_view Actor, int64 Count);
    void Spawn(std::string_view Actor, std::string_view Class, std::string_view Kind,
               const FVector& Location);
    /// HitActor and HitKind ("principal", "floor", ...) say what a hit destroyed it on; "" leaves them out.
    void Destroy(std::string_view Actor, std::string_view Class, const FVector& Location,
                 std::string_view Reason, std::string_view HitActor = {}, std::string_view HitKind = {});
    /// "from" is null when From is empty.
    void State(std::string_view Actor, std::string_view From, std::string_view To);
    /// Yaw: the way the actor faces, degrees.
    void Sample(std::string_view Actor, const FVector& Location, const FVector& Velocity, float Yaw);

    /// A property event: write its value into the returned line, then call EndProperty.
    FJsonLine& BeginProperty(std::string_view Actor, std::string_view Name);
    /// The same with its members from "type" to the value's key made before (MakePropertyMembers):
    /// an actor's property is reported again and again.
    FJsonLine& BeginPropertyAs(const std::string& Members, std::string_view Actor);
    void EndProperty();
    /// The members BeginProperty writes after the frame's, from "type" to the value's key.
    static std::string MakePropertyMembers(std::string_view Actor, std::string_view Name);

    /// Hands the events recorded so far to be written, without waiting for them: their lines are made
    /// and written while the caller goes on (Commit waits for them). Nothing to do on a stream.
    void HandOverRecorded();

    /// Keeps the file: false with the reason when it cannot be written, and false without a reason
    /// when an event held a number that is not finite (see GetRefusedEvent).
    bool Commit(std::string& OutError);
    /// Leaves the target as it was; what already went to a stream stays there.
    void Discard();

    /// Every event written so far, as the file will hold it; false with the reason when it cannot be
    /// read back.
    bool ReadSoFar(std::string& OutText, std::string& OutError);

    /// The first event refused for a number that is not finite, as "TYPE event of ACTOR at frame N",
    /// or "" when every event was finite.
    const std::string& GetRefusedEvent() const { return RefusedEvent; }

private:
    FJsonLine& BeginEvent(std::string_view Type);
    /// Makes FrameStart of Frame and FrameStartSeconds.
    void StartFrameMembers();
    void EndEvent(std::string_view Type, std::string_view Actor);
    /// After each event: a stream has its line at once, the file's worker a batch of records now and then.
    void Recorded();
    FORCENOINLINE void HandOverRecords();
    /// FrameMessage of a poster by number past the steps of one as before (FTraceRecorder).
    FORCENOINLINE void FrameMessageInFull(const FTracePoster& Poster, int32 Key, FColor Color,
                                          const FString& Text);
    FORCENOINLINE void FrameMessageInFull(const FTracePoster& Poster, int32 Key, FColor Color,
                                          const FFixedFormat& Text);
    /// Every event recorded is written to the file (not yet committed); the file is the caller's again.
    void DrainToFile();

    // What each worker writes while the play goes on sits on cache lines of its own: sharing one with
    // what the play or the other worker writes at every event would have the threads take it from
    // each other.
    alignas(64) FAtomicFileWriter File;
    /// Lines made from records, on their way to the file or the stream.
    alignas(64) std::string Lines;
    FTraceLineMaker LineMaker;

    alignas(64) std::ostream* Target = nullptr;
    FJsonLine Line;
    /// Every event's first members this frame, "frame" and "t": made once a frame, not once an event.
    FJsonLine FrameStart;
    /// Events not yet handed over to be written.
    FTraceRecords Records;
    FTraceRecorder Recorder;
    /// The size of the records at which Recorded hands them over: 0 on a stream (every event at once),
    /// none before a target is open.
    size_t HandOverAt = SIZE_MAX;
    int64 Frame = 0;
    float FrameStartSeconds = 0.0f;
    /// Whether FrameStartSeconds is finite: an event of a frame whose time is not is refused.
    bool bFrameTimeFinite = true;
    std::string PropertyActor;
    std::string RefusedEvent;
    /// The file the last commit replaced, for the writing thread to close (-1: none).
    int ReplacedFile = -1;
    /// Writes the lines into the file. Last, with the worker that makes them, so that both end before
    /// what they use.
    std::unique_ptr<FBufferWorker> FileWorker;
    /// Makes the lines of each batch and hands them to FileWorker; after it, so that it ends first.
    std::unique_ptr<FBufferWorker> Worker;
};
