// Overlay marks: simple figures (lines, arcs, circles, ellipses, elliptic arcs, texts and filled
// polygons) that the host draws over the view without adding elements to the drawing. They are
// not saved, not selectable and not part of undo.
//
// A mark is placed in drawing coordinates or in pixels from a point of the view's device
// rectangle, by its anchor code:
//   0 to 8  pixels; x from the left edge (0, 3, 6), the horizontal centre (1, 4, 7) or the
//           right edge (2, 5, 8); y upward from the bottom edge (0 to 2), upward from the
//           middle (3 to 5) or downward from the top edge (6 to 8). Such a mark keeps its
//           screen place and size through zooming and panning.
//   -1      drawing coordinates; text sizes are drawing units.
//   -2      the position (line start, centre, text point) in drawing coordinates, the other
//           dimensions in pixels.
// A mark is drawn in its colour (show 1) or in the background colour (show 0), which erases
// it without restoring what was under it. Drawing goes to the target and the back buffer of
// the current drawing state.
#pragma once

#include "platform/gdi/GdiTypes.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

inline constexpr std::int16_t MarkAnchorWorld = -1;
inline constexpr std::int16_t MarkAnchorWorldPixels = -2;

// The device point of a mark point. Codes with bit 15 set go through the world-to-device
// mapping; the others are pixels, rounded half away from zero and placed from the anchor's
// point of ClientRect. 0 (nothing written) when a drawing point's device position does not fit
// 32 bits; else 1.
int MapMarkPoint(std::int16_t anchor, double x, double y, std::int32_t& px, std::int32_t& py);

// The base of all marks. Draw(show) returns 1 when drawn, 0 when not (no target, a point that
// does not map, a figure that cannot be sampled).
class ViewMark {
public:
    explicit ViewMark(std::int16_t anchor) : m_Anchor(anchor) {}
    virtual ~ViewMark() = default;
    ViewMark(const ViewMark&) = delete;
    ViewMark& operator=(const ViewMark&) = delete;

    virtual int Draw(int show);

    std::int16_t m_Anchor;
};

// The fields the stroked kinds share: colour index, pen style and pen width in pixels.
struct ViewMarkPen {
    std::int16_t m_Color = 0;
    std::int16_t m_PenStyle = 0;
    std::int16_t m_PenWidth = 0;
};

class ViewMarkLine : public ViewMark {
public:
    ViewMarkLine(std::int16_t anchor, const ViewMarkPen& pen, double x1, double y1, double x2,
                 double y2);
    int Draw(int show) override;

    ViewMarkPen m_Pen;
    // With anchor -2, (x2, y2) is the end's offset from the start in pixels, y downward.
    double m_X1, m_Y1, m_X2, m_Y2;
};

// Angles in radians, counter-clockwise from start to end.
class ViewMarkArc : public ViewMark {
public:
    ViewMarkArc(std::int16_t anchor, const ViewMarkPen& pen, double x, double y, double radius,
                double start, double end);
    int Draw(int show) override;

    ViewMarkPen m_Pen;
    double m_X, m_Y, m_Radius, m_Start, m_End;
};

class ViewMarkCircle : public ViewMark {
public:
    ViewMarkCircle(std::int16_t anchor, const ViewMarkPen& pen, double x, double y, double radius);
    int Draw(int show) override;

    ViewMarkPen m_Pen;
    double m_X, m_Y, m_Radius;
};

class ViewMarkEllipse : public ViewMark {
public:
    ViewMarkEllipse(std::int16_t anchor, const ViewMarkPen& pen, double x, double y, double radius1,
                    double radius2, double angle);
    int Draw(int show) override;

    ViewMarkPen m_Pen;
    double m_X, m_Y, m_Radius1, m_Radius2, m_Angle;
};

