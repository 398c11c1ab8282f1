// The older takeoff list window: the room header, the entries collected from the drawing and
// the rows filled from them.
#include "list/frmCmdGatherView.h"

#include "core/CatalogFields.h"
#include "document/DocumentControl.h"
#include "document/RecordLayout.h"
#include "document/mdlCommonRecords.h"
#include "document/mdlDevelopTools.h"
#include "figures/mdlCommonSlots.h"

#include "platform/forms/qt/SpreadGrid.h"
#include "platform/runtime/Runtime.h"

#include <QLabel>
#include <QLineEdit>

#include <algorithm>
#include <limits>

namespace {

namespace R = RoomRecordLayout;
namespace T = TakeoffSlotLayout;
using forms::SpreadCellType;

// Fills the list window's grid with the takeoff entries of one room. SetGatherData loads the
// room's header and record number, then runs SetupGrid, CollectEntries and FillRows in that order.
// CollectEntries scans the drawing's layers for figures with that record number and keeps each
// entry across four parallel arrays, sorted together. FillRows reads each figure again, writes its
// rows and records the row where each entry starts. ElmUpdate later renumbers the collected
// figures without touching the rows.
constexpr std::int16_t StringType = 11;

struct ColumnDef {
    double width;
    const char16_t* header;
};
// Indexed by grid column, so the order must match GatherViewCol and there must be an entry for
// every column up to Total. Column 0 gives only a width; its header is not written.
constexpr ColumnDef Columns[] = {
    {3.5, u""},       {4, u"表示"}, {6.3, u"部位"}, {4, u"仕上"},     {7.16, u"場所"},
    {12.6, u"材料"},  {6, u"規格"}, {5.04, u"単位"}, {16, u"メモ"},   {24.46, u"増減式"},
    {5.6, u"行計"},
};

// Empty text fails, as do signs, spaces and full-width digits, so the caller can convert each
// character by subtracting '0'.
bool AllDigits(std::u16string_view text) {
    return !text.empty() &&
           std::all_of(text.begin(), text.end(), [](char16_t c) { return c >= u'0' && c <= u'9'; });
}

// The two codes read as one whole number; 0 when they do not spell one in the 32-bit range.
std::int32_t JoinedKey(const std::u16string& part, const std::u16string& finish) {
    // Parts "12" and "034" join to 12034. Different pairs can meet in one key: "1" with "23" and
    // "12" with "3" both give 123, and the sort then falls back on the detail numbers.
    std::u16string joined = part + finish;
    if (!AllDigits(joined)) {
        return 0;
    }
    // Leading zeros go before the length test, so "000000000012" reads as 12 instead of being
    // refused for its length.
    const std::size_t first = joined.find_first_not_of(u'0');
    if (first == std::u16string::npos) {
        return 0;
    }
    joined.erase(0, first);
    // Ten digits is the length of 2147483647. Stopping longer text here also keeps the sum below
    // from overflowing, as it can reach 9999999999 at most.
    if (joined.size() > 10) {
        return 0;
    }
    long long v = 0;
    for (char16_t c : joined) {
        v = v * 10 + (c - u'0');
    }
    return v <= std::numeric_limits<std::int32_t>::max() ? static_cast<std::int32_t>(v) : 0;
}

} // namespace

// False means that there is no document, no such element or no room name; the grid and the
// collected entries then stay as they were.
bool frmCmdGatherView::SetGatherData(std::int32_t& lngRoomElm) {
    DocumentControl* doc = CurrentDocument();
    if (doc == nullptr || !doc->ElementExists(lngRoomElm)) {
        return false;
    }
    const UserAreaBytes room = doc->ReadElementArea(lngRoomElm);
    txtStair->setText(forms::QText(ReadStr(room, R::sStair)));
    txtRoomNo->setText(QString::number(ReadInt(room, R::nRoomNo)));
    txtRoomName->setText(forms::QText(ReadStr(room, R::sRoomName)));
    // Must be set before CollectEntries, which picks the room's figures by comparing their record
    // number with this one.
    pb_nRecordNum = ReadInt(room, R::nRecNum);
    for (QLineEdit* box : {txtStair, txtRoomNo, txtRoomName}) {
        box->setEnabled(false);
    }
    if (txtRoomName->text().isEmpty()) {
        return false;
    }
    SetupGrid();
    CollectEntries();
    FillRows(*doc);

    // Only kind 0 has a stair box. Any other kind than these three leaves the captions and
    // visibility from the previous call.
    switch (mdlCommon::GetAreaKind(lngRoomElm)) {
    case 0:
        lblName->setText(QStringLiteral("部屋名称"));
        lblNo->setText(QStringLiteral("部屋NO"));
        lblStair->setVisible(true);
        txtStair->setVisible(true);
        break;
    case 1:
        lblName->setText(QStringLiteral("雑領域名称"));
        lblNo->setText(QStringLiteral("NO"));
        lblStair->setVisible(false);
        txtStair->setVisible(false);
        break;
    case 2:
        lblName->setText(QStringLiteral("外部名称"));
        lblNo->setText(QStringLiteral("NO"));
        lblStair->setVisible(false);
        txtStair->setVisible(false);
        break;
    default:
        break;
    }
    // FillRows stores the part code in this column of each entry's first row; it is carried in the
    // grid but not shown.
    vaSpread->SetColHidden(GatherViewCol::PartCode, true);
    Resize();
    return true;
}

