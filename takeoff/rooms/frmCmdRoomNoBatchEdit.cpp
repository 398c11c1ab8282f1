// The batch edit dialog: its controls, the room list of the folder's drawings, cell edits,
// numbering, sorting and the copy of a name or count to other rows.
#include "rooms/frmCmdRoomNoBatchEdit.h"

#include "document/RecordLayout.h"
#include "document/RoomRecord.h"
#include "document/UserAreaBytes.h"
#include "figures/mdlCommonLookups.h"
#include "document/RecordFieldRules.h"
#include "framework/FieldRules.h"
#include "framework/FieldText.h"
#include "framework/StateScopes.h"
#include "framework/frmCADView.h"
#include "framework/mdlGlobal.h"

#include "automation/CVelmoraCtrl.h"
#include "automation/DrawElement.h"
#include "automation/DrawElements.h"

#include "platform/forms/qt/ModalSeam.h"
#include "platform/forms/qt/Screen.h"
#include "platform/forms/qt/SpreadGrid.h"
#include "platform/runtime/Runtime.h"

#include <QAction>
#include <QMenu>
#include <QPushButton>

#include <algorithm>
#include <array>
#include <filesystem>
#include <system_error>

namespace {

// Columns count from 1, since column 0 is the row heading and row 0 holds the captions. SetupGrid
// lists its columns in this same order, entry 0 being column 1, and kColumns has to stay equal to
// the highest number.
constexpr int kColNo = 1;
constexpr int kColKind = 2;
constexpr int kColCategory = 3;
constexpr int kColName = 4;
constexpr int kColStorey = 5;
constexpr int kColCount = 6;
constexpr int kColFile = 7;
constexpr int kColumns = 7;

// kCtrl is a bit tested with &, so the shortcuts also work while another modifier is held along
// with Ctrl.
constexpr int kKeyC = 0x43;
constexpr int kKeyV = 0x56;
constexpr int kCtrl = 2;

constexpr std::int16_t kLine = 2;
// The record header: everything up to and including the area kind.
constexpr std::int32_t kHeaderBytes = RoomRecordLayout::nRoomType.Position + 2;

// The drop-down positions of the kind column in the order "内", "外", "雑".
constexpr std::array<std::int16_t, 3> kKindOfPosition{0, 2, 1};

// The inverse of kKindOfPosition: kind 2 gives position 1 and kind 1 gives position 2. A kind
// outside the table is shown at position 0, while the row keeps its own value until the cell is
// edited.
int PositionOfKind(std::int16_t kind) {
    for (int i = 0; i < static_cast<int>(kKindOfPosition.size()); ++i) {
        if (kKindOfPosition[static_cast<std::size_t>(i)] == kind) {
            return i;
        }
    }
    return 0;
}

// Only an inside room has a storey of its own. The other two kinds get a fixed code whatever was
// passed in, so kind 2 with "3F" gives "GG".
std::u16string StoreyOfKind(std::int16_t kind, const std::u16string& storey) {
    if (kind == 1) {
        return u"ZZ";
    }
    if (kind == 2) {
        return u"GG";
    }
    return storey;
}

// The file column: the open drawing's name as it is, a file's name without its extension.
std::u16string FileCaption(const std::u16string& file) {
    // A separator tells the two cases apart: the open drawing's rows carry a bare name and other
    // rows a full path. "/jobs/plan.qdx" loses its folder and its last four characters and becomes
    // "plan"; a name of four characters or fewer would become empty.
    const std::size_t slash = file.find_last_of(u"/\\");
    if (slash == std::u16string::npos) {
        return file;
    }
    std::u16string name = file.substr(slash + 1);
    name.resize(name.size() > 4 ? name.size() - 4 : 0);
    return name;
}

// The extension is compared without regard to case. A name that is nothing but ".QDX" is refused,
// because something must stand before the extension.
bool IsDrawingFileName(const std::u16string& name) {
    return name.size() > 4 && runtime::UCase(name.substr(name.size() - 4)) == u".QDX";
}

} // namespace

