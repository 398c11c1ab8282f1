// One office room of 10 x 8 m made by the room command with the master "事務室" (floor,
// skirting, wall, ceiling and fixtures, in that order), its rows measured, edited and
// labelled through the takeoff list as an estimator does it. After a step the fixture compares
// every measured row as the list shows it, as its figures store it, as its label shows it and
// as the takeoff output file (read with an evaluator of the test's own) holds it with the
// values worked out by hand, and runs the takeoff audit.
#pragma once

#include "../deductions/HandEvaluator.h"

#include "list/ListCommands.h"
#include "list/frmCmdGatherView.h"
#include "list/frmCmdGatherViewEx.h"

#include "core/mdlMasterIO.h"
#include "document/RecordLayout.h"
#include "document/VelmoraDocumentControl.h"
#include "document/mdlCommonRecords.h"
#include "document/mdlCommonSettings.h"
#include "document/mdlCommonStartupDrawing.h"
#include "figures/mdlCommonLookups.h"
#include "framework/CommandId.h"
#include "framework/VelmoraAccess.h"
#include "harness/GridDriver.h"
#include "harness/TakeoffAudit.h"
#include "harness/TakeoffFile.h"
#include "harness/TakeoffFixture.h"
#include "rooms/frmCmdRoomDataSet.h"

#include "platform/forms/MsgBoxStyle.h"
#include "platform/forms/qt/Form.h"
#include "platform/forms/qt/Screen.h"
#include "platform/forms/qt/ScriptedModalSeam.h"
#include "platform/runtime/Runtime.h"
#include "platform/text/Cp932.h"

#include "automation/CVelmoraCtrl.h"
#include "automation/DrawElement.h"

#include <QRadioButton>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace listscenario {

using takeofftest::GridDriver;
namespace R = RoomRecordLayout;
namespace T = TakeoffSlotLayout;

using ListScript = std::function<void(forms::FormDriver&, GridDriver&)>;

// A measured row as it must show everywhere: its part, its stored formula, the value of that
// formula and the factor it is multiplied by (0: none), all worked out by hand. A count row
// shows its count in place of its formula, and `marks` location marks stand for it on the
// plan (-1: not counted).
struct Want {
    std::u16string part;
    std::u16string formula;
    double quantity = 0.0;
    double factor = 0.0;
    bool count = false;
    int marks = -1;

    // A factor's total is the written formula's value rounded once (3.85*5.70 stores 21.95,
    // yet (3.85*5.70)*2 is 43.89); a count's is the exact product.
    double Total() const {
        if (factor <= 0.0) {
            return quantity;
        }
        if (count) {
            return quantity * factor;
        }
        double value = 0.0;
        EXPECT_TRUE(deductiontest::HandEvaluator(Written(), {}).Value(value));
        return std::round(value * 100.0) / 100.0;
    }
    // What the row's quantity is written as before a factor: a count's count.
    std::u16string Base() const {
        return count ? runtime::CStr(static_cast<long long>(quantity)) : formula;
    }
    // The formula times the factor, as the label and the output file write it.
    std::u16string Written() const {
        if (factor <= 0.0) {
            return Base();
        }
        const std::u16string head = runtime::IsNumeric(Base()) ? Base() : u"(" + Base() + u")";
        return head + u"*" + runtime::CStr(factor);
    }
    // A count's total is the written product, exactly (3*0.5 is 1.5).
    std::u16string Shown() const {
        return count ? runtime::CStr(Total()) : runtime::Format(Total(), u"0.00");
    }
};

