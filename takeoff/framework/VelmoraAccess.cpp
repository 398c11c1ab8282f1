// The control's members as the program calls them, in the program's own forms; see the header
// for the few still carried out here.
#include "framework/VelmoraAccess.h"

#include "framework/StateScopes.h"

#include "automation/CVelmoraCtrl.h"
#include "automation/DrawElement.h"
#include "automation/DrawElements.h"

#include "platform/text/Cp932.h"

#include <algorithm>
#include <cmath>
#include <span>

// The control is the Qt parent, so it deletes this object along with itself, and the reference
// kept here stays valid for as long as the object is used through the control.
VelmoraAccess::VelmoraAccess(CVelmoraCtrl& control) : QObject(&control), m_control(control) {
    // The control's cursor point is that of the last mouse move, which is also what its
    // move event carries; remembering the event's point keeps GetCurPos right for a control
    // driven by events alone (a hidden control, a test).
    connect(&control, &CVelmoraCtrl::OnMouseMove, this, [this](double x, double y, std::int16_t) {
        // A flag of its own, because (0, 0) is a real drawing point and the coordinates alone
        // could not tell whether a move event has come.
        m_cursorSeen = true;
        m_cursorX = x;
        m_cursorY = y;
    });
}

void VelmoraAccess::ReDraw() {
    m_control.ReDraw();
}

std::int32_t VelmoraAccess::BeginCmd() {
    return m_control.BeginCmd();
}

std::int32_t VelmoraAccess::ZoomFit() {
    return m_control.ZoomFit();
}

void VelmoraAccess::GetViewArea(double& x1, double& y1, double& x2, double& y2) {
    m_control.GetViewArea(x1, y1, x2, y2);
}

// Redraws only when the control took the new area; a refused one leaves the picture as it is.
void VelmoraAccess::SetViewArea(double x1, double y1, double x2, double y2) {
    if (m_control.SetViewArea(x1, y1, x2, y2) != automation::False) {
        m_control.ReDraw();
    }
}

// Turns the control's Bool into a plain 1 or 0. The undo followers compare this result with 0 to
// learn whether anything was stepped, so the undo entry points in mdlUndoFollowers are the way to
// keep their state in line; calling this directly skips them.
std::int32_t VelmoraAccess::Undo() {
    return m_control.Undo() != automation::False ? 1 : 0;
}

std::int32_t VelmoraAccess::Redo() {
    return m_control.Redo() != automation::False ? 1 : 0;
}

// A negative count, or a null list with a positive count, is refused before the control sees it. A
// count of 0 is passed on even with a null list, and the control decides the result.
std::int32_t VelmoraAccess::Delete(std::int32_t count, const std::int32_t* numbers) {
    if (count < 0 || (count > 0 && numbers == nullptr)) {
        return 0;
    }
    return m_control.Delete(count, numbers) != automation::False ? 1 : 0;
}

bool VelmoraAccess::IsDeleted(std::int32_t number) {
    return m_control.IsDeleted(number) != automation::False;
}

std::int32_t VelmoraAccess::GetElementCount() {
    const std::shared_ptr<DrawElements> all = m_control.GetDrawElements();
    return all != nullptr ? all->GetCount() : 0;
}

std::int32_t VelmoraAccess::ClearSelect() {
    return m_control.ClearSelect() != automation::False ? 1 : 0;
}

// The control's own return value is handed on unchanged, unlike ClearSelect and AddSelect, which
// reduce theirs to 1 or 0.
std::int32_t VelmoraAccess::Select(bool append, double x1, double y1, double x2, double y2) {
    return m_control.Select(append ? automation::True : automation::False, x1, y1, x2, y2);
}

namespace {

// The element numbers of a collection, in its order.
std::vector<std::int32_t> NumbersOf(const std::shared_ptr<DrawElements>& elements) {
    // A missing collection gives an empty list, and an index without an element is skipped, so the
    // result can be shorter than the collection's count and its positions need not match the
    // collection's indexes.
    std::vector<std::int32_t> numbers;
    if (elements == nullptr) {
        return numbers;
    }
    const std::int32_t count = elements->GetCount();
    // A negative count becomes 0 first: cast directly to size_t, -1 would be the largest possible
    // size and reserve would throw.
    numbers.reserve(static_cast<std::size_t>(std::max(count, 0)));
    for (std::int32_t i = 0; i < count; ++i) {
        if (const std::shared_ptr<DrawElement> element = elements->GetItem(i)) {
            numbers.push_back(element->GetElmNo());
        }
    }
    return numbers;
}

} // namespace

