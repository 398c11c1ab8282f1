// The element object: each call looks its element up by slot (and child path), answers from it
// or changes it through the edit protocol, with the control's drawing state current.
#include "automation/DrawElement.h"

#include "automation/CVelmoraCtrl.h"
#include "automation/ControlInternals.h"
#include "automation/DrawElements.h"
#include "automation/MemberBinding.h"

#include "model/CArcElement.h"
#include "model/CBezierElement.h"
#include "model/CBitmapElement.h"
#include "model/CCircleElement.h"
#include "model/CCompositeElement.h"
#include "model/CDimensionElement.h"
#include "model/CDrawDatabase.h"
#include "model/CEllipseArcElement.h"
#include "model/CEllipseElement.h"
#include "model/CGroupElement.h"
#include "model/CLineElement.h"
#include "model/CPaintElement.h"
#include "model/CPartDefElement.h"
#include "model/CPartElement.h"
#include "model/CPointElement.h"
#include "model/CPolylineElement.h"
#include "model/CSplineElement.h"
#include "model/CStringElement.h"
#include "model/CTextElement.h"
#include "model/CUserAreaRecord.h"

#include "draw/CDrawSettings.h"

#include "geometry/ElementTransform.h"
#include "geometry/GeomCurves.h"

#include "platform/files/AtomicFile.h"
#include "platform/text/Cp932.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

using automation::Bool;
using automation::False;
using automation::True;

namespace {

// 180 / pi. The model's angles are in radians and the getters report degrees: 1.5708 * 57.29578 is
// about 90.
constexpr double kDegreesPerRadian = 57.29577951308232;
// pi / 180, needed where an angle comes in from the caller, as in GetMtArea.
constexpr double kRadiansPerDegree = 0.017453292519943295;
// The spacing of single precision numbers at 1.0. It serves as the tolerance when line factors are
// compared and as the smallest sampling step worth drawing in a spline's knot span.
constexpr double kSingleEpsilon = 1.1920929e-7;

// The types that may be cast to CCompositeElement. Element() and GetCompElements cast without a
// further check once this says true, so a type added here must derive from that class.
bool IsCompositeType(std::uint8_t type) {
    return type == ElementType::Dimension || type == ElementType::String ||
           type == ElementType::PartDef || type == ElementType::Hatch || type == ElementType::Paint;
}

// Texts in the drawing are CP932 bytes; the way to QString goes through UTF-16, independent of the
// system's locale.
QString FromCp932(std::string_view bytes) {
    return QString::fromStdU16String(cp932::ToWide(bytes));
}

// The reverse of FromCp932. The byte count can exceed the character count, because CP932 uses two
// bytes for many characters; take lengths from the result, not from the QString.
std::string ToCp932(const QString& text) {
    return cp932::FromWide(text.toStdU16String());
}

// The element when it is of `type`, else null.
template <class T> T* OfType(CDrawElement* element, std::uint8_t type) {
    // The type number alone decides the cast, so T and `type` must belong together at each call.
    // Null passes through as null, which lets callers hand in Element() directly.
    return element != nullptr && element->GetType() == type ? static_cast<T*>(element) : nullptr;
}

// Copies the first min(count, size) points into the caller's arrays.
void CopyPoints(const std::vector<double>& xs, const std::vector<double>& ys, int size, double* dX,
                double* dY) {
    // A negative size counts as 0. With 5 points and size 3, three are copied; with size 0 the
    // caller's arrays are not touched at all. `ys` must be as long as `xs`.
    const int n = std::min<int>(static_cast<int>(xs.size()), std::max(size, 0));
    for (int i = 0; i < n; ++i) {
        dX[i] = xs[static_cast<std::size_t>(i)];
        dY[i] = ys[static_cast<std::size_t>(i)];
    }
}

// Makes the control's drawing state current for one call (the state as it was when the
// control is gone).
class StateEntry {
public:
    // With the control gone, the scope is given the state that is current already, so entering it
    // changes nothing and the method can go on to its failure path.
    explicit StateEntry(CVelmoraCtrl* control)
        : m_Scope(control != nullptr ? &Internals(*control).Settings() : CurrentDrawSettings) {}

private:
    // Held as a member, so the scope lasts as long as the StateEntry. Methods therefore give their
    // entry a name; an unnamed temporary would end before the next statement.
    DrawSettingsScope m_Scope;
};

} // namespace

// Remembers slot, path and the database's slot generation instead of an element pointer. Element()
// compares the generation later, so the object can outlive the element it was made for.
DrawElement::DrawElement(CVelmoraCtrl& control, std::int32_t index, std::vector<std::int32_t> path,
                         std::string groupName)
    : m_Control(&control), m_Generation(Internals(control).Database().GetSlotGeneration()),
      m_Index(index), m_Path(std::move(path)), m_GroupName(std::move(groupName)) {}

// For an element that stands in a slot itself: the path stays empty, and that is what the other
// methods test to tell it from a child. The group name may be handed in so that GetGroup needs no
// lookup.
std::shared_ptr<DrawElement> DrawElement::ForSlot(CVelmoraCtrl& control, std::int32_t index,
                                                  std::string groupName) {
    return std::shared_ptr<DrawElement>(new DrawElement(control, index, {}, std::move(groupName)));
}

// For an element inside a composite. The path holds one child position per level: {2, 0} means
// position 2 in the slot's element, then position 0 in that child.
std::shared_ptr<DrawElement> DrawElement::ForChild(CVelmoraCtrl& control, std::int32_t index,
                                                   std::vector<std::int32_t> path) {
    return std::shared_ptr<DrawElement>(new DrawElement(control, index, std::move(path), {}));
}

// Finds the element anew at each call and returns null when it can't be reached. Do not keep the
// pointer across PrepareWrite, which can hand back a different object for the same slot.
CDrawElement* DrawElement::Element() const {
    // A host may hold this object longer than the control lives, so this test comes before the
    // control is dereferenced.
    if (m_Control.isNull()) {
        return nullptr;
    }
    const CDrawDatabase& db = Internals(*m_Control).Database();
    // After a change of generation the stored index might name some other element, so the lookup
    // is refused rather than answered from the wrong slot.
    if (db.GetSlotGeneration() != m_Generation) {
        return nullptr;
    }
    CDrawElement* element = db.GetElementAt(ElementIndex{m_Index});
    // Descends one level per position. A null or non-composite element with positions still to go
    // ends the walk with null; an empty path skips the loop and leaves the slot's own element.
    for (std::int32_t position : m_Path) {
        if (element == nullptr || !IsCompositeType(element->GetType())) {
            return nullptr;
        }
        // Starts as null, so a position that GetChild does not fill leads to null and not to a
        // leftover pointer.
        CDrawElement* child = nullptr;
        static_cast<CCompositeElement*>(element)->GetChild(position, &child);
        element = child;
    }
    return element;
}

// The gate for edits. Write through the pointer returned here, not through one obtained from
// Element() earlier, and make the checks for a change without effect before calling it, since it
// starts the edit.
CDrawElement* DrawElement::PrepareWrite() {
    CDrawElement* element = Element();
    if (element == nullptr) {
        return nullptr;
    }
    CDrawDatabase& db = Internals(*m_Control).Database();
    // A deleted slot can still be read through Element(), but writing to it is refused.
    if (db.IsDeletedIndex(ElementIndex{m_Index})) {
        return nullptr;
    }
    if (!m_Path.empty()) {
        return element; // children change in place
    }
    // From here on the slot's element is the one MakeWritable returned; it can be null, which the
    // next line allows for.
    element = db.MakeWritable(ToNumber(ElementIndex{m_Index}));
    // Part instances refer to their definition object, as GetPartData shows. When the definition
    // has been made writable they must be linked to the object now in the slot, or they would go
    // on using the earlier one.
    if (element != nullptr && element->GetType() == ElementType::PartDef) {
        db.RelinkPartInstances(static_cast<CPartDefElement&>(*element));
        // Instances inside other definitions follow it too.
        db.RelinkPartRefs();
    }
    return element;
}

// ---- Identity and attributes ----

Bool DrawElement::GetSelected() {
    // The entry stands ahead of the lookup so that all that follows runs with this control's
    // drawing state current.
    StateEntry entry(m_Control);
    // Selection belongs to slots, so a child reports False. The null test also covers a control
    // that is gone, which makes the dereference below possible.
    if (Element() == nullptr || !m_Path.empty()) {
        return False;
    }
    return automation::ToBool(
        Internals(*m_Control).Database().IsSelectedIndex(ElementIndex{m_Index}));
}

std::int32_t DrawElement::GetType() {
    StateEntry entry(m_Control);
    const CDrawElement* element = Element();
    // 0 stands for an element that can't be reached.
    return element != nullptr ? element->GetType() : 0;
}

std::int32_t DrawElement::GetElmNo() {
    StateEntry entry(m_Control);
    const CDrawElement* element = Element();
    return element != nullptr ? element->GetElementNumber() : 0;
}

