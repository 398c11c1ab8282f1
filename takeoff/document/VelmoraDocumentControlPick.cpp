// The document's geometry, selection, visibility and drawing-order members, each the control's
// member of that name.
#include "document/VelmoraDocumentControl.h"

#include "framework/VelmoraAccess.h"

#include "automation/CVelmoraCtrl.h"
#include "automation/DrawElement.h"

#include <QString>

#include <algorithm>

// Gives callers the control's geometry, selection, display and drawing-order calls in plain C++
// types. Some requests go through members of m_access itself, others to the control it hands out,
// and element visibility is handled on the element looked up by number. The control's flags become
// bool, and its strings are copied out after success. Lists of numbers are checked before the
// call, because their length has to fit the control's count type.
std::int16_t VelmoraDocumentControl::GetUserAreaInt(std::int32_t number, std::int32_t position) {
    return m_access.GetUserAreaInt(number, position);
}

bool VelmoraDocumentControl::GetArcData(std::int32_t number, double& cx, double& cy, double& r,
                                        double& start, double& end) {
    return m_access.GetArcData(number, cx, cy, r, start, end);
}

// The caller owns the four arrays and states their room: size for xs and ys, vsize for vxs and
// vys. After the call both counts are limited to that room, so they can serve directly as loop
// bounds.
bool VelmoraDocumentControl::GetIntersectPoint(std::int32_t a, std::int32_t b, std::int16_t& count,
                                               std::int16_t size, double* xs, double* ys,
                                               std::int16_t& vcount, std::int16_t vsize,
                                               double* vxs, double* vys) {
    // Both counts start at 0, so a call that finds nothing and leaves them alone does not hand
    // back old values.
    count = 0;
    vcount = 0;
    const bool found = m_access.Control().GetIntersectPoint(a, b, count, size, xs, ys, vcount,
                                                            vsize, vxs, vys) != automation::False;
    // The counts say how many points were found; only `size` of them were written.
    count = std::min(count, size);
    // With room for 4 points and 6 found, the caller gets 4. The two pairs of arrays are limited
    // separately, since their sizes may differ.
    vcount = std::min(vcount, vsize);
    // The result is the control's own answer and is not derived from the counts.
    return found;
}

double VelmoraDocumentControl::Get2PDist(double x1, double y1, double x2, double y2) {
    return m_access.Control().Get2PDist(x1, y1, x2, y2);
}

double VelmoraDocumentControl::GetVectAngle(double x, double y) {
    return m_access.Control().GetVectAngle(x, y);
}

void VelmoraDocumentControl::GetAngPos(double x, double y, double angle, double length, double& px,
                                       double& py) {
    m_access.Control().GetAngPos(x, y, angle, length, px, py);
}

std::int16_t VelmoraDocumentControl::GetSelectMode() {
    return m_access.Control().GetSelectMode();
}

void VelmoraDocumentControl::SetSelectMode(std::int16_t mode) {
    m_access.Control().SetSelectMode(mode);
}

std::int32_t VelmoraDocumentControl::SelectInWindow(bool append, double x1, double y1, double x2,
                                                    double y2, bool masked) {
    const automation::Bool a = append ? automation::True : automation::False;
    CVelmoraCtrl& c = m_access.Control();
    // Both calls take the same window and append flag; masked only chooses which of the control's
    // two selection calls is made.
    return masked ? c.MaskedSelect(a, x1, y1, x2, y2) : c.Select(a, x1, y1, x2, y2);
}

std::vector<std::int32_t> VelmoraDocumentControl::SelectElements() {
    return m_access.SelectElements();
}

bool VelmoraDocumentControl::ClearSelect() {
    return m_access.ClearSelect() != 0;
}

bool VelmoraDocumentControl::RemoveSelect(std::int32_t number) {
    return m_access.Control().RemoveSelect(number) != automation::False;
}

// False means hidden or missing; a caller that must tell these apart has to check for the element
// separately.
bool VelmoraDocumentControl::GetElementVisible(std::int32_t number) {
    const std::shared_ptr<DrawElement> element = m_access.Control().GetDrawElement(number);
    return element != nullptr && element->GetVisible() != automation::False;
}

