// What the four shared dialogs have in common: one object opened again after an accepted "OK"
// reads as not confirmed when that opening ends with the close box or Esc; and how each looks.
#include "DialogFixture.h"

#include "figures/frmElmEdit.h"
#include "figures/frmHatchEdit.h"
#include "figures/frmLineEdit.h"
#include "figures/frmPartEdit.h"

#include <cstdlib>
#include <functional>
#include <memory>

namespace {

using forms::FormDriver;

// One shared dialog: filled as its callers fill it, and its confirmed flag from GetData.
struct SharedDialog {
    const char* Name;
    // The form comes back unloaded; the tests call Load before they fill it.
    std::function<std::unique_ptr<forms::Form>()> Make;
    std::function<void(forms::Form&)> Fill;
    std::function<bool(forms::Form&)> Confirmed;
};

// The cast is unchecked. It holds because Fill and Confirmed of an entry are given only the form
// that Make of the same entry created.
template <class T> T& As(forms::Form& form) {
    return static_cast<T&>(form);
}

// The four GetData functions differ in their parameters, so each entry wraps its own and leaves
// only the flag. The test loops can then treat the dialogs alike.
std::vector<SharedDialog> SharedDialogs() {
    return {
        {"frmLineEdit", [] { return std::make_unique<frmLineEdit>(); },
         [](forms::Form& f) { As<frmLineEdit>(f).setData(3.6); },
         [](forms::Form& f) {
             double value = 0.0;
             return As<frmLineEdit>(f).GetData(value);
         }},
        {"frmElmEdit", [] { return std::make_unique<frmElmEdit>(); },
         [](forms::Form& f) { As<frmElmEdit>(f).setData(3, 2, 1, 0); },
         [](forms::Form& f) {
             std::int16_t color = 0;
             std::int16_t type = 0;
             std::int16_t width = 0;
             return As<frmElmEdit>(f).GetData(color, type, width);
         }},
        {"frmHatchEdit", [] { return std::make_unique<frmHatchEdit>(); },
         [](forms::Form& f) { As<frmHatchEdit>(f).setData(u"NET", u"粗い", 45.0, 3); },
         [](forms::Form& f) {
             std::u16string name;
             std::u16string coarseness;
             double angle = 0.0;
             std::int16_t color = 0;
             bool ok = false;
             // This GetData reports the flag through its last parameter; the other three return
             // it.
             As<frmHatchEdit>(f).GetData(name, coarseness, angle, color, ok);
             return ok;
         }},
        {"frmPartEdit", [] { return std::make_unique<frmPartEdit>(); },
         [](forms::Form& f) { As<frmPartEdit>(f).setData(5, 3); },
         [](forms::Form& f) {
             std::int16_t color = 0;
             std::int16_t mark = 0;
             return As<frmPartEdit>(f).GetData(color, mark);
         }},
    };
}

class SharedDialogsTest : public dialogtest::DialogTest {
protected:
    // The hatch dialog fills its pattern list from this file. "NET", the name its entry passes to
    // setData, is the third pattern here.
    void SetUp() override { WriteHatchIni(u"0=ANSI31\r\n1=横線\r\n2=NET\r\n"); }
};

TEST_F(SharedDialogsTest, ReopenedAfterOkTheCloseBoxAndEscReadAsCancel) {
    // These end the second opening only; the first one always ends with "OK". The "OK" entry shows
    // that a reopened dialog can still be confirmed, so a flag stuck at false would fail too.
    const std::vector<std::pair<const char*, std::function<void(FormDriver&)>>> wayOuts = {
        {"close box", [](FormDriver& d) { d.GetForm().close(); }},
        {"Esc", [](FormDriver& d) { dialogtest::PressEsc(d.GetForm()); }},
        {"OK", [](FormDriver& d) { d.Click(QStringLiteral("cmdRet(0)")); }},
    };
    for (const SharedDialog& shared : SharedDialogs()) {
        for (const auto& [wayOutName, wayOut] : wayOuts) {
            SCOPED_TRACE(std::string(shared.Name) + ", then " + wayOutName);
            // Each pair of dialog and way out gets an object of its own, 4 x 3 = 12 in all, so no
            // flag carries over from one pair to the next.
            std::unique_ptr<forms::Form> dialog = shared.Make();
            // This asks before Load, so GetData has to work on a form that was never loaded.
            EXPECT_FALSE(shared.Confirmed(*dialog)) << "a new dialog is not confirmed";
            dialog->Load();
            shared.Fill(*dialog);
            Seam().AnswerForm(shared.Name,
                              [](FormDriver& d) { d.Click(QStringLiteral("cmdRet(0)")); });
            dialog->ShowModal();
            EXPECT_TRUE(shared.Confirmed(*dialog));

            // The same object goes through Load, Fill and ShowModal again with its flag still true
            // from the first round. The close box and Esc have to end with it false.
            dialog->Load();
            shared.Fill(*dialog);
            Seam().AnswerForm(shared.Name, wayOut);
            dialog->ShowModal();
            EXPECT_FALSE(dialog->isVisible());
            // wayOutName is a plain character pointer; without the std::string the comparison
            // would be between addresses and not texts.
            EXPECT_EQ(shared.Confirmed(*dialog), std::string(wayOutName) == "OK");
        }
    }
}

// Writes each dialog, filled, into $VT_SCREENSHOT_DIR for a person to look at.
TEST_F(SharedDialogsTest, Screenshots) {
    if (std::getenv("VT_SCREENSHOT_DIR") == nullptr) {
        GTEST_SKIP() << "VT_SCREENSHOT_DIR not set";
    }
    for (const SharedDialog& shared : SharedDialogs()) {
        std::unique_ptr<forms::Form> dialog = shared.Make();
        dialog->Load();
        shared.Fill(*dialog);
        // show returns at once, unlike ShowModal, so no answer has to be queued and the picture
        // can be taken while the dialog is up.
        dialog->show();
        EXPECT_TRUE(dialogtest::SaveScreenshot(*dialog, shared.Name)) << shared.Name;
        dialog->Unload();
    }
}

} // namespace
