// The environment settings dialog driven offscreen as a user drives it: refused input with
// its messages and nothing written, OK writing the exact positions of the drawing settings
// area and the view's colours, system mode round-tripping system.ini through command 87, and
// Cancel and the close box writing nothing.
#include "harness/CommandHarness.h"

#include "settings/clsCmdEnvSet.h"
#include "settings/frmCmdEnvSet.h"

#include "document/DocumentControl.h"
#include "document/DrawingSettingsArea.h"
#include "document/ProgramFolder.h"
#include "document/VelmoraDocumentControl.h"
#include "document/mdlCommonSettings.h"

#include "framework/frmCADView.h"

#include "automation/CVelmoraCtrl.h"

#include "platform/forms/qt/Form.h"
#include "platform/forms/qt/UpDown.h"
#include "platform/text/Cp932.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QCoreApplication>
#include <QLineEdit>
#include <QRadioButton>

#include <gtest/gtest.h>

#include <string_view>

#include <atomic>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <unistd.h>

namespace {

using forms::FormDriver;

// The tests expect this text directly before the range text below: an empty box fails both the
// presence check and the range check, so one mistake gives two message boxes.
const std::u16string kAreaEmpty = u"面積の丸め小数桁が入力されていません";
// The space at the end belongs to the message; the scripted answers are matched against the whole
// text.
const std::u16string kAreaRange = u"面積の丸め小数桁を入力してください 範囲は2桁～4桁です。 ";

// Gives each test its own program folder, command harness and legend flag. A test first writes the
// stored settings, queues a form script and the answers to the expected message boxes, then opens
// the dialog. The script runs while the dialog is up, and the stored bytes are compared
// afterwards.
class EnvSetDialogTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Counter and process id together keep the folder name distinct, both between tests of one
        // run and between test processes running side by side.
        static std::atomic<int> counter{0};
        m_folder =
            std::filesystem::temp_directory_path() /
            ("tolvane-envset-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
        // A run that ended early may have left a folder of the same name, and its system.ini would
        // change what the dialog finds.
        std::filesystem::remove_all(m_folder);
        std::filesystem::create_directories(m_folder);
        SetProgramFolder(m_folder);
        mdlCommon::SetMainWindowSettingsSink({});
        // The sink is held statically by the form and captures this fixture, so TearDown has to
        // clear it before the fixture goes away.
        frmCmdEnvSet::SetLegendMenuSink([this](bool enabled) { m_legend = enabled ? 1 : 0; });
        // Key 5 is left out on purpose: the list ends at the first gap, so LATE must not appear
        // and the pattern boxes hold five names. DOTS is in capitals to meet the lower-case name
        // in the drawing fixture.
        WriteFile("HATCH.INI", "[" + cp932::FromWide(u"ハッチングパターン名") +
                                   "]\r\n0=ANSI31\r\n1=" + cp932::FromWide(u"横線") +
                                   "\r\n2=NET\r\n3=DOTS\r\n4=ANSI37\r\n6=LATE\r\n");
    }
    void TearDown() override {
        frmCmdEnvSet::SetLegendMenuSink({});
        SetProgramFolder({});
        // With an error code the removal does not throw, so a folder that cannot be deleted does
        // not fail the test.
        std::error_code ec;
        std::filesystem::remove_all(m_folder, ec);
    }

