// Measurement runs of the takeoff list ("拾い設定") on rooms made by the room command: a run's
// take-backs stay within the run, a formula the dialog cannot evaluate is never left behind
// uncounted, reference lines are offered as the main window and the reference option say, and
// row copy and clear reuse the item places that deleted rows freed. After each scenario the
// list, the figures' stored quantities and the takeoff output file are compared with values
// worked out by hand.
#include "list/ListCommands.h"
#include "list/ListMeasureHistory.h"
#include "list/frmCmdGatherViewEx.h"

#include "core/mdlCalc.h"
#include "core/mdlMasterIO.h"
#include "document/DocumentControl.h"
#include "document/RecordLayout.h"
#include "document/VelmoraDocumentControl.h"
#include "document/mdlCommonSettings.h"
#include "document/mdlDevelopTools.h"
#include "framework/CommandId.h"
#include "harness/TakeoffAudit.h"
#include "harness/GridDriver.h"
#include "harness/TakeoffFile.h"
#include "harness/TakeoffFixture.h"
#include "measure/clsCmdAutoGather.h"
#include "rooms/frmCmdRoomDataSet.h"

#include "platform/forms/MsgBoxStyle.h"
#include "platform/forms/qt/Form.h"
#include "platform/forms/qt/Screen.h"
#include "platform/forms/qt/ScriptedModalSeam.h"

#include "automation/CVelmoraCtrl.h"

#include <QRadioButton>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>

namespace {

using takeofftest::GridDriver;
using takeofftest::PlanBuilder;
using takeofftest::TakeoffFixture;
namespace T = TakeoffSlotLayout;

constexpr std::int16_t ListCommand = static_cast<std::int16_t>(CommandId::GatherViewEx);
constexpr char16_t BadFormula[] = u"計算式が正しくありません。計算式を修正して下さい。";

// Rows of a room made with the master "事務室": its five items in the order of the master.
enum Row { Floor = 1, Skirting = 2, Wall = 3, Ceiling = 4, Fixtures = 5 };

using ListScript = std::function<void(forms::FormDriver&, GridDriver&)>;

class MeasurementRunTest : public ::testing::Test {
protected:
    MeasurementRunTest() {
        RegisterListCommands();
        mdlCommon::SetRefOption(true);
        // The location mark part the fixtures item of the master asks for (mark kind 1).
        CVelmoraCtrl& control = H().Control();
        const std::int32_t line = control.AddLine(-10, 0, 10, 0);
        const double base[] = {0.0};
        EXPECT_NE(control.DefPart(1, &line, 1, base, base, QStringLiteral("CIRCLE")), 0);
        m_office = Room(0, 0, 10000, 8000, u"事務室");
    }
    ~MeasurementRunTest() override { mdlDevelopTools::SetViewToggleSource(nullptr); }

    takeofftest::CommandHarness& H() { return f.Harness(); }
    DocumentControl& Doc() { return f.Document(); }

    PlanBuilder::Room Room(double x1, double y1, double x2, double y2, const std::u16string& name) {
        PlanBuilder::Options options;
        options.Name = name;
        options.Master = u"事務室";
        PlanBuilder::Room room = f.Plan().Rectangle(x1, y1, x2, y2, options);
        EXPECT_NE(room.RecordNo, 0);
        return room;
    }

