/*
 * Keeps a run's trace as packed binary records and turns them into JSON lines in a separate step,
 * which leaves most text work out of the recording. FTraceRecorder appends a kind byte, a header
 * and any text to FTraceRecords; FTraceLineMaker::MakeLines reads them back in the same order.
 * Repeated styles, texts and poster names are sent once and then named by number. Both sides count
 * styles and texts alike, so a definition must come before its first use, and the records since a
 * reset must reach one line maker complete and in order.
 */
#include "sim/play/TraceRecords.h"

#include "sim/play/JsonLine.h"

#include "engine/core/BitCast.h"
#include "engine/runtime/Engine.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>

namespace
{
// The byte ahead of a record's header. It tells MakeLines which struct to copy out, so a new kind
// needs a case there that moves the cursor past the whole record.
enum class ERecord : char
{
    // Makes no line itself: it sets the frame and time that the message and sample lines after it
    // begin with.
    Frame = 'F',
    Line = 'L',
    /// A message with its key, seconds and colour (and slot).
    Message = 'M',
    /// A style given a number: its key, seconds and colour.
    Style = 'S',
    /// A message in a numbered style, without a slot, its actor and text short.
    ShortMessage = 'C',
    /// Where a mover is, how fast it goes and where it faces, every few frames.
    Sample = 'P',
    /// A message in a numbered style, without a slot, its actor short and its text a format and numbers.
    FixedMessage = 'N',
    /// A frame message's text given a number.
    Text = 'X',
    /// A message in a numbered style, without a slot, its actor short and its text a numbered text.
    NumberedMessage = 'T',
    /// A poster's number given its name.
    Poster = 'A',
    /// A message in a numbered style, without a slot, its poster by number and its text a numbered text.
    PostedText = 'U',
    /// A message in a numbered style, without a slot, its poster by number and its text a format and
    /// numbers.
    PostedFixed = 'V',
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

// Carries no number: the first one after a reset is style 0, the next style 1, as both sides count
// them.
struct FStyleRecord
{
    int32 Key;
    float Seconds;
    uint32 Color;
};

/// Followed by the actor's name and the text.
struct FShortMessageRecord
{
    uint8 Style;
    uint8 ActorSize;
    uint16 TextSize;
};

/// Followed by the actor's name. The format is the game's own, alive for the whole run.
struct FFixedMessageRecord
{
    const char* Format;
    float Numbers[FFixedFormat::MaxNumbers];
    uint8 Count;
    uint8 Style;
    uint8 ActorSize;
};

/// Followed by the text.
struct FTextRecord
{
    uint8 Size;
};

/// Followed by the actor's name.
struct FNumberedMessageRecord
{
    uint8 Style;
    uint8 Text;
    uint8 ActorSize;
};

/// Followed by the name.
struct FPosterRecord
{
    uint32 Number;
    uint32 Size;
};

struct FPostedTextRecord
{
    uint32 Poster;
    uint8 Style;
    uint8 Text;
};

/// The format is the game's own, alive for the whole run.
struct FPostedFixedRecord
{
    const char* Format;
    float Numbers[FFixedFormat::MaxNumbers];
    uint32 Poster;
    uint8 Count;
    uint8 Style;
};

/// Followed by the actor's name.
struct FSampleRecord
{
    uint64 ActorSize;
    /// Location, velocity and yaw.
    float Numbers[7];
};

// Suits headers that are built whole. Name and text bytes, where a kind has them, must be appended
// straight after, before any other record.
template <class T>
void AppendRecord(FTraceRecords& Records, ERecord Kind, const T& Header)
{
    char* const Record = Records.Append(1 + sizeof(Header));
    Record[0] = static_cast<char>(Kind);
    std::memcpy(Record + 1, &Header, sizeof(Header));
}

/// Bytes zeroed ahead at a time.
constexpr size_t RecordsRoomStep = 4096;

/// Writes one field of a header in room made for it: each field goes straight to its place. A header
/// made first on the stack, field by field, and then copied as a whole, has the copy wait for every
/// part of it to be stored (the most frequent records are made a million times a play).
template <class T>
void PutField(char* Header, size_t Offset, const T& Value)
{
    std::memcpy(Header + Offset, &Value, sizeof(Value));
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

/// Whether a text has as many characters as two words hold at most and one at least.
bool IsOfTwoWords(size_t Size)
{
    // One comparison does for both ends because the subtraction wraps: 8 gives 0 and 16 gives 8,
    // which pass, while 17 gives 9 and 3 gives a huge number, which don't.
    return Size - 8 <= 8;
}

uint64 HeadWord(std::string_view Text)
{
    uint64 Word;
    std::memcpy(&Word, Text.data(), sizeof(Word));
    return Word;
}

// The last 8 characters, so like HeadWord it needs a text of at least 8. In a text of 12 the head
// covers characters 0 to 7 and the tail 4 to 11; the overlap does no harm to a comparison.
uint64 TailWord(std::string_view Text)
{
    uint64 Word;
    std::memcpy(&Word, Text.data() + Text.size() - sizeof(Word), sizeof(Word));
    return Word;
}

/// Whether two texts are the same: those of 8 to 16 characters (most frame messages) as two words each,
/// without a call.
bool SameText(std::string_view A, std::string_view B)
{
    const size_t Size = A.size();
    if (Size != B.size())
    {
        return false;
    }
    if (!IsOfTwoWords(Size))
    {
        return std::memcmp(A.data(), B.data(), Size) == 0;
    }
    return ((HeadWord(A) ^ HeadWord(B)) | (TailWord(A) ^ TailWord(B))) == 0;
}

// Style and Text are stored in a byte each, so callers must turn away NoStyle and NoText first.
// Record must have room for the kind byte and the header.
void WritePostedText(char* Record, const FTracePoster& Poster, size_t Style, size_t Text)
{
    Record[0] = static_cast<char>(ERecord::PostedText);
    char* const Header = Record + 1;
    PutField(Header, offsetof(FPostedTextRecord, Poster), Poster.Number);
    PutField(Header, offsetof(FPostedTextRecord, Style), static_cast<uint8>(Style));
    PutField(Header, offsetof(FPostedTextRecord, Text), static_cast<uint8>(Text));
}

/// The text is made where the line is.
void WritePostedFixed(char* Record, const FTracePoster& Poster, size_t Style, const FFixedFormat& Text)
{
    Record[0] = static_cast<char>(ERecord::PostedFixed);
    char* const Header = Record + 1;
    PutField(Header, offsetof(FPostedFixedRecord, Format), Text.Format);
    PutField(Header, offsetof(FPostedFixedRecord, Numbers), Text.Numbers);
    PutField(Header, offsetof(FPostedFixedRecord, Poster), Poster.Number);
    PutField(Header, offsetof(FPostedFixedRecord, Count), static_cast<uint8>(Text.Count));
    PutField(Header, offsetof(FPostedFixedRecord, Style), static_cast<uint8>(Style));
}

// Red ends up in the top byte and alpha in the lowest, however FColor lays them out: 255, 128, 0,
// 255 packs to 0xFF8000FF. MakeTail takes it apart in the same order.
uint32 PackColor(const FColor& C)
{
    return (uint32(C.R) << 24) | (uint32(C.G) << 16) | (uint32(C.B) << 8) | uint32(C.A);
}
} // namespace

// Grows by at least RecordsRoomStep, and by more when one record needs it. With 4096 bytes of
// which 4090 are filled, 30 more need 4120, but the size becomes 8192. Growing may move the bytes,
// so a pointer to an earlier record must not be used afterwards.
void FTraceRecords::MakeRoom(size_t Size)
{
    Data.resize(std::max(Filled + Size, Data.size() + RecordsRoomStep));
}

// Forgets the numbers given out, so the next messages define their styles, texts and names again.
// LastTextStyle and LastText may keep stale values, because FindStyle and FindText check them
// against the table's size and contents before use. The cached frame styles and text words have no
// such check and must be cleared here.
void FTraceRecorder::Reset()
{
    Styles.clear();
    LastFrameTextStyle = {};
    LastFixedStyle = {};
    Texts.clear();
    TextNumbers.clear();
    LastTextWords = {};
    GivenPosters.clear();
}

void FTraceRecorder::Frame(FTraceRecords& Records, int64 Frame, float FrameStartSeconds)
{
    AppendRecord(Records, ERecord::Frame, FFrameRecord{Frame, FrameStartSeconds});
}

void FTraceRecorder::Line(FTraceRecords& Records, std::string_view Line)
{
    AppendRecord(Records, ERecord::Line, FLineRecord{Line.size()});
    Records.Append(Line);
}

// Returns the style's number, adding a record for a new one. When the table is full and the style
// isn't in it, the result equals Styles.size(), which callers must test for. Last is the caller's
// own guess, tried before the search through the table.
size_t FTraceRecorder::FindStyle(FTraceRecords& Records, int32 Key, float Seconds, FColor Color, size_t& Last)
{
    // Seconds are compared by their bits, so a NaN matches itself instead of adding a new style at
    // each message.
    const FStyle Style{Key, BitCast<uint32>(Seconds), PackColor(Color)};
    const auto IsStyle = [&Style](const FStyle& Other) {
        return Other.Key == Style.Key && Other.SecondsBits == Style.SecondsBits && Other.Color == Style.Color;
    };
    // Records hold a style number in one byte, so 0 to 255 are all there are.
    constexpr size_t MaxStyles = 256;
    if (Last < Styles.size() && IsStyle(Styles[Last]))
    {
        return Last;
    }
    size_t Found = 0;
    while (Found < Styles.size() && !IsStyle(Styles[Found]))
    {
        ++Found;
    }
    if (Found == Styles.size() && Styles.size() < MaxStyles)
    {
        AppendRecord(Records, ERecord::Style, FStyleRecord{Key, Seconds, Style.Color});
        Styles.push_back(Style);
    }
    Last = Found;
    return Found;
}

/// A frame message's key and colour as one word.
uint64 KeyAndColorOf(int32 Key, FColor Color)
{
    // The key goes through uint32 first: a key of -1 would otherwise extend its sign over the
    // upper half and hide the colour. The word is only compared, never recorded, so the byte order
    // of FColor doesn't matter.
    return uint64(uint32(Key)) | uint64(BitCast<uint32>(Color)) << 32;
}

bool FTraceRecorder::IsFrameStyle(const FFrameStyle& Last, int32 Key, FColor Color)
{
    return KeyAndColorOf(Key, Color) == Last.KeyAndColor && Last.Number != NoStyle;
}

// Frame messages have 0 seconds, so key and colour are enough to know a style by. Gives NoStyle
// when the table is full; Last then keeps its earlier style, which is still valid.
size_t FTraceRecorder::FindFrameStyle(FTraceRecords& Records, int32 Key, FColor Color, FFrameStyle& Last)
{
    const uint64 KeyAndColor = KeyAndColorOf(Key, Color);
    if (IsFrameStyle(Last, Key, Color))
    {
        return Last.Number;
    }
    const size_t Found = FindStyle(Records, Key, 0.0f, Color, Last.Last);
    if (Found == Styles.size())
    {
        return NoStyle;
    }
    Last.KeyAndColor = KeyAndColor;
    Last.Number = Found;
    return Found;
}

// Writes the poster's name with its number and marks it as given. Unlike styles and texts, the
// number comes from the poster, so numbers may arrive in any order and with gaps.
void FTraceRecorder::GiveName(FTraceRecords& Records, const FTracePoster& Poster)
{
    char* const Record = Records.Append(1 + sizeof(FPosterRecord) + Poster.Name.size());
    Record[0] = static_cast<char>(ERecord::Poster);
    PutField(Record + 1, offsetof(FPosterRecord, Number), Poster.Number);
    PutField(Record + 1, offsetof(FPosterRecord, Size), static_cast<uint32>(Poster.Name.size()));
    std::memcpy(Record + 1 + sizeof(FPosterRecord), Poster.Name.data(), Poster.Name.size());
    if (Poster.Number >= GivenPosters.size())
    {
        GivenPosters.resize(Poster.Number + size_t{1});
    }
    GivenPosters[Poster.Number] = 1;
}

void FTraceRecorder::Message(FTraceRecords& Records, std::string_view Actor, const FOnScreenMessage& Message,
                             int64 Slot)
{
    TextMessage(Records, Actor, Message.Key, Message.TimeToDisplay, Message.DisplayColor, Message.Text.View(),
                Slot);
}

// Head and tail are kept only for texts of 8 to 16 characters; others clear them, so that a later
// text isn't matched with the words of an older one. Text must be the one that Number stands for,
// or the quick test in FindText would send the wrong text.
void FTraceRecorder::TakeAsLastText(size_t Number, std::string_view Text)
{
    LastText = Number;
    LastTextWords = IsOfTwoWords(Text.size()) ? FLastTextWords{HeadWord(Text), TailWord(Text), Text.size()}
                                              : FLastTextWords{};
}

// Tries the last text by its two words, then the last text as a whole, then the map, and only then
// adds a record for a new text. Gives NoText when a new text is longer than 255 characters or all
// 256 numbers are taken; the caller then sends the text in full.
size_t FTraceRecorder::FindText(FTraceRecords& Records, std::string_view Text)
{
    constexpr size_t MaxTexts = 256;
    if (Text.size() == LastTextWords.Size &&
        ((HeadWord(Text) ^ LastTextWords.Head) | (TailWord(Text) ^ LastTextWords.Tail)) == 0)
    {
        return LastText;
    }
    // Serves texts outside 8 to 16 characters. After a reset LastText may lie past the emptied
    // table, hence the bound.
    if (LastText < Texts.size() && SameText(Texts[LastText], Text))
    {
        return LastText;
    }
    if (Text.size() > UINT8_MAX)
    {
        return NoText;
    }
    TextKey.assign(Text);
    if (const auto It = TextNumbers.find(TextKey); It != TextNumbers.end())
    {
        TakeAsLastText(It->second, Text);
        return LastText;
    }
    if (Texts.size() == MaxTexts)
    {
        return NoText;
    }
    char* const Record = Records.Append(1 + sizeof(FTextRecord) + Text.size());
    Record[0] = static_cast<char>(ERecord::Text);
    PutField(Record + 1, offsetof(FTextRecord, Size), static_cast<uint8>(Text.size()));
    std::memcpy(Record + 1 + sizeof(FTextRecord), Text.data(), Text.size());
    TakeAsLastText(Texts.size(), Text);
    TextNumbers.emplace(TextKey, static_cast<uint8>(LastText));
    Texts.push_back(TextKey);
    return LastText;
}

// Sends style and text by number where it can, else the text in full through TextMessage. A style
// may already have been recorded when the text gets no number; it stays valid for later messages.
void FTraceRecorder::FrameMessage(FTraceRecords& Records, std::string_view Actor, int32 Key, FColor Color,
                                  std::string_view Text)
{
    if (Actor.size() <= UINT8_MAX)
    {
        const size_t Style = FindFrameStyle(Records, Key, Color, LastFrameTextStyle);
        const size_t Number = Style != NoStyle ? FindText(Records, Text) : NoText;
        if (Number != NoText)
        {
            // Taken after FindFrameStyle and FindText, which may append records of their own:
            // those must come first for the reader, and appending may move the buffer. Header
            // points past the kind byte, hence the index -1.
            char* const Header = Records.Append(1 + sizeof(FNumberedMessageRecord) + Actor.size()) + 1;
            Header[-1] = static_cast<char>(ERecord::NumberedMessage);
            PutField(Header, offsetof(FNumberedMessageRecord, Style), static_cast<uint8>(Style));
            PutField(Header, offsetof(FNumberedMessageRecord, Text), static_cast<uint8>(Number));
            PutField(Header, offsetof(FNumberedMessageRecord, ActorSize), static_cast<uint8>(Actor.size()));
            std::memcpy(Header + sizeof(FNumberedMessageRecord), Actor.data(), Actor.size());
            return;
        }
    }
    TextMessage(Records, Actor, Key, 0.0f, Color, Text, -1);
}

// Records the format's address and its numbers and leaves the text to the line maker. Only when
// the actor's name is too long or no style number is left is the text made here, into Formatted.
void FTraceRecorder::FrameMessage(FTraceRecords& Records, std::string_view Actor, int32 Key, FColor Color,
                                  const FFixedFormat& Text)
{
    if (const size_t Style =
            Actor.size() <= UINT8_MAX ? FindFrameStyle(Records, Key, Color, LastFixedStyle) : NoStyle;
        Style != NoStyle)
    {
        // The text is made where the line is.
        char* const Header = Records.Append(1 + sizeof(FFixedMessageRecord) + Actor.size()) + 1;
        Header[-1] = static_cast<char>(ERecord::FixedMessage);
        PutField(Header, offsetof(FFixedMessageRecord, Format), Text.Format);
        PutField(Header, offsetof(FFixedMessageRecord, Numbers), Text.Numbers);
        PutField(Header, offsetof(FFixedMessageRecord, Count), static_cast<uint8>(Text.Count));
        PutField(Header, offsetof(FFixedMessageRecord, Style), static_cast<uint8>(Style));
        PutField(Header, offsetof(FFixedMessageRecord, ActorSize), static_cast<uint8>(Actor.size()));
        std::memcpy(Header + sizeof(FFixedMessageRecord), Actor.data(), Actor.size());
        return;
    }
    Formatted.clear();
    Text.AppendTo(Formatted);
    TextMessage(Records, Actor, Key, 0.0f, Color, Formatted, -1);
}

void FTraceRecorder::FrameMessage(FTraceRecords& Records, const FTracePoster& Poster, int32 Key, FColor Color,
                                  std::string_view Text)
{
    const size_t Style = FindFrameStyle(Records, Key, Color, LastFrameTextStyle);
    const size_t Number = Style != NoStyle ? FindText(Records, Text) : NoText;
    if (Number == NoText)
    {
        TextMessage(Records, Poster.Name, Key, 0.0f, Color, Text, -1);
        return;
    }
    // Comes before the Append so that the name's record, if one is needed, precedes the number
    // that stands for it.
    GivePoster(Records, Poster);
    WritePostedText(Records.Append(1 + sizeof(FPostedTextRecord)), Poster, Style, Number);
}

// The quick way for a message whose poster is already given and whose style and text are the last
// ones used; being known from earlier is not enough for those two. It adds no definitions. False
// means that no message was recorded and the caller still has to send it, as FrameMessage does.
bool FTraceRecorder::FrameMessageAsBefore(FTraceRecords& Records, const FTracePoster& Poster, int32 Key,
                                          FColor Color, std::string_view Text)
{
    if (!IsFrameStyle(LastFrameTextStyle, Key, Color) || !IsGiven(Poster) ||
        Text.size() != LastTextWords.Size ||
        ((HeadWord(Text) ^ LastTextWords.Head) | (TailWord(Text) ^ LastTextWords.Tail)) != 0)
    {
        return false;
    }
    char* const Record = Records.AppendInRoom(1 + sizeof(FPostedTextRecord));
    if (!Record)
    {
        return false;
    }
    WritePostedText(Record, Poster, LastFrameTextStyle.Number, LastText);
    return true;
}

void FTraceRecorder::FrameMessage(FTraceRecords& Records, const FTracePoster& Poster, int32 Key, FColor Color,
                                  const FFixedFormat& Text)
{
    const size_t Style = FindFrameStyle(Records, Key, Color, LastFixedStyle);
    if (Style == NoStyle)
    {
        Formatted.clear();
        Text.AppendTo(Formatted);
        TextMessage(Records, Poster.Name, Key, 0.0f, Color, Formatted, -1);
        return;
    }
    GivePoster(Records, Poster);
    WritePostedFixed(Records.Append(1 + sizeof(FPostedFixedRecord)), Poster, Style, Text);
}

// Needs only the style and the poster to be known: format and numbers travel in the record, so
// they may differ each time.
bool FTraceRecorder::FrameMessageAsBefore(FTraceRecords& Records, const FTracePoster& Poster, int32 Key,
                                          FColor Color, const FFixedFormat& Text)
{
    if (!IsFrameStyle(LastFixedStyle, Key, Color) || !IsGiven(Poster))
    {
        return false;
    }
    char* const Record = Records.AppendInRoom(1 + sizeof(FPostedFixedRecord));
    if (!Record)
    {
        return false;
    }
    WritePostedFixed(Record, Poster, LastFixedStyle.Number, Text);
    return true;
}

// Uses the short record when there is no slot, the sizes fit their fields and the style has a
// number. Otherwise it writes a full record, which carries key, seconds and colour itself and so
// depends on no table. A name of 255 characters can go short, one of 256 can't.
void FTraceRecorder::TextMessage(FTraceRecords& Records, std::string_view Actor, int32 Key, float Seconds,
                                 FColor Color, std::string_view Text, int64 Slot)
{
    const bool bShort = Slot < 0 && Actor.size() <= UINT8_MAX && Text.size() <= UINT16_MAX;
    // Styles.size() stands for no style. The condition reads the size again after FindStyle, so a
    // style just added passes.
    if (const size_t Style = bShort ? FindStyle(Records, Key, Seconds, Color, LastTextStyle) : Styles.size();
        Style < Styles.size())
    {
        char* const Header = Records.Append(1 + sizeof(FShortMessageRecord) + Actor.size() + Text.size()) + 1;
        Header[-1] = static_cast<char>(ERecord::ShortMessage);
        PutField(Header, offsetof(FShortMessageRecord, Style), static_cast<uint8>(Style));
        PutField(Header, offsetof(FShortMessageRecord, ActorSize), static_cast<uint8>(Actor.size()));
        PutField(Header, offsetof(FShortMessageRecord, TextSize), static_cast<uint16>(Text.size()));
        char* const Parts = Header + sizeof(FShortMessageRecord);
        std::memcpy(Parts, Actor.data(), Actor.size());
        std::memcpy(Parts + Actor.size(), Text.data(), Text.size());
        return;
    }
    const uint32 ActorSize = static_cast<uint32>(Actor.size());
    AppendRecord(Records, ERecord::Message,
                 FMessageRecord{Slot, Key, Seconds, PackColor(Color), ActorSize, Text.size()});
    Records.Append(Actor);
    Records.Append(Text);
}

void FTraceRecorder::Sample(FTraceRecords& Records, std::string_view Actor, const FVector& Location,
                            const FVector& Velocity, float Yaw)
{
    AppendRecord(
        Records, ERecord::Sample,
        FSampleRecord{Actor.size(),
                      {Location.X, Location.Y, Location.Z, Velocity.X, Velocity.Y, Velocity.Z, Yaw}});
    Records.Append(Actor);
}

// Walks the records once from start to end. The frame prefix, style tails, texts and names it
// gathers stay for the next call, so a trace may be passed in several parts, if each ends at the
// end of a record.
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
        case ERecord::Style:
        {
            const FStyleRecord Style = ReadHeader<FStyleRecord>(Cursor);
            StyleTails.push_back(MakeTail(Style.Key, Style.Seconds, Style.Color));
            break;
        }
        case ERecord::ShortMessage:
            Cursor = MakeShortMessage(Cursor, OutLines);
            break;
        case ERecord::Sample:
            Cursor = MakeSample(Cursor, OutLines);
            break;
        case ERecord::FixedMessage:
            Cursor = MakeFixedMessage(Cursor, OutLines);
            break;
        case ERecord::Text:
        {
            const FTextRecord Text = ReadHeader<FTextRecord>(Cursor);
            // Kept escaped, so that work is done once however often the text is used. It has no
            // format and a single piece, which is why the numbered messages take Pieces[0].
            NumberedTexts.push_back(MakeFixedText(nullptr, {std::string(Cursor, Text.Size)}));
            Cursor += Text.Size;
            break;
        }
        case ERecord::NumberedMessage:
            Cursor = MakeNumberedMessage(Cursor, OutLines);
            break;
        case ERecord::Poster:
        {
            const FPosterRecord Poster = ReadHeader<FPosterRecord>(Cursor);
            if (Poster.Number >= PosterNames.size())
            {
                PosterNames.resize(Poster.Number + size_t{1});
            }
            PosterNames[Poster.Number].assign(Cursor, Poster.Size);
            Cursor += Poster.Size;
            break;
        }
        case ERecord::PostedText:
        {
            const FPostedTextRecord Message = ReadHeader<FPostedTextRecord>(Cursor);
            AppendTextLine(PosterNames[Message.Poster], NumberedTexts[Message.Text].Pieces[0],
                           StyleTails[Message.Style], OutLines);
            break;
        }
        case ERecord::PostedFixed:
        {
            const FPostedFixedRecord Message = ReadHeader<FPostedFixedRecord>(Cursor);
            AppendTextLine(PosterNames[Message.Poster],
                           TextOfNumbers(FixedTextOf(Message.Format), Message.Numbers, Message.Count),
                           StyleTails[Message.Style], OutLines);
            break;
        }
        }
    }
}

