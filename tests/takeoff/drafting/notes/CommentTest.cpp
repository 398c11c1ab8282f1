// Comments through the harness: the dialog's checks, placement with and without a leader,
// the settings kept in system.ini (a text of several lines included), edit and delete.
#include "NotesFixture.h"

#include "drafting/CommentSettings.h"
#include "drafting/clsCmdStringPut.h"
#include "drafting/frmString.h"

#include "document/DocumentControl.h"

#include "framework/VelmoraAccess.h"
#include "framework/mdlGeneral.h"

#include "automation/CVelmoraCtrl.h"
#include "automation/DrawElement.h"

#include "platform/forms/MsgBoxStyle.h"
#include "platform/forms/qt/ScriptedModalSeam.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTextCursor>

#include <cmath>
#include <optional>

namespace {

using forms::FormDriver;
using notestest::NotesTest;

constexpr char16_t kTwoLines[] = u"一行目\r\n二行目";

class CommentTest : public NotesTest {
protected:
    // Answers the next comment dialog: the text, the colour entry and the leader box, then OK.
    void AnswerPlacement(const std::u16string& text, int colorIndex, bool leader) {
        H().Dialogs().AnswerForm("frmString", [=](FormDriver& d) {
            d.SetText("txtStr", text);
            d.SelectIndex("imcColor", colorIndex);
            d.SetChecked("chkDrawLine", leader);
            d.Click("cmdRet(0)");
        });
    }
    void AnswerCancel() {
        H().Dialogs().AnswerForm("frmString", [](FormDriver& d) { d.Click("cmdRet(1)"); });
    }
    std::vector<draftingtest::Element> OnString(std::int32_t type = 0) {
        return Live(type, u"String");
    }
};

TEST_F(CommentTest, ALeaderedTwoLineCommentIsPlacedEditedAndDeletedAndSystemIniKeepsEveryKey) {
    AnswerPlacement(u"一行目\n二行目", 3, true);
    H().Start(111);
    EXPECT_EQ(H().Prompt(), u"引出線の座標を指定してください。Enterで配置を確定します");
    H().Click(1000, 1000);
    H().Click(3000, 1000);
    // The next dialog shows what was just used; it is cancelled, which ends the command.
    std::u16string shownAgain;
    bool leaderAgain = false;
    H().Dialogs().AnswerForm("frmString", [&](FormDriver& d) {
        shownAgain = d.Text("txtStr");
        leaderAgain = static_cast<frmString&>(d.GetForm()).chkDrawLine->isChecked();
        d.Click("cmdRet(1)");
    });
    H().Enter();
    EXPECT_EQ(H().Depth(), 0);
    EXPECT_EQ(shownAgain, u"一行目\n二行目");
    EXPECT_TRUE(leaderAgain);

    // The text at the last point, one leader line, the arrowhead on the first point.
    const auto strings = OnString(11);
    ASSERT_EQ(strings.size(), 1u);
    EXPECT_EQ(strings[0].Text, kTwoLines);
    EXPECT_DOUBLE_EQ(strings[0].Data[0], 3000);
    EXPECT_DOUBLE_EQ(strings[0].Data[1], 1000);
    const auto lines = OnString(2);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].Data, (std::vector<double>{1000, 1000, 3000, 1000}));
    EXPECT_EQ(lines[0].Color, 3);
    const auto paints = OnString(17);
    ASSERT_EQ(paints.size(), 1u);
    double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    ASSERT_TRUE(Doc().GetArea(paints[0].Number, x1, y1, x2, y2));
    // Sides 25 degrees either side of the leader, 2 mm on paper (200 at 1:100).
    const double pi = std::acos(-1.0);
    EXPECT_NEAR(x1, 1000, 1e-6);
    EXPECT_NEAR(x2, 1000 + 200 * std::cos(25 * pi / 180), 1e-6);
    EXPECT_NEAR(y1, 1000 - 200 * std::sin(25 * pi / 180), 1e-6);
    EXPECT_NEAR(y2, 1000 + 200 * std::sin(25 * pi / 180), 1e-6);
    std::int32_t paint = 0;
    H().Control().GetDrawElement(paints[0].Number)->GetPaintColor(paint);
    EXPECT_EQ(paint, H().Control().GetColorPallet(3));

    // system.ini: the other sections intact, every key of the comment settings readable, the
    // text of two lines back as it was, also in the next run's dialog.
    EXPECT_EQ(Ini(u"system", u"Scale"), u"100");
    EXPECT_EQ(Ini(u"AutoSave", u"SAVE"), u"1");
    EXPECT_EQ(Ini(u"AutoSave", u"Interval"), u"10");
    const CommentSettings kept = CommentSettings::Read(SystemIni());
    EXPECT_EQ(kept.Str, kTwoLines);
    EXPECT_EQ(kept.Color, 3);
    EXPECT_TRUE(kept.Line);
    for (const char16_t* key : {u"Height", u"Width", u"Color", u"Frame", u"Pos", u"Line"}) {
        EXPECT_FALSE(Ini(u"StrPut", key).empty()) << QString::fromStdU16String(key).toStdString();
    }
    H().Dialogs().AnswerForm("frmString", [&](FormDriver& d) {
        shownAgain = d.Text("txtStr");
        d.Click("cmdRet(1)");
    });
    H().Start(111);
    EXPECT_EQ(shownAgain, u"一行目\n二行目");

    // Edit: a new string with the new text and the old one's user data.
    UserAreaBytes memo;
    memo.SetStr(0, u"メモ1"); // an even size: the copy goes by 16-bit values
    WriteBytes(strings[0].Number, 200, memo);
    const std::vector<std::uint8_t> data = UserData(strings[0].Number);
    ASSERT_TRUE(Doc().GetArea(strings[0].Number, x1, y1, x2, y2));
    const double tx = (x1 + x2) / 2, ty = (y1 + y2) / 2;
    H().Dialogs().AnswerForm("frmString", [&](FormDriver& d) {
        shownAgain = d.Text("txtStr");
        d.SetText("txtStr", u"変更後");
        d.SetChecked("optMove(1)", true);
        d.Click("cmdRet(0)");
    });
    H().Start(112);
    H().Click(tx, ty);
    EXPECT_EQ(H().Depth(), 0);
    EXPECT_EQ(shownAgain, u"一行目\n二行目");
    const auto edited = OnString(11);
    ASSERT_EQ(edited.size(), 1u);
    EXPECT_NE(edited[0].Number, strings[0].Number);
    EXPECT_EQ(edited[0].Text, u"変更後");
    EXPECT_EQ(UserData(edited[0].Number).size(), data.size());
    EXPECT_EQ(UserData(edited[0].Number), data);

    // Delete: a pick on the text takes only the text; a window takes the leader and arrow.
    ASSERT_TRUE(Doc().GetArea(edited[0].Number, x1, y1, x2, y2));
    H().Start(113);
    H().Click((x1 + x2) / 2, (y1 + y2) / 2);
    EXPECT_EQ(OnString(11).size(), 0u);
    EXPECT_EQ(OnString().size(), 2u);
    H().Click(500, 500);
    H().Click(2000, 1500);
    EXPECT_EQ(OnString().size(), 0u);
    EXPECT_EQ(H().Depth(), 1);
    H().Esc();
    EXPECT_EQ(H().Depth(), 0);
}