// True means that the element was found and the call made; SetVisible gives no result that is
// passed on here.
bool VelmoraDocumentControl::SetElementVisible(std::int32_t number, bool visible) {
    const std::shared_ptr<DrawElement> element = m_access.Control().GetDrawElement(number);
    if (element == nullptr) {
        return false;
    }
    element->SetVisible(visible ? automation::True : automation::False);
    return true;
}

// Goes to the control by number without looking up the element, so unlike in SetElementVisible the
// result is the control's own answer.
bool VelmoraDocumentControl::SetElementVisibleForPick(std::int32_t number, bool visible) {
    return m_access.Control().SetVisibleForPick(number, visible ? automation::True
                                                                : automation::False) !=
           automation::False;
}

void VelmoraDocumentControl::SetFocus() {
    // The callback may be unset, and calling an empty std::function would throw; without one, the
    // request does nothing.
    if (m_focus) {
        m_focus();
    }
}

bool VelmoraDocumentControl::ZOrder(std::int32_t number, std::int16_t order) {
    return m_access.Control().ZOrder(number, order) != automation::False;
}

bool VelmoraDocumentControl::DispElement(std::int32_t number, std::int16_t color,
                                         std::int16_t lineType, std::int16_t lineWidth) {
    return m_access.Control().DispElement(number, color, lineType, lineWidth) != automation::False;
}

void VelmoraDocumentControl::ReDraw() {
    m_access.ReDraw();
}

// On failure patternFile and pattern keep the caller's text. Angle and scale are handed to the
// control directly, so that promise does not cover them.
bool VelmoraDocumentControl::GetHatchInfo(std::u16string& patternFile, std::u16string& pattern,
                                          double& angle, double& scale) {
    QString file;
    QString name;
    if (m_access.Control().GetHatchInfo(file, name, angle, scale) == automation::False) {
        return false;
    }
    patternFile = file.toStdU16String();
    pattern = name.toStdU16String();
    return true;
}

std::int16_t VelmoraDocumentControl::BackColor() {
    return m_access.Control().GetBackColor();
}

std::uint32_t VelmoraDocumentControl::ColorPallet(std::int16_t n) {
    // The cast keeps the bits of the colour value, so one with the top bit set comes out as a
    // large positive number instead of a negative one.
    return static_cast<std::uint32_t>(m_access.Control().GetColorPallet(n));
}

void VelmoraDocumentControl::SetLineType(std::int16_t lineType) {
    m_access.Control().SetLineType(lineType);
}

void VelmoraDocumentControl::SetLineWidth(std::int16_t lineWidth) {
    m_access.Control().SetLineWidth(lineWidth);
}

bool VelmoraDocumentControl::GetFlickerFree() {
    return m_access.Control().GetFlickerFree() != automation::False;
}

void VelmoraDocumentControl::SetFlickerFree(bool value) {
    m_access.Control().SetFlickerFree(value ? automation::True : automation::False);
}

std::int32_t VelmoraDocumentControl::AddLine(double x1, double y1, double x2, double y2) {
    return m_access.AddLine(x1, y1, x2, y2);
}

bool VelmoraDocumentControl::Delete(std::span<const std::int32_t> numbers) {
    // The control deletes the selection for a count of 0: an empty list must delete nothing.
    if (numbers.empty() || numbers.size() > 0x7fffffffu) {
        return false;
    }
    // The size was checked against 0x7fffffff, the largest signed 32-bit value, so this cast
    // cannot turn the count negative.
    return m_access.Delete(static_cast<std::int32_t>(numbers.size()), numbers.data()) != 0;
}

// The count is 16 bits here, so the limit is 32767 numbers, far below that of Delete; 32768 would
// wrap to -32768. An empty or longer list returns false before the call and leaves area and length
// untouched.
bool VelmoraDocumentControl::GetAreaSizeElm(std::span<const std::int32_t> numbers, double& area,
                                            double& length) {
    if (numbers.empty() || numbers.size() > 0x7fffu) {
        return false;
    }
    return m_access.Control().GetAreaSizeElm(static_cast<std::int16_t>(numbers.size()),
                                             numbers.data(), area, length) != automation::False;
}
