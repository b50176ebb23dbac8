#include "sim/play/DrawingLabels.h"

#include <algorithm>

namespace
{
/// Average advance of a sans-serif glyph, and the text's height above and below its baseline, in
/// font sizes; a little wider than the usual fonts' so that the estimate does not fall short.
constexpr float GlyphAdvance = 0.62f;
constexpr float Ascent = 0.95f;
constexpr float Descent = 0.3f;
/// Room between a marker and its label. [font sizes]
constexpr float Gap = 0.2f;
/// Rings of places tried around a marker, each this much further out. [font sizes]
constexpr int Rings = 4;
constexpr float RingStep = 1.1f;
/// Covering a label or a marker costs this much more than covering as much wall.
constexpr float TakenWeight = 1000.0f;

/// Glyphs of UTF-8 text: every byte that does not continue a sequence.
size_t GlyphCount(const std::string& Text)
{
    return static_cast<size_t>(std::count_if(
        Text.begin(), Text.end(), [](char C) { return (static_cast<unsigned char>(C) & 0xC0) != 0x80; }));
}
} // namespace

float FDrawRect::OverlapArea(const FDrawRect& Other) const
{
    const float Width = std::min(MaxX, Other.MaxX) - std::max(MinX, Other.MinX);
    const float Height = std::min(MaxY, Other.MaxY) - std::max(MinY, Other.MinY);
    return Width > 0.0f && Height > 0.0f ? Width * Height : 0.0f;
}

float FLabelPlacer::TextWidth(const std::string& Text, float FontSize)
{
    return static_cast<float>(GlyphCount(Text)) * GlyphAdvance * FontSize;
}

void FLabelPlacer::AddMarker(float X, float Y, float Radius)
{
    Taken.push_back({X - Radius, Y - Radius, X + Radius, Y + Radius});
}

void FLabelPlacer::AddObstacle(const FDrawRect& Rect)
{
    Obstacles.push_back(Rect);
}

float FLabelPlacer::Cost(const FDrawRect& Box) const
{
    float Cost = 0.0f;
    for (const FDrawRect& Other : Taken)
    {
        Cost += TakenWeight * Box.OverlapArea(Other);
    }
    for (const FDrawRect& Other : Obstacles)
    {
        Cost += Box.OverlapArea(Other);
    }
    return Cost;
}

FPlacedLabel FLabelPlacer::Place(const std::string& Text, float FontSize, float X, float Y, float Radius)
{
    const float Width = TextWidth(Text, FontSize);
    const float Height = (Ascent + Descent) * FontSize;
    FPlacedLabel Best;
    float BestCost = -1.0f;
    for (int Ring = 0; Ring < Rings && BestCost != 0.0f; ++Ring)
    {
        const float Away = Radius + (Gap + RingStep * static_cast<float>(Ring)) * FontSize;
        // Right, left, above, below, then the corners: the box's top-left corner for each.
        const float Lefts[] = {X + Away, X - Away - Width, X - Width / 2,    X - Width / 2,
                               X + Away, X + Away,         X - Away - Width, X - Away - Width};
        const float Tops[] = {Y - Height / 2,    Y - Height / 2, Y - Away - Height, Y + Away,
                              Y - Away - Height, Y + Away,       Y - Away - Height, Y + Away};
        for (size_t Index = 0; Index < std::size(Lefts); ++Index)
        {
            const FDrawRect Box{Lefts[Index], Tops[Index], Lefts[Index] + Width, Tops[Index] + Height};
            const float Here = Cost(Box);
            if (BestCost < 0.0f || Here < BestCost)
            {
                Best = {Box.MinX, Box.MinY + Ascent * FontSize, Box};
                BestCost = Here;
            }
            if (Here == 0.0f)
            {
                break;
            }
        }
    }
    Taken.push_back(Best.Box);
    return Best;
}