class ListScenario : public ::testing::Test {
protected:
    ListScenario() {
        // The location mark the fixtures item asks for (mark kind 1).
        CVelmoraCtrl& control = H().Control();
        const std::int32_t line = control.AddLine(-10, 0, 10, 0);
        const double base[] = {0.0};
        EXPECT_NE(control.DefPart(1, &line, 1, base, base, QStringLiteral("CIRCLE")), 0);
        MakeRoom();
    }
    // On the program folder exactly as the program installs it from data/ (its catalogue,
    // masters, hatch patterns and mark parts), less the files named in `missing`; the mark
    // parts loaded from it as the opening of a drawing loads them.
    struct Shipped {
        std::vector<std::string> missing;
    };
    explicit ListScenario(const Shipped& shipped)
        : f(takeofftest::TakeoffFixture::ShippedOptions()) {
        f.InstallShippedFiles(shipped.missing);
        std::filesystem::copy_file(std::filesystem::path(VT_SOURCE_DIR) / "data" / "RLMMst.DAT",
                                   f.DataFolderPath() / "RLMMst.DAT",
                                   std::filesystem::copy_options::overwrite_existing);
        mdlCommon::LoadPartMarkFiles();
        MakeRoom();
    }
    void MakeRoom() {
        RegisterListCommands();
        mdlCommon::SetRefOption(true);
        takeofftest::PlanBuilder::Options options;
        options.Master = u"事務室";
        room = f.Plan().Rectangle(0, 0, 10000, 8000, options);
        EXPECT_NE(room.RecordNo, 0);
        // Labels in the drawing's text settings.
        UserAreaBytes settings = Doc().ReadDrawingArea();
        settings.SetInt(318, 300);
        Doc().WriteDrawingArea(settings);
    }

    takeofftest::CommandHarness& H() { return f.Harness(); }
    VelmoraDocumentControl& Doc() { return f.Document(); }
    void Run(CommandId id) { H().Start(static_cast<std::int16_t>(id)); }

    // ---- The list ----
    void OnList(ListScript script) {
        H().Dialogs().AnswerForm("frmCmdGatherViewEx", [script](forms::FormDriver& d) {
            GridDriver grid(d.GetForm(), QStringLiteral("vaSpread"));
            script(d, grid);
        });
    }
    void OpenList() {
        Run(CommandId::GatherViewEx);
        H().Click(listAt.first, listAt.second);
    }
    // One list session: `script` answers the list, `then` queues the answers of what its
    // operation shows, and the list shown again is closed.
    void WithList(ListScript script, const std::function<void()>& then = {}) {
        OnList(std::move(script));
        if (then) {
            then();
        }
        OnList([](forms::FormDriver& d, GridDriver&) { d.Click("cmdClose"); });
        OpenList();
        ASSERT_EQ(H().Depth(), 0);
    }
    // The row of the n-th (from 0) row of the part, or 0.
    static int RowOf(GridDriver& g, const std::u16string& part, int nth = 0) {
        for (int r = 1; r <= g.RowCount(); ++r) {
            if (g.Cell(GatherCol::PartCode, r) == part && nth-- == 0) {
                return r;
            }
        }
        return 0;
    }
    // One list session whose script ends it by closing the list.
    void Session(ListScript script) {
        OnList([script](forms::FormDriver& d, GridDriver& g) {
            script(d, g);
            d.Click("cmdClose");
        });
        OpenList();
        ASSERT_EQ(H().Depth(), 0);
    }
    // A cell typed on the n-th row of the part.
    void Type(const std::u16string& part, int col, const std::u16string& text, int nth = 0) {
        Session([=](forms::FormDriver&, GridDriver& g) {
            const int r = RowOf(g, part, nth);
            ASSERT_NE(r, 0);
            g.SetCell(col, r, text);
        });
    }

