// The annotation string element (type 11): lines of text placed at an anchor point, with an
// optional frame, underlines and a leader that runs from an arrow head through a list of points
// to the text. Room names, quantities and notes on a plan are annotation strings.
//
// The string keeps its points, its text (lines separated by CR LF), a copy of the text style and
// a copy of the leader/frame style; everything it draws is carried by child elements (texts,
// frame lines, arcs, circles and polylines, underlines, the leader and the arrow heads) that the
// layout (BuildChildren, StringLayout.cpp) generates from those data when the string is created
// or rebuilt by grab editing. Afterwards the children are stored, copied and transformed like
// any composite's children.
#pragma once

#include "model/CCompositeElement.h"
#include "draw/DrawStyles.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

class CStringElement : public CCompositeElement {
public:
    // The native record holds the point count in one byte: a string with more points could not
    // be written, so no constructor accepts more.
    static constexpr int MaxPointCount = 255;
    // AddString takes 1 to 50 points.
    static constexpr int MaxAddStringPoints = 50;

    // Empty string for the readers; valid, no points, no children.
    CStringElement();
    // Takes the current attributes and the drawing state's current text style and leader/frame
    // style. With `build` set the children are laid out and the string is valid when the layout
    // succeeds (text, or a leader of at least two points); else it is valid as it stands. A
    // count outside 1 to MaxPointCount (or missing arrays) makes an invalid string with no
    // points and no children.
    CStringElement(int count, const double* xs, const double* ys, std::string_view text, int build);
    // As above with explicit styles (either may be null: the current one of the drawing state is
    // taken).
    CStringElement(int count, const double* xs, const double* ys, std::string_view text, int build,
                   const TextStyle* style, const LeaderFrameStyle* leaderFrame);

    // The point count; the points into xs and ys when both are given, at most `capacity` of them
    // (the count still reports all); the text and the styles. Any out pointer may be null. 1.
    int GetData(int* count, double* xs, double* ys, int capacity, std::string* text,
                TextStyle* style, LeaderFrameStyle* leaderFrame) const;
    int GetPointCount() const { return static_cast<int>(m_xs.size()); }
    const std::string& GetText() const { return m_text; }
    const TextStyle& GetTextStyle() const { return m_textStyle; }
    const LeaderFrameStyle& GetLeaderFrameStyle() const { return m_leaderFrame; }
    // One colour for the text style, the leader's arrow and the frame; the built pieces keep
    // theirs (importers that recolour copies set those too).
    void SetStyleColors(std::uint8_t color) {
        m_textStyle.m_Color = color;
        m_leaderFrame.m_ArrowColor = color;
        m_leaderFrame.m_FrameColor = color;
    }

    // Adjusts the styles with TransformStyle, then maps every point. 1.
    int ApplyTransform(const ElementTransform& transform);
    // The styles seen through a transform: the text angle turns with the text; height, line
    // pitch, arrow size and frame size scale by the stretch across the writing direction, width
    // and pitch by the stretch along it. No mirror handling (the text children's own rule
    // decides that when a string is cloned). 1.
    static int TransformStyle(const ElementTransform& transform, TextStyle& style,
                              LeaderFrameStyle& leaderFrame);

    // ---- Layout (StringLayout.cpp) ----

    // Lays out the children from the string's data (the list must be empty): the text lines as
    // a block at the anchor, the frame with its rules and underlines, the leader and the arrow
    // heads. A fixed frame size scales the string's own text style. 1; 0 when the string has
    // neither text nor a leader (fewer than two points).
    int BuildChildren();
    // Appends the frame children (frame colour, line type and width) for a block of `lineCount`
    // lines, the longest `lmax` long, `ht` high, with corners cx/cy (top-left, bottom-left,
    // bottom-right, top-right), then the underlines. 1.
    int BuildFrame(int lineCount, double lmax, double ht, const double* cx, const double* cy);
    // Appends the leader, cut at the frame outline, and the arrow heads (arrow colour, line type
    // and width). Nothing with fewer than two points. 1.
    int BuildLeader(int lineCount);
    // The closed vertex list (sides + 1 entries) of the triangle (3) or hexagon (6) of apothem
    // `apothem` about (cx, cy), turned with the text; orientation 1 puts the triangle's apex or
    // a hexagon vertex up, 0 down or a flat top. 1; 0 for another side count.
    int MakePolygon(int sides, int orientation, double apothem, double cx, double cy, double* xs,
                    double* ys) const;

    // ---- Element operations ----

    int Draw(int mode, int useTransform, const ElementTransform* transform,
             std::int32_t colorOverride, int lineTypeOverride, int widthOverride) override;
    // Copies the data, transforms the styles and points, clones every child under the same
    // transform (a text child's style then becomes the string's, so the last one wins) and
    // copies the user data. The children are not rebuilt.
    std::unique_ptr<CDrawElement> Clone(const ElementTransform& transform,
                                        double angle) const override;
    // 0, nothing written, for a string without points or one whose record would pass its
    // 16-bit length.
    int Write(ByteWriter& out) const override;
    // 0, cursor unmoved, when the record holds no point, fewer point bytes than its count asks
    // for, or a text without its terminating zero.
    int Read(ByteReader& in) override;
    // Handles: move (0), anchor (1), the eight box handles (2-9) of the text block, and one
    // point handle per leader point (10 + i) except the anchor.
    int GetGrabPoints(GrabSet& set) const override;
    int DrawGrabDrag(const GrabSet& set, int handleIndex, CRubberBand& band) const override;
    // A rebuilt string with the handle moved, keeping this string's group id, tag and user data;
    // null when the rebuilt string is not valid or the index names no handle.
    std::unique_ptr<CDrawElement> MoveGrabPoint(const GrabSet& set, int handleIndex, double x,
                                                double y) const override;

private:
    // The extent of a one-point string at the anchor with this string's text (two spaces when
    // it has none) and styles, its text turned to `angle`: the box of the text block and its
    // frame without the leader. False without points.
    bool AnchorExtent(float angle, double& xmin, double& ymin, double& xmax, double& ymax) const;

    std::vector<double> m_xs;
    std::vector<double> m_ys;
    std::string m_text;
    TextStyle m_textStyle;
    LeaderFrameStyle m_leaderFrame;
};

// The string AddString adds: `count` points (1 to 50) and the text with the current styles,
// laid out. Null when the count is out of range or the string is not valid (neither text nor
// leader).
std::unique_ptr<CStringElement> MakeAddString(std::int16_t count, const double* xs,
                                              const double* ys, std::string_view text);
// The string AddDistributeString adds: one point at (x1, y1), the text turned towards (x2, y2)
// and spread over the distance (the width shrunk with no pitch when the text is too long, else
// the pitch widened so the last character ends at the second point), without a fixed frame.
// The drawing state's styles are unchanged afterwards. Null when the text holds no character or
// the string is not valid.
std::unique_ptr<CStringElement> MakeDistributeString(double x1, double y1, double x2, double y2,
                                                     std::string_view text);