Bool DrawElement::GetVisible() {
    StateEntry entry(m_Control);
    const CDrawElement* element = Element();
    // An unreachable element counts as not visible, so False does not prove that the element
    // exists.
    return automation::ToBool(element != nullptr && !element->IsHidden());
}

void DrawElement::SetVisible(Bool value) {
    StateEntry entry(m_Control);
    // Setting the visibility the element already has changes nothing: it is no edit, so the
    // element keeps its entry and number and no undo step is recorded.
    if (const CDrawElement* current = Element();
        current != nullptr && current->IsHidden() == (value == 0)) {
        return;
    }
    // The setter has no result to return, so a refused edit, for example on a deleted slot, ends
    // without notice to the caller.
    CDrawElement* element = PrepareWrite();
    if (element == nullptr) {
        return;
    }
    // Visibility is one bit within the colour byte. Setting or clearing just that bit keeps the
    // colour, so showing the element again brings back the colour it had.
    const std::uint8_t color = element->GetColor();
    element->SetColor(value != 0 ? static_cast<std::uint8_t>(color & ~ElementHiddenBit)
                                 : static_cast<std::uint8_t>(color | ElementHiddenBit));
}

Bool DrawElement::GetAttr(std::int16_t& nColor, std::int16_t& nLType, std::int16_t& nLWidth,
                          double& dLFactor, std::int16_t& nLayerNo) {
    StateEntry entry(m_Control);
    const CDrawElement* element = Element();
    // Failure leaves the five outputs as the caller had them.
    if (element == nullptr) {
        return False;
    }
    const std::uint8_t color = element->GetColor();
    // The special value ElementNeverDrawn is tested on the whole byte first and reported as 255.
    // Otherwise the mask strips the top bit, so a hidden element still reports its plain colour,
    // at most 127.
    nColor = color == ElementNeverDrawn ? 255 : static_cast<std::int16_t>(color & 0x7F);
    nLType = element->GetLineType();
    nLWidth = element->GetLineWidth();
    dLFactor = element->GetLineFactor();
    nLayerNo = element->GetLayer();
    return True;
}

Bool DrawElement::ChangeAttributes(std::int16_t color, std::int16_t lineType, std::int16_t width,
                                   const double* factor, std::int16_t layer) {
    // Shared body of SetAttr and SetAttr2. It runs in three stages: check the arguments, return
    // True if nothing would change, then edit. A null `factor` leaves the element's line factor
    // alone.
    StateEntry entry(m_Control);
    // Checked before the lookup, so bad numbers fail without touching the element. Width and layer
    // end at 255 because each is stored in one byte; colour and line type stop at 31.
    if (color < 0 || color > 31 || lineType < 0 || lineType > 31 || width < 0 || width > 255 ||
        layer < 0 || layer > 255) {
        return False;
    }
    // The factor is kept in single precision: what that cannot hold is no factor.
    if (factor != nullptr &&
        !(std::isfinite(*factor) && std::fabs(*factor) <= std::numeric_limits<float>::max())) {
        return False;
    }
    const CDrawElement* current = Element();
    if (current == nullptr) {
        return False;
    }
    // The stored factor has single precision, so an exact comparison with the caller's double
    // would see a change where there is none. 0.1 differs from its stored form by about 1.5e-9,
    // well inside the tolerance.
    const bool sameFactor =
        factor == nullptr || std::fabs(*factor - current->GetLineFactor()) <= kSingleEpsilon;
    // The colour is compared without its top bit, as GetAttr reports it, so a hidden element with
    // the same colour counts as unchanged. Returning here avoids an edit and an undo step.
    if ((current->GetColor() & 0x7F) == color && current->GetLineType() == lineType &&
        current->GetLineWidth() == width && current->GetLayer() == layer && sameFactor) {
        return True;
    }
    CDrawElement* element = PrepareWrite();
    if (element == nullptr) {
        return False;
    }
    // Replaces the colour number but carries over the hidden bit of the element it is applied to,
    // so changing attributes does not reveal a hidden element or stroke.
    auto apply = [&](CDrawElement& e) {
        e.SetColor(static_cast<std::uint8_t>((e.GetColor() & ElementHiddenBit) | color));
        e.SetLineType(static_cast<std::uint8_t>(lineType));
        e.SetLineWidth(static_cast<std::uint8_t>(width));
        e.SetLayer(static_cast<std::uint8_t>(layer));
    };
    apply(*element);
    // The factor is set on the element itself and is not part of `apply`, so a hatch's strokes
    // keep their own factors.
    if (factor != nullptr) {
        element->SetLineFactor(static_cast<float>(*factor));
    }
    if (element->GetType() == ElementType::Hatch) {
        // The strokes follow the hatch; its invisible boundary pieces stay invisible.
        auto& hatch = static_cast<CCompositeElement&>(*element);
        for (int i = 0; i < hatch.GetChildCount(); ++i) {
            CDrawElement* child = nullptr;
            hatch.GetChild(i, &child);
            // Children are changed in place as part of the edit already begun on the hatch; no
            // PrepareWrite is needed for them.
            if (child != nullptr && child->GetColor() != ElementNeverDrawn) {
                apply(*child);
            }
        }
    }
    return True;
}

Bool DrawElement::SetAttr(std::int16_t nColor, std::int16_t nLType, std::int16_t nLWidth,
                          std::int16_t nLayerNo) {
    // Null says that no factor was given, which differs from passing 0 or 1: the element's present
    // factor stays.
    return ChangeAttributes(nColor, nLType, nLWidth, nullptr, nLayerNo);
}

Bool DrawElement::SetAttr2(std::int16_t nColor, std::int16_t nLType, std::int16_t nLWidth,
                           double dLFactor, std::int16_t nLayerNo) {
    // Passes the factor by address, so it is validated and compared along with the other
    // attributes. The parameter outlives the call, so the pointer stays valid.
    return ChangeAttributes(nColor, nLType, nLWidth, &dLFactor, nLayerNo);
}

Bool DrawElement::SetElmAttr() {
    StateEntry entry(m_Control);
    const CDrawElement* element = Element();
    if (element == nullptr) {
        return False;
    }
    // The call is static and receives just the element, not the control. The StateEntry above is
    // what makes this control's drawing state the current one while it runs.
    CDrawDatabase::SetElmAttrFrom(*element);
    return True;
}

std::int32_t DrawElement::GetTag() {
    StateEntry entry(m_Control);
    const CDrawElement* element = Element();
    // 0 is also a possible tag, so it can't tell an untagged element from an unreachable one.
    return element != nullptr ? element->GetTag() : 0;
}

Bool DrawElement::SetTag(std::int32_t nValue) {
    StateEntry entry(m_Control);
    if (!m_Path.empty()) {
        // For a child the value is not written; True says merely that the child exists.
        return automation::ToBool(Element() != nullptr); // children keep their tags
    }
    // The tag the element already has: no edit, no undo step.
    if (const CDrawElement* current = Element();
        current != nullptr && current->GetTag() == nValue) {
        return True;
    }
    CDrawElement* element = PrepareWrite();
    if (element == nullptr) {
        return False;
    }
    // Written through the pointer from PrepareWrite, not through `current`, which was looked up
    // before the edit began.
    element->SetTag(nValue);
    return True;
}

Bool DrawElement::GetGroup(QString& cGroupName) {
    StateEntry entry(m_Control);
    const CDrawElement* element = Element();
    if (element == nullptr) {
        return False;
    }
    // Group id 0 means no group. That is a successful answer with an empty name; False is kept for
    // an element that can't be reached.
    if (element->GetGroupId() == 0) {
        cGroupName.clear();
    } else if (!m_GroupName.empty()) {
        // The name given when the object was created wins over a lookup by id, so it stays as it
        // was at that moment.
        cGroupName = FromCp932(m_GroupName);
    } else {
        // No name came with the object, which is the case for children made by ForChild, so the
        // database is asked by id.
        cGroupName =
            FromCp932(Internals(*m_Control).Database().GetGroupName(element->GetGroupId()));
    }
    return True;
}

Bool DrawElement::GetGroupData(QString& cGroupName) {
    StateEntry entry(m_Control);
    // Answers for an element that is itself a group record. For the group that an ordinary element
    // belongs to, use GetGroup.
    const auto* group = OfType<CGroupElement>(Element(), ElementType::Group);
    if (group == nullptr) {
        return False;
    }
    cGroupName = FromCp932(group->GetName());
    return True;
}

Bool DrawElement::ZOrder(std::int16_t nOrder) {
    StateEntry entry(m_Control);
    // Order is a matter of slots, so a child is refused here and in GetZOrder.
    if (Element() == nullptr || !m_Path.empty()) {
        return False;
    }
    CDrawDatabase& db = Internals(*m_Control).Database();
    // Exactly 1 selects one direction; other values, 2 or -1 for instance, are passed on as 0.
    // ToNumber turns the slot index into the number form the database call takes.
    return automation::ToBool(db.ZOrder(ToNumber(ElementIndex{m_Index}), nOrder == 1 ? 1 : 0) != 0);
}

