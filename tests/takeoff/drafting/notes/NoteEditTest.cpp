// Note edit through the harness: a room label renamed (its room's records take the name, a name
// longer than their field is refused, nothing else of them changes), a fitting mark scaled and
// moved, the dialog's checks, the close box and Esc.
#include "NotesFixture.h"

#include "drafting/frmCmdStringChg.h"

#include "document/DocumentControl.h"
#include "document/DrawingSettingsArea.h"
#include "document/RecordLayout.h"

#include "framework/VelmoraAccess.h"

#include "automation/CVelmoraCtrl.h"

#include "platform/forms/MsgBoxStyle.h"
#include "platform/forms/qt/Form.h"
#include "platform/forms/qt/ScriptedModalSeam.h"

#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

namespace {

using forms::FormDriver;
using notestest::NotesTest;

// Runs note edit command 96 against a small drawing and checks what the dialog refuses, what the
// new note looks like and which records follow it. SetUp ties a label, a room line and an area
// line together through room record 5 and adds a line of room 6 that must stay as it is. Each test
// takes a pick point from Middle, queues the answers for the form and its message boxes, and only
// then clicks, because the dialog runs inside the click. An edited note is a new element, so
// results are looked up on their layer with Live.
class NoteEditTest : public NotesTest {
protected:
    void SetUp() override {
        NotesTest::SetUp();
        UserAreaBytes settings;
        settings.SetInt(0, 6);
        // The value sits at offset 0 of its own small area and is written at the field's position,
        // so the other settings aren't touched.
        Doc().WriteDrawingBytes(DrawingSettingsArea::RoomLineColor.Position, settings.Bytes());
        UserAreaBytes height;
        height.SetInt(0, 40);
        Doc().WriteDrawingBytes(DrawingSettingsArea::RoomNameTextHeight.Position, height.Bytes());

        m_label = StringOn(u"RoomName", {2000}, {2000}, u"事務室");
        m_outline = LineOn(u"Room", 0, 0, 4000, 0);
        m_figure = LineOn(u"Area", 0, 100, 4000, 100);
        m_other = LineOn(u"Room", 0, 5000, 4000, 5000);
        // Three elements on three layers share record 5. A rename has to find them by that number
        // and not by layer.
        for (std::int32_t e : {m_label, m_outline, m_figure}) {
            WriteRoom(e, 5, u"事務室");
        }
        WriteRoom(m_other, 6, u"倉庫");
    }
    void WriteRoom(std::int32_t element, std::int16_t record, const std::u16string& name) {
        UserAreaBytes area;
        WriteInt(area, RoomRecordLayout::nRecNum, record);
        WriteInt(area, RoomRecordLayout::nRoomNo, 12);
        WriteStr(area, RoomRecordLayout::sRoomName, name);
        // The room number and the floor area are there to be compared after a rename, which may
        // change only the name.
        WriteDouble(area, RoomRecordLayout::dFloorArea, 45.5);
        WriteBytes(element, 0, area);
    }
    std::u16string NameOf(std::int32_t element) {
        return ReadStr(Doc().ReadElementArea(element), RoomRecordLayout::sRoomName);
    }
    // The middle of an element's extent, where a pick finds it.
    void Middle(std::int32_t element, double& x, double& y) {
        double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
        // ASSERT needs a function without a return value, so the point comes back through the
        // references. After a failure they keep what the caller put in.
        ASSERT_TRUE(Doc().GetArea(element, x1, y1, x2, y2));
        x = (x1 + x2) / 2;
        y = (y1 + y2) / 2;
    }
    void AnswerNote(const std::u16string& text, const std::u16string& scale, bool move) {
        // The strings are copied into the script, which runs only when the form opens, after this
        // function has returned.
        H().Dialogs().AnswerForm("frmCmdStringChg", [=](FormDriver& d) {
            d.SetText("txtString", text);
            d.SetText("txtScale", scale);
            // optYes makes the command ask for a new place once the form is closed, optNot
            // finishes the edit where the note stands.
            d.SetChecked(move ? "optYes" : "optNot", true);
            d.Click("cmdOk");
        });
    }
    // The string style the element was made with.
    void StyleOf(std::int32_t element, std::int16_t& position, std::int16_t& color,
                 std::int32_t& height) {
        CVelmoraCtrl& c = H().Control();
        c.PushAttr();
        // Overwrites the control's current attributes with those of the element. The push and pop
        // around it keep the caller's drawing style for elements added later.
        c.SetElmAttr(element);
        position = c.GetTextPosition();
        color = c.GetTextColor();
        height = c.GetTextHeight();
        c.PopAttr();
    }

