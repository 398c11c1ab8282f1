// The takeoff list window's rows: the grid set-up, the room header, the entries of a room
// (measured details and items without takeoff, in row order), the fill, the selection that
// the list command reads, the check before measuring, the item set's paste and undo, and the
// layer-set check boxes.
#include "list/frmCmdGatherViewEx.h"

#include "core/mdlGatherCommonCatalog.h"
#include "core/mdlMasterIO.h"
#include "document/DocumentControl.h"
#include "document/DrawingSettingsArea.h"
#include "document/RecordLayout.h"
#include "document/mdlCommonRecords.h"
#include "document/mdlCommonSettings.h"
#include "document/mdlDevelopTools.h"
#include "document/mdlDevelopToolsPick.h"
#include "figures/mdlCommonLookups.h"
#include "figures/mdlCommonSlots.h"

#include "platform/forms/MsgBoxStyle.h"
#include "platform/forms/qt/Form.h"
#include "platform/forms/qt/ModalSeam.h"
#include "platform/forms/qt/SpreadGrid.h"
#include "platform/runtime/Runtime.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>
#include <tuple>

namespace R = RoomRecordLayout;
namespace T = TakeoffSlotLayout;
using forms::SpreadCellType;

namespace {

// Upper bound on the number of items in a room's set. The fill, the paste and the selection
// readers test item numbers or slots against it before they index the set's items.
constexpr std::int16_t ItemSlots = MasterRecord::MasterItemSlots;
// Heights and factors no larger than this in magnitude leave their cells blank. The check before
// measuring relies on that: it takes a numeric height cell to mean that a height was entered.
constexpr double ShownZero = 0.0000001;

// A catalogue row with fewer columns than asked for yields an empty string for the absent ones, so
// a short row simply fails to match instead of being read past its end.
std::u16string Field(const std::vector<std::u16string>& fields, std::size_t n) {
    return n < fields.size() ? fields[n] : std::u16string();
}

// Accepts the ASCII digits alone: a sign, a blank, a decimal point or a full-width digit makes the
// text fail, and so does an empty text.
bool AllDigits(std::u16string_view text) {
    return !text.empty() &&
           std::all_of(text.begin(), text.end(), [](char16_t c) { return c >= u'0' && c <= u'9'; });
}

// The two codes read as one whole number; 0 when they do not make one in the 32-bit range.
std::int32_t JoinedKey(const std::u16string& part, const std::u16string& finish) {
    // The codes are joined as text, not added, so leading zeros of the finish still count: part
    // "12" and finish "034" give 12034, while "12" and "34" give 1234.
    std::u16string joined = part + finish;
    if (!AllDigits(joined)) {
        return 0;
    }
    // Leading zeros are stripped before the length test, so a long code padded with zeros is still
    // accepted. A text of zeros alone has no other digit and ends as 0.
    const std::size_t first = joined.find_first_not_of(u'0');
    if (first == std::u16string::npos) {
        return 0;
    }
    joined.erase(0, first);
    // The 32-bit maximum, 2147483647, has ten digits. More digits cannot fit, and stopping here
    // also keeps the 64-bit sum below from overflowing.
    if (joined.size() > 10) {
        return 0;
    }
    long long v = 0;
    for (char16_t c : joined) {
        v = v * 10 + (c - u'0');
    }
    // Ten digits may still be too many: "3000000000" passes the length test and becomes 0 here.
    // Such keys share the value 0 and are then ordered by item and detail number.
    return v <= std::numeric_limits<std::int32_t>::max() ? static_cast<std::int32_t>(v) : 0;
}

// The choices of the layer-set combo box, "1" to "30". Position 0 holds set 1, so whoever selects
// an entry has to subtract 1 from the set number.
std::vector<std::u16string> LayerSetTexts() {
    std::vector<std::u16string> items;
    for (int i = 1; i <= 30; ++i) {
        items.push_back(runtime::CStr(i));
    }
    return items;
}

// The number a cell's text reads as, or 0.
double NumberOr0(const std::u16string& text) {
    // The numeric test comes first so that CDbl only sees text it can convert. Blank cells, such
    // as a height left out because it is zero, therefore count as 0.
    return runtime::IsNumeric(text) ? runtime::CDbl(text).Value() : 0.0;
}

} // namespace

// ---- Grid set-up ----

void frmCmdGatherViewEx::SetupListGrid() {
    // Widths in twips as designed, but for the part name and the unit: the faces that stand in
    // for the design's are wider, and "(開口部)" and "箇所" must not be cut.
    struct Column {
        int width;
        const char16_t* header;
    };
    // The entries stand in the order of the GatherCol numbers, which start at 1, and are looked up
    // with c - 1. A column added to GatherCol needs its entry at the same place here: one left out
    // at the end would compile but have width 0 and no header text.
    static constexpr Column Columns[GatherCol::Count] = {
        {500, u"選択"},   {500, u"表\r示"}, {800, u"ﾊｯﾁﾝｸﾞ"},  {900, u"部位"},
        {400, u"仕\r上"}, {850, u"場所"},   {1500, u"材料"},   {1300, u"規格"},
        {450, u"単\r位"}, {1500, u"メモ"},  {2500, u"増減式"}, {800, u"高さ(m)"},
        {800, u"係数"},   {1000, u"行計"},  {10, u"Potion"},   {0, u"DataIndex"},
    };
    vaSpread->SetMaxCols(GatherCol::Count);
    // The grid starts without rows, as SetGatherList adds them while it fills. Row 0 is the header
    // and is not counted.
    vaSpread->SetMaxRows(0);
    vaSpread->SetRowHeightTwips(0, 600);
    for (int c = 1; c <= GatherCol::Count; ++c) {
        vaSpread->SetColWidthTwips(c, Columns[c - 1].width);
        vaSpread->SetText(c, 0, Columns[c - 1].header);
    }
    // The two hidden columns are working data. DataIndex ties a row to its entry in the parallel
    // arrays and PartCode holds the part's code, since the visible column shows its name. The
    // selection methods read both from the cells, so the columns must stay filled although nobody
    // sees them.
    vaSpread->SetColHidden(GatherCol::DataIndex, true);
    vaSpread->SetColHidden(GatherCol::PartCode, true);
}

// ---- Room header ----

void frmCmdGatherViewEx::SetWallHeightTexts(bool minusSkirting) {
    // Both branches set the height box, the shared g_dWallHeight, the label and the formula text
    // together, so that the number used and the expression shown agree. With a storey of 3 and a
    // skirting of 0.5 the first branch gives 2.5 and "(3-0.5)", the second 3 and "(3)".
    const std::u16string storey = runtime::CStr(m_dStoreyHeight);
    const std::u16string skirting = runtime::CStr(m_dSkirtingHeight);
    if (minusSkirting) {
        const std::u16string wall = runtime::CStr(m_dStoreyHeight - m_dSkirtingHeight);
        txtWallHeight->setText(forms::QText(wall));
        g_dWallHeight = m_dStoreyHeight - m_dSkirtingHeight;
        lblFormula->setText(forms::QText(u"(" + storey + u"-" + skirting + u")"));
        // The formula kept in the member has blanks inside its brackets and around the minus sign,
        // unlike the label's text, so the two strings are not interchangeable.
        m_cWallHeightFormula = u"( " + storey + u" - " + skirting + u" )";
    } else {
        txtWallHeight->setText(forms::QText(storey));
        g_dWallHeight = m_dStoreyHeight;
        lblFormula->setText(forms::QText(u"(" + storey + u")"));
        m_cWallHeightFormula = u"( " + storey + u" )";
    }
}

void frmCmdGatherViewEx::optMinus_Click() {
    SetWallHeightTexts(true);
}

void frmCmdGatherViewEx::optOrigin_Click() {
    SetWallHeightTexts(false);
}

