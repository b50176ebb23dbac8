/*
 * Moves a crowd of independent agents over flat arrays, as a floor for what a frame can cost. The
 * constructor sets each agent on a grid point with the next point along Y as its target, and lays
 * out the walls. Run then calls StepAgent for each agent in each frame, and StepAgent lets
 * SweepWall shorten the move before it is applied. State carries over between calls of Run, so a
 * second call goes on where the first stopped.
 */
#include "bench/CrowdReference.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr float MaxSpeed = 200.0f;
// From rest, MaxSpeed is reached in about 0.1 s (200 / 2048), or six steps of 1/60 s.
constexpr float MaxAcceleration = 2048.0f;
constexpr float ArrivalHalfSide = 50.0f;
constexpr float IdleSeconds = 2.0f;
constexpr float Radius = 34.0f;
} // namespace

FCrowdReference::FCrowdReference(int32_t Agents, int32_t InSide, float InSpacing, int32_t InHops)
    : Side(InSide), Spacing(InSpacing), Hops(InHops)
{
    const size_t N = static_cast<size_t>(Agents);
    for (auto* Field : {&X, &Y, &VX, &VY, &TargetX, &TargetY, &IdleLeft})
    {
        Field->assign(N, 0.0f);
    }
    RouteStart.assign(N, 0);
    // Step 1, because the first target set below is already one hop from the start.
    RouteStep.assign(N, 1);
    RouteDirection.assign(N, 1);
    for (int32_t Agent = 0; Agent < Agents; ++Agent)
    {
        // The same arithmetic as in bench/CrowdLevel.cpp; change both together, or the two crowds
        // start on different points. Side must be greater than Hops.
        const int32_t CX = (Agent * 37) % Side;
        const int32_t CY = ((Agent * 53) / Side * 7) % (Side - Hops);
        X[Agent] = static_cast<float>(CX) * Spacing;
        Y[Agent] = static_cast<float>(CY) * Spacing;
        RouteStart[Agent] = CY * Side + CX;
        TargetX[Agent] = X[Agent];
        TargetY[Agent] = Y[Agent] + Spacing;
    }
    Cells.assign(static_cast<size_t>(Side) * static_cast<size_t>(Side), -1);
    // These are the cells whose link along X is one-way in the crowd level (index % 7 == 3). The
    // wall stands halfway to the next point along X: for cell 3 at Spacing 300 it spans X 1040 to
    // 1060 and Y 40 to 120.
    for (int32_t Cell = 3; Cell < Side * Side; Cell += 7)
    {
        const float WX = static_cast<float>(Cell % Side) * Spacing + 0.5f * Spacing;
        const float WY = static_cast<float>(Cell / Side) * Spacing;
        Cells[static_cast<size_t>(Cell)] = static_cast<int32_t>(Walls.size());
        Walls.push_back({WX - 10.0f, WY + 40.0f, WX + 10.0f, WY + 120.0f});
    }
}

void FCrowdReference::Run(int32_t Frames, float DeltaSeconds)
{
    const int32_t Agents = static_cast<int32_t>(X.size());
    for (int32_t Frame = 0; Frame < Frames; ++Frame)
    {
        // Agents never read each other's state, so their order within a frame does not affect the
        // result.
        for (int32_t Agent = 0; Agent < Agents; ++Agent)
        {
            StepAgent(Agent, DeltaSeconds);
        }
    }
}

