#pragma once

// One play of a level, headless: read the level (or the built-in demo), register the content, start
// the engine, check the level as `skarnet check` does (errors refuse it), spawn it, begin play and run
// fixed-step frames, with the level's script driving the player's input and setting properties at their
// frames. Messages go to the output as they arrive; the summary, the trace and the drawing come at the end.

#include "sim/play/PlayOptions.h"

#include "sim/level/LevelDesc.h"
#include "sim/spawn/LevelSpawn.h"

#include "engine/runtime/Engine.h"

#include <functional>
#include <iosfwd>
#include <memory>
#include <optional>
#include <string_view>

struct FLevelReadResult;
class FMessagePrinter;
class FPlayObserver;
class FRemovedOnSignal;
class FTraceWriter;
class APlayerController;
struct FOnScreenMessage;

class FPlaySession
{
public:
    FPlaySession(std::ostream& InOut, std::ostream& InErr);
    ~FPlaySession();
    FPlaySession(const FPlaySession&) = delete;
    FPlaySession& operator=(const FPlaySession&) = delete;

    /// Everything up to play: 0, or the exit code to stop with (faults already reported).
    int Load(const FPlayOptions& InOptions);
    /// The same from a level's text, for levels made by a program.
    int LoadText(const FPlayOptions& InOptions, std::string_view Text, const std::string& FileName);

    /// Begin-play: frame 0. 0, or the exit code to stop with.
    int BeginPlay();
    /// One frame. False once the trace refused a number that is not finite (play stops there).
    bool StepFrame();
    /// Every frame asked for, with a progress line when it is long and standard error is a terminal.
    bool Run();
    /// The summary, then the trace and the drawing; returns the exit code.
    int Finish();

    int64 GetFramesToPlay() const { return FramesToPlay; }
    int64 GetFrame() const { return Frame; }
    float GetStep() const { return Step; }
    UWorld* GetWorld() const { return Spawned.World; }
    const FSpawnedLevel& GetSpawnedLevel() const { return Spawned; }
    /// The summary as one JSON document, once Finish has run (made when asked: a play that writes it
    /// nowhere makes none).
    std::string GetSummaryJson() const;
    const FLevelDesc& GetLevel() const { return Level; }
    /// The player's controller once begin-play made it; nullptr when no player joined.
    APlayerController* GetPlayerController() const { return PlayerController; }
    /// Names actors as the trace does; nullptr before Load succeeded.
    const FPlayObserver* GetObserver() const { return Observer.get(); }
    FTraceWriter* GetTrace() const { return Trace.get(); }
    /// Called with every on-screen message after the trace and the output had it.
    void SetMessageListener(std::function<void(const FOnScreenMessage&)> Listener);

private:
    struct FScheduledAction
    {
        int64 Frame;
        const FActionScript* Action;
    };
    struct FScheduledAxis
    {
        /// Held on frames [From, To).
        int64 From;
        int64 To;
        /// Index in AxisValues.
        size_t Slot;
        const FAxisScript* Script;
    };
    struct FScheduledProperty
    {
        int64 Frame;
        const FPropertyScript* Change;
    };
    struct FScheduledDestruction
    {
        int64 Frame;
        const FDestroyScript* Destruction;
    };

    int Prepare(FLevelReadResult Read);
    /// The checks `skarnet check` makes, as play treats them: 0, or the exit code to stop with.
    int CheckBeforePlay();
    int ResolveWatches(std::vector<struct FWatchSpec>& OutSpecs);
    int OpenTrace();
    void Schedule();
    /// The frame a script entry at Seconds (as the level holds it) acts in.
    int64 FirstFrameAtOrAfter(float Seconds) const;
    float FrameStartSeconds(int64 InFrame) const;
    bool ApplyScript();
    void ApplyDestructions();
    void PrintSummary();
    /// The progress line on standard error: drawn over itself, and cleared before anything else is
    /// printed, so that it never shares a line with a message.
    void ShowProgress();
    void ClearProgress();
    void PrintDiagnostics(const std::vector<FLevelDiagnostic>& Diagnostics);
    void OnMessage(const FOnScreenMessage& Message);

    std::ostream& Out;
    std::ostream& Err;
    /// Where the messages and the summary go: Out, or Err while the trace or the drawing goes to Out.
    std::ostream* Shown = nullptr;
    FPlayOptions Options;
    FLevelDesc Level;
    /// The level file as read, for the lines its findings point at.
    std::string LevelText;
    FSpawnedLevel Spawned;
    std::unique_ptr<FTraceWriter> Trace;
    std::unique_ptr<FPlayObserver> Observer;
    std::unique_ptr<FMessagePrinter> Printer;
    APlayerController* PlayerController = nullptr;
    /// The trace the replay page is made from when no --trace was asked for ("" otherwise).
    std::string PageTracePath;
    /// Removes that trace if a signal ends the play once it is written, before the page is.
    std::unique_ptr<FRemovedOnSignal> PageTraceRemoval;

    /// The step the world takes, and the decimal it was written as, which counts frames.
    float Step = 1.0f / 60.0f;
    double WrittenStep = 1.0 / 60.0;
    int64 FramesToPlay = 0;
    int64 Frame = 0;
    std::vector<FScheduledAction> Actions;
    std::vector<FScheduledAxis> Axes;
    std::vector<FScheduledProperty> PropertyChanges;
    std::vector<FScheduledDestruction> Destructions;
    size_t NextAction = 0;
    size_t NextPropertyChange = 0;
    size_t NextDestruction = 0;
    /// Keeps Spawned's names to the actors still in the world.
    std::unique_ptr<FSpawnedLevelTracker> Tracker;
    /// The scripted axes' names, each with its value this frame.
    std::vector<std::pair<FName, float>> AxisValues;
    bool bScriptFailed = false;
    bool bWarnedNoPlayer = false;
    bool bProgressShown = false;
    /// Takes the engine's messages for the session; the frame messages only when the output, the trace
    /// or a listener reads them, so that the game formats none for nobody.
    void OpenMessageSink();
    /// Set while the session plays.
    std::optional<FScopedOnScreenMessageSink> MessageSink;
    std::function<void(const FOnScreenMessage&)> MessageListener;
};

/// `skarnet play`: Load, BeginPlay, Run, Finish.
int RunPlay(const FPlayOptions& Options, std::ostream& Out, std::ostream& Err);
