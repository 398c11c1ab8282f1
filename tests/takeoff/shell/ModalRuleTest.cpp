// Every modal dialog and message box the program shows, the toolkit's own print and file
// dialogs included, opens through the one modal step, clear of the tool windows, and every tool
// window leaves the keyboard with the drawing. The walk takes the program's own tables: with
// the program started on its sample drawing and the auxiliary-line tool box standing where the
// dialogs open, every item of the menu table, every tool button and every command of the
// command table is started on the real modal seam; each dialog that comes is checked and closed
// as the user who wants out closes it. Every form that exists at the end is looked at for the
// tool-window rule. The walk prints each place with the dialogs and tool windows it showed.
#include "MainWindowFixture.h"

#include "document/ProgramFolder.h"
#include "document/mdlDevelopTools.h"
#include "framework/CommandId.h"
#include "framework/mdlCmdManager.h"
#include "framework/mdlGlobal.h"
#include "shell/frmMain.h"
#include "shell/mdlMain.h"

#include "platform/forms/qt/Form.h"
#include "platform/forms/qt/QtModalSeam.h"
#include "platform/forms/qt/ToolWindows.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QGuiApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QTimer>

#include <filesystem>
#include <iostream>
#include <map>
#include <set>

namespace mainwindowtest {
namespace {

namespace fs = std::filesystem;

using ModalRule = MainWindowFixture;

std::string NameOf(const QWidget& w) {
    return w.objectName().isEmpty() ? std::string(w.metaObject()->className())
                                    : w.objectName().toStdString();
}

std::string Frame(const QRect& r) {
    return std::to_string(r.x()) + "," + std::to_string(r.y()) + " " +
           std::to_string(r.width()) + "x" + std::to_string(r.height());
}

bool IsModalNow(const QWidget& w) {
    return w.isWindow() && w.isVisible() && (w.isModal() || w.windowModality() != Qt::NonModal);
}

// Closes a dialog as the user who wants out does: Esc's button of a message box, else the
// close box (hidden when the form keeps itself open).
void CloseAsTheWayOut(QWidget& w) {
    if (auto* box = qobject_cast<QMessageBox*>(&w)) {
        if (QAbstractButton* escape = box->escapeButton()) {
            escape->click();
            return;
        }
    }
    w.close();
    if (w.isVisible()) {
        w.hide();
    }
}

TEST_F(ModalRule, EveryDialogOpensThroughTheModalStepClearOfTheToolWindows) {
    ASSERT_TRUE(mdlMain::SeedProgramFolder(Shipped()));
    const fs::path sample = mdlMain::SampleDrawingPath();
    m_window.reset(mdlMain::StartUp(Shipped(), {WidePath(sample.parent_path()) + u"/",
                                                 WidePath(sample.filename())}));
    ASSERT_NE(m_window, nullptr);
    frmMain& window = *m_window;
    QApplication::processEvents();
    ASSERT_FALSE(mdlGlobal::g_sDrawingName.empty());

    forms::QtModalSeam real;
    forms::ModalSeamGuard guard(real);

    // The tool box in the middle of the screen, where dialogs open.
    window.MenuItem(QStringLiteral("mnuBlToolBox"))->trigger();
    QWidget* toolBox = nullptr;
    for (forms::Form* form : forms::Form::AllForms()) {
        if (form->objectName() == QStringLiteral("frmBlToolBox") && form->isVisible()) {
            toolBox = form;
        }
    }
    ASSERT_NE(toolBox, nullptr);
    const auto centreToolBox = [&] {
        if (!toolBox->isVisible()) {
            window.MenuItem(QStringLiteral("mnuBlToolBox"))->trigger();
        }
        const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
        forms::MoveFrameTo(*toolBox, screen.center() - QPoint(toolBox->width() / 2, 40));
    };

    std::vector<std::string> dialogs; // of the place being walked
    std::set<std::string> dialogKinds;
    std::set<std::string> toolWindows;
    const auto checkToolWindows = [&](const std::string& place) {
        for (QWidget* t : QApplication::topLevelWidgets()) {
            if (!t->isVisible() || !forms::HasToolWindowFlags(*t) || forms::ShownThroughModalStep(*t)) {
                continue;
            }
            toolWindows.insert(NameOf(*t) + (forms::IsTypedToolWindow(*t) ? " (typed into)"
                                                                           : " (clicked)"));
            EXPECT_TRUE(!forms::IsTypedToolWindow(*t) || t == forms::TypingWindow())
                << place << ": the tool window " << NameOf(*t)
                << " takes the keyboard focus without being shown for typing";
        }
    };
    std::string place;
    QTimer poll;
    poll.setInterval(10);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        for (QWidget* w : QApplication::topLevelWidgets()) {
            if (!IsModalNow(*w)) {
                continue;
            }
            const std::string name = NameOf(*w);
            dialogs.push_back(name);
            dialogKinds.insert(name);
            EXPECT_TRUE(forms::ShownThroughModalStep(*w))
                << place << ": " << name << " was shown past the one modal step";
            const QRect frame = forms::FrameNow(*w);
            for (QWidget* t : QApplication::topLevelWidgets()) {
                if (t == w || !t->isVisible() || !forms::HasToolWindowFlags(*t) ||
                    forms::ShownThroughModalStep(*t)) {
                    continue;
                }
                // A dialog that leaves the screen no room beside it (a large one on the small
                // test screen) cannot be kept clear of.
                const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
                if (!forms::PlaceAside(forms::FrameNow(*t), frame, screen, 8)) {
                    continue;
                }
                EXPECT_FALSE(forms::FrameNow(*t).intersects(frame))
                    << place << ": the tool window " << NameOf(*t) << " at "
                    << Frame(forms::FrameNow(*t)) << " covers " << name << " at " << Frame(frame);
            }
            checkToolWindows(place);
            CloseAsTheWayOut(*w);
            return; // one at a time: the next tick finds the one under it
        }
    });
    poll.start();

