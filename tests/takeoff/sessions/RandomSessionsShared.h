// The geometry behind the sessions' plans of rooms that share sides: offices side by side along
// a corridor, laid out from a stream of their own, and the pieces of side two rooms' outlines
// have in common (where a reference pick finds both rooms' lines, and where a door goes through
// the wall between them). Plain values in, plain values out; the actions (RandomSessions.cpp,
// RandomSessionsShared.inc) read the drawing and click.
#pragma once

#include <array>
#include <optional>
#include <random>
#include <vector>

namespace sessiontest::shared {

// A rectangular room of the plan, x1 < x2 and y1 < y2 (mm).
struct Room {
    double X1 = 0, Y1 = 0, X2 = 0, Y2 = 0;
};

// A corridor along the bottom row of the sheet's slots (x from `left`, y from `bottom`, never
// above `top`), and two to four offices side by side on it: each office shares its sides with
// the next and its bottom side with the corridor's top side, which runs on past the last office
// by up to two metres. Widths and depths on whole decimetres, some of sizes that round at the
// last decimal. The corridor comes first.
std::vector<Room> Corridor(std::mt19937_64& rng, double left, double bottom, double top);

// A line of the drawing: x1, y1, x2, y2.
using Line = std::array<double, 4>;

// The piece two straight lines have in common when they lie on one line (within `tolerance`):
// its ends along `a`'s direction; none when they only touch or do not overlap.
std::optional<Line> CommonPiece(const Line& a, const Line& b, double tolerance = 0.5);

} // namespace sessiontest::shared
