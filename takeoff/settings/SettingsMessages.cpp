// Messages the option dialogs share.
#include "settings/SettingsMessages.h"

#include "platform/forms/MsgBoxStyle.h"
#include "platform/forms/qt/ModalSeam.h"

namespace settings {

void ShowSystemIniNotWritten() {
    forms::MsgBox(u"設定を保存している[system.ini]に書き込めません。設定の保存に失敗しました。",
                  forms::vbExclamation, u"エラー");
}

} // namespace settings
