// The drawing database's point queries: snapping a position to the nearest characteristic or
// crossing point of the elements near it, the nearest crossing alone, the foot of the
// perpendicular onto one element, and the two requests that treat a chain of elements as a
// closed boundary, the offset copy and the point-in-boundary test.
//
// Which elements take part, in which order, and how a winner is chosen on equal distances is
// fixed here; the geometry is the kernel's and the element intersection dispatch's, so that
// snapping meets parts, placements and every curve kind exactly as the other callers do.
#include "model/CDrawDatabase.h"
#include "model/FiniteExtent.h"

#include "geometry/GeomTolerance.h"

#include "model/CArcElement.h"
#include "model/CCircleElement.h"
#include "model/CCompositeElement.h"
#include "model/CDrawElement.h"
#include "model/CLineElement.h"
#include "model/CPolylineElement.h"
#include "model/GeomIntersectElements.h"
#include "model/LiveElements.h"
#include "draw/CDrawSettings.h"
#include "draw/DrawPrimitives.h"

#include "geometry/CGeomRegion.h"
#include "geometry/GeomPrimitives.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <memory>
#include <vector>

namespace {

// Room for the crossings of one pair of elements, per list.
constexpr int PairCrossingRoom = 50;

// Dimensions, annotation strings and hatches are met through their children.
const CCompositeElement* ExpandedComposite(const CDrawElement& element) {
    const std::uint8_t type = element.GetType();
    if (type != ElementType::Dimension && type != ElementType::String && type != ElementType::Hatch)
        return nullptr;
    return dynamic_cast<const CCompositeElement*>(&element);
}

std::vector<const CDrawElement*> ChildrenOf(const CCompositeElement& composite) {
    std::vector<const CDrawElement*> children;
    for (int i = 0; i < composite.GetChildCount(); ++i) {
        CDrawElement* child = nullptr;
        if (composite.GetChild(i, &child) >= 0 && child != nullptr)
            children.push_back(child);
    }
    return children;
}

// The element itself, or the children of a composite met through them.
std::vector<const CDrawElement*> Expanded(const CDrawElement& element) {
    if (const CCompositeElement* composite = ExpandedComposite(element))
        return ChildrenOf(*composite);
    return {&element};
}

// The square of the pick aperture centred on a point: x min, y min, x max, y max.
using SearchBox = std::array<double, 4>;

// The foot of p on a line, circle, arc or polyline: 0 on it, 1 on its extension, -1 none.
int FootOnSimpleElement(const CDrawElement& element, GeomPoint p, GeomPoint* foot) {
    if (const auto* line = dynamic_cast<const CLineElement*>(&element)) {
        GeomPoint a{}, b{};
        line->GetData(a.x, a.y, b.x, b.y);
        return GeomPerpendicularFoot(a, b, p, foot);
    }
    if (const auto* circle = dynamic_cast<const CCircleElement*>(&element)) {
        GeomPoint centre{};
        double radius = 0.0;
        circle->GetData(centre.x, centre.y, radius);
        return GeomNearestOnArc(centre, radius, 0.0, GeomTwoPi, p, foot) == -1 ? -1 : 0;
    }
    if (const auto* arc = dynamic_cast<const CArcElement*>(&element)) {
        GeomPoint centre{};
        double radius = 0.0, start = 0.0, end = 0.0;
        arc->GetData(centre.x, centre.y, radius, start, end);
        return GeomNearestOnArc(centre, radius, start, end, p, foot);
    }
    if (const auto* polyline = dynamic_cast<const CPolylineElement*>(&element)) {
        int count = polyline->GetPointCount();
        std::vector<double> xs(static_cast<size_t>(std::max(count, 0)));
        std::vector<double> ys(xs.size());
        polyline->GetData(count, xs.data(), ys.data());
        return GeomNearestOnPolyline(static_cast<int>(xs.size()), xs.data(), ys.data(), p, foot);
    }
    return -1;
}

// The foot on the children of a dimension or annotation string: the nearest foot on a child
// wins over every foot on an extension; an earlier foot stays on equal distances.
int FootOnChildren(const CCompositeElement& composite, GeomPoint p, GeomPoint* foot) {
    bool haveOn = false, haveBeyond = false;
    GeomPoint on{}, beyond{};
    double onDistance = 0.0, beyondDistance = 0.0;
    for (const CDrawElement* child : ChildrenOf(composite)) {
        GeomPoint f{};
        const int code = FootOnSimpleElement(*child, p, &f);
        const double d = GeomDistance2P(p, f);
        if (code == 0 && (!haveOn || d < onDistance)) {
            haveOn = true;
            on = f;
            onDistance = d;
        } else if (code == 1 && (!haveBeyond || d < beyondDistance)) {
            haveBeyond = true;
            beyond = f;
            beyondDistance = d;
        }
    }
    if (haveOn) {
        *foot = on;
        return 0;
    }
    if (haveBeyond) {
        *foot = beyond;
        return 1;
    }
    return -1;
}

// Keeps the nearest point considered; the first of equal distances stays.
struct NearestPoint {
    GeomPoint target{};
    bool found = false;
    GeomPoint best{};
    double distance = 0.0;

