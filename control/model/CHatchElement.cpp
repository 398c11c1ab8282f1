// The hatch element: construction over an area (pattern lines or a part filling), area cut-outs
// by edits, transformed copies, drawing and the native record.
#include "model/CHatchElement.h"

#include "model/CArcElement.h"
#include "model/CCircleElement.h"
#include "model/CLineElement.h"
#include "model/CUserAreaRecord.h"
#include "model/HatchStrokes.h"

#include "draw/CDrawSettings.h"
#include "draw/DrawStateOverride.h"

#include "geometry/CGeomRegion.h"
#include "geometry/ElementTransform.h"

#include "platform/bytes/ByteReader.h"
#include "platform/bytes/ByteWriter.h"

#include <algorithm>

// ---- Shared with the paint element ----

std::vector<const CDrawElement*> BoundaryPieces(const CCompositeElement& composite,
                                                int generation) {
    // The returned pointers belong to the composite and are usable only while it keeps those
    // children.
    std::vector<const CDrawElement*> pieces;
    for (int i = 0; i < composite.GetChildCount(); ++i) {
        CDrawElement* child = nullptr;
        composite.GetChild(i, &child);
        // For a child in the boundary colour the layer number is read as the generation of the cut
        // that made it, not as a drawing layer.
        if (child->GetColor() == HatchPattern::BoundaryColor && child->GetLayer() == generation) {
            pieces.push_back(child);
        }
    }
    return pieces;
}

int HighestBoundaryGeneration(const CCompositeElement& composite) {
    // Stays -1 when the composite has no boundary child, which callers can tell apart from a
    // boundary of generation 0.
    int highest = -1;
    for (int i = 0; i < composite.GetChildCount(); ++i) {
        CDrawElement* child = nullptr;
        composite.GetChild(i, &child);
        if (child->GetColor() == HatchPattern::BoundaryColor) {
            highest = std::max(highest, static_cast<int>(child->GetLayer()));
        }
    }
    return highest;
}

bool BuildElementRegion(std::span<const CDrawElement* const> elements, CGeomRegion& region) {
    if (elements.empty()) {
        return false;
    }
    return region.SetElements(static_cast<int>(elements.size()), elements.data()) != 0;
}

bool BuildPolygonRegion(std::span<const GeomPoint> points, CGeomRegion& region) {
    // Fewer than three points cannot enclose an area, so the region is not touched.
    if (points.size() < 3) {
        return false;
    }
    return region.SetPolygon(static_cast<int>(points.size()), points.data()) != 0;
}

// Rejects a child count that the rest of the data cannot hold, before any child is read. The
// reader must still stand at the start of the composite's own record, because the length word is
// peeked there without moving on.
bool CompositeChildCountFits(const ByteReader& in, std::int32_t count) {
    if (count < 0) {
        return false;
    }
    const std::size_t own = in.PeekU16(in.Position());
    // Without this test the unsigned subtraction below would wrap. An own length of 50 with 40
    // bytes remaining would give a huge value and let nearly any count pass.
    if (own > in.Remaining()) {
        return false;
    }
    const std::size_t after = in.Remaining() - own;
    // Each child needs at least its header. If 70 bytes follow the own record and a header took
    // 20, at most 3 children would fit. Dividing instead of multiplying the count keeps the test
    // free of overflow.
    return static_cast<std::size_t>(count) <= after / ElementHeaderSizeFor(CurrentFileVersion);
}

// ---- The hatch ----

