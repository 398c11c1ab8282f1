// Pictures of the master dialogs for a person to look at: written only when the environment
// variable TOLVANE_SCREENSHOTS names a folder (the tests that take them skip otherwise).
#pragma once

#include <QString>

class QWidget;

namespace mastertest {

// The folder to write into; empty when pictures are not wanted.
QString ScreenshotFolder();
// Grabs the widget as shown into <folder>/<name>.png.
void SaveScreenshot(QWidget& widget, const QString& name);

} // namespace mastertest
