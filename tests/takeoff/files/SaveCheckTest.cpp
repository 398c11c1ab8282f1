// The save question dialog: its answer for OK, ｷｬﾝｾﾙ and the close box, and its look.
#include "harness/CommandHarness.h"

#include "files/frmSaveCheck.h"

#include <QLabel>

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

const std::u16string kText = u"現在の図面「PLAN1」を保存します。よろしいですか？";

TEST(SaveCheck, AnswersTrueOnlyForOk) {
    takeofftest::EnsureApplication();
    struct Case {
        const char* Button; // nullptr: the close box
        bool Expected;
    };
    for (const Case& c : {Case{"cmdOK", true}, Case{"cmdCancel", false}, Case{nullptr, false}}) {
        forms::ScriptedModalSeam seam;
        forms::ModalSeamGuard guard(seam);
        std::u16string caption;
        std::u16string text;
        seam.AnswerForm("frmSaveCheck", [&](forms::FormDriver& driver) {
            caption = driver.GetForm().windowTitle().toStdU16String();
            text = driver.Text(QStringLiteral("lblText"));
            if (c.Button != nullptr) {
                driver.Click(QString::fromLatin1(c.Button));
            } else {
                driver.GetForm().close();
            }
        });
        EXPECT_EQ(frmSaveCheck::Ask(nullptr, u"保存確認", kText), c.Expected)
            << (c.Button ? c.Button : "close box");
        EXPECT_EQ(caption, u"保存確認");
        EXPECT_EQ(text, kText);
        EXPECT_TRUE(seam.Failures().empty());
    }
}

TEST(SaveCheck, ReopenedAfterOkTheCloseBoxAnswersCancel) {
    takeofftest::EnsureApplication();
    forms::ScriptedModalSeam seam;
    forms::ModalSeamGuard guard(seam);
    frmSaveCheck dialog;
    EXPECT_FALSE(dialog.pb_Ok());
    seam.AnswerForm("frmSaveCheck", [](forms::FormDriver& d) { d.Click(QStringLiteral("cmdOK")); });
    dialog.ShowModal();
    EXPECT_TRUE(dialog.pb_Ok());
    seam.AnswerForm("frmSaveCheck", [](forms::FormDriver& d) { d.GetForm().close(); });
    dialog.ShowModal();
    EXPECT_FALSE(dialog.pb_Ok());
    EXPECT_TRUE(seam.Failures().empty());
}

// Writes the dialog as a PNG into $VT_SCREENSHOT_DIR (when set), for a person to look at.
TEST(SaveCheck, Screenshot) {
    const char* dir = std::getenv("VT_SCREENSHOT_DIR");
    if (dir == nullptr) {
        GTEST_SKIP() << "VT_SCREENSHOT_DIR not set";
    }
    takeofftest::EnsureApplication();
    frmSaveCheck dialog;
    dialog.Load();
    dialog.setData(u"保存確認", kText);
    dialog.show();
    EXPECT_TRUE(
        dialog.grab().save(QString::fromLocal8Bit(dir) + QStringLiteral("/frmSaveCheck.png")));
    dialog.Unload();
    // The question at the program's close, with its three buttons.
    frmSaveCheck exit;
    exit.Load();
    exit.setData(u"保存確認", kText);
    exit.ShowDontSave();
    exit.show();
    EXPECT_TRUE(
        exit.grab().save(QString::fromLocal8Bit(dir) + QStringLiteral("/frmSaveCheck-exit.png")));
    exit.Unload();
}

} // namespace
