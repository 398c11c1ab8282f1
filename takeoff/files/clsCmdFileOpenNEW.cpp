// The new drawing from a CAD file: file choice, import kind, the import through the drawing
// control and the conversion of an import into auxiliary lines.
#include "files/clsCmdFileOpenNEW.h"

#include "files/CadLoadReport.h"
#include "files/DialogStartFolder.h"
#include "files/DrawingFileBinding.h"
#include "files/PlanBulk.h"
#include "files/clsCmdDrawRotate.h"
#include "files/clsCmdFileOpenQDX.h"
#include "files/frmFileOpen.h"

#include "document/DrawingSettingsArea.h"
#include "document/VelmoraDocumentControl.h"
#include "document/clsUserAreaFormulaStr.h"
#include "document/mdlCommonFileGuards.h"
#include "document/mdlCommonSettings.h"
#include "document/mdlCommonStartupDrawing.h"
#include "document/mdlDevelopTools.h"
#include "document/mdlDevelopToolsFileLock.h"

#include "framework/MainWindow.h"
#include "framework/VelmoraAccess.h"
#include "framework/frmCADView.h"
#include "framework/mdlCmdManager.h"
#include "framework/mdlGlobal.h"

#include "automation/CVelmoraCtrl.h"
#include "automation/DrawElement.h"
#include "automation/DrawElements.h"

#include "platform/automation/Variant.h"
#include "platform/forms/MsgBoxStyle.h"
#include "platform/forms/qt/CommonDialog.h"
#include "platform/forms/qt/ModalSeam.h"
#include "platform/forms/qt/Screen.h"
#include "platform/runtime/Runtime.h"

#include <QString>

#include <algorithm>
#include <array>
#include <vector>

namespace {

constexpr char16_t kBaseDrawingLayer[] = u"Read";
constexpr char16_t kSupportLineLayer[] = u"SupportLine";
constexpr std::int16_t kSupportLineColor = 8;
constexpr std::int16_t kTextType = 10;
constexpr std::int16_t kStringType = 11;
constexpr std::int16_t kDimensionType = 9;
constexpr std::int16_t kPartDefType = 13;
constexpr std::int16_t kJwcLayers = 256;

enum class Kind { Dxf, Jwc, Sxf, Image, Other };

// The kinds KindOf takes, as the file dialog and the refusal name them, and their patterns (SXF
// files are named by their form too). The start opens the program's own drawings as well.
constexpr char16_t ReadKindNames[] = u"BMP・DXF・JWC・JWW・SXF・TIF・JPG・PDF";
constexpr char16_t ReadPatterns[] = u"*.DXF;*.JWC;*.JWW;*.SXF;*.SFC;*.P21;*.BMP;*.TIF;*.JPG;*.PDF;|";

std::u16string ReadKinds(bool startup) {
    return (startup ? u"QDX・" : u"") + std::u16string(ReadKindNames);
}

Kind KindOf(const std::u16string& ending) {
    if (ending == u"DXF") {
        return Kind::Dxf;
    }
    if (ending == u"JWC" || ending == u"JWW") {
        return Kind::Jwc;
    }
    // SXF files are named by their form: ".SFC" feature comments, ".P21" STEP Part 21.
    if (ending == u"SXF" || ending == u"SFC" || ending == u"P21") {
        return Kind::Sxf;
    }
    if (ending == u"BMP" || ending == u"TIF" || ending == u"JPG" || ending == u"PDF") {
        return Kind::Image;
    }
    return Kind::Other;
}

std::array<std::int16_t, 256> MakeBaseDrawingColors() {
    std::array<std::int16_t, 256> colors{};
    const std::int16_t first[] = {9, 14, 12, 13, 2, 11, 15, 8, 7};
    for (std::size_t i = 0; i < std::size(first); ++i) {
        colors[i] = first[i];
    }
    for (std::size_t i = 9; i <= 250; ++i) {
        colors[i] = 0;
    }
    for (std::size_t i = 251; i <= 253; ++i) {
        colors[i] = 8;
    }
    colors[254] = 7;
    colors[255] = 7;
    return colors;
}

automation::Variant TwoNames(const std::u16string& first) {
    automation::SafeArray names(automation::VarType::BStr, 0, 2);
    names.Set(0, automation::Variant::BStr(first));
    names.Set(1, automation::Variant::BStr(u""));
    return automation::Variant::Array(std::move(names));
}

bool LoadCad(CVelmoraCtrl& control, Kind kind, const QString& path) {
    switch (kind) {
    case Kind::Dxf:
        return control.LoadDXFFile(path) != automation::False;
    case Kind::Jwc:
        return control.LoadJWCFile(path) != automation::False;
    case Kind::Sxf:
        return control.LoadSXFFile(path) != automation::False;
    default:
        return false;
    }
}

void SendMessageToMain(std::int16_t message) {
    if (MainWindow* window = MainWindow::Instance()) {
        window->SendMessage(message);
    }
}

// Every element of the collection on `layer`, the members of parts, dimensions and
// annotation strings too (a part decomposed later keeps its members' layers).
void PlaceElementsOnLayer(DrawElements& elements, std::int16_t layer) {
    const std::int32_t count = elements.GetCount();
    for (std::int32_t i = 0; i < count; ++i) {
        const std::shared_ptr<DrawElement> element = elements.GetItem(i);
        if (!element) {
            continue;
        }
        std::int16_t color = 0;
        std::int16_t lineType = 0;
        std::int16_t lineWidth = 0;
        double factor = 0.0;
        std::int16_t current = 0;
        if (element->GetAttr(color, lineType, lineWidth, factor, current) != automation::False &&
            current != layer) {
            element->SetAttr(color, lineType, lineWidth, layer);
        }
        const std::int32_t type = element->GetType();
        if (type == kDimensionType || type == kStringType || type == kPartDefType) {
            if (const std::shared_ptr<DrawElements> members = element->GetCompElements()) {
                PlaceElementsOnLayer(*members, layer);
            }
        }
    }
}

void ShowNotLoaded(const std::u16string& path) {
    forms::SetMousePointer(forms::vbDefault);
    forms::MsgBox(u"図面ファイルを読み込めません。\r\n" + path,
                  forms::vbOKOnly | forms::vbExclamation);
}

} // namespace

