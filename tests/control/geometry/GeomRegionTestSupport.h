// Builders for the closed-region tests: segment records and regions made from them.
#pragma once

#include <memory>
#include <vector>

#include "geometry/CGeomRegion.h"

namespace region_test {

inline constexpr double Pi = 3.141592653589793;

inline GeomRegionSegment Line(double x1, double y1, double x2, double y2) {
    GeomRegionSegment segment{};
    segment.kind = GeomRegionSegment::Line;
    segment.line = GeomRegionLine{{x1, y1, x2, y2}, 0};
    return segment;
}

inline GeomRegionSegment Arc(double cx, double cy, double r, double start, double end,
                             int reversed = 0) {
    GeomRegionSegment segment{};
    segment.kind = GeomRegionSegment::Arc;
    segment.arc = GeomRegionArc{{cx, cy, r, start, end}, reversed};
    return segment;
}

inline GeomRegionSegment Circle(double cx, double cy, double r) {
    GeomRegionSegment segment{};
    segment.kind = GeomRegionSegment::Circle;
    segment.circle = GeomCircleData{cx, cy, r};
    return segment;
}

// A region of the given records with fresh chain flags.
inline std::unique_ptr<CGeomRegion> Ring(std::vector<GeomRegionSegment> segments) {
    auto region = std::make_unique<CGeomRegion>(static_cast<int>(segments.size()), segments.data());
    region->UpdateChainFlags();
    return region;
}

inline std::unique_ptr<CGeomRegion> Polygon(const std::vector<GeomPoint>& points) {
    auto region = std::make_unique<CGeomRegion>();
    if (!region->SetPolygon(static_cast<int>(points.size()), points.data()))
        return nullptr;
    return region;
}

inline std::vector<GeomPoint> Rect(double left, double bottom, double right, double top) {
    return {{left, bottom}, {right, bottom}, {right, top}, {left, top}};
}

// The half disc of radius r about the origin: the upper arc counter-clockwise, then the
// diameter back from (-r, 0) to (r, 0).
inline std::unique_ptr<CGeomRegion> HalfDisc(double r) {
    return Ring({Arc(0, 0, r, 0, Pi), Line(-r, 0, r, 0)});
}

struct Extent {
    double left;
    double bottom;
    double right;
    double top;
};

inline Extent ExtentOf(const CGeomRegion& region) {
    Extent e{};
    region.GetExtent(&e.left, &e.bottom, &e.right, &e.top);
    return e;
}

} // namespace region_test
