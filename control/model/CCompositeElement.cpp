// The composite element base: child list, drawing, extent, selection, clipping and storage in
// terms of the children, and the box frame handles shared with part instances, bitmaps and
// metafiles.
#include "model/CCompositeElement.h"

#include "model/CPartElement.h"
#include "model/CUserAreaRecord.h"
#include "model/ElementFactory.h"
#include "model/ExtentUnion.h"

#include "draw/CDrawSettings.h"
#include "draw/CRubberBand.h"
#include "draw/DrawStateOverride.h"
#include "draw/GrabSet.h"

#include "geometry/ElementTransform.h"
#include "geometry/GeomSelection.h"

#include "platform/bytes/ByteReader.h"
#include "platform/bytes/ByteWriter.h"

#include <algorithm>
#include <array>

namespace {

// Old corners of a frame, top-left, bottom-left, bottom-right, top-right, read from the
// handles of positions 2, 4, 6 and 8 of the set.
bool FrameCorners(const GrabSet& set, std::array<GeomPoint, 4>& corners) {
    // The order of these codes fixes the order of the corner array, and the code using it relies
    // on indexes 0 to 3 meaning exactly these corners.
    static constexpr std::uint8_t Codes[4] = {FramePosition::TopLeft, FramePosition::BottomLeft,
                                              FramePosition::BottomRight, FramePosition::TopRight};
    for (std::size_t k = 0; k < 4; ++k) {
        // Corners are looked up by code because AddFrameHandles stores them in another order:
        // top-left, bottom-right, bottom-left, top-right. If one is missing the lookup fails, and
        // `corners` may then be partly filled.
        auto it = std::find(set.m_HandleKinds.begin(), set.m_HandleKinds.end(), Codes[k]);
        if (it == set.m_HandleKinds.end()) {
            return false;
        }
        const auto i = static_cast<std::size_t>(it - set.m_HandleKinds.begin());
        corners[k] = GeomPoint{set.m_X[i], set.m_Y[i]};
    }
    return true;
}

// Foot of p on the line of the frame edge a-b. The frame is an axis-aligned box, so an edge
// that has shrunk to a point (a flat box) still has its direction: vertical or horizontal.
GeomPoint Foot(GeomPoint a, GeomPoint b, GeomPoint p, bool vertical) {
    if (GeomDistance2P(a, b) <= GeomEpsilon) {
        // For a box shrunk to a point at (2, 3), a vertical edge becomes the line through (2, 3)
        // and (2, 4), so a foot can still be found.
        b = vertical ? GeomPoint{a.x, a.y + 1.0} : GeomPoint{a.x + 1.0, a.y};
    }
    GeomPoint foot = p;
    GeomPerpendicularFoot(a, b, p, &foot);
    return foot;
}

// Moves q by the vector that leads from `from` to `to`. The edge cases use it to carry both ends
// of the opposite edge by the same amount.
GeomPoint Shifted(GeomPoint q, GeomPoint from, GeomPoint to) {
    return GeomPoint{q.x + (to.x - from.x), q.y + (to.y - from.y)};
}

// The limits come out in ascending order however the corners lie, so a handle dragged across the
// opposite side still gives a width and height that are not negative. The scales made from them
// therefore never mirror the element.
GeomRect BoxOf(const std::array<GeomPoint, 4>& corners) {
    GeomRect box{corners[0].x, corners[0].y, corners[0].x, corners[0].y};
    for (const GeomPoint& c : corners) {
        box.x1 = std::min(box.x1, c.x);
        box.y1 = std::min(box.y1, c.y);
        box.x2 = std::max(box.x2, c.x);
        box.y2 = std::max(box.y2, c.y);
    }
    return box;
}

// New size over old size; an axis on which the old box has no extent cannot be stretched and
// keeps scale 1 instead of dividing by zero.
double AxisScale(double newSize, double oldSize) {
    // A box 8 wide that becomes 12 wide gives 1.5; an old width of 0 gives 1 whatever the new
    // width.
    return oldSize > GeomEpsilon ? newSize / oldSize : 1.0;
}

// Nesting depth of composite reads in progress on this thread.
thread_local int g_readNesting = 0;

// Counts one level for as long as it lives, so each return path of ReadChildren gives the level
// back. Copying is forbidden because a copy would lower the count without having raised it.
class ReadNestingGuard {
public:
    ReadNestingGuard() { ++g_readNesting; }
    ~ReadNestingGuard() { --g_readNesting; }
    ReadNestingGuard(const ReadNestingGuard&) = delete;
    ReadNestingGuard& operator=(const ReadNestingGuard&) = delete;
    // The read holding this guard is already counted, so exactly MaxReadNesting levels may be open
    // at once.
    bool TooDeep() const { return g_readNesting > CCompositeElement::MaxReadNesting; }
};

} // namespace

