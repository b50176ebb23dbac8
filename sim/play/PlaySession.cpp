/*
 * Plays one level from start to end and hands out what the play produced: messages, a summary, a
 * trace, a replay page and a drawing. Loading reads and checks the level, opens the trace, spawns
 * the world and turns the level's script into queues sorted by frame; BeginPlay then runs frame 0,
 * StepFrame applies the script before it ticks the world, and Finish writes the outputs. These
 * steps have to come in that order, as RunPlay calls them. The frame counter, the step and the
 * spawned level are shared by them all, and an observer and a message sink carry events from the
 * world and the engine to the trace, the printer and an optional listener.
 */
#include "sim/play/PlaySession.h"

#include "sim/play/DemoLevel.h"
#include "sim/play/FrameClock.h"
#include "sim/play/LevelDrawing.h"
#include "sim/play/MessagePrinter.h"
#include "sim/play/PlayObserver.h"
#include "sim/play/PlaySummary.h"
#include "sim/play/TraceHeader.h"
#include "sim/play/TraceWriter.h"
#include "sim/play/Watches.h"
#include "sim/replay/ReplayPage.h"

#include "engine/gameplay/GameMode.h"
#include "engine/gameplay/PlayerController.h"
#include "engine/runtime/Engine.h"
#include "engine/runtime/EngineLoop.h"
#include "sim/check/LevelCheck.h"
#include "sim/content/ContentBehaviors.h"
#include "sim/io/AtomicFile.h"
#include "sim/level/ExitCodes.h"
#include "sim/level/LevelReader.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <ostream>
#include <unistd.h>

namespace
{
/// Runs of at least this many actor-frames are long enough for a progress line.
constexpr double LongRunActorFrames = 2.0e6;

/// "cannot write 'PATH': REASON" -> "REASON": the message names the file once.
std::string ReasonOnly(const std::string& Error, const std::string& Path)
{
    // The search is pinned to position 0, so it tests whether Error starts with the prefix.
    // "cannot write 'a.svg': disk full" with path "a.svg" gives "disk full"; an error worded
    // otherwise comes back whole.
    const std::string Prefix = "cannot write '" + Path + "': ";
    return Error.rfind(Prefix, 0) == 0 ? Error.substr(Prefix.size()) : Error;
}
} // namespace

// Messages and the summary go to Out until Prepare has seen the options and may turn Shown to Err.
FPlaySession::FPlaySession(std::ostream& InOut, std::ostream& InErr) : Out(InOut), Err(InErr), Shown(&InOut)
{
}

// The order matters: the sink's callback uses the observer and the printer, so it goes first, and
// the listeners leave the world before it is destroyed, so that its end is not reported to them. A
// load that failed early has no world to take down.
FPlaySession::~FPlaySession()
{
    MessageSink.reset();
    if (Spawned.World)
    {
        Spawned.World->RemoveListener(Observer.get());
        Spawned.World->RemoveListener(Tracker.get());
        DestroyObject(Spawned.World);
    }
}

// Reads Options and LevelText, so both must be set before the first call. With colour but no
// source lines wanted, the formatter gets an empty text in place of the level's.
void FPlaySession::PrintDiagnostics(const std::vector<FLevelDiagnostic>& Diagnostics)
{
    ClearProgress();
    const bool bStyled = Options.bDiagnosticSource || Options.bDiagnosticColor;
    for (const FLevelDiagnostic& Diagnostic : Diagnostics)
    {
        Err << (bStyled ? FormatWithSource(Diagnostic, Options.bDiagnosticSource ? LevelText : "",
                                           Options.bDiagnosticColor)
                        : Diagnostic.Format())
            << '\n';
    }
}

// An empty path means the demo level, which goes through LoadText; both ways set Options before
// Prepare reads them.
int FPlaySession::Load(const FPlayOptions& InOptions)
{
    if (InOptions.LevelPath.empty())
    {
        return LoadText(InOptions, GetDemoLevelText(), DemoLevelFileName);
    }
    Options = InOptions;
    return Prepare(ReadLevelFile(Options.LevelPath));
}

int FPlaySession::LoadText(const FPlayOptions& InOptions, std::string_view Text, const std::string& FileName)
{
    Options = InOptions;
    return Prepare(ReadLevelText(Text, FileName));
}

