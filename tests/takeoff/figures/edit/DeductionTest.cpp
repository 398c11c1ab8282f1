// Taking deductions back: fitting terms and deduction lists out of the rows that list the
// fitting, opening terms out of a room's formulas, an opening's loop out of the area hatch,
// and the link text of an opening hatch given back to the area figure it lies in.
#include "FigureEditFixture.h"
#include "ForwardingDocument.h"

#include "document/DocumentControl.h"
#include "document/RecordLayout.h"
#include "figures/mdlCommonDeduction.h"
#include "figures/mdlCommonHatchEdit.h"
#include "document/mdlCommonRecords.h"
#include "document/mdlCommonSettings.h"

#include "automation/CVelmoraCtrl.h"

namespace figureedittest {
namespace {

namespace T = TakeoffSlotLayout;

// The tests build small drawings from plain lines and hatches whose records carry the formulas,
// run one function of mdlCommon on them and read the records back. Fitting and Figure return
// element numbers, which hold only as long as the element is not replaced.
class DeductionTest : public FigureEditFixture {
protected:
    // A fitting's symbol on "Fits".
    std::int32_t Fitting(std::int16_t number, const std::u16string& mark, std::int16_t count,
                         std::int16_t wallDetail) {
        // The symbol is an ordinary line. What makes it a fitting for the tests is its layer and
        // the number, mark, count and wall detail written into its user area.
        const std::int32_t symbol = Ctrl().AddLine(0, 0, 900, 0);
        OnLayer(symbol, u"Fits");
        UserAreaBytes area;
        WriteInt(area, FittingRecordLayout::nFitsNo, number);
        WriteStr(area, FittingRecordLayout::sMark, mark);
        WriteInt(area, FittingRecordLayout::nCount, count);
        WriteInt(area, FittingRecordLayout::nWallDetailNum, wallDetail);
        EXPECT_TRUE(Doc().WriteElementArea(symbol, area));
        return symbol;
    }