    void Consider(GeomPoint q) {
        const double d = GeomDistance2P(target, q);
        if (!found || d < distance) {
            found = true;
            best = q;
            distance = d;
        }
    }
};

// Offers the crossings the dispatch finds between two elements: the real ones first, then,
// when asked for, those on extensions.
void ConsiderCrossings(const CDrawElement& a, const CDrawElement& b, bool withVirtual,
                       NearestPoint& nearest) {
    double realXs[PairCrossingRoom], realYs[PairCrossingRoom];
    double virtualXs[PairCrossingRoom], virtualYs[PairCrossingRoom];
    int realCount = 0, virtualCount = 0;
    GeomIntersectElements(&a, 0, nullptr, &b, 0, nullptr, &realCount, PairCrossingRoom, realXs,
                          realYs, &virtualCount, withVirtual ? PairCrossingRoom : 0, virtualXs,
                          virtualYs);
    for (int k = 0; k < realCount; ++k)
        nearest.Consider({realXs[k], realYs[k]});
    for (int k = 0; k < virtualCount; ++k)
        nearest.Consider({virtualXs[k], virtualYs[k]});
}

// The snap point an element offers on its own near p within the box: its characteristic point,
// or for a composite or part the crossing of its parts nearest to p.
bool OwnSnapPoint(const CDrawElement& element, GeomPoint p, const SearchBox& box, GeomPoint* out) {
    return GeomNearestCrossPoint(&element, p.x, p.y, box.data(), &out->x, &out->y) != 0;
}

// The square of the pick aperture centred on (x, y).
SearchBox BoxAround(double x, double y) {
    const CDrawSettings* settings = CurrentDrawSettings;
    const double half = settings ? DeviceToWorldLength(settings->m_SelectAreaSize) / 2.0 : 0.0;
    return {x - half, y - half, x + half, y + half};
}

// The elements touching the box in index order.
std::vector<const CDrawElement*> NearElements(const CDrawDatabase& db, const SearchBox& box) {
    std::vector<const CDrawElement*> near;
    const CDrawSettings* settings = CurrentDrawSettings;
    for (std::int32_t i = 0; i < db.GetCount(); ++i) {
        const ElementIndex index{i};
        const CDrawElement* element = db.GetElementAt(index);
        if (element == nullptr || db.IsDeletedIndex(index) || element->IsHidden() ||
            element->GetType() == ElementType::Bitmap)
            continue;
        if (settings && !settings->IsLayerVisible(element->GetLayer()))
            continue;
        if (element->IsInsideRect(0, nullptr, box[0], box[1], box[2], box[3]) > 0)
            near.push_back(element);
    }
    return near;
}

std::unique_ptr<CGeomRegion> BoundaryOf(const CDrawDatabase& db,
                                        std::span<const std::int32_t> numbers) {
    std::vector<const CDrawElement*> elements;
    if (!GatherLiveElements(db, numbers, elements))
        return nullptr;
    auto region = std::make_unique<CGeomRegion>();
    if (!region->SetElements(static_cast<int>(elements.size()), elements.data()))
        return nullptr;
    return region;
}

void TakeSegmentAttributes(CDrawElement& element, const GeomRegionSegment& segment) {
    element.SetColor(segment.colour);
    element.SetLineType(segment.lineType);
    element.SetLineWidth(segment.width);
    element.SetLayer(segment.layer);
    element.SetGroupId(segment.groupId);
    element.SetTag(segment.tag);
    element.SetLineFactor(segment.lineFactor);
}

// Line ends in the ring's direction of travel.
void RingEnds(const GeomRegionSegment& segment, GeomPoint* start, GeomPoint* end) {
    const GeomSegmentData& d = segment.line.data;
    *start = {d.x1, d.y1};
    *end = {d.x2, d.y2};
    if (segment.chainFlag == 1)
        std::swap(*start, *end);
}

// The elements of one loop: runs of lines from one polyline or curve rejoin into a polyline;
// other lines, circles and arcs become elements of their own kind.
std::vector<std::unique_ptr<CDrawElement>> LoopElements(const CGeomRegion& loop) {
    std::vector<std::unique_ptr<CDrawElement>> out;
    const int count = loop.GetSegmentCount();
    for (int i = 0; i < count;) {
        const GeomRegionSegment& segment = loop.GetSegment(i);
        std::unique_ptr<CDrawElement> element;
        int next = i + 1;
        if (segment.kind == GeomRegionSegment::Line && segment.line.sourceId != 0) {
            GeomPoint start{}, end{};
            RingEnds(segment, &start, &end);
            std::vector<double> xs{start.x, end.x}, ys{start.y, end.y};
            while (next < count && loop.GetSegment(next).kind == GeomRegionSegment::Line &&
                   loop.GetSegment(next).line.sourceId == segment.line.sourceId) {
                RingEnds(loop.GetSegment(next), &start, &end);
                xs.push_back(end.x);
                ys.push_back(end.y);
                ++next;
            }
            element = std::make_unique<CPolylineElement>(static_cast<int>(xs.size()), xs.data(),
                                                         ys.data());
        } else if (segment.kind == GeomRegionSegment::Line) {
            const GeomSegmentData& d = segment.line.data;
            element = std::make_unique<CLineElement>(d.x1, d.y1, d.x2, d.y2);
        } else if (segment.kind == GeomRegionSegment::Circle) {
            element = std::make_unique<CCircleElement>(segment.circle.cx, segment.circle.cy,
                                                       segment.circle.radius);
        } else if (segment.kind == GeomRegionSegment::Arc) {
            const GeomArcData& a = segment.arc.data;
            element = std::make_unique<CArcElement>(a.cx, a.cy, a.radius, a.start, a.end);
        }
        if (element && element->IsValid()) {
            TakeSegmentAttributes(*element, segment);
            out.push_back(std::move(element));
        }
        i = next;
    }
    return out;
}

using RegionList = std::vector<std::unique_ptr<CGeomRegion>>;

// The loops an offset of a boundary that does not cross itself produces. False when a
// self-crossing result cannot be taken apart.
bool OffsetSimpleBoundary(const CGeomRegion& boundary, double distance, RegionList* produced) {
    const int orientation = boundary.IsClockwise();
    std::unique_ptr<CGeomRegion> offset = boundary.Offset(distance);
    if (!offset)
        return true;
    if (!offset->IsSelfIntersecting()) {
        if (distance >= 0.0 ||
            (boundary.ContainsRegion(*offset) && offset->IsClockwise() == orientation))
            produced->push_back(std::move(offset));
        return true;
    }
    RegionList loops;
    if (!offset->SplitLoops(&loops))
        return false;
    for (std::unique_ptr<CGeomRegion>& loop : loops)
        if (distance >= 0.0 ||
            (boundary.ContainsRegion(*loop) && loop->IsClockwise() == orientation))
            produced->push_back(std::move(loop));
    return true;
}

// The loops an offset of a self-crossing boundary produces: outward, its outer contour moved
// out; otherwise each of its loops moved on its own. False when it cannot be taken apart.
bool OffsetCrossingBoundary(const CGeomRegion& boundary, double distance, RegionList* produced) {
    if (distance > GeomEpsilon) {
        std::unique_ptr<CGeomRegion> outer = boundary.OuterContour();
        if (!outer)
            return false;
        if (std::unique_ptr<CGeomRegion> offset = outer->Offset(distance))
            produced->push_back(std::move(offset));
        return true;
    }
    RegionList loops;
    if (!boundary.SplitLoops(&loops))
        return false;
    for (const std::unique_ptr<CGeomRegion>& loop : loops) {
        const int orientation = loop->IsClockwise();
        std::unique_ptr<CGeomRegion> offset = loop->Offset(distance);
        if (!offset)
            continue;
        if (std::fabs(distance) > GeomEpsilon && !loop->ContainsRegion(*offset))
            continue;
        if (offset->IsSelfIntersecting()) {
            RegionList parts;
            if (offset->SplitLoops(&parts))
                for (std::unique_ptr<CGeomRegion>& part : parts)
                    produced->push_back(std::move(part));
        } else if (offset->IsClockwise() == orientation) {
            produced->push_back(std::move(offset));
        }
    }
    return true;
}

} // namespace

