// The sessions' rooms with holes and additions, outside areas and miscellaneous areas: the
// outline an area command is given, the pieces its 加算・減算 merges into it or cuts from it,
// the range its own takeoff measures, and which seeds draw them. Plain values in, plain values
// out, so that the actions (RandomSessions.cpp) only click.
#pragma once

#include "RandomSessions.h"

#include <array>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

namespace sessiontest::areas {

struct Point {
    double X = 0, Y = 0;
};

// A piece merged into the area (加算) or cut from it (減算) through the room dialog's
// 加算・減算, entered as a point row closed by Enter (the command takes no rectangle there).
struct Change {
    bool Add = false;
    std::vector<Point> Points;
};

// What an area command is given: the outline by two corners (Rectangle) or as a point row, the
// changes in order, and the range of its own takeoff (none when Takeoff is false).
struct Layout {
    bool Rectangle = true;
    std::vector<Point> Outline;
    std::vector<Change> Changes;
    bool Takeoff = false;
    std::array<double, 4> Range{}; // x1, y1, x2, y2
};

// The area of `shape` (0 a rectangle by corners, 1 the rectangle as a point row, 2 an L as a
// point row) at x, y, w x h mm, with the changes of `changes`: 0 none, 1 a hole, 2 two holes,
// 3 a piece added along the right side, 4 a piece added and a hole cut (of an area too
// small for a hole a metre clear of its outline, none; for two, one); the holes placed and
// sized by u and v (fractions), each piece's points in the other turn when `reversed`. With
// `takeoff` its own
// takeoff measures the range from the fractions (0, 0) to (rw, rh) of the extent before the
// changes (over a hole when the range covers it: the room measured whole).
Layout Make(int shape, int changes, bool reversed, double x, double y, double w, double h,
            double u, double v, bool takeoff, double rw, double rh);

// The catalogue rows of the miscellaneous items the sessions measure: one each of area,
// length and count, after the shipped catalogue's own area item when `shipped`.
std::vector<std::u16string> MiscItems(bool shipped);

// Whether the seed's sessions define outside areas, miscellaneous areas and rooms with holes
// and additions, drawn from a stream of its own (the plans and the actions of the other seeds
// stay as they were).
bool DrawsAreas(std::uint64_t seed);
// The stream the actions on those areas are drawn from.
std::mt19937_64 AreaStream(std::uint64_t seed);
// A run of such actions: an area defined, then measured, typed, deleted, undone and redone,
// saved and reopened in both lists, the actions after the first on the newest area.
std::vector<Action> Actions(std::mt19937_64& rng);

} // namespace sessiontest::areas