    // A figure line on a takeoff layer with rows: (slot, detail, codes, both formulas, list,
    // quantity in the slot and the header).
    struct SlotRow {
        std::size_t slot;
        std::int16_t detail;
        std::u16string partCode;
        std::u16string finishCode;
        std::u16string formula;
        std::u16string list;
        double quantity;
    };
    // Slots that no row names keep their defaults. Both formulas get the same text and both
    // quantities the same number, so a test can tell whether a removal reached the area side, the
    // length side or both.
    std::int32_t Figure(const std::u16string& layer, std::int16_t recNum,
                        const std::vector<SlotRow>& rows) {
        const std::int32_t figure = Ctrl().AddLine(0, 0, 1000, 0);
        OnLayer(figure, layer);
        mdlCommon::FigureRecord record;
        record.nRecNum = recNum;
        for (const SlotRow& r : rows) {
            TakeoffSlot& s = record.Slots[r.slot];
            s.nDetailNum = r.detail;
            s.sPartsCode = r.partCode;
            s.sFinishCode = r.finishCode;
            s.sFormulaArea = r.formula;
            s.sFormulaLength = r.formula;
            s.sFitsNo = r.list;
            s.dArea = r.quantity;
            s.dLength = r.quantity;
            // Each row overwrites the header, so the last row's quantity stays: rows of 0.0 and
            // 29.0 leave 29.0.
            record.dFloorArea = r.quantity;
            record.dFloorLength = r.quantity;
        }
        EXPECT_TRUE(mdlCommon::WriteFigureRecord(Doc(), figure, record));
        return figure;
    }
};

TEST(FittingTerm, RemovalOfAFittingsTerm) {
    struct Case {
        const char16_t* formula;
        const char16_t* mark;
        std::int16_t count;
        std::int16_t passes;
        const char16_t* expected;
    };
    // The count is how many pieces one pass takes out. From "12.5-W1*3" a count of 1 leaves
    // "W1*2", and a factor that drops to 1 is no longer written. A count of 2 removes "-W1-W1" in
    // a single pass, but "-W1*2-W1*2" needs two passes. "W1*25" with a count of 2 stays whole, as
    // "W1*2" must not be found inside it.
    const Case cases[] = {
        {u"12.5-W1-D2", u"W1", 1, 1, u"12.5-D2"},
        {u"12.5-W1*3", u"W1", 1, 1, u"12.5-W1*2"},
        {u"12.5-W1*2+1.2", u"W1", 1, 1, u"12.5-W1+1.2"},
        {u"20-W1*3", u"W1", 3, 1, u"20"},
        {u"20-W1-W1", u"W1", 2, 1, u"20"},
        {u"20-W1*2-W1*2", u"W1", 2, 2, u"20"},
        {u"20-W1*2-W1*2", u"W1", 2, 1, u"20-W1*2"},
        // Whole terms only: another mark that begins with the same text stays.
        {u"A-W10-W1", u"W1", 1, 1, u"A-W10"},
        {u"20-W12-W1", u"W1", 1, 1, u"20-W12"},
        {u"20-W10", u"W1", 1, 1, u"20-W10"},
        {u"10-W1*25", u"W1", 2, 1, u"10-W1*25"},
    };
    for (const Case& c : cases) {
        std::u16string formula = c.formula;
        const bool removed = mdlCommon::RemoveFittingTerm(formula, c.mark, c.count, c.passes);
        EXPECT_EQ(formula, std::u16string(c.expected));
        // The return value has to agree with the text: "20-W10" stays as it is for mark W1 and
        // gives false.
        EXPECT_EQ(removed, formula != c.formula);
    }
}

TEST(FittingTerm, OpeningTerms) {
    // A formula with an operator is put in brackets. Without them, deducting "1.2+0.6" would
    // subtract 1.2 and add 0.6. A single number such as "1.8" needs none.
    EXPECT_EQ(mdlCommon::OpeningTerm(u"0.9*2.0"), u"-(0.9*2.0)");
    EXPECT_EQ(mdlCommon::OpeningTerm(u"1.2+0.6"), u"-(1.2+0.6)");
    EXPECT_EQ(mdlCommon::OpeningTerm(u"1.8"), u"-1.8");
}

TEST_F(DeductionTest, AFittingLeavesEveryRowThatListsIt) {
    // The rows are tab separated. The codes in the second and third columns are those the figures
    // below carry, and the last column is the unit: metres for L1, a number of places for C1.
    mdlCommon::g_sCatalogRows = {u"B\tL1\tK1\t\t\t\tｍ", u"B\tC1\tK1\t\t\t\tか所"};
    mdlCommon::g_nCatalogRowCount = 2;
    const std::int32_t fitting = Fitting(3, u"W1", 1, 1);
    // A depth line 3 deducted from room 2's row 4.
    const std::int32_t depth = Ctrl().AddLine(0, 0, 0, 900);
    OnLayer(depth, u"Depth");
    UserAreaBytes depthRecord;
    WriteInt(depthRecord, DepthRecordLayout::nDepthNo, 3);
    WriteInt(depthRecord, DepthRecordLayout::nWallRecNum, 2);
    WriteInt(depthRecord, DepthRecordLayout::nWallDetailNum, 4);
    ASSERT_TRUE(Doc().WriteElementArea(depth, depthRecord));

    // The first row starts with quantity 0.0 and the header with the last row's 29.0, so the 20.0
    // expected later can only come from evaluating the shortened formula.
    const std::int32_t onLength =
        Figure(u"Length3", 1,
               {{0, 1, u"", u"", u"20-W1", u"3 ", 0.0}, {1, 2, u"", u"", u"30-W1", u"3 ", 29.0}});
    const std::int32_t onArea = Figure(
        u"Area2", 1,
        {{0, 1, u"", u"", u"12.5-W1-D2", u"3 7 ", 9.0}, {1, 2, u"", u"", u"40-W1", u"3 ", 38.2}});
    const std::int32_t counted = Figure(u"Area", 1, {{0, 5, u"C1", u"K1", u"5-W1", u"3 ", 4.0}});
    const std::int32_t lengthRow = Figure(u"Area", 1, {{0, 6, u"L1", u"K1", u"6-W1", u"3 ", 5.1}});
    // The list holds 3 twice, once for the fitting and once for the depth line of the same number.
    // One entry has to go and one has to stay.
    const std::int32_t withDepth = Figure(u"Area", 2, {{0, 4, u"", u"", u"9-W1", u"3 5 3 ", 8.0}});
    // "13 " contains the digit 3 but not the number 3, so the list has to be compared by whole
    // numbers.
    const std::int32_t unlisted = Figure(u"Area", 1, {{0, 8, u"", u"", u"7-W1", u"13 ", 6.0}});

    // Only the symbol is passed; its own record supplies number 3, mark W1 and count 1. Reading
    // back after a reload shows that the changes reached the stored records.
    mdlCommon::RemoveFitsDeduction(fitting);
    SaveAndReload();
    // Nothing was added or deleted, so the numbers hold after the reload.

    // A Length-layer figure: the first slot that lost the term only, its quantity whatever it
    // was before.
    mdlCommon::FigureRecord r = Record(onLength);
    EXPECT_EQ(r.Slots[0].sFormulaArea, u"20");
    EXPECT_EQ(r.Slots[0].sFormulaLength, u"20");
    // An emptied list reads back as its lone blank.
    EXPECT_EQ(r.Slots[0].sFitsNo, u" ");
    EXPECT_DOUBLE_EQ(r.dFloorArea, 20.0);
    // The second slot lists the fitting too, but keeps its term and its entry because the first
    // slot already gave one up.
    EXPECT_EQ(r.Slots[1].sFormulaArea, u"30-W1");
    EXPECT_EQ(r.Slots[1].sFitsNo, u"3 ");

    // An Area-layer figure: every slot; a formula the evaluator refuses keeps the quantity.
    r = Record(onArea);
    EXPECT_EQ(r.Slots[0].sFormulaArea, u"12.5-D2");
    EXPECT_EQ(r.Slots[0].sFormulaLength, u"12.5-D2");
    EXPECT_EQ(r.Slots[0].sFitsNo, u"7 ");
    // "12.5-D2" still holds a mark and has no numeric value, so the old 9.0 stays although the
    // text changed. The second slot is left with "40" and gets 40.0.
    EXPECT_DOUBLE_EQ(r.Slots[0].dArea, 9.0);
    EXPECT_EQ(r.Slots[1].sFormulaArea, u"40");
    EXPECT_DOUBLE_EQ(r.Slots[1].dArea, 40.0);

    r = Record(counted);
    // The row counted in places keeps its formula and its list entry, although it lists the
    // fitting and contains the term.
    EXPECT_EQ(r.Slots[0].sFormulaArea, u"5-W1");
    EXPECT_EQ(r.Slots[0].sFitsNo, u"3 ");

    r = Record(lengthRow);
    // For the row in metres the result goes to the length: "6-W1" becomes "6" and dLength rises
    // from 5.1 to 6.0.
    EXPECT_EQ(r.Slots[0].sFormulaLength, u"6");
    EXPECT_EQ(r.Slots[0].sFormulaArea, u"6");
    EXPECT_DOUBLE_EQ(r.Slots[0].dLength, 6.0);

    // Depth line 3 of that row keeps its entry.
    r = Record(withDepth);
    EXPECT_EQ(r.Slots[0].sFormulaArea, u"9");
    // "3 5 3 " becomes "3 5 ": the last 3 is taken out, the first one stays.
    EXPECT_EQ(r.Slots[0].sFitsNo, u"3 5 ");

    r = Record(unlisted);
    EXPECT_EQ(r.Slots[0].sFormulaArea, u"7-W1");
    EXPECT_EQ(r.Slots[0].sFitsNo, u"13 ");
}

TEST_F(DeductionTest, OpeningTermsLeaveTheTargetsFormulasAndValues) {
    const std::int32_t opening = Figure(u"Area", 1, {{0, 9, u"", u"", u"1.8", u"", 1.8}});
    // The opening's term is "-1.8". The first row has it twice and loses both, going from 7.2 to
    // 10.8. In the second row it is only the beginning of "-1.85" and must not match. The third
    // row, made up of names, keeps its text although it ends with the term.
    const std::int32_t target = Figure(u"Length", 1,
                                       {{0, 1, u"", u"", u"10.8-1.8-1.8", u"", 7.2},
                                        {1, 2, u"", u"", u"10.8-1.85", u"", 8.95},
                                        {2, 3, u"", u"", u"W-WD-1.8", u"", 0.0}});
    mdlCommon::RemoveOpeningTerms(Doc(), opening, target, 1);
    const mdlCommon::FigureRecord r = Record(target);
    EXPECT_EQ(r.Slots[0].sFormulaArea, u"10.8");
    EXPECT_EQ(r.Slots[0].sFormulaLength, u"10.8");
    EXPECT_DOUBLE_EQ(r.Slots[0].dArea, 10.8);
    EXPECT_DOUBLE_EQ(r.Slots[0].dLength, 10.8);
    EXPECT_EQ(r.Slots[1].sFormulaArea, u"10.8-1.85");
    EXPECT_DOUBLE_EQ(r.Slots[1].dArea, 8.95);
    EXPECT_EQ(r.Slots[2].sFormulaArea, u"W-WD-1.8");
    // The header started at 0.0, the quantity of the last row, and now follows the changed first
    // slot.
    EXPECT_DOUBLE_EQ(r.dFloorArea, 10.8);

    // An opening without a formula is no term at all.
    const std::int32_t empty = Figure(u"Area", 1, {{0, 10, u"", u"", u"", u"", 0.0}});
    const std::int32_t other = Figure(u"Length", 1, {{0, 4, u"", u"", u"5-2", u"", 3.0}});
    mdlCommon::RemoveOpeningTerms(Doc(), empty, other, 1);
    // With no formula only a bare minus would be left to look for, and "5-2" contains one.
    EXPECT_EQ(Record(other).Slots[0].sFormulaArea, u"5-2");
}

TEST_F(DeductionTest, RoomElementsAreThoseOfTheSameRecordNumber) {
    const std::int32_t a = Figure(u"Area", 4, {{0, 1, u"", u"", u"1", u"", 1.0}});
    const std::int32_t b = Figure(u"Length", 4, {{0, 2, u"", u"", u"1", u"", 1.0}});
    // The number is not kept because record number 5 must not turn up in the list for record
    // number 4.
    Figure(u"Area", 5, {{0, 1, u"", u"", u"1", u"", 1.0}});
    const std::int32_t c = Figure(u"Area2", 4, {{0, 3, u"", u"", u"1", u"", 1.0}});
    std::int32_t count = 0;
    std::vector<std::int32_t> list;
    // The element asked about, b, is left out of its own list. The others are found on "Area" and
    // "Area2" alike and come in the order they were made.
    ASSERT_TRUE(mdlCommon::ListRoomElements(Doc(), b, count, list));
    EXPECT_EQ(count, 2);
    EXPECT_EQ(list, (std::vector<std::int32_t>{a, c}));
}

class OpeningHatchTest : public DeductionTest {
protected:
    // Room 1: a 10 x 8 m area hatch with a 2 x 1 hole, out of which the opening hatch of 1 x 1
    // with formula 1 is cut as the opening takeoff cuts it; the row 80-2-1 = 77.
    void SetUp() override {
        DeductionTest::SetUp();
        m_area = RectHatch(0, 0, 10000, 8000, u"Area");
        // A cut can hand back another element number, so m_area is assigned again after each one,
        // and the row is written to the element that came back. Coordinates are in millimetres:
        // 10000 x 8000 is 80 square metres, less 2 for this hole.
        m_area = CutRect(m_area, 5000, 5000, 7000, 6000);
        Row(m_area, 1, 0, 1, u"80-2", 78.0);
        DiagHatchRecord(m_area);
        m_opening = RectHatch(1000, 1000, 2000, 2000, u"Area");
        Row(m_opening, 1, 0, 2, u"1", 1.0);
        std::int16_t loopCount = 0;
        std::vector<mdlCommon::HatchLoopRecord> loops;
        // The copied boundary consists of real elements in the drawing. They serve as the cutting
        // outline and are deleted right after the cut; left behind, they would count in LiveCount.
        ASSERT_TRUE(mdlCommon::CopyHatchBoundary(Doc(), m_opening, loopCount, loops, 0));
        ASSERT_EQ(loopCount, 1);
        m_area = mdlCommon::ReshapeHatchFigure(Doc(), m_area, loops[0].elements);
        Doc().Delete(loops[0].elements);
        ASSERT_GT(m_area, 0);
        Row(m_area, 1, 0, 1, u"80-2-1", 77.0);
    }
    std::int32_t m_area = 0;
    std::int32_t m_opening = 0;
};

TEST_F(OpeningHatchTest, RemovedOpeningGivesItsAreaBackAndKeepsTheOtherHole) {
    // The count has to come out equal: the rebuilt hatch replaces the old one, and the helper
    // elements made on the way are gone again.
    const std::size_t before = LiveCount();
    const std::int32_t rebuilt = mdlCommon::RemoveOpeningFromHatch(Doc(), m_area, m_opening);
    ASSERT_GT(rebuilt, 0);
    EXPECT_FALSE(Doc().ElementExists(m_area));
    EXPECT_EQ(LiveCount(), before);
    std::int16_t loopCount = 0;
    std::vector<mdlCommon::HatchLoopRecord> loops;
    // Called with -1, the copy yields the hole and not the outline. The single loop starting at x
    // = 5000 is the first hole, so the one at 1000 has been closed.
    ASSERT_TRUE(mdlCommon::CopyHatchBoundary(Doc(), rebuilt, loopCount, loops, -1));
    ASSERT_EQ(loopCount, 1);
    EXPECT_NEAR(loops[0].x[0], 5000, 1e-6);
    Doc().Delete(loops[0].elements);

    SaveAndReload();
    std::int32_t area = 0;
    // The rebuild deleted and added elements, so the old number cannot be relied on after the
    // reload. The area is found again by its detail number 1; the opening has 2.
    for (const std::int32_t h : Hatches()) {
        if (Record(h).Slots[0].nDetailNum == 1) {
            area = h;
        }
    }
    ASSERT_NE(area, 0);
    const mdlCommon::FigureRecord r = Record(area);
    EXPECT_EQ(r.nRecNum, 1);
    // The rebuilt hatch carries the record of the old one with the opening's "-1" taken out: 77
    // goes back to 78, and the "-2" of the other hole stays.
    EXPECT_EQ(r.Slots[0].sFormulaArea, u"80-2");
    EXPECT_DOUBLE_EQ(r.Slots[0].dArea, 78.0);
}

TEST_F(OpeningHatchTest, ARefusedCutLeavesTheAreaHatchAlone) {
    const std::size_t before = LiveCount();
    ForwardingDocument* refusing = nullptr;
    // Only the hatch edit is replaced, by one that returns 0; the other calls are inherited from
    // ForwardingDocument.
    struct Refusing : ForwardingDocument {
        using ForwardingDocument::ForwardingDocument;
        std::int32_t EditHatchElm(std::int32_t, std::int16_t,
                                  std::span<const std::int32_t>) override {
            return 0;
        }
    } doc(Doc());
    refusing = &doc;
    // The refusing document is passed in and also made the current one, so code that uses the
    // current document meets the refusal too. It is a local object, so the current document has to
    // be set back before the test ends.
    SetCurrentDocument(refusing);
    EXPECT_EQ(mdlCommon::RemoveOpeningFromHatch(doc, m_area, m_opening), 0);
    SetCurrentDocument(&Doc());
    EXPECT_TRUE(Doc().ElementExists(m_area));
    // An equal count means that nothing copied for the attempt was left in the drawing.
    EXPECT_EQ(LiveCount(), before);
    // The opening comes first because the last cut in SetUp made the area hatch anew after it.
    EXPECT_EQ(Hatches(), (std::vector<std::int32_t>{m_opening, m_area}));
    EXPECT_EQ(Record(m_area).Slots[0].sFormulaArea, u"80-2-1");
}

TEST_F(DeductionTest, AnOpeningsLinkTextGoesBackToTheAreaItLiesIn) {
    mdlCommon::g_sCatalogRows = {u"B\tA1\tK1\t\t\t\t㎡"};
    mdlCommon::g_nCatalogRowCount = 1;
    // The area figure on the fifth Area layer set, a companion on a Length layer, a row of the
    // same room that is not the figure's.
    const std::int32_t area = RectHatch(0, 0, 10000, 8000, u"Area5");
    Row(area, 1, 0, 1, u"25.2-1.8*2.1", 21.42);
    mdlCommon::FigureRecord record = Record(area);
    record.Slots[0].sPartsCode = u"A1";
    record.Slots[0].sFinishCode = u"K1";
    // A second slot with the same codes whose formula has the deduction in the middle, followed by
    // "+0.5". The test expects it to come through unchanged.
    record.Slots[1].nDetailNum = 2;
    record.Slots[1].sPartsCode = u"A1";
    record.Slots[1].sFinishCode = u"K1";
    record.Slots[1].sFormulaArea = u"25.2-1.8*2.1+0.5";
    record.Slots[1].dArea = 21.92;
    ASSERT_TRUE(mdlCommon::WriteFigureRecord(Doc(), area, record));
    // The companion shares record number 1 and detail number 1 with the area's first slot. The
    // stranger has the same codes and formula but detail number 3, which alone keeps it out.
    const std::int32_t companion =
        Figure(u"Length", 1, {{0, 1, u"A1", u"K1", u"25.2-1.8*2.1", u"", 21.42}});
    const std::int32_t stranger =
        Figure(u"Length", 1, {{0, 3, u"A1", u"K1", u"25.2-1.8*2.1", u"", 21.42}});
    // Length layers cannot be picked in the standard layer state.
    ASSERT_TRUE(Doc().SetLayerNameInfo(u"Length", false, true, false));

    // This hatch starts at x = 20000, past the area's right edge at 10000. Its link text is valid,
    // so only its position keeps the deduction in place.
    const std::int32_t outside = RectHatch(20000, 0, 21800, 2100, u"Area");
    Row(outside, 1, 0, 9, u"", 0.0);
    mdlCommon::FigureRecord link = Record(outside);
    link.Slots[0].sOpeningLink = u"1.8*2.1";
    ASSERT_TRUE(mdlCommon::WriteFigureRecord(Doc(), outside, link));
    mdlCommon::UndoOpeningDeduction(Doc(), outside);
    EXPECT_EQ(Record(area).Slots[0].sFormulaArea, u"25.2-1.8*2.1");

    // A link text the evaluator refuses takes nothing back.
    const std::int32_t refused = RectHatch(1000, 1000, 2800, 3100, u"Area");
    Row(refused, 1, 0, 8, u"", 0.0);
    link = Record(refused);
    link.Slots[0].sOpeningLink = u"(1.8*2.1";
    ASSERT_TRUE(mdlCommon::WriteFigureRecord(Doc(), refused, link));
    mdlCommon::UndoOpeningDeduction(Doc(), refused);
    EXPECT_EQ(Record(area).Slots[0].sFormulaArea, u"25.2-1.8*2.1");
    EXPECT_DOUBLE_EQ(Record(area).Slots[0].dArea, 21.42);

    // The refused hatch with the same outline is still in the drawing, so the search has to arrive
    // at the figure on "Area5" and not at that one.
    const std::int32_t opening = RectHatch(1000, 1000, 2800, 3100, u"Area");
    Row(opening, 1, 0, 7, u"", 0.0);
    link = Record(opening);
    link.Slots[0].sOpeningLink = u"1.8*2.1";
    ASSERT_TRUE(mdlCommon::WriteFigureRecord(Doc(), opening, link));
    mdlCommon::UndoOpeningDeduction(Doc(), opening);

    record = Record(area);
    EXPECT_EQ(record.Slots[0].sFormulaArea, u"25.2");
    EXPECT_NEAR(record.Slots[0].dArea, 25.2, 1e-9);
    EXPECT_EQ(record.Slots[1].sFormulaArea, u"25.2-1.8*2.1+0.5");
    EXPECT_DOUBLE_EQ(record.Slots[1].dArea, 21.92);
    // The companion is corrected although its layer was made unpickable above, so finding it
    // cannot depend on picking.
    EXPECT_EQ(Record(companion).Slots[0].sFormulaArea, u"25.2");
    EXPECT_EQ(Record(stranger).Slots[0].sFormulaArea, u"25.2-1.8*2.1");
}

} // namespace
} // namespace figureedittest