// The dialog owns a second drawing control, m_files, into which the other drawings of the folder
// are loaded one after another, so reading them leaves the view's own drawing in place.
frmCmdRoomNoBatchEdit::frmCmdRoomNoBatchEdit(frmCADView* view, QWidget* parent)
    : forms::Form(parent), m_view(view), m_files(std::make_unique<CVelmoraCtrl>()) {
    setObjectName(QStringLiteral("frmCmdRoomNoBatchEdit"));
    setWindowTitle(forms::QText(u"部屋No.一括編集"));
    // CustomizeWindowHint switches off Qt's default title bar hints, so just the title and the
    // close button that follow are asked for.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint);
    forms::SetTwipsSize(*this, 11460, 6930);
    setFixedSize(size());
    m_files->setObjectName(QStringLiteral("Velmora"));

    const auto button = [this](const char* name, std::u16string_view caption, int left,
                               int top) {
        auto* b = new QPushButton(forms::QText(caption), this);
        b->setObjectName(QString::fromLatin1(name));
        // In a dialog Qt lets an auto-default button answer the Enter key. With this off, Enter
        // typed while editing a cell does not press a button.
        b->setAutoDefault(false);
        forms::SetTwipsGeometry(*b, left, top, 1455, 375);
        return b;
    };
    cmdNameSort = button("cmdNameSort", u"部屋名ソート", 120, 120);
    cmdNoSort = button("cmdNoSort", u"部屋No.ソート", 1695, 120);
    cmdBatchNumber = button("cmdBatchNumber", u"一括採番", 3270, 120);
    cmdRangeNumber = button("cmdRangeNumber", u"範囲採番", 4845, 120);

    vaSpread = new forms::SpreadGrid(this);
    vaSpread->setObjectName(QStringLiteral("vaSpread"));
    forms::SetTwipsGeometry(*vaSpread, 120, 600, 11220, 5700);
    // What an edited cell takes into its row: what the room record's fields take, by their one
    // rule (a room number of 0 to 9999, a name of 1 to 24 bytes, a storey of up to 4, a count
    // of 0 to 999). A refused cell gets its text back (AcceptCell).
    (new FieldRules(this))
        ->Record(vaSpread->objectName(), RecordFieldRules::RoomNo(), kColNo)
        .Record(vaSpread->objectName(), RecordFieldRules::RoomName(), kColName)
        .Record(vaSpread->objectName(), RecordFieldRules::Storey(), kColStorey)
        .Record(vaSpread->objectName(), RecordFieldRules::RoomPart(), kColCount);

    cmdOK = button("cmdOK", u"更新", 8310, 6420);
    cmdCancel = button("cmdCancel", u"ｷｬﾝｾﾙ", 9885, 6420);
    cmdOK->setDefault(false);
    SetCancelButton(cmdCancel);

    mnuEdit = new QMenu(this);
    mnuEdit->setObjectName(QStringLiteral("mnuEdit"));
    mnuCopy = mnuEdit->addAction(forms::QText(u"コピー"));
    mnuCopy->setObjectName(QStringLiteral("mnuCopy"));
    mnuPaste = mnuEdit->addAction(forms::QText(u"貼り付け"));
    mnuPaste->setObjectName(QStringLiteral("mnuPaste"));

    connect(cmdNameSort, &QPushButton::clicked, this, [this] { cmdNameSort_Click(); });
    connect(cmdNoSort, &QPushButton::clicked, this, [this] { cmdNoSort_Click(); });
    connect(cmdBatchNumber, &QPushButton::clicked, this, [this] { cmdBatchNumber_Click(); });
    connect(cmdRangeNumber, &QPushButton::clicked, this, [this] { cmdRangeNumber_Click(); });
    connect(cmdOK, &QPushButton::clicked, this, [this] { cmdOK_Click(); });
    connect(cmdCancel, &QPushButton::clicked, this, [this] { cmdCancel_Click(); });
    connect(mnuCopy, &QAction::triggered, this, [this] { mnuCopy_Click(); });
    connect(mnuPaste, &QAction::triggered, this, [this] { mnuPaste_Click(); });
    // These callbacks are the way from the grid to the row list. Typed text reaches m_rows through
    // EditModeChanged; a cell changed by any other route has to be passed to AcceptCell as well,
    // or the list and the grid drift apart.
    vaSpread->Click = [this](int col, int row) { OnGridCellClick(col, row); };
    vaSpread->EditModeChanged = [this](int col, int row, int mode, bool changeMade) {
        OnGridEditMode(col, row, mode, changeMade);
    };
    vaSpread->RightClick = [this](int clickType, int col, int row, int x, int y) {
        OnGridRightClick(clickType, col, row, x, y);
    };
    // The key code comes by reference so that the handler can set it to 0 and keep the grid from
    // acting on the key too.
    vaSpread->KeyDown = [this](int& keyCode, int shift) { OnGridKeyDown(keyCode, shift); };
}