std::int32_t DrawElement::GetZOrder() {
    StateEntry entry(m_Control);
    if (Element() == nullptr || !m_Path.empty()) {
        // -1 marks a missing element or a child here, unlike the 0 that GetType, GetElmNo and
        // GetTag use.
        return -1;
    }
    return Internals(*m_Control).Database().GetZOrder(ToNumber(ElementIndex{m_Index}));
}

// ---- User area ----

template <class Store>
Bool DrawElement::WriteUserArea(std::int32_t position, std::int64_t width, Store&& store) {
    // Common path of the user area setters. `width` is the byte count that `store` will write, and
    // the two must agree, because the check is made with `width`. `store` may run twice: as a
    // trial on a scratch record and then on the element.
    StateEntry entry(m_Control);
    const CDrawElement* current = Element();
    if (current == nullptr) {
        return False;
    }
    // Refused before the edit protocol runs, so a refused write changes nothing at all.
    const CUserAreaRecord* record = current->GetUserArea();
    // An element without an area is judged by a fresh empty record, so the same limits hold
    // whether or not an area exists yet.
    if (!(record != nullptr ? *record : CUserAreaRecord()).CanStore(position, width)) {
        return False;
    }
    // Writing the bytes the area already holds there changes nothing: no edit, so the element
    // keeps its entry and number and no undo step is recorded.
    CUserAreaRecord value;
    // Encodes the value at position 0 of the scratch record and compares those bytes with the ones
    // stored at `position`. Writing a 2-byte integer at 4, say, compares bytes 4 and 5. Without an
    // existing area the test is skipped and the write goes ahead.
    if (record != nullptr && store(value, 0) != 0 &&
        record->Holds(position, value.GetData(), static_cast<std::size_t>(value.GetSize()))) {
        return True;
    }
    CDrawElement* element = PrepareWrite();
    if (element == nullptr) {
        return False;
    }
    // The area is fetched from the element that PrepareWrite returned. `record` belongs to the
    // element as looked up before the edit and must not be used here.
    return automation::ToBool(store(element->EnsureUserArea(), position) != 0);
}

const CUserAreaRecord* DrawElement::ReadUserArea() const {
    // Null covers both an unreachable element and one without an area; the getters then answer
    // with zero or an empty result. It makes no StateEntry of its own, so callers do that first.
    const CDrawElement* element = Element();
    return element != nullptr ? element->GetUserArea() : nullptr;
}

Bool DrawElement::SetUserAreaInt(std::int32_t nPos, std::int16_t intData) {
    // The 2 is the size of the 16-bit integer that SetInt writes; it must change with the stored
    // type.
    return WriteUserArea(
        nPos, 2, [&](CUserAreaRecord& r, std::int32_t at) { return r.SetInt(at, intData); });
}

std::int16_t DrawElement::GetUserAreaInt(std::int32_t nPos) {
    StateEntry entry(m_Control);
    const CUserAreaRecord* r = ReadUserArea();
    // A 0 may be a stored value or the answer for a missing area; GetUserAreaSize helps to tell
    // them apart.
    return r != nullptr ? r->GetInt(nPos) : 0;
}

Bool DrawElement::SetUserAreaLong(std::int32_t nPos, std::int32_t longData) {
    // Four bytes for the 32-bit integer, which also means that writes to neighbouring values must
    // be at least 4 positions apart to keep both.
    return WriteUserArea(
        nPos, 4, [&](CUserAreaRecord& r, std::int32_t at) { return r.SetLong(at, longData); });
}

std::int32_t DrawElement::GetUserAreaLong(std::int32_t nPos) {
    StateEntry entry(m_Control);
    const CUserAreaRecord* r = ReadUserArea();
    return r != nullptr ? r->GetLong(nPos) : 0;
}

Bool DrawElement::SetUserAreaSingle(std::int32_t nPos, float sglData) {
    // Infinity and NaN are turned down before the lookup, so they can't reach the stored area.
    if (!std::isfinite(sglData)) {
        return False;
    }
    return WriteUserArea(
        nPos, 4, [&](CUserAreaRecord& r, std::int32_t at) { return r.SetSingle(at, sglData); });
}

float DrawElement::GetUserAreaSingle(std::int32_t nPos) {
    StateEntry entry(m_Control);
    const CUserAreaRecord* r = ReadUserArea();
    return r != nullptr ? r->GetSingle(nPos) : 0.0f;
}

Bool DrawElement::SetUserAreaDouble(std::int32_t nPos, double dblData) {
    // Same rule as for the single value, applied before the 8-byte width is checked against the
    // area.
    if (!std::isfinite(dblData)) {
        return False;
    }
    return WriteUserArea(
        nPos, 8, [&](CUserAreaRecord& r, std::int32_t at) { return r.SetDouble(at, dblData); });
}

double DrawElement::GetUserAreaDouble(std::int32_t nPos) {
    StateEntry entry(m_Control);
    const CUserAreaRecord* r = ReadUserArea();
    return r != nullptr ? r->GetDouble(nPos) : 0.0;
}

Bool DrawElement::SetUserAreaStr(std::int32_t nPos, QString strData) {
    // Converted first, because the limits of the area count bytes: a two-byte CP932 character
    // takes two positions.
    std::string bytes = ToCp932(strData);
    bytes.resize(std::strlen(bytes.c_str())); // the text ends at its first NUL
    // One byte more than the text, for its closing NUL: "AB" needs 3 bytes. The comparison with
    // the existing bytes in WriteUserArea then includes the end of the text.
    return WriteUserArea(nPos, static_cast<std::int64_t>(bytes.size()) + 1,
                         [&](CUserAreaRecord& r, std::int32_t at) { return r.SetStr(at, bytes); });
}

QString DrawElement::GetUserAreaStr(std::int32_t nPos) {
    StateEntry entry(m_Control);
    const CUserAreaRecord* r = ReadUserArea();
    return r != nullptr ? FromCp932(r->GetStr(nPos)) : QString();
}

Bool DrawElement::ClearUserArea() {
    StateEntry entry(m_Control);
    const CUserAreaRecord* record = ReadUserArea();
    // An element without an area gives False, while an area that is there but empty gives True
    // below.
    if (record == nullptr) {
        return False;
    }
    if (record->GetSize() == 0) {
        return True; // already clear: no edit
    }
    CDrawElement* element = PrepareWrite();
    if (element == nullptr) {
        return False;
    }
    // Empties the area of the element made writable; the `record` read above is not used after
    // PrepareWrite.
    element->EnsureUserArea().Clear();
    return True;
}

std::int32_t DrawElement::GetUserAreaSize() {
    StateEntry entry(m_Control);
    const CUserAreaRecord* r = ReadUserArea();
    return r != nullptr ? r->GetSize() : 0;
}

std::vector<std::uint8_t> DrawElement::GetUserAreaBytes(std::int32_t nPos, std::int32_t nCount) {
    StateEntry entry(m_Control);
    const CUserAreaRecord* r = ReadUserArea();
    // A start at or behind the end gives an empty result, so the subtraction below yields at least
    // 1.
    if (r == nullptr || nPos < 0 || nPos >= r->GetSize()) {
        return {};
    }
    const std::int32_t available = r->GetSize() - nPos;
    // A negative count means up to the end. With 10 bytes stored and nPos 6, a count of 8 or of -1
    // returns 4 bytes.
    const std::int32_t n = nCount < 0 ? available : std::min(nCount, available);
    return std::vector<std::uint8_t>(r->GetData() + nPos, r->GetData() + nPos + n);
}

std::int32_t DrawElement::GetUserAreaBytes(std::int32_t nPos, std::int32_t nCount,
                                           std::uint8_t* out) {
    StateEntry entry(m_Control);
    const CUserAreaRecord* r = ReadUserArea();
    // Unlike the vector form, a negative count is not a request for the rest here: zero and below
    // copy nothing, as `out` has just the room the caller states in nCount.
    if (r == nullptr || nPos < 0 || nPos >= r->GetSize() || nCount <= 0) {
        return 0;
    }
    // Compares with the bytes that remain instead of adding nPos and nCount, a sum that could
    // overflow for a very large count.
    const std::int32_t n = std::min(nCount, r->GetSize() - nPos);
    std::memcpy(out, r->GetData() + nPos, static_cast<std::size_t>(n));
    return n;
}

Bool DrawElement::SetUserAreaBytes(std::int32_t nPos, const std::uint8_t* bytes,
                                   std::int32_t nCount) {
    // Rejected here because the count is later cast to an unsigned size, where a negative number
    // would turn into a huge one.
    if (nCount < 0) {
        return False;
    }
    return WriteUserArea(nPos, nCount, [&](CUserAreaRecord& r, std::int32_t at) {
        // For the trial run `at` is 0 and for the real one it is nPos, so the lambda must use `at`
        // and not nPos.
        return r.SetBytes(at, bytes, static_cast<std::size_t>(nCount));
    });
}