    void OnList(ListScript script) {
        H().Dialogs().AnswerForm("frmCmdGatherViewEx", [script](forms::FormDriver& f) {
            GridDriver grid(f.GetForm(), QStringLiteral("vaSpread"));
            script(f, grid);
        });
    }
    // Opens the list of the room whose outline passes through (x, y).
    void OpenList(double x, double y) {
        H().Start(ListCommand);
        H().Click(x, y);
    }
    // Ticks the rows and starts "拾い設定" with the method.
    void StartGather(std::vector<int> rows, bool range) {
        OnList([rows, range](forms::FormDriver& f, GridDriver& g) {
            for (int r : rows) {
                g.Tick(r);
            }
            f.SetChecked(range ? QStringLiteral("optRange") : QStringLiteral("optReference"), true);
            f.Click(QStringLiteral("cmdGather"));
        });
    }
    // The list shown again: its totals and formulas read, the list closed.
    void CloseListReading(std::map<int, std::u16string>* totals,
                          std::map<int, std::u16string>* formulas = nullptr) {
        OnList([totals, formulas](forms::FormDriver& f, GridDriver& g) {
            for (int r = 1; r <= g.RowCount(); ++r) {
                if (totals != nullptr) {
                    (*totals)[r] = g.Cell(GatherCol::Total, r);
                }
                if (formulas != nullptr) {
                    (*formulas)[r] = g.Cell(GatherCol::Formula, r);
                }
            }
            f.Click(QStringLiteral("cmdClose"));
        });
    }
    void OnConfirm(std::function<void(forms::FormDriver&)> script) {
        H().Dialogs().AnswerForm("frmCmdGatherConfirm", std::move(script));
    }
    static std::function<void(forms::FormDriver&)> Press(const char* button) {
        return [button](forms::FormDriver& f) { f.Click(QString::fromLatin1(button)); };
    }
    // The rectangle input chosen in the run's input-method window (the shown one: the room
    // command may have left its own loaded).
    void ChooseRectangle() {
        for (forms::Form* form : forms::LoadedForms()) {
            if (form->objectName() == QStringLiteral("frmCmdRoomDataSet") && form->isVisible()) {
                static_cast<frmCmdRoomDataSet*>(form)->optKukei->click();
                return;
            }
        }
        ADD_FAILURE() << "no input-method window";
    }
    void Rectangle(double x1, double y1, double x2, double y2) {
        H().Click(x1, y1);
        H().Click(x2, y2);
    }

    // The live figures of a row (room record, detail number in slot 0).
    std::vector<std::int32_t> RowFigures(std::int16_t recNo, std::int16_t detail) {
        std::vector<std::int32_t> found;
        for (std::int32_t n : Doc().DrawElements()) {
            if (Doc().GetUserAreaInt(n, 0) == recNo &&
                Doc().GetUserAreaInt(n, T::nDetailNum.Position) == detail) {
                found.push_back(n);
            }
        }
        return found;
    }
    // The floor figures of a room: slot 0 holding the floor's part code.
    std::vector<std::int32_t> FloorFigures(std::int16_t recNo) {
        std::vector<std::int32_t> found;
        for (std::int32_t n : Doc().DrawElements()) {
            const UserAreaBytes area = Doc().ReadElementArea(n);
            if (area.GetInt(0) == recNo && ReadInt(area, T::nDetailNum) > 0 &&
                ReadStr(area, T::sPartsCode) == u"010") {
                found.push_back(n);
            }
        }
        return found;
    }
    double StoredArea(std::int32_t element) {
        return ReadDouble(Doc().ReadElementArea(element), T::dArea);
    }

    // Per room name, the values of the floor lines of the takeoff output file.
    std::map<std::u16string, std::vector<double>> FloorLinesOfTheOutputFile() {
        std::string error;
        EXPECT_TRUE(autogather::WriteTakeoffFile(Doc(), f.TakeoffFilePath(), &error)) << error;
        takeofftest::TakeoffFile file;
        EXPECT_TRUE(file.Read(f.TakeoffFilePath(), &error)) << error;
        std::map<std::u16string, std::vector<double>> floors;
        for (const auto& room : file.Rooms()) {
            for (const auto& line : room.Details) {
                if (line.Field(2) == u"010") {
                    double value = -1.0;
                    EXPECT_TRUE(mdlCalc::EvalFormula(Doc(), line.Field(6), 0, value))
                        << "formula of the file";
                    floors[room.Header.Field(5)].push_back(value);
                }
            }
        }
        for (auto& [name, values] : floors) {
            std::sort(values.begin(), values.end());
        }
        return floors;
    }

