// The part instance element: drawing, measuring, picking and clipping through its definition
// under its placement, its native record, and its frame handles.
#include "model/CPartElement.h"

#include "model/CCompositeElement.h"
#include "model/CPartDefElement.h"

#include "draw/CDrawSettings.h"
#include "draw/GrabSet.h"

#include "platform/bytes/ByteReader.h"
#include "platform/bytes/ByteWriter.h"

namespace {

// Depth of instance operations in progress on this thread (an instance inside a definition
// placed by another instance is one level deeper).
thread_local int g_partNesting = 0;

// Counts one level for as long as it lives, so every early return and any exception thrown below
// it also takes the level back. Each of the methods that recurse into the definition creates one
// before it looks at m_definition.
class PartNestingGuard {
public:
    PartNestingGuard() { ++g_partNesting; }
    ~PartNestingGuard() { --g_partNesting; }
    PartNestingGuard(const PartNestingGuard&) = delete;
    PartNestingGuard& operator=(const PartNestingGuard&) = delete;
    // The guard has already counted itself when this is asked. With MaxNesting at 64, the 64th
    // nested instance still works (64 > 64 is false) and the 65th is refused, which ends the
    // recursion of a definition that contains itself through others.
    bool TooDeep() const { return g_partNesting > CPartElement::MaxNesting; }
};

// Placements of files older than version 5 are kept in the scaled encoding.
constexpr std::uint16_t FirstOrdinaryPlacementVersion = 5;

} // namespace

CPartElement::CPartElement() : CDrawElement(ElementType::Part) {}

// The name goes through PartNameUpper here, while SetPartName, Read and Clone keep a name byte for
// byte. The definition is held as a plain pointer that clones share, so it has to outlive the
// instance or be reset through SetPartDef.
CPartElement::CPartElement(CPartDefElement* definition, std::string_view name, double x, double y,
                           const ElementTransform& placement)
    : CDrawElement(ElementType::Part), m_x(x), m_y(y), m_placement(placement),
      m_definition(definition), m_name(PartNameUpper(name)) {
    TakeCurrentAttributes();
}

int CPartElement::GetData(CPartDefElement*& definition, std::string& name, double& x, double& y,
                          ElementTransform& placement) const {
    definition = m_definition;
    name = m_name;
    x = m_x;
    y = m_y;
    placement = m_placement;
    return 1;
}

// Starts from the stored values, so every output is filled even when no transform applies. The
// insertion point and the placement are mapped separately and must stay in step, since the
// placement alone decides where the children appear.
int CPartElement::GetShape(int useTransform, const ElementTransform* transform,
                           CPartDefElement*& definition, std::string& name, double& x, double& y,
                           ElementTransform& placement) const {
    GetData(definition, name, x, y, placement);
    if (UsesTransform(useTransform, transform)) {
        // The stored placement comes first and the outer transform second. Composition depends on
        // the order, and Effective uses the same one, so what is drawn agrees with what
        // ApplyTransform stores.
        GeomComposeTransform(m_placement, *transform, &placement);
        GeomPoint p{m_x, m_y};
        GeomTransformPoint(GeomPoint{m_x, m_y}, *transform, &p);
        x = p.x;
        y = p.y;
    }
    return 1;
}

// Collects the new values in locals and stores them afterwards, because GetShape still reads m_x,
// m_y and m_placement while it fills its outputs. The definition and name it returns are not
// needed, as a transform changes neither.
int CPartElement::ApplyTransform(const ElementTransform& transform) {
    CPartDefElement* definition = nullptr;
    std::string name;
    double x = 0.0, y = 0.0;
    ElementTransform placement;
    const int result = GetShape(1, &transform, definition, name, x, y, placement);
    m_x = x;
    m_y = y;
    m_placement = placement;
    return result;
}

// Gives the one transform that drawing, measuring, picking and clipping hand to the definition.
// When the definition holds further instances, each of them composes its own placement with this
// result in the same way, level by level.
ElementTransform CPartElement::Effective(int useTransform,
                                         const ElementTransform* transform) const {
    ElementTransform t = m_placement;
    if (UsesTransform(useTransform, transform)) {
        GeomComposeTransform(m_placement, *transform, &t);
    }
    return t;
}

