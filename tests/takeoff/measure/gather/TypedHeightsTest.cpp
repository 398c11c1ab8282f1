// Heights typed for a room and for its takeoff: the room dialog's ceiling and skirting heights
// and count, the takeoff dialog's wall height and depth. A negative, zero, empty or
// non-numeric value gets its message and keeps the dialog open with nothing stored; what is
// accepted makes formulas that evaluate.
#include "measure/TakeoffToolWindow.h"
#include "measure/frmCmdGatherMsr.h"
#include "measure/mdlCommonInputSteps.h"

#include "core/mdlCalc.h"
#include "document/DrawingSettingsArea.h"
#include "document/ProgramFolder.h"
#include "document/RecordLayout.h"
#include "document/VelmoraDocumentControl.h"
#include "framework/CommandId.h"
#include "framework/VelmoraAccess.h"

#include "harness/FormulaCheck.h"
#include "harness/GridDriver.h"
#include "harness/ModelessDriver.h"
#include "harness/TakeoffFixture.h"

#include "platform/forms/qt/ScriptedModalSeam.h"
#include "platform/runtime/Runtime.h"

#include <QComboBox>
#include <QLineEdit>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace {

using takeofftest::GridDriver;
using takeofftest::PlanBuilder;

constexpr std::int16_t Measure = static_cast<std::int16_t>(CommandId::GatherMsr);
constexpr int Floor = 0;
constexpr int Wall = 2;

const std::u16string AboveZero = u"0より大きい数値を入力して下さい。";
const std::u16string ZeroOrMore = u"0以上の数値を入力して下さい。";
const std::u16string NoWallHeight = u"仕上は壁ですが「壁高」に入力がありません。\r\n"
                                    u"このまま平面積を計測する場合は、「はい」、\r\n"
                                    u"計測を中止する場合は「いいえ」を選択してください。";

struct Try {
    const char* box;
    const char16_t* text;
    std::u16string message;
    int answer = forms::vbOK;
};

class TypedHeights : public ::testing::Test {
protected:
    TypedHeights() {
        TakeoffToolWindow::Install({{}, {}, [] { return mdlCommon::AreaInputMethod::Rectangle; }});
        mdlCommon::ResetInputStepState();
        // A hatch pattern of one line family, current for the area figures.
        const std::filesystem::path pattern = ProgramFolder() / "HATCH.INI";
        std::ofstream(pattern) << "[DIAG]\nPatternCount=1\nBlank1=-1\nSolid1=0\nAngle1=45\n"
                                  "OffsetX1=0\nOffsetY1=0\nPitchX1=0\nPitchY1=500\n";
        f.Document().SetHatchInfo(pattern.u16string(), u"DIAG", 0.0, 1.0);
    }
    ~TypedHeights() override {
        TakeoffToolWindow::Install({});
        mdlCommon::ResetInputStepState();
    }
    takeofftest::CommandHarness& H() { return f.Harness(); }
    double StoreyHeight() {
        return f.Document().ReadDrawingArea().GetDouble(DrawingSettingsArea::StoreyHeight.Position);
    }
    // Each try typed into its box and OK pressed: the message is shown, the dialog stays.
    void QueueTries(forms::FormDriver& d, const std::vector<Try>& tries,
                    const std::function<void()>& unchanged) {
        for (const Try& t : tries) {
            d.SetText(t.box, t.text);
            d.Click("cmdOK");
            EXPECT_TRUE(d.IsShown())
                << t.box << " " << QString::fromStdU16String(t.text).toStdString();
            unchanged();
        }
    }
    void AnswerMessages(const std::vector<Try>& tries) {
        for (const Try& t : tries) {
            H().Dialogs().AnswerMsgBox(t.answer, t.message);
        }
    }
    void ExpectFormulasEvaluate() {
        EXPECT_EQ(takeofftest::UnreadableFormulas(H().Velmora(), f.Document()),
                  std::vector<std::string>{});
    }

    takeofftest::TakeoffFixture f;
};

