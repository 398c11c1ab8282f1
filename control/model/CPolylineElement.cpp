// The polyline element: vertex merging, drawing, tests, area copy that rejoins the clipped
// segments into chains, the closed test, and grab editing of single vertices.
#include "model/CPolylineElement.h"

#include "model/CLineElement.h"
#include "model/CPointElement.h"

#include "draw/CRubberBand.h"
#include "draw/GrabSet.h"

#include "geometry/GeomSelection.h"

#include "geometry/GeomTolerance.h"
#include "platform/bytes/ByteReader.h"
#include "platform/bytes/ByteWriter.h"

#include <algorithm>
#include <cmath>
#include <new>

namespace {

// First and last vertex closer than this make a closed polyline.
constexpr double ClosedTolerance = GeomPointTolerance;
// Clipped segments whose ends lie closer than this are joined into one chain.
constexpr double ChainTolerance = 0.00001;

} // namespace

CPolylineElement::CPolylineElement() : CDrawElement(ElementType::Polyline) {}

// Drops each vertex that lies within MergeTolerance of the last kept one in both x and y, so that
// no segment of almost no length remains. With missing arrays or a count below 1 the element stays
// empty and is marked invalid.
CPolylineElement::CPolylineElement(int count, const double* xs, const double* ys)
    : CDrawElement(ElementType::Polyline) {
    TakeCurrentAttributes();
    if (count >= 1 && xs && ys) {
        std::vector<double> keptX{xs[0]};
        std::vector<double> keptY{ys[0]};
        for (int i = 1; i < count; ++i) {
            // The comparison is with the last kept vertex, not the previous input, so a slow drift
            // is not lost. With x values of 0, 0.6, 1.2, 1.8 and 2.4 tolerances, the vertices at
            // 0, 1.2 and 2.4 are kept.
            if (std::fabs(xs[i] - keptX.back()) > MergeTolerance ||
                std::fabs(ys[i] - keptY.back()) > MergeTolerance) {
                keptX.push_back(xs[i]);
                keptY.push_back(ys[i]);
            } else if (i == count - 1 && keptX.size() >= 2) {
                // The polyline ends exactly at the given end point.
                keptX.back() = xs[i];
                // The size test protects the start vertex. Two input points that nearly coincide
                // leave a single kept vertex, and the polyline then becomes invalid instead of
                // having its start moved.
                keptY.back() = ys[i];
            }
        }
        m_xs.assign(keptX.begin(), keptX.end());
        m_ys.assign(keptY.begin(), keptY.end());
    }
    const int kept = GetPointCount();
    // An invalid polyline still holds its vertices, so callers must ask for validity instead of
    // looking at the count alone.
    SetValid(kept >= 2 && kept <= MaxPointCount);
}

// Either array may be null. A caller can ask for the count first and then pass arrays of that
// size, as no limit is checked here.
int CPolylineElement::GetData(int& count, double* xs, double* ys) const {
    count = GetPointCount();
    if (xs) {
        std::copy(m_xs.begin(), m_xs.end(), xs);
    }
    if (ys) {
        std::copy(m_ys.begin(), m_ys.end(), ys);
    }
    return 1;
}

// Works like GetData with an optional mapping of each vertex. The caller's arrays must have room
// for GetPointCount() values, because the loop writes one for every stored vertex.
int CPolylineElement::GetShape(int useTransform, const ElementTransform* transform, int& count,
                               double* xs, double* ys) const {
    count = GetPointCount();
    const bool mapped = UsesTransform(useTransform, transform);
    for (std::size_t i = 0; i < m_xs.size(); ++i) {
        GeomPoint p{m_xs[i], m_ys[i]};
        if (mapped) {
            GeomTransformPoint(GeomPoint{m_xs[i], m_ys[i]}, *transform, &p);
        }
        if (xs) {
            xs[i] = p.x;
        }
        if (ys) {
            ys[i] = p.y;
        }
    }
    return 1;
}

// Makes working copies and leaves the stored vertices alone. The resizing can throw when memory
// runs out; Draw and ClipCopy turn that into a result of 0, while the extent and the pick tests
// let it pass to their caller.
void CPolylineElement::ShapeArrays(int useTransform, const ElementTransform* transform,
                                   std::vector<double>& xs, std::vector<double>& ys) const {
    xs.resize(m_xs.size());
    ys.resize(m_ys.size());
    int count = 0;
    GetShape(useTransform, transform, count, xs.data(), ys.data());
}

