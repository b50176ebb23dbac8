#include "sim/play/TraceWriter.h"

#include "engine/core/BitCast.h"
#include "engine/runtime/Engine.h"
#include "sim/io/ReadFile.h"

#include <fmt/format.h>

#include <ostream>

namespace
{
/// Bytes of lines gathered before they go to the file.
constexpr size_t LinesFlushSize = 1 << 20;
} // namespace

bool FTraceWriter::Open(const std::string& Path, std::string& OutError)
{
    return File.Open(Path, OutError);
}

bool FTraceWriter::ReadSoFar(std::string& OutText, std::string& OutError)
{
    FlushLines();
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
    FramePrefix.assign("{\"frame\":");
    AppendJsonInteger(FramePrefix, Frame);
    FramePrefix.append(",\"t\":");
    // A time that is not finite refuses every event of the frame (BeginEvent's line says so).
    AppendJsonNumber(FramePrefix, FMath::IsFinite(FrameStartSeconds) ? FrameStartSeconds : 0.0f);
    FramePrefix.append(",\"type\":\"");
}

void FTraceWriter::Emit(std::string_view Text)
{
    if (Target)
    {
        Target->write(Text.data(), static_cast<std::streamsize>(Text.size()));
        return;
    }
    Lines.append(Text);
    if (Lines.size() >= LinesFlushSize)
    {
        FlushLines();
    }
}

void FTraceWriter::FlushLines()
{
    if (Lines.empty())
    {
        return;
    }
    File.Write(Lines);
    Lines.clear();
}

FJsonLine& FTraceWriter::BeginEvent(std::string_view Type)
{
    Line.Begin();
    Line.Key("frame").Integer(Frame);
    Line.Key("t").Number(FrameStartSeconds);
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
    Emit(Line.Text());
}

FJsonLine& FTraceWriter::BeginHeader()
{
    return BeginEvent("header");
}

void FTraceWriter::EndHeader()
{
    EndEvent("header", "");
}

const std::string& FTraceWriter::MessageTail(const FOnScreenMessage& Message)
{
    const FColor& C = Message.DisplayColor;
    const uint32 Color = (uint32(C.R) << 24) | (uint32(C.G) << 16) | (uint32(C.B) << 8) | uint32(C.A);
    const uint32 SecondsBits = BitCast<uint32>(Message.TimeToDisplay);
    for (int32 Index = 0; Index < MessageTailsKept; ++Index)
    {
        const FMessageTail& Kept = MessageTails[Index];
        if (Kept.Key == Message.Key && Kept.SecondsBits == SecondsBits && Kept.Color == Color)
        {
            return Kept.Text;
        }
    }
    FMessageTail& Tail = MessageTails[NextMessageTail];
    NextMessageTail = (NextMessageTail + 1) % MessageTailCount;
    MessageTailsKept = MessageTailsKept < MessageTailCount ? MessageTailsKept + 1 : MessageTailCount;
    Tail.Key = Message.Key;
    Tail.SecondsBits = SecondsBits;
    Tail.Color = Color;
    Tail.Text.assign(",\"key\":");
    AppendJsonInteger(Tail.Text, Message.Key);
    Tail.Text.append(",\"seconds\":");
    AppendJsonNumber(Tail.Text, Message.TimeToDisplay);
    Tail.Text.append(",\"color\":[");
    for (const uint8 Channel : {C.R, C.G, C.B, C.A})
    {
        AppendJsonInteger(Tail.Text, Channel);
        Tail.Text.push_back(',');
    }
    Tail.Text.back() = ']';
    return Tail.Text;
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
    // The trace's most frequent line, several per principal and frame: built from pieces kept whole.
    std::string& Out = Target ? StreamLine : Lines;
    if (Target)
    {
        StreamLine.clear();
    }
    Out.append(FramePrefix);
    Out.append("message\",\"actor\":");
    if (Actor.empty())
    {
        Out.append("null");
    }
    else
    {
        AppendJsonString(Out, Actor);
    }
    Out.append(",\"text\":");
    AppendJsonString(Out, Message.Text.View());
    Out.append(MessageTail(Message));
    if (Slot >= 0)
    {
        Out.append(",\"slot\":");
        AppendJsonInteger(Out, Slot);
    }
    Out.append("}\n");
    if (Target)
    {
        Target->write(StreamLine.data(), static_cast<std::streamsize>(StreamLine.size()));
        return;
    }
    if (Lines.size() >= LinesFlushSize)
    {
        FlushLines();
    }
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
    BeginEvent("sample");
    Line.Key("actor").String(Actor);
    Line.Key("location").Vector(Location);
    Line.Key("velocity").Vector(Velocity);
    Line.Key("yaw").Number(Yaw);
    EndEvent("sample", Actor);
}

FJsonLine& FTraceWriter::BeginProperty(std::string_view Actor, std::string_view Name)
{
    BeginEvent("property");
    Line.Key("actor").String(Actor);
    Line.Key("name").String(Name);
    Line.Key("value");
    PropertyActor.assign(Actor);
    return Line;
}

void FTraceWriter::EndProperty()
{
    EndEvent("property", PropertyActor);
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
        if (!Target->flush())
        {
            OutError = "cannot write to standard output";
            return false;
        }
        return true;
    }
    FlushLines();
    return File.Commit(OutError);
}
