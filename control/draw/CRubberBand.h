// The rubber band: the live XOR figure that follows the pointer while a figure is entered (a
// line from the last pick, a circle, an arc, a polyline, a rectangle, a dimension being placed,
// the frame of a grab handle being dragged).
//
// The host and the control's own grab handling describe a figure by a rubber type and a list of
// fixed points; the pointer is always the figure's free point. Up to ten figures are stacked,
// each with the owner that pushed it (0 the host, 1 the grab handling), and only the top one is
// drawn. The figure is drawn in XOR on the screen only, so the same draw at the same pixel
// erases it; every move costs one erase and one draw, never a redraw of the drawing.
//
// Contract for callers:
// - SetFixedPoint writes into the pending entry (the one above the top); SetRubber pushes it.
//   Changing the points of a pushed entry means popping it and pushing it again.
// - Push and pop while the figure is hidden (the control's call bracket hides it), except through
//   ResetRubber, which erases the figure it pops.
// - Drawing reads the current drawing state (CurrentDrawSettings): the view mapping, the rubber
//   colour and width, the background colour and, for the dimension previews, the dimension style.
#pragma once

#include "draw/DimensionPreview.h"
#include "draw/DrawStyles.h"

#include "geometry/GeomPrimitives.h"

#include "platform/gdi/GdiTypes.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace gdi {
class DeviceContext;
}

// The rubber types: the figure each draws with the pointer as its free point ("fixed point k"
// is the k-th point given with SetFixedPoint). The values are the 16-bit codes the host passes
// to SetRubber, so they are part of the interface; SetRubber takes any integer and a type not
// listed here draws nothing.
enum RubberType : std::int32_t {
    RubberLine = 1,                 // from fixed point 1
    RubberCircle = 2,               // about fixed point 1
    RubberCircle3P = 3,             // through fixed points 1 and 2
    RubberCenterArc = 4,            // about fixed point 1 from its start point, fixed point 2
    RubberArc3P = 5,                // from fixed point 1 through fixed point 2
    RubberEllipse = 6,              // about fixed point 1, one axis to fixed point 2
    RubberRectangle = 7,            // fixed point 1 and the pointer as opposite corners
    RubberPolyline = 8,             // the fixed points, then the pointer
    RubberPolygon = 9,              // the same, closed
    RubberDimHorizontalSecond = 10, // horizontal length: the second point at the pointer
    RubberDimHorizontalLine = 11,   // horizontal length: the dimension line at the pointer
    RubberDimVerticalSecond = 12,
    RubberDimVerticalLine = 13,
    RubberDimAlignedSecond = 14,
    RubberDimAlignedLine = 15,
    RubberDimRadius = 16,
    RubberDimRadiusAlong = 17, // with a third point giving the direction
    RubberDimDiameter = 18,
    RubberDimDiameterAlong = 19,
    RubberDimCircleLeader = 20, // a leader from a circle; the next two with one and two bends given
    RubberDimCircleLeaderOne = 21,
    RubberDimCircleLeaderTwo = 22,
    RubberDimLineLeader = 23, // a leader to a line
    RubberDimLineLeaderFrom = 24,
    RubberDimAngle = 25,        // the angle's arc at the pointer
    RubberSpline = 27,          // through the fixed points, then the pointer
    RubberBezier = 28,          // through the fixed points, then the pointer
    RubberCornerStretch = 29,   // a frame corner at the pointer, sides along fixed points 1 -> 2
    RubberEdgeStretch = 30,     // a frame side from fixed point 1 to 2, the opposite at the pointer
    RubberArcMid = 31,          // from fixed point 1 through the pointer to fixed point 2
    RubberBezierVertex = 32,    // the point the parameter names replaced by the pointer
    RubberPolylineVertex = 33,  // the vertex the parameter names replaced by the pointer
    RubberPolygonVertex = 34,   // the same, closed
    RubberSplineVertex = 35,    // the point the parameter names replaced by the pointer
    RubberFrameRotate = 36,     // fixed points 1-4 turned about fixed point 5
    RubberFrameMove = 37,       // the outline of fixed points 2 on moved by the pointer
    RubberSectorMove = 38,      // an annular sector moved
    RubberSectorStretch = 39,   // an annular sector stretched by a keypad handle
    RubberSectorArc = 40,       // an annular sector whose middle arc is edited
    RubberPrism = 42,           // a parallelogram and its moved copy
    RubberBox = 43,             // a box standing on fixed point 1 -> 2
    RubberParallelogram = 44,   // a corner at fixed point 1, the opposite corner at the pointer
    RubberDimDirectedLine = 45, // length along a given direction: the dimension line at the pointer
    RubberRegularPolygonEdge = 46,   // about fixed point 1, the pointer at an edge's middle
    RubberRegularPolygonVertex = 47, // the same, the pointer at a vertex
    // Length previews whose dimension line stays put while the second point follows the pointer.
    RubberDimHorizontalPoint = 1000,
    RubberDimVerticalPoint = 1001,
    RubberDimAlignedPoint = 1002,
    // Angle previews with the first or the second arm at the pointer.
    RubberDimAngleFirstArm = 1003,
    RubberDimAngleSecondArm = 1004,
};