// Two cases count as closed: the ends meet within tolerance, or the first and last segments cross.
// Three vertices or fewer are never closed, even if the last repeats the first.
int CPolylineElement::IsClosed() const {
    const int n = GetPointCount();
    if (n <= 3) {
        return 0;
    }
    const auto last = static_cast<std::size_t>(n - 1);
    if (GeomDistance2P(m_xs[0], m_ys[0], m_xs[last], m_ys[last]) < ClosedTolerance) {
        return 1;
    }
    // The ends may overshoot each other. In (0, 0), (10, 0), (10, 10), (5, 10), (5, -5) the ends
    // lie apart, but the last segment crosses the first at (5, 0), so the shape counts as closed.
    const GeomSegmentData first{m_xs[0], m_ys[0], m_xs[1], m_ys[1]};
    const GeomSegmentData closing{m_xs[last], m_ys[last], m_xs[last - 1], m_ys[last - 1]};
    GeomHitBuffer<1, 0> hits;
    GeomIntersectLineLine(first, closing, hits.Hits());
    return hits.realCount >= 1 ? 1 : 0;
}

int CPolylineElement::Draw(int mode, int useTransform, const ElementTransform* transform,
                           std::int32_t colorOverride, int lineTypeOverride, int widthOverride) {
    if (!PassesDrawTests(mode, colorOverride)) {
        return 0;
    }
    SelectDrawPen(mode, m_color, colorOverride, m_lineWidth, widthOverride);
    const int lineType = ResolveLineType(mode, m_lineType, lineTypeOverride);
    SelectFigurePen(mode, lineType, colorOverride, m_lineWidth, widthOverride);
    const double factor = static_cast<double>(GetLineFactor());
    int drawn = 0;
    // Only a mapped polyline needs working arrays. Without a transform the stored vertices are
    // drawn directly and nothing is allocated.
    if (UsesTransform(useTransform, transform)) {
        try {
            std::vector<double> xs;
            std::vector<double> ys;
            ShapeArrays(useTransform, transform, xs, ys);
            drawn = DrawPolyline(lineType, factor, GetPointCount(), xs.data(), ys.data());
        } catch (const std::bad_alloc&) {
            // A failed allocation is caught here so that control still reaches RestoreCopyRasterOp
            // below; the caller just sees that nothing was drawn.
            drawn = 0;
        }
    } else {
        drawn = DrawPolyline(lineType, factor, GetPointCount(), m_xs.data(), m_ys.data());
    }
    RestoreCopyRasterOp();
    return drawn;
}

int CPolylineElement::GetExtent(int useTransform, const ElementTransform* transform, double& xmin,
                                double& ymin, double& xmax, double& ymax) const {
    // The iterators from minmax_element are dereferenced below, which is not allowed for an empty
    // range.
    if (m_xs.empty()) {
        return 0;
    }
    std::vector<double> xs;
    std::vector<double> ys;
    // The vertices are mapped before the extremes are taken, since mapping the stored box would
    // give too large a result under rotation. A line from (0, 0) to (10, 10) turned by 45 degrees
    // has no width, but its turned box is about 14.1 wide.
    ShapeArrays(useTransform, transform, xs, ys);
    const auto [xlo, xhi] = std::minmax_element(xs.begin(), xs.end());
    const auto [ylo, yhi] = std::minmax_element(ys.begin(), ys.end());
    xmin = *xlo;
    xmax = *xhi;
    ymin = *ylo;
    ymax = *yhi;
    return 1;
}

int CPolylineElement::IsInsideRect(int useTransform, const ElementTransform* transform, double x1,
                                   double y1, double x2, double y2) const {
    std::vector<double> xs;
    std::vector<double> ys;
    ShapeArrays(useTransform, transform, xs, ys);
    return GeomRectTestPolyline(GeomRect{x1, y1, x2, y2}, GetPointCount(), xs.data(), ys.data());
}