// Chooses the two points that stay put while the rubber band follows the cursor. For a corner
// these are the opposite corner and the other end of the horizontal edge through it; for an edge
// they are the two ends of the opposite edge. The band is touched only after the handle and all
// four corners have been found.
int FrameDrawGrabDrag(const GrabSet& set, int handleIndex, CRubberBand& band) {
    std::array<GeomPoint, 4> c{};
    if (!set.IsHandleIndex(handleIndex) || !FrameCorners(set, c)) {
        return 0;
    }
    const GeomPoint& tl = c[0];
    const GeomPoint& bl = c[1];
    const GeomPoint& br = c[2];
    const GeomPoint& tr = c[3];
    GeomPoint first{};
    GeomPoint second{};
    std::int32_t type = RubberCornerStretch;
    switch (set.m_HandleKinds[static_cast<std::size_t>(handleIndex)]) {
    case FramePosition::TopLeft:
        first = br;
        second = bl;
        break;
    case FramePosition::BottomLeft:
        first = tr;
        second = tl;
        break;
    case FramePosition::BottomRight:
        first = tl;
        second = tr;
        break;
    case FramePosition::TopRight:
        first = bl;
        second = br;
        break;
    case FramePosition::LeftMiddle:
        first = br;
        second = tr;
        type = RubberEdgeStretch;
        break;
    case FramePosition::BottomMiddle:
        first = tl;
        second = tr;
        type = RubberEdgeStretch;
        break;
    case FramePosition::RightMiddle:
        first = tl;
        second = bl;
        type = RubberEdgeStretch;
        break;
    case FramePosition::TopMiddle:
        first = bl;
        second = br;
        type = RubberEdgeStretch;
        break;
    // The centre handle ends here too, so moving the whole frame sets no rubber band.
    default:
        return 0;
    }
    band.SetFixedPoint(1, first.x, first.y);
    band.SetFixedPoint(2, second.x, second.y);
    band.SetRubber(type, 1);
    return 0;
}