// The common part of both loads. A nonzero result ends the load at once, with its reason already
// printed to Err; what was set up until then is left to the destructor.
int FPlaySession::Prepare(FLevelReadResult Read)
{
    // Kept before anything is printed, because the diagnostics quote their lines from this text.
    LevelText = std::move(Read.Text);
    PrintDiagnostics(Read.Diagnostics);
    if (Read.ExitCode != 0)
    {
        return Read.ExitCode;
    }
    Level = std::move(Read.Level);
    // One document on standard output is enough to move the messages and the summary to standard
    // error, so that a reader of that document finds nothing else mixed into it.
    Shown = Options.TracePath == StandardOutputPath || Options.SvgPath == StandardOutputPath ||
                    Options.SummaryJsonPath == StandardOutputPath
                ? &Err
                : &Out;
    // Content first: class defaults look it up while the engine starts.
    Content::RegisterBuiltInContent();
    RegisterLevelContent(Level);
    if (!FEngineLoop::IsStarted())
    {
        FEngineLoop::Start();
    }
    // The early returns of this form count on ExitOk being 0: any other code is taken as a failure
    // and passed on.
    if (const int Code = CheckBeforePlay())
    {
        return Code;
    }

    Step = static_cast<float>(Options.Step.value_or(Level.Step));
    // Checked after the narrowing to float, as a step of 1e-50 is positive as a double but 0 as a
    // float. Written as a negated comparison so that NaN is refused too.
    if (!(Step > 0.0f) || !FMath::IsFinite(Step))
    {
        Err << "skarnet: the step must be a positive number of seconds\n";
        return Skarnet::ExitUsage;
    }
    // Counted in the decimals the level or the command line wrote, not in the float steps the world takes.
    WrittenStep = Options.Step.value_or(FrameClock::AsWritten(Level.Step));
    const double Seconds = Options.Seconds.value_or(FrameClock::AsWritten(Level.Seconds));
    // A frame count given in the options wins over any length in seconds.
    FramesToPlay = Options.Frames ? *Options.Frames : FrameClock::FramesStartingBefore(Seconds, WrittenStep);
    // With 0 frames the play still has its begin-play and its summary; Run's loop just does not
    // turn.
    FramesToPlay = std::max<int64>(FramesToPlay, 0);
    if (FramesToPlay > LevelMaxFrames)
    {
        // The level's own seconds and step are bounded when it is read: --seconds or --dt made this.
        Err << fmt::format("skarnet: {} s at a step of {} s take {} frames, expected at most {} (2^31) in a "
                           "play: give a longer --dt, fewer --seconds or --frames\n",
                           Seconds, WrittenStep, FrameClock::FramesStartingBefore(Seconds, WrittenStep),
                           LevelMaxFrames);
        return Skarnet::ExitUsage;
    }

    std::vector<FWatchSpec> Watches;
    // Done ahead of OpenTrace, so that a mistyped watch is refused before a trace file is opened.
    if (const int Code = ResolveWatches(Watches))
    {
        return Code;
    }
    if (const int Code = OpenTrace())
    {
        return Code;
    }
    // A step far shorter than the sampling interval samples once per play at most.
    const double SampleFrames = std::clamp(std::round(Options.SampleSeconds / static_cast<double>(Step)), 1.0,
                                           static_cast<double>(LevelMaxFrames));
    // The value is clamped while still a double, as converting one too large for int64 would be
    // undefined. Sampling every 0.25 s at a step of 0.0625 s gives every 4th frame; at a step of 1
    // s the quotient rounds to 0 and is raised to 1, every frame.
    const int64 SampleEvery = static_cast<int64>(SampleFrames);
    // The observer gets a bare pointer, null without a trace; the session keeps ownership. The
    // last argument makes it keep track points and marks just when an SVG is wanted.
    Observer = std::make_unique<FPlayObserver>(Trace.get(), Watches, SampleEvery, Options.TraceMessages,
                                               !Options.SvgPath.empty());
    Printer = std::make_unique<FMessagePrinter>(*Shown, Options.bColor, Options.bQuiet);
    Printer->SetBeforePrint([this] { ClearProgress(); });
    if (GEngine)
    {
        GEngine->ClearMessages();
    }
    // Every message reaches the session as it comes, and the engine keeps none: a long play would hold
    // every message it ever showed.
    OpenMessageSink();

    UWorld* World = NewObject<UWorld>();
    World->SetFixedDeltaSeconds(Step);
    // The observer listens before the level is spawned, so that it hears of the placed actors as
    // well.
    World->AddListener(Observer.get());
    Observer->SetWorld(World);
    // Set before spawning, so that the destructor finds the world even when spawning fails, and
    // OnMessage can ask it whose code is running.
    Spawned.World = World;
    FDiagnosticSink SpawnErrors(Level.File);
    // CheckBeforePlay validated the level.
    if (!SpawnValidatedLevel(Level, World, Spawned, SpawnErrors))
    {
        PrintDiagnostics(SpawnErrors.Sorted());
        return Skarnet::ExitDataError;
    }
    Spawned.World = World;
    if (Trace)
    {
        WriteTraceHeader(*Trace, Level, Spawned, FramesToPlay, Step, SampleEvery, Watches);
    }
    Tracker = std::make_unique<FSpawnedLevelTracker>(Spawned);
    // Joined after the spawn, so this listener hears none of the events raised during it.
    World->AddListener(Tracker.get());
    Schedule();
    return Skarnet::ExitOk;
}

