#pragma once

// Where the drawing's labels go: next to what they name, but never over another label or a marker,
// and over walls only when there is no other room. Text extents are estimated from the font size, as
// nothing here measures glyphs; the estimate is on the wide side.

#include <string>
#include <vector>

/// An axis-aligned rectangle in drawing units (cm). [MinX <= MaxX, MinY <= MaxY]
struct FDrawRect
{
    float MinX = 0.0f, MinY = 0.0f, MaxX = 0.0f, MaxY = 0.0f;

    float OverlapArea(const FDrawRect& Other) const;
};

struct FPlacedLabel
{
    /// Where the text starts, and its baseline.
    float X = 0.0f, Y = 0.0f;
    FDrawRect Box;
};

class FLabelPlacer
{
public:
    /// Something labels must not cover: a waypoint, a marker.
    void AddMarker(float X, float Y, float Radius);
    /// Something labels had better not cover: a wall.
    void AddObstacle(const FDrawRect& Rect);

    /// Places Text in FontSize next to a marker of Radius at (X, Y): the first free place of a ring
    /// around it, nearest first; the least covered one when none is free. The label then counts as
    /// taken room for the labels after it.
    FPlacedLabel Place(const std::string& Text, float FontSize, float X, float Y, float Radius);

    /// The estimated width of Text in FontSize. [cm]
    static float TextWidth(const std::string& Text, float FontSize);

private:
    float Cost(const FDrawRect& Box) const;

    std::vector<FDrawRect> Taken;
    std::vector<FDrawRect> Obstacles;
};
