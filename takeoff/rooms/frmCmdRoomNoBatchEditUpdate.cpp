// "更新" of the batch edit dialog: the changed rows written into the drawings they came from,
// all drawings or none, then the takeoff output files of the drawings written.
#include "rooms/frmCmdRoomNoBatchEdit.h"

#include "document/DocumentControl.h"
#include "document/RecordLayout.h"
#include "document/VelmoraDocumentControl.h"
#include "document/mdlCommonFileGuards.h"
#include "document/mdlCommonRecords.h"
#include "document/mdlCommonSettings.h"
#include "document/mdlDevelopTools.h"
#include "document/mdlDevelopToolsFileLock.h"
#include "figures/mdlCommonAttributes.h"
#include "figures/mdlCommonLookups.h"
#include "framework/StateScopes.h"
#include "framework/VelmoraAccess.h"
#include "framework/frmCADView.h"
#include "framework/mdlGlobal.h"
#include "measure/clsCmdAutoGather.h"

#include "automation/CVelmoraCtrl.h"
#include "automation/DrawElement.h"

#include "platform/files/AtomicFile.h"
#include "platform/files/FileLock.h"
#include "platform/forms/qt/ModalSeam.h"
#include "platform/forms/qt/Screen.h"
#include "platform/runtime/Runtime.h"
#include "platform/text/Cp932.h"

#include <unistd.h>

#include <algorithm>
#include <array>
#include <filesystem>
#include <optional>
#include <set>
#include <string>
#include <system_error>
#include <vector>

namespace {

namespace fs = std::filesystem;
namespace R = RoomRecordLayout;

constexpr std::int16_t kText = 11;
constexpr int kMaxTextPoints = 10;
constexpr std::int16_t kLengthKind = 1;
constexpr std::int16_t kPartKind = 2;

// The document routines address the current document; this one while a drawing is worked on.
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

// Why a drawing could not be written, for the message that names it.
struct Failure {
    std::u16string File;
    std::u16string Why;
};

fs::path PathOf(const std::u16string& path) {
    return fs::path(path);
}

std::u16string TextOf(const fs::path& path) {
    return cp932::WideFromUtf8(path.string());
}

bool SameFileValue(const std::u16string& a, const std::u16string& b) {
    return runtime::UCase(a) == runtime::UCase(b);
}

bool HasChangedRow(const std::vector<RoomNoRow>& rows, const std::u16string& file) {
    return std::any_of(rows.begin(), rows.end(), [&](const RoomNoRow& row) {
        return row.Changed && SameFileValue(row.File, file);
    });
}

// A field written whole: the text's bytes and NULs to the field's end, so nothing of a longer
// old value stays behind it.
void WriteStrField(DocumentControl& doc, std::int32_t element, const RecordField& field,
                   const std::u16string& text) {
    UserAreaBytes bytes(std::vector<std::uint8_t>(static_cast<std::size_t>(field.Width), 0));
    bytes.SetStrField(0, field.Width, text);
    doc.WriteElementBytes(element, field.Position, bytes.Bytes());
}

void WriteIntField(DocumentControl& doc, std::int32_t element, const RecordField& field,
                   std::int16_t value) {
    UserAreaBytes bytes(std::vector<std::uint8_t>(2, 0));
    bytes.SetInt(0, value);
    doc.WriteElementBytes(element, field.Position, bytes.Bytes());
}

// A drawing the user has marked read-only is not overwritten, whoever runs the program.
bool IsReadOnly(const fs::path& path) {
    std::error_code error;
    const fs::perms perms = fs::status(path, error).permissions();
    if (error) {
        return true;
    }
    constexpr fs::perms writable =
        fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write;
    return (perms & writable) == fs::perms::none || ::access(path.c_str(), W_OK) != 0;
}

// The open drawing's file as it stands in its folder, whatever the letter case of its
// extension; the name the lock is held on first of all.
fs::path OpenDrawingPath() {
    const std::u16string locked = mdlDevelopTools::LockedDrawingPath();
    if (!locked.empty()) {
        return PathOf(locked);
    }
    const fs::path folder = PathOf(mdlGlobal::g_sDataFolder);
    const std::u16string wanted = runtime::UCase(mdlGlobal::g_sDrawingName + u".QDX");
    std::error_code error;
    for (fs::directory_iterator it(folder, error), end; !error && it != end;
         it.increment(error)) {
        std::error_code kind;
        if (it->is_regular_file(kind) && runtime::UCase(TextOf(it->path().filename())) == wanted) {
            return it->path();
        }
    }
    return folder / (mdlGlobal::g_sDrawingName + u".QDX");
}

// One drawing written under a temporary name beside it, with its takeoff output.
struct PreparedDrawing {
    fs::path Target;
    fs::path Temporary;
    fs::path Backup;
    fs::path TakeoffFile;
    std::string TakeoffBytes;
    // Finishes the takeoff output file leaves out, the catalogue having no row for them.
    std::vector<autogather::MissingFinish> Missing;
    bool Placed = false;
    // Another drawing's own lock, held from the check until its file is replaced, so that no
    // copy of the program opens it meanwhile and no save of this one writes a file another
    // copy holds.
    files::FileLock Lock;
};

void RemoveQuietly(const fs::path& path) {
    std::error_code error;
    fs::remove(path, error);
}

// Keeps the old file under the backup name without copying it where the file system allows.
bool KeepBackup(const fs::path& target, const fs::path& backup) {
    RemoveQuietly(backup);
    std::error_code error;
    fs::create_hard_link(target, backup, error);
    if (!error) {
        return true;
    }
    error.clear();
    fs::copy_file(target, backup, fs::copy_options::overwrite_existing, error);
    return !error;
}

// Puts every prepared drawing in place of its file; on any failure the files already placed
// get their old contents back and false is returned. The backups go once all are placed.
bool PlaceAll(std::vector<PreparedDrawing>& drawings, Failure& failure) {
    bool placed = true;
    for (PreparedDrawing& d : drawings) {
        if (!KeepBackup(d.Target, d.Backup)) {
            failure = {TextOf(d.Target), u"元の図面を控えられません。"};
            placed = false;
            break;
        }
        std::error_code error;
        fs::rename(d.Temporary, d.Target, error);
        if (error) {
            failure = {TextOf(d.Target), u"図面ファイルを置き換えられません。"};
            placed = false;
            break;
        }
        d.Placed = true;
    }
    for (PreparedDrawing& d : drawings) {
        if (!placed && d.Placed) {
            std::error_code error;
            fs::rename(d.Backup, d.Target, error);
        }
        RemoveQuietly(d.Backup);
        RemoveQuietly(d.Temporary);
    }
    return placed;
}

} // namespace

