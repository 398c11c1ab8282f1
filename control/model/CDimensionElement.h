// The dimension element (type 9): a composite whose children (dimension line or arc, extension
// lines, leaders, arrow heads and value texts) are generated once, when it is constructed, from
// a few defining inputs: the kind, the measured base points, the definition points that place
// the dimension line, the display points that place the text, the text and a private copy of
// the dimension style. The inputs are kept beside the children so that the dimension can be
// stored, transformed and rebuilt from a handle edit.
//
// Kinds: 0 horizontal, 1 vertical and 2 aligned length, 3 radius, 4 diameter, 5 radius with a
// jogged leader, 6 angle, 7 chamfer. The builders of every kind and the arrow heads live in
// DimensionGeometry.cpp, the value-text operations in DimensionText.cpp and the grab handles
// with their editing in DimensionGrab.cpp.
#pragma once

#include "model/CCompositeElement.h"
#include "draw/DrawStyles.h"

#include "geometry/GeomPrimitives.h"

#include <cstdint>
#include <string>
#include <string_view>

class CDimensionElement : public CCompositeElement {
public:
    // Slots of definition and display points.
    static constexpr int MaxPoints = 4;
    // Larger point counts cannot be stored in their one-byte record fields and are refused.
    static constexpr int MaxCountArgument = 255;
    // Record bytes besides the text: header, child count, style, points, counts, kind and the
    // text's NUL. The record length word limits the text to what is left of 65,535 bytes.
    static constexpr std::size_t FixedRecordBytes = 423;

    enum Kind : std::int32_t {
        KindHorizontal = 0,
        KindVertical = 1,
        KindAligned = 2,
        KindRadius = 3,
        KindDiameter = 4,
        KindJoggedRadius = 5,
        KindAngle = 6,
        KindChamfer = 7,
    };

    // Text placement of the length kinds: decided by the text's position, or taken as lying
    // between the extension lines, or outside them (the dimension line is extended to it).
    static constexpr std::int16_t TextPlacementAuto = 0;
    static constexpr std::int16_t TextPlacementInside = 1;
    static constexpr std::int16_t TextPlacementOutside = 2;

    // Empty dimension for the readers: valid, no children, empty text.
    CDimensionElement();
    // Takes the drawing state's dimension style and current attributes, stores the inputs (the
    // eight base-point doubles x1, y1 ... x4, y4; the first defCount definition points and
    // dspCount display points from their x and y arrays, each count cut to MaxPoints) and,
    // when `build` is non-zero, builds the children; valid only when the build succeeded. A
    // count above MaxCountArgument, or a text too long for the record, refuses the dimension:
    // nothing is built and it stays not valid. A negative count is taken as 0.
    CDimensionElement(int kind, const double* basePoints, int defCount, const double* defX,
                      const double* defY, int dspCount, const double* dspX, const double* dspY,
                      std::string text, int build, std::int16_t textPlacement);

    // Copies each requested item; a null output is skipped, the point arrays only when both
    // of a pair are given (the first count points). Base points are not returned. 1.
    int GetData(int* kind, int* defCount, double* defX, double* defY, int* dspCount, double* dspX,
                double* dspY, DimensionStyle* style) const;
    // The eight base-point doubles x1, y1 ... x4, y4. 1.
    int GetBasePoints(double* points) const;
    int GetKind() const { return m_kind; }
    const std::string& GetText() const { return m_text; }
    const DimensionStyle& GetStyle() const { return m_style; }
    std::int16_t GetTextPlacement() const { return m_textPlacement; }
    // 1 after the dimension offered its own handles, 0 after the composite's box handles.
    std::int32_t GetGrabLayout() const { return m_grabLayout; }
    void SetGrabLayout(std::int32_t layout) const { m_grabLayout = layout; }

    // Builds the children by kind. 1 when the kind's builder ran and succeeded; 0 for a kind
    // outside 0 to 7 or a definition count the kind does not accept (nothing built then).
    int BuildChildren();
    // Multiplies the style's seven sizes (text height, width, pitch and gap, arrow size,
    // extension-line gap and overshoot) by the transform's x scale. 1.
    static int ScaleStyle(const ElementTransform& transform, DimensionStyle& style);