// Must go with the recorder's Reset, since style and text numbers start again at 0 there. The
// prefix serves lines that come before the first frame record. FixedTexts can stay, because it is
// keyed by the format's address and not by a number given out.
void FTraceLineMaker::Reset()
{
    FramePrefix = "{\"frame\":0,\"t\":0,\"type\":\"";
    StyleTails.clear();
    NumberedTexts.clear();
    PosterNames.clear();
}

const char* FTraceLineMaker::MakeMessage(const char* Record, std::string& OutLines)
{
    const FMessageRecord Message = ReadHeader<FMessageRecord>(Record);
    const std::string_view Actor(Record, Message.ActorSize);
    const std::string_view Text(Record + Message.ActorSize, Message.TextSize);
    AppendMessage(Actor, Text, MakeTail(Message.Key, Message.Seconds, Message.Color), Message.Slot, OutLines);
    return Record + Message.ActorSize + Message.TextSize;
}

const char* FTraceLineMaker::MakeShortMessage(const char* Record, std::string& OutLines)
{
    const FShortMessageRecord Message = ReadHeader<FShortMessageRecord>(Record);
    const std::string_view Actor(Record, Message.ActorSize);
    const std::string_view Text(Record + Message.ActorSize, Message.TextSize);
    AppendMessage(Actor, Text, StyleTails[Message.Style], -1, OutLines);
    return Record + Message.ActorSize + Message.TextSize;
}