    void WriteFile(const std::string& name, const std::string& bytes) {
        // Binary mode keeps the CR LF pairs and the CP932 bytes exactly as given, which the byte
        // comparison of system.ini relies on.
        std::ofstream out(m_folder / name, std::ios::binary);
        out << bytes;
    }
    std::string ReadFile(const std::string& name) {
        std::ifstream in(m_folder / name, std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }
    DocumentControl& Doc() { return m_harness.View().Document(); }
    // Returns a copy read afresh from the document, so a snapshot taken before the dialog opens is
    // not changed by what the dialog writes.
    UserAreaBytes Area() { return Doc().ReadDrawingArea(); }

    // A drawing area with a value at every bound position.
    void WriteDrawingFixture() {
        UserAreaBytes area;
        // Seventeen 16-bit values at the even positions 0 to 32, position being twice the entry
        // number. 3 suits all of them, also the digit counts at 26 to 32, which must lie between 2
        // and 4.
        for (std::int32_t p = 0; p <= 32; p += 2) {
            area.SetInt(p, 3);
        }
        // Entries 9 and 12 (positions 18 and 24) have no control. Their different value 5 shows
        // whether OK carries them through or overwrites them.
        area.SetInt(18, 5);
        area.SetInt(24, 5);
        area.SetDouble(34, 100.0);
        area.SetStr(50, u"現場名");
        area.SetDouble(138, 45.0);
        area.SetStr(146, u"粗い");
        area.SetStr(154, u"NET");
        // This text lies directly behind the pattern name at 154, so a name written too long would
        // damage it.
        area.SetStr(164, u"備考");
        area.SetInt(252, 1);
        area.SetStr(256, u"細かい");
        // "dots" differs from the pattern file's DOTS by case alone, and UNKNOWN at 468 is not in
        // the file at all. The first is shown in the file's spelling, the second as the default
        // 横線.
        area.SetStr(436, u"dots");
        area.SetStr(468, u"UNKNOWN");
        area.SetInt(596, 2);
        // The zeros at 610, 680 and 702 stand for values not set, and the dialog puts its defaults
        // in their place: height 80, the check mark with code 9 and cursor size 12.
        area.SetInt(610, 0);
        area.SetInt(680, 0);
        area.SetInt(700, 5);
        area.SetInt(702, 0);
        Doc().WriteDrawingArea(area);
    }

    // Opens the dialog in drawing mode and runs the script on it.
    void OpenDrawingMode(forms::ScriptedModalSeam::FormScript script) {
        // The script has to be queued before Open, which shows the dialog modally and comes back
        // after the script has run. Each script therefore ends by closing the dialog itself.
        m_harness.Dialogs().AnswerForm("frmCmdEnvSet", std::move(script));
        frmCmdEnvSet::Open(false);
    }

    static forms::UpDown* Spin(FormDriver& d, const char* name) {
        // The name must be that of an existing spin control: findChild returns null for an unknown
        // one, and the tests use the result at once.
        return d.GetForm().findChild<forms::UpDown*>(QString::fromLatin1(name));
    }

    takeofftest::CommandHarness m_harness;
    std::filesystem::path m_folder;
    // -1 means the sink was not called, 0 and 1 are the value it was given. Tests in which nothing
    // may be written expect -1 to remain.
    int m_legend = -1;
};

// Two boxes are wrong at once. The empty area box gives its pair of messages and the 7 in the
// length box, outside 2 to 4, gives the range message alone: three boxes, area before length.
TEST_F(EnvSetDialogTest, AnEmptyDigitBoxGivesBothMessagesAndWritesNothing) {
    WriteDrawingFixture();
    const UserAreaBytes before = Area();
    auto& dialogs = m_harness.Dialogs();
    dialogs.AnswerForm("frmCmdEnvSet", [&](FormDriver& d) {
        d.SetText("cmbAreaBeam", u"");
        d.SetText("cmbLengthBeam", u"7");
        d.Click("cmdOK");
        EXPECT_TRUE(d.IsShown()); // the dialog stays open with what the user typed
        EXPECT_EQ(d.Text("cmbAreaBeam"), u"");
        d.Click("cmdCancel");
    });
    // Queued ahead of Open because the boxes come up inside the script, during its click on OK.
    dialogs.AnswerMsgBox(forms::vbOK, kAreaEmpty);
    dialogs.AnswerMsgBox(forms::vbOK, kAreaRange);
    dialogs.AnswerMsgBox(forms::vbOK, u"周長の丸め小数桁を入力してください 範囲は2桁～4桁です。 ");
    frmCmdEnvSet::Open(false);
    ASSERT_EQ(dialogs.Messages().size(), 3u);
    for (const auto& message : dialogs.Messages()) {
        EXPECT_EQ(message.m_Title, u"check");
        EXPECT_EQ(message.m_Style, forms::vbOKOnly);
    }
    EXPECT_EQ(Area().Bytes(), before.Bytes());
    EXPECT_EQ(m_legend, -1);
}

// Lists that keep an entry's position, and the cursor size box: what they cannot hold is
// refused with a message, never dropped or cut as typed.
TEST_F(EnvSetDialogTest, TextsTheListsAndTheCursorBoxCannotHoldAreRefused) {
    WriteDrawingFixture();
    const UserAreaBytes before = Area();
    struct Case {
        const char* Box;
        std::u16string Typed;
        std::u16string Message;
    };
    // Each row spoils one box and expects exactly one message, so the checks on a box must not
    // pile up. For the cursor size, "12\t" is no number, "12.5" is no whole number and "1000" is
    // beyond 999, and each gets its own text. The frame name with a tab is reported for the
    // character, not also as missing from the list.
    const Case cases[] = {
        {"cmbRoomLineType", u"二点鎖線もどき", u"線種は一覧から選択して下さい"},
        {"cmbCalcTextFrame", u"丸", u"枠は一覧から選択して下さい"},
        // A density word the hatch does not know draws it several times coarser.
        {"cmbHatchCoarseness", u"中", u"粗さは一覧から選択して下さい"},
        // Stored, it would show as the default while the drawing kept it.
        {"cmbSyncHatch(2)", u"-2400", u"ハッチングパターンは一覧から選択して下さい"},
        // The area pattern too: a name the pattern file lacks draws no area figure.
        {"cmbAreaHatch", u"2400", u"ハッチングパターンは一覧から選択して下さい"},
        {"cmbCalcTextFrame", u"四角\t", u"枠に使用できない文字「U+0009」が含まれています。"},
        {"txtCursorSize", u"1000", u"カーソルサイズには1～999の数値を入力して下さい"},
        {"txtCursorSize", u"12\t", u"カーソルサイズには数値を入力して下さい"},
        // A whole setting takes no fraction: stored it would be another size than typed.
        {"txtCursorSize", u"12.5", u"カーソルサイズには整数を入力して下さい"},
        {"txtRoomNameTextHeight", u"2.4", u"部屋名の高さには1～10000の整数を入力して下さい"},
        {"txtLocationMarkSize", u"300.5", u"位置記号の大きさには1～10000の整数を入力して下さい"},
        {"txtHWidth", u"0.5", u"ハッチング枠太さには整数を入力して下さい"},
        {"txtRailLineWidth", u"1.5", u"線太さには整数を入力して下さい"},
        {"cmbAreaBeam", u"3\t", kAreaRange},
    };
    auto& dialogs = m_harness.Dialogs();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Box);
        dialogs.AnswerForm("frmCmdEnvSet", [&](FormDriver& d) {
            if (std::string_view(c.Box) == "cmbHatchCoarseness") {
                d.SetChecked("optSummaryType(0)", true); // the scheme that enables it
            }
            d.SetText(c.Box, c.Typed);
            EXPECT_EQ(d.Text(c.Box), c.Typed); // the box holds all of it
            d.Click("cmdOK");
            EXPECT_TRUE(d.IsShown());
            d.Click("cmdCancel");
        });
        dialogs.AnswerMsgBox(forms::vbOK, c.Message);
        frmCmdEnvSet::Open(false);
        // An expected message that did not come up would still be pending here, so this proves
        // that the refusal was really shown.
        EXPECT_EQ(dialogs.PendingAnswers(), 0u);
        EXPECT_TRUE(dialogs.Failures().empty());
        // Compared in every round with the one snapshot from the start, so a row that stored
        // something is caught in its own trace.
        EXPECT_EQ(Area().Bytes(), before.Bytes());
    }
}