TEST_F(CommentTest, LeaderInputRefusesEnterWithoutPointsAndRepeatsAndF8BacksOutCleanly) {
    AnswerPlacement(u"注", 0, true);
    H().Start(111);
    const std::size_t before = Live().size(); // the text that follows the cursor
    H().Enter();
    EXPECT_EQ(H().Depth(), 1) << "Enter before any leader point is not taken";
    EXPECT_EQ(Live().size(), before);
    H().Click(1000, 1000);
    H().Dialogs().AnswerMsgBox(forms::vbOK, u"既に指定した点は設定出来ません");
    H().Click(1000.0000001, 1000);
    H().Click(2000, 2000);
    H().FunctionKey(8);
    EXPECT_EQ(H().Depth(), 1);
    AnswerCancel();
    H().FunctionKey(8); // no point left: back to the dialog, which ends the command
    EXPECT_EQ(H().Depth(), 0);
    EXPECT_TRUE(Live().empty()) << "no stray text, line or arrowhead";
    EXPECT_TRUE(H().Dialogs().Failures().empty());
}

TEST_F(CommentTest, WithoutLeaderTheAnchorLandsOnTheClickAndEscLeavesNothing) {
    // On an empty drawing the text is made at the origin before it follows the cursor.
    double x = -1, y = -1;
    clsCmdStringPut::StartPoint(H().View(), x, y);
    EXPECT_EQ(x, 0.0);
    EXPECT_EQ(y, 0.0);
    // Otherwise three extent heights above the drawing.
    LineOn(u"Room", 100, 200, 1000, 700);
    clsCmdStringPut::StartPoint(H().View(), x, y);
    EXPECT_EQ(x, 0.0);
    EXPECT_EQ(y, 700.0 + 3 * 500.0);

    AnswerPlacement(u"配置", 0, false);
    H().Start(111);
    EXPECT_EQ(H().Prompt(), u"コメントを配置して下さい");
    AnswerCancel();
    H().Click(1234.5, 678.25);
    const auto placed = OnString(11);
    ASSERT_EQ(placed.size(), 1u);
    EXPECT_EQ(placed[0].Data, (std::vector<double>{1234.5, 678.25}));

    AnswerPlacement(u"消える", 0, false);
    H().Start(111);
    H().Esc();
    EXPECT_EQ(H().Depth(), 0);
    EXPECT_EQ(OnString(11).size(), 1u);
}

