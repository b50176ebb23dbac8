#pragma once

// The least a crowd frame can cost: the work of one principal-frame (seek, normalise, integrate with a
// speed limit, one swept test against the walls of its grid cell with a slide, the arrival test, the
// route step, the idle timer) written as a loop over flat arrays, one array per field. A yardstick for
// the play benchmark, not a model of the game: it keeps none of the game's rules about order or rounding.

#include <cstdint>
#include <vector>

class FCrowdReference
{
public:
    /// Agents on a Side x Side grid of route points Spacing apart [cm], routes of Hops hops, as the
    /// crowd level places its principals; a wall box in every seventh cell.
    FCrowdReference(int32_t Agents, int32_t Side, float Spacing, int32_t Hops);

    /// Frames of DeltaSeconds for every agent.
    void Run(int32_t Frames, float DeltaSeconds);
    /// A sum of the state, so that the work cannot be optimised away.
    float Checksum() const;

private:
    struct FWall
    {
        float MinX, MinY, MaxX, MaxY;
    };

    void StepAgent(int32_t Agent, float DeltaSeconds);
    bool SweepWall(int32_t Agent, float& MoveX, float& MoveY) const;

    int32_t Side;
    float Spacing;
    std::vector<float> X, Y, VX, VY, TargetX, TargetY, IdleLeft;
    std::vector<int32_t> RouteStart, RouteStep, RouteDirection;
    int32_t Hops;
    /// One wall or none per grid cell; Cells[i] indexes Walls, -1 for none.
    std::vector<int32_t> Cells;
    std::vector<FWall> Walls;
};
