// The master a room is defined with, chosen in the master list of the room command: the room
// gets the items of the master the user picked, whatever the member master file does to its
// name (code page 932 keeps some characters under another code and cannot hold others) and
// however many masters share that name.
#include "harness/GridDriver.h"
#include "harness/ModelessDriver.h"
#include "harness/PlanBuilder.h"
#include "harness/TakeoffAudit.h"
#include "harness/TakeoffFixture.h"

#include "core/mdlMasterIO.h"
#include "document/MasterRecord.h"
#include "document/RoomRecord.h"
#include "document/VelmoraDocumentControl.h"
#include "framework/CommandId.h"

#include "platform/files/WholeFile.h"
#include "platform/forms/MsgBoxStyle.h"
#include "platform/forms/qt/ScriptedModalSeam.h"
#include "platform/text/Cp932.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace masterchoicetest {

using takeofftest::GridDriver;
using takeofftest::PlanBuilder;
using takeofftest::TakeoffFixture;

// What Linux input methods type for 〜: U+301C WAVE DASH. Code page 932 writes it as 0x8160,
// which reads back as U+FF5E FULLWIDTH TILDE.
const std::u16string Typed = u"洋室\u301CA";
const std::u16string AsStored = u"洋室\uFF5EA";

const std::vector<std::u16string> AllFive{u"010", u"020", u"030", u"040", u"060"};

class MasterChoice : public ::testing::Test {
protected:
    MasterChoice() : MasterChoice(TakeoffFixture::Options{}) {}
    explicit MasterChoice(TakeoffFixture::Options options) : f(std::move(options)) {}

    takeofftest::CommandHarness& H() { return f.Harness(); }

    // The rows of the master list as the grid shows them.
    static std::vector<std::u16string> Names(forms::FormDriver& d) {
        GridDriver grid(d.GetForm(), "vaNameList");
        std::vector<std::u16string> names;
        for (int row = 1; row <= grid.RowCount(); ++row) {
            names.push_back(grid.Cell(1, row));
        }
        return names;
    }
    // Clicks the nth row (from 1) that shows the name; false when there is none.
    static bool Pick(forms::FormDriver& d, const std::u16string& name, int nth = 1) {
        GridDriver grid(d.GetForm(), "vaNameList");
        for (int row = 1; row <= grid.RowCount(); ++row) {
            if (grid.Cell(1, row) == name && --nth == 0) {
                grid.Click(1, row);
                return true;
            }
        }
        return false;
    }

    // A 10 x 8 m room defined after `inMasterList` has answered the room command's master list
    // (the answers of the input boxes it opens follow it); the part codes of the room's items.
    // Each room lies beside the one before: a room drawn on top of another could not be picked
    // apart from it on the plan.
    std::vector<std::u16string> RoomWith(std::function<void(forms::FormDriver&)> inMasterList,
                                         const std::vector<std::u16string>& inputs = {}) {
        H().Dialogs().AnswerForm("frmCmdMaster", std::move(inMasterList));
        for (const std::u16string& input : inputs) {
            H().Dialogs().AnswerInputBox(input);
        }
        H().Start(PlanBuilder::CommandOf(0));
        {
            takeofftest::ModelessDriver window(H(), "frmCmdRoomDataSet");
            window.SetChecked("optKukei", true);
            window.SetChecked("chkArc", false);
        }
        H().Dialogs().AnswerForm(PlanBuilder::DialogName(0), [](forms::FormDriver& d) {
            d.SetText("txtRoomName", u"事務室");
            d.Click("cmdOK");
        });
        const double x = 20000.0 * m_rooms++;
        H().Click(x, 0);
        H().Click(x + 10000, 8000);
        H().Press(13);
        EXPECT_EQ(H().Depth(), 0);
        const std::int32_t name =
            mdlMasterIO::FindRoomNameElement(f.Document(), CurrentRoomValues.nRecNum);
        EXPECT_GT(name, 0) << "no room was made";
        MasterRecord set;
        std::vector<std::u16string> parts;
        if (name > 0 && mdlMasterIO::ReadItemSet(f.Document(), name, set)) {
            for (std::int16_t i = 0; i < set.nCount; ++i) {
                parts.push_back(set.Item[static_cast<std::size_t>(i)].sPartsCode);
            }
        }
        return parts;
    }
    static std::string MasterFileBytes() {
        std::string bytes;
        files::ReadWholeFile(mdlMasterIO::MasterFilePath(), 1u << 20, bytes);
        return bytes;
    }

