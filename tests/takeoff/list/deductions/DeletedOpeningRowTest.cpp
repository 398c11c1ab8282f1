// Deleting a row from the takeoff list gives back what its figures deducted: an opening row
// made by the opening mode leaves the wall's formula, its quantity and its hatch as they were
// before the opening, and one Undo brings the opening back whole.
#include "../opening/OpeningFixture.h"

#include "document/RecordLayout.h"
#include "document/mdlCommonRecords.h"
#include "figures/mdlCommonHatchEdit.h"
#include "figures/mdlCommonAttributes.h"
#include "figures/mdlCommonHatchPlace.h"
#include "harness/TakeoffAudit.h"
#include "rooms/frmCmdRoomDataSet.h"

#include "platform/forms/qt/Screen.h"
#include "platform/forms/MsgBoxStyle.h"
#include "platform/forms/qt/Form.h"

#include "automation/CVelmoraCtrl.h"

#include <QRadioButton>

#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <fstream>

namespace openingtest {
namespace {

// The input-method window loaded last: the mode's own, not the one the measurement keeps.
frmCmdRoomDataSet* InputWindow() {
    frmCmdRoomDataSet* last = nullptr;
    for (forms::Form* form : forms::LoadedForms()) {
        if (form->objectName() == QStringLiteral("frmCmdRoomDataSet")) {
            last = static_cast<frmCmdRoomDataSet*>(form);
        }
    }
    return last;
}

class DeletedOpeningRowTest : public OpeningTest {
public:
    // The room entered through the room command on an elevation, its wall (10.00*2.40) measured
    // through 拾い計測 by a rectangle: the row's outline and its hatch on "Area".
    void SetUp() override {
        RegisterListCommands();
        const std::filesystem::path pattern = d.Program().ProgramFolderPath() / "HATCH.INI";
        std::ofstream(pattern) << "[DIAG]\nPatternCount=1\nBlank1=-1\nSolid1=0\nAngle1=45\n"
                                  "OffsetX1=0\nOffsetY1=0\nPitchX1=0\nPitchY1=500\n";
        d.Doc().SetHatchInfo(pattern.u16string(), u"DIAG", 0.0, 1.0);
        H().Dialogs().AnswerForm("frmCmdBaseDataSet", [](forms::FormDriver& f) {
            f.SetText("txtHeight", u"2400");
            f.SetChecked("optElevational", true);
            f.Click("cmdOK");
        });
        H().Start(static_cast<std::int16_t>(CommandId::BaseDataSet));
        ASSERT_EQ(H().Depth(), 0);
        ASSERT_EQ(d.Program().Plan().Rectangle(0, 0, 10000, 8000).RecordNo, 1);

        H().Dialogs().AnswerForm("frmCmdGatherMsr", [](forms::FormDriver& f) {
            constexpr int Wall = 2;
            f.SelectIndex("cmbPortion", Wall);
            GridDriver(f.GetForm(), "vaSpread").Click(2, 1);
            f.SetChecked("optRange", true);
            f.Click("cmdOK");
        });
        // An elevation has no wall height: the plane area is meant.
        H().Dialogs().AnswerMsgBox(forms::vbYes);
        H().Start(static_cast<std::int16_t>(CommandId::GatherMsr));
        H().Click(5000, 0);
        H().Dialogs().AnswerForm("frmCmdGather_3", [](forms::FormDriver& f) { f.Click("cmdEnd"); });
        InputWindow()->optKukei->click();
        H().Click(0, 0);
        H().Click(10000, 2400);
        ASSERT_EQ(H().Depth(), 0);
        wall = WallHatch();
        ASSERT_GT(wall, 0);
        ASSERT_EQ(WallFormula(), u"10.00*2.40");
    }

