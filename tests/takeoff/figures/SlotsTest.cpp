// Measure modes and quantities of takeoff specs, the measure-type code of a finish, the flags
// of composite member codes, and taking a minus term out of a formula.
#include "FiguresFixture.h"

#include "document/mdlCommonFigureRecord.h"
#include "figures/mdlCommonSlots.h"

#include <QString>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using figurestest::FiguresFixture;

// Converts to UTF-8 so that gtest's failure messages, which are narrow text, show the codes and
// formulas readably.
std::string Utf8(const std::u16string& text) {
    return QString::fromStdU16String(text).toStdString();
}

// A "B" row: part, finish, unit (field 6) and measure-type code (field 7).
std::u16string Row(const std::u16string& part, const std::u16string& finish,
                   const std::u16string& unit, const std::u16string& code = u"") {
    // Counting from 0, the constant name, spec and memo fill fields 3 to 5, which puts the unit in
    // field 6 and the code in field 7. Dropping one of them would shift both. An empty code still
    // leaves its tab behind, so field 7 exists but is blank.
    return u"B\t" + part + u"\t" + finish + u"\tname\tspec\tmemo\t" + unit + u"\t" + code;
}

class SlotsTest : public FiguresFixture {
protected:
    void SetUp() override {
        FiguresFixture::SetUp();
        // Finish 004 is listed under FL and under WL with the same unit, so a difference in their
        // results can come only from the part. Finish 005 has a blank unit, which leaves the mode
        // to be settled by what the slot holds.
        SetCatalog({u"I\tFL", u"E\tWL", Row(u"AB", u"001", u"㎡", u"2"), Row(u"AB", u"002", u"ｍ"),
                    Row(u"AB", u"003", u"か所"), Row(u"FL", u"004", u"m3"),
                    Row(u"WL", u"004", u"m3"), Row(u"AB", u"005", u""), Row(u"AB", u"006", u"本")});
    }
    // One spec as a table row. Area and length carry different numbers and formulas, so the
    // quantity that comes back shows which of the two was read.
    struct Slot {
        const char16_t* Part;
        const char16_t* Finish;
        std::int16_t Count;
        double Area, Length;
        const char16_t* AreaFormula;
        const char16_t* LengthFormula;
    };
    // A figure on the layer with the header quantities and the specs 0, 1, ...
    std::int32_t Figure(const std::u16string& layer, std::int16_t part,
                        const std::vector<Slot>& specs) {
        const std::int32_t e = Line(layer, 0, 0, 1000, 0);
        mdlCommon::FigureRecord record;
        record.nRecNum = 1;
        record.nPart = part;
        // 99 and 88 match no slot quantity in these tests, so a result holding one of them must
        // have come from the header. The header's own formulas are not set, which is why the
        // expected formulas still come from the slots.
        record.dFloorArea = 99.0;
        record.dFloorLength = 88.0;
        for (std::size_t k = 0; k < specs.size(); ++k) {
            // Nothing here compares k with the size of Slots, so a test must pass no more specs
            // than the record has slots.
            TakeoffSlot& s = record.Slots[k];
            s.nDetailNum = static_cast<std::int16_t>(k + 1);
            s.sPartsCode = specs[k].Part;
            s.sFinishCode = specs[k].Finish;
            s.nCount = specs[k].Count;
            s.dArea = specs[k].Area;
            s.dLength = specs[k].Length;
            s.sFormulaArea = specs[k].AreaFormula;
            s.sFormulaLength = specs[k].LengthFormula;
        }
        // An EXPECT because ASSERT needs a void function. If the write fails, the element number
        // is still returned and the test goes on to fail on its quantities.
        EXPECT_TRUE(mdlCommon::WriteFigureRecord(m_doc, e, record));
        return e;
    }
};