frmCmdRoomNoBatchEdit::~frmCmdRoomNoBatchEdit() = default;

// The order matters: the columns must be set up before rows are shown, and the fixed storey codes
// are filled in before m_listed is copied. That copy therefore holds the rows as first displayed,
// sorted by number and not yet edited.
void frmCmdRoomNoBatchEdit::OnLoad() {
    forms::SetMousePointer(forms::vbHourglass);
    SetupGrid();
    mnuEdit->hide();
    mnuCopy->setEnabled(true);
    // Paste stays disabled until mnuCopy_Click has marked a source cell.
    mnuPaste->setEnabled(false);
    LoadRoomRows();
    for (RoomNoRow& row : m_rows) {
        row.Storey = StoreyOfKind(row.RoomType, row.Storey);
    }
    m_listed = m_rows;
    ShowRows(-1);
    forms::SetMousePointer(forms::vbDefault);
}

void frmCmdRoomNoBatchEdit::SetupGrid() {
    vaSpread->SetMaxCols(kColumns);
    vaSpread->SetMaxRows(0);
    vaSpread->SetColWidthTwips(0, 400);
    struct Column {
        std::u16string_view heading;
        int width;
        forms::SpreadCellType type;
    };
    using forms::SpreadAlign;
    using forms::SpreadCellType;
    const std::array<Column, kColumns> columns{{
        {u"部屋No.", 800, SpreadCellType::Integer().Aligned(SpreadAlign::Center)},
        {u"内外", 800,
         SpreadCellType::ComboBox({u"内", u"外", u"雑"}).Aligned(SpreadAlign::Center)},
        {u"仕上区分", 1300, SpreadCellType::Edit().Aligned(SpreadAlign::Center)},
        {u"部屋名称（全角12文字まで）", 4000, SpreadCellType::Edit().Aligned(SpreadAlign::Left)},
        {u"階", 600, SpreadCellType::Edit().Aligned(SpreadAlign::Center)},
        {u"個所", 600, SpreadCellType::Integer().Aligned(SpreadAlign::Right)},
        {u"ファイル名", 2250, SpreadCellType::Edit()},
    }};
    // Grid columns start at 1 and the array at 0, hence col - 1. Row 0 takes the heading.
    for (int col = 1; col <= kColumns; ++col) {
        const Column& column = columns[static_cast<std::size_t>(col - 1)];
        vaSpread->SetText(col, 0, column.heading);
        vaSpread->SetColWidthTwips(col, column.width);
        vaSpread->SetColType(col, column.type);
    }
    // Category and file name are for display. AcceptCell has no case for them either, so a new
    // editable column needs both a missing lock here and a case there.
    vaSpread->SetColLock(kColCategory, true);
    vaSpread->SetColLock(kColFile, true);
    vaSpread->SetOperationMode(forms::SpreadOperationMode::Normal);
}

