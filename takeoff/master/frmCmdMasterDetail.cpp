// The master item dialog: its controls, the grid of items and its buttons.
#include "master/frmCmdMasterDetail.h"

#include "master/MasterList.h"
#include "master/frmCmdMasterGatherList.h"
#include "master/frmFormulaEdit.h"
#include "master/mdlGatherCommonDisplayAttr.h"
#include "master/mdlMasterIOClip.h"

#include "core/CatalogFields.h"
#include "core/mdlGatherCommonCatalog.h"
#include "document/DocumentControl.h"
#include "document/RecordLayout.h"
#include "document/RecordFieldRules.h"
#include "framework/FieldRules.h"
#include "framework/FieldText.h"

#include "platform/forms/qt/ModalSeam.h"
#include "platform/forms/qt/Screen.h"
#include "platform/forms/qt/SpreadGrid.h"
#include "platform/runtime/Runtime.h"

#include <QFont>
#include <QLabel>
#include <QPushButton>

#include <cmath>
#include <limits>

namespace {

// Edits the items of one master on a private copy of its record, so the shared master list changes
// only when OK stores the copy back. SetEditIndex takes the copy and FillGrid lays it out as grid
// rows, with m_rowMap linking each row to its item. What the user types stays in the cells until
// ReadGridBack moves it into the copy, so the handlers that change items or refill the grid call
// it first. In clipboard mode the record goes to the master clipboard instead and the list is left
// alone.
constexpr int Columns = 12;
constexpr int LayerSets = 30;

// Trimmed so that blanks around a catalogue field cannot spoil the comparison with an item's
// codes.
std::u16string TrimmedField(std::u16string_view row, std::size_t n) {
    return runtime::Trim(catalogfields::FieldText(row, n));
}

QPushButton* AddButton(QWidget& parent, const QString& name, const char16_t* text, int left,
                       int top, int width) {
    auto* button = new QPushButton(forms::QText(text), &parent);
    button->setObjectName(name);
    // Qt would otherwise let Enter press whichever of a dialog's buttons has the focus.
    button->setAutoDefault(false);
    forms::SetTwipsGeometry(*button, left, top, width, 375);
    return button;
}

// Zero means "none" for the height and the factor, so it is shown as an empty cell; NumberOfCell
// turns the empty cell back into 0.
std::u16string NumberCellText(double value) {
    return value == 0.0 ? std::u16string() : runtime::CStr(value);
}

// Text that is empty, not numeric or not convertible counts as 0 without a message. FieldsHeld
// therefore has to check the cells before OK or a copy relies on these values.
double NumberOfCell(const forms::SpreadGrid& grid, int col, int row) {
    const std::u16string value = grid.GetValue(col, row);
    if (!runtime::IsNumeric(value)) {
        return 0.0;
    }
    return runtime::CDbl(value).ValueOr(0.0);
}

} // namespace

