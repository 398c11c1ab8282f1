// The save question dialog: its answer for each button, the close box and Esc, and its look.
#include "harness/CommandHarness.h"

#include "files/frmSaveCheck.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace {

const std::u16string kText = u"現在の図面「PLAN1」を保存します。よろしいですか？";

// Three answers wherever the question is asked; ｷｬﾝｾﾙ, the close box and Esc go back to the
// drawing.
TEST(SaveCheck, AnswersSaveDontSaveOrCancel) {
    takeofftest::EnsureApplication();
    using Answer = frmSaveCheck::Answer;
    struct Case {
        const char* Button; // "close": the close box, "esc": the Esc key
        Answer Expected;
    };
    for (const Case& c : {Case{"cmdOK", Answer::Save}, Case{"cmdNo", Answer::DontSave},
                          Case{"cmdCancel", Answer::Cancel}, Case{"close", Answer::Cancel},
                          Case{"esc", Answer::Cancel}}) {
        SCOPED_TRACE(c.Button);
        forms::ScriptedModalSeam seam;
        forms::ModalSeamGuard guard(seam);
        std::u16string caption;
        std::u16string text;
        std::vector<std::u16string> buttons;
        seam.AnswerForm("frmSaveCheck", [&](forms::FormDriver& driver) {
            caption = driver.GetForm().windowTitle().toStdU16String();
            text = driver.Text(QStringLiteral("lblText"));
            for (const char* name : {"cmdOK", "cmdNo", "cmdCancel"}) {
                buttons.push_back(driver.Text(QString::fromLatin1(name)));
            }
            if (std::string(c.Button) == "close") {
                driver.GetForm().close();
            } else if (std::string(c.Button) == "esc") {
                QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
                QApplication::sendEvent(&driver.GetForm(), &esc);
            } else {
                driver.Click(QString::fromLatin1(c.Button));
            }
        });
        EXPECT_EQ(frmSaveCheck::Ask(nullptr, u"保存確認", kText), c.Expected);
        EXPECT_EQ(caption, u"保存確認");
        EXPECT_EQ(text, kText);
        EXPECT_EQ(buttons, (std::vector<std::u16string>{u"保存", u"保存しない", u"ｷｬﾝｾﾙ"}));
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
}

} // namespace
