// Two storeys of one elevation, each a wall row of its own, with the same window, column and
// opening on each: every term a source posts is tied to it by its key, so that deleting or
// retyping one of two equal sources changes its own storey's wall only. Driven through the
// commands on the program folder as the program installs it, with the audit after each step.
#include "core/mdlCalc.h"
#include "document/RecordLayout.h"
#include "document/VelmoraDocumentControl.h"
#include "document/mdlCommonRecords.h"
#include "document/mdlCommonSettings.h"
#include "document/mdlCommonStartupDrawing.h"
#include "figures/mdlCommonHatchPlace.h"
#include "figures/mdlCommonLookups.h"
#include "framework/CommandId.h"
#include "framework/VelmoraAccess.h"
#include "harness/CompositeDialog.h"
#include "harness/GridDriver.h"
#include "harness/TakeoffAudit.h"
#include "harness/TakeoffFixture.h"
#include "list/ListCommands.h"
#include "list/frmCmdGatherView.h"
#include "list/frmCmdGatherViewEx.h"
#include "measure/MeasureHistory.h"
#include "measure/TakeoffToolWindow.h"
#include "measure/mdlCommonInputSteps.h"
#include "rooms/frmCmdRoomDataSet.h"

#include "platform/forms/MsgBoxStyle.h"
#include "platform/forms/qt/Form.h"
#include "platform/forms/qt/Screen.h"
#include "platform/forms/qt/SpreadGrid.h"
#include "platform/forms/qt/ScriptedModalSeam.h"
#include "platform/runtime/Runtime.h"

#include <QRadioButton>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>

namespace {

using takeofftest::GridDriver;
namespace R = RoomRecordLayout;
namespace T = TakeoffSlotLayout;

// The sources of equal terms the storeys get.
enum class Source { Window, Column, ListOpening };

// What each storey's wall row holds, by hand.
constexpr char16_t Ground[] = u"10.00*3.00";
constexpr char16_t Upper[] = u"10.00*2.80";
constexpr char16_t WindowTerm[] = u"-1.8*1.2";       // 2.16
constexpr char16_t ColumnTerm[] = u"-0.6*2";         // 1.20
constexpr char16_t OpeningTerm[] = u"-(0.90*2.00)";  // 1.80

class TwoStoreys : public ::testing::Test {
protected:
    TwoStoreys() : f(takeofftest::TakeoffFixture::ShippedOptions()) {
        f.InstallShippedFiles();
        mdlCommon::LoadDrawingDefaults(Doc());
        mdlCommon::LoadPartMarkFiles();
        RegisterListCommands();
        TakeoffToolWindow::Install({{}, {}, [] { return mdlCommon::AreaInputMethod::Rectangle; }});
        mdlCommon::ResetInputStepState();
        MeasureHistory::Clear();
        mdlCommon::SetHatchDisplaySource([] { return true; });
        UserAreaBytes settings = Doc().ReadDrawingArea();
        settings.SetInt(316, 1);
        settings.SetInt(318, 300);
        Doc().WriteDrawingArea(settings);
    }
    ~TwoStoreys() override {
        mdlCommon::SetHatchDisplaySource({});
        TakeoffToolWindow::Install({});
        mdlCommon::ResetInputStepState();
        MeasureHistory::Clear();
    }
    takeofftest::CommandHarness& H() { return f.Harness(); }
    VelmoraDocumentControl& Doc() { return f.Document(); }
    void Run(CommandId id) { H().Start(static_cast<std::int16_t>(id)); }

    // The highest detail number of the room: the row the last step made.
    std::int16_t LastDetail() {
        std::int16_t last = 0;
        for (const std::int32_t e : Doc().DrawElements()) {
            if (Doc().GetUserAreaInt(e, R::nRecNum.Position) != room.RecordNo) {
                continue;
            }
            for (std::int32_t k = 0; k < T::SlotCount; ++k) {
                last = std::max(last, Doc().GetUserAreaInt(e, T::nDetailNum.Position +
                                                                   T::SlotOffset(k)));
            }
        }
        return last;
    }

