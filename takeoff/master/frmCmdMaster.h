// The master list dialog: the masters of the member master file by name, with new, copy,
// delete, rename and edit. Three callers use it:
// - the master registration command (SetMode(true), "マスター登録"): OK saves the file,
//   キャンセル leaves it exactly as it was before the dialog opened;
// - the room definitions (SetMode(false), "マスター選択"): 選択 picks the master whose chosen
//   items the new room receives, 非選択 goes on without one, キャンセル abandons the room;
// - the item copy of the takeoff list (ShowClipBoardFrame): the ticked items of one master go
//   to the master clipboard; the file is never written.
//
// Results: IsOK after 選択/OK, IsCancel after キャンセル or the close box (also after a
// refused 選択), neither after 非選択. The caller loads it, sets the mode, shows it modally,
// reads IsOK, IsCancel and GetSelMasterName, and unloads it.
//
// A file with lines the reader could not take is never rewritten without the user's word:
// the load names the lines and asks; while the answer is No nothing writes the file.
#pragma once

#include "platform/forms/qt/Form.h"

#include <QDateTime>

#include <memory>
#include <string>
#include <vector>

#include "document/MasterRecord.h"

class QPushButton;
class QWidget;

namespace forms {
class FormTimer;
class SpreadGrid;
} // namespace forms

class frmCmdMaster : public forms::Form {
public:
    // The result of 非選択: neither OK nor Cancel.
    static constexpr int ResultNoMaster = 2;
    // The auto-save timer's tick.
    static constexpr int AutoBackupTickMs = 2000;

    explicit frmCmdMaster(QWidget* parent = nullptr);
    ~frmCmdMaster() override;

    // True: register mode ("マスター登録", OK above キャンセル, no 非選択). False: select mode
    // ("マスター選択", 選択, 非選択 shown).
    void SetMode(bool bMaster);
    bool IsRegisterMode() const { return m_bMaster; }
    // The name of the master in the grid's active row; empty when no row is active.
    std::u16string GetSelMasterName() const;
    // The 0-based index in the master list (g_MasterList) of the master in the grid's active
    // row; -1 when no row is active. Masters may share a name: the index is the one chosen.
    int GetSelMasterIndex() const;
    // Clipboard mode: the frame with its OK and 閉じる over the button column.
    void ShowClipBoardFrame();
    bool IsClipBoardMode() const;

    // The buttons, as a click runs them.
    void cmdNew_Click();
    void CmdCopy_Click();
    void cmdDelete_Click();
    void CmdRename_Click();
    void cmdSelect_Click();
    void cmdOK_Click();
    void cmdClose_Click();
    void cmdCancel_Click();
    void cmdClipBoardOK_Click();
    void cmdClipBoardClose_Click();
    // One tick of the auto-save timer at the given time.
    void tmAutoBackup_Timer(const QDateTime& now);
    bool AutoBackupRunning() const;

    forms::SpreadGrid* vaNameList = nullptr;
    QPushButton* cmdNew = nullptr;
    QPushButton* cmdCopy = nullptr;
    QPushButton* cmdDelete = nullptr;
    QPushButton* cmdSelect = nullptr;
    QPushButton* CmdRename = nullptr;
    QPushButton* CmdOK = nullptr;
    QPushButton* cmdClose = nullptr;
    QPushButton* cmdCancel = nullptr;
    QWidget* frmClipBoardCopy = nullptr;
    QPushButton* cmdClipBoardOK = nullptr;
    QPushButton* cmdClipBoardClose = nullptr;

protected:
    void OnLoad() override;
    void OnQueryUnload(bool& cancel, int unloadMode) override;

private:
    void FillNameList();
    // The 0-based index of the active row's master; -1 for none.
    int CurrentIndex() const;
    // The master whose name equals `name` ignoring letter case, other than `except`; -1.
    int FindName(const std::u16string& name, int except = -1) const;
    // Asks the new master's name under `title` and adds `master` under it; an empty answer, a
    // name in use (letter case ignored) or a full list adds nothing.
    void AddUnderNewName(MasterRecord master, const char16_t* title);
    // Puts a typed name into the form the member master file gives back; false, with the
    // message shown, for a name with a character the file cannot hold.
    static bool NameAsStored(std::u16string& name);
    // Writes the master list; false when it was not written: the file was refused at load, or
    // is refused now (said when `report`), or the write failed (always said).
    bool SaveMasterList(bool report);
    // True when the member master file already holds these masters (and was read whole):
    // saving them would change nothing.
    static bool FileHoldsList(const std::vector<MasterRecord>& list);
    // True when the masters are the ones this dialog read or last wrote: nothing to save.
    bool NothingChanged() const;
    // Takes the edits of this dialog back out of the file after an automatic save wrote them:
    // the bytes read at load when nobody else saved since, else the file as it is now with
    // this dialog's edits undone.
    void RestoreFileAtLoad();
    void BackToSavedList();

    bool m_bMaster = false;
    std::vector<MasterRecord> m_saved;
    // The masters as this dialog last read or wrote them: a save writes only what was edited
    // since, into the file as it is then (another copy of the program may have saved other
    // masters meanwhile).
    std::vector<MasterRecord> m_written;
    std::u16string m_problemMessage; // why the file at load was refused; empty: read whole
    bool m_mayWrite = true;          // false when the file at load was refused
    bool m_unreadable = false;       // the file could not be read whole: never written
    bool m_fileExisted = false;
    std::string m_bytesAtLoad;
    bool m_autoSaved = false;
    std::int32_t m_interval = 0; // auto-save interval, minutes
    QDateTime m_lastSave;
    bool m_busy = false;
    std::unique_ptr<forms::FormTimer> m_timer;
};
