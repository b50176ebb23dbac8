#include "sim/play/TraceWriter.h"

#include "engine/runtime/Engine.h"
#include "sim/io/ReadFile.h"

#include <fmt/format.h>

#include <ostream>
#include <unistd.h>

namespace
{
/// Bytes of records gathered before they are handed over to be written: few hand-overs, bounded memory,
/// and little left for the end of play to wait for.
constexpr size_t HandOverSize = 1 << 18;

/// Batches that may wait at each worker: the disk takes the lines in bursts, and with one batch waiting
/// its pauses came back through the line maker to hold up the play.
constexpr size_t BatchesWaiting = 4;

/// Bytes past the last record whose cache line is asked for, to be written: the records' buffer was
/// last read by the thread that makes the lines, and taking each line back from it as the next record
/// reached it was most of the time of recording. Past the room zeroed ahead (FTraceRecords), which
/// then finds its lines here.
constexpr size_t RecordsWriteAhead = 4096 + 512;
} // namespace

FTraceWriter::FTraceWriter()
{
    StartFrameMembers();
}

FTraceWriter::~FTraceWriter() = default;

bool FTraceWriter::Open(const std::string& Path, std::string& OutError)
{
    Records.Clear();
    DrainToFile();
    Recorder.Reset();
    LineMaker.Reset();
    if (!File.Open(Path, OutError, true))
    {
        return false;
    }
    HandOverAt = Target ? 0 : HandOverSize;
    if (!Worker)
    {
        // Two threads in a row: one makes the lines of a batch while the other writes the batch before.
        FileWorker = std::make_unique<FBufferWorker>(
            [this](std::string& Batch)
            {
                if (!Batch.empty())
                {
                    File.Write(Batch);
                    // The disk takes the trace as the play goes on, not all at the end.
                    File.StartWriteBack();
                }
                if (ReplacedFile >= 0)
                {
                    // Freeing the blocks of the trace this one replaced takes milliseconds: here, not in
                    // the play.
                    close(ReplacedFile);
                    ReplacedFile = -1;
                }
            },
            BatchesWaiting);
        Worker = std::make_unique<FBufferWorker>(
            [this](std::string& Batch)
            {
                LineMaker.MakeLines(Batch, Lines);
                FileWorker->HandOver(Lines);
            },
            BatchesWaiting);
    }
    return true;
}

void FTraceWriter::DrainToFile()
{
    if (!Worker)
    {
        return;
    }
    Worker->HandOver(Records.TakeForHandOver());
    Worker->Finish();
    FileWorker->Finish();
}

void FTraceWriter::Discard()
{
    Records.Clear();
    DrainToFile();
    File.Discard();
    // What was dropped may have given styles: both sides start again.
    Recorder.Reset();
    LineMaker.Reset();
}

bool FTraceWriter::ReadSoFar(std::string& OutText, std::string& OutError)
{
    DrainToFile();
    if (!File.FlushPending())
    {
        OutError = "the trace could not be written";
        return false;
    }
    return ReadWholeFile(File.GetTemporaryPath(), OutText, OutError) == EReadResult::Ok;
}

void FTraceWriter::SetFrame(int64 InFrame, float InFrameStartSeconds)
{
    Frame = InFrame;
    FrameStartSeconds = InFrameStartSeconds;
    bFrameTimeFinite = FMath::IsFinite(FrameStartSeconds);
    StartFrameMembers();
    // A time that is not finite refuses every event of the frame: none is made from this record.
    Recorder.Frame(Records, Frame, bFrameTimeFinite ? FrameStartSeconds : 0.0f);
}

void FTraceWriter::Recorded()
{
    if (Records.Size() >= HandOverAt)
    {
        HandOverRecords();
        return;
    }
    Records.PrefetchAhead(RecordsWriteAhead);
}

void FTraceWriter::HandOverRecords()
{
    if (Target)
    {
        LineMaker.MakeLines(Records.View(), Lines);
        Records.Clear();
        Target->write(Lines.data(), static_cast<std::streamsize>(Lines.size()));
        Lines.clear();
        return;
    }
    if (Worker)
    {
        Worker->HandOver(Records.TakeForHandOver());
    }
    Records.PrefetchAhead(RecordsWriteAhead);
}

