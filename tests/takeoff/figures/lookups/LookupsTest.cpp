// Room and takeoff-row lookups, figure records and the lookup index on a drawing control:
// catalogue questions, room elements and rectangular sides, a row's value stored into and
// read from its figures, and the index kept in step with the drawing's own writes and with
// changes that bypass it (deletion, undo).
#include "../../document/DocumentFixture.h"

#include "document/DrawingSettingsArea.h"
#include "document/FigureIndex.h"
#include "document/LayerTable.h"
#include "document/RecordLayout.h"
#include "document/RoomRecord.h"
#include "document/clsUserAreaFormulaStr.h"
#include "document/mdlCommonFigureRecord.h"
#include "figures/mdlCommonLookups.h"
#include "document/mdlCommonRecords.h"
#include "document/mdlCommonSettings.h"
#include "figures/mdlCommonSlots.h"
#include "document/mdlDevelopTools.h"

#include "automation/CVelmoraCtrl.h"
#include "framework/VelmoraAccess.h"

#include <gtest/gtest.h>

namespace documenttest {
namespace {

namespace R = RoomRecordLayout;
namespace T = TakeoffSlotLayout;

// One slot of a figure as a test writes it.
struct SlotSpec {
    // Index handed to T::SlotOffset; slot 0 is a figure's first takeoff row and later slots can
    // carry further rows of the same room.
    std::int16_t slot = 0;
    // Ties the slot to a row of the room. A slot with detail number 0 counts as unused.
    std::int16_t detail = 0;
    std::u16string part;
    std::u16string finish;
    // SetDetailValue can multiply this into an area formula, after which the stored height is 0.
    double height = 0.0;
};

// Each test builds its own figures with the helpers below, then asks the lookups about them.
class LookupsTest : public DocumentFixture {
protected:
    // The base set-up comes first because the later steps need a working document. The layer table
    // must exist before figures are put on layers, and two length decimals are what make a height
    // of 2.4 appear as "2.40" in formulas.
    void SetUp() override {
        DocumentFixture::SetUp();
        mdlDevelopTools::CreateLayerTable();
        SetLengthDecimals(2);
    }
    void SetLengthDecimals(std::int16_t decimals) {
        // The whole area is read, changed in one field and written back, so the other drawing
        // settings survive.
        UserAreaBytes area = m_doc.ReadDrawingArea();
        WriteInt(area, DrawingSettingsArea::LengthDecimals, decimals);
        m_doc.WriteDrawingArea(area);
    }
    static void SetCatalog(std::vector<std::u16string> rows) {
        // The count is taken before the empty row is appended, so the vector ends up one entry
        // longer than g_nCatalogRowCount says.
        mdlCommon::g_nCatalogRowCount = static_cast<std::int32_t>(rows.size());
        rows.emplace_back();
        mdlCommon::g_sCatalogRows = std::move(rows);
    }
    // A line on the layer carrying room recNum and the given slotCount.
    std::int32_t Figure(std::int16_t layer, std::int16_t recNum, std::vector<SlotSpec> slotCount) {
        const std::int32_t n = AddLineOnLayer(layer);
        // Starting from the element's present bytes keeps whatever the listed slots do not set.
        UserAreaBytes area = m_doc.ReadElementArea(n);
        WriteInt(area, R::nRecNum, recNum);
        for (const SlotSpec& s : slotCount) {
            // The same field positions serve each slot; only the offset moves. Room number and the
            // like are written without one because they belong to the whole figure.
            const std::int32_t o = T::SlotOffset(s.slot);
            WriteInt(area, T::nDetailNum, s.detail, o);
            WriteStr(area, T::sPartsCode, s.part, o);
            WriteStr(area, T::sFinishCode, s.finish, o);
            WriteDouble(area, T::dHeight, s.height, o);
        }
        // Writing through the document also lets its figure index take in the new rows.
        EXPECT_TRUE(m_doc.WriteElementArea(n, area));
        return n;
    }
    // Returned by value: a change to the result reaches the drawing only through WriteElementArea.
    UserAreaBytes Area(std::int32_t n) { return m_doc.ReadElementArea(n); }
    std::u16string Formula(std::int32_t n, const RecordField& field, std::int32_t slot = 0) {
        // The text has to be fetched this way because with a formula store set the field itself
        // may hold just a "guid_" key.
        return mdlCommon::FetchFormulaString(m_doc, n, field.Position, slot);
    }
    std::int16_t NextDetail(std::int16_t recNum) {
        std::int16_t detail = 0;
        // The result is one above the highest detail number found in the room's slots, so the
        // value left in the local variable is not needed.
        return mdlCommon::GetNextDetailNo(recNum, detail);
    }
};

// GetDetailValue reports layers by name, and number 1 of a kind goes without its digit: this one
// reads "Area", while Area3 reads "Area3".
const std::int16_t Area1 = LayerTable::AreaLayerNo(1);
const std::int16_t Area3 = LayerTable::AreaLayerNo(3);
const std::int16_t Length2 = LayerTable::LengthLayerNo(2);
const std::int16_t Part1 = LayerTable::PartLayerNo(1);
constexpr std::int16_t RoomLayer = 1;
constexpr std::int16_t RoomNameLayer = 98;

TEST_F(LookupsTest, CatalogueQuestions) {
    // Columns are split by tabs and the first one gives the kind of row: "D" a category number and
    // name, "E" a wall part, "G" a skirting part. The blanks around "2", "天井" and "HB" must be
    // trimmed for the checks below to match.
    SetCatalog({u"D\t1\t床", u"D\tx\t壁", u"D\t 2 \t 天井 ", u"E\tW01", u"G\t HB ", u"E\t",
                u"B\tW01\tF1"});
    EXPECT_EQ(mdlCommon::GetCategoryName(2), u"天井");
    EXPECT_EQ(mdlCommon::GetCategoryName(3), u"");
    EXPECT_EQ(mdlCommon::GetCategoryCode(u"床"), 1);
    EXPECT_EQ(mdlCommon::GetCategoryCode(u"天井"), 2);
    EXPECT_EQ(mdlCommon::GetCategoryCode(u"壁"), 0) << "a row without a numeric code is skipped";
    // An unknown name gives 0, the same answer as a row whose code is not a number.
    EXPECT_EQ(mdlCommon::GetCategoryCode(u"ドア"), 0);

    const std::int32_t wall = Figure(Area1, 1, {{0, 1, u"W01", u"F1"}});
    const std::int32_t skirting = Figure(Length2, 1, {{0, 2, u"HB", u"F1"}});
    // Element 0 means there is no element to ask, so the given code decides alone. With an empty
    // code, as in the next check, the code is taken from the element.
    EXPECT_TRUE(mdlCommon::IsWallPart(0, u"W01"));
    EXPECT_TRUE(mdlCommon::IsWallPart(wall, u""));
    EXPECT_FALSE(mdlCommon::IsWallPart(wall, u"HB")) << "a given code wins over the element's";
    // The "E" row with an empty code makes the empty text a wall part.
    EXPECT_TRUE(mdlCommon::IsWallPart(0, u""));
    // The figure's "HB" matches the catalogue's " HB " once trimmed.
    EXPECT_TRUE(mdlCommon::IsSkirtingPart(skirting));
    EXPECT_FALSE(mdlCommon::IsSkirtingPart(wall));
}

TEST_F(LookupsTest, RoomElementsAndRectangularSides) {
    // Room 5: a point-row outline (no side numbers) after a line of the room on another
    // layer; room 6: a rectangle whose side 2 carries a corrected length.
    Figure(0, 5, {});
    // This line has a higher element number than the one on layer 0, so a search that ignored the
    // layer would stop at the wrong line.
    const std::int32_t firstLine5 = Figure(RoomLayer, 5, {});
    // The -1 marks show that a failed call leaves both results as they were.
    double s1 = -1.0, s2 = -1.0;
    EXPECT_FALSE(mdlCommon::GetRectRoomSides(5, s1, s2));
    EXPECT_EQ(s1, -1.0);
    EXPECT_EQ(s2, -1.0);
    EXPECT_EQ(mdlCommon::FindRoomOutlineLine(5), firstLine5)
        << "a line on another layer is no outline";

    // Start and end points of a 3600 by 2700 rectangle, each side starting where the previous one
    // ends.
    const double ends[4][4] = {
        {0, 0, 3600, 0}, {3600, 0, 3600, 2700}, {3600, 2700, 0, 2700}, {0, 2700, 0, 0}};
    std::int32_t sides[4] = {};
    for (int i = 0; i < 4; ++i) {
        sides[i] = m_harness.AddLine(ends[i][0], ends[i][1], ends[i][2], ends[i][3]);
        m_harness.Control().AttrDirectChange(sides[i], -1, -1, -1, RoomLayer);
        UserAreaBytes area;
        WriteInt(area, R::nRecNum, 6);
        // Sides are numbered from 1 to 4, since 0 stands for a line that is no rectangle side.
        WriteInt(area, R::nSideNo, static_cast<std::int16_t>(i + 1));
        // Index 1 is side 2, drawn 2700 long. The stored 2750 differs from it so that the test can
        // tell which of the two is returned.
        if (i == 1) {
            WriteDouble(area, T::dLength, 2750.0);
        }
        m_doc.WriteElementArea(sides[i], area);
    }
    EXPECT_TRUE(mdlCommon::GetRectRoomSides(6, s1, s2));
    // Side 1 has no correction and yields its drawn length; side 2 yields the corrected one.
    EXPECT_DOUBLE_EQ(s1, 3600.0);
    EXPECT_DOUBLE_EQ(s2, 2750.0);
    EXPECT_EQ(mdlCommon::FindRoomOutlineLine(6), sides[0]);
    // No element has number 0, so it serves as the answer for a room that is not in the drawing.
    EXPECT_EQ(mdlCommon::FindRoomOutlineLine(7), 0);
    EXPECT_EQ(mdlCommon::FindRoomNameElement(6), 0) << "lines are no room-name texts";
}

TEST_F(LookupsTest, RoomNameTextIsFoundOnItsLayer) {
    // AddString takes arrays of points; a single point at the origin is enough here.
    const double xs[] = {0.0};
    const double ys[] = {0.0};
    const std::int32_t text = m_harness.Control().AddString(1, xs, ys, QString("会議室"));
    // The test stops here on failure, as the following calls need a valid element number.
    ASSERT_GT(text, 0);
    m_harness.Control().AttrDirectChange(text, -1, -1, -1, RoomNameLayer);
    UserAreaBytes area;
    WriteInt(area, R::nRecNum, 9);
    m_doc.WriteElementArea(text, area);
    Figure(RoomNameLayer, 9, {}); // a line there is passed over
    EXPECT_EQ(mdlCommon::FindRoomNameElement(9), text);
}

TEST_F(LookupsTest, SetDetailValueStoresIntoEveryFigureByLayerKind) {
    // Set before the first formula is stored, so that both writing and reading go through the same
    // store.
    mdlCommon::SetFormulaFieldStore(&g_clsFormulaStr());
    // The only figure of this row with a height, so the only one whose formula gains a factor.
    const std::int32_t onArea = Figure(Area1, 3, {{0, 1, u"", u"", 2.4}});
    const std::int32_t onLength = Figure(Length2, 3, {{0, 1}});
    const std::int32_t otherRow = Figure(Area1, 3, {{0, 2}});
    // Slot 0 of this figure stays unused; the row has to be found by looking past it.
    const std::int32_t inSlot1 = Figure(Area1, 3, {{1, 1}});

    // The last argument asks for the height to be applied. For the first figure "2.5+1.2" is put
    // in parentheses and multiplied by 2.40, so 3.7 becomes 3.7 * 2.4 = 8.88.
    mdlCommon::SetDetailValue(3, 1, u"2.5+1.2", u"ignored", 3.7, true);
    EXPECT_EQ(Formula(onArea, T::sFormulaArea), u"(2.5+1.2)*2.40");
    EXPECT_DOUBLE_EQ(ReadDouble(Area(onArea), T::dArea), 3.7 * 2.4);
    // Applying the height also resets it to 0, which prevents a later store from multiplying by it
    // again.
    EXPECT_EQ(ReadDouble(Area(onArea), T::dHeight), 0.0);
    // A length layer keeps its area in dFloorArea and leaves dArea at 0, although the formula goes
    // into the same field as on an area layer.
    EXPECT_EQ(Formula(onLength, T::sFormulaArea), u"2.5+1.2");
    EXPECT_DOUBLE_EQ(ReadDouble(Area(onLength), R::dFloorArea), 3.7);
    EXPECT_EQ(ReadDouble(Area(onLength), T::dArea), 0.0);
    EXPECT_EQ(Formula(otherRow, T::sFormulaArea), u"");
    // A row carried in a later slot (a balcony's soffit) is the same row.
    EXPECT_EQ(Formula(inSlot1, T::sFormulaArea, 1), u"2.5+1.2");
    EXPECT_DOUBLE_EQ(ReadDouble(Area(inSlot1), T::dArea, T::SlotOffset(1)), 3.7);

    // The height was spent: a second store takes the formula as it is, and its value is the
    // formula's, whatever number came with it.
    mdlCommon::SetDetailValue(3, 1, u"3", u"", 2.0, true);
    EXPECT_EQ(Formula(onArea, T::sFormulaArea), u"3");
    // The caller passed 2.0, but the formula "3" decides what is stored.
    EXPECT_DOUBLE_EQ(ReadDouble(Area(onArea), T::dArea), 3.0);

    // A plain number with a height is not parenthesised; a formula beyond the field's 1024
    // bytes is kept whole.
    Figure(Area3, 4, {{0, 1, u"", u"", 2.4}});
    // The figure just added is the last in drawing order, which gives its number without changing
    // the call above.
    const std::int32_t high = static_cast<std::int32_t>(m_doc.DrawElements().back());
    mdlCommon::SetDetailValue(4, 1, u"3", u"", 1.0, true);
    EXPECT_EQ(Formula(high, T::sFormulaArea), u"3*2.40");
    // Two runs of 600 digits and a plus sign make 1201 characters, more than the field could hold
    // in any encoding.
    const std::u16string longFormula(600, u'1');
    mdlCommon::SetDetailValue(4, 1, longFormula + u"+" + longFormula, u"", 1.0, false);
    EXPECT_EQ(Formula(high, T::sFormulaArea), longFormula + u"+" + longFormula);
}

TEST_F(LookupsTest, CountAndLengthRowsStoreTheirOwnFields) {
    // The seventh column holds the unit and decides how a row is stored: "か所" makes it a count,
    // "ｍ" a length.
    SetCatalog({u"B\tC1\tK1\t\t\t\tか所", u"B\tL1\tK1\t\t\t\tｍ"});
    const std::int32_t count = Figure(Area1, 2, {{0, 1, u"C1", u"K1"}});
    const std::int32_t countOnPart = Figure(Part1, 2, {{0, 1, u"C1", u"K1"}});
    // Codes in lower case and with blanks still have to match the catalogue's L1 and K1; otherwise
    // the row would not be treated as a length.
    const std::int32_t length = Figure(Length2, 2, {{0, 2, u"l1", u" k1 "}});

    struct Case {
        double value;
        std::int16_t stored;
    };
    // Counts are whole numbers, with halves rounded away from zero: 2.5 gives 3 and -2.5 gives -3,
    // where rounding to even would give 2 and -2.
    for (const Case& c : {Case{2.5, 3}, Case{-2.5, -3}, Case{2.4, 2}}) {
        mdlCommon::SetDetailValue(2, 1, u"x", u"", c.value, false);
        // The layer kind picks the field for the same count: nCount on an area layer, nPart on a
        // part layer.
        EXPECT_EQ(ReadInt(Area(count), T::nCount), c.stored) << c.value;
        EXPECT_EQ(ReadInt(Area(countOnPart), R::nPart), c.stored) << c.value;
    }
    // A count's formula text goes into the length formula field, and the area formula stays empty.
    EXPECT_EQ(Formula(count, T::sFormulaLength), u"x");
    EXPECT_EQ(Formula(count, T::sFormulaArea), u"");

    mdlCommon::SetDetailValue(2, 2, u"1.5+2", u"", 3.5, false);
    EXPECT_DOUBLE_EQ(ReadDouble(Area(length), R::dFloorLength), 3.5);
    EXPECT_EQ(Formula(length, T::sFormulaLength), u"1.5+2");

    // Preset texts that would show up if the call left a result unset.
    std::u16string formula = u"untouched";
    std::u16string layer = u"untouched";
    double value = -1.0;
    mdlCommon::GetDetailValue(2, 2, formula, layer, value);
    EXPECT_EQ(formula, u"1.5+2");
    EXPECT_EQ(layer, u"Length2");
    EXPECT_DOUBLE_EQ(value, 3.5);
    mdlCommon::GetDetailValue(2, 1, formula, layer, value);
    // For a count the stored number comes back as text. The last round stored 2.4 as 2, so the
    // answer is "2" and not the "x" that was passed in.
    EXPECT_EQ(formula, u"2");
    EXPECT_EQ(layer, u"Area");
    EXPECT_DOUBLE_EQ(value, 2.0);
}

TEST_F(LookupsTest, GetDetailValueReadsTheLowestNumberedFigure) {
    const std::int32_t low = Figure(Area3, 8, {{0, 1}});
    const std::int32_t high = Figure(Part1, 8, {{0, 1}});
    // The rest of the test only means something if the first figure has the lower number.
    ASSERT_LT(low, high);
    mdlCommon::SetDetailValue(8, 1, u"1.25", u"", 1.25, false);
    {
        UserAreaBytes area = Area(high);
        // Both figures received 1.25 above. Giving the higher one a different value reveals which
        // of them is read.
        WriteDouble(area, R::dFloorArea, 9.0);
        m_doc.WriteElementArea(high, area);
    }
    std::u16string formula;
    std::u16string layer;
    double value = 0.0;
    mdlCommon::GetDetailValue(8, 1, formula, layer, value);
    EXPECT_EQ(layer, u"Area3");
    EXPECT_DOUBLE_EQ(value, 1.25);

    // Room 8 has no row 2, so these three values must come back unchanged.
    formula = u"kept";
    layer = u"kept";
    value = 7.0;
    mdlCommon::GetDetailValue(8, 2, formula, layer, value);
    EXPECT_EQ(formula, u"kept");
    EXPECT_EQ(layer, u"kept");
    EXPECT_EQ(value, 7.0);
}

TEST_F(LookupsTest, IndexKeepsInStepWithOwnWritesAndSeesOtherChanges) {
    // Room 1 now holds details 3 and 7 here and 5 on the next figure. The highest, 7, makes the
    // next number 8, also when it sits in a later slot.
    const std::int32_t a = Figure(Area1, 1, {{0, 3}, {4, 7}});
    Figure(Length2, 1, {{0, 5}});
    Figure(Area1, 2, {{0, 40}});
    EXPECT_EQ(NextDetail(1), 8);
    // Taken after the first question, which may itself have had to build the index.
    const std::int32_t rebuilds = m_doc.Index().Rebuilds();

    // The document's own writes are taken into the index without reading the drawing again.
    UserAreaBytes area = Area(a);
    // Slot 8 was unused; its new detail 12 raises the room's next number to 13.
    WriteInt(area, T::nDetailNum, 12, T::SlotOffset(8));
    m_doc.WriteElementArea(a, area);
    EXPECT_EQ(NextDetail(1), 13);
    // Moving the figure to room 2 takes all its rows along. Room 1 is left with detail 5 and
    // answers 6, while room 2 still has 40 as its highest and answers 41.
    WriteInt(area, R::nRecNum, 2);
    m_doc.WriteElementArea(a, area);
    EXPECT_EQ(NextDetail(1), 6);
    EXPECT_EQ(NextDetail(2), 41);
    EXPECT_EQ(m_doc.Index().Rebuilds(), rebuilds);

    // A change past the document (the control's delete, then undo) is seen all the same.
    VelmoraAccess& vm = m_harness.Velmora();
    // Opens a command step of its own, so that the delete can be undone apart from what came
    // before.
    vm.BeginCmd();
    const std::int32_t numbers[] = {a};
    vm.Delete(1, numbers);
    EXPECT_EQ(NextDetail(2), 41);
    // The answer 41 is the same with or without the deleted figure, so only the rebuild count
    // proves that the deletion was noticed.
    EXPECT_EQ(m_doc.Index().Rebuilds(), rebuilds + 1);
    const std::int32_t lone = Figure(Area1, 2, {{0, 50}});
    EXPECT_EQ(NextDetail(2), 51);
    // A new step again, separating the undo from the addition of the last figure.
    vm.BeginCmd();
    ASSERT_EQ(vm.Undo(), 1);
    EXPECT_FALSE(m_doc.ElementExists(lone));
    // An index that had missed the undo would still count detail 50 and answer 51.
    EXPECT_EQ(NextDetail(2), 41);
}

TEST_F(LookupsTest, FigureRecordReadsUsedSlotsAndWritesBackOnlyThem) {
    mdlCommon::SetFormulaFieldStore(&g_clsFormulaStr());
    const std::int32_t n = Figure(Area1, 4, {{0, 1, u"A01", u"F01"}, {3, 9, u"A02", u"F02"}});
    // The slot number is passed apart from the field position, so this formula belongs to slot 3
    // and not to slot 0.
    mdlCommon::StoreFormulaString(m_doc, n, T::sFormulaArea.Position, 3, u"1.5*2.0");
    mdlCommon::SetDeductionList(m_doc, n, u"11 12 ", 3);
    const std::u16string keyField = Area(n).GetStr(T::sFormulaArea.Position + T::SlotOffset(3));
    // The field holds a key into the formula store, not the formula text.
    ASSERT_EQ(keyField.rfind(u"guid_", 0), 0u);

    mdlCommon::FigureRecord record;
    // Marks each slot beforehand, so that slots the read passes over can be recognised.
    for (TakeoffSlot& s : record.Slots) {
        s.sMemo = u"caller";
    }
    EXPECT_FALSE(mdlCommon::ReadFigureRecord(m_doc, 0, record));
    ASSERT_TRUE(mdlCommon::ReadFigureRecord(m_doc, n, record));
    EXPECT_EQ(record.nRecNum, 4);
    EXPECT_EQ(record.Slots[0].sPartsCode, u"A01");
    EXPECT_EQ(record.Slots[3].nDetailNum, 9);
    EXPECT_EQ(record.Slots[3].sFormulaArea, u"1.5*2.0");
    EXPECT_EQ(record.Slots[3].sFitsNo, u"11 12 ");
    // Unused slots keep the caller's contents, so a record that is reused for another figure can
    // still hold old values there.
    for (int k : {1, 2, 4, 8, 9}) {
        EXPECT_EQ(record.Slots[static_cast<std::size_t>(k)].sMemo, u"caller") << k;
    }

    // Changed memo written back: the key stays, the other values read back the same; an entry
    // whose detail number is 0 leaves the stored slot as it was.
    record.Slots[3].sMemo = u"変更";
    // The changed parts code next to it would reach the drawing if the write did not skip entries
    // with detail number 0.
    record.Slots[0].nDetailNum = 0;
    record.Slots[0].sPartsCode = u"ZZZ";
    ASSERT_TRUE(mdlCommon::WriteFigureRecord(m_doc, n, record));
    EXPECT_EQ(Area(n).GetStr(T::sFormulaArea.Position + T::SlotOffset(3)), keyField);
    // A fresh record, so that nothing left from the first read can make the checks pass.
    mdlCommon::FigureRecord again;
    ASSERT_TRUE(mdlCommon::ReadFigureRecord(m_doc, n, again));
    EXPECT_EQ(again.Slots[3].sMemo, u"変更");
    EXPECT_EQ(again.Slots[3].sFormulaArea, u"1.5*2.0");
    EXPECT_EQ(again.Slots[3].sFitsNo, u"11 12 ");
    EXPECT_EQ(again.Slots[0].sPartsCode, u"A01");
    EXPECT_FALSE(mdlCommon::WriteFigureRecord(m_doc, 999, record));

    // Clearing a row: refused for another room or a detail not held; then no longer counted.
    EXPECT_FALSE(mdlCommon::ClearTakeoffSlot(m_doc, n, 5, 9));
    EXPECT_FALSE(mdlCommon::ClearTakeoffSlot(m_doc, n, 4, 2));
    // Still one above detail 9, which shows that the two refused calls changed nothing.
    EXPECT_EQ(NextDetail(4), 10);
    EXPECT_TRUE(mdlCommon::ClearTakeoffSlot(m_doc, n, 4, 9));
    // Detail 1 in slot 0 is the highest left. It also confirms that the earlier write did not
    // store the entry's 0 over it.
    EXPECT_EQ(NextDetail(4), 2);
    ASSERT_TRUE(mdlCommon::ReadFigureRecord(m_doc, n, again));
    EXPECT_EQ(again.Slots[3].sFormulaArea, u"1.5*2.0") << "an emptied slot is not read";
    // Clearing empties the stored formula as well; the text in the record above is only what the
    // previous read left there.
    EXPECT_EQ(mdlCommon::FetchFormulaString(m_doc, n, T::sFormulaArea.Position, 3), u"");
}

TEST_F(LookupsTest, FigureRecordLeavesTheStoredFormOfASlotToTheStore) {
    // A slot read and written through FigureRecord carries texts and one deduction list; the
    // pieces, the key and slot 0's hatch record stay the stored bytes' business.
    mdlCommon::SetFormulaFieldStore(&g_clsFormulaStr());
    const std::int32_t n = Figure(Area1, 4, {{0, 1, u"A01", u"F01"}});
    UserAreaBytes area = Area(n);
    // TakeoffSlot works on the raw bytes of one slot, in contrast to FigureRecord, which resolves
    // formulas and joins the deduction list.
    TakeoffSlot stored = TakeoffSlot::Read(area, 0);
    stored.dHatchAngle = 30.0;
    stored.sHatchDensity = u"粗い";
    stored.sHatchPattern = u"DIAG";
    // Changes only the local copy; the next call puts it into the drawing.
    stored.Write(area, 0);
    ASSERT_TRUE(m_doc.WriteElementArea(n, area));
    // Must come after the area is written. That copy was read before the formula existed, and
    // writing it later would wipe out the key.
    mdlCommon::StoreFormulaString(m_doc, n, T::sFormulaArea.Position, 0, u"2*3");
    const std::u16string key = Area(n).GetStr(T::sFormulaArea.Position);

    mdlCommon::FigureRecord record;
    // Marks in two fields that the record read has to leave alone.
    record.Slots[0].sFitsNo1 = u"caller";
    record.Slots[0].dHatchAngle = -1.0;
    ASSERT_TRUE(mdlCommon::ReadFigureRecord(m_doc, n, record));
    EXPECT_EQ(record.Slots[0].sFormulaArea, u"2*3");
    EXPECT_EQ(record.Slots[0].sFitsNo1, u"caller");
    EXPECT_EQ(record.Slots[0].dHatchAngle, -1.0);

    // The joined list is set together with a hatch pattern that the write must ignore.
    record.Slots[0].sFitsNo = u"3 4 ";
    record.Slots[0].sHatchPattern = u"CROSS";
    ASSERT_TRUE(mdlCommon::WriteFigureRecord(m_doc, n, record));
    const TakeoffSlot after = TakeoffSlot::Read(Area(n), 0);
    EXPECT_EQ(after.sFormulaArea, key);
    // The short list fits into the first piece and replaces what was there; the "caller" mark in
    // the record's own sFitsNo1 is not written.
    EXPECT_EQ(after.sFitsNo1, u"3 4 ");
    EXPECT_EQ(after.sFitsNo2, u"");
    EXPECT_EQ(after.dHatchAngle, 30.0);
    EXPECT_EQ(after.sHatchDensity, u"粗い");
    EXPECT_EQ(after.sHatchPattern, u"DIAG");
}

} // namespace
} // namespace documenttest
