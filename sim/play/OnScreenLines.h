#pragma once

// The on-screen messages as the platform shows them: a message with key -1 adds a line above the
// others (the newest on top); one with any other key replaces, in place, the line shown under that key,
// and keyed lines stand below the unkeyed ones. Each line stays for its display time of game seconds; a
// line shown for 0 seconds lasts until the next frame's messages.

#include "engine/core/CoreMinimal.h"
#include "engine/runtime/Engine.h"

#include <string>
#include <vector>

class FOnScreenLines
{
public:
    struct FLine
    {
        int32 Key = -1;
        std::string Text;
        FColor Color;
        /// Game seconds when it was shown, and how long it stays. [s, >= 0]
        float ShownAt = 0.0f;
        float Seconds = 0.0f;
    };

    void Add(const FOnScreenMessage& Message);
    /// Drops the lines whose time is up at game time Now, before the frame that starts at Now posts its
    /// own. [s]
    void Expire(float Now);

    /// Top to bottom: the unkeyed lines newest first, then the keyed ones in the order their keys were
    /// first shown (a replaced line keeps its place).
    const std::vector<FLine>& GetLines() const { return Lines; }

private:
    std::vector<FLine> Lines;
};
