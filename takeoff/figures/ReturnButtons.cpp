/*
 * Builds two push buttons from one loop, placing button i at left + i * step, and returns them in
 * index order so that the dialog can keep them as its own array.
 */
#include "figures/ReturnButtons.h"

#include "platform/forms/qt/Form.h"

#include <QPushButton>

std::array<QPushButton*, 2> AddCmdRetButtons(forms::Form& form, int left, int step, int top,
                                             int width, int height,
                                             std::function<void(int index)> onClick) {
    const std::array<const char16_t*, 2> captions{u"OK", u"キャンセル"};
    std::array<QPushButton*, 2> buttons{};
    for (int i = 0; i < 2; ++i) {
        auto* button = new QPushButton(QString::fromStdU16String(captions[i]), &form);
        button->setObjectName(forms::IndexedName(QStringLiteral("cmdRet"), i));
        forms::SetTwipsGeometry(*button, left + i * step, top, width, height);
        button->setAutoDefault(false);
        // The form is the connection's context, so the connection ends with it; each lambda holds
        // its own copy of onClick and its index.
        QObject::connect(button, &QPushButton::clicked, &form, [onClick, i] { onClick(i); });
        buttons[static_cast<std::size_t>(i)] = button;
    }
    form.SetCancelButton(buttons[1]);
    return buttons;
}
