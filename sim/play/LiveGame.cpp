/*
 * Plays one level at a time, frame by frame, for a caller that gives the input and reads the state
 * back as JSON. Load builds a session and must return 0 before Step does anything. Input calls
 * between two steps just collect; Step hands them to the player's controller and then runs one
 * frame. The Describe functions read the session's world as the last step left it, naming actors
 * through the session's observer.
 */
#include "sim/play/LiveGame.h"

#include "sim/play/GameQueries.h"
#include "sim/play/JsonLine.h"
#include "sim/play/PlayObserver.h"
#include "sim/play/TraceWriter.h"
#include "sim/play/Watches.h"

#include "engine/gameplay/Pawn.h"
#include "engine/gameplay/PlayerController.h"
#include "engine/world/Actor.h"
#include "engine/world/World.h"
#include "sim/content/SightLine.h"
#include "sim/spawn/LevelSpawn.h"

#include <algorithm>

namespace
{
// Null when the class has no such property or it is of another kind. T must be the C++ type that
// Kind stands for, as the memory is read as a T without a further check.
template <class T>
const T* FindValue(const AActor& Actor, const char* Name, EPropertyKind Kind)
{
    const FProperty* Property = Actor.GetClass()->FindPropertyByName(Name);
    if (!Property || Property->Kind != Kind)
    {
        return nullptr;
    }
    return Property->ContainerPtrToValuePtr<T>(const_cast<AActor*>(&Actor));
}

// A missing property reads as false.
bool ReadBool(const AActor& Actor, const char* Name)
{
    const bool* Value = FindValue<bool>(Actor, Name, EPropertyKind::Bool);
    return Value && *Value;
}

// Sets or adds to the axis's entry, so each axis has at most one. An axis not yet listed gets
// Value either way.
void AddAxis(std::vector<std::pair<FName, float>>& Axes, const std::string& Axis, float Value, bool bAdd)
{
    const FName Name(Axis);
    for (auto& [Held, HeldValue] : Axes)
    {
        if (Held == Name)
        {
            HeldValue = bAdd ? HeldValue + Value : Value;
            return;
        }
    }
    Axes.push_back({Name, Value});
}

// Decides who is listed by DescribeFrame.
bool Moves(const AActor& Actor)
{
    return PlayQueries::IsPrincipal(Actor) || PlayQueries::IsPlayerCharacter(Actor) ||
           PlayQueries::IsStinkBomb(Actor);
}

void WriteColor(FJsonLine& Line, const FColor& Color)
{
    Line.BeginArray().Integer(Color.R).Integer(Color.G).Integer(Color.B).Integer(Color.A).EndArray();
}
} // namespace

FLiveGame::FLiveGame() = default;

FLiveGame::~FLiveGame() = default;

// Returns 0 when the level is playing, otherwise the session's code. After a failure there is no
// session, and Diagnostics tells what was reported.
int FLiveGame::Load(std::string_view Text, const std::string& FileName, const FPlayOptions& Options)
{
    // The last play goes first: only one world plays at a time.
    Session.reset();
    bPlaying = false;
    HeldAxes.clear();
    OnceAxes.clear();
    Queue.clear();
    Lines = FOnScreenLines();
    Scene.clear();
    Err.str("");
    Session = std::make_unique<FPlaySession>(Out, Err);
    // Set before loading, so that messages shown while play begins are caught as well. The
    // listener keeps this, so the object must stay where it is while the session lives.
    Session->SetMessageListener([this](const FOnScreenMessage& Message) { Lines.Add(Message); });
    int Code = Session->LoadText(Options, Text, FileName);
    if (Code == 0)
    {
        Code = Session->BeginPlay();
    }
    Diagnostics = Err.str();
    bPlaying = Code == 0;
    if (!bPlaying)
    {
        Session.reset();
        return Code;
    }
    // What does not move is what the trace's header says of the level.
    std::string Trace, Error;
    if (ReadTrace(Trace, Error))
    {
        // The header is the trace's first line, taken without its line end. If the trace cannot be
        // read, Scene stays empty and the load still counts as a success.
        Scene = Trace.substr(0, Trace.find('\n'));
    }
    return Code;
}