void frmCmdGatherView::SetupGrid() {
    forms::SpreadGrid& g = *vaSpread;
    g.SetMaxCols(GatherViewCol::Count);
    // Row 0 is the header row, so data rows count from 1 throughout.
    for (int c = 0; c <= GatherViewCol::Total; ++c) {
        g.SetColWidth(c, Columns[c].width);
        if (c > 0) {
            g.SetText(c, 0, Columns[c].header);
        }
    }
    // Read after the loop has set the widths; taken earlier, it would hold the width from before
    // this setup.
    m_nFormulaColTwips = g.ColWidthTwips(GatherViewCol::Formula);
    g.ClearRange(1, 1, GatherViewCol::Count, MaxGridRows, false);
    // An earlier FillRows ends by cutting the grid to its used rows, so the full row count is put
    // back before the next fill.
    g.SetMaxRows(MaxGridRows);
    g.ClearSelection();
    Resize();
}

// One index stands for one entry in all four arrays, so they must move together; a further array
// filled in CollectEntries has to be swapped here too. The start rows and part codes need no swap,
// being empty until FillRows runs after the sort.
void frmCmdGatherView::SwapEntries(std::size_t p, std::size_t q) {
    std::swap(m_nElmNoAry[p], m_nElmNoAry[q]);
    std::swap(m_nDetailNoAry[p], m_nDetailNoAry[q]);
    std::swap(m_nLayerSetAry[p], m_nLayerSetAry[q]);
    std::swap(m_nSortKeyAry[p], m_nSortKeyAry[q]);
}

void frmCmdGatherView::CollectEntries() {
    m_nElmNoAry.clear();
    m_nDetailNoAry.clear();
    m_nLayerSetAry.clear();
    m_nSortKeyAry.clear();
    // FillRows only appends to the row arrays and the row count, so they are emptied here. Filling
    // twice without collecting in between would leave two records for each entry.
    m_nStartRowAry.clear();
    m_cPotionCodeAry.clear();
    m_nRowRecCount = 0;
    m_nEntryCount = 0;
    DocumentControl* doc = CurrentDocument();
    if (doc == nullptr) {
        return;
    }
    // Searches the details collected so far. When a detail number turns up again in another slot,
    // figure or layer, the first one found stands, so the order of the passes (area, length, part)
    // decides which figure represents it.
    auto listed = [this](std::int16_t detail) {
        return std::find(m_nDetailNoAry.begin(), m_nDetailNoAry.end(), detail) !=
               m_nDetailNoAry.end();
    };
    // Area layers look at every slot; length and count layers at slot 0, which holds their
    // figure's own takeoff.
    for (int pass = 0; pass < 3; ++pass) {
        for (std::int16_t set = 1; set <= 30; ++set) {
            // Sets count from 1 and the layer names from 0: set 30 asks for the name at index 29.
            const std::int16_t index = static_cast<std::int16_t>(set - 1);
            const std::u16string name = pass == 0   ? mdlDevelopTools::GetAreaLayerName(index)
                                        : pass == 1 ? mdlDevelopTools::GetLengthLayerName(index)
                                                    : mdlDevelopTools::GetPartLayerName(index);
            std::int16_t layer = 0;
            bool active = false, visible = false, selectable = false;
            // A layer the document does not know is skipped. The visibility flag is not tested, so
            // being on a hidden layer does not by itself leave an entry out.
            if (!doc->GetLayerNameInfo(name, layer, active, visible, selectable)) {
                continue;
            }
            for (std::int32_t n : doc->LayerElements(layer)) {
                if (doc->ElementType(n) == StringType) {
                    continue;
                }
                const UserAreaBytes area = doc->ReadElementArea(n);
                if (ReadInt(area, R::nRecNum) != pb_nRecordNum) {
                    continue;
                }
                const int slotCount =
                    mdlDevelopTools::RowSlotCount(static_cast<std::int16_t>(pass));
                for (int k = 0; k < slotCount; ++k) {
                    const std::int32_t o = T::SlotOffset(k);
                    const std::int16_t detail = ReadInt(area, T::nDetailNum, o);
                    // A detail number of 0 marks a slot without an entry.
                    if (detail == 0 || listed(detail)) {
                        continue;
                    }
                    const std::u16string p = ReadStr(area, T::sPartsCode, o);
                    const std::u16string f = ReadStr(area, T::sFinishCode, o);
                    // An area slot with both codes empty gets -1 and sorts ahead of everything,
                    // since the other keys are 0 or more. Codes that do not join to a whole number
                    // keep 0 and come next, before the positive keys.
                    std::int32_t key = 0;
                    if (pass == 0) {
                        key = p.empty() && f.empty() ? -1 : JoinedKey(p, f);
                    } else if (pass == 2 || runtime::IsNumeric(p) || runtime::IsNumeric(f)) {
                        key = JoinedKey(p, f);
                    }
                    m_nElmNoAry.push_back(n);
                    m_nDetailNoAry.push_back(detail);
                    m_nLayerSetAry.push_back(set);
                    m_nSortKeyAry.push_back(key);
                }
            }
        }
    }
    m_nEntryCount = static_cast<std::int32_t>(m_nDetailNoAry.size());
    // By key; entries of one key newest first, by their detail numbers (unique in a room):
    // the order the elements are numbered in, which an undo or a reopen changes, decides
    // nothing.
    for (std::size_t i = 0; i + 1 < m_nDetailNoAry.size(); ++i) {
        for (std::size_t j = i + 1; j < m_nDetailNoAry.size(); ++j) {
            if (m_nSortKeyAry[j] < m_nSortKeyAry[i] ||
                (m_nSortKeyAry[j] == m_nSortKeyAry[i] && m_nDetailNoAry[j] > m_nDetailNoAry[i])) {
                SwapEntries(i, j);
            }
        }
    }
}