// Checks in two passes. Errors of the first, about loading, refuse the level in any case; errors
// of the second, about gameplay, refuse it just with --strict. Both passes print what they found
// before the decision is returned.
int FPlaySession::CheckBeforePlay()
{
    // What the engine could not even load is refused.
    const std::vector<FLevelDiagnostic> Faults =
        CollectDiagnostics(Level.File, [this](FDiagnosticSink& Sink) { CheckLevelLoads(Level, Sink); });
    PrintDiagnostics(Faults);
    if (CountDiagnostics(Faults, FLevelDiagnostic::ESeverity::Error) != 0)
    {
        return Skarnet::ExitDataError;
    }
    // What the game does with a half-built level is worth seeing: the checker's findings are warnings
    // of the play, unless --strict makes its errors refuse the level.
    std::vector<FLevelDiagnostic> Findings =
        CollectDiagnostics(Level.File, [this](FDiagnosticSink& Sink) { CheckLevelGameplay(Level, Sink); });
    const bool bRefused =
        Options.bStrict && CountDiagnostics(Findings, FLevelDiagnostic::ESeverity::Error) != 0;
    // With --strict the severities stay as found, so the errors that refuse the level are also
    // printed as errors.
    if (!Options.bStrict)
    {
        for (FLevelDiagnostic& Finding : Findings)
        {
            Finding.Severity = FLevelDiagnostic::ESeverity::Warning;
        }
    }
    PrintDiagnostics(Findings);
    return bRefused ? Skarnet::ExitDataError : Skarnet::ExitOk;
}

// The default watches come first, then those of the command line in the order given; one named
// twice is not filtered out here. The first text that cannot be parsed ends the load as a usage
// error.
int FPlaySession::ResolveWatches(std::vector<FWatchSpec>& OutSpecs)
{
    OutSpecs = GetDefaultWatches();
    for (const std::string& Text : Options.Watches)
    {
        FWatchSpec Watch;
        std::string Error;
        if (!ParseWatch(Text, Watch, Error))
        {
            Err << "skarnet: " << Error << '\n';
            return Skarnet::ExitUsage;
        }
        OutSpecs.push_back(Watch);
    }
    return Skarnet::ExitOk;
}

// Leaves Trace null when neither a trace nor a page was asked for. A non-empty PageTracePath marks
// the trace as the page's own, which later decides the name used in error messages and whether the
// file is removed. When a trace file was asked for along with the page, that one serves the page
// and keeps its message filter.
int FPlaySession::OpenTrace()
{
    if (Options.TracePath.empty() && !Options.HtmlPath.empty())
    {
        // The page is made from a trace: one of its own, next to the page, gone once the page is written.
        // Messages alike but for their numbers are kept once, so that big runs stay small.
        PageTracePath = Options.HtmlPath + ".trace-" + std::to_string(getpid()) + ".jsonl";
        Options.TracePath = PageTracePath;
        // Set up before the file is opened, so that the file does not exist for a moment without
        // it.
        PageTraceRemoval = std::make_unique<FRemovedOnSignal>(PageTracePath);
        Options.TraceMessages = EMessageFilter::Alike;
    }
    if (Options.TracePath.empty())
    {
        return Skarnet::ExitOk;
    }
    Trace = std::make_unique<FTraceWriter>();
    if (Options.TracePath == StandardOutputPath)
    {
        Trace->OpenStream(Out);
        return Skarnet::ExitOk;
    }
    std::string Error;
    if (!Trace->Open(Options.TracePath, Error))
    {
        // The page's own trace is the page's business: the player asked for the page.
        const std::string& Asked = PageTracePath.empty() ? Options.TracePath : Options.HtmlPath;
        // The reason is cut out with the path that was really opened, since that is the one in the
        // error's prefix, even where the message names the page.
        Err << "skarnet: cannot write " << Asked << ": " << ReasonOnly(Error, Options.TracePath) << '\n';
        return Skarnet::ExitCantCreate;
    }
    return Skarnet::ExitOk;
}

