// The real modal seam on the offscreen platform: a modal show waits in a nested event loop
// until the form hides or unloads, message and input boxes return what was pressed, the close
// box and Esc follow the form's handlers.
#include "SampleForms.h"

#include "platform/forms/qt/QtModalSeam.h"

#include <QApplication>
#include <QInputDialog>
#include <QKeyEvent>
#include <QMessageBox>
#include <QTimer>
#include <gtest/gtest.h>

#include <functional>

namespace {

using namespace forms;

// Runs `action` on the first visible top-level widget of type T once the event loop of a
// modal show runs.
template <class T> void WhenShown(std::function<void(T&)> action) {
    // This has to be called before the blocking show: the zero timeout only queues the search,
    // which then runs inside the nested event loop. The action is captured by copy because
    // WhenShown has returned by that time.
    QTimer::singleShot(0, [action] {
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            // Hidden windows are passed over, since a form object can exist, and even be loaded,
            // without being shown.
            if (auto* shown = dynamic_cast<T*>(widget); shown != nullptr && shown->isVisible()) {
                action(*shown);
                return;
            }
        }
        ADD_FAILURE() << "no window of the expected kind is shown";
    });
}

class QtSeamTest : public ::testing::Test {
protected:
    QtSeamTest() : m_guard(m_seam) {}
    // The seam is declared before the guard that is built from it, so it is constructed first and
    // destroyed last.
    QtModalSeam m_seam;
    ModalSeamGuard m_guard;
};

TEST_F(QtSeamTest, ModalShowReturnsWhenAButtonHidesTheForm) {
    frmValueEdit form;
    form.Load();
    form.setData(1.0);
    WhenShown<frmValueEdit>([](frmValueEdit& shown) {
        EXPECT_TRUE(shown.isModal() || shown.windowModality() == Qt::ApplicationModal);
        shown.findChild<QLineEdit*>(QStringLiteral("txtValue"))->setText(QStringLiteral("3.25"));
        shown.findChild<QPushButton*>(QStringLiteral("cmdOK"))->click();
    });
    form.ShowModal();
    double value = 0;
    EXPECT_TRUE(form.GetData(value));
    EXPECT_EQ(value, 3.25);
    EXPECT_FALSE(form.isVisible());
}

TEST_F(QtSeamTest, CloseBoxAsksQueryUnloadWhichMayRefuse) {
    frmValueEdit form;
    form.m_refuseClose = true;
    WhenShown<frmValueEdit>([](frmValueEdit& shown) { shown.close(); });
    form.ShowModal();
    EXPECT_TRUE(form.IsLoaded()); // refused, hidden by its handler
    EXPECT_FALSE(form.isVisible());
    // The handler was asked exactly once, with the mode that stands for the close box.
    EXPECT_EQ(form.m_queryUnloadModes, std::vector<int>{vbFormControlMenu});

    // The same object is shown again with the refusal switched off. Now the close goes through and
    // unloads the form; the unload count of 1 also proves that the refused close did not unload
    // it.
    form.m_refuseClose = false;
    WhenShown<frmValueEdit>([](frmValueEdit& shown) { shown.close(); });
    form.ShowModal();
    EXPECT_FALSE(form.IsLoaded());
    EXPECT_EQ(form.m_unloadCount, 1);
}

TEST_F(QtSeamTest, EscPressesTheCancelButtonOnly) {
    frmValueEdit form;
    WhenShown<frmValueEdit>([](frmValueEdit& shown) {
        // The key event goes straight to the form, so the outcome does not depend on which control
        // has the focus.
        QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
        QApplication::sendEvent(&shown, &esc);
    });
    form.ShowModal();
    EXPECT_FALSE(form.isVisible());
    // Esc ends the showing as the Cancel button does, by hiding the form, so it stays loaded,
    // unlike after an accepted close box.
    EXPECT_TRUE(form.IsLoaded());

    // Without a Cancel button Esc leaves the form open.
    form.SetCancelButton(nullptr);
    // A plain show is used because Esc is expected to leave the form open, and a modal show would
    // then go on waiting.
    form.show();
    QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QApplication::sendEvent(&form, &esc);
    EXPECT_TRUE(form.isVisible());
    form.Hide();
}

TEST_F(QtSeamTest, MessageBoxReturnsTheAnswerOfThePressedButton) {
    // The line break \r\n of the prompt arrives as \n, and the second of the three buttons is the
    // default. The script clicks Cancel instead of that default, so the returned vbCancel can only
    // come from the button pressed.
    WhenShown<QMessageBox>([](QMessageBox& box) {
        EXPECT_EQ(box.windowTitle(), QStringLiteral("確認"));
        EXPECT_EQ(box.text(), QStringLiteral("一行目\n二行目"));
        EXPECT_EQ(box.icon(), QMessageBox::Question);
        EXPECT_EQ(box.defaultButton()->text(), QStringLiteral("いいえ(&N)"));
        for (QAbstractButton* button : box.buttons()) {
            if (button->text() == QStringLiteral("キャンセル")) {
                button->click();
            }
        }
    });
    EXPECT_EQ(MsgBox(u"一行目\r\n二行目", vbYesNoCancel + vbQuestion + vbDefaultButton2, u"確認"),
              vbCancel);

    // Without a default-button style the first button is the default, so clicking it answers vbOK.
    WhenShown<QMessageBox>([](QMessageBox& box) { box.defaultButton()->click(); });
    EXPECT_EQ(MsgBox(u"OK?", vbOKCancel), vbOK);
}

TEST_F(QtSeamTest, InputBoxGivesTheTypedTextOrEmpty) {
    WhenShown<QInputDialog>([](QInputDialog& dialog) {
        EXPECT_EQ(dialog.textValue(), QStringLiteral("旧名"));
        dialog.setTextValue(QStringLiteral("新名"));
        dialog.accept();
    });
    EXPECT_EQ(InputBox(u"名称", u"名前の変更", u"旧名"), u"新名");
    // A rejected dialog gives an empty string, so a caller cannot tell a cancel from an empty
    // entry by the result alone.
    WhenShown<QInputDialog>([](QInputDialog& dialog) { dialog.reject(); });
    EXPECT_EQ(InputBox(u"名称"), u"");
}

TEST(QtNameFilters, FilterTextsBecomeQtNameFilters) {
    // The patterns move into brackets behind the description, joined by blanks. The empty piece
    // after the semicolon is dropped, and a description without patterns gets * so that it lists
    // every file.
    EXPECT_EQ(QtNameFilters(u"図面ファイル(QDX)|*.QDX;|"),
              QStringList{QStringLiteral("図面ファイル(QDX) (*.QDX)")});
    EXPECT_EQ(QtNameFilters(u"図面|*.DXF;*.JWC|全て|"),
              (QStringList{QStringLiteral("図面 (*.DXF *.JWC)"), QStringLiteral("全て (*)")}));
}

} // namespace