int CPolylineElement::IsInsidePolygon(int useTransform, const ElementTransform* transform,
                                      int count, const double* xs, const double* ys) const {
    std::vector<double> px;
    std::vector<double> py;
    ShapeArrays(useTransform, transform, px, py);
    return GeomPolyTestPolyline(count, xs, ys, GetPointCount(), px.data(), py.data());
}

std::unique_ptr<CPolylineElement>
CPolylineElement::ClonePolyline(const ElementTransform& transform) const {
    // The merge rule runs again on the stored vertices.
    auto copy = std::make_unique<CPolylineElement>(GetPointCount(), m_xs.data(), m_ys.data());
    // Replaces the current attributes, which the constructor took, with those of the source.
    copy->CopyAttributesFrom(*this);
    // Mapping comes after the merge, so a transform that shrinks the shape does not make vertices
    // fall together and vanish. The validity set by the constructor likewise rests on the unmapped
    // vertices.
    for (std::size_t i = 0; i < copy->m_xs.size(); ++i) {
        GeomPoint p{};
        GeomTransformPoint(GeomPoint{copy->m_xs[i], copy->m_ys[i]}, transform, &p);
        copy->m_xs[i] = p.x;
        copy->m_ys[i] = p.y;
    }
    return copy;
}

std::unique_ptr<CDrawElement> CPolylineElement::Clone(const ElementTransform& transform,
                                                      double) const {
    return ClonePolyline(transform);
}

// Needs at least two points, which ClipCopy ensures by starting each chain with both ends of a
// piece. Exactly two become a line element; more become a polyline, whose constructor applies its
// merge rule to the chain.
void CPolylineElement::EmitChain(const std::vector<GeomPoint>& chain, ElementList& out) const {
    if (chain.size() == 2) {
        auto line = std::make_unique<CLineElement>(chain[0].x, chain[0].y, chain[1].x, chain[1].y);
        line->CopyAttributesFrom(*this);
        out.push_back(std::move(line));
        return;
    }
    std::vector<double> xs(chain.size());
    std::vector<double> ys(chain.size());
    for (std::size_t i = 0; i < chain.size(); ++i) {
        xs[i] = chain[i].x;
        ys[i] = chain[i].y;
    }
    auto polyline =
        std::make_unique<CPolylineElement>(static_cast<int>(chain.size()), xs.data(), ys.data());
    polyline->CopyAttributesFrom(*this);
    out.push_back(std::move(polyline));
}

int CPolylineElement::ClipCopy(int useTransform, const ElementTransform* transform, int side,
                               const GeomPoint* area, ElementList& out) const {
    const int n = GetPointCount();
    // Without a segment there is nothing to clip. The test also keeps n - 1 from turning negative,
    // which would become a huge size in the room calculation below.
    if (n < 2) {
        return 1;
    }
    try {
        std::vector<double> xs;
        std::vector<double> ys;
        ShapeArrays(useTransform, transform, xs, ys);
        std::vector<GeomPoint> points(static_cast<std::size_t>(n));
        for (std::size_t i = 0; i < points.size(); ++i) {
            points[i] = GeomPoint{xs[i], ys[i]};
        }
        // Reserves the largest possible result, GeomClipMaxPieces for each of the n - 1 segments,
        // as the clip routine is given no array size. Five vertices make four segments and so four
        // times that room.
        const std::size_t room = static_cast<std::size_t>(n - 1) * GeomClipMaxPieces;
        std::vector<int> kinds(room);
        std::vector<GeomSegmentData> pieces(room);
        const int count =
            GeomClipPolylineByQuad(n, points.data(), area, side, kinds.data(), pieces.data());

        // Pieces that continue one another are joined back into one chain.
        std::vector<GeomPoint> chain;
        for (int i = 0; i < count; ++i) {
            // Only line pieces can form a chain; entries of other kinds are passed over without
            // ending the current one.
            if (kinds[static_cast<std::size_t>(i)] != ElementType::Line) {
                continue;
            }
            const GeomSegmentData& piece = pieces[static_cast<std::size_t>(i)];
            const GeomPoint s{piece.x1, piece.y1};
            const GeomPoint e{piece.x2, piece.y2};
            if (chain.empty()) {
                chain = {s, e};
            } else if (GeomDistance2P(chain.back(), s) < ChainTolerance) {
                // The usual case: the piece starts where the chain ends, so only its far end is
                // new.
                chain.push_back(e);
            } else if (GeomDistance2P(chain.back(), e) >= ChainTolerance) {
                // Neither end of the piece touches the chain's end, so the chain is complete and
                // goes out before a new one starts.
                EmitChain(chain, out);
                chain = {s, e};
            } else {
                // The piece runs backwards, with its end on the chain, so its start is the new
                // point. A chain ending at (5, 0) followed by the piece (8, 0) to (5, 0) grows to
                // (8, 0).
                chain.push_back(s);
            }
        }
        // The loop emits a chain only when the next one begins, so the last one is still waiting
        // here. Chains grow at their end only: a closed outline that starts inside the kept area
        // and is cut elsewhere gives two chains meeting at the start vertex.
        if (!chain.empty()) {
            EmitChain(chain, out);
        }
    } catch (const std::bad_alloc&) {
        // Chains emitted before memory ran out stay in out, so a result of 0 does not mean that
        // the list is unchanged.
        return 0;
    }
    return 1;
}

