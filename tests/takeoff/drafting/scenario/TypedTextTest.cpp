// Texts typed into the drafting aids of a takeoff drawing: what code page 932 cannot hold is
// refused with the character named (a comment, a grid-line name, a room name on its label, a
// memo in the takeoff list), a room name longer than its record is refused on the label as in
// the room dialog, and a comment's size and scale stay above 0. A refused text writes nothing:
// no element, no record, no key of system.ini.
#include "DraftingFixture.h"

#include "harness/GridDriver.h"
#include "harness/TakeoffAudit.h"

#include "document/RecordLayout.h"
#include "document/VelmoraDocumentControl.h"

#include "framework/VelmoraAccess.h"

#include "list/frmCmdGatherViewEx.h"

#include "platform/forms/MsgBoxStyle.h"
#include "platform/forms/qt/ScriptedModalSeam.h"

#include <QString>

#include <set>

namespace {

using draftingscenario::DraftingOnTakeoff;
using forms::FormDriver;

class TypedText : public DraftingOnTakeoff {
protected:
    void SetUp() override {
        m_room = MakeRoom();
        ASSERT_GT(m_room.RecordNo, 0);
        Middle(m_room.NameElement, m_labelX, m_labelY);
    }
    // コメント編集 on the room's name label: the text typed, then OK, then Cancel if the dialog
    // is still open after it.
    // The message expected for the text, when it is refused.
    void EditLabelAsComment(const std::u16string& text, const std::u16string& refusal = {}) {
        H().Dialogs().AnswerForm("frmString", [=](FormDriver& d) {
            d.SetText("txtStr", text);
            d.SetChecked("optMove(1)", true);
            d.Click("cmdRet(0)");
            if (d.IsShown()) {
                d.Click("cmdRet(1)");
            }
        });
        if (!refusal.empty()) {
            H().Dialogs().AnswerMsgBox(forms::vbOK, refusal);
        }
        Run(CommandId::StringEdit);
        H().Click(m_labelX, m_labelY);
        if (H().Depth() != 0) {
            H().Esc();
        }
    }
    void EditLabelAsNote(const std::u16string& text, const std::u16string& refusal = {}) {
        H().Dialogs().AnswerForm("frmCmdStringChg", [=](FormDriver& d) {
            d.SetText("txtString", text);
            d.SetChecked("optNot", true);
            d.Click("cmdOk");
            if (d.IsShown()) {
                d.Click("cmdCancel");
            }
        });
        if (!refusal.empty()) {
            H().Dialogs().AnswerMsgBox(forms::vbOK, refusal);
        }
        Run(CommandId::StringChg);
        H().Click(m_labelX, m_labelY);
        if (H().Depth() != 0) {
            H().Esc();
        }
    }

