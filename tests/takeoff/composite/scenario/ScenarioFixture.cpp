// The composite scenario's room, dialog answers and the four readings of the room's rows.
#include "ScenarioFixture.h"

#include "harness/CompositeDialog.h"
#include "harness/GridDriver.h"
#include "harness/TakeoffAudit.h"
#include "harness/TakeoffFile.h"

#include "core/mdlCalc.h"
#include "document/RecordLayout.h"
#include "document/RoomRecord.h"
#include "document/VelmoraDocumentControl.h"
#include "figures/mdlCommonHatchPlace.h"
#include "figures/mdlCommonSlots.h"
#include "framework/CommandId.h"
#include "list/ListCommands.h"
#include "list/frmCmdGatherViewEx.h"
#include "measure/MeasureHistory.h"
#include "measure/TakeoffToolWindow.h"
#include "measure/mdlCommonInputSteps.h"

#include "automation/CVelmoraCtrl.h"
#include "automation/DrawElement.h"
#include "platform/forms/MsgBoxStyle.h"
#include "platform/forms/qt/Form.h"
#include "platform/forms/qt/ScriptedModalSeam.h"
#include "platform/runtime/Runtime.h"

#include <algorithm>
#include <fstream>
#include <ostream>
#include <set>

namespace compositescenario {

namespace R = RoomRecordLayout;
namespace T = TakeoffSlotLayout;
using takeofftest::GridDriver;

// GoogleTest finds this overload by argument-dependent lookup, so a failed row comparison prints
// readable UTF-8 such as "020 10+8 = 18.00" instead of raw bytes.
void PrintTo(const Row& row, std::ostream* os) {
    *os << QString::fromStdU16String(row.part + u" " + row.formula + u" = " + row.total)
               .toStdString();
}

namespace {

// Adds part 070 and one finish under it to the options, which have to be complete before f is
// constructed from them. The column tests expect a row with this part code, such as
// (0.6+0.15+0.15)*2.4.
takeofftest::TakeoffFixture::Options Catalogue() {
    takeofftest::TakeoffFixture::Options o;
    o.CatalogRows.push_back(u"A\t070\t柱型");
    o.CatalogRows.push_back(u"B\t070\t001\t柱\t塗装\tEP\t㎡\t3");
    return o;
}

// FigureRows leaves out both element types, because text and names on the room carry its record
// number too; Labels reads the elements of TextType alone.
constexpr std::int16_t TextType = 11;
constexpr std::int16_t GroupNameType = 16;

} // namespace

// The pattern file has to exist before UseHatchPatterns names it to the drawing. The input steps
// and the measuring history are cleared here as well as in the destructor, so a test starts the
// same whatever ran before it in the process.
ScenarioFixture::ScenarioFixture() : f(Catalogue()) {
    RegisterListCommands();
    // One coarse line family keeps the hatches small.
    const std::filesystem::path patterns = f.ProgramFolderPath() / "HATCH.INI";
    // The unnamed stream is destroyed at the end of this statement, so the file is flushed and
    // closed before the hatch setting below refers to it.
    std::ofstream(patterns) << "[DIAG]\nPatternCount=1\nBlank1=-1\nSolid1=0\nAngle1=45\n"
                               "OffsetX1=0\nOffsetY1=0\nPitchX1=0\nPitchY1=1\n";
    UseHatchPatterns();
    mdlCommon::SetHatchDisplaySource([] { return true; });
    // The measuring command's own input-method window, for the wall of an elevation.
    TakeoffToolWindow::Install({{}, {}, [] { return mdlCommon::AreaInputMethod::Rectangle; }});
    mdlCommon::ResetInputStepState();
    MeasureHistory::Clear();
}

// An elevation has to be set before the room is drawn, and the form's answer is queued before the
// command that opens it. The room is 10000 x 8000 with a corner at the origin, so a click at (0,
// 4000) lies on its left side and one at (5000, 0) on its lower side.
void ScenarioFixture::MakeRoom(bool elevation) {
    if (elevation) {
        H().Dialogs().AnswerForm("frmCmdBaseDataSet", [](forms::FormDriver& d) {
            d.SetText("txtHeight", u"2400");
            d.SetChecked("optElevational", true);
            d.Click("cmdOK");
        });
        Run(static_cast<std::int16_t>(CommandId::BaseDataSet));
        ASSERT_EQ(H().Depth(), 0);
    }
    room = f.Plan().Rectangle(0, 0, 10000, 8000);
    ASSERT_NE(room.RecordNo, 0);
}

// Needs a room from MakeRoom(true), and leaves one wall row and its label for later deductions to
// change. Answers are queued in the order their windows open, each before the command or click
// that leads to it.
void ScenarioFixture::MeasureElevationWall() {
    // Formula labels wanted: the wall's label follows every deduction.
    UserAreaBytes settings = Doc().ReadDrawingArea();
    // Two values change in the settings just read; the others go back into the drawing as they
    // were.
    settings.SetInt(316, 1);
    settings.SetInt(318, 300);
    Doc().WriteDrawingArea(settings);
    H().Dialogs().AnswerForm("frmCmdGatherMsr", [](forms::FormDriver& d) {
        constexpr int Wall = 2;
        d.SelectIndex("cmbPortion", Wall);
        GridDriver(d.GetForm(), "vaSpread").Click(2, 1);
        d.SetChecked("optRange", true);
        d.Click("cmdOK");
    });
    // An elevation has no wall height to give: the plane area is meant.
    H().Dialogs().AnswerMsgBox(forms::vbYes, u"仕上は壁ですが「壁高」に入力がありません。\r\n"
                                             u"このまま平面積を計測する場合は、「はい」、\r\n"
                                             u"計測を中止する場合は「いいえ」を選択してください。");
    Run(static_cast<std::int16_t>(CommandId::GatherMsr));
    H().Click(0, 4000);
    H().Dialogs().AnswerForm("frmCmdGather_3", [](forms::FormDriver& d) { d.Click("cmdEnd"); });
    H().Click(0, 0);
    // The corners (0, 0) and (10000, 2400) span the room's width and the height given in MakeRoom,
    // which yields the expected row 10.00*2.40 = 24.00.
    H().Click(10000, 2400);
    // The label placed above the wall.
    H().Click(3000, 5000);
    H().Click(6000, 5500);
    ASSERT_EQ(H().Depth(), 0);
}

// Called by the constructor and again by Step after each reopening. A test that chooses another
// hatch through SetHatchInfo therefore gets DIAG back as soon as it uses Step.
void ScenarioFixture::UseHatchPatterns() {
    Doc().SetHatchInfo((f.ProgramFolderPath() / "HATCH.INI").u16string(), u"DIAG", 0.0, 500.0);
}

// Takes back what the constructor installed outside the fixture object, so the next test does not
// inherit it. The body runs while f still exists, as members are destroyed after it.
ScenarioFixture::~ScenarioFixture() {
    mdlCommon::SetHatchDisplaySource({});
    TakeoffToolWindow::Install({});
    mdlCommon::ResetInputStepState();
    MeasureHistory::Clear();
}

void ScenarioFixture::Run(std::int16_t command) {
    H().Start(command);
}

// Scripts the inspection dialog for the command started next. The lambda copies its arguments
// because it runs after this function has returned. With a refusal text, OK must leave the form
// open and Cancel then closes it; the command ends at depth 0, so the caller uses Run and Click
// there, as Begin would fail on its depth check.
void ScenarioFixture::AnswerKind(int kind, std::map<int, Finish> grids,
                                 std::vector<std::pair<std::string, std::u16string>> boxes,
                                 std::vector<OpeningRow> openings, std::u16string refused) {
    H().Dialogs().AnswerForm("frmSynchroInspection", [=](forms::FormDriver& d) {
        takeofftest::FillCompositeDialog(d, kind, grids, boxes, openings);
        d.Click(forms::IndexedName("cmdRet", 0));
        if (!refused.empty()) {
            EXPECT_TRUE(d.IsShown());
            d.Click(forms::IndexedName("cmdRet", 1));
        }
    });
    // The message appears while the form's script is still clicking OK, so its answer has to be
    // queued before the command starts.
    if (!refused.empty()) {
        H().Dialogs().AnswerMsgBox(forms::vbOK, refused);
    }
}

// AnswerKind has to come first, since the click on the room brings up the dialog. Depth 1
// afterwards means the command accepted the values and is waiting for the range or the reference
// lines.
void ScenarioFixture::Begin(double x, double y) {
    Run(static_cast<std::int16_t>(CommandId::SynchroInspect));
    H().Click(x, y);
    ASSERT_EQ(H().Depth(), 1);
}

// The optional edit changes the form's values before OK is clicked. Queue this before the Enter
// that finishes the points or the picked lines.
void ScenarioFixture::AnswerPoint(std::function<void(forms::FormDriver&)> edit) {
    H().Dialogs().AnswerForm("frmFormulaPoint", [edit](forms::FormDriver& d) {
        if (edit) {
            edit(d);
        }
        d.Click("cmdRet(0)");
    });
}

void ScenarioFixture::CancelPoint() {
    H().Dialogs().AnswerForm("frmFormulaPoint", [](forms::FormDriver& d) { d.Click("cmdRet(1)"); });
}

void ScenarioFixture::AnswerRect() {
    H().Dialogs().AnswerForm("frmFormulaRect", [](forms::FormDriver& d) { d.Click("cmdRet(0)"); });
}

void ScenarioFixture::CancelDialog() {
    H().Dialogs().AnswerForm("frmSynchroInspection", [](forms::FormDriver& d) {
        d.Click(forms::IndexedName("cmdRet", 1));
    });
}

// Enter ends the row without closing the shape. To measure all four sides the first point is given
// again at the end, which gives 10+8+10+8; without it the last side would be missing.
void ScenarioFixture::Points(const std::vector<std::pair<double, double>>& points) {
    for (const auto& [x, y] : points) {
        H().Click(x, y);
    }
    H().Enter();
}

std::vector<Row> ScenarioFixture::FigureRows() {
    // Each detail number once: its first figure's slot, with the quantity, formula and count
    // that slot gives (a composite figure carries one row per member slot).
    std::set<std::int16_t> seen;
    std::vector<compositescenario::Row> rows;
    for (const std::int32_t e : Doc().DrawElements()) {
        const std::int16_t type = Doc().ElementType(e);
        // Elements of other rooms and those on a negative layer are skipped too, the same tests
        // that Labels applies.
        if (type == TextType || type == GroupNameType ||
            Doc().GetUserAreaInt(e, R::nRecNum.Position) != room.RecordNo ||
            Doc().ElementLayer(e) < 0) {
            continue;
        }
        for (std::int16_t k = 0; k < T::SlotCount; ++k) {
            const std::int32_t o = T::SlotOffset(k);
            const std::int16_t detail = Doc().GetUserAreaInt(e, T::nDetailNum.Position + o);
            // Zero marks an unused slot and is tested before the insert, so it never enters the
            // set. The set spans all elements, because several figures, such as a hatch and its
            // outline, can carry the same detail number and would otherwise repeat the row.
            if (detail == 0 || !seen.insert(detail).second) {
                continue;
            }
            const std::u16string part = Doc().ReadElementStr(e, T::sPartsCode.Position + o);
            const std::u16string finish = Doc().ReadElementStr(e, T::sFinishCode.Position + o);
            double quantity = 0.0;
            std::u16string formula;
            std::int16_t count = 0;
            const std::int16_t mode =
                mdlCommon::GetSlotQuantity(Doc(), e, k, part, finish, quantity, formula, count);
            // In mode 2 the count stands for both formula and total, so one opening reads "1" and
            // "1"; otherwise the quantity gets two decimals, 19.4 becoming "19.40".
            rows.push_back({part, mode == 2 ? runtime::CStr(static_cast<int>(count)) : formula,
                            mode == 2 ? runtime::CStr(static_cast<int>(count))
                                      : runtime::Format(quantity, u"0.00")});
        }
    }
    std::sort(rows.begin(), rows.end());
    return rows;
}

// The script may fill rows by reference because the form opens and closes within this call, before
// rows goes out of scope.
std::vector<Row> ScenarioFixture::ListRows() {
    std::vector<compositescenario::Row> rows;
    H().Dialogs().AnswerForm("frmCmdGatherViewEx", [&rows](forms::FormDriver& d) {
        GridDriver g(d.GetForm(), QStringLiteral("vaSpread"));
        for (int r = 1; r <= g.RowCount(); ++r) {
            // A grid line is dropped when both part code and formula are empty; one with either is
            // kept, so a half-filled line shows up as a difference.
            if (!g.Cell(GatherCol::PartCode, r).empty() || !g.Cell(GatherCol::Formula, r).empty()) {
                rows.push_back({g.Cell(GatherCol::PartCode, r), g.Cell(GatherCol::Formula, r),
                                g.Cell(GatherCol::Total, r)});
            }
        }
        d.Click("cmdClose");
    });
    Run(static_cast<std::int16_t>(CommandId::GatherViewEx));
    H().Click(0, 4000);
    // EXPECT is used because ASSERT cannot return from a function that gives back a value.
    EXPECT_EQ(H().Depth(), 0);
    std::sort(rows.begin(), rows.end());
    return rows;
}

std::vector<std::u16string> ScenarioFixture::Labels() {
    std::vector<std::u16string> texts;
    for (const std::int32_t e : Doc().DrawElements()) {
        // The room's own name is excluded, leaving the formula labels.
        if (Doc().ElementType(e) != TextType || e == room.NameElement ||
            Doc().ElementLayer(e) < 0 ||
            Doc().GetUserAreaInt(e, R::nRecNum.Position) != room.RecordNo) {
            continue;
        }
        std::int16_t n = 0;
        QString text;
        H().Control().GetDrawElement(e)->GetTextStringData(n, 0, nullptr, nullptr, text);
        texts.push_back(text.toStdU16String());
    }
    std::sort(texts.begin(), texts.end());
    return texts;
}

// Writes the output file anew and reads it back. Lines of every room in the file are taken without
// a check of the record number, so this fits a plan with a single room.
std::vector<Row> ScenarioFixture::FileRows() {
    Run(static_cast<std::int16_t>(CommandId::AutoGather));
    takeofftest::TakeoffFile out;
    std::string error;
    EXPECT_TRUE(out.Read(f.TakeoffFilePath(), &error)) << error;
    std::vector<compositescenario::Row> rows;
    for (const auto& r : out.Rooms()) {
        for (const auto& line : r.Details) {
            // The file carries the formula alone: its value is what the formula gives.
            const std::u16string formula = line.Field(6);
            double value = 0.0;
            EXPECT_TRUE(mdlCalc::EvalFormula(Doc(), formula, 0, value))
                << QString::fromStdU16String(formula).toStdString();
            // The part code decides here, since a file line has no mode: 060, the counted handrail
            // opening, is written "1" and not "1.00", to match FigureRows.
            rows.push_back({line.Field(2), formula,
                            line.Field(2) == u"060" ? runtime::CStr(static_cast<int>(value))
                                                    : runtime::Format(value, u"0.00")});
        }
    }
    std::sort(rows.begin(), rows.end());
    return rows;
}

// Expected rows and labels are sorted like the readings, so callers may list them in any order,
// but duplicates still count. The list and gather commands run here must add no undo step, because
// Step calls Undo right after.
void ScenarioFixture::Expect(std::vector<compositescenario::Row> want, const std::string& step,
                             std::vector<std::u16string> labels) {
    SCOPED_TRACE(step);
    std::sort(want.begin(), want.end());
    std::sort(labels.begin(), labels.end());
    EXPECT_EQ(FigureRows(), want);
    EXPECT_EQ(ListRows(), want);
    EXPECT_EQ(Labels(), labels);
    EXPECT_EQ(FileRows(), want);
    takeofftest::ExpectAuditClean(f, step);
}

// The action must finish its command, and before must be the state it started from; in a chain of
// steps that is the previous step's after.
void ScenarioFixture::Step(const std::string& name, const std::function<void()>& act,
                           const std::vector<compositescenario::Row>& before,
                           const std::vector<compositescenario::Row>& after,
                           const std::vector<std::u16string>& labelsBefore,
                           const std::vector<std::u16string>& labelsAfter) {
    act();
    ASSERT_EQ(H().Depth(), 0) << name;
    Expect(after, name, labelsAfter);
    // A single Undo has to take back the whole action, for a balcony both the floor and the soffit
    // row.
    Run(static_cast<std::int16_t>(CommandId::Undo));
    Expect(before, "undo of " + name, labelsBefore);
    Run(static_cast<std::int16_t>(CommandId::Redo));
    Expect(after, "redo of " + name, labelsAfter);
    Run(static_cast<std::int16_t>(CommandId::FileSave));
    ASSERT_EQ(H().Depth(), 0);
    // The path is the drawing's own, so the file just saved is the one read back. Rows are still
    // looked up by the room.RecordNo kept from MakeRoom, which therefore has to survive saving and
    // opening.
    H().Dialogs().AnswerFileDialog({f.DrawingFilePath().u16string()});
    Run(static_cast<std::int16_t>(CommandId::FileOpenQDX));
    ASSERT_EQ(H().Depth(), 0);
    // The opened drawing's control takes the test's hatch patterns again, as the fixture's did.
    UseHatchPatterns();
    Expect(after, "reopen after " + name, labelsAfter);
}

} // namespace compositescenario