namespace {

ElementTransform IdentityPlacement() {
    ElementTransform identity;
    GeomMakeTransform(GeomPoint{0.0, 0.0}, 0.0, 1.0, 1.0, 0, GeomPoint{0.0, 0.0}, &identity);
    return identity;
}

// Takes ownership of the piece either way: a valid one moves into the hatch, an invalid one is
// destroyed on return. Tiny remains of a clip that an element constructor refuses are dropped like
// this.
void AppendIfValid(CCompositeElement& hatch, std::unique_ptr<CDrawElement> piece) {
    if (piece->IsValid()) {
        hatch.AddChild(std::move(piece));
    }
}

// The pieces of a fill child that lie outside the cut-out region, made with the current
// attributes. A line is clipped as a line and the circles and arcs of a part filling as arcs;
// a fill child of another kind (an ellipse a stretched copy made of a circle) cannot be clipped
// by the region and is kept as it is.
void AppendOutsidePieces(CCompositeElement& hatch, const CDrawElement& child,
                         const CGeomRegion& region, const ElementTransform& identity) {
    int count = 0;
    if (child.GetType() == ElementType::Line) {
        GeomSegmentData line{};
        static_cast<const CLineElement&>(child).GetData(line.x1, line.y1, line.x2, line.y2);
        GeomSegmentData pieces[HatchPattern::MaxLinePieces];
        // The 0 asks for the parts outside the region. A line from x = 0 to 10 across a region
        // from 4 to 6 leaves two pieces, 0 to 4 and 6 to 10.
        region.ClipLine(line, 0, HatchPattern::MaxLinePieces, &count, pieces);
        for (int k = 0; k < count; ++k) {
            const GeomSegmentData& p = pieces[k];
            AppendIfValid(hatch, std::make_unique<CLineElement>(p.x1, p.y1, p.x2, p.y2));
        }
        return;
    }
    GeomArcData pieces[HatchPattern::MaxArcPieces];
    if (child.GetType() == ElementType::Arc) {
        GeomArcData arc{};
        static_cast<const CArcElement&>(child).GetData(arc.cx, arc.cy, arc.radius, arc.start,
                                                       arc.end);
        region.ClipArc(arc, 0, HatchPattern::MaxArcPieces, &count, pieces);
    } else if (child.GetType() == ElementType::Circle) {
        GeomCircleData circle{};
        static_cast<const CCircleElement&>(child).GetData(circle.cx, circle.cy, circle.radius);
        int kind = 0;
        region.ClipCircle(circle, 0, HatchPattern::MaxArcPieces, &kind, &count, pieces);
        // The circle is still whole, so only centre and radius of the piece are used. Any other
        // kind falls through to the loop at the end, which builds arcs from the same array.
        if (kind == CCircleElement::ShapeCircle) {
            for (int k = 0; k < count; ++k) {
                AppendIfValid(hatch, std::make_unique<CCircleElement>(pieces[k].cx, pieces[k].cy,
                                                                      pieces[k].radius));
            }
            return;
        }
    } else {
        if (std::unique_ptr<CDrawElement> copy = child.Clone(identity, 0.0)) {
            hatch.AddChild(std::move(copy));
        }
        return;
    }
    for (int k = 0; k < count; ++k) {
        const GeomArcData& p = pieces[k];
        AppendIfValid(hatch, std::make_unique<CArcElement>(p.cx, p.cy, p.radius, p.start, p.end));
    }
}

} // namespace

// The other constructors delegate to this one, so the attributes are set before the first fill
// child is made.
CHatchElement::CHatchElement() : CCompositeElement(ElementType::Hatch) {
    TakeCurrentAttributes();
}

CHatchElement::CHatchElement(std::span<const CDrawElement* const> boundary,
                             std::span<const HatchLineFamily> families, GeomPoint base)
    : CHatchElement() {
    // The region lives only while the constructor runs, and the hatch keeps no reference to the
    // boundary elements or families passed in. A failure shows only in the valid flag, since a
    // constructor has no result to return.
    CGeomRegion region;
    const bool built = BuildElementRegion(boundary, region);
    FillWithLines(built, region, families, base);
}

CHatchElement::CHatchElement(std::span<const GeomPoint> polygon,
                             std::span<const HatchLineFamily> families, GeomPoint base)
    : CHatchElement() {
    CGeomRegion region;
    const bool built = BuildPolygonRegion(polygon, region);
    FillWithLines(built, region, families, base);
}

