// The offset window.
#include "list/frmCmdOffset.h"

#include "framework/FieldRanges.h"
#include "framework/FieldRules.h"
#include "framework/mdlCmdManager.h"
#include "platform/forms/qt/ToolWindows.h"

#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>

frmCmdOffset& frmCmdOffset::Instance() {
    static frmCmdOffset* window = new frmCmdOffset();
    return *window;
}

frmCmdOffset::frmCmdOffset(QWidget* parent) : forms::Form(parent) {
    setObjectName(QStringLiteral("frmCmdOffset"));
    setWindowTitle(QStringLiteral("オフセット"));
    // A fixed single border without minimise or maximise, outside the task bar, on top.
    setWindowFlags(forms::ToolWindowFlags(forms::ToolWindowKind::Typed));
    setModal(false);
    forms::SetTwipsSize(*this, 2745, 765);
    setFixedSize(size());

    Label1 = new QLabel(QStringLiteral("オフセット量"), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->move(180 / 15, 180 / 15);
    txtOffset = new QLineEdit(this);
    txtOffset->setObjectName(QStringLiteral("txtOffset"));
    txtOffset->setAlignment(Qt::AlignRight);
    forms::SetTwipsGeometry(*txtOffset, 1260, 135, 1005, 285);
    Label2 = new QLabel(QStringLiteral("mm"), this);
    Label2->setObjectName(QStringLiteral("Label2"));
    Label2->move(2295 / 15, 180 / 15);
    // The amount in millimetres, to either side: a number the plan can hold. The offset reads
    // it when the side is clicked, and refuses any other with the rule's message.
    (new FieldRules(this))
        ->Number(txtOffset->objectName(), FieldRanges::PlanShift().WhenNoNumber(
                                              u"オフセット量に不正な値が設定されています。"));
}

void frmCmdOffset::OnQueryUnload(bool& cancel, int unloadMode) {
    // Only the offset command hides or unloads the window.
    if (unloadMode == forms::vbFormControlMenu) {
        cancel = true;
    }
}

void frmCmdOffset::keyPressEvent(QKeyEvent* event) {
    std::int16_t evtId = 0;
    std::u16string text;
    if (event->key() == Qt::Key_F8) {
        evtId = 3;
        text = u"w";
    } else if (event->key() == Qt::Key_Escape) {
        evtId = 5;
    } else {
        forms::Form::keyPressEvent(event);
        return;
    }
    double value = 0.0;
    std::int16_t button = 0;
    mdlCmdManager::DispatchEvent(evtId, text, value, button, 0.0, 0.0);
    event->accept();
}
