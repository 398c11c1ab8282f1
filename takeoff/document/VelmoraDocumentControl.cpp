// The document's control members forwarded to VelmoraAccess.
#include "document/VelmoraDocumentControl.h"

#include "document/mdlCommonSettings.h"

#include "shell/VelmoraAccess.h"

#include "automation/CVelmoraCtrl.h"
#include "automation/CallBracket.h"
#include "automation/DrawElement.h"
#include "automation/DrawElements.h"
#include "model/CDrawDatabase.h"

#include "platform/text/Cp932.h"

#include <QString>

bool VelmoraDocumentControl::ElementExists(std::int32_t number) {
    return !m_access.IsDeleted(number);
}

std::int16_t VelmoraDocumentControl::ElementType(std::int32_t number) {
    return m_access.GetElementType(number);
}

std::int16_t VelmoraDocumentControl::ElementLayer(std::int32_t number) {
    return m_access.GetElementLayer(number);
}

std::vector<std::int32_t> VelmoraDocumentControl::DrawElements() {
    return m_access.LiveElementNumbers();
}

std::vector<std::int32_t> VelmoraDocumentControl::LayerElements(std::int16_t layer) {
    return m_access.LayerElementNumbers(layer);
}

bool VelmoraDocumentControl::GetElementAttr(std::int32_t number, std::int16_t& color,
                                            std::int16_t& lineType, std::int16_t& lineWidth,
                                            std::int16_t& layer) {
    if (!ElementExists(number)) {
        return false;
    }
    std::shared_ptr<DrawElement> element = m_access.Control().GetDrawElement(number);
    double factor = 0.0;
    return element != nullptr &&
           element->GetAttr(color, lineType, lineWidth, factor, layer) != automation::False;
}

bool VelmoraDocumentControl::SetElementAttr(std::int32_t number, std::int16_t color,
                                            std::int16_t lineType, std::int16_t lineWidth,
                                            std::int16_t layer) {
    if (!ElementExists(number)) {
        return false;
    }
    std::shared_ptr<DrawElement> element = m_access.Control().GetDrawElement(number);
    return element != nullptr &&
           element->SetAttr(color, lineType, lineWidth, layer) != automation::False;
}

std::vector<std::int32_t>
VelmoraDocumentControl::MaskedElements(std::span<const std::int16_t> types,
                                       std::span<const std::int16_t> layers) {
    constexpr std::int16_t TypeMask = 1;
    constexpr std::int16_t LayerMask = 2;
    CVelmoraCtrl& c = m_access.Control();
    c.ClearElementMask();
    c.SetElementMask(TypeMask, static_cast<std::int16_t>(types.size()), types.data());
    if (!layers.empty()) {
        c.SetElementMask(LayerMask, static_cast<std::int16_t>(layers.size()), layers.data());
    }
    std::vector<std::int32_t> numbers;
    std::shared_ptr<::DrawElements> masked = c.GetMaskedElements();
    if (masked == nullptr) {
        return numbers;
    }
    const std::int32_t count = masked->GetCount();
    for (std::int32_t i = 0; i < count; ++i) {
        if (std::shared_ptr<DrawElement> e = masked->GetItem(i)) {
            numbers.push_back(e->GetElmNo());
        }
    }
    return numbers;
}

std::int32_t VelmoraDocumentControl::GroupElementNo(const std::u16string& name) {
    if (name.empty()) {
        return 0;
    }
    return m_access.Control().Database().FindGroupElmNo(cp932::FromWide(name)).value;
}

void VelmoraDocumentControl::SetCurrentGroup(const std::u16string& name) {
    CVelmoraCtrl& c = m_access.Control();
    CallBracket bracket(c, CallBracket::StateOnly);
    c.Database().SetCurrentGroup(cp932::FromWide(name));
}

bool VelmoraDocumentControl::PushAttr() {
    return m_access.PushAttr();
}

bool VelmoraDocumentControl::PopAttr() {
    return m_access.PopAttr();
}

