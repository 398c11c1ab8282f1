// The geometry behind the sessions' elevation actions and their offset by picked lines: where
// a column, an opening or a fitting goes on a wall figure of an elevation, and a room's outline
// put in order as a chain with the inner side of each of its pieces. Plain values in, plain
// values out, so that the actions (RandomSessions.cpp) only read the drawing and click.
#pragma once

#include <array>
#include <optional>
#include <vector>

namespace sessiontest::elevation {

// A rectangle of the drawing, x1 < x2 and y1 < y2 (mm).
struct Box {
    double X1 = 0, Y1 = 0, X2 = 0, Y2 = 0;
    double Width() const { return X2 - X1; }
    double Height() const { return Y2 - Y1; }
};

// A shape w x h placed inside the wall figure's extent: from fraction `u` of the room left
// across it and fraction `v` of the room left up it, on whole centimetres from the figure's
// corner; none when the figure cannot take it with a margin of `margin` each side.
std::optional<Box> Inside(const Box& wall, double w, double h, double u, double v,
                          double margin = 0.0);

// Storey `storey` (0 the lowest) of `storeys` on an elevation `room`: a band as wide as the
// room, each storey the same whole centimetres high and the top one taking what is left.
Box Storey(const Box& room, int storey, int storeys);
// The height every storey of `storeys` on `room` has at least: the one its members are sized
// by, so that the same member on each storey writes the same term.
double StoreyHeight(const Box& room, int storeys);

// What the sessions put on each storey of an elevation, the same on every one.
enum class StoreyMember { Opening, Column, Beam, ListOpening };
// The member of kind `kind` and size `size` (0 to 2) on the storey's wall figure `wall`, sized by
// the common storey height `height`: at fraction `u` across and `v` up what the figure leaves
// free; none when it does not fit. A column stands the storey's height from its foot, a beam
// lies under its top; an opening and a list opening keep 100 clear of every side.
std::optional<Box> OnStorey(const Box& wall, double height, StoreyMember kind, int size, double u,
                            double v);

// One piece of a room's outline: a line, or an arc from its start through its middle to its
// end, as the drawing holds it (its direction in the chain may be the other way).
struct Piece {
    std::array<double, 2> Start{}, Middle{}, End{};
    bool Arc = false;
    int Index = 0; // its place in the list given to Chain
};

// The pieces put end to end from the first (each turned to run on from the last), with the
// inner side of each: the side toward the region the closed chain encloses. Pieces that do
// not join the chain are left out.
struct Chained {
    std::vector<Piece> Pieces;
    // Per piece: the unit normal at its middle that points inside the loop.
    std::vector<std::array<double, 2>> Inward;
    bool Closed = false;
};
Chained Chain(std::vector<Piece> pieces, double tolerance = 0.5);

} // namespace sessiontest::elevation