TEST_F(EnvSetDialogTest, SetDataShowsStoredValuesWithTheDialogsDefaults) {
    WriteDrawingFixture();
    OpenDrawingMode([&](FormDriver& d) {
        EXPECT_EQ(d.Text("cmbAreaBeam"), u"3");
        EXPECT_EQ(d.Text("txtAngle"), u"45");
        EXPECT_EQ(d.Text("cmbHatchCoarseness"), u"粗い");
        EXPECT_EQ(d.Text("cmbAreaHatch"), u"NET");
        EXPECT_EQ(d.Text("cmbHFloorHatch"), u"細かい");
        EXPECT_EQ(d.Text("cmbHCeilingHatch"), u"普通");             // empty shows 普通
        EXPECT_EQ(d.Text("cmbRoomNameTextFont"), u"ＭＳ ゴシック"); // empty font
        // Position 610 holds 0, which is no usable height, so the box offers 80. The cursor size
        // at 702 likewise turns from 0 into 12.
        EXPECT_EQ(d.Text("txtRoomNameTextHeight"), u"80");
        EXPECT_EQ(d.Text("txtCalcTextHeight"), u"30");
        EXPECT_EQ(d.Text("txtFitsTextHeight"), u"30");
        EXPECT_EQ(d.Text("txtLocationMarkSize"), u"300");
        EXPECT_EQ(d.Text("txtCursorSize"), u"12");
        EXPECT_EQ(d.Text("cmbLocationMark"), u"レ");
        EXPECT_EQ(d.Text("cmbSyncHatch(0)"), u"DOTS"); // the pattern file's spelling
        EXPECT_EQ(d.Text("cmbSyncHatch(1)"), u"横線"); // not in the pattern file
        auto* roomColour = qobject_cast<QComboBox*>(d.Find("imcmbRoomColor"));
        // The list holds the colours 0 to 31 in order, so the stored number is also the index: 3
        // selects the fourth entry.
        EXPECT_EQ(roomColour->count(), 32);
        EXPECT_EQ(roomColour->currentIndex(), 3);
        // The lists of the pattern file stop at its first empty key.
        EXPECT_EQ(qobject_cast<QComboBox*>(d.Find("cmbAreaHatch"))->count(), 5);
        // Sixteen line types, 0 to 15, again with the stored number as the index.
        EXPECT_EQ(qobject_cast<QComboBox*>(d.Find("cmbRoomLineType"))->count(), 16);
        // Scheme 1: the by-category rows are editable, the by-unit ones not.
        EXPECT_TRUE(qobject_cast<QRadioButton*>(d.Find("optSummaryType(1)"))->isChecked());
        EXPECT_TRUE(d.Find("txtHWallLineWidth")->isEnabled());
        EXPECT_FALSE(d.Find("imcmbLengthColor")->isEnabled());
        EXPECT_FALSE(d.Find("txtRoomLineWidth")->isEnabled());
        EXPECT_TRUE(d.Find("cmbSyncHatch(0)")->isEnabled());
        // Changing the scheme switches the rows at once, without OK. The composite patterns and
        // the location mark's colour belong to neither group and stay enabled in both schemes.
        d.SetChecked("optSummaryType(0)", true);
        EXPECT_FALSE(d.Find("txtHWallLineWidth")->isEnabled());
        EXPECT_FALSE(d.Find("imcmbFloorColor")->isEnabled());
        EXPECT_TRUE(d.Find("txtLengthLineWidth")->isEnabled());
        EXPECT_TRUE(d.Find("cmbSyncHatch(0)")->isEnabled());
        EXPECT_TRUE(d.Find("imcmbLocationMarkColor")->isEnabled());
        d.Click("cmdCancel");
    });
}

