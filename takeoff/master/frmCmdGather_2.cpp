// The finish change and finish add dialog: its controls, the two grids and the buttons.
#include "master/frmCmdGather_2.h"
#include "master/CatalogPartCombo.h"

#include "core/CatalogFields.h"
#include "core/mdlGatherCommonCatalog.h"
#include "document/DocumentControl.h"
#include "document/mdlCommonRecords.h"

#include "platform/forms/qt/ModalSeam.h"
#include "platform/forms/qt/SpreadGrid.h"
#include "platform/runtime/Runtime.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {

QLabel* AddLabel(QWidget& parent, const char* name, const char16_t* text, int left, int top,
                 int width) {
    auto* label = new QLabel(forms::QText(text), &parent);
    label->setObjectName(QString::fromLatin1(name));
    forms::SetTwipsGeometry(*label, left, top, width, 255);
    return label;
}

// Read-only because the room's data is only shown here; SetGatherData fills the boxes from the
// element.
QLineEdit* AddBox(QWidget& parent, const char* name, int left, int top, int width) {
    auto* box = new QLineEdit(&parent);
    box->setObjectName(QString::fromLatin1(name));
    box->setReadOnly(true);
    forms::SetTwipsGeometry(*box, left, top, width, 270);
    return box;
}

QPushButton* AddButton(QWidget& parent, const char* name, const char16_t* text, int left, int top,
                       int width) {
    auto* button = new QPushButton(forms::QText(text), &parent);
    button->setObjectName(QString::fromLatin1(name));
    // No button takes Enter merely by having the focus; copy mode names its own default button in
    // SetGatherData.
    button->setAutoDefault(false);
    forms::SetTwipsGeometry(*button, left, top, width, 375);
    return button;
}

} // namespace