// Three figures share one spec list and differ in layer and header count, so each expected change
// has a single cause. GetSlotQuantity is checked first with matching codes and then with codes
// that match no row; GetSlotMeasureMode follows, before and after a setting is changed.
TEST_F(SlotsTest, MeasureModeTable) {
    const std::vector<Slot> specs{
        {u"AB", u"001", 1, 12.5, 3.5, u"2.5*5", u"3.5"},
        {u"AB", u"002", 1, 4.0, 2.5, u"2*2", u"2.5"},
        {u"AB", u"003", 2, 4.0, 2.5, u"2*2", u"2.5"},
        {u"FL", u"004", 1, 7.0, 1.5, u"7", u"1.5"},
        {u"WL", u"004", 1, 7.0, 1.5, u"7", u"1.5"},
        {u"", u"", 1, 6.0, 1.0, u"2*3", u"1"},
    };
    // This header has part count 0, so the count comes from the slot: slot 2 holds 2, giving mode
    // 2, quantity 2.0 and formula "2".
    const std::int32_t onArea = Figure(u"Area2", 0, specs);
    const std::int32_t onLength = Figure(u"Length", 0, specs);
    const std::int32_t counted = Figure(u"Part", 3, specs);

    // Part and Finish are passed beside the slot number, and the passed codes choose the mode.
    // Asking for AB/006 on slot 0, which itself holds AB/001, gives a count of 1 and not the area
    // 12.5.
    struct Case {
        std::int32_t Element;
        std::int32_t Slot;
        const char16_t* Part;
        const char16_t* Finish;
        std::int16_t Mode;
        double Quantity;
        const char16_t* Formula;
        std::int16_t Count;
    };
    const Case cases[] = {
        {onArea, 0, u"AB", u"001", 0, 12.5, u"2.5*5", 1},
        {onArea, 1, u"AB", u"002", 1, 2.5, u"2.5", 1},
        {onArea, 2, u"AB", u"003", 2, 2.0, u"2", 2},
        {onArea, 3, u"FL", u"004", 0, 7.0, u"7", 1},        // "m3" on a floor part is an area
        {onArea, 4, u"WL", u"004", 2, 1.0, u"1", 1},        // and on any other part a count
        {onArea, 5, u"", u"", 0, 6.0, u"2*3", 1},           // no codes: area, no catalogue look-up
        {onArea, 0, u" ab ", u"001", 0, 12.5, u"2.5*5", 1}, // trimmed, any case
        {onArea, 0, u"AB", u"006", 2, 1.0, u"1", 1},        // any other unit is a count
        // Off the Area layers the header holds the quantities, whatever the slot, and the
        // count of slot 0, 0 included.
        {onLength, 0, u"AB", u"001", 0, 99.0, u"2.5*5", 0},
        {onLength, 1, u"AB", u"002", 1, 88.0, u"2.5", 1},
        // A header count overrides the slot's.
        {counted, 2, u"AB", u"003", 2, 3.0, u"3", 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(Utf8(c.Part) + "/" + Utf8(c.Finish) + " slot " + std::to_string(c.Slot));
        // No case expects -1 or "old", so an output that the call fails to write shows up as a
        // mismatch. They are set again for each case to keep one result from passing for the next.
        double quantity = -1.0;
        std::u16string formula = u"old";
        std::int16_t count = -1;
        EXPECT_EQ(mdlCommon::GetSlotQuantity(m_doc, c.Element, c.Slot, c.Part, c.Finish, quantity,
                                             formula, count),
                  c.Mode);
        EXPECT_DOUBLE_EQ(quantity, c.Quantity);
        EXPECT_EQ(formula, c.Formula);
        EXPECT_EQ(count, c.Count);
    }

    // No row: 0 with quantity and formula untouched, the count still set.
    double quantity = -1.0;
    std::u16string formula = u"old";
    std::int16_t count = -1;
    EXPECT_EQ(mdlCommon::GetSlotQuantity(m_doc, onArea, 0, u"ZZ", u"999", quantity, formula, count),
              0);
    EXPECT_DOUBLE_EQ(quantity, -1.0);
    EXPECT_EQ(formula, u"old");
    EXPECT_EQ(count, 1);

    // The mode alone: "m3" on a floor part follows the drawing mode, elsewhere it is a count.
    EXPECT_EQ(mdlCommon::GetSlotMeasureMode(m_doc, onArea, u"FL", u"004"), 0);
    EXPECT_EQ(mdlCommon::GetSlotMeasureMode(m_doc, onArea, u"WL", u"004"), 2);
    // For codes that match no row this answers 2, while GetSlotQuantity returned 0 for the same
    // codes above. A caller cannot take one function's answer for the other's.
    EXPECT_EQ(mdlCommon::GetSlotMeasureMode(m_doc, onArea, u"ZZ", u"999"), 2);
    EXPECT_EQ(mdlCommon::GetSlotMeasureMode(m_doc, onArea, u" ab ", u"002"), 1);
    // Moves the floor part's "m3" from mode 0 to mode 1. The same unit on WL stays a count, so the
    // setting matters for the floor part alone.
    SetSettingInt(250, 1);
    EXPECT_EQ(mdlCommon::GetSlotMeasureMode(m_doc, onArea, u"FL", u"004"), 1);
    EXPECT_EQ(mdlCommon::GetSlotMeasureMode(m_doc, onArea, u"WL", u"004"), 2);
    // The quantity call still answers 0 for FL/004 although the mode call has just turned to 1:
    // the changed setting does not reach it.
    EXPECT_EQ(mdlCommon::GetSlotQuantity(m_doc, onArea, 3, u"FL", u"004", quantity, formula, count),
              0);
}

// With a blank unit the amounts decide, area first. Area 0 with length 2.5 gives mode 1; area 4
// beside the same length gives mode 0. The quantity and formula must then come from the side that
// was chosen.
TEST_F(SlotsTest, RowWithoutUnitGoesByWhatTheSlotHolds) {
    const std::int32_t lengthOnly = Figure(u"Area", 0, {{u"AB", u"005", 1, 0.0, 2.5, u"", u"2.5"}});
    const std::int32_t both = Figure(u"Area", 0, {{u"AB", u"005", 1, 4.0, 2.5, u"2*2", u"2.5"}});
    EXPECT_EQ(mdlCommon::GetSlotMeasureMode(m_doc, lengthOnly, u"AB", u"005"), 1);
    EXPECT_EQ(mdlCommon::GetSlotMeasureMode(m_doc, both, u"AB", u"005"), 0);
    double quantity = 0.0;
    std::u16string formula;
    std::int16_t count = 0;
    EXPECT_EQ(
        mdlCommon::GetSlotQuantity(m_doc, lengthOnly, 0, u"AB", u"005", quantity, formula, count),
        1);
    EXPECT_DOUBLE_EQ(quantity, 2.5);
    EXPECT_EQ(formula, u"2.5");
}

TEST_F(SlotsTest, FinishMeasureCode) {
    // Takes the place of the rows from SetUp: AB/001 had code 2 there and must read 3 here. The
    // unit is the same in each row, so it cannot explain a difference in the codes.
    SetCatalog({Row(u"AB", u"001", u"㎡", u"3"), Row(u"AB", u"002", u"㎡", u""),
                Row(u"AB", u"003", u"㎡", u"2.5"), Row(u"AB", u"004", u"㎡", u"3.5"),
                Row(u"AB", u"005", u"㎡", u"abc"), Row(u"AB", u"006", u"㎡", u"99999")});
    // A fractional code is rounded half to even, so 2.5 gives 2 and 3.5 gives 4. A blank,
    // unreadable or too large code falls back to 1, as do two empty codes, while a pair with no
    // row gives 0. Spaces around the codes and their case do not matter.
    const struct {
        const char16_t* Part;
        const char16_t* Finish;
        std::int16_t Code;
    } cases[] = {
        {u"", u"", 1},      {u"ZZ", u"001", 0}, {u" ab", u"001 ", 3},
        {u"AB", u"002", 1}, {u"AB", u"003", 2}, {u"AB", u"004", 4},
        {u"AB", u"005", 1}, {u"AB", u"006", 1}, // beyond 16 bits: no measure code
    };
    for (const auto& c : cases) {
        EXPECT_EQ(mdlCommon::GetFinishMeasureCode(c.Part, c.Finish), c.Code)
            << Utf8(c.Part) << "/" << Utf8(c.Finish);
    }
}

TEST_F(SlotsTest, MemberKindFlags) {
    // True is -1 and not 1 because the flags are compared as 16-bit numbers. Kept is neither
    // value, so it survives only where the call leaves an output alone.
    constexpr std::int16_t T = -1;
    constexpr std::int16_t F = 0;
    constexpr std::int16_t Kept = 7;
    // Flag changes the outcome for code 510: with 0 the deductions are off, with 1 they are on.
    // Codes outside the known kinds, such as 103, 999 and -1, write neither output.
    const struct {
        std::int16_t Code, Flag, Fitting, Deductions;
    } cases[] = {
        {0, 0, T, T},         {100, 0, T, T},       {101, 0, T, F},       {102, 0, T, F},
        {103, 0, Kept, Kept}, {200, 0, T, T},       {202, 0, T, F},       {300, 0, F, F},
        {302, 0, F, F},       {400, 0, T, T},       {430, 0, T, T},       {401, 0, T, F},
        {432, 0, T, F},       {440, 0, F, F},       {442, 0, F, F},       {450, 0, Kept, Kept},
        {500, 0, T, T},       {510, 0, T, F},       {510, 1, T, T},       {501, 0, T, F},
        {512, 0, T, F},       {520, 0, Kept, Kept}, {600, 0, T, T},       {620, 0, T, T},
        {601, 0, T, F},       {622, 0, T, F},       {630, 0, Kept, Kept}, {999, 1, Kept, Kept},
        {-1, 0, Kept, Kept},
    };
    for (const auto& c : cases) {
        std::int16_t fitting = Kept;
        std::int16_t deductions = Kept;
        // The call returns true even for codes that write nothing, so the result does not tell
        // whether the flags were set. A caller has to give both a value beforehand.
        EXPECT_TRUE(mdlCommon::GetMemberKindFlags(c.Code, c.Flag, fitting, deductions));
        EXPECT_EQ(fitting, c.Fitting) << c.Code;
        EXPECT_EQ(deductions, c.Deductions) << c.Code << " flag " << c.Flag;
    }
}

// A name counts only when the term ends right after it. In "20-W12-W1" the "-W1" that begins
// "-W12" is passed over and the last term goes. Case is ignored, and a name that is not found
// leaves the formula as it was.
TEST(MinusTermTest, RemovesTheWholeTermOnly) {
    const struct {
        const char16_t* Formula;
        const char16_t* Name;
        const char16_t* Expected;
    } cases[] = {
        {u"(10.5-2.0)*3-W1-D1", u"W1", u"(10.5-2.0)*3-D1"},
        {u"(10.5-2.0)*3-W1-D1", u"X", u"(10.5-2.0)*3-W1-D1"},
        {u"(10.5-2.0)*3-W1-D1", u"w1", u"(10.5-2.0)*3-D1"},
        {u"A-W10-W1", u"W1", u"A-W10"},
        {u"20-W12-W1", u"W1", u"20-W12"},
        {u"20-W1-W12", u"W1", u"20-W12"},
        {u"A-W1*2", u"W1", u"A-W1*2"}, // not a term of its own
        {u"(a-b)-W1-(c-d)", u"W1", u"(a-b)-(c-d)"},
        {u"W1-A-W1", u"W1", u"W1-A"}, // the minus term, not the head
        {u"W1-D1", u"W1", u"-D1"},    // the name first: the rest as written
        {u"W1", u"W1", u""},
        {u"", u"W1", u""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(mdlCommon::RemoveMinusTerm(c.Formula, c.Name), c.Expected)
            << Utf8(c.Formula) << " - " << Utf8(c.Name);
    }
}

TEST(MinusTermTest, JoinsOnlyAParenthesisedHead) {
    using Parts = std::vector<std::u16string>;
    // In holds the pieces of a formula cut at its minus signs. Pieces are joined to the first
    // until its parentheses balance: "(a", "(b", "c))" stand at depth 1, 2 and 0, so the three
    // become "(a-(b-c))". If the depth never returns to 0, the list stays as it was.
    const struct {
        Parts In;
        Parts Out;
    } cases[] = {
        {{u"(a", u"b)*2", u"W1"}, {u"(a-b)*2", u"W1"}},
        {{u"(a", u"(b", u"c))", u"W1"}, {u"(a-(b-c))", u"W1"}},
        {{u"(a", u"(b"}, {u"(a", u"(b"}},             // all open
        {{u"a", u"(b", u"c)"}, {u"a", u"(b", u"c)"}}, // the head is closed
        {{u"(a)", u"b"}, {u"(a)", u"b"}},
        {{}, {}},
    };
    for (const auto& c : cases) {
        Parts parts = c.In;
        // True comes back whether or not anything was joined, and for an empty list too. The list
        // is edited in place, hence the copy of the row's input.
        EXPECT_TRUE(mdlCommon::JoinParenthesisedHead(parts));
        EXPECT_EQ(parts, c.Out);
    }
}

} // namespace