    // ---- Measuring through the list ("拾い設定") ----
    static frmCmdRoomDataSet* InputWindow() {
        for (forms::Form* form : forms::LoadedForms()) {
            if (form->objectName() == QStringLiteral("frmCmdRoomDataSet") && form->isVisible()) {
                return static_cast<frmCmdRoomDataSet*>(form);
            }
        }
        return nullptr;
    }
    void StartGather(const std::u16string& part, bool range, int nth = 0) {
        OnList([=](forms::FormDriver& d, GridDriver& g) {
            const int r = RowOf(g, part, nth);
            ASSERT_NE(r, 0);
            g.Tick(r);
            d.SetChecked(range ? "optRange" : "optReference", true);
            d.Click("cmdGather");
        });
        OpenList();
        ASSERT_EQ(H().Depth(), 1);
    }
    void EndRun() {
        H().Dialogs().AnswerForm("frmCmdGatherConfirm",
                                 [](forms::FormDriver& d) { d.Click("cmdEnd"); });
        OnList([](forms::FormDriver& d, GridDriver&) { d.Click("cmdClose"); });
    }
    // A rectangle from corner to corner.
    void MeasureRange(const std::u16string& part, double x1, double y1, double x2, double y2,
                      int nth = 0) {
        StartGather(part, true, nth);
        ASSERT_NE(InputWindow(), nullptr);
        InputWindow()->optKukei->click();
        EndRun();
        H().Click(x1, y1);
        H().Click(x2, y2);
        ASSERT_EQ(H().Depth(), 0);
    }
    // The room's outline lines through the points, picked as references.
    void MeasureLines(const std::u16string& part, std::vector<std::pair<double, double>> points,
                      int nth = 0) {
        StartGather(part, false, nth);
        EndRun();
        for (const auto& [x, y] : points) {
            H().Click(x, y);
        }
        H().Enter();
        ASSERT_EQ(H().Depth(), 0);
    }
    // Location marks at the points.
    void MeasureCount(const std::u16string& part, std::vector<std::pair<double, double>> points) {
        StartGather(part, true);
        EndRun();
        for (const auto& [x, y] : points) {
            H().Click(x, y);
        }
        H().Enter();
        ASSERT_EQ(H().Depth(), 0);
    }
    // The row's label placed from the list ("計算式配置") at the point.
    void PlaceLabel(const std::u16string& part, double x, double y, int nth = 0) {
        OnList([=](forms::FormDriver& d, GridDriver& g) {
            const int r = RowOf(g, part, nth);
            ASSERT_NE(r, 0);
            g.Tick(r);
            d.Click("cmdFormula");
        });
        OnList([](forms::FormDriver& d, GridDriver&) { d.Click("cmdClose"); });
        OpenList();
        ASSERT_EQ(H().Depth(), 1);
        H().Click(x, y);
        H().Enter();
        ASSERT_EQ(H().Depth(), 0);
    }

    // ---- List operations ----
    // The row's finish changed ("仕上げ変更") to the first finish of the part at `portion` in
    // the dialog's part list (0 床, 1 巾木, 2 壁, 3 天井, 4 器具).
    void ChangeFinish(const std::u16string& part, int portion, int nth = 0) {
        WithList(
            [=](forms::FormDriver& d, GridDriver& g) {
                const int r = RowOf(g, part, nth);
                ASSERT_NE(r, 0);
                g.Tick(r);
                d.Click("CmdChange");
            },
            [this, portion] {
                H().Dialogs().AnswerForm("frmCmdGather_2", [portion](forms::FormDriver& d) {
                    d.SelectIndex("cmbPortion", portion);
                    GridDriver(d.GetForm(), "vaSpread").Click(2, 1);
                    d.Click("cmdOK");
                });
            });
    }
    // "削除" or "クリア" (memo, height and factor kept) of the row.
    void DeleteRow(const std::u16string& part, int nth = 0) {
        WithList(
            [=](forms::FormDriver& d, GridDriver& g) {
                const int r = RowOf(g, part, nth);
                ASSERT_NE(r, 0);
                g.Tick(r);
                d.Click("cmdDel");
            },
            [this] { H().Dialogs().AnswerMsgBox(forms::vbYes); });
    }
    void ClearRow(const std::u16string& part, int nth = 0) {
        WithList(
            [=](forms::FormDriver& d, GridDriver& g) {
                const int r = RowOf(g, part, nth);
                ASSERT_NE(r, 0);
                g.Tick(r);
                d.Click("cmdClear");
            },
            [this] {
                H().Dialogs().AnswerMsgBox(forms::vbYes);
                H().Dialogs().AnswerMsgBox(forms::vbNo);
            });
    }
    // The formula of one row copied ("増減式ｺﾋﾟｰ") and pasted ("増減式貼付") onto another.
    void PasteFormula(const std::u16string& from, int fromNth, const std::u16string& to,
                      int toNth) {
        Session([=](forms::FormDriver& d, GridDriver& g) {
            const int source = RowOf(g, from, fromNth);
            ASSERT_NE(source, 0);
            g.Tick(source);
            d.Click("cmdFormularCopy");
            const int target = RowOf(g, to, toNth);
            ASSERT_NE(target, 0);
            g.Tick(target);
            d.Click("cmdFormularPaste");
        });
    }
    // The room's own item of the row copied ("拾い項目ｺﾋﾟｰ" from this measured room) and pasted
    // into it ("項目貼付").
    void CopyAndPasteItem(const std::u16string& part, int nth = 0) {
        CopyAndPasteItems({part}, nth);
    }
    void CopyAndPasteItems(const std::vector<std::u16string>& parts, int nth = 0) {
        OnList([](forms::FormDriver& d, GridDriver&) { d.Click("cmdGatherCopy"); });
        H().Dialogs().AnswerForm("frmCmdGatherClipBoardCopy", [](forms::FormDriver& d) {
            d.SetChecked("optRoom", true);
            d.Click("cmdOK");
        });
        OnList([=](forms::FormDriver& d, GridDriver& g) {
            for (const std::u16string& part : parts) {
                const int r = RowOf(g, part, nth);
                ASSERT_NE(r, 0);
                g.Tick(r);
            }
            d.Click("cmdClipBoardCopy");
        });
        OnList([](forms::FormDriver& d, GridDriver&) {
            d.Click("cmdGatherPaste");
            d.Click("cmdClose");
        });
        OpenList();
        H().Click(5000, 0);
        ASSERT_EQ(H().Depth(), 0);
    }

