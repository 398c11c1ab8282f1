// Timers, clipboard text and twips geometry of the forms layer.
#include "platform/forms/qt/ClipboardText.h"
#include "platform/forms/qt/Form.h"
#include "platform/forms/qt/FormTimer.h"
#include "platform/forms/qt/Screen.h"

#include <QApplication>
#include <QCursor>
#include <QElapsedTimer>
#include <QWidget>
#include <gtest/gtest.h>

namespace {

using namespace forms;

// Processes events until `done` holds or a generous deadline passes.
template <class Predicate> bool WaitFor(Predicate done) {
    QElapsedTimer clock;
    clock.start();
    // Each pass handles events for at most about 10 ms, so the predicate is tested often. It is
    // called once more on return, so a condition met in the last pass still counts; it must
    // therefore bear being called repeatedly.
    while (!done() && clock.elapsed() < 5000) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }
    return done();
}

TEST(FormTimer, TicksOnlyWhenEnabledWithAnInterval) {
    int ticks = 0;
    FormTimer timer([&] { ++ticks; });
    EXPECT_TRUE(timer.Enabled());
    EXPECT_FALSE(timer.IsRunning()); // no interval yet
    timer.SetInterval(5);
    EXPECT_TRUE(timer.IsRunning());
    // Waiting for two ticks, not one, shows that the timer repeats.
    EXPECT_TRUE(WaitFor([&] { return ticks >= 2; }));
    timer.SetEnabled(false);
    EXPECT_FALSE(timer.IsRunning());
    timer.SetEnabled(true);
    EXPECT_TRUE(timer.IsRunning());
    // An interval of 0 stops the timer, unlike a plain QTimer, where 0 means firing on every pass
    // of the event loop.
    timer.SetInterval(0);
    EXPECT_FALSE(timer.IsRunning());
}

TEST(FormTimer, HandlerCanMakeItOneShot) {
    int ticks = 0;
    FormTimer timer;
    timer.SetOnTimer([&] {
        ++ticks;
        timer.SetInterval(0);
    });
    timer.SetInterval(1);
    EXPECT_TRUE(WaitFor([&] { return ticks == 1; }));
    EXPECT_FALSE(timer.IsRunning());
    // One more pass gives a tick that is still pending the chance to show up in the count.
    QCoreApplication::processEvents();
    EXPECT_EQ(ticks, 1);
}

TEST(ClipboardText, TextRoundTripsAndClearEmpties) {
    ClipboardSetText(u"床\tフローリング\r\n壁\tクロス");
    EXPECT_EQ(ClipboardGetText(), u"床\tフローリング\r\n壁\tクロス");
    ClipboardClear();
    EXPECT_EQ(ClipboardGetText(), u"");
}

TEST(TwipsGeometry, PlacesAndSizesInPixels) {
    QWidget parent;
    QWidget child(&parent);
    // At 15 twips to the pixel: 150 / 15 = 10, 300 / 15 = 20, 4680 / 15 = 312 and 3570 / 15 = 238.
    SetTwipsGeometry(child, 150, 300, 4680, 3570);
    EXPECT_EQ(child.geometry(), QRect(10, 20, 312, 238));
    SetTwipsSize(parent, 2745, 765);
    EXPECT_EQ(parent.size(), QSize(183, 51));
    EXPECT_EQ(IndexedName(QStringLiteral("cmdRet"), 0), QStringLiteral("cmdRet(0)"));
}

TEST(Screen, MousePointerOverridesUntilSetBack) {
    SetMousePointer(vbHourglass);
    EXPECT_EQ(MousePointer(), vbHourglass);
    ASSERT_NE(QApplication::overrideCursor(), nullptr);
    EXPECT_EQ(QApplication::overrideCursor()->shape(), Qt::WaitCursor);
    SetMousePointer(vbArrow);
    EXPECT_EQ(QApplication::overrideCursor()->shape(), Qt::ArrowCursor);
    // Qt keeps override cursors on a stack. A single return to the default must leave it empty
    // after two settings, so the second has to replace the first rather than pile on top of it.
    SetMousePointer(vbDefault);
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    SetMousePointer(99); // unknown values count as the default
    EXPECT_EQ(MousePointer(), vbDefault);
}

TEST(Screen, LoadedFormsListsOnlyLoadedOnes) {
    Form first;
    Form second;
    first.Load();
    // Loading is enough to be listed, without showing the form; constructing it, as with the
    // second one here, is not.
    EXPECT_EQ(LoadedForms(), std::vector<Form*>{&first});
    second.Load();
    EXPECT_EQ(LoadedForms(), (std::vector<Form*>{&first, &second}));
    first.Unload();
    EXPECT_EQ(LoadedForms(), std::vector<Form*>{&second});
}

} // namespace
