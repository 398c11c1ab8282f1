// The room data dialogs of the three kinds: their checks, what an accepted button stores, and
// the result a showing ends with.
#include "DefineFixture.h"

#include "harness/PlanBuilder.h"

#include "document/DrawingSettingsArea.h"
#include "document/RoomRecord.h"
#include "document/VelmoraDocumentControl.h"
#include "rooms/frmCmdRoomDataSetDlg.h"
#include "rooms/mdlCommonRoomValues.h"

#include "platform/forms/qt/ModalSeam.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>

#include <memory>

namespace definetest {
namespace {

// Builds a loaded dialog without showing it, holding the values of a 3 by 4 m room: area 12,
// perimeter 14. Tests can call CheckInput directly or show it with a prepared answer.
std::unique_ptr<RoomDataDialog> Dialog(std::int16_t kind) {
    auto dialog = std::make_unique<RoomDataDialog>(kind);
    dialog->Load();
    dialog->setData(12.0, u"3.00*4.00", 14.0, u"(3.00+4.00)*2");
    return dialog;
}

// Sets the two fields that the checks require in every kind. The name box is a combo box, so its
// edit text is set and no list entry has to match.
void Fill(RoomDataDialog& d, const std::u16string& roomNo, const std::u16string& name) {
    d.txtRoomNo->setText(QString::fromStdU16String(roomNo));
    d.txtRoomName->setEditText(QString::fromStdU16String(name));
}

// The limit is 24 bytes: 24 letters fit, 12 full-width characters at two bytes each fit, and 13
// make 26.
TEST(RoomNameLength, CountsCodePage932Bytes) {
    const struct {
        std::u16string name;
        bool ok;
    } cases[] = {
        {std::u16string(24, u'a'), true},  {std::u16string(25, u'a'), false},
        {std::u16string(12, u'室'), true}, {std::u16string(13, u'室'), false},
        {std::u16string(24, u'ｱ'), true}, // half-width katakana is one byte each
    };
    for (const auto& c : cases) {
        EXPECT_EQ(mdlCommon::IsRoomNameLengthOk(0, c.name), c.ok) << c.name.size();
    }
    // With 1 as the first argument even 80 bytes pass. The dialogs still refuse 13 full-width
    // characters in every kind, as the next test shows, so this function alone does not decide
    // what they accept.
    EXPECT_TRUE(mdlCommon::IsRoomNameLengthOk(1, std::u16string(40, u'室')));
}

class DialogKinds : public DefineFixture, public ::testing::WithParamInterface<std::int16_t> {};

TEST_P(DialogKinds, RefusesWhatTheRecordCannotHold) {
    // Each case breaks one rule and names the exact message expected. The place name has a
    // default, so cases about other fields can leave it out.
    const struct {
        const char* name;
        std::u16string roomNo;
        std::u16string roomName;
        std::u16string count;
        std::u16string message;
        std::u16string placeName = {};
    } cases[] = {
        {"13 full-width characters", u"1", std::u16string(13, u'室'), u"1",
         u"部屋名称が既定の文字数を超えています"},
        // The room number and the count by the record's one rule, as 部屋No一括編集 reads
        // them: 0 to 9999 and 0 to 999, whole (1.5 places were stored as 2).
        {"room number beyond 16 bits", u"40000", u"倉庫", u"1",
         u"部屋番号の設定値の範囲は0～9999です。"},
        {"room number below 0", u"-5", u"倉庫", u"1", u"部屋番号の設定値の範囲は0～9999です。"},
        {"room number 10000", u"10000", u"倉庫", u"1", u"部屋番号の設定値の範囲は0～9999です。"},
        {"room number 32767", u"32767", u"倉庫", u"1", u"部屋番号の設定値の範囲は0～9999です。"},
        {"room number with a fraction", u"1.5", u"倉庫", u"1", u"部屋番号には整数を入力して下さい"},
        {"count beyond 16 bits", u"1", u"倉庫", u"70000", u"個所の設定値の範囲は0～999です。"},
        {"count 1000", u"1", u"倉庫", u"1000", u"個所の設定値の範囲は0～999です。"},
        {"count with a fraction", u"1", u"倉庫", u"1.5", u"個所には整数を入力して下さい"},
        // Refused, never cut to the 24 bytes its field holds.
        {"a place name of 13 full-width characters", u"1", u"倉庫", u"1",
         u"場所名称が既定の文字数を超えています", std::u16string(13, u'東')},
        // What would read back as another character, and what would split the output file's
        // columns or lines.
        {"a yen sign in the name", u"1", u"単価¥室", u"1",
         u"部屋名称に使用できない文字「¥」が含まれています。"},
        {"a tab in the name", u"1", u"洋\t室", u"1",
         u"部屋名称に使用できない文字「U+0009」が含まれています。"},
        {"a line break in the place name", u"1", u"倉庫", u"1",
         u"場所名称に使用できない文字「U+000A」が含まれています。", u"北\n側"},
    };
    for (const auto& c : cases) {
        // A new dialog for each case keeps a refused entry from spoiling the next one.
        auto d = Dialog(GetParam());
        Fill(*d, c.roomNo, c.roomName);
        d->txtPart->setText(QString::fromStdU16String(c.count));
        d->txtPlaceName->setText(QString::fromStdU16String(c.placeName));
        // The answer must be waiting before CheckInput runs, because the message box opens inside
        // that call.
        H().Dialogs().AnswerMsgBox(forms::vbOK, c.message);
        EXPECT_FALSE(d->CheckInput()) << c.name;
    }
    // 12 full-width characters, the widest room number and the widest count pass.
    auto d = Dialog(GetParam());
    Fill(*d, u"9999", std::u16string(12, u'室'));
    d->txtPart->setText(QStringLiteral("999"));
    d->txtPlaceName->setText(QString::fromStdU16String(std::u16string(12, u'東')));
    EXPECT_TRUE(d->CheckInput());
    // As many messages as cases: each refusal spoke once, and the accepted widest values added
    // none.
    EXPECT_EQ(H().Dialogs().Messages().size(), std::size(cases));
    // A count multiplies the room's quantities: none below 0.
    d->txtPart->setText(QStringLiteral("-1"));
    H().Dialogs().AnswerMsgBox(forms::vbOK, u"個所の設定値の範囲は0～999です。");
    EXPECT_FALSE(d->CheckInput());
}

// A formula typed over the measured one becomes the room's value: one the evaluator cannot
// read, or whose value no area or perimeter can be, is refused with one message (a formula
// "NaN" was stored beside the typed value, "-5" as a negative area).
TEST_P(DialogKinds, RefusesAFormulaNoValueCanComeFrom) {
    // Each formula goes into the area box and the perimeter box in turn while the other box keeps
    // its measured formula. "3.00*" cannot be read at all; "0-4.00" reads well but comes to -4, so
    // the value is checked and not only the spelling.
    for (const char* box : {"txtCulFloor", "txtCulLength"}) {
        for (const char16_t* formula : {u"NaN", u"1e300", u"1e40", u"-5", u"3.00*", u"0-4.00"}) {
            auto d = Dialog(GetParam());
            Fill(*d, u"1", u"倉庫");
            // The box is found by its object name because the loop holds names, not members.
            d->findChild<QLineEdit*>(QString::fromLatin1(box))
                ->setText(QString::fromStdU16String(formula));
            const std::size_t before = H().Dialogs().MessageTexts().size();
            // No text is given since the wording may differ between formulas; the count below
            // makes sure that there was exactly one message.
            H().Dialogs().AnswerMsgBox(forms::vbOK);
            EXPECT_FALSE(d->CheckInput())
                << box << " " << QString::fromStdU16String(formula).toStdString();
            EXPECT_EQ(H().Dialogs().MessageTexts().size(), before + 1) << box;
        }
    }
    auto d = Dialog(GetParam());
    Fill(*d, u"1", u"倉庫");
    // A formula for another size than the measured 3 by 4 m is accepted: a typed value may differ
    // from the measured one.
    d->txtCulFloor->setText(QStringLiteral("3.00*5.00"));
    d->txtCulLength->setText(QStringLiteral("(3.00+5.00)*2"));
    EXPECT_TRUE(d->CheckInput());
}

// The finish category is chosen from the catalogue's list: a name it does not hold was kept
// as no category without a word.
TEST_P(DialogKinds, RefusesACategoryTheCatalogueDoesNotHold) {
    auto d = Dialog(GetParam());
    Fill(*d, u"1", u"倉庫");
    // The list must not be empty, since its first entry is used below as a category that is
    // accepted.
    ASSERT_GT(d->cmbKubun->count(), 0);
    d->cmbKubun->setEditText(QStringLiteral("特別区分"));
    H().Dialogs().AnswerMsgBox(forms::vbOK, u"仕上区分は一覧から選択して下さい");
    EXPECT_FALSE(d->CheckInput());
    // An entry of the list passes, and so does an empty box: having no category is allowed, an
    // unknown one is not.
    for (const QString& taken : {d->cmbKubun->itemText(0), QString()}) {
        d->cmbKubun->setEditText(taken);
        EXPECT_TRUE(d->CheckInput()) << taken.toStdString();
    }
}

TEST_P(DialogKinds, ShowsTheMeasuredValuesAlsoWithoutAPattern) {
    // Area decimals outside 2 to 4: the value is shown unrounded, so OK is not blocked.
    SetSetting(DrawingSettingsArea::AreaDecimals.Position, 1);
    auto d = Dialog(GetParam());
    // Replaces the values set by the helper, this time with empty formulas. With the decimals set
    // to 1 the area appears as given, while the perimeter still shows two places.
    d->setData(12.3456, u"", 14.0, u"");
    EXPECT_EQ(d->txtFloorArea->text(), QStringLiteral("12.3456"));
    EXPECT_EQ(d->txtAllLength->text(), QStringLiteral("14.00"));
    Fill(*d, u"1", u"倉庫");
    EXPECT_TRUE(d->CheckInput());
    // The area dialogs take the shown area as the formula they were not given.
    EXPECT_EQ(d->txtCulFloor->text(), GetParam() == 0 ? QString() : QStringLiteral("12.3456"));
}

TEST_P(DialogKinds, TheCloseBoxIsCancelAlsoAfterARefusedValueEdit) {
    auto d = Dialog(GetParam());
    // Kept so that the end of the test can show that neither the refused edit nor the close used
    // up a record number.
    const std::int16_t recordBefore = CurrentRoomValues.nRecNum;
    H().Dialogs().AnswerForm("", [](forms::FormDriver& driver) {
        driver.Click("cmdEdit"); // refused: no room name
        driver.GetForm().close();
    });
    H().Dialogs().AnswerMsgBox(forms::vbOK, u"部屋名称が入力されていません");
    d->ShowModal();
    // 0 is the result of a cancelled showing; the earlier click on cmdEdit must leave no trace in
    // it.
    EXPECT_EQ(d->pb_bOk(), 0);
    EXPECT_EQ(CurrentRoomValues.nRecNum, recordBefore);
}

TEST_P(DialogKinds, ValueEditKeepsTheRecordNumberAndStillRefusesAnotherRoomsNumber) {
    // Room 1 exists on the drawing.
    takeofftest::PlanBuilder::Options first;
    first.RoomNo = u"1";
    F().Plan().Rectangle(20000, 0, 23000, 3000, first);
    // Read after room 1 is drawn, so the single step expected below belongs to this dialog alone.
    const std::int16_t recordBefore = CurrentRoomValues.nRecNum;

    auto d = Dialog(GetParam());
    Fill(*d, u"1", u"倉庫");
    H().Dialogs().AnswerMsgBox(forms::vbOK, u"部屋番号が重複しています");
    // The number is refused because room 1 on the drawing already has it, although the dialog's
    // own room has not been stored yet.
    EXPECT_FALSE(d->CheckInput());

    Fill(*d, u"2", u"倉庫");
    H().Dialogs().AnswerForm("", [](forms::FormDriver& driver) { driver.Click("cmdEdit"); });
    d->ShowModal();
    EXPECT_EQ(d->pb_bOk(), RoomDataDialog::ResultValueEdit);
    EXPECT_TRUE(d->pb_bSkipRoomNumCheck);
    // An accepted value edit takes the next record number at once, before any OK.
    EXPECT_EQ(CurrentRoomValues.nRecNum, recordBefore + 1);

    // Shown again: room 1 is still another room's number.
    d->txtRoomNo->setText(QStringLiteral("1"));
    // The flag set by the value edit does not switch the duplicate check off: a number of another
    // room is still refused, while the dialog's own number 2 passes below.
    H().Dialogs().AnswerMsgBox(forms::vbOK, u"部屋番号が重複しています");
    EXPECT_FALSE(d->CheckInput());
    d->txtRoomNo->setText(QStringLiteral("2"));
    H().Dialogs().AnswerForm("", [](forms::FormDriver& driver) { driver.Click("cmdOK"); });
    d->ShowModal();
    EXPECT_EQ(d->pb_bOk(), RoomDataDialog::ResultOK);
    // OK after a value edit keeps the number already taken. A second step would leave a gap and
    // give one room two numbers.
    EXPECT_EQ(CurrentRoomValues.nRecNum, recordBefore + 1) << "no second record number";
    EXPECT_EQ(CurrentRoomValues.nRoomNo, 2);
}

TEST_P(DialogKinds, OpensWithAFreeNumberItsNumberFieldTakes) {
    // Takes four numbers: a pair in the middle and the two highest ones allowed. The rooms may lie
    // on one another, as only their numbers matter here.
    for (const std::u16string no : {u"3", u"4", u"9998", u"9999"}) {
        takeofftest::PlanBuilder::Options room;
        room.RoomNo = no;
        F().Plan().Rectangle(20000, 0, 23000, 3000, room);
    }
    // The last room's number, and what the next room's dialog proposes.
    const struct {
        std::int16_t last;
        const char16_t* proposed;
    } cases[] = {{0, u"1"}, {2, u"5"}, {4, u"5"}, {9997, u"1"}, {9999, u"1"}};
    // The search starts after the last room's number and skips taken ones: after 2, both 3 and 4
    // are in use, so 5 is proposed. After 9997 only 9998 and 9999 remain, both taken, so it starts
    // again at 1. It never proposes 10000, which the check would refuse.
    for (const auto& c : cases) {
        // Set before the dialog is made, because the proposal is already in the box when the
        // helper returns.
        CurrentRoomValues.nRoomNo = c.last;
        auto d = Dialog(GetParam());
        EXPECT_EQ(d->txtRoomNo->text().toStdU16String(), c.proposed) << "after room " << c.last;
    }
}

TEST_P(DialogKinds, AreaChangeChoiceSwitchesTheButtons) {
    auto d = Dialog(GetParam());
    Fill(*d, u"5", u"倉庫");
    H().Dialogs().AnswerForm("", [](forms::FormDriver& driver) {
        // Ticking the area change turns off OK and the takeoff button, which leaves cmdPlusMinus
        // as the way to go on.
        driver.SetChecked("chkPlusMinus", true);
        EXPECT_FALSE(driver.Find("cmdOK")->isEnabled());
        EXPECT_FALSE(driver.Find("cmdFinishDef")->isEnabled());
        driver.Click("cmdPlusMinus"); // neither option chosen
    });
    d->ShowModal();
    EXPECT_EQ(d->pb_bOk(), RoomDataDialog::ResultPlusMinus);
    // 2 is the value when neither adding nor subtracting was chosen; the button is accepted all
    // the same.
    EXPECT_EQ(d->pb_nAreaPlusMinus, 2);

    H().Dialogs().AnswerForm("", [](forms::FormDriver& driver) { driver.Click("cmdCancel"); });
    d->ShowModal();
    EXPECT_EQ(d->pb_bOk(), 0);
    // The same dialog is shown a second time, so the 2 from the first showing has to be cleared by
    // the cancel.
    EXPECT_EQ(d->pb_nAreaPlusMinus, 0);
}

INSTANTIATE_TEST_SUITE_P(InsideMiscellaneousOutside, DialogKinds, ::testing::Values(0, 1, 2));

TEST_F(DefineFixture, TheInsideDialogStopsAtTheFirstRefusalTheAreaDialogsReportAll) {
    auto inside = Dialog(0);
    Fill(*inside, u"", u"");
    H().Dialogs().AnswerMsgBox(forms::vbOK, u"部屋番号が入力されていません");
    EXPECT_FALSE(inside->CheckInput());
    // The name is empty too, yet only the missing number is reported.
    EXPECT_EQ(H().Dialogs().MessageTexts().size(), 1u);

    auto outside = Dialog(2);
    Fill(*outside, u"", u"");
    outside->txtFloorArea->clear();
    // Five messages from three empty fields: the number and the floor area each give two, one for
    // being empty and one for not being a number, and the name gives one.
    for (const char16_t* m :
         {u"部屋番号が入力されていません", u"部屋番号には数値を入力してください",
          u"部屋名称が入力されていません", u"床面積が入力されていません",
          u"床面積には数値を入力してください"}) {
        H().Dialogs().AnswerMsgBox(forms::vbOK, m);
    }
    EXPECT_FALSE(outside->CheckInput());
    // The count covers the whole test: one message from the inside dialog and five from this one.
    EXPECT_EQ(H().Dialogs().MessageTexts().size(), 6u);
}

// The storey field holds 4 bytes: "地下1階" and "地下2階" would both be kept as "地下".
TEST_F(DefineFixture, TheInsideDialogRefusesAStoreyItsFieldWouldCut) {
    auto d = Dialog(0);
    Fill(*d, u"7", u"会議室");
    d->txtCeilingHeight->setText(QStringLiteral("2700"));
    // Three different reasons: the first needs 7 bytes, the second holds a tab, the third a yen
    // sign. Only the first refusal's text is compared below.
    for (const char16_t* storey : {u"地下1階", u"1F\t", u"¥1"}) {
        d->cmbStair->setEditText(QString::fromStdU16String(storey));
        H().Dialogs().AnswerMsgBox(forms::vbOK);
        EXPECT_FALSE(d->CheckInput()) << QString::fromStdU16String(storey).toStdString();
    }
    EXPECT_EQ(H().Dialogs().MessageTexts().front(), u"階が既定の文字数を超えています");
    // Two letters and one full-width character make exactly 4 bytes, the longest storey that fits.
    d->cmbStair->setEditText(QStringLiteral("B1階"));
    EXPECT_TRUE(d->CheckInput());
}

TEST_F(DefineFixture, TheInsideDialogStoresStoreyAndHeightsOnOkOnly) {
    auto d = Dialog(0);
    Fill(*d, u"7", u"会議室");
    d->cmbStair->setEditText(QStringLiteral("2F"));
    d->txtCeilingHeight->setText(QStringLiteral("2700"));
    d->txtWoodHeight->setText(QStringLiteral("abc"));
    // The message's answer is prepared inside the form's answer, right before the click that
    // causes it, which is why the lambda captures the test.
    H().Dialogs().AnswerForm("", [this](forms::FormDriver& driver) {
        // Letters are no height: refused; an empty skirting height is none.
        H().Dialogs().AnswerMsgBox(forms::vbOK, u"巾木高さには数値を入力して下さい");
        driver.Click("cmdOK");
        // A refusal keeps the dialog open, so the value can be corrected and OK pressed again in
        // the same showing.
        EXPECT_TRUE(driver.IsShown());
        driver.SetText("txtWoodHeight", u"");
        driver.Click("cmdOK");
    });
    d->ShowModal();
    ASSERT_EQ(d->pb_bOk(), RoomDataDialog::ResultOK);
    EXPECT_EQ(CurrentRoomValues.sStair, u"2F");
    EXPECT_EQ(CurrentRoomValues.dWoodHeight, 0.0) << "an empty skirting height is 0";
    EXPECT_EQ(d->txtWoodHeight->text(), QStringLiteral("0"));
    // The ceiling height is also kept in the drawing's storey height setting, not only with the
    // room.
    EXPECT_EQ(
        F().Document().ReadDrawingArea().GetDouble(DrawingSettingsArea::StoreyHeight.Position),
        2700.0);
    EXPECT_EQ(CurrentRoomValues.sFormulaArea, u"3.00*4.00");
    EXPECT_EQ(CurrentRoomValues.dFloorArea, 12.0);
}

} // namespace
} // namespace definetest

