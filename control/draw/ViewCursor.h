// The drawing control's cross-hair and the place where a mouse position becomes a drawing
// position, and the table of mouse-pointer shapes the control chooses from.
//
// CCadCursor draws a cross-hair and a pick square in XOR over the view (drawing it twice
// removes it), moves and hides it, and turns a device point into the snapped world point the
// control reports and feeds to the rubber band, the element drag and the grab handles: angle
// snapping around a base point first (with the optional cursor-angle constraint), then grid
// snapping (plain or skewed, with sub-divisions). It reads the current drawing state; the
// cursor never snaps to elements.
#pragma once

#include <array>
#include <cstdint>

namespace gdi {
class DeviceContext;
}

class CCadCursor {
public:
    CCadCursor() = default;
    virtual ~CCadCursor() = default;
    CCadCursor(const CCadCursor&) = delete;
    CCadCursor& operator=(const CCadCursor&) = delete;

    // Draws the cross-hair and the pick square in XOR at the device point; nothing when
    // CursorSize is 0.
    void DrawCursor(gdi::DeviceContext& dc, std::int32_t x, std::int32_t y);
    // Shows the cross-hair at (x, y) (show non-zero) or hides it (show 0). A shown cross-hair
    // asked to show at the point where it is stays untouched; otherwise it is erased where it
    // was and, when show is set, drawn at the new point. 1.
    int MoveCursor(int show, gdi::DeviceContext& dc, std::int32_t x, std::int32_t y);
    // The snapped world point of the device point (x, y) and that point's device position
    // (left at (x, y) when it does not fit 32 bits). 1.
    int CalcCursorPos(std::int32_t x, std::int32_t y, double& worldX, double& worldY,
                      std::int32_t& deviceX, std::int32_t& deviceY) const;

    std::int32_t m_LastX = 0; // where the cross-hair is drawn
    std::int32_t m_LastY = 0;
    std::int32_t m_Shown = 0; // 1 while its XOR image is on the screen
};

// The mouse-pointer shapes of the cursor table, by table index. Transparent is the control's
// own fully transparent pointer (only the cross-hair is seen); Rotate its rotation pointer,
// used over the rotate handles of a grab frame.
enum class CursorShape : std::uint8_t {
    None, // the control sets no pointer of its own
    Transparent,
    Arrow,
    IBeam,
    Wait,
    Cross,
    UpArrow,
    SizeAll,
    Icon,
    SizeNWSE,
    SizeNESW,
    SizeWE,
    SizeNS,
    Rotate,
};

// The control's cursor table, indexed by the CursorType value or by the table entry a grab
// handle asks for. Every read is range-checked: a stored or passed index outside the table,
// or any read before the table is loaded, gives None, so a bad persisted CursorType can never
// read past it.
class CursorTable {
public:
    static constexpr int Size = 14;

    // Loads all entries at once (the first time the control sets the mouse pointer).
    void Load();
    bool IsLoaded() const { return m_Loaded; }
    // Entry `index`; None when not loaded or outside 0 to Size - 1.
    CursorShape Get(int index) const;

private:
    bool m_Loaded = false;
    std::array<CursorShape, Size> m_Entries{};
};