void clsCmdFileOpenNEW::ClearForNewDrawing(frmCADView& form) {
    // The previous drawing leaves the view: its file is no longer the current drawing's.
    if (mdlDevelopTools::g_bFileLocked) {
        mdlDevelopTools::UnlockDrawingFile();
    }
    form.VelmoraControl().Clear();
    // The new drawing numbers its rooms from 1, whatever the drawing before had.
    mdlDevelopTools::FindRoomNo(0);
    mdlGlobal::g_sDrawingName.clear();
    mdlGlobal::g_nImportImageElmNo = 0;
    // The new drawing is not rotated, whatever the one before was.
    clsCmdDrawRotate::ShowRotationMenus(false);
    // The new drawing belongs to the data folder, where its save goes: the folder of its
    // neighbours and the catalogue its finishes come from.
    drawingfile::UnbindDrawingFile();
    // Both imports come here straight from the file dialog's choice: the plan's folder is
    // where its first save starts.
    mdlGlobal::g_sUnsavedImportFolder =
        drawingfile::FolderOf(MainWindow::dlgCommonDialog().m_FileName);
    if (mdlGlobal::g_sUnsavedImportFolder.empty()) {
        mdlGlobal::g_sUnsavedImportFolder = u".";
    }
    mdlGlobal::g_sDrawingFolder = mdlGlobal::g_sDataFolder;
    // The data folder's catalogue, else the program folder's (the first start knows no data
    // folder): the plan's finishes come from it, and its first save takes it along.
    mdlCommon::LoadMasterCatalog(mdlGlobal::g_sDataFolder);
    mdlCommon::SetMainCaption(u"Tolvane");
    mdlCommon::LoadPartMarkFiles();
    mdlCommon::LoadDrawingDefaults(form.Document());
}

const std::int16_t* clsCmdFileOpenNEW::BaseDrawingColors() {
    static const std::array<std::int16_t, 256> colors = MakeBaseDrawingColors();
    return colors.data();
}

bool clsCmdFileOpenNEW::Eventaction(frmCADView*& /*Form*/, std::int16_t& /*EvtId*/,
                                    std::u16string& /*Str*/, double& /*Value*/,
                                    std::int16_t& /*Button*/, double& /*X*/, double& /*Y*/) {
    return false;
}