CHatchElement::CHatchElement(std::span<const CDrawElement* const> boundary,
                             const ElementList& partPieces, const HatchPartParams& params,
                             GeomPoint base)
    : CHatchElement() {
    CGeomRegion region;
    const bool built = BuildElementRegion(boundary, region);
    FillWithParts(built, region, partPieces, params, base);
}

CHatchElement::CHatchElement(std::span<const GeomPoint> polygon, const ElementList& partPieces,
                             const HatchPartParams& params, GeomPoint base)
    : CHatchElement() {
    CGeomRegion region;
    const bool built = BuildPolygonRegion(polygon, region);
    FillWithParts(built, region, partPieces, params, base);
}

void CHatchElement::MarkInvalid() {
    // A refused fill may have stopped half-way (its budget ran out): nothing of it is kept.
    m_children.clear();
    // The flag has to be cleared explicitly because the delegated constructor has already
    // completed without refusing anything.
    SetValid(false);
}

void CHatchElement::FillWithLines(bool regionBuilt, const CGeomRegion& region,
                                  std::span<const HatchLineFamily> families, GeomPoint base) {
    // The order of the two tests matters: lines are generated only for a region that was built. A
    // result of 0 from the generator also discards the lines added so far.
    if (!regionBuilt || !GenerateLines(*this, families, region, base)) {
        MarkInvalid();
    }
}

void CHatchElement::FillWithParts(bool regionBuilt, const CGeomRegion& region,
                                  const ElementList& pieces, const HatchPartParams& params,
                                  GeomPoint base) {
    if (!regionBuilt) {
        MarkInvalid();
        return;
    }
    GenerateParts(*this, pieces, params, region, base);
}

int CHatchElement::GenerateLines(CCompositeElement& hatch,
                                 std::span<const HatchLineFamily> families,
                                 const CGeomRegion& region, GeomPoint base) {
    return HatchPattern::GenerateLines(hatch, families, region, base);
}

int CHatchElement::GenerateParts(CCompositeElement& hatch, const ElementList& partPieces,
                                 const HatchPartParams& params, const CGeomRegion& region,
                                 GeomPoint base) {
    return HatchPattern::GenerateParts(hatch, partPieces, params, region, base);
}

int CHatchElement::AddBoundary(CCompositeElement& composite, const CGeomRegion& region,
                               int generation) {
    return HatchPattern::AddBoundary(composite, region, generation);
}

std::unique_ptr<CHatchElement>
CHatchElement::EditFromElements(const CHatchElement& hatch,
                                std::span<const CDrawElement* const> elements) {
    CGeomRegion region;
    // Null means that the area could not be turned into a region. The hatch passed in is not
    // changed in either case.
    if (!BuildElementRegion(elements, region)) {
        return nullptr;
    }
    return hatch.CutOut(region);
}

std::unique_ptr<CHatchElement> CHatchElement::EditFromPolygon(const CHatchElement& hatch,
                                                              std::span<const GeomPoint> points) {
    CGeomRegion region;
    if (!BuildPolygonRegion(points, region)) {
        return nullptr;
    }
    return hatch.CutOut(region);
}

