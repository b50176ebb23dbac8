/*
 * Collects the faults found in a level and renders them as text. A sink takes faults in any order,
 * keeps the earliest by place up to a cap and hands out a sorted list; Format then makes one line
 * of a fault, and FormatWithSource adds colour and the source line with a caret. The remaining
 * functions word the messages: they quote names, merge hints and find the nearest known name for a
 * misspelt one.
 */
#include "sim/level/Diagnostics.h"

#include <algorithm>
#include <cctype>
#include <cstdio>

namespace
{
// Compares byte offsets only, so faults at the same offset keep the order they had in the vector.
void SortByPlace(std::vector<FLevelDiagnostic>& Diagnostics)
{
    std::stable_sort(Diagnostics.begin(), Diagnostics.end(),
                     [](const FLevelDiagnostic& A, const FLevelDiagnostic& B)
                     { return A.Where.Pos.Offset < B.Where.Pos.Offset; });
}
} // namespace

std::string FLevelDiagnostic::Text() const
{
    return WithHint(Message, Hint);
}

std::string WithHint(const std::string& Message, const std::string& Hint)
{
    if (Hint.empty())
    {
        return Message;
    }
    // A message that already ends in a parenthesis takes the hint inside it: "bad (a)" with hint
    // "b" gives "bad (a; b)", not two pairs in a row.
    if (!Message.empty() && Message.back() == ')')
    {
        return Message.substr(0, Message.size() - 1) + "; " + Hint + ')';
    }
    return Message + " (" + Hint + ')';
}

std::string FLevelDiagnostic::Format() const
{
    std::string Line = File;
    // A line of 0 or less means the fault has no position, and the file name then stands alone.
    if (Where.Pos.Line > 0)
    {
        Line += ':' + std::to_string(Where.Pos.Line) + ':' + std::to_string(Where.Pos.Column);
    }
    Line += std::string(": ") + SeverityName(Severity) + ": " + Text();
    std::string Context = Where.Pointer;
    if (!Actor.empty())
    {
        // With pointer "/a/0" and actor "Door" the line ends in " (/a/0, actor Door)"; with no
        // pointer it ends in " (actor Door)".
        Context += (Context.empty() ? "actor " : ", actor ") + Actor;
    }
    if (!Context.empty())
    {
        Line += " (" + Context + ')';
    }
    return Line;
}

namespace
{
/// SGR sequences, as compilers colour their diagnostics.
constexpr const char* Bold = "\x1b[1m";
constexpr const char* Reset = "\x1b[0m";
constexpr const char* CaretColor = "\x1b[1;32m";
/// Bytes of a level line shown on either side of the column.
constexpr size_t HalfWindow = 60;

const char* SeverityColor(EDiagnosticSeverity Severity)
{
    // In the order of EDiagnosticSeverity: red, magenta, cyan.
    constexpr const char* Colors[] = {"\x1b[1;31m", "\x1b[1;35m", "\x1b[1;36m"};
    // The enumerator's value is the index, so a new severity needs an entry here and in
    // SeverityName.
    return Colors[static_cast<size_t>(Severity)];
}

bool IsContinuationByte(char Byte)
{
    return (static_cast<unsigned char>(Byte) & 0xC0) == 0x80;
}

/// Text[Offset] at a code point's first byte, moving forward.
size_t ToCodePointStart(std::string_view Text, size_t Offset)
{
    while (Offset < Text.size() && IsContinuationByte(Text[Offset]))
    {
        ++Offset;
    }
    return Offset;
}

/// The source line and the caret line under it, cut around the column when long.
std::string SourceExcerpt(const FSourcePos& Pos, std::string_view Text, bool bColor)
{
    const size_t Offset = std::min(Pos.Offset, Text.size());
    // The search starts one byte before the offset, so that a fault standing on a line break
    // belongs to the line it ends. Offset 0 is handled apart because 0 - 1 would wrap round and
    // search the whole text.
    const size_t NewLine = Offset == 0 ? std::string_view::npos : Text.rfind('\n', Offset - 1);
    const size_t LineStart = NewLine == std::string_view::npos ? 0 : NewLine + 1;
    size_t LineEnd = Text.find('\n', Offset);
    LineEnd = LineEnd == std::string_view::npos ? Text.size() : LineEnd;
    if (LineEnd > LineStart && Text[LineEnd - 1] == '\r')
    {
        --LineEnd;
    }
    // A fault 100 bytes into its line is shown from byte 40, or from the next character's start if
    // that byte is inside one.
    const size_t Begin =
        ToCodePointStart(Text, Offset - LineStart > HalfWindow ? Offset - HalfWindow : LineStart);
    const size_t End = ToCodePointStart(Text, LineEnd - Offset > HalfWindow ? Offset + HalfWindow : LineEnd);
    const std::string Cut = Begin > LineStart ? "..." : "";
    const std::string Number = std::to_string(Pos.Line);
    const std::string Gutter(Number.size(), ' ');
    std::string Padding(Cut.size(), ' ');
    // One blank per code point, not per byte, puts the caret under the right character; tabs are
    // copied so that both lines widen alike.
    for (size_t Index = Begin; Index < Offset; ++Index)
    {
        if (!IsContinuationByte(Text[Index]))
        {
            Padding += Text[Index] == '\t' ? '\t' : ' ';
        }
    }
    std::string Excerpt = ' ' + Number + " | " + Cut + std::string(Text.substr(Begin, End - Begin)) +
                          (End < LineEnd ? "..." : "") + '\n';
    Excerpt += ' ' + Gutter + " | " + Padding + (bColor ? CaretColor : "") + '^' + (bColor ? Reset : "");
    return Excerpt;
}
} // namespace