// Rebuilds m_rows from nothing: first the rooms of the other drawings in the folder, then those of
// the open drawing as it stands in the view, unsaved changes included, and last a sort by room
// number.
void frmCmdRoomNoBatchEdit::LoadRoomRows() {
    m_rows.clear();
    const std::u16string& folder = mdlGlobal::g_sDrawingFolder;
    // Without a folder of its own the drawing has no neighbours; the working folder is never
    // listed in its place.
    if (!folder.empty()) {
        const std::u16string openFile = runtime::UCase(mdlGlobal::g_sDrawingName + u".QDX");
        const std::u16string& bound = mdlGlobal::g_sDrawingFile;
        // The bound file's name counts only when its folder is the one being listed. With
        // "/jobs/a/plan.qdx" and folder "/jobs/a", boundFile is "plan.qdx"; for a file bound
        // elsewhere it stays empty and the drawing's name decides below.
        const std::size_t cut = bound.find_last_of(u"/\\");
        const bool boundHere =
            !bound.empty() && cut != std::u16string::npos &&
            std::filesystem::path(bound.substr(0, cut)) == std::filesystem::path(folder);
        const std::u16string boundFile = boundHere ? bound.substr(cut + 1) : std::u16string();
        std::vector<std::u16string> names;
        // With an error code passed in, a folder that cannot be opened gives an empty listing
        // instead of an exception, and the open drawing's rooms are still collected.
        std::error_code error;
        for (const auto& entry : std::filesystem::directory_iterator(
                 std::filesystem::path(folder), error)) {
            // An entry whose type cannot be determined counts as no regular file and is passed
            // over.
            std::error_code kindError;
            if (!entry.is_regular_file(kindError)) {
                continue;
            }
            const std::u16string name = entry.path().filename().u16string();
            // The open drawing's own file is the one it was opened from or saved as; another
            // spelling of its name beside it (plan.QDX beside plan.qdx) is another drawing.
            const bool open =
                boundFile.empty() ? runtime::UCase(name) == openFile : name == boundFile;
            if (IsDrawingFileName(name) && !open) {
                names.push_back(name);
            }
        }
        // Directory iteration has no defined order. Sorting the names makes the order in which
        // rows are collected repeatable.
        std::sort(names.begin(), names.end());
        for (const std::u16string& name : names) {
            const std::u16string path = (std::filesystem::path(folder) / name).u16string();
            m_files->Clear();
            // A drawing that fails to load is left out without a message and the remaining ones
            // are still read.
            if (m_files->LoadFile(QString::fromStdU16String(path)) == automation::False) {
                continue;
            }
            CollectRoomRows(*m_files, path);
        }
        m_files->Clear();
    }
    // The empty path marks these rows as belonging to the open drawing; CollectRoomRows puts the
    // drawing's name in its place.
    if (m_view != nullptr) {
        CollectRoomRows(m_view->VelmoraControl(), {});
    }
    // The explicit direction 0 sorts ascending and also records this key and direction, so the
    // first press of the number sort button after loading turns the list to descending.
    SortRows(0, 0);
}