// Turns the drop of a handle into a translation, or into a scaling about one corner of the old
// box. `out` is written only when the result is true. The corner arithmetic assumes an
// axis-aligned box, since the result holds an x and a y scale but no rotation.
bool FrameGrabTransform(const GrabSet& set, int handleIndex, double x, double y,
                        ElementTransform& out) {
    if (!set.IsHandleIndex(handleIndex)) {
        return false;
    }
    const auto i = static_cast<std::size_t>(handleIndex);
    const std::uint8_t code = set.m_HandleKinds[i];
    // Handled before the corners are looked up, because a move needs nothing but the handle's own
    // position and the drop point.
    if (code == FramePosition::Centre) {
        out = MakeTranslation(set.m_X[i], set.m_Y[i], x, y);
        return true;
    }
    std::array<GeomPoint, 4> old{};
    if (!FrameCorners(set, old)) {
        return false;
    }
    const GeomPoint p{x, y};
    const GeomPoint &a = old[0], &b = old[1], &c = old[2], &d = old[3];
    // Starting from the old corners lets each case assign only those that move.
    std::array<GeomPoint, 4> moved = old;
    GeomPoint& na = moved[0];
    GeomPoint& nb = moved[1];
    GeomPoint& nc = moved[2];
    GeomPoint& nd = moved[3];
    // A corner goes to the point and its neighbours to the point's feet on the two edges
    // through the opposite corner; an edge takes the opposite edge shifted onto the point.
    switch (code) {
    // Take a box from (0, 0) to (10, 10) with its top-left corner dropped at (-5, 14). The
    // bottom-left goes to (-5, 0), the top-right to (10, 14) and the bottom-right stays. The new
    // box is 15 by 14, which gives scales 1.5 and 1.4. The last argument of Foot must name the
    // true direction of the edge, or a flat box would be measured along the wrong axis.
    case FramePosition::TopLeft:
        na = p;
        nb = Foot(b, c, p, false);
        nd = Foot(c, d, p, true);
        break;
    case FramePosition::BottomLeft:
        nb = p;
        na = Foot(a, d, p, false);
        nc = Foot(d, c, p, true);
        break;
    case FramePosition::BottomRight:
        nc = p;
        nb = Foot(a, b, p, true);
        nd = Foot(a, d, p, false);
        break;
    case FramePosition::TopRight:
        nd = p;
        na = Foot(b, a, p, true);
        nc = Foot(b, c, p, false);
        break;
    case FramePosition::LeftMiddle: {
        // With the same box and a drop at (-5, 3), the foot on the right edge is (10, 3). The
        // right edge shifted by -15 becomes the new left edge at x = -5. Movement along the edge
        // has no effect, so the y scale stays 1.
        const GeomPoint f = Foot(d, c, p, true);
        na = Shifted(d, f, p);
        nb = Shifted(c, f, p);
        break;
    }
    case FramePosition::BottomMiddle: {
        const GeomPoint f = Foot(a, d, p, false);
        nb = Shifted(a, f, p);
        nc = Shifted(d, f, p);
        break;
    }
    case FramePosition::RightMiddle: {
        const GeomPoint f = Foot(a, b, p, true);
        nd = Shifted(a, f, p);
        nc = Shifted(b, f, p);
        break;
    }
    case FramePosition::TopMiddle: {
        const GeomPoint f = Foot(b, c, p, false);
        na = Shifted(b, f, p);
        nd = Shifted(c, f, p);
        break;
    }
    default:
        return false;
    }
    const GeomRect oldBox = BoxOf(old);
    const GeomRect newBox = BoxOf(moved);
    const double sx = AxisScale(newBox.x2 - newBox.x1, oldBox.x2 - oldBox.x1);
    const double sy = AxisScale(newBox.y2 - newBox.y1, oldBox.y2 - oldBox.y1);
    // The corner that moved least stays; an earlier corner wins a tie.
    std::size_t fixed = 0;
    // For a corner handle the opposite corner has not moved, and for an edge handle neither end of
    // the opposite edge has. The search thus finds the anchor without a second switch over the
    // handle codes.
    double least = GeomDistance2P(old[0], moved[0]);
    for (std::size_t k = 1; k < 4; ++k) {
        const double dist = GeomDistance2P(old[k], moved[k]);
        if (dist < least) {
            least = dist;
            fixed = k;
        }
    }
    // Giving the same corner as start and target keeps it in place while everything else scales
    // about it. Rotation and mirror are both zero.
    GeomMakeTransform(old[fixed], 0.0, sx, sy, 0, old[fixed], &out);
    return true;
}