std::vector<std::int32_t> VelmoraAccess::SelectElements() {
    return NumbersOf(m_control.GetSelectElements());
}

std::int32_t VelmoraAccess::SetFixedPoint(std::int16_t n, double x, double y) {
    return m_control.SetFixedPoint(n, x, y) != automation::False ? 1 : 0;
}

// Sets the band without a bracket: the caller has to see to ResetRubber on every way out.
// RubberBandScope does the same with the release built in.
std::int32_t VelmoraAccess::SetRubber(std::int16_t type) {
    return m_control.SetRubber(type) != automation::False ? 1 : 0;
}

std::int32_t VelmoraAccess::ResetRubber() {
    return m_control.ResetRubber() != automation::False ? 1 : 0;
}

bool VelmoraAccess::GetAngleMode() {
    // Preset to off, so that off is the answer if the control leaves the value unwritten.
    automation::Bool snap = automation::False;
    m_control.GetAngleMode(snap);
    return snap != automation::False;
}

void VelmoraAccess::SetAngleMode(bool on) {
    m_control.SetAngleMode(on ? automation::True : automation::False);
}

void VelmoraAccess::SetAngleInfo(double baseX, double baseY, double baseAngle, double step) {
    m_control.SetAngleInfo(baseX, baseY, baseAngle, step);
}

bool VelmoraAccess::GetAngleInfo(double& baseX, double& baseY, double& baseAngle, double& step) {
    return m_control.GetAngleInfo(baseX, baseY, baseAngle, step) != automation::False;
}

// Once a move event has been seen, the remembered point answers and the control is not asked;
// before that its own cursor point is used.
void VelmoraAccess::GetCurPos(double& x, double& y) {
    if (m_cursorSeen) {
        x = m_cursorX;
        y = m_cursorY;
        return;
    }
    m_control.GetCurPos(x, y);
}

double VelmoraAccess::Get2PDist(double x1, double y1, double x2, double y2) {
    return m_control.Get2PDist(x1, y1, x2, y2);
}

std::int32_t VelmoraAccess::MarkRemove(std::int32_t number) {
    return m_control.MarkRemove(number) != automation::False ? 1 : 0;
}

std::int32_t VelmoraAccess::ResetDrag() {
    return m_control.ResetDrag() != automation::False ? 1 : 0;
}

std::int16_t VelmoraAccess::GetSelectAreaSize() {
    return m_control.GetSelectAreaSize();
}

// Zero and negative sizes are ignored, and the size set before stays in force.
void VelmoraAccess::SetSelectAreaSize(std::int16_t pixels) {
    if (pixels > 0) {
        m_control.SetSelectAreaSize(pixels);
    }
}

// The colour passes through the control's signed type bit for bit, and GetColorPallet casts it
// back. 0xFFFFFFFF, for example, goes in as -1 and is 0xFFFFFFFF again after the cast back.
void VelmoraAccess::SetColorPallet(std::int16_t n, std::uint32_t colorRef) {
    m_control.SetColorPallet(n, static_cast<std::int32_t>(colorRef));
}

std::uint32_t VelmoraAccess::GetColorPallet(std::int16_t n) {
    return static_cast<std::uint32_t>(m_control.GetColorPallet(n));
}

void VelmoraAccess::SetDrawLock(bool locked) {
    m_control.SetDrawLock(locked ? automation::True : automation::False);
}

// The control writes into copies, so the caller's point changes only when a snap was found. On 0,
// x and y still hold the point that was passed in, and a caller can go on using them.
std::int32_t VelmoraAccess::SnapPoint(bool bMove, double& x, double& y) {
    double snappedX = x;
    double snappedY = y;
    if (m_control.SnapPoint(bMove ? automation::True : automation::False, x, y, snappedX,
                            snappedY) == automation::False) {
        return 0;
    }
    x = snappedX;
    y = snappedY;
    return 1;
}

bool VelmoraAccess::PushAttr() {
    return m_control.PushAttr() != automation::False;
}

bool VelmoraAccess::PopAttr() {
    return m_control.PopAttr() != automation::False;
}

