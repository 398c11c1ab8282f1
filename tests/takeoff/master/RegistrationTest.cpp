// The master registration command end to end, and the item copy through the master dialogs:
// what reaches the member master file and the clipboard.
#include "MasterTestSupport.h"

#include "harness/GridDriver.h"

#include "master/frmCmdMaster.h"
#include "master/mdlMasterIOClip.h"

#include "core/mdlMasterIO.h"

#include "platform/forms/qt/ClipboardText.h"

#include <gtest/gtest.h>

namespace {

using mastertest::MasterFolder;
using takeofftest::GridDriver;

// Runs the registration command from start to end and compares the file it leaves byte for byte.
// The answers are queued before Start in the order the dialogs come up: master list, name box,
// detail form, finish picker. The scripts nest, since a click in one form can open the next
// dialog, and the lines after that click run once the inner dialog has closed.
TEST(MasterRegistration, NewMasterWithTwoPickedFinishesIsSavedByteForByte) {
    MasterFolder folder(takeofftest::TakeoffFixture::DefaultMasterLines());
    auto& dialogs = folder.Dialogs();
    dialogs.AnswerForm("frmCmdMaster", [](forms::FormDriver& f) {
        f.Click("cmdNew");
        GridDriver(f.GetForm(), "vaNameList").Click(1, 2);
        f.Click("cmdSelect");
        f.Click("CmdOK");
    });
    // The blanks around the name must be dropped: file and record both hold it without them.
    dialogs.AnswerInputBox(u" 標準 ");
    dialogs.AnswerForm("frmCmdMasterDetail", [](forms::FormDriver& f) {
        f.Click("cmdAdd");
        GridDriver grid(f.GetForm(), "vaMasterList");
        // The picker has closed by now and its two finishes are in the list, 010001 in row 1 and
        // 030001 in row 2.
        ASSERT_EQ(grid.RowCount(), 2);
        grid.Tick(2);                 // 030001, chosen
        grid.SetCell(10, 2, u"南面"); // memo
        grid.Choose(2, 2, u"3");      // layer set
        grid.SetCell(11, 2, u"2.4");  // height
        f.Click("cmdOK");
    });
    dialogs.AnswerForm("frmCmdMasterGatherList", [](forms::FormDriver& f) {
        GridDriver grid(f.GetForm(), "vaSpread");
        f.SelectIndex("cmbPortion", 2); // 壁
        grid.Tick(1);
        f.SelectIndex("cmbPortion", 0); // 床
        grid.Tick(1);
        f.Click("cmdOK");
    });
    folder.Fixture().Harness().Start(129);

    // Of the two new items only the second was edited, so it alone has True, 3, 南面 and 2.4; the
    // first shows the values an untouched item gets.
    const std::string expected = takeofftest::TakeoffFixture::Cp932Lines({
        u"事務室",
        u" True\t010\t001\t3\t0\t1\tなし\t普通\t0\t1\t1\t\t0\t0",
        u" True\t020\t001\t5\t0\t2\tなし\t普通\t0\t1\t1\t\t0\t0",
        u" True\t030\t001\t2\t0\t2\tなし\t普通\t0\t1\t1\t\t0\t0",
        u" True\t040\t001\t4\t0\t1\tなし\t普通\t0\t1\t1\t\t0\t0",
        u" True\t060\t001\t1\t0\t1\tなし\t普通\t0\t1\t1\t\t0\t0",
        u"標準",
        // Picked 壁 then 床; the items stand in the order of their codes.
        u" False\t010\t001\t0\t0\t0\tなし\t\t0\t0\t1\t\t0\t0",
        u" True\t030\t001\t0\t0\t0\tなし\t\t0\t0\t3\t南面\t2.4\t0",
    });
    const std::string bytes = folder.FileBytes();
    EXPECT_EQ(bytes, expected) << bytes;
    const std::vector<MasterRecord> masters = folder.ReadMasters();
    ASSERT_EQ(masters.size(), 2u);
    EXPECT_EQ(masters[1].sName, u"標準");
    ASSERT_EQ(masters[1].nCount, 2);
    // Writing the parsed records again must give the same bytes, which shows that reading drops
    // nothing the writer needs.
    EXPECT_EQ(mdlMasterIO::MasterFileText(2, masters), bytes);
}

} // namespace
