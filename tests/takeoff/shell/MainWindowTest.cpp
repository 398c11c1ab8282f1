// The program's window comes up with its caption on the platform the tests run on.
#include "shell/MainWindow.h"
#include "harness/CommandHarness.h"

#include <QApplication>
#include <gtest/gtest.h>

TEST(MainWindow, ShowsWithProgramCaption) {
    takeofftest::EnsureApplication();
    MainWindow window;
    window.show();
    QApplication::processEvents();
    EXPECT_TRUE(window.isVisible());
    EXPECT_EQ(window.windowTitle(), QStringLiteral("Tolvane"));
}