// Finds the layer by name, then writes it back by number with the visibility it had. False means
// that the name was not found or the write was refused; whether layer 0 could be made active
// afterwards does not change the result.
bool VelmoraAccess::SetLayerSelectable(const std::u16string& name, bool selectable) {
    std::int16_t layer = 0;
    bool active = false;
    bool visible = false;
    bool wasSelectable = false;
    if (!GetLayerNameInfo(name, layer, active, visible, wasSelectable)) {
        return false;
    }
    if (!SetLayerNoInfo(layer, name, false, visible, selectable)) {
        return false;
    }
    // `active` still holds the state read before the write above, which is the one that matters
    // here: that write has already passed false for the layer.
    if (!selectable && active) {
        // An unselectable layer cannot stay the active one: layer 0 takes its place.
        std::u16string firstName;
        bool firstActive = false;
        bool firstVisible = false;
        bool firstSelectable = false;
        // SetLayerNoInfo writes the name and all three flags together, so layer 0 is read first
        // and gets its own name, visibility and selectability back, with only the active flag
        // changed.
        if (GetLayerNoInfo(0, firstName, firstActive, firstVisible, firstSelectable)) {
            SetLayerNoInfo(0, firstName, true, firstVisible, firstSelectable);
        }
    }
    return true;
}

// Makes the layer both visible and selectable, whatever it was before. The lookup is needed for
// the layer's number; the flags it reads are not used. When the name is not found, the && stops
// before anything is written.
bool VelmoraAccess::SetLayerPickable(const std::u16string& name) {
    std::int16_t layer = 0;
    bool active = false;
    bool visible = false;
    bool selectable = false;
    return GetLayerNameInfo(name, layer, active, visible, selectable) &&
           SetLayerNoInfo(layer, name, false, true, true);
}

// An element that cannot be found gives 0.
std::int16_t VelmoraAccess::GetElementType(std::int32_t number) {
    const std::shared_ptr<DrawElement> element = m_control.GetDrawElement(number);
    return element != nullptr ? static_cast<std::int16_t>(element->GetType()) : 0;
}

// False for a missing element, in which case the four coordinates are left as the caller had them,
// and false when the element itself does not supply line data. Test the result before reading
// them. The circle and arc readers below work the same way.
bool VelmoraAccess::GetLineData(std::int32_t number, double& x1, double& y1, double& x2,
                                double& y2) {
    const std::shared_ptr<DrawElement> element = m_control.GetDrawElement(number);
    return element != nullptr && element->GetLineData(x1, y1, x2, y2) != automation::False;
}

bool VelmoraAccess::GetCircleData(std::int32_t number, double& cx, double& cy, double& r) {
    const std::shared_ptr<DrawElement> element = m_control.GetDrawElement(number);
    return element != nullptr && element->GetCircleData(cx, cy, r) != automation::False;
}

bool VelmoraAccess::GetArcData(std::int32_t number, double& cx, double& cy, double& r,
                               double& start, double& end) {
    const std::shared_ptr<DrawElement> element = m_control.GetDrawElement(number);
    return element != nullptr && element->GetArcData(cx, cy, r, start, end) != automation::False;
}

bool VelmoraAccess::GetPolyData(std::int32_t number, std::vector<double>& xs,
                                std::vector<double>& ys) {
    const std::shared_ptr<DrawElement> element = m_control.GetDrawElement(number);
    if (element == nullptr) {
        return false;
    }
    // The first call only counts the points (nothing is written for a size of 0).
    std::int16_t count = 0;
    if (element->GetPolyData(count, 0, nullptr, nullptr) == automation::False) {
        return false;
    }
    // Both lists get the size of the counted points, so the second call has room for each of them.
    // A count of 0 skips that call and returns true with empty lists. If the second call fails,
    // the lists keep this size, so their contents count only when the result is true.
    xs.assign(static_cast<std::size_t>(std::max<std::int16_t>(count, 0)), 0.0);
    ys.assign(xs.size(), 0.0);
    if (count > 0 &&
        element->GetPolyData(count, count, xs.data(), ys.data()) == automation::False) {
        return false;
    }
    return true;
}

