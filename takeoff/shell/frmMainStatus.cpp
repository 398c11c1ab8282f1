// The main window's status bar switches and its two timers: the periodic backup into the
// program's BackUp folder and the automatic save of the drawing.
#include "shell/frmMain.h"

#include "files/DrawingFileBinding.h"
#include "measure/clsCmdAutoGather.h"

#include "platform/forms/Twips.h"

#include "document/VelmoraDocumentControl.h"

#include "document/DocumentControl.h"
#include "document/DrawingSettingsArea.h"
#include "document/ProgramFolder.h"
#include "document/mdlCommonSettings.h"
#include "document/mdlDevelopToolsPick.h"
#include "document/mdlCommonFileGuards.h"

#include "framework/NamedFlag.h"
#include "framework/VelmoraAccess.h"
#include "framework/frmCADView.h"
#include "framework/frmStatus.h"
#include "framework/mdlCmdManager.h"
#include "framework/mdlGeneral.h"
#include "framework/mdlGlobal.h"

#include "automation/CVelmoraCtrl.h"

#include "platform/files/AtomicFile.h"
#include "platform/forms/qt/FormTimer.h"
#include "platform/forms/qt/Screen.h"
#include "platform/text/Cp932.h"

#include <QLabel>
#include <QStatusBar>
#include <QTimer>

#include <filesystem>
#include <functional>

namespace {

// A status-bar panel that reports clicks.
class StatusPanel : public QLabel {
public:
    StatusPanel(std::function<void()> onClick, QWidget* parent)
        : QLabel(parent), m_onClick(std::move(onClick)) {}

protected:
    void mousePressEvent(QMouseEvent*) override {
        if (m_onClick) {
            m_onClick();
        }
    }

private:
    std::function<void()> m_onClick;
};

// Panel texts at start and their widths in pixels (0: takes the rest of the bar).
struct PanelDef {
    const char16_t* Text;
    int Width;
};
const PanelDef kPanels[] = {
    {u"ｽﾃ-ﾀｽ", 60},    {u"ﾊｯﾁﾝｸﾞOn", 84}, {u"画層On", 64},
    {u"領域線On", 76}, {u"通り芯On", 76}, {u"オフセットOn", 100},
    {u"補助線On", 76}, {u"下図On", 64},   {u"部屋名On", 76},
    {u"", 0},          {u"", 84},         {u"", 52},
};

// The layers of panels 4 to 9.
const char16_t* LayerOfPanel(int index) {
    switch (index) {
    case 4:
        return u"Room";
    case 5:
        return u"BaseLine";
    case 6:
        return u"OffsetLine";
    case 7:
        return u"SupportLine";
    case 8:
        return u"Read";
    case 9:
        return u"RoomName";
    default:
        return nullptr;
    }
}

// Label + "On" for a text that ends in "Off", label + "Off" otherwise.
QString Flipped(const QString& text) {
    return text.endsWith(QLatin1String("On")) ? text.left(text.size() - 2) + QLatin1String("Off")
                                              : text.left(text.size() - 3) + QLatin1String("On");
}

// A failed automatic save is tried again this many seconds later.
constexpr int kRetrySeconds = 60;

// What the auto-save's turn says of a drawing that has no file to save into yet.
constexpr char16_t kNotAutoSaved[] =
    u"この図面はまだ保存されていないため、自動保存されません。図面保存で保存先を指定してください。";

} // namespace

void frmMain::BuildStatusBar() {
    QStatusBar* bar = statusBar();
    bar->setObjectName(QStringLiteral("sbStatusBar"));
    bar->setSizeGripEnabled(false);
    bar->setFixedHeight(forms::PixelsFromTwips(300) + 2);
    m_panels.assign(13, nullptr);
    for (int i = 1; i <= 12; ++i) {
        const PanelDef& def = kPanels[i - 1];
        auto* panel = new StatusPanel([this, i] { PanelClick(i); }, bar);
        panel->setObjectName(QStringLiteral("Panel(%1)").arg(i));
        panel->setText(QString::fromStdU16String(def.Text));
        panel->setFrameShape(QFrame::Panel);
        panel->setFrameShadow(QFrame::Sunken);
        panel->setContentsMargins(3, 0, 3, 0);
        if (def.Width > 0) {
            panel->setMinimumWidth(def.Width);
            bar->addPermanentWidget(panel, 0);
        } else {
            bar->addPermanentWidget(panel, 1);
        }
        m_panels[static_cast<std::size_t>(i)] = panel;
    }
    ShowTimePanels();
    // The view writes the cursor position into panel 10.
    mdlGeneral::SetCursorPositionSink(
        [this](const std::u16string& text) { SetPanelText(10, QString::fromStdU16String(text)); });
}