TEST_F(CommentTest, EditScalesAndMovesTheLastPointAndRenamesOnlyTheLabelsRoom) {
    // Three points, the first above the second: the text goes to the top-left anchor.
    const std::int32_t three = StringOn(u"String", {1000, 1000, 3000}, {2000, 1000, 1000}, u"三点");
    CVelmoraCtrl& c = H().Control();
    c.PushAttr();
    c.SetElmAttr(three);
    const std::int32_t height = c.GetTextHeight();
    const std::int32_t width = c.GetTextWidth();
    c.PopAttr();
    H().Dialogs().AnswerForm("frmString", [](FormDriver& d) {
        d.SetText("txtScale", u"2");
        d.Click("cmdRet(0)");
    });
    H().Start(112);
    H().Click(1050, 2050);
    EXPECT_EQ(H().Prompt(), u"コメントの移動先を指定して下さい");
    H().Click(4000, 500);
    EXPECT_EQ(H().Depth(), 0);
    const auto moved = OnString(11);
    ASSERT_EQ(moved.size(), 1u);
    std::int16_t count = 0;
    double xs[3] = {}, ys[3] = {};
    QString text;
    c.GetDrawElement(moved[0].Number)->GetTextStringData(count, 3, xs, ys, text);
    ASSERT_EQ(count, 3);
    EXPECT_EQ(std::vector<double>(xs, xs + 3), (std::vector<double>{1000, 1000, 4000}));
    EXPECT_EQ(std::vector<double>(ys, ys + 3), (std::vector<double>{2000, 1000, 500}));
    c.PushAttr();
    c.SetElmAttr(moved[0].Number);
    EXPECT_EQ(c.GetTextPosition(), 6);
    EXPECT_EQ(c.GetTextHeight(), 2 * height);
    EXPECT_EQ(c.GetTextWidth(), 2 * width);
    c.PopAttr();

    // A room label of record 5: the room's records take the name, a comment of record 5 on
    // "String" does not.
    const std::int32_t label = StringOn(u"RoomName", {2000}, {5000}, u"会議室");
    const std::int32_t outline = LineOn(u"Room", 0, 0, 4000, 0);
    for (std::int32_t e : {label, outline, moved[0].Number}) {
        SetRecord(e, 5);
    }
    const std::vector<std::uint8_t> comment = UserData(moved[0].Number);
    H().Dialogs().AnswerForm("frmString", [](FormDriver& d) {
        d.SetText("txtStr", u"応接室");
        d.SetChecked("optMove(1)", true);
        d.Click("cmdRet(0)");
    });
    H().Start(112);
    H().Click(2050, 5050);
    const auto labels = Live(11, u"RoomName");
    ASSERT_EQ(labels.size(), 1u);
    EXPECT_EQ(labels[0].Text, u"応接室");
    EXPECT_EQ(Doc().ReadElementArea(labels[0].Number).GetStr(11), u"応接室");
    EXPECT_EQ(Doc().ReadElementArea(outline).GetStr(11), u"応接室");
    EXPECT_EQ(UserData(moved[0].Number), comment);
}

