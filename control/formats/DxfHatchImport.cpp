// The HATCH reader of the DXF import: each boundary path becomes boundary elements (lines,
// arcs, circles, elliptic arcs, splines and bulge polylines); each area among the paths then
// becomes one hatch element with the entity's pattern lines, the islands right inside it left
// out of its pattern as the hatch's style says. A hatch without pattern lines (a solid fill)
// becomes its outline.
#include "formats/DxfImportState.h"
#include "formats/DxfReader.h"

#include "draw/CDrawSettings.h"
#include "geometry/ElementTransform.h"
#include "model/CArcElement.h"
#include "model/CCircleElement.h"
#include "model/CEllipseArcElement.h"
#include "model/CEllipseElement.h"
#include "model/CHatchElement.h"
#include "model/CLineElement.h"
#include "model/CSplineElement.h"
#include "model/HatchPattern.h"

#include "geometry/CGeomRegion.h"
#include "geometry/GeomIntersect.h"

#include <algorithm>
#include <cmath>

namespace dxfimport {

namespace {

// Edge types of an edge boundary path (group 72).
enum HatchEdgeType { EdgeNone = 0, EdgeLine = 1, EdgeArc = 2, EdgeEllipse = 3, EdgeSpline = 4 };

// One pattern line as the entity gives it: the last dash and the last gap of its dash list, its
// angle, base point and the offset from one line to the next.
struct HatchPatternLine {
    double m_Gap = -1.0;
    double m_Dash = -1.0;
    double m_Angle = 0.0;
    double m_BaseX = 0.0;
    double m_BaseY = 0.0;
    double m_OffsetX = 0.0;
    double m_OffsetY = 0.0;
    int m_FirstDash = 0; // 1 the dash list started with a dash, -1 with a gap
};

// The boundary pieces of one path, its ring and how many other rings hold it.
struct HatchPath {
    std::size_t m_First = 0;
    std::size_t m_Last = 0;
    std::unique_ptr<CGeomRegion> m_Region;
    int m_Depth = 0;
};

// Beyond this many paths the rings are not compared pairwise: each path is an area of its own.
constexpr std::size_t MaxNestedPaths = 500;

void NestPaths(const std::vector<std::unique_ptr<CDrawElement>>& boundary,
               std::vector<HatchPath>& paths) {
    if (paths.size() < 2 || paths.size() > MaxNestedPaths) {
        return;
    }
    for (HatchPath& path : paths) {
        std::vector<const CDrawElement*> pieces;
        for (std::size_t i = path.m_First; i < path.m_Last; ++i) {
            pieces.push_back(boundary[i].get());
        }
        auto region = std::make_unique<CGeomRegion>();
        if (region->SetElements(static_cast<int>(pieces.size()), pieces.data()) != 0) {
            path.m_Region = std::move(region);
        }
    }
    for (HatchPath& path : paths) {
        if (!path.m_Region) {
            continue;
        }
        for (const HatchPath& other : paths) {
            if (&other != &path && other.m_Region &&
                other.m_Region->ContainsRegion(*path.m_Region) != 0) {
                ++path.m_Depth;
            }
        }
    }
}

// The hatch's pattern lines without their pieces inside the islands.
void CutIslands(CHatchElement& hatch, const std::vector<const CGeomRegion*>& islands) {
    if (islands.empty()) {
        return;
    }
    constexpr int Capacity = 64;
    for (int i = hatch.GetChildCount() - 1; i >= 0; --i) {
        CDrawElement* child = nullptr;
        hatch.GetChild(i, &child);
        if (child == nullptr || child->GetType() != ElementType::Line ||
            child->GetColor() == HatchPattern::BoundaryColor) {
            continue;
        }
        GeomSegmentData line{};
        static_cast<const CLineElement*>(child)->GetData(line.x1, line.y1, line.x2, line.y2);
        std::vector<GeomSegmentData> kept{line};
        for (const CGeomRegion* island : islands) {
            std::vector<GeomSegmentData> outside;
            for (const GeomSegmentData& piece : kept) {
                GeomSegmentData cut[Capacity];
                int count = 0;
                if (island->ClipLine(piece, 0, Capacity, &count, cut) == 0) {
                    outside.push_back(piece); // not cut where the kernel cannot tell
                    continue;
                }
                outside.insert(outside.end(), cut, cut + std::min(count, Capacity));
            }
            kept = std::move(outside);
        }
        if (kept.size() == 1 && kept[0].x1 == line.x1 && kept[0].y1 == line.y1 &&
            kept[0].x2 == line.x2 && kept[0].y2 == line.y2) {
            continue;
        }
        std::vector<std::unique_ptr<CDrawElement>> pieces;
        for (const GeomSegmentData& piece : kept) {
            auto made = std::make_unique<CLineElement>(piece.x1, piece.y1, piece.x2, piece.y2);
            made->SetColor(child->GetColor());
            made->SetLineType(child->GetLineType());
            made->SetLineWidth(child->GetLineWidth());
            made->SetLayer(child->GetLayer());
            made->SetLineFactor(child->GetLineFactor());
            if (made->IsValid()) {
                pieces.push_back(std::move(made));
            }
        }
        hatch.RemoveChild(i);
        for (auto& piece : pieces) {
            hatch.AddChild(std::move(piece));
        }
    }
}

} // namespace

void DxfReader::ReadHatch() {
    const CHatchInfo savedHatch = m_s.m_Hatch;
    m_s.m_Hatch.m_Angle = 0.0;
    m_s.m_Hatch.m_Scale = 1.0;

    int pathKind = -1; // 0 edges, 1 polyline, -1 before the first path
    int pathCount = 0;
    std::vector<double> xs;
    std::vector<double> ys;
    std::vector<double> bulges;
    int closed = 0;

    int edgeType = EdgeNone;
    double field[8] = {};
    unsigned seen = 0;
    std::vector<double> controls;
    std::vector<double> knots;
    int degree = 0;
    int knotCount = 0;
    int controlCount = 0;
    unsigned countsSeen = 0; // bit 0 knot count, bit 1 control-point count

    int seeds = 0;
    int style = 0;
    std::vector<std::unique_ptr<CDrawElement>> boundary;
    std::vector<int> boundaryPath;
    // The count group 78 announces; records are only made for the lines that actually start,
    // so that a count far beyond the data costs nothing.
    std::int32_t lineCount = 0;
    std::vector<HatchPatternLine> lines;

    auto addBoundary = [&](std::unique_ptr<CDrawElement> element) {
        boundary.push_back(std::move(element));
        boundaryPath.push_back(pathCount);
    };
    auto finishPolyline = [&]() {
        if (closed == 1) {
            xs.push_back(xs.front());
            ys.push_back(ys.front());
            bulges.push_back(0.0);
        }
        ApplyEntityAttributes(0);
        std::vector<std::unique_ptr<CDrawElement>> made;
        DxfBulgeElements(xs, ys, bulges, made);
        for (auto& e : made) {
            addBoundary(std::move(e));
        }
        xs.clear();
        ys.clear();
        bulges.clear();
    };
    auto polylineComplete = [&]() {
        return pathKind == 1 && !xs.empty() && ys.size() == xs.size() && bulges.size() == xs.size();
    };
    auto closeEdge = [&]() {
        edgeType = EdgeNone;
        seen = 0;
        controls.clear();
        knots.clear();
        degree = knotCount = controlCount = 0;
        countsSeen = 0;
    };
    auto current = [&]() -> HatchPatternLine* { return lines.empty() ? nullptr : &lines.back(); };

    ReadEntityGroups([&] {
        const double v = CDxfFile::ParseDouble(m_value);
        switch (m_code) {
        case 92: {
            if (polylineComplete()) {
                finishPolyline();
            }
            // Vertices of a path that never completed do not run into the next path.
            xs.clear();
            ys.clear();
            bulges.clear();
            closeEdge();
            ++pathCount;
            // Bit 2 marks a path derived from picked points, which is how most hatches are
            // drawn: it is as much a boundary as any other, so only bit 1 (a polyline path
            // rather than edges) decides how the path is read.
            pathKind = (CDxfFile::ParseInt(m_value) & 2) != 0 ? 1 : 0;
            return;
        }
        case 52:
            m_s.m_Hatch.m_Angle = v * DegToRad;
            return;
        case 41:
            m_s.m_Hatch.m_Scale = v;
            return;
        case 78:
            lineCount = CDxfFile::ParseInt(m_value);
            lines.clear();
            return;
        case 53:
            if (static_cast<std::int32_t>(lines.size()) < lineCount) {
                lines.emplace_back();
                lines.back().m_Angle = v * DegToRad;
            }
            return;
        case 43:
        case 44:
        case 45:
        case 46:
            if (HatchPatternLine* line = current()) {
                double* target[] = {&line->m_BaseX, &line->m_BaseY, &line->m_OffsetX,
                                    &line->m_OffsetY};
                *target[m_code - 43] = v;
            }
            return;
        case 49:
            if (HatchPatternLine* line = current()) {
                if (v < 0.0) {
                    line->m_Gap = std::fabs(v);
                    if (line->m_FirstDash == 0) {
                        line->m_FirstDash = -1;
                    }
                } else {
                    line->m_Dash = v;
                    if (line->m_FirstDash == 0) {
                        line->m_FirstDash = 1;
                    }
                }
            }
            return;
        case 98:
            seeds = CDxfFile::ParseInt(m_value);
            return;
        case 75:
            // Normal (0): areas and islands alternate; outer (1): only the outermost area;
            // ignore (2): the outermost area over its islands.
            style = std::clamp(CDxfFile::ParseInt(m_value), 0, 2);
            return;
        default:
            break;
        }
        if (seeds != 0) {
            return;
        }
        if (pathKind == 1) {
            if (m_code == 10) {
                xs.push_back(v);
            } else if (m_code == 20) {
                ys.push_back(v);
                bulges.push_back(0.0);
            } else if (m_code == 42 && !bulges.empty()) {
                bulges.back() = v;
            } else if (m_code == 73) {
                closed = CDxfFile::ParseInt(m_value);
            }
            return;
        }
        if (pathKind != 0) {
            return;
        }
        if (m_code == 72) {
            closeEdge();
            edgeType = CDxfFile::ParseInt(m_value);
            return;
        }
        // The slot of each group in the open edge's fields; -1: not a group of this edge.
        auto slotOf = [&](int code) {
            switch (edgeType) {
            case EdgeLine:
                return code == 10 ? 0 : code == 20 ? 1 : code == 11 ? 2 : code == 21 ? 3 : -1;
            case EdgeArc:
                return code == 10   ? 0
                       : code == 20 ? 1
                       : code == 40 ? 2
                       : code == 50 ? 3
                       : code == 51 ? 4
                       : code == 73 ? 5
                                    : -1;
            case EdgeEllipse:
                return code == 10   ? 0
                       : code == 20 ? 1
                       : code == 11 ? 2
                       : code == 21 ? 3
                       : code == 40 ? 4
                       : code == 50 ? 5
                       : code == 51 ? 6
                                    : -1;
            default:
                return -1;
            }
        };
        if (edgeType == EdgeLine || edgeType == EdgeArc || edgeType == EdgeEllipse) {
            const int slot = slotOf(m_code);
            if (slot < 0) {
                return;
            }
            field[slot] = v;
            seen |= 1u << slot;
        }
        if (edgeType == EdgeLine && seen == 0xFu) {
            ApplyEntityAttributes(0);
            addBoundary(std::make_unique<CLineElement>(field[0], field[1], field[2], field[3]));
            closeEdge();
        } else if (edgeType == EdgeArc && seen == 0x3Fu) {
            double start = field[3];
            double end = field[4];
            if (field[5] == 0.0) {
                // Clockwise: the same arc run counter-clockwise in the mirrored angles.
                const double s = -end;
                const double e = -start;
                start = s < 0.0 ? s + 360.0 : s;
                end = e < 0.0 ? e + 360.0 : e;
            }
            ApplyEntityAttributes(0);
            if (std::fabs(start) <= 0.001 && std::fabs(end - 360.0) <= 0.001) {
                addBoundary(std::make_unique<CCircleElement>(field[0], field[1], field[2]));
            } else {
                addBoundary(std::make_unique<CArcElement>(field[0], field[1], field[2],
                                                          start * DegToRad, end * DegToRad));
            }
            closeEdge();
        } else if (edgeType == EdgeEllipse && seen == 0x7Fu) {
            const double cx = field[0];
            const double cy = field[1];
            const double mx = field[2];
            const double my = field[3];
            const double ratio = field[4];
            const double start = field[5] * DegToRad;
            const double end = field[6] * DegToRad;
            const double a = GeomDistance2P(cx, cy, cx + mx, cy + my);
            const double b = a * ratio;
            const double rotation = GeomVectorAngle(GeomPoint{mx, my});
            ApplyEntityAttributes(0);
            std::unique_ptr<CDrawElement> made;
            const double span = field[6] - (field[5] + 360.0);
            if (span >= -0.1 && span <= 0.1) {
                made = std::make_unique<CEllipseElement>(cx, cy, a, b, rotation);
            } else {
                auto angleOf = [&](double t) {
                    t = NormalizeAngle(t);
                    return rotation + GeomVectorAngle(GeomPoint{100.0 * std::cos(t),
                                                                100.0 * ratio * std::sin(t)});
                };
                made = std::make_unique<CEllipseArcElement>(cx, cy, a, b, rotation, angleOf(start),
                                                            angleOf(end));
            }
            if (made->IsValid()) {
                addBoundary(std::move(made));
            }
            closeEdge();
        } else if (edgeType == EdgeSpline) {
            switch (m_code) {
            case 94:
                degree = CDxfFile::ParseInt(m_value);
                break;
            case 95:
                knotCount = CDxfFile::ParseInt(m_value);
                countsSeen |= 1u;
                break;
            case 96:
                controlCount = CDxfFile::ParseInt(m_value);
                countsSeen |= 2u;
                break;
            case 10:
            case 20:
                controls.push_back(v);
                break;
            case 40:
                knots.push_back(v);
                break;
            default:
                break;
            }
            // Complete once both counts are known and the lists hold them; the degree comes
            // before the counts in the group order, so it alone does not end the edge.
            if (countsSeen == 3u && static_cast<double>(knots.size()) >= knotCount &&
                static_cast<double>(controls.size()) >= 2.0 * controlCount) {
                if (!knots.empty() && !controls.empty() && degree >= 1) {
                    std::vector<GeomPoint> points;
                    for (std::size_t i = 0; i + 1 < controls.size(); i += 2) {
                        points.push_back(GeomPoint{controls[i], controls[i + 1]});
                    }
                    const std::vector<double> weights(points.size(), 1.0);
                    ApplyEntityAttributes(0);
                    auto spline = std::make_unique<CSplineElement>(
                        degree, static_cast<int>(knots.size()), knots.data(),
                        static_cast<int>(points.size()), points.data(), 0, nullptr, weights.data());
                    if (spline->IsValid()) {
                        addBoundary(std::move(spline));
                    }
                }
                closeEdge();
            }
        }
    });
    if (polylineComplete()) {
        finishPolyline();
    }

    if (!boundary.empty() && pathKind != -1) {
        if (lineCount <= 0) {
            for (auto& e : boundary) {
                if (e->IsValid()) {
                    Store(std::move(e), false);
                }
            }
        } else {
            // Lines the count announced but the data never started have no distance between
            // them, like a line whose offset lies along it: no hatch can be laid.
            bool usable = static_cast<std::int32_t>(lines.size()) == lineCount;
            std::vector<HatchLineFamily> families;
            for (const HatchPatternLine& line : lines) {
                HatchLineFamily f;
                f.Blank = line.m_Gap;
                f.Solid = line.m_Dash;
                f.Angle = NormalizeAngle(line.m_Angle);
                f.OffsetX = line.m_BaseX;
                f.OffsetY = line.m_BaseY;
                if (line.m_FirstDash == -1) {
                    f.OffsetX += line.m_Gap * std::cos(line.m_Angle);
                    f.OffsetY += line.m_Gap * std::sin(line.m_Angle);
                }
                double along = 0.0;
                double across = 0.0;
                GeomRotatePoint(GeomPoint{line.m_OffsetX, line.m_OffsetY}, GeomPoint{0.0, 0.0},
                                -line.m_Angle, &along, &across);
                f.PitchX = std::fabs(along);
                f.PitchY = std::fabs(across);
                if (!(f.PitchY >= 0.00002)) {
                    usable = false;
                }
                families.push_back(f);
            }
            if (usable) {
                // The pattern lines of a DXF hatch already carry the entity's angle and scale;
                // the generator must not turn or scale them a second time.
                const CHatchInfo entityHatch = m_s.m_Hatch;
                m_s.m_Hatch.m_Angle = 0.0;
                m_s.m_Hatch.m_Scale = 1.0;
                // The boundary elements by path, in path order (paths follow one another, so
                // the list is already grouped).
                std::vector<HatchPath> paths;
                std::size_t start = 0;
                while (start < boundary.size()) {
                    HatchPath path;
                    path.m_First = start;
                    path.m_Last = start;
                    while (path.m_Last < boundary.size() &&
                           boundaryPath[path.m_Last] == boundaryPath[start]) {
                        ++path.m_Last;
                    }
                    start = path.m_Last;
                    paths.push_back(std::move(path));
                }
                NestPaths(boundary, paths);
                for (const HatchPath& path : paths) {
                    const std::size_t first = path.m_First;
                    const std::size_t last = path.m_Last;
                    // An island of the normal style, and everything inside the outermost
                    // area of the other two, lies in the outer area's pattern or its hole.
                    if (path.m_Depth % 2 != 0 || (style != 0 && path.m_Depth > 0)) {
                        continue;
                    }
                    std::vector<const CDrawElement*> pieces;
                    for (std::size_t i = first; i < last; ++i) {
                        pieces.push_back(boundary[i].get());
                    }
                    ApplyEntityAttributes(0);
                    auto hatch =
                        std::make_unique<CHatchElement>(pieces, families, GeomPoint{0.0, 0.0});
                    if (hatch->IsValid()) {
                        // The islands right inside the area stay out of its pattern (the
                        // style that ignores islands keeps none).
                        if (style != 2) {
                            std::vector<const CGeomRegion*> islands;
                            for (const HatchPath& other : paths) {
                                if (other.m_Region && other.m_Depth == path.m_Depth + 1 &&
                                    path.m_Region &&
                                    path.m_Region->ContainsRegion(*other.m_Region)) {
                                    islands.push_back(other.m_Region.get());
                                }
                            }
                            CutIslands(*hatch, islands);
                        }
                        Store(std::move(hatch), false);
                    } else {
                        for (std::size_t i = first; i < last; ++i) {
                            if (boundary[i]->IsValid()) {
                                Store(std::move(boundary[i]), false);
                            }
                        }
                    }
                }
                m_s.m_Hatch = entityHatch;
            }
        }
    }
    m_s.m_Hatch = savedHatch;
    RestoreAttributes();
}

} // namespace dxfimport