// Builds the controls for both uses of the dialog at once; SetGatherData later shows the ones that
// fit. The copy buttons sit in a widget of their own over the ordinary row: it starts at 4200 and
// they lie 120 below its top, which gives 4320, the top of the other buttons.
frmCmdGather_2::frmCmdGather_2(QWidget* parent) : forms::Form(parent) {
    setObjectName(QStringLiteral("frmCmdGather_2"));
    setWindowTitle(forms::QText(u"仕上変更"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint);
    forms::SetTwipsSize(*this, 9495, 4815);
    setFixedSize(size());

    fraRoom = new QGroupBox(forms::QText(u"部屋情報"), this);
    fraRoom->setObjectName(QStringLiteral("Frame1"));
    forms::SetTwipsGeometry(*fraRoom, 120, 120, 6615, 615);
    lblStair = AddLabel(*fraRoom, "lblStair", u"階", 240, 255, 300);
    txtStair = AddBox(*fraRoom, "txtStair", 600, 240, 615);
    lblNo = AddLabel(*fraRoom, "lblNo", u"部屋NO", 1440, 255, 700);
    txtRoomNo = AddBox(*fraRoom, "txtRoomNo", 2160, 240, 615);
    txtRoomNo->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    lblName = AddLabel(*fraRoom, "lblName", u"部屋名称", 3000, 255, 840);
    txtRoomName = AddBox(*fraRoom, "txtRoomName", 3840, 240, 2055);

    fraFinish = new QGroupBox(forms::QText(u"変更後の仕上"), this);
    fraFinish->setObjectName(QStringLiteral("Frame2"));
    forms::SetTwipsGeometry(*fraFinish, 120, 960, 9255, 3255);
    lblPortion = AddLabel(*fraFinish, "lblPortion", u"部位", 240, 375, 700);
    cmbPortion = new QComboBox(fraFinish);
    cmbPortion->setObjectName(QStringLiteral("cmbPortion"));
    forms::SetTwipsGeometry(*cmbPortion, 960, 360, 2295, 300);
    AddLabel(*fraFinish, "Label1", u"仕上表", 240, 840, 700);
    vaSpread = new forms::SpreadGrid(fraFinish);
    vaSpread->setObjectName(QStringLiteral("vaSpread"));
    forms::SetTwipsGeometry(*vaSpread, 960, 840, 8055, 2175);

    cmdBack = AddButton(*this, "cmdBack", u"戻る", 4560, 4320, 1335);
    cmdOK = AddButton(*this, "cmdOK", u"OK", 6480, 4320, 1335);
    cmdCancel = AddButton(*this, "cmdCancel", u"ｷｬﾝｾﾙ", 8040, 4320, 1335);
    frmClipBoardCopy = new QWidget(this);
    frmClipBoardCopy->setObjectName(QStringLiteral("frmClipBoardCopy"));
    forms::SetTwipsGeometry(*frmClipBoardCopy, 3000, 4200, 6495, 615);
    cmdClipBoardCopy = AddButton(*frmClipBoardCopy, "cmdClipBoardCopy", u"ｺﾋﾟｰ", 3960, 120, 1095);
    cmdClipBoardCancel =
        AddButton(*frmClipBoardCopy, "cmdClipBoardCancel", u"ｷｬﾝｾﾙ", 5280, 120, 1095);
    for (QPushButton* button : {cmdClipBoardCopy, cmdClipBoardCancel}) {
        button->setToolTip(forms::QText(u"選択したマスタの内容で領域定義を行います。"));
    }
    frmClipBoardCopy->hide();
    SetCancelButton(cmdCancel);

    // currentIndexChanged also fires for changes made by code. While the combo is refilled, the
    // first added item moves the index from -1 to 0 before its code has reached m_parts, so
    // m_filling keeps the handler out until both lists are complete.
    connect(cmbPortion, &QComboBox::currentIndexChanged, this, [this](int index) {
        if (!m_filling) {
            cmbPortion_Click(index);
        }
    });
    connect(cmdBack, &QPushButton::clicked, this, [this] { cmdBack_Click(); });
    connect(cmdOK, &QPushButton::clicked, this, [this] { cmdOK_Click(); });
    connect(cmdCancel, &QPushButton::clicked, this, [this] { cmdCancel_Click(); });
    // Both cancel buttons share one handler, so the caller sees the same pb_nMode whichever was
    // visible.
    connect(cmdClipBoardCancel, &QPushButton::clicked, this, [this] { cmdCancel_Click(); });
    connect(cmdClipBoardCopy, &QPushButton::clicked, this, [this] { cmdClipBoardCopy_Click(); });
    vaSpread->Click = [this](int col, int row) { vaSpread_Click(col, row); };
    vaSpread->ButtonClicked = [this](int col, int row, int down) {
        vaSpread_ButtonClicked(col, row, down);
    };
}

// Has to run before SetGatherData, which sizes the copy records by the number of parts filled in
// here and may replace the change grid with the copy grid.
void frmCmdGather_2::OnLoad() {
    InitChangeGrid();
    vaSpread->ClearSelection();
    m_filling = true;
    FillCatalogPartCombo(*cmbPortion, m_parts);
    m_filling = false;
    pb_sRstCode.clear();
    // Until a button says otherwise the dialog was cancelled; the close box says nothing else.
    pb_nMode = 2;
}

// The close box is turned into a cancel: the unload itself is refused and EndShow ends the modal
// show, so the form and its results remain for the caller. Other unload modes pass unchanged.
void frmCmdGather_2::OnQueryUnload(bool& cancel, int unloadMode) {
    if (unloadMode == forms::vbFormControlMenu) {
        cancel = true;
        pb_nMode = 2;
        EndShow(ResultCancel);
    }
}

// Column 1 holds the list code, 2 to 5 the texts and hidden column 6 the finish code. Headers are
// written to row 0, and the vectors count from 0, so column `col` takes entry col - 1.
void frmCmdGather_2::InitChangeGrid() {
    vaSpread->SetMaxRows(0);
    vaSpread->SetMaxCols(6);
    vaSpread->SetColWidth(0, 0);
    const std::vector<std::u16string> headers = {u"ﾘｽﾄｺｰﾄﾞ", u"場所", u"材料", u"規格", u"単位"};
    const std::vector<double> widths = {8.0, 5.125, 24.25, 23.0, 4.0};
    for (int col = 1; col <= 5; ++col) {
        vaSpread->SetText(col, 0, headers[static_cast<std::size_t>(col - 1)]);
        vaSpread->SetColWidth(col, widths[static_cast<std::size_t>(col - 1)]);
    }
    vaSpread->SetColHidden(6, true);
    vaSpread->SetColLock(1, true);
    for (int col = 1; col <= 6; ++col) {
        vaSpread->SetColLock(col, true);
    }
    // Several rows must be selectable together, because vaSpread_Click marks every row of a
    // finish.
    vaSpread->SetOperationMode(forms::SpreadOperationMode::MultiSelect);
}

// The tick column in front shifts the change grid's layout by one: the list code is in column 2,
// the texts are in 3 to 6 and the hidden finish code is in 7.
void frmCmdGather_2::InitCopyGrid() {
    vaSpread->SetMaxRows(0);
    vaSpread->SetMaxCols(7);
    vaSpread->SetColWidth(0, 0);
    const std::vector<std::u16string> headers = {u"選択", u"ﾘｽﾄｺｰﾄﾞ", u"場所",
                                                 u"材料", u"規格",    u"単位"};
    const std::vector<double> widths = {3.8, 8.0, 5.125, 24.25, 19.0, 4.0};
    for (int col = 1; col <= 6; ++col) {
        vaSpread->SetText(col, 0, headers[static_cast<std::size_t>(col - 1)]);
        vaSpread->SetColWidth(col, widths[static_cast<std::size_t>(col - 1)]);
    }
    vaSpread->SetColHidden(7, true);
    // OnLoad has already run InitChangeGrid, which hid column 6; here that column carries the unit
    // and has to show again.
    vaSpread->SetColHidden(6, false);
    // Only the tick column is open to input; SetCopyList locks it again on rows that get no tick
    // box.
    vaSpread->SetColLock(1, false);
    for (int col = 2; col <= 7; ++col) {
        vaSpread->SetColLock(col, true);
    }
    vaSpread->SetOperationMode(forms::SpreadOperationMode::Normal);
    vaSpread->ClearSelection();
}

// Fills in the room's data and switches the dialog to copying or changing. When the element does
// not exist the three boxes keep their contents, but the switch still takes place.
void frmCmdGather_2::SetGatherData(std::int32_t lngElmNo, bool bClipBoardCopy) {
    DocumentControl* doc = CurrentDocument();
    if (doc != nullptr && doc->ElementExists(lngElmNo)) {
        const UserAreaBytes area = doc->ReadElementArea(lngElmNo);
        txtStair->setText(forms::QText(area.GetStr(4)));
        txtRoomNo->setText(QString::number(area.GetInt(9)));
        txtRoomName->setText(forms::QText(area.GetStr(11)));
    }
    m_copy = bClipBoardCopy;
    if (bClipBoardCopy) {
        setWindowTitle(forms::QText(u"仕上追加"));
        fraFinish->setTitle(forms::QText(u"仕上追加"));
        lblPortion->show();
        cmbPortion->show();
        lblName->setText(forms::QText(u"部屋名称"));
        lblNo->setText(forms::QText(u"部屋NO"));
        lblStair->hide();
        txtStair->hide();
        // The frame's buttons take the place of the others.
        cmdBack->hide();
        cmdOK->hide();
        cmdCancel->hide();
        frmClipBoardCopy->show();
        frmClipBoardCopy->raise();
        cmdClipBoardCopy->setDefault(true);
        // cmdCancel is hidden by now, so the role of cancel button passes to the visible one.
        SetCancelButton(cmdClipBoardCancel);
        InitCopyGrid();
        // One blank record for each part in combo order, so one index serves the combo, m_parts
        // and m_records. Earlier ticks are dropped. The empty sName tells SetCopyList that the
        // part has not been shown yet.
        m_records.assign(static_cast<std::size_t>(cmbPortion->count()), PartMasterRecord{});
        return;
    }
    // Element number 0 is treated as kind 0, a room, without looking anything up.
    const std::int16_t kind = lngElmNo != 0 ? mdlCommon::GetAreaKind(lngElmNo) : 0;
    // Rooms (0) and exteriors (2) both choose a part first and differ in captions and in the floor
    // box, which only a room shows. A kind other than 0, 1 or 2 leaves the controls as they are.
    if (kind == 0 || kind == 2) {
        lblPortion->show();
        cmbPortion->show();
        lblName->setText(forms::QText(kind == 0 ? u"部屋名称" : u"外部名称"));
        lblNo->setText(forms::QText(kind == 0 ? u"部屋NO" : u"NO"));
        lblStair->setVisible(kind == 0);
        txtStair->setVisible(kind == 0);
    } else if (kind == 1) {
        lblPortion->hide();
        cmbPortion->hide();
        lblName->setText(forms::QText(u"雑領域名称"));
        lblNo->setText(forms::QText(u"NO"));
        lblStair->hide();
        txtStair->hide();
        // With no part to choose, cmbPortion_Click would not be triggered by the user, so the list
        // is filled straight away.
        SetChangeList(true);
    }
}

// Meant for the change mode: the code comes from the finish last clicked. Copy mode leaves
// pb_sRstCode empty and hands its choices over through the clip items.
void frmCmdGather_2::GetRstCodes(std::u16string& partCode, std::u16string& finishCode) const {
    SplitListCode(pb_sRstCode, partCode, finishCode);
}

// Tries three ways in order and sets both outputs in each case. "AB1002" becomes "AB1" and "002"
// if the catalogue has that finish. "12345" does not have six characters, so the rows are
// searched, and one with part "12" and finish "345" settles it. If no row fits, the code is cut by
// length alone.
void frmCmdGather_2::SplitListCode(const std::u16string& listCode, std::u16string& partCode,
                                   std::u16string& finishCode) {
    const std::u16string code = runtime::Trim(listCode);
    // The usual split first: three characters of part code, three of finish code.
    if (code.size() == 6 && mdlGatherCommon::ExistsFinishRow(code.substr(0, 3), code.substr(3))) {
        partCode = code.substr(0, 3);
        finishCode = code.substr(3);
        return;
    }
    // Otherwise the catalogue row whose codes joined give the list code keeps its part code,
    // whatever the codes' lengths.
    bool found = false;
    catalogfields::ForEachRow([&](std::u16string_view row) {
        if (catalogfields::FieldText(row, 0) != u"B") {
            return true;
        }
        // The part code is trimmed, as SetChangeList does when it builds a miscellaneous key. A
        // row with a blank part and finish "012" thus matches the list code "012" and gives back
        // an empty part code.
        const std::u16string part = runtime::Trim(catalogfields::FieldText(row, 1));
        const std::u16string finish = catalogfields::FieldText(row, 2);
        if (part + finish == code) {
            partCode = part;
            finishCode = finish;
            found = true;
            // Returning false ends the walk, so if several rows join to the same code the first in
            // file order decides.
            return false;
        }
        return true;
    });
    if (!found) {
        // Six characters are still cut three and three; at other lengths the part stays empty and
        // the last three characters become the finish code, so "12345" gives "" and "345".
        partCode = code.size() == 6 ? code.substr(0, 3) : std::u16string();
        finishCode = runtime::Right(code, 3);
    }
}

// The index is -1 when nothing is chosen, and then the grid stays as it is. Otherwise the part's
// finishes are listed in the form the current mode needs.
void frmCmdGather_2::cmbPortion_Click(int index) {
    if (index < 0 || index >= static_cast<int>(m_parts.size())) {
        return;
    }
    if (m_copy) {
        vaSpread->ClearRange(1, 1, vaSpread->MaxCols(), vaSpread->MaxRows(), true);
        SetCopyList();
        return;
    }
    SetChangeList(false);
    // The code belonged to the part listed before; clearing it makes OK wait for a click in the
    // new list.
    pb_sRstCode.clear();
}

// Walks the catalogue twice with the same filter, first to count the rows and then to fill them.
// Neighbouring rows with the same key form one finish: its first row carries the border and the
// list code and is noted in m_groupStarts. Keys X, X, Y in rows 1 to 3 give the starts 1 and 3.
void frmCmdGather_2::SetChangeList(bool miscellaneous) {
    m_groupStarts.clear();
    InitChangeGrid();
    vaSpread->ClearSelection();
    // Has to follow InitChangeGrid, which sets the mode to MultiSelect each time.
    vaSpread->SetOperationMode(miscellaneous ? forms::SpreadOperationMode::SingleSelect
                                             : forms::SpreadOperationMode::MultiSelect);
    const int index = cmbPortion->currentIndex();
    const std::u16string part =
        !miscellaneous && index >= 0 ? m_parts[static_cast<std::size_t>(index)] : std::u16string();
    auto takes = [&](std::u16string_view line) {
        if (line.front() != u'B') {
            return false;
        }
        // A miscellaneous finish is a "B" row whose part code is blank once trimmed; for a chosen
        // part the code must match exactly, blanks included.
        return miscellaneous ? runtime::Trim(catalogfields::FieldText(line, 1)).empty() : catalogfields::FieldText(line, 1) == part;
    };
    int rows = 0;
    catalogfields::ForEachRow([&](std::u16string_view line) {
        rows += takes(line) ? 1 : 0;
        return true;
    });
    vaSpread->SetReDraw(false);
    vaSpread->SetMaxRows(rows);
    std::u16string previous;
    int row = 0;
    catalogfields::ForEachRow([&](std::u16string_view line) {
        if (!takes(line)) {
            return true;
        }
        ++row;
        // A miscellaneous finish has no part code: its list code is the finish code alone.
        const std::u16string key = miscellaneous
                                       ? runtime::Trim(catalogfields::FieldText(line, 1)) + catalogfields::FieldText(line, 2)
                                       : catalogfields::FieldText(line, 1) + catalogfields::FieldText(line, 2);
        // Only the row just before is compared, so a finish whose rows are separated in the
        // catalogue appears as two groups.
        if (key != previous) {
            m_groupStarts.push_back(row);
            vaSpread->SetBorder(1, row, 6, row, forms::SpreadBorderTop, true);
            vaSpread->SetText(1, row, key);
        }
        // Here the texts lie one column left of their field: column 2 takes field 3 and column 5
        // takes field 6.
        for (int col = 2; col <= 5; ++col) {
            vaSpread->SetText(col, row, catalogfields::FieldText(line, static_cast<std::size_t>(col + 1)));
        }
        vaSpread->SetText(6, row, catalogfields::FieldText(line, 2));
        previous = key;
        return true;
    });
    vaSpread->SetReDraw(true);
}

// Lists the chosen part with a tick box on the first row of each finish. The first showing also
// builds the part's record; later ones only read the ticks back from it, so choices survive a
// change of part. Group number, position in m_groupStarts and index in record.Item are the same
// number, and vaSpread_ButtonClicked depends on that.
void frmCmdGather_2::SetCopyList() {
    const int index = cmbPortion->currentIndex();
    if (index < 0 || static_cast<std::size_t>(index) >= m_records.size()) {
        return;
    }
    const std::u16string part = m_parts[static_cast<std::size_t>(index)];
    PartMasterRecord& record = m_records[static_cast<std::size_t>(index)];
    // Has to be read before sName is set near the end; otherwise the record would never be filled.
    const bool firstShowing = record.sName.empty();
    int rows = 0;
    catalogfields::ForEachRow([&](std::u16string_view line) {
        rows += line.front() == u'B' && catalogfields::FieldText(line, 1) == part ? 1 : 0;
        return true;
    });
    m_groupStarts.clear();
    vaSpread->SetReDraw(false);
    // Going through 0 drops the former part's rows before the new ones are made.
    vaSpread->SetMaxRows(0);
    vaSpread->SetMaxRows(rows);
    std::u16string previous;
    int row = 0;
    // Raised before use, so the first finish becomes group 0 and matches Item[0].
    int group = -1;
    bool overflow = false;
    catalogfields::ForEachRow([&](std::u16string_view line) {
        if (line.front() != u'B' || catalogfields::FieldText(line, 1) != part) {
            return true;
        }
        ++row;
        const std::u16string key = catalogfields::FieldText(line, 1) + catalogfields::FieldText(line, 2);
        if (key != previous) {
            ++group;
            // Groups beyond the record's slots are noted too, because vaSpread_Click needs every
            // start to find where the group before it ends.
            m_groupStarts.push_back(row);
            vaSpread->SetBorder(1, row, 7, row, forms::SpreadBorderTop, true);
            vaSpread->SetText(2, row, key);
            // A part's record holds 1001 groups; a group beyond them gets no tick box.
            if (group < PartMasterRecord::PartItemSlots) {
                vaSpread->SetCellType(
                    1, row, forms::SpreadCellType::CheckBox().Aligned(forms::SpreadAlign::Center));
                if (firstShowing) {
                    MasterItem item;
                    item.sPartsCode = catalogfields::FieldText(line, 1);
                    item.sFinishCode = catalogfields::FieldText(line, 2);
                    bool volume = false;
                    std::u16string unit;
                    // The measure mode comes first because the item's defaults depend on it; the
                    // volume flag and unit it also returns are not used here.
                    const std::int16_t kind = mdlGatherCommon::GetFinishMeasureMode(
                        item.sPartsCode, item.sFinishCode, volume, unit);
                    mdlGatherCommon::GetNewItemDefaults(
                        kind, item.sPartsCode, item.nColor, item.nLineType, item.nLineWidth,
                        item.sHatchName, item.sHatchCoar, item.dHatchAngle, item.nMarkType);
                    if (item.sHatchName.empty()) {
                        item.sHatchName = u"なし";
                    }
                    item.nLayerSet = 1;
                    // nCount equals `group` at this point, since both rise by one for each new
                    // finish during the first showing.
                    record.Item[static_cast<std::size_t>(record.nCount)] = std::move(item);
                    ++record.nCount;
                }
                // Restores the stored choice: a part ticked earlier comes back with "1" in the
                // same rows.
                vaSpread->SetText(
                    1, row, record.Item[static_cast<std::size_t>(group)].bSelect ? u"1" : u"0");
            } else {
                vaSpread->SetCellType(1, row, forms::SpreadCellType::Edit());
                vaSpread->SetLock(1, row, true);
                overflow = true;
            }
        } else {
            // Further rows of the same finish get a locked plain cell, so each finish has just one
            // tick.
            vaSpread->SetCellType(1, row, forms::SpreadCellType::Edit());
            vaSpread->SetLock(1, row, true);
        }
        for (int col = 3; col <= 6; ++col) {
            vaSpread->SetText(col, row, catalogfields::FieldText(line, static_cast<std::size_t>(col)));
        }
        vaSpread->SetText(7, row, catalogfields::FieldText(line, 2));
        previous = key;
        return true;
    });
    // Marks the record as filled, and is also the name under which cmdClipBoardCopy_Click replaces
    // the part's clip items.
    record.sName = cmbPortion->itemText(index).toStdU16String();
    vaSpread->SetReDraw(true);
    pb_sRstCode.clear();
    // Shown after redrawing is on again, and only at the part's first showing, so returning to the
    // part does not repeat the message.
    if (overflow && firstShowing) {
        forms::MsgBox(u"一つの部位から選択できる仕上げは1001件までです。\n"
                      u"それを超える仕上げは選択できません。",
                      forms::vbOKOnly, u"エラー");
    }
}

// Selects all rows of the finish that was clicked. A group runs from its start to the row before
// the next start, the last one to the end of the grid: with starts 1 and 3 and five rows, a click
// on row 4 selects rows 3 to 5.
void frmCmdGather_2::vaSpread_Click(int col, int row) {
    (void)col;
    if (row <= 0) {
        vaSpread->ClearSelection();
        return;
    }
    for (std::size_t k = 0; k < m_groupStarts.size(); ++k) {
        const int first = m_groupStarts[k];
        const int last =
            k + 1 < m_groupStarts.size() ? m_groupStarts[k + 1] - 1 : vaSpread->MaxRows();
        if (row < first || row > last) {
            continue;
        }
        vaSpread->ClearSelection();
        for (int r = first; r <= last; ++r) {
            vaSpread->SetRowSelected(r, true);
        }
        if (!m_copy) {
            // Only the first row of a group carries the list code, so it is read there whichever
            // row was clicked.
            pb_sRstCode = vaSpread->GetText(1, first);
        }
        return;
    }
}

// Stores a tick in the part's record as soon as it changes, since the grid is rebuilt when another
// part is chosen. The row is looked up among the group starts: with starts 1 and 3, a tick in row
// 3 belongs to Item[1].
void frmCmdGather_2::vaSpread_ButtonClicked(int col, int row, int buttonDown) {
    (void)buttonDown;
    const int index = cmbPortion->currentIndex();
    if (!m_copy || col != 1 || row <= 0 || index < 0 ||
        static_cast<std::size_t>(index) >= m_records.size()) {
        return;
    }
    for (std::size_t g = 0; g < m_groupStarts.size(); ++g) {
        // The slot test keeps the index inside Item, because m_groupStarts may hold more groups
        // than the record does.
        if (m_groupStarts[g] == row &&
            g < static_cast<std::size_t>(PartMasterRecord::PartItemSlots)) {
            m_records[static_cast<std::size_t>(index)].Item[g].bSelect =
                vaSpread->GetValue(1, row) == u"1";
            return;
        }
    }
}

// Ends with the same result as cancel, so the caller has to look at pb_nMode: 0 is back, 1
// accepted, 2 cancelled.
void frmCmdGather_2::cmdBack_Click() {
    pb_nMode = 0;
    EndShow(ResultCancel);
}

void frmCmdGather_2::cmdOK_Click() {
    // The code is filled only by a click on a finish, so choosing a part alone is not enough.
    if (pb_sRstCode.empty()) {
        forms::MsgBox(u"仕上が選択されていません", forms::vbOKOnly);
        return;
    }
    pb_nMode = 1;
    EndShow(ResultOK);
}

void frmCmdGather_2::cmdCancel_Click() {
    pb_nMode = 2;
    EndShow(ResultCancel);
}

// Checks every part first and writes afterwards, so when nothing is ticked the clip items stay
// untouched and the dialog stays open. The ticks count for all parts, not just the one now listed.
void frmCmdGather_2::cmdClipBoardCopy_Click() {
    auto anyChosen = [](const PartMasterRecord& record) {
        // Only the first nCount items have been filled in; a part that was never shown has none
        // and is passed over.
        for (std::int16_t k = 0; k < record.nCount; ++k) {
            if (record.Item[static_cast<std::size_t>(k)].bSelect) {
                return true;
            }
        }
        return false;
    };
    bool any = false;
    for (const PartMasterRecord& record : m_records) {
        any = any || anyChosen(record);
    }
    if (!any) {
        forms::MsgBox(u"項目を選択して下さい。", forms::vbOKOnly, u"エラー");
        return;
    }
    for (const PartMasterRecord& record : m_records) {
        if (anyChosen(record)) {
            // Removing under the part's name first lets the new record replace that part's items
            // instead of adding to them. Parts without a tick do not get here, so their earlier
            // clip items remain.
            mdlMasterIO::RemoveClipItems(record.sName);
            mdlMasterIO::AddClipItems2(record);
        }
    }
    pb_nMode = 1;
    EndShow(ResultOK);
}