// Walks through two refusals and one accepted OK in a single opening, then checks the stored
// positions, the neighbours that have no control, and the view. The edits are deliberately mixed:
// picked, typed, spun, valid and invalid.
TEST_F(EnvSetDialogTest, OkWritesTheExactPositionsAndTheViewsSettings) {
    WriteDrawingFixture();
    const UserAreaBytes before = Area();
    OpenDrawingMode([&](FormDriver& d) {
        d.SelectIndex("imcmbBackColor", 9);
        d.SelectIndex("imcmbSelectColor", 12);
        d.SelectIndex("cmbRoomLineType", 2);
        Spin(d, "udRoom")->ClickUp(); // 3 -> 4
        Spin(d, "udRoom")->ClickUp(); // -> 5
        // Takes the length line width from 3 to 2, so that the 7 typed below has a spun value to
        // win against.
        Spin(d, "udLengthLineTxt")->ClickDown();
        d.SetChecked("optSummaryType(0)", true);
        d.SetText("txtLengthLineWidth", u"7"); // typed after the spin: the typed text counts
        d.SetText("cmbAreaBeam", u"4");        // typed, not picked
        // The digit lists begin at 2, so index 0 stores 2 at position 32, not 0.
        d.SelectIndex("cmbLengthCalBeam", 0);
        d.SetText("txtAngle", u"30.5");
        d.SetText("cmbHatchCoarseness", u"細かい");
        d.SetText("cmbAreaHatch", u"ANSI31");
        d.SetText("txtCursorSize", u"1");
        d.SetText("txtHWidth", u"3");
        d.SetText("cmbHFloorHatch", u"粗い");
        // This row is disabled under scheme 0 chosen above, yet its text is still stored. A word
        // in a category width raises no message and becomes 0 at position 282.
        d.SetText("txtHWallLineWidth", u"word");
        d.SetText("txtCalcTextHeight", u"x");
        d.SetText("txtRoomNameTextHeight", u"99999");
        d.SetText("txtRailLineWidth", u"6");
        d.SetText("cmbSyncHatch(2)", u"NET");
        // The stored mark code is the index plus one: index 3 gives 4 at position 680.
        d.SelectIndex("cmbLocationMark", 3);
        d.SetChecked("chkCalc", true);
        // Sizes that are no size and font names the fields cannot hold are refused, every
        // one with its message, and nothing is stored until they are put right.
        d.SetText("cmbRoomNameTextFont", u"フォント\U0001F600");
        // 33 characters of two bytes each in CP932 make 66 bytes, more than the font field takes.
        // The emoji in the other font box fails differently, as it has no CP932 code at all.
        d.SetText("cmbCalcTextFont", std::u16string(33, u'明'));
        d.SetText("txtFitsTextHeight", u"0");
        // The messages follow the dialog's own order, not the order of typing: the three heights
        // first, then the fonts. The calculation height was typed before the room name height but
        // is reported after it.
        for (const char16_t* message :
             {u"部屋名の高さには1～10000の整数を入力して下さい",
              u"計算式の高さには1～10000の整数を入力して下さい",
              u"建具記号の高さには1～10000の整数を入力して下さい",
              u"フォント名に使用できない文字「\U0001F600」が含まれています。",
              u"フォント名が既定の文字数を超えています"}) {
            m_harness.Dialogs().AnswerMsgBox(forms::vbOK, message);
        }
        d.Click("cmdOK");
        EXPECT_TRUE(d.IsShown());
        // The valid edits are held back too: one refused box keeps the whole dialog from being
        // stored.
        EXPECT_EQ(Area().Bytes(), before.Bytes());
        d.SetText("txtCalcTextHeight", u"45");
        d.SetText("txtRoomNameTextHeight", u"120");
        // A second refusal with one bad box left: a negative height is out of range and its sign
        // is not dropped.
        d.SetText("txtFitsTextHeight", u"-30");
        d.SetText("cmbRoomNameTextFont", u"ＭＳ 明朝");
        d.SetText("cmbCalcTextFont", u"ＭＳ ゴシック");
        m_harness.Dialogs().AnswerMsgBox(forms::vbOK,
                                         u"建具記号の高さには1～10000の整数を入力して下さい");
        d.Click("cmdOK");
        EXPECT_TRUE(d.IsShown());
        d.SetText("txtFitsTextHeight", u"30");
        // Taken after both refusals, so the comparison below shows that the accepted OK brought up
        // no further message.
        const std::size_t refused = m_harness.Dialogs().Messages().size();
        d.Click("cmdOK");
        EXPECT_FALSE(d.IsShown());
        EXPECT_EQ(m_harness.Dialogs().Messages().size(), refused);
    });
    const UserAreaBytes a = Area();
    EXPECT_EQ(a.GetInt(6), 9);
    EXPECT_EQ(a.GetInt(12), 12);
    EXPECT_EQ(a.GetInt(14), 2);
    // Two clicks up from the stored 3.
    EXPECT_EQ(a.GetInt(20), 5);
    EXPECT_EQ(a.GetInt(22), 7);
    EXPECT_EQ(a.GetInt(26), 4);
    EXPECT_EQ(a.GetInt(28), 3);
    EXPECT_EQ(a.GetInt(32), 2);
    EXPECT_EQ(a.GetInt(18), 5); // no control: carried unchanged
    EXPECT_EQ(a.GetInt(24), 5);
    EXPECT_EQ(a.GetDouble(138), 30.5);
    EXPECT_EQ(a.GetStr(146), u"細かい");
    EXPECT_EQ(a.GetStr(154), u"ANSI31");
    EXPECT_EQ(a.GetStr(164), u"備考");
    EXPECT_EQ(a.GetInt(252), 0);
    EXPECT_EQ(a.GetStr(256), u"粗い");
    EXPECT_EQ(a.GetInt(282), 0); // a word in a category width
    EXPECT_EQ(a.GetInt(316), 1);
    EXPECT_EQ(a.GetInt(318), 45);
    EXPECT_EQ(a.GetStr(320), u"ＭＳ ゴシック");
    EXPECT_EQ(a.GetStr(500), u"NET");
    EXPECT_EQ(a.GetStr(468), u"横線"); // shown as 横線, stored as shown
    EXPECT_EQ(a.GetInt(596), 3);
    EXPECT_EQ(a.GetInt(602), 6);
    EXPECT_EQ(a.GetInt(610), 120);
    EXPECT_EQ(a.GetStr(612), u"ＭＳ 明朝");
    EXPECT_EQ(a.GetInt(680), 4);
    EXPECT_EQ(a.GetInt(686), 30);
    // The fixture stores nothing here. The dialog showed its default 300, and OK stores what is
    // shown.
    EXPECT_EQ(a.GetInt(688), 300);
    EXPECT_EQ(a.GetInt(700), 0); // 5 showed unchecked
    EXPECT_EQ(a.GetInt(702), 1);
    EXPECT_EQ(a.GetDouble(34), 100.0);
    EXPECT_EQ(a.GetStr(50), u"現場名");

    CVelmoraCtrl& view = m_harness.Control();
    EXPECT_EQ(view.GetBackColor(), 9);
    // The drawing area takes the background colour, so one choice in the dialog sets both values
    // of the view.
    EXPECT_EQ(view.GetDrawAreaColor(), 9);
    EXPECT_EQ(view.GetSelectColor(), 12);
    EXPECT_EQ(view.GetSelectAreaSize(), 1);
    // The sink receives the scheme: 0 for the by-unit scheme chosen here, 1 when scheme 1 is kept.
    EXPECT_EQ(m_legend, 0);
    // The current hatch: the stored pattern and angle, scale 1:100 times "細かい".
    QString file;
    QString pattern;
    double angle = 0.0;
    double scale = 0.0;
    view.GetHatchInfo(file, pattern, angle, scale);
    EXPECT_EQ(pattern, QStringLiteral("ANSI31"));
    EXPECT_DOUBLE_EQ(angle, 30.5);
    // The drawing scale 100 from position 34, times 0.1 for the density "細かい", gives 10.
    EXPECT_DOUBLE_EQ(scale, 10.0);
    // Only the end of the path is checked because the folder in front of it differs from run to
    // run.
    EXPECT_TRUE(file.endsWith(QStringLiteral("HATCH.INI")));
}

