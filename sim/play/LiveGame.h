#pragma once

// A play that a person drives, frame by frame: the page of the WebAssembly build plays through it. The
// level is read and checked as `skarnet play` does it (the same diagnostics), the input comes from the
// keys and the mouse instead of the level's script, and after each frame the world can be described
// for drawing: the level's fixed parts once, the moving actors and the on-screen messages every frame,
// and every reflected property of one actor on request.

#include "sim/play/OnScreenLines.h"
#include "sim/play/PlaySession.h"

#include "engine/core/CoreMinimal.h"

#include <memory>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

class AActor;

class FLiveGame
{
public:
    FLiveGame();
    ~FLiveGame();
    FLiveGame(const FLiveGame&) = delete;
    FLiveGame& operator=(const FLiveGame&) = delete;

    /// Reads, checks, spawns and begins to play the level in Text (named FileName in diagnostics),
    /// writing the run's trace to Options.TracePath. 0, or the exit code `skarnet play` would stop with;
    /// either way GetDiagnostics holds what it would print on standard error.
    int Load(std::string_view Text, const std::string& FileName, const FPlayOptions& Options);
    const std::string& GetDiagnostics() const { return Diagnostics; }
    bool IsPlaying() const { return bPlaying; }

    /// The value an axis holds from now on (keys held), until set again.
    void SetAxis(const std::string& Axis, float Value);
    /// Added to the axis for the next frame only (mouse travel since the last frame).
    void AddAxisOnce(const std::string& Axis, float Value);
    /// Queued for the next frames, in order; a second event of one action waits for the frame after,
    /// so that a press and a release between two frames are both seen.
    void PressAction(const std::string& Action);
    void ReleaseAction(const std::string& Action);

    /// One fixed step. False once play stopped (a number that is not finite, a failed script change).
    bool Step();
    int64 GetFrame() const;
    float GetStep() const;

    /// The trace's header event: the level, its step and every placed actor with what drawing needs
    /// (sim/play/TraceHeader.h); "{}" before a level plays.
    std::string DescribeScene() const;
    /// {"frame", "t", "actors": [{name, class, kind, location, velocity, yaw, ...}], "messages": [...]}:
    /// the actors that move (principals, the player, bombs); principals add state, facing (a unit vector
    /// on the ground, or zero), seesPlayer, stunned, idle and shortestPath (waypoint names, the goal
    /// first); the player adds shouldThrow and control (the
    /// view its controller turns and raises: [pitch, yaw, roll], degrees). Messages are the lines on screen,
    /// top to bottom: {text, key, color, shownAt, seconds}.
    std::string DescribeFrame() const;
    /// {"name", "class", "properties": {NAME: value, ...}} of every reflected property of the actor, its
    /// class's first; "" when no actor has that name.
    std::string DescribeActor(const std::string& Name) const;
    /// Every trace event so far. False with the reason when it cannot be read back.
    bool ReadTrace(std::string& OutText, std::string& OutError) const;

    const FOnScreenLines& GetLines() const { return Lines; }

private:
    struct FQueuedAction
    {
        FName Action;
        bool bPress;
    };

    void ApplyInput();
    AActor* FindActor(const std::string& Name) const;
    std::string NameOf(const AActor& Actor) const;

    std::ostringstream Out;
    std::ostringstream Err;
    std::unique_ptr<FPlaySession> Session;
    std::string Diagnostics;
    /// The trace header of the level that plays.
    std::string Scene;
    bool bPlaying = false;
    std::vector<std::pair<FName, float>> HeldAxes;
    std::vector<std::pair<FName, float>> OnceAxes;
    /// The axes given to the controller last frame.
    std::vector<FName> SentAxes;
    std::vector<FQueuedAction> Queue;
    FOnScreenLines Lines;
};