namespace definetest {
namespace {

TEST(CurrentRoomFromRecord, CopiesTheHeaderAndFormulasButNoAreaMark) {
    // "ZZ" and "gg" are marks that stand in the storey field of an area room. They must arrive as
    // an empty storey, in small letters too, while a real storey such as "2F" is copied.
    for (const std::u16string storey : {u"2F", u"ZZ", u"gg"}) {
        // Without this, values left by the previous pass could hide a field that is no longer
        // copied.
        ResetCurrentRoomValues();
        mdlCommon::FigureRecord record;
        record.nRecNum = 7;
        record.nFinishClassCode = 2;
        record.sStair = storey;
        record.nRoomNo = 12;
        record.sRoomName = u"会議室";
        record.sPlaceName = u"北";
        record.nPart = 3;
        record.dFloorArea = 9.72;
        record.dFloorLength = 12.6;
        record.dWoodHeight = 60.0;
        record.dCeilingHeight = 2400.0;
        record.Slots[0].sFormulaArea = u"3.60*2.70";
        record.Slots[0].sFormulaLength = u"(3.60+2.70)*2";
        mdlCommon::SetCurrentRoomFromRecord(record);
        const CurrentRoomValuesType& v = CurrentRoomValues;
        EXPECT_EQ(v.sStair, storey == u"2F" ? storey : std::u16string()) << storey.size();
        EXPECT_EQ(v.nRecNum, 7);
        EXPECT_EQ(v.nFinishClassCode, 2);
        EXPECT_EQ(v.nRoomNo, 12);
        EXPECT_EQ(v.sRoomName, u"会議室");
        EXPECT_EQ(v.sPlaceName, u"北");
        EXPECT_EQ(v.nPart, 3);
        EXPECT_EQ(v.dFloorArea, 9.72);
        EXPECT_EQ(v.dFloorLength, 12.6);
        EXPECT_EQ(v.dWoodHeight, 60.0);
        EXPECT_EQ(v.sFormulaArea, u"3.60*2.70");
        EXPECT_EQ(v.sFormulaLength, u"(3.60+2.70)*2");
    }
    // The current room values are shared by all tests of the program, so this room must not stay
    // in them.
    ResetCurrentRoomValues();
}

} // namespace
} // namespace definetest