// Gives 0 only when the draw tests reject the instance. An instance without a definition, or one
// nested too deep, draws nothing but still gives 1.
int CPartElement::Draw(int mode, int useTransform, const ElementTransform* transform,
                       std::int32_t colorOverride, int lineTypeOverride, int widthOverride) {
    if (!PassesDrawTests(mode, colorOverride)) {
        return 0;
    }
    PartNestingGuard nesting;
    if (!m_definition || nesting.TooDeep()) {
        return 1;
    }
    // Without the part colour mode the whole part takes the instance's colour.
    if (CurrentDrawSettings->m_PartColorMode == 0 && colorOverride == NoOverride) {
        // Set only when no override came in, so an override handed down by an outer instance wins
        // over the colour of an inner one. The draw tests above have already run with the caller's
        // value.
        colorOverride = m_color;
    }
    const ElementTransform t = Effective(useTransform, transform);
    // The flag is always 1 here, even if the caller gave no transform, because a definition draws
    // nothing unless it is given one. Its result is not passed on.
    m_definition->Draw(mode, 1, &t, colorOverride, lineTypeOverride, widthOverride);
    return 1;
}

// With no definition or at too great a depth it gives 0 and leaves the four outputs untouched, so
// callers must check the result before they use the box.
int CPartElement::GetExtent(int useTransform, const ElementTransform* transform, double& xmin,
                            double& ymin, double& xmax, double& ymax) const {
    PartNestingGuard nesting;
    if (!m_definition || nesting.TooDeep()) {
        return 0;
    }
    const ElementTransform t = Effective(useTransform, transform);
    return m_definition->GetExtent(1, &t, xmin, ymin, xmax, ymax);
}

// Moves the definition's children to their place in the drawing and tests them there; the
// rectangle itself is never mapped back. An unresolved instance gives 0 and so cannot be picked.
int CPartElement::IsInsideRect(int useTransform, const ElementTransform* transform, double x1,
                               double y1, double x2, double y2) const {
    PartNestingGuard nesting;
    if (!m_definition || nesting.TooDeep()) {
        return 0;
    }
    const ElementTransform t = Effective(useTransform, transform);
    return m_definition->IsInsideRect(1, &t, x1, y1, x2, y2);
}

int CPartElement::IsInsidePolygon(int useTransform, const ElementTransform* transform, int count,
                                  const double* xs, const double* ys) const {
    PartNestingGuard nesting;
    if (!m_definition || nesting.TooDeep()) {
        return 0;
    }
    const ElementTransform t = Effective(useTransform, transform);
    return m_definition->IsInsidePolygon(1, &t, count, xs, ys);
}

// Fills an empty instance member by member instead of using the naming constructor, which would
// upper-case a name that was set exactly as given and take the current attributes. The angle is
// not used, since the transform already carries the whole change.
std::unique_ptr<CDrawElement> CPartElement::Clone(const ElementTransform& transform, double) const {
    auto copy = std::make_unique<CPartElement>();
    copy->CopyAttributesFrom(*this);
    copy->m_definition = m_definition;
    copy->m_name = m_name;
    copy->m_x = m_x;
    copy->m_y = m_y;
    copy->m_placement = m_placement;
    // Must come after the point and placement are copied, because it composes the transform with
    // what the copy holds at that moment.
    copy->ApplyTransform(transform);
    return copy;
}

// Hands the work to the definition under the combined transform, so out receives whatever its
// children yield and this method adds no instance of its own. With nothing to clip it gives 1,
// which is success with no pieces.
int CPartElement::ClipCopy(int useTransform, const ElementTransform* transform, int side,
                           const GeomPoint* area, ElementList& out) const {
    PartNestingGuard nesting;
    if (!m_definition || nesting.TooDeep()) {
        return 1;
    }
    const ElementTransform t = Effective(useTransform, transform);
    return m_definition->ClipCopy(1, &t, side, area, out);
}

