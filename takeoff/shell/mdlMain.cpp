// Start-up of the program and the preparation of its folder.
#include "shell/mdlMain.h"

#include "shell/CommandTable.h"

#include "core/mdlMasterIO.h"

#include "document/DocumentControl.h"
#include "document/DrawingSettingsArea.h"
#include "document/ProgramFolder.h"
#include "document/VelmoraDocumentControl.h"
#include "document/clsUserAreaFormulaStr.h"
#include "document/mdlCommonRecords.h"
#include "document/mdlCommonSettings.h"
#include "document/mdlDevelopTools.h"
#include "document/mdlDevelopToolsFileLock.h"

#include "shell/mdlDevelopToolsPointInput.h"
#include "framework/VelmoraAccess.h"
#include "framework/frmCADView.h"
#include "shell/frmCmdLayerPopup.h"
#include "shell/frmControler.h"
#include "shell/frmMain.h"
#include "framework/mdlCmdManager.h"
#include "framework/mdlGeneral.h"
#include "framework/mdlGlobal.h"

#include "drafting/frmBlToolBox.h"

#include "settings/clsCmdBaseDataSet.h"
#include "settings/frmAutoSave.h"
#include "settings/frmCmdEnvSet.h"
#include "settings/frmFileSnapSetting.h"

#include "automation/CVelmoraCtrl.h"

#include "platform/forms/Twips.h"
#include "platform/forms/qt/ModalSeam.h"
#include "platform/forms/qt/Translation.h"

#include <QApplication>
#include <QDir>
#include <QGuiApplication>
#include <QScreen>

#include <memory>

namespace mdlMain {

namespace fs = std::filesystem;

namespace {

std::unique_ptr<clsUserAreaFormulaStr>& FormulaStrCache() {
    static std::unique_ptr<clsUserAreaFormulaStr> cache;
    return cache;
}

// The document routines work on the current document; this one for the time of a job.
class CurrentDocumentScope {
public:
    explicit CurrentDocumentScope(DocumentControl& doc) : m_previous(CurrentDocument()) {
        SetCurrentDocument(&doc);
    }
    ~CurrentDocumentScope() { SetCurrentDocument(m_previous); }
    CurrentDocumentScope(const CurrentDocumentScope&) = delete;
    CurrentDocumentScope& operator=(const CurrentDocumentScope&) = delete;

private:
    DocumentControl* m_previous;
};

// The windows of the program that the main window opens: one layer pop-up for the program's
// life, the cross-key window loaded while it is shown.
std::unique_ptr<frmCmdLayerPopup>& LayerPopup() {
    static std::unique_ptr<frmCmdLayerPopup> popup;
    return popup;
}

std::unique_ptr<frmControler>& CrossKey() {
    static std::unique_ptr<frmControler> window;
    return window;
}

// The auxiliary-line tool box, made on first use and kept while the main window lives.
std::unique_ptr<frmBlToolBox>& ToolBox() {
    static std::unique_ptr<frmBlToolBox> window;
    return window;
}

// The layer pop-up made and loaded hidden, low on the screen.
void CreateLayerPopup() {
    if (LayerPopup()) {
        return;
    }
    LayerPopup() = std::make_unique<frmCmdLayerPopup>();
    frmCmdLayerPopup& popup = *LayerPopup();
    popup.Load();
    popup.SetLayerPanelText = [](const std::u16string& text) {
        if (frmMain* window = frmMain::Instance()) {
            window->SetPanelText(3, QString::fromStdU16String(text));
        }
    };
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        popup.move(popup.x(), screen->geometry().height() - forms::PixelsFromTwips(2300));
    }
}

void WireWindows() {
    frmMain::Peers& peers = frmMain::Windows();
    peers.RefreshLayerPopup = [] {
        if (LayerPopup()) {
            LayerPopup()->SetLayerVisibleState();
        }
    };
    peers.ShowLayerPopup = [](bool show) {
        if (!LayerPopup()) {
            return;
        }
        if (show) {
            LayerPopup()->ShowModeless();
        } else {
            LayerPopup()->Hide();
        }
    };
    peers.ReleaseLayerPopup = [] {
        if (LayerPopup()) {
            LayerPopup()->g_bDestroy = true;
            LayerPopup()->Unload();
            LayerPopup().reset();
        }
    };
    peers.ShowCrossKey = [](bool show) {
        if (show) {
            if (!CrossKey()) {
                CrossKey() = std::make_unique<frmControler>();
            }
            CrossKey()->ShowModeless();
        } else if (CrossKey()) {
            CrossKey()->Unload();
        }
    };
    peers.ShowToolBox = [](bool show) {
        if (show) {
            if (!ToolBox()) {
                ToolBox() = std::make_unique<frmBlToolBox>();
            }
            ToolBox()->ShowModeless();
        } else if (ToolBox()) {
            ToolBox()->Hide();
        }
    };
    peers.ReleaseToolBox = [] {
        if (ToolBox()) {
            ToolBox()->Unload();
            ToolBox().reset();
        }
    };
    peers.ShowSnapSettingDialog = [] {
        frmFileSnapSetting dialog(frmMain::Instance());
        dialog.Load();
        dialog.ShowModal();
        dialog.Unload();
    };
    peers.RunPointInputTest = [] { mdlDevelopTools::RunPointInputTest(); };
    peers.ShowEnvironmentDialog = [] { frmCmdEnvSet::Open(false); };
    frmCmdEnvSet::SetLegendMenuSink([](bool enabled) {
        if (frmMain* window = frmMain::Instance()) {
            window->MenuItem(QStringLiteral("mnuExpNotes"))->setEnabled(enabled);
        }
    });
    // The auto-save settings dialog restarts the wait; the basic information shows the
    // buttons of the drawing's mode.
    frmAutoSave::ResetAutoSaveInfo() = [] {
        if (frmMain* window = frmMain::Instance()) {
            window->ResetAutoSaveInfo();
        }
    };
    clsCmdBaseDataSet::SetModeButtonsSink([](std::int16_t mode) {
        if (frmMain* window = frmMain::Instance()) {
            window->ShowToolButtonsForMode(mode);
        }
    });
}

} // namespace

