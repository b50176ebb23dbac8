/*
 * Turns pitch, yaw and roll into three perpendicular axes, from which directions and rotated
 * vectors are computed, and prints vectors and rotators to streams.
 */
#include "engine/core/Rotator.h"

#include <ostream>

FVector FRotator::Vector() const
{
    return FRotationMatrix(*this).GetScaledAxis(EAxis::X);
}

FVector FRotator::RotateVector(const FVector& V) const
{
    return FRotationMatrix(*this).TransformVector(V);
}

FRotationMatrix::FRotationMatrix(const FRotator& Rot)
{
    float SP, CP, SY, CY, SR, CR;
    FMath::SinCos(&SP, &CP, FMath::DegreesToRadians(Rot.Pitch));
    FMath::SinCos(&SY, &CY, FMath::DegreesToRadians(Rot.Yaw));
    FMath::SinCos(&SR, &CR, FMath::DegreesToRadians(Rot.Roll));

    // Yaw 90 alone gives, up to rounding, X = (0, 1, 0), Y = (-1, 0, 0) and Z = (0, 0, 1).
    Axes[EAxis::X] = FVector(CP * CY, CP * SY, SP);
    Axes[EAxis::Y] = FVector(SR * SP * CY - CR * SY, SR * SP * SY + CR * CY, -SR * CP);
    Axes[EAxis::Z] = FVector(-(CR * SP * CY + SR * SY), CY * SR - CR * SP * SY, CR * CP);
}

std::ostream& operator<<(std::ostream& Out, const FVector& V)
{
    return Out << '(' << V.X << ", " << V.Y << ", " << V.Z << ')';
}

std::ostream& operator<<(std::ostream& Out, const FRotator& R)
{
    return Out << "(P=" << R.Pitch << ", Y=" << R.Yaw << ", R=" << R.Roll << ')';
}
