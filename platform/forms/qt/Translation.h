// Qt's own texts (the buttons and labels of its file, print and message dialogs, its standard
// buttons) in Japanese, the language of every other word the program shows.
#pragma once

#include <QString>

class QCoreApplication;

namespace forms {

// Loads Qt's Japanese translation from Qt's translation folder (or `folder` when it is not
// empty) and installs it on the application, then the program's supplement of the dialog
// texts that translation lacks (QtJapaneseSupplement.h). False when no translation file was
// found: Qt then keeps its English texts but those of the supplement.
bool InstallJapaneseQtTranslation(QCoreApplication& app, const QString& folder = {});

} // namespace forms