    // 基本情報 立面, 階高 3000; the room 事務室 (0,0)-(10000,5800) without a master; a wall row
    // per storey measured by range.
    void MakeElevation() {
        H().Dialogs().AnswerForm("frmCmdBaseDataSet", [](forms::FormDriver& d) {
            d.SetText("txtHeight", u"3000");
            d.SetChecked("optElevational", true);
            d.Click("cmdOK");
        });
        Run(CommandId::BaseDataSet);
        ASSERT_EQ(H().Depth(), 0);
        room = f.Plan().Rectangle(0, 0, 10000, 5800);
        ASSERT_NE(room.RecordNo, 0);
        MeasureWall(0, 3000);
        walls[0] = LastDetail();
        MeasureWall(3000, 5800);
        walls[1] = LastDetail();
        ASSERT_NE(walls[0], walls[1]);
        ExpectWalls(Ground, Upper, "the storeys measured");
    }
    void MeasureWall(double y1, double y2) {
        H().Dialogs().AnswerForm("frmCmdGatherMsr", [](forms::FormDriver& d) {
            d.SelectIndex("cmbPortion", 2);
            GridDriver(d.GetForm(), "vaSpread").Click(2, 1);
            d.SetChecked("optRange", true);
            d.Click("cmdOK");
        });
        H().Dialogs().AnswerMsgBox(forms::vbYes, u"仕上は壁ですが「壁高」に入力がありません。\r\n"
                                                 u"このまま平面積を計測する場合は、「はい」、\r\n"
                                                 u"計測を中止する場合は「いいえ」を選択してください。");
        Run(CommandId::GatherMsr);
        H().Click(5000, 0);
        H().Dialogs().AnswerForm("frmCmdGather_3", [](forms::FormDriver& d) { d.Click("cmdEnd"); });
        H().Click(0, y1);
        H().Click(10000, y2);
        H().Click(4000, y1 + 400);
        H().Click(4300, y1 + 700);
        H().Esc();
        ASSERT_EQ(H().Depth(), 0);
    }

    // The source on storey `storey` (0 the ground floor), through its command; its row.
    std::int16_t Place(Source source, int storey) {
        const double base = storey == 0 ? 0.0 : 3000.0;
        switch (source) {
        case Source::Window:
            // 複合計測 開口, reveal 200 as ceiling, one place, 1800 x 1200.
            Composite(true, 1000, base + 1000, 2800, base + 2200);
            break;
        case Source::Column:
            // A column 600 x 2000 with faces of 150 in the wall's finish.
            Composite(false, 5000, base + 500, 5600, base + 2500);
            break;
        case Source::ListOpening:
            // 開口+別計上 without a target, 900 x 2000, from the storey's wall row.
            WithList(
                [this, storey](forms::FormDriver& d, frmCmdGatherViewEx& form, GridDriver& g) {
                    g.Tick(RowOf(form, g, walls[static_cast<std::size_t>(storey)]));
                    d.Click("CmdAperture");
                },
                [this] {
                    H().Dialogs().AnswerForm("frmCmdAperture",
                                             [](forms::FormDriver& d) { d.Click("cmdOK"); });
                    H().Dialogs().AnswerForm("frmCmdGatherConfirm",
                                             [](forms::FormDriver& d) { d.Click("cmdEnd"); });
                });
            EXPECT_EQ(H().Depth(), 1);
            InputWindow()->optKukei->click();
            H().Click(7000, base + 500);
            H().Click(7900, base + 2500);
            EXPECT_EQ(H().Depth(), 0);
            break;
        }
        return LastDetail();
    }
    void Composite(bool opening, double x1, double y1, double x2, double y2) {
        H().Dialogs().AnswerForm("frmSynchroInspection", [opening](forms::FormDriver& d) {
            if (opening) {
                takeofftest::FillCompositeDialog(
                    d, 2, {{7, {u"天井", 1}}},
                    {{"txtWidth", u"200"}, {"txtNum", u"1"}, {"optInspect2(0)", u""}});
            } else {
                takeofftest::FillCompositeDialog(
                    d, 0, {{0, {u"壁", 1}}},
                    {{"txtSet(0)", u"150"}, {"txtSet(1)", u"150"}, {"txtSet(2)", u"0"}});
            }
            d.Click(forms::IndexedName("cmdRet", 0));
        });
        H().Dialogs().AnswerForm("frmFormulaRect", [](forms::FormDriver& d) { d.Click("cmdRet(0)"); });
        Run(CommandId::SynchroInspect);
        H().Click(5000, 0);
        ASSERT_EQ(H().Depth(), 1);
        H().Click(x1, y1);
        H().Click(x2, y2);
        H().Esc();
        ASSERT_EQ(H().Depth(), 0);
    }
    static frmCmdRoomDataSet* InputWindow() {
        frmCmdRoomDataSet* window = nullptr;
        for (forms::Form* form : forms::LoadedForms()) {
            if (form->objectName() == QStringLiteral("frmCmdRoomDataSet")) {
                window = static_cast<frmCmdRoomDataSet*>(form);
            }
        }
        return window;
    }