// Uses the same decimal step that counted FramesToPlay, so that the script and the end of the play
// agree on which frame a moment falls in.
int64 FPlaySession::FirstFrameAtOrAfter(float Seconds) const
{
    return FrameClock::FirstFrameStartingAtOrAfter(FrameClock::AsWritten(Seconds), WrittenStep);
}

// Begin-play (frame 0) and frame 1 both start at 0; at a step of 0.25 s frame 3 starts at 0.5 s.
// Multiplying in double instead of adding up steps keeps rounding errors from growing with the
// frame number.
float FPlaySession::FrameStartSeconds(int64 InFrame) const
{
    return InFrame <= 1 ? 0.0f
                        : static_cast<float>(static_cast<double>(InFrame - 1) * static_cast<double>(Step));
}

// Fills the queues that ApplyScript walks with cursors that move forward, which is why they must
// be sorted by frame. The entries point into Level, so its script lists must not change or move
// from here on.
void FPlaySession::Schedule()
{
    for (const FPropertyScript& Change : Level.PropertyChanges)
    {
        PropertyChanges.push_back({FirstFrameAtOrAfter(Change.Time), &Change});
    }
    for (const FDestroyScript& Destruction : Level.Destructions)
    {
        Destructions.push_back({FirstFrameAtOrAfter(Destruction.Time), &Destruction});
    }
    std::stable_sort(Destructions.begin(), Destructions.end(),
                     [](const auto& A, const auto& B) { return A.Frame < B.Frame; });
    // Same frame: in the order the script lists them (actions likewise).
    std::stable_sort(PropertyChanges.begin(), PropertyChanges.end(),
                     [](const auto& A, const auto& B) { return A.Frame < B.Frame; });
    // Leaves the action and axis queues empty, so ApplyScript touches no input and does not warn
    // about a missing player.
    if (!Options.bScriptedInput)
    {
        return;
    }
    for (const FActionScript& Action : Level.Actions)
    {
        Actions.push_back({FirstFrameAtOrAfter(Action.Time), &Action});
    }
    std::stable_sort(Actions.begin(), Actions.end(),
                     [](const auto& A, const auto& B) { return A.Frame < B.Frame; });
    for (const FAxisScript& Axis : Level.Axes)
    {
        const auto It = std::find_if(AxisValues.begin(), AxisValues.end(),
                                     [&Axis](const auto& Value) { return Value.first == FName(Axis.Axis); });
        // The position found is the entry's slot; for a new axis it equals the current size, which
        // is the index the push below fills. It is taken before that push, which may invalidate
        // the iterator. Entries on axes A, B, A get slots 0, 1, 0.
        const size_t Slot = static_cast<size_t>(It - AxisValues.begin());
        if (It == AxisValues.end())
        {
            AxisValues.push_back({Axis.Axis, 0.0f});
        }
        // Axis entries need no sorting: ApplyScript goes through the whole list every frame and
        // compares both ends.
        Axes.push_back({FirstFrameAtOrAfter(Axis.Start), FirstFrameAtOrAfter(Axis.End), Slot, &Axis});
    }
}

// Decides who reads the frame messages, so it must run again when the listener changes. In a quiet
// play without trace or listener nobody does, and the sink is told not to take them. A quiet play
// with a trace filtered by Changes takes them through OnMessage; with the All filter and no
// listener the observer is handed over as their recorder.
void FPlaySession::OpenMessageSink()
{
    const bool bTraced = Trace && Options.TraceMessages != EMessageFilter::None;
    const bool bTakesFrameMessages = !Options.bQuiet || bTraced || MessageListener;
    // Where the trace alone reads the frame messages, and takes every one, the engine hands them to the
    // observer straight, and their texts are made on the trace's writing thread.
    const bool bRecordsFrameMessages =
        bTraced && Options.TraceMessages == EMessageFilter::All && Options.bQuiet && !MessageListener;
    MessageSink.reset();
    MessageSink.emplace([this](const FOnScreenMessage& Message) { OnMessage(Message); }, bTakesFrameMessages,
                        bRecordsFrameMessages ? Observer.get() : nullptr);
}