struct RubberEntry {
    std::int32_t m_Type = 0;
    std::int32_t m_Owner = 0; // 0 the host, 1 the grab handling; only the owner pops it
    // Fixed point k (1-based) is at index k - 1; a point below the highest one set that was
    // never set reads (0, 0). Both lists always have the same length.
    std::vector<double> m_FixedX;
    std::vector<double> m_FixedY;
    std::int32_t m_Parameter = 0; // the vertex replaced by the pointer, a keypad position, ...

    int PointCount() const { return static_cast<int>(m_FixedX.size()); }
};

class CRubberBand {
public:
    static constexpr int MaxEntries = 10;

    // Ten empty entries, nothing pushed, nothing shown.
    CRubberBand();
    ~CRubberBand();
    CRubberBand(const CRubberBand&) = delete;
    CRubberBand& operator=(const CRubberBand&) = delete;

    // n > 0 stores fixed point n of the pending entry (growing its lists to n, new points
    // (0, 0)); n < 0 stores -n as the pending entry's parameter. 1; 0 for n = 0 and while ten
    // entries are pushed (there is no pending entry then).
    int SetFixedPoint(std::int16_t n, double x, double y);
    // Pushes the pending entry with that type (a RubberType code) and owner; 0 when ten entries
    // are pushed. A RubberCenterArc entry with two points starts the arc's middle point at its
    // start point (fixed point 2).
    int SetRubber(std::int32_t type, std::int32_t owner);
    // Pops the top entry when `owner` pushed it, erasing its figure on `dc` when it is shown
    // (no erase without a context), and empties it; it becomes the pending entry, keeping its
    // type, owner and parameter until they are overwritten. Points written into the pending
    // entry meanwhile are dropped with it. 1 when popped or when nothing is pushed; 0 (nothing
    // changes) when the top entry belongs to another owner.
    int ResetRubber(gdi::DeviceContext* dc, std::int32_t owner);
    // The middle point of the arc last drawn by RubberCenterArc. 1; 0 when nothing is pushed.
    int GetRubberArcMPos(double& x, double& y) const;
    // Draws the top entry once in XOR for the device point (x, y). The drawer's result; 0 when
    // nothing is pushed, without a context or without a current drawing state.
    int DrawRubber(gdi::DeviceContext* dc, std::int32_t x, std::int32_t y);
    // Erases the figure where it is shown, then, when show is 1 and there is a context, draws it
    // at (x, y). 1; 0 when nothing is pushed.
    int MoveRubber(int show, gdi::DeviceContext* dc, std::int32_t x, std::int32_t y);

    // The number of pushed entries, 0 to 10.
    int GetCount() const { return m_Depth; }
    // The entry at stack position i (0 the oldest); null outside the pushed entries.
    const RubberEntry* GetEntry(int i) const;
    // The entry SetFixedPoint writes into; an empty entry while ten are pushed.
    const RubberEntry& GetPending() const;
    // Drops every entry and forgets the shown figure (without erasing it).
    void Clear();
    int IsShown() const { return m_Shown; }
    gdi::Point GetLastPos() const { return m_LastPos; }

