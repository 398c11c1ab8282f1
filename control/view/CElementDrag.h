// The drag image of the drawing view: while a command moves, copies, rotates, scales or places
// elements, the elements (or a rectangle) are drawn in XOR so that a base point follows the
// snapped cursor, or turned about a centre in rotate mode. Drags form a stack of up to ten
// entries of which only the top one is drawn; each entry carries its owner (0 the host's
// automation calls, 1 the grab handles) so that each side pops only its own.
//
// Contract: the image exists only as XOR pixels, so every draw must be matched by an erase at
// the same point before the view is painted; MoveDrag does both. Element entries refer to the
// database's elements by position and fetch them when they draw, so an element that has gone
// from the store is simply not drawn.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

class CDrawDatabase;
namespace gdi {
class DeviceContext;
}

struct DragEntry {
    std::int16_t m_Owner = 0;
    std::int32_t m_RotateMode = 0;
    double m_RotateCentreX = 0.0;
    double m_RotateCentreY = 0.0;
    std::int32_t m_DragKind = 1; // 1 elements, 0 rectangle
    // 0-based positions in the database, in the order given (deleted elements included).
    std::vector<std::int32_t> m_Elements;
    double m_BaseX = 0.0;
    double m_BaseY = 0.0;
    double m_Angle = 0.0; // radians
    double m_XScale = 1.0;
    double m_YScale = 1.0;
    std::int32_t m_Mirror = 0;
    // The rectangle of an area entry, as passed (not normalised).
    double m_AreaX1 = 0.0;
    double m_AreaY1 = 0.0;
    double m_AreaX2 = 0.0;
    double m_AreaY2 = 0.0;
};

class CElementDrag {
public:
    static constexpr int MaxDepth = 10;
    static constexpr std::int16_t OwnerHost = 0;
    static constexpr std::int16_t OwnerGrab = 1;
    static constexpr int DragArea = 0;
    static constexpr int DragElements = 1;

    explicit CElementDrag(CDrawDatabase& database);
    virtual ~CElementDrag();
    CElementDrag(const CElementDrag&) = delete;
    CElementDrag& operator=(const CElementDrag&) = delete;

    // Pushes an element entry. count >= 1: the elements numbered in `numbers` (numbers outside
    // 1 .. the database's element count are skipped; the entry is pushed even when none is
    // left); count <= 0: the current selection, FALSE when it is empty. FALSE when full.
    int SetDrag(int count, std::span<const std::int32_t> numbers, double baseX, double baseY,
                double angle, double xScale, double yScale, int mirror, std::int16_t owner);
    // Switches rotate mode of the top entry; the centre is taken when rotate is set. FALSE
    // when the stack is empty.
    int SetDragRotateMode(int rotate, double centreX, double centreY);
    // Pushes (owner 0) a drag of the first live part definition named `name` (case ignored),
    // based at its base point `basePoint` (0-based). FALSE when full, when there is no such
    // definition or the base point number is out of range.
    int SetPartDrag(std::string_view name, int basePoint, double angle, double xScale,
                    double yScale, int mirror);
    // Pushes (owner 0) a rectangle drag. FALSE when full.
    int SetAreaDrag(double x1, double y1, double x2, double y2, double baseX, double baseY,
                    double angle);
    // Pops the top entry when it belongs to `owner`, erasing its image first (into the drawing
    // state's target context). FALSE when the stack is empty or the owner differs.
    int ResetDrag(std::int16_t owner);
    // Draws the top entry's image in XOR for the cursor at world point (x, y); drawing it twice
    // at the same point removes it. An area entry draws on `dc`; elements draw on the drawing
    // state's target context.
    void DrawDrag(gdi::DeviceContext* dc, double x, double y);
    // Erases the image where it was and, when `show` is set, draws it at (x, y), even when the
    // point has not changed. FALSE when the stack is empty.
    int MoveDrag(int show, gdi::DeviceContext* dc, double x, double y);

    int GetDepth() const { return m_Depth; }
    bool IsDrawn() const { return m_Drawn != 0; }
    // The entry at stack position i (0 the bottom); null outside the stack.
    const DragEntry* GetEntry(int i) const;

private:
    int Push(DragEntry entry);
    void DrawArea(const DragEntry& entry, gdi::DeviceContext* dc, double x, double y);
    void DrawElements(const DragEntry& entry, double x, double y);

    CDrawDatabase& m_Database;
    std::int32_t m_Depth = 0;
    std::int32_t m_Drawn = 0;
    std::array<DragEntry, MaxDepth> m_Entries;
    double m_LastX = 0.0;
    double m_LastY = 0.0;
};
