// The developer tools: the user-data viewer started with Ctrl+D (layer first, single and
// overlapping picks, Save on a takeoff row, Next and Cancel) and the point-input test.
#include "harness/CommandHarness.h"

#include "shell/mdlDevelopToolsPointInput.h"
#include "framework/VelmoraAccess.h"
#include "shell/clsDebug.h"
#include "shell/frmDebug.h"
#include "framework/FieldNumber.h"
#include "framework/frmCADView.h"
#include "shell/frmTimesView.h"
#include "framework/mdlCmdManager.h"

#include "document/DrawingSettingsArea.h"
#include "document/VelmoraDocumentControl.h"
#include "document/mdlDevelopTools.h"

#include "automation/CVelmoraCtrl.h"

#include "platform/forms/MsgBoxStyle.h"

#include <QLabel>
#include <QLineEdit>

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

using forms::FormDriver;

// Runs the developer tools through a command harness, with scripted answers standing in for the
// user at each dialog. An answer has to be queued before the key or click that opens its dialog,
// because the dialog is dealt with inside that call. Tests draw lines on named layers, fill their
// user areas, start the viewer and then check the areas, the selection and the command depth. The
// point-input test needs no dialogs and reads a recorded event log instead.
class DevToolsTest : public ::testing::Test {
protected:
    // The layer table has to exist before LineOn can look a layer up by name. The scale 2.0
    // written to the drawing area is what StartViewer expects to see as "2" in txtScaleSystem.
    void SetUp() override {
        mdlDevelopTools::CreateLayerTable();
        UserAreaBytes drawing;
        drawing.SetDouble(DrawingSettingsArea::Scale.Position, 2.0);
        Doc().WriteDrawingArea(drawing);
    }
    // Takes away the modifier key source a test may have set; the one in the point-input test
    // refers to a local variable of that test, which is gone by now.
    void TearDown() override { mdlDevelopTools::SetModifierKeySource({}); }

    std::int32_t LineOn(const std::u16string& layer, double x1, double y1, double x2, double y2) {
        const std::int32_t number = m_harness.AddLine(x1, y1, x2, y2);
        const std::int16_t no = mdlDevelopTools::LayerNoOfName(layer);
        EXPECT_GE(no, 0);
        m_harness.Control().AttrDirectChange(number, -1, -1, -1, no);
        return number;
    }
    DocumentControl& Doc() { return m_harness.View().Document(); }
    // Reads the area, changes two values and writes the whole area back, so whatever else the
    // element holds is kept. Offset 0 is the record number and offset 97 the detail number, the
    // pair that identifies a takeoff row.
    void SetInts(std::int32_t number, std::int16_t recNum, std::int16_t detailNum) {
        UserAreaBytes area = Doc().ReadElementArea(number);
        area.SetInt(0, recNum);
        area.SetInt(97, detailNum);
        Doc().WriteElementArea(number, area);
    }
    // Ctrl+D, then the layer dialog answered with the layer (closed with "LayerSetting").
    void StartViewer(const QString& layer) {
        m_harness.Dialogs().AnswerForm("frmDebug", [layer](FormDriver& d) {
            EXPECT_EQ(d.GetForm().windowTitle(), QStringLiteral("ユーザエリア表示"));
            EXPECT_EQ(d.Text("txtScaleNow"), u"1");
            EXPECT_EQ(d.Text("txtScaleSystem"), u"2");
            d.SetText("cmbLayer", layer.toStdU16String());
            d.Click("cmdLayerSetting");
        });
        // Ctrl goes down first, as from the keyboard; then D.
        m_harness.KeyDown(17, 2);
        // The second argument is the modifier state: 2 while Ctrl is held, back to 0 when Ctrl
        // itself is released.
        m_harness.KeyDown(68, 2);
        m_harness.KeyUp(68, 2);
        m_harness.KeyUp(17, 0);
        // A failed ASSERT returns from this helper only; the calling test goes on.
        ASSERT_EQ(m_harness.Depth(), 1);
        EXPECT_EQ(m_harness.Prompt(), u"ユーザ情報を見たい線をクリックして下さい。");
    }

    // Built anew for each test, since gtest creates a fixture object per test.
    takeofftest::CommandHarness m_harness;
};