// Before Load the listener is just stored, and Prepare opens the sink with it. Later the sink is
// reopened, as a listener may need frame messages that were not taken before, or rule out the
// direct way to the observer.
void FPlaySession::SetMessageListener(std::function<void(const FOnScreenMessage&)> Listener)
{
    MessageListener = std::move(Listener);
    if (MessageSink)
    {
        OpenMessageSink();
    }
}

// The poster is the actor whose code is running right now, so this has to be called while the
// message is being posted, not later. The observer comes first, then the printer, then the
// listener.
void FPlaySession::OnMessage(const FOnScreenMessage& Message)
{
    if (Observer)
    {
        Observer->OnMessage(Message, Spawned.World ? Spawned.World->GetCurrentActor() : nullptr);
    }
    Printer->OnMessage(Message, FrameStartSeconds(Frame));
    if (MessageListener)
    {
        MessageListener(Message);
    }
}

// Runs frame 0. A failed binding also sets bScriptFailed, so that a later Finish gives up the
// trace and writes no outputs.
int FPlaySession::BeginPlay()
{
    Frame = 0;
    Observer->BeginFrame(0, 0.0f);
    Spawned.World->BeginPlay();
    // The match start spawned the player's pawn: only now can the level's references to "player" be
    // set, and the actors spawned so far be named.
    FDiagnosticSink Errors(Level.File);
    if (!BindPlayerPawn(Spawned, Errors))
    {
        PrintDiagnostics(Errors.Sorted());
        bScriptFailed = true;
        return Skarnet::ExitDataError;
    }
    // Must come before EndFrame(0), so that what is recorded of frame 0 goes under the actors'
    // names.
    Observer->BindLevel(Spawned);
    // Without a player pawn the controller stays null; the play goes on, and ApplyScript leaves
    // out the input.
    if (APawn* Pawn = FindPlayerPawn(Spawned))
    {
        PlayerController = Cast<APlayerController>(Pawn->GetController());
    }
    Observer->EndFrame(0);
    Printer->EndFrame();
    if (GEngine)
    {
        GEngine->ClearMessages();
    }
    return Skarnet::ExitOk;
}

// Applies what is due before the frame's tick: axes, actions, property changes, then destructions.
// Returns false when a property change cannot be made; the frame's remaining changes and
// destructions are then left undone.
bool FPlaySession::ApplyScript()
{
    // Starting from 0 each frame lets an axis fall back once its last entry has ended, as the
    // controller is then told 0.
    for (auto& [Axis, Value] : AxisValues)
    {
        Value = 0.0f;
    }
    // Several entries on one axis add up, as two keys on one axis do.
    for (const FScheduledAxis& Axis : Axes)
    {
        // The end frame is exclusive: From 3 and To 5 hold the value in frames 3 and 4. Entries of
        // 1 and -0.5 that overlap give 0.5.
        AxisValues[Axis.Slot].second += Axis.From <= Frame && Frame < Axis.To ? Axis.Script->Value : 0.0f;
    }
    if (PlayerController)
    {
        for (const auto& [Axis, Value] : AxisValues)
        {
            PlayerController->SetAxisValue(Axis, Value);
        }
    }
    // The cursor moves past an entry once it is due, so each is handled a single time, and it
    // moves on without a player too.
    for (; NextAction < Actions.size() && Actions[NextAction].Frame <= Frame; ++NextAction)
    {
        const FActionScript& Action = *Actions[NextAction].Action;
        if (!PlayerController)
        {
            continue;
        }
        if (Action.bPress)
        {
            PlayerController->PressAction(Action.Action);
        }
        else
        {
            PlayerController->ReleaseAction(Action.Action);
        }
    }
    if (!PlayerController && (!AxisValues.empty() || !Actions.empty()) && !bWarnedNoPlayer)
    {
        ClearProgress();
        Err << "skarnet: warning: the level's script drives input, but no player joined the game\n";
        bWarnedNoPlayer = true;
    }
    for (; NextPropertyChange < PropertyChanges.size() && PropertyChanges[NextPropertyChange].Frame <= Frame;
         ++NextPropertyChange)
    {
        const FPropertyScript& Change = *PropertyChanges[NextPropertyChange].Change;
        const auto It = Spawned.ActorsByName.find(Change.Actor);
        // This text stands when the name is not found, as the setter is then not called; otherwise
        // the setter gets it to fill with its own reason.
        std::string Error = "no actor \"" + Change.Actor + "\" at play";
        if (It == Spawned.ActorsByName.end() ||
            !SetPropertyFromLevelValue(It->second, Change.Property, Spawned, Error))
        {
            FDiagnosticSink Fault(Level.File);
            Fault.Error(Change.Property.Where, "", Error);
            PrintDiagnostics(Fault.Sorted());
            return false;
        }
    }
    // Last, so that a property change due in the same frame still finds an actor that is about to
    // be destroyed.
    ApplyDestructions();
    return true;
}

