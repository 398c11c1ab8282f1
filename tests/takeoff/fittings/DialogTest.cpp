// The fitting chooser, the fitting data dialog and the candidate dialog, driven as a user
// drives them: the results a command reads, the refusals that keep a dialog open.
#include "FittingsFixture.h"

#include "fittings/frmCmdAddFits.h"
#include "fittings/frmWallSelect.h"

#include "document/DocumentControl.h"
#include "document/RecordLayout.h"
#include "document/mdlCommonSettings.h"
#include "harness/GridDriver.h"

#include "automation/CVelmoraCtrl.h"
#include "platform/forms/MsgBoxStyle.h"
#include "platform/forms/qt/SpreadGrid.h"

#include <QLineEdit>

#include <cstdlib>

namespace fittingstest {
namespace {

class Dialogs : public FittingsFixture {
protected:
    // Shows the chooser with the catalogue's "F" rows replaced by `rows`, runs `script`.
    void ShowChooser(frmCmdAddFits& chooser, const std::vector<std::u16string>& rows,
                     std::function<void(forms::FormDriver&)> script,
                     const std::u16string& message = {}) {
        std::vector<std::u16string> catalog;
        for (const std::u16string& line : mdlCommon::g_sCatalogRows) {
            if (!line.starts_with(u"F")) {
                catalog.push_back(line);
            }
        }
        catalog.insert(catalog.end(), rows.begin(), rows.end());
        mdlCommon::g_sCatalogRows = catalog;
        mdlCommon::g_nCatalogRowCount = static_cast<std::int32_t>(catalog.size());
        H().Dialogs().AnswerForm("", std::move(script));
        if (!message.empty()) {
            // A message box shown from the form takes the answer after the form's.
            H().Dialogs().AnswerMsgBox(forms::vbOK, message);
        }
        chooser.Load();
        chooser.ShowModal();
    }
    static void Pick(forms::FormDriver& d, int row) {
        takeofftest::GridDriver grid(d.GetForm(), QStringLiteral("vaSpread"));
        grid.Click(2, row);
    }
};

TEST_F(Dialogs, TheChoosersResultsComeFromTheChosenRow) {
    frmCmdAddFits chooser;
    ShowChooser(chooser,
                {u"F\tAW1\t窓\t900\t2000\t0\t01\t4\t\t\t",
                 u"F\tSD1\t扉\t800\t2100\t1\t1\t2\t300\t500\t",
                 u"F\tSD1\t扉\t850\t2100\t1\t1\t7\t300\t500\t"},
                [](forms::FormDriver& d) {
                    takeofftest::GridDriver grid(d.GetForm(), QStringLiteral("vaSpread"));
                    EXPECT_EQ(grid.RowCount(), 3);
                    EXPECT_EQ(grid.Cell(1, 1), u"内部");
                    EXPECT_EQ(grid.Cell(1, 2), u"外部");
                    EXPECT_EQ(grid.Cell(7, 1), u""); // "01" is no skirting effect
                    EXPECT_EQ(grid.Cell(7, 2), u"あり");
                    grid.Click(2, 3);
                    d.Click("cmdOK");
                });
    EXPECT_TRUE(chooser.IsOK());
    EXPECT_EQ(chooser.gcMark, u"SD1");
    EXPECT_EQ(chooser.gdW, 850.0);
    EXPECT_EQ(chooser.gdH, 2100.0);
    EXPECT_EQ(chooser.gdC, 300.0);
    EXPECT_EQ(chooser.gdD, 500.0);
    EXPECT_EQ(chooser.gnHaba, 1);
    // The shape code of the first row with the mark.
    EXPECT_EQ(chooser.gcType, u"2");
    EXPECT_EQ(chooser.gnFitCount, 1);

    frmCmdAddFits second;
    ShowChooser(second, {u"F\tAW1\t窓\t900\t2000\t0\t01\t4\t\t\t"}, [](forms::FormDriver& d) {
        Pick(d, 1);
        d.Click("cmdOK");
    });
    EXPECT_EQ(second.gdC, 0.0);
    EXPECT_EQ(second.gdD, 0.0);
    EXPECT_EQ(second.gnHaba, 0);
}

TEST_F(Dialogs, TheChooserRefusesWhatItCannotUse) {
    // No row, a size that is not a number, a count that is not a number, a short row that
    // ends the list; Cancel leaves no mark.
    frmCmdAddFits empty;
    ShowChooser(
        empty, {},
        [](forms::FormDriver& d) {
            d.Click("cmdOK");
            EXPECT_TRUE(d.IsShown());
            d.Click("cmdCancel");
        },
        u"設置する建具が正しく選択されていません。");
    EXPECT_TRUE(empty.gcMark.empty());

    frmCmdAddFits sizes;
    ShowChooser(
        sizes,
        {u"F\tXX\t窓\tabc\t2000\t0\t0\t0\t0\t0\t", u"F\tSHORT\t窓\t900",
         u"F\tLATE\t窓\t900\t2000\t0\t0\t0\t0\t0\t"},
        [](forms::FormDriver& d) {
            takeofftest::GridDriver grid(d.GetForm(), QStringLiteral("vaSpread"));
            EXPECT_EQ(grid.RowCount(), 1);
            grid.Click(2, 1);
            d.Click("cmdOK");
            EXPECT_TRUE(d.IsShown());
            d.Click("cmdCancel");
        },
        u"建具の寸法が数値ではありません。マスタを確認して下さい。");
    EXPECT_TRUE(sizes.gcMark.empty());
    EXPECT_TRUE(sizes.IsCancel());

    frmCmdAddFits counted;
    counted.ShowCountControls(true);
    ShowChooser(
        counted, {u"F\tAW1\t窓\t900\t2000\t0\t0\t0\t0\t0\t"},
        [](forms::FormDriver& d) {
            Pick(d, 1);
            d.SetText("txtFitsNum", u"二");
            d.Click("cmdOK");
            EXPECT_TRUE(d.IsShown());
            d.SetText("txtFitsNum", u"3");
            d.Click("cmdOK");
        },
        u"建具の個数に数値を入力して下さい");
    EXPECT_EQ(counted.gcMark, u"AW1");
    EXPECT_EQ(counted.gnFitCount, 3);
}

// The count of fittings is whole and at least 1: a fraction or 0 is refused with a message,
// never rounded to another count (0.4 gave 0 fittings, 2.5 gave 2).
TEST_F(Dialogs, TheFittingCountTakesNoFraction) {
    const std::pair<const char16_t*, const char16_t*> refused[] = {
        {u"0.4", u"建具の個数には整数を入力して下さい"},
        {u"2.5", u"建具の個数には整数を入力して下さい"},
        {u"0", u"建具の個数の設定値の範囲は1～32767です。"}};
    for (const auto& [typed, message] : refused) {
        SCOPED_TRACE(QString::fromStdU16String(typed).toStdString());
        frmCmdAddFits counted;
        counted.ShowCountControls(true);
        ShowChooser(
            counted, {u"F\tAW1\t窓\t900\t2000\t0\t0\t0\t0\t0\t"},
            [typed](forms::FormDriver& d) {
                Pick(d, 1);
                d.SetText("txtFitsNum", typed);
                d.Click("cmdOK");
                EXPECT_TRUE(d.IsShown());
                d.Click("cmdCancel");
            },
            message);
        EXPECT_TRUE(counted.gcMark.empty());
        EXPECT_EQ(H().Dialogs().PendingAnswers(), 0u) << "taken without a word";
    }
}

TEST_F(Dialogs, TheCandidateDialogStepsThroughTheRooms) {
    // Three rooms through the room command, records 1 to 3.
    const char16_t* names[] = {u"事務室", u"会議室", u"倉庫"};
    std::vector<std::int16_t> rooms;
    for (int i = 0; i < 3; ++i) {
        takeofftest::PlanBuilder::Options options;
        options.Name = names[i];
        rooms.push_back(
            m_fixture->Plan().Rectangle(i * 9000.0, 0, i * 9000.0 + 8000, 6000, options).RecordNo);
    }
    ASSERT_EQ(rooms, (std::vector<std::int16_t>{1, 2, 3}));
    H().Dialogs().AnswerForm("frmWallSelect", [](forms::FormDriver& d) {
        EXPECT_EQ(d.Text("txtRoomName"), u"事務室");
        d.Click("cmdBack"); // on the first: the message, the first stays
        EXPECT_EQ(d.Text("txtRoomName"), u"事務室");
        d.Click("cmdNext");
        d.Click("cmdNext");
        EXPECT_EQ(d.Text("txtRoomName"), u"倉庫");
        d.Click("cmdOk");
    });
    H().Dialogs().AnswerMsgBox(forms::vbOK, u"これ以上候補はありません。");
    EXPECT_EQ(ChooseWallRoom(rooms), 2);

    H().Dialogs().AnswerForm("frmWallSelect", [](forms::FormDriver& d) {
        d.Click("cmdNext");
        d.Click("cmdNext");
        d.Click("cmdNext"); // past the last: the message, the last stays
        d.Click("cmdOk");
    });
    H().Dialogs().AnswerMsgBox(forms::vbOK, u"これ以上候補はありません。");
    EXPECT_EQ(ChooseWallRoom(rooms), 2);

    // Closed without OK: no choice. (Written as a PNG into $VT_SCREENSHOT_DIR when set, for a
    // person to look at.)
    H().Dialogs().AnswerForm("frmWallSelect", [](forms::FormDriver& d) {
        if (const char* dir = std::getenv("VT_SCREENSHOT_DIR")) {
            d.GetForm().grab().save(QString::fromLocal8Bit(dir) + QStringLiteral("/frmWallSelect.png"));
        }
        d.GetForm().close();
    });
    EXPECT_EQ(ChooseWallRoom(rooms), -1);
    EXPECT_EQ(frmWallSelect::RecNumToRoomName(99), u"");
}

} // namespace
} // namespace fittingstest
