// The reference measurement dialog: two choices and the OK / キャンセル pair.
#include "settings/frmCmdRefOption.h"

#include "settings/SettingsMessages.h"

#include "document/mdlCommonSettings.h"

#include <QPushButton>
#include <QRadioButton>

// Lets the user choose whether room outlines alone, or measurement lines as well, count as
// reference figures. The constructor builds the controls, OnLoad checks the radio button matching
// the stored option, and cmdRet_Click stores the choice on OK before unloading.
frmCmdRefOption::frmCmdRefOption(QWidget* parent) : forms::Form(parent) {
    setObjectName(QStringLiteral("frmCmdRefOption"));
    setWindowTitle(QString::fromStdU16String(u"参照図形オプション"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint);
    forms::SetTwipsSize(*this, 4560, 1500);
    setFixedSize(size());

    const std::array<const char16_t*, 2> options{u"部屋の領域線だけを対象とする",
                                                 u"部屋の領域線と計測線も対象とする"};
    for (int i = 0; i < 2; ++i) {
        auto* option = new QRadioButton(QString::fromStdU16String(options[i]), this);
        option->setObjectName(forms::IndexedName(QStringLiteral("optRef"), i));
        forms::SetTwipsGeometry(*option, 240, 120 + i * 360, 4200, 300);
        m_optRef[static_cast<std::size_t>(i)] = option;
    }
    const std::array<const char16_t*, 2> captions{u"OK", u"キャンセル"};
    for (int i = 0; i < 2; ++i) {
        auto* button = new QPushButton(QString::fromStdU16String(captions[i]), this);
        button->setObjectName(forms::IndexedName(QStringLiteral("cmdRet"), i));
        // Positions are in twips: the second button starts at 1920 + 1320 = 3240 and ends at 4440,
        // inside the 4560 form width.
        forms::SetTwipsGeometry(*button, 1920 + i * 1320, 960, 1200, 375);
        button->setDefault(i == 0);
        button->setAutoDefault(i == 0);
        connect(button, &QPushButton::clicked, this, [this, i]() { cmdRet_Click(i); });
        if (i == 1) {
            SetCancelButton(button);
        }
    }
}

void frmCmdRefOption::OnLoad() {
    // The option is a bool, so button order matters: false selects index 0, true index 1.
    m_optRef[mdlCommon::GetRefOption() ? 1 : 0]->setChecked(true);
}

void frmCmdRefOption::cmdRet_Click(int index) {
    // Cancel (index 1) short-circuits past the write. A failed write on OK shows the message and
    // returns before Unload, so the dialog stays open with the choice intact.
    if (index == 0 && !mdlCommon::SetRefOption(!m_optRef[0]->isChecked())) {
        settings::ShowSystemIniNotWritten();
        return;
    }
    Unload();
}