fs::path SampleDrawingPath() {
    return ProgramFolder() / "Sample" / "SAMPLE.QDX";
}

bool SeedProgramFolder(const fs::path& shipped) {
    std::error_code error;
    const fs::path folder = ProgramFolder();
    fs::create_directories(folder, error);
    if (!fs::is_directory(folder, error)) {
        return false;
    }
    if (!shipped.empty() && fs::is_directory(shipped, error)) {
        for (fs::recursive_directory_iterator it(shipped, error), end; !error && it != end;
             it.increment(error)) {
            const fs::path relative = fs::relative(it->path(), shipped, error);
            const fs::path target = folder / relative;
            std::error_code ignored;
            if (it->is_directory(ignored)) {
                fs::create_directories(target, ignored);
            } else if (!fs::exists(target, ignored)) {
                fs::copy_file(it->path(), target, ignored);
            }
        }
    }
    const fs::path sample = SampleDrawingPath();
    if (!fs::exists(sample, error)) {
        MakeSampleDrawing(sample);
    }
    // The sample's data folder takes the master catalogue the program folder ships with.
    const fs::path catalog = ProgramFile(u"RLMMst.DAT");
    const fs::path sampleCatalog = sample.parent_path() / "RLMMst.DAT";
    if (fs::exists(catalog, error) && !fs::exists(sampleCatalog, error)) {
        std::error_code ignored;
        fs::copy_file(catalog, sampleCatalog, ignored);
    }
    return true;
}

bool MakeSampleDrawing(const fs::path& path) {
    std::error_code error;
    fs::create_directories(path.parent_path(), error);
    CVelmoraCtrl control;
    VelmoraAccess access(control);
    VelmoraDocumentControl doc(access);
    CurrentDocumentScope scope(doc);
    UserAreaBytes area;
    mdlCommon::LoadDrawingDefaultsInto(area, ProgramFile(u"system.ini"), access.GetTextFont());
    area.SetDouble(DrawingSettingsArea::Scale.Position, 100.0);
    area.SetStrField(DrawingSettingsArea::DrawingName.Position,
                     DrawingSettingsArea::DrawingName.Width, u"SAMPLE");
    doc.WriteDrawingBytes(0, area.Bytes());
    control.SetDrawArea(0.0, 0.0, 40000.0, 28000.0, 0.01);
    mdlDevelopTools::CreateLayerTable();
    // The plan goes on the base-drawing layer, as an imported drawing would.
    access.SetLayerNameInfo(u"Read", true, true, false);
    struct Wall {
        double X1, Y1, X2, Y2;
    };
    const Wall walls[] = {
        {5000, 5000, 17000, 5000},  {17000, 5000, 17000, 14000}, {17000, 14000, 5000, 14000},
        {5000, 14000, 5000, 5000},  {11000, 5000, 11000, 8500},  {11000, 9500, 11000, 14000},
        {11000, 8500, 11900, 8500}, {5000, 10000, 8000, 10000},  {8800, 10000, 11000, 10000},
    };
    for (const Wall& w : walls) {
        control.AddLine(w.X1, w.Y1, w.X2, w.Y2);
    }
    return control.SaveFile(QString::fromStdString(path.string())) != automation::False;
}