// Finds the real intersections of two elements, at most `capacity` of them, and returns how many
// the lists hold. Points the control classes as virtual are not asked for: their buffer size is 0
// and their pointers are null. No intersection and a failed call look alike: 0 and empty lists.
int VelmoraAccess::GetIntersectPoint(std::int32_t a, std::int32_t b, int capacity,
                                     std::vector<double>& xs, std::vector<double>& ys) {
    // The control takes a 16-bit size: 40000 is cut to 32767, and -5 becomes 0, for which the
    // control is not called at all.
    const auto size = static_cast<std::int16_t>(std::clamp(capacity, 0, 32767));
    xs.assign(static_cast<std::size_t>(size), 0.0);
    ys.assign(xs.size(), 0.0);
    std::int16_t realCount = 0;
    std::int16_t virtualCount = 0;
    if (size == 0 ||
        m_control.GetIntersectPoint(a, b, realCount, size, xs.data(), ys.data(), virtualCount, 0,
                                    nullptr, nullptr) == automation::False) {
        realCount = 0;
    }
    // The reported count is held to the buffer size, so the resizes below can only shorten the
    // lists. With room for 8 and a report of 12, 8 points are kept; without the clamp, resize
    // would add four points at (0, 0) that the control did not supply.
    realCount = std::clamp<std::int16_t>(realCount, 0, size);
    xs.resize(static_cast<std::size_t>(realCount));
    ys.resize(static_cast<std::size_t>(realCount));
    return realCount;
}

std::int32_t VelmoraAccess::MaskedSelectAt(double x, double y,
                                           const std::vector<std::int16_t>& types) {
    // The scope clears the element mask on entry and again on return, after the selection has been
    // made. A mask set earlier through SetElementMaskTypes is therefore gone after this call and
    // has to be set again if it is still wanted.
    ElementMaskScope mask(m_control);
    mask.Set(ElementMaskScope::Types, types);
    // Both corners are the same point, so the area is that point alone. False for the first
    // argument asks for a new selection, not an addition to the present one.
    return m_control.MaskedSelect(automation::False, x, y, x, y);
}

std::int32_t VelmoraAccess::AddSelect(std::int32_t number) {
    return m_control.AddSelect(number) != automation::False ? 1 : 0;
}

bool VelmoraAccess::RemoveSelect(std::int32_t number) {
    return m_control.RemoveSelect(number) != automation::False;
}

// Clearing first makes the new list replace the old mask. Unlike the mask in MaskedSelectAt, this
// one stays after the call until something clears it. The 1 is the kind ElementMaskScope names
// Types.
void VelmoraAccess::SetElementMaskTypes(const std::vector<std::int16_t>& types) {
    m_control.ClearElementMask();
    m_control.SetElementMask(1, static_cast<std::int16_t>(types.size()), types.data());
}

bool VelmoraAccess::SetElmAttr(std::int32_t number) {
    return m_control.SetElmAttr(number) != automation::False;
}

std::int32_t VelmoraAccess::AddLine(double x1, double y1, double x2, double y2) {
    return m_control.AddLine(x1, y1, x2, y2);
}

std::int16_t VelmoraAccess::GetOnPointElm(std::int32_t number, double x, double y, double& px,
                                          double& py) {
    return m_control.GetOnPointElm(number, x, y, px, py);
}

double VelmoraAccess::GetVectAngle(double dx, double dy) {
    return m_control.GetVectAngle(dx, dy);
}

// Intersects two shapes given as a type and its data, not as elements of the drawing. Real and
// virtual points come back in separate pairs of lists, each pair with room for `capacity` points.
// Each x belongs to the y at the same index.
bool VelmoraAccess::GetIntersectPoint2(std::int16_t type1, const std::vector<double>& data1,
                                       std::int16_t type2, const std::vector<double>& data2,
                                       int capacity, std::vector<double>& xs,
                                       std::vector<double>& ys, std::vector<double>& virtualXs,
                                       std::vector<double>& virtualYs) {
    const auto size = static_cast<std::int16_t>(capacity);
    xs.assign(static_cast<std::size_t>(capacity), 0.0);
    ys.assign(static_cast<std::size_t>(capacity), 0.0);
    virtualXs.assign(static_cast<std::size_t>(capacity), 0.0);
    virtualYs.assign(static_cast<std::size_t>(capacity), 0.0);
    std::int16_t count = 0;
    std::int16_t virtualCount = 0;
    const bool ok =
        m_control.GetIntersectPoint2(type1, data1.data(), type2, data2.data(), count, size,
                                     xs.data(), ys.data(), virtualCount, size, virtualXs.data(),
                                     virtualYs.data()) != automation::False;
    // Cuts a list to the points actually found, within the room it had. With a capacity of 4, a
    // count of 2 keeps 2 and a count of 6 keeps 4. After a failed call it keeps 0 whatever the
    // counts say, so no zero filler is left to be taken for points.
    const auto keep = [&](std::vector<double>& v, std::int16_t n) {
        v.resize(static_cast<std::size_t>(std::clamp<int>(ok ? n : 0, 0, capacity)));
    };
    keep(xs, count);
    keep(ys, count);
    keep(virtualXs, virtualCount);
    keep(virtualYs, virtualCount);
    return ok;
}

