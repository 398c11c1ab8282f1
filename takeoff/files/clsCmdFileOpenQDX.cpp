// The open command: the save offer, the file choice, the in-use and load checks, the load and
// the bookkeeping of the newly bound drawing.
#include "files/clsCmdFileOpenQDX.h"

#include "files/DialogStartFolder.h"
#include "files/DrawingFileBinding.h"

#include "document/DrawingSettingsArea.h"
#include "document/VelmoraDocumentControl.h"
#include "document/clsUserAreaFormulaStr.h"
#include "document/mdlCommonFileGuards.h"
#include "document/mdlCommonRecords.h"
#include "document/mdlCommonSettings.h"
#include "document/mdlCommonStartupDrawing.h"
#include "document/mdlDevelopTools.h"
#include "document/mdlDevelopToolsFileLock.h"

#include "document/mdlGeneralDrawingDefaults.h"
#include "framework/MainWindow.h"
#include "framework/frmCADView.h"
#include "framework/mdlGeneral.h"
#include "framework/mdlGlobal.h"

#include "automation/CVelmoraCtrl.h"

#include "platform/forms/MsgBoxStyle.h"
#include "platform/forms/qt/CommonDialog.h"
#include "platform/forms/qt/ModalSeam.h"
#include "platform/forms/qt/Screen.h"

#include <QString>

namespace {

// A drawing whose stored rotation angle is at most this counts as not rotated.
constexpr double kNotRotated = 0.00001;

// Runs one step of the open: a failing step is passed over and the open goes on, so that the
// command always ends with the pointer back and the drawing bound.
template <typename F> void Step(F&& statement) {
    try {
        statement();
    } catch (...) {
    }
}

QString ToQ(const std::u16string& text) {
    return QString::fromStdU16String(text);
}

} // namespace

bool clsCmdFileOpenQDX::Execute(frmCADView*& Form) {
    if (Form == nullptr) {
        return true;
    }
    frmCADView& view = *Form;

    // ｷｬﾝｾﾙ, and a save the user asked for that did not happen, keep the drawing in the view.
    bool goOn = false;
    Step([&] { goOn = drawingfile::OfferSaveOfCurrentDrawing(); });
    if (!goOn) {
        forms::SetMousePointer(forms::vbDefault);
        return true;
    }
    forms::SetMousePointer(forms::vbHourglass);

    // The file choice, again until the chosen file exists.
    forms::CommonDialog& dialog = MainWindow::dlgCommonDialog();
    std::u16string path;
    for (;;) {
        dialog.m_DialogTitle = u"開く";
        dialog.m_Filter = u"図面ファイル(QDX)|*.QDX|";
        dialog.m_InitDir = drawingfile::DialogStartFolder();
        dialog.m_FileName.clear();
        if (!dialog.ShowOpen()) {
            // The current drawing stays, and so does the lock on its file.
            forms::SetMousePointer(forms::vbDefault);
            return true;
        }
        path = dialog.m_FileName;
        if (mdlCommon::IsFilePresent(path)) {
            break;
        }
        forms::MsgBox(u"指定したﾌｧｲﾙは存在しません");
    }
    return OpenFile(view, path, dialog.m_FileTitle);
}

