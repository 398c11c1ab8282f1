// The OK and "キャンセル" pair of the shared figure dialogs: the control array cmdRet(0) and
// cmdRet(1), side by side at a place in twips, Enter pressing neither (it would confirm a value
// the user has not looked at), each click handed to the dialog with its index, and キャンセル
// the dialog's Cancel button.
#pragma once

#include <array>
#include <functional>

class QPushButton;

namespace forms {
class Form;
} // namespace forms

std::array<QPushButton*, 2> AddCmdRetButtons(forms::Form& form, int left, int step, int top,
                                             int width, int height,
                                             std::function<void(int index)> onClick);