    TakeoffFixture f;
    int m_rooms = 0;
};

// 複写 under a name typed with U+301C: the list shows the name as the file will give it back,
// the file holds it, and the room defined with it gets the master's items.
TEST_F(MasterChoice, ANameTheCodePageChangesIsTakenAsTheFileHoldsIt) {
    std::vector<std::u16string> shown;
    const std::vector<std::u16string> items = RoomWith(
        [&shown](forms::FormDriver& d) {
            ASSERT_TRUE(Pick(d, u"事務室"));
            d.Click("cmdCopy");
            shown = Names(d);
            ASSERT_TRUE(Pick(d, AsStored));
            d.Click("CmdOK");
        },
        {Typed});
    EXPECT_EQ(shown, (std::vector<std::u16string>{u"事務室", AsStored}));
    EXPECT_NE(MasterFileBytes().find(cp932::FromWide(AsStored) + "\r\n"), std::string::npos);
    EXPECT_EQ(items, AllFive);
    takeofftest::ExpectAuditClean(f, "room of the copied master");

    // The name as typed and as stored are one name: a second copy under either is refused.
    for (const std::u16string& again : {Typed, AsStored}) {
        H().Dialogs().AnswerForm("frmCmdMaster", [](forms::FormDriver& d) {
            ASSERT_TRUE(Pick(d, u"事務室"));
            d.Click("cmdCopy");
            EXPECT_EQ(Names(d).size(), 2u);
            d.Click("cmdCancel");
        });
        H().Dialogs().AnswerInputBox(again);
        H().Dialogs().AnswerMsgBox(forms::vbOK, u"同じ名称が既に登録されています。");
        H().Start(PlanBuilder::CommandOf(0));
        EXPECT_EQ(H().Depth(), 0);
    }
}

// A name with a character the file cannot hold is refused at 複写, 新規 and 名前の変更 (which
// asks again); nothing is added or renamed, and the file is not changed.
TEST_F(MasterChoice, ANameTheFileCannotHoldIsRefused) {
    const std::u16string unholdable = u"洋室\U0001F600";
    const std::string before = MasterFileBytes();
    H().Dialogs().AnswerForm("frmCmdMaster", [](forms::FormDriver& d) {
        ASSERT_TRUE(Pick(d, u"事務室"));
        d.Click("cmdCopy");
        d.Click("cmdNew");
        ASSERT_TRUE(Pick(d, u"事務室"));
        d.Click("CmdRename");
        EXPECT_EQ(Names(d), std::vector<std::u16string>{u"事務室"});
        d.Click("cmdCancel");
    });
    const std::u16string message =
        u"マスター名称に使用できない文字「\U0001F600」が含まれています。";
    H().Dialogs().AnswerInputBox(unholdable);
    H().Dialogs().AnswerMsgBox(forms::vbOK, message);
    H().Dialogs().AnswerInputBox(unholdable);
    H().Dialogs().AnswerMsgBox(forms::vbOK, message);
    H().Dialogs().AnswerInputBox(unholdable);
    H().Dialogs().AnswerMsgBox(forms::vbOK, message);
    H().Dialogs().CancelInputBox();
    H().Start(static_cast<std::int16_t>(CommandId::Master));
    EXPECT_EQ(H().Depth(), 0);
    EXPECT_EQ(MasterFileBytes(), before);
}