// Each handle's kind is its frame position, which is how FrameCorners and the drag functions
// recognise it later. The edge and centre handles are midpoints of the corners given, so this also
// works for a frame that is turned.
void AddFrameHandles(GrabSet& set, std::int32_t elementNumber, const std::array<GeomPoint, 4>& c) {
    const GeomPoint &tl = c[0], &bl = c[1], &br = c[2], &tr = c[3];
    const auto add = [&set](std::uint8_t position, std::uint8_t cursor, GeomPoint p) {
        set.AddHandle(position, cursor, p.x, p.y);
    };
    set.m_ElementNumbers.push_back(elementNumber);
    add(FramePosition::TopLeft, GrabCursorDiagonal2, tl);
    add(FramePosition::BottomRight, GrabCursorDiagonal2, br);
    add(FramePosition::BottomLeft, GrabCursorDiagonal1, bl);
    add(FramePosition::TopRight, GrabCursorDiagonal1, tr);
    add(FramePosition::LeftMiddle, GrabCursorHorizontal, GeomMidpoint(tl, bl));
    add(FramePosition::RightMiddle, GrabCursorHorizontal, GeomMidpoint(tr, br));
    add(FramePosition::TopMiddle, GrabCursorVertical, GeomMidpoint(tl, tr));
    add(FramePosition::BottomMiddle, GrabCursorVertical, GeomMidpoint(bl, br));
    add(FramePosition::Centre, GrabCursorMove, GeomMidpoint(tr, bl));
}

void AddFrameHandles(GrabSet& set, std::int32_t elementNumber, double xmin, double ymin,
                     double xmax, double ymax) {
    // The corners must be listed top-left, bottom-left, bottom-right, top-right. Y grows upwards,
    // so the top corners take ymax.
    AddFrameHandles(set, elementNumber,
                    {GeomPoint{xmin, ymax}, GeomPoint{xmin, ymin}, GeomPoint{xmax, ymin},
                     GeomPoint{xmax, ymax}});
}

// For elements that can be stretched by an ordinary transform: the drag becomes a placement and
// the element's own Clone applies it. Null comes back when the handle or the frame is unusable, or
// when Clone itself gives none.
std::unique_ptr<CDrawElement> CloneByFrameGrab(const CDrawElement& element, const GrabSet& set,
                                               int handleIndex, double x, double y) {
    ElementTransform t;
    if (!FrameGrabTransform(set, handleIndex, x, y, t)) {
        return nullptr;
    }
    return element.Clone(t, 0.0);
}

// Unlike CloneByFrameGrab, this hands the moved corners to `stretch`, so the element can rebuild
// itself from them instead of being scaled by a transform. Only the centre handle still goes
// through Clone. Null means that no element was made.
std::unique_ptr<CDrawElement> DropFrameHandle(const CDrawElement& element, const GrabSet& set,
                                              int handleIndex, double x, double y,
                                              const FrameStretch& stretch) {
    if (!set.IsHandleIndex(handleIndex)) {
        return nullptr;
    }
    const auto i = static_cast<std::size_t>(handleIndex);
    if (set.m_HandleKinds[i] == FramePosition::Centre) {
        return element.Clone(MakeTranslation(set.m_X[i], set.m_Y[i], x, y), 0.0);
    }
    std::array<GeomPoint, 4> oldCorners{}, corners{};
    if (!MoveFrameGrabPoint(set, handleIndex, x, y, oldCorners, corners)) {
        return nullptr;
    }
    return stretch(corners);
}

CCompositeElement::CCompositeElement(std::uint8_t type) : CDrawElement(type) {}

CCompositeElement::~CCompositeElement() {
    // The children are released while the composite's other members still exist, since members are
    // destroyed only after this body has run.
    m_children.clear();
}

// Takes ownership of the child and refuses only null. Within a composite the element number is the
// position counted from 1, so the third child gets number 3; RemoveChild restores that rule after
// a gap.
int CCompositeElement::AddChild(std::unique_ptr<CDrawElement> child) {
    if (!child) {
        return 0;
    }
    m_children.push_back(std::move(child));
    m_children.back()->SetElementNumber(static_cast<std::int32_t>(m_children.size()));
    return 1;
}

// The pointer handed out is borrowed: the composite keeps ownership, and RemoveChild on that index
// makes it dangle. `child` may be null when the caller wants only the index checked.
int CCompositeElement::GetChild(int index, CDrawElement** child) const {
    if (index < 0 || index >= GetChildCount()) {
        if (child) {
            *child = nullptr;
        }
        return -1;
    }
    if (child) {
        *child = m_children[static_cast<std::size_t>(index)].get();
    }
    return index;
}