    // An opening of its own row ("開口+別計上") marked on the wall row along the right wall,
    // `height` mm high.
    void MarkOpening(double y1, double y2, const std::u16string& height) {
        OnList([](forms::FormDriver& d, GridDriver& g) {
            g.Tick(RowOf(g, u"030"));
            d.Click("CmdAperture");
        });
        H().Dialogs().AnswerForm("frmCmdAperture", [](forms::FormDriver& d) { d.Click("cmdOK"); });
        H().Dialogs().AnswerForm("frmCmdApertureHeight", [height](forms::FormDriver& d) {
            d.SetText("txtHeight", height);
            d.Click("cmdOK");
        });
        H().Dialogs().AnswerForm("frmCmdGatherConfirm",
                                 [](forms::FormDriver& d) { d.Click("cmdEnd"); });
        OnList([](forms::FormDriver& d, GridDriver&) { d.Click("cmdClose"); });
        OpenList();
        ASSERT_EQ(H().Depth(), 1);
        H().Click(10000, y1);
        H().Click(10000, (y1 + y2) / 2);
        H().Click(10000, y2);
        H().Enter();
        ASSERT_EQ(H().Depth(), 0);
    }

    // ---- The older list ("拾い一覧" of the older kind) ----
    void OnOlderList(ListScript script) {
        H().Dialogs().AnswerForm("frmCmdGatherView", [script](forms::FormDriver& d) {
            GridDriver grid(d.GetForm(), QStringLiteral("vaSpread"));
            script(d, grid);
        });
    }
    // The older list's row of the part showing the formula (the first of the part without).
    static int OlderRowOf(GridDriver& g, const std::u16string& part,
                          const std::u16string& formula = {}) {
        for (int r = 1; r <= g.RowCount(); ++r) {
            if (g.Cell(GatherViewCol::PartCode, r) == part &&
                (formula.empty() || g.Cell(GatherViewCol::Formula, r) == formula)) {
                return r;
            }
        }
        return 0;
    }
    void OpenOlderList() {
        Run(CommandId::GatherView);
        H().Click(5000, 0);
    }
    // A formula typed in the older list.
    void OlderTypeFormula(const std::u16string& part, const std::u16string& formula,
                          const std::u16string& was = {}) {
        OnOlderList([=](forms::FormDriver& d, GridDriver& g) {
            const int r = OlderRowOf(g, part, was);
            ASSERT_NE(r, 0);
            g.SetCell(GatherViewCol::Formula, r, formula);
            d.Click("cmdClose");
        });
        OpenOlderList();
        ASSERT_EQ(H().Depth(), 0);
    }
    // A row deleted in the older list ("削除"), its question answered with OK.
    void OlderDelete(const std::u16string& part, const std::u16string& formula = {}) {
        OnOlderList([=](forms::FormDriver& d, GridDriver& g) {
            const int r = OlderRowOf(g, part, formula);
            ASSERT_NE(r, 0);
            g.Click(GatherViewCol::PartName, r);
            d.Click("cmdDel");
        });
        H().Dialogs().AnswerMsgBox(forms::vbOK, u"削除しますか？");
        OpenOlderList();
        ASSERT_EQ(H().Depth(), 0);
    }