// Unlike a property change, an entry whose actor is missing does not stop the play: it gives a
// warning and the next one follows.
void FPlaySession::ApplyDestructions()
{
    for (; NextDestruction < Destructions.size() && Destructions[NextDestruction].Frame <= Frame;
         ++NextDestruction)
    {
        const FDestroyScript& Destruction = *Destructions[NextDestruction].Destruction;
        const auto It = Spawned.ActorsByName.find(Destruction.Actor);
        if (It == Spawned.ActorsByName.end())
        {
            // Gone already (a bomb that burst, an earlier entry): there is nothing left to destroy.
            FDiagnosticSink Note(Level.File);
            Note.Add(EDiagnosticSeverity::Warning, Destruction.ActorWhere, Destruction.Actor,
                     "found no actor \"" + Destruction.Actor + "\" left to destroy at frame " +
                         std::to_string(Frame) + ", expected one still in the world");
            PrintDiagnostics(Note.Sorted());
            continue;
        }
        // Between frames: the world removes it at once and clears every reference to it.
        It->second->Destroy();
    }
}

// Returns false when the play must stop: the script failed, or the trace refused an event. After a
// script failure the frame is already counted, but the world has not ticked and EndFrame was not
// called.
bool FPlaySession::StepFrame()
{
    ++Frame;
    Observer->BeginFrame(Frame, FrameStartSeconds(Frame));
    if (!ApplyScript())
    {
        bScriptFailed = true;
        return false;
    }
    Spawned.World->Tick(Step);
    Observer->EndFrame(Frame);
    Printer->EndFrame();
    if (GEngine)
    {
        GEngine->ClearMessages();
    }
    return !Trace || Trace->GetRefusedEvent().empty();
}

// Goes on from the current frame, so frames stepped before count towards FramesToPlay. The
// progress line needs 2,000,000 actor-frames, such as 40 actors over 50,000 frames, counted with
// the actors present at the start.
bool FPlaySession::Run()
{
    const double ActorFrames =
        static_cast<double>(FramesToPlay) * static_cast<double>(Spawned.World->GetActors().size());
    const bool bProgress = Options.bProgress && ActorFrames >= LongRunActorFrames;
    // About one update per percent: 250 frames give every 2nd frame. Below 100 frames the division
    // gives 0, which the modulo in the loop could not take, hence the minimum of 1.
    const int64 ProgressEvery = std::max<int64>(1, FramesToPlay / 100);
    bool bPlayed = true;
    while (Frame < FramesToPlay && bPlayed)
    {
        bPlayed = StepFrame();
        // A message that cleared the line puts it back at once.
        if (bPlayed && bProgress && (Frame % ProgressEvery == 0 || !bProgressShown))
        {
            ShowProgress();
        }
    }
    ClearProgress();
    return bPlayed;
}

void FPlaySession::ShowProgress()
{
    // What the messages wrote goes out first, so that the line starts where they ended.
    Shown->flush();
    // The carriage return writes over the previous line. No remains of that line can show, as the
    // frame number and the percentage do not shrink. Run calls this with at least one frame to
    // play, so the divisor is not 0.
    Err << fmt::format("\rskarnet: playing frame {} of {} ({:.0f}%)", Frame, FramesToPlay,
                       100.0 * static_cast<double>(Frame) / static_cast<double>(FramesToPlay))
        << std::flush;
    bProgressShown = true;
}

void FPlaySession::ClearProgress()
{
    if (bProgressShown)
    {
        // Returns to the start of the line and erases to its end. The flag goes down with it,
        // which makes Run draw the line again after the next frame.
        Err << "\r\033[K" << std::flush;
        bProgressShown = false;
    }
}