    std::int32_t m_label = 0, m_outline = 0, m_figure = 0, m_other = 0;
};

TEST_F(NoteEditTest, ARenamedRoomLabelRenamesItsRoomAndANameItsRecordCannotHoldIsRefused) {
    // Read before the command as the reference for a room that the rename must pass by.
    const std::vector<std::uint8_t> otherBefore = UserData(m_other);
    double x = 0, y = 0;
    Middle(m_label, x, y);
    // "A" and 13 double-byte characters: 27 bytes, where the field holds 24: refused, as the
    // room dialog refuses it; the 24 bytes of its first 12 characters fit.
    const std::u16string name = u"Aとても長い部屋の名前で";
    H().Dialogs().AnswerForm("frmCmdStringChg", [=](FormDriver& d) {
        d.SetText("txtString", name + u"すよ");
        d.SetText("txtScale", u"1");
        d.SetChecked("optNot", true);
        d.Click("cmdOk");
        // After the refusal the same form is still open, so the shorter name goes in without a
        // second pick.
        EXPECT_TRUE(d.IsShown());
        d.SetText("txtString", name);
        d.Click("cmdOk");
    });
    // Queued ahead of the start like the form's answer, as the box appears while the form's script
    // is still clicking OK.
    H().Dialogs().AnswerMsgBox(forms::vbOK, u"部屋名称が既定の文字数を超えています");
    H().Start(96);
    EXPECT_EQ(H().Prompt(), u"編集する注記を選択してください。   Esc・・・終了");
    H().Click(x, y);
    EXPECT_EQ(H().Depth(), 0);
    EXPECT_TRUE(H().IsDeleted(m_label));
    EXPECT_TRUE(H().Dialogs().Failures().empty());

    const auto labels = Live(11, u"RoomName");
    ASSERT_EQ(labels.size(), 1u);
    const std::int32_t label = labels[0].Number;
    EXPECT_EQ(labels[0].Text, name);
    // With no move asked for, the new label stands on the old one's point.
    EXPECT_EQ(labels[0].Data, (std::vector<double>{2000, 2000}));
    std::int16_t position = 0, color = 0;
    std::int32_t height = 0;
    StyleOf(label, position, color, height);
    EXPECT_EQ(position, 4);
    // Colour 6 comes from the settings written in SetUp, so the label takes the drawing's style
    // and not the one it was made with.
    EXPECT_EQ(color, 6) << "the drawing's room-name style";

    // The new label stands in for the deleted m_label. It must carry the whole record, not just
    // the new name.
    for (std::int32_t e : {label, m_outline, m_figure}) {
        const UserAreaBytes area = Doc().ReadElementArea(e);
        EXPECT_EQ(ReadStr(area, RoomRecordLayout::sRoomName), name);
        EXPECT_EQ(ReadInt(area, RoomRecordLayout::nRecNum), 5);
        EXPECT_EQ(ReadInt(area, RoomRecordLayout::nRoomNo), 12);
        EXPECT_EQ(ReadDouble(area, RoomRecordLayout::dFloorArea), 45.5);
    }
    EXPECT_EQ(UserData(m_other), otherBefore) << "another room keeps its name";
}

// A room label is made anew in the room names' style: an edit that keeps its text and size but
// gives it that style (here the font the settings name, whatever it is) is one undo step that
// Undo takes back, and one that remakes it exactly as it was records none.
TEST_F(NoteEditTest, ALabelRemadeInItsOwnLikenessRecordsNoStepAndOneTakingTheRoomFontRecordsOne) {
    const auto fontOf = [this](std::int32_t element) {
        CVelmoraCtrl& c = H().Control();
        c.PushAttr();
        c.SetElmAttr(element);
        // Fetched before the pop, which puts the earlier font back.
        const QString font = c.GetTextFont();
        c.PopAttr();
        return font;
    };
    // The only label on the RoomName layer, edited with its own text and the scale 1.
    const auto editLabel = [this] {
        // Looked up again on each run, because an edit that changes the label leaves it with
        // another number.
        const auto labels = Live(11, u"RoomName");
        EXPECT_EQ(labels.size(), 1u);
        double x = 0, y = 0;
        Middle(labels.at(0).Number, x, y);
        AnswerNote(u"事務室", u"1", false);
        H().Start(96);
        H().Click(x, y);
        EXPECT_EQ(H().Depth(), 0);
        EXPECT_TRUE(H().Dialogs().Failures().empty());
        return Live(11, u"RoomName").at(0).Number;
    };
    // Made in the room names' colour, it is changed: one step.
    std::int32_t target = H().UndoTarget();
    const std::int32_t styled = editLabel();
    EXPECT_NE(styled, m_label);
    EXPECT_NE(H().UndoTarget(), target);
    const QString font = fontOf(styled);

    target = H().UndoTarget();
    // The first run has already given the label the room style, so the second one, with the same
    // text and scale, has nothing left to change and must hand back the same number.
    EXPECT_EQ(editLabel(), styled) << "a label remade as it was is taken back";
    EXPECT_EQ(H().UndoTarget(), target);

    // The whole area is read back first, so that only the font name differs when it is written
    // again.
    UserAreaBytes settings = Doc().ReadDrawingArea();
    ASSERT_TRUE(WriteStr(settings, DrawingSettingsArea::RoomNameFont, u"NaN"));
    ASSERT_TRUE(Doc().WriteDrawingArea(settings));
    // Text and scale are the same as before. The font alone must be enough to count as a change.
    const std::int32_t renamed = editLabel();
    EXPECT_NE(renamed, styled);
    EXPECT_EQ(fontOf(renamed), QStringLiteral("NaN"));
    EXPECT_NE(H().UndoTarget(), target);
    // Undo has to bring back the earlier element itself, under its old number and with its old
    // font.
    H().Start(18);
    EXPECT_FALSE(H().IsDeleted(styled));
    EXPECT_TRUE(H().IsDeleted(renamed));
    EXPECT_EQ(fontOf(styled), font);
}

TEST_F(NoteEditTest, RefusedInputTheCloseBoxAndAClickOnNothingChangeNothing) {
    const std::vector<std::int32_t> before = Numbers();
    const std::vector<std::uint8_t> data = UserData(m_label);

    H().Dialogs().AnswerMsgBox(forms::vbOK, u"編集する注記を選択してください");
    H().Start(96);
    H().Click(30000, 30000);
    // A click on nothing is answered with a message and the command goes on waiting, so the next
    // click needs no new start.
    EXPECT_EQ(H().Depth(), 1);

    double x = 0, y = 0;
    Middle(m_label, x, y);
    H().Dialogs().AnswerForm("frmCmdStringChg", [](FormDriver& d) {
        EXPECT_EQ(d.Text("txtString"), u"事務室");
        EXPECT_EQ(d.Text("txtScale"), u"1");
        // As the comment edit: a scale that leaves the label of no size, or of a size past
        // what the control holds (1e40 gave a NaN extent that was saved), is refused too.
        for (const char16_t* scale : {u"0", u"-1", u"abc", u"", u"0.001", u"1e30", u"1e40"}) {
            d.SetText("txtScale", scale);
            d.Click("cmdOk");
        }
        // A valid scale again, so that the empty text is the only thing left to refuse.
        d.SetText("txtScale", u"1");
        d.SetText("txtString", u"");
        d.Click("cmdOk");
        EXPECT_TRUE(d.IsShown());
        d.GetForm().close();
    });
    // Seven messages for the scales in the order they are tried, then one for the empty text. The
    // two lists have to be changed together.
    for (const char16_t* message :
         {u"倍率には0より上の値を入力して下さい。", u"倍率には0より上の値を入力して下さい。",
          u"倍率には数値を入力して下さい", u"倍率を入力して下さい",
          u"倍率が小さすぎます。文字の大きさが0になります。", u"倍率が大きすぎます。",
          u"倍率が大きすぎます。", u"注記の文字列を入力して下さい。"}) {
        H().Dialogs().AnswerMsgBox(forms::vbOK, std::u16string(message));
    }
    H().Click(x, y);
    EXPECT_EQ(H().Depth(), 0) << "the close box is Cancel and ends the command";
    EXPECT_EQ(Numbers(), before);
    EXPECT_EQ(UserData(m_label), data);
    // The pick selects the label while the dialog is open, and leaving by the close box must not
    // keep it selected.
    EXPECT_TRUE(H().Velmora().SelectElements().empty());
    EXPECT_TRUE(H().Dialogs().Failures().empty());
}

TEST_F(NoteEditTest, AFittingMarkIsScaledAboutItsAnchorAndMovedOrLeftByEsc) {
    // Colour 4 is set on the control and differs from the 6 in the room settings, so the colour
    // found at the end tells which style was used.
    H().Control().SetLineColor(4);
    H().Control().SetTextColor(4);
    // Made with two points, (1000, 3000) and (1200, 3500), while the moved mark is expected to
    // have only one.
    const std::int32_t mark = StringOn(u"Fits", {1000, 1200}, {3000, 3500}, u"AW1");
    UserAreaBytes fitting;
    WriteInt(fitting, FittingRecordLayout::nFitsNo, 7);
    WriteDouble(fitting, FittingRecordLayout::dOpeningArea, 1.5);
    WriteStr(fitting, FittingRecordLayout::sMark, u"AW1");
    WriteBytes(mark, 0, fitting);
    std::int16_t position = 0, color = 0;
    std::int32_t height = 0;
    // Taken while the mark exists, as the reference for the doubled height.
    StyleOf(mark, position, color, height);
    double x = 0, y = 0;
    Middle(mark, x, y);

    // Esc while the new place is awaited: the old mark stays.
    AnswerNote(u"AW2", u"2", true);
    H().Start(96);
    H().Click(x, y);
    EXPECT_EQ(H().Prompt(), u"移動後の点を入力して下さい　　Esc・・・終了");
    // The dialog has been accepted by now, so this shows that nothing is replaced until the new
    // place is given.
    H().Esc();
    EXPECT_FALSE(H().IsDeleted(mark));
    EXPECT_TRUE(H().Velmora().SelectElements().empty());

    // The command starts over after Esc, so the form has to be answered once more.
    AnswerNote(u"AW2", u"2", true);
    H().Start(96);
    H().Click(x, y);
    // The first click picks the mark, this one gives the new anchor.
    H().Click(5000, 3000);
    EXPECT_EQ(H().Depth(), 0);
    EXPECT_TRUE(H().IsDeleted(mark));
    const auto marks = Live(11, u"Fits");
    ASSERT_EQ(marks.size(), 1u);
    EXPECT_EQ(marks[0].Text, u"AW2");
    EXPECT_EQ(marks[0].Data, (std::vector<double>{5000, 3000})) << "a single point: the anchor";
    std::int16_t newPosition = 0, newColor = 0;
    std::int32_t newHeight = 0;
    StyleOf(marks[0].Number, newPosition, newColor, newHeight);
    EXPECT_EQ(newColor, 4) << "the old mark's style";
    EXPECT_EQ(newHeight, 2 * height);
    const UserAreaBytes copied = Doc().ReadElementArea(marks[0].Number);
    EXPECT_EQ(ReadInt(copied, FittingRecordLayout::nFitsNo), 7);
    EXPECT_EQ(ReadDouble(copied, FittingRecordLayout::dOpeningArea), 1.5);
    // The text now reads AW2, but the record keeps AW1: a fitting's data is copied as it is,
    // whereas a room label's edit rewrites the name in the records.
    EXPECT_EQ(ReadStr(copied, FittingRecordLayout::sMark), u"AW1");
}

TEST_F(NoteEditTest, TheDialogOpensOnThePickedNoteWithItsDefaultsAndCancelChangesNothing) {
    const std::int32_t before = H().LiveElementCount();
    // The checks below sit inside the script and would be skipped silently if the form never
    // opened. This flag turns that into a failure.
    bool answered = false;
    H().Dialogs().AnswerForm("frmCmdStringChg", [&](FormDriver& d) {
        answered = true;
        auto& dialog = static_cast<frmCmdStringChg&>(d.GetForm());
        Screenshot(dialog, "frmCmdStringChg");
        EXPECT_EQ(H().Prompt(),
                  u"注記の編集をします。変更する情報を設定して、OKﾎﾞﾀﾝを押してください"
                  u"　　ｷｬﾝｾﾙ・・・終了");
        EXPECT_EQ(dialog.windowTitle(), QStringLiteral("注記編集"));
        // The divisions give 361 by 168 pixels.
        EXPECT_EQ(dialog.size(), QSize(5415 / 15, 2520 / 15));
        // The note's text, the scale 1 and "する": each in its frame.
        const auto frameOf = [](QWidget* w) {
            // Without a group box as direct parent the title comes out empty, so a wrong layout
            // fails the comparison instead of crashing.
            auto* frame = qobject_cast<QGroupBox*>(w->parentWidget());
            return frame != nullptr ? frame->title() : QString();
        };
        EXPECT_EQ(d.Text("txtString"), u"事務室");
        EXPECT_EQ(frameOf(dialog.txtString), QStringLiteral("注記内容変更"));
        EXPECT_EQ(d.Text("txtScale"), u"1");
        EXPECT_EQ(frameOf(dialog.txtScale), QStringLiteral("変更後の倍率"));
        EXPECT_EQ(frameOf(dialog.optYes), QStringLiteral("変更後に場所移動を"));
        EXPECT_EQ(frameOf(dialog.optNot), QStringLiteral("変更後に場所移動を"));
        EXPECT_EQ(dialog.optYes->text(), QStringLiteral("する"));
        EXPECT_EQ(dialog.optNot->text(), QStringLiteral("しない"));
        EXPECT_TRUE(dialog.optYes->isChecked());
        EXPECT_FALSE(dialog.optNot->isChecked());
        EXPECT_TRUE(dialog.pb_bMove);
        EXPECT_EQ(dialog.cmdOk->text(), QStringLiteral("OK"));
        EXPECT_EQ(dialog.cmdCancel->text(), QStringLiteral("ｷｬﾝｾﾙ"));
        EXPECT_TRUE(dialog.cmdOk->isEnabled());
        d.Click("cmdCancel");
    });
    double x = 0, y = 0;
    Middle(m_label, x, y);
    H().Start(96);
    H().Click(x, y);
    EXPECT_TRUE(answered);
    EXPECT_EQ(H().Depth(), 0);
    EXPECT_FALSE(H().IsDeleted(m_label));
    // Together with the check on the label, this shows that Cancel neither removed the note nor
    // left a half-made one behind.
    EXPECT_EQ(H().LiveElementCount(), before);
    EXPECT_EQ(NameOf(m_outline), u"事務室");
}

} // namespace
