#include "sim/play/TraceRecords.h"

#include "sim/play/JsonLine.h"

#include "engine/core/BitCast.h"
#include "engine/runtime/Engine.h"

#include <cstring>

namespace
{
enum class ERecord : char
{
    Frame = 'F',
    Line = 'L',
    Message = 'M',
};

struct FFrameRecord
{
    int64 Frame;
    float Seconds;
};

struct FLineRecord
{
    uint64 Size;
};

/// Followed by the actor's name and the text.
struct FMessageRecord
{
    int64 Slot;
    int32 Key;
    float Seconds;
    uint32 Color;
    uint32 ActorSize;
    uint64 TextSize;
};

template <class T>
void AppendRecord(std::string& Records, ERecord Kind, const T& Header)
{
    Records.push_back(static_cast<char>(Kind));
    Records.append(reinterpret_cast<const char*>(&Header), sizeof(Header));
}

/// Records are packed: headers are copied out, never read in place.
template <class T>
T ReadHeader(const char*& Cursor)
{
    T Header;
    std::memcpy(&Header, Cursor, sizeof(Header));
    Cursor += sizeof(Header);
    return Header;
}

uint32 PackColor(const FColor& C)
{
    return (uint32(C.R) << 24) | (uint32(C.G) << 16) | (uint32(C.B) << 8) | uint32(C.A);
}
} // namespace

void TraceRecords::AppendFrame(std::string& Records, int64 Frame, float FrameStartSeconds)
{
    AppendRecord(Records, ERecord::Frame, FFrameRecord{Frame, FrameStartSeconds});
}

void TraceRecords::AppendLine(std::string& Records, std::string_view Line)
{
    AppendRecord(Records, ERecord::Line, FLineRecord{Line.size()});
    Records.append(Line);
}

void TraceRecords::AppendMessage(std::string& Records, std::string_view Actor,
                                 const FOnScreenMessage& Message, int64 Slot)
{
    const std::string_view Text = Message.Text.View();
    const FMessageRecord Header{Slot,
                                Message.Key,
                                Message.TimeToDisplay,
                                PackColor(Message.DisplayColor),
                                static_cast<uint32>(Actor.size()),
                                Text.size()};
    AppendRecord(Records, ERecord::Message, Header);
    Records.append(Actor);
    Records.append(Text);
}

void FTraceLineMaker::MakeLines(std::string_view Records, std::string& OutLines)
{
    const char* Cursor = Records.data();
    const char* const End = Records.data() + Records.size();
    while (Cursor < End)
    {
        const auto Kind = static_cast<ERecord>(*Cursor++);
        switch (Kind)
        {
        case ERecord::Frame:
        {
            const FFrameRecord Frame = ReadHeader<FFrameRecord>(Cursor);
            FramePrefix.assign("{\"frame\":");
            AppendJsonInteger(FramePrefix, Frame.Frame);
            FramePrefix.append(",\"t\":");
            AppendJsonNumber(FramePrefix, Frame.Seconds);
            FramePrefix.append(",\"type\":\"");
            break;
        }
        case ERecord::Line:
        {
            const FLineRecord Line = ReadHeader<FLineRecord>(Cursor);
            OutLines.append(Cursor, Line.Size);
            Cursor += Line.Size;
            break;
        }
        case ERecord::Message:
            Cursor = MakeMessage(Cursor, OutLines);
            break;
        }
    }
}

const char* FTraceLineMaker::MakeMessage(const char* Record, std::string& OutLines)
{
    const FMessageRecord Message = ReadHeader<FMessageRecord>(Record);
    const std::string_view Actor(Record, Message.ActorSize);
    const std::string_view Text(Record + Message.ActorSize, Message.TextSize);
    OutLines.append(FramePrefix);
    OutLines.append("message\",\"actor\":");
    if (Actor.empty())
    {
        OutLines.append("null");
    }
    else
    {
        AppendJsonString(OutLines, Actor);
    }
    OutLines.append(",\"text\":");
    AppendJsonString(OutLines, Text);
    OutLines.append(MessageTail(Message.Key, Message.Seconds, Message.Color));
    if (Message.Slot >= 0)
    {
        OutLines.append(",\"slot\":");
        AppendJsonInteger(OutLines, Message.Slot);
    }
    OutLines.append("}\n");
    return Record + Message.ActorSize + Message.TextSize;
}

const std::string& FTraceLineMaker::MessageTail(int32 Key, float Seconds, uint32 Color)
{
    const uint32 SecondsBits = BitCast<uint32>(Seconds);
    for (int32 Index = 0; Index < MessageTailsKept; ++Index)
    {
        const FMessageTail& Kept = MessageTails[Index];
        if (Kept.Key == Key && Kept.SecondsBits == SecondsBits && Kept.Color == Color)
        {
            return Kept.Text;
        }
    }
    FMessageTail& Tail = MessageTails[NextMessageTail];
    NextMessageTail = (NextMessageTail + 1) % MessageTailCount;
    MessageTailsKept = MessageTailsKept < MessageTailCount ? MessageTailsKept + 1 : MessageTailCount;
    Tail.Key = Key;
    Tail.SecondsBits = SecondsBits;
    Tail.Color = Color;
    Tail.Text.assign(",\"key\":");
    AppendJsonInteger(Tail.Text, Key);
    Tail.Text.append(",\"seconds\":");
    AppendJsonNumber(Tail.Text, Seconds);
    Tail.Text.append(",\"color\":[");
    for (const int Shift : {24, 16, 8, 0})
    {
        AppendJsonInteger(Tail.Text, (Color >> Shift) & 0xFF);
        Tail.Text.push_back(',');
    }
    Tail.Text.back() = ']';
    return Tail.Text;
}
