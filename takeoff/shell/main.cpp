// Start-up of the takeoff program.
#include "shell/MainWindow.h"

#include <QApplication>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Tolvane"));
    MainWindow window;
    window.show();
    return QApplication::exec();
}
