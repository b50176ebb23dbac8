#include "sim/play/TraceWriter.h"

#include "engine/runtime/Engine.h"
#include "sim/io/ReadFile.h"

#include <fmt/format.h>

#include <ostream>

bool FTraceWriter::Open(const std::string& Path, std::string& OutError)
{
    return File.Open(Path, OutError);
}

bool FTraceWriter::ReadSoFar(std::string& OutText, std::string& OutError)
{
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
    if (Target)
    {
        Target->write(Line.Text().data(), static_cast<std::streamsize>(Line.Text().size()));
        return;
    }
    File.Write(Line.Text());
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
    BeginEvent("message");
    Line.Key("actor").StringOrNull(Actor);
    Line.Key("text").String(Message.Text.View());
    Line.Key("key").Integer(Message.Key);
    Line.Key("seconds").Number(Message.TimeToDisplay);
    const FColor& C = Message.DisplayColor;
    Line.Key("color").BeginArray().Integer(C.R).Integer(C.G).Integer(C.B).Integer(C.A).EndArray();
    if (Slot >= 0)
    {
        Line.Key("slot").Integer(Slot);
    }
    EndEvent("message", Actor);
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
        File.Discard();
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
    return File.Commit(OutError);
}
