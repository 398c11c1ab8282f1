// Boolean operations (difference, union, intersection) of two closed rings whose edges are
// straight segments or circular arcs, with the helpers that split, locate and orient such rings.
// A ring is given as parallel arrays: a 16-bit vertex code, an x and a y per vertex. Code 0 is an
// ordinary vertex (a straight edge runs to the next vertex); code 1 is a through-point (the edge
// from the previous vertex through it to the next vertex is the circular arc through the three).
#pragma once

#include <vector>

#include "geometry/GeomPrimitives.h"

// Vertex codes of a ring.
inline constexpr short ArcRingVertex = 0;
inline constexpr short ArcRingThroughPoint = 1;

// Operation codes of GeomBoolPolylines.
inline constexpr short GeomBoolDifference = 1;
inline constexpr short GeomBoolUnion = 2;
inline constexpr short GeomBoolIntersection = 3;

// Answers of GeomPointInArcPolygon.
inline constexpr int ArcRingInside = 0;
inline constexpr int ArcRingOnBoundary = 1;
inline constexpr int ArcRingOutside = 2;

// A ring built by the splitting routines; it grows as needed and lives for one request.
struct ArcRing {
    std::vector<short> types;
    std::vector<double> xs;
    std::vector<double> ys;

    int Count() const { return static_cast<int>(types.size()); }
    void Append(double x, double y, short type) {
        xs.push_back(x);
        ys.push_back(y);
        types.push_back(type);
    }
};

// One edge of a split ring. kind: 2 straight, 4 arc. A straight span's middle is the midpoint
// of its ends, an arc span's middle is its through-point.
// status: 0 live, 1 removed or used, 2 shared (the same edge occurs in both rings, or twice).
struct ArcPolygonPiece {
    int kind;
    GeomPoint start;
    GeomPoint middle;
    GeomPoint end;
    short status;
};

inline constexpr int ArcPieceStraight = 2;
inline constexpr int ArcPieceArc = 4;
inline constexpr short ArcPieceLive = 0;
inline constexpr short ArcPieceUsed = 1;
inline constexpr short ArcPieceShared = 2;

// The boolean nFlag (1 first minus second, 2 union, 3 intersection; any other value removes no
// span) of ring 1 and ring 2. The result rings are written one after another: for point k,
// nPoly[k] is its ring number (0, 1, ...), nPType[k] its vertex code, dNPolyX/dNPolyY its
// coordinates; a ring that closed ends with a repeat of its first point. nSize is the capacity
// of the four output arrays; a ring that would not leave the total below nSize is dropped, a
// later smaller one may still fit. *nNPnum receives the total.
// Every ring of the result is reported, also rings made only of spans of one input (the second
// of two disjoint rings, the hole of a difference). Each ring is closed and simple: parts of the
// result that meet at a point, and a hole touching its outer ring, come as rings of their own.
// Outer rings run the way ring 1 runs, holes against it. A ring given open (last vertex not
// repeating the first) means its closing edge. Rings that meet only along edges or at points
// have an empty intersection; an arc piece that bulges less than 0.01 comes back straight.
// Non-zero when at least one point was written; 0 with *nNPnum = 0 for an empty result and for
// bad input: fewer than two vertices, a missing array, a coordinate that is not finite, an arc
// whose three points are collinear, a ring without area, or rings so close within the
// tolerances that no sound result can be told.
int GeomBoolPolylines(short nFlag, short nPnum1, const short* nPType1, const double* dPolyX1,
                      const double* dPolyY1, short nPnum2, const short* nPType2,
                      const double* dPolyX2, const double* dPolyY2, short* nNPnum, short nSize,
                      short* nPoly, short* nPType, double* dNPolyX, double* dNPolyY);

// Ring A with every crossing with ring B inserted as a vertex; arcs cut by crossings get fresh
// through-points halfway (by angle) between their new ends. Crossings within 0.01 of a vertex of
// A or of an earlier crossing of the same edge are not inserted. Open rings are closed first
// (their closing edge counts); the out ring is closed.
// 1; 0 (out ring empty) when a ring has fewer than two vertices, a missing array, or an arc
// whose three points are collinear, which has no circle to cut.
int GeomSplitArcPolygon(int nA, const short* typesA, const double* xsA, const double* ysA, int nB,
                        const short* typesB, const double* xsB, const double* ysB, ArcRing* out);

// Ring A with every arc whose through-point lies within 0.001 of a vertex of B split there into
// two arcs. An arc without a circle (collinear points) is copied unchanged. 1; 0 (out ring
// empty) for a negative count or a missing array.
int GeomSplitArcsAtVertices(int nA, const short* typesA, const double* xsA, const double* ysA,
                            int nB, const double* xsB, const double* ysB, ArcRing* out);

// Where (x, y) lies relative to the ring: 0 inside, 1 on the boundary (within 0.01 of a vertex,
// on a segment or on an arc), 2 outside. The ring's arcs bulge in or out of the polygon of its
// vertices. An arc without a circle (collinear points) counts as the two segments through its
// through-point. An empty ring or a missing array: 2.
int GeomPointInArcPolygon(double x, double y, int n, const short* types, const double* xs,
                          const double* ys);

// 1 when the polygon of n vertices turns clockwise, 0 otherwise (also for fewer than two
// vertices, or when the first two coincide within GeomPointTolerance). The turns between
// successive edges are summed; the closing turn back to the first edge is not counted.
int GeomPolygonIsClockwise(int n, const double* xs, const double* ys);
