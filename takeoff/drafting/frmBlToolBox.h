// The auxiliary-line tool box "補助線ツールボックス": a small window above the others with one
// button per drafting-aid command, in two rows of seven. A button cancels the running commands
// and starts its own (nothing while a print job runs). Closing the window clears the tick of
// the main window's menu item, so that the item brings it back.
#pragma once

#include "framework/CommandId.h"

#include "platform/forms/qt/Form.h"

#include <vector>

class QPushButton;

class frmBlToolBox : public forms::Form {
public:
    explicit frmBlToolBox(QWidget* parent = nullptr);

    // The button's command: the running ones cancelled first.
    static void StartFromButton(CommandId id);

    // The buttons in the order of the rows.
    std::vector<QPushButton*> Buttons;

protected:
    void OnUnload(bool& cancel) override;
};