// Finds the format by its address, not its characters, trying the last one used first. The same
// words at two addresses just get two entries.
FTraceLineMaker::FFixedText& FTraceLineMaker::FixedTextOf(const char* Format)
{
    if (LastFixedText < FixedTexts.size() && FixedTexts[LastFixedText].Format == Format)
    {
        return FixedTexts[LastFixedText];
    }
    for (LastFixedText = 0; LastFixedText < FixedTexts.size(); ++LastFixedText)
    {
        if (FixedTexts[LastFixedText].Format == Format)
        {
            return FixedTexts[LastFixedText];
        }
    }
    // As FFixedFormat reads it: "%%" a percent sign, any other '%' a number.
    std::vector<std::string> Pieces(1);
    for (const char* C = Format; *C; ++C)
    {
        if (*C != '%')
        {
            Pieces.back().push_back(*C);
        }
        else if (*++C == '%')
        {
            Pieces.back().push_back('%');
        }
        else
        {
            // The character after the '%' is dropped. "HP %f of %f" makes the pieces "HP ", " of "
            // and an empty one, which is one more than there are numbers.
            Pieces.emplace_back();
        }
    }
    FixedTexts.push_back(MakeFixedText(Format, std::move(Pieces)));
    return FixedTexts.back();
}

FTraceLineMaker::FFixedText FTraceLineMaker::MakeFixedText(const char* Format,
                                                           std::vector<std::string> Pieces)
{
    for (std::string& Piece : Pieces)
    {
        std::string Escaped(JsonStringRoom(Piece.size()), '\0');
        // Without the quotes.
        const char* const End = WriteJsonString(Escaped.data(), Piece) - 1;
        // WriteJsonString returns the place after the closing quote. For ab the buffer holds 4
        // characters, End is at offset 3, and 3 - 1 = 2 characters are taken from offset 1.
        Piece.assign(Escaped.data() + 1, static_cast<size_t>(End - Escaped.data() - 1));
    }
    return {Format, std::move(Pieces), {}, 0};
}

