#pragma once

// What every part of the program that looks at a level reports: the reader, the validator, the
// checker and play. One finding is an FLevelDiagnostic; an FDiagnosticSink collects those of one file,
// puts them in the order of the file and caps them. Use:
//
//   FDiagnosticSink Sink(Level.File);
//   Sink.Add(EDiagnosticSeverity::Error, Where, "P1", "found \"Gaol\", expected a property of X",
//            DidYouMean("Goal"));
//   for (const FLevelDiagnostic& Diagnostic : Sink.Sorted())
//       Err << Diagnostic.Format() << '\n';   // test.json:3:5: error: found ... (/actors/0/..., actor P1)

#include "sim/io/SourcePos.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

/// Where a value of the level file stands.
struct FLevelSourceRef
{
    /// Line 0: no place in the text (the file could not be read).
    FSourcePos Pos;
    /// JSON Pointer of the value, e.g. "/actors/3/properties/Goal"; "" for the whole document.
    std::string Pointer;
};

enum class EDiagnosticSeverity : uint8_t
{
    /// The level cannot be used as it is (or, from the checker, the game would trip on it).
    Error,
    /// The game plays it, but likely not as meant.
    Warning,
    /// More about the finding before it.
    Note,
};

/// "error", "warning" or "note", as messages and `check --json` name them.
const char* SeverityName(EDiagnosticSeverity Severity);

/// One finding in a level.
struct FLevelDiagnostic
{
    using ESeverity = EDiagnosticSeverity;

    ESeverity Severity = ESeverity::Error;
    /// The level's file as given on the command line; the sink fills it in.
    std::string File;
    FLevelSourceRef Where;
    /// The actor concerned, or "".
    std::string Actor;
    /// What was found, what was expected.
    std::string Message;
    /// A suggestion such as DidYouMean gives ("did you mean \"Goal\"?"), or "".
    std::string Hint;

    /// The message with its hint: inside the message's closing parenthesis when it ends with one
    /// ("... (no class is named \"X\"; did you mean \"Y\"?)"), else in a parenthesis of its own
    /// ("... (did you mean \"Y\"?)").
    std::string Text() const;

    /// "FILE:LINE:COLUMN: error: TEXT (JSON path, actor NAME)"; the parenthesis names only what is
    /// known, and a finding without a place in the text reads "FILE: error: TEXT".
    std::string Format() const;
};

/// A finding as a terminal shows it: Format()'s line (in the colours compilers use when bColor), then
/// the line of Text it points at and a caret under its column, as compilers show theirs. Text: the
/// level file as read; a finding without a place in it gets the first line alone. Long lines are cut
/// to the part around the column.
std::string FormatWithSource(const FLevelDiagnostic& Diagnostic, std::string_view Text, bool bColor);

/// Message with Hint placed as FLevelDiagnostic::Text places it.
std::string WithHint(const std::string& Message, const std::string& Hint);

/// A name or text as a message quotes it: "\"Goal\"". Control characters are shown as escapes
/// (\u0000), so that none reaches a terminal raw; a text longer than MaxQuotedLength bytes is cut there
/// and its length told ("\"XXXX...\" (1048576 bytes)").
std::string QuoteName(std::string_view Text);

/// Longest text QuoteName shows in full. [bytes]
inline constexpr size_t MaxQuotedLength = 40;

/// "did you mean \"Goal\"?" for a hint, or "" without a suggestion.
std::string DidYouMean(const std::string& Suggestion);

/// The name in Candidates nearest to Name by edit distance (letter case aside), if it is near enough to
/// be a slip; else "". Only candidates of a similar length are compared, and a name longer than
/// MaxSuggestedLength gets no suggestion, so the search costs at most a few thousand steps per
/// candidate. Name itself is never suggested.
std::string NearestName(const std::string& Name, const std::vector<std::string>& Candidates);

/// Longest name NearestName looks for a near one of; names and paths of this game are far shorter.
inline constexpr size_t MaxSuggestedLength = 128;

/// A level reports at most this many findings (and one more that says so); the rest would bury the
/// first ones.
inline constexpr size_t MaxLevelDiagnostics = 100;

/// Collects the findings of one level file.
class FDiagnosticSink
{
public:
    explicit FDiagnosticSink(std::string InFile, size_t InCap = MaxLevelDiagnostics);

    /// Records a finding of this sink's file. Past the cap only the findings that stand first in the
    /// file are kept, so that a flood of faults costs no more memory than a few caps of them.
    void Add(EDiagnosticSeverity Severity, const FLevelSourceRef& Where, std::string Actor,
             std::string Message, std::string Hint = {});
    void Error(const FLevelSourceRef& Where, std::string Actor, std::string Message, std::string Hint = {})
    {
        Add(EDiagnosticSeverity::Error, Where, std::move(Actor), std::move(Message), std::move(Hint));
    }

    const std::string& GetFile() const { return File; }
    /// Whether any error was added (kept or not).
    bool HasErrors() const { return bHasErrors; }

    /// In the order of their places in the file (the order of adding among equals), at most the cap;
    /// when more were added, one more error, at the place of the next, says that the rest are not
    /// shown.
    std::vector<FLevelDiagnostic> Sorted() const;

private:
    void Prune();

    std::string File;
    size_t Cap;
    size_t Added = 0;
    bool bHasErrors = false;
    std::vector<FLevelDiagnostic> Items;
};

/// Report(Sink) on a sink of File, and that sink's Sorted().
template <class FReport>
std::vector<FLevelDiagnostic> CollectDiagnostics(const std::string& File, FReport&& Report)
{
    FDiagnosticSink Sink(File);
    Report(Sink);
    return Sink.Sorted();
}

/// Findings of one severity in a list.
size_t CountDiagnostics(const std::vector<FLevelDiagnostic>& Diagnostics, EDiagnosticSeverity Severity);
