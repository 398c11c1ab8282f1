// One set of grab handles of the view. Elements append their handles to it when they are
// grabbed and read them back when a handle is dragged or dropped; the view owns the sets.
// The frame geometry shared by the view and the elements drawn in a frame (the eight box
// points of a set and the new frame of a dragged frame handle) lives here too, below the
// element model, so that both can reach it.
#pragma once

#include "geometry/GeomPrimitives.h"

#include <array>
#include <cstdint>
#include <vector>

// Handle codes (the handle kinds of a set). Frame positions are named as on a rectangle with
// y up; for a turned frame they follow the frame. 2 to 9 run counter-clockwise round the frame
// from the top-left corner.
inline constexpr std::uint8_t GrabPointHandle = 0;
inline constexpr std::uint8_t GrabMoveHandle = 1; // moves the whole element; the frame centre
namespace GrabCode {
inline constexpr std::uint8_t Point = 0;
inline constexpr std::uint8_t Move = 1;
inline constexpr std::uint8_t TopLeft = 2;
inline constexpr std::uint8_t LeftMiddle = 3;
inline constexpr std::uint8_t BottomLeft = 4;
inline constexpr std::uint8_t BottomMiddle = 5;
inline constexpr std::uint8_t BottomRight = 6;
inline constexpr std::uint8_t RightMiddle = 7;
inline constexpr std::uint8_t TopRight = 8;
inline constexpr std::uint8_t TopMiddle = 9;
inline constexpr std::uint8_t RotationCentre = 10;
inline constexpr std::uint8_t RotateTopLeft = 12;
inline constexpr std::uint8_t RotateBottomLeft = 13;
inline constexpr std::uint8_t RotateBottomRight = 14;
inline constexpr std::uint8_t RotateTopRight = 15;
inline constexpr std::uint8_t ArcStart = 16; // middle-arc ends of a sector with a middle arc
inline constexpr std::uint8_t ArcEnd = 17;
inline constexpr std::uint8_t LastDrawn = 18; // codes above are never drawn
} // namespace GrabCode

// Cursor codes shown over a handle.
inline constexpr std::uint8_t GrabCursorPlain = 0;
inline constexpr std::uint8_t GrabCursorMove = 1;
inline constexpr std::uint8_t GrabCursorHorizontal = 2;
inline constexpr std::uint8_t GrabCursorVertical = 3;
inline constexpr std::uint8_t GrabCursorDiagonal1 = 4; // top-right / bottom-left
inline constexpr std::uint8_t GrabCursorDiagonal2 = 5; // top-left / bottom-right
inline constexpr std::uint8_t GrabCursorRotate = 6;
inline constexpr std::uint8_t GrabCursorCentre = 7;

struct GrabSet {
    // Kinds of set: the handles of one element, a box frame with stretch or rotate handles
    // around a group of elements or an area, or an annular sector (with a middle arc).
    static constexpr std::int32_t ElementHandles = 0;
    static constexpr std::int32_t BoxFrame = 1;
    static constexpr std::int32_t RotateFrame = 2;
    static constexpr std::int32_t Sector = 3;
    static constexpr std::int32_t SectorMiddleArc = 4;

    // The number the host knows the set by, 1 to 32766; 0 before the view numbers it.
    std::int16_t m_Number = 0;
    // Arc centre of a sector set; the other kinds leave it unused.
    double m_CentreX = 0.0;
    double m_CentreY = 0.0;
    std::vector<std::int32_t> m_ElementNumbers;
    std::int32_t m_Kind = ElementHandles;
    // Parallel per-handle lists.
    std::vector<std::uint8_t> m_HandleKinds;
    std::vector<std::uint8_t> m_CursorCodes;
    std::vector<double> m_X;
    std::vector<double> m_Y;

    void AddHandle(std::uint8_t kind, std::uint8_t cursor, double x, double y) {
        m_HandleKinds.push_back(kind);
        m_CursorCodes.push_back(cursor);
        m_X.push_back(x);
        m_Y.push_back(y);
    }
    int GetHandleCount() const { return static_cast<int>(m_HandleKinds.size()); }
    bool IsHandleIndex(int index) const { return index >= 0 && index < GetHandleCount(); }
    bool IsFrame() const { return m_Kind >= BoxFrame && m_Kind <= SectorMiddleArc; }
    bool IsSector() const { return m_Kind == Sector || m_Kind == SectorMiddleArc; }
    GeomPoint HandlePoint(int index) const {
        const auto i = static_cast<std::size_t>(index);
        return GeomPoint{m_X[i], m_Y[i]};
    }
    // Index of the last handle with `code`, or of the last with `alternative`; -1 when none.
    int FindLastHandle(std::uint8_t code, std::uint8_t alternative) const;
};

// Positions of GetHandleBox's points.
namespace HandleBox {
inline constexpr int TopLeft = 0;
inline constexpr int LeftMiddle = 1;
inline constexpr int BottomLeft = 2;
inline constexpr int BottomMiddle = 3;
inline constexpr int BottomRight = 4;
inline constexpr int RightMiddle = 5;
inline constexpr int TopRight = 6;
inline constexpr int TopMiddle = 7;
} // namespace HandleBox

// The eight box points of a frame: top-left (code 2 or 12), left middle (3), bottom-left
// (4 or 13), bottom middle (5), bottom-right (6 or 14), right middle (7), top-right (8 or 15),
// top middle (9). The last handle with a code wins; a point without a handle keeps the value
// the caller put there.
void GetHandleBox(const GrabSet& set, std::array<GeomPoint, 8>& box);

// The frame of an element drawn in a frame (bitmap, metafile, text, composite) after its
// frame handle `handleIndex` was dragged to (x, y): the old corners and the new ones, each in
// the order top-left, bottom-left, bottom-right, top-right. A corner goes to the point and its
// neighbours to the feet of the point on the edges through the opposite corner; an edge middle
// moves its edge parallel by the point's offset from the opposite edge. The new frame keeps the
// orientation of the old one (a handle dragged past the opposite side swaps the corners, it
// never mirrors). A handle that is no frame corner or edge leaves the frame as it was. 1; 0,
// with both outputs the old frame, for an index outside the set.
int MoveFrameGrabPoint(const GrabSet& set, int handleIndex, double x, double y,
                       std::array<GeomPoint, 4>& oldCorners, std::array<GeomPoint, 4>& newCorners);