const char* FTraceLineMaker::MakeFixedMessage(const char* Record, std::string& OutLines)
{
    const FFixedMessageRecord Message = ReadHeader<FFixedMessageRecord>(Record);
    AppendTextLine(std::string_view(Record, Message.ActorSize),
                   TextOfNumbers(FixedTextOf(Message.Format), Message.Numbers, Message.Count),
                   StyleTails[Message.Style], OutLines);
    return Record + Message.ActorSize;
}

const char* FTraceLineMaker::MakeNumberedMessage(const char* Record, std::string& OutLines)
{
    const FNumberedMessageRecord Message = ReadHeader<FNumberedMessageRecord>(Record);
    AppendTextLine(std::string_view(Record, Message.ActorSize), NumberedTexts[Message.Text].Pieces[0],
                   StyleTails[Message.Style], OutLines);
    return Record + Message.ActorSize;
}

size_t FTraceLineMaker::MessageStartRoom(std::string_view Actor) const
{
    // The actor's room holds "null" too.
    return FramePrefix.size() + MessageType.size() + JsonStringRoom(Actor.size()) + 2;
}

char* FTraceLineMaker::WriteMessageStart(char* Out, std::string_view Actor) const
{
    std::memcpy(Out, FramePrefix.data(), FramePrefix.size());
    Out += FramePrefix.size();
    std::memcpy(Out, MessageType.data(), MessageType.size());
    Out += MessageType.size();
    if (Actor.empty())
    {
        std::memcpy(Out, "null", 4);
        return Out + 4;
    }
    return WriteJsonString(Out, Actor);
}

