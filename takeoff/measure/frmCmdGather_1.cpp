// The finish change dialog: its controls, the item list of the picked room and the grid of the
// chosen item.
#include "measure/frmCmdGather_1.h"

#include "core/CatalogFields.h"
#include "document/DocumentControl.h"
#include "document/RecordLayout.h"
#include "document/mdlCommonRecords.h"
#include "document/mdlDevelopTools.h"
#include "figures/mdlCommonSlots.h"

#include "platform/forms/qt/SpreadGrid.h"
#include "platform/runtime/Runtime.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <algorithm>

namespace {

namespace R = RoomRecordLayout;
namespace T = TakeoffSlotLayout;

// Lets the user pick one finish item already measured in a room and close with a button that tells
// the caller what to do with it. SetGatherData loads the form, collects the figures sharing the
// room's record number and walks their slots, keeping an item's number, total and formula at one
// index of three parallel arrays. For rooms and outside areas the combo box follows those arrays
// and cmbPortion_Click fills the grid; for a miscellaneous area SetMiscGatherData rebuilds them
// and fills the grid itself. The buttons end in Close, which leaves their number in pb_nMode,
// while pb_nDetailNum carries the item.
constexpr int GridRows = 1000;
// Seven columns have headers; the eighth is hidden and holds the finish code of its row.
constexpr int GridCols = 8;

// Positions and widths are in twips relative to the parent. The Qt parent owns the label, so
// nobody deletes it by hand.
QLabel* AddLabel(QWidget& parent, const char* name, const char16_t* text, int left, int top,
                 int width) {
    auto* label = new QLabel(forms::QText(text), &parent);
    label->setObjectName(QString::fromLatin1(name));
    forms::SetTwipsGeometry(*label, left, top, width, 255);
    return label;
}

QLineEdit* AddBox(QWidget& parent, const char* name, int left, int top, int width) {
    auto* box = new QLineEdit(&parent);
    box->setObjectName(QString::fromLatin1(name));
    // The boxes only show the picked room's header, which SetGatherData writes; a disabled box
    // takes no typing.
    box->setEnabled(false);
    forms::SetTwipsGeometry(*box, left, top, width, 270);
    return box;
}

QPushButton* AddButton(QWidget& parent, const char* name, const char16_t* text, int left) {
    auto* button = new QPushButton(forms::QText(text), &parent);
    button->setObjectName(QString::fromLatin1(name));
    // In a dialog, an auto-default button can be pressed by Enter while another control has the
    // focus; turning this off keeps the dialog from closing with an unintended answer.
    button->setAutoDefault(false);
    forms::SetTwipsGeometry(*button, left, 2760, 1335, 375);
    return button;
}

// The catalogue's rows of one letter, split into fields (field 0 the letter).
template <class Visit> void ForEachRowOf(char16_t letter, Visit&& visit) {
    // Scans the whole catalogue on each call. The field vector lives only for one call of visit,
    // so a visitor must copy what it wants to keep.
    catalogfields::ForEachRow([&](std::u16string_view row) {
        if (catalogfields::FieldText(row, 0) == std::u16string(1, letter)) {
            std::vector<std::u16string> fields;
            const std::size_t count = catalogfields::FieldCount(row);
            for (std::size_t i = 0; i < count; ++i) {
                fields.push_back(catalogfields::FieldText(row, i));
            }
            visit(fields);
        }
        return true;
    });
}

std::u16string FieldOf(const std::vector<std::u16string>& fields, std::size_t n) {
    // A row shorter than expected gives an empty text instead of an out-of-range read, so callers
    // may ask for a fixed field number without checking the row first.
    return n < fields.size() ? fields[n] : std::u16string();
}

// The elements of the drawing that carry room record recNum, with their layers.
void RoomFigures(DocumentControl& doc, std::int16_t recNum, std::vector<std::int32_t>& numbers,
                 std::vector<std::int16_t>& layers) {
    std::vector<std::int32_t> all;
    std::vector<std::int16_t> allLayers;
    doc.LiveElementLayers(all, allLayers);
    // Both outputs are replaced, not appended to, and stay parallel: layers[i] belongs to
    // numbers[i].
    numbers.clear();
    layers.clear();
    for (std::size_t i = 0; i < all.size(); ++i) {
        // The link between a room and its figures is the record number in the user area alone, so
        // the room element itself is found too if it is a live element.
        if (doc.GetUserAreaInt(all[i], R::nRecNum.Position) == recNum) {
            numbers.push_back(all[i]);
            layers.push_back(allLayers[i]);
        }
    }
}

// Each slot of the figures that holds an item not in `listed` yet, in figure and slot order:
// the figure's index, its record, the slot, the item's detail number, part and finish codes.
// What the caller lists goes into `listed` and is not offered again.
template <class Fn>
void ForEachUnlistedSlot(DocumentControl& doc, const std::vector<std::int32_t>& figures,
                         const std::vector<std::int16_t>& listed, Fn fn) {
    for (std::size_t i = 0; i < figures.size(); ++i) {
        // One read of the figure's user area serves all its slots; each slot is then reached by
        // adding its offset to the field positions.
        const UserAreaBytes area = doc.ReadElementArea(figures[i]);
        for (std::int32_t k = 0; k < T::SlotCount; ++k) {
            const std::int32_t o = T::SlotOffset(k);
            const std::int16_t detail = ReadInt(area, T::nDetailNum, o);
            // A detail number below 1 marks a slot without an item. `listed` is the caller's own
            // vector and grows while fn runs, so the search must be repeated for each slot: if two
            // figures both hold detail 3, the first lists it and the second is skipped.
            if (detail < 1 || std::find(listed.begin(), listed.end(), detail) != listed.end()) {
                continue;
            }
            fn(i, area, k, detail, ReadStr(area, T::sPartsCode, o),
               ReadStr(area, T::sFinishCode, o));
        }
    }
}

} // namespace