// The order is insertion point, placement values, then name, and Read depends on it. The
// definition pointer is not stored; the name is what links the instance again after loading.
int CPartElement::Write(ByteWriter& out) const {
    const std::size_t start = BeginRecord(out);
    out.WriteF64(m_x);
    out.WriteF64(m_y);
    for (double v : m_placement.m) {
        out.WriteF64(v);
    }
    out.WriteCString(m_name);
    return EndRecord(out, start);
}

// Reads the fields into locals and stores them only once the reader reports that all were there,
// so a short record does not leave a new point beside an old placement.
int CPartElement::Read(ByteReader& in) {
    const int read = ReadRecord(in, [this](ByteReader& f) {
        const double x = f.ReadF64();
        const double y = f.ReadF64();
        ElementTransform placement;
        for (double& v : placement.m) {
            v = f.ReadF64();
        }
        std::string name = f.ReadCString();
        if (!f.Ok()) {
            return false;
        }
        m_x = x;
        m_y = y;
        m_placement = placement;
        // Kept as stored: a name given by SetPartName (a pasted part's "copy_" name) saves and
        // loads as it was; names are compared without regard to case.
        m_name = name;
        return true;
    });
    if (!read) {
        return 0;
    }
    // CurrentFileVersion must already be that of the file being read. A placement from version 4
    // is rebuilt here, while one from version 5 on is used as read.
    if (CurrentFileVersion < FirstOrdinaryPlacementVersion) {
        GeomRebuildTransform(&m_placement);
    }
    // The name may have changed, so an earlier link no longer counts. The instance draws nothing
    // and has no extent until SetPartDef binds it again.
    m_definition = nullptr;
    return 1;
}

// Places the nine handles on the box of the definition under the stored placement. The element
// number is added only after the extent succeeds, so an instance that cannot be measured leaves
// the set as it was.
int CPartElement::GetGrabPoints(GrabSet& set) const {
    double xmin = 0.0, ymin = 0.0, xmax = 0.0, ymax = 0.0;
    if (!m_definition || !m_definition->GetExtent(1, &m_placement, xmin, ymin, xmax, ymax)) {
        return 0;
    }
    // The middles serve the side handles and the centre: a box from (0, 0) to (10, 4) gives mx 5
    // and my 2. Top handles use ymax, since y grows upwards in drawing coordinates.
    const double mx = (xmin + xmax) / 2;
    const double my = (ymin + ymax) / 2;
    set.m_ElementNumbers.push_back(m_elementNumber);
    set.AddHandle(FramePosition::TopLeft, GrabCursorDiagonal2, xmin, ymax);
    set.AddHandle(FramePosition::LeftMiddle, GrabCursorHorizontal, xmin, my);
    set.AddHandle(FramePosition::BottomLeft, GrabCursorDiagonal1, xmin, ymin);
    set.AddHandle(FramePosition::BottomMiddle, GrabCursorVertical, mx, ymin);
    set.AddHandle(FramePosition::BottomRight, GrabCursorDiagonal2, xmax, ymin);
    set.AddHandle(FramePosition::RightMiddle, GrabCursorHorizontal, xmax, my);
    set.AddHandle(FramePosition::TopRight, GrabCursorDiagonal1, xmax, ymax);
    set.AddHandle(FramePosition::TopMiddle, GrabCursorVertical, mx, ymax);
    set.AddHandle(FramePosition::Centre, GrabCursorMove, mx, my);
    return 1;
}

int CPartElement::DrawGrabDrag(const GrabSet& set, int handleIndex, CRubberBand& band) const {
    return FrameDrawGrabDrag(set, handleIndex, band);
}

// Turns the dragged handle into a transform and returns a transformed copy; this instance stays
// unchanged. Null means that the frame helper found no usable transform for the drag.
std::unique_ptr<CDrawElement> CPartElement::MoveGrabPoint(const GrabSet& set, int handleIndex,
                                                          double x, double y) const {
    ElementTransform t;
    if (!FrameGrabTransform(set, handleIndex, x, y, t)) {
        return nullptr;
    }
    return Clone(t, 0.0);
}
