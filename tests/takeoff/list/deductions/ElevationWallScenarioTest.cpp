// An elevation wall measured, labelled and deducted through the commands, as an estimator does
// it: the drawing set to elevation, the room entered, its wall measured by a rectangle with a
// formula label, a door, a window and a column placed on it, the door deleted, an opening
// marked from the takeoff list and its row deleted again, a measurement posted to the wall
// row from the list, each step taken back and given again; at the end the drawing is saved
// and opened again. After every step the wall row's stored formula and quantity, every
// figure carrying it, its label, the list, the takeoff output file and the wall's hatch agree
// with the value worked out by hand.
#include "WallScenario.h"

#include <QComboBox>
#include <QTabBar>

#include <set>

namespace {

using namespace wallscenario;

takeofftest::TakeoffFixture::Options Catalogue() {
    takeofftest::TakeoffFixture::Options o;
    o.CatalogRows.push_back(u"F\tAW1\tアルミ窓\t1200\t1000\t1\t0\t0\t0\t0\t");
    o.CatalogRows.push_back(u"A\t070\t柱型");
    o.CatalogRows.push_back(u"B\t070\t001\t柱\t塗装\tEP\t㎡\t3");
    return o;
}

// The wall's hatch is the wall less the openings cut out of it, plus any further range posted
// to the row.
class ElevationWallScenario : public WallScenario {
protected:
    // The fittings' openings by hand: the door 0.90 x 2.00 reaching the floor of a room
    // without skirting, the window 1.20 x 1.00.
    ElevationWallScenario()
        : WallScenario(Catalogue(), {{u"WD1", 0.90 * 2.00}, {u"AW1", 1.20 * 1.00}}) {
        labelLayer = u"Area";
    }

    // The wall row is the one whose formula is the wall's.
    bool IsWallRow(GridDriver& g, int r) override {
        return g.Cell(GatherCol::Formula, r).starts_with(u"10.00*2.40");
    }
    std::int16_t WallDetail() override { return 1; }
    bool OfWallRow(std::int32_t e, std::int16_t detail) override {
        return Doc().GetUserAreaInt(e, R::nRecNum.Position) == room.RecordNo &&
               Doc().GetUserAreaInt(e, T::nDetailNum.Position) == detail &&
               Doc().ReadElementStr(e, T::sPartsCode.Position) == u"030";
    }
    // Every figure of the row (its hatches and their outlines) carries the row's formula and
    // quantity, and no formula text is left that no live figure names.
    void ExpectFigures(const WallState& s, std::int16_t detail) override {
        int figures = 0;
        for (const std::int32_t e : Doc().DrawElements()) {
            if (Doc().ElementType(e) == 11 || Doc().ElementType(e) == 16 || !OfWallRow(e, detail)) {
                continue;
            }
            ++figures;
            EXPECT_EQ(mdlCommon::FetchFormulaString(Doc(), e, T::sFormulaArea.Position, 0),
                      s.formula);
            EXPECT_NEAR(ReadDouble(Doc().ReadElementArea(e), T::dArea, T::SlotOffset(0)), s.value,
                        1e-9);
        }
        EXPECT_GT(figures, 0);
        EXPECT_EQ(OrphanCarriers(), 0);
    }