// OK without an edit is still not without effect: stored values that the dialog could not show as
// they were are replaced by what it showed, such as 0 by 12 at position 702 and "dots" by "DOTS"
// at 436.
TEST_F(EnvSetDialogTest, OkWithoutChangesKeepsWhatTheDialogShows) {
    WriteDrawingFixture();
    OpenDrawingMode([&](FormDriver& d) { d.Click("cmdOK"); });
    const UserAreaBytes a = Area();
    for (std::int32_t p = 0; p <= 32; p += 2) {
        EXPECT_EQ(a.GetInt(p), p == 18 || p == 24 ? 5 : 3) << p;
    }
    EXPECT_EQ(a.GetInt(702), 12);
    EXPECT_EQ(a.GetInt(680), 9);
    EXPECT_EQ(a.GetInt(252), 1);
    EXPECT_EQ(a.GetStr(256), u"細かい");
    EXPECT_EQ(a.GetStr(436), u"DOTS");
    EXPECT_EQ(m_legend, 1);
    EXPECT_EQ(m_harness.Control().GetSelectAreaSize(), 12);
}

TEST_F(EnvSetDialogTest, TheAreaPatternTakesAListedNameOrTheStoredOne) {
    WriteDrawingFixture();
    // A listed name in another spelling of case is taken.
    OpenDrawingMode([&](FormDriver& d) {
        d.SetText("cmbAreaHatch", u"dots");
        d.Click("cmdOK");
        EXPECT_FALSE(d.IsShown());
    });
    // The area pattern keeps the typed spelling, unlike the composite patterns, which are stored
    // in the spelling of the pattern file.
    EXPECT_EQ(Area().GetStr(154), u"dots");
    // Without a pattern file the list is empty and shows the stored name, which OK keeps.
    std::filesystem::remove(m_folder / "HATCH.INI");
    // The pattern file is read again at each opening, so removing it between the two openings is
    // enough to empty the list.
    OpenDrawingMode([&](FormDriver& d) {
        EXPECT_EQ(d.Text("cmbAreaHatch"), u"dots");
        d.Click("cmdOK");
        EXPECT_FALSE(d.IsShown());
    });
    EXPECT_EQ(Area().GetStr(154), u"dots");
    EXPECT_TRUE(m_harness.Dialogs().Failures().empty());
}