    struct Place {
        std::string Name;
        std::function<void()> Go;
    };
    std::vector<Place> places;
    for (const QString& name : window.MenuItemNames()) {
        if (name == QStringLiteral("mnuBlToolBox")) {
            continue; // the tool box itself stays shown for the walk
        }
        places.push_back({"menu " + name.toStdString() + " " +
                              window.MenuItem(name)->text().toStdString(),
                          [&window, name] { window.MenuItem(name)->trigger(); }});
    }
    for (const QString& name : window.ToolButtonNames()) {
        places.push_back({"button " + name.toStdString() + " " +
                              window.ToolButton(name)->text().toStdString(),
                          [&window, name] { window.ToolButton(name)->click(); }});
    }
    places.push_back({"the main window's close box", [&window] { window.close(); }});
    for (const CommandId id : mdlCmdManager::CommandClassIds()) {
        places.push_back({"command " + std::to_string(static_cast<int>(id)),
                          [id] { mdlCmdManager::StartCommand(id, false); }});
    }
    std::size_t shown = 0;
    for (const Place& p : places) {
        place = p.Name;
        dialogs.clear();
        centreToolBox();
        // The drawing differs from its file, so that the places that could discard it ask.
        window.View()->VelmoraControl().AddLine(0, 0, 1000, 1000);
        p.Go();
        QApplication::processEvents();
        checkToolWindows(place);
        mdlCmdManager::CancelAllCommands();
        QApplication::processEvents();
        std::string line = "  " + p.Name + ":";
        for (const std::string& d : dialogs) {
            line += " " + d;
        }
        std::cout << line << (dialogs.empty() ? " no dialog" : "") << "\n";
        shown += dialogs.size();
        ASSERT_TRUE(window.isVisible()) << p.Name << " closed the program";
    }
    poll.stop();

    // Every form there is, whether the walk showed it or not: a tool window takes the keyboard
    // only when it is one the user types into.
    for (forms::Form* form : forms::Form::AllForms()) {
        if (forms::HasToolWindowFlags(*form)) {
            toolWindows.insert(NameOf(*form) + (forms::IsTypedToolWindow(*form) ? " (typed into)"
                                                                                : " (clicked)"));
        }
    }
    std::cout << shown << " dialogs shown: ";
    for (const std::string& d : dialogKinds) {
        std::cout << d << " ";
    }
    std::cout << "\ntool windows: ";
    for (const std::string& t : toolWindows) {
        std::cout << t << " ";
    }
    std::cout << "\n";
    // The walk reaches the toolkit's dialogs and the program's own.
    for (const char* kind : {"QPrintDialog", "QFileDialog", "QMessageBox", "frmSaveCheck"}) {
        EXPECT_EQ(dialogKinds.count(kind), 1u) << kind << " was never shown by the walk";
    }
    mdlCmdManager::CancelAllCommands();
    if (mdlDevelopTools::g_bFileLocked) {
        mdlDevelopTools::UnlockDrawingFile();
    }
}

} // namespace
} // namespace mainwindowtest