class ViewMarkEllipseArc : public ViewMarkEllipse {
public:
    ViewMarkEllipseArc(std::int16_t anchor, const ViewMarkPen& pen, double x, double y,
                       double radius1, double radius2, double angle, double start, double end);
    int Draw(int show) override;

    double m_Start, m_End;
};

class ViewMarkText : public ViewMark {
public:
    static constexpr std::size_t FaceNameSize = 64;
    static constexpr std::size_t MaxFaceNameBytes = 62;

    // A face name longer than MaxFaceNameBytes bytes is stored empty.
    ViewMarkText(std::int16_t anchor, std::int16_t color, double x, double y, double height,
                 double width, double angle, std::int16_t position, std::string_view faceName,
                 std::string_view text);
    int Draw(int show) override;

    std::int16_t m_Color;
    double m_X, m_Y, m_Height, m_Width, m_Angle; // angle in radians
    std::int16_t m_Position;                     // 0 to 8, row * 3 + column
    std::string m_FaceName;                      // CP932
    std::string m_Text;                          // CP932
};

class ViewMarkPaint : public ViewMark {
public:
    // `count` points from xs and ys; a negative count holds none.
    ViewMarkPaint(std::int16_t anchor, gdi::ColorRef color, std::int16_t count, const double* xs,
                  const double* ys);
    int Draw(int show) override;

    gdi::ColorRef m_Color; // as the host passes it
    std::int16_t m_Count;
    std::vector<double> m_Xs;
    std::vector<double> m_Ys;
};

// The overlay marks of one control. A mark's number is its 1-based place in the list; a
// removed mark leaves its place empty, so the numbers of the others never change and places
// are never reused until MarkClear empties the list.
class CViewMarks {
public:
    CViewMarks() = default;
    // Deletes every mark without drawing.
    ~CViewMarks();
    CViewMarks(const CViewMarks&) = delete;
    CViewMarks& operator=(const CViewMarks&) = delete;

    // Each appends its mark and draws it at once; the new mark's number, or 0 when the mark
    // cannot be made (the list is then unchanged). Range checks of anchor codes and colour
    // indexes belong to the automation members.
    int AddMarkLine(std::int16_t anchor, std::int16_t color, std::int16_t penStyle,
                    std::int16_t penWidth, double x1, double y1, double x2, double y2);
    int AddMarkArc(std::int16_t anchor, std::int16_t color, std::int16_t penStyle,
                   std::int16_t penWidth, double x, double y, double radius, double start,
                   double end);
    int AddMarkCircle(std::int16_t anchor, std::int16_t color, std::int16_t penStyle,
                      std::int16_t penWidth, double x, double y, double radius);
    int AddMarkEllips(std::int16_t anchor, std::int16_t color, std::int16_t penStyle,
                      std::int16_t penWidth, double x, double y, double radius1, double radius2,
                      double angle);
    int AddMarkEllipsArc(std::int16_t anchor, std::int16_t color, std::int16_t penStyle,
                         std::int16_t penWidth, double x, double y, double radius1, double radius2,
                         double angle, double start, double end);
    int AddMarkText(std::int16_t anchor, std::int16_t color, double x, double y, double height,
                    double width, double angle, std::int16_t position, std::string_view faceName,
                    std::string_view text);
    int AddMarkPaint(std::int16_t anchor, gdi::ColorRef color, std::int16_t count, const double* xs,
                     const double* ys);

    // 0 when number is outside 1 to the list's length; else 1: a mark in that place is taken
    // out, erased and deleted (an empty place also gives 1).
    int MarkRemove(int number);
    // Erases every mark, then deletes them all and empties the list. 1.
    int MarkClear();
    // Draws every mark present in list order (later marks over earlier ones). 1.
    int DrawMarks();

    // The list's length, empty places included.
    int GetCount() const { return static_cast<int>(m_Marks.size()); }

private:
    int Append(std::unique_ptr<ViewMark> mark);

    std::vector<std::unique_ptr<ViewMark>> m_Marks;
};
