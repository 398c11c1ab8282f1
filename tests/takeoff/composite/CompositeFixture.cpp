// The composite measurement tests' shared drawing and dialog answers.
#include "CompositeFixture.h"

#include "harness/CompositeDialog.h"

#include "document/RecordLayout.h"
#include "document/RoomRecord.h"
#include "document/VelmoraDocumentControl.h"
#include "figures/mdlCommonHatchPlace.h"
#include "framework/VelmoraAccess.h"

#include "framework/CommandId.h"
#include "harness/GridDriver.h"
#include "rooms/frmCmdRoomDataSet.h"

#include "automation/CVelmoraCtrl.h"
#include "platform/forms/MsgBoxStyle.h"
#include "platform/forms/qt/Form.h"

#include <QRadioButton>

#include <algorithm>
#include <fstream>

namespace compositetest {

namespace {
// Drives the program through its own commands, so rooms, walls and drawing modes come about as
// they would for a user. The Answer functions and CancelDialog only queue a reply, which is used
// when the named form opens, so they must be called before the start, click or key that opens it.
// Results are read back from the elements on layer "Area" and the records they carry.
constexpr std::int16_t HatchType = 15;
}

std::vector<std::u16string> CompositeFixture::CatalogRows() {
    std::vector<std::u16string> rows = takeofftest::TakeoffFixture::DefaultCatalogRows();
    rows.push_back(u"A\t070\t柱型");
    rows.push_back(u"B\t070\t001\t柱\t塗装\tEP\t㎡\t3");
    rows.push_back(u"B\t070\t001\t柱\t下地\tPB\t㎡\t3");
    rows.push_back(u"B\t070\t002\t柱\t見切\t\tｍ\t2");
    // Row order matters: this line repeats key 070/001 after 070/002, so the dialog shows it as a
    // run of its own (grid row 4) instead of joining rows 1-2.
    rows.push_back(u"B\t070\t001\t柱\t塗装2\tEP\t㎡\t3");
    rows.push_back(u"A\t080\t梁型");
    rows.push_back(u"B\t080\t001\t梁\t塗装\tEP\t箇所\t4");
    return rows;
}

CompositeFixture::CompositeFixture() {
    takeofftest::TakeoffFixture::Options options;
    options.CatalogRows = CatalogRows();
    // H() and Doc() go through m_fixture, so nothing below may move above this line; the catalogue
    // rows have to be in the options by now.
    m_fixture = std::make_unique<takeofftest::TakeoffFixture>(options);
    H().Velmora().SetViewArea(-2000.0, -2000.0, 30000.0, 22000.0);
    // One coarse line family keeps the hatches small.
    const std::filesystem::path patterns = m_fixture->ProgramFolderPath() / "HATCH.INI";
    // The temporary stream closes at the end of this statement, so the file is complete before
    // SetHatchInfo is given its path.
    std::ofstream(patterns) << "[DIAG]\nPatternCount=1\nBlank1=-1\nSolid1=0\nAngle1=45\n"
                               "OffsetX1=0\nOffsetY1=0\nPitchX1=0\nPitchY1=1\n";
    Doc().SetHatchInfo(patterns.u16string(), u"DIAG", 0.0, 500.0);
    mdlCommon::SetHatchDisplaySource([] { return true; });
}

CompositeFixture::~CompositeFixture() {
    // The source is set through a free function and not held by the fixture, so it is emptied here
    // to keep this test's lambda from staying installed.
    mdlCommon::SetHatchDisplaySource({});
}

VelmoraDocumentControl& CompositeFixture::Doc() {
    return m_fixture->Document();
}

// Mode 0 only checks that the drawing is still a plan and cannot turn an elevation back; any other
// value takes the elevation path.
void CompositeFixture::SetDrawingMode(std::int16_t mode) {
    if (mode == 0) {
        // A new drawing is a plan.
        ASSERT_EQ(Doc().ReadDrawingArea().GetInt(250), 0);
        return;
    }
    H().Dialogs().AnswerForm("frmCmdBaseDataSet", [](forms::FormDriver& d) {
        d.SetText("txtHeight", u"2400");
        d.SetChecked("optElevational", true);
        d.Click("cmdOK");
    });
    H().Start(static_cast<std::int16_t>(CommandId::BaseDataSet));
    ASSERT_EQ(H().Depth(), 0);
}

void CompositeFixture::RoomOutline(double x0, double y0, double x1, double y1, std::int16_t room,
                                   const std::u16string& name) {
    takeofftest::PlanBuilder::Options options;
    options.Name = name;
    const takeofftest::PlanBuilder::Room made = m_fixture->Plan().Rectangle(x0, y0, x1, y1, options);
    // The command hands out the numbers, so rooms must be outlined in number order: RoomNo first,
    // then OtherRoomNo.
    ASSERT_EQ(made.RecordNo, room) << "the room command gave another record number";
}

std::int32_t CompositeFixture::MeasureWall(double pickX, double pickY, double x0, double y0,
                                           double x1, double y1) {
    // Taken before the command starts, so that the new wall's hatch can be found by difference.
    const std::vector<std::int32_t> before = AreaElements();
    H().Dialogs().AnswerForm("frmCmdGatherMsr", [](forms::FormDriver& d) {
        constexpr int Wall = 2;
        d.SelectIndex("cmbPortion", Wall);
        takeofftest::GridDriver(d.GetForm(), "vaSpread").Click(2, 1);
        d.SetChecked("optRange", true);
        d.Click("cmdOK");
    });
    // Queued only on an elevation; on a plan the answer would be left over.
    if (Doc().ReadDrawingArea().GetInt(250) == 1) {
        // An elevation has no wall height: its plane area is meant.
        H().Dialogs().AnswerMsgBox(forms::vbYes,
                                   u"仕上は壁ですが「壁高」に入力がありません。\r\n"
                                   u"このまま平面積を計測する場合は、「はい」、\r\n"
                                   u"計測を中止する場合は「いいえ」を選択してください。");
    }
    H().Start(static_cast<std::int16_t>(CommandId::GatherMsr));
    H().Click(pickX, pickY);
    H().Dialogs().AnswerForm("frmCmdGather_3", [](forms::FormDriver& d) { d.Click("cmdEnd"); });
    frmCmdRoomDataSet::Instance().optKukei->click();
    H().Click(x0, y0);
    H().Click(x1, y1);
    EXPECT_EQ(H().Depth(), 0) << "the wall was not measured";
    std::int32_t hatch = 0;
    // The layer also receives outlines, hence the type test. The checks do not stop the test:
    // without a new hatch the result is 0, with several it is the last one.
    for (const std::int32_t e : AreaElements()) {
        if (std::find(before.begin(), before.end(), e) == before.end() &&
            Doc().ElementType(e) == HatchType) {
            EXPECT_EQ(hatch, 0) << "the wall has two hatches";
            hatch = e;
        }
    }
    EXPECT_GT(hatch, 0) << "no wall hatch";
    return hatch;
}

// A failed read is reported, but the test goes on with whatever the record then holds.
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
    // The captures are copies because the lambda runs when the form opens, after this call has
    // returned.
    H().Dialogs().AnswerForm("frmSynchroInspection", [kind, partName, boxes](forms::FormDriver& d) {
        // The kind's one finish grid, its first row.
        std::map<int, takeofftest::CompositeFinish> grids;
        // With an empty part name no finish is chosen. Otherwise kind 2 uses grid 7, and the
        // column and beam kinds share grid 0.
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

// An empty text leaves the form's own value. For a beam clicked 3.6 by 0.6, passing only w = "3.5"
// gives 3.5*0.6; at three places the wall loses 6.3 of its 24.0.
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
