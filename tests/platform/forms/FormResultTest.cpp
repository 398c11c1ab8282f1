// The dialog result of the forms base: every showing starts at Cancel, only an accepting
// button sets OK, and the close box (also when the form refuses to unload) and Esc answer
// Cancel, whatever an earlier showing of the same object ended with.
#include "SampleForms.h"

#include "platform/forms/qt/ScriptedModalSeam.h"

#include <QApplication>
#include <QKeyEvent>
#include <gtest/gtest.h>

#include <string>

namespace {

using namespace forms;

// How a showing ends.
enum class Ending { OK, CancelButton, Esc, CloseBox, CloseBoxRefused, HiddenByProgram };

const char* Name(Ending ending) {
    switch (ending) {
    case Ending::OK:
        return "OK";
    case Ending::CancelButton:
        return "Cancel button";
    case Ending::Esc:
        return "Esc";
    case Ending::CloseBox:
        return "close box";
    case Ending::CloseBoxRefused:
        return "close box, unload refused";
    case Ending::HiddenByProgram:
        return "hidden by the program";
    }
    return "";
}

void End(FormDriver& d, frmValueEdit& form, Ending ending) {
    switch (ending) {
    case Ending::OK:
        d.Click(QStringLiteral("cmdOK"));
        break;
    case Ending::CancelButton:
        d.Click(QStringLiteral("cmdCancel"));
        break;
    case Ending::Esc: {
        QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
        QApplication::sendEvent(&form, &esc);
        break;
    }
    case Ending::CloseBox:
    case Ending::CloseBoxRefused:
        form.m_refuseClose = ending == Ending::CloseBoxRefused;
        form.close();
        break;
    case Ending::HiddenByProgram:
        form.Hide();
        break;
    }
}

constexpr Ending kEndings[] = {Ending::OK,       Ending::CancelButton,    Ending::Esc,
                               Ending::CloseBox, Ending::CloseBoxRefused, Ending::HiddenByProgram};

// One form object shown twice: the second showing's answer depends on its own ending only.
TEST(FormResult, EachShowingAnswersByItsOwnEnding) {
    for (Ending first : kEndings) {
        for (Ending second : kEndings) {
            SCOPED_TRACE(std::string("first ") + Name(first) + ", then " + Name(second));
            ScriptedModalSeam seam([](const std::string& message) { ADD_FAILURE() << message; });
            ModalSeamGuard guard(seam);
            frmValueEdit form;
            EXPECT_TRUE(form.IsCancel()); // before any showing
            form.setData(2.5);
            seam.AnswerForm("frmValueEdit", [&](FormDriver& d) { End(d, form, first); });
            form.ShowModal();
            EXPECT_EQ(form.IsOK(), first == Ending::OK);

            form.setData(4.0);
            seam.AnswerForm("frmValueEdit", [&](FormDriver& d) {
                EXPECT_TRUE(form.IsCancel()) << "the result is reset when the form is shown";
                End(d, form, second);
            });
            form.ShowModal();
            EXPECT_FALSE(form.isVisible());
            double value = 0.0;
            EXPECT_EQ(form.GetData(value), second == Ending::OK);
            EXPECT_EQ(form.Result(), second == Ending::OK ? Form::ResultOK : Form::ResultCancel);
            EXPECT_EQ(form.IsCancel(), second != Ending::OK);
            // Only the plain close box unloads; the refused one left the form loaded and hidden.
            EXPECT_EQ(form.IsLoaded(), second != Ending::CloseBox);
        }
    }
}

// A refused OK (a message, the form stays) leaves the showing at Cancel until a button ends it.
TEST(FormResult, RefusedInputKeepsCancelUntilTheShowingEnds) {
    ScriptedModalSeam seam([](const std::string& message) { ADD_FAILURE() << message; });
    ModalSeamGuard guard(seam);
    frmValueEdit form;
    seam.AnswerForm("frmValueEdit", [&](FormDriver& d) {
        d.SetText(QStringLiteral("txtValue"), u"abc");
        d.Click(QStringLiteral("cmdOK"));
        EXPECT_TRUE(form.IsCancel());
        d.GetForm().close();
    });
    seam.AnswerMsgBox(vbOK, u"数値を入力して下さい");
    form.ShowModal();
    double value = 0.0;
    EXPECT_FALSE(form.GetData(value));
}

} // namespace
