// The outline that a point row of the room-definition commands describes: the points in input
// order, each with the arc switch as it stood when the point was accepted. Two consecutive
// flagged points after a start point make a three-point arc (middle, then end); every other
// step is a straight segment. The input marks and the outline elements are both made from
// this one walk, so what the user sees while clicking is what the room gets.
//
// A middle point whose arc was given up (the switch turned off before the end point) becomes
// an ordinary corner: the start is joined to it by a straight segment, so the outline never
// has a gap there.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace roompointrow {

struct Segment {
    bool Arc = false;
    // Point indices: a line runs From -> To; an arc From -> Middle -> To.
    std::size_t From = 0;
    std::size_t Middle = 0;
    std::size_t To = 0;
};

struct Walk {
    std::vector<Segment> Segments;
    // The walk ended with an arc waiting for its end point: the last point is its middle and
    // the point before it its start.
    bool ArcOpen = false;
    // The last point completed an arc.
    bool ArcClosed = false;
};

// The segments of the first n points (flags(i) != 0: the switch was on for point i).
Walk WalkPoints(std::size_t n, std::span<const std::int16_t> flags);

// The element that closes the outline from the last point back to point 0: none when the last
// point lies within 0.1 of point 0 in both coordinates; an arc through the last two points to
// point 0 when an arc is open; else a line.
enum class Closing { None, Line, Arc };
Closing ClosingOf(std::size_t n, std::span<const double> xs, std::span<const double> ys,
                  const Walk& walk);

// True when the three points lie on one line (no circle passes through them), by the
// geometry the program's arcs are made with.
bool Collinear(double x1, double y1, double x2, double y2, double x3, double y3);

} // namespace roompointrow