    // ---- The takeoff list ----
    using ListScript = std::function<void(forms::FormDriver&, frmCmdGatherViewEx&, GridDriver&)>;
    // The grid row of the row `detail`; 0 when the list does not show it.
    static int RowOf(frmCmdGatherViewEx& form, GridDriver& g, std::int16_t detail) {
        for (int r = 1; r <= g.RowCount(); ++r) {
            const std::u16string v = form.vaSpread->GetValue(GatherCol::DataIndex, r);
            if (!runtime::IsNumeric(v)) {
                continue;
            }
            const auto entry = static_cast<std::size_t>(runtime::CDbl(v).Value());
            if (entry < form.m_nDetailNoAry.size() && form.m_nDetailNoAry[entry] == detail) {
                return r;
            }
        }
        ADD_FAILURE() << "no list row of detail " << detail;
        return 0;
    }
    // The list opened on the room and answered by `script`; `then` queues what its operation
    // shows; the list shown again is closed when `closeAgain`.
    void WithList(ListScript script, const std::function<void()>& then = {}, bool closeAgain = true) {
        H().Dialogs().AnswerForm("frmCmdGatherViewEx", [script](forms::FormDriver& d) {
            auto& form = dynamic_cast<frmCmdGatherViewEx&>(d.GetForm());
            GridDriver g(form, QStringLiteral("vaSpread"));
            script(d, form, g);
        });
        if (then) {
            then();
        }
        if (closeAgain) {
            H().Dialogs().AnswerForm("frmCmdGatherViewEx",
                                     [](forms::FormDriver& d) { d.Click("cmdClose"); });
        }
        Run(CommandId::GatherViewEx);
        H().Click(5000, 0);
    }
    // 削除 of the row in 仕上拾い一覧.
    void DeleteInList(std::int16_t detail) {
        WithList(
            [detail](forms::FormDriver& d, frmCmdGatherViewEx& form, GridDriver& g) {
                g.Tick(RowOf(form, g, detail));
                d.Click("cmdDel");
            },
            [this] { H().Dialogs().AnswerMsgBox(forms::vbYes); });
        ASSERT_EQ(H().Depth(), 0);
    }
    // 行コピー of the row in 仕上拾い一覧: a row of its own over the same figures.
    void CopyInList(std::int16_t detail) {
        WithList(
            [detail](forms::FormDriver& d, frmCmdGatherViewEx& form, GridDriver& g) {
                g.Tick(RowOf(form, g, detail));
                d.Click("CmdCopy");
            },
            [this] { H().Dialogs().AnswerMsgBox(forms::vbYes); });
        ASSERT_EQ(H().Depth(), 0);
    }
    // 削除 of the row in the older list, its figures measured with other rows included.
    void DeleteInOlderList(std::int16_t detail) {
        H().Dialogs().AnswerForm("frmCmdGatherView", [this, detail](forms::FormDriver& d) {
            auto& form = dynamic_cast<frmCmdGatherView&>(d.GetForm());
            GridDriver g(form, QStringLiteral("vaSpread"));
            int row = 0;
            for (std::int16_t i = 0; i < form.m_nRowRecCount && i < form.m_nEntryCount; ++i) {
                if (form.m_nDetailNoAry[static_cast<std::size_t>(i)] == detail) {
                    row = form.m_nStartRowAry[static_cast<std::size_t>(i)];
                }
            }
            ASSERT_NE(row, 0);
            g.Click(GatherViewCol::PartName, row);
            // Figures the row shares with other rows: they go too.
            bool shared = false;
            for (const std::int32_t e : Doc().DrawElements()) {
                int used = 0;
                bool carries = false;
                for (int k = 0; k < T::SlotCount; ++k) {
                    const std::int16_t n =
                        Doc().GetUserAreaInt(e, T::nDetailNum.Position + T::SlotOffset(k));
                    used += n != 0 ? 1 : 0;
                    carries = carries || n == detail;
                }
                shared = shared || (carries && used > 1 &&
                                    Doc().GetUserAreaInt(e, R::nRecNum.Position) == room.RecordNo);
            }
            if (shared) {
                H().Dialogs().AnswerMsgBox(forms::vbYes);
            }
            H().Dialogs().AnswerMsgBox(forms::vbOK, u"削除しますか？");
            d.Click("cmdDel");
        });
        Run(CommandId::GatherView);
        H().Click(5000, 0);
        ASSERT_EQ(H().Depth(), 0);
    }
    // The formula typed over the row in 仕上拾い一覧.
    void Retype(std::int16_t detail, const std::u16string& formula) {
        WithList([detail, formula](forms::FormDriver& d, frmCmdGatherViewEx& form, GridDriver& g) {
            g.SetCell(GatherCol::Formula, RowOf(form, g, detail), formula);
            d.Click("cmdClose");
        }, {}, false);
        ASSERT_EQ(H().Depth(), 0);
    }

    // Each storey's wall row holds exactly its formula and its value; the audit holds.
    void ExpectWalls(const std::u16string& ground, const std::u16string& upper,
                     const std::string& step) {
        SCOPED_TRACE(step);
        const std::u16string want[2] = {ground, upper};
        for (std::size_t i = 0; i < 2; ++i) {
            std::u16string formula, layer;
            double value = -1.0;
            mdlCommon::GetDetailValue(room.RecordNo, walls[i], formula, layer, value);
            EXPECT_EQ(formula, want[i]) << "storey " << i + 1;
            double hand = 0.0;
            ASSERT_TRUE(mdlCalc::EvalFormula(Doc(), want[i], 0, hand));
            EXPECT_NEAR(value, hand, 1e-9) << "storey " << i + 1;
        }
        takeofftest::ExpectAuditClean(f, step);
    }

