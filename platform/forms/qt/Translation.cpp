// Installs Qt's Japanese translation once per application.
#include "platform/forms/qt/Translation.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QTranslator>

namespace forms {

bool InstallJapaneseQtTranslation(QCoreApplication& app, const QString& folder) {
    const QString from =
        folder.isEmpty() ? QLibraryInfo::path(QLibraryInfo::TranslationsPath) : folder;
    auto* translator = new QTranslator(&app);
    // "qt_ja" pulls in qtbase_ja and the other modules' files it names.
    if (!translator->load(QStringLiteral("qt_ja"), from) &&
        !translator->load(QStringLiteral("qtbase_ja"), from)) {
        delete translator;
        return false;
    }
    return QCoreApplication::installTranslator(translator);
}

} // namespace forms
