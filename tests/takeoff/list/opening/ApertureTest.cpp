// The opening mode of the takeoff list end to end: an opening marked by rectangle on an
// elevation wall, deducted from the wall row and posted on a chosen finish, and every way of
// leaving the mode without 終了 leaving the drawing as it was.
#include "OpeningFixture.h"

#include "list/ListApertureMode.h"

#include "document/mdlCommonRecords.h"
#include "figures/mdlCommonHatchEdit.h"
#include "figures/mdlCommonHatchPlace.h"
#include "figures/mdlCommonLookups.h"
#include "framework/mdlGlobal.h"
#include "harness/TakeoffAudit.h"
#include "harness/FormulaCheck.h"
#include "harness/ModelessDriver.h"
#include "rooms/frmCmdRoomDataSet.h"

#include "platform/forms/qt/Form.h"
#include "platform/forms/qt/Screen.h"

#include "platform/runtime/Runtime.h"
#include "platform/text/Cp932.h"

#include "automation/CVelmoraCtrl.h"

#include <QComboBox>
#include <QRadioButton>
#include <QTabWidget>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace openingtest {
namespace {

constexpr int CeilingPart = 3; // "天井" among the part names

int InputWindows() {
    int n = 0;
    for (forms::Form* form : forms::LoadedForms()) {
        n += form->objectName() == QStringLiteral("frmCmdRoomDataSet") ? 1 : 0;
    }
    return n;
}

frmCmdRoomDataSet* InputWindow() {
    for (forms::Form* form : forms::LoadedForms()) {
        if (form->objectName() == QStringLiteral("frmCmdRoomDataSet")) {
            return static_cast<frmCmdRoomDataSet*>(form);
        }
    }
    return nullptr;
}

class ApertureTest : public OpeningTest {
public:
    void SetUp() override {
        OpeningTest::SetUp();
        // The wall row's hatch, which an opening posted with 終了 is cut out of.
        const std::filesystem::path pattern = d.Program().ProgramFolderPath() / "HATCH.INI";
        std::ofstream(pattern) << "[DIAG]\nPatternCount=1\nBlank1=-1\nSolid1=0\nAngle1=45\n"
                                  "OffsetX1=0\nOffsetY1=0\nPitchX1=0\nPitchY1=500\n";
        d.Doc().SetHatchInfo(pattern.u16string(), u"DIAG", 0.0, 1.0);
        const std::vector<double> xs{0, 10000, 10000, 0, 0};
        const std::vector<double> ys{0, 0, 2400, 2400, 0};
        hatch = mdlCommon::AddHatchInPolygon(d.Doc(), 0, 0, 5, xs, ys);
        ASSERT_GT(hatch, 0);
        mdlCommon::CopyUserArea(hatch, wall);
        ASSERT_EQ(mdlCommon::FindHatchFigure(d.Doc(), 1, 1), hatch);
        H().Control().ClearElementMask();
        elementsBefore = Figures();
    }
    // Answers the opening dialog: the ceiling finish on tab 0 when `target`, then OK.
    void OnApertureDialog(bool target, int count = 1) {
        H().Dialogs().AnswerForm("frmCmdAperture", [target, count](forms::FormDriver& f) {
            if (target) {
                f.SelectIndex(QStringLiteral("cmbPortion(0)"), CeilingPart);
                GridDriver grid(f.GetForm(), QStringLiteral("vaSpread(0)"));
                grid.Click(2, 1);
            }
            f.SetText(QStringLiteral("txtCount"), runtime::CStr(count));
            f.Click(QStringLiteral("cmdOK"));
        });
    }
    // On a plan: a figure of the wall row along the points the openings are marked by, which
    // they lie on.
    void PlanWallAlongTheOpening() {
        double xs[] = {1000, 1900, 1900};
        double ys[] = {500, 500, 800};
        const std::int32_t line = H().Control().AddPoly(3, xs, ys);
        ASSERT_GT(line, 0);
        H().Control().AttrDirectChange(line, 3, -1, -1, d.Doc().ElementLayer(wall));
        mdlCommon::CopyUserArea(line, wall);
    }
    void StartMode(bool target) {
        OpenListAndPress({1}, "CmdAperture", [this, target] { OnApertureDialog(target); });
        ASSERT_EQ(H().Depth(), 1);
        ASSERT_NE(InputWindow(), nullptr);
        InputWindow()->optKukei->click();
    }
    void OnConfirm(const char* button, std::function<void(forms::FormDriver&)> look = {}) {
        H().Dialogs().AnswerForm("frmCmdGatherConfirm", [button, look](forms::FormDriver& f) {
            if (look) {
                look(f);
            }
            f.Click(QString::fromLatin1(button));
        });
    }
    // A 900 x 2000 opening by its two corners.
    void Opening(double x) {
        H().Click(x, 200);
        H().Click(x + 900, 2200);
    }