// Fills the numbers into the format's pieces, or returns the text made earlier for the same
// numbers. The result belongs to the cache and a later miss may overwrite it, so it must be used
// before the next call.
const std::string& FTraceLineMaker::TextOfNumbers(FFixedText& Text, const float* Numbers, size_t Count)
{
    const size_t Slots = Text.Pieces.size() - 1;
    // The numbers a text shows, by their bits: 0.0 and -0.0 read apart, as do NaNs.
    const size_t Shown = std::min(Count, Slots);
    for (FFixedText::FRecentText& Recent : Text.Recent)
    {
        if (Recent.Count == Count && std::memcmp(Recent.Numbers, Numbers, Shown * sizeof(float)) == 0)
        {
            return Recent.Text;
        }
    }
    // The list grows until it has RecentTexts entries; from then on NextRecent goes round and the
    // oldest is overwritten. While it grows, NextRecent is the index of the entry just added.
    if (Text.Recent.size() < RecentTexts)
    {
        Text.Recent.emplace_back();
    }
    FFixedText::FRecentText& Made = Text.Recent[Text.NextRecent];
    Text.NextRecent = (Text.NextRecent + 1) % RecentTexts;
    std::memcpy(Made.Numbers, Numbers, Shown * sizeof(float));
    Made.Count = Count;
    Made.Text = Text.Pieces[0];
    char Number[FFixedFormat::MaxNumberChars];
    for (size_t Index = 0; Index < Slots; ++Index)
    {
        // Places beyond the numbers given get 0.0f: two places and a Count of 1 show the first
        // number and then a zero.
        const char* const End = FFixedFormat::WriteNumber(Number, Index < Count ? Numbers[Index] : 0.0f);
        Made.Text.append(Number, static_cast<size_t>(End - Number));
        Made.Text += Text.Pieces[Index + 1];
    }
    return Made.Text;
}