// A name of two lines would be written on one line of RLMST.DAT with a blank between: it is
// refused with the text rule's message, and the file is not changed.
TEST_F(MasterChoice, ANameOfTwoLinesIsRefused) {
    const std::string before = MasterFileBytes();
    H().Dialogs().AnswerForm("frmCmdMaster", [](forms::FormDriver& d) {
        d.Click("cmdNew");
        EXPECT_EQ(Names(d), std::vector<std::u16string>{u"事務室"});
        d.Click("cmdCancel");
    });
    H().Dialogs().AnswerInputBox(u"洋室\r\n二階");
    H().Dialogs().AnswerMsgBox(forms::vbOK,
                               u"マスター名称に使用できない文字「U+000D」が含まれています。");
    H().Start(static_cast<std::int16_t>(CommandId::Master));
    EXPECT_EQ(H().Depth(), 0);
    EXPECT_EQ(H().Dialogs().PendingAnswers(), 0u);
    EXPECT_EQ(MasterFileBytes(), before);
}

// Two masters of one name in RLMST.DAT, the second with other items: the room gets the items
// of the row the user picked.
TakeoffFixture::Options TwoOfOneName() {
    TakeoffFixture::Options o;
    o.MasterLines.push_back(u"事務室");
    o.MasterLines.push_back(u" True\t040\t001\t4\t0\t1\tなし\t普通\t0\t1\t1\t\t0\t0");
    o.MasterLines.push_back(u" False\t060\t001\t1\t0\t1\tなし\t普通\t0\t1\t1\t\t0\t0");
    return o;
}

class TwoMastersOfOneName : public MasterChoice {
protected:
    TwoMastersOfOneName() : MasterChoice(TwoOfOneName()) {}
};

TEST_F(TwoMastersOfOneName, TheRoomGetsTheItemsOfTheRowPicked) {
    for (const int nth : {2, 1}) {
        SCOPED_TRACE(nth);
        const std::vector<std::u16string> items = RoomWith([nth](forms::FormDriver& d) {
            ASSERT_EQ(Names(d), (std::vector<std::u16string>{u"事務室", u"事務室"}));
            ASSERT_TRUE(Pick(d, u"事務室", nth));
            d.Click("CmdOK");
        });
        EXPECT_EQ(items, nth == 2 ? std::vector<std::u16string>{u"040"} : AllFive);
        takeofftest::ExpectAuditClean(f, "room of master " + std::to_string(nth));
    }
}

// A master asked for by name only is compared in the form the file holds; a name no master
// has copies nothing and says so to the caller.
TEST_F(MasterChoice, ACopyByNameComparesTheStoredForm) {
    RoomWith(
        [](forms::FormDriver& d) {
            ASSERT_TRUE(Pick(d, u"事務室"));
            d.Click("cmdCopy");
            ASSERT_TRUE(Pick(d, AsStored));
            d.Click("CmdOK");
        },
        {Typed});
    const std::int32_t name =
        mdlMasterIO::FindRoomNameElement(f.Document(), CurrentRoomValues.nRecNum);
    ASSERT_GT(name, 0);
    bool matched = false;
    EXPECT_TRUE(mdlMasterIO::CopyMasterToElement(name, Typed, &matched));
    EXPECT_TRUE(matched);
    EXPECT_TRUE(mdlMasterIO::CopyMasterToElement(name, u"洋室B", &matched));
    EXPECT_FALSE(matched);
    EXPECT_TRUE(mdlMasterIO::CopyMasterToElement(name, u"洋室\U0001F600", &matched));
    EXPECT_FALSE(matched);
    // A TAB inside a name is written as a space, and so compared.
    EXPECT_TRUE(mdlMasterIO::CopyMasterToElement(name, u" 事務\t室", &matched));
    EXPECT_FALSE(matched);
    EXPECT_TRUE(mdlMasterIO::CopyMasterToElement(name, u"事務室\t", &matched));
    EXPECT_TRUE(matched);
}

} // namespace masterchoicetest
