// The room paste: new record numbers, room numbers the drawing does not use (nor the paste
// itself), fresh formula keys with the same formulas, fittings renumbered with the deduction
// lists following, and nothing left behind by Esc.
#include "EditFixture.h"

#include "harness/PlanBuilder.h"
#include "harness/TakeoffAudit.h"

#include "document/RecordLayout.h"
#include "document/mdlCommonRecords.h"
#include "framework/CommandId.h"
#include "rooms/clsCmdDeleteRoom.h"

#include "automation/CVelmoraCtrl.h"

#include "platform/forms/MsgBoxStyle.h"
#include "platform/forms/qt/ScriptedModalSeam.h"

#include "platform/runtime/Runtime.h"

#include <algorithm>
#include <map>
#include <set>

namespace edittest {
namespace {

namespace R = RoomRecordLayout;
constexpr std::int16_t kCopyRoom = static_cast<std::int16_t>(CommandId::CopyRoom);
constexpr std::int16_t kPasteRoom = static_cast<std::int16_t>(CommandId::CopyRoomPaste);

class RoomPaste : public EditFixture {
protected:
    // Rooms numbered 1 to 5 and 6; rooms 5 and 6 copied with base point (0, 0), room 6 then
    // deleted, so that the drawing holds rooms 1 to 5 and the clipboard rooms 5 and 6.
    void SetUp() override {
        EditFixture::SetUp();
        for (int i = 1; i <= 4; ++i) {
            takeofftest::PlanBuilder::Options o;
            o.RoomNo = runtime::CStr(i);
            F().Plan().Rectangle(i * 3000.0, 6000, i * 3000.0 + 2000, 8000, o);
        }
        takeofftest::PlanBuilder::Options five;
        five.RoomNo = u"5";
        m_five = F().Plan().Rectangle(0, 0, 6000, 4000, five);
        takeofftest::PlanBuilder::Options six;
        six.RoomNo = u"6";
        six.Name = u"倉庫";
        m_six = F().Plan().Rectangle(8000, 0, 12000, 4000, six);
        ASSERT_EQ(IntAt(m_six.NameElement, R::nRoomNo.Position), 6);

        m_figure = AddFigure(u"Area", m_five.NameElement, 1, -500.0);
        mdlCommon::StoreFormulaString(Doc(), m_figure, R::sFormulaArea.Position, 0, m_formula);
        // The figure's quantity is its long formula's value, as a takeoff stores it.
        UserAreaBytes quantity(std::vector<std::uint8_t>(8, 0));
        quantity.SetDouble(0, 120.0);
        Doc().WriteElementBytes(m_figure, TakeoffSlotLayout::dArea.Position, quantity.Bytes());
        // A fitting mark of room 5, numbered 3, deducted from the figure's first row.
        m_fitting = AddText(u"Fits", 1000.0, 1000.0, 0.0, 4, u"W");
        UserAreaBytes fit(std::vector<std::uint8_t>(34, 0));
        fit.SetInt(FittingRecordLayout::nFitsNo.Position, 3);
        fit.SetInt(FittingRecordLayout::nWallRecNum.Position, m_five.RecordNo);
        Doc().WriteElementBytes(m_fitting, 0, fit.Bytes());
        mdlCommon::SetDeductionList(Doc(), m_figure, u"3 ", 0);

        H().Start(kCopyRoom);
        H().Click(0, 2000);
        H().Click(12000, 2000);
        H().Enter();
        H().Click(0, 0);
        ASSERT_EQ(H().Depth(), 0);
        // Room 6 deleted through its command, which takes its formula texts along.
        H().Dialogs().AnswerMsgBox(forms::vbOK);
        H().Start(static_cast<std::int16_t>(CommandId::DeleteRoom));
        H().Click(10000, 0);
        ASSERT_EQ(H().Depth(), 0);
        ASSERT_TRUE(clsCmdDeleteRoom::RoomElements(Doc(), m_six.RecordNo).empty());
    }