void CCompositeElement::RemoveChild(int index) {
    if (index < 0 || index >= GetChildCount()) {
        return;
    }
    m_children.erase(m_children.begin() + index);
    // Only the children behind the gap need new numbers. Removing index 1 of four turns the former
    // numbers 3 and 4 into 2 and 3.
    for (std::size_t k = static_cast<std::size_t>(index); k < m_children.size(); ++k) {
        m_children[k]->SetElementNumber(static_cast<std::int32_t>(k + 1));
    }
}

// Either everything is written or `out` is cut back to the size it had on entry. The composite's
// own user area goes after the last child, where ReadComposite looks for it.
int CCompositeElement::WriteChildren(ByteWriter& out) const {
    const std::size_t start = out.Size();
    for (const auto& child : m_children) {
        if (!child->Write(out)) {
            out.Truncate(start);
            return 0;
        }
    }
    if (!WriteUserArea(out)) {
        out.Truncate(start);
        return 0;
    }
    return 1;
}

// Returns 0 only when composites are nested too deeply. Other trouble still gives 1 with the
// children read so far, and m_allChildrenRead tells whether the list is complete. Callers that
// need every child must check that flag.
int CCompositeElement::ReadChildren(ByteReader& in, std::int32_t count) {
    // Cleared first, so that each early return below leaves the list marked incomplete.
    m_allChildrenRead = false;
    ReadNestingGuard nesting;
    if (nesting.TooDeep()) {
        return 0;
    }
    CDrawElement* last = nullptr;
    std::int32_t consumed = 0;
    bool whole = true;
    // Three bytes are the least a record can have: a two-byte length word and the type byte that
    // is looked at next.
    while (consumed < count && in.Has(3)) {
        const std::size_t at = in.Position();
        const std::uint8_t type = in.PeekU8(at + 2);
        if (type == ElementType::UserArea) {
            // A user-data record belongs to the child read just before it; one with no such
            // child is consumed and dropped.
            auto record = std::make_unique<CUserAreaRecord>();
            if (!record->Read(in)) {
                return 1;
            }
            if (last) {
                last->SetUserArea(std::move(record));
            } else {
                whole = false;
            }
            // At most one user-data record can belong to a child; a second in a row finds no owner
            // and marks the list incomplete. These records do not count towards `count`.
            last = nullptr;
            continue;
        }
        // A part definition may not be a child, so it is treated like an unknown type and ends the
        // list.
        std::unique_ptr<CDrawElement> child =
            type == ElementType::PartDef ? nullptr : CreateEmptyElement(type);
        if (!child) {
            // No class may stand here: the children end, and the caller reads on from this
            // record. Counting the rest one by one without moving would change nothing more.
            return 1;
        }
        // Counted before the read, so a refused record also uses up one of the `count` places.
        ++consumed;
        last = nullptr;
        if (child->Read(in)) {
            // The plain pointer is taken before ownership moves to the list. The object itself
            // does not move, so the pointer stays good for a user-data record that may follow.
            last = child.get();
            AddChild(std::move(child));
            continue;
        }
        // A record its class refuses is passed over by its length word, so the children after
        // it stay in step; without a usable length nothing further can be found.
        whole = false;
        // `at` is the start of the record, so this relies on a refused Read having put the reader
        // back there. A refused record at 100 with length 40 is followed by the next one at 140. A
        // length below 3 could not even cover the length word and type.
        const std::uint16_t length = in.PeekU16(at);
        if (length < 3 || !in.Skip(length)) {
            return 1;
        }
    }
    // With five children announced and one refused, `consumed` reaches 5 but `whole` is false, so
    // the list counts as incomplete.
    m_allChildrenRead = whole && consumed == count;
    return 1;
}

