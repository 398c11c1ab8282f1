// The hatch element (type 15): a composite that fills a closed area with a pattern. Its children
// are the pieces of the area's boundary, kept invisible (colour 0xFF) with their boundary
// generation in the layer byte, and the visible fill: pattern lines, or clipped copies of a
// part's lines, circles and arcs. Every takeoff figure of the estimator's drawing is a hatch,
// and its takeoff data lives in the hatch's user-data record, so every copy and every edit of a
// hatch carries that record along.
//
// Also here: the pieces shared with the paint element (the boundary pieces of one generation,
// the region they form, the check of a composite record's child count).
#pragma once

#include "model/CCompositeElement.h"
#include "model/HatchPattern.h"

#include "geometry/GeomPrimitives.h"

#include <cstdint>
#include <memory>
#include <span>
#include <vector>

class CGeomRegion;

// Boundary generations: 0 the outer boundary, 1, 2, ... the areas cut out by edits, held in the
// layer byte of the boundary pieces.
inline constexpr int MaxBoundaryGeneration = 255;

// The invisible boundary children (colour 0xFF) of generation `generation`, in child order.
std::vector<const CDrawElement*> BoundaryPieces(const CCompositeElement& composite, int generation);
// The highest generation among the boundary children; -1 when there is none.
int HighestBoundaryGeneration(const CCompositeElement& composite);
// Builds `region` from the elements in order. False for an empty list or elements that close
// no ring.
bool BuildElementRegion(std::span<const CDrawElement* const> elements, CGeomRegion& region);
// Builds `region` from the polygon. False for fewer than 3 points or a ring that vanishes.
bool BuildPolygonRegion(std::span<const GeomPoint> points, CGeomRegion& region);
// Whether `count`, the child count in the composite record at the cursor of `in`, can be true:
// not negative, and no more records than the bytes after the composite's own record could hold
// (each child record takes at least a record header). A count beyond that would swallow the
// records that follow the composite in the stream as its children.
bool CompositeChildCountFits(const ByteReader& in, std::int32_t count);

class CHatchElement : public CCompositeElement {
public:
    // Empty hatch for the readers, edits and clones: the current attributes; valid.
    CHatchElement();
    // The given line families (of a pattern file, or of the exchange-file readers) over the
    // area the elements bound, laid from `base` with the current hatch angle. Valid only when
    // the list holds an element, the region was built and at least one fill line was made.
    CHatchElement(std::span<const CDrawElement* const> boundary,
                  std::span<const HatchLineFamily> families, GeomPoint base);
    // The line families over the polygon. Valid only when the polygon makes a region and a line
    // was made.
    CHatchElement(std::span<const GeomPoint> polygon, std::span<const HatchLineFamily> families,
                  GeomPoint base);
    // Copies of the part pieces (lines, circles, arcs in part coordinates) on the grid of
    // `params` about `base`, over the area the elements bound. Valid when the list holds an
    // element and the region was built; an empty fill is valid.
    CHatchElement(std::span<const CDrawElement* const> boundary, const ElementList& partPieces,
                  const HatchPartParams& params, GeomPoint base);
    // The part filling over the polygon; valid when the polygon makes a region.
    CHatchElement(std::span<const GeomPoint> polygon, const ElementList& partPieces,
                  const HatchPartParams& params, GeomPoint base);

    // The pattern generators (see HatchPattern.h), as the hatch offers them.
    static int GenerateLines(CCompositeElement& hatch, std::span<const HatchLineFamily> families,
                             const CGeomRegion& region, GeomPoint base);
    static int GenerateParts(CCompositeElement& hatch, const ElementList& partPieces,
                             const HatchPartParams& params, const CGeomRegion& region,
                             GeomPoint base);
    // Appends the region's segments as invisible boundary pieces of `generation`. 1.
    static int AddBoundary(CCompositeElement& composite, const CGeomRegion& region, int generation);

    // The hatch with the area the elements (or the polygon) bound cut out: a new hatch with the
    // old one's attributes, group, tag and user data, its boundary pieces, its fill clipped to
    // the outside of the new area (lines as lines; the circles and arcs of a part filling as
    // arcs), and the new area's boundary as the next generation. The fill is not generated
    // again. Null for an empty list or polygon, a boundary that closes no region, or a hatch
    // whose generations are used up.
    static std::unique_ptr<CHatchElement>
    EditFromElements(const CHatchElement& hatch, std::span<const CDrawElement* const> elements);
    static std::unique_ptr<CHatchElement> EditFromPolygon(const CHatchElement& hatch,
                                                          std::span<const GeomPoint> points);

    // The plotter strokes of the fill (see HatchStrokes.h).
    int IsConnectorClear(double x1, double y1, double x2, double y2) const;
    int MakeStrokes(ElementList& out, double limit, int startCorner) const;

    // Nothing while drawing is locked, without a drawing context, for a hidden hatch without a
    // colour override, or on an invisible layer while the layer test is on; else the children.
    // The boundary pieces never draw.
    int Draw(int mode, int useTransform, const ElementTransform* transform,
             std::int32_t colorOverride, int lineTypeOverride, int widthOverride) override;
    // Every child under the transform; the fill is carried over, not generated again.
    std::unique_ptr<CDrawElement> Clone(const ElementTransform& transform,
                                        double angle) const override;
    int Write(ByteWriter& out) const override;
    int Read(ByteReader& in) override;

private:
    // The fill generated over a region built by the constructor; the hatch is invalid and holds
    // no child when the region or the fill failed.
    void FillWithLines(bool regionBuilt, const CGeomRegion& region,
                       std::span<const HatchLineFamily> families, GeomPoint base);
    void FillWithParts(bool regionBuilt, const CGeomRegion& region, const ElementList& pieces,
                       const HatchPartParams& params, GeomPoint base);
    void MarkInvalid();
    std::unique_ptr<CHatchElement> CutOut(const CGeomRegion& region) const;
};