// Appends one row for each room found in the control's drawing. Rooms are told apart by record
// number within this one call, so record 3 in two drawings gives two rows.
void frmCmdRoomNoBatchEdit::CollectRoomRows(CVelmoraCtrl& control, const std::u16string& file) {
    QString layerName = QStringLiteral("Room");
    std::int16_t layer = 0;
    automation::Bool active = automation::False;
    automation::Bool visible = automation::False;
    automation::Bool selectable = automation::False;
    // The layer is looked up by name to get its number for the mask. A drawing without a "Room"
    // layer adds no rows.
    if (control.GetLayerNameInfo(layerName, layer, active, visible, selectable) ==
        automation::False) {
        return;
    }
    ElementMaskScope mask(control);
    const std::array<std::int16_t, 1> layers{layer};
    const std::array<std::int16_t, 1> types{kLine};
    mask.Set(ElementMaskScope::Layers, layers);
    mask.Set(ElementMaskScope::Types, types);
    const auto masked = control.GetMaskedElements();
    const std::int32_t count = masked ? masked->GetCount() : 0;
    const std::u16string rowFile = file.empty() ? mdlGlobal::g_sDrawingName : file;
    // Each room listed once, where its first line lies; a hole's lines keep a short record
    // (the room number alone, no name, kind, storey or count, -1 as area), so the row's values
    // come from the room's first line that holds the whole record. Which line comes first
    // changes with edits and with a reopen.
    struct Listed {
        std::int16_t RecNo;
        std::size_t Row;
        bool Whole;
    };
    std::vector<Listed> seen;
    for (std::int32_t i = 0; i < count; ++i) {
        const auto element = masked->GetItem(i);
        if (!element) {
            continue;
        }
        // Only the record header is read from each line. It holds the values a row needs, up to
        // and including the area kind.
        const RoomRecord record =
            RoomRecord::Read(UserAreaBytes(element->GetUserAreaBytes(0, kHeaderBytes)));
        // Record numbers start at 1; a line with 0 or less belongs to no room that could be
        // listed.
        if (record.nRecNum <= 0) {
            continue;
        }
        const bool whole = record.dFloorArea != -1.0;
        auto listed = std::find_if(seen.begin(), seen.end(),
                                   [&](const Listed& l) { return l.RecNo == record.nRecNum; });
        // Skips the line when the room already has its whole record or this line cannot supply it.
        // For record 5 met as short, whole, whole: the first line adds a row, the second replaces
        // it in the same place, the third is skipped.
        if (listed != seen.end() && (listed->Whole || !whole)) {
            continue;
        }
        RoomNoRow row;
        row.File = rowFile;
        row.RecNo = record.nRecNum;
        row.RoomType = record.nRoomType;
        row.RoomNo = record.nRoomNo;
        row.Category = record.nFinishClassCode;
        row.Name = record.sRoomName;
        row.Storey = record.sStair;
        row.Count = record.nPart;
        if (listed != seen.end()) {
            m_rows[listed->Row] = std::move(row);
            listed->Whole = true;
        } else {
            // The size is taken before the row is appended and so is the new row's index. An index
            // stays valid as m_rows grows, where a pointer or reference might not.
            seen.push_back({record.nRecNum, m_rows.size(), whole});
            m_rows.push_back(std::move(row));
        }
    }
}

// A negative row redraws the whole list, any other value just that row, counted from 1. A row
// outside the list writes nothing, though the grid's row count is still matched to the list.
void frmCmdRoomNoBatchEdit::ShowRows(int row) {
    vaSpread->SetMaxRows(static_cast<int>(m_rows.size()));
    const int first = row < 0 ? 1 : row;
    const int last = row < 0 ? static_cast<int>(m_rows.size()) : row;
    for (int r = first; r <= last && r >= 1 && r <= static_cast<int>(m_rows.size()); ++r) {
        const RoomNoRow& entry = m_rows[static_cast<std::size_t>(r - 1)];
        vaSpread->SetText(kColNo, r, runtime::CStr(entry.RoomNo));
        vaSpread->SetComboIndex(kColKind, r, PositionOfKind(entry.RoomType));
        vaSpread->SetText(kColCategory, r, mdlCommon::GetCategoryName(entry.Category));
        vaSpread->SetText(kColName, r, entry.Name);
        vaSpread->SetText(kColStorey, r, entry.Storey);
        // Areas other than inside rooms have a fixed storey code, so their storey cell is locked.
        // The lock is set per row and must follow each change of kind.
        vaSpread->SetLock(kColStorey, r, entry.RoomType != 0);
        vaSpread->SetText(kColCount, r, runtime::CStr(entry.Count));
        vaSpread->SetText(kColFile, r, FileCaption(entry.File));
    }
}

