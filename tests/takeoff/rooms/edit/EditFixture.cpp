// The room editing tests' program and its read-back helpers.
#include "EditFixture.h"

#include "document/RecordLayout.h"
#include "document/mdlDevelopTools.h"
#include "framework/frmCADView.h"

#include "automation/CVelmoraCtrl.h"
#include "automation/DrawElement.h"

#include <array>

namespace edittest {

// Each test gets a takeoff fixture of its own, built before it and destroyed after it, and the
// helpers reach the drawing through that fixture's document, harness and control. Record fields
// are read straight from an element's user data by byte position. Text angle and anchor go through
// the control's current attributes instead, so that work sits between PushAttr and PopAttr and
// later drawing is not affected.
void EditFixture::SetUp() {
    m_fixture = std::make_unique<takeofftest::TakeoffFixture>();
}

void EditFixture::TearDown() {
    m_fixture.reset();
}

// Deleted elements are dropped, so a text that was made anew appears once, under its new number.
std::vector<std::int32_t> EditFixture::Layer(const std::u16string& name) {
    const std::int16_t layer = mdlDevelopTools::LayerNoOfName(Doc(), name);
    std::vector<std::int32_t> found;
    for (const std::int32_t e : Doc().LayerElements(layer)) {
        if (!H().IsDeleted(e)) {
            found.push_back(e);
        }
    }
    return found;
}

std::u16string EditFixture::LayerOf(std::int32_t element) {
    std::u16string name;
    bool active = false;
    bool visible = false;
    bool selectable = false;
    Doc().GetLayerNoInfo(Doc().ElementLayer(element), name, active, visible, selectable);
    return name;
}

std::int16_t EditFixture::IntAt(std::int32_t element, std::int32_t position) {
    return Doc().ReadElementArea(element).GetInt(position);
}

double EditFixture::DoubleAt(std::int32_t element, std::int32_t position) {
    return Doc().ReadElementArea(element).GetDouble(position);
}

std::u16string EditFixture::StrAt(std::int32_t element, std::int32_t position) {
    return Doc().ReadElementArea(element).GetStr(position);
}

std::int32_t EditFixture::AddFigure(const std::u16string& layer, std::int32_t source,
                                    std::int16_t detail, double y) {
    CVelmoraCtrl& c = H().Control();
    c.PushAttr();
    Doc().SetLayerNameInfo(layer, true, true, true);
    const std::int32_t line = H().AddLine(0.0, y, 1000.0, y);
    c.PopAttr();
    // The header is padded to exactly 97 bytes even when the source gives fewer, so the detail
    // number lands at bytes 97 and 98, low byte first: detail 1 is written as 01 00.
    std::vector<std::uint8_t> header = Doc().ReadElementRange(source, 0, 97).Bytes();
    header.resize(97, 0);
    header.push_back(static_cast<std::uint8_t>(detail & 0xFF));
    header.push_back(static_cast<std::uint8_t>((detail >> 8) & 0xFF));
    Doc().WriteElementBytes(line, 0, header);
    return line;
}

std::int32_t EditFixture::AddText(const std::u16string& layer, double x, double y, double angle,
                                  std::int16_t position, const std::u16string& text) {
    CVelmoraCtrl& c = H().Control();
    c.PushAttr();
    Doc().SetLayerNameInfo(layer, true, true, true);
    c.SetTextAngle(angle);
    c.SetTextPosition(position);
    const std::int32_t added = c.AddString(1, &x, &y, QString::fromStdU16String(text));
    c.PopAttr();
    return added;
}

void EditFixture::TextPlacement(std::int32_t element, double& angle, std::int16_t& position) {
    CVelmoraCtrl& c = H().Control();
    c.PushAttr();
    // Loads the element's attributes as the current ones; the angle and position must be read
    // before PopAttr puts the former ones back.
    c.SetElmAttr(element);
    angle = c.GetTextAngle();
    position = c.GetTextPosition();
    c.PopAttr();
}

std::u16string EditFixture::TextOf(std::int32_t element) {
    const auto e = H().Control().GetDrawElement(element);
    std::array<double, 10> xs{};
    std::array<double, 10> ys{};
    std::int16_t count = 0;
    QString text;
    // The 10 is the capacity of both coordinate arrays. A missing element or a failed read gives
    // an empty string.
    if (!e || e->GetTextStringData(count, 10, xs.data(), ys.data(), text) == automation::False) {
        return {};
    }
    return text.toStdU16String();
}

// Two snapshots compare equal only if the same elements are live, in the same order, with
// identical user data. Geometry and display attributes are not part of it.
std::vector<std::pair<std::int32_t, std::vector<std::uint8_t>>> EditFixture::Snapshot() {
    std::vector<std::pair<std::int32_t, std::vector<std::uint8_t>>> all;
    for (const std::int32_t e : Doc().DrawElements()) {
        if (!H().IsDeleted(e)) {
            all.emplace_back(e, Doc().ReadElementArea(e).Bytes());
        }
    }
    return all;
}

} // namespace edittest
