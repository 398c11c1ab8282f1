// The finish change and finish add dialog, the copy source dialog and the offset dialogs.
#include "MasterTestSupport.h"

#include "harness/GridDriver.h"

#include "master/frmCmdGatherClipBoardCopy.h"
#include "master/frmCmdGatherOffset.h"
#include "master/frmCmdGather_2.h"
#include "master/mdlMasterIOClip.h"

#include "document/RoomRecord.h"
#include "document/mdlCommonRecords.h"

#include "platform/forms/qt/SpreadGrid.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>

#include <functional>

namespace {

using mastertest::MasterFolder;
using takeofftest::GridDriver;

// Two miscellaneous-area finishes (blank part code), one of them on two rows.
std::vector<std::u16string> MiscRows() {
    // The part code of the Z01 rows is a single blank and that of the Z02 row is empty; the dialog
    // has to list both spellings as miscellaneous finishes, which gives three grid rows for two
    // finishes.
    return {u"B\t \tZ01\t雑\t砂利\t\t㎡\t2", u"B\t \tZ01\t雑\t砂利\t厚50\t㎡\t2",
            u"B\t\tZ02\t雑\t芝\t\t㎡\t2"};
}

// A room element of the kind (0 inside room, 1 miscellaneous, 2 outside).
std::int32_t AddRoom(MasterFolder& folder, std::int16_t kind) {
    const std::int32_t element = folder.Fixture().Harness().AddLine(0, 0, 100, 0);
    // WriteRoomRecord is handed only the element, so the storey, number and name must already
    // stand in the shared CurrentRoomValues when it is called.
    CurrentRoomValues.sStair = u"1F";
    CurrentRoomValues.nRoomNo = 7;
    CurrentRoomValues.sRoomName = u"会議室";
    mdlCommon::WriteRoomRecord(element);
    if (kind == 1) {
        mdlCommon::MarkMiscArea(element);
    } else if (kind == 2) {
        mdlCommon::MarkOutsideArea(element);
    } else {
        // Any kind other than 1 and 2 ends here and is marked as an inside room.
        mdlCommon::MarkInsideRoom(element);
    }
    return element;
}

// What the dialog leaves behind. The mode is 1 after OK or a clipboard copy, 0 after cmdBack and 2
// after the close box; -1 is none of these. The code is the chosen code as one string, while part
// and finish are the same choice split by GetRstCodes.
struct Gathered {
    std::int16_t mode = -1;
    std::u16string code, part, finish;
};

// Runs the dialog once on the element, with copy choosing between the finish change (false) and
// the finish add (true). The script plays the user while ShowModal runs, and inner queues the
// answers for message boxes the script will cause.
Gathered RunGather(MasterFolder& folder, std::int32_t element, bool copy,
                   const std::function<void(forms::FormDriver&, GridDriver&)>& script,
                   const std::function<void()>& inner = {}) {
    frmCmdGather_2 dialog;
    dialog.Load();
    dialog.SetGatherData(element, copy);
    // The answer has to be queued before ShowModal, which is where it is used up. Holding the
    // script by reference is enough because it outlives that call.
    folder.Dialogs().AnswerForm("frmCmdGather_2", [&script](forms::FormDriver& f) {
        GridDriver grid(f.GetForm(), "vaSpread");
        script(f, grid);
    });
    if (inner) {
        inner();
    }
    dialog.ShowModal();
    // The results are read between ShowModal and Unload, while the form is still loaded.
    Gathered got{dialog.pb_nMode, dialog.pb_sRstCode, {}, {}};
    dialog.GetRstCodes(got.part, got.finish);
    dialog.Unload();
    return got;
}

TEST(FinishChange, TheAreaKindShapesTheDialog) {
    struct Case {
        std::int16_t kind;
        // Whether the part list and the storey box are shown: an inside room has both, an outside
        // area only the part list, a miscellaneous area neither.
        bool parts, storey;
        std::u16string name, no;
    };
    for (const Case& c :
         {Case{0, true, true, u"部屋名称", u"部屋NO"}, Case{1, false, false, u"雑領域名称", u"NO"},
          Case{2, true, false, u"外部名称", u"NO"}}) {
        SCOPED_TRACE(c.kind);
        MasterFolder folder({}, MiscRows());
        const std::int32_t room = AddRoom(folder, c.kind);
        RunGather(folder, room, false, [&c](forms::FormDriver& f, GridDriver& grid) {
            // isHidden tells the widget's own state; isVisible would also be false whenever a
            // parent is not on screen.
            EXPECT_EQ(!f.Find("cmbPortion")->isHidden(), c.parts);
            EXPECT_EQ(!f.Find("txtStair")->isHidden(), c.storey);
            EXPECT_EQ(f.Text("lblName"), c.name);
            EXPECT_EQ(f.Text("lblNo"), c.no);
            EXPECT_EQ(f.Text("txtRoomNo"), u"7");
            EXPECT_EQ(f.Text("txtRoomName"), u"会議室");
            // Only the miscellaneous area lists finishes before a part is chosen.
            EXPECT_EQ(grid.RowCount(), c.kind == 1 ? 3 : 0);
            f.Click("cmdCancel");
        });
    }
}

TEST(FinishChange, AMiscellaneousFinishKeepsItsCodeWhole) {
    MasterFolder folder({}, MiscRows());
    const std::int32_t room = AddRoom(folder, 1);
    const Gathered got = RunGather(folder, room, false, [](forms::FormDriver& f, GridDriver& grid) {
        EXPECT_EQ(grid.Cell(1, 1), u"Z01");
        EXPECT_EQ(grid.Cell(1, 2), u"");
        EXPECT_EQ(grid.Cell(1, 3), u"Z02");
        // Row 2 is the second catalogue row of Z01 and shows no code of its own. A click there
        // must select row 1, where the finish begins, and so hand back Z01.
        grid.Click(3, 2);
        EXPECT_TRUE(grid.Grid()->IsRowSelected(1));
        f.Click("cmdOK");
    });
    EXPECT_EQ(got.mode, 1);
    EXPECT_EQ(got.code, u"Z01");
    EXPECT_EQ(got.part, u"");
    EXPECT_EQ(got.finish, u"Z01");
}

// The code handed back is split by the catalogue row it names, whichever list it was picked
// from: a part's finish keeps its part code in a miscellaneous area too (its code was once taken
// whole there as the finish code, "020001", which the record cut to a finish "020" without a
// part), and only a finish of miscellaneous areas goes without one.
TEST(FinishChange, AChosenFinishKeepsItsCataloguePartCodeInEveryAreaKind) {
    struct Case {
        std::int16_t kind;
        int portion; // -1: the list the dialog opens with
        int row;
        std::u16string part, finish;
    };
    // Z02 is expected on row 3 because Z01 takes rows 1 and 2. The last case picks from the part
    // list in a miscellaneous area, where that list is hidden from the user but can still be set
    // by the script.
    for (const Case& c : {Case{0, 1, 1, u"020", u"001"}, Case{2, 1, 1, u"020", u"001"},
                          Case{1, -1, 3, u"", u"Z02"}, Case{1, 1, 1, u"020", u"001"}}) {
        SCOPED_TRACE(testing::Message() << "kind " << c.kind << " portion " << c.portion);
        MasterFolder folder({}, MiscRows());
        const std::int32_t room = AddRoom(folder, c.kind);
        const Gathered got =
            RunGather(folder, room, false, [&c](forms::FormDriver& f, GridDriver& grid) {
                if (c.portion >= 0) {
                    f.SelectIndex("cmbPortion", c.portion);
                }
                grid.Click(2, c.row);
                f.Click("cmdOK");
            });
        EXPECT_EQ(got.mode, 1);
        EXPECT_EQ(got.part, c.part);
        EXPECT_EQ(got.finish, c.finish);
    }
}

TEST(FinishChange, ChoosingAnotherPartAsksForTheFinishAgain) {
    MasterFolder folder({});
    const std::int32_t room = AddRoom(folder, 0);
    const Gathered got = RunGather(
        folder, room, false,
        [](forms::FormDriver& f, GridDriver& grid) {
            f.SelectIndex("cmbPortion", 1);
            grid.Click(2, 1);
            // Changing the part drops the finish picked under 020, so the first OK brings the
            // message and leaves the dialog open. Only the second pick, under 030, is returned.
            f.SelectIndex("cmbPortion", 2);
            f.Click("cmdOK");
            EXPECT_TRUE(f.IsShown());
            grid.Click(2, 1);
            f.Click("cmdOK");
        },
        [&folder] { folder.Dialogs().AnswerMsgBox(forms::vbOK, u"仕上が選択されていません"); });
    EXPECT_EQ(got.mode, 1);
    EXPECT_EQ(got.part, u"030");
    EXPECT_EQ(got.finish, u"001");

    // 戻る and the close box.
    EXPECT_EQ(RunGather(folder, room, false,
                        [](forms::FormDriver& f, GridDriver&) { f.Click("cmdBack"); })
                  .mode,
              0);
    EXPECT_EQ(RunGather(folder, room, false,
                        [](forms::FormDriver& f, GridDriver&) { f.GetForm().close(); })
                  .mode,
              2);
}

TEST(FinishAdd, TicksOfTwoPartsGoToTheClipboardUnderTheirPartNames) {
    // The clip is shared by the whole program, so it is emptied before the test and again at its
    // end; leftovers would shift the names and indexes compared below.
    mdlMasterIO::ResetClip();
    MasterFolder folder({});
    const std::int32_t room = AddRoom(folder, 0);
    // An entry of a part that is not ticked in the dialog; it must survive both copies and keep
    // its place at the front.
    mdlMasterIO::AddClipItems([] {
        MasterRecord other;
        other.sName = u"天井";
        other.nCount = 1;
        other.Item[0].bSelect = true;
        other.Item[0].sPartsCode = u"040";
        return other;
    }());
    const Gathered got = RunGather(
        folder, room, true,
        [](forms::FormDriver& f, GridDriver& grid) {
            // With nothing ticked the copy only shows the queued message, and the dialog stays
            // open for the steps that follow.
            f.Click("cmdClipBoardCopy"); // nothing ticked
            f.SelectIndex("cmbPortion", 0);
            grid.Tick(1);
            f.SelectIndex("cmbPortion", 2);
            grid.Tick(1);
            f.SelectIndex("cmbPortion", 0);
            EXPECT_EQ(grid.Value(1, 1), u"1") << "the part keeps its tick";
            f.Click("cmdClipBoardCopy");
        },
        [&folder] { folder.Dialogs().AnswerMsgBox(forms::vbOK, u"項目を選択して下さい。"); });
    EXPECT_EQ(got.mode, 1);
    EXPECT_EQ(mdlMasterIO::ClipNames(), (std::vector<std::u16string>{u"天井", u"床", u"壁"}));
    // Index 0 is the entry put in beforehand, so index 1 is the first one the dialog added.
    EXPECT_EQ(mdlMasterIO::ClipItems()[1].sFinishCode, u"001");
    EXPECT_EQ(mdlMasterIO::ClipItems()[1].nLayerSet, 1);

    // A later copy for one part replaces that part's entries only.
    RunGather(folder, room, true, [](forms::FormDriver& f, GridDriver& grid) {
        f.SelectIndex("cmbPortion", 2);
        grid.Tick(1);
        f.Click("cmdClipBoardCopy");
    });
    // This run ticked only the third part: 床 from the earlier copy is still there, and 壁 is
    // replaced instead of appearing twice.
    EXPECT_EQ(mdlMasterIO::ClipNames(), (std::vector<std::u16string>{u"天井", u"床", u"壁"}));
    mdlMasterIO::ResetClip();
}

TEST(FinishAdd, APartTakesAtMost1001Groups) {
    std::vector<std::u16string> rows = {u"A\t070\t多数"};
    const std::u16string digits = u"0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ";
    for (int i = 0; i < 1002; ++i) {
        std::u16string code;
        // Writes i as three base-36 digits, the lowest first and each put in front of the last: 35
        // gives 00Z, 36 gives 010 and 1001 gives 0RT. Every row thus has its own finish code and
        // forms its own group.
        for (int n = i, k = 0; k < 3; ++k, n /= 36) {
            code.insert(code.begin(), digits[static_cast<std::size_t>(n % 36)]);
        }
        rows.push_back(u"B\t070\t" + code + u"\t雑\t品\t\t箇所\t4");
    }
    MasterFolder folder({}, rows);
    const std::int32_t room = AddRoom(folder, 0);
    // RunGather unloads its dialog before it returns, so this test runs its own to read
    // PartRecords afterwards.
    frmCmdGather_2 dialog;
    dialog.Load();
    dialog.SetGatherData(room, true);
    folder.Dialogs().AnswerForm("frmCmdGather_2", [](forms::FormDriver& f) {
        GridDriver grid(f.GetForm(), "vaSpread");
        f.SelectIndex("cmbPortion", 5);
        ASSERT_EQ(grid.RowCount(), 1002);
        // Row 1002 is still listed but has no check box, so the group beyond the limit cannot be
        // ticked.
        EXPECT_EQ(grid.Grid()->CellKind(1, 1001), forms::SpreadCellKind::CheckBox);
        EXPECT_NE(grid.Grid()->CellKind(1, 1002), forms::SpreadCellKind::CheckBox);
        f.Click("cmdClipBoardCancel");
    });
    // Queued without a text; the prompt is looked at after the run, where exactly one message
    // naming the limit is expected.
    folder.Dialogs().AnswerMsgBox(forms::vbOK);
    dialog.ShowModal();
    EXPECT_EQ(dialog.PartRecords()[5].nCount, 1001);
    ASSERT_EQ(folder.Dialogs().Messages().size(), 1u);
    EXPECT_NE(folder.Dialogs().Messages()[0].m_Prompt.find(u"1001"), std::u16string::npos);
    dialog.Unload();
}

// ---- Copy source and offset dialogs ----

void PressKey(QWidget& widget, int key) {
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
    // sendEvent delivers the key before it returns, so the event may live on the stack.
    QApplication::sendEvent(&widget, &press);
}

TEST(CopySource, OpensOnTheMasterAndOnlyOkConfirms) {
    MasterFolder folder({});
    struct Case {
        const char* what;
        std::function<void(forms::FormDriver&)> script;
        bool ok;
    };
    for (const Case& c :
         {Case{"Enter", [](forms::FormDriver& f) { PressKey(f.GetForm(), Qt::Key_Return); }, true},
          Case{"ｷｬﾝｾﾙ", [](forms::FormDriver& f) { f.Click("cmdCancel"); }, false},
          Case{"close box", [](forms::FormDriver& f) { f.GetForm().close(); }, false}}) {
        SCOPED_TRACE(c.what);
        frmCmdGatherClipBoardCopy dialog;
        dialog.Load();
        folder.Dialogs().AnswerForm("frmCmdGatherClipBoardCopy", c.script);
        dialog.ShowModal();
        EXPECT_EQ(dialog.pb_Ok(), c.ok);
        // The master is the preset source, and it stays chosen however the dialog was closed.
        EXPECT_TRUE(dialog.optMaster->isChecked());
        dialog.Unload();
    }
}

TEST(OffsetDialogs, TheAmountIsCheckedOnlyForOneAmountForTheWhole) {
    MasterFolder folder({});
    const std::u16string bad = u"オフセット量に不正な値が設定されています。";
    struct Case {
        bool all;
        std::u16string amount;
        bool accepted;
    };
    // With one amount for the whole, an empty or non-numeric text is refused while a negative
    // number is accepted. With amounts chosen singly, even abc passes because the field is not
    // used.
    for (const Case& c : {Case{true, u"", false}, Case{true, u"abc", false},
                          Case{true, u"-5", true}, Case{false, u"abc", true}}) {
        SCOPED_TRACE(std::string(c.amount.begin(), c.amount.end()));
        frmCmdGatherOffsetMode dialog;
        dialog.Load();
        dialog.optOffsetAll->setChecked(true);
        // Brings the enabled state of the amount field in line with the option just set.
        dialog.SetOffsetAllDistEnabled();
        folder.Dialogs().AnswerForm("frmCmdGatherOffsetMode", [&c](forms::FormDriver& f) {
            // The amount is typed before the option changes, since choosing optOffsetSelect
            // disables the field.
            f.SetText("txtOffsetAllDist", c.amount);
            if (!c.all) {
                f.Click("optOffsetSelect");
                EXPECT_FALSE(f.Find("txtOffsetAllDist")->isEnabled());
            }
            f.Click("cmdOK");
            // A refused OK leaves the dialog open, so it is cancelled here to let ShowModal
            // return; pb_Ok then stays false.
            if (f.IsShown()) {
                f.Click("cmdCancel");
            }
        });
        // An answer is queued only where a message is due, so an accepted amount must pass without
        // one.
        if (!c.accepted) {
            folder.Dialogs().AnswerMsgBox(forms::vbOK, bad);
        }
        dialog.ShowModal();
        EXPECT_EQ(dialog.pb_Ok(), c.accepted);
        dialog.Unload();
    }

    frmCmdGatherOffset source;
    source.Load();
    folder.Dialogs().AnswerForm("frmCmdGatherOffset", [](forms::FormDriver& f) {
        f.Click("optRoomAreaLine");
        f.GetForm().close();
    });
    source.ShowModal();
    EXPECT_FALSE(source.pb_Ok());
    // The close box does not confirm, yet the option clicked before it can still be read as the
    // source.
    EXPECT_EQ(source.Source(), 2);
    source.Unload();
}

} // namespace