    // The drawing made an elevation by its basic information, the room's elevation entered,
    // formula labels wanted.
    void MakeElevation() {
        H().Dialogs().AnswerForm("frmCmdBaseDataSet", [](forms::FormDriver& d) {
            d.SetText("txtHeight", u"2400");
            d.SetChecked("optElevational", true);
            d.Click("cmdOK");
        });
        Run(CommandId::BaseDataSet);
        ASSERT_EQ(H().Depth(), 0);
        room = f.Plan().Rectangle(0, 0, 10000, 2400);
        ASSERT_NE(room.RecordNo, 0);
        WantLabels();
    }
    // The wall by a rectangle over the whole elevation. An elevation has no wall height to
    // give: the dialog asks whether the plane area is meant, which it is. (With "参照計測" the
    // wall, an area item here, would take the whole room, and its confirmation would come at
    // the room pick already, not after picked lines as on a plan.)
    void MeasureWall() {
        ChooseWall({"optRange"});
        H().Dialogs().AnswerMsgBox(forms::vbYes, u"仕上は壁ですが「壁高」に入力がありません。\r\n"
                                                 u"このまま平面積を計測する場合は、「はい」、\r\n"
                                                 u"計測を中止する場合は「いいえ」を選択してください。");
        Run(CommandId::GatherMsr);
        H().Click(5000, 0);
        H().Dialogs().AnswerForm("frmCmdGather_3",
                                 [](forms::FormDriver& d) { d.Click("cmdEnd"); });
        H().Click(0, 0);
        H().Click(10000, 2400);
        // The label placed.
        H().Click(3000, 500);
        H().Click(6000, 800);
        ASSERT_EQ(H().Depth(), 0);
    }
    // One fitting, centred on (x, y), its mark above it.
    void PlaceFitting(const std::u16string& mark, double x, double y) {
        ChooseFitting(mark);
        Run(CommandId::AddFitsElev);
        H().Click(5000, 0);
        H().Click(x, y);
        H().Click(x, y + 1100);
        H().Enter();
        ASSERT_EQ(H().Depth(), 0);
    }
    // A column 600 wide over the wall's height from x, with faces of 150; `refusal` is the
    // message that refuses it, when it is refused.
    void PlaceColumn(double x, const std::u16string& refusal = {}) {
        H().Dialogs().AnswerForm("frmSynchroInspection", [](forms::FormDriver& d) {
            d.SetChecked(forms::IndexedName("optMenu", 0), true);
            auto* tabs = d.GetForm().findChild<QTabBar*>("tabSetting");
            ASSERT_NE(tabs, nullptr);
            tabs->setCurrentIndex(1);
            auto* parts = d.GetForm().findChild<QComboBox*>(forms::IndexedName("cmbPos", 0));
            ASSERT_NE(parts, nullptr);
            parts->setCurrentIndex(parts->findText(QStringLiteral("柱型")));
            GridDriver(d.GetForm(), forms::IndexedName("vaSpread1", 0)).Click(1, 1);
            d.SetText("txtSet(0)", u"150");
            d.SetText("txtSet(1)", u"150");
            d.SetText("txtSet(2)", u"0");
            d.Click(forms::IndexedName("cmdRet", 0));
        });
        if (refusal.empty()) {
            H().Dialogs().AnswerForm("frmFormulaRect",
                                     [](forms::FormDriver& d) { d.Click("cmdRet(0)"); });
        } else {
            H().Dialogs().AnswerMsgBox(forms::vbOK, refusal);
        }
        Run(CommandId::SynchroInspect);
        H().Click(5000, 0);
        H().Click(x, 0);
        H().Click(x + 600, 2400);
        H().Esc();
        ASSERT_EQ(H().Depth(), 0);
    }
    // An opening of its own row marked by rectangle on the wall.
    void MarkOpening(double x1, double y1, double x2, double y2) {
        StartOpening(std::nullopt);
        DrawOnList(Range::Rectangle, x1, y1, x2, y2);
    }
    // Formula texts that no live figure names any more.
    int OrphanCarriers() {
        std::set<std::u16string> named;
        std::vector<std::int32_t> carriers;
        for (const std::int32_t e : Doc().DrawElements()) {
            if (Doc().ElementType(e) == 16) {
                carriers.push_back(e);
                continue;
            }
            for (std::int32_t k = 0; k < T::SlotCount; ++k) {
                for (const std::int32_t at : {T::sFormulaArea.Position, T::sFormulaLength.Position}) {
                    const std::u16string field = Doc().ReadElementStr(e, at + T::SlotOffset(k));
                    if (field.starts_with(u"guid_")) {
                        named.insert(field.substr(5));
                    }
                }
            }
        }
        int orphans = 0;
        for (const std::int32_t c : carriers) {
            orphans += named.count(Doc().GroupNameOf(c)) == 0 ? 1 : 0;
        }
        return orphans;
    }
};

TEST_F(ElevationWallScenario, EveryCarrierOfTheWallFollowsEachDeductionItsUndoAndAReopen) {
    MakeElevation();
    MeasureWall();
    const std::u16string wall = u"10.00*2.40";
    const WallState measured{wall, 24.00, 24.00};
    Expect(measured, "measured");

    // The fittings take their areas off the row; the hatch stays whole under them.
    const WallState door{wall + u"-WD1", 24.00 - 1.80, 24.00};
    Step("door", [this] { PlaceFitting(u"WD1", 2000, 1100); }, measured, door);
    const WallState window{wall + u"-WD1-AW1", 24.00 - 1.80 - 1.20, 24.00};
    Step("window", [this] { PlaceFitting(u"AW1", 5000, 1200); }, door, window);
    // The column 0.6 wide over the 2.4 of the wall.
    const WallState column{wall + u"-WD1-AW1-0.6*2.4", 24.00 - 1.80 - 1.20 - 1.44, 24.00};
    Step("column", [this] { PlaceColumn(7000); }, window, column);
    const WallState noDoor{wall + u"-AW1-0.6*2.4", 24.00 - 1.20 - 1.44, 24.00};
    Step("door deleted", [this] { DeleteFitting(1550, 1100); }, column, noDoor);

    // An opening of its own row: its term comes off the wall and its outline out of the hatch;
    // deleting its row gives both back.
    const WallState opening{wall + u"-AW1-0.6*2.4-(0.90*2.00)", 24.00 - 1.20 - 1.44 - 1.80,
                            24.00 - 1.80};
    Step("opening", [this] { MarkOpening(8200, 200, 9100, 2200); }, noDoor, opening);
    Step("opening row deleted", [this] { DeleteRowOf(u"0.90*2.00"); }, opening, noDoor);

    // A range of 1.00 x 1.00 posted to the wall row: the marks keep the openings' areas.
    const WallState posted{wall + u"-AW1-0.6*2.4+1.00*1.00", 24.00 - 1.20 - 1.44 + 1.00,
                           24.00 + 1.00};
    Step("posted from the list",
         [this] { PostToWall(Range::Rectangle, 500, 1000, 1500, 2000); }, noDoor, posted);

    // Saved through the command and opened again: everything still carries the deductions.
    Run(CommandId::FileSave);
    ASSERT_EQ(H().Depth(), 0);
    H().Dialogs().AnswerFileDialog({f.DrawingFilePath().u16string()});
    Run(CommandId::FileOpenQDX);
    ASSERT_EQ(H().Depth(), 0);
    Expect(posted, "saved and opened again");
}

// A column half off its wall, and one drawn over a column already placed, are refused as a
// fitting off its wall is: nothing is deducted or drawn, and no undo step is left.
TEST_F(ElevationWallScenario, AColumnOffItsWallOrOverAnotherIsRefused) {
    MakeElevation();
    MeasureWall();
    const std::u16string wall = u"10.00*2.40";
    const WallState column{wall + u"-0.6*2.4", 24.00 - 1.44, 24.00};
    PlaceColumn(7000);
    Expect(column, "column");
    const std::int32_t step = H().UndoTarget();
    const std::size_t elements = Doc().DrawElements().size();
    PlaceColumn(9600, u"壁の上に図形を配置して下さい。");
    Expect(column, "a column half off the wall");
    // An overlap is told as what it is.
    PlaceColumn(7000, u"他の開口・建具・図形と重なるため配置出来ません。");
    Expect(column, "a column over the column");
    PlaceColumn(6700, u"他の開口・建具・図形と重なるため配置出来ません。");
    Expect(column, "a column over half of the column");
    EXPECT_EQ(Doc().DrawElements().size(), elements);
    EXPECT_EQ(H().UndoTarget(), step);
    // Beside the column, touching it, a second one is placed.
    const WallState two{wall + u"-0.6*2.4-0.6*2.4", 24.00 - 2.88, 24.00};
    Step(
        "a second column beside it", [this] { PlaceColumn(7600); }, column, two);
}

// An opening marked from the list that is larger than what the fittings left of the wall would
// leave the row a negative quantity: it is refused with a message and nothing of it is recorded
// or kept for Undo.
TEST_F(ElevationWallScenario, AnOpeningOverAWindowIsRefused) {
    MakeElevation();
    MeasureWall();
    const std::u16string wall = u"10.00*2.40";
    const WallState measured{wall, 24.00, 24.00};
    Expect(measured, "measured");
    const WallState window{wall + u"-AW1", 24.00 - 1.20, 24.00};
    PlaceFitting(u"AW1", 5000, 1200);
    Expect(window, "window");

    // The whole elevation as an opening lies over the window: refused as an overlap before
    // anything is posted, and the mode waits for another range.
    WithList(
        [this](forms::FormDriver& d, GridDriver& g) {
            g.Tick(WallRow(g));
            d.Click("CmdAperture");
        },
        [this] {
            H().Dialogs().AnswerForm("frmCmdAperture",
                                     [](forms::FormDriver& d) { d.Click("cmdOK"); });
            H().Dialogs().AnswerMsgBox(forms::vbOK,
                                       u"他の開口・建具・図形と重なるため配置出来ません。");
        });
    ASSERT_NE(InputWindow(), nullptr);
    InputWindow()->optKukei->click();
    H().Click(0, 0);
    H().Click(10000, 2400);
    EXPECT_EQ(H().Depth(), 1);
    // Esc ends the mode, and the list shown again is closed.
    H().Esc();
    EXPECT_EQ(H().Dialogs().PendingAnswers(), 0u);
    ASSERT_EQ(H().Depth(), 0);
    Expect(window, "opening refused");
    EXPECT_EQ(OrphanCarriers(), 0);

    // The refused opening took no undo step: Undo takes the window back.
    Run(CommandId::Undo);
    Expect(measured, "undo after the refusal");
}

} // namespace