int CDrawDatabase::SnapPoint(int intersections, double x, double y, double* outX,
                             double* outY) const {
    const GeomPoint p{x, y};
    const SearchBox box = BoxAround(x, y);
    const std::vector<const CDrawElement*> near = NearElements(*this, box);
    if (near.empty()) {
        *outX = x;
        *outY = y;
        return 1;
    }
    GeomPoint snapped{};
    if (near.size() == 1) {
        if (!OwnSnapPoint(*near[0], p, box, &snapped))
            return 0;
        *outX = snapped.x;
        *outY = snapped.y;
        return 1;
    }
    NearestPoint nearest{p};
    if (intersections != 0)
        for (size_t i = 0; i < near.size(); ++i)
            for (size_t j = i + 1; j < near.size(); ++j)
                ConsiderCrossings(*near[i], *near[j], true, nearest);
    for (const CDrawElement* element : near)
        if (OwnSnapPoint(*element, p, box, &snapped))
            nearest.Consider(snapped);
    if (!nearest.found)
        return 0;
    *outX = nearest.best.x;
    *outY = nearest.best.y;
    return 1;
}

int CDrawDatabase::CrossPoint(double x, double y, double* outX, double* outY) const {
    std::vector<const CDrawElement*> expanded;
    for (const CDrawElement* element : NearElements(*this, BoxAround(x, y)))
        for (const CDrawElement* part : Expanded(*element))
            expanded.push_back(part);
    NearestPoint nearest{GeomPoint{x, y}};
    for (size_t i = 0; i < expanded.size(); ++i)
        for (size_t j = i + 1; j < expanded.size(); ++j)
            ConsiderCrossings(*expanded[i], *expanded[j], false, nearest);
    if (!nearest.found)
        return 0;
    *outX = nearest.best.x;
    *outY = nearest.best.y;
    return 1;
}