TEST_F(EnvSetDialogTest, CancelAndTheCloseBoxWriteNothing) {
    WriteDrawingFixture();
    const UserAreaBytes before = Area();
    OpenDrawingMode([&](FormDriver& d) {
        d.SelectIndex("imcmbBackColor", 1);
        d.Click("cmdCancel");
    });
    OpenDrawingMode([&](FormDriver& d) {
        d.SelectIndex("imcmbBackColor", 1);
        d.GetForm().close(); // the close box: hidden, not unloaded
        EXPECT_TRUE(d.GetForm().IsLoaded());
    });
    // One comparison covers both ways out, since neither opening may have changed the area.
    EXPECT_EQ(Area().Bytes(), before.Bytes());
    EXPECT_EQ(m_legend, -1);
}

TEST_F(EnvSetDialogTest, SystemModeRoundTripsSystemIniAndLeavesTheDrawingAlone) {
    // Keys 13 to 16 are the four digit counts, bound to positions 26 to 32, and key 68 is the room
    // name height. The [AutoSave] section is there to show that saving leaves foreign sections
    // alone.
    WriteFile("system.ini", "[AutoSave]\r\nSAVE=1\r\n[system]\r\n13=2\r\n14=3\r\n15=4\r\n16=2\r\n"
                            "20=1\r\n61=2\r\n68=90\r\n");
    // The open drawing gets values of its own, so that a system mode that wrote to the document by
    // mistake would show up in the comparison.
    WriteDrawingFixture();
    const UserAreaBytes drawing = Area();
    auto& dialogs = m_harness.Dialogs();
    dialogs.AnswerForm("frmCmdEnvSet", [&](FormDriver& d) {
        EXPECT_EQ(m_harness.Prompt(), u"図面の基本情報を設定します");
        EXPECT_EQ(d.Text("cmbAreaCalBeam"), u"3");
        EXPECT_EQ(d.Text("txtRoomNameTextHeight"), u"90");
        d.SetText("cmbHFloorHatch", u"細かい");
        d.SetText("cmbAreaBeam", u"3");
        d.SelectIndex("imcmbRubberColor", 14);
        d.SetText("txtAngle", u"15");
        d.Click("cmdOK");
    });
    // Started as a command instead of through Open: this is what brings up system mode and the
    // prompt checked in the script. Depth 0 afterwards means that the command ended with its
    // dialog.
    m_harness.Start(87);
    EXPECT_EQ(m_harness.Depth(), 0);
    EXPECT_EQ(Area().Bytes(), drawing.Bytes());
    EXPECT_EQ(m_legend, 1);

    UserAreaBytes saved;
    // Read back through the program's own loader, so the test holds the saved values to what a
    // later load will see and not to the layout of the text.
    ASSERT_TRUE(mdlCommon::LoadDrawingDefaultsInto(saved, m_folder / "system.ini", u"IPAGothic"));
    EXPECT_EQ(saved.GetInt(26), 3);
    EXPECT_EQ(saved.GetInt(8), 14);
    EXPECT_EQ(saved.GetDouble(138), 15.0);
    EXPECT_EQ(saved.GetStr(256), u"細かい");
    // Not touched in the dialog: the 90 from the file must survive the save.
    EXPECT_EQ(saved.GetInt(610), 90);
    EXPECT_NE(ReadFile("system.ini").find("[AutoSave]\r\nSAVE=1\r\n"), std::string::npos);

    // Opened again, the dialog shows what was saved, the floor density included.
    dialogs.AnswerForm("frmCmdEnvSet", [&](FormDriver& d) {
        EXPECT_EQ(d.Text("cmbHFloorHatch"), u"細かい");
        EXPECT_EQ(d.Text("cmbAreaBeam"), u"3");
        d.Click("cmdCancel");
    });
    m_harness.Start(87);
}