    // A 900 wide opening of its own row (no target finish), marked by rectangle and ended.
    void MarkOpening(double x, double height = 2000) {
        // The wall's row is ticked, wherever the rows of earlier openings put it.
        OnList([](forms::FormDriver& f, GridDriver& g) {
            for (int r = 1; r <= g.RowCount(); ++r) {
                if (g.Cell(GatherCol::Formula, r).starts_with(u"10.00*2.40")) {
                    g.Tick(r);
                }
            }
            f.Click(QStringLiteral("CmdAperture"));
        });
        H().Dialogs().AnswerForm("frmCmdAperture",
                                 [](forms::FormDriver& f) { f.Click(QStringLiteral("cmdOK")); });
        H().Start(ListCommand);
        H().Click(5000, 0);
        ASSERT_EQ(H().Depth(), 1);
        ASSERT_NE(InputWindow(), nullptr);
        InputWindow()->optKukei->click();
        H().Dialogs().AnswerForm("frmCmdGatherConfirm",
                                 [](forms::FormDriver& f) { f.Click(QStringLiteral("cmdEnd")); });
        CloseListReadingWall(nullptr);
        H().Click(x, 200);
        H().Click(x + 900, 200 + height);
        ASSERT_EQ(H().Depth(), 0);
    }

    std::int32_t WallHatch() {
        const std::int32_t h = mdlCommon::FindHatchFigure(d.Doc(), 1, 1);
        H().Control().ClearElementMask();
        return h;
    }
    // The loops cut out of the wall's hatch, read from its components without a change to
    // the drawing (a change here would join the undo step under test).
    int Holes() {
        std::set<std::int16_t> loops;
        for (const auto& c : d.Doc().CompElements(WallHatch())) {
            if (!c.visible && c.layer > 0 && (c.type == 2 || c.type == 4 || c.type == 5)) {
                loops.insert(c.layer);
            }
        }
        return static_cast<int>(loops.size());
    }
    // The formula-text carriers that no live element names any more.
    int OrphanCarriers() {
        std::set<std::u16string> named;
        std::vector<std::int32_t> carriers;
        for (std::int32_t e : d.Doc().DrawElements()) {
            if (d.Doc().ElementType(e) == CarrierType) {
                carriers.push_back(e);
                continue;
            }
            for (std::int32_t k = 0; k < TakeoffSlotLayout::SlotCount; ++k) {
                for (std::int32_t at : {TakeoffSlotLayout::sFormulaArea.Position,
                                        TakeoffSlotLayout::sFormulaLength.Position}) {
                    const std::u16string field =
                        d.Doc().ReadElementStr(e, at + TakeoffSlotLayout::SlotOffset(k));
                    if (field.starts_with(u"guid_")) {
                        named.insert(field.substr(5));
                    }
                }
            }
        }
        int orphans = 0;
        for (std::int32_t c : carriers) {
            orphans += named.count(d.Doc().GroupNameOf(c)) == 0 ? 1 : 0;
        }
        return orphans;
    }
    int Carriers() {
        int n = 0;
        for (std::int32_t e : d.Doc().DrawElements()) {
            n += d.Doc().ElementType(e) == CarrierType ? 1 : 0;
        }
        return n;
    }
    static constexpr std::int16_t CarrierType = 16;

