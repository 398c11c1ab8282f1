// The paint element (type 17): a composite that fills a closed area with one solid colour. Its
// children are the invisible pieces of its boundary (colour 0xFF), generation 0 for the outer
// boundary and one more generation for every area cut out of it later (held in the layer
// byte). It is drawn as the device region of the outer generation less the later ones, and a
// click anywhere in the painted part selects it, however far from its boundary.
#pragma once

#include "model/CCompositeElement.h"

#include "geometry/GeomPrimitives.h"

#include "platform/gdi/Region.h"

#include <cstdint>
#include <memory>
#include <span>
#include <vector>

class CGeomRegion;

class CPaintElement : public CCompositeElement {
public:
    // Sampling of curved boundary pieces for the device region: a circle (or the ellipse a
    // placement makes of it) takes 100 points, an arc 100 / 2 pi points per radian with at least
    // 20 and at most 100.
    static constexpr int CirclePoints = 100;
    static constexpr int MinArcPoints = 20;

    // Empty paint element for the readers and for clones: the current attributes; valid.
    CPaintElement();
    // The area the elements bound, filled with the RGB colour `paintColor` (red in the low
    // byte). Valid only when the list holds an element and the region was built.
    CPaintElement(std::span<const CDrawElement* const> boundary, std::uint32_t paintColor);
    // The area of the polygon; valid only when the polygon makes a region.
    CPaintElement(std::span<const GeomPoint> polygon, std::uint32_t paintColor);

    std::uint32_t GetPaintColor() const { return m_paintColor; }
    void SetPaintColor(std::uint32_t color) { m_paintColor = color; }

    // Appends the region as boundary generation 0. 1.
    int SetBoundary(const CGeomRegion& region);

    // The paint element with the area the elements (or the polygon) bound cut out: a copy with
    // its attributes, colour and user data, and the new area as the next boundary generation.
    // Null for an empty list or polygon, a boundary that closes no region, or an element whose
    // generations are used up.
    static std::unique_ptr<CPaintElement>
    EditFromElements(const CPaintElement& paint, std::span<const CDrawElement* const> elements);
    static std::unique_ptr<CPaintElement> EditFromPolygon(const CPaintElement& paint,
                                                          std::span<const GeomPoint> points);

    // The device polygon region (winding fill) of the boundary pieces of `generation`, chained
    // into one ring, under the transform when the flag is set. 1 when built; 0 when the
    // generation has no piece or a point lies beyond the device's coordinate range.
    int BuildDeviceRegion(int useTransform, const ElementTransform* transform, gdi::Region& region,
                          int generation) const;
    // The world points of that ring, before the device mapping (empty when there is no piece).
    std::vector<GeomPoint> RingPoints(int useTransform, const ElementTransform* transform,
                                      int generation) const;

    // Mode 0 fills with the paint colour (or the override), 1 with the selection colour, 2 with
    // the background colour; mode 3 draws the outline in the paint colour instead of a fill;
    // mode -1 draws nothing. The line-type and width overrides are not used.
    int Draw(int mode, int useTransform, const ElementTransform* transform,
             std::int32_t colorOverride, int lineTypeOverride, int widthOverride) override;
    // A rectangle or polygon that meets the boundary answers as the composite does; otherwise
    // 1 when one of its corners lies in the painted part (inside generation 0 and outside every
    // cut-out area), else 0.
    int IsInsideRect(int useTransform, const ElementTransform* transform, double x1, double y1,
                     double x2, double y2) const override;
    int IsInsidePolygon(int useTransform, const ElementTransform* transform, int count,
                        const double* xs, const double* ys) const override;
    std::unique_ptr<CDrawElement> Clone(const ElementTransform& transform,
                                        double angle) const override;
    // A paint element gives no clip pieces.
    int ClipCopy(int useTransform, const ElementTransform* transform, int side,
                 const GeomPoint* area, ElementList& out) const override;
    int Write(ByteWriter& out) const override;
    int Read(ByteReader& in) override;

private:
    std::unique_ptr<CPaintElement> ClonePaint(const ElementTransform& transform,
                                              double angle) const;
    std::unique_ptr<CPaintElement> CutOut(const CGeomRegion& region) const;
    // The region of generation `generation`, under the transform when the flag is set. False
    // when the generation has no piece, closes no ring or cannot be placed.
    bool GenerationRegion(int useTransform, const ElementTransform* transform, int generation,
                          CGeomRegion& region) const;
    // Whether any of the points lies in the painted part.
    bool AnyPointPainted(int useTransform, const ElementTransform* transform,
                         std::span<const GeomPoint> points) const;
    int DrawOutline(int useTransform, const ElementTransform* transform);

    std::uint32_t m_paintColor = 0;
};