frmCmdMasterDetail::frmCmdMasterDetail(QWidget* parent) : forms::Form(parent) {
    setObjectName(QStringLiteral("frmCmdMasterDetail"));
    setWindowTitle(forms::QText(u"拾い一覧マスタ選択"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint);
    forms::SetTwipsSize(*this, 13680, 6900);
    setFixedSize(size());

    lblMasterName = new QLabel(this);
    lblMasterName->setObjectName(QStringLiteral("lblMasterName"));
    lblMasterName->setFont(QFont(QStringLiteral("IPAPGothic"), 12));
    forms::SetTwipsGeometry(*lblMasterName, 225, 135, 8430, 330);

    vaMasterList = new forms::SpreadGrid(this);
    vaMasterList->setObjectName(QStringLiteral("vaMasterList"));
    vaMasterList->setFont(QFont(QStringLiteral("IPAPGothic")));
    forms::SetTwipsGeometry(*vaMasterList, 180, 495, 13380, 5820);

    // The index carries the meaning: cmdSelect_Click ticks the items for 1 and clears them for 0.
    cmdSelect[1] = AddButton(*this, forms::IndexedName(QStringLiteral("cmdSelect"), 1), u"全選択",
                             5160, 6435, 1200);
    cmdSelect[0] = AddButton(*this, forms::IndexedName(QStringLiteral("cmdSelect"), 0), u"全解除",
                             6480, 6435, 1200);
    cmdAdd = AddButton(*this, QStringLiteral("cmdAdd"), u"仕上げ追加", 7920, 6435, 1335);
    cmdDel = AddButton(*this, QStringLiteral("cmdDel"), u"仕上げ削除", 9315, 6435, 1335);
    cmdOK = AddButton(*this, QStringLiteral("cmdOK"), u"OK", 10845, 6435, 1335);
    cmdCancel = AddButton(*this, QStringLiteral("cmdCancel"), u"ｷｬﾝｾﾙ", 12255, 6435, 1335);

    // When shown, this frame lies over the add, delete, OK and cancel buttons, which start at
    // 7920. The two select buttons end at 7680 and stay reachable in clipboard mode.
    frmClipBoardCopy = new QWidget(this);
    frmClipBoardCopy->setObjectName(QStringLiteral("frmClipBoardCopy"));
    frmClipBoardCopy->setAutoFillBackground(true);
    forms::SetTwipsGeometry(*frmClipBoardCopy, 7800, 6360, 5775, 495);
    cmdClipBoardCopy =
        AddButton(*frmClipBoardCopy, QStringLiteral("cmdClipBoardCopy"), u"ｺﾋﾟｰ", 3480, 80, 1095);
    cmdClipBoardCancel = AddButton(*frmClipBoardCopy, QStringLiteral("cmdClipBoardCancel"),
                                   u"ｷｬﾝｾﾙ", 4680, 80, 1095);
    for (QPushButton* button : {cmdClipBoardCopy, cmdClipBoardCancel}) {
        button->setToolTip(forms::QText(u"選択したマスタの内容で領域定義を行います。"));
    }
    frmClipBoardCopy->hide();

    for (int i = 0; i < 2; ++i) {
        // The index is captured by value, because the loop variable is gone by the time a click
        // arrives.
        connect(cmdSelect[static_cast<std::size_t>(i)], &QPushButton::clicked, this,
                [this, i] { cmdSelect_Click(i); });
    }
    connect(cmdAdd, &QPushButton::clicked, this, [this] { cmdAdd_Click(); });
    connect(cmdDel, &QPushButton::clicked, this, [this] { cmdDel_Click(); });
    connect(cmdOK, &QPushButton::clicked, this, [this] { cmdOK_Click(); });
    connect(cmdCancel, &QPushButton::clicked, this, [this] { cmdCancel_Click(); });
    connect(cmdClipBoardCopy, &QPushButton::clicked, this, [this] { cmdClipBoardCopy_Click(); });
    connect(cmdClipBoardCancel, &QPushButton::clicked, this, [this] { cmdCancel_Click(); });
    SetCancelButton(cmdCancel);
    // The memo goes into the memo field of every row measured with the item, whole or not at
    // all; the height and the factor multiply the row's quantity (0 is none), so a negative one
    // would write a minus sign the formula cannot read, and one that shows as 0.00 a silent 0.
    m_rules = new FieldRules(this);
    // The last argument is the grid column. FieldsHeld asks for the rules by the same grid name
    // and column, so both places must change together.
    m_rules->Record(QStringLiteral("vaMasterList"), RecordFieldRules::ItemMemo(), 10);
    m_rules->Record(QStringLiteral("vaMasterList"), RecordFieldRules::ItemHeight(), 11);
    m_rules->Record(QStringLiteral("vaMasterList"), RecordFieldRules::ItemFactor(), 12);
    vaMasterList->Click = [this](int col, int row) { vaMasterList_Click(col, row); };
    vaMasterList->DblClick = [this](int col, int row) { vaMasterList_DblClick(col, row); };
    // Moving into an item row counts as choosing it, just as a click does; row 0 is the header and
    // does not. cmdDel_Click refuses to work until a row has been chosen.
    vaMasterList->LeaveCell = [this](int, int, int, int newRow, bool&) {
        if (newRow >= 1) {
            m_rowChosen = true;
        }
    };
}

// Must run before SetEditIndex: it empties the grid, and rows filled earlier would vanish while
// m_rowMap still described them.
void frmCmdMasterDetail::OnLoad() {
    g_bOk = false;
    vaMasterList->SetMaxCols(Columns);
    vaMasterList->SetMaxRows(0);
    vaMasterList->SetRowHeightTwips(0, 600);
    struct Column {
        const char16_t* header;
        int width;
    };
    // The widths add up to 12680 twips of the grid's 13380. The order is fixed, since the other
    // methods address the columns by literal numbers, such as 3 for the hatching button and 10 to
    // 12 for memo, height and factor.
    const std::array<Column, Columns> columns = {{{u"選択", 600},
                                                  {u"表\r示", 800},
                                                  {u"ﾊｯﾁﾝｸﾞ", 800},
                                                  {u"部位", 700},
                                                  {u"仕\r上", 700},
                                                  {u"場所", 1200},
                                                  {u"材料", 1500},
                                                  {u"規格", 1500},
                                                  {u"単\r位", 650},
                                                  {u"メモ", 2230},
                                                  {u"高さ(m)", 1000},
                                                  {u"係数", 1000}}};
    for (int col = 1; col <= Columns; ++col) {
        const Column& column = columns[static_cast<std::size_t>(col - 1)];
        vaMasterList->SetText(col, 0, column.header);
        vaMasterList->SetColWidthTwips(col, column.width);
    }
    vaMasterList->SetOperationMode(forms::SpreadOperationMode::Normal);
}

// An index outside the list is ignored and leaves the dialog with whatever record it had.
void frmCmdMasterDetail::SetEditIndex(std::int16_t nIndex) {
    const std::vector<MasterRecord>& list = g_MasterList();
    if (nIndex < 0 || static_cast<std::size_t>(nIndex) >= list.size()) {
        return;
    }
    m_index = nIndex;
    // A copy by value: leaving by cancel needs no undo, and the list sees no half-finished edit.
    m_record = list[static_cast<std::size_t>(nIndex)];
    FillGrid();
}

// Locks every column but the tick boxes in column 1, so that items can be chosen but not altered.
// FillGrid repeats the lock when it runs in this mode, as it builds the rows anew.
void frmCmdMasterDetail::SetClipBoardMode() {
    frmClipBoardCopy->show();
    frmClipBoardCopy->raise();
    cmdClipBoardCopy->setDefault(true);
    // The usual cancel button is now covered by the frame, so its role passes to the one on the
    // frame.
    SetCancelButton(cmdClipBoardCancel);
    for (int col = 2; col <= Columns; ++col) {
        vaMasterList->SetColLock(col, true);
    }
}

bool frmCmdMasterDetail::IsClipBoardMode() const {
    // The frame's hidden flag is the mode itself. isVisible would not do: it stays false until the
    // dialog is on screen, and the mode is set before ShowModal.
    return !frmClipBoardCopy->isHidden();
}

// The sort key of an item: its joined codes read as a number, so part "101" with finish "005"
// gives 101005. The key only orders the grid, and items are never looked up by it, so equal keys
// do no harm.
std::int32_t frmCmdMasterDetail::ItemKey(const MasterItem& item) {
    const std::u16string joined = item.sPartsCode + item.sFinishCode;
    const double value = runtime::Val(joined).ValueOr(0.0);
    const double rounded = std::nearbyint(value);
    // The negated comparison also catches NaN. Values beyond the 32-bit range get key 0, because
    // converting them would be undefined.
    if (!(std::fabs(rounded) <= static_cast<double>(std::numeric_limits<std::int32_t>::max()))) {
        return 0;
    }
    return static_cast<std::int32_t>(rounded);
}

// Sorts positions, not values: nArray stays as it is and nIndex receives the order to read it in.
// Flag -1 sorts ascending, 0 descending, and any other flag keeps the given order. Keys {30, 10,
// 20} with -1 give {1, 2, 0}. Equal keys may change places: {2, 2, 1} gives {2, 1, 0}.
bool frmCmdMasterDetail::SortLngArray(std::int16_t bSortFlg,
                                      const std::vector<std::int32_t>& nArray, std::int16_t nAryCnt,
                                      std::vector<std::int16_t>& nIndex) {
    // A negative count becomes 0 and one larger than the array is cut to its size, so key() does
    // not read past the end.
    const std::int16_t count = std::min<std::int16_t>(std::max<std::int16_t>(nAryCnt, 0),
                                                      static_cast<std::int16_t>(nArray.size()));
    nIndex.resize(static_cast<std::size_t>(count));
    for (std::int16_t i = 0; i < count; ++i) {
        nIndex[static_cast<std::size_t>(i)] = i;
    }
    if (bSortFlg != -1 && bSortFlg != 0) {
        return true;
    }
    // Reads through nIndex, so each comparison sees the order reached so far.
    auto key = [&](std::int16_t at) {
        return nArray[static_cast<std::size_t>(nIndex[static_cast<std::size_t>(at)])];
    };
    for (std::int16_t j = 0; j + 1 < count; ++j) {
        for (std::int16_t k = static_cast<std::int16_t>(j + 1); k < count; ++k) {
            const bool exchange = bSortFlg == -1 ? key(k) < key(j) : key(k) > key(j);
            if (exchange) {
                std::swap(nIndex[static_cast<std::size_t>(j)], nIndex[static_cast<std::size_t>(k)]);
            }
        }
    }
    return true;
}

// Rebuilds the whole grid from m_record; cell edits not yet read back are lost. An item takes one
// grid row per matching catalogue row, and only its first row carries the editable cells.
void frmCmdMasterDetail::FillGrid() {
    lblMasterName->setText(forms::QText(m_record.sName));
    vaMasterList->SetReDraw(false);
    vaMasterList->SetMaxRows(0);
    // The map's index is the grid row less one, so it has to be emptied together with the rows.
    m_rowMap.clear();
    // After a refill the active row may show another item, so the user has to choose again before
    // a delete works.
    m_rowChosen = false;

    // The items in the order of their joined codes; the record keeps that order.
    const std::int16_t count = m_record.nCount;
    std::vector<std::int32_t> keys;
    for (std::int16_t k = 0; k < count; ++k) {
        keys.push_back(ItemKey(m_record.Item[static_cast<std::size_t>(k)]));
    }
    std::vector<std::int16_t> order;
    SortLngArray(-1, keys, count, order);
    // Collected in a separate list first, because rearranging within Item would overwrite items
    // not yet moved.
    std::vector<MasterItem> sorted;
    for (const std::int16_t at : order) {
        sorted.push_back(m_record.Item[static_cast<std::size_t>(at)]);
    }
    for (std::size_t k = 0; k < sorted.size(); ++k) {
        m_record.Item[k] = std::move(sorted[k]);
    }

    std::vector<std::u16string> layerSets;
    for (int i = 1; i <= LayerSets; ++i) {
        layerSets.push_back(runtime::CStr(i));
    }
    DocumentControl* doc = CurrentDocument();
    int row = 0;
    for (std::int16_t k = 0; k < count; ++k) {
        const MasterItem& item = m_record.Item[static_cast<std::size_t>(k)];
        // An item that fails this test gets no grid row but stays in the record, so OK stores it
        // unchanged. From here on the row number can therefore differ from k + 1.
        if (!mdlGatherCommon::ExistsFinishRow(item.sPartsCode, item.sFinishCode)) {
            continue;
        }
        std::u16string partName;
        // Takes the part's name from the first matching 'A' row and stops there; without a match
        // the name stays empty.
        catalogfields::ForEachRow([&](std::u16string_view line) {
            if (line.front() == u'A' && TrimmedField(line, 1) == item.sPartsCode) {
                partName = catalogfields::FieldText(line, 2);
                return false;
            }
            return true;
        });
        bool first = true;
        // Goes through all 'B' rows without stopping early, since several can carry the same two
        // codes and each of them becomes a grid row.
        catalogfields::ForEachRow([&](std::u16string_view line) {
            if (line.front() != u'B' || TrimmedField(line, 1) != item.sPartsCode ||
                TrimmedField(line, 2) != item.sFinishCode) {
                return true;
            }
            ++row;
            vaMasterList->SetMaxRows(row);
            // A positive entry marks an item's first row, a negative one a continuation row. Item
            // 0 with two catalogue rows followed by item 1 with one gives {1, -1, 2}. The 1 is
            // added because 0 could not carry a sign.
            m_rowMap.push_back(static_cast<std::int16_t>(first ? k + 1 : -(k + 1)));
            if (first) {
                vaMasterList->SetBorder(1, row, Columns, row, forms::SpreadBorderTop, true);
                vaMasterList->SetCellType(
                    1, row, forms::SpreadCellType::CheckBox().Aligned(forms::SpreadAlign::Center));
                vaMasterList->SetText(1, row, item.bSelect ? u"1" : u"0");
                vaMasterList->SetCellType(
                    2, row,
                    forms::SpreadCellType::ComboBox(layerSets).Aligned(forms::SpreadAlign::Center));
                // Layer sets count from 1 and combo entries from 0, so set 5 selects entry 4. A
                // number outside 1 to 30 selects nothing, and ReadGridBack then keeps the stored
                // one.
                if (item.nLayerSet >= 1 && item.nLayerSet <= LayerSets) {
                    vaMasterList->SetComboIndex(2, row, item.nLayerSet - 1);
                }
                vaMasterList->SetCellType(3, row, forms::SpreadCellType::Button());
                // The item holds a palette index, which only the open document can turn into a
                // colour; without a document the button is left uncoloured.
                if (doc != nullptr) {
                    vaMasterList->SetButtonColor(3, row, doc->ColorPallet(item.nColor));
                }
                vaMasterList->SetLock(3, row, true);
                vaMasterList->SetText(4, row, partName);
                vaMasterList->SetCellType(10, row, forms::SpreadCellType::Edit(20));
                vaMasterList->SetText(10, row, item.sMemo);
                for (const int col : {11, 12}) {
                    vaMasterList->SetCellType(col, row, forms::SpreadCellType::Number(2));
                    vaMasterList->SetText(col, row,
                                          NumberCellText(col == 11 ? item.dHeight : item.dFactor));
                }
            } else {
                // Continuation rows show catalogue text only, so the cells that belong to the item
                // as a whole are locked here.
                vaMasterList->SetLock(1, row, 3, row, true);
                vaMasterList->SetLock(10, row, 12, row, true);
            }
            vaMasterList->SetText(5, row, item.sFinishCode);
            // Columns 6 to 9 show catalogue fields 3 to 6, hence the offset of 3.
            for (int col = 6; col <= 9; ++col) {
                vaMasterList->SetText(col, row,
                                      TrimmedField(line, static_cast<std::size_t>(col - 3)));
            }
            vaMasterList->SetLock(4, row, 9, row, true);
            first = false;
            return true;
        });
    }
    if (IsClipBoardMode()) {
        for (int col = 2; col <= Columns; ++col) {
            vaMasterList->SetColLock(col, true);
        }
    }
    vaMasterList->SetReDraw(true);
}

// Moves the editable cells into m_record and changes neither the order nor the number of items, so
// m_rowMap stays valid. Colour, line and hatch settings have no value cell here and are left as
// they are.
void frmCmdMasterDetail::ReadGridBack() {
    for (std::size_t r = 0; r < m_rowMap.size(); ++r) {
        if (m_rowMap[r] <= 0) {
            continue;
        }
        const int row = static_cast<int>(r) + 1;
        MasterItem& item = m_record.Item[static_cast<std::size_t>(m_rowMap[r] - 1)];
        item.bSelect = vaMasterList->IsChecked(1, row);
        const int layer = vaMasterList->ComboIndex(2, row);
        // A combo without a choice must not overwrite the item's stored layer set.
        if (layer >= 0) {
            item.nLayerSet = static_cast<std::int16_t>(layer + 1);
        }
        item.sMemo = vaMasterList->GetText(10, row);
        item.dHeight = NumberOfCell(*vaMasterList, 11, row);
        item.dFactor = NumberOfCell(*vaMasterList, 12, row);
    }
}

// Gives the item's position in m_record for any of its rows, continuation rows included: with the
// map {1, -1, 2}, row 2 belongs to item 0. The header and rows past the end give -1.
int frmCmdMasterDetail::ItemOfRow(int row) const {
    if (row < 1 || static_cast<std::size_t>(row) > m_rowMap.size()) {
        return -1;
    }
    const std::int16_t entry = m_rowMap[static_cast<std::size_t>(row - 1)];
    return std::abs(entry) - 1;
}

void frmCmdMasterDetail::cmdSelect_Click(int index) {
    for (std::size_t r = 0; r < m_rowMap.size(); ++r) {
        // Only first rows have a tick box. The cells alone change here; the record follows at the
        // next ReadGridBack.
        if (m_rowMap[r] > 0) {
            vaMasterList->SetText(1, static_cast<int>(r) + 1, index == 1 ? u"1" : u"0");
        }
    }
}

void frmCmdMasterDetail::cmdAdd_Click() {
    // FillGrid rebuilds the cells from the record below, so edits still in the cells have to be
    // saved first.
    ReadGridBack();
    frmCmdMasterGatherList picker;
    picker.Load();
    picker.ShowModal();
    std::int16_t count = 0;
    std::vector<std::u16string> codes;
    if (picker.IsOK() && picker.GetCheckedRstCode(count, codes)) {
        std::size_t refused = 0;
        // A catalogue row whose codes their fields' rules refuse: the master could not be saved
        // with it (the member master file would refuse it), so it is not added.
        std::size_t refusedCodes = 0;
        std::u16string codeRefusal;
        for (const std::u16string& code : codes) {
            // The loop goes on when the record is full, in order to count what is left out: with
            // one slot free and three acceptable codes, one is added and two are reported.
            if (m_record.nCount >= MasterRecord::MasterItemSlots) {
                ++refused;
                continue;
            }
            MasterItem item;
            item.bSelect = false;
            // A list code joins both codes, so "101005" splits into part "101" and finish "005".
            item.sPartsCode = runtime::Left(code, 3);
            item.sFinishCode = runtime::Right(code, 3);
            // The two refusals are joined, so the text is empty only when both codes pass. With
            // several refused codes the message shows the last reason and the count of all.
            const std::u16string refusal =
                RecordFieldRules::ItemPartsCode().Refusal(item.sPartsCode) +
                RecordFieldRules::ItemFinishCode().Refusal(item.sFinishCode);
            if (!refusal.empty()) {
                ++refusedCodes;
                codeRefusal = refusal;
                continue;
            }
            bool volume = false;
            std::u16string unit;
            // Only the measure kind is used, to choose the display defaults; volume and unit are
            // there because the call requires them.
            const std::int16_t kind = mdlGatherCommon::GetFinishMeasureMode(
                item.sPartsCode, item.sFinishCode, volume, unit);
            mdlGatherCommon::GetNewItemDefaults(kind, item.sPartsCode, item.nColor, item.nLineType,
                                                item.nLineWidth, item.sHatchName, item.sHatchCoar,
                                                item.dHatchAngle, item.nMarkType);
            // The master file reads an empty pattern name as "なし": say so now, so that the
            // master reads back as it was saved.
            if (item.sHatchName.empty()) {
                item.sHatchName = u"なし";
            }
            item.nLayerSet = 1;
            // nCount is also the index of the first free slot. New items go to the end, and
            // FillGrid then sorts them in by code.
            m_record.Item[static_cast<std::size_t>(m_record.nCount)] = std::move(item);
            ++m_record.nCount;
        }
        // Refilled before the messages, so that the grid already shows what was added while they
        // are open.
        FillGrid();
        if (refusedCodes > 0) {
            forms::MsgBox(codeRefusal + u"\n" + runtime::CStr(static_cast<int>(refusedCodes)) +
                              u"件の仕上げは追加しませんでした。",
                          forms::vbOKOnly, u"エラー");
        }
        if (refused > 0) {
            forms::MsgBox(u"一つのマスターに登録できる仕上げは356件までです。\n" +
                              runtime::CStr(static_cast<int>(refused)) +
                              u"件の仕上げは追加しませんでした。",
                          forms::vbOKOnly, u"エラー");
        }
    }
    picker.Unload();
}

void frmCmdMasterDetail::cmdDel_Click() {
    // The grid can have an active row that the user never picked, so the chosen flag is asked for
    // as well.
    if (vaMasterList->MaxRows() == 0 || !m_rowChosen) {
        return;
    }
    ReadGridBack();
    // A continuation row stands for its item too, so deleting from one removes the item with all
    // its rows.
    const int k = ItemOfRow(vaMasterList->ActiveRow());
    if (k < 0 || k >= m_record.nCount) {
        return;
    }
    // Items must fill the slots from 0 to nCount - 1 without a gap. Deleting slot 1 of four moves
    // 2 to 1 and 3 to 2, and slot 3 is then reset.
    for (int i = k; i + 1 < m_record.nCount; ++i) {
        m_record.Item[static_cast<std::size_t>(i)] = m_record.Item[static_cast<std::size_t>(i + 1)];
    }
    --m_record.nCount;
    m_record.Item[static_cast<std::size_t>(m_record.nCount)] = MasterItem{};
    FillGrid();
}

// Checks the cells themselves, in the order memo, height, factor, and stops at the first row with
// a refusal. It has to run before ReadGridBack, which would turn an unreadable number into 0 and
// hide the mistake.
bool frmCmdMasterDetail::FieldsHeld() {
    const QString grid = vaMasterList->objectName();
    for (std::size_t r = 0; r < m_rowMap.size(); ++r) {
        if (m_rowMap[r] <= 0) {
            continue;
        }
        const int row = static_cast<int>(r) + 1;
        std::u16string message;
        if (const FieldText::Reading memo = m_rules->ReadText(grid, vaMasterList->GetText(10, row), 10);
            !memo.Ok()) {
            message = memo.Message;
        }
        for (const int col : {11, 12}) {
            // An empty number cell is none, as the item reads it.
            const std::u16string value = vaMasterList->GetValue(col, row);
            // Testing for an empty message keeps the first refusal of the row from being replaced
            // by a later one.
            if (const FieldNumber::Reading number = m_rules->ReadNumber(grid, value, col);
                message.empty() && !value.empty() && !number.Ok()) {
                message = number.Message;
            }
        }
        if (!message.empty()) {
            forms::MsgBox(message, forms::vbOKOnly, u"エラー");
            return false;
        }
    }
    return true;
}

void frmCmdMasterDetail::cmdOK_Click() {
    if (!FieldsHeld()) {
        return;
    }
    ReadGridBack();
    std::vector<MasterRecord>& list = g_MasterList();
    // The index is tested again, as it may never have been set to a valid one. The result goes
    // into the list in memory only; writing the file is left to the master list dialog.
    if (m_index >= 0 && static_cast<std::size_t>(m_index) < list.size()) {
        MasterRecord stored = m_record;
        // This dialog edits items, not names, so the name is taken from the list entry being
        // replaced.
        stored.sName = list[static_cast<std::size_t>(m_index)].sName;
        list[static_cast<std::size_t>(m_index)] = std::move(stored);
    }
    EndShow(ResultOK);
}

void frmCmdMasterDetail::cmdCancel_Click() {
    EndShow(ResultCancel);
}

void frmCmdMasterDetail::cmdClipBoardCopy_Click() {
    bool anyTicked = false;
    for (int row = 1; row <= vaMasterList->MaxRows() && !anyTicked; ++row) {
        // Continuation rows have no tick box in column 1, so the cell's kind is tested before its
        // state.
        anyTicked = vaMasterList->CellKind(1, row) == forms::SpreadCellKind::CheckBox &&
                    vaMasterList->IsChecked(1, row);
    }
    if (!anyTicked) {
        forms::MsgBox(u"項目を選択して下さい。", forms::vbOKOnly, u"エラー");
        return;
    }
    if (!FieldsHeld()) {
        return;
    }
    ReadGridBack();
    // Removal comes first: it is given the same record, and run second it could take out what was
    // just added.
    mdlMasterIO::RemoveClipItems(m_record);
    mdlMasterIO::AddClipItems(m_record);
    // The master list dialog reads this flag after the show and closes itself as well when it is
    // set. After a cancel it is still false from OnLoad.
    g_bOk = true;
    EndShow(ResultOK);
}

// A single click is enough to act: column 3 opens the item's display attributes and columns 10 to
// 12 start editing. A click on another column only marks the row as chosen.
void frmCmdMasterDetail::vaMasterList_Click(int col, int row) {
    if (IsClipBoardMode() || row < 1) {
        return;
    }
    m_rowChosen = true;
    forms::SetMousePointer(forms::vbDefault);
    if (col == 3) {
        const int k = ItemOfRow(row);
        // ItemOfRow comes first because it checks the row's range before m_rowMap is indexed.
        // Continuation rows have no button and are passed over.
        if (k < 0 || m_rowMap[static_cast<std::size_t>(row - 1)] <= 0) {
            return;
        }
        // The attribute dialog works on m_record, and the refill after it would otherwise drop
        // ticks and numbers still in the cells.
        ReadGridBack();
        if (mdlGatherCommon::EditItemDisplayAttr(m_record, static_cast<std::int16_t>(k))) {
            FillGrid();
        }
    } else if (col == 10 || col == 11 || col == 12) {
        if (!vaMasterList->IsUserEditable(col, row)) {
            return;
        }
        vaMasterList->SetActiveCell(col, row);
        // Typing replaces the old value in the two number columns, while the memo keeps its text
        // for further editing.
        vaMasterList->SetEditModeReplace(col != 10);
        vaMasterList->SetEditMode(true);
    }
}

void frmCmdMasterDetail::vaMasterList_DblClick(int col, int row) {
    // The height and the factor can be worked out as a formula ("2.4-0.06"): the formula
    // check dialog shows its value, and OK takes it.
    if (IsClipBoardMode() || (col != 11 && col != 12) || !vaMasterList->IsUserEditable(col, row)) {
        return;
    }
    // A click on these columns opens the cell editor, so it is closed before the value is read and
    // replaced.
    vaMasterList->SetEditMode(false);
    const std::u16string text = vaMasterList->GetValue(col, row);
    const double value = NumberOfCell(*vaMasterList, col, row);
    // The formula dialog works on lists; here each has one entry, with the cell's present text as
    // the formula to start from.
    std::vector<std::u16string> formulas = {text};
    std::vector<double> values = {value};
    const std::vector<std::u16string> captions = {vaMasterList->GetText(4, row) + u" " +
                                                  (col == 11 ? u"高さ(m)" : u"係数")};
    frmFormulaEdit dialog;
    dialog.setData(formulas, values, captions, 1, 0);
    dialog.ShowModal();
    // When the dialog gives no result the cell keeps its value. A result of 0 empties the cell.
    if (dialog.GetData(formulas, values)) {
        vaMasterList->SetText(col, row, NumberCellText(values[0]));
    }
    dialog.Unload();
}