bool clsCmdFileOpenNEW::Execute(frmCADView*& Form) {
    if (Form == nullptr) {
        return true;
    }
    frmCADView& form = *Form;
    CVelmoraCtrl& control = form.VelmoraControl();
    VelmoraAccess& velmora = form.Velmora();
    DocumentControl& doc = form.Document();

    forms::SetMousePointer(forms::vbArrow);
    // ｷｬﾝｾﾙ, and a save the user asked for that did not happen, keep the drawing in the view,
    // and nothing follows for a drawing that did not come. The start's drawing is empty and
    // nothing of the user's; the start's import asks all the same wherever it runs on one.
    const bool startsEmpty = m_startup && velmora.LiveElementNumbers().empty();
    if (!startsEmpty && !drawingfile::OfferSaveOfCurrentDrawing()) {
        forms::SetMousePointer(forms::vbDefault);
        if (!m_startup) {
            SendMessageToMain(0);
        }
        return true;
    }
    if (!m_startup) {
        mdlGlobal::g_bNewNeedScaleCorrection = false;
    }
    forms::SetMousePointer(forms::vbDefault);

    // The file, on the main window's one file dialog.
    forms::CommonDialog& dialog = MainWindow::dlgCommonDialog();
    std::u16string path;
    for (;;) {
        dialog.m_DialogTitle = u"開く";
        if (!m_startup) {
            dialog.m_FileName.clear();
        }
        // The first dialog of a run opens where the drawings are; later ones where the last
        // file dialog was left.
        if (m_startup || dialog.m_InitDir.empty()) {
            dialog.m_InitDir = drawingfile::DialogStartFolder();
        }
        // The start offers the program's own drawings beside the plans it can import: the
        // sample drawing and the drawings saved before are opened from here too.
        dialog.m_Filter = u"図面ファイル(" + ReadKinds(m_startup) + u")|" +
                          (m_startup ? u"*.QDX;" : u"") + ReadPatterns;
        if (!dialog.ShowOpen()) {
            forms::SetMousePointer(forms::vbDefault);
            if (!m_startup) {
                SendMessageToMain(0);
            }
            return true;
        }
        path = dialog.m_FileName;
        if (mdlCommon::IsFilePresent(path)) {
            break;
        }
        forms::MsgBox(u"指定したﾌｧｲﾙは存在しません", forms::vbOKOnly);
    }

    if (m_startup && runtime::UCase(runtime::Right(path, 4)) == u".QDX") {
        // Nothing is imported: the drawing is opened as 開く opens it (the empty drawing of
        // the start has nothing to save).
        const bool opened = clsCmdFileOpenQDX::OpenFile(form, path, dialog.m_FileTitle);
        forms::SetMousePointer(forms::vbDefault);
        return opened;
    }

    const Kind kind = KindOf(runtime::UCase(runtime::Right(path, 3)));
    // A name typed into the dialog can be of any kind: one that no reader takes leaves the
    // drawing as it is, and the base information is not asked for a drawing that did not come.
    if (kind == Kind::Other) {
        forms::SetMousePointer(forms::vbDefault);
        // The user is told what to look for instead: a picture saved as PNG, say, needs saving
        // as one of these first.
        forms::MsgBox(u"この種類のファイルは読み込めません。\r\n読み込めるファイルの種類は " +
                          ReadKinds(m_startup) + u" です。\r\n" + path,
                      forms::vbOKOnly | forms::vbExclamation);
        if (!m_startup) {
            SendMessageToMain(0);
        }
        return true;
    }

    if (MainWindow* window = MainWindow::Instance()) {
        window->PanelReset();
    }
    velmora.PushAttr();
    mdlDevelopTools::CreateLayerTable();
    velmora.SetLayerNameInfo(kBaseDrawingLayer, true, true, true);

    // Every way out from here pops the attributes pushed above once.
    auto finish = [&]() {
        velmora.PopAttr();
        mdlDevelopTools::CreateLayerTable();
        forms::SetMousePointer(forms::vbDefault);
        if (m_startup) {
            mdlCommon::LoadPartMarkFiles();
        }
        return true;
    };

    if (kind == Kind::Image) {
        g_clsFormulaStr().ClearChashData();
        // Like a cancelled file choice, a drawing that stays is not offered for the base
        // information and the scale correction.
        if (!ImportImage(form, path, runtime::UCase(runtime::Right(path, 3)))) {
            SendMessageToMain(0);
        }
        return finish();
    }

    bool supportLines = false;
    if (kind == Kind::Dxf || kind == Kind::Jwc) {
        frmFileOpen choice;
        choice.Load();
        choice.ShowModal();
        const std::int16_t answer = choice.gnRet();
        supportLines = choice.AsSupportLines();
        choice.Unload();
        if (answer == 0) {
            SendMessageToMain(0);
            return finish();
        }
    }

    g_clsFormulaStr().ClearChashData();

    const QString file = QString::fromStdU16String(path);
    // The file is read once on the hidden control first: one that does not load leaves the
    // current drawing, its name and its file as they are.
    forms::SetMousePointer(forms::vbHourglass);
    CVelmoraCtrl& spare = form.VMTmp();
    spare.Clear();
    const bool readable = LoadCad(spare, kind, file);
    spare.Clear();
    if (!readable) {
        ShowNotLoaded(path);
        SendMessageToMain(0);
        return finish();
    }

    std::int16_t supportLayer = 0;
    std::int16_t readLayer = 0;
    {
        bool active = false;
        bool visible = false;
        bool selectable = false;
        velmora.GetLayerNameInfo(kSupportLineLayer, supportLayer, active, visible, selectable);
        velmora.GetLayerNameInfo(kBaseDrawingLayer, readLayer, active, visible, selectable);
    }
    if (kind == Kind::Dxf) {
        forms::DoEvents();
    } else if (kind == Kind::Jwc) {
        std::array<std::int16_t, kJwcLayers> layers{};
        layers.fill(supportLines ? supportLayer : std::int16_t{0});
        control.SetJWCImportLayer(kJwcLayers, layers.data());
    }

    ClearForNewDrawing(form);

    if (kind == Kind::Dxf) {
        automation::Variant from = TwoNames(u"*");
        automation::Variant to = TwoNames(supportLines ? kSupportLineLayer : kBaseDrawingLayer);
        control.SetDXFImportLayer(from, to);
        if (supportLines) {
            std::array<std::int16_t, 256> colors{};
            colors.fill(kSupportLineColor);
            control.SetDXFImportColor(colors.data());
        } else {
            control.SetDXFImportColor(BaseDrawingColors());
        }
    }

    control.SetDrawLock(automation::True);
    bool loaded = false;
    // What the load leaves out or changes, as the control reports it while it reads.
    CadLoadReport report;
    {
        drawingfile::ProgressWindow progress(&form);
        const QMetaObject::Connection heard =
            QObject::connect(&control, &CVelmoraCtrl::OnDXFLoadStatus,
                             [&report](std::int16_t code, const QString& name) {
                                 report.Hear(code, name.toStdU16String());
                             });
        loaded = LoadCad(control, kind, file);
        QObject::disconnect(heard);
        if (supportLines) {
            ConvertToSupportLines(control);
        } else if (kind == Kind::Sxf) {
            // The SXF reader keeps the file's layer numbers, which are the program's own
            // layers ("Room", "RoomName", ...): the plan goes on "Read" as every base drawing
            // does, so that 下図On/Off shows and hides all of it.
            PlaceOnLayer(control, readLayer);
        }
        mdlCommon::ResetUndoHistory(form);
    }
    control.SetDrawLock(automation::False);

    mdlDevelopTools::CreateLayerTable();
    velmora.ZoomFit();
    mdlCommon::LoadDrawingDefaults(doc);
    if (!loaded) {
        // The file read on the hidden control but not here: the view holds an empty drawing
        // without a name, which is not offered for scale correction.
        ShowNotLoaded(path);
        SendMessageToMain(0);
        return finish();
    }
    control.SetUserAreaDouble(DrawingSettingsArea::Scale.Position, 100.0);
    mdlCommon::ApplyDrawingSettings(doc);
    if (!report.Empty()) {
        forms::SetMousePointer(forms::vbDefault);
        forms::MsgBox(report.Message(), forms::vbOKOnly | forms::vbInformation);
    }
    // Fitted to everything, a plan with elements far outside the rest shows as a dot.
    const std::size_t strays = FitViewToPlanBulk(control, velmora);
    s_bLastImportOnBulk = strays > 0;
    if (strays > 0) {
        forms::SetMousePointer(forms::vbDefault);
        forms::MsgBox(u"図面に、ほかの要素から大きく離れた要素があります（" +
                          runtime::CStr(static_cast<long long>(strays)) +
                          u"個）。\r\n図面の主な部分を表示します。",
                      forms::vbOKOnly | forms::vbInformation);
    }
    if (m_startup) {
        mdlCmdManager::StartCommand(CommandId::BaseDataSet, true);
        mdlGlobal::g_bNeedScaleCorrection = false;
    } else {
        mdlGlobal::g_bNeedScaleCorrection = true;
    }
    return finish();
}

