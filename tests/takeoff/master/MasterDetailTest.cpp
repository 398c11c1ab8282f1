// The master item dialog: which rows an item gets, what OK, ｷｬﾝｾﾙ, 仕上げ削除 and 仕上げ追加 do to
// the master, and the clipboard mode's ｺﾋﾟｰ.
#include "MasterTestSupport.h"

#include "harness/GridDriver.h"
#include "harness/TestFiles.h"

#include "master/MasterList.h"
#include "master/frmCmdMaster.h"
#include "master/frmCmdMasterDetail.h"
#include "master/mdlMasterIOClip.h"

#include "core/mdlMasterIO.h"

#include "platform/forms/qt/ClipboardText.h"
#include "platform/forms/qt/SpreadGrid.h"

#include <gtest/gtest.h>

#include <QComboBox>

#include <filesystem>
#include <functional>

namespace {

using mastertest::ItemLine;
using mastertest::MasterFolder;
using takeofftest::GridDriver;

// 101/002 and 101/010 (keys 101002 and 101010) and a finish with three catalogue rows.
std::vector<std::u16string> ExtraCatalog() {
    return {u"A\t101\t床2",
            u"B\t101\t010\t事務室\tタイル\t300角\t㎡\t2",
            u"B\t101\t002\t廊下\tタイル\t150角\t㎡\t2",
            u"B\t020\t002\t巾木\t木製\tH60\tｍ\t1",
            u"B\t020\t002\t巾木\t木製\tH75\tｍ\t1",
            u"B\t020\t002\t巾木\t木製\tH90\tｍ\t1"};
}

// The dialog on master 0 of the master list read from the folder's file.
void RunDetail(MasterFolder& folder, bool clipboard,
               const std::function<void(forms::FormDriver&, GridDriver&)>& script,
               const std::function<void()>& inner = {}) {
    mdlMasterIO::ReadMasterFile(g_MasterList());
    frmCmdMasterDetail dialog;
    dialog.Load();
    dialog.SetEditIndex(0);
    if (clipboard) {
        dialog.SetClipBoardMode();
    }
    folder.Dialogs().AnswerForm("frmCmdMasterDetail", [&script](forms::FormDriver& f) {
        GridDriver grid(f.GetForm(), "vaMasterList");
        script(f, grid);
    });
    if (inner) {
        inner();
    }
    dialog.ShowModal();
    dialog.Unload();
}

TEST(MasterItemDialog, RowsFollowTheCatalogueAndTheCodesOrder) {
    MasterFolder folder({u"M", ItemLine(true, u"101", u"010"), ItemLine(false, u"099", u"099"),
                         ItemLine(false, u"020", u"002"), ItemLine(true, u"101", u"002")},
                        ExtraCatalog());
    RunDetail(folder, false, [](forms::FormDriver& f, GridDriver& grid) {
        // 020002 (three rows), 101002, 101010; 099099 has no catalogue row and no grid row.
        ASSERT_EQ(grid.RowCount(), 5);
        const std::vector<std::vector<std::u16string>> shown = {{u"巾木", u"002", u"H60"},
                                                                {u"", u"002", u"H75"},
                                                                {u"", u"002", u"H90"},
                                                                {u"床2", u"002", u"150角"},
                                                                {u"床2", u"010", u"300角"}};
        for (int row = 1; row <= 5; ++row) {
            const auto& want = shown[static_cast<std::size_t>(row - 1)];
            EXPECT_EQ(grid.Cell(4, row), want[0]) << row;
            EXPECT_EQ(grid.Cell(5, row), want[1]) << row;
            EXPECT_EQ(grid.Cell(8, row), want[2]) << row;
        }
        EXPECT_EQ(grid.Grid()->CellKind(1, 2), forms::SpreadCellKind::Edit);
        EXPECT_EQ(grid.Cell(11, 4), u"") << "a height of 0 shows empty";
        // 仕上げ削除 on an extra row removes its item with all three rows.
        grid.Click(6, 3);
        f.Click("cmdDel");
        EXPECT_EQ(grid.RowCount(), 2);
        f.Click("cmdOK");
    });
    const MasterRecord& stored = g_MasterList()[0];
    ASSERT_EQ(stored.nCount, 3);
    // Stored in the order of the codes' keys; the item without a row kept where it sorted.
    EXPECT_EQ(stored.Item[0].sPartsCode + stored.Item[0].sFinishCode, u"099099");
    EXPECT_EQ(stored.Item[1].sPartsCode + stored.Item[1].sFinishCode, u"101002");
    EXPECT_EQ(stored.Item[2].sPartsCode + stored.Item[2].sFinishCode, u"101010");
}

TEST(MasterItemDialog, OkStoresTheEditsAndCancelLeavesTheMaster) {
    for (const bool ok : {true, false}) {
        SCOPED_TRACE(ok ? "OK" : "ｷｬﾝｾﾙ");
        MasterFolder folder(
            {u"M", ItemLine(false, u"010", u"001"), ItemLine(true, u"020", u"001")});
        mdlMasterIO::ReadMasterFile(g_MasterList());
        const MasterRecord before = g_MasterList()[0];
        RunDetail(folder, false, [ok](forms::FormDriver& f, GridDriver& grid) {
            grid.Tick(1);
            grid.Tick(2, false);
            grid.Choose(2, 2, u"30");
            grid.Click(4, 1);
            f.Click("cmdDel"); // the active row's item goes
            f.Click(ok ? "cmdOK" : "cmdCancel");
        });
        const MasterRecord& after = g_MasterList()[0];
        if (!ok) {
            ASSERT_EQ(after.nCount, before.nCount);
            EXPECT_EQ(after.Item[0], before.Item[0]);
            EXPECT_EQ(after.Item[1], before.Item[1]);
            continue;
        }
        ASSERT_EQ(after.nCount, 1);
        EXPECT_EQ(after.sName, u"M");
        EXPECT_EQ(after.Item[0].sPartsCode, u"020");
        EXPECT_FALSE(after.Item[0].bSelect);
        EXPECT_EQ(after.Item[0].nLayerSet, 30);
    }
}

// 仕上げ削除 before any row was chosen removes nothing, however often it is pressed; once a
// row is chosen it removes that row's item, and the refilled grid has no row chosen again.
TEST(MasterItemDialog, DeleteRemovesOnlyTheItemOfAChosenRow) {
    MasterFolder folder({u"M", ItemLine(true, u"010", u"001"), ItemLine(true, u"020", u"001"),
                         ItemLine(true, u"030", u"001")});
    RunDetail(folder, false, [](forms::FormDriver& f, GridDriver& grid) {
        ASSERT_EQ(grid.RowCount(), 3);
        f.Click("cmdDel");
        f.Click("cmdDel");
        EXPECT_EQ(grid.RowCount(), 3);
        grid.Click(4, 2);
        f.Click("cmdDel");
        EXPECT_EQ(grid.RowCount(), 2);
        f.Click("cmdDel");
        EXPECT_EQ(grid.RowCount(), 2);
        f.Click("cmdOK");
    });
    const MasterRecord& stored = g_MasterList()[0];
    ASSERT_EQ(stored.nCount, 2);
    EXPECT_EQ(stored.Item[0].sPartsCode, u"010");
    EXPECT_EQ(stored.Item[1].sPartsCode, u"030");
}

TEST(MasterItemDialog, HeightAndFactorReadBackAsNumbers) {
    MasterFolder folder({u"M", ItemLine(true, u"010", u"001")});
    RunDetail(folder, false, [](forms::FormDriver& f, GridDriver& grid) {
        grid.SetCell(11, 1, u"2.45");
        grid.SetCell(12, 1, u"1.5");
        grid.SetCell(12, 1, u"");
        grid.SetCell(10, 1, u"北側");
        f.Click("cmdOK");
    });
    const MasterItem& item = g_MasterList()[0].Item[0];
    EXPECT_EQ(item.dHeight, 2.45);
    EXPECT_EQ(item.dFactor, 0.0);
    EXPECT_EQ(item.sMemo, u"北側");
}

// A negative height or factor would write a minus sign no formula reads (a wall of -43.20), an
// absurd one an absurd quantity (the cells take two decimals only); a memo longer than the rows' memo field would be cut on
// every measured row. Each is refused with its message, and the master stays as it was.
TEST(MasterItemDialog, HeightsFactorsAndMemosTheRowsCannotTakeAreRefused) {
    struct Case {
        int Col;
        std::u16string Text;
        std::u16string Message;
    };
    const Case cases[] = {
        {11, u"-2.4", u"0以上の数値を入力して下さい。"},
        {11, u"1000", u"設定値の範囲は0～100です。"},
        {12, u"-1", u"0以上の数値を入力して下さい。"},
        {12, u"99999", u"設定値の範囲は0～10000です。"},
        {10, u"北側の腰壁部分のみ施工", u"メモが既定の文字数を超えています"},
        {10, u"¥100", u"メモに使用できない文字「¥」が含まれています。"},
        {10, u"北\t側", u"メモに使用できない文字「U+0009」が含まれています。"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(QString::fromStdU16String(c.Text).toStdString());
        MasterFolder folder({u"M", ItemLine(true, u"030", u"001")});
        mdlMasterIO::ReadMasterFile(g_MasterList());
        const MasterItem before = g_MasterList()[0].Item[0];
        RunDetail(folder, false, [&c, &folder](forms::FormDriver& f, GridDriver& grid) {
            grid.SetCell(c.Col, 1, c.Text);
            folder.Dialogs().AnswerMsgBox(forms::vbOK, c.Message);
            f.Click("cmdOK");
            EXPECT_TRUE(f.IsShown());
            f.Click("cmdCancel");
        });
        EXPECT_EQ(g_MasterList()[0].Item[0], before);
    }
    // What the rows hold is taken: 19 bytes of memo, the least height and factor that show.
    MasterFolder folder({u"M", ItemLine(true, u"030", u"001")});
    RunDetail(folder, false, [](forms::FormDriver& f, GridDriver& grid) {
        grid.SetCell(10, 1, u"北側腰壁部分施工A");
        grid.SetCell(11, 1, u"0.01");
        grid.SetCell(12, 1, u"100");
        f.Click("cmdOK");
    });
    const MasterItem& item = g_MasterList()[0].Item[0];
    EXPECT_EQ(item.sMemo, u"北側腰壁部分施工A");
    EXPECT_EQ(item.dHeight, 0.01);
    EXPECT_EQ(item.dFactor, 100.0);
}

TEST(MasterItemDialog, TheColourCellAndTheHeightCellOpenTheirDialogs) {
    MasterFolder folder({u"M", ItemLine(true, u"020", u"001")});
    RunDetail(
        folder, false,
        [](forms::FormDriver& f, GridDriver& grid) {
            grid.Click(3, 1);
            grid.DoubleClick(11, 1);
            EXPECT_EQ(grid.Cell(11, 1), u"2.34");
            f.Click("cmdOK");
        },
        [&folder] {
            folder.Dialogs().AnswerForm("frmElmEdit", [](forms::FormDriver& f) {
                f.SetText("txtLineWidth", u"4");
                f.Click("cmdRet(0)");
            });
            folder.Dialogs().AnswerForm("frmPartEdit",
                                        [](forms::FormDriver& f) { f.Click("cmdRet(1)"); });
            folder.Dialogs().AnswerForm("frmFormulaEdit", [](forms::FormDriver& f) {
                f.SetText("txtFormula(1)", u"2.4-0.06");
                f.Click("cmdRet(0)");
            });
        });
    const MasterItem& item = g_MasterList()[0].Item[0];
    EXPECT_EQ(item.nLineWidth, 4);
    EXPECT_DOUBLE_EQ(item.dHeight, 2.34);
}

// The master's own mark dialog (the colour cell of a count item, through the master command)
// refuses a mark whose part file the program folder lacks, as the takeoff list's does, with the
// same message: the item keeps its mark and colour. A mark whose file is there is taken.
TEST(MasterItemDialog, AMarkWhosePartFileIsMissingIsRefused) {
    constexpr int Triangle = 4;
    for (const bool present : {false, true}) {
        SCOPED_TRACE(present ? "TRIANGLE.PRT present" : "TRIANGLE.PRT missing");
        MasterFolder folder({u"M", ItemLine(true, u"060", u"001")});
        if (present) {
            folder.Fixture().WriteProgramFile(
                u"TRIANGLE.PRT",
                harness::ReadFile(std::filesystem::path(VT_SOURCE_DIR) / "data" / "TRIANGLE.PRT"));
        }
        auto& dialogs = folder.Dialogs();
        dialogs.AnswerForm("frmCmdMaster", [](forms::FormDriver& f) {
            GridDriver(f.GetForm(), "vaNameList").Click(1, 1);
            f.Click("cmdSelect");
            f.Click("CmdOK");
        });
        dialogs.AnswerForm("frmCmdMasterDetail", [](forms::FormDriver& f) {
            GridDriver(f.GetForm(), "vaMasterList").Click(3, 1);
            f.Click("cmdOK");
        });
        dialogs.AnswerForm("frmPartEdit", [](forms::FormDriver& f) {
            f.SelectIndex("cmbLocationMark", Triangle - 1);
            f.SelectIndex("imcColor", 5);
            f.Click("cmdRet(0)");
        });
        if (!present) {
            dialogs.AnswerMsgBox(forms::vbOK, u"個所マークのファイル「TRIANGLE.PRT」が見つからないため、"
                                              u"この項目には個所を記録できません。");
        }
        folder.Fixture().Harness().Start(129);
        EXPECT_EQ(dialogs.PendingAnswers(), 0u);
        const std::vector<MasterRecord> masters = folder.ReadMasters();
        ASSERT_EQ(masters.size(), 1u);
        EXPECT_EQ(masters[0].Item[0].nMarkType, present ? Triangle : 1);
        EXPECT_EQ(masters[0].Item[0].nColor, present ? 5 : 3);
    }
}

TEST(MasterItemDialog, AFinishBeyond356ItemsIsRefused) {
    std::vector<std::u16string> lines = {u"M"};
    for (int i = 0; i < 355; ++i) {
        lines.push_back(ItemLine(false, u"010", u"001"));
    }
    MasterFolder folder(lines);
    RunDetail(
        folder, false,
        [](forms::FormDriver& f, GridDriver&) {
            f.Click("cmdAdd");
            f.Click("cmdOK");
        },
        [&folder] {
            folder.Dialogs().AnswerForm("frmCmdMasterGatherList", [](forms::FormDriver& f) {
                GridDriver grid(f.GetForm(), "vaSpread");
                f.SelectIndex("cmbPortion", 0);
                grid.Tick(1);
                f.SelectIndex("cmbPortion", 1);
                grid.Tick(1);
                f.Click("cmdOK");
            });
            folder.Dialogs().AnswerMsgBox(forms::vbOK);
        });
    EXPECT_EQ(g_MasterList()[0].nCount, 356);
    ASSERT_EQ(folder.Dialogs().Messages().size(), 1u);
    EXPECT_NE(folder.Dialogs().Messages()[0].m_Prompt.find(u"356"), std::u16string::npos);
}

// A catalogue finish whose part code its field cannot hold (three full-width characters, 6
// bytes) is not added, with the field's message: a master holding it could not be saved, as
// the member master file would refuse it.
TEST(MasterItemDialog, AFinishWhoseCodeItsFieldRefusesIsNotAdded) {
    MasterFolder folder({u"M", ItemLine(false, u"010", u"001")},
                        {u"A\t床床床\t特殊", u"B\t床床床\t001\t特殊\tタイル\t300角\t㎡\t2"});
    RunDetail(
        folder, false,
        [](forms::FormDriver& f, GridDriver&) {
            f.Click("cmdAdd");
            f.Click("cmdOK");
        },
        [&folder] {
            folder.Dialogs().AnswerForm("frmCmdMasterGatherList", [](forms::FormDriver& f) {
                const auto* combo = f.GetForm().findChild<QComboBox*>("cmbPortion");
                ASSERT_NE(combo, nullptr);
                int index = -1;
                for (int i = 0; i < combo->count(); ++i) {
                    if (combo->itemText(i).contains(QString::fromStdU16String(u"特殊"))) {
                        index = i;
                    }
                }
                ASSERT_GE(index, 0);
                f.SelectIndex("cmbPortion", index);
                GridDriver(f.GetForm(), "vaSpread").Tick(1);
                f.Click("cmdOK");
            });
            folder.Dialogs().AnswerMsgBox(forms::vbOK);
        });
    EXPECT_EQ(g_MasterList()[0].nCount, 1);
    ASSERT_EQ(folder.Dialogs().Messages().size(), 1u);
    EXPECT_NE(folder.Dialogs().Messages()[0].m_Prompt.find(u"部位コード"), std::u16string::npos);
    EXPECT_NE(folder.Dialogs().Messages()[0].m_Prompt.find(u"1件の仕上げは追加しませんでした"),
              std::u16string::npos);
}

TEST(MasterItemDialog, ClipboardModeOnlyTicksAndCopiesTheTickedItems) {
    mdlMasterIO::ResetClip();
    MasterFolder folder({u"M", ItemLine(false, u"010", u"001"), ItemLine(false, u"020", u"001"),
                         ItemLine(false, u"030", u"001"), ItemLine(true, u"099", u"099")});
    RunDetail(
        folder, true,
        [](forms::FormDriver& f, GridDriver& grid) {
            EXPECT_TRUE(grid.Grid()->IsLocked(10, 1));
            EXPECT_TRUE(grid.Grid()->IsLocked(11, 1));
            f.Click("cmdClipBoardCopy"); // nothing ticked
            EXPECT_TRUE(f.IsShown());
            f.Click("cmdSelect(1)");
            grid.Tick(2, false);
            f.Click("cmdClipBoardCopy");
        },
        [&folder] { folder.Dialogs().AnswerMsgBox(forms::vbOK, u"項目を選択して下さい。"); });
    // 010 and 030, and the item without a row keeps its tick.
    ASSERT_EQ(mdlMasterIO::ClipCount(), 3);
    EXPECT_EQ(mdlMasterIO::ClipItems()[0].sPartsCode, u"010");
    EXPECT_EQ(mdlMasterIO::ClipItems()[1].sPartsCode, u"030");
    EXPECT_EQ(mdlMasterIO::ClipItems()[2].sPartsCode, u"099");
    mdlMasterIO::ResetClip();
}

TEST(MasterItemCopy, TwoItemsThroughTheClipboardComeBackEqual) {
    mdlMasterIO::ResetClip();
    MasterFolder folder(takeofftest::TakeoffFixture::DefaultMasterLines());
    frmCmdMaster dialog;
    dialog.Load();
    dialog.ShowClipBoardFrame();
    folder.Dialogs().AnswerForm("frmCmdMaster", [](forms::FormDriver& f) {
        GridDriver(f.GetForm(), "vaNameList").Click(1, 1);
        f.Click("cmdClipBoardOK");
    });
    folder.Dialogs().AnswerForm("frmCmdMasterDetail", [](forms::FormDriver& f) {
        GridDriver grid(f.GetForm(), "vaMasterList");
        f.Click("cmdSelect(0)");
        grid.Tick(2);
        grid.Tick(4);
        f.Click("cmdClipBoardCopy");
    });
    const std::string before = folder.FileBytes();
    dialog.ShowModal();
    EXPECT_TRUE(dialog.IsOK());
    dialog.Unload();
    EXPECT_EQ(folder.FileBytes(), before) << "the clipboard mode never writes the file";
    ASSERT_TRUE(mdlMasterIO::CopyClipToClipboard());

    // Pasted into another master, saved and read back: the same two items.
    mdlMasterIO::ResetClip();
    mdlMasterIO::PasteClipFromClipboard();
    std::vector<MasterRecord> masters = folder.ReadMasters();
    MasterRecord copy;
    copy.sName = u"写し";
    mdlMasterIO::GetClipItems(copy, u"");
    ASSERT_EQ(copy.nCount, 2);
    for (std::int16_t k = 0; k < copy.nCount; ++k) {
        copy.Item[static_cast<std::size_t>(k)].bSelect = true;
    }
    masters.push_back(copy);
    ASSERT_TRUE(mdlMasterIO::WriteMasterFile(2, masters));
    masters = folder.ReadMasters();
    ASSERT_EQ(masters.size(), 2u);
    EXPECT_EQ(masters[0].sName, u"事務室");
    ASSERT_EQ(masters[1].nCount, 2);
    EXPECT_EQ(masters[1].Item[0], masters[0].Item[1]);
    EXPECT_EQ(masters[1].Item[1], masters[0].Item[3]);
    mdlMasterIO::ResetClip();
}

} // namespace