    TakeoffFixture f;
    PlanBuilder::Room m_office;
};

// A run that an Esc ended leaves its history behind: a take-back in the next run must neither
// show that run's term again nor delete its posted figure.
TEST_F(MeasurementRunTest, TakeBacksStayWithinTheirRun) {
    StartGather({Floor}, true);
    OpenList(5000, 0);
    ASSERT_EQ(H().Depth(), 1);
    ChooseRectangle();
    OnConfirm(Press("cmdContinues"));
    Rectangle(0, 0, 3000, 2000);
    // Esc posts the kept 3.00*2.00; the list comes back and the second run starts.
    StartGather({Floor}, true);
    H().Esc();
    ASSERT_EQ(H().Depth(), 1);
    ChooseRectangle();
    std::u16string afterOne = u"?";
    std::u16string afterTwo = u"?";
    OnConfirm([&](forms::FormDriver& f) {
        f.Click(QStringLiteral("cmdUndo"));
        afterOne = f.Text(QStringLiteral("txtAreaFormula"));
        f.Click(QStringLiteral("cmdUndo"));
        afterTwo = f.Text(QStringLiteral("txtAreaFormula"));
        f.Click(QStringLiteral("cmdEnd"));
    });
    std::map<int, std::u16string> totals;
    std::map<int, std::u16string> formulas;
    CloseListReading(&totals, &formulas);
    Rectangle(4000, 4000, 5000, 5000);
    EXPECT_EQ(H().Depth(), 0);
    EXPECT_EQ(afterOne, u"");
    EXPECT_EQ(afterTwo, u"");
    EXPECT_EQ(formulas[Floor], u"3.00*2.00");
    EXPECT_EQ(totals[Floor], u"6.00");
    const std::vector<std::int32_t> figures = FloorFigures(m_office.RecordNo);
    ASSERT_FALSE(figures.empty()) << "the first run's figure was deleted";
    for (std::int32_t n : figures) {
        EXPECT_DOUBLE_EQ(StoredArea(n), 6.0);
    }
    EXPECT_EQ(FloorLinesOfTheOutputFile()[u"事務室"], std::vector<double>{6.0});
    EXPECT_EQ(H().StateLeaks(), "");
    // The figures taken back took their formula texts with them.
    takeofftest::ExpectAuditClean(f, "the runs");
}

// 終了 and 連続拾い are refused while a formula shows "err"; the corrected formula is posted,
// for areas and for counts alike.
TEST_F(MeasurementRunTest, AFormulaShowingErrIsRefusedUntilCorrected) {
    struct Case {
        const char* name;
        Row row;
        const char16_t* formulaBox;
        const char16_t* broken;
        const char16_t* corrected;
        const char16_t* posted; // the list's formula column (a count row shows its count)
    };
    const Case cases[] = {
        {"area", Floor, u"txtAreaFormula", u"(3.00*2.00", u"3.00*2.00*2", u"3.00*2.00*2"},
        {"count", Fixtures, u"txtCountFormula", u"(2", u"2*3", u"6"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        StartGather({c.row}, true);
        OpenList(5000, 0);
        ASSERT_EQ(H().Depth(), 1);
        bool stayed = false;
        bool continuesRefused = false;
        OnConfirm([&](forms::FormDriver& f) {
            const QString box = QString::fromStdU16String(c.formulaBox);
            f.SetText(box, c.broken);
            if (f.Find(QStringLiteral("cmdContinues"))->isEnabled()) {
                f.Click(QStringLiteral("cmdContinues"));
                continuesRefused = f.IsShown();
            } else {
                continuesRefused = true;
            }
            f.Click(QStringLiteral("cmdEnd"));
            stayed = f.IsShown();
            f.SetText(box, c.corrected);
            f.Click(QStringLiteral("cmdEnd"));
        });
        if (c.row == Floor) {
            H().Dialogs().AnswerMsgBox(forms::vbOK, std::u16string(BadFormula));
        }
        H().Dialogs().AnswerMsgBox(forms::vbOK, std::u16string(BadFormula));
        std::map<int, std::u16string> formulas;
        CloseListReading(nullptr, &formulas);
        if (c.row == Floor) {
            ChooseRectangle();
            Rectangle(0, 0, 3000, 2000);
        } else {
            H().Click(1000, 1000);
            H().Click(2000, 1000);
            H().Enter();
        }
        EXPECT_EQ(H().Depth(), 0);
        EXPECT_TRUE(stayed);
        EXPECT_TRUE(continuesRefused);
        EXPECT_EQ(formulas[c.row], c.posted);
        std::int16_t detail = 0;
        for (std::int32_t n : Doc().DrawElements()) {
            const UserAreaBytes area = Doc().ReadElementArea(n);
            if (area.GetInt(0) == m_office.RecordNo && ReadInt(area, T::nDetailNum) > 0 &&
                ReadStr(area, T::sPartsCode) == (c.row == Floor ? u"010" : u"060")) {
                detail = ReadInt(area, T::nDetailNum);
            }
        }
        ASSERT_NE(detail, 0) << "the run's figures are on the drawing";
    }
    EXPECT_EQ(FloorLinesOfTheOutputFile()[u"事務室"], std::vector<double>{12.0});
}

// Reference lines are offered as everywhere else: a base layer switched off in the main
// window is not picked, and with the reference option on, lines of other rooms and measured
// takeoff figures are references too; with it off they are not.
TEST_F(MeasurementRunTest, ReferenceLinesFollowTheViewTogglesAndTheReferenceOption) {
    Room(12000, 0, 16000, 8000, u"会議室");
    // A measured floor inside the office: its outline lies on a takeoff layer.
    StartGather({Floor}, true);
    OpenList(5000, 0);
    ChooseRectangle();
    OnConfirm(Press("cmdEnd"));
    CloseListReading(nullptr);
    Rectangle(2000, 2000, 5000, 4000);
    ASSERT_EQ(H().Depth(), 0);

    struct Case {
        const char* name;
        bool roomLinesShown;
        bool refOption;
        double x, y;
        const char16_t* length; // the skirting measured; null: the pick is refused
    };
    const Case cases[] = {
        {"own outline, room lines switched off", false, true, 7000, 0, nullptr},
        {"own outline, room lines shown", true, true, 7000, 0, u"10.00"},
        {"other room's line, option on", true, true, 14000, 0, u"4.00"},
        {"other room's line, option off", true, false, 14000, 0, nullptr},
        {"measured figure, option on", true, true, 3500, 2000, u"3.00"},
        {"measured figure, option off", true, false, 3500, 2000, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::size_t messages = H().Dialogs().Messages().size();
        StartGather({Skirting}, false);
        OpenList(5000, 8000);
        ASSERT_EQ(H().Depth(), 1);
        // Switched once the list has picked its room: the run reads them at every pick.
        mdlDevelopTools::ViewToggles toggles;
        toggles.RoomLine = c.roomLinesShown;
        mdlDevelopTools::SetViewToggleSource([toggles] { return toggles; });
        mdlCommon::SetRefOption(c.refOption);
        std::u16string shown;
        if (c.length == nullptr) {
            H().Dialogs().AnswerMsgBox(forms::vbOK, std::u16string(u"「事務室」の線を選択してください"));
            H().Click(c.x, c.y);
            CloseListReading(nullptr);
            H().Esc();
        } else {
            H().Click(c.x, c.y);
            OnConfirm([&shown](forms::FormDriver& f) {
                shown = f.Text(QStringLiteral("txtLengthValue"));
                f.Click(QStringLiteral("cmdCancel"));
            });
            CloseListReading(nullptr);
            H().Enter();
        }
        mdlDevelopTools::SetViewToggleSource(nullptr);
        mdlCommon::SetRefOption(true);
        EXPECT_EQ(H().Depth(), 0);
        EXPECT_EQ(H().Dialogs().Messages().size(), messages + (c.length == nullptr ? 1u : 0u));
        if (c.length != nullptr) {
            EXPECT_EQ(shown, c.length);
        }
    }
}

// Copy puts the copied item into the first place a deleted row freed: the set grows only when
// none is free.
TEST_F(MeasurementRunTest, CopyAndClearReuseFreedItemPlaces) {
    // The floor measured, then the ceiling row deleted: its place 4 is free.
    StartGather({Floor}, true);
    OpenList(5000, 0);
    ChooseRectangle();
    OnConfirm(Press("cmdEnd"));
    OnList([](forms::FormDriver& f, GridDriver& g) {
        g.Tick(Ceiling);
        f.Click(QStringLiteral("cmdDel"));
    });
    H().Dialogs().AnswerMsgBox(forms::vbYes);
    // The floor copied: its item goes into the free place.
    OnList([](forms::FormDriver& f, GridDriver& g) {
        g.Tick(Floor);
        f.Click(QStringLiteral("CmdCopy"));
    });
    H().Dialogs().AnswerMsgBox(forms::vbYes);
    std::map<int, std::u16string> formulas;
    CloseListReading(nullptr, &formulas);
    Rectangle(0, 0, 3000, 2000);
    ASSERT_EQ(H().Depth(), 0);

    MasterRecord set;
    ASSERT_TRUE(mdlMasterIO::GetRoomItemSet(Doc(), m_office.RecordNo, set));
    EXPECT_EQ(set.nCount, 5);
    EXPECT_EQ(set.Item[3].sPartsCode, u"010");
    EXPECT_EQ(formulas.size(), 5u);
    std::vector<std::int16_t> places;
    for (std::int32_t n : FloorFigures(m_office.RecordNo)) {
        places.push_back(static_cast<std::int16_t>(Doc().GetUserAreaInt(n, T::nMasterIndex.Position)));
        EXPECT_DOUBLE_EQ(StoredArea(n), 6.0);
    }
    std::sort(places.begin(), places.end());
    places.erase(std::unique(places.begin(), places.end()), places.end());
    EXPECT_EQ(places, (std::vector<std::int16_t>{1, 4}));
    EXPECT_EQ(FloorLinesOfTheOutputFile()[u"事務室"], (std::vector<double>{6.0, 6.0}));
}

// A room whose name text (and with it its item set) is gone still has its rows copied: the
// figures are duplicated under a new detail number, without an item.
TEST_F(MeasurementRunTest, CopyDuplicatesTheFiguresOfARoomWithoutAnItemSet) {
    f.LeaveOutOfAuditSweep("a room without an item set, made by deleting its name text (which "
                           "holds the set) behind the commands' back");
    StartGather({Floor}, true);
    OpenList(5000, 0);
    ChooseRectangle();
    OnConfirm(Press("cmdEnd"));
    CloseListReading(nullptr);
    Rectangle(0, 0, 3000, 2000);
    ASSERT_EQ(H().Depth(), 0);
    std::int32_t name = m_office.NameElement;
    H().Control().Delete(1, &name);
    MasterRecord set;
    ASSERT_FALSE(mdlMasterIO::GetRoomItemSet(Doc(), m_office.RecordNo, set));

    OnList([](forms::FormDriver& f, GridDriver& g) {
        ASSERT_EQ(g.RowCount(), 1);
        g.Tick(1);
        f.Click(QStringLiteral("CmdCopy"));
    });
    H().Dialogs().AnswerMsgBox(forms::vbYes);
    std::map<int, std::u16string> formulas;
    CloseListReading(nullptr, &formulas);
    OpenList(5000, 0);
    ASSERT_EQ(H().Depth(), 0);
    ASSERT_EQ(H().Dialogs().PendingAnswers(), 0u);
    EXPECT_EQ(formulas.size(), 2u);
    EXPECT_EQ(formulas[1], u"3.00*2.00");
    EXPECT_EQ(formulas[2], u"3.00*2.00");
    const std::vector<std::int32_t> figures = FloorFigures(m_office.RecordNo);
    std::vector<std::int16_t> details;
    for (std::int32_t n : figures) {
        details.push_back(static_cast<std::int16_t>(Doc().GetUserAreaInt(n, T::nDetailNum.Position)));
    }
    std::sort(details.begin(), details.end());
    details.erase(std::unique(details.begin(), details.end()), details.end());
    EXPECT_EQ(details.size(), 2u) << "the copy has figures of its own";
}

// Two rooms measured with 連続拾い, take-backs in the second room's run, an "err" formula
// corrected, a row copied and cleared twice: the list, the drawing and the output file agree,
// and the item set holds no more places than the list has rows.
TEST_F(MeasurementRunTest, TwoRoomsWithTakeBacksCorrectionsCopyAndClear) {
    const PlanBuilder::Room meeting = Room(12000, 0, 18000, 8000, u"会議室");

    // The office: 6.00 and 4.00.
    StartGather({Floor}, true);
    OpenList(5000, 0);
    ChooseRectangle();
    OnConfirm(Press("cmdContinues"));
    Rectangle(0, 0, 3000, 2000);
    OnConfirm(Press("cmdEnd"));
    std::map<int, std::u16string> office;
    CloseListReading(&office);
    Rectangle(3000, 0, 5000, 2000);
    ASSERT_EQ(H().Depth(), 0);
    EXPECT_EQ(office[Floor], u"10.00");

    // The meeting room: 4.00 kept, 1.00 taken back, 9.00 with a formula first typed wrong.
    StartGather({Floor}, true);
    OpenList(15000, 0);
    ChooseRectangle();
    OnConfirm(Press("cmdContinues"));
    Rectangle(12000, 0, 14000, 2000);
    std::u16string afterTakeBack;
    OnConfirm([&afterTakeBack](forms::FormDriver& f) {
        f.Click(QStringLiteral("cmdUndo"));
        afterTakeBack = f.Text(QStringLiteral("txtAreaFormula"));
        f.Click(QStringLiteral("cmdContinues"));
    });
    Rectangle(14000, 0, 15000, 1000);
    EXPECT_EQ(afterTakeBack, u"2.00*2.00");
    OnConfirm([](forms::FormDriver& f) {
        EXPECT_EQ(f.Text(QStringLiteral("txtAreaFormula")), u"2.00*2.00+3.00*3.00");
        f.SetText(QStringLiteral("txtAreaFormula"), u"(2.00*2.00+3.00*3.00");
        f.Click(QStringLiteral("cmdEnd"));
        f.SetText(QStringLiteral("txtAreaFormula"), u"2.00*2.00+3.00*3.00");
        f.Click(QStringLiteral("cmdEnd"));
    });
    H().Dialogs().AnswerMsgBox(forms::vbOK, std::u16string(BadFormula));
    // Then the ceiling row deleted, the floor copied, and the copy cleared twice.
    OnList([](forms::FormDriver& f, GridDriver& g) {
        EXPECT_EQ(g.Cell(GatherCol::Total, Floor), u"13.00");
        g.Tick(Ceiling);
        f.Click(QStringLiteral("cmdDel"));
    });
    H().Dialogs().AnswerMsgBox(forms::vbYes);
    OnList([](forms::FormDriver& f, GridDriver& g) {
        g.Tick(Floor);
        f.Click(QStringLiteral("CmdCopy"));
    });
    H().Dialogs().AnswerMsgBox(forms::vbYes);
    int copyRow = 0;
    for (int clear = 0; clear < 2; ++clear) {
        OnList([&copyRow](forms::FormDriver& f, GridDriver& g) {
            for (int r = 1; r <= g.RowCount(); ++r) {
                g.Tick(r, false);
            }
            for (int r = 2; r <= g.RowCount() && copyRow == 0; ++r) {
                if (g.Cell(GatherCol::PartCode, r) == u"010") {
                    copyRow = r;
                }
            }
            ASSERT_NE(copyRow, 0);
            g.Tick(copyRow);
            f.Click(QStringLiteral("cmdClear"));
        });
        H().Dialogs().AnswerMsgBox(forms::vbYes);
        H().Dialogs().AnswerMsgBox(forms::vbNo);
    }
    std::map<int, std::u16string> totals;
    std::map<int, std::u16string> formulas;
    CloseListReading(&totals, &formulas);
    Rectangle(15000, 0, 18000, 3000);
    ASSERT_EQ(H().Depth(), 0);

    EXPECT_EQ(totals[Floor], u"13.00");
    EXPECT_EQ(formulas[Floor], u"2.00*2.00+3.00*3.00");
    ASSERT_NE(copyRow, 0);
    EXPECT_EQ(formulas[copyRow], u"");
    MasterRecord set;
    ASSERT_TRUE(mdlMasterIO::GetRoomItemSet(Doc(), meeting.RecordNo, set));
    EXPECT_LE(set.nCount, static_cast<std::int16_t>(totals.size()))
        << "no more item places than rows";
    // Every floor figure carries its room's whole quantity.
    for (const auto& [recNo, value] :
         {std::pair{m_office.RecordNo, 10.0}, std::pair{meeting.RecordNo, 13.0}}) {
        const std::vector<std::int32_t> figures = FloorFigures(recNo);
        EXPECT_FALSE(figures.empty());
        for (std::int32_t n : figures) {
            EXPECT_DOUBLE_EQ(StoredArea(n), value);
        }
    }
    const auto floors = FloorLinesOfTheOutputFile();
    EXPECT_EQ(floors.at(u"事務室"), std::vector<double>{10.0});
    EXPECT_EQ(floors.at(u"会議室"), std::vector<double>{13.0});
    EXPECT_EQ(H().StateLeaks(), "");
}

} // namespace
