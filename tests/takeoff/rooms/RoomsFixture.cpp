// The shared fixture of the room editing tests.
#include "RoomsFixture.h"

#include "harness/DocumentLayers.h"

#include "document/DocumentControl.h"
#include "document/DrawingSettingsArea.h"
#include "document/RoomRecord.h"
#include "document/VelmoraDocumentControl.h"
#include "document/mdlCommonRecords.h"
#include "document/mdlDevelopTools.h"
#include "document/mdlDevelopToolsPick.h"
#include "framework/VelmoraAccess.h"
#include "framework/frmCADView.h"

#include "automation/CVelmoraCtrl.h"

#include <QString>

namespace roomstest {

mdlPresident::Ring Rect(double x1, double y1, double x2, double y2) {
    mdlPresident::Ring ring;
    ring.Add(x1, y1).Add(x2, y1).Add(x2, y2).Add(x1, y2);
    return ring;
}

mdlPresident::Ring Corners(const std::vector<std::pair<double, double>>& points) {
    mdlPresident::Ring ring;
    for (const auto& [x, y] : points) {
        ring.Add(x, y);
    }
    return ring;
}

namespace {

void WriteInt(DocumentControl& doc, std::int32_t position, std::int16_t value) {
    UserAreaBytes bytes;
    bytes.SetInt(0, value);
    ASSERT_TRUE(doc.WriteDrawingBytes(position, bytes.Bytes()));
}

} // namespace

void RoomsFixture::SetUp() {
    SetCurrentDocument(&Doc());
    ResetCurrentRoomValues();
    mdlDevelopTools::ResetModuleState();
    mdlDevelopTools::ResetSelectModeStack();
    mdlCommon::SetFormulaFieldStore(nullptr);
    mdlDevelopTools::CreateLayerTable();
    UseLayer(u"SupportLine");
    WriteInt(Doc(), DrawingSettingsArea::RoomLineColor.Position, RoomLineColor);
    WriteInt(Doc(), DrawingSettingsArea::RoomLineType.Position, RoomLineType);
    WriteInt(Doc(), DrawingSettingsArea::RoomLineWidth.Position, RoomLineWidth);
    WriteInt(Doc(), DrawingSettingsArea::AreaDecimals.Position, 2);
    WriteInt(Doc(), DrawingSettingsArea::LengthDecimals.Position, 2);
    // Rooms of some metres, in millimetres, fill the view.
    m_harness.Velmora().SetViewArea(-2000.0, -2000.0, 30000.0, 22000.0);
}

void RoomsFixture::TearDown() {
    mdlCommon::SetFormulaFieldStore(nullptr);
    SetCurrentDocument(nullptr);
}

DocumentControl& RoomsFixture::Doc() {
    return m_harness.View().Document();
}

std::int16_t RoomsFixture::LayerNo(const std::u16string& name) {
    return takeofftest::LayerNo(Doc(), name);
}

void RoomsFixture::UseLayer(const std::u16string& name) {
    ASSERT_TRUE(Doc().SetLayerNameInfo(name, true, true, true));
}

std::u16string RoomsFixture::LayerOf(std::int32_t elementNo) {
    std::u16string name;
    bool active = false;
    bool visible = false;
    bool selectable = false;
    Doc().GetLayerNoInfo(Doc().ElementLayer(elementNo), name, active, visible, selectable);
    return name;
}

std::u16string RoomsFixture::CurrentLayerName() {
    for (std::int16_t layer = 0; layer < 256; ++layer) {
        std::u16string name;
        bool active = false;
        bool visible = false;
        bool selectable = false;
        if (Doc().GetLayerNoInfo(layer, name, active, visible, selectable) && active) {
            return name;
        }
    }
    return u"(none)";
}

std::int32_t RoomsFixture::AddRoom(std::int16_t recNo, const std::vector<mdlPresident::Ring>& loops,
                                   double nameX, double nameY, const std::u16string& name,
                                   std::int16_t kind) {
    RoomRecord record;
    record.nRecNum = recNo;
    record.sStair = kind == 1 ? u"ZZ" : kind == 2 ? u"GG" : u"1F";
    record.nRoomNo = 3;
    record.sRoomName = name;
    record.nRoomType = kind;
    UserAreaBytes area;
    record.Write(area);

    const std::u16string before = CurrentLayerName();
    UseLayer(u"Room");
    CVelmoraCtrl& control = m_harness.Control();
    for (const mdlPresident::Ring& loop : loops) {
        const std::size_t n = loop.Count();
        for (std::size_t i = 0; i < n;) {
            const std::size_t next = (i + 1) % n;
            std::int32_t element = 0;
            if (loop.types[next] == mdlPresident::RingThroughPoint) {
                const std::size_t end = (next + 1) % n;
                element = control.AddArc(loop.xs[i], loop.ys[i], loop.xs[next], loop.ys[next],
                                         loop.xs[end], loop.ys[end]);
                i += 2;
            } else {
                element = control.AddLine(loop.xs[i], loop.ys[i], loop.xs[next], loop.ys[next]);
                i += 1;
            }
            EXPECT_GT(element, 0);
            EXPECT_TRUE(Doc().WriteElementArea(element, area));
        }
    }
    UseLayer(u"RoomName");
    const double x[] = {nameX};
    const double y[] = {nameY};
    const std::int32_t text = control.AddString(1, x, y, QString::fromStdU16String(name));
    EXPECT_GT(text, 0);
    EXPECT_TRUE(Doc().WriteElementArea(text, area));
    UseLayer(before);
    return text;
}

std::vector<std::int32_t> RoomsFixture::OutlineElements(std::int16_t recNo) {
    std::vector<std::int32_t> out;
    for (std::int32_t n : Doc().LayerElements(LayerNo(u"Room"))) {
        const std::int16_t type = Doc().ElementType(n);
        if ((type == 2 || type == 4) && Doc().GetUserAreaInt(n, 0) == recNo) {
            out.push_back(n);
        }
    }
    return out;
}

std::vector<ElementState> RoomsFixture::Snapshot() {
    std::vector<ElementState> states;
    for (std::int32_t n : Doc().DrawElements()) {
        ElementState s;
        s.number = n;
        s.type = Doc().ElementType(n);
        s.layer = Doc().ElementLayer(n);
        double a = 0, b = 0, c = 0, d = 0, e = 0;
        if (Doc().GetLineData(n, a, b, c, d)) {
            s.geometry = {a, b, c, d};
        } else if (Doc().GetArcData(n, a, b, c, d, e)) {
            s.geometry = {a, b, c, d, e};
        }
        std::int16_t color = 0;
        std::int16_t lineType = 0;
        std::int16_t width = 0;
        std::int16_t layer = 0;
        Doc().GetElementAttr(n, color, lineType, width, layer);
        s.geometry.insert(s.geometry.end(), {double(color), double(lineType), double(width)});
        s.area = Doc().ReadElementArea(n).Bytes();
        states.push_back(std::move(s));
    }
    return states;
}

int RoomsFixture::AttrDepth() {
    int depth = 0;
    while (Doc().PopAttr()) {
        ++depth;
    }
    return depth;
}

} // namespace roomstest