frmMain* StartUp(const fs::path& shipped, const std::vector<std::u16string>& arguments) {
    RegisterCommandTable();
    mdlCmdManager::State().ForcedCancel = false;
    mdlGlobal::g_bPrinting = false;
    SeedProgramFolder(shipped);
    if (mdlDevelopTools::IsAnotherInstanceRunning()) {
        return nullptr;
    }
    if (!FormulaStrCache()) {
        FormulaStrCache() = std::make_unique<clsUserAreaFormulaStr>();
    }
    mdlCommon::SetFormulaFieldStore(FormulaStrCache().get());
    // Detail rows take their height, factor and memo from the room's item set.
    mdlMasterIO::InstallRoomItemLookup();
    WireWindows();
    CreateLayerPopup();
    auto* window = new frmMain();
    window->Arguments = arguments;
    window->MDIForm_Load();
    window->showMaximized();
    // The drawing opened by the load was fitted to a view that had no size yet.
    frmCADView* view = window->View();
    if (view != nullptr && view->Velmora().GetElementCount() > 0) {
        window->FitWhileSettling();
    }
    if (mdlGlobal::g_bNeedScaleCorrection) {
        mdlGeneral::SetPromptText(u"はじめに読込んだ図面の縮尺を補正します。基準線となる長さの"
                                  u"第一点を指定してください。  初回は縦横両方向を補正します。");
    } else {
        mdlGeneral::SetPromptText(u"コマンドを選択してください。　 [+] を押すと 十字KEY "
                                  u"を表示します,「Ctrl + ｸﾘｯｸ」で描いた線の端点を入力できます");
    }
    // The catalogue of the drawing's folder; without a drawing, or in a folder without one,
    // the program folder's (a plan imported at the first start measures with its finishes).
    mdlCommon::LoadMasterCatalog(mdlGlobal::g_sDataFolder);
    mdlCmdManager::ClearTempLineList();
    return window;
}

int Main(int argc, char** argv, const fs::path& shipped) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Tolvane"));
    forms::InstallJapaneseQtTranslation(app);
    forms::SetDefaultTitle(u"Tolvane");
    // The arguments as given: joined and split again at blanks, a folder with a blank in its
    // path could not be opened.
    std::vector<std::u16string> arguments;
    const QStringList words = QApplication::arguments();
    for (qsizetype i = 1; i < words.size(); ++i) {
        arguments.push_back(words[i].toStdU16String());
    }
    std::unique_ptr<frmMain> window(StartUp(shipped, arguments));
    if (!window) {
        return 0;
    }
    QApplication::setQuitOnLastWindowClosed(true);
    const int code = QApplication::exec();
    window.reset();
    return code;
}

std::vector<fs::path> DeleteOrphanedTakeoffFiles(const fs::path& folder) {
    std::vector<fs::path> deleted;
    std::error_code error;
    if (folder.empty() || !fs::is_directory(folder, error)) {
        return deleted;
    }
    // The drawing files present, compared without case as the file names were on the
    // system the drawings come from: a file is deleted only when no spelling of its drawing
    // is there.
    std::vector<QString> names;
    for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
        names.push_back(QString::fromStdString(it->path().filename().string()));
    }
    const QString prefix = QStringLiteral("RLMData");
    const QString suffix = QStringLiteral(".dat");
    for (const QString& name : names) {
        // Only the program's own takeoff output files: "RLMData" + drawing name + ".dat".
        if (!name.startsWith(prefix) || !name.endsWith(suffix) ||
            name.size() <= prefix.size() + suffix.size()) {
            continue;
        }
        const QString drawing =
            name.mid(prefix.size(), name.size() - prefix.size() - suffix.size()) +
            QStringLiteral(".QDX");
        bool present = false;
        for (const QString& other : names) {
            present = present || other.compare(drawing, Qt::CaseInsensitive) == 0;
        }
        if (!present) {
            const fs::path file = folder / name.toStdString();
            if (fs::remove(file, error)) {
                deleted.push_back(file);
            }
        }
    }
    return deleted;
}

} // namespace mdlMain
