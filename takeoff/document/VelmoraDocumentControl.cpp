// The document's control members: element user data through the control's element object,
// the rest through VelmoraAccess.
#include "document/VelmoraDocumentControl.h"

#include "document/mdlCommonSettings.h"

#include "shell/VelmoraAccess.h"

#include "automation/CVelmoraCtrl.h"
#include "automation/DrawElement.h"
#include "automation/DrawElements.h"

#include "platform/text/Cp932.h"

#include <QString>

#include <algorithm>
#include <memory>
#include <string>

namespace {

// The element's user area as bytes, read through the element object in 4- and 2-byte values;
// an odd last byte is the high byte of the 2-byte value ending there.
std::vector<std::uint8_t> ReadArea(DrawElement& element) {
    const std::int32_t size = std::max(element.GetUserAreaSize(), 0);
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(size), 0);
    std::int32_t i = 0;
    for (; i + 4 <= size; i += 4) {
        const auto v = static_cast<std::uint32_t>(element.GetUserAreaLong(i));
        for (int k = 0; k < 4; ++k) {
            bytes[static_cast<std::size_t>(i + k)] = static_cast<std::uint8_t>(v >> (8 * k));
        }
    }
    for (; i + 2 <= size; i += 2) {
        const auto v = static_cast<std::uint16_t>(element.GetUserAreaInt(i));
        bytes[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(v);
        bytes[static_cast<std::size_t>(i + 1)] = static_cast<std::uint8_t>(v >> 8);
    }
    if (i < size) {
        if (size >= 2) {
            const auto v = static_cast<std::uint16_t>(element.GetUserAreaInt(size - 2));
            bytes[static_cast<std::size_t>(size - 1)] = static_cast<std::uint8_t>(v >> 8);
        } else {
            // A one-byte area holds a text's NUL or a single-byte character.
            const std::string text = cp932::FromWide(element.GetUserAreaStr(0).toStdU16String());
            bytes[0] = text.size() == 1 ? static_cast<std::uint8_t>(text[0]) : 0;
        }
    }
    return bytes;
}

} // namespace

namespace {

// Writes bytes at a position of the element's user area through the element object: 4-byte,
// then 2-byte values; an odd last byte goes with the byte before it, or alone with the byte
// behind it in the area kept; with neither it is written with one zero byte after it, the
// most the control's own text writes add. The farthest value is written first, so an area
// that cannot grow that far refuses before anything has changed.
bool WriteArea(DrawElement& element, std::int32_t position, std::span<const std::uint8_t> bytes) {
    if (position < 0) {
        return false;
    }
    struct Piece {
        std::int32_t at;
        int width; // 4, 2, or 0 for a lone zero byte
        std::uint32_t value;
    };
    std::vector<Piece> pieces;
    const std::size_t n = bytes.size();
    std::size_t i = 0;
    for (; i + 4 <= n; i += 4) {
        pieces.push_back({position + static_cast<std::int32_t>(i), 4,
                          static_cast<std::uint32_t>(bytes[i]) | bytes[i + 1] << 8 |
                              bytes[i + 2] << 16 | static_cast<std::uint32_t>(bytes[i + 3]) << 24});
    }
    for (; i + 2 <= n; i += 2) {
        pieces.push_back({position + static_cast<std::int32_t>(i), 2,
                          static_cast<std::uint32_t>(bytes[i] | bytes[i + 1] << 8)});
    }
    if (i < n) {
        if (n >= 2) {
            pieces.push_back({position + static_cast<std::int32_t>(n - 2), 2,
                              static_cast<std::uint32_t>(bytes[n - 2] | bytes[n - 1] << 8)});
        } else if (position + 2 <= element.GetUserAreaSize()) {
            const auto behind = static_cast<std::uint16_t>(element.GetUserAreaInt(position)) >> 8;
            pieces.push_back({position, 2, static_cast<std::uint32_t>(bytes[0] | behind << 8)});
        } else {
            pieces.push_back({position, bytes[0] == 0 ? 0 : 2, bytes[0]});
        }
    }
    for (auto it = pieces.rbegin(); it != pieces.rend(); ++it) {
        automation::Bool done = automation::False;
        switch (it->width) {
        case 4:
            done = element.SetUserAreaLong(it->at, static_cast<std::int32_t>(it->value));
            break;
        case 2:
            done = element.SetUserAreaInt(it->at, static_cast<std::int16_t>(it->value));
            break;
        default:
            done = element.SetUserAreaStr(it->at, QString());
            break;
        }
        if (done == automation::False) {
            return false;
        }
    }
    return true;
}

} // namespace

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
    const std::shared_ptr<DrawElement> group =
        m_access.Control().GetGroupElement(QString::fromStdU16String(name));
    return group != nullptr ? group->GetElmNo() : 0;
}

void VelmoraDocumentControl::SetCurrentGroup(const std::u16string& name) {
    m_access.Control().SetCurrentGroup(QString::fromStdU16String(name));
}

bool VelmoraDocumentControl::PushAttr() {
    return m_access.PushAttr();
}

bool VelmoraDocumentControl::PopAttr() {
    return m_access.PopAttr();
}

UserAreaBytes VelmoraDocumentControl::ReadElementArea(std::int32_t number) {
    const std::shared_ptr<DrawElement> element = m_access.Control().GetDrawElement(number);
    return element != nullptr ? UserAreaBytes(ReadArea(*element)) : UserAreaBytes();
}

bool VelmoraDocumentControl::WriteElementBytes(std::int32_t number, std::int32_t position,
                                               std::span<const std::uint8_t> bytes) {
    const std::shared_ptr<DrawElement> element = m_access.Control().GetDrawElement(number);
    return element != nullptr && WriteArea(*element, position, bytes);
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