std::u16string frmCmdRoomNoBatchEdit::GetFolderPart(const std::u16string& path) {
    const std::size_t at = path.find_last_of(u"/\\");
    return at == std::u16string::npos ? std::u16string() : path.substr(0, at);
}

std::u16string frmCmdRoomNoBatchEdit::GetDrawingNamePart(const std::u16string& path) {
    const std::size_t at = path.find_last_of(u"/\\");
    std::u16string name = at == std::u16string::npos ? std::u16string() : path.substr(at + 1);
    if (name.size() >= 4 && runtime::UCase(name.substr(name.size() - 4)) == u".QDX") {
        name.resize(name.size() - 4);
    }
    return name;
}

bool frmCmdRoomNoBatchEdit::ApplyRoomRows(CVelmoraCtrl& control,
                                          const std::vector<RoomNoRow>& rows,
                                          const std::u16string& file) {
    DocumentControl* doc = CurrentDocument();
    if (doc == nullptr) {
        return true;
    }
    // The layers a room's elements lie on, each with whether its figures keep their row's
    // count where a room record keeps the room's (the length and part layers).
    std::vector<std::u16string> names{u"Room", u"RoomName"};
    std::vector<std::u16string> takeoffNames;
    mdlDevelopTools::GetTakeoffLayerNames(takeoffNames);
    for (const std::u16string& name : takeoffNames) {
        if (!name.empty()) {
            names.push_back(name);
        }
    }
    std::array<bool, 256> inSet{};
    std::array<bool, 256> rowCount{};
    const std::int16_t roomNameLayer = mdlDevelopTools::LayerNoOfName(*doc, u"RoomName");
    for (const std::u16string& name : names) {
        const std::int16_t layer = mdlDevelopTools::LayerNoOfName(*doc, name);
        if (layer >= 0 && layer < 256) {
            inSet[static_cast<std::size_t>(layer)] = true;
            rowCount[static_cast<std::size_t>(layer)] =
                mdlDevelopTools::GetTakeoffKindByLayerName(name) == kLengthKind ||
                mdlDevelopTools::GetTakeoffKindByLayerName(name) == kPartKind;
        }
    }

    std::vector<std::int32_t> elements;
    std::vector<std::int16_t> layers;
    doc->LiveElementLayers(elements, layers);
    std::vector<std::int32_t> replaced;
    bool failed = false;
    for (std::size_t i = 0; i < elements.size(); ++i) {
        const std::int16_t layer = layers[i];
        if (layer < 0 || layer > 255 || !inSet[static_cast<std::size_t>(layer)]) {
            continue;
        }
        const std::int32_t e = elements[i];
        const std::int16_t recNo = doc->GetUserAreaInt(e, R::nRecNum.Position);
        if (recNo <= 0) {
            continue;
        }
        for (const RoomNoRow& row : rows) {
            if (!row.Changed || row.RecNo != recNo || !SameFileValue(row.File, file)) {
                continue;
            }
            WriteIntField(*doc, e, R::nRoomNo, row.RoomNo);
            // A hole's lines keep their short record: the room's number and no more.
            if (mdlCommon::IsRoomHoleLine(e)) {
                continue;
            }
            WriteIntField(*doc, e, R::nRoomType, row.RoomType);
            WriteStrField(*doc, e, R::sRoomName, row.Name);
            // A line or a mark keeps its row's count in the field of the room's count (a count
            // row measured with lines, a composite's): the room's count is not written there.
            if (!rowCount[static_cast<std::size_t>(layer)]) {
                WriteIntField(*doc, e, R::nPart, row.Count);
            }
            WriteStrField(*doc, e, R::sStair, row.Storey);
            if (!row.NameChanged || layer != roomNameLayer || doc->ElementType(e) != kText) {
                continue;
            }
            // The name text shows the new name: made anew at the same points, with the same
            // attributes and the same user data (the room's finish items included).
            const auto element = control.GetDrawElement(e);
            std::array<double, kMaxTextPoints> xs{};
            std::array<double, kMaxTextPoints> ys{};
            std::int16_t count = 0;
            QString oldText;
            std::int32_t added = 0;
            if (element &&
                element->GetTextStringData(count, kMaxTextPoints, xs.data(), ys.data(),
                                           oldText) != automation::False &&
                count >= 1) {
                mdlCommon::AttrScope attributes(*doc);
                control.SetElmAttr(e);
                added = control.AddString(std::min<std::int16_t>(count, kMaxTextPoints), xs.data(),
                                          ys.data(), QString::fromStdU16String(row.Name));
            }
            if (added < 1) {
                WriteStrField(*doc, e, R::sRoomName,
                              element ? oldText.toStdU16String() : std::u16string());
                failed = true;
            } else {
                mdlCommon::CopyRoomRecord(added, e);
                replaced.push_back(e);
            }
        }
    }
    if (!replaced.empty()) {
        control.Delete(static_cast<std::int32_t>(replaced.size()), replaced.data());
        control.ReDraw();
    }
    if (failed) {
        forms::MsgBox(u"新しい部屋名称の文字列の作成に失敗しました。", forms::vbOKOnly, u"エラー");
    }
    return !failed;
}