// Lines shown and sameRow share the pair 7/3, while otherRow has 7/4. Saving 12 from the first
// must therefore change the first two and leave the third at 7.
TEST_F(DevToolsTest, ViewerShowsTheRecordsAndSaveRewritesOneTakeoffRow) {
    const std::int32_t shown = LineOn(u"Room", 0, 0, 100, 0);
    const std::int32_t sameRow = LineOn(u"Room", 0, 500, 100, 500);
    const std::int32_t otherRow = LineOn(u"Room", 0, 900, 100, 900);
    UserAreaBytes area;
    area.SetInt(0, 7);
    area.SetStr(11, u"居間");
    area.SetDouble(63, 12.5);
    area.SetInt(97, 3);
    area.SetStr(181, u"1.0*2.0");
    Doc().WriteElementArea(shown, area);
    SetInts(sameRow, 7, 3);
    SetInts(otherRow, 7, 4);

    StartViewer(QStringLiteral("Room"));
    m_harness.Dialogs().AnswerForm("frmDebug", [&](FormDriver& d) {
        EXPECT_EQ(d.Text("txtRecNum"), u"7");
        EXPECT_EQ(d.Text("txtRoomName"), u"居間");
        EXPECT_EQ(d.Text("txtFloorArea"), u"12.5");
        EXPECT_EQ(d.Text("txtDetailNum"), u"3");
        EXPECT_EQ(d.Text("txtFormula"), u"1.0*2.0");
        EXPECT_EQ(d.Text("txtFits"), u"7");
        // Builds a one-character string, so the comparison holds only for element numbers up to 9.
        EXPECT_EQ(d.Text("txtElmNo"), std::u16string(1, char16_t(u'0' + shown)));
        if (const char* dir = std::getenv("VT_SCREENSHOT_DIR")) {
            d.GetForm().grab().save(QString::fromLocal8Bit(dir) + "/frmDebug.png");
        }
        // Only the record number is written back: every other box only shows.
        for (const frmDebug::ShownValue& value : frmDebug::ShownValues()) {
            auto* box = d.GetForm().findChild<QLineEdit*>(QString::fromLatin1(value.Control));
            ASSERT_NE(box, nullptr);
            EXPECT_EQ(box->isReadOnly(), std::string(value.Control) != "txtRecNum")
                << value.Control;
        }
        d.SetText("txtRecNum", u"12");
        d.Click("cmdSave");
        d.Click("cmdNext");
    });
    // Answers the box that cmdSave raises while the form is still open, so it is queued before the
    // click that opens the form.
    m_harness.Dialogs().AnswerMsgBox(forms::vbOK, u"保存されました");
    m_harness.Click(50, 0);
    EXPECT_EQ(m_harness.Depth(), 1); // Next: the viewer waits for another click

    EXPECT_EQ(Doc().ReadElementArea(shown).GetInt(0), 12);
    EXPECT_EQ(Doc().ReadElementArea(sameRow).GetInt(0), 12);
    EXPECT_EQ(Doc().ReadElementArea(otherRow).GetInt(0), 7);
    // Saving touches the record number only; detail number, name and formula must come through the
    // rewrite unchanged.
    EXPECT_EQ(Doc().ReadElementArea(shown).GetInt(97), 3);
    EXPECT_EQ(Doc().ReadElementArea(shown).GetStr(11), u"居間");
    EXPECT_EQ(Doc().ReadElementArea(shown).GetStr(181), u"1.0*2.0");

    // A click on an empty place changes nothing; Cancel ends the viewer.
    m_harness.Click(5000, 5000);
    EXPECT_EQ(m_harness.Depth(), 1);
    m_harness.Dialogs().AnswerForm("frmDebug", [](FormDriver& d) { d.Click("cmdCancel"); });
    m_harness.Click(50, 500);
    EXPECT_EQ(m_harness.Depth(), 0);
}

// A refused Save leaves the stored number as it was and the form open, which lets one form session
// try several inputs in a row.
TEST_F(DevToolsTest, SaveRefusesFittingsAndNumbersBeyondSixteenBits) {
    const std::int32_t fitting = LineOn(u"Fits", 0, 0, 100, 0);
    const std::int32_t room = LineOn(u"Room", 0, 500, 100, 500);
    SetInts(fitting, 5, 0);
    SetInts(room, 5, 1);

    StartViewer(QStringLiteral("Fits"));
    m_harness.Dialogs().AnswerForm("frmDebug", [](FormDriver& d) {
        d.SetText("txtRecNum", u"9");
        d.Click("cmdSave");
        d.Click("cmdCancel");
    });
    // A line on "Fits" is refused whatever number is typed: 9 would be in range, yet the record
    // number stays 5.
    m_harness.Dialogs().AnswerMsgBox(forms::vbOK, u"建具レコード番号は書き換える事が出来ません");
    m_harness.Click(50, 0);
    EXPECT_EQ(Doc().ReadElementArea(fitting).GetInt(0), 5);

    StartViewer(QStringLiteral("Room"));
    m_harness.Dialogs().AnswerForm("frmDebug", [](FormDriver& d) {
        // 70000 and 1e40 are numbers outside -32768 to 32767; "abc" and the text with a tab inside
        // are not numbers at all. Each kind has its own message.
        for (const char16_t* typed : {u"70000", u"abc", u"1e40", u"1\t2"}) {
            d.SetText("txtRecNum", typed);
            d.Click("cmdSave");
        }
        d.Click("cmdCancel");
    });
    // One answer for each of the four refused inputs, without a text to match, as the wording is
    // compared afterwards.
    for (int i = 0; i < 4; ++i) {
        m_harness.Dialogs().AnswerMsgBox(forms::vbOK);
    }
    m_harness.Click(50, 500);
    // The rule's own words for each: the range for a number beyond 16 bits, else the box's.
    const std::vector<std::u16string> expected = {
        FieldNumber::RangeMessage(-32768, 32767), u"レコード番号は数値で入力して下さい",
        FieldNumber::RangeMessage(-32768, 32767), u"レコード番号は数値で入力して下さい"};
    const auto& shown = m_harness.Dialogs().Messages();
    // Guards the unsigned subtraction below, which would wrap round if fewer messages than
    // expected had been shown.
    ASSERT_GE(shown.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        // The message list also holds the earlier refusal for the fitting, so only its tail is
        // compared: with five messages and four expected, indexes 1 to 4.
        EXPECT_EQ(QString::fromStdU16String(shown[shown.size() - expected.size() + i].m_Prompt)
                      .toStdString(),
                  QString::fromStdU16String(expected[i]).toStdString());
    }
    EXPECT_EQ(Doc().ReadElementArea(room).GetInt(0), 5);
    EXPECT_EQ(m_harness.Depth(), 0);
}

