// Plain clipboard text through QClipboard.
#include "platform/forms/qt/ClipboardText.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

namespace forms {

// Passes plain text to and from the application's QClipboard; without a clipboard object, clearing
// and setting do nothing and reading gives an empty string.
void ClipboardClear() {
    if (QClipboard* clipboard = QGuiApplication::clipboard()) {
        clipboard->clear();
    }
}

void ClipboardSetText(std::u16string_view text) {
    if (QClipboard* clipboard = QGuiApplication::clipboard()) {
        // The length goes along because a string_view need not end in a null character; QString
        // copies the characters, so the view may end after the call.
        clipboard->setText(QString(reinterpret_cast<const QChar*>(text.data()),
                                   static_cast<qsizetype>(text.size())));
    }
}

std::u16string ClipboardGetText() {
    QClipboard* clipboard = QGuiApplication::clipboard();
    if (clipboard == nullptr) {
        return {};
    }
    const QMimeData* data = clipboard->mimeData();
    if (data == nullptr || !data->hasText()) {
        return {};
    }
    return data->text().toStdU16String();
}

} // namespace forms
