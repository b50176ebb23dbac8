#pragma once

// What the trace writer hands from the play to whoever writes the file: the events in order, in
// compact records, made into the trace's lines there. A message, the trace's most frequent event
// (several per principal and frame), and a sample (every mover every few frames) are kept as their
// parts; every other event as its finished line.

#include "engine/core/CoreMinimal.h"
#include "engine/core/PlatformMisc.h"

#include <cstring>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

struct FOnScreenMessage;

/// The poster of a frame message as the trace knows it: a number the play gives the actor, standing for
/// its name for the whole trace (0 for none), and the name, given the line maker with the number's first
/// message.
struct FTracePoster
{
    uint32 Number = 0;
    std::string_view Name;
};

/// The records made so far, in room zeroed a few kilobytes ahead: making room for a record is a
/// comparison and an addition (a string's append of each record was a third of recording a message).
class FTraceRecords
{
public:
    /// Room for Size more bytes, zeroed: what a header leaves as padding stays so.
    char* Append(size_t Size)
    {
        if (Size > Data.size() - Filled)
        {
            MakeRoom(Size);
        }
        char* const At = Data.data() + Filled;
        Filled += Size;
        return At;
    }
    void Append(std::string_view Bytes) { std::memcpy(Append(Bytes.size()), Bytes.data(), Bytes.size()); }
    /// Room for Size more bytes where it was made before; nullptr, taking none, where it was not.
    char* AppendInRoom(size_t Size)
    {
        if (Size > Data.size() - Filled)
        {
            return nullptr;
        }
        char* const At = Data.data() + Filled;
        Filled += Size;
        return At;
    }

    size_t Size() const { return Filled; }
    std::string_view View() const { return {Data.data(), Filled}; }
    void Clear()
    {
        Data.clear();
        Filled = 0;
    }
    /// The records as a string of their own, to hand over (FBufferWorker::HandOver): whatever it holds
    /// afterwards is room for the records after.
    std::string& TakeForHandOver()
    {
        Data.resize(Filled);
        Filled = 0;
        return Data;
    }
    /// Asks the caches for the memory Ahead bytes past the records, to be written: only a hint, which
    /// never faults, past the room made too.
    void PrefetchAhead(size_t Ahead)
    {
        FPlatformMisc::PrefetchForWrite(
            reinterpret_cast<void*>(reinterpret_cast<uintptr_t>(Data.data()) + Filled + Ahead));
    }

private:
    void MakeRoom(size_t Size);

    /// The records, then room. [Filled <= size()]
    std::string Data;
    size_t Filled = 0;
};

/// Records events into a buffer for an FTraceLineMaker, which must see every record in order (or both
/// be Reset): a message's key, seconds and colour are given once, as a style the records after it
/// name by number.
class FTraceRecorder
{
public:
    /// The frame that the events after it belong to; FrameStartSeconds is finite.
    void Frame(FTraceRecords& Records, int64 Frame, float FrameStartSeconds);
    /// An event already written as its line, '\n' included.
    void Line(FTraceRecords& Records, std::string_view Line);
    /// A message event (see FTraceWriter::Message); its seconds are finite.
    void Message(FTraceRecords& Records, std::string_view Actor, const FOnScreenMessage& Message, int64 Slot);
    /// A frame message (shown for 0 seconds) without a slot, as a frame recorder takes it.
    void FrameMessage(FTraceRecords& Records, std::string_view Actor, int32 Key, FColor Color,
                      std::string_view Text);
    /// A frame message of a format and numbers: its text is made where its line is.
    void FrameMessage(FTraceRecords& Records, std::string_view Actor, int32 Key, FColor Color,
                      const FFixedFormat& Text);
    /// The same two of a poster by number: its name goes once into the records.
    void FrameMessage(FTraceRecords& Records, const FTracePoster& Poster, int32 Key, FColor Color,
                      std::string_view Text);
    void FrameMessage(FTraceRecords& Records, const FTracePoster& Poster, int32 Key, FColor Color,
                      const FFixedFormat& Text);
    /// FrameMessage of a poster by number in the steps that need no search and no new record: the
    /// poster's number given, the style the last of the message's kind, a text the last text, the room
    /// made. False, recording nothing, where any of that is not so.
    bool FrameMessageAsBefore(FTraceRecords& Records, const FTracePoster& Poster, int32 Key, FColor Color,
                              std::string_view Text);
    bool FrameMessageAsBefore(FTraceRecords& Records, const FTracePoster& Poster, int32 Key, FColor Color,
                              const FFixedFormat& Text);
    /// A sample event (see FTraceWriter::Sample) whose numbers are all finite.
    void Sample(FTraceRecords& Records, std::string_view Actor, const FVector& Location,
                const FVector& Velocity, float Yaw);
    /// Forgets the styles and texts given, as FTraceLineMaker::Reset does.
    void Reset();

private:
    struct FStyle
    {
        int32 Key;
        uint32 SecondsBits;
        uint32 Color;
    };
    /// The number of the message's style, given first when it is new; the number of styles when
    /// there is no room for another.
    /// Last: the style the same kind of message found last, tried first (the crowd's principals post
    /// texts in one style and numbers in another, turn by turn).
    size_t FindStyle(FTraceRecords& Records, int32 Key, float Seconds, FColor Color, size_t& Last);
    /// The style a frame message of one kind found last, by its key and colour's bits (its seconds are 0).
    struct FFrameStyle
    {
        uint64 KeyAndColor = 0;
        /// The style's number; NoStyle before the first.
        size_t Number = NoStyle;
        /// FindStyle's own.
        size_t Last = 0;
    };
    static constexpr size_t NoStyle = SIZE_MAX;
    /// FindStyle of a frame message, the one found last tried first in one comparison; NoStyle when
    /// there is no room for another.
    size_t FindFrameStyle(FTraceRecords& Records, int32 Key, FColor Color, FFrameStyle& Last);
    /// Whether Last is the style of Key and Color.
    static bool IsFrameStyle(const FFrameStyle& Last, int32 Key, FColor Color);
    bool IsGiven(const FTracePoster& Poster) const
    {
        return Poster.Number < GivenPosters.size() && GivenPosters[Poster.Number];
    }
    /// Gives the poster's number its name with its first message.
    void GivePoster(FTraceRecords& Records, const FTracePoster& Poster)
    {
        if (!IsGiven(Poster))
        {
            GiveName(Records, Poster);
        }
    }
    void GiveName(FTraceRecords& Records, const FTracePoster& Poster);
    void TextMessage(FTraceRecords& Records, std::string_view Actor, int32 Key, float Seconds, FColor Color,
                     std::string_view Text, int64 Slot);
    /// The number of a frame message's text, given first when it is new; NoText when it is too long or
    /// there is no room for another.
    size_t FindText(FTraceRecords& Records, std::string_view Text);
    static constexpr size_t NoText = SIZE_MAX;

