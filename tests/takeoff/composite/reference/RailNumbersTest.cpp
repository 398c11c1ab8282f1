// Numbers typed for handrail walls measured by reference lines: a slab as thick as the wall or
// thicker, and a height or facing too small to show in the formulas' decimals, keep the dialog
// open; tiny and huge accepted numbers are written in plain digits, so that every formula the
// measurement leaves evaluates to the quantity stored with it.
#include "RefFixture.h"

#include "core/mdlCalc.h"
#include "harness/FormulaCheck.h"

#include "platform/runtime/Runtime.h"

namespace compositetest {
namespace {

const std::u16string AboveZero = u"0より大きい数値を入力して下さい。";
const std::u16string SlabTooThick = u"ｽﾗﾌﾞ厚は手摺壁高より小さい値を入力して下さい";

class RailNumbers : public RefFixture {
protected:
    void SetUp() override {
        RefFixture::SetUp();
        RoomOutline(0, 0, 3000, 2000);
    }
    // One handrail wall on the bottom run (3 m) with both faces measured by area.
    void MeasureRail(const std::u16string& height, const std::u16string& slab,
                     std::vector<OpeningRow> openings = {}, std::vector<Refusal> tries = {}) {
        AnswerKind(3, {{0, AreaFinish}, {1, AreaFinish}},
                   {{"txtSet(8)", height},
                    {"txtSet(9)", slab},
                    {"txtSet(11)", u"200"},
                    {"txtSet(10)", u"1"},
                    {"optRef(0)", u""}},
                   std::move(openings), std::move(tries));
        Begin(1500, 0);
        H().Click(1500, 0);
        ConfirmValues();
        H().Enter();
        H().Esc();
        EXPECT_EQ(H().Depth(), 0);
        EXPECT_EQ(H().Dialogs().PendingAnswers(), 0u);
    }
    std::u16string AreaFormula(std::int16_t code) {
        const std::vector<std::int32_t> figures = WithCode(u"Length", code);
        return figures.empty() ? std::u16string() : Record(figures[0]).Slots[0].sFormulaArea;
    }
    // Every figure's area formula is plain digits and evaluates to its stored area.
    void ExpectFormulasGiveTheirAreas() {
        EXPECT_EQ(takeofftest::UnreadableFormulas(H().Velmora(), Doc()),
                  std::vector<std::string>{});
        for (const std::int32_t e : Layer(u"Length")) {
            const mdlCommon::FigureRecord r = Record(e);
            const std::u16string& formula = r.Slots[0].sFormulaArea;
            const std::string shown = QString::fromStdU16String(formula).toStdString();
            EXPECT_EQ(formula.find_first_of(u"Ee"), std::u16string::npos) << shown;
            double value = 0.0;
            ASSERT_TRUE(mdlCalc::EvalFormula(Doc(), formula, e, value)) << shown;
            EXPECT_EQ(runtime::Format(value, u"0.00"), runtime::Format(r.dFloorArea, u"0.00"))
                << shown;
        }
    }
};

// The inner face is the height less the slab, both as written with two decimals.
TEST_F(RailNumbers, ASlabNotThinnerThanTheWallOrADimensionThatShowsAsZeroIsRefused) {
    MeasureRail(u"1100", u"150", {},
                {{"txtSet(9)", u"1100", SlabTooThick},
                 {"txtSet(9)", u"1500", SlabTooThick},
                 {"txtSet(9)", u"1099.999", SlabTooThick},
                 {"txtSet(8)", u"4", AboveZero},
                 {"txtSet(8)", u"0.05", AboveZero},
                 {"txtSet(11)", u"4", AboveZero}});
    EXPECT_EQ(AreaFormula(400), u"(3)*1.1");
    EXPECT_EQ(AreaFormula(410), u"(3)*(1.1-0.15)");
    ExpectFormulasGiveTheirAreas();
}

// A slab of 0 (no slab) leaves the whole height to the inner face.
TEST_F(RailNumbers, NoSlabIsTheWholeHeight) {
    MeasureRail(u"1100", u"0");
    EXPECT_EQ(AreaFormula(410), u"(3)*(1.1-0)");
    ExpectFormulasGiveTheirAreas();
}

TEST_F(RailNumbers, TinyAndHugeNumbersAreWrittenInPlainDigits) {
    const struct {
        const char16_t* height;
        OpeningRow opening;
        const char16_t* outer;
    } cases[] = {
        {u"1100", {u"0.05", u"500", u"1"}, u"(3)*1.1-(0.00005*0.5)"},
        // An opening as wide as this needs a wall longer still: openings never exceed it.
        // The largest height and width the dialog takes: 100 m.
        {u"1E5", {u"1E5", u"500", u"1"}, u"(3)*100-(100*0.5)"},
        {u"1E5", {u"800", u"500", u"1"}, u"(3)*100-(0.8*0.5)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(QString::fromStdU16String(c.outer).toStdString());
        const std::vector<std::int32_t> before = WithCode(u"Length", 400);
        MeasureRail(c.height, u"150", {c.opening});
        const std::vector<std::int32_t> after = WithCode(u"Length", 400);
        ASSERT_EQ(after.size(), before.size() + 1);
        EXPECT_EQ(Record(after.back()).Slots[0].sFormulaArea, c.outer);
    }
    ExpectFormulasGiveTheirAreas();
}

} // namespace
} // namespace compositetest
