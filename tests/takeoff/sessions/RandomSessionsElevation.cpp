/*
 * Places boxes on a wall figure and orders outline pieces into a chain, using only the values
 * passed in. OnStorey picks a size and leaves the fitting to Inside, whose empty result it passes
 * on. StoreyHeight feeds both Storey and the height a caller gives OnStorey. Chain stands apart:
 * it orders the pieces first, then takes the turn of the whole ring to choose each inner side.
 */
#include "RandomSessionsElevation.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace sessiontest::elevation {

namespace {

// The small addend keeps a quotient a hair under a whole number, such as 28.9999999999, from
// dropping a full 10.
double Floor10(double v) { return std::floor(v / 10.0 + 1e-9) * 10.0; }

bool Near(const std::array<double, 2>& a, const std::array<double, 2>& b, double tolerance) {
    return std::hypot(a[0] - b[0], a[1] - b[1]) <= tolerance;
}

} // namespace

std::optional<Box> Inside(const Box& wall, double w, double h, double u, double v, double margin) {
    const double roomX = wall.Width() - w - 2 * margin;
    const double roomY = wall.Height() - h - 2 * margin;
    // Exactly zero room still fits; the shape then sits at the margin whatever the fraction.
    if (roomX < 0 || roomY < 0) {
        return std::nullopt;
    }
    const double x = wall.X1 + margin + Floor10(u * roomX);
    const double y = wall.Y1 + margin + Floor10(v * roomY);
    return Box{x, y, x + w, y + h};
}

double StoreyHeight(const Box& room, int storeys) {
    // A count of zero or less is taken as one storey, which avoids dividing by zero.
    return Floor10(room.Height() / std::max(storeys, 1));
}

Box Storey(const Box& room, int storey, int storeys) {
    const double h = StoreyHeight(room, storeys);
    const double y1 = room.Y1 + h * storey;
    // With a height of 10000 and three storeys, h is 3330 and the top band runs from 6660 to
    // 10000.
    return Box{room.X1, y1, room.X2, storey + 1 >= storeys ? room.Y2 : y1 + h};
}

std::optional<Box> OnStorey(const Box& wall, double height, StoreyMember kind, int size, double u,
                            double v) {
    // The second remainder brings negative sizes into range too: -1 becomes 2.
    const int i = ((size % 3) + 3) % 3;
    switch (kind) {
    case StoreyMember::Opening: {
        static const double widths[] = {900, 600, 1235};
        return Inside(wall, widths[i], Floor10(height * 0.5), u, v, 100);
    }
    case StoreyMember::Column: {
        static const double widths[] = {600, 450, 1235};
        return Inside(wall, widths[i], height, u, 0);
    }
    case StoreyMember::Beam: {
        static const double sizes[][2] = {{1800, 300}, {1200, 450}, {2400, 250}};
        // The offset is floored to 10, so the beam can end just under the top: 3035 of room gives
        // 3030.
        return Inside(wall, sizes[i][0], sizes[i][1], u, 1.0);
    }
    case StoreyMember::ListOpening: {
        static const double widths[] = {900, 800, 1200};
        return Inside(wall, widths[i], Floor10(height * 0.6), u, v, 100);
    }
    }
    return std::nullopt;
}

Chained Chain(std::vector<Piece> pieces, double tolerance) {
    Chained c;
    if (pieces.empty()) {
        return c;
    }
    std::vector<bool> used(pieces.size(), false);
    used[0] = true;
    c.Pieces.push_back(pieces[0]);
    // Grows only from the last piece's end, taking the first unused match in list order; the first
    // piece is never turned.
    for (bool moved = true; moved;) {
        moved = false;
        const std::array<double, 2> end = c.Pieces.back().End;
        for (std::size_t i = 0; i < pieces.size() && !moved; ++i) {
            if (used[i]) {
                continue;
            }
            Piece p = pieces[i];
            if (Near(p.End, end, tolerance)) {
                std::swap(p.Start, p.End);
            }
            if (Near(p.Start, end, tolerance)) {
                used[i] = true;
                c.Pieces.push_back(p);
                moved = true;
            }
        }
    }
    // A lone piece never counts as closed, even if its ends meet.
    c.Closed = c.Pieces.size() > 1 && Near(c.Pieces.back().End, c.Pieces.front().Start, tolerance);
    // The loop's turn by the shoelace over its starts and middles (an arc's middle stands for
    // its bulge): counter-clockwise encloses on the left of each piece's way.
    double twiceArea = 0;
    std::vector<std::array<double, 2>> ring;
    for (const Piece& p : c.Pieces) {
        ring.push_back(p.Start);
        if (p.Arc) {
            ring.push_back(p.Middle);
        }
    }
    for (std::size_t i = 0; i < ring.size(); ++i) {
        const auto& a = ring[i];
        const auto& b = ring[(i + 1) % ring.size()];
        twiceArea += a[0] * b[1] - b[0] * a[1];
    }
    const double left = twiceArea >= 0 ? 1.0 : -1.0;
    for (const Piece& p : c.Pieces) {
        // At an arc's middle its tangent runs along its chord.
        const double dx = p.End[0] - p.Start[0], dy = p.End[1] - p.Start[1];
        const double length = std::hypot(dx, dy);
        if (length <= 0) {
            // A zero normal keeps Inward in step with Pieces.
            c.Inward.push_back({0, 0});
            continue;
        }
        // A piece running along +x gets (0, 1) in a counter-clockwise loop and (0, -1) in a
        // clockwise one.
        c.Inward.push_back({-dy / length * left, dx / length * left});
    }
    return c;
}

} // namespace sessiontest::elevation
