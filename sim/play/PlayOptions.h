#pragma once

#include "engine/core/CoreTypes.h"

#include <optional>
#include <string>
#include <vector>

/// "-" for --trace and --svg: standard output. At most one of them may take it.
inline constexpr const char* StandardOutputPath = "-";

/// Which on-screen messages the trace keeps.
enum class EMessageFilter
{
    /// Every message.
    All,
    /// A message only when its text differs from the one the same actor posted, in the same place
    /// among its messages, the frame before.
    Changes,
    /// As Changes, but texts that differ only in their digits count as the same, each message says its
    /// place among its actor's that frame ("slot"), and a "posted" event says when an actor's count of
    /// messages a frame changed: together they tell how long each message stayed (the replay page's own
    /// trace: per-frame countdowns and directions would otherwise fill it).
    Alike,
    None,
};

/// What `skarnet play` was asked to do.
struct FPlayOptions
{
    /// "" plays the demo level built into the program.
    std::string LevelPath;
    /// How long to play; the level's own "seconds" when neither is given. [Seconds >= 0, Frames >= 0]
    std::optional<double> Seconds;
    std::optional<int64> Frames;
    /// Seconds per frame; the level's "step" when not given. [> 0]
    std::optional<double> Step;
    /// "CLASS.PROPERTY", on top of the default watches.
    std::vector<std::string> Watches;
    /// Files to write, or StandardOutputPath; the messages and the summary then go to standard error.
    std::string TracePath;
    EMessageFilter TraceMessages = EMessageFilter::All;
    std::string SvgPath;
    /// The replay page (HTML).
    std::string HtmlPath;
    /// The summary as one JSON document; "-" for standard output.
    std::string SummaryJsonPath;
    /// Refuses a level that `skarnet check` finds an error in, instead of playing it with warnings.
    bool bStrict = false;
    /// Leaves out the messages shown for 0 seconds (redrawn every frame).
    bool bQuiet = false;
    bool bColor = false;
    /// Whether a progress line may go to standard error (it is a terminal).
    bool bProgress = false;
    /// The level's findings on standard error show their line with a caret (it is a terminal), in
    /// colour with bDiagnosticColor.
    bool bDiagnosticSource = false;
    bool bDiagnosticColor = false;
    /// Whether the level's script drives the player's input; false leaves it to a live player (the
    /// script's property changes still happen).
    bool bScriptedInput = true;
    /// Game time between samples in the trace and points of the drawing. [s, > 0]
    double SampleSeconds = 0.25;
};