// ---- Geometry by type ----

Bool DrawElement::GetPointData(double& dX, double& dY) {
    StateEntry entry(m_Control);
    const auto* e = OfType<CPointElement>(Element(), ElementType::Point);
    // The short circuit keeps GetData from being called on null, which OfType gives for a missing
    // element as well as for one of another type.
    return automation::ToBool(e != nullptr && e->GetData(dX, dY) != 0);
}

Bool DrawElement::GetLineData(double& dX1, double& dY1, double& dX2, double& dY2) {
    StateEntry entry(m_Control);
    const auto* e = OfType<CLineElement>(Element(), ElementType::Line);
    return automation::ToBool(e != nullptr && e->GetData(dX1, dY1, dX2, dY2) != 0);
}

Bool DrawElement::GetCircleData(double& dX, double& dY, double& dR) {
    StateEntry entry(m_Control);
    const auto* e = OfType<CCircleElement>(Element(), ElementType::Circle);
    return automation::ToBool(e != nullptr && e->GetData(dX, dY, dR) != 0);
}

Bool DrawElement::GetArcData(double& dX, double& dY, double& dR, double& dSa, double& dEa) {
    StateEntry entry(m_Control);
    const auto* e = OfType<CArcElement>(Element(), ElementType::Arc);
    // Read into locals first, so the caller's variables keep their values when the element
    // refuses; then the two angles are turned into degrees.
    double cx = 0, cy = 0, r = 0, sa = 0, ea = 0;
    if (e == nullptr || e->GetData(cx, cy, r, sa, ea) == 0) {
        return False;
    }
    dX = cx;
    dY = cy;
    dR = r;
    dSa = sa * kDegreesPerRadian;
    dEa = ea * kDegreesPerRadian;
    return True;
}

Bool DrawElement::GetPolyData(std::int16_t& nPnum, std::int16_t nSize, double* dX, double* dY) {
    StateEntry entry(m_Control);
    const auto* e = OfType<CPolylineElement>(Element(), ElementType::Polyline);
    if (e == nullptr) {
        return False;
    }
    // The full count sizes the local arrays; the caller's limit comes into play in CopyPoints
    // afterwards.
    const int count = e->GetPointCount();
    std::vector<double> xs(static_cast<std::size_t>(count)), ys(xs.size());
    int n = count;
    e->GetData(n, xs.data(), ys.data());
    // nPnum tells the full count even if fewer points fit: 10 points with nSize 4 give nPnum 10
    // and four copied points, so a call with nSize 0 can ask for the size. With no points, nPnum
    // keeps its old value.
    if (count > 0) {
        nPnum = static_cast<std::int16_t>(count);
        CopyPoints(xs, ys, nSize, dX, dY);
    }
    return True;
}

Bool DrawElement::GetEllipsData(double& dX, double& dY, double& dR1, double& dR2, double& dAng) {
    StateEntry entry(m_Control);
    const auto* e = OfType<CEllipseElement>(Element(), ElementType::Ellipse);
    double cx = 0, cy = 0, r1 = 0, r2 = 0, rotation = 0;
    if (e == nullptr || e->GetData(cx, cy, r1, r2, rotation) == 0) {
        return False;
    }
    dX = cx;
    dY = cy;
    dR1 = r1;
    dR2 = r2;
    // The rotation is the one value that needs converting; the radii are passed on in the
    // element's own units.
    dAng = rotation * kDegreesPerRadian;
    return True;
}

Bool DrawElement::GetEllipsArcData(double& dX, double& dY, double& dR1, double& dR2, double& dAng,
                                   double& dSAng, double& dEAng) {
    StateEntry entry(m_Control);
    const auto* e = OfType<CEllipseArcElement>(Element(), ElementType::EllipseArc);
    double cx = 0, cy = 0, r1 = 0, r2 = 0, rotation = 0, start = 0, end = 0;
    if (e == nullptr || e->GetData(cx, cy, r1, r2, rotation, start, end) == 0) {
        return False;
    }
    dX = cx;
    dY = cy;
    dR1 = r1;
    dR2 = r2;
    // All three angles leave in degrees: the rotation of the ellipse and the start and end of the
    // arc.
    dAng = rotation * kDegreesPerRadian;
    dSAng = start * kDegreesPerRadian;
    dEAng = end * kDegreesPerRadian;
    return True;
}

Bool DrawElement::GetBezierData(std::int16_t& nPnum, std::int16_t nSize, double* dX, double* dY) {
    StateEntry entry(m_Control);
    const auto* e = OfType<CBezierElement>(Element(), ElementType::Bezier);
    if (e == nullptr) {
        return False;
    }
    int n = 0;
    // The first call passes no array and serves to learn the number of given points.
    e->GetData(n, nullptr);
    // Still True, since the element is a Bezier curve; nPnum is not written in this case.
    if (n <= 0) {
        return True;
    }
    // The given points come first among the 3n - 2 control points.
    std::vector<GeomPoint> points(static_cast<std::size_t>(3 * n));
    // The array must hold the control points too, not just the n given ones: for n = 4 there are
    // 10, and 3 * n leaves room for 12.
    e->GetData(n, points.data());
    nPnum = static_cast<std::int16_t>(n);
    // Copies from the front, where the given points lie, so the inner control points behind them
    // are not reported.
    for (int i = 0; i < std::min<int>(n, nSize); ++i) {
        dX[i] = points[static_cast<std::size_t>(i)].x;
        dY[i] = points[static_cast<std::size_t>(i)].y;
    }
    return True;
}

namespace {

// Every stored value of a spline.
struct SplineValues {
    // The counts come from the first read and fix the sizes of the vectors below. `weights` runs
    // parallel to `controls`.
    int form = 0, degree = 0, knotCount = 0, controlCount = 0, fitCount = 0;
    std::vector<double> knots, weights;
    std::vector<GeomPoint> controls, fits;
};

SplineValues ReadSpline(const CSplineElement& e) {
    SplineValues v;
    // Two passes: this one, with null arrays, gathers the counts, and the second fills vectors
    // sized by them. Both must take place without an edit in between.
    e.GetNurbsData(v.form, v.degree, v.knotCount, nullptr, v.controlCount, nullptr, v.fitCount,
                   nullptr, nullptr);
    // A negative count becomes 0; cast to an unsigned size directly it would ask for an enormous
    // vector.
    v.knots.resize(static_cast<std::size_t>(std::max(v.knotCount, 0)));
    v.controls.resize(static_cast<std::size_t>(std::max(v.controlCount, 0)));
    v.weights.resize(v.controls.size());
    v.fits.resize(static_cast<std::size_t>(std::max(v.fitCount, 0)));
    e.GetNurbsData(v.form, v.degree, v.knotCount, v.knots.data(), v.controlCount, v.controls.data(),
                   v.fitCount, v.fits.data(), v.weights.data());
    return v;
}

} // namespace

Bool DrawElement::GetSplineData(std::int16_t& nPnum, std::int16_t nSize, double* dX, double* dY) {
    StateEntry entry(m_Control);
    const auto* e = OfType<CSplineElement>(Element(), ElementType::Spline);
    if (e == nullptr) {
        return False;
    }
    const SplineValues v = ReadSpline(*e);
    // Fit points, where present, are the answer. The curve is sampled from its knots when there
    // are none.
    if (v.fitCount > 0) {
        nPnum = static_cast<std::int16_t>(v.fitCount);
        for (int i = 0; i < std::min<int>(v.fitCount, nSize); ++i) {
            dX[i] = v.fits[static_cast<std::size_t>(i)].x;
            dY[i] = v.fits[static_cast<std::size_t>(i)].y;
        }
        return True;
    }
    // With neither fit points nor knots there is nothing to report: the result is True and nPnum
    // stays as the caller left it.
    if (!e->IsKnotForm()) {
        return True;
    }
    // Four points per knot span (start, two inner points, end); repeated knots are skipped.
    const int order = v.degree + 1;
    const int m = v.controlCount;
    int written = 0;
    // One step per possible knot span. Degree 3 with 7 control points gives order 4 and spans 0 to
    // 3, so at most 16 points. With fewer control points than the order, the loop does not run.
    for (int span = 0; span + order <= m; ++span) {
        // Index of the knot where the span begins: for order 4, span 0 lies between knots 3 and 4.
        const std::size_t a = static_cast<std::size_t>(span + order - 1);
        // The first test keeps a + 1 inside the knot vector. The second measures a third of the
        // span, which is the sampling step, and drops spans too short to give separate points.
        if (a + 1 >= v.knots.size() || (v.knots[a + 1] - v.knots[a]) / 3.0 < kSingleEpsilon) {
            continue;
        }
        GeomPoint out[4];
        // Three divisions produce the four points that `out` can hold; the two numbers must change
        // together. A negative result drops the span without ending the loop.
        if (GeomSampleBSpline(order, m, v.knots.data(), v.controls.data(), v.weights.data(), span,
                              3, out) < 0) {
            continue;
        }
        for (const GeomPoint& p : out) {
            // `written` goes on counting when the caller's arrays are full, so nPnum reports the
            // number needed and not the number copied. A joint between two sampled spans is
            // counted twice, as end and as start.
            if (written < nSize) {
                dX[written] = p.x;
                dY[written] = p.y;
            }
            ++written;
        }
    }
    nPnum = static_cast<std::int16_t>(written);
    return True;
}

