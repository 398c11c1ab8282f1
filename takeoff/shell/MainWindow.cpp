/*
 * Sets the main window's object name, title and starting size.
 */
#include "shell/MainWindow.h"

MainWindow::MainWindow(QWidget* parent) : QMainWindow(parent) {
    setObjectName(QStringLiteral("MainWindow"));
    setWindowTitle(QStringLiteral("Tolvane"));
    resize(1024, 768);
}