int CPolylineElement::Write(ByteWriter& out) const {
    const int n = GetPointCount();
    // A record whose length word cannot hold it would not read back: refuse it.
    if (n > MaxPointCount) {
        return 0;
    }
    const std::size_t start = BeginRecord(out);
    // The count is followed by all x values and then all y values, not by pairs. Read expects the
    // same layout.
    out.WriteU16(static_cast<std::uint16_t>(n));
    for (double x : m_xs) {
        out.WriteF64(x);
    }
    for (double y : m_ys) {
        out.WriteF64(y);
    }
    return EndRecord(out, start);
}

int CPolylineElement::Read(ByteReader& in) {
    return ReadRecord(in, [this](ByteReader& f) {
        const std::uint16_t n = f.ReadU16();
        // The count comes from outside: both coordinate arrays must lie within the record.
        if (!f.Ok() || !f.Has(std::size_t{16} * n)) {
            return false;
        }
        // The count has 16 bits and was checked against the record, at 16 bytes a vertex (48 for
        // three), so these arrays cannot outgrow the data that is really there.
        std::vector<double> xs(n);
        std::vector<double> ys(n);
        for (double& x : xs) {
            x = f.ReadF64();
        }
        for (double& y : ys) {
            y = f.ReadF64();
        }
        if (!f.Ok()) {
            return false;
        }
        // Both arrays are replaced together after a full read, so they keep equal lengths, which
        // the loops over m_xs rely on. The merge rule is not applied, so near-duplicate vertices
        // remain as stored.
        m_xs = std::move(xs);
        m_ys = std::move(ys);
        return true;
    });
}

int CPolylineElement::GetGrabPoints(GrabSet& set) const {
    set.m_ElementNumbers.push_back(m_elementNumber);
    for (std::size_t i = 0; i < m_xs.size(); ++i) {
        // One handle for each vertex, in vertex order. Editing later finds the vertex by the
        // handle's position, not by its index.
        set.AddHandle(GrabPointHandle, GrabCursorMove, m_xs[i], m_ys[i]);
    }
    double xmin = 0.0, ymin = 0.0, xmax = 0.0, ymax = 0.0;
    // An empty polyline has no extent and so gets no move handle. Otherwise the handle sits at the
    // middle of the box, which need not lie on the line.
    if (GetExtent(0, nullptr, xmin, ymin, xmax, ymax)) {
        set.AddHandle(GrabMoveHandle, GrabCursorMove, (xmin + xmax) / 2, (ymin + ymax) / 2);
    }
    return 1;
}

// Gives -1 only when there are no vertices. The strict comparison lets the first of equally near
// vertices win, so on a polyline whose ends coincide exactly the start is found, not the end.
int CPolylineElement::NearestVertex(GeomPoint p) const {
    int nearest = -1;
    double best = 0.0;
    for (std::size_t i = 0; i < m_xs.size(); ++i) {
        const double d = GeomDistance2P(p, GeomPoint{m_xs[i], m_ys[i]});
        if (nearest < 0 || d < best) {
            best = d;
            nearest = static_cast<int>(i);
        }
    }
    return nearest;
}

