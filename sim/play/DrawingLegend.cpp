/*
 * Lays out the drawing's key as one SVG group. DrawLegend puts the scale bar first, then moves a
 * pen position from entry to entry, starting a new row when the next would not fit. DrawSymbol
 * draws each sample around the row's middle line, and the text beside it is advanced by an
 * estimated width, since nothing measures the glyphs.
 */
#include "sim/play/DrawingLegend.h"

#include "sim/play/DrawingLabels.h"
#include "sim/play/SvgText.h"

#include <fmt/format.h>

#include <cmath>
#include <iterator>

namespace
{
/// Heights of a row and the font, the width of a symbol and the room after an entry. [cm]
constexpr float Row = 56.0f;
// Must agree with the font-size written on the legend's group, or the estimated text widths no
// longer fit the text.
constexpr float Font = 28.0f;
constexpr float Symbol = 60.0f;
constexpr float After = 44.0f;

// X is the symbol's left edge and Middle its vertical centre; the small shapes are centred within
// the Symbol width, so the texts after them line up.
void DrawSymbol(std::string& Svg, const FLegendItem& Item, float X, float Middle)
{
    const float Right = X + Symbol;
    auto Out = std::back_inserter(Svg);
    switch (Item.Symbol)
    {
    case FLegendItem::ESymbol::Floor:
    case FLegendItem::ESymbol::Obstacle:
        fmt::format_to(
            Out, "<rect x=\"{}\" y=\"{}\" width=\"{}\" height=\"28.0\" fill=\"{}\" stroke=\"#34495e\"/>",
            SvgNum(X), SvgNum(Middle - 14.0f), SvgNum(Symbol), Item.Color);
        return;
    case FLegendItem::ESymbol::Waypoint:
        fmt::format_to(
            Out, "<circle cx=\"{}\" cy=\"{}\" r=\"14.0\" fill=\"{}\" stroke=\"#7d6608\" stroke-width=\"3\"/>",
            SvgNum(X + Symbol / 2), SvgNum(Middle), Item.Color);
        return;
    case FLegendItem::ESymbol::TwoWayLink:
    case FLegendItem::ESymbol::OneWayLink:
        // The arrowhead is a reference: the SVG document holding this legend must define a marker
        // with the id "arrow".
        fmt::format_to(Out,
                       "<line x1=\"{}\" y1=\"{}\" x2=\"{}\" y2=\"{}\" stroke=\"{}\" stroke-width=\"4\"{}/>",
                       SvgNum(X), SvgNum(Middle), SvgNum(Right), SvgNum(Middle), Item.Color,
                       Item.Symbol == FLegendItem::ESymbol::OneWayLink ? " marker-end=\"url(#arrow)\"" : "");
        return;
    case FLegendItem::ESymbol::Path:
    case FLegendItem::ESymbol::DashedPath:
        fmt::format_to(Out,
                       "<line x1=\"{}\" y1=\"{}\" x2=\"{}\" y2=\"{}\" stroke=\"{}\" stroke-width=\"{}\"{}/>",
                       SvgNum(X), SvgNum(Middle), SvgNum(Right), SvgNum(Middle), Item.Color,
                       Item.Symbol == FLegendItem::ESymbol::DashedPath ? 4 : 7,
                       Item.Symbol == FLegendItem::ESymbol::DashedPath ? " stroke-dasharray=\"12 8\"" : "");
        return;
    case FLegendItem::ESymbol::StateMark:
        // A 24 cm square turned by 45 degrees about its own centre, which gives a diamond about 34
        // cm across.
        fmt::format_to(Out,
                       "<rect x=\"{}\" y=\"{}\" width=\"24\" height=\"24\" transform=\"rotate(45 {} {})\" "
                       "fill=\"{}\" stroke=\"#000\"/>",
                       SvgNum(X + Symbol / 2 - 12.0f), SvgNum(Middle - 12.0f), SvgNum(X + Symbol / 2),
                       SvgNum(Middle), Item.Color);
        return;
    case FLegendItem::ESymbol::StunMark:
        fmt::format_to(
            Out, "<circle cx=\"{}\" cy=\"{}\" r=\"16.0\" fill=\"none\" stroke=\"{}\" stroke-width=\"5\"/>",
            SvgNum(X + Symbol / 2), SvgNum(Middle), Item.Color);
        return;
    case FLegendItem::ESymbol::BurstMark:
        // The relative moves draw a cross: down-right by 24, back up 24 to the top right corner,
        // then down-left.
        fmt::format_to(Out, "<path d=\"M{},{} l24,24 m0,-24 l-24,24\" stroke=\"{}\" stroke-width=\"5\"/>",
                       SvgNum(X + Symbol / 2 - 12.0f), SvgNum(Middle - 12.0f), Item.Color);
        return;
    }
}

std::string LengthText(float Centimetres)
{
    // The g format drops trailing zeros: 250 gives "2.5 m" and 50 gives "50 cm".
    return Centimetres >= 100.0f ? fmt::format("{:g} m", Centimetres / 100.0f)
                                 : fmt::format("{:g} cm", Centimetres);
}
} // namespace