    // The drawing's elements, without the carriers of the formula texts.
    std::size_t Figures() {
        std::size_t n = 0;
        for (std::int32_t e : d.Doc().DrawElements()) {
            n += d.Doc().ElementType(e) != FormulaCarrierType ? 1 : 0;
        }
        return n;
    }
    static constexpr std::int16_t FormulaCarrierType = 16;

    std::int32_t hatch = 0;
    std::size_t elementsBefore = 0;
};

TEST_F(ApertureTest, EndDeductsTheOpeningPostsTheTargetAndCutsTheHatch) {
    StartMode(true);
    OnConfirm("cmdEnd", [](forms::FormDriver& f) {
        EXPECT_EQ(f.Text(QStringLiteral("txtLengthFormula")), u"0.90*2.00");
        EXPECT_EQ(f.Text(QStringLiteral("txtAreaFormula")), u"0.90*2.00");
        EXPECT_EQ(f.Text(QStringLiteral("txtCountFormula")), u"");
    });
    std::u16string total;
    CloseListReadingWall(&total);
    Opening(1000);
    EXPECT_EQ(H().Depth(), 0);
    EXPECT_EQ(total, u"22.20");
    EXPECT_EQ(WallFormula(), u"10.00*2.40-(0.90*2.00)");
    EXPECT_DOUBLE_EQ(WallArea(), 22.2);

    // The ceiling finish received its own row, carried by the opening's figure.
    bool posted = false;
    for (std::int32_t e : d.Doc().DrawElements()) {
        if (d.Doc().ReadElementArea(e).GetStr(TakeoffSlotLayout::sPartsCode.Position) == u"040") {
            posted = true;
            EXPECT_EQ(d.StoredFormula(e, 0), u"0.90*2.00");
        }
    }
    EXPECT_TRUE(posted);
    // The wall hatch was cut: its figure is a new element now.
    const std::int32_t cut = mdlCommon::FindHatchFigure(d.Doc(), 1, 1);
    EXPECT_GT(cut, 0);
    EXPECT_NE(cut, hatch);
    EXPECT_EQ(InputWindows(), 0);
    EXPECT_EQ(H().StateLeaks(), "");
}

// A row may hold two figures, its wall and a range posted beside it. The opening is cut out of
// the figure it lies in, whichever comes first; cut out of the other, a hole larger than that
// figure left it covering less than nothing.
TEST_F(ApertureTest, TheOpeningIsCutOutOfTheRowsFigureItLiesIn) {
    const std::vector<double> xs{4000, 6000, 6000, 4000, 4000};
    const std::vector<double> ys{3000, 3000, 5400, 5400, 3000};
    const std::int32_t range = mdlCommon::AddHatchInPolygon(d.Doc(), 0, 0, 5, xs, ys);
    ASSERT_GT(range, 0);
    mdlCommon::CopyUserArea(range, wall);
    H().Control().ClearElementMask();
    const auto post = [this](double x, double y) {
        StartMode(true);
        OnConfirm("cmdEnd");
        CloseListReadingWall(nullptr);
        H().Click(x, y);
        H().Click(x + 900, y + 2000);
        ASSERT_EQ(H().Depth(), 0);
    };
    // In the range, which comes after the wall.
    post(4200, 3200);
    EXPECT_FALSE(d.Doc().ElementExists(range));
    EXPECT_TRUE(d.Doc().ElementExists(hatch));
    const std::int32_t cutRange = mdlCommon::FindHatchFigureHolding(d.Doc(), 1, 1, xs, ys);
    EXPECT_GT(cutRange, 0);
    EXPECT_NE(cutRange, hatch);
    takeofftest::ExpectAuditClean(d.Program(), "an opening in the range");
    // In the wall, which now comes after the range cut.
    post(1000, 200);
    EXPECT_FALSE(d.Doc().ElementExists(hatch));
    EXPECT_TRUE(d.Doc().ElementExists(cutRange));
    EXPECT_EQ(WallFormula(), u"10.00*2.40-(0.90*2.00)-(0.90*2.00)");
    takeofftest::ExpectAuditClean(d.Program(), "an opening in the wall");
}

// An opening posted on a finish has no row of its own: its posting stands for it. Deleting the
// posting from the list gives its term back to the wall, and only its own term, whichever way
// a places count wrote it.
TEST_F(ApertureTest, DeletingAnOpeningsPostingGivesItsTermBack) {
    const auto post = [this](int count, double x) {
        OpenListAndPress({1}, "CmdAperture", [this, count] { OnApertureDialog(true, count); });
        ASSERT_EQ(H().Depth(), 1);
        InputWindow()->optKukei->click();
        OnConfirm("cmdEnd");
        CloseListReadingWall(nullptr);
        Opening(x);
        ASSERT_EQ(H().Depth(), 0);
    };
    post(1, 1000);
    post(2, 3000);
    EXPECT_EQ(WallFormula(), u"10.00*2.40-(0.90*2.00)-((0.90*2.00)*2)");
    takeofftest::ExpectAuditClean(d.Program(), "two openings posted on the ceiling");

    DeleteRowOf(u"(0.90*2.00)*2");
    EXPECT_EQ(WallFormula(), u"10.00*2.40-(0.90*2.00)");
    EXPECT_DOUBLE_EQ(WallArea(), 22.2);
    takeofftest::ExpectAuditClean(d.Program(), "the second posting deleted");
    DeleteRowOf(u"0.90*2.00");
    EXPECT_EQ(WallFormula(), u"10.00*2.40");
    EXPECT_DOUBLE_EQ(WallArea(), 24.0);
    takeofftest::ExpectAuditClean(d.Program(), "the first posting deleted");
}

// Every way out without 終了 posts nothing, leaves no figure of the run and an uncut hatch.
TEST_F(ApertureTest, CancelEscAndStartOverAfterContinueLeaveNothingBehind) {
    struct Case {
        const char* name;
        std::function<void(ApertureTest&)> leave;
    };
    const Case cases[] = {
        {"cancel",
         [](ApertureTest& t) {
             t.OnConfirm("cmdCancel");
             t.CloseListReadingWall(nullptr);
             t.Opening(5000);
         }},
        {"esc",
         [](ApertureTest& t) {
             t.CloseListReadingWall(nullptr);
             t.H().Esc();
         }},
        {"start over",
         [](ApertureTest& t) {
             // F8 with nothing held shows the same dialog with its choices; its Cancel ends.
             t.H().Dialogs().AnswerForm("frmCmdAperture", [](forms::FormDriver& f) {
                 EXPECT_EQ(f.Text(QStringLiteral("cmbPortion(0)")), u"天井");
                 EXPECT_EQ(InputWindows(), 1);
                 f.Click(QStringLiteral("cmdCancel"));
             });
             t.CloseListReadingWall(nullptr);
             t.H().FunctionKey(8);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        StartMode(true);
        OnConfirm("cmdContinues");
        Opening(1000);
        ASSERT_EQ(H().Depth(), 1);
        EXPECT_GT(Figures(), elementsBefore);
        c.leave(*this);
        EXPECT_EQ(H().Depth(), 0);
        EXPECT_EQ(Figures(), elementsBefore);
        EXPECT_EQ(WallFormula(), u"10.00*2.40");
        EXPECT_EQ(mdlCommon::FindHatchFigure(d.Doc(), 1, 1), hatch);
        H().Control().ClearElementMask();
        EXPECT_EQ(InputWindows(), 0);
        EXPECT_EQ(H().StateLeaks(), "");
        // The formula texts of the figures taken back went with them.
        takeofftest::ExpectRuleClean(d.Program(), 5, c.name, {false, false});
    }
}

// Closed with its close box while the range has no point, the input-method window comes back
// with F11, as the prompt then says; the first point fixes the method and puts the window away,
// and from there F11 leaves it so and the prompt no longer offers it.
TEST_F(ApertureTest, ClosedWithItsCloseBoxTheWindowComesBackWithF11UntilTheFirstPoint) {
    const std::u16string hint = u"F11で入力方法指定ダイアログが表示されます。";
    StartMode(false);
    const std::u16string prompt = H().Prompt();
    takeofftest::ModelessDriver(H(), "frmCmdRoomDataSet").Close();
    EXPECT_FALSE(InputWindow()->isVisible());
    EXPECT_EQ(H().Prompt(), prompt + hint);
    H().FunctionKey(11);
    EXPECT_TRUE(InputWindow()->isVisible());
    EXPECT_EQ(H().Prompt(), prompt);

    takeofftest::ModelessDriver(H(), "frmCmdRoomDataSet").Close();
    H().Click(1000, 200);
    EXPECT_EQ(H().Prompt(), prompt);
    H().FunctionKey(11);
    EXPECT_FALSE(InputWindow()->isVisible());
    EXPECT_EQ(H().Depth(), 1);

    CloseListReadingWall(nullptr);
    H().Esc();
    EXPECT_EQ(H().Depth(), 0);
    EXPECT_EQ(InputWindows(), 0);
    EXPECT_EQ(Figures(), elementsBefore);
    EXPECT_EQ(H().StateLeaks(), "");
}

TEST_F(ApertureTest, WithoutTargetTheOpeningIsARowOfItsOwnAndAPlacesCountMultiplies) {
    OpenListAndPress({1}, "CmdAperture", [this] { OnApertureDialog(false, 2); });
    InputWindow()->optKukei->click();
    OnConfirm("cmdEnd", [](forms::FormDriver& f) {
        EXPECT_EQ(f.Text(QStringLiteral("txtLengthFormula")), u"(0.90*2.00)*2");
        EXPECT_EQ(f.Text(QStringLiteral("txtAreaValue")), u"");
    });
    CloseListReadingWall(nullptr);
    Opening(1000);
    EXPECT_EQ(WallFormula(), u"10.00*2.40-((0.90*2.00)*2)");
    EXPECT_DOUBLE_EQ(WallArea(), 20.4);
    // The opening's figure: a hatch and its outline carrying the opening's row.
    int carriers = 0;
    for (std::int32_t e : d.Doc().DrawElements()) {
        if (e != wall && e != hatch && d.Doc().GetUserAreaInt(e, 0) == 1 &&
            d.Doc().GetUserAreaInt(e, TakeoffSlotLayout::nDetailNum.Position) > 1) {
            ++carriers;
            EXPECT_EQ(d.StoredFormula(e, 0), u"(0.90*2.00)*2");
        }
    }
    EXPECT_GE(carriers, 1);
    EXPECT_EQ(H().StateLeaks(), "");
}

TEST_F(ApertureTest, AnUnbalancedRowFormulaKeepsItsRow) {
    d.Program().LeaveOutOfAuditSweep("a row formula with an unclosed bracket written by hand, which no "
                                     "command stores, to see the posting refuse it");
    mdlCommon::SetDetailValue(1, 1, u"(10.00*2.40", u"Area", 24.0, false);
    StartMode(true);
    OnConfirm("cmdEnd");
    H().Dialogs().AnswerMsgBox(forms::vbOK);
    CloseListReadingWall(nullptr);
    Opening(1000);
    ASSERT_EQ(H().Dialogs().Messages().size(), 1u);
    EXPECT_EQ(WallFormula(), u"(10.00*2.40");
    EXPECT_DOUBLE_EQ(WallArea(), 24.0);
}

// The two reference lines enclose a triangle of 40 m2, more than the 24 m2 wall: the posting is
// refused like the openings below, the wall keeps its quantity.
TEST_F(ApertureTest, ReferenceLinesNeedTwoForAnAreaRowAndAnAreaOverTheWallIsRefused) {
    OpenListAndPress({1}, "CmdAperture", [this] {
        H().Dialogs().AnswerForm("frmCmdAperture", [](forms::FormDriver& f) {
            f.SetChecked(QStringLiteral("optReference"), true);
            f.Click(QStringLiteral("cmdOK"));
        });
    });
    ASSERT_EQ(H().Depth(), 1);
    EXPECT_EQ(InputWindow(), nullptr);
    H().Click(0, 4000); // the room's left side
    H().Enter();        // one line encloses nothing: ignored
    EXPECT_EQ(H().Depth(), 1);
    H().Click(5000, 0); // its bottom side: the triangle of 10 x 8 m
    OnConfirm("cmdEnd", [](forms::FormDriver& f) {
        EXPECT_EQ(f.Text(QStringLiteral("txtLengthFormula")), u"40.00");
    });
    H().Dialogs().AnswerMsgBox(forms::vbOK, u"開口の合計が仕上の数量を超えています。");
    CloseListReadingWall(nullptr);
    H().Enter();
    EXPECT_EQ(H().Depth(), 0);
    EXPECT_EQ(WallFormula(), u"10.00*2.40");
    EXPECT_DOUBLE_EQ(WallArea(), 24.0);
    EXPECT_EQ(Figures(), elementsBefore);
    EXPECT_EQ(H().StateLeaks(), "");
    takeofftest::ExpectAuditClean(d.Program(), "reference lines over the wall refused");
}

// Openings that together exceed the ticked wall row lie off it: the one off the wall is
// refused where it is marked, and the run records nothing, its figures and its target row
// included; openings that fill the wall exactly leave it 0.
TEST_F(ApertureTest, OpeningsLargerTogetherThanTheWallAreRefused) {
    struct Rect {
        double x0, y0, x1, y1;
    };
    struct Case {
        const char* name;
        bool target;
        std::vector<Rect> openings;
        bool refused;
        std::u16string formula;
        double area;
    };
    const Case cases[] = {
        {"one opening larger", false, {{0, 0, 10000, 3000}}, true, u"10.00*2.40", 24.0},
        {"two together larger, with a target",
         true,
         {{0, 0, 10000, 1500}, {0, 1500, 10000, 3000}},
         true,
         u"10.00*2.40",
         24.0},
        {"exactly the wall", false, {{0, 0, 10000, 2400}}, false, u"10.00*2.40-(10.00*2.40)", 0.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        StartMode(c.target);
        for (std::size_t i = 0; i < c.openings.size(); ++i) {
            const bool last = i + 1 == c.openings.size();
            // An opening larger than the wall lies off it: refused where it is marked, before
            // anything is posted, and Esc ends the run with nothing of it kept.
            const bool offWall = c.openings[i].y1 > 2400;
            if (offWall) {
                H().Dialogs().AnswerMsgBox(forms::vbOK, u"壁の上に開口を配置して下さい。");
            } else {
                OnConfirm(last ? "cmdEnd" : "cmdContinues");
            }
            if (last) {
                CloseListReadingWall(nullptr);
            }
            H().Click(c.openings[i].x0, c.openings[i].y0);
            H().Click(c.openings[i].x1, c.openings[i].y1);
            if (last && offWall) {
                H().Esc();
            }
        }
        ASSERT_EQ(H().Depth(), 0);
        EXPECT_EQ(H().Dialogs().PendingAnswers(), 0u);
        EXPECT_EQ(WallFormula(), c.formula);
        EXPECT_DOUBLE_EQ(WallArea(), c.area);
        if (c.refused) {
            EXPECT_EQ(Figures(), elementsBefore);
            EXPECT_EQ(mdlCommon::FindHatchFigure(d.Doc(), 1, 1), hatch);
        }
        H().Control().ClearElementMask();
        EXPECT_EQ(InputWindows(), 0);
        EXPECT_EQ(H().StateLeaks(), "");
        takeofftest::ExpectAuditClean(d.Program(), c.name);
        if (!c.refused) {
            break;
        }
    }
}

// On a plan the wall's opening is its width times the height asked after the opening dialog;
// the coping counts its width once and its height twice.
TEST_F(ApertureTest, PlanWallTakesTheHeightAndTheCoping) {
    d.SetDrawingInt(DrawingSettingsArea::DrawingMode.Position, 0);
    PlanWallAlongTheOpening();
    OpenListAndPress({1}, "CmdAperture", [this] {
        H().Dialogs().AnswerForm("frmCmdAperture", [](forms::FormDriver& f) {
            qobject_cast<QTabWidget*>(f.Find(QStringLiteral("SSTab1")))->setCurrentIndex(1);
            f.SelectIndex(QStringLiteral("cmbPortion(1)"), CeilingPart);
            GridDriver grid(f.GetForm(), QStringLiteral("vaSpread(1)"));
            grid.Click(2, 1);
            f.Click(QStringLiteral("cmdOK"));
        });
        H().Dialogs().AnswerForm("frmCmdApertureHeight", [](forms::FormDriver& f) {
            f.SetText(QStringLiteral("txtHeight"), u"2000");
            f.Click(QStringLiteral("cmdOK"));
        });
    });
    ASSERT_EQ(H().Depth(), 1);
    ASSERT_NE(InputWindow(), nullptr);
    EXPECT_FALSE(InputWindow()->isVisible());
    H().Click(1000, 500);
    H().Click(1900, 500);
    H().Click(1900, 800);
    H().Dialogs().AnswerForm("frmCmdKasagi", [](forms::FormDriver& f) {
        EXPECT_EQ(f.Text(QStringLiteral("txtWSize")), u"W1.20");
        EXPECT_EQ(f.Text(QStringLiteral("txtHSize")), u"H2.00");
        f.Click(QStringLiteral("cmdOK"));
    });
    OnConfirm("cmdEnd", [](forms::FormDriver& f) {
        EXPECT_EQ(f.Text(QStringLiteral("txtLengthFormula")), u"1.20*2.00");
        EXPECT_EQ(f.Text(QStringLiteral("txtCountFormula")), u"1.20+2.00*2");
    });
    std::u16string total;
    CloseListReadingWall(&total);
    H().Enter();
    EXPECT_EQ(H().Depth(), 0);
    EXPECT_EQ(total, u"21.60");
    EXPECT_EQ(WallFormula(), u"10.00*2.40-(1.20*2.00)");
    EXPECT_EQ(H().StateLeaks(), "");
}

// The opening height multiplies the opening's width: a negative, zero, empty or non-numeric
// height keeps the height dialog open and writes nothing; the wall's formula evaluates.
TEST_F(ApertureTest, PlanWallRefusesAHeightThatIsNoFactor) {
    d.SetDrawingInt(DrawingSettingsArea::DrawingMode.Position, 0);
    PlanWallAlongTheOpening();
    const struct {
        const char16_t* text;
        const char16_t* message;
    } refused[] = {
        {u"-2000", u"0より大きい数値を入力して下さい。"},
        {u"0", u"0より大きい数値を入力して下さい。"},
        // 4 mm in metres with two decimals is 0.00: no factor either.
        {u"4", u"0より大きい数値を入力して下さい。"},
        {u"", u"高さの値が不正です。"},
        {u"abc", u"高さの値が不正です。"},
    };
    OpenListAndPress({1}, "CmdAperture", [this, &refused] {
        H().Dialogs().AnswerForm("frmCmdAperture",
                                 [](forms::FormDriver& f) { f.Click(QStringLiteral("cmdOK")); });
        H().Dialogs().AnswerForm("frmCmdApertureHeight", [&refused](forms::FormDriver& f) {
            for (const auto& r : refused) {
                f.SetText(QStringLiteral("txtHeight"), r.text);
                f.Click(QStringLiteral("cmdOK"));
                EXPECT_TRUE(f.IsShown()) << QString::fromStdU16String(r.text).toStdString();
            }
            f.SetText(QStringLiteral("txtHeight"), u"2000");
            f.Click(QStringLiteral("cmdOK"));
        });
        for (const auto& r : refused) {
            H().Dialogs().AnswerMsgBox(forms::vbOK, r.message);
        }
    });
    ASSERT_EQ(H().Depth(), 1);
    H().Click(1000, 500);
    H().Click(1900, 500);
    H().Click(1900, 800);
    OnConfirm("cmdEnd");
    CloseListReadingWall(nullptr);
    H().Enter();
    EXPECT_EQ(H().Depth(), 0);
    EXPECT_EQ(WallFormula(), u"10.00*2.40-(1.20*2.00)");
    EXPECT_EQ(takeofftest::UnreadableFormulas(H().Velmora(), d.Doc()), std::vector<std::string>{});
    EXPECT_EQ(H().StateLeaks(), "");
}

TEST(ApertureTerms, VariantPlacesAndCoping) {
    using M = ListApertureMode;
    // Drawing mode, wall part, floor part, kind code.
    EXPECT_EQ(M::ChooseVariant(0, true, false, 2), M::ByHeight);
    EXPECT_EQ(M::ChooseVariant(0, false, true, 3), M::ByArea);
    EXPECT_EQ(M::ChooseVariant(1, true, false, 3), M::ByArea);
    EXPECT_EQ(M::ChooseVariant(1, false, true, 2), M::ByHeight);
    EXPECT_EQ(M::ChooseVariant(0, true, true, 2), M::ByArea); // the floor rule wins
    EXPECT_EQ(M::ChooseVariant(0, false, false, 0), M::ByArea);
    EXPECT_EQ(M::ChooseVariant(0, false, false, 4), M::ByArea);
    EXPECT_EQ(M::ChooseVariant(1, true, false, 1), M::ByLength);

    EXPECT_EQ(M::ApplyPlaces(u"0.81", 2, M::Places::BracketedWhenCompound), u"0.81*2");
    EXPECT_EQ(M::ApplyPlaces(u"1.80+0.90", 2, M::Places::BracketedWhenCompound), u"(1.80+0.90)*2");
    EXPECT_EQ(M::ApplyPlaces(u"1.80", 3, M::Places::Bracketed), u"(1.80)*3");
    EXPECT_EQ(M::ApplyPlaces(u"1.80", 3, M::Places::Plain), u"1.80*3");
    EXPECT_EQ(M::ApplyPlaces(u"1.80*0.90", 1, M::Places::Bracketed), u"1.80*0.90");

    EXPECT_EQ(M::CopingTerm(1800, 900, 2, 2, 1, 2), u"1.80*2+0.90*2");
    EXPECT_EQ(M::CopingTerm(1800, 900, 0, 2, 2, 2), u"(0.90*2)*2");
    EXPECT_EQ(M::CopingTerm(1800, 900, 3, 0, 2, 2), u"(1.80*3)*2");
    EXPECT_EQ(M::CopingTerm(1800, 2000, 1, 2, 1, 2), u"1.80+2.00*2");
    EXPECT_EQ(M::CopingTerm(1800, 900, 0, 0, 2, 2), u"");
    EXPECT_EQ(M::Fmt(1.8, 1), u"1.8");
}

} // namespace
} // namespace openingtest