    // ---- Saved and opened again ----
    void SaveAndReopen() {
        Run(CommandId::FileSave);
        ASSERT_EQ(H().Depth(), 0);
        H().Dialogs().AnswerFileDialog({f.DrawingFilePath().u16string()});
        Run(CommandId::FileOpenQDX);
        ASSERT_EQ(H().Depth(), 0);
    }

    // ---- What is checked ----
    // The label texts linked to the row.
    std::vector<std::u16string> Labels(std::int16_t detail) {
        std::vector<std::u16string> texts;
        for (const std::int32_t e : Doc().DrawElements()) {
            if (Doc().ElementType(e) != 11 ||
                Doc().GetUserAreaInt(e, R::nRecNum.Position) != room.RecordNo ||
                Doc().GetUserAreaInt(e, 2) != detail) {
                continue;
            }
            std::int16_t n = 0;
            QString text;
            H().Control().GetDrawElement(e)->GetTextStringData(n, 0, nullptr, nullptr, text);
            texts.push_back(text.toStdU16String());
        }
        return texts;
    }
    // The location marks standing for the row.
    int Marks(std::int16_t detail) {
        int marks = 0;
        for (const std::int32_t e : Doc().DrawElements()) {
            marks += Doc().ElementType(e) == 12 &&
                     Doc().GetUserAreaInt(e, R::nRecNum.Position) == room.RecordNo &&
                     Doc().GetUserAreaInt(e, T::nDetailNum.Position) == detail;
        }
        return marks;
    }
    // Every label of the room, whatever row it names.
    std::vector<std::u16string> AllLabels() {
        std::vector<std::u16string> texts;
        for (const std::int32_t e : Doc().DrawElements()) {
            if (Doc().ElementType(e) == 11 && H().Velmora().GetElementLayerName(e) != u"RoomName" &&
                Doc().GetUserAreaInt(e, R::nRecNum.Position) == room.RecordNo) {
                std::int16_t n = 0;
                QString text;
                H().Control().GetDrawElement(e)->GetTextStringData(n, 0, nullptr, nullptr, text);
                texts.push_back(text.toStdU16String());
            }
        }
        return texts;
    }
    // The measured rows as the list shows them, in list order: part code, formula (a count
    // row's count), factor, total and detail number.
    struct Shown {
        std::u16string part, formula, factor, total;
        std::int16_t detail = 0;
    };
    std::vector<Shown> ListedRows() {
        std::vector<Shown> rows;
        OnList([&rows](forms::FormDriver& d, GridDriver& g) {
            auto& list = static_cast<frmCmdGatherViewEx&>(d.GetForm());
            for (int r = 1; r <= g.RowCount(); ++r) {
                const std::u16string entry = g.Value(GatherCol::DataIndex, r);
                if (g.Cell(GatherCol::Formula, r).empty() || !runtime::IsNumeric(entry)) {
                    continue;
                }
                const auto e = static_cast<std::size_t>(runtime::CDbl(entry).Value());
                rows.push_back(
                    {g.Cell(GatherCol::PartCode, r), g.Cell(GatherCol::Formula, r),
                     g.Cell(GatherCol::Factor, r), g.Cell(GatherCol::Total, r),
                     e < list.m_nDetailNoAry.size() ? list.m_nDetailNoAry[e] : std::int16_t{0}});
            }
            d.Click("cmdClose");
        });
        OpenList();
        EXPECT_EQ(H().Depth(), 0);
        return rows;
    }
    // The room's item lines of the output file: part code and formula.
    std::vector<std::pair<std::u16string, std::u16string>> FileRows() {
        Run(CommandId::AutoGather);
        takeofftest::TakeoffFile out;
        std::string error;
        EXPECT_TRUE(out.Read(f.TakeoffFilePath(), &error)) << error;
        std::vector<std::pair<std::u16string, std::u16string>> rows;
        for (const auto& r : out.Rooms()) {
            for (const auto& line : r.Details) {
                rows.emplace_back(line.Field(2), line.Field(6));
            }
        }
        return rows;
    }
    static std::u16string PartName(const std::u16string& part) {
        static const std::map<std::u16string, std::u16string> names{{u"010", u"床"},
                                                                    {u"020", u"巾木"},
                                                                    {u"030", u"壁"},
                                                                    {u"040", u"天井"},
                                                                    {u"060", u"器具"}};
        const auto it = names.find(part);
        return it == names.end() ? std::u16string() : it->second;
    }

