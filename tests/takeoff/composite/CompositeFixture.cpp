// The composite measurement tests' shared drawing and dialog answers.
#include "CompositeFixture.h"

#include "harness/CompositeDialog.h"

#include "document/RecordLayout.h"
#include "document/RoomRecord.h"
#include "document/VelmoraDocumentControl.h"
#include "figures/mdlCommonHatchPlace.h"
#include "framework/VelmoraAccess.h"

#include "automation/CVelmoraCtrl.h"
#include "platform/forms/qt/Form.h"

#include <fstream>

namespace compositetest {

std::vector<std::u16string> CompositeFixture::CatalogRows() {
    std::vector<std::u16string> rows = takeofftest::TakeoffFixture::DefaultCatalogRows();
    rows.push_back(u"A\t070\t柱型");
    rows.push_back(u"B\t070\t001\t柱\t塗装\tEP\t㎡\t3");
    rows.push_back(u"B\t070\t001\t柱\t下地\tPB\t㎡\t3");
    rows.push_back(u"B\t070\t002\t柱\t見切\t\tｍ\t2");
    rows.push_back(u"B\t070\t001\t柱\t塗装2\tEP\t㎡\t3");
    rows.push_back(u"A\t080\t梁型");
    rows.push_back(u"B\t080\t001\t梁\t塗装\tEP\t箇所\t4");
    return rows;
}

CompositeFixture::CompositeFixture() {
    takeofftest::TakeoffFixture::Options options;
    options.CatalogRows = CatalogRows();
    m_fixture = std::make_unique<takeofftest::TakeoffFixture>(options);
    H().Velmora().SetViewArea(-2000.0, -2000.0, 30000.0, 22000.0);
    // One coarse line family keeps the hatches small.
    const std::filesystem::path patterns = m_fixture->ProgramFolderPath() / "HATCH.INI";
    std::ofstream(patterns) << "[DIAG]\nPatternCount=1\nBlank1=-1\nSolid1=0\nAngle1=45\n"
                               "OffsetX1=0\nOffsetY1=0\nPitchX1=0\nPitchY1=1\n";
    Doc().SetHatchInfo(patterns.u16string(), u"DIAG", 0.0, 500.0);
    mdlCommon::SetHatchDisplaySource([] { return true; });
}

CompositeFixture::~CompositeFixture() {
    mdlCommon::SetHatchDisplaySource({});
}

VelmoraDocumentControl& CompositeFixture::Doc() {
    return m_fixture->Document();
}

void CompositeFixture::SetDrawingMode(std::int16_t mode) {
    UserAreaBytes bytes;
    bytes.SetInt(0, mode);
    ASSERT_TRUE(Doc().WriteDrawingBytes(250, bytes.Bytes()));
}

void CompositeFixture::RoomOutline(double x0, double y0, double x1, double y1, std::int16_t room) {
    ASSERT_TRUE(Doc().SetLayerNameInfo(u"Room", true, true, false));
    const double xs[] = {x0, x1, x1, x0};
    const double ys[] = {y0, y0, y1, y1};
    for (int i = 0; i < 4; ++i) {
        const std::int32_t side =
            H().Control().AddLine(xs[i], ys[i], xs[(i + 1) % 4], ys[(i + 1) % 4]);
        UserAreaBytes a;
        WriteInt(a, RoomRecordLayout::nRecNum, room);
        ASSERT_TRUE(Doc().WriteElementArea(side, a));
    }
}

std::int32_t CompositeFixture::WallHatch(double x0, double y0, double x1, double y1,
                                         const std::u16string& formula, double area,
                                         std::int16_t room, std::int16_t memberCode,
                                         std::int16_t detail) {
    EXPECT_TRUE(Doc().SetLayerNameInfo(u"Area", true, true, false));
    const std::vector<double> xs = {x0, x1, x1, x0, x0};
    const std::vector<double> ys = {y0, y0, y1, y1, y0};
    const std::int32_t hatch = mdlCommon::AddHatchInPolygon(Doc(), x0, y0, 5, xs, ys);
    EXPECT_GT(hatch, 0);
    mdlCommon::FigureRecord record;
    record.nRecNum = room;
    record.sRoomName = u"事務室";
    TakeoffSlot& s = record.Slots[0];
    s.nDetailNum = detail;
    s.sPartsCode = u"030";
    s.sFinishCode = u"001";
    s.sFormulaArea = formula;
    s.dArea = area;
    s.nSynchroMemberCode = memberCode;
    record.dFloorArea = area;
    EXPECT_TRUE(mdlCommon::WriteFigureRecord(Doc(), hatch, record));
    return hatch;
}

mdlCommon::FigureRecord CompositeFixture::Record(std::int32_t element) {
    mdlCommon::FigureRecord record;
    EXPECT_TRUE(mdlCommon::ReadFigureRecord(Doc(), element, record));
    return record;
}

std::vector<std::int32_t> CompositeFixture::AreaElements() {
    std::int16_t layer = -1;
    bool a = false, v = false, s = false;
    Doc().GetLayerNameInfo(u"Area", layer, a, v, s);
    return Doc().LayerElements(layer);
}

void CompositeFixture::AnswerDialog(int kind, const std::u16string& partName,
                                    std::vector<std::pair<std::string, std::u16string>> boxes) {
    H().Dialogs().AnswerForm("frmSynchroInspection", [kind, partName, boxes](forms::FormDriver& d) {
        // The kind's one finish grid, its first row.
        std::map<int, takeofftest::CompositeFinish> grids;
        if (!partName.empty()) {
            grids[kind == 2 ? 7 : 0] = {partName, 1};
        }
        takeofftest::FillCompositeDialog(d, kind, grids, boxes);
        d.Click(forms::IndexedName("cmdRet", 0));
    });
}

void CompositeFixture::CancelDialog() {
    H().Dialogs().AnswerForm("frmSynchroInspection", [](forms::FormDriver& d) {
        d.Click(forms::IndexedName("cmdRet", 1));
    });
}

void CompositeFixture::AnswerRect(const std::u16string& w, const std::u16string& h) {
    H().Dialogs().AnswerForm("frmFormulaRect", [w, h](forms::FormDriver& d) {
        if (!w.empty()) {
            d.SetText("txtRect(0)", w);
        }
        if (!h.empty()) {
            d.SetText("txtRect(1)", h);
        }
        d.Click("cmdRet(0)");
    });
}

} // namespace compositetest
