// The master list dialog: its controls, its buttons and the automatic save.
#include "master/frmCmdMaster.h"

#include "master/MasterList.h"
#include "master/frmCmdMasterDetail.h"

#include "core/mdlMasterIO.h"
#include "document/mdlCommonSettings.h"
#include "framework/FieldText.h"

#include "platform/files/AtomicFile.h"
#include "platform/files/WholeFile.h"
#include "platform/forms/qt/FormTimer.h"
#include "platform/forms/qt/ModalSeam.h"
#include "platform/forms/qt/Screen.h"
#include "platform/forms/qt/SpreadGrid.h"
#include "platform/runtime/Runtime.h"

#include <QPushButton>
#include <QWidget>

#include <filesystem>
#include <system_error>

namespace {

constexpr std::size_t MasterFileLimit = 64u * 1024u * 1024u;
constexpr char16_t ErrorTitle[] = u"エラー";
constexpr char16_t DuplicateName[] = u"同じ名称が既に登録されています。";
constexpr char16_t NewNamePrompt[] = u"追加するマスター名称を入力して下さい。";
constexpr char16_t UnholdableName[] = u"マスター名称に使用できない文字が含まれています。";

QPushButton* AddButton(QWidget& parent, const char* name, const char16_t* text, int top,
                       const char16_t* tip) {
    auto* button = new QPushButton(QString::fromStdU16String(text), &parent);
    button->setObjectName(QString::fromLatin1(name));
    button->setToolTip(QString::fromStdU16String(tip));
    button->setAutoDefault(false);
    forms::SetTwipsGeometry(*button, parent.isWindow() ? 4320 : 120, top, 1095, 375);
    return button;
}

void ShowError(std::u16string_view text) {
    forms::MsgBox(text, forms::vbOKOnly, ErrorTitle);
}

std::string ListText(const std::vector<MasterRecord>& list) {
    return mdlMasterIO::MasterFileText(static_cast<std::int16_t>(list.size()), list);
}

// A master as the file holds it, for comparing two.
std::string RecordText(const MasterRecord& master) {
    return ListText({master});
}

// The place of the master named `name` (letter case ignored); -1 when none.
int IndexOfName(const std::vector<MasterRecord>& list, const std::u16string& name) {
    const std::u16string wanted = runtime::UCase(name);
    for (std::size_t i = 0; i < list.size(); ++i) {
        if (runtime::UCase(list[i].sName) == wanted) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

// `theirs` with the edits that turned `base` into `mine`: masters removed from `base` go,
// masters added or changed take their place (a new one goes at the end). Masters that only
// `theirs` holds, or that `mine` left as they were, stay as `theirs` has them.
std::vector<MasterRecord> MergeEdits(const std::vector<MasterRecord>& base,
                                     const std::vector<MasterRecord>& mine,
                                     std::vector<MasterRecord> theirs) {
    for (const MasterRecord& before : base) {
        if (IndexOfName(mine, before.sName) < 0) {
            const int at = IndexOfName(theirs, before.sName);
            if (at >= 0) {
                theirs.erase(theirs.begin() + at);
            }
        }
    }
    for (const MasterRecord& now : mine) {
        const int was = IndexOfName(base, now.sName);
        if (was >= 0 && RecordText(base[static_cast<std::size_t>(was)]) == RecordText(now)) {
            continue;
        }
        const int at = IndexOfName(theirs, now.sName);
        if (at >= 0) {
            theirs[static_cast<std::size_t>(at)] = now;
        } else {
            theirs.push_back(now);
        }
    }
    return theirs;
}

} // namespace

frmCmdMaster::frmCmdMaster(QWidget* parent) : forms::Form(parent) {
    setObjectName(QStringLiteral("frmCmdMaster"));
    setWindowTitle(QString::fromStdU16String(u"マスター選択"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint);
    forms::SetTwipsSize(*this, 5490, 4755);
    setFixedSize(size());

    vaNameList = new forms::SpreadGrid(this);
    vaNameList->setObjectName(QStringLiteral("vaNameList"));
    vaNameList->setFont(QFont(QStringLiteral("IPAPGothic")));
    forms::SetTwipsGeometry(*vaNameList, 135, 135, 4020, 4515);
    vaNameList->SetMaxCols(1);
    vaNameList->SetMaxRows(0);
    vaNameList->SetOperationMode(forms::SpreadOperationMode::SingleSelect);
    vaNameList->SetText(1, 0, u"マスター名");
    vaNameList->SetColLock(1, true);
    // The name column fills the grid but for the row headers and the scroll bar.
    vaNameList->SetColWidthTwips(1, 4020 - vaNameList->ColWidthTwips(0) - 280);

    cmdNew = AddButton(*this, "cmdNew", u"新規", 135, u"新しいマスタを作成します。");
    cmdCopy = AddButton(*this, "cmdCopy", u"複写", 585, u"マスタを複写します。");
    cmdDelete = AddButton(*this, "cmdDelete", u"削除", 1035, u"マスタを削除します。");
    cmdSelect = AddButton(*this, "cmdSelect", u"修正", 1485, u"マスタの内容を変更します。");
    CmdRename = AddButton(*this, "CmdRename", u"名前の変更", 1935, u"マスタの内容を変更します。");
    CmdOK = AddButton(*this, "CmdOK", u"OK", 3420, u"選択したマスタの内容で領域定義を行います。");
    cmdClose =
        AddButton(*this, "cmdClose", u"非選択", 3825, u"マスタを使用せず領域定義を行います。");
    cmdCancel = AddButton(*this, "cmdCancel", u"キャンセル", 4230, u"領域定義を中止します。");

    frmClipBoardCopy = new QWidget(this);
    frmClipBoardCopy->setObjectName(QStringLiteral("frmClipBoardCopy"));
    frmClipBoardCopy->setAutoFillBackground(true);
    forms::SetTwipsGeometry(*frmClipBoardCopy, 4200, 0, 1335, 4695);
    cmdClipBoardOK = AddButton(*frmClipBoardCopy, "cmdClipBoardOK", u"OK", 3600,
                               u"選択したマスタの内容で領域定義を行います。");
    cmdClipBoardClose = AddButton(*frmClipBoardCopy, "cmdClipBoardClose", u"閉じる", 4200,
                                  u"選択したマスタの内容で領域定義を行います。");
    frmClipBoardCopy->hide();

    connect(cmdNew, &QPushButton::clicked, this, [this] { cmdNew_Click(); });
    connect(cmdCopy, &QPushButton::clicked, this, [this] { CmdCopy_Click(); });
    connect(cmdDelete, &QPushButton::clicked, this, [this] { cmdDelete_Click(); });
    connect(cmdSelect, &QPushButton::clicked, this, [this] { cmdSelect_Click(); });
    connect(CmdRename, &QPushButton::clicked, this, [this] { CmdRename_Click(); });
    connect(CmdOK, &QPushButton::clicked, this, [this] { cmdOK_Click(); });
    connect(cmdClose, &QPushButton::clicked, this, [this] { cmdClose_Click(); });
    connect(cmdCancel, &QPushButton::clicked, this, [this] { cmdCancel_Click(); });
    connect(cmdClipBoardOK, &QPushButton::clicked, this, [this] { cmdClipBoardOK_Click(); });
    connect(cmdClipBoardClose, &QPushButton::clicked, this, [this] { cmdClipBoardClose_Click(); });
    SetCancelButton(cmdCancel);

    m_timer = std::make_unique<forms::FormTimer>(
        [this] { tmAutoBackup_Timer(QDateTime::currentDateTime()); });
}

frmCmdMaster::~frmCmdMaster() = default;

void frmCmdMaster::OnLoad() {
    std::vector<MasterRecord>& list = g_MasterList();
    const std::filesystem::path path = mdlMasterIO::MasterFilePath();
    m_bytesAtLoad.clear();
    m_fileExisted =
        files::ReadWholeFile(path, MasterFileLimit, m_bytesAtLoad) == files::ReadStatus::Read;
    std::vector<mdlMasterIO::MasterFileProblem> problems;
    mdlMasterIO::ReadMasterFile(path, list, &problems);
    m_saved = list;
    m_written = list;
    m_autoSaved = false;
    m_problemMessage = mdlMasterIO::MasterFileProblemMessage(problems);
    // A refused file gave no masters: a save would replace every master the user keeps in it
    // with the empty list, so this dialog never writes it. The user mends the file and opens
    // the dialog again.
    m_unreadable = !problems.empty();
    m_mayWrite = !m_unreadable;
    if (m_unreadable) {
        ShowError(m_problemMessage);
    }
    FillNameList();

    bool autoSave = false;
    std::int16_t backUp = 0;
    m_interval = 0;
    mdlCommon::ReadAutoSaveSettings(autoSave, m_interval, backUp);
    m_lastSave = QDateTime::currentDateTime();
    m_timer->SetInterval(autoSave ? AutoBackupTickMs : 0);
    m_busy = false;
}

void frmCmdMaster::OnQueryUnload(bool& cancel, int unloadMode) {
    (void)cancel;
    if (unloadMode != forms::vbFormControlMenu) {
        return;
    }
    // The close box is Cancel without the file: the list goes back to what was read, and an
    // automatic save made while the dialog was open is undone in register mode.
    m_timer->SetInterval(0);
    BackToSavedList();
    if (m_bMaster) {
        RestoreFileAtLoad();
    }
}

void frmCmdMaster::SetMode(bool bMaster) {
    m_bMaster = bMaster;
    if (bMaster) {
        setWindowTitle(QString::fromStdU16String(u"マスター登録"));
        CmdOK->setText(QStringLiteral("OK"));
        forms::SetTwipsGeometry(*CmdOK, 4320, 3825, 1095, 375);
        cmdClose->hide();
        CmdOK->setToolTip(QString::fromStdU16String(u"マスターを保存します。"));
        cmdCancel->setToolTip(QString::fromStdU16String(u"マスターを保存せず画面を閉じます。"));
    } else {
        setWindowTitle(QString::fromStdU16String(u"マスター選択"));
        CmdOK->setText(QString::fromStdU16String(u"選択"));
        forms::SetTwipsGeometry(*CmdOK, 4320, 3420, 1095, 375);
        cmdClose->show();
    }
}

std::u16string frmCmdMaster::GetSelMasterName() const {
    const int index = CurrentIndex();
    return index < 0 ? std::u16string() : g_MasterList()[static_cast<std::size_t>(index)].sName;
}

int frmCmdMaster::GetSelMasterIndex() const {
    return CurrentIndex();
}

void frmCmdMaster::ShowClipBoardFrame() {
    frmClipBoardCopy->show();
    frmClipBoardCopy->raise();
    cmdClipBoardOK->setDefault(true);
    SetCancelButton(cmdClipBoardClose);
}

bool frmCmdMaster::IsClipBoardMode() const {
    return !frmClipBoardCopy->isHidden();
}

void frmCmdMaster::FillNameList() {
    const std::vector<MasterRecord>& list = g_MasterList();
    vaNameList->SetReDraw(false);
    vaNameList->SetMaxRows(static_cast<int>(list.size()));
    for (std::size_t i = 0; i < list.size(); ++i) {
        vaNameList->SetText(1, static_cast<int>(i) + 1, list[i].sName);
    }
    vaNameList->SetReDraw(true);
}

int frmCmdMaster::CurrentIndex() const {
    const int row = vaNameList->ActiveRow();
    if (row < 1 || row > static_cast<int>(g_MasterList().size())) {
        return -1;
    }
    return row - 1;
}

int frmCmdMaster::FindName(const std::u16string& name, int except) const {
    const std::u16string wanted = runtime::UCase(name);
    const std::vector<MasterRecord>& list = g_MasterList();
    for (std::size_t i = 0; i < list.size(); ++i) {
        if (static_cast<int>(i) != except && runtime::UCase(list[i].sName) == wanted) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

bool frmCmdMaster::SaveMasterList(bool report) {
    if (IsClipBoardMode()) {
        return false;
    }
    if (!m_mayWrite) {
        return false;
    }
    // A dialog that changed nothing writes nothing: the file may hold masters another copy
    // of the program saved since this one read it.
    if (NothingChanged()) {
        return true;
    }
    const std::vector<MasterRecord>& mine = g_MasterList();
    // The edits made here go into the file as it is now, so that masters another copy saved
    // meanwhile stay. A file that is refused now (changed by hand since it was read) is not
    // replaced: it may hold masters this list does not.
    std::vector<MasterRecord> onDisk;
    std::vector<mdlMasterIO::MasterFileProblem> problems;
    mdlMasterIO::ReadMasterFile(onDisk, &problems);
    if (!problems.empty()) {
        if (report) {
            ShowError(mdlMasterIO::MasterFileProblemMessage(problems) +
                      u"\nマスターは保存されていません。");
        }
        return false;
    }
    const std::vector<MasterRecord> list = MergeEdits(m_written, mine, std::move(onDisk));
    if (!FileHoldsList(list)) {
        std::u16string message;
        if (!mdlMasterIO::WriteMasterFile(static_cast<std::int16_t>(list.size()), list, &message)) {
            ShowError(message);
            return false;
        }
    }
    m_written = mine;
    return true;
}

bool frmCmdMaster::NothingChanged() const {
    return ListText(g_MasterList()) == ListText(m_written);
}

bool frmCmdMaster::FileHoldsList(const std::vector<MasterRecord>& list) {
    // Compared as the writer would write both: the file's own order of masters and the
    // spaces around their names are no content, and a refused file is never taken as holding
    // the list.
    std::vector<MasterRecord> onDisk;
    std::vector<mdlMasterIO::MasterFileProblem> problems;
    mdlMasterIO::ReadMasterFile(onDisk, &problems);
    return problems.empty() &&
           mdlMasterIO::MasterFileText(static_cast<std::int16_t>(onDisk.size()), onDisk) ==
               mdlMasterIO::MasterFileText(static_cast<std::int16_t>(list.size()), list);
}

void frmCmdMaster::RestoreFileAtLoad() {
    if (!m_autoSaved) {
        return;
    }
    const std::filesystem::path path = mdlMasterIO::MasterFilePath();
    // The file as it is now with the edits this dialog saved taken back: another copy of the
    // program may have saved its masters since, and they stay.
    std::vector<MasterRecord> onDisk;
    std::vector<mdlMasterIO::MasterFileProblem> problems;
    mdlMasterIO::ReadMasterFile(onDisk, &problems);
    const std::vector<MasterRecord> list = MergeEdits(m_written, m_saved, std::move(onDisk));
    bool restored = true;
    if (problems.empty() && ListText(list) != ListText(m_saved)) {
        restored = FileHoldsList(list) ||
                   mdlMasterIO::WriteMasterFile(static_cast<std::int16_t>(list.size()), list);
    } else if (m_fileExisted) {
        // Nobody else saved: the very bytes read at load.
        restored = files::ReplaceFileAtomically(path, m_bytesAtLoad);
    } else {
        std::error_code error;
        std::filesystem::remove(path, error);
        restored = !error;
    }
    if (restored) {
        m_autoSaved = false;
    } else {
        ShowError(u"マスター情報を元に戻せませんでした。");
    }
}

void frmCmdMaster::BackToSavedList() {
    g_MasterList() = m_saved;
}

bool frmCmdMaster::NameAsStored(std::u16string& name) {
    // The file holds names in code page 932, one to a line: the name is taken as it will read
    // back, so that the list, the duplicate test and the rooms see the name the file gives
    // them; a line break typed or pasted into it is refused, never turned into a blank.
    const FieldText::Reading held =
        FieldText::Read(name, FieldText::Rule::Any().OneLine().Named(u"マスター名称"));
    if (!held.Ok() || !mdlMasterIO::MasterNameAsStored(name, name)) {
        ShowError(held.Ok() ? std::u16string_view(UnholdableName)
                            : std::u16string_view(held.Message));
        return false;
    }
    return true;
}

void frmCmdMaster::AddUnderNewName(MasterRecord master, const char16_t* title) {
    std::u16string name = runtime::Trim(forms::InputBox(NewNamePrompt, title));
    // An empty answer is also what the input box's Cancel gives: nothing is added; nor is
    // anything for a name the file cannot hold, or one that the file would read back empty.
    if (name.empty() || !NameAsStored(name)) {
        return;
    }
    if (name.empty()) {
        return;
    }
    if (FindName(name) >= 0) {
        ShowError(DuplicateName);
        return;
    }
    if (g_MasterList().size() >= 32767u) {
        ShowError(u"これ以上マスターを追加できません。");
        return;
    }
    master.sName = name;
    g_MasterList().push_back(std::move(master));
    FillNameList();
}

void frmCmdMaster::cmdNew_Click() {
    AddUnderNewName(MasterRecord{}, u"新規");
}

void frmCmdMaster::CmdCopy_Click() {
    const int index = CurrentIndex();
    if (index < 0) {
        ShowError(u"複写元のマスターを選択して下さい。");
        return;
    }
    AddUnderNewName(g_MasterList()[static_cast<std::size_t>(index)], u"複写");
}

void frmCmdMaster::cmdDelete_Click() {
    const int index = CurrentIndex();
    if (index < 0) {
        ShowError(u"削除するマスターを選択して下さい。");
        return;
    }
    std::vector<MasterRecord>& list = g_MasterList();
    if (forms::MsgBox(list[static_cast<std::size_t>(index)].sName + u"を削除して宜しいですか？",
                      forms::vbYesNo, u"削除") != forms::vbYes) {
        return;
    }
    list.erase(list.begin() + index);
    FillNameList();
}

void frmCmdMaster::CmdRename_Click() {
    const int index = CurrentIndex();
    if (index < 0) {
        ShowError(u"名前を変更するマスターを選択して下さい。");
        return;
    }
    for (;;) {
        std::u16string name =
            runtime::Trim(forms::InputBox(u"変更するマスター名称を入力して下さい。", u"名前の変更",
                                          g_MasterList()[static_cast<std::size_t>(index)].sName));
        if (name.empty()) {
            return;
        }
        if (!NameAsStored(name)) {
            continue;
        }
        if (name.empty()) {
            return;
        }
        if (FindName(name, index) >= 0) {
            ShowError(DuplicateName);
            continue;
        }
        g_MasterList()[static_cast<std::size_t>(index)].sName = name;
        FillNameList();
        return;
    }
}

void frmCmdMaster::cmdSelect_Click() {
    const int index = CurrentIndex();
    if (index < 0) {
        ShowError(u"編集するマスターを選択して下さい。");
        return;
    }
    frmCmdMasterDetail detail;
    detail.Load();
    detail.SetEditIndex(static_cast<std::int16_t>(index));
    detail.ShowModal();
    detail.Unload();
}

void frmCmdMaster::cmdOK_Click() {
    if (m_bMaster && m_unreadable) {
        ShowError(u"マスター情報を読み込めなかったため、マスターを保存できません。");
        return;
    }
    if (!m_bMaster) {
        const int index = CurrentIndex();
        bool anyChosen = false;
        if (index >= 0) {
            const MasterRecord& master = g_MasterList()[static_cast<std::size_t>(index)];
            for (std::int16_t k = 0; k < master.nCount && !anyChosen; ++k) {
                anyChosen = master.Item[static_cast<std::size_t>(k)].bSelect;
            }
        }
        if (!anyChosen) {
            ShowError(u"選択したマスタは仕上げが一つも選択されていません。");
            return;
        }
    }
    // A file that could not be written keeps the dialog open: the room definition reads the
    // chosen master from the file, and in register mode OK is the save.
    if (!SaveMasterList(true) && m_mayWrite) {
        return;
    }
    m_timer->SetInterval(0);
    EndShow(ResultOK);
}

void frmCmdMaster::cmdClose_Click() {
    SaveMasterList(true);
    m_timer->SetInterval(0);
    EndShow(ResultNoMaster);
}

void frmCmdMaster::cmdCancel_Click() {
    m_timer->SetInterval(0);
    if (m_bMaster) {
        BackToSavedList();
        RestoreFileAtLoad();
    } else {
        SaveMasterList(true);
    }
    EndShow(ResultCancel);
}

void frmCmdMaster::cmdClipBoardOK_Click() {
    const int index = CurrentIndex();
    if (index < 0) {
        ShowError(u"クリップボードコピーするマスターを選択して下さい。");
        return;
    }
    frmCmdMasterDetail detail;
    detail.Load();
    detail.SetEditIndex(static_cast<std::int16_t>(index));
    detail.SetClipBoardMode();
    detail.ShowModal();
    const bool copied = detail.g_bOk;
    detail.Unload();
    if (copied) {
        m_timer->SetInterval(0);
        EndShow(ResultOK);
    }
}

void frmCmdMaster::cmdClipBoardClose_Click() {
    m_timer->SetInterval(0);
    EndShow(Result());
}

bool frmCmdMaster::AutoBackupRunning() const {
    return m_timer->IsRunning();
}

void frmCmdMaster::tmAutoBackup_Timer(const QDateTime& now) {
    if (IsClipBoardMode() || m_interval <= 0 || m_busy) {
        return;
    }
    if (m_lastSave.secsTo(now) < static_cast<qint64>(m_interval) * 60) {
        return;
    }
    // The automatic save says nothing of a file refused meanwhile: OK or the close will.
    m_busy = true;
    forms::SetMousePointer(forms::vbHourglass);
    if (!NothingChanged() && SaveMasterList(false)) {
        m_autoSaved = true;
    }
    forms::SetMousePointer(forms::vbDefault);
    m_lastSave = now;
    m_busy = false;
}
