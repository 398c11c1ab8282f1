// The texts Qt's Japanese catalogue (qt6-translations-l10n 6.4) leaves in English in the print,
// page set-up and file dialogs. Contexts are the Qt classes whose tr() asks for the text.
#include "platform/forms/qt/QtJapaneseSupplement.h"

#include <cstring>

namespace forms {

namespace {

using Entry = QtJapaneseSupplement::Entry;

const Entry kEntries[] = {
    // The printer properties: the tab of the printer's own options and its warning.
    {"QPrintPropertiesWidget", "Advanced", "詳細設定"},
    {"QPrintPropertiesWidget", "There are conflicts in some options. Please fix them.",
     "一部のオプションの設定が矛盾しています。修正してください。"},
    {"QPrintPropertiesDialog", "Page Setup Conflicts", "ページ設定の矛盾"},
    {"QPrintPropertiesDialog",
     "There are conflicts in page setup options. Do you want to fix them?",
     "ページ設定のオプションが矛盾しています。修正しますか?"},
    {"QPrintPropertiesDialog", "Advanced Option Conflicts", "詳細設定の矛盾"},
    {"QPrintPropertiesDialog",
     "There are conflicts in some advanced options. Do you want to fix them?",
     "詳細設定のオプションが矛盾しています。修正しますか?"},
    // The print dialog's options: duplex printing and the pages field.
    {"QPrintSettingsOutput", "Double Sided Printing", "両面印刷"},
    {"QPrintSettingsOutput", "Off", "しない"},
    {"QPrintSettingsOutput", "Long side binding", "長辺綴じ"},
    {"QPrintSettingsOutput", "Short side binding", "短辺綴じ"},
    {"QPrintSettingsOutput", "Pages", "ページ指定"},
    {"QPrintSettingsOutput",
     "Specify pages or ranges separated by commas. Ranges are specified by two numbers "
     "separated by a hyphen. E.g: 3,5-7,9 prints pages 3, 5, 6, 7 and 9.",
     "ページまたはページの範囲をカンマで区切って指定します。範囲は2つの番号をハイフンでつない"
     "で指定します。例: 3,5-7,9 は 3, 5, 6, 7, 9 ページを印刷します。"},
    {"QPrintDialog", "Invalid Pages Definition", "ページ指定の誤り"},
    {"QPrintDialog",
     "%1 does not follow the correct syntax. Please use ',' to separate ranges and pages, '-' "
     "to define ranges and make sure ranges do not intersect with each other.",
     "%1 は正しい書き方ではありません。ページと範囲は ',' で区切り、範囲は '-' で指定して、"
     "範囲どうしが重ならないようにしてください。"},
    {"QPrintDialog", "Duplex Settings Conflicts", "両面印刷の設定の矛盾"},
    {"QPrintDialog", "There are conflicts in duplex settings. Do you want to fix them?",
     "両面印刷の設定が矛盾しています。修正しますか?"},
    // The kind column of the file dialog's detail view.
    {"QAbstractFileIconProvider", "Drive", "ドライブ"},
    {"QAbstractFileIconProvider", "Folder", "フォルダ"},
    {"QAbstractFileIconProvider", "File", "ファイル"},
    {"QAbstractFileIconProvider", "%1 File", "%1 ファイル"},
    {"QAbstractFileIconProvider", "Shortcut", "ショートカット"},
    {"QAbstractFileIconProvider", "Unknown", "不明"},
};

} // namespace

QtJapaneseSupplement::QtJapaneseSupplement(QObject* parent) : QTranslator(parent) {
    setObjectName(QStringLiteral("QtJapaneseSupplement"));
}

QString QtJapaneseSupplement::translate(const char* context, const char* sourceText,
                                        const char* /*disambiguation*/, int /*n*/) const {
    if (context == nullptr || sourceText == nullptr) {
        return {};
    }
    for (const Entry& entry : kEntries) {
        if (std::strcmp(entry.Context, context) == 0 && std::strcmp(entry.Source, sourceText) == 0) {
            return QString::fromUtf8(entry.Japanese);
        }
    }
    return {};
}

std::span<const QtJapaneseSupplement::Entry> QtJapaneseSupplement::Entries() {
    return kEntries;
}

} // namespace forms