// Holds from the next step on until it is set again; a later call replaces the value.
void FLiveGame::SetAxis(const std::string& Axis, float Value)
{
    AddAxis(HeldAxes, Axis, Value, false);
}

// Counts for one step. Calls before that step add up: mouse travel of 2 and then 3 is sent as 5.
void FLiveGame::AddAxisOnce(const std::string& Axis, float Value)
{
    AddAxis(OnceAxes, Axis, Value, true);
}

void FLiveGame::PressAction(const std::string& Action)
{
    Queue.push_back({FName(Action), true});
}

void FLiveGame::ReleaseAction(const std::string& Action)
{
    Queue.push_back({FName(Action), false});
}

void FLiveGame::ApplyInput()
{
    APlayerController* Controller = Session->GetPlayerController();
    if (!Controller)
    {
        // With no controller to take them, presses and one-time values are dropped, so they do not
        // fire late once there is one. Held axes stay.
        Queue.clear();
        OnceAxes.clear();
        return;
    }
    // A copy, so that one-time values add to what is sent without changing what is held: 1 held
    // and 0.5 once sends 1.5 now and 1 next frame.
    std::vector<std::pair<FName, float>> Values = HeldAxes;
    for (const auto& [Axis, Value] : OnceAxes)
    {
        AddAxis(Values, Axis.ToStd(), Value, true);
    }
    OnceAxes.clear();
    // The controller holds an axis's value until it is set again: an axis given last frame and not
    // this one (mouse travel) reads 0 again.
    for (const FName& Axis : SentAxes)
    {
        Controller->SetAxisValue(Axis, 0.0f);
    }
    SentAxes.clear();
    for (const auto& [Axis, Value] : Values)
    {
        Controller->SetAxisValue(Axis, Value);
        SentAxes.push_back(Axis);
    }
    // An action gets at most one event per frame, so a press and release queued together reach the
    // game in two different frames. Once one event waits, all later ones wait too, which keeps
    // their order. Press A, release A, press B sends press A now, then release A and press B next
    // frame.
    std::vector<FName> Sent;
    size_t Kept = 0;
    for (const FQueuedAction& Event : Queue)
    {
        if (std::find(Sent.begin(), Sent.end(), Event.Action) != Sent.end() || Kept > 0)
        {
            // Writing in place is sound because the first event is always sent, so the slot lies
            // before the event being read.
            Queue[Kept++] = Event;
            continue;
        }
        Sent.push_back(Event.Action);
        if (Event.bPress)
        {
            Controller->PressAction(Event.Action);
        }
        else
        {
            Controller->ReleaseAction(Event.Action);
        }
    }
    Queue.resize(Kept);
}

// Returns whether play goes on. After it has returned false, further calls do nothing until the
// next Load, but the session stays and can still be described.
bool FLiveGame::Step()
{
    if (!bPlaying)
    {
        return false;
    }
    ApplyInput();
    // Done before the frame runs, so a message the frame adds is still there for the DescribeFrame
    // that follows.
    Lines.Expire(Session->GetWorld()->GetTimeSeconds());
    bPlaying = Session->StepFrame();
    // What the session printed to Out is not kept, so it does not pile up over a long play.
    Out.str("");
    Diagnostics += Err.str();
    Err.str("");
    return bPlaying;
}

int64 FLiveGame::GetFrame() const
{
    return Session ? Session->GetFrame() : 0;
}

float FLiveGame::GetStep() const
{
    return Session ? Session->GetStep() : 0.0f;
}

// Needs a session; callers check for one first.
std::string FLiveGame::NameOf(const AActor& Actor) const
{
    return std::string(Session->GetObserver()->NameOf(&Actor));
}

// Compares the observer's name of each living actor and returns the first match, or null when
// there is none or no session.
AActor* FLiveGame::FindActor(const std::string& Name) const
{
    if (!Session)
    {
        return nullptr;
    }
    for (AActor* Actor : Session->GetWorld()->GetActors())
    {
        if (Actor && !Actor->IsPendingKillPending() && NameOf(*Actor) == Name)
        {
            return Actor;
        }
    }
    return nullptr;
}

std::string FLiveGame::DescribeScene() const
{
    return Scene.empty() ? "{}" : Scene;
}