    /// The styles given so far, by number. [at most 256]
    std::vector<FStyle> Styles;
    size_t LastTextStyle = 0;
    FFrameStyle LastFrameTextStyle;
    FFrameStyle LastFixedStyle;
    /// Whether each poster's number was given its name, by number.
    std::vector<uint8> GivenPosters;
    /// The frame messages' texts given so far, by number: a principal posts the same few frame after
    /// frame. [at most 256]
    std::vector<std::string> Texts;
    std::unordered_map<std::string, uint8> TextNumbers;
    size_t LastText = 0;
    /// The last text's characters when it has 8 to 16, as two words (the first 8 and the last 8), to
    /// compare the next in place.
    struct FLastTextWords
    {
        uint64 Head = 0;
        uint64 Tail = 0;
        /// SIZE_MAX when the last text has fewer or more characters.
        size_t Size = SIZE_MAX;
    };
    FLastTextWords LastTextWords;
    /// Makes Number the last text found.
    void TakeAsLastText(size_t Number, std::string_view Text);
    /// The text looked up in TextNumbers.
    std::string TextKey;
    /// The text of an unformatted message that goes as its text.
    std::string Formatted;
};

/// Makes the lines of records, batch after batch: the frame carries over from one batch to the next.
class FTraceLineMaker
{
public:
    /// Appends the line of every event in Records (whole records, as FTraceRecorder appends them).
    void MakeLines(std::string_view Records, std::string& OutLines);

    /// Forgets the frame and the styles, as FTraceRecorder::Reset does.
    void Reset();

private:
    /// Returns the record's end.
    const char* MakeMessage(const char* Record, std::string& OutLines);
    const char* MakeShortMessage(const char* Record, std::string& OutLines);
    const char* MakeSample(const char* Record, std::string& OutLines) const;
    const char* MakeFixedMessage(const char* Record, std::string& OutLines);
    const char* MakeNumberedMessage(const char* Record, std::string& OutLines);
    void AppendMessage(std::string_view Actor, std::string_view Text, const std::string& Tail, int64 Slot,
                       std::string& OutLines) const;
    /// What follows the text of a message: its key, seconds and colour, as written.
    static std::string MakeTail(int32 Key, float Seconds, uint32 Color);

    /// A format's characters as the text of a line writes them, once: its pieces between the numbers,
    /// each escaped as in a JSON string (escaping goes byte by byte, and a number needs none).
    struct FFixedText
    {
        const char* Format;
        /// One more than the format has numbers.
        std::vector<std::string> Pieces;
        /// The whole texts of the numbers met last, as the line writes them: a crowd's principals post
        /// the same few numbers over and over, which are then written once. [at most RecentTexts]
        struct FRecentText
        {
            float Numbers[FFixedFormat::MaxNumbers];
            size_t Count;
            std::string Text;
        };
        std::vector<FRecentText> Recent;
        /// The one the next new numbers take.
        size_t NextRecent = 0;
    };
    static constexpr size_t RecentTexts = 4;
    FFixedText& FixedTextOf(const char* Format);
    /// Pieces not yet escaped.
    static FFixedText MakeFixedText(const char* Format, std::vector<std::string> Pieces);
    /// The whole text, escaped, of Text with Numbers (Count of them; 0 for those after).
    static const std::string& TextOfNumbers(FFixedText& Text, const float* Numbers, size_t Count);
    /// The line of a message whose escaped text is Text.
    void AppendTextLine(std::string_view Actor, std::string_view Text, const std::string& Tail,
                        std::string& OutLines) const;
    /// A message line's opening, up to its text: the frame, the type and the actor (or null). At most
    /// MessageStartRoom(Actor) characters.
    static constexpr std::string_view MessageType = "message\",\"actor\":";
    size_t MessageStartRoom(std::string_view Actor) const;
    char* WriteMessageStart(char* Out, std::string_view Actor) const;

    /// The frame's opening, as every event writes it: {"frame":F,"t":T,"type":"
    std::string FramePrefix = "{\"frame\":0,\"t\":0,\"type\":\"";
    /// The tails of the styles given, by number.
    std::vector<std::string> StyleTails;
    /// The formats met so far; the game has a few, each the same literal for the whole run.
    std::vector<FFixedText> FixedTexts;
    size_t LastFixedText = 0;
    /// The frame messages' texts given, by number, each as one piece.
    std::vector<FFixedText> NumberedTexts;
    /// The posters' names given, by number.
    std::vector<std::string> PosterNames;
};