void frmCmdRoomNoBatchEdit::cmdOK_Click() {
    if (WriteRows()) {
        EndShow(ResultOK);
        Unload();
    }
}

std::vector<RoomNoRow> frmCmdRoomNoBatchEdit::RowsToWrite() const {
    std::vector<RoomNoRow> rows = m_rows;
    for (RoomNoRow& row : rows) {
        const auto listed = std::find_if(m_listed.begin(), m_listed.end(), [&](const RoomNoRow& l) {
            return l.File == row.File && l.RecNo == row.RecNo;
        });
        if (listed == m_listed.end()) {
            continue;
        }
        row.NameChanged = row.NameChanged && row.Name != listed->Name;
        row.Changed = row.Changed &&
                      (row.RoomNo != listed->RoomNo || row.RoomType != listed->RoomType ||
                       row.Name != listed->Name || row.Storey != listed->Storey ||
                       row.Count != listed->Count);
    }
    return rows;
}

bool frmCmdRoomNoBatchEdit::WriteRows() {
    forms::SetMousePointer(forms::vbHourglass);
    std::vector<std::u16string> files;
    for (const RoomNoRow& row : m_rows) {
        if (!row.File.empty() &&
            std::find(files.begin(), files.end(), row.File) == files.end()) {
            files.push_back(row.File);
        }
    }

    const std::u16string openName = mdlGlobal::g_sDrawingName;
    std::vector<PreparedDrawing> drawings;
    std::optional<Failure> failure;
    auto fail = [&failure](const std::u16string& file, std::u16string why) {
        if (!failure) {
            failure = Failure{file, std::move(why)};
        }
    };

    // The other drawings of the folder: each read into the dialog's own control, changed and
    // written in full under a temporary name; their takeoff is collected while they are loaded.
    VelmoraAccess access(*m_files);
    VelmoraDocumentControl hidden(access);
    for (const std::u16string& file : files) {
        if (failure) {
            break;
        }
        if (file == openName || GetFolderPart(file).empty() || !HasChangedRow(m_rows, file)) {
            continue;
        }
        const fs::path target = PathOf(file);
        PreparedDrawing d;
        d.Target = target;
        d.Temporary = fs::path(target.string() + ".~new");
        d.Backup = fs::path(target.string() + ".~old");
        if (d.Lock.Lock(target) == files::LockStatus::HeldByOther) {
            fail(file, u"他のプログラムで使用中です。");
            break;
        }
        if (IsReadOnly(target)) {
            fail(file, u"読み取り専用のため書き込めません。");
            break;
        }
        m_files->Clear();
        if (m_files->LoadFile(QString::fromStdU16String(file)) == automation::False) {
            fail(file, u"図面ファイルを読み込めません。");
            break;
        }
        {
            CurrentDocumentScope scope(hidden);
            mdlDevelopTools::UpgradeDrawingVersion();
            ApplyRoomRows(*m_files, m_rows, file);
            if (m_files->SaveFile(QString::fromStdString(d.Temporary.string())) ==
                automation::False) {
                RemoveQuietly(d.Temporary);
                fail(file, u"図面ファイルを書き込めません。");
                break;
            }
            d.TakeoffFile =
                autogather::TakeoffFilePath(GetFolderPart(file), GetDrawingNamePart(file));
            d.TakeoffBytes = autogather::EncodeTakeoffFile(
                autogather::CollectTakeoffLines(hidden, &d.Missing));
        }
        drawings.push_back(std::move(d));
    }
    m_files->Clear();

    // The open drawing: changed in the view under one undo step, which is taken back should
    // any drawing fail. A drawing without a name has no file to write: it keeps the changes
    // unsaved, as after any other edit.
    std::optional<UndoStep> step;
    fs::path openPath;
    const bool openChanged =
        m_view != nullptr && std::any_of(m_rows.begin(), m_rows.end(), [&](const RoomNoRow& r) {
            return r.Changed && r.File == openName;
        });
    // A whole numbering marks every row, and a value typed back to what it was marks its row
    // too: the open drawing is saved all the same, but its rooms change, under one undo step,
    // only where a row differs from what was listed. An update that leaves them as they were
    // records no undo step.
    const std::vector<RoomNoRow> edited = RowsToWrite();
    const bool openEdited = std::any_of(edited.begin(), edited.end(), [&](const RoomNoRow& r) {
        return r.Changed && r.File == openName;
    });
    if (!failure && openChanged) {
        CVelmoraCtrl& control = m_view->VelmoraControl();
        if (openEdited) {
            step.emplace(control);
        }
        CurrentDocumentScope scope(m_view->Document());
        if (openEdited) {
            ApplyRoomRows(control, edited, openName);
        }
        if (!openName.empty() && !mdlGlobal::g_sDataFolder.empty()) {
            openPath = OpenDrawingPath();
            PreparedDrawing d;
            d.Target = openPath;
            d.Temporary = fs::path(openPath.string() + ".~new");
            d.Backup = fs::path(openPath.string() + ".~old");
            std::u16string why;
            mdlCommon::StoreCatalogInDrawing(m_view->Document());
            const std::u16string temporary = TextOf(d.Temporary);
            const bool exists = mdlCommon::IsFilePresent(TextOf(openPath));
            bool written = false;
            if (exists && IsReadOnly(openPath)) {
                fail(TextOf(openPath), u"読み取り専用のため書き込めません。");
            } else if (!mdlDevelopTools::ClaimDrawingFileForSave(TextOf(openPath), &why)) {
                fail(TextOf(openPath), why);
            } else if (!mdlCommon::BackupDrawingFile(TextOf(openPath), &why)) {
                fail(TextOf(openPath), why);
            } else {
                written = mdlCommon::IsBaseDrawingRotated(control)
                              ? mdlCommon::SaveUnrotatedDrawing(temporary, control,
                                                                m_view->VMTmp())
                              : control.SaveFile(QString::fromStdU16String(temporary)) !=
                                    automation::False;
                if (!written) {
                    RemoveQuietly(d.Temporary);
                    fail(TextOf(openPath), u"図面ファイルを書き込めません。");
                }
            }
            if (written) {
                if (!exists) {
                    // A drawing never saved yet: the rename puts it in place, nothing to keep.
                    d.Backup.clear();
                }
                d.TakeoffFile = autogather::TakeoffFilePath(mdlGlobal::g_sDataFolder, openName);
                d.TakeoffBytes = autogather::EncodeTakeoffFile(
                    autogather::CollectTakeoffLines(m_view->Document(), &d.Missing));
                drawings.push_back(std::move(d));
            }
        }
    }

    if (!failure) {
        // Only now do the drawing files change, all of them in one go.
        Failure placeFailure;
        std::vector<PreparedDrawing> fresh;
        for (auto it = drawings.begin(); it != drawings.end();) {
            if (it->Backup.empty()) {
                fresh.push_back(std::move(*it));
                it = drawings.erase(it);
            } else {
                ++it;
            }
        }
        if (!PlaceAll(drawings, placeFailure)) {
            fail(placeFailure.File, placeFailure.Why);
            for (PreparedDrawing& d : fresh) {
                RemoveQuietly(d.Temporary);
            }
        } else {
            for (PreparedDrawing& d : fresh) {
                std::error_code error;
                fs::rename(d.Temporary, d.Target, error);
                RemoveQuietly(d.Temporary);
                drawings.push_back(std::move(d));
            }
        }
    } else {
        for (PreparedDrawing& d : drawings) {
            RemoveQuietly(d.Temporary);
        }
    }
    // The lock follows the open drawing's file once it was replaced; a failed update put
    // every file back as it was, the locked one too.
    if (!failure && !openPath.empty() && !mdlDevelopTools::LockedDrawingPath().empty()) {
        mdlDevelopTools::LockDrawingFile(TextOf(openPath));
    }

    forms::SetMousePointer(forms::vbDefault);
    if (failure) {
        step.reset(); // the open drawing gets its rooms back
        if (m_view != nullptr) {
            m_view->VelmoraControl().ReDraw();
        }
        forms::MsgBox(u"図面ファイル[" + failure->File + u"]を更新できませんでした。\r\n" +
                          failure->Why + u"\r\nどの図面も変更していません。",
                      forms::vbOKOnly | forms::vbExclamation, u"エラー");
        return false;
    }
    if (step) {
        step->Commit();
    }
    // The takeoff output files follow the drawings they describe.
    for (const PreparedDrawing& d : drawings) {
        if (d.TakeoffFile.empty()) {
            continue;
        }
        const bool written =
            files::ReplaceFileAtomically(d.TakeoffFile, std::string_view(d.TakeoffBytes));
        if (!written) {
            RemoveQuietly(d.TakeoffFile);
        }
        autogather::ReportTakeoffFile(d.TakeoffFile, written, d.Missing);
    }
    forms::MsgBox(u"部屋情報の更新が完了しました。", forms::vbOKOnly, u"更新");
    return true;
}
