// The metafile element (type 19): an enhanced metafile, a recorded vector picture, placed in an
// upright rectangle of the drawing. It holds the picture's bytes, plays them into its rectangle
// when drawn and writes them inside its record; a mirrored or half-turned copy holds its first
// corner above or right of its second and plays the picture mirrored.
#pragma once

#include "model/CDrawElement.h"

#include "geometry/GeomPrimitives.h"
#include "geometry/GeomTolerance.h"

#include <cstdint>
#include <span>
#include <string>
#include <vector>

class CMetafileElement : public CDrawElement {
public:
    // The narrowest width and height a stretched rectangle may have.
    static constexpr double MinFrameSize = GeomPointTolerance;

    // Empty element for the readers: valid, no picture.
    CMetafileElement();
    // The current attributes; the corners sorted (C1 the smaller x and y); the picture read
    // from the file, which must be an enhanced metafile with every record length in order.
    // With stretch 0 the rectangle is fitted to the picture's proportions (C1 stays). Valid
    // when the file holds such a picture.
    CMetafileElement(int stretch, double x1, double y1, double x2, double y2,
                     const std::string& fileName);
    // Sorted corners and a copy of `count` bytes; valid when count > 0.
    CMetafileElement(double x1, double y1, double x2, double y2, std::int32_t count,
                     const std::uint8_t* bytes);

    // The corners as held; 1.
    int GetData(GeomPoint& c1, GeomPoint& c2) const;
    // The corners, mapped by the transform when the flag is set; 1.
    int GetShape(int useTransform, const ElementTransform* transform, GeomPoint& c1,
                 GeomPoint& c2) const;
    // Replaces both corners by their images (not sorted again).
    int ApplyTransform(const ElementTransform& transform);
    // The held picture bytes (empty when none).
    std::span<const std::uint8_t> GetBytes() const { return m_bytes; }

    int Draw(int mode, int useTransform, const ElementTransform* transform,
             std::int32_t colorOverride, int lineTypeOverride, int widthOverride) override;
    // The box of the mapped corners, sorted whatever way the corners lie; 1.
    int GetExtent(int useTransform, const ElementTransform* transform, double& xmin, double& ymin,
                  double& xmax, double& ymax) const override;
    int IsInsideRect(int useTransform, const ElementTransform* transform, double x1, double y1,
                     double x2, double y2) const override;
    int IsInsidePolygon(int useTransform, const ElementTransform* transform, int count,
                        const double* xs, const double* ys) const override;
    // Keeps the corners as they lie before mapping them, so a mirrored picture stays mirrored
    // when it is copied or moved.
    std::unique_ptr<CDrawElement> Clone(const ElementTransform& transform,
                                        double angle) const override;
    int Write(ByteWriter& out) const override;
    int Read(ByteReader& in) override;
    int GetGrabPoints(GrabSet& set) const override;
    int DrawGrabDrag(const GrabSet& set, int handleIndex, CRubberBand& band) const override;
    std::unique_ptr<CDrawElement> MoveGrabPoint(const GrabSet& set, int handleIndex, double x,
                                                double y) const override;

private:
    void SetSortedCorners(double x1, double y1, double x2, double y2);
    // Fits the rectangle to the proportions of the picture's bounds.
    void FitToPicture();

    GeomPoint m_c1;
    GeomPoint m_c2;
    std::vector<std::uint8_t> m_bytes;
};