bool clsCmdFileOpenNEW::s_bLastImportOnBulk = false;

bool clsCmdFileOpenNEW::LastImportShowsPlanBulk() {
    return s_bLastImportOnBulk;
}

std::size_t clsCmdFileOpenNEW::FitViewToPlanBulk(CVelmoraCtrl& control, VelmoraAccess& velmora) {
    const std::shared_ptr<DrawElements> all = control.GetDrawElements();
    if (!all) {
        return 0;
    }
    std::vector<PlanBox> boxes;
    const std::int32_t count = all->GetCount();
    boxes.reserve(static_cast<std::size_t>(std::max(count, 0)));
    for (std::int32_t i = 0; i < count; ++i) {
        const std::shared_ptr<DrawElement> element = all->GetItem(i);
        // Hidden elements (on a layer the plan's author froze or switched off) are no part of
        // what the view shows.
        if (!element || element->GetType() == kPartDefType ||
            element->GetVisible() == automation::False) {
            continue;
        }
        PlanBox box;
        if (element->GetArea(box.X1, box.Y1, box.X2, box.Y2) != automation::False) {
            if (box.X1 > box.X2) {
                std::swap(box.X1, box.X2);
            }
            if (box.Y1 > box.Y2) {
                std::swap(box.Y1, box.Y2);
            }
            boxes.push_back(box);
        }
    }
    const PlanBulk bulk = FindPlanBulk(boxes);
    if (bulk.Strays == 0) {
        return 0;
    }
    const PlanBox& b = bulk.Box;
    const double mx = std::max((b.X2 - b.X1) * 0.01, 1e-6);
    const double my = std::max((b.Y2 - b.Y1) * 0.01, 1e-6);
    velmora.SetViewArea(b.X1 - mx, b.Y1 - my, b.X2 + mx, b.Y2 + my);
    velmora.ReDraw();
    return bulk.Strays;
}