frmCmdGather_1::frmCmdGather_1(QWidget* parent) : forms::Form(parent) {
    setObjectName(QStringLiteral("frmCmdGather_1"));
    setWindowTitle(forms::QText(u"仕上変更"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint);
    forms::SetTwipsSize(*this, 14010, 3255);
    // Fixes the size that the line before has just set, so the two calls must stay in this order.
    setFixedSize(size());

    auto* fraRoom = new QGroupBox(forms::QText(u"部屋情報"), this);
    fraRoom->setObjectName(QStringLiteral("Frame1"));
    forms::SetTwipsGeometry(*fraRoom, 0, 0, 6855, 615);
    lblStair = AddLabel(*fraRoom, "lblStair", u"階", 240, 280, 375);
    txtStair = AddBox(*fraRoom, "txtStair", 600, 240, 615);
    lblNo = AddLabel(*fraRoom, "lblNo", u"部屋NO", 1440, 280, 700);
    txtRoomNo = AddBox(*fraRoom, "txtRoomNo", 2160, 240, 615);
    txtRoomNo->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // Wide enough for "雑領域名称", right-aligned against the name box.
    lblName = AddLabel(*fraRoom, "lblName", u"部屋名称", 2820, 280, 990);
    lblName->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    txtRoomName = AddBox(*fraRoom, "txtRoomName", 3840, 240, 2055);

    auto* fraFinish = new QGroupBox(forms::QText(u"変更前の仕上"), this);
    fraFinish->setObjectName(QStringLiteral("Frame2"));
    forms::SetTwipsGeometry(*fraFinish, 0, 720, 13935, 1935);
    lblPortion = AddLabel(*fraFinish, "lblPortion", u"部位", 120, 280, 500);
    cmbPortion = new QComboBox(fraFinish);
    cmbPortion->setObjectName(QStringLiteral("cmbPortion"));
    forms::SetTwipsGeometry(*cmbPortion, 720, 240, 2895, 300);
    AddLabel(*fraFinish, "Label1", u"仕上表", 120, 720, 615);
    vaSpread = new forms::SpreadGrid(fraFinish);
    vaSpread->setObjectName(QStringLiteral("vaSpread"));
    vaSpread->setFont(QFont(QStringLiteral("ＭＳ Ｐゴシック"), 9));
    forms::SetTwipsGeometry(*vaSpread, 720, 720, 13095, 975);

    cmdDel = AddButton(*this, "cmdDel", u"削除", 8280);
    cmdDrawChk = AddButton(*this, "cmdDrawChk", u"図面確認", 9720);
    cmdNext = AddButton(*this, "cmdNext", u"変更", 11160);
    cmdCancel = AddButton(*this, "cmdCancel", u"ｷｬﾝｾﾙ", 12600);
    SetCancelButton(cmdCancel);

    connect(cmbPortion, &QComboBox::currentIndexChanged, this, [this](int index) {
        // Filling the combo box changes its current index as well, for example when the first
        // entry goes into an empty box. Without this test the grid would be filled for an item
        // nobody has chosen.
        if (!m_filling) {
            cmbPortion_Click(index);
        }
    });
    connect(cmdDel, &QPushButton::clicked, this, [this] { cmdDel_Click(); });
    connect(cmdDrawChk, &QPushButton::clicked, this, [this] { cmdDrawChk_Click(); });
    connect(cmdNext, &QPushButton::clicked, this, [this] { cmdNext_Click(); });
    connect(cmdCancel, &QPushButton::clicked, this, [this] { cmdCancel_Click(); });
    vaSpread->Click = [this](int col, int row) { vaSpread_Click(col, row); };
}

void frmCmdGather_1::OnLoad() {
    InitGrid();
}

void frmCmdGather_1::OnQueryUnload(bool& cancel, int unloadMode) {
    // The close box is ｷｬﾝｾﾙ: the dialog stays loaded for the command to read.
    if (unloadMode == forms::vbFormControlMenu) {
        cancel = true;
        Close(3);
    }
}

void frmCmdGather_1::InitGrid() {
    vaSpread->SetMaxCols(GridCols);
    // Width 0 takes the row header column out of sight.
    vaSpread->SetColWidth(0, 0);
    const char16_t* headers[] = {u"ﾘｽﾄｺｰﾄﾞ", u"場所", u"材料", u"規格", u"単位", u"増減式", u"計"};
    // The formula column gives way so that the total stays in sight without scrolling.
    const double widths[] = {8.0, 5.125, 24.5, 24.0, 4.0, 30.0, 6.0};
    for (int col = 1; col <= 7; ++col) {
        vaSpread->SetText(col, 0, headers[col - 1]);
        vaSpread->SetColWidth(col, widths[col - 1]);
    }
    vaSpread->SetColHidden(8, true);
    for (int col = 1; col <= GridCols; ++col) {
        // The grid is for display only; locked columns keep the user from editing catalogue text
        // that is never read back.
        vaSpread->SetColLock(col, true);
    }
}

void frmCmdGather_1::ResetGrid() {
    vaSpread->SetMaxRows(GridRows);
    // WriteRow leaves columns 1, 6 and 7 untouched on continuation rows, so text left from the
    // item shown before would appear beside the new one. The grid is therefore emptied over its
    // full height before it shrinks to no rows.
    vaSpread->ClearRange(1, 1, GridCols, GridRows, true);
    vaSpread->SetMaxRows(0);
    InitGrid();
}

void frmCmdGather_1::WriteRow(int row, const std::vector<std::u16string>& fields, bool first,
                              const std::u16string& formula, double total) {
    if (first) {
        // The list code is the trimmed part code followed directly by the finish code: "12 " and
        // "03" give "1203".
        vaSpread->SetText(1, row, runtime::Trim(FieldOf(fields, 1)) + FieldOf(fields, 2));
    }
    for (int col = 2; col <= 5; ++col) {
        // Columns 2 to 5 take fields 3 to 6 of the catalogue row, place to unit, because fields 1
        // and 2 have gone into the list code.
        vaSpread->SetText(col, row, FieldOf(fields, static_cast<std::size_t>(col + 1)));
    }
    if (first) {
        vaSpread->SetText(6, row, formula);
        vaSpread->SetText(7, row, runtime::CStr(total));
    }
    // Written on continuation rows too, so the finish code can be had from any row even where
    // column 1 is blank.
    vaSpread->SetText(8, row, FieldOf(fields, 2));
}

void frmCmdGather_1::SetGatherData(std::int32_t lngElmNo) {
    DocumentControl* doc = CurrentDocument();
    // With no drawing or an element that is gone, the call returns before Load, and the dialog
    // keeps the state it had.
    if (doc == nullptr || !doc->ElementExists(lngElmNo)) {
        return;
    }
    // Load runs OnLoad, which sets up the grid, before anything below writes to the form.
    Load();
    const UserAreaBytes header = doc->ReadElementArea(lngElmNo);
    txtStair->setText(forms::QText(ReadStr(header, R::sStair)));
    txtRoomNo->setText(QString::number(ReadInt(header, R::nRoomNo)));
    txtRoomName->setText(forms::QText(ReadStr(header, R::sRoomName)));
    pb_nRecordNum = ReadInt(header, R::nRecNum);

    // The three arrays and the combo entries share one index, so they are emptied together and
    // later grow together.
    m_nDetailNoAry.clear();
    m_dTotalAry.clear();
    m_cFormulaAry.clear();
    // Stays set until the index has been put back to -1 below, so neither the filling nor the
    // reset reaches cmbPortion_Click.
    m_filling = true;
    cmbPortion->clear();
    const std::int16_t areaLayer = mdlDevelopTools::LayerNoOfName(*doc, u"Area");
    std::vector<std::int32_t> figures;
    std::vector<std::int16_t> layers;
    // Every element without user data reads record 0: such a "room" has no items.
    if (pb_nRecordNum != 0) {
        RoomFigures(*doc, pb_nRecordNum, figures, layers);
    }
    ForEachUnlistedSlot(
        *doc, figures, m_nDetailNoAry,
        [&](std::size_t i, const UserAreaBytes& area, std::int32_t k, std::int16_t detail,
            const std::u16string& part, const std::u16string& finish) {
            // A numbered slot without part and finish codes is passed over. It is not put into the
            // list, so the same number in a later slot is still looked at.
            if (part.empty() && finish.empty()) {
                return;
            }
            const std::int32_t e = figures[i];
            const std::int32_t o = T::SlotOffset(k);
            const std::int16_t mode =
                mdlCommon::GetSlotMeasureMode(*doc, e, runtime::Trim(part), finish);
            // The header quantities belong to the figure's first slot; a later slot's own
            // fields hold its quantity wherever the figure lies.
            const bool own = layers[i] == areaLayer || k > 0;
            double total = 0.0;
            std::u16string formula;
            switch (mode) {
            case 0:
                total = own ? ReadDouble(area, T::dArea, o) : ReadDouble(area, R::dFloorArea);
                formula = mdlCommon::FetchFormulaString(*doc, e, T::sFormulaArea.Position, k);
                break;
            case 1:
                total = own ? ReadDouble(area, T::dLength, o) : ReadDouble(area, R::dFloorLength);
                formula = mdlCommon::FetchFormulaString(*doc, e, T::sFormulaLength.Position, k);
                break;
            default: {
                const std::int16_t count =
                    own ? ReadInt(area, T::nCount, o) : ReadInt(area, R::nPart);
                total = count;
                // A count has no stored formula to fetch, so the number stands for itself: 4
                // pieces give the total 4 and the formula "4".
                formula = runtime::CStr(static_cast<int>(count));
                break;
            }
            }
            ForEachRowOf(u'A', [&](const std::vector<std::u16string>& fields) {
                // The combo shows the part name from the catalogue's "A" rows. An item whose part
                // code has no such row gets no entry, and nothing is added to the arrays, which
                // keeps the indexes equal.
                if (runtime::Trim(FieldOf(fields, 1)) == part) {
                    cmbPortion->addItem(forms::QText(FieldOf(fields, 2)));
                    m_nDetailNoAry.push_back(detail);
                    m_dTotalAry.push_back(total);
                    m_cFormulaAry.push_back(formula);
                }
            });
        });
    // No entry is preselected; the user must choose one before the grid shows an item.
    cmbPortion->setCurrentIndex(-1);
    m_filling = false;

    // The kind is kept in a member because vaSpread_Click needs it later: grid clicks choose an
    // item only for kind 1.
    m_nAreaKind = mdlCommon::GetAreaKind(lngElmNo);
    switch (m_nAreaKind) {
    case 0:
    case 2: {
        const bool room = m_nAreaKind == 0;
        lblName->setText(forms::QText(room ? u"部屋名称" : u"外部名称"));
        lblNo->setText(forms::QText(room ? u"部屋NO" : u"NO"));
        // The storey belongs to inside rooms only, so its label and box disappear for an outside
        // area.
        lblStair->setVisible(room);
        txtStair->setVisible(room);
        lblPortion->show();
        cmbPortion->show();
        break;
    }
    case 1:
        lblName->setText(forms::QText(u"雑領域名称"));
        lblNo->setText(forms::QText(u"NO"));
        lblStair->hide();
        txtStair->hide();
        lblPortion->hide();
        cmbPortion->hide();
        // The list built above came from part names; a miscellaneous area has no combo to choose
        // from, so its list is built again from the finish rows.
        SetMiscGatherData();
        break;
    default:
        break;
    }
}

void frmCmdGather_1::cmbPortion_Click(int index) {
    // Covers the index -1 of an empty selection and any index without an entry in the arrays.
    // Entries exist only for a record number other than 0, so the search below needs no test for
    // 0.
    if (index < 0 || index >= static_cast<int>(m_nDetailNoAry.size())) {
        return;
    }
    DocumentControl* doc = CurrentDocument();
    if (doc == nullptr) {
        return;
    }
    pb_nDetailNum = m_nDetailNoAry[static_cast<std::size_t>(index)];
    ResetGrid();
    std::vector<std::int32_t> figures;
    std::vector<std::int16_t> layers;
    RoomFigures(*doc, pb_nRecordNum, figures, layers);
    for (const std::int32_t e : figures) {
        const UserAreaBytes area = doc->ReadElementArea(e);
        for (std::int32_t k = 0; k < T::SlotCount; ++k) {
            const std::int32_t o = T::SlotOffset(k);
            // The combo entry keeps only the detail number, so the codes are looked up again in
            // the drawing. The loop does not stop at a match; the last slot with this number
            // supplies the codes.
            if (ReadInt(area, T::nDetailNum, o) == pb_nDetailNum) {
                m_sPartCode = ReadStr(area, T::sPartsCode, o);
                m_sFinishCode = ReadStr(area, T::sFinishCode, o);
            }
        }
    }
    int row = 0;
    ForEachRowOf(u'B', [&](const std::vector<std::u16string>& fields) {
        if (FieldOf(fields, 1) == m_sPartCode && FieldOf(fields, 2) == m_sFinishCode) {
            ++row;
            vaSpread->SetMaxRows(row);
            const std::size_t i = static_cast<std::size_t>(index);
            // An item may have several catalogue rows. With three of them, row 1 shows list code,
            // formula and total, and rows 2 and 3 only the material details.
            WriteRow(row, fields, row == 1, m_cFormulaAry[i], m_dTotalAry[i]);
        }
    });
}

void frmCmdGather_1::SetMiscGatherData() {
    DocumentControl* doc = CurrentDocument();
    if (doc == nullptr) {
        return;
    }
    // The entries from SetGatherData must go first: ForEachUnlistedSlot skips every number already
    // in this array, so items listed there would be missing here.
    m_nDetailNoAry.clear();
    m_dTotalAry.clear();
    m_cFormulaAry.clear();
    std::vector<std::int32_t> figures;
    std::vector<std::int16_t> layers;
    if (pb_nRecordNum != 0) {
        RoomFigures(*doc, pb_nRecordNum, figures, layers);
    }
    // The codes of each listed item, in listing order. Every slot of a figure, as a room's
    // items: a composite member's figure may hold an item in a later slot only.
    std::vector<std::pair<std::u16string, std::u16string>> codes;
    ForEachUnlistedSlot(
        *doc, figures, m_nDetailNoAry,
        [&](std::size_t i, const UserAreaBytes&, std::int32_t k, std::int16_t detail,
            const std::u16string& part, const std::u16string& finish) {
            const std::int32_t e = figures[i];
            ForEachRowOf(u'B', [&](const std::vector<std::u16string>& fields) {
                const std::u16string rowPart = runtime::Trim(FieldOf(fields, 1));
                const std::u16string rowFinish = runtime::Trim(FieldOf(fields, 2));
                if (rowPart != part || rowFinish != finish) {
                    return;
                }
                double quantity = 0.0;
                std::u16string formula;
                std::int16_t count = 0;
                const std::int16_t mode = mdlCommon::GetSlotQuantity(*doc, e, k, rowPart, rowFinish,
                                                                     quantity, formula, count);
                m_nDetailNoAry.push_back(detail);
                // A count comes back in its own variable, so mode 2 takes the total from there and
                // the other modes from the quantity.
                m_dTotalAry.push_back(mode == 2 ? count : quantity);
                m_cFormulaAry.push_back(formula);
                // Grows in step with the three arrays, because the loop below reads the codes by
                // the same index.
                codes.emplace_back(part, finish);
            });
        });
    ResetGrid();
    int row = 0;
    int item = 0;
    std::u16string previous;
    bool anyRow = false;
    for (std::size_t i = 0; i < m_nDetailNoAry.size(); ++i) {
        pb_nDetailNum = m_nDetailNoAry[i];
        ForEachRowOf(u'B', [&](const std::vector<std::u16string>& fields) {
            if (runtime::Trim(FieldOf(fields, 1)) != codes[i].first ||
                FieldOf(fields, 2) != codes[i].second) {
                return;
            }
            const std::u16string listCode = runtime::Trim(FieldOf(fields, 1)) + FieldOf(fields, 2);
            // anyRow makes the very first row start a group whatever its list code is; `previous`
            // is still empty then and could not tell.
            const bool first = !anyRow || listCode != previous;
            ++row;
            vaSpread->SetMaxRows(row);
            std::u16string formula;
            double total = 0.0;
            if (first && item < static_cast<int>(m_cFormulaAry.size())) {
                formula = m_cFormulaAry[static_cast<std::size_t>(item)];
                total = m_dTotalAry[static_cast<std::size_t>(item)];
            }
            WriteRow(row, fields, first, formula, total);
            if (first) {
                ++item;
            }
            previous = listCode;
            anyRow = true;
        });
    }
}

void frmCmdGather_1::vaSpread_Click(int /*col*/, int row) {
    // Row 0 is the header, and row 1 stands for array index 0. For other area kinds the rows
    // belong to the item chosen in the combo, so a click there changes nothing.
    if (m_nAreaKind != 1 || row < 1 || row > static_cast<int>(m_nDetailNoAry.size())) {
        return;
    }
    pb_nDetailNum = m_nDetailNoAry[static_cast<std::size_t>(row - 1)];
}

void frmCmdGather_1::Close(std::int16_t mode) {
    // Set before the showing ends, so the caller finds it on return. Modes 0, 1 and 2 share
    // ResultOK, and only pb_nMode tells them apart.
    pb_nMode = mode;
    EndShow(mode == 3 ? ResultCancel : ResultOK);
}

void frmCmdGather_1::cmdDel_Click() {
    // Nothing is removed here; the caller does the deletion when it reads mode 0.
    Close(0);
}

void frmCmdGather_1::cmdDrawChk_Click() {
    Close(1);
}

void frmCmdGather_1::cmdNext_Click() {
    Close(2);
}

void frmCmdGather_1::cmdCancel_Click() {
    Close(3);
}