// Builds a new hatch and leaves this one as it is. The result holds the old boundary pieces, then
// the fill outside the region, then the outline of the region as a new generation.
std::unique_ptr<CHatchElement> CHatchElement::CutOut(const CGeomRegion& region) const {
    // The layer byte holds the generation: once 255 is used no further cut can be recorded.
    const int generation = std::max(HighestBoundaryGeneration(*this), 0) + 1;
    // A hatch whose highest generation is 3 gets 4 for this cut. Without boundary pieces the
    // lookup gives -1, which is raised to 0, so the first cut is numbered 1.
    if (generation > MaxBoundaryGeneration) {
        return nullptr;
    }
    // The pieces take the attributes of the figure they belong to, but not its hidden bit: a
    // hidden figure (one without a pattern) hides its children itself, and a hidden child reads
    // as a piece of the boundary, so the fill would come back as loops of the outline.
    const CurrentAttributesOverride attributes(
        static_cast<std::uint8_t>(GetColor() & ~ElementHiddenBit), GetLineType(), GetLineWidth(),
        GetLayer(), GetLineFactor());
    // Created while the attribute override is in force. The override lasts until the function
    // returns, so it also covers the fill pieces and the new outline made further down.
    auto result = std::make_unique<CHatchElement>();
    // The takeoff data of the figure lives in the user-data record: the edited hatch keeps it.
    result->CopyAttributesFrom(*this);
    const ElementTransform identity = IdentityPlacement();
    // The boundary pieces are copied whole and not clipped. Their colour and layer must survive
    // the copy, because these mark them as boundary and carry their generation.
    for (const auto& child : m_children) {
        if (child->GetColor() != HatchPattern::BoundaryColor) {
            continue;
        }
        if (std::unique_ptr<CDrawElement> copy = child->Clone(identity, 0.0)) {
            result->AddChild(std::move(copy));
        }
    }
    for (const auto& child : m_children) {
        if (child->GetColor() != HatchPattern::BoundaryColor) {
            // One fill child can give no piece, one or several, depending on how the region
            // crosses it.
            AppendOutsidePieces(*result, *child, region, identity);
        }
    }
    // Comes after both loops, so the new outline is not mistaken for an earlier one or clipped by
    // its own region. The number lets BoundaryPieces pick out exactly this cut later.
    AddBoundary(*result, region, generation);
    return result;
}

int CHatchElement::IsConnectorClear(double x1, double y1, double x2, double y2) const {
    return HatchStrokes::IsConnectorClear(*this, x1, y1, x2, y2);
}

int CHatchElement::MakeStrokes(ElementList& out, double limit, int startCorner) const {
    return HatchStrokes::MakeStrokes(*this, out, limit, startCorner);
}

int CHatchElement::Draw(int mode, int useTransform, const ElementTransform* transform,
                        std::int32_t colorOverride, int lineTypeOverride, int widthOverride) {
    // The test is made once for the figure itself, so a refusal here stops all its children,
    // whatever their own attributes would allow.
    if (!PassesDrawTests(mode, colorOverride)) {
        return 0;
    }
    return CCompositeElement::Draw(mode, useTransform, transform, colorOverride, lineTypeOverride,
                                   widthOverride);
}

std::unique_ptr<CDrawElement> CHatchElement::Clone(const ElementTransform& transform,
                                                   double angle) const {
    auto copy = std::make_unique<CHatchElement>();
    copy->CopyAttributesFrom(*this);
    // Boundary pieces are cloned along with the fill, so the copy can be cut again. A child may
    // change its type under the transform, and one whose Clone returns null is left out.
    for (const auto& child : m_children) {
        if (std::unique_ptr<CDrawElement> piece = child->Clone(transform, angle)) {
            copy->AddChild(std::move(piece));
        }
    }
    return copy;
}

int CHatchElement::Write(ByteWriter& out) const {
    // Unresolved part instances are written too (see CPartElement::Write), so every child
    // counts.
    ByteWriter fields;
    // Read needs this number to know how many of the records that follow belong to the hatch, so
    // it must match the children that are written.
    fields.WriteI32(GetChildCount());
    return WriteComposite(out, fields.View());
}

int CHatchElement::Read(ByteReader& in) {
    // Two readers are in use: f covers the fields of this record, while the captured outer one
    // supplies the length and the remaining bytes for the check on the count.
    return ReadComposite(in, [&in](ByteReader& f, std::int32_t& children) {
        children = f.ReadI32();
        // Ok is tested first, because the count means nothing when its read failed.
        return f.Ok() && CompositeChildCountFits(in, children);
    });
}
