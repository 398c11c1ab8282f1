// The print dialog is the toolkit's own, and opens through the one modal step all the same: a
// tool window standing where it opens (the auxiliary-line tool box) steps aside while it is up
// and comes back after it. Run under a window manager by scripts/check-focus, where the window
// manager places and frames the dialog; on the offscreen platform the same places are reckoned.
#include "harness/CommandHarness.h"
#include "harness/ModelessDriver.h"

#include "drafting/frmBlToolBox.h"
#include "files/PrinterChoice.h"

#include "platform/gdi/DeviceContext.h"
#include "platform/forms/qt/ToolWindows.h"

#include <QGuiApplication>
#include <QPrintDialog>
#include <QScreen>

#include <gtest/gtest.h>

namespace {

std::string Frame(const QRect& r) {
    return std::to_string(r.x()) + "," + std::to_string(r.y()) + " " +
           std::to_string(r.width()) + "x" + std::to_string(r.height());
}

TEST(PrintDialogPlace, AToolWindowStepsAsideForThePrintDialog) {
    takeofftest::EnsureApplication();
    frmBlToolBox box;
    box.ShowModeless();
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    forms::MoveFrameTo(box, screen.center() - QPoint(box.width() / 2, 60));
    ASSERT_TRUE(takeofftest::WaitForWindowManager({&box}));
    const QPoint home = forms::FrameNow(box).topLeft();

    const bool seen = takeofftest::WhenShownAndPlaced(
        [](QWidget& w) { return qobject_cast<QPrintDialog*>(&w) != nullptr; },
        [] { EXPECT_EQ(PrinterChoice::Show(u"印刷"), nullptr); },
        [&box](QWidget& dialog) {
            EXPECT_TRUE(forms::ShownThroughModalStep(dialog))
                << "the print dialog was shown past the one modal step";
            const QRect a = forms::FrameNow(box);
            const QRect b = forms::FrameNow(dialog);
            EXPECT_FALSE(a.intersects(b))
                << "the tool box at " << Frame(a) << " covers the print dialog at " << Frame(b);
            qobject_cast<QPrintDialog*>(&dialog)->reject();
        });
    EXPECT_TRUE(seen);
    ASSERT_TRUE(takeofftest::WaitForWindowManager({&box}));
    EXPECT_EQ(forms::FrameNow(box).topLeft(), home) << "the tool box did not come back";
    box.hide();
}

} // namespace
