// The text element (type 10): one CP932 string placed at a base point with its own copy of a
// text style. Room names, quantities and legends of a plan are texts, as are the text children
// of annotation strings and dimensions.
//
// Everything the element does on the screen, in selection and in grab editing rests on its
// frame: four corners computed from the style and the string (GetFrame). The glyph-outline
// conversion that turns a text into polylines (ToOutlines, OutlineGlyph) lives in
// TextOutline.cpp.
#pragma once

#include "model/CDrawElement.h"
#include "draw/DrawStyles.h"

#include <string>
#include <string_view>

class CTextElement : public CDrawElement {
public:
    // Empty text for the readers; valid. Style and point are filled by Read.
    CTextElement();
    // Takes the current attributes for the header; the style is copied from `style` (the
    // default style when null), not from the drawing state. Always valid, the empty string
    // included.
    CTextElement(double x, double y, const TextStyle* style, std::string_view text);

    // Copies of the stored values; any out pointer may be null. 1.
    int GetData(double* x, double* y, TextStyle* style, std::string* text) const;
    // As GetData; with the flag set the base point is mapped and the style adjusted by
    // TransformStyle. 1.
    int GetShape(int useTransform, const ElementTransform* transform, double* x, double* y,
                 TextStyle* style, std::string* text) const;
    // The frame: top-left, bottom-left, bottom-right, top-right of the unrotated box, turned
    // by the style angle about the base point, then mapped when the flag is set. 1.
    int GetFrame(int useTransform, const ElementTransform* transform, GeomPoint* corners) const;
    // The frame rule on given values (the annotation string lays out its texts with it).
    static void FrameOf(double x, double y, const TextStyle& style, std::string_view text,
                        GeomPoint* corners);
    // Maps the base point and adjusts the style. 1.
    int ApplyTransform(const ElementTransform& transform);
    // The style seen through a transform: sizes along and across the writing direction scaled
    // by the transform's stretch in those directions (shear measured away), the angle turned
    // with the text, and a mirror answered by a half turn and the opposite anchor column (row
    // in vertical writing), so glyphs are never drawn mirrored. 1.
    static int TransformStyle(const ElementTransform& transform, TextStyle& style);

    // Appends the polylines of the glyph outlines of the whole text (current attributes) to
    // `out`, in the drawing state's target device context. 1 when at least one polyline was
    // made; 0 when nothing came of it (no target, no outline font, a text without visible
    // characters or of no height), so that a decomposition leaves such a text alone and says
    // so.
    int ToOutlines(ElementList& out) const;
    // Appends one polyline per contour of character `code` (a byte, or lead byte * 256 + trail
    // byte) of the font selected in the target device context, its points slanted by `slant`
    // (radians; horizontal writing only) and placed by `placement`. 1 when every contour
    // record was read (a character without outline appends nothing); 0 when the device gives
    // no outlines or a record is not a contour or is cut short.
    int OutlineGlyph(int vertical, double slant, std::uint32_t code,
                     const ElementTransform& placement, ElementList& out) const;

    const TextStyle& GetStyle() const { return m_style; }
    // The colour the text is drawn in (its style's), for importers that recolour copies.
    void SetStyleColor(std::uint8_t color) { m_style.m_Color = color; }
    const std::string& GetText() const { return m_text; }

    // A text's anchor code outside 0 to 8 is taken as 0 (bottom left), so the frame, the
    // drawing and the outlines always agree on a defined place; the stored code is kept.
    static int EffectivePosition(int code) { return code >= 0 && code <= 8 ? code : 0; }

    int Draw(int mode, int useTransform, const ElementTransform* transform,
             std::int32_t colorOverride, int lineTypeOverride, int widthOverride) override;
    int GetExtent(int useTransform, const ElementTransform* transform, double& xmin, double& ymin,
                  double& xmax, double& ymax) const override;
    int IsInsideRect(int useTransform, const ElementTransform* transform, double x1, double y1,
                     double x2, double y2) const override;
    int IsInsidePolygon(int useTransform, const ElementTransform* transform, int count,
                        const double* xs, const double* ys) const override;
    std::unique_ptr<CDrawElement> Clone(const ElementTransform& transform,
                                        double angle) const override;
    int ClipCopy(int useTransform, const ElementTransform* transform, int side,
                 const GeomPoint* area, ElementList& out) const override;
    // 0, nothing written, when the record would pass its 16-bit length (a text of 65,407
    // bytes or more).
    int Write(ByteWriter& out) const override;
    int Read(ByteReader& in) override;
    int GetGrabPoints(GrabSet& set) const override;
    int DrawGrabDrag(const GrabSet& set, int handleIndex, CRubberBand& band) const override;
    std::unique_ptr<CDrawElement> MoveGrabPoint(const GrabSet& set, int handleIndex, double x,
                                                double y) const override;

private:
    // The outline of the frame in mode 0-2 after a refused string, or as XOR feedback (mode -3
    // leaves out the bottom edge).
    void DrawFrameOutline(int mode, gdi::ColorRef color, const GeomPoint* corners) const;

    TextStyle m_style;
    std::string m_text;
    double m_x = 0.0;
    double m_y = 0.0;
};
