// Installs Qt's Japanese translation once per application, and the program's own supplement
// of the texts Qt's catalogue lacks.
#include "platform/forms/qt/Translation.h"

#include "platform/forms/qt/QtJapaneseSupplement.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QTranslator>

namespace forms {

bool InstallJapaneseQtTranslation(QCoreApplication& app, const QString& folder) {
    // The supplement goes in first: the application asks the translator installed last
    // first, so Qt's catalogue answers every text it has and the supplement only those it
    // leaves in English. One supplement per application.
    if (app.findChild<QtJapaneseSupplement*>(QString(), Qt::FindDirectChildrenOnly) == nullptr) {
        QCoreApplication::installTranslator(new QtJapaneseSupplement(&app));
    }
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