TEST_F(TypedHeights, TheRoomDialogTakesNoNegativeHeightOrCount) {
    const double storeyBefore = StoreyHeight();
    const std::vector<Try> tries = {
        {"txtCeilingHeight", u"-2700", ZeroOrMore},
        {"txtCeilingHeight", u"", u"天井高が入力されていません"},
        {"txtCeilingHeight", u"abc", u"天井高には数値を入力してください"},
        {"txtWoodHeight", u"-60", ZeroOrMore},
        {"txtPart", u"-1", u"個所の設定値の範囲は0～999です。"},
        // A count with a fraction is no count: refused, never rounded.
        {"txtPart", u"2.5", u"個所には整数を入力して下さい"},
    };
    PlanBuilder::AnswerMaster(H(), u"");
    H().Start(PlanBuilder::CommandOf(0));
    takeofftest::ModelessDriver window(H(), "frmCmdRoomDataSet");
    window.SetChecked("optKukei", true);
    window.SetChecked("chkArc", false);
    H().Dialogs().AnswerForm(PlanBuilder::DialogName(0), [&](forms::FormDriver& d) {
        d.SetText("txtRoomName", u"事務室");
        for (const Try& t : tries) {
            d.SetText("txtCeilingHeight", u"2700");
            d.SetText("txtWoodHeight", u"60");
            d.SetText("txtPart", u"1");
            QueueTries(d, {t}, [&] { EXPECT_EQ(StoreyHeight(), storeyBefore); });
        }
        d.SetText("txtCeilingHeight", u"2700");
        d.SetText("txtWoodHeight", u"60");
        d.SetText("txtPart", u"2");
        d.Click("cmdOK");
    });
    AnswerMessages(tries);
    H().Click(0, 0);
    H().Click(10000, 8000);
    H().Press(13);
    ASSERT_EQ(H().Depth(), 0);
    EXPECT_EQ(H().Dialogs().PendingAnswers(), 0u);

    EXPECT_EQ(StoreyHeight(), 2700.0);
    int rooms = 0;
    for (const std::int32_t e : H().Velmora().LiveElementNumbers()) {
        if (H().Velmora().GetElementLayerName(e) != u"RoomName") {
            continue;
        }
        ++rooms;
        const UserAreaBytes area = f.Document().ReadElementArea(e);
        EXPECT_EQ(ReadDouble(area, RoomRecordLayout::dCeilingHeight), 2700.0);
        EXPECT_EQ(ReadDouble(area, RoomRecordLayout::dWoodHeight), 60.0);
        EXPECT_EQ(ReadInt(area, RoomRecordLayout::nPart), 2);
    }
    EXPECT_EQ(rooms, 1);
    ExpectFormulasEvaluate();
}

class WallHeight : public TypedHeights {
protected:
    WallHeight() { room = f.Plan().Rectangle(0, 0, 10000, 8000); }
    // The takeoff dialog on the wall item by reference lines (or by range), the tries made,
    // then `height` typed and OK pressed.
    void ChooseWall(const std::vector<Try>& tries, const std::u16string& height,
                    bool range = false) {
        H().Start(Measure);
        H().Dialogs().AnswerForm("frmCmdGatherMsr",
                                 [this, tries, height, range](forms::FormDriver& d) {
                                     d.SelectIndex("cmbPortion", Wall);
                                     GridDriver(d.GetForm(), "vaSpread").Click(2, 1);
                                     d.SetChecked(range ? "optRange" : "optReference", true);
                                     QueueTries(d, tries, [] {});
                                     d.SetText("txtWallHeight", height);
                                     d.Click("cmdOK");
                                 });
        AnswerMessages(tries);
    }
    void Confirm(std::u16string& value, std::u16string& formula) {
        H().Dialogs().AnswerForm("frmCmdGather_3", [&value, &formula](forms::FormDriver& d) {
            value = d.Text("txtCulValue");
            formula = d.Text("txtCulFormula");
            d.Click("cmdEnd");
        });
    }
    // The room picked, then its four sides by reference lines, and Enter.
    void PickTheFourWalls() {
        H().Click(5000, 0);
        H().Click(5000, 0);
        H().Click(10000, 4000);
        H().Click(5000, 8000);
        H().Click(0, 4000);
        H().Press(13);
    }
    PlanBuilder::Room room;
};

TEST_F(WallHeight, ANegativeHeightIsRefusedAndNoHeightIsAskedAbout) {
    ChooseWall({{"txtWallHeight", u"-2400", AboveZero},
                // Written in metres with two decimals, 4 mm would be a factor of 0.00.
                {"txtWallHeight", u"4", AboveZero},
                {"txtWallHeight", u"0.05", AboveZero},
                {"txtWallHeight", u"0", NoWallHeight, forms::vbNo},
                {"txtWallHeight", u"", NoWallHeight, forms::vbNo},
                // What is typed and no number is refused, never taken as no height.
                {"txtWallHeight", u"abc", u"数値を入力して下さい"},
                {"txtWallHeight", u"2400\t", u"数値を入力して下さい"},
                {"txtWallHeight", u"100001", u"設定値の範囲は0～100000です。"}},
               u"2400");
    std::u16string value, formula;
    Confirm(value, formula);
    PickTheFourWalls();
    EXPECT_EQ(H().Depth(), 0);
    EXPECT_EQ(H().Dialogs().PendingAnswers(), 0u);
    EXPECT_EQ(value, u"86.40");
    EXPECT_EQ(formula, u"(10.00+8.00+10.00+8.00)*2.40");
    ExpectFormulasEvaluate();
}