std::int16_t VelmoraAccess::GetOnPoint(double x1, double y1, double x2, double y2, double x,
                                       double y, double& footX, double& footY) {
    return m_control.GetOnPoint(x1, y1, x2, y2, x, y, footX, footY);
}

// A missing element reads as 0, which a stored value may be too; a caller that must tell them
// apart has to check the element separately.
std::int16_t VelmoraAccess::GetUserAreaInt(std::int32_t number, std::int32_t position) {
    const std::shared_ptr<DrawElement> element = m_control.GetDrawElement(number);
    return element != nullptr ? element->GetUserAreaInt(position) : 0;
}

std::u16string VelmoraAccess::GetElementLayerName(std::int32_t number) {
    std::u16string name;
    bool active = false;
    bool visible = false;
    bool selectable = false;
    const std::int16_t layer = GetElementLayer(number);
    // GetElementLayer gives -1 for an element it cannot read, and the first test keeps that number
    // from being looked up as a layer. Either failure ends in an empty name.
    return layer >= 0 && GetLayerNoInfo(layer, name, active, visible, selectable)
               ? name
               : std::u16string();
}

// GetAttr hands out all five attributes at once; the other four locals only receive what is not
// wanted here. A missing element or a failed read gives 0.
std::int16_t VelmoraAccess::GetElementLineType(std::int32_t number) {
    const std::shared_ptr<DrawElement> element = m_control.GetDrawElement(number);
    std::int16_t color = 0;
    std::int16_t lineType = 0;
    std::int16_t width = 0;
    double factor = 0.0;
    std::int16_t layer = 0;
    if (element == nullptr ||
        element->GetAttr(color, lineType, width, factor, layer) == automation::False) {
        return 0;
    }
    return lineType;
}

std::int16_t VelmoraAccess::GetSelectColor() {
    return m_control.GetSelectColor();
}

// Flag -1: the mark is kept in drawing coordinates, so it follows the view.
std::int32_t VelmoraAccess::AddMarkLine(std::int16_t color, std::int16_t penStyle,
                                        std::int16_t width, double x1, double y1, double x2,
                                        double y2) {
    return m_control.AddMarkLine(-1, color, penStyle, width, x1, y1, x2, y2);
}

std::int32_t VelmoraAccess::AddMarkCircle(std::int16_t color, std::int16_t penStyle,
                                          std::int16_t width, double x, double y, double r) {
    // The same flag as in AddMarkLine, so the circle follows the view in the same way, as does the
    // arc below.
    return m_control.AddMarkCircle(-1, color, penStyle, width, x, y, r);
}

std::int32_t VelmoraAccess::AddMarkArc(std::int16_t color, std::int16_t penStyle,
                                       std::int16_t width, double x, double y, double r,
                                       double start, double end) {
    return m_control.AddMarkArc(-1, color, penStyle, width, x, y, r, start, end);
}

std::vector<std::uint8_t> VelmoraAccess::GetDrawingUserAreaBytes() {
    return m_control.GetUserAreaBytes();
}