QLabel* frmMain::Panel(int index) const {
    return index >= 1 && index <= 12 ? m_panels[static_cast<std::size_t>(index)] : nullptr;
}

QString frmMain::PanelText(int index) const {
    QLabel* panel = Panel(index);
    return panel != nullptr ? panel->text() : QString();
}

void frmMain::SetPanelText(int index, const QString& text) {
    if (QLabel* panel = Panel(index)) {
        panel->setText(text);
    }
}

void frmMain::ShowTimePanels() {
    const QDateTime now = Now();
    SetPanelText(11, now.toString(QStringLiteral("yyyy/MM/dd")));
    SetPanelText(12, now.toString(QStringLiteral("H:mm")));
}

bool frmMain::PanelOn(int index) const {
    return PanelText(index).endsWith(QLatin1String("On"));
}

bool frmMain::IsHatchVisible() const {
    return PanelOn(2);
}
bool frmMain::IsRoomLineVisible() const {
    return PanelOn(4);
}
bool frmMain::IsBaseLineVisible() const {
    return PanelOn(5);
}
bool frmMain::IsOffsetLineVisible() const {
    return PanelOn(6);
}
bool frmMain::IsSupLineVisible() const {
    return PanelOn(7);
}
bool frmMain::IsSktLineVisible() const {
    return PanelOn(8);
}
bool frmMain::IsRoomNameVisible() const {
    return PanelOn(9);
}

void frmMain::PanelClick(int index) {
    if (!mdlCommon::IsNotPrinting()) {
        return;
    }
    if (index == 2) {
        const bool hide = PanelOn(2);
        mdlDevelopTools::SetHatchesVisible(!hide);
        SetPanelText(2, Flipped(PanelText(2)));
    } else if (index == 3) {
        const QString text = PanelText(3);
        if (PanelOn(3)) {
            SetPanelText(3, text.left(text.size() - 2) + QLatin1String("Off"));
            if (Windows().ShowLayerPopup) {
                Windows().ShowLayerPopup(false);
            }
            mdlGlobal::g_bLayerPopupShown = false;
        } else {
            SetPanelText(3, text.left(text.size() - 3) + QLatin1String("On"));
            if (Windows().RefreshLayerPopup) {
                Windows().RefreshLayerPopup();
            }
            if (Windows().ShowLayerPopup) {
                Windows().ShowLayerPopup(true);
            }
            mdlGlobal::g_bLayerPopupShown = true;
        }
    } else if (const char16_t* layer = LayerOfPanel(index)) {
        SwitchLayerPanel(index, layer);
    }
}

void frmMain::SwitchLayerPanel(int index, const std::u16string& layer) {
    SetPanelText(index, Flipped(PanelText(index)));
    VelmoraAccess& vm = m_view->Velmora();
    std::int16_t number = 0;
    bool active = false;
    bool visible = false;
    bool selectable = false;
    if (vm.GetLayerNameInfo(layer, number, active, visible, selectable)) {
        vm.SetLayerNameInfo(layer, active, PanelOn(index), selectable);
    }
    vm.ReDraw();
}

void frmMain::PanelReset() {
    if (m_view != nullptr) {
        mdlDevelopTools::SetHatchesVisible(true);
    }
    const QString popup = PanelText(3);
    if (mdlGlobal::g_bLayerPopupShown || PanelOn(3)) {
        if (PanelOn(3)) {
            SetPanelText(3, popup.left(popup.size() - 2) + QLatin1String("Off"));
        }
        mdlGlobal::g_bLayerPopupShown = false;
        if (Windows().ShowLayerPopup) {
            Windows().ShowLayerPopup(false);
        }
    }
    for (int i = 4; i <= 9; ++i) {
        if (!PanelOn(i)) {
            SetPanelText(i, Flipped(PanelText(i)));
        }
    }
}

// ---- Timers ----

void frmMain::ResetAutoSaveInfo() {
    bool save = false;
    std::int32_t interval = 0;
    std::int16_t backUp = 0;
    mdlCommon::ReadAutoSaveSettings(save, interval, backUp);
    m_lAutoSaveInterval = interval;
    mdlGlobal::g_dtLastAutoSave = Now();
    m_tmAutoBackup->SetInterval(save ? 2000 : 0);
}

std::u16string frmMain::BackupFileName() {
    // Named after its drawing, so that a backup never passes for another drawing's.
    return (mdlGlobal::g_sDrawingName.empty() ? std::u16string(u"NONAME")
                                              : mdlGlobal::g_sDrawingName) +
           u".BACK";
}