// Without a session this is an empty object. The text ends with a line end, unlike
// DescribeScene's.
std::string FLiveGame::DescribeFrame() const
{
    FJsonLine Line;
    Line.Begin();
    if (!Session)
    {
        Line.End();
        return Line.Text();
    }
    UWorld* World = Session->GetWorld();
    Line.Key("frame").Integer(Session->GetFrame()).Key("t").Number(World->GetTimeSeconds());
    Line.Key("actors").BeginArray();
    for (const AActor* Actor : World->GetActors())
    {
        // The actors left out here because they do not move belong to DescribeScene.
        if (!Actor || Actor->IsPendingKillPending() || !Moves(*Actor))
        {
            continue;
        }
        Line.BeginObject().Key("name").String(NameOf(*Actor));
        Line.Key("class").String(Actor->GetClass()->GetName().ToStd());
        Line.Key("kind").String(PlayQueries::GetKindName(*Actor));
        Line.Key("location").Vector(Actor->GetActorLocation());
        Line.Key("velocity").Vector(Actor->GetVelocity());
        Line.Key("yaw").Number(Actor->GetActorRotation().Yaw);
        if (PlayQueries::IsPrincipal(*Actor))
        {
            Line.Key("state").String(PlayQueries::GetPrincipalStateName(*Actor));
            Line.Key("facing").Vector(Content::GetSightFacing(*Actor));
            Line.Key("seesPlayer").Bool(ReadBool(*Actor, "SeesPlayer"));
            Line.Key("stunned").Bool(ReadBool(*Actor, "ShouldStun"));
            Line.Key("idle").Bool(ReadBool(*Actor, "Idle"));
            Line.Key("shortestPath").BeginArray();
            for (const AActor* Waypoint : PlayQueries::GetActorArray(*Actor, "ShortestPath"))
            {
                // A null entry is written as an empty name, so the array keeps its length and
                // positions.
                Line.String(Waypoint ? NameOf(*Waypoint) : "");
            }
            Line.EndArray();
        }
        else if (PlayQueries::IsPlayerCharacter(*Actor))
        {
            Line.Key("shouldThrow").Bool(ReadBool(*Actor, "ShouldThrow"));
            if (const auto* Pawn = Cast<APawn>(Actor))
            {
                const FRotator Control = Pawn->GetControlRotation();
                Line.Key("control").BeginArray().Number(Control.Pitch).Number(Control.Yaw);
                Line.Number(Control.Roll).EndArray();
            }
        }
        Line.EndObject();
    }
    Line.EndArray().Key("messages").BeginArray();
    for (const FOnScreenLines::FLine& Shown : Lines.GetLines())
    {
        Line.BeginObject().Key("text").String(Shown.Text).Key("key").Integer(Shown.Key);
        Line.Key("color");
        WriteColor(Line, Shown.Color);
        Line.Key("shownAt").Number(Shown.ShownAt).Key("seconds").Number(Shown.Seconds).EndObject();
    }
    Line.EndArray();
    Line.End();
    return Line.Text();
}

// Finds any living actor, moving or not. An unknown name gives an empty string, not an empty
// object.
std::string FLiveGame::DescribeActor(const std::string& Name) const
{
    AActor* Actor = FindActor(Name);
    if (!Actor)
    {
        return "";
    }
    FJsonLine Line;
    Line.Begin();
    Line.Key("name").String(Name).Key("class").String(Actor->GetClass()->GetName().ToStd());
    Line.Key("properties").BeginObject();
    const FObjectNamer Namer = Session->GetObserver()->GetNamer();
    // Walks from the actor's own class up through its bases, so inherited properties follow the
    // class's own.
    for (const UClass* Class = Actor->GetClass(); Class; Class = Class->GetSuperClass())
    {
        for (const auto& Property : Class->GetProperties())
        {
            Line.Key(Property->Name.ToStd());
            WritePropertyValue(Line, *Property, Property->ContainerPtrToValuePtr(Actor), Namer);
        }
    }
    Line.EndObject();
    Line.End();
    return Line.Text();
}

bool FLiveGame::ReadTrace(std::string& OutText, std::string& OutError) const
{
    if (!Session || !Session->GetTrace())
    {
        OutError = "no run is being traced";
        return false;
    }
    return Session->GetTrace()->ReadSoFar(OutText, OutError);
}
