// Cutting lines and polylines whose line type has figures into plain geometry for the exchange
// formats, which cannot carry figures: the dash pieces of the pattern and the figure pieces
// (lines, circles, arcs) that the screen shows, produced by the same phase fitting, pattern walk,
// figure placement and corner mitring as the screen stepper.
//
// The file writers call it when the `ExportLineDecomp` setting is on, for line and polyline
// elements whose line type has figures (`LineTypeHasFigures`), with the element's line type, its
// line-type factor and its points as they will be written. They write each dash piece as a line
// with the element's attributes and each figure piece as a line, circle or arc in the line
// type's figure colour (`GetLineTypeFigColor`) when that is not -1, else in the element's colour.
// The decomposition uses and leaves changed the dash state of the drawing state, so it must not
// run between the steps of a screen primitive. It needs no device context: a polyline is cut
// whether or not the state has a target, so that no element drops out of a written file. The
// forms without a state work on `CurrentDrawSettings`; without one they empty the lists and
// return -1.
#pragma once

#include "geometry/GeomIntersect.h"

#include <cstdint>
#include <vector>

class CDrawSettings;

// The pieces of a decomposition, in the order they are produced: segment by segment; within a
// segment the whole base line (a pattern without gaps) or its dash pieces in path order, then the
// continuous offset lines, then the figure pieces of the pitches in path order.
struct LineDecompLists {
    // Dash pieces: piece i runs from (m_X[2i], m_Y[2i]) to (m_X[2i + 1], m_Y[2i + 1]).
    std::vector<double> m_X;
    std::vector<double> m_Y;
    // Figure pieces: one kind per piece (2 line, 3 circle, 4 arc) and its values in m_Coords:
    // a line x1, y1, x2, y2; a circle centre x, centre y, radius; an arc centre x, centre y,
    // radius, start angle, end angle (radians in [0, 2pi), counter-clockwise from start to end).
    std::vector<std::int32_t> m_Kinds;
    std::vector<double> m_Coords;

    void Clear();
};

// Decomposes one line: empties the lists, resets the dash state, fits the pattern to the line's
// length (a line too short for its pattern comes back whole, as one dash piece) and decomposes
// it without neighbours. 0, or -1 for a line without length.
int DecompLineToDashes(CDrawSettings& s, int lineType, double factor, double x1, double y1,
                       double x2, double y2, LineDecompLists& out);
int DecompLineToDashes(int lineType, double factor, double x1, double y1, double x2, double y2,
                       LineDecompLists& out);

// Decomposes a polyline of `count` points segment by segment, each fitted on its own and mitred
// against its neighbours (those of a closed polyline wrapping round). Empties the lists first.
// The result of the last segment (0, or -1 for a segment without length); 0 for fewer than two
// points.
int DecompPolylineToDashes(CDrawSettings& s, int lineType, double factor, int count,
                           const double* xs, const double* ys, LineDecompLists& out);
int DecompPolylineToDashes(int lineType, double factor, int count, const double* xs,
                           const double* ys, LineDecompLists& out);

// Appends the pieces of one segment from the state's fitted dash phase. `previous` and `next`
// (null: none) are the vertices around it. A line type without pitches or figures, or whose
// pattern cannot be stepped along the segment, gives the segment whole. -1 for a segment whose
// squared length is below DashLengthEpsilon (after its base line and continuous offset lines),
// else 0.
int DecompSegmentToPieces(CDrawSettings& s, int lineType, double factor,
                          const GeomSegmentData& segment, const GeomPoint* previous,
                          const GeomPoint* next, LineDecompLists& out);