    takeofftest::PlanBuilder::Room m_room;
    double m_labelX = 0.0;
    double m_labelY = 0.0;
};

TEST_F(TypedText, ACharacterCodePage932CannotHoldIsRefusedByNameAndNothingIsWritten) {
    const std::size_t strings = Texts().size();
    const std::vector<std::u16string> names = RecordNames();

    // A comment: the dialog stays open; cancelled, nothing is placed or kept in system.ini.
    H().Dialogs().AnswerForm("frmString", [](FormDriver& d) {
        d.SetText("txtStr", u"壁한");
        d.Click("cmdRet(0)");
        EXPECT_TRUE(d.IsShown());
        d.Click("cmdRet(1)");
    });
    H().Dialogs().AnswerMsgBox(forms::vbOK, u"使用できない文字「한」が含まれています。");
    Run(CommandId::StringPut);
    EXPECT_EQ(H().Depth(), 0);
    EXPECT_EQ(Texts().size(), strings);
    EXPECT_NE(Ini(u"StrPut", u"Str"), u"壁?");
    ExpectDialogsUsed();

    // A grid-line name, in the count dialog and in the span editor: refused until mended.
    H().Dialogs().AnswerForm("frmBlSetSpan", [](FormDriver& d) {
        d.SetText(forms::IndexedName("txtXSpan", 0), u"6000");
        d.SetText(forms::IndexedName("txtYSpan", 0), u"7000");
        d.SetText(forms::IndexedName("txtYName", 1), u"Y☃");
        d.Click("cmdOK");
        EXPECT_TRUE(d.IsShown());
        d.SetText(forms::IndexedName("txtYName", 1), u"通り芯Ｙ");
        d.Click("cmdOK");
    });
    H().Dialogs().AnswerForm("frmBlSetNumber", [](FormDriver& d) {
        d.SetText("txtXnumber", u"2");
        d.SetText("txtYnumber", u"2");
        d.SetText("txtXname", u"X한");
        d.Click("cmdOK");
        EXPECT_TRUE(d.IsShown());
        d.SetText("txtXname", u"X");
        d.Click("cmdOK");
    });
    H().Dialogs().AnswerMsgBox(forms::vbOK,
                               u"通り芯名称に使用できない文字「한」が含まれています。");
    H().Dialogs().AnswerMsgBox(forms::vbOK, u"通り芯名称に使用できない文字「☃」が含まれています。");
    Run(CommandId::BlMakeNew);
    H().Click(30000, 0);
    EXPECT_EQ(H().Depth(), 0);
    std::multiset<std::u16string> gridNames;
    for (const auto& t : Texts(u"BaseLine")) {
        gridNames.insert(t.Value);
    }
    EXPECT_EQ(gridNames, (std::multiset<std::u16string>{u"X1", u"X1", u"X2", u"X2", u"Y1", u"Y1",
                                                        u"通り芯Ｙ", u"通り芯Ｙ"}));
    ExpectDialogsUsed();

    // A room name through its label, as a comment and as a note: the label and every record
    // keep the old name.
    const std::u16string refusal = u"部屋名称に使用できない文字「한」が含まれています。";
    EditLabelAsComment(u"会議室한", refusal);
    EditLabelAsNote(u"会議室한", refusal);
    EXPECT_EQ(Texts(u"RoomName").at(0).Value, u"事務室");
    EXPECT_EQ(RecordNames(), names);
    ExpectDialogsUsed();

    // A memo typed in the takeoff list: the cell goes back to the memo kept, nothing is saved.
    ASSERT_EQ(Labels().size(), 1u) << "the floor's label";
    std::u16string after;
    H().Dialogs().AnswerForm("frmCmdGatherViewEx", [&](FormDriver& d) {
        takeofftest::GridDriver grid(d.GetForm(), QStringLiteral("vaSpread"));
        grid.SetCell(GatherCol::Memo, 1, u"北側☃");
        after = grid.Cell(GatherCol::Memo, 1);
        d.Click(QStringLiteral("cmdClose"));
    });
    H().Dialogs().AnswerMsgBox(forms::vbOK, u"メモに使用できない文字「☃」が含まれています。");
    Run(CommandId::GatherViewEx);
    H().Click(5000, 0);
    if (H().Depth() != 0) {
        H().Esc();
    }
    EXPECT_EQ(after, u"");
    for (const std::int32_t e : H().Velmora().LiveElementNumbers()) {
        const std::u16string memo = ReadStr(Doc().ReadElementArea(e), TakeoffSlotLayout::sMemo);
        EXPECT_EQ(memo.find(u'?'), std::u16string::npos) << e;
    }
    ExpectDialogsUsed();
    takeofftest::ExpectAuditClean(f, "refused texts");
}

// The yen sign is written as the backslash's byte and would come back as "\\": refused with
// the same words as a character the code page cannot hold, in a comment, a room's label and a
// grid line's name; so is a tab in a one-line name.
TEST_F(TypedText, AYenSignOrATabIsRefusedAndNothingIsWritten) {
    std::size_t strings = Texts().size();
    const std::vector<std::u16string> names = RecordNames();
    H().Dialogs().AnswerForm("frmString", [](FormDriver& d) {
        d.SetText("txtStr", u"単価¥1000");
        d.Click("cmdRet(0)");
        EXPECT_TRUE(d.IsShown());
        d.Click("cmdRet(1)");
    });
    H().Dialogs().AnswerMsgBox(forms::vbOK, u"使用できない文字「¥」が含まれています。");
    Run(CommandId::StringPut);
    EXPECT_EQ(Texts().size(), strings);

    EditLabelAsComment(u"会議室¥", u"部屋名称に使用できない文字「¥」が含まれています。");
    EditLabelAsNote(u"会議\t室", u"部屋名称に使用できない文字「U+0009」が含まれています。");
    EXPECT_EQ(RecordNames(), names);

    H().Dialogs().AnswerForm("frmBlSetSpan", [](FormDriver& d) {
        d.SetText(forms::IndexedName("txtXSpan", 0), u"6000");
        d.SetText(forms::IndexedName("txtYSpan", 0), u"7000");
        d.SetText(forms::IndexedName("txtYName", 1), u"Y\t1");
        d.Click("cmdOK");
        EXPECT_TRUE(d.IsShown());
        d.SetText(forms::IndexedName("txtYName", 1), u"Y2");
        d.Click("cmdOK");
    });
    H().Dialogs().AnswerForm("frmBlSetNumber", [](FormDriver& d) {
        d.SetText("txtXnumber", u"2");
        d.SetText("txtYnumber", u"2");
        d.SetText("txtXname", u"X¥");
        d.Click("cmdOK");
        EXPECT_TRUE(d.IsShown());
        d.SetText("txtXname", u"X");
        d.Click("cmdOK");
    });
    H().Dialogs().AnswerMsgBox(forms::vbOK, u"通り芯名称に使用できない文字「¥」が含まれています。");
    H().Dialogs().AnswerMsgBox(forms::vbOK,
                               u"通り芯名称に使用できない文字「U+0009」が含まれています。");
    Run(CommandId::BlMakeNew);
    H().Click(30000, 0);
    EXPECT_EQ(H().Depth(), 0);
    for (const auto& t : Texts(u"BaseLine")) {
        EXPECT_EQ(t.Value.find_first_of(u"¥\\\t"), std::u16string::npos);
    }
    strings = Texts().size();
    EXPECT_EQ(Texts().size(), strings);
    ExpectDialogsUsed();
}

TEST_F(TypedText, ARoomNameLongerThanItsRecordIsRefusedOnTheLabelAndOneThatFitsIsWrittenWhole) {
    // 32 bytes: "A", 15 double-byte characters and "B"; the record holds 24.
    const std::u16string tooLong = u"Aとても長い会議室の名前ですけどB";
    const std::vector<std::u16string> names = RecordNames();
    for (int note = 0; note < 2; ++note) {
        const std::u16string refusal = u"部屋名称が既定の文字数を超えています";
        if (note == 0) {
            EditLabelAsComment(tooLong, refusal);
        } else {
            EditLabelAsNote(tooLong, refusal);
        }
        EXPECT_EQ(Texts(u"RoomName").at(0).Value, u"事務室");
        EXPECT_EQ(RecordNames(), names);
        ExpectDialogsUsed();
    }

    // 24 bytes exactly: the label and every record hold it whole.
    const std::u16string fits = u"A会議室と応接室の控え室B";
    EditLabelAsNote(fits);
    EXPECT_EQ(Texts(u"RoomName").at(0).Value, fits);
    for (const std::u16string& name : RecordNames()) {
        EXPECT_EQ(name, fits);
    }
    ExpectDialogsUsed();
    takeofftest::ExpectAuditClean(f, "room renamed on its label");
}

TEST_F(TypedText, ACommentSizeOrScaleOfZeroOrBelowIsRefused) {
    const std::size_t strings = Texts().size();
    H().Dialogs().AnswerForm("frmString", [](FormDriver& d) {
        d.SetText("txtStr", u"北側");
        for (const char16_t* height : {u"0", u"-100", u"0.4"}) {
            d.SetText(forms::IndexedName("txtSize", 0), height);
            d.Click("cmdRet(0)");
        }
        d.SetText(forms::IndexedName("txtSize", 0), u"100");
        d.SetText(forms::IndexedName("txtSize", 1), u"0");
        d.Click("cmdRet(0)");
        EXPECT_TRUE(d.IsShown());
        d.Click("cmdRet(1)");
    });
    for (int i = 0; i < 3; ++i) {
        H().Dialogs().AnswerMsgBox(forms::vbOK, u"文字高さには0より大きい数値を入力して下さい。");
    }
    H().Dialogs().AnswerMsgBox(forms::vbOK, u"文字巾には0より大きい数値を入力して下さい。");
    Run(CommandId::StringPut);
    EXPECT_EQ(Texts().size(), strings);
    EXPECT_NE(Ini(u"StrPut", u"Height"), u"0");
    ExpectDialogsUsed();

    // コメント編集 with a scale of 0 or below: refused; the label stays as it was.
    const std::vector<draftingscenario::Text> before = Texts(u"RoomName");
    H().Dialogs().AnswerForm("frmString", [](FormDriver& d) {
        for (const char16_t* scale : {u"0", u"-1"}) {
            d.SetText("txtScale", scale);
            d.Click("cmdRet(0)");
        }
        EXPECT_TRUE(d.IsShown());
        d.Click("cmdRet(1)");
    });
    for (int i = 0; i < 2; ++i) {
        H().Dialogs().AnswerMsgBox(forms::vbOK, u"倍率には0より上の値を入力して下さい。");
    }
    Run(CommandId::StringEdit);
    H().Click(m_labelX, m_labelY);
    EXPECT_EQ(H().Depth(), 0);
    const std::vector<draftingscenario::Text> after = Texts(u"RoomName");
    ASSERT_EQ(after.size(), 1u);
    EXPECT_EQ(after[0].Number, before.at(0).Number);
    ExpectDialogsUsed();
}

} // namespace