// Text must already be escaped and without quotes, as MakeFixedText leaves it, because it is
// copied as it is. AppendMessage is the one for raw text.
void FTraceLineMaker::AppendTextLine(std::string_view Actor, std::string_view Text, const std::string& Tail,
                                     std::string& OutLines) const
{
    constexpr std::string_view TextKey = ",\"text\":\"";
    const size_t Start = OutLines.size();
    // The 1 is the text's closing quote and the 2 the closing brace and line end. Room is made
    // before Out is taken, because the resize may move the string.
    OutLines.resize(Start + MessageStartRoom(Actor) + TextKey.size() + Text.size() + 1 + Tail.size() + 2);
    char* Out = WriteMessageStart(OutLines.data() + Start, Actor);
    const auto Put = [&Out](std::string_view Part)
    {
        std::memcpy(Out, Part.data(), Part.size());
        Out += Part.size();
    };
    Put(TextKey);
    Put(Text);
    *Out++ = '"';
    Put(Tail);
    Put("}\n");
    OutLines.resize(static_cast<size_t>(Out - OutLines.data()));
}

const char* FTraceLineMaker::MakeSample(const char* Record, std::string& OutLines) const
{
    const FSampleRecord Sample = ReadHeader<FSampleRecord>(Record);
    OutLines.append(FramePrefix);
    OutLines.append("sample\",\"actor\":");
    AppendJsonString(OutLines, std::string_view(Record, Sample.ActorSize));
    // As FJsonLine writes the location and velocity vectors and the yaw.
    constexpr const char* Before[7] = {",\"location\":[", ",", ",", "],\"velocity\":[", ",", ",",
                                       "],\"yaw\":"};
    // The order must match the one in which Sample stores the numbers: location, velocity, yaw.
    for (int Index = 0; Index < 7; ++Index)
    {
        OutLines.append(Before[Index]);
        AppendJsonNumber(OutLines, Sample.Numbers[Index]);
    }
    OutLines.append("}\n");
    return Record + Sample.ActorSize;
}