void clsCmdFileOpenNEW::PlaceOnLayer(CVelmoraCtrl& control, std::int16_t layer) {
    if (const std::shared_ptr<DrawElements> all = control.GetDrawElements()) {
        PlaceElementsOnLayer(*all, layer);
    }
}

void clsCmdFileOpenNEW::ConvertToSupportLines(CVelmoraCtrl& control) {
    const std::shared_ptr<DrawElements> all = control.GetDrawElements();
    if (!all) {
        return;
    }
    const std::int32_t count = all->GetCount();
    std::vector<std::int32_t> replaced;
    for (std::int32_t i = 0; i < count; ++i) {
        const std::shared_ptr<DrawElement> element = all->GetItem(i);
        if (!element) {
            continue;
        }
        const std::int32_t type = element->GetType();
        if (type == kTextType || type == kStringType) {
            std::vector<double> xs;
            std::vector<double> ys;
            QString text;
            bool read = false;
            if (type == kStringType) {
                std::int16_t n = 0;
                element->GetTextStringData(n, 0, nullptr, nullptr, text);
                if (n > 0) {
                    xs.resize(static_cast<std::size_t>(n));
                    ys.resize(static_cast<std::size_t>(n));
                    read = element->GetTextStringData(n, n, xs.data(), ys.data(), text) !=
                           automation::False;
                }
            } else {
                xs.resize(1);
                ys.resize(1);
                read = element->GetTextData(xs[0], ys[0], text) != automation::False;
            }
            std::int32_t added = 0;
            if (read) {
                control.PushAttr();
                control.SetElmAttr(element->GetElmNo());
                control.SetTextColor(kSupportLineColor);
                const std::int16_t color = control.GetTextColor();
                control.SetTextArrowColor(color);
                control.SetTextFrameColor(color);
                control.SetTextArrowLnType(0);
                control.SetTextFrameLnType(0);
                added = control.AddString(static_cast<std::int32_t>(xs.size()), xs.data(),
                                          ys.data(), text);
                control.PopAttr();
            }
            if (added > 0) {
                replaced.push_back(element->GetElmNo());
                continue;
            }
        }
        std::int16_t color = 0;
        std::int16_t lineType = 0;
        std::int16_t lineWidth = 0;
        double factor = 0.0;
        std::int16_t layer = 0;
        if (element->GetAttr(color, lineType, lineWidth, factor, layer) != automation::False) {
            element->SetAttr(kSupportLineColor, lineType, lineWidth, layer);
        }
    }
    if (!replaced.empty()) {
        control.Delete(static_cast<std::int32_t>(replaced.size()), replaced.data());
    }
}