// The smallest height that shows in the formula's decimals, and the largest a height may be,
// are written in plain digits that evaluate to the quantity measured.
TEST_F(WallHeight, SmallAndHugeHeightsAreWrittenInPlainDigits) {
    const struct {
        const char16_t* height;
        const char16_t* formula;
        const char16_t* value;
    } cases[] = {
        {u"5", u"(10.00+8.00+10.00+8.00)*0.01", u"0.36"},
        {u"1E5", u"(10.00+8.00+10.00+8.00)*100.00", u"3600.00"},
    };
    for (const auto& c : cases) {
        ChooseWall({}, c.height);
        std::u16string value, formula;
        Confirm(value, formula);
        PickTheFourWalls();
        EXPECT_EQ(H().Depth(), 0);
        EXPECT_EQ(formula, c.formula);
        EXPECT_EQ(value, c.value);
        double evaluated = 0.0;
        EXPECT_TRUE(mdlCalc::EvalFormula(f.Document(), formula, 0, evaluated));
        EXPECT_EQ(runtime::Format(evaluated, u"0.00"), value);
    }
    EXPECT_EQ(H().Dialogs().PendingAnswers(), 0u);
    ExpectFormulasEvaluate();
}

// "Yes" to the missing height measures the plan area as it is: never lengths times 0.
TEST_F(WallHeight, NoHeightAcceptedMeasuresThePlanArea) {
    ChooseWall({}, u"0", true);
    H().Dialogs().AnswerMsgBox(forms::vbYes, NoWallHeight);
    std::u16string value, formula;
    Confirm(value, formula);
    H().Click(5000, 0);
    H().Click(0, 0);
    H().Click(3000, 2000);

    EXPECT_EQ(H().Depth(), 0);
    EXPECT_EQ(H().Dialogs().PendingAnswers(), 0u);
    EXPECT_EQ(value, u"6.00");
    EXPECT_EQ(formula.find(u"*0.00"), std::u16string::npos)
        << QString::fromStdU16String(formula).toStdString();
    ExpectFormulasEvaluate();
}

// In an elevation the depth of a floor turns its lengths into an area.
TEST_F(WallHeight, AnElevationDepthIsANumberAboveZero) {
    UserAreaBytes settings = f.Document().ReadDrawingArea();
    settings.SetInt(DrawingSettingsArea::DrawingMode.Position, 1);
    f.Document().WriteDrawingArea(settings);
    frmCmdGatherMsr dialog;
    dialog.Load();
    dialog.SetGatherData(room.Outline.front(), -1, -1, true, 0.0);
    dialog.cmbPortion->setCurrentIndex(Floor);
    dialog.vaSpread_Click(2, 1);
    ASSERT_TRUE(dialog.txtDepth->isVisibleTo(&dialog));
    const std::pair<const char16_t*, std::u16string> refused[] = {
        {u"-300", AboveZero},
        {u"0", u"奥行きの値を入力して下さい"},
        {u"0.0", u"奥行きの値を入力して下さい"},
        {u"", u"奥行きの値を入力して下さい"},
        {u"abc", u"奥行きの値を入力して下さい"},
        {u"300\t", u"奥行きの値を入力して下さい"},
        {u"1e40", u"設定値の範囲は0～100000です。"},
    };
    mdlCommon::g_dMeasureHeight = 77.0;
    for (const auto& [text, message] : refused) {
        H().Dialogs().AnswerMsgBox(forms::vbOK, message);
        dialog.txtDepth->setText(QString::fromStdU16String(text));
        dialog.cmdOK_Click();
        EXPECT_FALSE(dialog.pb_Ok) << QString::fromStdU16String(text).toStdString();
        EXPECT_EQ(mdlCommon::g_dMeasureHeight, 77.0);
    }
    dialog.txtDepth->setText(QStringLiteral("300"));
    dialog.cmdOK_Click();
    EXPECT_TRUE(dialog.pb_Ok);
    EXPECT_EQ(mdlCommon::g_dMeasureHeight, 300.0);
    dialog.Unload();
}

} // namespace