// Takes raw text and escapes it on the way. A slot below 0 means none; slot 0 is written.
void FTraceLineMaker::AppendMessage(std::string_view Actor, std::string_view Text, const std::string& Tail,
                                    int64 Slot, std::string& OutLines) const
{
    // Written into room made at once: most of a trace is these lines, and appending each part on its
    // own was most of the time of making them.
    constexpr std::string_view TextKey = ",\"text\":";
    const size_t Start = OutLines.size();
    // The last two characters are the line's end.
    OutLines.resize(Start + MessageStartRoom(Actor) + TextKey.size() + JsonStringRoom(Text.size()) +
                    Tail.size() + 2);
    char* Out = WriteMessageStart(OutLines.data() + Start, Actor);
    const auto Put = [&Out](std::string_view Part)
    {
        std::memcpy(Out, Part.data(), Part.size());
        Out += Part.size();
    };
    Put(TextKey);
    Out = WriteJsonString(Out, Text);
    Put(Tail);
    if (Slot < 0)
    {
        Put("}\n");
        OutLines.resize(static_cast<size_t>(Out - OutLines.data()));
        return;
    }
    // The unused room is cut off first, or the slot would land behind it. Appending may move the
    // string, so Out must not be used after this.
    OutLines.resize(static_cast<size_t>(Out - OutLines.data()));
    OutLines.append(",\"slot\":");
    AppendJsonInteger(OutLines, Slot);
    OutLines.append("}\n");
}

// Makes the part that messages of one style share: key, seconds and colour. The closing brace is
// left off so that a slot can still follow. A colour of 0xFF8000FF becomes [255,128,0,255].
std::string FTraceLineMaker::MakeTail(int32 Key, float Seconds, uint32 Color)
{
    std::string Tail = ",\"key\":";
    AppendJsonInteger(Tail, Key);
    Tail.append(",\"seconds\":");
    AppendJsonNumber(Tail, Seconds);
    Tail.append(",\"color\":[");
    for (const int Shift : {24, 16, 8, 0})
    {
        AppendJsonInteger(Tail, (Color >> Shift) & 0xFF);
        Tail.push_back(',');
    }
    Tail.back() = ']';
    return Tail;
}