    // How the dimension previews measure the width of their text (see DimTextMeasure). Without
    // one the text counts as having no width.
    void SetDimTextMeasure(DimTextMeasure measure) { m_DimTextMeasure = measure; }
    // The value text of the last length preview drawn.
    const std::string& GetDimText() const { return m_DimText; }
    // The width of the preview text: its own width plus the room of the tolerance texts.
    double MeasureDimText() const;

private:
    // The drawers, one per family of rubber types; each reads the top entry and takes the
    // pointer in world units.
    int DrawTop(const RubberEntry& e, GeomPoint c);
    int DrawLineRubber(const RubberEntry& e, GeomPoint c);
    int DrawCircleRubber(const RubberEntry& e, GeomPoint c);
    int DrawCircle3PRubber(const RubberEntry& e, GeomPoint c);
    int DrawCenterArcRubber(const RubberEntry& e, GeomPoint c);
    int DrawArc3PRubber(const RubberEntry& e, GeomPoint c);
    int DrawArcMidRubber(const RubberEntry& e, GeomPoint c);
    int DrawEllipseRubber(const RubberEntry& e, GeomPoint c);
    int DrawRectRubber(const RubberEntry& e, GeomPoint c);
    int DrawPolyRubber(const RubberEntry& e, GeomPoint c);
    int DrawSplineRubber(const RubberEntry& e, GeomPoint c);
    int DrawBezierRubber(const RubberEntry& e, GeomPoint c);
    int DrawCornerStretchRubber(const RubberEntry& e, GeomPoint c);
    int DrawEdgeStretchRubber(const RubberEntry& e, GeomPoint c);
    int DrawFrameRotateRubber(const RubberEntry& e, GeomPoint c);
    int DrawFrameMoveRubber(const RubberEntry& e, GeomPoint c);
    int DrawSectorMoveRubber(const RubberEntry& e, GeomPoint c);
    int DrawSectorStretchRubber(const RubberEntry& e, GeomPoint c);
    int DrawSectorArcRubber(const RubberEntry& e, GeomPoint c);
    int DrawSector(GeomPoint p0, GeomPoint p1, GeomPoint centre);
    int DrawPrismRubber(const RubberEntry& e, GeomPoint c);
    int DrawBoxRubber(const RubberEntry& e, GeomPoint c);
    int DrawParallelogramRubber(const RubberEntry& e, GeomPoint c);
    int DrawRegularPolygonRubber(const RubberEntry& e, GeomPoint c);

    // The dimension previews (their own source file): the dispatch by preview class, then one
    // preview per class. `form` of the length preview: 1 dimension line at the pointer, 2 second
    // point at the pointer with the dimension line fixed, 0 second point at the pointer.
    int DrawDimRubber(const RubberEntry& e, int previewClass, int use, GeomPoint c);
    int DrawLengthDimPreview(const RubberEntry& e, int previewClass, int form, GeomPoint c,
                             double dimAngle);
    int DrawRadiusDimPreview(const RubberEntry& e, int use, GeomPoint c);
    int DrawDiameterDimPreview(const RubberEntry& e, int use, GeomPoint c);
    int DrawCircleLeaderPreview(const RubberEntry& e, int use, GeomPoint c);
    int DrawLineLeaderPreview(const RubberEntry& e, int use, GeomPoint c);
    int DrawAngleDimPreview(const RubberEntry& e, int use, GeomPoint c);

    RubberEntry* PendingEntry();

    GeomPoint m_ArcMiddle{0.0, 0.0};
    gdi::Point m_LastPos;
    std::int32_t m_Shown = 0;
    std::int32_t m_Depth = 0;
    std::array<RubberEntry, MaxEntries> m_Entries;
    DimensionStyle m_DimStyle;
    std::string m_DimText;
    DimTextMeasure m_DimTextMeasure = nullptr;
};