TEST_F(EnvSetDialogTest, SystemModeCancelAndCloseLeaveSystemIniAsItWas) {
    const std::string ini = "[system]\r\n13=2\r\n14=2\r\n15=2\r\n16=2\r\n61=2\r\n";
    WriteFile("system.ini", ini);
    auto& dialogs = m_harness.Dialogs();
    dialogs.AnswerForm("frmCmdEnvSet", [&](FormDriver& d) {
        d.SelectIndex("imcmbRubberColor", 3);
        d.Click("cmdCancel");
    });
    m_harness.Start(87);
    dialogs.AnswerForm("frmCmdEnvSet", [&](FormDriver& d) {
        d.SetText("cmbAreaBeam", u"4");
        d.GetForm().close();
    });
    m_harness.Start(87);
    // Compared byte for byte, as merely reading the settings for the dialog must not rewrite or
    // reorder the file either.
    EXPECT_EQ(ReadFile("system.ini"), ini);
}

TEST_F(EnvSetDialogTest, SystemModeWithoutSystemIniCreatesItOnOk) {
    auto& dialogs = m_harness.Dialogs();
    // The missing file is reported, but the dialog still opens and can create the file.
    dialogs.AnswerMsgBox(forms::vbOK, u"図面情報を保存している[system.ini]が見付かりません。"
                                      u"図面情報の取得に失敗しました。");
    dialogs.AnswerForm("frmCmdEnvSet", [&](FormDriver& d) {
        // The digit counts have no default: they show 0, which is outside 2 to 4. All four must be
        // filled in before OK can pass, which the loop below does.
        EXPECT_EQ(d.Text("cmbAreaBeam"), u"0");
        EXPECT_EQ(d.Text("cmbHFloorHatch"), u"普通");
        for (const char* box :
             {"cmbAreaBeam", "cmbAreaCalBeam", "cmbLengthBeam", "cmbLengthCalBeam"}) {
            d.SetText(box, u"2");
        }
        d.Click("cmdOK");
    });
    m_harness.Start(87);
    UserAreaBytes saved;
    ASSERT_TRUE(mdlCommon::LoadDrawingDefaultsInto(saved, m_folder / "system.ini", u"IPAGothic"));
    EXPECT_EQ(saved.GetInt(32), 2);
    // Not typed in the script: the default that the dialog showed for the missing value is saved
    // with the rest.
    EXPECT_EQ(saved.GetInt(610), 80);
    EXPECT_EQ(saved.GetStr(256), u"普通");
}