// Narrower than IsClosed: crossing end segments do not count, because grab editing needs a vertex
// that both ends really share. A single vertex meets itself, which is why DrawGrabDrag also asks
// for two.
bool CPolylineElement::EndsMeet() const {
    return !m_xs.empty() &&
           GeomDistance2P(m_xs.front(), m_ys.front(), m_xs.back(), m_ys.back()) < ClosedTolerance;
}

int CPolylineElement::DrawGrabDrag(const GrabSet& set, int handleIndex, CRubberBand& band) const {
    if (!set.IsHandleIndex(handleIndex)) {
        return 0;
    }
    const auto i = static_cast<std::size_t>(handleIndex);
    const int k = NearestVertex(GeomPoint{set.m_X[i], set.m_Y[i]});
    const int n = GetPointCount();
    // The rubber band numbers its points with 16 bits; no valid polyline comes near that.
    if (k < 0 || n > MaxPointCount) {
        return 0;
    }
    // The band numbers its points from 1, the vertices from 0.
    int moving = k + 1;
    if ((k == 0 || k == n - 1) && n >= 2 && EndsMeet()) {
        // A closed polyline: the ring runs from vertex 1 round to vertex 1 again, and the
        // shared end vertex follows the cursor.
        for (int j = 1; j < n; ++j) {
            band.SetFixedPoint(static_cast<std::int16_t>(j), m_xs[static_cast<std::size_t>(j)],
                               m_ys[static_cast<std::size_t>(j)]);
        }
        // Vertex 0 is left out because the last vertex stands for both ends. For a square stored
        // as five vertices, points 1 to 4 are vertices 1 to 4 and point 5 is vertex 1 again, so
        // the shared corner, point 4, has a neighbour on either side.
        band.SetFixedPoint(static_cast<std::int16_t>(n), m_xs[1], m_ys[1]);
        moving = n - 1;
    } else {
        for (int j = 0; j < n; ++j) {
            band.SetFixedPoint(static_cast<std::int16_t>(j + 1), m_xs[static_cast<std::size_t>(j)],
                               m_ys[static_cast<std::size_t>(j)]);
        }
    }
    // The negative number names the moving point and cannot clash with the vertices, which count
    // up from 1. It comes after the loops because the closed case changes which point moves.
    band.SetFixedPoint(static_cast<std::int16_t>(-moving), 0.0, 0.0);
    band.SetRubber(RubberPolylineVertex, 1);
    return 1;
}

std::unique_ptr<CDrawElement> CPolylineElement::MoveGrabPoint(const GrabSet& set, int handleIndex,
                                                              double x, double y) const {
    if (!set.IsHandleIndex(handleIndex)) {
        return nullptr;
    }
    const auto i = static_cast<std::size_t>(handleIndex);
    const GeomPoint handle{set.m_X[i], set.m_Y[i]};
    // The move handle shifts the whole shape, so it must be handled before the search for a
    // vertex, which would otherwise pick whichever lies nearest to the middle.
    if (set.m_HandleKinds[i] == GrabMoveHandle) {
        return Clone(MakeTranslation(handle.x, handle.y, x, y), 0.0);
    }
    auto copy = ClonePolyline(ElementTransform{});
    // The vertex is looked up on the copy: the copy merges near-duplicate vertices that a
    // file may hold, so its list can be shorter than this one's.
    const int k = copy->NearestVertex(handle);
    // A polyline without vertices has nothing to move and comes back as a plain copy, not as null.
    if (k < 0) {
        return copy;
    }
    const int n = copy->GetPointCount();
    if ((k == 0 || k == n - 1) && copy->EndsMeet()) {
        // Both ends get the very same coordinates, so a closed polyline stays closed and any small
        // gap between its ends disappears.
        copy->m_xs.front() = copy->m_xs.back() = x;
        copy->m_ys.front() = copy->m_ys.back() = y;
    } else {
        // The vertex lands exactly on the target. The merge rule does not run again afterwards, so
        // a vertex dropped onto its neighbour stays a separate vertex in this copy.
        copy->m_xs[static_cast<std::size_t>(k)] = x;
        copy->m_ys[static_cast<std::size_t>(k)] = y;
    }
    return copy;
}
