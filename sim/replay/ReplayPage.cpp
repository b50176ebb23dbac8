/*
 * Turns a trace, one JSON event per line, into a single HTML page holding the data of the run.
 * Both entry points feed lines in order to FTraceLines, which parses each one and passes it to
 * FPagePacker; the packer sorts events into actor tracks, message runs and rows of states and
 * properties. After the last line, Finish packs these as JSON with base64 columns and fills the
 * page template. The first fault stops the reading, and its text is returned in place of the page.
 * A header must precede events of other types, and frames must not go back.
 */
#include "sim/replay/ReplayPage.h"

#include "sim/replay/ReplayAssets.h"

#include "sim/io/AtomicFile.h"
#include "sim/level/ExitCodes.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <bit>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <string_view>
#include <utility>
#include <vector>

namespace
{
/// The trace format the page reads: the first with a header.
constexpr int MinTraceVersion = 2;

// Takes three bytes as 24 bits and writes them as four digits of 6 bits. Missing bytes count as 0
// and their digits become '=': the single byte 77 gives digits 19 and 16 and two pads, "TQ==".
// Empty input gives an empty string.
std::string Base64(const void* Data, size_t Size)
{
    static constexpr char Digits[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    const auto* Bytes = static_cast<const unsigned char*>(Data);
    std::string Out;
    Out.reserve((Size + 2) / 3 * 4);
    for (size_t I = 0; I < Size; I += 3)
    {
        const uint32_t A = Bytes[I], B = I + 1 < Size ? Bytes[I + 1] : 0, C = I + 2 < Size ? Bytes[I + 2] : 0;
        const uint32_t Triple = (A << 16) | (B << 8) | C;
        Out += Digits[(Triple >> 18) & 63];
        Out += Digits[(Triple >> 12) & 63];
        Out += I + 1 < Size ? Digits[(Triple >> 6) & 63] : '=';
        Out += I + 2 < Size ? Digits[Triple & 63] : '=';
    }
    return Out;
}

// Encodes the values as they lie in memory, so T must be a plain number type, and its width is
// part of what the page has to know.
template <class T>
std::string Base64(const std::vector<T>& Values)
{
    static_assert(std::endian::native == std::endian::little, "the page reads typed arrays little-endian");
    return Base64(Values.data(), Values.size() * sizeof(T));
}

// One actor's path as parallel columns: each entry of Frames has four floats in Places (X, Y, Z,
// yaw) and two in Speeds. Add keeps the columns in step, and Frames rises strictly as long as the
// caller's frames do not go back.
struct FActorTrack
{
    std::string Name, Class, Kind, Reason, Hit, HitKind;
    int64_t Spawn = 0;
    // -1 means that no destroy event was seen; ToJson writes it as null.
    int64_t End = -1;
    std::vector<int32_t> Frames;
    std::vector<float> Places;
    std::vector<float> Speeds;

    void Add(int64_t Frame, const nlohmann::json& Location, float Yaw, float Vx, float Vy)
    {
        // A sample and the spawn or end on one frame: the later word wins.
        if (!Frames.empty() && Frames.back() == Frame)
        {
            Frames.pop_back();
            // 4 and 2 are the floats per frame, so all three columns lose the same entry. A spawn
            // and then a sample on frame 5 leave one entry, the sample's.
            Places.resize(Places.size() - 4);
            Speeds.resize(Speeds.size() - 2);
        }
        Frames.push_back(static_cast<int32_t>(Frame));
        Places.insert(Places.end(), {Location.at(0).get<float>(), Location.at(1).get<float>(),
                                     Location.at(2).get<float>(), Yaw});
        Speeds.insert(Speeds.end(), {Vx, Vy});
    }
};

/// Messages as runs: a message the same actor posts in the same place on the next frame with the same
/// text but for its digits extends the run instead of adding one.
class FMessageRuns
{
public:
    // For messages that come without a slot. A message's place is the number of messages its actor
    // has already posted in this frame, and it is compared with the run in that place one frame
    // earlier. Seconds is not compared: an extended run keeps the seconds and the text of its
    // first message.
    void Add(int32_t Actor, int64_t Frame, const std::string& Text, uint32_t Color, float Seconds)
    {
        FSlots& Mine = ByActor[Actor];
        if (Mine.Frame != Frame)
        {
            // Now becomes Before only if the actor last posted in the frame just before. After a
            // gap, say from frame 10 to 12, Before is empty and each message starts a new run.
            Mine.Before = Mine.Frame == Frame - 1 ? std::move(Mine.Now) : std::vector<size_t>();
            Mine.Now.clear();
            Mine.Frame = Frame;
        }
        const size_t Slot = Mine.Now.size();
        // The comparison is with the run's first text. "HP 12" then "HP 15" stays one run, while
        // "HP 9" then "HP 10" differs in length and starts another.
        if (Slot < Mine.Before.size() && Alike(Texts[TextIds[Mine.Before[Slot]]], Text) &&
            Colors[Mine.Before[Slot]] == Color)
        {
            Last[Mine.Before[Slot]] = static_cast<int32_t>(Frame);
            Mine.Now.push_back(Mine.Before[Slot]);
            return;
        }
        Mine.Now.push_back(FramesOf.size());
        NewRun(Actor, Frame, Text, Color, Seconds);
    }

    /// A message of a trace that leaves out the texts alike the frame before's: Slot is its place among
    /// those Actor posted in Frame, and the run it starts lasts until another takes that place or the
    /// actor posts fewer (see Posted).
    void AddAt(int32_t Actor, int64_t Frame, size_t Slot, const std::string& Text, uint32_t Color,
               float Seconds)
    {
        std::vector<size_t>& Open = OpenRuns[Actor];
        if (Open.size() <= Slot)
        {
            Open.resize(Slot + 1, NoRun);
        }
        // The run that held the place ends one frame earlier: opened at 10 and replaced at 15, it
        // lasts to 14. It has to be closed first, as the next line overwrites its index.
        Close(Open[Slot], Frame - 1);
        Open[Slot] = FramesOf.size();
        NewRun(Actor, Frame, Text, Color, Seconds);
    }

    /// Actor posted Count messages in Frame: the runs in the places beyond ended the frame before.
    void Posted(int32_t Actor, int64_t Frame, size_t Count)
    {
        std::vector<size_t>& Open = OpenRuns[Actor];
        // With three open places and a Count of 1, places 1 and 2 are closed; a Count of 0 closes
        // them all.
        for (size_t Slot = Count; Slot < Open.size(); ++Slot)
        {
            Close(Open[Slot], Frame - 1);
            Open[Slot] = NoRun;
        }
    }

    nlohmann::json ToJson(int64_t LastFrame) const
    {
        // Runs still open last to the end of the trace. Their ends are set in a copy, which leaves
        // Last as it was and lets the method be const.
        std::vector<int32_t> Ends = Last;
        for (const auto& [Actor, Open] : OpenRuns)
        {
            for (const size_t Run : Open)
            {
                if (Run != NoRun)
                {
                    Ends[Run] = static_cast<int32_t>(std::max<int64_t>(FramesOf[Run], LastFrame));
                }
            }
        }
        return {{"texts", Texts},
                {"frame", Base64(FramesOf)},
                {"last", Base64(Ends)},
                {"actor", Base64(Actors)},
                {"text", Base64(TextIds)},
                {"color", Base64(Colors)},
                {"seconds", Base64(SecondsOf)}};
    }

private:
    struct FSlots
    {
        int64_t Frame = -2;
        std::vector<size_t> Now, Before;
    };

    static constexpr size_t NoRun = static_cast<size_t>(-1);

    // Appends one entry to each column, so a run has the same index in all of them. Callers note
    // FramesOf.size() as that index before calling. Last starts at the first frame and is moved on
    // later by Add or Close.
    void NewRun(int32_t Actor, int64_t Frame, const std::string& Text, uint32_t Color, float Seconds)
    {
        FramesOf.push_back(static_cast<int32_t>(Frame));
        Last.push_back(static_cast<int32_t>(Frame));
        Actors.push_back(Actor);
        TextIds.push_back(Intern(Text));
        Colors.push_back(Color);
        SecondsOf.push_back(Seconds);
    }

    void Close(size_t Run, int64_t LastFrame)
    {
        if (Run != NoRun)
        {
            // A run must not end before it starts: taking a place twice in frame 7 asks for an end
            // at 6, and max keeps it at 7.
            Last[Run] = static_cast<int32_t>(std::max<int64_t>(FramesOf[Run], LastFrame));
        }
    }

    static bool Alike(std::string_view A, std::string_view B)
    {
        if (A.size() != B.size())
        {
            return false;
        }
        for (size_t I = 0; I < A.size(); ++I)
        {
            const bool bDigits = A[I] >= '0' && A[I] <= '9' && B[I] >= '0' && B[I] <= '9';
            if (A[I] != B[I] && !bDigits)
            {
                return false;
            }
        }
        return true;
    }

    int32_t Intern(const std::string& Text)
    {
        // The size is read before the text is appended, so it is the index a new text gets. A
        // known text returns its old index and is not stored again.
        const auto [It, bNew] = TextIndex.try_emplace(Text, static_cast<int32_t>(Texts.size()));
        if (bNew)
        {
            Texts.push_back(Text);
        }
        return It->second;
    }

    std::map<int32_t, FSlots> ByActor;
    /// The run in each place of each actor's messages, in a trace with slots.
    std::map<int32_t, std::vector<size_t>> OpenRuns;
    std::map<std::string, int32_t> TextIndex;
    std::vector<std::string> Texts;
    std::vector<int32_t> FramesOf, Last, Actors, TextIds;
    std::vector<uint32_t> Colors;
    std::vector<float> SecondsOf;
};

// Packs four components, the first in the top byte. A missing one counts as 255, so [255, 0, 0]
// gives 0xFF0000FF and anything but an array gives 0xFFFFFFFF.
uint32_t PackColor(const nlohmann::json& Color)
{
    uint32_t Packed = 0;
    for (size_t I = 0; I < 4; ++I)
    {
        Packed =
            (Packed << 8) | (Color.is_array() && I < Color.size() ? Color[I].get<uint32_t>() & 255u : 255u);
    }
    return Packed;
}

// For optional fields: an absent key or a value that is not a number gives Default, where
// NeedNumbers would throw.
float Number(const nlohmann::json& Event, const char* Key, float Default = 0.0f)
{
    const auto It = Event.find(Key);
    return It != Event.end() && It->is_number() ? It->get<float>() : Default;
}

/// What is wrong with one event of the trace.
struct FEventFault
{
    std::string What;
};

/// The event's Key, which an event of its type must have.
const nlohmann::json& Need(const nlohmann::json& Event, const char* Key)
{
    // The result refers into Event and is valid only while Event lives. The "?" below serves
    // objects without a type, such as a header's placed actors, which are checked through here
    // too.
    const auto It = Event.find(Key);
    if (It == Event.end())
    {
        throw FEventFault{"a \"" + Event.value("type", std::string("?")) + "\" event without \"" + Key +
                          "\""};
    }
    return *It;
}

std::string NeedText(const nlohmann::json& Event, const char* Key)
{
    const nlohmann::json& Value = Need(Event, Key);
    if (!Value.is_string())
    {
        throw FEventFault{"\"" + std::string(Key) + "\" is " + Value.dump() + ", expected a string"};
    }
    return Value.get<std::string>();
}

/// Key, an array of at least Count numbers.
const nlohmann::json& NeedNumbers(const nlohmann::json& Event, const char* Key, size_t Count)
{
    const nlohmann::json& Value = Need(Event, Key);
    // Count is a minimum, so callers may index below it without a check. Elements beyond Count
    // must be numbers as well.
    const bool bNumbers =
        Value.is_array() && Value.size() >= Count &&
        std::all_of(Value.begin(), Value.end(), [](const auto& N) { return N.is_number(); });
    if (!bNumbers)
    {
        throw FEventFault{"\"" + std::string(Key) + "\" is " + Value.dump() + ", expected " +
                          std::to_string(Count) + " numbers"};
    }
    return Value;
}

// Gathers the events of one trace, added in order, into the page's data. Call ToJson only once
// HasHeader is true: it reads the step from the header, and reading a key from a null value
// throws.
class FPagePacker
{
public:
    /// Throws FEventFault for an event the page cannot be made from.
    void Add(const nlohmann::json& Event)
    {
        if (!Event.is_object())
        {
            throw FEventFault{"an event is an object, found " + Event.dump()};
        }
        const std::string Type = NeedText(Event, "type");
        const nlohmann::json& FrameValue = Need(Event, "frame");
        if (!FrameValue.is_number_integer() || FrameValue.get<int64_t>() < 0)
        {
            throw FEventFault{"\"frame\" is " + FrameValue.dump() + ", expected a whole number >= 0"};
        }
        const int64_t Frame = FrameValue.get<int64_t>();
        // Equal frames are fine, but a lower one is refused, since tracks and message runs compare
        // only with their latest frame. LastFrame also moves on for event types not handled below,
        // so open message runs reach the true end of the trace.
        if (Frame < LastFrame)
        {
            throw FEventFault{"frame " + std::to_string(Frame) + " after frame " + std::to_string(LastFrame) +
                              ": the events of a trace come in the order of their frames"};
        }
        LastFrame = Frame;
        if (Type == "header")
        {
            AddHeader(Event);
            return;
        }
        if (Header.is_null())
        {
            throw FEventFault{"no header event first (a trace of an older format: play the level again)"};
        }
        if (Type == "message")
        {
            const int32_t Actor = ActorOrNone(Event);
            const std::string Text = NeedText(Event, "text");
            const uint32_t Color = PackColor(Event.value("color", nlohmann::json()));
            if (Event.contains("slot"))
            {
                Messages.AddAt(Actor, Frame, NeedCount(Event, "slot"), Text, Color, Number(Event, "seconds"));
            }
            else
            {
                Messages.Add(Actor, Frame, Text, Color, Number(Event, "seconds"));
            }
            return;
        }
        if (Type == "posted")
        {
            Messages.Posted(ActorOrNone(Event), Frame, NeedCount(Event, "count"));
            return;
        }
        if (Type == "spawn")
        {
            // IndexOf may grow Tracks and move its elements, so the reference is taken after that
            // call and must not be used past the next one.
            FActorTrack& Track = Tracks[IndexOf(NeedText(Event, "actor"))];
            Track.Class = Event.value("class", "");
            Track.Kind = Event.value("kind", "other");
            Track.Spawn = Frame;
            Track.Add(Frame, NeedNumbers(Event, "location", 3), 0.0f, 0.0f, 0.0f);
        }
        else if (Type == "sample")
        {
            FActorTrack& Track = Tracks[IndexOf(NeedText(Event, "actor"))];
            const nlohmann::json& Velocity = NeedNumbers(Event, "velocity", 2);
            Track.Add(Frame, NeedNumbers(Event, "location", 3), Number(Event, "yaw"),
                      Velocity[0].get<float>(), Velocity[1].get<float>());
        }
        else if (Type == "destroy")
        {
            FActorTrack& Track = Tracks[IndexOf(NeedText(Event, "actor"))];
            // The last float of Places is the yaw of the latest entry. It is read before Add,
            // which drops that entry if it is on the same frame.
            const float Yaw = Track.Places.empty() ? 0.0f : Track.Places.back();
            Track.Add(Frame, NeedNumbers(Event, "location", 3), Yaw, 0.0f, 0.0f);
            Track.End = Frame;
            Track.Reason = Event.value("reason", "");
            // The contains test comes first because [] on a const object must not be given a
            // missing key. A hit that is not text, such as null, becomes an empty string.
            Track.Hit =
                Event.contains("hit") && Event["hit"].is_string() ? Event["hit"].get<std::string>() : "";
            Track.HitKind = Event.value("hitKind", "");
        }
        else if (Type == "state")
        {
            // Each state becomes a row [actor, frame, from, to]. "from" is kept as whatever JSON
            // it is, while "to" must be text.
            States.push_back(
                {IndexOf(NeedText(Event, "actor")), Frame, Need(Event, "from"), NeedText(Event, "to")});
        }
        else if (Type == "property")
        {
            Properties.push_back(
                {IndexOf(NeedText(Event, "actor")), Frame, NeedText(Event, "name"), Need(Event, "value")});
        }
    }

    bool HasHeader() const { return !Header.is_null(); }

    nlohmann::json ToJson() const
    {
        nlohmann::json Actors = nlohmann::json::array();
        for (const FActorTrack& Track : Tracks)
        {
            // Kind is empty for an actor without a spawn event, such as one first named by a
            // sample or a message. It is written as "other", and its spawn stays at frame 0.
            Actors.push_back({{"name", Track.Name},
                              {"class", Track.Class},
                              {"kind", Track.Kind.empty() ? "other" : Track.Kind},
                              {"spawn", Track.Spawn},
                              {"end", Track.End < 0 ? nlohmann::json() : nlohmann::json(Track.End)},
                              {"reason", Track.Reason},
                              {"hit", Track.Hit},
                              {"hitKind", Track.HitKind},
                              {"frames", Base64(Track.Frames)},
                              {"places", Base64(Track.Places)},
                              {"speeds", Base64(Track.Speeds)}});
        }
        return {{"header", Header},
                {"lastFrame", LastFrame},
                {"step", Header.value("step", 0.0)},
                {"actors", Actors},
                {"states", States},
                {"properties", Properties},
                {"messages", Messages.ToJson(LastFrame)}};
    }

private:
    /// The index of the event's actor, or -1 for a message posted outside any actor's code.
    int32_t ActorOrNone(const nlohmann::json& Event)
    {
        const nlohmann::json& Actor = Need(Event, "actor");
        return Actor.is_string() ? IndexOf(Actor.get<std::string>()) : -1;
    }

    static size_t NeedCount(const nlohmann::json& Event, const char* Key)
    {
        const nlohmann::json& Value = Need(Event, Key);
        // The cap matters for slots: AddAt makes room for Slot + 1 places, so without it a single
        // huge number would ask for as much memory.
        if (!Value.is_number_integer() || Value.get<int64_t>() < 0 || Value.get<int64_t>() > 1000000)
        {
            throw FEventFault{"\"" + std::string(Key) + "\" is " + Value.dump() + ", expected a count"};
        }
        return static_cast<size_t>(Value.get<int64_t>());
    }

    void AddHeader(const nlohmann::json& Event)
    {
        const nlohmann::json& Version = Need(Event, "version");
        if (!Version.is_number_integer() || Version.get<int64_t>() < MinTraceVersion)
        {
            throw FEventFault{"a trace of format " + Version.dump() + ", expected " +
                              std::to_string(MinTraceVersion) + " or later (play the level again)"};
        }
        const nlohmann::json& Step = Need(Event, "step");
        if (!Step.is_number() || !(Step.get<double>() > 0.0))
        {
            throw FEventFault{"\"step\" is " + Step.dump() + ", expected seconds > 0"};
        }
        const nlohmann::json& Placed = Need(Event, "actors");
        // A value that is not a list is replaced by a list holding null, which fails the check in
        // the loop, so both cases share one message. An empty list passes.
        for (const nlohmann::json& Actor : Placed.is_array() ? Placed : nlohmann::json::array({nullptr}))
        {
            if (!Actor.is_object() || !Actor.contains("name") || !Actor["name"].is_string())
            {
                throw FEventFault{"the header's \"actors\" is a list of placed actors with their names"};
            }
            NeedNumbers(Actor, "location", 3);
        }
        Header = Event;
    }

    int32_t IndexOf(const std::string& Name)
    {
        // Gives a name its index in Tracks, the number that stands for the actor in rows and
        // message runs. A new name gets an empty track, so an event may name an actor that had no
        // spawn.
        const auto [It, bNew] = Index.try_emplace(Name, static_cast<int32_t>(Tracks.size()));
        if (bNew)
        {
            Tracks.emplace_back();
            Tracks.back().Name = Name;
        }
        return It->second;
    }

    nlohmann::json Header;
    int64_t LastFrame = 0;
    std::map<std::string, int32_t> Index;
    std::vector<FActorTrack> Tracks;
    nlohmann::json States = nlohmann::json::array();
    nlohmann::json Properties = nlohmann::json::array();
    FMessageRuns Messages;
};

/// The data as a script element's text: no "<" that could end it.
std::string ScriptSafe(const std::string& Json)
{
    std::string Out;
    Out.reserve(Json.size());
    for (const char C : Json)
    {
        if (C == '<')
        {
            Out += "\\u003c";
        }
        else
        {
            Out += C;
        }
    }
    return Out;
}

/// The template with each marker replaced by its text, in one pass, so that a marker inside a text put
/// in (the renderer's own comments, a message of the run) is left as it is.
std::string FillTemplate(std::string_view Template,
                         const std::vector<std::pair<std::string_view, std::string_view>>& Fills)
{
    std::string Out;
    size_t From = 0;
    for (;;)
    {
        size_t Best = std::string_view::npos;
        const std::pair<std::string_view, std::string_view>* Fill = nullptr;
        for (const auto& Candidate : Fills)
        {
            const size_t At = Template.find(Candidate.first, From);
            // The nearest marker at or after From wins. One that is not found gives npos, which is
            // never less than Best, so Fill stays null when no marker is left.
            if (At < Best)
            {
                Best = At;
                Fill = &Candidate;
            }
        }
        if (!Fill)
        {
            Out.append(Template.substr(From));
            return Out;
        }
        Out.append(Template.substr(From, Best - From));
        Out.append(Fill->second);
        // From moves past the marker in the template, not in Out. A marker must not be empty, or
        // From would stand still and the loop would not end.
        From = Best + Fill->first.size();
    }
}
} // namespace

namespace
{
/// How deep a trace event's arrays and objects may nest (a route is an array in an object). The JSON
/// library's parser and writer recurse: far deeper input would overflow the stack.
constexpr int MaxNesting = 64;

/// True when Line nests arrays and objects at most MaxNesting deep (strings skipped).
bool IsShallow(std::string_view Line)
{
    int Depth = 0;
    bool bInString = false;
    for (size_t I = 0; I < Line.size(); ++I)
    {
        const char C = Line[I];
        if (bInString)
        {
            // Skips the character after a backslash, so an escaped quote does not end the string.
            // C is still the backslash on the next line, which therefore stays inside the string.
            I += C == '\\' ? 1 : 0;
            bInString = C != '"';
        }
        else if (C == '"')
        {
            bInString = true;
        }
        else if ((C == '[' || C == '{') && ++Depth > MaxNesting)
        {
            return false;
        }
        else if (C == ']' || C == '}')
        {
            --Depth;
        }
    }
    return true;
}

/// Reads a trace line by line into the packer; the first fault stops it.
class FTraceLines
{
public:
    /// False once a line was at fault (Error then says which and why).
    bool Add(std::string_view Line)
    {
        // Empty lines are counted too, so the number in an error matches the line's place in the
        // trace.
        ++LineNumber;
        if (!Line.empty() && Line.back() == '\n')
        {
            Line.remove_suffix(1);
        }
        if (Line.empty())
        {
            return true;
        }
        if (!IsShallow(Line))
        {
            Error = std::to_string(LineNumber) + ": arrays and objects nested deeper than " +
                    std::to_string(MaxNesting) + ": not a trace event";
            return false;
        }
        try
        {
            Packer.Add(nlohmann::json::parse(Line));
            return true;
        }
        catch (const nlohmann::json::parse_error& Fault)
        {
            // parse_error is caught ahead of its base class, which further down takes the
            // library's other errors, such as a field of the wrong type.
            Error = std::to_string(LineNumber) + ": not JSON: " + Fault.what();
        }
        catch (const FEventFault& Fault)
        {
            Error = std::to_string(LineNumber) + ": " + Fault.What;
        }
        catch (const nlohmann::json::exception& Fault)
        {
            Error = std::to_string(LineNumber) + ": not a trace event: " + Fault.what();
        }
        return false;
    }