    takeofftest::PlanBuilder::Room m_five;
    takeofftest::PlanBuilder::Room m_six;
    std::int32_t m_figure = 0;
    std::int32_t m_fitting = 0;
    // 300 characters: sixty terms of 2.00, 120 in all.
    const std::u16string m_formula = [] {
        std::u16string f = u"2.00";
        for (int i = 1; i < 60; ++i) {
            f += u"+2.00";
        }
        return f;
    }();
};

TEST_F(RoomPaste, PlacedRoomsGetFreshNumbersKeysAndFittings) {
    const std::vector<std::int32_t> namesBefore = Layer(u"RoomName");
    std::int16_t highestRecord = 0;
    for (const std::int32_t e : namesBefore) {
        highestRecord = std::max(highestRecord, IntAt(e, R::nRecNum.Position));
    }
    for (int i = 0; i < 2; ++i) {
        H().Dialogs().AnswerForm("frmCmdRoomDataEdit",
                                 [](forms::FormDriver& d) { d.Click("cmdOKAfterCopyRoom"); });
    }
    H().Start(kPasteRoom);
    EXPECT_EQ(H().Depth(), 1);
    H().Click(20000, 0);
    EXPECT_EQ(H().Depth(), 0);
    EXPECT_EQ(H().StateLeaks(), "");

    std::set<std::int16_t> records;
    std::set<std::int16_t> roomNos;
    for (const std::int32_t e : Layer(u"RoomName")) {
        if (std::find(namesBefore.begin(), namesBefore.end(), e) == namesBefore.end()) {
            records.insert(IntAt(e, R::nRecNum.Position));
            roomNos.insert(IntAt(e, R::nRoomNo.Position));
        }
    }
    ASSERT_EQ(records.size(), 2u);
    EXPECT_GT(*records.begin(), highestRecord);
    EXPECT_EQ(roomNos, (std::set<std::int16_t>{6, 7}));

    // The pasted figure: the same formula under a key of its own, the fitting renumbered and
    // the deduction list naming the new number.
    std::int32_t figure = 0;
    for (const std::int32_t e : Layer(u"Area")) {
        if (e != m_figure && records.contains(IntAt(e, R::nRecNum.Position))) {
            figure = e;
        }
    }
    ASSERT_GT(figure, 0);
    const std::u16string oldKey = StrAt(m_figure, R::sFormulaArea.Position);
    const std::u16string newKey = StrAt(figure, R::sFormulaArea.Position);
    if (oldKey.find(u"guid_") != std::u16string::npos) {
        EXPECT_NE(newKey, oldKey);
    }
    EXPECT_EQ(mdlCommon::FetchFormulaString(Doc(), figure, R::sFormulaArea.Position, 0), m_formula);
    std::int16_t fittingNo = 0;
    for (const std::int32_t e : Layer(u"Fits")) {
        if (e != m_fitting) {
            EXPECT_TRUE(records.contains(IntAt(e, FittingRecordLayout::nWallRecNum.Position)));
            fittingNo = IntAt(e, FittingRecordLayout::nFitsNo.Position);
        }
    }
    EXPECT_EQ(fittingNo, 4);
    std::u16string list;
    ASSERT_TRUE(mdlCommon::GetDeductionList(Doc(), figure, list, 0));
    EXPECT_EQ(list, u"4 ");

    // The pasted rooms' outlines and name texts hold the formulas of the rooms copied (5 is
    // 6 x 4 m, 6 is 4 x 4 m), under keys of their own: room 6 was deleted after the copy, room
    // 5 is still there and keeps its texts to itself.
    std::set<std::u16string> keysBefore;
    for (const std::int32_t e : Layer(u"RoomName")) {
        if (std::find(namesBefore.begin(), namesBefore.end(), e) != namesBefore.end()) {
            keysBefore.insert(StrAt(e, R::sFormulaArea.Position));
            keysBefore.insert(StrAt(e, R::sFormulaLength.Position));
        }
    }
    std::map<std::int16_t, std::set<std::u16string>> formulas; // room number -> texts
    for (const std::u16string layer : {u"Room", u"RoomName"}) {
        for (const std::int32_t e : Layer(layer)) {
            if (!records.contains(IntAt(e, R::nRecNum.Position))) {
                continue;
            }
            SCOPED_TRACE(e);
            std::set<std::u16string>& texts = formulas[IntAt(e, R::nRoomNo.Position)];
            texts.insert(mdlCommon::FetchFormulaString(Doc(), e, R::sFormulaArea.Position, 0));
            texts.insert(mdlCommon::FetchFormulaString(Doc(), e, R::sFormulaLength.Position, 0));
            EXPECT_FALSE(keysBefore.contains(StrAt(e, R::sFormulaArea.Position)));
            EXPECT_FALSE(keysBefore.contains(StrAt(e, R::sFormulaLength.Position)));
        }
    }
    using Texts = std::set<std::u16string>;
    EXPECT_EQ(formulas, (std::map<std::int16_t, Texts>{{6, Texts{u"6.00*4.00", u"(6.00+4.00)*2"}},
                                                       {7, Texts{u"4.00*4.00", u"(4.00+4.00)*2"}}}));
    // The fixture's figure is written by hand: only the carriers are audited.
    takeofftest::ExpectRuleClean(F(), 5, "paste");
}

TEST_F(RoomPaste, EscLeavesNothingOfThePaste) {
    const auto before = Snapshot();
    H().Start(kPasteRoom);
    H().FunctionKey(10);
    H().Esc();
    EXPECT_EQ(H().Depth(), 0);
    EXPECT_EQ(H().StateLeaks(), "");
    EXPECT_EQ(Snapshot(), before);
}

TEST_F(RoomPaste, EmptyClipboardIsReported) {
    H().Control().ClipboardEmpty();
    H().Dialogs().AnswerMsgBox(forms::vbOK, u"クリップボードにデータがありません。");
    H().Start(kPasteRoom);
    EXPECT_EQ(H().Depth(), 0);
}

} // namespace
} // namespace edittest