    // After a step: the measured rows of the list are `wants` in list order, each agreeing in
    // its figures, its labels (those of `labelled` parts carry one, the others none), the
    // output file and the hand value; the audit finds nothing.
    void Expect(const std::vector<Want>& wants, const std::string& step, bool audit = true) {
        SCOPED_TRACE(step);
        const std::vector<Shown> listed = ListedRows();
        ASSERT_EQ(listed.size(), wants.size());
        std::vector<std::pair<std::u16string, std::u16string>> expectedFile;
        for (std::size_t i = 0; i < wants.size(); ++i) {
            const Want& w = wants[i];
            const Shown& s = listed[i];
            SCOPED_TRACE(QString::fromStdU16String(w.part + u" " + w.formula).toStdString());
            EXPECT_EQ(s.part, w.part);
            EXPECT_EQ(s.formula,
                      w.count ? runtime::CStr(static_cast<long long>(w.quantity)) : w.formula);
            EXPECT_EQ(s.factor, w.factor > 0.0 ? runtime::Format(w.factor, u"0.00") : u"");
            EXPECT_EQ(s.total, w.Shown());
            std::u16string stored, layer;
            double quantity = -1.0;
            mdlCommon::GetDetailValue(room.RecordNo, s.detail, stored, layer, quantity);
            if (!w.count) {
                EXPECT_EQ(stored, w.formula);
            }
            EXPECT_NEAR(quantity, w.quantity, 1e-9);
            const std::vector<std::u16string> labels = Labels(s.detail);
            if (labelled.count(w.part) != 0) {
                // An opening's label has no part line.
                const std::u16string name = PartName(w.part);
                EXPECT_EQ(labels,
                          std::vector<std::u16string>{(name.empty() ? name : name + u"\r\n") +
                                                      w.Written() + u"=" + w.Shown()});
            } else {
                EXPECT_TRUE(labels.empty());
            }
            if (w.marks >= 0) {
                EXPECT_EQ(Marks(s.detail), w.marks);
            }
            const std::u16string written = w.Written();
            double read = 0.0;
            EXPECT_TRUE(deductiontest::HandEvaluator(written, {}).Value(read));
            // The written text's value, rounded once to the shown decimals, is the total.
            EXPECT_NEAR(w.count ? read : std::round(read * 100.0) / 100.0, w.Total(), 1e-9);
            // An opening is no finish of the output file: its term is in the wall's.
            if (!w.part.empty()) {
                expectedFile.emplace_back(w.part, written);
            }
        }
        std::vector<std::pair<std::u16string, std::u16string>> file = FileRows();
        std::sort(file.begin(), file.end());
        std::sort(expectedFile.begin(), expectedFile.end());
        EXPECT_EQ(file, expectedFile);
        if (audit) {
            takeofftest::ExpectAuditClean(f, step);
        }
    }
    // A step, then its Undo and Redo, each checked.
    void Step(const std::string& name, const std::function<void()>& act,
              const std::vector<Want>& before, const std::vector<Want>& after) {
        act();
        Expect(after, name);
        Run(CommandId::Undo);
        Expect(before, "undo of " + name);
        Run(CommandId::Redo);
        Expect(after, "redo of " + name);
    }

    takeofftest::TakeoffFixture f;
    takeofftest::PlanBuilder::Room room;
    // The parts whose rows carry a label.
    std::set<std::u16string> labelled;
    // Where the list is opened: a point of the listed room's outline.
    std::pair<double, double> listAt{5000, 0};
};

} // namespace listscenario
