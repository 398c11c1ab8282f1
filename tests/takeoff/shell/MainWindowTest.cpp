// The program's window comes up with its caption on the platform the tests run on.
#include "shell/MainWindow.h"

#include <QApplication>
#include <gtest/gtest.h>

TEST(MainWindow, ShowsWithProgramCaption) {
    int argc = 1;
    char name[] = "test";
    char* argv[] = {name, nullptr};
    QApplication app(argc, argv);
    MainWindow window;
    window.show();
    QApplication::processEvents();
    EXPECT_TRUE(window.isVisible());
    EXPECT_EQ(window.windowTitle(), QStringLiteral("Tolvane"));
}