void FTraceWriter::StartFrameMembers()
{
    FrameStart.Begin();
    FrameStart.Key("frame").Integer(Frame);
    FrameStart.Key("t").Number(FrameStartSeconds);
}

FJsonLine& FTraceWriter::BeginEvent(std::string_view Type)
{
    Line.BeginAs(FrameStart);
    Line.Key("type").String(Type);
    return Line;
}

void FTraceWriter::EndEvent(std::string_view Type, std::string_view Actor)
{
    Line.End();
    if (!Line.IsFinite())
    {
        if (RefusedEvent.empty())
        {
            RefusedEvent =
                fmt::format("{} event{}{} at frame {}", Type, Actor.empty() ? "" : " of ", Actor, Frame);
        }
        return;
    }
    Recorder.Line(Records, Line.Text());
    Recorded();
}

FJsonLine& FTraceWriter::BeginHeader()
{
    return BeginEvent("header");
}

void FTraceWriter::EndHeader()
{
    EndEvent("header", "");
}

void FTraceWriter::Message(std::string_view Actor, const FOnScreenMessage& Message, int64 Slot)
{
    if (!FMath::IsFinite(FrameStartSeconds) || !FMath::IsFinite(Message.TimeToDisplay))
    {
        // Refused: the line says which number.
        BeginEvent("message");
        Line.Key("seconds").Number(Message.TimeToDisplay);
        EndEvent("message", Actor);
        return;
    }
    // The trace's most frequent event, several per principal and frame: kept as its parts, made into
    // its line where the file is written.
    Recorder.Message(Records, Actor, Message, Slot);
    Recorded();
}

void FTraceWriter::FrameMessage(std::string_view Actor, int32 Key, FColor Color, const FString& Text)
{
    if (!bFrameTimeFinite)
    {
        Message(Actor, {Key, 0.0f, Color, Text, 0.0f});
        return;
    }
    Recorder.FrameMessage(Records, Actor, Key, Color, Text.View());
    Recorded();
}

void FTraceWriter::FrameMessage(std::string_view Actor, int32 Key, FColor Color, const FFixedFormat& Text)
{
    if (!bFrameTimeFinite)
    {
        Message(Actor, {Key, 0.0f, Color, Text.ToString(), 0.0f});
        return;
    }
    Recorder.FrameMessage(Records, Actor, Key, Color, Text);
    Recorded();
}

void FTraceWriter::FrameMessage(const FTracePoster& Poster, int32 Key, FColor Color, const FString& Text)
{
    if (bFrameTimeFinite && Recorder.FrameMessageAsBefore(Records, Poster, Key, Color, Text.View()))
    {
        Recorded();
        return;
    }
    FrameMessageInFull(Poster, Key, Color, Text);
}

void FTraceWriter::FrameMessageInFull(const FTracePoster& Poster, int32 Key, FColor Color,
                                      const FString& Text)
{
    if (!bFrameTimeFinite)
    {
        Message(Poster.Name, {Key, 0.0f, Color, Text, 0.0f});
        return;
    }
    Recorder.FrameMessage(Records, Poster, Key, Color, Text.View());
    Recorded();
}

void FTraceWriter::FrameMessage(const FTracePoster& Poster, int32 Key, FColor Color, const FFixedFormat& Text)
{
    if (bFrameTimeFinite && Recorder.FrameMessageAsBefore(Records, Poster, Key, Color, Text))
    {
        Recorded();
        return;
    }
    FrameMessageInFull(Poster, Key, Color, Text);
}

void FTraceWriter::FrameMessageInFull(const FTracePoster& Poster, int32 Key, FColor Color,
                                      const FFixedFormat& Text)
{
    if (!bFrameTimeFinite)
    {
        Message(Poster.Name, {Key, 0.0f, Color, Text.ToString(), 0.0f});
        return;
    }
    Recorder.FrameMessage(Records, Poster, Key, Color, Text);
    Recorded();
}