void frmCmdGatherView::SetLayerCell(int row, std::int16_t layerSet) {
    // The list offers sets 1 to 5; an entry measured on a later set shows that set as well.
    std::vector<std::u16string> items = {u"1", u"2", u"3", u"4", u"5"};
    if (layerSet > 5) {
        items.push_back(runtime::CStr(static_cast<int>(layerSet)));
    }
    forms::SpreadGrid& g = *vaSpread;
    // The flag is up while the code itself sets the combo box, and goes back to its former value
    // instead of to false, so a caller that had already raised it keeps it raised.
    const bool was = m_bNoComboEvent;
    m_bNoComboEvent = true;
    g.SetCellType(GatherViewCol::LayerSet, row, SpreadCellType::ComboBox(items));
    // The index counts from 0: set 3 selects index 2, while set 12 selects index 5, the extra item
    // added above.
    g.SetComboIndex(GatherViewCol::LayerSet, row, layerSet > 5 ? 5 : layerSet - 1);
    m_bNoComboEvent = was;
}

void frmCmdGatherView::FillRows(DocumentControl& doc) {
    forms::SpreadGrid& g = *vaSpread;
    g.SetReDraw(false);
    // The next free row. Each entry starts at it and must move it on by at least one, or the next
    // entry would overwrite its row.
    int r = 1;
    // A room of more details than the grid was prepared for lists whole: the grid grows, so
    // that no detail is left out of the list without a word.
    const auto ensureRow = [&g](int row) {
        if (g.MaxRows() < row) {
            g.SetMaxRows(row);
        }
    };
    for (std::int32_t i = 0; i < m_nEntryCount; ++i) {
        const auto e = static_cast<std::size_t>(i);
        const std::int32_t n = m_nElmNoAry[e];
        const UserAreaBytes area = doc.ReadElementArea(n);
        // Only the detail number was collected, not the slot, so the slot is looked up again; slot
        // 0 serves when none matches.
        int s = 0;
        for (int k = 0; k < T::SlotCount; ++k) {
            if (ReadInt(area, T::nDetailNum, T::SlotOffset(k)) == m_nDetailNoAry[e]) {
                s = k;
                break;
            }
        }
        const std::int32_t o = T::SlotOffset(s);
        const std::u16string p = ReadStr(area, T::sPartsCode, o);
        const std::u16string f = ReadStr(area, T::sFinishCode, o);
        const std::u16string memo = ReadStr(area, T::sMemo, o);
        double quantity = 0.0;
        std::u16string formula;
        std::int16_t count = 0;
        const std::int16_t kind =
            mdlCommon::GetSlotQuantity(doc, n, s, p, f, quantity, formula, count);
        const std::u16string countText = runtime::CStr(static_cast<int>(count));
        // For kind 2 the count stands in both the formula and the total column; for the others the
        // formula and its computed quantity are shown.
        const std::u16string formulaText = kind == 2 ? countText : formula;
        const std::u16string totalText = kind == 2 ? countText : runtime::CStr(quantity);

        // Every entry gets one row record of at least one row, so that a row always leads to
        // the entry it shows, whatever the catalogue holds for its codes.
        const int start = r;
        ensureRow(start);
        // Pushed once per entry, so index i here is the same entry as index i in the collected
        // arrays.
        m_nStartRowAry.push_back(static_cast<std::int16_t>(start));
        m_cPotionCodeAry.push_back(p);
        ++m_nRowRecCount;
        SetLayerCell(start, m_nLayerSetAry[e]);
        g.SetText(GatherViewCol::Memo, start, memo);
        g.SetText(GatherViewCol::Formula, start, formulaText);
        g.SetText(GatherViewCol::Total, start, totalText);
        g.SetText(GatherViewCol::PartCode, start, p);
        g.SetLock(GatherViewCol::Memo, start, false);
        g.SetLock(GatherViewCol::Formula, start, false);
        g.SetLock(GatherViewCol::PartName, start, true);
        g.SetLock(GatherViewCol::Total, start, true);
        g.SetLock(GatherViewCol::PartCode, start, true);

        // The same test that gives an area slot the key -1: without codes there is nothing to look
        // up, so the entry takes one row with fixed texts.
        if (p.empty() && f.empty()) {
            g.SetText(GatherViewCol::PartName, start, u"(開口部)");
            g.SetText(GatherViewCol::Unit, start, u"㎡");
            g.SetLock(GatherViewCol::Finish, start, GatherViewCol::Unit, start, true);
            ++r;
        } else {
            bool named = false;
            int rows = 0;
            catalogfields::ForEachRow([&](std::u16string_view line) {
                // An A line names the part, and the first match wins. Each B line with the same
                // part and finish code adds a row: three matches from row 5 fill rows 5 to 7, and
                // the next entry starts at 8. The part code is compared after trimming, the finish
                // code exactly as it stands.
                if (line[0] == u'A' && !named &&
                    runtime::Trim(catalogfields::FieldText(line, 1)) == p) {
                    g.SetText(GatherViewCol::PartName, start, catalogfields::FieldText(line, 2));
                    named = true;
                } else if (line[0] == u'B' &&
                           runtime::Trim(catalogfields::FieldText(line, 1)) == p &&
                           catalogfields::FieldText(line, 2) == f) {
                    ensureRow(r);
                    if (r != start) {
                        // A second finish row of the same codes carries only its texts.
                        for (int c : {GatherViewCol::LayerSet, GatherViewCol::PartName,
                                      GatherViewCol::Memo, GatherViewCol::Formula,
                                      GatherViewCol::Total, GatherViewCol::PartCode}) {
                            g.SetLock(c, r, true);
                        }
                    }
                    for (int c = GatherViewCol::Finish; c <= GatherViewCol::Unit; ++c) {
                        // Columns 3 to 7 show fields 2 to 6.
                        g.SetText(c, r,
                                  catalogfields::FieldText(line, static_cast<std::size_t>(c - 1)));
                        g.SetLock(c, r, true);
                    }
                    ++r;
                    ++rows;
                }
                return true;
            });
            if (rows == 0) {
                // No finish row in the catalogue: the finish code alone.
                g.SetText(GatherViewCol::Finish, start, f);
                g.SetLock(GatherViewCol::Finish, start, GatherViewCol::Unit, start, true);
                ++r;
            }
        }
        // r has already moved past the entry, so r - 1 is its last row and the line closes off the
        // whole entry.
        g.SetBorder(1, r - 1, GatherViewCol::Total, r - 1, forms::SpreadBorderBottom, true);
    }
    // Cuts the unused rows; with no entries r is still 1 and the grid ends with none.
    g.SetMaxRows(r - 1);
    g.SetReDraw(true);
}

void frmCmdGatherView::ElmUpdate(std::int16_t nAryCnt, const std::vector<std::int32_t>& nBeforeAry,
                                 const std::vector<std::int32_t>& nUpdateAry) {
    // A negative count becomes 0, and the shorter array sets the limit, so neither is read past
    // its end.
    const std::size_t pairs =
        std::min({static_cast<std::size_t>(std::max<std::int16_t>(nAryCnt, 0)), nBeforeAry.size(),
                  nUpdateAry.size()});
    // Every entry of a replaced figure follows it: one figure can carry several entries, and
    // an entry left with the old number would no longer reach its figure.
    for (std::size_t i = 0; i < m_nElmNoAry.size(); ++i) {
        for (std::size_t k = 0; k < pairs; ++k) {
            if (m_nElmNoAry[i] == nBeforeAry[k]) {
                m_nElmNoAry[i] = nUpdateAry[k];
                // Each entry is replaced once at most. With the pairs 10 to 20 and 20 to 30, an
                // entry on 10 ends at 20; going on would carry it to 30.
                break;
            }
        }
    }
}