UserAreaBytes VelmoraDocumentControl::ReadElementArea(std::int32_t number) {
    return UserAreaBytes(m_access.GetUserAreaBytes(number));
}

bool VelmoraDocumentControl::WriteElementBytes(std::int32_t number, std::int32_t position,
                                               std::span<const std::uint8_t> bytes) {
    return m_access.SetUserAreaBytes(number, position, bytes);
}

UserAreaBytes VelmoraDocumentControl::ReadDrawingArea() {
    return UserAreaBytes(m_access.GetDrawingUserAreaBytes());
}

bool VelmoraDocumentControl::WriteDrawingBytes(std::int32_t position,
                                               std::span<const std::uint8_t> bytes) {
    return m_access.SetDrawingUserAreaBytes(position, bytes);
}

bool VelmoraDocumentControl::SetLayerNoInfo(std::int16_t layer, const std::u16string& name,
                                            bool active, bool visible, bool selectable) {
    return m_access.SetLayerNoInfo(layer, name, active, visible, selectable);
}

bool VelmoraDocumentControl::GetLayerNoInfo(std::int16_t layer, std::u16string& name, bool& active,
                                            bool& visible, bool& selectable) {
    return m_access.GetLayerNoInfo(layer, name, active, visible, selectable);
}

bool VelmoraDocumentControl::SetLayerNameInfo(const std::u16string& name, bool active, bool visible,
                                              bool selectable) {
    return m_access.SetLayerNameInfo(name, active, visible, selectable);
}

bool VelmoraDocumentControl::GetLayerNameInfo(const std::u16string& name, std::int16_t& layer,
                                              bool& active, bool& visible, bool& selectable) {
    return m_access.GetLayerNameInfo(name, layer, active, visible, selectable);
}

std::u16string VelmoraDocumentControl::TextFont() {
    return m_access.GetTextFont();
}

void VelmoraDocumentControl::SetLineAttributes(std::int16_t lineType, std::int16_t lineWidth,
                                               std::int16_t lineColor) {
    CVelmoraCtrl& c = m_access.Control();
    c.SetLineType(lineType);
    c.SetLineWidth(lineWidth);
    c.SetLineColor(lineColor);
}

void VelmoraDocumentControl::SetLineColor(std::int16_t lineColor) {
    m_access.Control().SetLineColor(lineColor);
}

void VelmoraDocumentControl::SetTextAttributes(std::int16_t color, std::int32_t height,
                                               std::int32_t width, const std::u16string& font,
                                               std::int16_t frameColor, std::int16_t frameType) {
    CVelmoraCtrl& c = m_access.Control();
    c.SetTextColor(color);
    c.SetTextHeight(height);
    c.SetTextWidth(width);
    c.SetTextFont(QString::fromStdU16String(font));
    c.SetTextFrameColor(frameColor);
    c.SetTextFrameType(frameType);
}

void VelmoraDocumentControl::SetHatchInfo(const std::u16string& patternFile,
                                          const std::u16string& pattern, double angle,
                                          double scale) {
    m_access.Control().SetHatchInfo(QString::fromStdU16String(patternFile),
                                    QString::fromStdU16String(pattern), angle, scale);
}

void VelmoraDocumentControl::ApplyViewSettings(const DrawingSettingsPlan& plan) {
    CVelmoraCtrl& c = m_access.Control();
    c.SetDrawArea(plan.DrawArea[0], plan.DrawArea[1], plan.DrawArea[2], plan.DrawArea[3],
                  plan.ControlScale);
    SetHatchInfo(plan.HatchFile, plan.HatchPattern, plan.HatchAngle, plan.HatchScale);
    c.SetBackColor(plan.BackColor);
    c.SetDrawAreaColor(plan.BackColor);
    c.SetDrawAreaColor(c.GetBackColor());
    c.SetRubberColor(plan.RubberColor);
    c.SetCursorColor(plan.CursorColor);
    c.SetSelectColor(plan.SelectColor);
    c.SetSelectAreaSize(plan.SelectAreaSize);
}
