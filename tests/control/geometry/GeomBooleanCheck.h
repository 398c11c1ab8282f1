// Checks of polygon boolean results shared by the boolean tests: the result read back ring by
// ring, what makes a result ring unfit (open, too short, touching or crossing itself, an arc
// too flat to have a usable circle), and the area the same boolean has when computed by an
// independent clipper on the rings cut into fine chords.
#pragma once

#include "geometry/GeomBoolean.h"

#include <string>
#include <vector>

namespace boolcheck {

// A ring in the boolean's encoding, closed by repeating its first point.
struct Ring {
    std::vector<short> types;
    std::vector<double> xs;
    std::vector<double> ys;

    int Count() const { return static_cast<int>(types.size()); }
    Ring& Add(double x, double y, short type = ArcRingVertex);
};

struct Result {
    int returned = 0;
    short total = 0;
    std::vector<Ring> rings;
};

Result Run(short flag, const Ring& a, const Ring& b, short capacity = 4000);

// The ring as a polygon: each arc cut into `chordsPerArc` chords, or with 0 into as many as keep
// the area the chords cut off below 0.005 (and 1e-4 of the radius squared). The closing
// point is not repeated.
std::vector<GeomPoint> Chords(const Ring& ring, int chordsPerArc);

// Signed area of the ring with its arcs (counter-clockwise positive).
double Area(const Ring& ring);
// The area of all result rings, each signed by its orientation.
double Area(const Result& result);

// Empty when the ring is fit to be a result: closed, at least three corners around an area,
// vertex codes 0 at both ends and every through-point between two vertices, each arc's
// through-point at least 0.01 off its chord, and simple (no two corners at the same place, no
// edges crossing or touching away from their shared corners). Otherwise what is wrong.
std::string RingFault(const Ring& ring);

// The net area (positive) of the boolean of a and b, computed by Clipper on chords.
double ClipperArea(short flag, const Ring& a, const Ring& b);

} // namespace boolcheck