    takeofftest::TakeoffFixture f;
    takeofftest::PlanBuilder::Room room;
    std::int16_t walls[2] = {0, 0};
};

struct Case {
    Source source;
    const char16_t* term;
    bool older; // deleted in the older list
};

std::string CaseName(const ::testing::TestParamInfo<Case>& info) {
    const char* const names[] = {"Window", "Column", "ListOpening"};
    return std::string(names[static_cast<int>(info.param.source)]) +
           (info.param.older ? "InTheOlderList" : "InTheList");
}

class EqualSourcesOnTwoStoreys : public TwoStoreys, public ::testing::WithParamInterface<Case> {};

// One of two equal sources deleted: the wall it was taken from gets its term back, the other
// keeps its own; Undo puts both back and Redo takes the same one again.
TEST_P(EqualSourcesOnTwoStoreys, DeletingOneGivesItsOwnWallItsTermBack) {
    const Case c = GetParam();
    MakeElevation();
    const std::int16_t ground = Place(c.source, 0);
    const std::int16_t upper = Place(c.source, 1);
    ASSERT_NE(ground, upper);
    const std::u16string both[2] = {Ground + std::u16string(c.term), Upper + std::u16string(c.term)};
    ExpectWalls(both[0], both[1], "placed on both storeys");
    // The ground floor's first: the upper one keeps its term.
    if (c.older) {
        DeleteInOlderList(ground);
    } else {
        DeleteInList(ground);
    }
    ExpectWalls(Ground, both[1], "the ground floor's deleted");
    Run(CommandId::Undo);
    ExpectWalls(both[0], both[1], "undo");
    Run(CommandId::Redo);
    ExpectWalls(Ground, both[1], "redo");
    // Then the upper one's: its own wall gets its term back.
    if (c.older) {
        DeleteInOlderList(upper);
    } else {
        DeleteInList(upper);
    }
    ExpectWalls(Ground, Upper, "both deleted");
}

INSTANTIATE_TEST_SUITE_P(
    Sources, EqualSourcesOnTwoStoreys,
    ::testing::Values(Case{Source::Window, WindowTerm, false}, Case{Source::Column, ColumnTerm, false},
                      Case{Source::ListOpening, OpeningTerm, false},
                      Case{Source::Window, WindowTerm, true}, Case{Source::Column, ColumnTerm, true},
                      Case{Source::ListOpening, OpeningTerm, true}),
    CaseName);

// The ground floor's column copied in the list: the copy lies over that column and posts
// nothing. Deleting the upper column gives its own wall its term back; the copy, equal as it is,
// stands on the other storey and takes nothing over. Deleting the ground floor's column leaves
// its term to the copy that lies where it lay.
TEST_F(TwoStoreys, OnlyACopyLyingWhereADeletedSourceLayTakesItsTermOver) {
    MakeElevation();
    const std::int16_t ground = Place(Source::Column, 0);
    const std::int16_t upper = Place(Source::Column, 1);
    CopyInList(ground);
    const std::int16_t copy = LastDetail();
    ASSERT_NE(copy, upper);
    const std::u16string both[2] = {Ground + std::u16string(ColumnTerm),
                                    Upper + std::u16string(ColumnTerm)};
    ExpectWalls(both[0], both[1], "the ground floor's column copied");
    DeleteInList(upper);
    ExpectWalls(both[0], Upper, "the upper column deleted");
    Run(CommandId::Undo);
    ExpectWalls(both[0], both[1], "undo");
    DeleteInOlderList(upper);
    ExpectWalls(both[0], Upper, "the upper column deleted in the older list");
    DeleteInList(ground);
    ExpectWalls(both[0], Upper, "the ground floor's column deleted, its copy left");
    DeleteInList(copy);
    ExpectWalls(Ground, Upper, "the copy deleted too");
}

// One of two equal list openings retyped: only the wall it was taken from follows.
TEST_F(TwoStoreys, RetypingOneOfTwoEqualOpeningsRewritesItsOwnWallOnly) {
    MakeElevation();
    const std::int16_t ground = Place(Source::ListOpening, 0);
    Place(Source::ListOpening, 1);
    Retype(ground, u"1.00*2.00");
    ExpectWalls(Ground + std::u16string(u"-(1.00*2.00)"), Upper + std::u16string(OpeningTerm),
                "the ground floor's opening retyped");
    Run(CommandId::Undo);
    ExpectWalls(Ground + std::u16string(OpeningTerm), Upper + std::u16string(OpeningTerm), "undo");
}

// A window, a column and an opening on each storey; deleted, retyped, undone, redone, saved and
// opened again: each storey's wall keeps what its own sources took off it.
TEST_F(TwoStoreys, AWindowAColumnAndAnOpeningOnEachStoreyAgreeWithHandValues) {
    MakeElevation();
    std::int16_t window[2], column[2], opening[2];
    for (int storey = 0; storey < 2; ++storey) {
        window[storey] = Place(Source::Window, storey);
        column[storey] = Place(Source::Column, storey);
        opening[storey] = Place(Source::ListOpening, storey);
    }
    const std::u16string all = std::u16string(WindowTerm) + ColumnTerm + OpeningTerm;
    ExpectWalls(Ground + all, Upper + all, "everything placed");

    DeleteInList(window[1]);
    const std::u16string noWindow = std::u16string(ColumnTerm) + OpeningTerm;
    ExpectWalls(Ground + all, Upper + noWindow, "the upper window deleted");
    DeleteInOlderList(column[0]);
    const std::u16string noColumn = std::u16string(WindowTerm) + OpeningTerm;
    ExpectWalls(Ground + noColumn, Upper + noWindow, "the ground floor's column deleted");
    Retype(opening[1], u"1.00*2.00");
    const std::u16string retyped = std::u16string(ColumnTerm) + u"-(1.00*2.00)";
    ExpectWalls(Ground + noColumn, Upper + retyped, "the upper opening retyped");
    Run(CommandId::Undo);
    ExpectWalls(Ground + noColumn, Upper + noWindow, "undo of the retype");
    Run(CommandId::Undo);
    ExpectWalls(Ground + all, Upper + noWindow, "undo of the column's delete");
    Run(CommandId::Redo);
    ExpectWalls(Ground + noColumn, Upper + noWindow, "redo of the column's delete");

    Run(CommandId::FileSave);
    ASSERT_EQ(H().Depth(), 0);
    H().Dialogs().AnswerFileDialog({f.DrawingFilePath().u16string()});
    Run(CommandId::FileOpenQDX);
    ASSERT_EQ(H().Depth(), 0);
    ExpectWalls(Ground + noColumn, Upper + noWindow, "saved and opened again");
    // The keys came back with the drawing: the ground floor's opening still gives back to its
    // own wall only.
    DeleteInList(opening[0]);
    ExpectWalls(Ground + std::u16string(WindowTerm), Upper + noWindow,
                "the ground floor's opening deleted after the reopen");
}

// A drawing saved before the terms were keyed: its rows hold the terms without keys, and a
// source deleted gives its term back by its text, as it always did.
TEST_F(TwoStoreys, ADrawingFromBeforeTheKeysGivesItsTermsBackByText) {
    MakeElevation();
    const std::int16_t window = Place(Source::Window, 0);
    const std::int16_t column = Place(Source::Column, 1);
    // The keys as such a drawing holds them: none.
    for (const std::int32_t e : Doc().DrawElements()) {
        UserAreaBytes area = Doc().ReadElementArea(e);
        if (area.Bytes().size() < static_cast<std::size_t>(T::FirstSlot + T::SlotStride)) {
            continue;
        }
        for (std::int32_t k = 0; k < T::SlotCount; ++k) {
            if (area.Bytes().size() >=
                static_cast<std::size_t>(T::sDeductionKeys.Position + T::SlotOffset(k) +
                                         T::sDeductionKeys.Width)) {
                WriteStr(area, T::sDeductionKeys, u"", T::SlotOffset(k));
            }
        }
        Doc().WriteElementArea(e, area);
    }
    Run(CommandId::FileSave);
    ASSERT_EQ(H().Depth(), 0);
    H().Dialogs().AnswerFileDialog({f.DrawingFilePath().u16string()});
    Run(CommandId::FileOpenQDX);
    ASSERT_EQ(H().Depth(), 0);

    DeleteInList(window);
    std::u16string formula, layer;
    double value = 0.0;
    mdlCommon::GetDetailValue(room.RecordNo, walls[0], formula, layer, value);
    EXPECT_EQ(formula, Ground);
    EXPECT_NEAR(value, 30.0, 1e-9);
    mdlCommon::GetDetailValue(room.RecordNo, walls[1], formula, layer, value);
    EXPECT_EQ(formula, Upper + std::u16string(ColumnTerm));
    EXPECT_NEAR(value, 28.0 - 1.2, 1e-9);
    DeleteInOlderList(column);
    ExpectWalls(Ground, Upper, "both deleted");
}

// A term typed away over a wall row takes its key with it: the window deleted afterwards has
// nothing left to give back there, and the other storey keeps its own.
TEST_F(TwoStoreys, ATermTypedAwayTakesItsKeyWithIt) {
    MakeElevation();
    const std::int16_t ground = Place(Source::Window, 0);
    Place(Source::Window, 1);
    Retype(walls[0], Ground);
    ExpectWalls(Ground, Upper + std::u16string(WindowTerm), "the ground floor's wall retyped");
    DeleteInList(ground);
    ExpectWalls(Ground, Upper + std::u16string(WindowTerm), "the ground floor's window deleted");
}

// 柱・梁型コピー of the ground floor's column onto the upper storey: the copy is a source of its
// own, and each column deleted gives its term back to its own storey's wall.
TEST_F(TwoStoreys, AColumnCopiedToTheUpperStoreyGivesBackToItsOwnWall) {
    MakeElevation();
    const std::int16_t original = Place(Source::Column, 0);
    Run(CommandId::CopySync);
    H().Click(5300, 1500);
    H().Click(5000, 500);
    H().Click(5000, 3500);
    H().Esc();
    H().Esc();
    ASSERT_EQ(H().Depth(), 0);
    const std::int16_t copy = LastDetail();
    ASSERT_NE(copy, original);
    const std::u16string column = ColumnTerm;
    ExpectWalls(Ground + column, Upper + column, "the column copied");
    DeleteInList(original);
    ExpectWalls(Ground, Upper + column, "the original deleted");
    DeleteInOlderList(copy);
    ExpectWalls(Ground, Upper, "the copy deleted");
}

// ---- Every source lies on its wall, once ----

constexpr char16_t OffWallOpening[] = u"壁の上に開口を配置して下さい。";
constexpr char16_t OffWallShape[] = u"壁の上に図形を配置して下さい。";
constexpr char16_t OffWallFitting[] = u"建具が壁上に正しく配置されていません。";
constexpr char16_t Overlapping[] = u"他の開口・建具・図形と重なるため配置出来ません。";
constexpr char16_t BelowZero[] = u"壁の数量がマイナスになるため配置出来ません。";

class PlacementOnTwoStoreys : public TwoStoreys {
protected:
    // ExpectWalls for formulas that hold a fitting's mark: each evaluated on its own row.
    void ExpectWalls(const std::u16string& ground, const std::u16string& upper,
                     const std::string& step) {
        SCOPED_TRACE(step);
        const std::u16string want[2] = {ground, upper};
        for (std::size_t i = 0; i < 2; ++i) {
            std::u16string formula, layer;
            double value = -1.0;
            mdlCommon::GetDetailValue(room.RecordNo, walls[i], formula, layer, value);
            EXPECT_EQ(formula, want[i]) << "storey " << i + 1;
            std::int32_t figure = 0;
            for (const std::int32_t e : Doc().DrawElements()) {
                if (figure == 0 && Doc().ElementType(e) == 15 &&
                    Doc().GetUserAreaInt(e, R::nRecNum.Position) == room.RecordNo &&
                    Doc().GetUserAreaInt(e, T::nDetailNum.Position) == walls[i]) {
                    figure = e;
                }
            }
            double hand = 0.0;
            ASSERT_TRUE(mdlCalc::EvalFormula(Doc(), want[i], figure, hand));
            EXPECT_NEAR(value, hand, 1e-9) << "storey " << i + 1;
        }
        takeofftest::ExpectAuditClean(f, step);
    }