// The three lines have the same ends and layer, and the viewer still steps through all of them:
// clicks one to six select a, b, c, a, b, c. Enter then opens the form for c, the one selected
// last.
TEST_F(DevToolsTest, OverlappingPicksCycleAndEnterShowsTheSelectedOne) {
    const std::int32_t a = LineOn(u"Room", 0, 0, 100, 0);
    const std::int32_t b = LineOn(u"Room", 0, 0, 100, 0);
    const std::int32_t c = LineOn(u"Room", 0, 0, 100, 0);
    StartViewer(QStringLiteral("Room"));

    m_harness.Click(50, 0);
    EXPECT_EQ(m_harness.Prompt(),
              u"複数の図形を選択しました。     クリック：選択      Enter：選択確定");
    EXPECT_EQ(m_harness.Velmora().SelectElements(), std::vector<std::int32_t>{a});
    m_harness.Click(50, 0);
    EXPECT_EQ(m_harness.Velmora().SelectElements(), std::vector<std::int32_t>{b});
    m_harness.Click(50, 0);
    m_harness.Click(50, 0);
    EXPECT_EQ(m_harness.Velmora().SelectElements(), std::vector<std::int32_t>{a});
    m_harness.Click(50, 0);
    m_harness.Click(50, 0);
    EXPECT_EQ(m_harness.Velmora().SelectElements(), std::vector<std::int32_t>{c});

    m_harness.Dialogs().AnswerForm("frmDebug", [c](FormDriver& d) {
        EXPECT_EQ(d.Text("txtElmNo"), std::u16string(1, char16_t(u'0' + c)));
        d.Click("cmdCancel");
    });
    m_harness.Enter();
    EXPECT_EQ(m_harness.Depth(), 0);
}

// Command 900 exists only to record the events it is sent, so its log shows exactly which points
// the test tool fed in.
TEST_F(DevToolsTest, PointInputTestFeedsTheActiveCommandUntilCtrl) {
    auto log = m_harness.Define(900, {});
    m_harness.Start(900);
    mdlDevelopTools::RunPointInputTest();
    ASSERT_EQ(log->size(), 1001u);
    // The step grows by 100 each time, so point i lies at x = 50 * i * (i + 1): 100, 300, 600,
    // 1000. For i = 1000 that gives the last x checked below.
    const double expectX[] = {0, 100, 300, 600, 1000};
    for (std::size_t i = 0; i < std::size(expectX); ++i) {
        EXPECT_EQ((*log)[i].EvtId, 1);
        EXPECT_DOUBLE_EQ((*log)[i].X, expectX[i]);
        EXPECT_DOUBLE_EQ((*log)[i].Y, i == 0 ? -3000.0 : 3000.0);
    }
    EXPECT_DOUBLE_EQ(log->back().X, 50.0 * 1000 * 1001);
    // The label leaves out the starting point: 1001 logged events read as 1000.
    EXPECT_EQ(frmTimesView::Instance().lblTimes->text(), QStringLiteral("点数:1000"));
    EXPECT_FALSE(frmTimesView::Instance().isVisible());
    if (const char* dir = std::getenv("TOLVANE_SCREENSHOT_DIR")) {
        frmTimesView::Instance().grab().save(QString::fromLocal8Bit(dir) + "/frmTimesView.png");
    }

    // Ctrl alone stops it before the next step; Shift+Ctrl does not.
    log->clear();
    int asked = 0;
    mdlDevelopTools::SetModifierKeySource([&asked]() -> std::int16_t {
        ++asked;
        // Calls 1 and 2 answer 3 (Shift+Ctrl), calls 3 to 5 answer 0, and call 6 answers 2, Ctrl
        // alone. Five points are logged by the time the run stops, and the label, without the
        // starting point, reads 4.
        return asked < 3 ? 3 : (asked == 6 ? 2 : 0);
    });
    mdlDevelopTools::RunPointInputTest();
    EXPECT_EQ(log->size(), 5u);
    EXPECT_EQ(frmTimesView::Instance().lblTimes->text(), QStringLiteral("点数:4"));
}

} // namespace