    // Every figure carrying the wall row (its hatch and the four lines of its outline): its
    // stored formula and area. They are looked up each time: Undo may give an element back
    // under a new number.
    void ExpectWall(const std::u16string& formula, double area) {
        int figures = 0;
        for (std::int32_t e : d.Doc().DrawElements()) {
            if (d.Doc().ElementType(e) == CarrierType || d.Doc().GetUserAreaInt(e, 0) != 1 ||
                d.Doc().GetUserAreaInt(e, TakeoffSlotLayout::nDetailNum.Position) != 1) {
                continue;
            }
            ++figures;
            EXPECT_EQ(d.StoredFormula(e, 0), formula) << "element type " << d.Doc().ElementType(e);
            EXPECT_NEAR(d.StoredArea(e, 0), area, 1e-9) << "element type " << d.Doc().ElementType(e);
        }
        EXPECT_EQ(figures, 5);
        EXPECT_GT(WallHatch(), 0);
    }
};

TEST_F(DeletedOpeningRowTest, DeletingTheOpeningRowGivesTheWallItsAreaAndItsWholeHatchBack) {
    MarkOpening(1000);
    ExpectWall(u"10.00*2.40-(0.90*2.00)", 22.2);
    ASSERT_EQ(Holes(), 1);
    const int carriers = Carriers();
    ASSERT_EQ(OrphanCarriers(), 0);
    const auto openingFigures = [this] {
        int n = 0;
        for (std::int32_t e : d.Doc().DrawElements()) {
            n += d.Doc().ElementType(e) != CarrierType && d.StoredFormula(e, 0) == u"0.90*2.00";
        }
        return n;
    };
    ASSERT_EQ(openingFigures(), 2); // its hatch and its outline

    DeleteRowOf(u"0.90*2.00");
    ExpectWall(u"10.00*2.40", 24.0);
    EXPECT_EQ(Holes(), 0);
    // Nothing of the opening's figure is left, its formula texts included.
    EXPECT_EQ(openingFigures(), 0);
    EXPECT_EQ(OrphanCarriers(), 0);
    EXPECT_LT(Carriers(), carriers);

    // One Undo brings the opening, its deduction, its cut and its texts back; Redo takes them
    // again.
    H().Control().Undo();
    ExpectWall(u"10.00*2.40-(0.90*2.00)", 22.2);
    EXPECT_EQ(Holes(), 1);
    EXPECT_EQ(openingFigures(), 2);
    EXPECT_EQ(Carriers(), carriers);
    H().Control().Redo();
    ExpectWall(u"10.00*2.40", 24.0);
    EXPECT_EQ(Holes(), 0);
    EXPECT_EQ(OrphanCarriers(), 0);
}

TEST_F(DeletedOpeningRowTest, AnotherOpeningKeepsItsDeductionAndItsCut) {
    // Two openings of one size (two rows of the same formula) and one of another.
    MarkOpening(1000);
    ExpectWall(u"10.00*2.40-(0.90*2.00)", 22.2);
    MarkOpening(3000, 1000);
    ExpectWall(u"10.00*2.40-(0.90*2.00)-(0.90*1.00)", 21.3);

    MarkOpening(6000);
    ExpectWall(u"10.00*2.40-(0.90*2.00)-(0.90*1.00)-(0.90*2.00)", 19.5);
    ASSERT_EQ(Holes(), 3);

    DeleteRowOf(u"0.90*1.00");
    ExpectWall(u"10.00*2.40-(0.90*2.00)-(0.90*2.00)", 20.4);
    EXPECT_EQ(Holes(), 2);
}

// The audit's hole rule on a real cut: the opening row's figures taken away behind the list's
// back leave the wall's hatch with a hole that nothing drawn cuts. (Only the holes are looked
// at: the figures taken away break other rules too.)
TEST_F(DeletedOpeningRowTest, TheAuditFindsAHoleWhoseOpeningIsGone) {
    auto holeFindings = [this] {
        std::vector<takeofftest::AuditFinding> findings =
            takeofftest::TakeoffAudit(d.Program(), {false, false});
        std::erase_if(findings, [](const auto& x) {
            return x.Rule != 6 || x.What.find("hole") == std::string::npos;
        });
        return findings;
    };
    MarkOpening(2000);
    ASSERT_EQ(Holes(), 1);
    EXPECT_TRUE(holeFindings().empty()) << takeofftest::DescribeFindings(holeFindings());
    std::vector<std::int32_t> opening;
    for (std::int32_t e : d.Doc().DrawElements()) {
        const std::int16_t detail =
            d.Doc().GetUserAreaInt(e, TakeoffSlotLayout::nDetailNum.Position);
        if (d.Doc().GetUserAreaInt(e, 0) == 1 && detail > 1 && d.Doc().ElementType(e) != 11) {
            opening.push_back(e);
        }
    }
    ASSERT_FALSE(opening.empty());
    d.Program().LeaveOutOfAuditSweep("the opening's figures deleted behind the commands' back");
    d.Doc().Delete(opening);
    ASSERT_EQ(Holes(), 1);
    EXPECT_EQ(holeFindings().size(), 1u);
}

} // namespace
} // namespace openingtest
