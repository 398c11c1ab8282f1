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
    // Pushes the pending entry with that type and owner; 0 when ten entries are pushed. A type-4
    // entry with two points starts the arc's middle point at its start point (fixed point 2).
    int SetRubber(std::int32_t type, std::int32_t owner);
    // Pops the top entry when `owner` pushed it, erasing its figure on `dc` when it is shown
    // (no erase without a context), and empties it; it becomes the pending entry, keeping its
    // type, owner and parameter until they are overwritten. Points written into the pending
    // entry meanwhile are dropped with it. 1 when popped or when nothing is pushed; 0 (nothing
    // changes) when the top entry belongs to another owner.
    int ResetRubber(gdi::DeviceContext* dc, std::int32_t owner);
    // The middle point of the arc last drawn by type 4. 1; 0 when nothing is pushed.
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