// Direction 0 is ascending and 1 descending; a negative one toggles, giving descending only when
// the list is already ascending by the same key. Only m_rows is reordered, so the caller has to
// call ShowRows(-1) before grid rows and list entries match again.
void frmCmdRoomNoBatchEdit::SortRows(int key, int direction) {
    if (direction < 0) {
        direction = key == m_sortKey && m_sortDirection == 0 ? 1 : 0;
    }
    // Names compare by UTF-16 code unit, not by reading or dictionary order.
    const auto less = [key](const RoomNoRow& a, const RoomNoRow& b) {
        return key == 1 ? a.Name < b.Name : a.RoomNo < b.RoomNo;
    };
    const std::size_t n = m_rows.size();
    // Whole rows are swapped, so the change flags travel with their room. Rows with equal keys can
    // trade places: numbers 2a, 2b, 1 sort to 1, 2b, 2a, because the swap that brings 1 forward
    // sends 2a to the end.
    for (std::size_t i = 0; i + 1 < n; ++i) {
        for (std::size_t j = i + 1; j < n; ++j) {
            const bool swap = direction == 0 ? less(m_rows[j], m_rows[i])
                                             : less(m_rows[i], m_rows[j]);
            if (swap) {
                std::swap(m_rows[i], m_rows[j]);
            }
        }
    }
    m_sortKey = key;
    m_sortDirection = direction;
}

// The clicked cell decides the mode of the whole grid: normal where a value can be typed, row
// selection on a display cell. Rows selected that way are what cmdRangeNumber_Click looks for
// first. Clicks on headings, with column or row 0, change nothing.
void frmCmdRoomNoBatchEdit::OnGridCellClick(int col, int row) {
    if (col < 1 || row < 1) {
        return;
    }
    const bool inside = row <= static_cast<int>(m_rows.size()) &&
                        m_rows[static_cast<std::size_t>(row - 1)].RoomType == 0;
    const bool editable = col == kColNo || col == kColKind || col == kColName ||
                          col == kColCount || (col == kColStorey && inside);
    vaSpread->SetOperationMode(editable ? forms::SpreadOperationMode::Normal
                                        : forms::SpreadOperationMode::ExtendedSelect);
}

namespace {

// A typed name or storey with a character the drawing cannot keep (one code page 932 cannot
// hold or would give back as another, a tab, a line break) is refused with the message naming
// it; a value of the wrong size or no number goes back without a word, as the list always did.
bool Held(const FieldText::Reading& reading) {
    if (reading.Failure == FieldText::Refusal::NotHeld) {
        forms::MsgBox(reading.Message);
    }
    return reading.Ok();
}

} // namespace

// Takes the text now in a cell into its row, for typed and pasted values alike. On false the row
// is untouched but the cell still shows the refused text, so the caller must put the old text
// back.
bool frmCmdRoomNoBatchEdit::AcceptCell(int col, int row) {
    if (row < 1 || row > static_cast<int>(m_rows.size())) {
        return false;
    }
    RoomNoRow& entry = m_rows[static_cast<std::size_t>(row - 1)];
    const std::u16string text = vaSpread->GetText(col, row);
    // These are the rules the constructor recorded, found by the grid's object name and the
    // column. Both must be the same there and here.
    const FieldRules& rules = *FieldRules::Of(*this);
    const QString grid = vaSpread->objectName();
    switch (col) {
    case kColNo: {
        const FieldNumber::Reading number = rules.ReadNumber(grid, text, col);
        if (!number.Ok()) {
            return false;
        }
        entry.RoomNo = number.Integer();
        break;
    }
    case kColKind: {
        const int position = vaSpread->ComboIndex(col, row);
        if (position < 0 || position >= static_cast<int>(kKindOfPosition.size())) {
            return false;
        }
        entry.RoomType = kKindOfPosition[static_cast<std::size_t>(position)];
        // The storey follows the kind: position 1 gives kind 2 and "GG". Choosing an inside room
        // empties the storey, so that a fixed code does not remain as if it were typed; an earlier
        // storey is not brought back.
        entry.Storey = entry.RoomType == 0 ? std::u16string() : StoreyOfKind(entry.RoomType, {});
        break;
    }
    case kColName:
        if (!Held(rules.ReadText(grid, text, col))) {
            return false;
        }
        entry.Name = text;
        // A name edit is flagged separately in addition to the general change flag, which the
        // other columns set alone.
        entry.NameChanged = true;
        break;
    case kColStorey:
        if (!Held(rules.ReadText(grid, text, col))) {
            return false;
        }
        entry.Storey = text;
        break;
    case kColCount: {
        const FieldNumber::Reading number = rules.ReadNumber(grid, text, col);
        if (!number.Ok()) {
            return false;
        }
        entry.Count = number.Integer();
        break;
    }
    default:
        return false;
    }
    entry.Changed = true;
    // Redrawing the row shows the stored values and, after a change of kind, brings the storey
    // cell and its lock up to date.
    ShowRows(row);
    return true;
}

