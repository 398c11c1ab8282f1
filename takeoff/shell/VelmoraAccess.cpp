// The control's members as the program calls them; see the header for why some are carried
// out here.
#include "shell/VelmoraAccess.h"

#include "automation/CVelmoraCtrl.h"

#include "model/CArcElement.h"
#include "model/CCircleElement.h"
#include "model/CLineElement.h"
#include "model/CPolylineElement.h"
#include "model/CUserAreaRecord.h"
#include "model/GeomIntersectElements.h"

#include "platform/text/Cp932.h"

#include <algorithm>
#include <cmath>
#include <span>

// The control is the QObject parent, so this object does not outlive it and the reference stays
// valid. Passing this as the connection's context ends the connection when this object is
// destroyed.
VelmoraAccess::VelmoraAccess(CVelmoraCtrl& control) : QObject(&control), m_control(control) {
    // The control's cursor point is that of the last mouse move, which is also what its
    // move event carries; remembering the event's point keeps GetCurPos right for a control
    // driven by events alone (a hidden control, a test).
    connect(&control, &CVelmoraCtrl::OnMouseMove, this, [this](double x, double y, std::int16_t) {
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

// The stored area is four numbers in the order x1, y1, x2, y2, the same order SetViewArea takes.
void VelmoraAccess::GetViewArea(double& x1, double& y1, double& x2, double& y2) {
    const auto& view = m_control.Settings().m_ViewArea;
    x1 = view[0];
    y1 = view[1];
    x2 = view[2];
    y2 = view[3];
}

void VelmoraAccess::SetViewArea(double x1, double y1, double x2, double y2) {
    {
        CallBracket bracket(m_control, CallBracket::StateOnly);
        if (bracket.Refused()) {
            return;
        }
        m_control.FitViewArea(x1, y1, x2, y2);
    }
    // The inner block has closed the bracket by now, so the redraw runs outside it. A refused call
    // returns earlier and redraws nothing.
    m_control.ReDraw();
}

// The bracket is a local object and stays open until the database call has returned. A refusal
// gives 0, as in the other methods here that open a bracket and return a number.
std::int32_t VelmoraAccess::Undo() {
    CallBracket bracket(m_control, CallBracket::WindowDC);
    return bracket.Refused() ? 0 : m_control.Database().Undo();
}

std::int32_t VelmoraAccess::Redo() {
    CallBracket bracket(m_control, CallBracket::WindowDC);
    return bracket.Refused() ? 0 : m_control.Database().Redo();
}

std::int32_t VelmoraAccess::Delete(std::int32_t count, const std::int32_t* numbers) {
    CallBracket bracket(m_control, CallBracket::WindowDC);
    // A count of 0 is allowed even with a null pointer and gives an empty span. A negative count
    // must be stopped here, because the cast to size_t would turn -1 into a huge length.
    if (bracket.Refused() || count < 0 || (count > 0 && numbers == nullptr)) {
        return 0;
    }
    return m_control.Database().Delete(
        std::span<const std::int32_t>(numbers, static_cast<std::size_t>(count)));
}

bool VelmoraAccess::IsDeleted(std::int32_t number) {
    return m_control.Database().IsDeleted(ElementNumber{number});
}

std::int32_t VelmoraAccess::GetElementCount() {
    return m_control.Database().GetLiveCount();
}

std::int32_t VelmoraAccess::ClearSelect() {
    CallBracket bracket(m_control, CallBracket::WindowDC);
    return bracket.Refused() ? 0 : m_control.Database().ClearSelect();
}

std::int32_t VelmoraAccess::Select(bool append, double x1, double y1, double x2, double y2) {
    CallBracket bracket(m_control, CallBracket::WindowDC);
    if (bracket.Refused()) {
        return 0;
    }
    return m_control.Database().SelectInRect(append ? 1 : 0, x1, y1, x2, y2);
}

// The database lists zero-based indices, while the methods here take element numbers, which are
// one higher: index 0 is element 1. The list is a copy, so a caller can clear or change the
// selection while walking through it, as pick cycling does.
std::vector<std::int32_t> VelmoraAccess::SelectElements() {
    std::vector<std::int32_t> numbers;
    for (std::int32_t index : m_control.Database().GetSelectionList()) {
        numbers.push_back(index + 1);
    }
    return numbers;
}

std::int32_t VelmoraAccess::SetFixedPoint(std::int16_t n, double x, double y) {
    return m_control.Rubber().SetFixedPoint(n, x, y);
}

std::int32_t VelmoraAccess::SetRubber(std::int16_t type) {
    return m_control.Rubber().SetRubber(type, 0);
}

std::int32_t VelmoraAccess::ResetRubber() {
    CallBracket bracket(m_control, CallBracket::WindowDC);
    if (bracket.Refused()) {
        return 0;
    }
    // The target DC is read from the settings only after the bracket has been opened, and is used
    // while it is still open.
    return m_control.Rubber().ResetRubber(m_control.Settings().m_TargetDC, 0);
}

bool VelmoraAccess::GetAngleMode() {
    return m_control.Settings().m_AngleSnap != 0;
}

void VelmoraAccess::SetAngleMode(bool on) {
    m_control.Settings().m_AngleSnap = on ? 1 : 0;
}

// Only stores the base point, base angle and step. Whether the angle snap is on is a separate
// setting, changed through SetAngleMode.
void VelmoraAccess::SetAngleInfo(double baseX, double baseY, double baseAngle, double step) {
    CDrawSettings& s = m_control.Settings();
    s.m_AngleBaseX = baseX;
    s.m_AngleBaseY = baseY;
    s.m_AngleBase = baseAngle;
    s.m_AngleStep = step;
}

// The values are read whether or not the angle snap is on, and the result is always true.
bool VelmoraAccess::GetAngleInfo(double& baseX, double& baseY, double& baseAngle, double& step) {
    const CDrawSettings& s = m_control.Settings();
    baseX = s.m_AngleBaseX;
    baseY = s.m_AngleBaseY;
    baseAngle = s.m_AngleBase;
    step = s.m_AngleStep;
    return true;
}

// Until the first move event has arrived there is no remembered point, so the control is asked
// instead; after that the event's point wins.
void VelmoraAccess::GetCurPos(double& x, double& y) {
    if (m_cursorSeen) {
        x = m_cursorX;
        y = m_cursorY;
        return;
    }
    m_control.GetLastCursorPoint(x, y);
}

// Worked out here without the control; (0,0) to (3,4) gives 5. The function hypot avoids overflow
// in the squares of large differences.
double VelmoraAccess::Get2PDist(double x1, double y1, double x2, double y2) {
    return std::hypot(x2 - x1, y2 - y1);
}

std::int32_t VelmoraAccess::MarkRemove(std::int32_t number) {
    return m_control.Marks().MarkRemove(number);
}

std::int32_t VelmoraAccess::ResetDrag() {
    return m_control.Drag().ResetDrag(0);
}

std::int16_t VelmoraAccess::GetSelectAreaSize() {
    return m_control.Settings().m_SelectAreaSize;
}

// Zero and negative sizes are ignored and the former size stays in force, without any sign to the
// caller.
void VelmoraAccess::SetSelectAreaSize(std::int16_t pixels) {
    if (pixels > 0) {
        m_control.Settings().m_SelectAreaSize = pixels;
    }
}

void VelmoraAccess::SetColorPallet(std::int16_t n, std::uint32_t colorRef) {
    if (n >= 0 && n < CDrawSettings::ColorCount) {
        m_control.Settings().m_Palette[static_cast<std::size_t>(n)] = colorRef;
    }
}

// An index out of range gives 0, which a caller cannot tell from an entry whose colour is 0
// (black).
std::uint32_t VelmoraAccess::GetColorPallet(std::int16_t n) {
    if (n < 0 || n >= CDrawSettings::ColorCount) {
        return 0;
    }
    return m_control.Settings().m_Palette[static_cast<std::size_t>(n)];
}

void VelmoraAccess::SetDrawLock(bool locked) {
    m_control.Settings().m_DrawLock = locked ? 1 : 0;
}

std::int32_t VelmoraAccess::SnapPoint(bool /*bMove*/, double& /*x*/, double& /*y*/) {
    return 0;
}

bool VelmoraAccess::PushAttr() {
    return m_control.Settings().PushAttr();
}

bool VelmoraAccess::PopAttr() {
    return m_control.Settings().PopAttr();
}

// Layer names are stored as CP932 bytes, so the name is converted once and compared byte for byte;
// the first layer that matches is changed. False means that no layer has this name.
bool VelmoraAccess::SetLayerSelectable(const std::u16string& name, bool selectable) {
    const std::string bytes = cp932::FromWide(name);
    CDrawSettings& s = m_control.Settings();
    for (int i = 0; i < CDrawSettings::LayerCount; ++i) {
        LayerEntry& layer = s.m_Layers[static_cast<std::size_t>(i)];
        if (layer.m_Name == bytes) {
            layer.m_Selectable = selectable ? 1 : 0;
            if (!selectable && s.m_CurrentLayer == i) {
                // An unselectable layer cannot stay the active one: layer 0 takes its place.
                s.m_CurrentLayer = 0;
            }
            return true;
        }
    }
    return false;
}

// Switches the layer to visible as well as selectable, and leaves the current layer as it is. Only
// the first layer with the name is changed.
bool VelmoraAccess::SetLayerPickable(const std::u16string& name) {
    const std::string bytes = cp932::FromWide(name);
    for (LayerEntry& layer : m_control.Settings().m_Layers) {
        if (layer.m_Name == bytes) {
            layer.m_Visible = 1;
            layer.m_Selectable = 1;
            return true;
        }
    }
    return false;
}

// Gives 0 for a number without an element. Pick cycling treats such a type like any other without
// geometry to compare.
std::int16_t VelmoraAccess::GetElementType(std::int32_t number) {
    const CDrawElement* element = m_control.Database().GetElement(ElementNumber{number});
    return element != nullptr ? element->GetType() : 0;
}

bool VelmoraAccess::GetLineData(std::int32_t number, double& x1, double& y1, double& x2,
                                double& y2) {
    const CDrawElement* element = m_control.Database().GetElement(ElementNumber{number});
    // The type check is what makes the static_cast below valid, since the cast itself checks
    // nothing. The circle, arc and polyline getters depend on the same test. When it fails, the
    // caller's variables are left untouched.
    if (element == nullptr || element->GetType() != ElementType::Line) {
        return false;
    }
    return static_cast<const CLineElement*>(element)->GetData(x1, y1, x2, y2) != 0;
}

bool VelmoraAccess::GetCircleData(std::int32_t number, double& cx, double& cy, double& r) {
    const CDrawElement* element = m_control.Database().GetElement(ElementNumber{number});
    if (element == nullptr || element->GetType() != ElementType::Circle) {
        return false;
    }
    return static_cast<const CCircleElement*>(element)->GetData(cx, cy, r) != 0;
}

bool VelmoraAccess::GetArcData(std::int32_t number, double& cx, double& cy, double& r,
                               double& start, double& end) {
    const CDrawElement* element = m_control.Database().GetElement(ElementNumber{number});
    if (element == nullptr || element->GetType() != ElementType::Arc) {
        return false;
    }
    if (static_cast<const CArcElement*>(element)->GetData(cx, cy, r, start, end) == 0) {
        return false;
    }
    // The element keeps its angles in radians and callers get degrees, so a stored pi/2 comes out
    // as 90. AddMarkArc converts back, which lets a caller pass these values straight on.
    start *= 57.29577951308232;
    end *= 57.29577951308232;
    return true;
}

bool VelmoraAccess::GetPolyData(std::int32_t number, std::vector<double>& xs,
                                std::vector<double>& ys) {
    const CDrawElement* element = m_control.Database().GetElement(ElementNumber{number});
    if (element == nullptr || element->GetType() != ElementType::Polyline) {
        return false;
    }
    const auto* poly = static_cast<const CPolylineElement*>(element);
    int count = poly->GetPointCount();
    // Both lists need their full length before GetData writes through the raw pointers; afterwards
    // they are cut to count. If GetData fails they have already been resized, so their contents
    // mean something only when the result is true.
    xs.assign(static_cast<std::size_t>(count), 0.0);
    ys.assign(static_cast<std::size_t>(count), 0.0);
    if (poly->GetData(count, xs.data(), ys.data()) == 0) {
        return false;
    }
    xs.resize(static_cast<std::size_t>(count));
    ys.resize(static_cast<std::size_t>(count));
    return true;
}

// Fills xs and ys with matching coordinates, one pair for each point counted in the result. A
// missing element or a capacity of 0 or less gives empty lists and 0.
int VelmoraAccess::GetIntersectPoint(std::int32_t a, std::int32_t b, int capacity,
                                     std::vector<double>& xs, std::vector<double>& ys) {
    const CDrawElement* ea = m_control.Database().GetElement(ElementNumber{a});
    const CDrawElement* eb = m_control.Database().GetElement(ElementNumber{b});
    xs.assign(static_cast<std::size_t>(std::max(capacity, 0)), 0.0);
    ys.assign(xs.size(), 0.0);
    int realCount = 0;
    int virtualCount = 0;
    if (ea != nullptr && eb != nullptr && capacity > 0) {
        // The lists have capacity entries at this moment, which is the room the call is told it
        // may fill. The virtual count is received but not passed on; only real intersections reach
        // the caller.
        GeomIntersectElements(ea, 0, nullptr, eb, 0, nullptr, &realCount, capacity, xs.data(),
                              ys.data(), &virtualCount, 0, nullptr, nullptr);
    }
    xs.resize(static_cast<std::size_t>(realCount));
    ys.resize(static_cast<std::size_t>(realCount));
    return realCount;
}

std::int32_t VelmoraAccess::MaskedSelectAt(double x, double y,
                                           const std::vector<std::int16_t>& types) {
    CallBracket bracket(m_control, CallBracket::WindowDC);
    if (bracket.Refused()) {
        return 0;
    }
    ElementMaskLists& mask = m_control.Settings().m_Mask;
    // The mask is part of the control's settings, so the old lists are cleared before the wanted
    // types go in. It is not put back afterwards: this mask stays set when the method returns.
    CDrawDatabase::ClearElementMask(mask);
    CDrawDatabase::SetElementMask(mask, 1, types);
    // The point is given as a rectangle whose two corners are the same.
    return m_control.Database().SelectMaskedInRect(0, x, y, x, y);
}

std::int32_t VelmoraAccess::AddSelect(std::int32_t number) {
    CallBracket bracket(m_control, CallBracket::WindowDC);
    return bracket.Refused() ? 0 : m_control.Database().AddSelect(ElementNumber{number});
}

// A missing element, an element without user data and a stored 0 all give 0. Pick cycling sorts by
// the value at position 0 in descending order, so elements without user data come after those with
// a positive one.
std::int16_t VelmoraAccess::GetUserAreaInt(std::int32_t number, std::int32_t position) {
    const CDrawElement* element = m_control.Database().GetElement(ElementNumber{number});
    if (element == nullptr || element->GetUserArea() == nullptr) {
        return 0;
    }
    return element->GetUserArea()->GetInt(position);
}

// The element holds only a layer index; the name is looked up in the settings and converted from
// CP932. A missing element gives an empty name.
std::u16string VelmoraAccess::GetElementLayerName(std::int32_t number) {
    const CDrawElement* element = m_control.Database().GetElement(ElementNumber{number});
    if (element == nullptr) {
        return {};
    }
    return cp932::ToWide(m_control.Settings().m_Layers[element->GetLayer()].m_Name);
}

std::int16_t VelmoraAccess::GetElementLineType(std::int32_t number) {
    const CDrawElement* element = m_control.Database().GetElement(ElementNumber{number});
    return element != nullptr ? element->GetLineType() : 0;
}

std::int16_t VelmoraAccess::GetSelectColor() {
    return m_control.Settings().m_SelectColor;
}

// A refused bracket gives 0, which MarkPickCandidate reports as no mark.
std::int32_t VelmoraAccess::AddMarkLine(std::int16_t color, std::int16_t penStyle,
                                        std::int16_t width, double x1, double y1, double x2,
                                        double y2) {
    CallBracket bracket(m_control, CallBracket::WindowDC);
    if (bracket.Refused()) {
        return 0;
    }
    return m_control.Marks().AddMarkLine(-1, color, penStyle, width, x1, y1, x2, y2);
}

std::int32_t VelmoraAccess::AddMarkCircle(std::int16_t color, std::int16_t penStyle,
                                          std::int16_t width, double x, double y, double r) {
    CallBracket bracket(m_control, CallBracket::WindowDC);
    if (bracket.Refused()) {
        return 0;
    }
    return m_control.Marks().AddMarkCircle(-1, color, penStyle, width, x, y, r);
}

std::int32_t VelmoraAccess::AddMarkArc(std::int16_t color, std::int16_t penStyle,
                                       std::int16_t width, double x, double y, double r,
                                       double start, double end) {
    CallBracket bracket(m_control, CallBracket::WindowDC);
    if (bracket.Refused()) {
        return 0;
    }
    // Callers give degrees, the marks take radians: 90 becomes about 1.5708.
    return m_control.Marks().AddMarkArc(-1, color, penStyle, width, x, y, r,
                                        start * 0.017453292519943295, end * 0.017453292519943295);
}

namespace {

// Bytes into a user-data record through its typed setters (4 and 2 bytes at a time; an odd
// last byte is written together with the byte before it).
bool StoreBytes(CUserAreaRecord& record, std::int32_t position,
                std::span<const std::uint8_t> bytes) {
    // Only the start is checked here; whether the bytes fit is left to the record's setters, whose
    // failure ends the write. Anything stored before that point stays stored.
    if (position < 0) {
        return false;
    }
    const std::size_t n = bytes.size();
    std::size_t i = 0;
    for (; i + 4 <= n; i += 4) {
        // Puts the lowest byte first: 01 02 00 00 gives 513. The shifts are done unsigned because
        // a top byte of 0x80 or more would not fit into a signed 32-bit value.
        const std::int32_t v = static_cast<std::int32_t>(
            static_cast<std::uint32_t>(bytes[i]) | static_cast<std::uint32_t>(bytes[i + 1]) << 8 |
            static_cast<std::uint32_t>(bytes[i + 2]) << 16 |
            static_cast<std::uint32_t>(bytes[i + 3]) << 24);
        if (record.SetLong(position + static_cast<std::int32_t>(i), v) == 0) {
            return false;
        }
    }
    for (; i + 2 <= n; i += 2) {
        // The cast keeps the bit pattern, so FF FF, which is 65535 as an int, is handed on as -1.
        const auto v = static_cast<std::int16_t>(bytes[i] | bytes[i + 1] << 8);
        if (record.SetInt(position + static_cast<std::int32_t>(i), v) == 0) {
            return false;
        }
    }
    // With 7 bytes, the first loop writes bytes 0 to 3, the second writes 4 and 5, and i is 6. The
    // last byte then goes out as the pair 5 and 6, so byte 5 is written twice with the same value
    // and nothing beyond byte 6 is touched.
    if (i < n) {
        if (n >= 2) {
            const auto v = static_cast<std::int16_t>(bytes[n - 2] | bytes[n - 1] << 8);
            return record.SetInt(position + static_cast<std::int32_t>(n - 2), v) != 0;
        }
        // A lone byte: with a byte behind it in the area keep that one; otherwise write it as a
        // text, which adds at most one zero byte.
        if (position + 1 < record.GetSize()) {
            const auto v =
                static_cast<std::int16_t>(bytes[0] | record.GetData()[position + 1] << 8);
            return record.SetInt(position, v) != 0;
        }
        // A zero byte is passed as an empty string and any other as a string of one character, so
        // the text itself never contains a zero.
        return record.SetStr(position,
                             std::string(bytes[0] == 0 ? 0 : 1, static_cast<char>(bytes[0]))) != 0;
    }
    // Also reached with no bytes at all, which counts as success and changes nothing.
    return true;
}

// Returns a copy of the whole record, so later changes to the record do not show in it. No record
// and a record of size 0 both give an empty list.
std::vector<std::uint8_t> BytesOf(const CUserAreaRecord* record) {
    if (record == nullptr || record->GetSize() == 0) {
        return {};
    }
    return std::vector<std::uint8_t>(record->GetData(), record->GetData() + record->GetSize());
}

} // namespace

// An empty result does not tell a missing element from one without user data.
std::vector<std::uint8_t> VelmoraAccess::GetUserAreaBytes(std::int32_t number) {
    const CDrawElement* element = m_control.Database().GetElement(ElementNumber{number});
    return element == nullptr ? std::vector<std::uint8_t>{} : BytesOf(element->GetUserArea());
}

bool VelmoraAccess::SetUserAreaBytes(std::int32_t number, std::int32_t position,
                                     std::span<const std::uint8_t> bytes) {
    CDrawElement* element = m_control.Database().GetElement(ElementNumber{number});
    // The position is tested here as well as in StoreBytes, so that a call with a negative one
    // returns before EnsureUserArea is reached.
    if (element == nullptr || position < 0) {
        return false;
    }
    return StoreBytes(element->EnsureUserArea(), position, bytes);
}

std::vector<std::uint8_t> VelmoraAccess::GetDrawingUserAreaBytes() {
    return BytesOf(&m_control.Database().GetUserArea());
}

// The drawing has a user area of its own, separate from those of the elements, and positions count
// from its start.
bool VelmoraAccess::SetDrawingUserAreaBytes(std::int32_t position,
                                            std::span<const std::uint8_t> bytes) {
    return StoreBytes(m_control.Database().GetUserArea(), position, bytes);
}

// Missing elements give -1, because 0 is a valid layer.
std::int16_t VelmoraAccess::GetElementLayer(std::int32_t number) {
    const CDrawElement* element = m_control.Database().GetElement(ElementNumber{number});
    return element == nullptr ? std::int16_t{-1} : static_cast<std::int16_t>(element->GetLayer());
}

// Asks for the live elements by position until there is none, then returns their numbers. Position
// and number are different things: n counts live elements only, so the number has to come from the
// returned index.
std::vector<std::int32_t> VelmoraAccess::LiveElementNumbers() {
    std::vector<std::int32_t> numbers;
    CDrawDatabase& db = m_control.Database();
    for (std::int32_t n = 0;; ++n) {
        CDrawElement* element = nullptr;
        const ElementIndex index = db.GetNthLiveElement(n, &element);
        if (element == nullptr || !index.IsValid()) {
            break;
        }
        numbers.push_back(ToNumber(index).value);
    }
    return numbers;
}

// Goes through all live elements on every call, whatever the layer holds. A layer outside 0 to
// LayerCount - 1 gives an empty list, the same as a layer without elements.
std::vector<std::int32_t> VelmoraAccess::LayerElementNumbers(std::int16_t layer) {
    std::vector<std::int32_t> numbers;
    if (layer < 0 || layer >= CDrawSettings::LayerCount) {
        return numbers;
    }
    CDrawDatabase& db = m_control.Database();
    for (std::int32_t n = 0;; ++n) {
        CDrawElement* element = nullptr;
        const ElementIndex index = db.GetNthLiveElement(n, &element);
        if (element == nullptr || !index.IsValid()) {
            break;
        }
        if (element->GetLayer() == layer) {
            numbers.push_back(ToNumber(index).value);
        }
    }
    return numbers;
}

bool VelmoraAccess::SetLayerNoInfo(std::int16_t layer, const std::u16string& name, bool active,
                                   bool visible, bool selectable) {
    if (layer < 0 || layer >= CDrawSettings::LayerCount) {
        return false;
    }
    CDrawSettings& s = m_control.Settings();
    LayerEntry& entry = s.m_Layers[static_cast<std::size_t>(layer)];
    entry.m_Name = cp932::FromWide(name);
    entry.m_Visible = visible ? 1 : 0;
    entry.m_Selectable = selectable ? 1 : 0;
    // There is one current layer for the whole drawing, so active can only move it here; false
    // does not take the role away from a layer that already has it.
    if (active) {
        s.m_CurrentLayer = layer;
    }
    return true;
}

// On a layer number out of range the result is false and the output arguments keep what the caller
// put in them.
bool VelmoraAccess::GetLayerNoInfo(std::int16_t layer, std::u16string& name, bool& active,
                                   bool& visible, bool& selectable) {
    if (layer < 0 || layer >= CDrawSettings::LayerCount) {
        return false;
    }
    const CDrawSettings& s = m_control.Settings();
    const LayerEntry& entry = s.m_Layers[static_cast<std::size_t>(layer)];
    name = cp932::ToWide(entry.m_Name);
    active = s.m_CurrentLayer == layer;
    visible = entry.m_Visible != 0;
    selectable = entry.m_Selectable != 0;
    return true;
}

// Finds the first layer with this name and passes its number to SetLayerNoInfo. It does not create
// a layer: an unknown name gives false and changes nothing.
bool VelmoraAccess::SetLayerNameInfo(const std::u16string& name, bool active, bool visible,
                                     bool selectable) {
    const std::string bytes = cp932::FromWide(name);
    const CDrawSettings& s = m_control.Settings();
    for (std::int16_t i = 0; i < CDrawSettings::LayerCount; ++i) {
        if (s.m_Layers[static_cast<std::size_t>(i)].m_Name == bytes) {
            return SetLayerNoInfo(i, name, active, visible, selectable);
        }
    }
    return false;
}

bool VelmoraAccess::GetLayerNameInfo(const std::u16string& name, std::int16_t& layer, bool& active,
                                     bool& visible, bool& selectable) {
    const std::string bytes = cp932::FromWide(name);
    const CDrawSettings& s = m_control.Settings();
    for (std::int16_t i = 0; i < CDrawSettings::LayerCount; ++i) {
        if (s.m_Layers[static_cast<std::size_t>(i)].m_Name == bytes) {
            // GetLayerNoInfo always delivers the name too, which the caller already has, so it
            // goes into a local that is dropped.
            std::u16string ignored;
            layer = i;
            return GetLayerNoInfo(i, ignored, active, visible, selectable);
        }
    }
    return false;
}

std::u16string VelmoraAccess::GetTextFont() {
    return m_control.GetTextFont().toStdU16String();
}
