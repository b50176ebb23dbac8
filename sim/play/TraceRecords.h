#pragma once

// What the trace writer hands from the play to whoever writes the file: the events in order, in
// compact records, made into the trace's lines there. A message, the trace's most frequent event
// (several per principal and frame), is kept as its parts; every other event as its finished line.

#include "engine/core/CoreMinimal.h"

#include <string>
#include <string_view>

struct FOnScreenMessage;

namespace TraceRecords
{
/// The frame that the events after it belong to; FrameStartSeconds is finite.
void AppendFrame(std::string& Records, int64 Frame, float FrameStartSeconds);
/// An event already written as its line, '\n' included.
void AppendLine(std::string& Records, std::string_view Line);
/// A message event (see FTraceWriter::Message); its seconds are finite.
void AppendMessage(std::string& Records, std::string_view Actor, const FOnScreenMessage& Message, int64 Slot);
} // namespace TraceRecords

/// Makes the lines of records, batch after batch: the frame carries over from one batch to the next.
class FTraceLineMaker
{
public:
    /// Appends the line of every event in Records (whole records, as TraceRecords appends them).
    void MakeLines(std::string_view Records, std::string& OutLines);

private:
    /// Returns the record's end.
    const char* MakeMessage(const char* Record, std::string& OutLines);
    /// What follows the text of a message: its key, seconds and colour, as written.
    const std::string& MessageTail(int32 Key, float Seconds, uint32 Color);

    /// The frame's opening, as every event writes it: {"frame":F,"t":T,"type":"
    std::string FramePrefix = "{\"frame\":0,\"t\":0,\"type\":\"";
    /// The last few message tails: the per-frame messages take turns with two or three of them.
    struct FMessageTail
    {
        int32 Key = 0;
        uint32 SecondsBits = 0;
        uint32 Color = 0;
        std::string Text;
    };
    static constexpr int32 MessageTailCount = 4;
    FMessageTail MessageTails[MessageTailCount];
    int32 MessageTailsKept = 0;
    int32 NextMessageTail = 0;
};
