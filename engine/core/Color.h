/*
 * Holds a colour as four bytes, opaque black by default, with exact comparison over all four
 * channels and a set of named constants.
 */
#pragma once

#include "engine/core/CoreTypes.h"

/// An 8-bit-per-channel colour, as on-screen messages use it.
struct FColor
{
    uint8 R = 0;
    uint8 G = 0;
    uint8 B = 0;
    uint8 A = 255;

    constexpr FColor() = default;
    constexpr FColor(uint8 InR, uint8 InG, uint8 InB, uint8 InA = 255) : R(InR), G(InG), B(InB), A(InA) {}

    bool operator==(const FColor& C) const { return R == C.R && G == C.G && B == C.B && A == C.A; }
    bool operator!=(const FColor& C) const { return !(*this == C); }

    static const FColor White;
    static const FColor Black;
    static const FColor Red;
    static const FColor Green;
    static const FColor Blue;
    static const FColor Yellow;
    static const FColor Cyan;
    static const FColor Magenta;
};

// Defined after the struct because a constexpr object needs a complete type, which FColor is not
// inside its own body. Being inline, they can sit in a header that many sources include.
inline constexpr FColor FColor::White{255, 255, 255};
inline constexpr FColor FColor::Black{0, 0, 0};
inline constexpr FColor FColor::Red{255, 0, 0};
inline constexpr FColor FColor::Green{0, 255, 0};
inline constexpr FColor FColor::Blue{0, 0, 255};
inline constexpr FColor FColor::Yellow{255, 255, 0};
inline constexpr FColor FColor::Cyan{0, 255, 255};
inline constexpr FColor FColor::Magenta{255, 0, 255};