// Replaces the contents of `out` with clones; the composite keeps its own children. A child whose
// Clone gives nothing is left out without failing the call, so `out` may be shorter than the child
// list.
int CCompositeElement::CopyChildren(int useGiven, const ElementTransform* transform,
                                    ElementList& out, int keepInvisible, int keepLayers) const {
    out.clear();
    const ElementTransform identity{};
    // Clone needs a transform in every case, so the identity stands in when none is to be used.
    const ElementTransform& t = UsesTransform(useGiven, transform) ? *transform : identity;
    for (const auto& child : m_children) {
        if (child->GetColor() == ElementNeverDrawn && !keepInvisible) {
            continue;
        }
        std::unique_ptr<CDrawElement> copy = child->Clone(t, 0.0);
        if (!copy) {
            continue;
        }
        copy->SetTag(0);
        if (!keepLayers) {
            // Without keepLayers the copies leave their own layers and all take the composite's.
            copy->SetLayer(m_layer);
        }
        out.push_back(std::move(copy));
    }
    return 1;
}

// Looks only at direct children; parts inside a nested composite are not counted. The type test is
// what makes the static_cast valid.
int CCompositeElement::CountUnlinkedParts() const {
    int count = 0;
    for (const auto& child : m_children) {
        if (child->GetType() == ElementType::Part &&
            static_cast<const CPartElement&>(*child).GetPartDef() == nullptr) {
            ++count;
        }
    }
    return count;
}

int CCompositeElement::Draw(int mode, int useTransform, const ElementTransform* transform,
                            std::int32_t colorOverride, int lineTypeOverride, int widthOverride) {
    CDrawSettings* settings = CurrentDrawSettings;
    if (!settings || settings->m_DrawLock != 0 || !settings->m_TargetDC) {
        return 0;
    }
    if (!HiddenRuleAllows(m_color, mode, colorOverride)) {
        return 0;
    }
    double xmin = 0.0, ymin = 0.0, xmax = 0.0, ymax = 0.0;
    // A composite with no extent skips the view test and still goes on to its children.
    if (GetExtent(useTransform, transform, xmin, ymin, xmax, ymax)) {
        const auto& view = settings->m_ViewArea;
        // The view area may hold its corners in either order, so they are sorted before comparing.
        // An extent that just touches the view edge is still drawn.
        const double vxmin = std::min(view[0], view[2]);
        const double vxmax = std::max(view[0], view[2]);
        const double vymin = std::min(view[1], view[3]);
        const double vymax = std::max(view[1], view[3]);
        if (xmax < vxmin || xmin > vxmax || ymax < vymin || ymin > vymax) {
            return 0;
        }
    }
    // Children draw whatever their own layers: the composite's layer decided already.
    const DrawStateOverride layerTest(settings->m_LayerTest, 0);
    for (const auto& child : m_children) {
        // Children receive the same transform and overrides as the composite, and their results
        // are not collected; 1 means that drawing was passed on to them.
        child->Draw(mode, useTransform, transform, colorOverride, lineTypeOverride, widthOverride);
    }
    return 1;
}

int CCompositeElement::GetExtent(int useTransform, const ElementTransform* transform, double& xmin,
                                 double& ymin, double& xmax, double& ymax) const {
    bool found = false;
    for (const auto& child : m_children) {
        double x1 = 0.0, y1 = 0.0, x2 = 0.0, y2 = 0.0;
        // Children without an extent are skipped. If none has one the result is 0, and the limits
        // must not be used.
        if (!child->GetExtent(useTransform, transform, x1, y1, x2, y2)) {
            continue;
        }
        UniteExtent(found, xmin, ymin, xmax, ymax, x1, y1, x2, y2);
    }
    return found ? 1 : 0;
}

namespace {

// Combines the children's answers: any partly inside child, or a mix of wholly inside and
// outside children, makes the composite partly inside.
template <typename Test> int CombineChildTests(const ElementList& children, Test test) {
    bool inside = false;
    bool outside = false;
    for (const auto& child : children) {
        const int r = test(*child);
        if (r == 1) {
            return 1;
        }
        (r == 2 ? inside : outside) = true;
    }
    if (inside && outside) {
        return 1;
    }
    // An empty composite reaches this line with both flags false and counts as outside.
    return inside ? 2 : 0;
}

} // namespace