void frmMain::Timer1_Timer() {
    ShowTimePanels();
    if (m_view == nullptr) {
        return;
    }
    const std::int16_t minutes =
        ReadInt(m_view->Document().ReadDrawingArea(), DrawingSettingsArea::BackupInterval);
    if (minutes == 0) {
        return;
    }
    if (m_backupCounter < 60.0 * 1000.0 * minutes) {
        m_backupCounter += 1000.0;
        return;
    }
    m_backupCounter = 0.0;
    namespace fs = std::filesystem;
    const fs::path folder = ProgramFolder() / "BackUp";
    std::error_code error;
    fs::create_directories(folder, error);
    const std::string name = cp932::Utf8FromWide(BackupFileName());
    const fs::path target = folder / name;
    // A backup cut short left its temporary file here; the program folder is this copy's
    // alone (the instance lock), so no other copy is writing one now.
    files::RemoveLeftoverTemporaryFiles(target);
    // The new backup is written (atomically) before any older one goes.
    if (m_view->VelmoraControl().SaveFile(QString::fromStdString(target.string())) ==
        automation::False) {
        mdlGeneral::SetPromptText(u"バックアップファイルを書き込めませんでした。");
        return;
    }
    for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
        const fs::path& path = it->path();
        const QString ext = QString::fromStdString(path.extension().string());
        if (path.filename() != target.filename() &&
            ext.compare(QLatin1String(".BACK"), Qt::CaseInsensitive) == 0) {
            std::error_code ignored;
            fs::remove(path, ignored);
        }
    }
}

bool frmMain::SaveAutomatically(frmCADView& view, std::u16string& why) {
    // The file the save command writes too, so that the two never write different files.
    const std::u16string path = drawingfile::CurrentDrawingFilePath();
    bool saved = false;
    try {
        mdlCommon::StoreCatalogInDrawing(view.Document());
        frmStatus::Instance();
        // The lock check, the backup copy, the save (unrotated when the base drawing is
        // rotated) and the lock taken again on the new file.
        saved = mdlCommon::SaveDrawingFile(path, view.VelmoraControl(), view.VMTmp(), &why);
    } catch (...) {
        saved = false;
    }
    if (saved) {
        // The automatic takeoff writes the takeoff output file once the drawing it describes
        // is on disk; the save stands without it when the program has none. It asks nothing
        // here: what it could not write it says on the prompt line.
        try {
            autogather::UnaskedScope unasked;
            if (std::shared_ptr<ICommand> gather =
                    mdlCmdManager::CreateCommand(CommandId::AutoGather)) {
                frmCADView* form = &view;
                gather->Execute(form);
            }
        } catch (...) {
        }
    }
    return saved;
}

void frmMain::tmAutoBackup_Timer() {
    if (!mdlCommon::IsNotPrinting()) {
        return;
    }
    if (mdlCmdManager::State().CommandDepth > 0 && !mdlGlobal::g_bListWindowWaiting) {
        return;
    }
    if (m_lAutoSaveInterval <= 0 || m_autoSaving) {
        return;
    }
    const QDateTime now = Now();
    if (mdlGlobal::g_dtLastAutoSave.secsTo(now) < static_cast<qint64>(m_lAutoSaveInterval) * 60) {
        return;
    }
    // A drawing never saved yet waits for its first save to be told where it goes.
    const bool noFileYet =
        mdlGlobal::g_sDataFolder.empty() || !mdlGlobal::g_sUnsavedImportFolder.empty();
    if (mdlGlobal::g_sDrawingName.empty() || noFileYet || m_view == nullptr) {
        // An imported plan or a named new drawing is work all the same: its turn is not
        // passed over in silence, as if it had been saved.
        if (m_view != nullptr &&
            (!mdlGlobal::g_sUnsavedImportFolder.empty() ||
             (noFileYet && !mdlGlobal::g_sDrawingName.empty()))) {
            mdlGeneral::SetPromptText(kNotAutoSaved);
        }
        mdlGlobal::g_dtLastAutoSave = Now();
        return;
    }
    NamedFlag flag("AUTO_SAVE");
    if (flag.AlreadyExisted()) {
        return;
    }
    m_autoSaving = true;
    forms::SetMousePointer(forms::vbHourglass);
    std::u16string why;
    const bool saved = SaveAutomatically(*m_view, why);
    forms::SetMousePointer(forms::vbDefault);
    m_autoSaving = false;
    if (saved) {
        mdlGlobal::g_dtLastAutoSave = Now();
    } else {
        // The prompt line has one line: the reason's line breaks become blanks.
        for (char16_t& c : why) {
            if (c == u'\r' || c == u'\n') {
                c = u' ';
            }
        }
        mdlGeneral::SetPromptText(u"自動保存に失敗しました。" + why +
                                  u" 1分後にもう一度保存します。");
        mdlGlobal::g_dtLastAutoSave =
            Now().addSecs(kRetrySeconds - static_cast<qint64>(m_lAutoSaveInterval) * 60);
    }
    if (m_closeAfterSave) {
        m_closeAfterSave = false;
        QTimer::singleShot(0, this, [this] { close(); });
    }
}