// Mode 1 is the start of an edit and keeps the cell's text; mode 0 is its end. AcceptCell runs
// only if something was changed, and a refusal puts the kept text back.
void frmCmdRoomNoBatchEdit::OnGridEditMode(int col, int row, int mode, bool changeMade) {
    if (col < 1 || row < 1) {
        return;
    }
    if (mode == 1) {
        m_savedText = vaSpread->GetText(col, row);
        return;
    }
    if (mode == 0 && changeMade && !AcceptCell(col, row)) {
        vaSpread->SetText(col, row, m_savedText);
    }
}

// Numbers follow the order now on screen, across all drawings: row 1 gets 1, row 2 gets 2. Sorting
// by name first therefore numbers the rooms by name. Each row counts as changed, even one that
// already had its number.
void frmCmdRoomNoBatchEdit::cmdBatchNumber_Click() {
    const int rows = std::min(vaSpread->MaxRows(), static_cast<int>(m_rows.size()));
    for (int r = 1; r <= rows; ++r) {
        RoomNoRow& entry = m_rows[static_cast<std::size_t>(r - 1)];
        entry.RoomNo = static_cast<std::int16_t>(r);
        entry.Changed = true;
        vaSpread->SetText(kColNo, r, runtime::CStr(entry.RoomNo));
    }
}

// The first chosen row keeps its number and the others count up from it. With rows 2, 5 and 6
// selected and 12 in row 2, row 5 gets 13 and row 6 gets 14; rows in between are left alone.
void frmCmdRoomNoBatchEdit::cmdRangeNumber_Click() {
    const int rows = std::min(vaSpread->MaxRows(), static_cast<int>(m_rows.size()));
    std::vector<int> targets;
    int first = 0;
    // Without selected rows the block of selected cells is used, whichever columns it covers. Its
    // end is cut to the rows of the list.
    if (vaSpread->SelectedRowCount() == 0) {
        const forms::SpreadBlock block = vaSpread->SelBlock();
        if (block.m_Row < 1 || block.m_Row2 < 1) {
            return;
        }
        first = block.m_Row;
        for (int r = block.m_Row + 1; r <= std::min(block.m_Row2, rows); ++r) {
            targets.push_back(r);
        }
    } else {
        for (int r = 1; r <= rows; ++r) {
            if (!vaSpread->IsRowSelected(r)) {
                continue;
            }
            // Since rows count from 1, 0 means that no selected row has been met yet.
            if (first == 0) {
                first = r;
            } else {
                targets.push_back(r);
            }
        }
    }
    if (first < 1 || first > rows) {
        return;
    }
    const auto start = runtime::CDbl(vaSpread->GetText(kColNo, first));
    int next = static_cast<int>(runtime::Round(start.Value() + 1.0));
    for (const int r : targets) {
        RoomNoRow& entry = m_rows[static_cast<std::size_t>(r - 1)];
        entry.RoomNo = static_cast<std::int16_t>(next++);
        entry.Changed = true;
        vaSpread->SetText(kColNo, r, runtime::CStr(entry.RoomNo));
    }
}

void frmCmdRoomNoBatchEdit::cmdNameSort_Click() {
    // The selection belongs to grid positions, not rooms. Left in place, it would cover other
    // rooms after the sort, and a range numbering would then hit those.
    vaSpread->ClearSelection();
    SortRows(1, -1);
    ShowRows(-1);
}