    // P moved along the line A-B by tan(angle) times its distance from the line, towards the
    // side given by the sign of the cross product; P itself for a line shorter than
    // GeomEpsilon or an angle within 0.01 of a quarter or three quarters of a turn. 1.
    static int ObliqueShift(GeomPoint a, GeomPoint b, double angle, GeomPoint p, GeomPoint* out);
    // Appends the arrow-head children of the style's arrow type at the first n (1 or 2) tips,
    // aimed along tip1 -> tip2 so that with two tips both heads open towards each other; the
    // style's arrow colour, line type and width are current while they are made. Nothing for
    // n below 1.
    void AddArrowHeads(int n, GeomPoint tip1, GeomPoint tip2);
    // The length along the dimension line that the arrow heads need when fitted: 0 for arrow
    // types 0 and 1, half the arrow size for the dot, the arrow size otherwise.
    double ArrowLength() const;

    // ---- Value text (DimensionText.cpp) ----

    // The number text of the value measured between p and q for the element's kind.
    void FormatValue(GeomPoint p, GeomPoint q, std::string& out) const;
    // The length of the text block along its direction in world units; with extras the
    // tolerance texts and a separate after-text are counted too.
    double GetTextLength(int withExtras) const;
    // Appends the text children at the first point (for n of 3 or more, after a leader
    // through the points; the last point is moved to the shoulder's end). 1; 0, nothing
    // appended, without a point.
    int AddValueTexts(int n, double* xs, double* ys, double angle);
    // A text that is not empty and begins with a TAB byte.
    static bool IsTabLed(std::string_view text);
    // The text without its leading TAB, or unchanged.
    static std::string StripTab(std::string_view text);

    // ---- Grab handles (DimensionGrab.cpp) ----

    // The dimension's own handles (the move handle first, the text handle last when there is
    // a text) for kinds 0 to 7, the composite's box handles for any other kind; the grab
    // layout records which. 1; 0 when the box handles find no extent.
    int GetGrabPoints(GrabSet& set) const override;
    // Pushes the rubber figure of the dragged handle (owner 1). 1 when one was pushed; 0 for a
    // handle index outside the set or the handles, and for the move handle.
    int DrawGrabDrag(const GrabSet& set, int handleIndex, CRubberBand& band) const override;
    // A new dimension built from the inputs as edited by the drop of the handle at (x, y), with
    // this one's attributes, group, tag and a copy of its user data; null when the handle
    // index is outside the set or the handles, without a drawing state, or when the edited
    // dimension cannot be built. The move handle and the box handles give a moved or
    // stretched copy.
    std::unique_ptr<CDrawElement> MoveGrabPoint(const GrabSet& set, int handleIndex, double x,
                                                double y) const override;

    std::unique_ptr<CDrawElement> Clone(const ElementTransform& transform,
                                        double angle) const override;
    // 0, nothing written, when the record would pass its 16-bit length or writing failed.
    int Write(ByteWriter& out) const override;
    int Read(ByteReader& in) override;

private:
    // The builders of the kinds; each returns 1 when it built the children.
    int BuildLinear();
    int BuildRadial();
    int BuildAngular();
    int BuildChamfer();
    // Fills an empty text: before-text, the kind's mark, the value between p and q, and an
    // after-text that is not TAB-led.
    void FillText(GeomPoint p, GeomPoint q);
    GeomPoint BasePoint(int index) const { return {m_base[2 * index], m_base[2 * index + 1]}; }
    GeomPoint DefPoint(int index) const { return {m_defX[index], m_defY[index]}; }
    GeomPoint DspPoint(int index) const { return {m_dspX[index], m_dspY[index]}; }

    double m_base[2 * MaxPoints] = {};
    std::int32_t m_defCount = 0;
    double m_defX[MaxPoints] = {};
    double m_defY[MaxPoints] = {};
    std::int32_t m_dspCount = 0;
    double m_dspX[MaxPoints] = {};
    double m_dspY[MaxPoints] = {};
    std::int32_t m_kind = 0;
    DimensionStyle m_style;
    std::string m_text;
    // Set while the handles are offered, read while one of them is dragged; never stored.
    mutable std::int32_t m_grabLayout = 0;
    // Lives only in memory: 0 after reading.
    std::int16_t m_textPlacement = TextPlacementAuto;
};