TEST_F(EnvSetDialogTest, SystemModeKeepsTheDialogOpenWhenSystemIniCannotBeWritten) {
    // The file is complete and its digit counts are in range, so the dialog opens without a
    // message and OK gets past the checks as far as the save.
    WriteFile("system.ini", "[system]\r\n13=2\r\n14=2\r\n15=2\r\n16=2\r\n61=2\r\n");
    auto& dialogs = m_harness.Dialogs();
    dialogs.AnswerForm("frmCmdEnvSet", [&](FormDriver& d) {
        // system.ini becomes a folder: the save cannot replace it.
        std::filesystem::remove(m_folder / "system.ini");
        // The inner folder x makes system.ini a folder that is not empty, which a file cannot be
        // renamed over.
        std::filesystem::create_directories(m_folder / "system.ini" / "x");
        d.Click("cmdOK");
        EXPECT_TRUE(d.IsShown());
        d.Click("cmdCancel");
    });
    dialogs.AnswerMsgBox(forms::vbOK, u"図面情報を保存している[system.ini]に書き込めません。"
                                      u"図面情報の保存に失敗しました。");
    m_harness.Start(87);
    // Exactly the one message about the failed save, with no complaint about the input before it.
    EXPECT_EQ(dialogs.Messages().size(), 1u);
}

TEST_F(EnvSetDialogTest, EventsFinishTheCommandOnTextAndCancelOnly) {
    clsCmdEnvSet command;
    frmCADView* form = &m_harness.View();
    std::u16string str;
    double value = 0.0;
    double x = 0.0;
    double y = 0.0;
    std::int16_t button = 0;
    // Ids 3 and 5 end the command, 1 and 4 leave it running. The class is called directly here,
    // without the harness starting it.
    const std::pair<std::int16_t, bool> cases[] = {{1, false}, {3, true}, {4, false}, {5, true}};
    for (const auto& [id, finished] : cases) {
        std::int16_t evtId = id;
        EXPECT_EQ(command.Eventaction(form, evtId, str, value, button, x, y), finished) << id;
    }
}

// Writes the dialog in both schemes as PNG files into $VT_SCREENSHOT_DIR (when set), for a
// look by eye.
TEST_F(EnvSetDialogTest, Screenshots) {
    const char* dir = std::getenv("VT_SCREENSHOT_DIR");
    if (dir == nullptr) {
        GTEST_SKIP() << "VT_SCREENSHOT_DIR not set";
    }
    WriteDrawingFixture();
    OpenDrawingMode([&](FormDriver& d) {
        // Lets Qt handle the events still waiting, such as layout and painting, before the picture
        // is taken.
        QCoreApplication::processEvents();
        d.GetForm().grab().save(QString::fromLocal8Bit(dir) +
                                QStringLiteral("/envset-category.png"));
        d.SetChecked("optSummaryType(0)", true);
        d.GetForm().grab().save(QString::fromLocal8Bit(dir) + QStringLiteral("/envset-unit.png"));
        d.Click("cmdCancel");
    });
}

} // namespace
