// Qt's own dialogs in Japanese: once the program's start-up has installed Qt's translation,
// the standard buttons and the file dialog read in Japanese; a folder without the translation
// changes nothing. The texts Qt's translation lacks (the printer properties' "Advanced" tab,
// the duplex choices of the print dialog, the file dialog's kinds) come from the program's own
// supplement, also without Qt's translation, and never in place of one Qt has.
#include "harness/CommandHarness.h"

#include "platform/forms/qt/QtJapaneseSupplement.h"
#include "platform/forms/qt/Translation.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QFileInfo>
#include <QGroupBox>
#include <QLibraryInfo>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTimer>
#include <QTranslator>

#include <gtest/gtest.h>

namespace {

TEST(QtTranslation, AFolderWithoutTheTranslationLeavesQtsTexts) {
    takeofftest::EnsureApplication();
    QTemporaryDir empty;
    ASSERT_TRUE(empty.isValid());
    EXPECT_FALSE(forms::InstallJapaneseQtTranslation(*QCoreApplication::instance(), empty.path()));
    QDialogButtonBox buttons(QDialogButtonBox::Cancel);
    EXPECT_EQ(buttons.button(QDialogButtonBox::Cancel)->text(), QStringLiteral("Cancel"));
}

TEST(QtTranslation, StandardButtonsAndDialogsSpeakJapanese) {
    takeofftest::EnsureApplication();
    const QString folder = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
    if (!QFileInfo::exists(folder + QStringLiteral("/qtbase_ja.qm"))) {
        GTEST_SKIP() << "Qt's Japanese translation is not installed in " << folder.toStdString()
                     << " (package qt6-translations-l10n)";
    }
    ASSERT_TRUE(forms::InstallJapaneseQtTranslation(*QCoreApplication::instance()));
    QDialogButtonBox buttons(QDialogButtonBox::Ok | QDialogButtonBox::Cancel |
                             QDialogButtonBox::Open | QDialogButtonBox::Save);
    EXPECT_EQ(buttons.button(QDialogButtonBox::Cancel)->text(), QStringLiteral("キャンセル"));
    EXPECT_EQ(buttons.button(QDialogButtonBox::Open)->text(), QStringLiteral("開く"));
    EXPECT_EQ(buttons.button(QDialogButtonBox::Save)->text(), QStringLiteral("保存"));
    EXPECT_NE(QCoreApplication::translate("QFileDialog", "Look in:"), QStringLiteral("Look in:"));
}

bool QtTranslationInstalled() {
    return QFileInfo::exists(QLibraryInfo::path(QLibraryInfo::TranslationsPath) +
                             QStringLiteral("/qtbase_ja.qm"));
}

// Every text of the widget's tabs, group boxes and buttons.
QStringList Texts(QWidget& widget) {
    QStringList texts;
    for (QTabWidget* tabs : widget.findChildren<QTabWidget*>()) {
        for (int i = 0; i < tabs->count(); ++i) {
            texts << tabs->tabText(i);
        }
    }
    for (QGroupBox* box : widget.findChildren<QGroupBox*>()) {
        texts << box->title();
    }
    for (QAbstractButton* button : widget.findChildren<QAbstractButton*>()) {
        texts << button->text();
    }
    return texts;
}

TEST(QtTranslation, ThePrintDialogAndItsPrinterPropertiesSpeakJapanese) {
    takeofftest::EnsureApplication();
    forms::InstallJapaneseQtTranslation(*QCoreApplication::instance());
    QPrinter printer(QPrinter::HighResolution);
    QPrintDialog dialog(&printer);
    dialog.setOption(QAbstractPrintDialog::PrintPageRange, false);
    dialog.show();
    const QStringList options = Texts(dialog);
    for (const char* english : {"Double Sided Printing", "Off", "Long side binding",
                                "Short side binding", "Pages"}) {
        EXPECT_FALSE(options.contains(QString::fromLatin1(english))) << english;
    }
    EXPECT_TRUE(options.contains(QStringLiteral("長辺綴じ")));

    // The printer properties, a modal dialog of the print dialog's own: read while shown.
    QStringList properties;
    QAbstractButton* button = dialog.findChild<QAbstractButton*>(QStringLiteral("properties"));
    ASSERT_NE(button, nullptr);
    QTimer::singleShot(0, [&] {
        for (QWidget* window : QApplication::topLevelWidgets()) {
            if (window->isVisible() && window != &dialog &&
                window->inherits("QPrintPropertiesDialog")) {
                properties = Texts(*window);
                window->close();
            }
        }
    });
    button->click();
    ASSERT_FALSE(properties.isEmpty());
    EXPECT_FALSE(properties.contains(QStringLiteral("Advanced")));
    EXPECT_TRUE(properties.contains(QStringLiteral("詳細設定")));
    if (QtTranslationInstalled()) {
        EXPECT_TRUE(properties.contains(QStringLiteral("ページ"))) << "Qt's own text";
    }
}

TEST(QtTranslation, TheSupplementOnlyFillsWhatQtsTranslationLacks) {
    takeofftest::EnsureApplication();
    if (!QtTranslationInstalled()) {
        GTEST_SKIP() << "Qt's Japanese translation is not installed";
    }
    QTranslator qt;
    ASSERT_TRUE(qt.load(QStringLiteral("qt_ja"), QLibraryInfo::path(QLibraryInfo::TranslationsPath)));
    forms::InstallJapaneseQtTranslation(*QCoreApplication::instance());
    for (const auto& entry : forms::QtJapaneseSupplement::Entries()) {
        SCOPED_TRACE(std::string(entry.Context) + " / " + entry.Source);
        // What the program reads is the supplement's Japanese, or Qt's own where Qt has one.
        const QString own = qt.translate(entry.Context, entry.Source);
        const QString read = QCoreApplication::translate(entry.Context, entry.Source);
        EXPECT_EQ(read, own.isEmpty() ? QString::fromUtf8(entry.Japanese) : own);
    }
    // A text Qt translates stays Qt's.
    EXPECT_EQ(QCoreApplication::translate("QPrintPropertiesWidget", "Page"),
              qt.translate("QPrintPropertiesWidget", "Page"));
}

} // namespace
