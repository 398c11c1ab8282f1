// Qt's own dialogs in Japanese: once the program's start-up has installed Qt's translation,
// the standard buttons and the file dialog read in Japanese; a folder without the translation
// changes nothing.
#include "harness/CommandHarness.h"

#include "platform/forms/qt/Translation.h"

#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QFileInfo>
#include <QLibraryInfo>
#include <QPushButton>
#include <QTemporaryDir>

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

} // namespace