std::string FormatWithSource(const FLevelDiagnostic& Diagnostic, std::string_view Text, bool bColor)
{
    std::string Shown = Diagnostic.Format();
    if (bColor)
    {
        // "FILE:LINE:COLUMN: " in bold, the severity in its colour, the rest plain.
        const std::string Severity = std::string(SeverityName(Diagnostic.Severity)) + ':';
        // At is the colon before the severity. In "a.json:3:5: error: x" it is 10, so the bold
        // part is the first 11 characters and the plain rest starts at 10 + 2 + 6 = 18.
        const size_t At = Shown.find(": " + Severity);
        Shown = Bold + Shown.substr(0, At + 1) + Reset + ' ' + SeverityColor(Diagnostic.Severity) + Severity +
                Reset + Shown.substr(At + 2 + Severity.size());
    }
    if (Diagnostic.Where.Pos.Line <= 0 || Text.empty())
    {
        return Shown;
    }
    return Shown + '\n' + SourceExcerpt(Diagnostic.Where.Pos, Text, bColor);
}

const char* SeverityName(EDiagnosticSeverity Severity)
{
    // In the order of EDiagnosticSeverity.
    constexpr const char* Names[] = {"error", "warning", "note"};
    return Names[static_cast<size_t>(Severity)];
}

std::string DidYouMean(const std::string& Suggestion)
{
    return Suggestion.empty() ? "" : "did you mean " + QuoteName(Suggestion) + "?";
}

std::string QuoteName(std::string_view Text)
{
    // The limit counts bytes of the input; escapes can make the quoted result longer.
    const bool bCut = Text.size() > MaxQuotedLength;
    size_t Shown = bCut ? MaxQuotedLength : Text.size();
    // Cut before a character, not inside one.
    while (bCut && Shown > 0 && (static_cast<unsigned char>(Text[Shown]) & 0xC0u) == 0x80u)
    {
        --Shown;
    }
    std::string Quoted = "\"";
    for (const char C : Text.substr(0, Shown))
    {
        const auto Byte = static_cast<unsigned char>(C);
        if (Byte < 0x20 || Byte == 0x7F)
        {
            char Escape[8];
            std::snprintf(Escape, sizeof(Escape), "\\u%04X", Byte);
            Quoted += Escape;
        }
        else
        {
            Quoted += C;
        }
    }
    Quoted += bCut ? "...\"" : "\"";
    if (bCut)
    {
        Quoted += " (" + std::to_string(Text.size()) + " bytes)";
    }
    return Quoted;
}

FDiagnosticSink::FDiagnosticSink(std::string InFile, size_t InCap) : File(std::move(InFile)), Cap(InCap) {}