bool clsCmdFileOpenQDX::OpenFile(frmCADView& view, const std::u16string& path,
                                 const std::u16string& title) {
    CVelmoraCtrl& control = view.VelmoraControl();
    DocumentControl& doc = view.Document();
    const std::u16string folder = drawingfile::FolderOf(path);
    forms::SetMousePointer(forms::vbHourglass);

    // The current drawing's lock is released first, so that opening the drawing that is open
    // now is no "in use"; the check takes the chosen file's lock, and every way back gives it
    // up and takes the current drawing's again.
    const std::u16string previousLock = mdlDevelopTools::LockedDrawingPath();
    mdlDevelopTools::UnlockDrawingFile();
    const auto keepPrevious = [&] {
        mdlDevelopTools::UnlockDrawingFile();
        if (!previousLock.empty()) {
            mdlDevelopTools::LockDrawingFile(previousLock);
        }
        forms::SetMousePointer(forms::vbDefault);
    };
    if (!mdlDevelopTools::ClaimDrawingFileForOpen(path)) {
        view.VMTmp().Clear();
        keepPrevious();
        return true;
    }
    // Tried on the spare control first: the view keeps its drawing when the file is no drawing.
    bool readable = false;
    Step([&] {
        CVelmoraCtrl& spare = view.VMTmp();
        spare.Clear();
        readable = spare.LoadFile(ToQ(path)) != automation::False;
        spare.Clear();
    });
    if (!readable) {
        forms::MsgBox(u"図面ファイルを読み込めませんでした。\r\n" + path, forms::vbExclamation);
        keepPrevious();
        return true;
    }

    // Empty the view.
    Step([&] {
        forms::DoEvents();
        control.Clear();
        g_clsFormulaStr().ClearChashData();
        mdlGlobal::g_sDrawingName.clear();
        mdlCommon::SetMainCaption(u"Tolvane");
        mdlCommon::LoadPartMarkFiles();
    });

    // Load.
    bool loaded = false;
    control.SetDrawLock(automation::True);
    Step([&] {
        drawingfile::ProgressWindow progress(&view);
        loaded = control.LoadFile(ToQ(path)) != automation::False;
        if (loaded) {
            mdlDevelopTools::UpgradeDrawingVersion();
            if (MainWindow* window = MainWindow::Instance()) {
                window->PanelReset();
            }
            mdlCommon::LoadPartMarkFiles();
        }
    });
    control.SetDrawLock(automation::False);
    if (!loaded) {
        // The file changed between the two loads: the view is an unnamed, empty drawing, bound
        // to no file, so that nothing saves it over one.
        drawingfile::UnbindDrawingFile();
        mdlDevelopTools::UnlockDrawingFile();
        Step([&] {
            mdlDevelopTools::ResetLayerStates();
            mdlCommon::ResetUndoHistory(view);
        });
        forms::MsgBox(u"図面ファイルを読み込めませんでした。\r\n" + path, forms::vbExclamation);
        forms::SetMousePointer(forms::vbDefault);
        return true;
    }

    // Views.
    Step([] { mdlDevelopTools::ResetLayerStates(); });
    Step([&] { control.ZoomFit(); });
    Step([&] { mdlCommon::ResetUndoHistory(view); });

    // Caption.
    const std::u16string name = drawingfile::DrawingNameOfTitle(title);
    Step([&] {
        mdlCommon::SetDrawingCaption(name + u".QDX");
        mdlGeneral::SetDrawingDisplayDefaults(doc);
    });
    mdlGlobal::g_sDrawingFolder = folder.empty() ? mdlGlobal::g_sDataFolder : folder;

    // Drawing area; a scale of 0 leaves it to the settings.
    Step([&] {
        const double scale = control.GetUserAreaDouble(DrawingSettingsArea::Scale.Position);
        if (scale != 0.0) {
            control.SetDrawArea(0.0, 0.0, 400.0 * scale, 280.0 * scale, 1.0 / scale);
        }
    });

    // Settings and bookkeeping.
    Step([&] { mdlCommon::MoveGroupRecordsToGuidLayer(doc); });
    Step([&] { mdlDevelopTools::LockDrawingFile(path); });
    Step([&] { mdlCommon::ApplyDrawingSettings(doc); });
    Step([] { mdlCommon::LoadCurrentRoomDefaults(); });
    mdlGlobal::g_bNeedScaleCorrection = false;
    Step([] { mdlCommon::LoadPartMarkFiles(); });

    // Names. The current-drawing file is written after them, so that it names the drawing now
    // open rather than the name the file happened to carry.
    mdlGlobal::g_sDrawingName = name;
    mdlGlobal::g_sDataFolder = folder;
    Step([&] { drawingfile::RememberDataFolder(folder); });
    // Later saves write the very file chosen here, not another spelling of its name beside
    // it; the takeoff looks its finishes up in the catalogue of the drawing's own folder.
    drawingfile::BindDrawingFile(path);
    // A folder without a catalogue (or with an empty or unreadable one): the copy the last
    // save stored in the drawing, else the program folder's; the loader says which.
    Step([&] { mdlCommon::LoadCatalogForDrawing(folder, &doc); });
    Step([&] { mdlCommon::WriteDrawingNameField(doc, name); });
    Step([] { mdlCommon::WriteCurrentDrawingFile(); });

    // Tool buttons by the drawing mode.
    Step([] {
        std::int16_t mode = mdlCommon::GetDrawingMode();
        if (MainWindow* window = MainWindow::Instance()) {
            window->ShowToolButtonsForMode(mode);
        }
    });

    // Room numbering.
    Step([] {
        mdlDevelopTools::FindRoomNo(0);
        mdlDevelopTools::UpdateMaxRoomRecordNo();
    });

    drawingfile::MarkSaved();
    // What the open itself wrote into the drawing is no reason to ask for a save.
    Step([&] { drawingfile::RememberOpenedDrawing(control); });
    Step([&] {
        mdlCommon::SetRotationMenus(
            control.GetUserAreaDouble(DrawingSettingsArea::RotationAngle.Position) > kNotRotated);
    });
    forms::SetMousePointer(forms::vbDefault);
    return true;
}

bool clsCmdFileOpenQDX::Eventaction(frmCADView*& /*Form*/, std::int16_t& /*EvtId*/,
                                    std::u16string& /*Str*/, double& /*Value*/,
                                    std::int16_t& /*Button*/, double& /*X*/, double& /*Y*/) {
    return false;
}
