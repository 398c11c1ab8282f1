// The planned building grid: what the count dialog asks (GridLineSetup), what the span editor
// hands to the creation command (GridLineLayout), and the figures the command draws for it
// (GridLinePlan: the lines with their framed names and the dimension chains), computed once
// from the layout so that the drawing and a test see the same batch.
//
// X lines stand at x positions (drawn vertically), Y lines at y positions (drawn horizontally).
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

// At most this many lines per axis.
inline constexpr std::int16_t MaxGridLines = 99;

// Per axis: the line count, the name prefix and the number the names are counted from.
struct GridLineSetup {
    std::int16_t nXCnt = 0;
    std::int16_t nYCnt = 0;
    std::u16string cXName;
    std::u16string cYName;
    std::int16_t nXKey = 0;
    std::int16_t nYKey = 0;
};

// The name of line `index` (from 0) of an axis: the prefix and the decimal digits of
// start + index ("X" and 1 give X1, X2, ...).
std::u16string GridLineName(const std::u16string& prefix, std::int16_t start, int index);

// Per axis: the count n, the offsets of the lines from the first (entries 0 to n - 1: 0, then
// the running total of the spans; entry n is 0) and their names (entry n empty).
struct GridLineLayout {
    std::int16_t nXCnt = 0;
    std::int16_t nYCnt = 0;
    std::vector<double> dXSpan{0.0};
    std::vector<double> dYSpan{0.0};
    std::vector<std::u16string> cXText{std::u16string()};
    std::vector<std::u16string> cYText{std::u16string()};
};

// One axis of a layout from its spans (entry i from line i to line i + 1; one entry per line,
// the last one unused) and names (one per line).
void SetLayoutAxis(std::vector<double>& offsets, std::vector<std::u16string>& texts,
                   const std::vector<double>& spans, const std::vector<std::u16string>& names);

// The figures of a grid built at the drawing origin, in the order they are added.
struct GridLinePlan {
    struct Line {
        std::int16_t Kind = 0; // 0 an X line (vertical), 1 a Y line (horizontal)
        double X1 = 0, Y1 = 0, X2 = 0, Y2 = 0;
        std::u16string Name;
        // The two name anchors, half a frame beyond each end of the line.
        std::array<double, 2> NameX{};
        std::array<double, 2> NameY{};
    };
    // A length dimension: type 1 measures along x, 2 along y; two definition points and one
    // display point that places the dimension line.
    struct Dim {
        std::int16_t Type = 1;
        std::array<double, 2> DefX{};
        std::array<double, 2> DefY{};
        double DspX = 0;
        double DspY = 0;
    };
    std::vector<Line> Lines; // the X lines, then the Y lines
    std::vector<Dim> Dims;   // X spans, X overall, Y spans, Y overall
    // The point of the grid that follows the cursor and lands on the picked base point.
    double BaseX = 0;
    double BaseY = 0;
};

// Paper distances of the grid, in millimetres at 1:1; the plan multiplies them by the drawing
// scale denominator.
namespace GridLinePaper {
inline constexpr double Overhang = 150.0;   // lines beyond the outermost lines of the other set
inline constexpr double SpanDims = 100.0;   // span dimensions beyond the outermost lines
inline constexpr double OverallStep = 25.0; // overall dimension beyond the span dimensions
inline constexpr double NameFrame = 20.0;   // the frame of a name
} // namespace GridLinePaper

// The plan of `layout` for a drawing whose control reports the scale k (1 / s at 1:s). Each
// span gets one dimension on either side of the grid, and each axis one overall dimension on
// either side.
GridLinePlan PlanGridLines(const GridLineLayout& layout, double k);