// The control keeps a text's height and width in whole units: a scale that would round the
// edited string's size to nothing, or past what the control holds, is refused in the dialog.
TEST_F(CommentTest, EditRefusesAScaleThatLeavesTheTextNoSize) {
    CVelmoraCtrl& c = H().Control();
    c.SetTextHeight(100); // as the comment dialog proposes
    c.SetTextWidth(100);
    const std::int32_t one = StringOn(u"String", {1000}, {1000}, u"注記");
    const std::vector<std::uint8_t> before = UserData(one);
    const struct {
        const char16_t* scale;
        const char16_t* message;
    } refused[] = {{u"0.001", u"倍率が小さすぎます。文字の大きさが0になります。"},
                   {u"1e12", u"倍率が大きすぎます。"}};
    for (const auto& r : refused) {
        SCOPED_TRACE(QString::fromStdU16String(r.scale).toStdString());
        H().Dialogs().AnswerForm("frmString", [&](FormDriver& d) {
            H().Dialogs().AnswerMsgBox(forms::vbOK, std::u16string(r.message));
            d.SetText("txtScale", r.scale);
            d.SetChecked("optMove(1)", true);
            d.Click("cmdRet(0)");
            EXPECT_TRUE(d.IsShown());
            d.Click("cmdRet(1)");
        });
        H().Start(112);
        H().Click(1050, 1050);
        EXPECT_EQ(H().Depth(), 0);
        const auto strings = OnString(11);
        ASSERT_EQ(strings.size(), 1u);
        EXPECT_EQ(strings[0].Number, one) << "the string stays as it was";
    }
    EXPECT_EQ(UserData(one), before);
    // A scale that keeps a size of one unit is taken.
    c.PushAttr();
    c.SetElmAttr(one);
    const double smallest = 1.0 / std::min(c.GetTextHeight(), c.GetTextWidth());
    c.PopAttr();
    H().Dialogs().AnswerForm("frmString", [smallest](FormDriver& d) {
        d.SetText("txtScale", QString::number(smallest, 'g', 17).toStdU16String());
        d.SetChecked("optMove(1)", true);
        d.Click("cmdRet(0)");
    });
    H().Start(112);
    H().Click(1050, 1050);
    const auto strings = OnString(11);
    ASSERT_EQ(strings.size(), 1u);
    c.PushAttr();
    c.SetElmAttr(strings[0].Number);
    EXPECT_GE(std::min(c.GetTextHeight(), c.GetTextWidth()), 1);
    c.PopAttr();
}