// A failed script or a refused event ends this early, without a summary or any file. Past those
// two checks each output is tried even when an earlier one failed, and the exit code tells that
// something could not be written.
int FPlaySession::Finish()
{
    Printer->Finish();
    if (bScriptFailed)
    {
        // The trace is dropped without Commit. The observer still holds the bare pointer, so no
        // event may reach it after this; the destructor takes it off the world before destroying
        // the world.
        Trace.reset();
        return Skarnet::ExitDataError;
    }
    if (Trace && !Trace->GetRefusedEvent().empty())
    {
        Err << "skarnet: the " << Trace->GetRefusedEvent()
            << " holds a number that is not finite; play stopped and no trace written to "
            << Options.TracePath << '\n';
        Trace->Discard();
        return Skarnet::ExitFault;
    }
    if (Trace)
    {
        // The last events' lines are made and written while the summary is.
        Trace->HandOverRecorded();
    }
    // Ends the tracks, so it must come before the summaries and the drawing, which read the
    // observer's record.
    Observer->Finish(Frame, Step);
    *Shown << FormatPlaySummary(*Observer, Spawned, Frame, Step);
    int Code = Skarnet::ExitOk;
    std::string Error;
    if (Options.SummaryJsonPath == StandardOutputPath)
    {
        Out << GetSummaryJson() << std::flush;
    }
    else if (!Options.SummaryJsonPath.empty() &&
             !WriteFileAtomically(Options.SummaryJsonPath, GetSummaryJson(), Error))
    {
        Err << "skarnet: cannot write " << Options.SummaryJsonPath << ": "
            << ReasonOnly(Error, Options.SummaryJsonPath) << '\n';
        Code = Skarnet::ExitCantCreate;
    }
    const std::string WrittenTrace = PageTracePath.empty() ? Options.TracePath : Options.HtmlPath;
    // Commit has to come before the replay page, which is made from the file at TracePath. If it
    // fails, the page is skipped, and the failure is reported once.
    const bool bTraceWritten = Trace && Trace->Commit(Error);
    if (Trace && !bTraceWritten)
    {
        Err << "skarnet: cannot write " << WrittenTrace << ": " << ReasonOnly(Error, Options.TracePath)
            << '\n';
        Code = Skarnet::ExitCantCreate;
    }
    if (bTraceWritten && !Options.HtmlPath.empty())
    {
        if (WriteReplayPage(Options.TracePath, Options.HtmlPath, Error) != Skarnet::ExitOk)
        {
            Err << "skarnet: cannot write " << Options.HtmlPath << ": " << ReasonOnly(Error, Options.HtmlPath)
                << '\n';
            Code = Skarnet::ExitCantCreate;
        }
    }
    // The page's own trace goes whether or not the page could be written. Its guard is let go
    // after the file is removed, not before.
    if (!PageTracePath.empty())
    {
        std::remove(PageTracePath.c_str());
        PageTraceRemoval.reset();
    }
    if (Options.SvgPath == StandardOutputPath)
    {
        Out << DrawPlaySvg(Spawned, Observer->GetRecord()) << std::flush;
    }
    else if (!Options.SvgPath.empty() &&
             !WriteFileAtomically(Options.SvgPath, DrawPlaySvg(Spawned, Observer->GetRecord()), Error))
    {
        Err << "skarnet: cannot write " << Options.SvgPath << ": " << ReasonOnly(Error, Options.SvgPath)
            << '\n';
        Code = Skarnet::ExitCantCreate;
    }
    return Code;
}

// Needs the observer that Load makes; called before Finish has ended the tracks, it describes the
// play as far as it has come.
std::string FPlaySession::GetSummaryJson() const
{
    return FormatPlaySummaryJson(*Observer, Level, Frame, Step);
}

// When Load or BeginPlay fails, the reason is already on Err, so Finish is left out and the
// session's destructor cleans up.
int RunPlay(const FPlayOptions& Options, std::ostream& Out, std::ostream& Err)
{
    FPlaySession Session(Out, Err);
    if (const int Code = Session.Load(Options))
    {
        return Code;
    }
    if (const int Code = Session.BeginPlay())
    {
        return Code;
    }
    // The result can be ignored, because Finish checks for itself whether the script failed or the
    // trace refused an event.
    Session.Run();
    return Session.Finish();
}