// Writes raw bytes into the drawing's user area from `position` on. A negative position is
// refused. An empty list counts as success without a call to the control, so it leaves the area
// untouched.
bool VelmoraAccess::SetDrawingUserAreaBytes(std::int32_t position,
                                            std::span<const std::uint8_t> bytes) {
    if (position < 0) {
        return false;
    }
    if (bytes.empty()) {
        return true;
    }
    // A lone byte at the area's end goes in as a one-character text, the byte and its NUL,
    // as the program has always written it.
    if (bytes.size() == 1 && bytes[0] != 0 && position + 1 >= m_control.GetUserAreaSize()) {
        // For an area of 10 bytes, a byte at position 9 takes this way (9 + 1 >= 10) and bytes 9
        // and 10 are written; at position 8 it goes in alone below, since a NUL there would
        // overwrite the byte at 9. A zero byte also goes in alone.
        const std::uint8_t text[] = {bytes[0], 0};
        return m_control.SetUserAreaBytes(position, text, 2) != automation::False;
    }
    return m_control.SetUserAreaBytes(position, bytes.data(),
                                      static_cast<std::int32_t>(bytes.size())) != automation::False;
}

// Failure is -1 and not 0, because 0 is a real layer number, the one SetLayerSelectable falls back
// on. GetElementLayerName relies on the negative value.
std::int16_t VelmoraAccess::GetElementLayer(std::int32_t number) {
    const std::shared_ptr<DrawElement> element = m_control.GetDrawElement(number);
    std::int16_t color = 0;
    std::int16_t lineType = 0;
    std::int16_t width = 0;
    double factor = 0.0;
    std::int16_t layer = -1;
    if (element == nullptr ||
        element->GetAttr(color, lineType, width, factor, layer) == automation::False) {
        return -1;
    }
    return layer;
}

// Reads the same collection that GetElementCount counts, but leaves out entries without an
// element.
std::vector<std::int32_t> VelmoraAccess::LiveElementNumbers() {
    return NumbersOf(m_control.GetDrawElements());
}

std::vector<std::int32_t> VelmoraAccess::LayerElementNumbers(std::int16_t layer) {
    // Layers are numbered from 0: with three layers, 0 to 2 are valid and 3 gives an empty list,
    // without asking the control for its elements.
    if (layer < 0 || layer >= m_control.GetLayerCount()) {
        return {};
    }
    return NumbersOf(m_control.GetLayerElements(layer));
}

// Everything is written at once. To change one flag, read the others with GetLayerNoInfo first and
// pass them back, or they are overwritten.
bool VelmoraAccess::SetLayerNoInfo(std::int16_t layer, const std::u16string& name, bool active,
                                   bool visible, bool selectable) {
    return m_control.SetLayerNoInfo(layer, QString::fromStdU16String(name),
                                    automation::ToBool(active), automation::ToBool(visible),
                                    automation::ToBool(selectable)) != automation::False;
}

// The control fills locals, and the caller's variables are assigned only after it reports success,
// so a failed read leaves them as they were.
bool VelmoraAccess::GetLayerNoInfo(std::int16_t layer, std::u16string& name, bool& active,
                                   bool& visible, bool& selectable) {
    QString layerName;
    automation::Bool isActive = automation::False;
    automation::Bool isVisible = automation::False;
    automation::Bool isSelectable = automation::False;
    if (m_control.GetLayerNoInfo(layer, layerName, isActive, isVisible, isSelectable) ==
        automation::False) {
        return false;
    }
    name = layerName.toStdU16String();
    active = isActive != automation::False;
    visible = isVisible != automation::False;
    selectable = isSelectable != automation::False;
    return true;
}

bool VelmoraAccess::SetLayerNameInfo(const std::u16string& name, bool active, bool visible,
                                     bool selectable) {
    return m_control.SetLayerNameInfo(QString::fromStdU16String(name), automation::ToBool(active),
                                      automation::ToBool(visible),
                                      automation::ToBool(selectable)) != automation::False;
}

// Keeps the three flags untouched on failure in the same way, but `layer` goes directly to the
// control, so its value should be used only when the result is true.
bool VelmoraAccess::GetLayerNameInfo(const std::u16string& name, std::int16_t& layer, bool& active,
                                     bool& visible, bool& selectable) {
    automation::Bool isActive = automation::False;
    automation::Bool isVisible = automation::False;
    automation::Bool isSelectable = automation::False;
    if (m_control.GetLayerNameInfo(QString::fromStdU16String(name), layer, isActive, isVisible,
                                   isSelectable) == automation::False) {
        return false;
    }
    active = isActive != automation::False;
    visible = isVisible != automation::False;
    selectable = isSelectable != automation::False;
    return true;
}

std::u16string VelmoraAccess::GetTextFont() {
    return m_control.GetTextFont().toStdU16String();
}
