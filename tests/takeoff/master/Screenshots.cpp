// Pictures of the master dialogs.
#include "Screenshots.h"

#include <QDir>
#include <QPixmap>
#include <QWidget>

namespace mastertest {

// Saves pictures of widgets as PNG files in the folder an environment variable names, which is
// read again on each call; when it is unset or empty, nothing is written.
QString ScreenshotFolder() {
    return qEnvironmentVariable("TOLVANE_SCREENSHOTS");
}

void SaveScreenshot(QWidget& widget, const QString& name) {
    const QString folder = ScreenshotFolder();
    if (folder.isEmpty()) {
        return;
    }
    QDir().mkpath(folder);
    widget.grab().save(folder + QLatin1Char('/') + name + QStringLiteral(".png"));
}

} // namespace mastertest