void FDiagnosticSink::Add(EDiagnosticSeverity Severity, const FLevelSourceRef& Where, std::string Actor,
                          std::string Message, std::string Hint)
{
    // Counts pruned faults too, which is how Sorted() knows that some are left out; bHasErrors
    // likewise outlives the pruning of the error that set it.
    ++Added;
    bHasErrors = bHasErrors || Severity == EDiagnosticSeverity::Error;
    Items.push_back({Severity, File, Where, std::move(Actor), std::move(Message), std::move(Hint)});
    // Sorted() needs the first Cap + 1 by place; pruning at twice that keeps adding cheap.
    if (Items.size() >= 2 * (Cap + 1))
    {
        Prune();
    }
}

void FDiagnosticSink::Prune()
{
    // Stable: among equal places the earlier added stay first, here and in every later prune.
    SortByPlace(Items);
    // What is cut can never be needed again: Cap + 1 faults already stand before it, and later
    // ones can only push it further back.
    Items.resize(std::min(Items.size(), Cap + 1));
}

std::vector<FLevelDiagnostic> FDiagnosticSink::Sorted() const
{
    // Works on a copy, so the sink can go on taking faults afterwards.
    std::vector<FLevelDiagnostic> Diagnostics = Items;
    SortByPlace(Diagnostics);
    if (Added <= Cap)
    {
        return Diagnostics;
    }
    // Only shrinks: more than Cap were added, and pruning leaves Cap + 1. The last one is turned
    // into the notice but keeps its place, so with a cap of 2 and five faults the notice stands
    // where the third fault is.
    Diagnostics.resize(Cap + 1);
    FLevelDiagnostic& Last = Diagnostics.back();
    Last.Severity = EDiagnosticSeverity::Error;
    Last.Message =
        "found more than " + std::to_string(Cap) + " faults, expected fewer: the rest are not shown";
    Last.Hint.clear();
    return Diagnostics;
}

size_t CountDiagnostics(const std::vector<FLevelDiagnostic>& Diagnostics, EDiagnosticSeverity Severity)
{
    return static_cast<size_t>(std::count_if(Diagnostics.begin(), Diagnostics.end(),
                                             [Severity](const FLevelDiagnostic& D)
                                             { return D.Severity == Severity; }));
}

namespace
{
size_t EditDistance(const std::string& A, const std::string& B)
{
    std::vector<size_t> Row(B.size() + 1);
    for (size_t J = 0; J <= B.size(); ++J)
    {
        Row[J] = J;
    }
    for (size_t I = 1; I <= A.size(); ++I)
    {
        size_t Diagonal = Row[0];
        Row[0] = I;
        for (size_t J = 1; J <= B.size(); ++J)
        {
            const size_t Above = Row[J];
            const bool bSame = std::tolower(static_cast<unsigned char>(A[I - 1])) ==
                               std::tolower(static_cast<unsigned char>(B[J - 1]));
            // Row[J] still holds the previous round's value, Row[J - 1] already this round's, and
            // Diagonal the previous round's at J - 1. For "ab" against "b", Row[1] is 1 after 'a'
            // and stays 1 after 'b', which matches at no cost.
            Row[J] = std::min({Row[J] + 1, Row[J - 1] + 1, Diagonal + (bSame ? 0 : 1)});
            Diagonal = Above;
        }
    }
    return Row[B.size()];
}
} // namespace

std::string NearestName(const std::string& Name, const std::vector<std::string>& Candidates)
{
    // The work grows with the product of the two lengths, so overlong names get no suggestion.
    if (Name.size() > MaxSuggestedLength)
    {
        return "";
    }
    // A slip changes a few characters; more than this is another name.
    const size_t Limit = std::max<size_t>(2, Name.size() / 4);
    std::string Best;
    size_t BestDistance = Limit + 1;
    for (const std::string& Candidate : Candidates)
    {
        // The lengths alone differ by more than the limit: no need to count.
        const size_t LengthGap =
            Name.size() > Candidate.size() ? Name.size() - Candidate.size() : Candidate.size() - Name.size();
        // An exact match is no suggestion, but a name that differs only in case has distance 0 and
        // wins.
        if (LengthGap > Limit || Candidate == Name)
        {
            continue;
        }
        const size_t Distance = EditDistance(Name, Candidate);
        // The first of equally near candidates is kept. The second test stops a short name from
        // matching anything: "ab" and "xy" are 2 apart, within the limit, yet share nothing.
        if (Distance < BestDistance && Distance < Name.size())
        {
            Best = Candidate;
            BestDistance = Distance;
        }
    }
    return Best;
}