void frmCmdRoomNoBatchEdit::cmdNoSort_Click() {
    vaSpread->ClearSelection();
    SortRows(0, -1);
    ShowRows(-1);
}

// Ends the showing with the cancel result and writes no drawing; the edits exist in m_rows alone.
void frmCmdRoomNoBatchEdit::cmdCancel_Click() {
    EndShow(ResultCancel);
    Unload();
}

// The menu opens only over the two columns that can be copied. The click position is relative to
// the grid, while popup needs screen coordinates.
void frmCmdRoomNoBatchEdit::OnGridRightClick(int clickType, int col, int /*row*/, int x, int y) {
    if (clickType != 1 || (col != kColName && col != kColCount)) {
        return;
    }
    mnuEdit->popup(vaSpread->mapToGlobal(QPoint(x, y)));
}

void frmCmdRoomNoBatchEdit::OnGridKeyDown(int& keyCode, int shift) {
    if ((shift & kCtrl) == 0) {
        return;
    }
    // The grid's own clipboard would change cells behind the row list's back.
    if (keyCode == kKeyC) {
        keyCode = 0;
        mnuCopy_Click();
    } else if (keyCode == kKeyV) {
        keyCode = 0;
        mnuPaste_Click();
    }
}

// Remembers where the source cell is, not its value: the value is read at the paste, so an edit
// made in between is what gets pasted. Until that paste a further copy is ignored.
void frmCmdRoomNoBatchEdit::mnuCopy_Click() {
    const int col = vaSpread->ActiveCol();
    const int row = vaSpread->ActiveRow();
    if (m_copyPending || (col != kColName && col != kColCount) || row < 1) {
        return;
    }
    m_copyCol = col;
    m_copyRow = row;
    m_copyPending = true;
    mnuCopy->setEnabled(false);
    mnuPaste->setEnabled(true);
}

void frmCmdRoomNoBatchEdit::mnuPaste_Click() {
    if (!m_copyPending) {
        return;
    }
    // The targets are gathered before any cell is written, so the writes cannot affect which cells
    // are picked. Only cells in the source's column count, and the source itself is left out.
    std::vector<std::pair<int, int>> targets;
    bool anySelected = false;
    for (int r = 1; r <= vaSpread->MaxRows(); ++r) {
        for (int c = 1; c <= vaSpread->MaxCols(); ++c) {
            if (!vaSpread->IsCellSelected(c, r)) {
                continue;
            }
            // Set for a selected cell in any column. A selection lying wholly in other columns
            // thus pastes nothing, rather than falling back to the active cell.
            anySelected = true;
            if (c == m_copyCol && r != m_copyRow) {
                targets.emplace_back(c, r);
            }
        }
    }
    if (!anySelected) {
        const int col = vaSpread->ActiveCol();
        const int row = vaSpread->ActiveRow();
        if (col == m_copyCol && row >= 1 && row != m_copyRow) {
            targets.emplace_back(col, row);
        }
    }
    for (const auto& [col, row] : targets) {
        // The pasted value is an edit like a typed one: it reaches the row list, which is
        // what gets written, and a value the column refuses leaves the cell as it was.
        const std::u16string before = vaSpread->GetText(col, row);
        vaSpread->CopyRange(m_copyCol, m_copyRow, m_copyCol, m_copyRow, col, row);
        if (!AcceptCell(col, row)) {
            vaSpread->SetText(col, row, before);
        }
    }
    // The copy ends here even if no cell was a target or values were refused, so one copy serves
    // one paste.
    EndCopy();
}

// Returns to the state before a copy. The -1 values match no grid column or row, and the two menu
// entries swap back.
void frmCmdRoomNoBatchEdit::EndCopy() {
    m_copyPending = false;
    m_copyCol = -1;
    m_copyRow = -1;
    mnuCopy->setEnabled(true);
    mnuPaste->setEnabled(false);
}