int CCompositeElement::IsInsideRect(int useTransform, const ElementTransform* transform, double x1,
                                    double y1, double x2, double y2) const {
    return CombineChildTests(m_children, [&](const CDrawElement& child) {
        return child.IsInsideRect(useTransform, transform, x1, y1, x2, y2);
    });
}

int CCompositeElement::IsInsidePolygon(int useTransform, const ElementTransform* transform,
                                       int count, const double* xs, const double* ys) const {
    return CombineChildTests(m_children, [&](const CDrawElement& child) {
        return child.IsInsidePolygon(useTransform, transform, count, xs, ys);
    });
}

int CCompositeElement::ClipCopy(int useTransform, const ElementTransform* transform, int side,
                                const GeomPoint* area, ElementList& out) const {
    // `out` may already hold pieces of other elements. With four in it on entry, only those from
    // index 4 on get this composite's tag.
    const std::size_t first = out.size();
    for (const auto& child : m_children) {
        child->ClipCopy(useTransform, transform, side, area, out);
    }
    for (std::size_t k = first; k < out.size(); ++k) {
        out[k]->SetTag(GetTag());
    }
    return 1;
}

// Writes the children and user area but no record for the composite itself; WriteComposite puts
// that in front.
int CCompositeElement::Write(ByteWriter& out) const {
    return WriteChildren(out);
}

int CCompositeElement::WriteComposite(ByteWriter& out, std::span<const std::uint8_t> fields) const {
    const std::size_t start = out.Size();
    if (!WriteOwnRecord(out, fields)) {
        return 0;
    }
    // The qualified name bypasses virtual dispatch, so a derived Write that calls WriteComposite
    // does not end up calling itself again.
    if (!CCompositeElement::Write(out)) {
        out.Truncate(start);
        return 0;
    }
    return 1;
}

// Reads in the order WriteComposite writes: own record, children, user area. `readFields` must
// also set the child count, which otherwise stays 0 and leaves no children to read.
int CCompositeElement::ReadComposite(ByteReader& in, const CompositeFieldReader& readFields) {
    const std::size_t start = in.Position();
    std::int32_t children = 0;
    bool userAreaFollows = false;
    const int own = ReadOwnRecord(
        in, [&](ByteReader& fields) { return readFields(fields, children); }, userAreaFollows);
    if (!own) {
        return 0;
    }
    // The order of the conditions matters: the user area lies behind the children, and it is read
    // only if the own record announced one.
    if (!ReadChildren(in, children) || (userAreaFollows && !ReadUserArea(in))) {
        // On failure the children already read are dropped and the reader returns to the start of
        // the record, so a surrounding ReadChildren can pass over it by length.
        m_children.clear();
        in.Seek(start);
        return 0;
    }
    return 1;
}

int CCompositeElement::GetGrabPoints(GrabSet& set) const {
    double xmin = 0.0, ymin = 0.0, xmax = 0.0, ymax = 0.0;
    // The handles belong to the box without a placement. A composite with no extent has no frame,
    // and the set is left untouched.
    if (!GetExtent(0, nullptr, xmin, ymin, xmax, ymax)) {
        return 0;
    }
    set.m_Kind = GrabSet::BoxFrame;
    AddFrameHandles(set, m_elementNumber, xmin, ymin, xmax, ymax);
    return 1;
}

int CCompositeElement::DrawGrabDrag(const GrabSet& set, int handleIndex, CRubberBand& band) const {
    return FrameDrawGrabDrag(set, handleIndex, band);
}

std::unique_ptr<CDrawElement> CCompositeElement::MoveGrabPoint(const GrabSet& set, int handleIndex,
                                                               double x, double y) const {
    return CloneByFrameGrab(*this, set, handleIndex, x, y);
}