float ScaleBarLength(float Width)
{
    // At least 1, so that the logarithm is defined and not negative even for a level of no width.
    const float Wanted = std::max(Width / 5.0f, 1.0f);
    const float Power = std::pow(10.0f, std::floor(std::log10(Wanted)));
    // Largest factor first, so the first that fits is the longest round length. For a Width of
    // 1300, Wanted is 260 and Power 100: 500 is too long, 200 is returned.
    for (const float Factor : {5.0f, 2.0f, 1.0f})
    {
        if (Factor * Power <= Wanted)
        {
            return Factor * Power;
        }
    }
    // Left for the case where rounding in log10 or pow puts Power itself just above Wanted.
    return Power;
}

std::string DrawLegend(const std::vector<FLegendItem>& Items, float Left, float Top, float Width,
                       float& OutHeight)
{
    std::string Svg = "<g id=\"legend\" font-size=\"28\" font-family=\"sans-serif\" fill=\"#333\">\n";
    // The scale bar first: a bar with end ticks and its length.
    const float Bar = ScaleBarLength(Width);
    const float Middle = Top + Row / 2;
    fmt::format_to(std::back_inserter(Svg),
                   "<path d=\"M{},{} v16 h{} v-16\" fill=\"none\" stroke=\"#333\" stroke-width=\"4\"/>"
                   "<text x=\"{}\" y=\"{}\">{}</text>\n",
                   SvgNum(Left), SvgNum(Middle - 8.0f), SvgNum(Bar), SvgNum(Left + Bar + 12.0f),
                   SvgNum(Middle + 10.0f), LengthText(Bar));
    float X = Left + Bar + 12.0f + FLabelPlacer::TextWidth(LengthText(Bar), Font) + After;
    float RowTop = Top;
    for (const FLegendItem& Item : Items)
    {
        const float ItemWidth = Symbol + 12.0f + FLabelPlacer::TextWidth(Item.Text, Font);
        // The first test keeps an entry wider than the whole row from wrapping at the row's start,
        // which would only leave an empty row above it.
        if (X > Left && X + ItemWidth > Left + Width)
        {
            X = Left;
            RowTop += Row;
        }
        const float ItemMiddle = RowTop + Row / 2;
        DrawSymbol(Svg, Item, X, ItemMiddle);
        fmt::format_to(std::back_inserter(Svg), "<text x=\"{}\" y=\"{}\">{}</text>\n",
                       SvgNum(X + Symbol + 12.0f), SvgNum(ItemMiddle + 10.0f), SvgEscape(Item.Text));
        X += ItemWidth + After;
    }
    Svg += "</g>\n";
    // The scale bar's row counts even without items: no items give 56, and entries reaching a
    // third row give 168.
    OutHeight = RowTop + Row - Top;
    return Svg;
}