// Loads the header from the room's element and then fills the list. The result is false, and the
// list is left as it was, when the name box is empty after loading. If the element does not exist,
// the boxes keep their earlier texts and the method goes on with those.
bool frmCmdGatherViewEx::SetGatherData(std::int32_t nRoomElm, bool bOffset) {
    DocumentControl* doc = Doc();
    if (doc != nullptr && doc->ElementExists(nRoomElm)) {
        const UserAreaBytes area = doc->ReadElementArea(nRoomElm);
        txtStair->setText(forms::QText(ReadStr(area, R::sStair)));
        txtRoomNo->setText(forms::QText(runtime::CStr(static_cast<int>(ReadInt(area, R::nRoomNo)))));
        txtRoomName->setText(forms::QText(ReadStr(area, R::sRoomName)));
        // The record number is what links takeoff figures and the item set to this room. It has to
        // be read before SetGatherList runs, because collecting the entries compares each figure's
        // record number with it.
        m_nRoomRecordNo = ReadInt(area, R::nRecNum);
        m_dStoreyHeight = ReadDouble(area, R::dCeilingHeight);
        m_dSkirtingHeight = ReadDouble(area, R::dWoodHeight);
        txtWallHeight->setText(forms::QText(runtime::CStr(m_dStoreyHeight - m_dSkirtingHeight)));
        lblFormula->setText(forms::QText(u"(" + runtime::CStr(m_dStoreyHeight) + u"-" +
                              runtime::CStr(m_dSkirtingHeight) + u")"));
        m_cWallHeightFormula = u"( " + runtime::CStr(m_dStoreyHeight) + u" - " +
                               runtime::CStr(m_dSkirtingHeight) + u" )";
        optMinus->setChecked(true);
        // The elevation drawings' buttons take the wall height from the depth box: it shows
        // this room's, so no earlier room's height is carried over.
        txtDepth->setText(txtWallHeight->text());
    }
    // The captions follow the kind of area, and the stair field is shown for kind 0 alone. An
    // unknown kind leaves the captions and the visibility as they were.
    switch (mdlCommon::GetAreaKind(nRoomElm)) {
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
    if (txtRoomName->text().isEmpty()) {
        return false;
    }
    // A full fill, not a display-only one: the entries still belong to the area shown before and
    // must be collected anew.
    SetGatherList(nRoomElm, false, bOffset);
    return true;
}

// ---- Entries ----

void frmCmdGatherViewEx::AppendEntry(std::int16_t detailNo, std::int16_t layerSet,
                                     std::int32_t elmNo, std::int32_t sortKey,
                                     std::int16_t itemNo) {
    // The five arrays are parallel: one index is one entry, and that index is what the DataIndex
    // column stores. An entry must therefore be added to all five at once. Element 0 together with
    // detail 0 marks an item that has not been measured.
    m_nDetailNoAry.push_back(detailNo);
    m_nLayerSetAry.push_back(layerSet);
    m_nElmNoAry.push_back(elmNo);
    m_nSortKeyAry.push_back(sortKey);
    m_nItemNoAry.push_back(itemNo);
    // The count is taken from the array's size instead of being incremented, so it cannot drift
    // from the arrays here. Code that empties or restores the arrays directly has to set it
    // itself.
    m_nEntryCount = static_cast<std::int16_t>(m_nDetailNoAry.size());
}

// Exchanges all five values, since swapping only some of them would give an entry another entry's
// element or item number.
void frmCmdGatherViewEx::SwapEntries(std::size_t p, std::size_t q) {
    std::swap(m_nDetailNoAry[p], m_nDetailNoAry[q]);
    std::swap(m_nLayerSetAry[p], m_nLayerSetAry[q]);
    std::swap(m_nElmNoAry[p], m_nElmNoAry[q]);
    std::swap(m_nSortKeyAry[p], m_nSortKeyAry[q]);
    std::swap(m_nItemNoAry[p], m_nItemNoAry[q]);
}

// Finds the figures of the current room on the takeoff layers and adds one entry for each detail
// number, however many figures share it. It also notes which details belong to composites, which
// AddUnmeasuredItems needs afterwards.
bool frmCmdGatherViewEx::CollectMeasuredEntries(std::int32_t /*nRoomElm*/) {
    DocumentControl* doc = Doc();
    if (doc == nullptr) {
        return true;
    }
    // The search for details already held starts here, so only entries added by this call are
    // compared.
    const std::size_t first = m_nDetailNoAry.size();
    // Which takeoff layer each layer number is: pass (0 area, 1 length, 2 count) and set.
    std::vector<std::pair<int, std::int16_t>> layerOf(256, {-1, 0});
    // Sets are counted from 1 in the entries but from 0 by the layer-name functions, hence the j -
    // 1.
    for (std::int16_t j = 1; j <= 30; ++j) {
        const std::u16string names[3] = {mdlDevelopTools::GetAreaLayerName(j - 1),
                                         mdlDevelopTools::GetLengthLayerName(j - 1),
                                         mdlDevelopTools::GetPartLayerName(j - 1)};
        for (int pass = 0; pass < 3; ++pass) {
            std::int16_t layer = -1;
            bool active = false, visible = false, selectable = false;
            if (doc->GetLayerNameInfo(names[pass], layer, active, visible, selectable) &&
                layer >= 0 && layer < 256) {
                // A name without a layer, or a layer number outside the table, is left out, so its
                // slot keeps pass -1 and figures there are ignored.
                layerOf[static_cast<std::size_t>(layer)] = {pass, j};
            }
        }
    }
    // One walk over the drawing, then the elements in the order of the three passes, the
    // sets and each layer's own order.
    std::vector<std::int32_t> numbers;
    std::vector<std::int16_t> layers;
    doc->LiveElementLayers(numbers, layers);
    // Three passes of 30 sets make 90 lists, indexed by pass * 30 + set - 1. The length layer
    // (pass 1) of set 4 has index 1 * 30 + 4 - 1 = 33.
    std::vector<std::vector<std::int32_t>> byLayer(90);
    for (std::size_t i = 0; i < numbers.size(); ++i) {
        const std::int16_t layer = layers[i];
        if (layer < 0 || layer >= 256 || layerOf[static_cast<std::size_t>(layer)].first < 0) {
            continue;
        }
        const auto [pass, set] = layerOf[static_cast<std::size_t>(layer)];
        byLayer[static_cast<std::size_t>(pass * 30 + set - 1)].push_back(numbers[i]);
    }
    auto held = [this, first](std::int16_t detail) {
        return std::find(m_nDetailNoAry.begin() + static_cast<std::ptrdiff_t>(first),
                         m_nDetailNoAry.end(), detail) != m_nDetailNoAry.end();
    };
    // The order of the positions fixes where each value lands. Index 0 is the room's record
    // number, then each slot k has its detail number at 1 + 2k and its item number at 2 + 2k: slot
    // 2 uses 5 and 6. The members' codes follow from memberAt on. A change here must be matched by
    // the indexes used in the loop below.
    std::vector<std::int32_t> positions = {R::nRecNum.Position};
    for (std::int32_t k = 0; k < T::SlotCount; ++k) {
        positions.push_back(T::nDetailNum.Position + T::SlotOffset(k));
        positions.push_back(T::nMasterIndex.Position + T::SlotOffset(k));
    }
    const std::size_t memberAt = positions.size();
    for (std::int32_t k = 0; k < T::SlotCount; ++k) {
        positions.push_back(T::nSynchroMemberCode.Position + T::SlotOffset(k));
    }
    std::vector<std::int16_t> values(positions.size());
    for (int pass = 0; pass < 3; ++pass) {
        for (std::int16_t j = 1; j <= 30; ++j) {
            for (std::int32_t n : byLayer[static_cast<std::size_t>(pass * 30 + j - 1)]) {
                // One call fetches all the whole numbers of the element, so the many figures that
                // belong to other rooms are rejected before any text is read.
                std::int16_t type = 0;
                if (!doc->ReadElementInts(n, positions, values, type) || type == 11 ||
                    values[0] != m_nRoomRecordNo) {
                    continue;
                }
                // How many slots count depends on the pass. The values beyond that number were
                // read too, but are not looked at.
                const std::int32_t slotCount =
                    mdlDevelopTools::RowSlotCount(static_cast<std::int16_t>(pass));
                for (std::int32_t k = 0; k < slotCount; ++k) {
                    const std::int16_t detail = values[static_cast<std::size_t>(1 + 2 * k)];
                    // A slot without a detail number is no takeoff line: it would list as an
                    // opening that does not exist.
                    if (detail == 0) {
                        continue;
                    }
                    // This has to come before the test for held details. A row can have several
                    // figures, and if only a later one carries a member code the detail must still
                    // be noted, although its entry was made from an earlier figure.
                    if (values[memberAt + static_cast<std::size_t>(k)] != 0 &&
                        std::find(m_nMemberDetailAry.begin(), m_nMemberDetailAry.end(),
                                  detail) == m_nMemberDetailAry.end()) {
                        m_nMemberDetailAry.push_back(detail);
                    }
                    // The first figure met stands for the whole row: its element, layer set and
                    // codes go into the entry, and later figures with the same detail number add
                    // nothing.
                    if (held(detail)) {
                        continue;
                    }
                    const std::int32_t o = T::SlotOffset(k);
                    const std::u16string part = doc->ReadElementStr(n, T::sPartsCode.Position + o);
                    const std::u16string finish =
                        doc->ReadElementStr(n, T::sFinishCode.Position + o);
                    // JoinedKey never returns a negative number, so -1 puts openings, which have
                    // neither part nor finish, above every other row. Codes that are not plain
                    // digits stay at 0 and come right after them.
                    std::int32_t key = 0;
                    if (pass == 0) {
                        key = part.empty() && finish.empty() ? -1 : JoinedKey(part, finish);
                    } else if (pass == 2 || runtime::IsNumeric(part) ||
                               runtime::IsNumeric(finish)) {
                        key = JoinedKey(part, finish);
                    }
                    AppendEntry(detail, j, n, key, values[static_cast<std::size_t>(2 + 2 * k)]);
                }
            }
        }
    }
    // The order of the rows is AddUnmeasuredItems' sort, which follows.
    return true;
}

// Completes what CollectMeasuredEntries gathered and puts all entries in their final order, so it
// has to run after it. The sort is done even when the room's item set cannot be read.
bool frmCmdGatherViewEx::AddUnmeasuredItems() {
    DocumentControl* doc = Doc();
    if (doc != nullptr && mdlMasterIO::GetRoomItemSet(*doc, m_nRoomRecordNo, m_RoomItems)) {
        // The stored count is capped at the number of slots, so a larger value in the record
        // cannot lead the loops past the end of the items.
        const std::int16_t count = std::min(m_RoomItems.nCount, ItemSlots);
        // A row measured outside the list (拾い設定 on the room, 仕上拾い on an elevation)
        // carries no item number: it is the room's item of its finish, unless another row
        // already stands for that item, and is listed, pasted onto and multiplied as the item's
        // row like any other. Of several such rows of one finish the oldest (lowest detail
        // number) is the item's, whatever the order of their figures (an undo or a reopen
        // numbers them anew).
        std::vector<std::size_t> unlinked;
        for (std::size_t e = 0; e < m_nElmNoAry.size(); ++e) {
            if (m_nElmNoAry[e] >= 1 && m_nItemNoAry[e] == 0) {
                unlinked.push_back(e);
            }
        }
        // Ascending detail numbers let the oldest row choose first. With items 3 and 7 of one
        // finish and unlinked rows of details 20 and 12, detail 12 gets item 3 and detail 20 gets
        // item 7; a third such row keeps item number 0.
        std::sort(unlinked.begin(), unlinked.end(), [this](std::size_t p, std::size_t q) {
            return m_nDetailNoAry[p] < m_nDetailNoAry[q];
        });
        for (const std::size_t e : unlinked) {
            const UserAreaBytes area = doc->ReadElementArea(m_nElmNoAry[e]);
            for (int k = 0; k < T::SlotCount; ++k) {
                const std::int32_t o = T::SlotOffset(k);
                // The entry keeps the element and the detail number but not the slot, so the slot
                // is looked for again. The codes must come from that slot, as the other slots of
                // the element belong to other rows.
                if (ReadInt(area, T::nDetailNum, o) != m_nDetailNoAry[e]) {
                    continue;
                }
                const std::u16string part = ReadStr(area, T::sPartsCode, o);
                const std::u16string finish = ReadStr(area, T::sFinishCode, o);
                // A composite's rows are its members' own, measured with the composite's
                // arithmetic: they stand beside the room's items, never for one, also when a
                // later posting added a figure of its own to the row.
                const bool member =
                    std::find(m_nMemberDetailAry.begin(), m_nMemberDetailAry.end(),
                              m_nDetailNoAry[e]) != m_nMemberDetailAry.end();
                for (std::int16_t i = 0; i < count && !member && !part.empty() && !finish.empty();
                     ++i) {
                    const MasterItem& item = m_RoomItems.Item[static_cast<std::size_t>(i)];
                    const auto itemNo = static_cast<std::int16_t>(i + 1);
                    // The search covers every entry, also those linked a moment ago in this loop,
                    // which is what keeps two unlinked rows from claiming the same item.
                    if (item.sPartsCode == part && item.sFinishCode == finish &&
                        std::find(m_nItemNoAry.begin(), m_nItemNoAry.end(), itemNo) ==
                            m_nItemNoAry.end()) {
                        m_nItemNoAry[e] = itemNo;
                        break;
                    }
                }
                break;
            }
        }
        // What is left are items for which no row stands. They become entries with detail 0 and
        // element 0, and the fill then takes their contents from the item set. Items without a
        // part or a finish are not listed.
        for (std::int16_t i = 0; i < count; ++i) {
            const MasterItem& item = m_RoomItems.Item[static_cast<std::size_t>(i)];
            if (item.sPartsCode.empty() || item.sFinishCode.empty()) {
                continue;
            }
            const std::int16_t itemNo = static_cast<std::int16_t>(i + 1);
            if (std::find(m_nItemNoAry.begin(), m_nItemNoAry.end(), itemNo) != m_nItemNoAry.end()) {
                continue;
            }
            AppendEntry(0, item.nLayerSet, 0, JoinedKey(item.sPartsCode, item.sFinishCode), itemNo);
        }
    }
    // By key, then item; rows of one key and item (an item measured twice, rows without an
    // item) newest first, by their detail numbers. The order the drawing's elements are
    // numbered in, which an undo or a reopen changes, decides nothing. Detail numbers are
    // unique in a room (an unmeasured item has none, and its item number is its own).
    const std::size_t n = m_nDetailNoAry.size();
    auto before = [this](std::size_t q, std::size_t p) {
        // The detail number is negated to get descending order within ascending keys. For one key
        // and item, details 8 and 15 compare as -8 and -15, so 15 comes first. The negation is
        // done in int and cannot overflow 16 bits.
        return std::tuple(m_nSortKeyAry[q], m_nItemNoAry[q], -m_nDetailNoAry[q]) <
               std::tuple(m_nSortKeyAry[p], m_nItemNoAry[p], -m_nDetailNoAry[p]);
    };
    // The values lie in five separate arrays, so whole entries are exchanged in place through
    // SwapEntries instead of sorting a single container.
    for (std::size_t p = 0; p + 1 < n; ++p) {
        for (std::size_t q = p + 1; q < n; ++q) {
            if (before(q, p)) {
                SwapEntries(p, q);
            }
        }
    }
    return true;
}

// An entry whose item number lies beyond the set is kept but loses its link: with 0 it is shown
// from its figure's own values. SetGatherList calls this after the sort, so such a row has already
// been placed by its old number.
void frmCmdGatherViewEx::DropOutOfRangeIndexes() {
    // Item numbers count from 1, so 356 is the last slot of the set, not beyond it.
    for (std::int16_t& itemNo : m_nItemNoAry) {
        if (itemNo > ItemSlots) {
            itemNo = 0;
        }
    }
}

// Works in two steps. Mode 0 collects the elements of type 15 into a cache; any other mode looks
// for the one that belongs to a row. nHatchElm is written only on a match, so the caller must
// preset the value it wants when there is none.
void frmCmdGatherViewEx::FindRowHatch(std::int16_t nMode, std::int32_t nElmNo,
                                      std::int16_t nDetailNo, std::int16_t nSlot,
                                      std::int32_t& nHatchElm) {
    DocumentControl* doc = Doc();
    if (doc == nullptr) {
        return;
    }
    // One walk here spares a walk over the whole drawing for each row. The cache is a snapshot: it
    // must be renewed when elements were added or deleted, which the full fill does before it
    // collects the entries.
    if (nMode == 0) {
        std::vector<std::int32_t> numbers;
        std::vector<std::int16_t> layers;
        doc->LiveElementLayers(numbers, layers);
        m_nHatchElmAry.clear();
        for (std::int32_t n : numbers) {
            if (doc->ElementType(n) == 15) {
                m_nHatchElmAry.push_back(n);
            }
        }
        m_nHatchElmCount = static_cast<std::int32_t>(m_nHatchElmAry.size());
        return;
    }
    // The row's own figure may already be of the type sought, and then the cache is not needed.
    if (doc->ElementType(nElmNo) == 15) {
        nHatchElm = nElmNo;
        return;
    }
    if (nDetailNo <= 0) {
        return;
    }
    for (std::int32_t h : m_nHatchElmAry) {
        // Detail numbers are unique within a room only, so the record number must match as well.
        // The detail is compared in the row's own slot, not in any slot of the element.
        if (doc->GetUserAreaInt(h, R::nRecNum.Position) == m_nRoomRecordNo &&
            doc->GetUserAreaInt(h, T::nDetailNum.Position + T::SlotOffset(nSlot)) == nDetailNo) {
            nHatchElm = h;
            return;
        }
    }
}

// Leaves nCode untouched when the element is not of type 12 or its part data cannot be read, so
// the caller's initial value stands.
void frmCmdGatherViewEx::GetMarkShapeCode(std::int32_t nElmNo, std::int16_t& nCode) {
    DocumentControl* doc = Doc();
    if (doc == nullptr || doc->ElementType(nElmNo) != 12) {
        return;
    }
    std::u16string name;
    std::int16_t basePos = 0, baseCount = 0;
    std::vector<double> xs, ys;
    double scale = 0, angle = 0;
    bool mirrored = false;
    if (!doc->GetPartData(nElmNo, name, basePos, baseCount, xs, ys, scale, angle, mirrored)) {
        return;
    }
    // The code is the position in this list plus 1, so the order must not change: "CIRCLE" is 1
    // and "DIAMOND" 10. The names are in capitals because the part's name is raised to capitals
    // before the comparison.
    static constexpr const char16_t* Names[] = {
        u"CIRCLE", u"DBLCIRCLE", u"SOLIDCIRCLE", u"TRIANGLE", u"SOLIDTRIANGLE",
        u"CROSS",  u"RECT",      u"SOLIDRECT",   u"CHECK",    u"DIAMOND"};
    const std::u16string upper = runtime::UCase(name);
    // A name that is not in the list gets 9, the same code as "CHECK".
    nCode = 9;
    for (std::int16_t i = 0; i < 10; ++i) {
        if (upper == Names[i]) {
            nCode = static_cast<std::int16_t>(i + 1);
        }
    }
}

// ---- The fill ----

bool frmCmdGatherViewEx::SetGatherList(std::int32_t nRoomElm, bool bDispOnly, bool bOffset) {
    // Rebuilds the grid from the entries. With bDispOnly the entries stay and only the rows are
    // written again; otherwise the entries are collected anew from the drawing first. With bOffset
    // only rows that have a formula and a suitable measure code are shown.
    DocumentControl* doc = Doc();
    forms::SpreadGrid& g = *vaSpread;

    // 1. The rows as they were, for keeping the ticks.
    const std::int16_t previousCount = m_nRowRecCount;
    // Copies, because the members are cleared further down while step 7 still has to compare the
    // old rows with the new ones.
    const std::vector<std::u16string> previousParts = m_cPotionCodeAry;
    const std::vector<std::u16string> previousFinishes = m_cFinishCodeAry;
    std::vector<bool> previousTicks;
    // The ticks live in the cells alone and have to be read before the rows are removed. The old
    // start rows are still valid at this point.
    for (std::int16_t i = 0; i < previousCount; ++i) {
        const std::u16string v = g.GetValue(GatherCol::Select, m_nStartRowAry[i]);
        previousTicks.push_back(!v.empty() && NumberOr0(v) != 0.0);
    }

    // 2. Every cell of every row goes, contents and settings, so that nothing of a row that
    // stood here before shows under the new one.
    g.SetReDraw(false);
    g.ClearSelection();
    g.SetMaxRows(0);

    // 3. and 4.
    if (!bDispOnly) {
        m_nDetailNoAry.clear();
        m_nElmNoAry.clear();
        m_nLayerSetAry.clear();
        m_nSortKeyAry.clear();
        m_nItemNoAry.clear();
        m_nMemberDetailAry.clear();
        m_nEntryCount = 0;
        // The cache mode of FindRowHatch needs no arguments, and the variable only fills the
        // reference parameter. The three calls keep their order: the cache serves the row loop
        // below, and the items are matched against the measured entries.
        std::int32_t unused = 0;
        FindRowHatch(0, 0, 0, 0, unused);
        CollectMeasuredEntries(nRoomElm);
        AddUnmeasuredItems();
        if (m_nEntryCount > 0) {
            DropOutOfRangeIndexes();
        }
    }
    // The start rows and the two code arrays describe the same rows, so they are emptied together
    // here and extended together below.
    m_nRowRecCount = 0;
    m_nStartRowAry.clear();
    m_cPotionCodeAry.clear();
    m_cFinishCodeAry.clear();
    // The row items follow the rows: as many as the room lists, not cut at an item set's size.
    m_RowItems.nCount = 0;
    m_RowItems.Item.clear();
    std::size_t rowItemCount = 0;

    // 5. Items that more than one entry shows.
    struct Duplicate {
        std::int16_t itemNo;
        std::u16string rows;
    };
    std::vector<Duplicate> duplicates;
    // Each item number held by two or more entries is noted once. 0 means no item and is not a
    // duplicate, however many rows have it.
    for (std::int16_t v : m_nItemNoAry) {
        if (v == 0 || std::any_of(duplicates.begin(), duplicates.end(),
                                  [v](const Duplicate& d) { return d.itemNo == v; })) {
            continue;
        }
        if (std::count(m_nItemNoAry.begin(), m_nItemNoAry.end(), v) > 1) {
            duplicates.push_back({v, {}});
        }
    }

    const std::vector<std::u16string> layerTexts = LayerSetTexts();
    const auto& catalog = mdlCommon::g_sCatalogRows;
    // The smaller of the stated count and the real size is used, so neither a stale count nor a
    // short table leads past the end. A negative count gives no rows.
    const std::int32_t catalogCount = std::min<std::int32_t>(
        mdlCommon::g_nCatalogRowCount, static_cast<std::int32_t>(catalog.size()));
    // The catalogue is split into fields once, before the loop. Every entry searches it twice,
    // first for the part's name and then for its finish rows, and would otherwise split each line
    // again.
    std::vector<std::vector<std::u16string>> catalogFields;
    catalogFields.reserve(static_cast<std::size_t>(std::max(0, catalogCount)));
    for (std::int32_t c = 0; c < catalogCount; ++c) {
        catalogFields.push_back(runtime::Split(catalog[static_cast<std::size_t>(c)], u"\t"));
    }

    // The next free grid row. It is not the entry number: an entry takes one row for each matching
    // catalogue line, and skipped entries take none. That is why DataIndex is needed to get back
    // from a row to its entry.
    int r = 1;
    auto ensureRow = [&g](int row) {
        if (g.MaxRows() < row) {
            g.SetMaxRows(row);
        }
    };
    // Writes the cells that openings and finish rows have in common. The tick starts at 0, and
    // step 7 sets it again where it is to be kept.
    auto writeCommon = [&](int row, std::int16_t layerSet, std::int16_t color, std::int32_t i) {
        g.SetCellType(GatherCol::Select, row,
                      SpreadCellType::CheckBox().Aligned(forms::SpreadAlign::Center));
        g.SetValue(GatherCol::Select, row, 0);
        g.SetCellType(GatherCol::LayerSet, row, SpreadCellType::ComboBox(layerTexts, true));
        // A layer set outside 1 to 30 leaves the combo box without a choice. Set 1 is choice 0.
        if (layerSet >= 1 && layerSet <= 30) {
            g.SetComboIndex(GatherCol::LayerSet, row, layerSet - 1);
        }
        g.SetCellType(GatherCol::Hatch, row, SpreadCellType::Button());
        if (doc != nullptr) {
            g.SetButtonColor(GatherCol::Hatch, row, doc->ColorPallet(color));
        }
        g.SetValue(GatherCol::DataIndex, row, i);
    };

    for (std::int32_t i = 0; i < m_nEntryCount; ++i) {
        const auto ei = static_cast<std::size_t>(i);
        for (Duplicate& d : duplicates) {
            if (d.itemNo == m_nItemNoAry[ei]) {
                if (!d.rows.empty()) {
                    d.rows += u",";
                }
                d.rows += runtime::CStr(r);
            }
        }
        std::u16string part, finish, memo, formula;
        std::int16_t color = 0, lineType = 0, lineWidth = 0, mode = 0, count = 0;
        double height = 0, factor = 0, quantity = 0, pendingHeight = 0;
        MasterItem rowItem;
        const std::int16_t itemNo = m_nItemNoAry[ei];
        // Both limits are tested because the item number may come from a figure and need not fit
        // the room's present set. Without a valid item, a measured row falls back on its figure's
        // values and an unmeasured one is skipped.
        const bool hasItem = itemNo >= 1 && itemNo <= m_RoomItems.nCount && itemNo <= ItemSlots;
        const MasterItem* item =
            hasItem ? &m_RoomItems.Item[static_cast<std::size_t>(itemNo - 1)] : nullptr;
        // Below 1 there is no figure: the entry stands for an item not yet measured, and
        // everything shown comes from the item set. Formula and quantity stay empty.
        if (m_nElmNoAry[ei] < 1) {
            if (item == nullptr) {
                continue;
            }
            part = item->sPartsCode;
            finish = item->sFinishCode;
            color = item->nColor;
            memo = item->sMemo;
            height = item->dHeight;
            factor = item->dFactor;
            rowItem = *item;
        } else {
            const std::int32_t n = m_nElmNoAry[ei];
            std::int16_t layer = 0;
            if (doc == nullptr || !doc->GetElementAttr(n, color, lineType, lineWidth, layer)) {
                continue;
            }
            // Colour numbers of 128 and more are brought down by 128 before they are looked up and
            // stored, so 130 is treated as 2.
            if (color >= 128) {
                color = static_cast<std::int16_t>(color - 128);
            }
            const UserAreaBytes area = doc->ReadElementArea(n);
            // Finds the slot of this row again by its detail number. If the figure no longer has
            // it, as can happen when old entries are only displayed again, the entry is skipped.
            int s = -1;
            for (int k = 0; k < T::SlotCount; ++k) {
                if (ReadInt(area, T::nDetailNum, T::SlotOffset(k)) == m_nDetailNoAry[ei]) {
                    s = k;
                    break;
                }
            }
            if (s < 0) {
                continue;
            }
            const std::int32_t o = T::SlotOffset(s);
            part = ReadStr(area, T::sPartsCode, o);
            finish = ReadStr(area, T::sFinishCode, o);
            memo = ReadStr(area, T::sMemo, o);
            height = ReadDouble(area, T::dHeight, o);
            // Kept apart before the item's height may replace the shown one. The total further
            // down needs the figure's own height, the height column the item's.
            pendingHeight = height;
            factor = ReadDouble(area, T::dFactor, o);
            mode = mdlCommon::GetSlotQuantity(*doc, n, s, part, finish, quantity, formula, count);
            if (item != nullptr) {
                // The height the row is measured with is its item's (each posting multiplies
                // it into the formula). The factor is the figures' own: it multiplies the row
                // in the list, on its label and in the output file, so the row shows that one.
                height = item->dHeight;
            }
            rowItem.nLineType = lineType;
            rowItem.nLineWidth = lineWidth;
            // Starts as the figure itself, because FindRowHatch leaves it alone when no other
            // element matches.
            std::int32_t hatch = n;
            FindRowHatch(1, n, m_nDetailNoAry[ei], static_cast<std::int16_t>(s), hatch);
            mdlCommon::GetHatchRecord(hatch, rowItem.sHatchName, rowItem.sHatchCoar,
                                      rowItem.dHatchAngle);
            GetMarkShapeCode(n, rowItem.nMarkType);
        }
        rowItem.sPartsCode = part;
        rowItem.sFinishCode = finish;
        rowItem.nLayerSet = m_nLayerSetAry[ei];
        rowItem.nColor = color;
        rowItem.sMemo = memo;
        rowItem.dHeight = height;
        // The row item takes the factor of the room's item where there is one, while the cell
        // shows the figure's own. The two may differ, so neither can stand in for the other.
        rowItem.dFactor = item != nullptr ? item->dFactor : factor;

        // The offset list drops rows without a formula, which includes those not yet measured, and
        // measure codes outside 1 to 3. The drop happens before any cell is written, so it leaves
        // no gap in the grid.
        if (bOffset) {
            const std::int16_t code = mdlCommon::GetFinishMeasureCode(part, finish);
            if (formula.empty() || code < 1 || code > 3) {
                continue;
            }
        }

        // Neither part nor finish means an opening. It has no catalogue line and is written as one
        // fixed row with its unit, while its codes are stored as empty strings to keep the arrays
        // in step.
        if (part.empty() && finish.empty()) {
            ensureRow(r);
            writeCommon(r, m_nLayerSetAry[ei], color, i);
            g.SetText(GatherCol::PartName, r, u"(開口部)");
            g.SetText(GatherCol::Unit, r, u"㎡");
            g.SetText(GatherCol::Memo, r, memo);
            g.SetText(GatherCol::Formula, r, formula);
            g.SetCellType(GatherCol::Total, r,
                          SpreadCellType::Edit().Aligned(forms::SpreadAlign::Right));
            g.SetText(GatherCol::Total, r, TotalText(quantity, 0));
            m_nStartRowAry.push_back(static_cast<std::int16_t>(r));
            m_cPotionCodeAry.emplace_back();
            m_cFinishCodeAry.emplace_back();
            ++r;
            m_RowItems.Item[rowItemCount++] = rowItem;
        } else if (mdlGatherCommon::ExistsFinishRow(part, finish)) {
            bool partWritten = false;
            std::optional<std::u16string> partName;
            // "A" lines of the catalogue name the parts: field 1 is the code, field 2 the name.
            // The first match counts. The optional tells a part that was not found from one whose
            // name is empty.
            for (const auto& f : catalogFields) {
                if (Field(f, 0) == u"A" && runtime::Trim(Field(f, 1)) == part) {
                    partName = Field(f, 2);
                    break;
                }
            }
            // A miscellaneous area's items have no part, so no "A" row names them; their
            // measured rows still show their formula and total, as the output file does.
            if (!partName && runtime::Trim(part).empty()) {
                partName = std::u16string();
            }
            if (partName) {
                ensureRow(r);
                writeCommon(r, m_nLayerSetAry[ei], color, i);
                g.SetText(GatherCol::PartName, r, *partName);
                g.SetText(GatherCol::Memo, r, memo);
                // The length limit is raised to 32767 characters because formulas grow with each
                // measurement. CheckFormulaStringCount warns before it is reached.
                g.SetCellType(GatherCol::Formula, r, SpreadCellType::Edit(32767));
                // In mode 2 the formula column shows the number of pieces instead of an
                // expression.
                if (mode == 2) {
                    g.SetText(GatherCol::Formula, r, runtime::CStr(static_cast<int>(count)));
                } else {
                    g.SetText(GatherCol::Formula, r, formula);
                }
                g.SetCellType(GatherCol::Height, r, SpreadCellType::Number(2));
                g.SetCellType(GatherCol::Factor, r, SpreadCellType::Number(2));
                if (std::abs(height) > ShownZero) {
                    g.SetValue(GatherCol::Height, r, height);
                }
                if (std::abs(factor) > ShownZero) {
                    g.SetValue(GatherCol::Factor, r, factor);
                }
                // The total starts from the pieces in mode 2 and from the measured quantity
                // otherwise. RowTotal then gets the height and factor that go with it.
                const double base = mode == 2 ? count : quantity;
                // A measured row multiplies only by the height its figure still holds
                // as pending: every posting with the height multiplies it into the
                // formula and clears it, so the item's height would count twice.
                const double totalHeight = m_nElmNoAry[ei] >= 1 ? pendingHeight : height;
                const double total =
                    doc == nullptr ? base
                                   : mdlCommon::RowTotal(*doc, formula, m_nElmNoAry[ei], mode, base,
                                                         totalHeight, factor);
                // A count times its height and factor as the output file gives it, never
                // folded into 16 bits, so a large count shows as itself.
                g.SetCellType(GatherCol::Total, r,
                              SpreadCellType::Edit().Aligned(forms::SpreadAlign::Right));
                g.SetText(GatherCol::Total, r, TotalText(total, mode));
                g.SetText(GatherCol::PartCode, r, part);
                // Records the entry's first row together with its codes. Finish lines that follow
                // are not recorded, which is how IsItemRow tells an entry's top row from its
                // continuation rows.
                m_nStartRowAry.push_back(static_cast<std::int16_t>(r));
                m_cPotionCodeAry.push_back(part);
                m_cFinishCodeAry.push_back(finish);
                partWritten = true;
            }
            // "B" lines hold the finishes, one grid row each. The first shares the row just
            // written for the part: an entry starting at row 5 with two lines uses row 5 for the
            // name and the first finish and row 6 for the second.
            for (const auto& f : catalogFields) {
                if (Field(f, 0) != u"B" || runtime::Trim(Field(f, 1)) != part ||
                    Field(f, 2) != finish) {
                    continue;
                }
                ensureRow(r);
                // A row that is no start row is a continuation. Its cells are blanked and locked,
                // so it offers no check box, combo box or button of its own. An empty Select cell
                // is also what makes CollectCheckedRows pass over it.
                if (m_nStartRowAry.empty() || m_nStartRowAry.back() != r) {
                    for (int c = GatherCol::Select; c <= GatherCol::Total; ++c) {
                        g.SetText(c, r, u"");
                    }
                    g.SetLock(GatherCol::Select, r, GatherCol::Total, r, true);
                    g.SetValue(GatherCol::DataIndex, r, i);
                }
                // The columns from finish to unit are filled from consecutive fields beginning
                // with field 2, so their order in the grid and in the catalogue line must stay the
                // same.
                for (int c = GatherCol::Finish; c <= GatherCol::Unit; ++c) {
                    g.SetText(c, r, Field(f, static_cast<std::size_t>(c - GatherCol::Finish + 2)));
                }
                // Continuation rows carry the entry's number too, so EntryOfRow works on whichever
                // of its rows is used.
                g.SetValue(GatherCol::DataIndex, r, i);
                g.SetLock(GatherCol::PartName, r, GatherCol::PartCode, r, true);
                ++r;
                // The flag lets only the first line add a row item: one for each entry, not one
                // for each grid row.
                if (partWritten) {
                    m_RowItems.Item[rowItemCount++] = rowItem;
                    partWritten = false;
                }
            }
        } else {
            m_nStartRowAry.push_back(static_cast<std::int16_t>(r));
            m_cPotionCodeAry.emplace_back();
            m_cFinishCodeAry.emplace_back();
        }
        // The line is drawn under the last row used so far, which closes the entry's group. While
        // r is 1 there is no row above to draw it under.
        if (r > 1) {
            g.SetBorder(GatherCol::Select, r - 1, GatherCol::Total, r - 1,
                        forms::SpreadBorderBottom, true);
        }
    }
    m_nRowRecCount = static_cast<std::int16_t>(m_nStartRowAry.size());
    m_RowItems.nCount = static_cast<std::int16_t>(rowItemCount);

    // 7. The ticks stay when the rows show the same finishes in the same order.
    if (m_nRowRecCount == previousCount && m_cPotionCodeAry == previousParts &&
        m_cFinishCodeAry == previousFinishes) {
        // Both lists have the same length here, so the old tick i belongs to the new row i. The
        // cell type is checked because only a check box can take the tick.
        for (std::int16_t i = 0; i < m_nRowRecCount; ++i) {
            if (previousTicks[static_cast<std::size_t>(i)] &&
                g.CellKind(GatherCol::Select, m_nStartRowAry[i]) ==
                    forms::SpreadCellKind::CheckBox) {
                g.SetValue(GatherCol::Select, m_nStartRowAry[i], 1);
            }
        }
    }
    // r points to the next free row, so r - 1 is the last one written. With nothing listed this
    // sets 0 rows.
    g.SetMaxRows(r - 1);
    lblNoItems->setVisible(m_nRowRecCount == 0);
    g.SetColHidden(GatherCol::PartCode, true);
    if (m_bLoadedSizes) {
        FitFormulaColumn(); // the row numbers' column may have grown
    }
    g.SetReDraw(true);

    // 8. Finishes listed more than once.
    if (!duplicates.empty()) {
        std::u16string text = u"以下の行の仕上げが重複しています。";
        for (const Duplicate& d : duplicates) {
            // Each line lists the grid rows of one item, parted by commas, for example "3,7" for
            // an item shown at rows 3 and 7.
            text += u"\r重複行 " + d.rows;
        }
        forms::MsgBox(text, forms::vbOKOnly, u"Warning");
    }
    return false;
}

// ---- Selection ----

void frmCmdGatherViewEx::CollectCheckedRows() {
    // Rows are stored counting from 0, one less than in the grid, and every reader adds 1 again.
    // The list is a snapshot: it has to be collected again after the ticks change or the list is
    // refilled, and before the selection is checked or handed over.
    m_nSelRow.clear();
    m_nSelCount = 0;
    for (int r = 1; r <= vaSpread->MaxRows(); ++r) {
        const std::u16string v = vaSpread->GetValue(GatherCol::Select, r);
        if (v.empty()) {
            continue;
        }
        if (NumberOr0(v) != 0.0) {
            m_nSelRow.push_back(static_cast<std::int16_t>(r - 1));
            ++m_nSelCount;
        }
    }
}

// Turns a grid row into an index of the entry arrays, or -1. The value is tested as a double
// before it is converted, so a negative, fractional or too large number in the cell cannot become
// a false index.
std::int32_t frmCmdGatherViewEx::EntryOfRow(int row) const {
    const std::u16string v = vaSpread->GetValue(GatherCol::DataIndex, row);
    if (!runtime::IsNumeric(v)) {
        return -1;
    }
    const double k = runtime::CDbl(v).Value();
    if (k < 0 || k >= m_nEntryCount || k != std::floor(k)) {
        return -1;
    }
    return static_cast<std::int32_t>(k);
}

// True for the first row of an entry only. A continuation row has an entry number as well, so
// EntryOfRow cannot make this distinction.
bool frmCmdGatherViewEx::IsItemRow(int row) const {
    return std::find(m_nStartRowAry.begin(), m_nStartRowAry.end(), row) != m_nStartRowAry.end();
}

// Hands back the same row when it has an entry and -1 when not. In the latter case the entry
// parameter is left as the caller set it.
int frmCmdGatherViewEx::EntryRowOf(int row, std::int16_t& entry) const {
    const std::int32_t k = EntryOfRow(row);
    if (k < 0) {
        return -1;
    }
    entry = static_cast<std::int16_t>(k);
    return row;
}

// Corrects the catalogue's measuring kind by the height. A volume finish with a height is measured
// as an area, and an area finish with a height as a length, since the height supplies the other
// dimension. A wall in ㎡ without a height falls back from length to area. Other combinations keep
// their kind. For a wall of height 2.5 the kind stays length, and 4 m gives 10 ㎡.
void frmCmdGatherViewEx::RowKind(int /*i*/, std::u16string part, std::u16string finish, bool volume,
                                 std::u16string unit, double height, std::int16_t& kind) const {
    const double h = std::abs(height);
    if (volume) {
        if (h > 0.00001) {
            kind = mdlGatherCommon::MeasureArea;
        }
    } else if (h > 0.00001 && kind == mdlGatherCommon::MeasureArea) {
        kind = mdlGatherCommon::MeasureLength;
    } else if (runtime::TextEquals(unit, u"㎡") && mdlGatherCommon::IsWallPartCode(part) &&
               kind == mdlGatherCommon::MeasureLength && h < 0.00001) {
        kind = mdlGatherCommon::MeasureArea;
    }
    (void)finish;
}

namespace {

// Discards the old contents and makes one element more than there are rows, so the arrays are not
// empty even without a selection. The number of valid rows is the returned count, not the size of
// the arrays.
template <class T> void Fresh(std::vector<T>& v, std::size_t n) {
    v.assign(n + 1, T{});
}

} // namespace

// Fills parallel arrays, one index for each ticked row, in the order CollectCheckedRows stored
// them. That method has to run first, and the shared mode comes from CheckSelectionForMeasure.
std::int16_t frmCmdGatherViewEx::GetSelGatherInfo(
    std::int16_t& nRecordNo, std::int16_t& nOpMode, std::vector<std::u16string>& cPCodeAry,
    std::vector<std::u16string>& cSCodeAry, std::vector<std::int16_t>& nOpModeAry,
    std::vector<std::int16_t>& nMasterIndexAry, std::vector<double>& dHeightAry,
    std::vector<double>& dFactorAry, std::vector<std::int32_t>& nElmNoAry,
    std::vector<std::int16_t>& nDetailNoAry, std::vector<std::u16string>& cFormula) {
    const auto n = static_cast<std::size_t>(m_nSelCount);
    Fresh(cPCodeAry, n);
    Fresh(cSCodeAry, n);
    Fresh(nOpModeAry, n);
    Fresh(nMasterIndexAry, n);
    Fresh(dHeightAry, n);
    Fresh(dFactorAry, n);
    Fresh(nElmNoAry, n);
    Fresh(nDetailNoAry, n);
    Fresh(cFormula, n);
    for (std::size_t i = 0; i < n; ++i) {
        const int r = m_nSelRow[i] + 1;
        cPCodeAry[i] = vaSpread->GetText(GatherCol::PartCode, r);
        cSCodeAry[i] = vaSpread->GetText(GatherCol::Finish, r);
        const std::int32_t k = EntryOfRow(r);
        // A row without an entry keeps the zeros from Fresh: no item, no figure and no detail
        // number.
        if (k >= 0) {
            const auto ek = static_cast<std::size_t>(k);
            nMasterIndexAry[i] = m_nItemNoAry[ek];
            nElmNoAry[i] = m_nElmNoAry[ek];
            nDetailNoAry[i] = m_nDetailNoAry[ek];
        }
        // The height is the one in the room's item set, not the cell's. A row without an item
        // therefore gets 0 here, even if its height column shows a value.
        if (nMasterIndexAry[i] >= 1 && nMasterIndexAry[i] <= ItemSlots) {
            dHeightAry[i] =
                m_RoomItems.Item[static_cast<std::size_t>(nMasterIndexAry[i] - 1)].dHeight;
        }
        bool volume = false;
        std::u16string unit;
        nOpModeAry[i] =
            mdlGatherCommon::GetFinishMeasureMode(cPCodeAry[i], cSCodeAry[i], volume, unit);
        // The kind just read is passed by reference and may be changed by the height, so the
        // height must be in the array by now.
        RowKind(static_cast<int>(i), cPCodeAry[i], cSCodeAry[i], volume, unit, dHeightAry[i],
                nOpModeAry[i]);
        dFactorAry[i] = NumberOr0(vaSpread->GetText(GatherCol::Factor, r));
        cFormula[i] = vaSpread->GetText(GatherCol::Formula, r);
    }
    nOpMode = m_nOpMode;
    nRecordNo = m_nRoomRecordNo;
    return m_nSelCount;
}

// Like GetSelGatherInfo, but gives the memo instead of the formula and takes the height from the
// cell. Rows that have a height of their own but no item therefore report it here.
std::int16_t frmCmdGatherViewEx::GetSelGatherInfo2(
    std::int16_t& nRecordNo, std::int16_t& nOpMode, std::vector<std::u16string>& cPCodeAry,
    std::vector<std::u16string>& cSCodeAry, std::vector<std::int16_t>& nOpModeAry,
    std::vector<std::int16_t>& nMasterIndexAry, std::vector<double>& dHeightAry,
    std::vector<double>& dFactorAry, std::vector<std::int32_t>& nElmNoAry,
    std::vector<std::int16_t>& nDetailNoAry, std::vector<std::u16string>& cMemoAry) {
    const auto n = static_cast<std::size_t>(m_nSelCount);
    Fresh(cPCodeAry, n);
    Fresh(cSCodeAry, n);
    Fresh(nOpModeAry, n);
    Fresh(nMasterIndexAry, n);
    Fresh(dHeightAry, n);
    Fresh(dFactorAry, n);
    Fresh(nElmNoAry, n);
    Fresh(nDetailNoAry, n);
    Fresh(cMemoAry, n);
    for (std::size_t i = 0; i < n; ++i) {
        const int r = m_nSelRow[i] + 1;
        cMemoAry[i] = vaSpread->GetText(GatherCol::Memo, r);
        cPCodeAry[i] = vaSpread->GetText(GatherCol::PartCode, r);
        cSCodeAry[i] = vaSpread->GetText(GatherCol::Finish, r);
        const std::int32_t k = EntryOfRow(r);
        if (k >= 0) {
            const auto ek = static_cast<std::size_t>(k);
            nMasterIndexAry[i] = m_nItemNoAry[ek];
            nElmNoAry[i] = m_nElmNoAry[ek];
            nDetailNoAry[i] = m_nDetailNoAry[ek];
        }
        // A blank height cell counts as 0, which RowKind below treats as having no height.
        dHeightAry[i] = NumberOr0(vaSpread->GetText(GatherCol::Height, r));
        bool volume = false;
        std::u16string unit;
        nOpModeAry[i] =
            mdlGatherCommon::GetFinishMeasureMode(cPCodeAry[i], cSCodeAry[i], volume, unit);
        RowKind(static_cast<int>(i), cPCodeAry[i], cSCodeAry[i], volume, unit, dHeightAry[i],
                nOpModeAry[i]);
        dFactorAry[i] = NumberOr0(vaSpread->GetText(GatherCol::Factor, r));
    }
    nOpMode = m_nOpMode;
    nRecordNo = m_nRoomRecordNo;
    return m_nSelCount;
}

// Clears the ticks in the grid only. The rows collected earlier stay in m_nSelRow until
// CollectCheckedRows runs again.
void frmCmdGatherViewEx::ClearCheck() {
    for (std::int16_t i = 0; i < m_nRowRecCount; ++i) {
        const int row = m_nStartRowAry[static_cast<std::size_t>(i)];
        if (vaSpread->CellKind(GatherCol::Select, row) == forms::SpreadCellKind::CheckBox) {
            vaSpread->SetValue(GatherCol::Select, row, 0);
        }
    }
}

// Decides whether the ticked rows can be measured together and leaves the common kind in
// m_nOpMode. With bSkipKindCheck that member is not touched and only the questions about heights
// are asked. An empty selection passes at once.
bool frmCmdGatherViewEx::CheckSelectionForMeasure(bool bSkipKindCheck) {
    if (m_nSelCount == 0) {
        return true;
    }
    if (!bSkipKindCheck) {
        m_nOpMode = -1;
    }
    bool wall = false;
    bool floorOrCeiling = false;
    bool first = true;
    for (std::int16_t i = 0; i < m_nSelCount; ++i) {
        const int r = m_nSelRow[static_cast<std::size_t>(i)] + 1;
        const std::u16string part = vaSpread->GetText(GatherCol::PartCode, r);
        const std::u16string finish = vaSpread->GetText(GatherCol::Finish, r);
        bool volume = false;
        std::u16string unit;
        const std::int16_t kind = mdlGatherCommon::GetFinishMeasureMode(part, finish, volume, unit);
        // Only rows that have no formula yet can raise the questions. Blanks are removed first, so
        // a formula made of blanks counts as none.
        if (runtime::Replace(vaSpread->GetText(GatherCol::Formula, r), u" ", u"").empty()) {
            // A zero height was left blank by the fill, so a numeric text here means that a height
            // was really entered.
            const bool numericHeight = runtime::IsNumeric(vaSpread->GetText(GatherCol::Height, r));
            if (numericHeight && (mdlGatherCommon::IsFloorPartCode(part) ||
                                  mdlGatherCommon::IsCeilingPartCode(part))) {
                floorOrCeiling = true;
            }
            if (!numericHeight && runtime::TextEquals(unit, u"㎡") &&
                mdlGatherCommon::IsWallPartCode(part)) {
                wall = true;
            }
        }
        if (bSkipKindCheck) {
            continue;
        }
        // The first row sets the kind and the others must fit it. Kinds 0 and 1 may be mixed and
        // end as 1 in either order: 0, 0, 1 gives 1, and so does 1, 0. Kind 2 goes only with 2.
        // Any other kind passes only when it is the sole row ticked.
        if (first) {
            m_nOpMode = kind;
            first = false;
        } else if (m_nOpMode == 0 && (kind == 0 || kind == 1)) {
            m_nOpMode = kind;
        } else if (m_nOpMode == 1 && (kind == 0 || kind == 1)) {
        } else if (m_nOpMode == 2 && kind == 2) {
        } else {
            m_nOpMode = -1;
            break;
        }
    }
    bool result = true;
    if (!bSkipKindCheck && m_nOpMode == -1) {
        forms::MsgBox(u"選択されている仕上げは同時に設定出来ません。",
                      forms::vbOKOnly | forms::vbExclamation, u"エラー");
        result = false;
    }
    // Anything but an explicit yes stops the measuring, including closing the box in another way.
    if (wall && forms::MsgBox(u"選択した仕上表の中に、「高さ」に入力のない壁が含まれています。\r\n"
                              u"このまま平面積を計測する場合は、「はい」、\r\n"
                              u"計測を中止する場合は「いいえ」を選択してください。",
                              forms::vbYesNo | forms::vbQuestion, u"確認") != forms::vbYes) {
        result = false;
    }
    if (floorOrCeiling &&
        forms::MsgBox(u"選択した仕上表の中に、床、屋根関連の仕上にも関わらず、\r\n"
                      u"高さが入力されているものがあります。\r\n"
                      u"このまま計測を行うと、[計測した長さ×高さ]]で算出されます。\r\n"
                      u"よろしいですか？",
                      forms::vbYesNo | forms::vbQuestion, u"確認") != forms::vbYes) {
        result = false;
    }
    return result;
}

// ---- The item set ----

std::u16string frmCmdGatherViewEx::TotalText(double total, std::int16_t mode) {
    // Counts have their own format. The other modes use the drawing's decimals, for length in mode
    // 1 and for area in the rest, and an empty pattern shows the number as it is.
    if (mode == 2) {
        return mdlCommon::CountTotalText(total);
    }
    const std::u16string pattern = mdlCommon::GetDecimalFormat(mdlCommon::GetDecimals(
        mode == 1 ? DrawingSettingsArea::LengthDecimals : DrawingSettingsArea::AreaDecimals));
    return pattern.empty() ? runtime::CStr(total) : runtime::Format(total, pattern);
}

void frmCmdGatherViewEx::WriteRoomItems() {
    if (DocumentControl* doc = Doc()) {
        mdlMasterIO::SetRoomItemSet(*doc, m_nRoomRecordNo, m_RoomItems);
    }
}

// Puts the copied items into the first free slots of the room's set, saves the set and adds an
// entry for each item placed. The entries go to the end of the arrays and are not sorted here; a
// full fill collects and orders them anew.
void frmCmdGatherViewEx::PasteItems(const MasterRecord& record) {
    struct Placed {
        std::int16_t slot;
        MasterItem item;
    };
    std::vector<Placed> placed;
    bool dropped = false;
    for (std::int16_t i = 0; i < record.nCount && i < ItemSlots; ++i) {
        const MasterItem& item = record.Item[static_cast<std::size_t>(i)];
        std::int16_t slot = -1;
        // A slot whose part and finish are both empty is free and is used before the set grows.
        // The search runs again for each item, so it sees the ones just placed.
        for (std::int16_t s = 0; s < m_RoomItems.nCount; ++s) {
            const MasterItem& existing = m_RoomItems.Item[static_cast<std::size_t>(s)];
            if (existing.sPartsCode.empty() && existing.sFinishCode.empty()) {
                slot = s;
                break;
            }
        }
        if (slot < 0 && m_RoomItems.nCount < ItemSlots) {
            // The old count is the index of the new slot: with 10 items the new one goes to slot
            // 10, becomes item number 11, and the count rises to 11.
            slot = m_RoomItems.nCount++;
        }
        if (slot < 0) {
            dropped = true;
            continue;
        }
        m_RoomItems.Item[static_cast<std::size_t>(slot)] = item;
        placed.push_back({slot, item});
    }
    DocumentControl* doc = Doc();
    // Entries are added only after the set was written to the drawing, so the list shows no item
    // that was not saved.
    if (doc != nullptr && mdlMasterIO::SetRoomItemSet(*doc, m_nRoomRecordNo, m_RoomItems)) {
        for (const Placed& p : placed) {
            const std::int32_t key = p.item.sPartsCode.empty() && p.item.sFinishCode.empty()
                                         ? -1
                                         : JoinedKey(p.item.sPartsCode, p.item.sFinishCode);
            // Item numbers count from 1, slots from 0. Detail 0 and element 0 mark the entry as
            // not yet measured.
            AppendEntry(0, p.item.nLayerSet, 0, key, static_cast<std::int16_t>(p.slot + 1));
        }
    }
    if (dropped) {
        forms::MsgBox(u"項目数の上限を超えたため一部の項目は貼り付けられませんでした。");
    }
}

// One level of undo for the paste: 1 takes the snapshot, 0 restores it and -1 drops it. Taking it
// must come before PasteItems. Restoring brings back the entries and the item set but writes no
// grid rows, so the list has to be displayed again afterwards. Another mode leaves bDone as it
// was.
void frmCmdGatherViewEx::ItemPasteSnapshot(std::int16_t nMode, bool& bDone) {
    if (nMode == -1) {
        m_Snapshot = Snapshot{};
        bDone = true;
    } else if (nMode == 1) {
        m_Snapshot.m_bHeld = true;
        m_Snapshot.m_Items = m_RoomItems;
        m_Snapshot.m_nEntryCount = m_nEntryCount;
        m_Snapshot.m_nDetailNoAry = m_nDetailNoAry;
        m_Snapshot.m_nElmNoAry = m_nElmNoAry;
        m_Snapshot.m_nLayerSetAry = m_nLayerSetAry;
        m_Snapshot.m_nSortKeyAry = m_nSortKeyAry;
        m_Snapshot.m_nItemNoAry = m_nItemNoAry;
        if (DocumentControl* doc = Doc()) {
            // The raw bytes of the element that holds the set are kept as well, so the undo can
            // put back the stored area itself and not only the items read from it.
            m_Snapshot.m_nSetElement = mdlMasterIO::FindRoomNameElement(*doc, m_nRoomRecordNo);
            if (m_Snapshot.m_nSetElement != 0) {
                m_Snapshot.m_SetBytes = doc->ReadElementArea(m_Snapshot.m_nSetElement).Bytes();
            }
        }
        bDone = true;
    } else if (nMode == 0) {
        if (!m_Snapshot.m_bHeld) {
            bDone = false;
            return;
        }
        m_RoomItems = m_Snapshot.m_Items;
        // The count is restored with the arrays, since the row loop runs by the count and not by
        // the arrays' size.
        m_nEntryCount = m_Snapshot.m_nEntryCount;
        m_nDetailNoAry = m_Snapshot.m_nDetailNoAry;
        m_nElmNoAry = m_Snapshot.m_nElmNoAry;
        m_nLayerSetAry = m_Snapshot.m_nLayerSetAry;
        m_nSortKeyAry = m_Snapshot.m_nSortKeyAry;
        m_nItemNoAry = m_Snapshot.m_nItemNoAry;
        DocumentControl* doc = Doc();
        if (doc != nullptr && m_Snapshot.m_nSetElement != 0 &&
            doc->ElementExists(m_Snapshot.m_nSetElement)) {
            // An area cannot shrink: what the paste added past the old end goes back to zeros,
            // which read as no items.
            std::vector<std::uint8_t> bytes = m_Snapshot.m_SetBytes;
            const auto now = doc->ReadElementArea(m_Snapshot.m_nSetElement).Bytes().size();
            // If the area had 400 bytes at the snapshot and has 520 now, 520 are written, the last
            // 120 as zeros. Writing only the 400 would leave the pasted items' bytes in place.
            bytes.resize(std::max(bytes.size(), now), 0);
            doc->WriteElementArea(m_Snapshot.m_nSetElement, UserAreaBytes(std::move(bytes)));
        } else {
            // No element was known at the snapshot, or it has gone since, so there is nothing to
            // write the bytes to. The restored items are saved in the ordinary way instead.
            WriteRoomItems();
        }
        // A snapshot serves once. A second restore finds none held and reports false.
        m_Snapshot = Snapshot{};
        bDone = true;
    }
}

// ---- Layer sets ----

void frmCmdGatherViewEx::LoadLayerSetChecks() {
    // The area layer speaks for its whole set: its visibility decides the check box, whatever the
    // length and count layers show. A set without that layer, or no open drawing, gives an
    // unticked box.
    DocumentControl* doc = Doc();
    for (std::int16_t n = 0; n < 30; ++n) {
        std::int16_t layer = -1;
        bool active = false, visible = false, selectable = false;
        const bool found =
            doc != nullptr && doc->GetLayerNameInfo(mdlDevelopTools::GetAreaLayerName(n), layer,
                                                    active, visible, selectable);
        chkView[static_cast<std::size_t>(n)]->setChecked(found && visible);
    }
}

// Gives the three layers of each set the visibility of its check box, or shows them all with bAll,
// which leaves the boxes themselves as they are.
bool frmCmdGatherViewEx::ApplyLayerSetVisibility(bool bAll) {
    DocumentControl* doc = Doc();
    if (doc == nullptr) {
        return true;
    }
    for (std::int16_t n = 0; n < 30; ++n) {
        const bool v = bAll || chkView[static_cast<std::size_t>(n)]->isChecked();
        for (const std::u16string& name :
             {mdlDevelopTools::GetAreaLayerName(n), mdlDevelopTools::GetLengthLayerName(n),
              mdlDevelopTools::GetPartLayerName(n)}) {
            std::int16_t layer = -1;
            bool active = false, visible = false, selectable = false;
            if (doc->GetLayerNameInfo(name, layer, active, visible, selectable)) {
                // The active and selectable states are passed back as they were just read, so that
                // only the visibility changes. Layers that do not exist are passed over.
                doc->SetLayerNameInfo(name, active, v, selectable);
            }
        }
    }
    // Drawn once after all 90 names have been handled, not after each layer.
    doc->ReDraw();
    return true;
}

// nSet counts from 0 here, unlike the layer set of an entry, which counts from 1, so a caller
// holding an entry's set has to subtract 1. An unknown kind, a set outside 0 to 29 or a layer that
// does not exist gives -1.
std::int16_t frmCmdGatherViewEx::GetSetLayerNo(std::int16_t nKind, std::int16_t nSet) {
    DocumentControl* doc = Doc();
    if (doc == nullptr || nSet < 0 || nSet > 29) {
        return -1;
    }
    std::u16string name;
    switch (nKind) {
    case 0:
        name = mdlDevelopTools::GetAreaLayerName(nSet);
        break;
    case 1:
        name = mdlDevelopTools::GetLengthLayerName(nSet);
        break;
    case 2:
        name = mdlDevelopTools::GetPartLayerName(nSet);
        break;
    default:
        return -1;
    }
    std::int16_t layer = -1;
    bool active = false, visible = false, selectable = false;
    if (!doc->GetLayerNameInfo(name, layer, active, visible, selectable)) {
        return -1;
    }
    return layer;
}

// ---- The formula-length warning ----

void frmCmdGatherViewEx::CheckFormulaStringCount() {
    // Gathers all the long rows first, so there is a single message at the end and none when no
    // row is near the limit.
    std::u16string lines;
    for (int r = 1; r <= vaSpread->MaxRows(); ++r) {
        const std::u16string formula = vaSpread->GetText(GatherCol::Formula, r);
        // The warning starts above 32000 characters, 767 short of the limit the message names,
        // which leaves room for some more measuring.
        if (formula.size() <= 32000) {
            continue;
        }
        if (!lines.empty()) {
            lines += u"\r\n\r\n";
        }
        // The row is given by its grid number along with part, finish and material, as one finish
        // may be listed in several rows.
        lines += u" ・" + runtime::CStr(r) + u"行目 部位:" +
                 vaSpread->GetText(GatherCol::PartName, r) + u" 仕上:" +
                 vaSpread->GetText(GatherCol::Finish, r) + u" 材料:" +
                 vaSpread->GetText(GatherCol::Material, r) + u"\r\n\r\n   現在の文字数 " +
                 runtime::CStr(static_cast<long long>(formula.size()));
    }
    if (!lines.empty()) {
        forms::MsgBox(u"以下の仕上の増減式の文字数が上限に近づいています。\r\n\r\n"
                      u"   上限の文字数 32767\r\n\r\n" +
                          lines,
                      forms::vbOKOnly, u"文字数上限に近づいています");
    }
}
