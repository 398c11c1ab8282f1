// Every place that can discard the drawing asks the one save question, 保存 / 保存しない /
// ｷｬﾝｾﾙ, and ｷｬﾝｾﾙ keeps the drawing. The walk takes the program's own tables: every item of
// the menu table, every tool button, the main window's close box and every command of the
// command table, each on a named drawing changed since its save. Whatever else a place shows is
// answered as a user who wants out answers it, except that a file dialog to open a drawing or a
// plan is given one (another saved drawing, a small DXF plan): a place that went on after
// ｷｬﾝｾﾙ, or that asked nothing, would then replace the drawing. The walk prints every place
// with what it asked.
#include "MainWindowFixture.h"

#include "harness/WayOutSeam.h"

#include "document/mdlDevelopTools.h"
#include "files/clsCmdFileOpenQDX.h"
#include "framework/CommandId.h"
#include "framework/VelmoraAccess.h"
#include "framework/frmCADView.h"
#include "framework/mdlCmdManager.h"
#include "framework/mdlGlobal.h"
#include "shell/CommandTable.h"
#include "shell/frmMain.h"

#include "automation/CVelmoraCtrl.h"
#include "platform/forms/qt/Form.h"

#include <QAction>
#include <QApplication>
#include <QPushButton>

#include <filesystem>
#include <fstream>
#include <iostream>
#include <set>

namespace mainwindowtest {
namespace {

namespace fs = std::filesystem;

using SaveQuestionRule = MainWindowFixture;

bool Holds(const std::u16string& text, const char16_t* part) {
    return text.find(part) != std::u16string::npos;
}

TEST_F(SaveQuestionRule, EveryPlaceThatCanDiscardTheDrawingAsksAndCancelKeepsIt) {
    RegisterCommandTable();
    m_seam.CancelFileDialog(); // the start-up's file choice
    frmMain& window = LoadedWindow();
    window.show();
    mdlGlobal::g_sDataFolder = Folder().u16string();
    mdlGlobal::g_sDrawingFolder = Folder().u16string();
    VelmoraAccess& velmora = window.View()->Velmora();
    CVelmoraCtrl& control = velmora.Control();

    // Another saved drawing and a plan, for the file dialogs of an open or an import.
    const fs::path spare = Folder() / "SPARE.QDX";
    const fs::path plan = Folder() / "PLAN.dxf";
    const auto writeOthers = [&] {
        CVelmoraCtrl& other = window.View()->VMTmp();
        other.Clear();
        other.AddLine(0, 0, 5000, 0);
        ASSERT_NE(other.SaveFile(QString::fromStdString(spare.string())), automation::False);
        other.Clear();
        std::ofstream(plan) << "0\nSECTION\n2\nENTITIES\n0\nLINE\n8\n0\n10\n0\n20\n0\n11\n"
                               "3000\n21\n0\n0\nENDSEC\n0\nEOF\n";
    };

    mdlGlobal::g_sDrawingName = u"PLAN1";
    control.AddLine(0, 0, 100, 100);
    mdlCmdManager::StartCommand(CommandId::FileSave, false);
    ASSERT_TRUE(fs::exists(Folder() / "PLAN1.QDX"));

    takeofftest::WayOutSeam seam;
    bool asked = false;
    std::vector<std::u16string> buttons;
    seam.OnForm = [&](forms::Form& form) {
        if (form.objectName() != QStringLiteral("frmSaveCheck")) {
            return false;
        }
        asked = true;
        buttons.clear();
        for (const char* name : {"cmdOK", "cmdNo", "cmdCancel"}) {
            auto* button = form.findChild<QPushButton*>(QString::fromLatin1(name));
            buttons.push_back(button != nullptr && button->isVisibleTo(&form)
                                  ? button->text().toStdU16String()
                                  : std::u16string());
        }
        if (auto* cancel = form.findChild<QPushButton*>(QStringLiteral("cmdCancel"))) {
            cancel->click();
        }
        return true;
    };
    seam.OnFileDialog = [&](const forms::FileDialogRequest& request) {
        forms::FileDialogAnswer answer;
        answer.m_FilterIndex = request.m_FilterIndex;
        if (request.m_Kind == forms::FileDialogKind::Save) {
            return answer;
        }
        if (Holds(request.m_Filter, u"QDX")) {
            answer.m_Paths = {spare.u16string()};
        } else if (Holds(request.m_Filter, u"dxf") || Holds(request.m_Filter, u"DXF")) {
            answer.m_Paths = {plan.u16string()};
        }
        answer.m_Chosen = !answer.m_Paths.empty();
        return answer;
    };
    forms::ModalSeamGuard guard(seam);

    struct Place {
        std::string Name;
        std::function<void()> Go;
    };
    std::vector<Place> places;
    for (const QString& name : window.MenuItemNames()) {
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

    std::set<std::string> asking;
    for (const Place& place : places) {
        writeOthers();
        // Changed since its save: a line more than the file holds.
        control.AddLine(0, 100, 100, static_cast<double>(places.size()));
        const std::vector<std::int32_t> elements = velmora.LiveElementNumbers();
        asked = false;
        seam.TakeShown();
        place.Go();
        QApplication::processEvents();
        mdlCmdManager::CancelAllCommands();
        // The tool box and such tool windows a place showed are no part of the next place.
        for (forms::Form* form : forms::Form::AllForms()) {
            if (form->isVisible() && form->windowFlags().testFlag(Qt::WindowStaysOnTopHint)) {
                form->hide();
            }
        }
        // Undo may take the line back (it is the user's last edit); a drawing discarded
        // loses its name (an open, an import) or its elements (a blank drawing).
        const std::size_t count = velmora.LiveElementNumbers().size();
        const bool kept = mdlGlobal::g_sDrawingName == u"PLAN1" && count + 1 >= elements.size() &&
                          window.isVisible();
        if (!kept && window.isVisible()) {
            // The drawing as saved, back for the next places.
            clsCmdFileOpenQDX::OpenFile(*window.View(), (Folder() / "PLAN1.QDX").u16string(),
                                        u"PLAN1.QDX");
            ASSERT_EQ(mdlGlobal::g_sDrawingName, u"PLAN1");
        }
        std::string shown;
        for (const std::string& s : seam.TakeShown()) {
            shown += "; " + s;
        }
        EXPECT_TRUE(kept) << place.Name
                          << (asked ? ": ｷｬﾝｾﾙ at the question did not keep the drawing"
                                    : ": the drawing was discarded without the save question")
                          << shown;
        if (asked) {
            asking.insert(place.Name);
            EXPECT_EQ(buttons, (std::vector<std::u16string>{u"保存", u"保存しない", u"ｷｬﾝｾﾙ"}))
                << place.Name;
        }
        std::cout << "  " << place.Name << ": "
                  << (asked ? "asked 保存 / 保存しない / ｷｬﾝｾﾙ, " : "no question, ")
                  << (kept ? "the drawing kept" : "THE DRAWING LOST") << "\n";
        if (!window.isVisible()) {
            break;
        }
    }
    std::cout << asking.size() << " of " << places.size() << " places ask the save question\n";
    // The walk reaches the places it is about.
    for (const char* name : {"menu mnuFileOpenEmpty", "menu mnuFileOpenQDX", "menu mnuFileOpenNew",
                             "menu mnuFileExit", "the main window's close box"}) {
        bool found = false;
        for (const std::string& place : asking) {
            found = found || place.rfind(name, 0) == 0;
        }
        EXPECT_TRUE(found) << name << " asked no save question";
    }
    mdlCmdManager::CancelAllCommands();
}

} // namespace
} // namespace mainwindowtest