Bool DrawElement::GetSplineData2(std::int16_t& nDim, std::int16_t& nKCnt, std::int16_t nKSize,
                                 double* dKnot, std::int16_t& nCCnt, std::int16_t nCSize,
                                 double* dCtrX, double* dCtrY, double* dWeight, std::int16_t& nFCnt,
                                 std::int16_t nFSize, double* dFitX, double* dFitY) {
    StateEntry entry(m_Control);
    const auto* e = OfType<CSplineElement>(Element(), ElementType::Spline);
    if (e == nullptr) {
        return False;
    }
    const SplineValues v = ReadSpline(*e);
    // Without knots the three outputs are set to 0, so the caller doesn't take old numbers for
    // real ones; the arrays stay untouched.
    if (!e->IsKnotForm()) {
        nDim = 0;
        nKCnt = 0;
        nCCnt = 0;
    } else {
        nDim = static_cast<std::int16_t>(v.degree);
        nKCnt = static_cast<std::int16_t>(v.knotCount);
        nCCnt = static_cast<std::int16_t>(v.controlCount);
        // Each list has its own size limit, and each count is reported in full, even if the array
        // was too small.
        for (int i = 0; i < std::min<int>(v.knotCount, nKSize); ++i) {
            dKnot[i] = v.knots[static_cast<std::size_t>(i)];
        }
        // Coordinates and weights share the limit nCSize, so dCtrX, dCtrY and dWeight must be
        // equally long.
        for (int i = 0; i < std::min<int>(v.controlCount, nCSize); ++i) {
            dCtrX[i] = v.controls[static_cast<std::size_t>(i)].x;
            dCtrY[i] = v.controls[static_cast<std::size_t>(i)].y;
            dWeight[i] = v.weights[static_cast<std::size_t>(i)];
        }
    }
    // Reported in either form: a spline without knots can still have fit points.
    nFCnt = static_cast<std::int16_t>(v.fitCount);
    for (int i = 0; i < std::min<int>(v.fitCount, nFSize); ++i) {
        dFitX[i] = v.fits[static_cast<std::size_t>(i)].x;
        dFitY[i] = v.fits[static_cast<std::size_t>(i)].y;
    }
    return True;
}

std::int16_t DrawElement::GetSegCount() {
    StateEntry entry(m_Control);
    // Looked up once and tried as both curve types; OfType returns null for the one that does not
    // match.
    CDrawElement* element = Element();
    if (const auto* b = OfType<CBezierElement>(element, ElementType::Bezier)) {
        return static_cast<std::int16_t>(b->GetSegCount());
    }
    if (const auto* s = OfType<CSplineElement>(element, ElementType::Spline)) {
        return static_cast<std::int16_t>(s->GetSegCount());
    }
    // Other element types, and a missing element, have no segments.
    return 0;
}

Bool DrawElement::GetApproxLines(std::int16_t nSegNo, std::int16_t nDiv, double* dX, double* dY) {
    StateEntry entry(m_Control);
    CDrawElement* element = Element();
    if (const auto* b = OfType<CBezierElement>(element, ElementType::Bezier)) {
        // Segment number and division count go to the element as given, along with the caller's
        // arrays. No array size is passed, so they must have room for the points that nDiv asks
        // for.
        return automation::ToBool(b->GetApproxLines(nSegNo, nDiv, dX, dY) != 0);
    }
    if (const auto* s = OfType<CSplineElement>(element, ElementType::Spline)) {
        return automation::ToBool(s->GetApproxLines(nSegNo, nDiv, dX, dY) != 0);
    }
    return False;
}

Bool DrawElement::GetTextData(double& dX, double& dY, QString& cStr) {
    StateEntry entry(m_Control);
    const auto* e = OfType<CTextElement>(Element(), ElementType::Text);
    double x = 0, y = 0;
    std::string text;
    // The null argument marks a value that isn't wanted here. Position and text go into locals, so
    // the outputs change together or not at all.
    if (e == nullptr || e->GetData(&x, &y, nullptr, &text) == 0) {
        return False;
    }
    dX = x;
    dY = y;
    cStr = FromCp932(text);
    return True;
}

Bool DrawElement::GetTextStringData(std::int16_t& nPnum, std::int16_t nSize, double* dX, double* dY,
                                    QString& cStr) {
    StateEntry entry(m_Control);
    const auto* e = OfType<CStringElement>(Element(), ElementType::String);
    if (e == nullptr) {
        return False;
    }
    const int count = e->GetPointCount();
    std::vector<double> xs(static_cast<std::size_t>(count)), ys(xs.size());
    int n = 0;
    std::string text;
    // `count` is the capacity of the two vectors, while `n` receives a number that isn't used
    // further, as the vectors were sized by GetPointCount.
    e->GetData(&n, xs.data(), ys.data(), count, &text, nullptr, nullptr);
    // Full count first, then as many points as nSize allows. The text is delivered even if nSize
    // is 0.
    nPnum = static_cast<std::int16_t>(count);
    CopyPoints(xs, ys, nSize, dX, dY);
    cStr = FromCp932(text);
    return True;
}

Bool DrawElement::GetBitmapData(double& dX1, double& dY1, double& dX2, double& dY2) {
    StateEntry entry(m_Control);
    const auto* e = OfType<CBitmapElement>(Element(), ElementType::Bitmap);
    GeomPoint p1{}, p2{}, p3{};
    if (e == nullptr || e->GetData(p1, p2, p3) == 0) {
        return False;
    }
    // Builds an upright box from the three stored points, whatever their order: (10,0), (0,0) and
    // (0,5) give 0, 0 and 10, 5. dX1 and dY1 are thus the smaller values.
    dX1 = std::min({p1.x, p2.x, p3.x});
    dY1 = std::min({p1.y, p2.y, p3.y});
    dX2 = std::max({p1.x, p2.x, p3.x});
    dY2 = std::max({p1.y, p2.y, p3.y});
    return True;
}