void FTraceWriter::Posted(std::string_view Actor, int64 Count)
{
    BeginEvent("posted");
    Line.Key("actor").StringOrNull(Actor);
    Line.Key("count").Integer(Count);
    EndEvent("posted", Actor);
}

void FTraceWriter::Spawn(std::string_view Actor, std::string_view Class, std::string_view Kind,
                         const FVector& Location)
{
    BeginEvent("spawn");
    Line.Key("actor").String(Actor);
    Line.Key("class").String(Class);
    Line.Key("kind").String(Kind);
    Line.Key("location").Vector(Location);
    EndEvent("spawn", Actor);
}

void FTraceWriter::Destroy(std::string_view Actor, std::string_view Class, const FVector& Location,
                           std::string_view Reason, std::string_view HitActor, std::string_view HitKind)
{
    BeginEvent("destroy");
    Line.Key("actor").String(Actor);
    Line.Key("class").String(Class);
    Line.Key("location").Vector(Location);
    Line.Key("reason").String(Reason);
    if (!HitKind.empty())
    {
        Line.Key("hit").StringOrNull(HitActor);
        Line.Key("hitKind").String(HitKind);
    }
    EndEvent("destroy", Actor);
}

void FTraceWriter::State(std::string_view Actor, std::string_view From, std::string_view To)
{
    BeginEvent("state");
    Line.Key("actor").String(Actor);
    Line.Key("from").StringOrNull(From);
    Line.Key("to").String(To);
    EndEvent("state", Actor);
}

void FTraceWriter::Sample(std::string_view Actor, const FVector& Location, const FVector& Velocity, float Yaw)
{
    if (FMath::IsFinite(FrameStartSeconds) && !Location.ContainsNaN() && !Velocity.ContainsNaN() &&
        FMath::IsFinite(Yaw))
    {
        // A sample of every mover every few frames: kept as its numbers, written out where the file is.
        Recorder.Sample(Records, Actor, Location, Velocity, Yaw);
        Recorded();
        return;
    }
    // Refused: the line says which number.
    BeginEvent("sample");
    Line.Key("actor").String(Actor);
    Line.Key("location").Vector(Location);
    Line.Key("velocity").Vector(Velocity);
    Line.Key("yaw").Number(Yaw);
    EndEvent("sample", Actor);
}

FJsonLine& FTraceWriter::BeginProperty(std::string_view Actor, std::string_view Name)
{
    return BeginPropertyAs(MakePropertyMembers(Actor, Name), Actor);
}

FJsonLine& FTraceWriter::BeginPropertyAs(const std::string& Members, std::string_view Actor)
{
    Line.BeginAs(FrameStart);
    Line.MembersUpToKey(Members);
    PropertyActor.assign(Actor);
    return Line;
}

std::string FTraceWriter::MakePropertyMembers(std::string_view Actor, std::string_view Name)
{
    FJsonLine Members;
    Members.Begin();
    Members.Key("type").String("property");
    Members.Key("actor").String(Actor);
    Members.Key("name").String(Name);
    Members.Key("value");
    // Without the object's opening brace.
    return Members.Text().substr(1);
}

void FTraceWriter::EndProperty()
{
    EndEvent("property", PropertyActor);
}

void FTraceWriter::HandOverRecorded()
{
    if (!Target && Worker && Records.Size() != 0)
    {
        Worker->HandOver(Records.TakeForHandOver());
    }
}

bool FTraceWriter::Commit(std::string& OutError)
{
    if (!RefusedEvent.empty())
    {
        Discard();
        return false;
    }
    if (Target)
    {
        Records.Clear();
        if (!Target->flush())
        {
            OutError = "cannot write to standard output";
            return false;
        }
        return true;
    }
    DrainToFile();
    if (!FileWorker)
    {
        return File.Commit(OutError);
    }
    // Both workers are idle: the writing thread reads ReplacedFile only once handed the empty batch.
    const bool bCommitted = File.Commit(OutError, &ReplacedFile);
    if (ReplacedFile >= 0)
    {
        std::string Nothing;
        FileWorker->HandOver(Nothing);
    }
    return bCommitted;
}
