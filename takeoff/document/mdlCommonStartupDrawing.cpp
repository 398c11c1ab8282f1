// The start-up open of the command-line drawing, the current-drawing file ZUMEN01.DAT, the
// mark part files and the fresh undo history after a load.
#include "document/mdlCommonStartupDrawing.h"

#include "document/DrawingSettingsArea.h"
#include "document/ProgramFolder.h"
#include "document/VelmoraDocumentControl.h"
#include "document/clsUserAreaFormulaStr.h"
#include "document/mdlCommonRecords.h"
#include "document/mdlCommonSettings.h"
#include "document/mdlDevelopTools.h"
#include "document/mdlDevelopToolsFileLock.h"

#include "framework/frmCADView.h"
#include "framework/UndoFollowers.h"
#include "framework/frmStatus.h"
#include "framework/mdlCmdManager.h"
#include "framework/mdlGeneral.h"
#include "document/mdlGeneralDrawingDefaults.h"
#include "framework/mdlGlobal.h"

#include "automation/CVelmoraCtrl.h"

#include "platform/files/AtomicFile.h"
#include "platform/forms/qt/Screen.h"
#include "platform/runtime/Runtime.h"
#include "platform/text/Cp932.h"

#include <QString>

#include <array>

namespace mdlCommon {

namespace {

StartupHost& Host() {
    static StartupHost host;
    return host;
}

frmCADView* View() {
    return mdlCmdManager::State().ViewForm;
}

QString ToQ(const std::u16string& text) {
    return QString::fromUtf16(text.data(), static_cast<qsizetype>(text.size()));
}

bool IsSeparator(char16_t c) {
    return c == u'\\' || c == u'/';
}

// Position of the first ".QDX" with letter case ignored; npos when there is none.
std::size_t FindQdx(const std::u16string& name) {
    static constexpr char16_t Upper[] = u".QDX";
    for (std::size_t i = 0; i + 4 <= name.size(); ++i) {
        bool match = true;
        for (std::size_t k = 0; k < 4 && match; ++k) {
            char16_t c = name[i + k];
            if (c >= u'a' && c <= u'z') {
                c = static_cast<char16_t>(c - u'a' + u'A');
            }
            match = c == Upper[k];
        }
        if (match) {
            return i;
        }
    }
    return std::u16string::npos;
}

} // namespace

void SetRotationMenus(bool rotated) {
    if (Host().SetRotationMenus) {
        Host().SetRotationMenus(rotated);
    }
}

// Cut to its field so that the name never runs into the storey height behind it.
void WriteDrawingNameField(DocumentControl& doc, const std::u16string& name) {
    UserAreaBytes field;
    field.SetStrField(0, DrawingSettingsArea::DrawingName.Width, name);
    doc.WriteDrawingBytes(DrawingSettingsArea::DrawingName.Position, field.Bytes());
}

void SetStartupHost(StartupHost host) {
    Host() = std::move(host);
}

void SetMainCaption(const std::u16string& caption) {
    if (Host().SetCaption) {
        Host().SetCaption(caption);
    }
}

void SetDrawingCaption(const std::u16string& fileName) {
    SetMainCaption(u"Tolvane : " + fileName);
}

bool OpenCommandLineDrawing() {
    frmCADView* view = View();
    if (view == nullptr) {
        return false;
    }
    const std::vector<std::u16string>& words = Host().Arguments;
    if (words.empty()) {
        return false;
    }
    const std::u16string& folder = words[0];
    mdlGlobal::g_sDataFolder = folder;

    // The piece before the last between separators: the last folder name when the data
    // folder ends in a separator.
    std::vector<std::u16string> pieces(1);
    for (char16_t c : folder) {
        if (IsSeparator(c)) {
            pieces.emplace_back();
        } else {
            pieces.back().push_back(c);
        }
    }
    if (pieces.size() < 2) {
        return false;
    }
    mdlGlobal::g_sConstructionName = pieces[pieces.size() - 2];
    if (words.size() < 2) {
        return false;
    }
    const std::u16string& fileName = words[1];
    char16_t separator = u'/';
    for (char16_t c : folder) {
        if (IsSeparator(c)) {
            separator = c;
        }
    }
    std::u16string path = folder;
    if (!path.empty() && IsSeparator(path.back())) {
        path.pop_back();
    }
    path += separator;
    path += fileName;

    forms::DoEvents();

    // A copy of the program started with a drawing another copy has open leaves it to that
    // one: the two would save over each other's work.
    if (!mdlDevelopTools::ClaimDrawingFileForOpen(path)) {
        return false;
    }

    CVelmoraCtrl& control = view->VelmoraControl();
    DocumentControl& doc = view->Document();
    control.Clear();
    mdlGlobal::g_sDrawingName.clear();
    SetMainCaption(u"Tolvane");
    LoadPartMarkFiles();

    control.SetDrawLock(automation::True);
    frmStatus& progress = frmStatus::Instance();
    progress.show();

    const bool loaded = control.LoadFile(ToQ(path)) != automation::False;
    mdlDevelopTools::UpgradeDrawingVersion();
    ResetUndoHistory(*view);
    LoadPartMarkFiles();

    if (loaded) {
        const std::size_t qdx = FindQdx(fileName);
        if (qdx != std::u16string::npos) {
            SetDrawingCaption(fileName);
            mdlGlobal::g_sDrawingName = fileName.substr(0, qdx);
        } else {
            SetDrawingCaption(fileName + u".QDX");
            mdlGlobal::g_sDrawingName = fileName;
        }
        WriteDrawingNameField(doc, mdlGlobal::g_sDrawingName);
        mdlGeneral::SetDrawingDisplayDefaults(doc);
        const double rotation =
            ReadDouble(doc.ReadDrawingArea(), DrawingSettingsArea::RotationAngle);
        SetRotationMenus(rotation > 0.00001);
    }

    std::size_t last = path.size();
    for (std::size_t i = 0; i < path.size(); ++i) {
        if (IsSeparator(path[i])) {
            last = i;
        }
    }
    mdlGlobal::g_sDrawingFolder = last < path.size() ? path.substr(0, last) : std::u16string();
    // Saves write the file named on the command line, in the letter case it was given.
    mdlGlobal::g_sDrawingFile = loaded ? path : std::u16string();

    progress.hide();
    mdlDevelopTools::ResetLayerStates();
    control.SetDrawLock(automation::False);
    control.ZoomFit();
    MoveGroupRecordsToGuidLayer(doc);

    double scale = ReadDouble(doc.ReadDrawingArea(), DrawingSettingsArea::Scale);
    if (scale == 0.0) {
        scale = 1.0;
    }
    control.SetDrawArea(0.0, 0.0, 400.0 * scale, 280.0 * scale, 1.0 / scale);

    if (loaded) {
        mdlDevelopTools::LockDrawingFile(path);
    } else {
        mdlDevelopTools::UnlockDrawingFile();
    }
    ApplyDrawingSettings(doc);
    LoadCurrentRoomDefaults();
    mdlGlobal::g_bNeedScaleCorrection = false;
    WriteCurrentDrawingFile();
    forms::SetMousePointer(forms::vbDefault);
    return loaded;
}

bool WriteCurrentDrawingFile() {
    frmCADView* view = View();
    std::u16string drawingName;
    if (view != nullptr) {
        drawingName = ReadStr(view->Document().ReadDrawingArea(), DrawingSettingsArea::DrawingName);
    }
    const std::string text =
        cp932::FromWide(mdlGlobal::g_sConstructionName + u"\r\n" + drawingName + u"\r\n");
    return files::ReplaceFileAtomically(ProgramFile(u"ZUMEN01.DAT"), text);
}

void LoadPartMarkFiles() {
    frmCADView* view = View();
    if (view == nullptr) {
        return;
    }
    static constexpr std::array<const char16_t*, 10> Names{
        u"CIRCLE", u"DBLCIRCLE", u"SOLIDCIRCLE", u"TRIANGLE", u"SOLIDTRIANGLE",
        u"CROSS",  u"RECT",      u"SOLIDRECT",   u"CHECK",    u"DIAMOND"};
    for (const char16_t* name : Names) {
        const std::u16string file = std::u16string(name) + u".PRT";
        // A mark that does not load is passed over: the marks it draws fall back to none.
        view->VelmoraControl().LoadPartFile(ToQ(WidePath(ProgramFile(file))));
    }
}

void ResetUndoHistory(frmCADView& view) {
    // Compressing the history renumbers the elements: the number an import remembered for its
    // page image names another element from here on (every open and new drawing comes here).
    mdlGlobal::g_nImportImageElmNo = 0;
    CVelmoraCtrl& control = view.VelmoraControl();
    const std::int32_t kept = control.GetUndoCount();
    control.Compress();
    control.ClearRedo();
    control.SetUndoCount(0);
    control.BeginCmd();
    control.SetUndoCount(kept);
    mdlUndoFollowers::HistoryReset(view);
}

} // namespace mdlCommon