    // 複合計測 開口 (reveal 200 as 天井) or a column 600 wide with faces of 150, over the
    // rectangle; `refusal` answers the message that refuses it. An opening's size form comes
    // before the check, a column's after it.
    void Member(bool opening, double x1, double y1, double x2, double y2,
                const std::u16string& refusal = {}) {
        H().Dialogs().AnswerForm("frmSynchroInspection", [opening](forms::FormDriver& d) {
            if (opening) {
                takeofftest::FillCompositeDialog(
                    d, 2, {{7, {u"天井", 1}}},
                    {{"txtWidth", u"200"}, {"txtNum", u"1"}, {"optInspect2(0)", u""}});
            } else {
                takeofftest::FillCompositeDialog(
                    d, 0, {{0, {u"壁", 1}}},
                    {{"txtSet(0)", u"150"}, {"txtSet(1)", u"150"}, {"txtSet(2)", u"0"}});
            }
            d.Click(forms::IndexedName("cmdRet", 0));
        });
        if (opening || refusal.empty()) {
            H().Dialogs().AnswerForm("frmFormulaRect",
                                     [](forms::FormDriver& d) { d.Click("cmdRet(0)"); });
        }
        if (!refusal.empty()) {
            H().Dialogs().AnswerMsgBox(forms::vbOK, refusal);
        }
        Run(CommandId::SynchroInspect);
        H().Click(5000, 0);
        H().Click(x1, y1);
        H().Click(x2, y2);
        H().Esc();
        ASSERT_EQ(H().Depth(), 0);
        EXPECT_EQ(H().Dialogs().PendingAnswers(), 0u);
    }
    // 立面 建具 AW2 (1200 x 1000) centred on each point, its mark above it, picked on the
    // storey's wall; `refusals` answer the points refused, in order.
    void Windows(int storey, std::vector<std::pair<double, double>> at,
                 std::vector<std::u16string> refusals = {}) {
        H().Dialogs().AnswerForm("frmCmdAddFits", [](forms::FormDriver& d) {
            GridDriver grid(d.GetForm(), QStringLiteral("vaSpread"));
            for (int r = 1; r <= grid.RowCount(); ++r) {
                if (grid.Cell(2, r) == u"AW2") {
                    grid.Click(2, r);
                }
            }
            d.Click("cmdOK");
        });
        for (const std::u16string& refusal : refusals) {
            H().Dialogs().AnswerMsgBox(forms::vbOK, refusal);
        }
        Run(CommandId::AddFitsElev);
        H().Click(5000, storey == 0 ? 0.0 : 5800.0);
        for (const auto& [x, y] : at) {
            const std::size_t before = FitsCount();
            H().Click(x, y);
            if (FitsCount() > before) {
                // Placed: the mark goes above the drawing's walls.
                H().Click(x, 7000 + y);
            }
        }
        H().Enter();
        H().Esc();
        ASSERT_EQ(H().Depth(), 0);
        EXPECT_EQ(H().Dialogs().PendingAnswers(), 0u);
    }
    std::size_t FitsCount() {
        std::size_t n = 0;
        for (const std::int32_t e : Doc().DrawElements()) {
            n += H().Velmora().GetElementLayerName(e) == u"Fits" ? 1 : 0;
        }
        return n;
    }
    // 開口+別計上 from the storey's wall row over the rectangle; `refusal` answers the message
    // that refuses it, and then Esc ends the mode.
    void ListOpening(int storey, double x1, double y1, double x2, double y2,
                     const std::u16string& refusal = {}) {
        WithList(
            [this, storey](forms::FormDriver& d, frmCmdGatherViewEx& form, GridDriver& g) {
                g.Tick(RowOf(form, g, walls[static_cast<std::size_t>(storey)]));
                d.Click("CmdAperture");
            },
            [this, refusal] {
                H().Dialogs().AnswerForm("frmCmdAperture",
                                         [](forms::FormDriver& d) { d.Click("cmdOK"); });
                if (refusal.empty()) {
                    H().Dialogs().AnswerForm("frmCmdGatherConfirm",
                                             [](forms::FormDriver& d) { d.Click("cmdEnd"); });
                } else {
                    H().Dialogs().AnswerMsgBox(forms::vbOK, refusal);
                }
            });
        ASSERT_EQ(H().Depth(), 1);
        InputWindow()->optKukei->click();
        H().Click(x1, y1);
        H().Click(x2, y2);
        if (!refusal.empty()) {
            EXPECT_EQ(H().Depth(), 1);
            H().Esc();
        }
        ASSERT_EQ(H().Depth(), 0);
        EXPECT_EQ(H().Dialogs().PendingAnswers(), 0u);
    }
    // 柱・梁型コピー of the shape under `pick` from base to each target; `refusals` answer the
    // targets refused, in order.
    void CopyShape(std::pair<double, double> pick, std::pair<double, double> base,
                   std::vector<std::pair<double, double>> to,
                   std::vector<std::u16string> refusals = {}) {
        for (const std::u16string& refusal : refusals) {
            H().Dialogs().AnswerMsgBox(forms::vbOK, refusal);
        }
        Run(CommandId::CopySync);
        H().Click(pick.first, pick.second);
        H().Click(base.first, base.second);
        for (const auto& [x, y] : to) {
            H().Click(x, y);
        }
        H().Esc();
        H().Esc();
        ASSERT_EQ(H().Depth(), 0);
        EXPECT_EQ(H().Dialogs().PendingAnswers(), 0u);
    }
};

// A composite opening half off its wall, or across the storey line, would be deducted whole
// from one wall: refused, both walls as they were, and no step recorded.
TEST_F(PlacementOnTwoStoreys, ACompositeOpeningOffItsWallOrAcrossTheStoreyLineIsRefused) {
    MakeElevation();
    const std::int32_t step = H().UndoTarget();
    Member(true, 9500, 1000, 10300, 2200, OffWallOpening);
    ExpectWalls(Ground, Upper, "half off the wall");
    Member(true, 1000, 2500, 2800, 3700, OffWallOpening);
    ExpectWalls(Ground, Upper, "across the storey line");
    EXPECT_EQ(H().UndoTarget(), step);
    // Wholly on the ground floor it is taken.
    Member(true, 1000, 1000, 2800, 2200);
    ExpectWalls(Ground + std::u16string(WindowTerm), Upper, "on the wall");
}

// A list opening past the wall's end is refused before anything is posted.
TEST_F(PlacementOnTwoStoreys, AListOpeningPastTheWallsEndIsRefused) {
    MakeElevation();
    ListOpening(0, 9500, 500, 10400, 2500, OffWallOpening);
    ExpectWalls(Ground, Upper, "past the wall's end");
    ListOpening(0, 7000, 2000, 7900, 4000, OffWallOpening);
    ExpectWalls(Ground, Upper, "across the storey line");
    ListOpening(0, 7000, 500, 7900, 2500);
    ExpectWalls(Ground + std::u16string(OpeningTerm), Upper, "on the wall");
}

// Sources over each other, of every kind, are refused with what is wrong; a source beside
// another, sharing an edge, is taken.
TEST_F(PlacementOnTwoStoreys, SourcesOverEachOtherAreRefusedAsAnOverlap) {
    MakeElevation();
    const std::u16string window = WindowTerm;
    Member(true, 1000, 1000, 2800, 2200);
    // An opening over the opening (0.8 x 0.7 in common).
    Member(true, 2000, 1500, 3800, 2700, Overlapping);
    // A window over the opening.
    Windows(0, {{1900, 1600}}, {Overlapping});
    ExpectWalls(Ground + window, Upper, "over the opening");

    // A window, then one exactly on it in the same run and in the next.
    Windows(0, {{5000, 1500}, {5000, 1500}}, {Overlapping});
    Windows(0, {{5000, 1500}}, {Overlapping});
    ExpectWalls(Ground + window + u"-AW2", Upper, "a window on the window");
    // A column over the window, then beside it.
    Member(false, 5000, 500, 5600, 2500, Overlapping);
    Member(false, 5600, 500, 6200, 2500);
    const std::u16string column = ColumnTerm;
    ExpectWalls(Ground + window + u"-AW2" + column, Upper, "a column beside the window");
    // A list opening over the column.
    ListOpening(0, 5900, 1000, 6800, 2000, Overlapping);
    ExpectWalls(Ground + window + u"-AW2" + column, Upper, "a list opening over the column");
    // The same window on the upper storey is no overlap.
    Windows(1, {{5000, 4500}});
    ExpectWalls(Ground + window + u"-AW2" + column, Upper + std::u16string(u"-AW2"),
                "the window on the upper storey");
}

// 柱・梁型コピー is checked as a shape drawn there: over the shape itself, half off the wall, over
// a list opening and below zero it is refused; touching a window it is taken.
TEST_F(PlacementOnTwoStoreys, AShapeCopyIsCheckedAsAShapeDrawnThere) {
    MakeElevation();
    Member(false, 7000, 500, 7600, 2500);
    const std::u16string column = ColumnTerm;
    ExpectWalls(Ground + column, Upper, "the column");
    const std::int32_t step = H().UndoTarget();
    CopyShape({7300, 1500}, {7000, 500}, {{7300, 500}, {9600, 500}}, {Overlapping, OffWallShape});
    ExpectWalls(Ground + column, Upper, "over itself and half off the wall");
    EXPECT_EQ(H().UndoTarget(), step);
    ListOpening(0, 1000, 500, 1900, 2500);
    CopyShape({7300, 1500}, {7000, 500}, {{1500, 500}}, {Overlapping});
    ExpectWalls(Ground + column + OpeningTerm, Upper, "over the list opening");
    // A window whose edge the copy only touches.
    Windows(0, {{4400, 1500}});
    CopyShape({7300, 1500}, {7000, 500}, {{5000, 500}});
    ExpectWalls(Ground + column + OpeningTerm + u"-AW2" + column, Upper, "touching the window");
    // On a wall whose formula was typed smaller, the copy that would take it below zero.
    Retype(walls[1], u"1.00*2.00");
    CopyShape({7300, 1500}, {7000, 500}, {{7000, 3500}, {8000, 3500}}, {BelowZero});
    ExpectWalls(Ground + column + OpeningTerm + u"-AW2" + column, u"1.00*2.00" + column,
                "below zero on the upper storey");
}

// A wall row moved to layer set 2 is still the wall a column is drawn on.
TEST_F(PlacementOnTwoStoreys, AColumnFindsItsWallOnAnotherLayerSet) {
    MakeElevation();
    H().Dialogs().AnswerForm("frmCmdGatherView", [this](forms::FormDriver& d) {
        auto& form = dynamic_cast<frmCmdGatherView&>(d.GetForm());
        GridDriver g(form, QStringLiteral("vaSpread"));
        int row = 0;
        for (std::int16_t i = 0; i < form.m_nRowRecCount && i < form.m_nEntryCount; ++i) {
            if (form.m_nDetailNoAry[static_cast<std::size_t>(i)] == walls[0]) {
                row = form.m_nStartRowAry[static_cast<std::size_t>(i)];
            }
        }
        ASSERT_NE(row, 0);
        g.Click(GatherViewCol::LayerSet, row);
        g.Choose(GatherViewCol::LayerSet, row, u"2");
        d.Click("cmdClose");
    });
    Run(CommandId::GatherView);
    H().Click(5000, 0);
    ASSERT_EQ(H().Depth(), 0);
    Member(false, 5000, 500, 5600, 2500);
    ExpectWalls(Ground + std::u16string(ColumnTerm), Upper, "a column on the moved wall");
}

// A window whose term was typed away over its wall and which was deleted afterwards leaves
// no number behind there: the next window given its number, deleted, takes its term off its
// own wall only.
TEST_F(PlacementOnTwoStoreys, DeletingOneWindowLeavesAnotherWallsWindowAlone) {
    MakeElevation();
    const auto deleteWindow = [this](double x, double y) {
        H().Dialogs().AnswerMsgBox(forms::vbYes, u"選択された建具を削除します。よろしいですか？");
        Run(CommandId::DelFits);
        H().Click(x, y);
        ASSERT_EQ(H().Depth(), 0);
    };
    Windows(0, {{5000, 1500}});
    ExpectWalls(Ground + std::u16string(u"-AW2"), Upper, "a window on the ground floor");
    Retype(walls[0], Ground);
    ExpectWalls(Ground, Upper, "its term typed away");
    deleteWindow(4400, 1500);
    ExpectWalls(Ground, Upper, "the window deleted");
    Windows(1, {{5000, 4500}});
    Windows(0, {{5000, 1500}});
    ExpectWalls(Ground + std::u16string(u"-AW2"), Upper + std::u16string(u"-AW2"),
                "a window on each storey");
    deleteWindow(4400, 4500);
    ExpectWalls(Ground + std::u16string(u"-AW2"), Upper, "the upper window deleted");
}

} // namespace