std::int16_t CDrawDatabase::GetOnPointElm(ElementNumber number, double x, double y, double* outX,
                                          double* outY) const {
    const CDrawElement* element = GetElementAt(ToIndex(number));
    if (element == nullptr)
        return -1;
    const GeomPoint p{x, y};
    GeomPoint foot{};
    int code = -1;
    const std::uint8_t type = element->GetType();
    if (type == ElementType::Dimension || type == ElementType::String) {
        if (const auto* composite = dynamic_cast<const CCompositeElement*>(element))
            code = FootOnChildren(*composite, p, &foot);
    } else {
        code = FootOnSimpleElement(*element, p, &foot);
    }
    if (code == -1)
        return -1;
    *outX = foot.x;
    *outY = foot.y;
    return static_cast<std::int16_t>(code);
}

int CDrawDatabase::OffsetCopy(std::span<const std::int32_t> numbers, double distance) {
    ClearUpdateLists();
    std::unique_ptr<CGeomRegion> boundary = BoundaryOf(*this, numbers);
    if (!boundary)
        return 0;
    RegionList produced;
    const bool done = boundary->IsSelfIntersecting()
                          ? OffsetCrossingBoundary(*boundary, distance, &produced)
                          : OffsetSimpleBoundary(*boundary, distance, &produced);
    if (!done)
        return 0;
    // An offset that would not stay finite is refused whole, before anything is added.
    std::vector<ElementList> loops;
    for (const auto& region : produced) {
        loops.push_back(LoopElements(*region));
        for (const std::unique_ptr<CDrawElement>& element : loops.back()) {
            if (element && !HasFiniteExtent(*element)) {
                return 0;
            }
        }
    }
    for (size_t ordinal = 0; ordinal < loops.size(); ++ordinal) {
        for (std::unique_ptr<CDrawElement>& element : loops[ordinal]) {
            if (!AddElement(std::move(element)))
                continue;
            m_updateElements.push_back(GetCount());
            m_updateGroups.push_back(static_cast<std::int32_t>(ordinal));
        }
    }
    return 1;
}

int CDrawDatabase::PointInElm(double x, double y, std::span<const std::int32_t> numbers) const {
    std::unique_ptr<CGeomRegion> boundary = BoundaryOf(*this, numbers);
    if (!boundary)
        return 0;
    return boundary->ContainsPoint(x, y);
}