void FCrowdReference::StepAgent(int32_t Agent, float DeltaSeconds)
{
    // A resting agent skips the rest of the step and later starts again from zero velocity. Time
    // left over when the timer passes zero is dropped.
    if (IdleLeft[Agent] > 0.0f)
    {
        IdleLeft[Agent] -= DeltaSeconds;
        VX[Agent] = VY[Agent] = 0.0f;
        return;
    }
    // Seek, normalised, as the movement input.
    float DX = TargetX[Agent] - X[Agent];
    float DY = TargetY[Agent] - Y[Agent];
    const float Length = std::sqrt(DX * DX + DY * DY);
    // An agent exactly on its target has length 0 and must not be divided by it.
    if (Length > 1e-4f)
    {
        DX /= Length;
        DY /= Length;
    }
    // Integrate with a speed limit.
    VX[Agent] += DX * MaxAcceleration * DeltaSeconds;
    VY[Agent] += DY * MaxAcceleration * DeltaSeconds;
    const float Speed = std::sqrt(VX[Agent] * VX[Agent] + VY[Agent] * VY[Agent]);
    if (Speed > MaxSpeed)
    {
        // Both parts shrink by the same factor, which limits the speed and keeps the direction.
        VX[Agent] *= MaxSpeed / Speed;
        VY[Agent] *= MaxSpeed / Speed;
    }
    float MoveX = VX[Agent] * DeltaSeconds;
    float MoveY = VY[Agent] * DeltaSeconds;
    if (SweepWall(Agent, MoveX, MoveY))
    {
        // The velocity is rebuilt from the shortened move; otherwise the speed into the wall would
        // build up while the agent is held there.
        VX[Agent] = MoveX / DeltaSeconds;
        VY[Agent] = MoveY / DeltaSeconds;
    }
    X[Agent] += MoveX;
    Y[Agent] += MoveY;
    // Arrival, then the next route point: back and forth along Y, resting at every other one.
    if (std::abs(X[Agent] - TargetX[Agent]) > ArrivalHalfSide ||
        std::abs(Y[Agent] - TargetY[Agent]) > ArrivalHalfSide)
    {
        return;
    }
    int32_t& Step = RouteStep[Agent];
    int32_t& Direction = RouteDirection[Agent];
    // Turns round at either end of the route: with 3 hops the targets run 1, 2, 3, 2, 1, 0, 1.
    if (Step + Direction < 0 || Step + Direction > Hops)
    {
        Direction = -Direction;
    }
    Step += Direction;
    // Step is already the next target, so the rest is taken at the point just reached: with 3 hops
    // at points 1 and 3, not at 0 and 2.
    IdleLeft[Agent] = Step % 2 == 0 ? IdleSeconds : 0.0f;
    const int32_t Start = RouteStart[Agent];
    TargetX[Agent] = static_cast<float>(Start % Side) * Spacing;
    TargetY[Agent] = static_cast<float>(Start / Side + Step) * Spacing;
}

bool FCrowdReference::SweepWall(int32_t Agent, float& MoveX, float& MoveY) const
{
    // Picks the nearest grid point: X = 460 at Spacing 300 gives cell 2. The clamp keeps the index
    // valid for an agent beyond the grid's edge.
    const int32_t CX = std::clamp(static_cast<int32_t>(X[Agent] / Spacing + 0.5f), 0, Side - 1);
    const int32_t CY = std::clamp(static_cast<int32_t>(Y[Agent] / Spacing + 0.5f), 0, Side - 1);
    const int32_t WallIndex = Cells[static_cast<size_t>(CY * Side + CX)];
    if (WallIndex < 0)
    {
        return false;
    }
    // The agent's centre against the wall grown by its radius: a slab test along the move.
    const FWall& Wall = Walls[static_cast<size_t>(WallIndex)];
    const float Min[2] = {Wall.MinX - Radius, Wall.MinY - Radius};
    const float Max[2] = {Wall.MaxX + Radius, Wall.MaxY + Radius};
    const float From[2] = {X[Agent], Y[Agent]};
    const float Move[2] = {MoveX, MoveY};
    // Enter and Leave are fractions of the move between which the centre is inside the grown wall
    // on the axes tested so far. A move of 10 towards a face 4 away enters at 0.4.
    float Enter = 0.0f;
    float Leave = 1.0f;
    int32_t Axis = -1;
    for (int32_t A = 0; A < 2; ++A)
    {
        // Without motion on this axis there is nothing to divide by: the agent is either between
        // the two faces for the whole move or misses the wall.
        if (std::abs(Move[A]) < 1e-8f)
        {
            if (From[A] < Min[A] || From[A] > Max[A])
            {
                return false;
            }
            continue;
        }
        float T0 = (Min[A] - From[A]) / Move[A];
        float T1 = (Max[A] - From[A]) / Move[A];
        if (T0 > T1)
        {
            std::swap(T0, T1);
        }
        // The axis entered last is that of the face that is hit.
        if (T0 > Enter)
        {
            Enter = T0;
            Axis = A;
        }
        Leave = std::min(Leave, T1);
        if (Enter > Leave)
        {
            return false;
        }
    }
    // No face was crossed during the move, as when the agent already overlaps the wall; it then
    // moves freely and can walk out.
    if (Axis < 0)
    {
        return false;
    }
    // Slide: keep the motion along the wall, drop the part into it.
    (Axis == 0 ? MoveX : MoveY) *= Enter;
    return true;
}

float FCrowdReference::Checksum() const
{
    float Sum = 0.0f;
    for (size_t Agent = 0; Agent < X.size(); ++Agent)
    {
        Sum += X[Agent] + Y[Agent];
    }
    return Sum;
}