TEST_F(CommentTest, TheDialogChecksItsInputAndOnlyAnAcceptedOkStoresIt) {
    struct Case {
        bool placement;
        std::u16string text, height, width, scale;
        std::optional<std::u16string> message; // empty text: any refusal
        std::int16_t storedHeight, storedWidth;
    };
    const std::vector<Case> cases{
        {true, u"", u"x", u"y", u"1", u"文字列を入力して下さい", 0, 0},
        {true, u"a", u"x", u"1", u"1", u"文字高さに数値を入力して下さい", 0, 0},
        {true, u"a", u"1", u"", u"1", u"文字巾に数値を入力して下さい", 0, 0},
        {true, u"a", u"40000", u"1", u"1", u"", 0, 0},
        {true, u"a", u"12.5", u"13.5", u"1", std::nullopt, 12, 14},
        {false, u"", u"100", u"100", u"0.5", std::nullopt, 100, 100},
        {false, u"a", u"100", u"100", u"0", u"倍率には0より上の値を入力して下さい。", 0, 0},
        {false, u"a", u"100", u"100", u"", u"倍率に数値を入力して下さい", 0, 0},
        {false, u"a", u"100", u"100", u"abc", u"倍率に数値を入力して下さい", 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(QString::fromStdU16String(c.height + u"/" + c.scale).toStdString());
        frmString dialog;
        dialog.Load();
        dialog.setData(c.placement, u"");
        H().Dialogs().AnswerForm("frmString", [&](FormDriver& d) {
            d.SetText("txtStr", c.text);
            d.SetText("txtSize(0)", c.height);
            d.SetText("txtSize(1)", c.width);
            d.SetText("txtScale", c.scale);
            d.Click("cmdRet(0)");
            if (d.IsShown()) {
                d.Click("cmdRet(1)"); // a refused OK, then Cancel
            }
        });
        if (c.message) {
            if (c.message->empty()) {
                H().Dialogs().AnswerMsgBox(forms::vbOK);
            } else {
                H().Dialogs().AnswerMsgBox(forms::vbOK, *c.message);
            }
        }
        dialog.ShowModal();
        const StringDialogValues v = dialog.GetData();
        EXPECT_EQ(v.bDialogRet, !c.message.has_value());
        EXPECT_EQ(v.nSize[0], c.storedHeight);
        EXPECT_EQ(v.nSize[1], c.storedWidth);
    }
    EXPECT_TRUE(H().Dialogs().Failures().empty());

    // The close box answers Cancel after an accepted showing; an anchor outside 0 to 8 leaves
    // the one on before; OK with no font chosen gives no font.
    frmString dialog;
    dialog.Load();
    dialog.setData(true, u"");
    dialog.SetStrPutData(0, 5, {0, 0}, {100, 100}, u"t", u"", true, 1.0);
    dialog.SetStrPutData(0, 9, {0, 0}, {100, 100}, u"t", u"", true, 1.0);
    H().Dialogs().AnswerForm("frmString", [](FormDriver& d) { d.Click("cmdRet(0)"); });
    dialog.ShowModal();
    EXPECT_TRUE(dialog.GetData().bDialogRet);
    EXPECT_EQ(dialog.GetData().nPos, 5);
    EXPECT_TRUE(dialog.GetData().sFont.empty());
    H().Dialogs().AnswerForm("frmString", [](FormDriver& d) { d.GetForm().close(); });
    dialog.ShowModal();
    EXPECT_FALSE(dialog.GetData().bDialogRet);
}

TEST_F(CommentTest, SettingsReadBackAsWrittenAndOddValuesReadAsDefaults) {
    for (const std::u16string& text : {std::u16string(kTwoLines), std::u16string(u"C:\\new\\dir"),
                                      std::u16string(u"末尾\\"), std::u16string(u"\\n そのまま"),
                                      std::u16string(u"a\nb\rc"), std::u16string(),
                                      // Kept whole for the next placement: past the
                                      // profile's 255 bytes, with blanks and quotes at its ends.
                                      std::u16string(300, u'壁'), std::u16string(u"  北側 "),
                                      std::u16string(u"　要確認　"),
                                      std::u16string(u"\"引用\"")}) {
        CommentSettings s;
        s.Str = text;
        ASSERT_TRUE(s.Write(SystemIni()));
        EXPECT_EQ(CommentSettings::Read(SystemIni()).Str, text);
    }
    EXPECT_EQ(Ini(u"system", u"Scale"), u"100");

    for (const auto& [key, value] : std::vector<std::pair<std::u16string, std::u16string>>{
             {u"Height", u"abc"}, {u"Width", u"99999"}, {u"Color", u"40"}, {u"Pos", u"9"}}) {
        ASSERT_TRUE(mdlGeneral::WriteIniString(SystemIni(), u"StrPut", key, value));
    }
    const CommentSettings odd = CommentSettings::Read(SystemIni());
    EXPECT_EQ(odd.Height, 100);
    EXPECT_EQ(odd.Width, 100);
    EXPECT_EQ(odd.Color, 0);
    EXPECT_EQ(odd.Pos, 0);
}

TEST_F(CommentTest, EachModeShowsItsOwnFrameOverTheSharedTextBox) {
    frmString dialog;
    dialog.Load();
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("文字列配置"));
    const auto shown = [&dialog](QWidget* w) { return w->isVisibleTo(&dialog); };

    dialog.setData(true, u"");
    dialog.SetText(u"コメント");
    dialog.show();
    Screenshot(dialog, "frmString_placement");
    EXPECT_TRUE(shown(dialog.fraPut));
    EXPECT_FALSE(shown(dialog.fraEdit));
    EXPECT_TRUE(shown(dialog.chkDrawLine));
    EXPECT_EQ(dialog.fraPut->title(), QStringLiteral("設定"));
    EXPECT_EQ(dialog.chkDrawLine->text(), QStringLiteral("引出線を使用する"));
    EXPECT_FALSE(dialog.chkDrawLine->isChecked());
    EXPECT_EQ(dialog.txtSize[0]->text(), QStringLiteral("100"));
    EXPECT_EQ(dialog.txtSize[1]->text(), QStringLiteral("100"));
    EXPECT_EQ(dialog.chkSet[0]->text(), QStringLiteral("文字枠"));
    EXPECT_FALSE(dialog.chkSet[0]->isChecked());
    EXPECT_TRUE(dialog.optPos[0]->isChecked());
    EXPECT_EQ(dialog.cmbFont->currentIndex(), -1);
    // The anchors lie as the text does: 6 to 8 along the top, 0 to 2 along the bottom.
    EXPECT_LT(dialog.optPos[6]->y(), dialog.optPos[3]->y());
    EXPECT_LT(dialog.optPos[3]->y(), dialog.optPos[0]->y());
    EXPECT_LT(dialog.optPos[0]->x(), dialog.optPos[1]->x());
    EXPECT_LT(dialog.optPos[1]->x(), dialog.optPos[2]->x());
    EXPECT_EQ(dialog.cmdRet[0]->text(), QStringLiteral("OK"));
    EXPECT_EQ(dialog.cmdRet[1]->text(), QStringLiteral("キャンセル"));
    EXPECT_EQ(dialog.Text(), u"コメント");

    dialog.setData(false, u"編集する\r\nコメント");
    Screenshot(dialog, "frmString_edit");
    EXPECT_FALSE(shown(dialog.fraPut));
    EXPECT_TRUE(shown(dialog.fraEdit));
    EXPECT_FALSE(shown(dialog.chkDrawLine));
    EXPECT_EQ(dialog.fraEdit->title(), QStringLiteral("編集"));
    EXPECT_EQ(dialog.txtScale->text(), QStringLiteral("1"));
    EXPECT_EQ(dialog.txtScale->alignment() & Qt::AlignHorizontal_Mask, Qt::AlignRight);
    EXPECT_EQ(dialog.optMove[0]->text(), QStringLiteral("する"));
    EXPECT_EQ(dialog.optMove[1]->text(), QStringLiteral("しない"));
    EXPECT_TRUE(dialog.optMove[0]->isChecked());
    // The text comes in whole, its two lines kept, with the cursor after its end.
    EXPECT_EQ(dialog.Text(), u"編集する\r\nコメント");
    EXPECT_TRUE(dialog.txtStr->textCursor().atEnd());
    // Both frames take the same place under the text box.
    EXPECT_EQ(dialog.fraEdit->geometry(), dialog.fraPut->geometry());
    EXPECT_GT(dialog.fraEdit->y(), dialog.txtStr->geometry().bottom());
    dialog.hide();
}

} // namespace