Bool DrawElement::MakeBitmapFile(QString cFileName) {
    StateEntry entry(m_Control);
    const auto* e = OfType<CBitmapElement>(Element(), ElementType::Bitmap);
    if (e == nullptr || cFileName.isEmpty()) {
        return False;
    }
    std::int32_t count = 0, pixelOffset = 0;
    const std::uint8_t* bytes = nullptr;
    e->GetImage(count, pixelOffset, bytes);
    // Tested before the file is built, so an element without image data leaves an existing file of
    // that name alone.
    if (bytes == nullptr || count <= 0) {
        return False;
    }
    // The 14-byte file header, then the device-independent image as stored.
    std::vector<std::uint8_t> file(14 + static_cast<std::size_t>(count));
    // Writes the low byte first, as the bitmap format asks, whatever the byte order of the
    // machine: 302 becomes 2E 01 00 00.
    auto put32 = [&](std::size_t at, std::uint32_t v) {
        for (int i = 0; i < 4; ++i) {
            file[at + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(v >> (8 * i));
        }
    };
    file[0] = 'B';
    file[1] = 'M';
    // Total file size: image bytes plus header. The bytes from 6 to 9 are not written and keep the
    // zeros the vector was created with, as the format expects of its reserved fields.
    put32(2, static_cast<std::uint32_t>(count) + 14u);
    // The stored offset counts from the start of the image, the file's from the start of the
    // header, so 14 is added: 40 becomes 54.
    put32(10, static_cast<std::uint32_t>(pixelOffset) + 14u);
    std::memcpy(file.data() + 14, bytes, static_cast<std::size_t>(count));
    // The path is built from UTF-16, so file names outside the local code page keep their
    // characters. The outcome of the write is the method's result.
    return automation::ToBool(
        files::ReplaceFileAtomically(std::filesystem::path(cFileName.toStdU16String()), file));
}

Bool DrawElement::GetPaintColor(std::int32_t& PaintColor) {
    StateEntry entry(m_Control);
    const auto* e = OfType<CPaintElement>(Element(), ElementType::Paint);
    if (e == nullptr) {
        return False;
    }
    // Unsigned in the element, signed in the interface: the cast keeps the 32 bits, so a colour
    // with its top bit set shows as a negative number.
    PaintColor = static_cast<std::int32_t>(e->GetPaintColor());
    return True;
}

Bool DrawElement::SetPaintColor(std::int32_t PaintColor) {
    StateEntry entry(m_Control);
    auto* e = OfType<CPaintElement>(Element(), ElementType::Paint);
    if (e == nullptr) {
        return False;
    }
    e->SetPaintColor(static_cast<std::uint32_t>(PaintColor));
    return automation::ToBool(PaintColor != 0);
}

Bool DrawElement::GetPartData(QString& cPartName, std::int16_t& nBasePos, std::int16_t& nBaseCount,
                              double* dX, double* dY, double& dScale, double& dAngle, Bool& bRevs) {
    StateEntry entry(m_Control);
    const auto* e = OfType<CPartElement>(Element(), ElementType::Part);
    if (e == nullptr) {
        return False;
    }
    CPartDefElement* definition = nullptr;
    std::string instanceName;
    double x = 0, y = 0;
    ElementTransform placement;
    // An instance without a definition has neither name nor base points to report, so it fails
    // before the outputs are touched.
    if (e->GetData(definition, instanceName, x, y, placement) == 0 || definition == nullptr) {
        return False;
    }
    std::string name;
    int baseCount = 0;
    double xs[CPartDefElement::MaxBasePoints] = {};
    double ys[CPartDefElement::MaxBasePoints] = {};
    if (definition->GetData(name, baseCount, xs, ys) == 0) {
        return False;
    }
    // Limits the reported count to the size of the local arrays, so the loops below stay in
    // bounds.
    baseCount = std::clamp(baseCount, 0, static_cast<int>(CPartDefElement::MaxBasePoints));
    GeomPoint translation{};
    double angle = 0, sx = 1, sy = 1;
    unsigned int mirror = 0;
    // Splits the placement matrix into the values the caller asks for: rotation, scales and
    // mirroring.
    GeomDecomposeTransform(placement, &translation, &angle, &sx, &sy, &mirror);
    cPartName = FromCp932(PartNameUpper(name));
    nBaseCount = static_cast<std::int16_t>(baseCount);
    dAngle = angle * kDegreesPerRadian;
    // The interface has a single scale, and the one along x is given; sy has no output of its own.
    dScale = sx;
    bRevs = automation::ToBool(mirror != 0);
    // The base point nearest the insertion point is the one the instance was placed by.
    int nearest = 0;
    double best = 0.0;
    // Moves each base point by the placement before reporting it, so the caller gets positions in
    // the drawing. dX and dY come without a size and need room for up to MaxBasePoints values.
    for (int i = 0; i < baseCount; ++i) {
        GeomPoint p{};
        GeomTransformPoint(GeomPoint{xs[i], ys[i]}, placement, &p);
        dX[i] = p.x;
        dY[i] = p.y;
        const double d = GeomDistance2P(p.x, p.y, x, y);
        // The first point starts the comparison. Since the test is strict, the lower index wins
        // between equally near points.
        if (i == 0 || d < best) {
            best = d;
            nearest = i;
        }
    }
    // Counted from 0. It is also 0 when the definition has no base points, so look at nBaseCount
    // first.
    nBasePos = static_cast<std::int16_t>(nearest);
    return True;
}

Bool DrawElement::GetPartDefData(QString& cPartName, std::int16_t& nBaseCount, double* dX,
                                 double* dY) {
    StateEntry entry(m_Control);
    const auto* e = OfType<CPartDefElement>(Element(), ElementType::PartDef);
    if (e == nullptr) {
        return False;
    }
    std::string name;
    int baseCount = 0;
    double xs[CPartDefElement::MaxBasePoints] = {};
    double ys[CPartDefElement::MaxBasePoints] = {};
    // Fills zeroed local arrays; the caller's arrays are written after success and just for the
    // points that exist.
    if (e->GetData(name, baseCount, xs, ys) == 0) {
        return False;
    }
    baseCount = std::clamp(baseCount, 0, static_cast<int>(CPartDefElement::MaxBasePoints));
    cPartName = FromCp932(PartNameUpper(name));
    nBaseCount = static_cast<std::int16_t>(baseCount);
    for (int i = 0; i < baseCount; ++i) {
        // The definition's own coordinates, without a placement. GetPartData gives the same points
        // as moved by an instance.
        dX[i] = xs[i];
        dY[i] = ys[i];
    }
    return True;
}

Bool DrawElement::GetArea(double& dX1, double& dY1, double& dX2, double& dY2) {
    StateEntry entry(m_Control);
    const CDrawElement* e = Element();
    // The 0 and the null pointer ask for the extent as the element lies, without a transform;
    // GetMtArea passes 1 and a matrix.
    return automation::ToBool(e != nullptr && e->GetExtent(0, nullptr, dX1, dY1, dX2, dY2) != 0);
}

Bool DrawElement::GetMtArea(double dBaseX, double dBaseY, double dAngle, double dXScale,
                            double dYScale, Bool bRev, double dPosX, double dPosY, double& dX1,
                            double& dY1, double& dX2, double& dY2) {
    StateEntry entry(m_Control);
    const CDrawElement* e = Element();
    if (e == nullptr) {
        return False;
    }
    ElementTransform t;
    // Describes a placement by base point, rotation, scales, mirroring and target position. The
    // angle arrives in degrees and is turned into radians; a non-zero bRev becomes 1.
    GeomMakeTransform(GeomPoint{dBaseX, dBaseY}, dAngle * kRadiansPerDegree, dXScale, dYScale,
                      bRev != 0 ? 1 : 0, GeomPoint{dPosX, dPosY}, &t);
    // Answers where the element would lie under this placement. The element is const here and
    // stays where it is.
    return automation::ToBool(e->GetExtent(1, &t, dX1, dY1, dX2, dY2) != 0);
}

std::shared_ptr<DrawElements> DrawElement::GetCompElements() {
    StateEntry entry(m_Control);
    const CDrawElement* e = Element();
    // Null means that the element can't have children; a composite with none still gets a
    // collection, with a count of 0.
    if (e == nullptr || !IsCompositeType(e->GetType())) {
        return nullptr;
    }
    // Hands on slot and path instead of the pointer, so the collection can find its parent again.
    // The child count is taken at this moment.
    return DrawElements::ChildrenOf(*m_Control, m_Index, m_Path,
                                    static_cast<const CCompositeElement*>(e)->GetChildCount());
}

// ---- Dimensions ----

namespace {

// What the dimension getters read: kind, geometry values, both point lists and the text.
struct DimensionValues {
    int kind = 0;
    // What the entries mean depends on `kind`: two points in 0 to 3 for kinds 0 to 2 and for kind
    // 7, a centre and radius in 0 to 2 for kinds 3 to 5, and three points in 0 to 5 for kind 6.
    double base[8] = {};
    std::vector<double> defX, defY, dspX, dspY;
    QString text;
};

// The dimension's text: its own text with the tolerance lines and the tab-led suffix, or the
// texts of its text and string children when it has none of them.
QString ComposeDimensionText(const CDimensionElement& dim) {
    const DimensionStyle& style = dim.GetStyle();
    std::string out;
    // The children are consulted when the text and both tolerance strings are empty. m_AfterStr
    // plays no part in this choice, and the suffix is not added on this path.
    if (dim.GetText().empty() && style.m_ToleStr1.empty() && style.m_ToleStr2.empty()) {
        bool first = true;
        for (int i = 0; i < dim.GetChildCount(); ++i) {
            CDrawElement* child = nullptr;
            dim.GetChild(i, &child);
            std::string text;
            if (child != nullptr && child->GetType() == ElementType::Text) {
                text = static_cast<const CTextElement*>(child)->GetText();
            } else if (child != nullptr && child->GetType() == ElementType::String) {
                text = static_cast<const CStringElement*>(child)->GetText();
            } else {
                continue;
            }
            // The line break goes in front of each text but the first. Other kinds of children are
            // skipped earlier, so they leave no blank lines.
            out += (first ? "" : "\r\n") + text;
            first = false;
        }
        return FromCp932(out);
    }
    out = dim.GetText();
    // Keeps the second tolerance on the third line. With the text "10" and just a second tolerance
    // "-0.1", an empty line is put in its place first: "10", "", "-0.1".
    if (!style.m_ToleStr1.empty()) {
        out += "\r\n" + style.m_ToleStr1;
    } else if (!style.m_ToleStr2.empty()) {
        out += "\r\n";
    }
    if (!style.m_ToleStr2.empty()) {
        out += "\r\n" + style.m_ToleStr2;
    }
    // A suffix counts if a tab and at least one more character are there. The tab is cut off and
    // the rest becomes a line of its own; without the tab it is left out.
    if (style.m_AfterStr.size() >= 2 && style.m_AfterStr[0] == '\t') {
        out += "\r\n" + style.m_AfterStr.substr(1);
    }
    return FromCp932(out);
}

bool ReadDimension(CDrawElement* element, DimensionValues& v) {
    const auto* dim = OfType<CDimensionElement>(element, ElementType::Dimension);
    if (dim == nullptr) {
        return false;
    }
    int defCount = 0, dspCount = 0;
    // The first pass reads the kind and the two counts; null arguments leave out the rest.
    dim->GetData(&v.kind, &defCount, nullptr, nullptr, &dspCount, nullptr, nullptr, nullptr);
    v.defX.resize(static_cast<std::size_t>(std::max(defCount, 0)));
    v.defY.resize(v.defX.size());
    v.dspX.resize(static_cast<std::size_t>(std::max(dspCount, 0)));
    v.dspY.resize(v.dspX.size());
    // The second pass fills vectors of exactly those counts. The kind is known by now, so null
    // stands in its place.
    dim->GetData(nullptr, &defCount, v.defX.data(), v.defY.data(), &dspCount, v.dspX.data(),
                 v.dspY.data(), nullptr);
    // Takes the bare array without a length, so `base` must stay large enough for whatever kind of
    // dimension is read.
    dim->GetBasePoints(v.base);
    v.text = ComposeDimensionText(*dim);
    return true;
}

// Reports the full count and fills the array up to its size.
void PutList(const std::vector<double>& xs, const std::vector<double>& ys, std::int16_t& count,
             std::int16_t size, double* dX, double* dY) {
    // The count is the full one, so a caller whose array was too short can see it and ask again
    // with a larger array.
    count = static_cast<std::int16_t>(xs.size());
    CopyPoints(xs, ys, size, dX, dY);
}

} // namespace

Bool DrawElement::GetDimData(std::int16_t& nType) {
    StateEntry entry(m_Control);
    DimensionValues v;
    if (!ReadDimension(Element(), v)) {
        return False;
    }
    // The raw kind, as stored. The detailed getters below accept certain kinds and renumber most
    // of them.
    nType = static_cast<std::int16_t>(v.kind);
    return True;
}

Bool DrawElement::GetLenDimData(std::int16_t& nDimType, std::int16_t& nDefCount,
                                std::int16_t nDefSize, double* dDefX, double* dDefY,
                                std::int16_t& nDspCount, std::int16_t nDspSize, double* dDspX,
                                double* dDspY, QString& cStr) {
    StateEntry entry(m_Control);
    DimensionValues v;
    // Kinds 0 to 2 pass. ReadDimension comes first, because `v.kind` would otherwise still be its
    // initial 0 and seem valid.
    if (!ReadDimension(Element(), v) || v.kind < 0 || v.kind > 2) {
        return False;
    }
    // Shifted to start at 1: kinds 0 to 2 are reported as 1 to 3.
    nDimType = static_cast<std::int16_t>(v.kind + 1);
    // The definition list here consists of the two base points, so nDefCount is 2. The dimension's
    // stored definition points go out as the display list in the next line; GetLenDimData2 divides
    // them differently.
    PutList({v.base[0], v.base[2]}, {v.base[1], v.base[3]}, nDefCount, nDefSize, dDefX, dDefY);
    PutList(v.defX, v.defY, nDspCount, nDspSize, dDspX, dDspY);
    cStr = v.text;
    return True;
}

Bool DrawElement::GetLenDimData2(std::int16_t& nDimType, std::int16_t& nDefCount,
                                 std::int16_t nDefSize, double* dDefX, double* dDefY,
                                 std::int16_t& nDspCount, std::int16_t nDspSize, double* dDspX,
                                 double* dDspY, QString& cStr) {
    StateEntry entry(m_Control);
    DimensionValues v;
    if (!ReadDimension(Element(), v) || v.kind < 0 || v.kind > 2) {
        return False;
    }
    // Reported as 11 to 13, so a caller can tell these results from the 1 to 3 of GetLenDimData.
    nDimType = static_cast<std::int16_t>(v.kind + 11);
    std::vector<double> xs = {v.base[0], v.base[2]};
    std::vector<double> ys = {v.base[1], v.base[3]};
    // Appends the stored definition points to the two base points. Three stored points thus give
    // an nDefCount of 5, leaving the display list for the real display points.
    xs.insert(xs.end(), v.defX.begin(), v.defX.end());
    ys.insert(ys.end(), v.defY.begin(), v.defY.end());
    PutList(xs, ys, nDefCount, nDefSize, dDefX, dDefY);
    PutList(v.dspX, v.dspY, nDspCount, nDspSize, dDspX, dDspY);
    cStr = v.text;
    return True;
}

Bool DrawElement::GetRadDimData(std::int16_t& nDimType, double& dCx, double& dCy, double& dR,
                                std::int16_t& nDefCount, std::int16_t nDefSize, double* dDefX,
                                double* dDefY, std::int16_t& nDspCount, std::int16_t nDspSize,
                                double* dDspX, double* dDspY, QString& cStr) {
    StateEntry entry(m_Control);
    DimensionValues v;
    if (!ReadDimension(Element(), v) || v.kind < 3 || v.kind > 5) {
        return False;
    }
    // Kinds 3 to 5 become 1 to 3. The numbers overlap with those of GetLenDimData, so their
    // meaning depends on which method was called.
    nDimType = static_cast<std::int16_t>(v.kind - 2);
    // For these kinds the first three base values are a centre and a radius, not two points.
    dCx = v.base[0];
    dCy = v.base[1];
    dR = v.base[2];
    PutList(v.defX, v.defY, nDefCount, nDefSize, dDefX, dDefY);
    PutList(v.dspX, v.dspY, nDspCount, nDspSize, dDspX, dDspY);
    cStr = v.text;
    return True;
}

Bool DrawElement::GetAngDimData(double& dCx, double& dCy, double& dSx, double& dSy, double& dEx,
                                double& dEy, std::int16_t& nDefCount, std::int16_t nDefSize,
                                double* dDefX, double* dDefY, std::int16_t& nDspCount,
                                std::int16_t nDspSize, double* dDspX, double* dDspY,
                                QString& cStr) {
    StateEntry entry(m_Control);
    DimensionValues v;
    if (!ReadDimension(Element(), v) || v.kind != 6) {
        return False;
    }
    // Three points in a row: the centre, the start and the end. They are coordinates, so nothing
    // is converted to degrees.
    dCx = v.base[0];
    dCy = v.base[1];
    dSx = v.base[2];
    dSy = v.base[3];
    dEx = v.base[4];
    dEy = v.base[5];
    PutList(v.defX, v.defY, nDefCount, nDefSize, dDefX, dDefY);
    PutList(v.dspX, v.dspY, nDspCount, nDspSize, dDspX, dDspY);
    cStr = v.text;
    return True;
}

Bool DrawElement::GetFilDimData(double& dSx, double& dSy, double& dEx, double& dEy,
                                std::int16_t& nDefCount, std::int16_t nDefSize, double* dDefX,
                                double* dDefY, QString& cStr) {
    StateEntry entry(m_Control);
    DimensionValues v;
    // One kind, so there is no type output. The interface has no display list either, and `dspX`
    // and `dspY` are not passed on.
    if (!ReadDimension(Element(), v) || v.kind != 7) {
        return False;
    }
    dSx = v.base[0];
    dSy = v.base[1];
    dEx = v.base[2];
    dEy = v.base[3];
    PutList(v.defX, v.defY, nDefCount, nDefSize, dDefX, dDefY);
    cStr = v.text;
    return True;
}

// ---- Dispatch table ----

const automation::DispatchTable& DrawElement::GetDispatchTable() const {
    // The table describes the class, not the object, so one instance is shared by all elements.
    return DispatchTableOfClass();
}

const automation::DispatchTable& DrawElement::DispatchTableOfClass() {
    // Built at the first call and kept until the program ends; C++ makes this initialisation run
    // once even with several threads.
    static const automation::DispatchTable table = [] {
        automation::DispatchTable t;
        MemberRegistrar<DrawElement> r(t);
        using E = DrawElement;
        // The identifiers are in use by number, not by order, so an entry may move but must keep
        // its number. The signature text has to match the C++ parameters, with a star for those
        // written back.
        r.PropertyGet<&E::GetSelected>("Selected", 1, "BOOL");
        r.PropertyGet<&E::GetType>("Type", 2, "I4");
        r.PropertyGet<&E::GetElmNo>("ElmNo", 3, "I4");
        // The one entry with both a getter and a setter; the other properties here can just be
        // read.
        r.Property<&E::GetVisible, &E::SetVisible>("Visible", 40, "BOOL");
        r.Method<&E::GetAttr>("GetAttr", 9,
                              "BOOL (I2* nColor, I2* nLType, I2* nLWidth, R8* dLFactor, "
                              "I2* nLayerNo)");
        r.Method<&E::SetAttr>("SetAttr", 51,
                              "BOOL (I2 nColor, I2 nLType, I2 nLWidth, I2 nLayerNo)");
        r.Method<&E::SetAttr2>("SetAttr2", 55,
                               "BOOL (I2 nColor, I2 nLType, I2 nLWidth, R8 dLFactor, "
                               "I2 nLayerNo)");
        r.Method<&E::SetElmAttr>("SetElmAttr", 10, "BOOL ()");
        r.Method<&E::GetTag>("GetTag", 48, "I4 ()");
        r.Method<&E::SetTag>("SetTag", 47, "BOOL (I4 nValue)");
        r.Method<&E::GetGroup>("GetGroup", 8, "BOOL (BSTR* cGroupName)");
        r.Method<&E::GetGroupData>("GetGroupData", 11, "BOOL (BSTR* cGroupName)");
        r.Method<&E::ZOrder>("ZOrder", 13, "BOOL (I2 nOrder)");
        r.Method<&E::GetZOrder>("GetZOrder", 54, "I4 ()");

        // The typed accessors are entered here. GetUserAreaBytes and SetUserAreaBytes have no
        // entry, so they can be reached from C++ but not through this table.
        r.Method<&E::SetUserAreaInt>("SetUserAreaInt", 14, "BOOL (I4 nPos, I2 intData)");
        r.Method<&E::GetUserAreaInt>("GetUserAreaInt", 15, "I2 (I4 nPos)");
        r.Method<&E::SetUserAreaLong>("SetUserAreaLong", 16, "BOOL (I4 nPos, I4 longData)");
        r.Method<&E::GetUserAreaLong>("GetUserAreaLong", 17, "I4 (I4 nPos)");
        r.Method<&E::SetUserAreaSingle>("SetUserAreaSingle", 18, "BOOL (I4 nPos, R4 sglData)");
        r.Method<&E::GetUserAreaSingle>("GetUserAreaSingle", 19, "R4 (I4 nPos)");
        r.Method<&E::SetUserAreaDouble>("SetUserAreaDouble", 20, "BOOL (I4 nPos, R8 dblData)");
        r.Method<&E::GetUserAreaDouble>("GetUserAreaDouble", 21, "R8 (I4 nPos)");
        r.Method<&E::SetUserAreaStr>("SetUserAreaStr", 22, "BOOL (I4 nPos, BSTR strData)");
        r.Method<&E::GetUserAreaStr>("GetUserAreaStr", 23, "BSTR (I4 nPos)");
        r.Method<&E::ClearUserArea>("ClearUserArea", 24, "BOOL ()");
        r.Method<&E::GetUserAreaSize>("GetUserAreaSize", 25, "I4 ()");

        r.Method<&E::GetPointData>("GetPointData", 30, "BOOL (R8* dX, R8* dY)");
        r.Method<&E::GetLineData>("GetLineData", 4, "BOOL (R8* dX1, R8* dY1, R8* dX2, R8* dY2)");
        r.Method<&E::GetCircleData>("GetCircleData", 5, "BOOL (R8* dX, R8* dY, R8* dR)");
        r.Method<&E::GetArcData>("GetArcData", 6,
                                 "BOOL (R8* dX, R8* dY, R8* dR, R8* dSa, R8* dEa)");
        // A starred R8 may be a single value or an array; the text does not say which. Here nSize
        // tells how many values dX and dY can take.
        r.Method<&E::GetPolyData>("GetPolyData", 26, "BOOL (I2* nPnum, I2 nSize, R8* dX, R8* dY)");
        r.Method<&E::GetEllipsData>("GetEllipsData", 27,
                                    "BOOL (R8* dX, R8* dY, R8* dR1, R8* dR2, R8* dAng)");
        r.Method<&E::GetEllipsArcData>("GetEllipsArcData", 28,
                                       "BOOL (R8* dX, R8* dY, R8* dR1, R8* dR2, R8* dAng, "
                                       "R8* dSAng, R8* dEAng)");
        r.Method<&E::GetBezierData>("GetBezierData", 29,
                                    "BOOL (I2* nPnum, I2 nSize, R8* dX, R8* dY)");
        r.Method<&E::GetSplineData>("GetSplineData", 41,
                                    "BOOL (I2* nPnum, I2 nSize, R8* dX, R8* dY)");
        // The adjacent string pieces join into one signature, so the comma and space at the end of
        // a piece are part of it.
        r.Method<&E::GetSplineData2>(
            "GetSplineData2", 50,
            "BOOL (I2* nDim, I2* nKCnt, I2 nKSize, R8* dKnot, I2* nCCnt, I2 nCSize, R8* dCtrX, "
            "R8* dCtrY, R8* dWeight, I2* nFCnt, I2 nFSize, R8* dFitX, R8* dFitY)");
        r.Method<&E::GetSegCount>("GetSegCount", 44, "I2 ()");
        r.Method<&E::GetApproxLines>("GetApproxLines", 45,
                                     "BOOL (I2 nSegNo, I2 nDiv, R8* dX, R8* dY)");
        r.Method<&E::GetTextData>("GetTextData", 33, "BOOL (R8* dX, R8* dY, BSTR* cStr)");
        r.Method<&E::GetTextStringData>("GetTextStringData", 34,
                                        "BOOL (I2* nPnum, I2 nSize, R8* dX, R8* dY, BSTR* cStr)");
        r.Method<&E::GetBitmapData>("GetBitmapData", 31,
                                    "BOOL (R8* dX1, R8* dY1, R8* dX2, R8* dY2)");
        r.Method<&E::MakeBitmapFile>("MakeBitmapFile", 43, "BOOL (BSTR cFileName)");
        r.Method<&E::GetPaintColor>("GetPaintColor", 52, "BOOL (I4* PaintColor)");
        r.Method<&E::SetPaintColor>("SetPaintColor", 53, "BOOL (I4 PaintColor)");
        r.Method<&E::GetPartData>("GetPartData", 7,
                                  "BOOL (BSTR* cPartName, I2* nBasePos, I2* nBaseCount, R8* dX, "
                                  "R8* dY, R8* dScale, R8* dAngle, BOOL* bRevs)");
        r.Method<&E::GetPartDefData>("GetPartDefData", 12,
                                     "BOOL (BSTR* cPartName, I2* nBaseCount, R8* dX, R8* dY)");
        r.Method<&E::GetArea>("GetArea", 32, "BOOL (R8* dX1, R8* dY1, R8* dX2, R8* dY2)");
        r.Method<&E::GetMtArea>("GetMtArea", 46,
                                "BOOL (R8 dBaseX, R8 dBaseY, R8 dAngle, R8 dXScale, R8 dYScale, "
                                "BOOL bRev, R8 dPosX, R8 dPosY, R8* dX1, R8* dY1, R8* dX2, "
                                "R8* dY2)");
        // Kind DISPATCH, because the result is another object, or null for an element that is not
        // a composite.
        r.PropertyGet<&E::GetCompElements>("CompElements", 42, "DISPATCH");

        r.Method<&E::GetDimData>("GetDimData", 35, "BOOL (I2* nType)");
        r.Method<&E::GetLenDimData>("GetLenDimData", 36,
                                    "BOOL (I2* nDimType, I2* nDefCount, I2 nDefSize, R8* dDefX, "
                                    "R8* dDefY, I2* nDspCount, I2 nDspSize, R8* dDspX, "
                                    "R8* dDspY, BSTR* cStr)");
        // Same parameter list as GetLenDimData under a number of its own, so callers of the older
        // numbering of types keep the results they know.
        r.Method<&E::GetLenDimData2>("GetLenDimData2", 49,
                                     "BOOL (I2* nDimType, I2* nDefCount, I2 nDefSize, R8* dDefX, "
                                     "R8* dDefY, I2* nDspCount, I2 nDspSize, R8* dDspX, "
                                     "R8* dDspY, BSTR* cStr)");
        r.Method<&E::GetRadDimData>("GetRadDimData", 37,
                                    "BOOL (I2* nDimType, R8* dCx, R8* dCy, R8* dR, I2* nDefCount, "
                                    "I2 nDefSize, R8* dDefX, R8* dDefY, I2* nDspCount, "
                                    "I2 nDspSize, R8* dDspX, R8* dDspY, BSTR* cStr)");
        r.Method<&E::GetAngDimData>("GetAngDimData", 38,
                                    "BOOL (R8* dCx, R8* dCy, R8* dSx, R8* dSy, R8* dEx, R8* dEy, "
                                    "I2* nDefCount, I2 nDefSize, R8* dDefX, R8* dDefY, "
                                    "I2* nDspCount, I2 nDspSize, R8* dDspX, R8* dDspY, "
                                    "BSTR* cStr)");
        r.Method<&E::GetFilDimData>("GetFilDimData", 39,
                                    "BOOL (R8* dSx, R8* dSy, R8* dEx, R8* dEy, I2* nDefCount, "
                                    "I2 nDefSize, R8* dDefX, R8* dDefY, BSTR* cStr)");
        return t;
    }();
    // The reference stays valid after the return because the table is static.
    return table;
}
