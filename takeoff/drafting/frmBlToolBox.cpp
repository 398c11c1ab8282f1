// The auxiliary-line tool box: its buttons and the main window's menu tick.
#include "drafting/frmBlToolBox.h"

#include "document/mdlCommonFileGuards.h"

#include "framework/MainWindow.h"
#include "framework/frmCADView.h"
#include "framework/mdlCmdManager.h"
#include "platform/forms/qt/ToolWindows.h"

#include <QAction>
#include <QPushButton>

#include <array>

namespace {

struct ButtonDef {
    const char* Name;
    const char16_t* Caption;
    CommandId Id;
};

constexpr std::array<ButtonDef, 14> kButtons{{
    {"cmdBaseLine", u"通り芯", CommandId::BlMakeNew},
    {"cmdBl2PLine", u"2点間補助", CommandId::BlMake2pLine},
    {"cmdBlParaLine", u"平行補助線", CommandId::BlMakeParaLine},
    {"cmdBlRect", u"長方形", CommandId::BlRect},
    {"cmdBlCircle", u"円", CommandId::BlCircle},
    {"cmdBlOffset", u"オフセット", CommandId::BlOffset},
    {"cmdBlTrim", u"トリム", CommandId::BlTrim},
    {"cmdBlExtend", u"延長", CommandId::BlExtend},
    {"cmdBlContinueCopy", u"連続複写", CommandId::BlCopy},
    {"cmdBlArrayCopy", u"配列複写", CommandId::BlArrayCopy},
    {"cmdBlMove", u"移動", CommandId::BlMove},
    {"cmdBlRotate", u"回転", CommandId::BlRotate},
    {"cmdBlDelete", u"削除", CommandId::BlDelete},
    {"cmdBlPast", u"貼り付け", CommandId::BlPast},
}};

constexpr std::array<int, 7> kLefts{0, 960, 2040, 3120, 4200, 5280, 6360};

} // namespace

frmBlToolBox::frmBlToolBox(QWidget* parent) : forms::Form(parent) {
    setObjectName(QStringLiteral("frmBlToolBox"));
    setWindowTitle(QString::fromStdU16String(u"補助線ツールボックス"));
    // Above the other windows, without a task-bar entry. Clicked, never typed into: it takes
    // no keyboard focus, so the point typed after a button reaches the drawing's prompt.
    setWindowFlags(forms::ToolWindowFlags(forms::ToolWindowKind::Clicked));
    forms::SetTwipsSize(*this, 7455, 735);
    setFixedSize(size());
    for (std::size_t i = 0; i < kButtons.size(); ++i) {
        const ButtonDef& def = kButtons[i];
        auto* button = new QPushButton(QString::fromStdU16String(def.Caption), this);
        button->setObjectName(QString::fromLatin1(def.Name));
        button->setAutoDefault(false);
        button->setFocusPolicy(Qt::NoFocus);
        const std::size_t column = i % 7;
        forms::SetTwipsGeometry(*button, kLefts[column], i < 7 ? 0 : 360, column == 0 ? 975 : 1095,
                                375);
        const CommandId id = def.Id;
        connect(button, &QPushButton::clicked, this, [id]() { StartFromButton(id); });
        Buttons.push_back(button);
    }
}

void frmBlToolBox::StartFromButton(CommandId id) {
    if (!mdlCommon::IsNotPrinting()) {
        return;
    }
    mdlCmdManager::CancelAllCommands();
    mdlCmdManager::StartCommand(id, false);
    // The keys the user types next (a point, Esc) are the command's: the drawing takes them,
    // also where the window system activated the tool box for the click.
    if (frmCADView* view = mdlCmdManager::State().ViewForm) {
        view->TakeFocusBack();
    }
}

void frmBlToolBox::OnUnload(bool& /*cancel*/) {
    if (MainWindow* main = MainWindow::Instance()) {
        if (QAction* item = main->MenuItem(QStringLiteral("mnuBlToolBox"))) {
            item->setChecked(false);
        }
    }
}