    FReplayPageResult Finish() const
    {
        FReplayPageResult Result;
        if (!Error.empty() || !Packer.HasHeader())
        {
            Result.Error = Error.empty() ? "1: an empty trace: no header event" : Error;
            return Result;
        }
        // Data has to outlive the call below, because the fills are views into it.
        const std::string Data = ScriptSafe(Packer.ToJson().dump());
        Result.Html =
            FillTemplate(ReplayAssets::PageTemplate(), {{"/*@STYLE@*/", ReplayAssets::Style()},
                                                        {"/*@RENDERER@*/", ReplayAssets::Renderer()},
                                                        {"/*@REPLAY@*/", ReplayAssets::Replay()},
                                                        {"@DATA@", Data}});
        return Result;
    }

private:
    FPagePacker Packer;
    size_t LineNumber = 0;
    std::string Error;
};
} // namespace

FReplayPageResult MakeReplayPage(const std::string& TraceText)
{
    FTraceLines Lines;
    for (size_t Start = 0; Start < TraceText.size();)
    {
        // The last line may lack its newline: find then gives npos, and min turns that into the
        // end of the text. A final newline adds no empty line, since Start then equals the size.
        const size_t End = std::min(TraceText.find('\n', Start), TraceText.size());
        if (!Lines.Add(std::string_view(TraceText).substr(Start, End - Start)))
        {
            break;
        }
        Start = End + 1;
    }
    return Lines.Finish();
}

// The page is written only after the whole trace has been read and packed, so a faulty trace
// returns before HtmlPath is touched. Each kind of failure has its own exit code, with the reason
// in OutError.
int WriteReplayPage(const std::string& TracePath, const std::string& HtmlPath, std::string& OutError)
{
    // Line by line: the trace of a long run is far larger than the page made from it.
    const std::unique_ptr<std::FILE, int (*)(std::FILE*)> File(std::fopen(TracePath.c_str(), "rb"),
                                                               &std::fclose);
    if (!File)
    {
        OutError = TracePath + ": cannot open: " + std::strerror(errno);
        return Skarnet::ExitNoInput;
    }
    FTraceLines Lines;
    char* Line = nullptr;
    size_t Capacity = 0;
    ssize_t Length = 0;
    errno = 0;
    // getline reuses one buffer and may move it as it grows, so the view is good only until the
    // next call. Length includes the newline, which Add strips. The loop also ends at the first
    // faulty line, which Finish then reports.
    while ((Length = getline(&Line, &Capacity, File.get())) >= 0 &&
           Lines.Add(std::string_view(Line, static_cast<size_t>(Length))))
    {
    }
    // getline gives -1 both at the end of the file and on an error, so ferror tells them apart.
    // errno is saved at once, before a later call can change it.
    const int ReadError = std::ferror(File.get()) ? errno : 0;
    std::free(Line);
    if (ReadError != 0)
    {
        OutError = TracePath + ": cannot read: " + std::strerror(ReadError);
        return Skarnet::ExitNoInput;
    }
    FReplayPageResult Page = Lines.Finish();
    if (!Page.Error.empty())
    {
        // Page.Error starts with a line number, so the result reads like "run:12: not JSON". That
        // is why no space follows the colon.
        OutError = TracePath + ":" + Page.Error;
        return Skarnet::ExitDataError;
    }
    std::string Reason;
    if (!WriteFileAtomically(HtmlPath, Page.Html, Reason))
    {
        OutError = Reason;
        return Skarnet::ExitCantCreate;
    }
    return Skarnet::ExitOk;
}
