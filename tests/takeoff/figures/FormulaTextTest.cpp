// The formula terms of measurements: point rows, picked lines, a figure's lines and arcs, the
// area formula of a polygon, and the guard at the formula length limit.
#include "FiguresFixture.h"

#include "document/DocumentControl.h"
#include "document/RecordLayout.h"
#include "figures/mdlCommonFormulaText.h"

#include "automation/CVelmoraCtrl.h"
#include "platform/forms/qt/ScriptedModalSeam.h"

#include <QString>

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <stdexcept>
#include <vector>

namespace {

using figurestest::FiguresFixture;
namespace R = RoomRecordLayout;
namespace T = TakeoffSlotLayout;

// Checks the formula texts and totals that mdlCommon builds from points, picked lines, arcs and
// polygons. Each test draws its elements, sets the decimals in the drawing's settings and compares
// the returned text, usually together with the total or area. Coordinates are in units a thousand
// times smaller than those of the formulas, so 2500 appears as 2.500. The decimals are part of the
// drawing, so a change lasts until the next SetDecimals call or the end of the test.
class FormulaTextTest : public FiguresFixture {
protected:
    void SetUp() override {
        FiguresFixture::SetUp();
        // Has to come after the base SetUp, because it writes into the drawing.
        SetDecimals(2, 3, 3);
    }
    // Three 16-bit values at fixed byte positions of the settings area. The length decimals round
    // the totals of a line list and the term decimals its text, so the two can differ.
    void SetDecimals(std::int16_t area, std::int16_t length, std::int16_t term) {
        SetSettingInt(26, area);
        SetSettingInt(30, length);
        SetSettingInt(32, term);
    }
    // A line of room recNum on layer "Room" with a corrected length (0 for none).
    std::int32_t RoomLine(std::int16_t recNum, double x1, double y1, double x2, double y2,
                          double corrected) {
        const std::int32_t e = Line(u"Room", x1, y1, x2, y2);
        // The room number and corrected length go into the line's user area; the drawn coordinates
        // stay as they are, so drawn and corrected length can differ.
        UserAreaBytes area;
        WriteInt(area, R::nRecNum, recNum);
        WriteDouble(area, T::dLength, corrected);
        m_doc.WriteElementArea(e, area);
        return e;
    }
    // An element without a length, for the cases where a list holds something that cannot be
    // measured.
    std::int32_t Text() {
        const double xs[] = {0.0};
        const double ys[] = {0.0};
        return m_harness.Control().AddString(1, xs, ys, QString("文字"));
    }
    // Lines through the points in order.
    std::vector<std::int32_t> Polyline(const std::vector<double>& xs,
                                       const std::vector<double>& ys) {
        std::vector<std::int32_t> lines;
        // Gives one line fewer than points; a closed outline must repeat its first point at the
        // end. Writing i + 1 on the left avoids the unsigned wraparound that size() - 1 would have
        // on an empty list.
        for (std::size_t i = 0; i + 1 < xs.size(); ++i) {
            lines.push_back(Line(u"Area", xs[i], ys[i], xs[i + 1], ys[i + 1]));
        }
        return lines;
    }
};

// Mode 1 lists the lengths only; mode 2 also multiplies them by Height, given in drawing units.
struct PointCase {
    std::vector<double> Xs, Ys;
    std::int16_t Mode;
    double Height;
    std::int16_t TermDecimals;
    const char16_t* Expected;
};

TEST_F(FormulaTextTest, PointRowTerms) {
    // Brackets appear only when several lengths share a height. Zero term decimals do not round to
    // whole numbers but drop the padding: 2500 gives 2.5 and 3000 gives 3. A repeated point still
    // yields a term, 0.0000, after the 5.0000 from sides 3000 and 4000.
    const PointCase cases[] = {
        {{0, 2500}, {0, 0}, 1, 0, 3, u"2.500"},
        {{0, 2500, 2500}, {0, 0, 3000}, 2, 2400, 3, u"(2.500+3.000)*2.400"},
        {{0, 2500}, {0, 0}, 2, 2400, 3, u"2.500*2.400"},
        {{0, 2500, 2500}, {0, 0, 3000}, 1, 0, 0, u"2.5+3"},
        {{0, 2500, 2500}, {0, 0, 3000}, 2, 2400, 0, u"(2.5+3)*2.4"},
        {{0, 3000, 3000}, {0, 4000, 4000}, 1, 0, 4, u"5.0000+0.0000"},
        {{0, 1234.56}, {0, 0}, 1, 0, 2, u"1.23"},
    };
    for (const PointCase& c : cases) {
        SCOPED_TRACE(QString::fromStdU16String(c.Expected).toStdString());
        SetDecimals(2, 3, c.TermDecimals);
        EXPECT_EQ(mdlCommon::MakePointListFormula(
                      m_doc, c.Xs, c.Ys, static_cast<std::int16_t>(c.Xs.size()), c.Mode, c.Height),
                  c.Expected);
    }
    const std::vector<double> xs{0, 3000};
    const std::vector<double> ys{0, 4000};
    // Index 0 measures from the first point to the second, in drawing units: the root of 3000² +
    // 4000² is 5000. Index 1 would need a third point, hence the exception.
    EXPECT_DOUBLE_EQ(mdlCommon::GetPointDistance(m_doc, xs, ys, 0), 5000.0);
    EXPECT_THROW(mdlCommon::GetPointDistance(m_doc, xs, ys, 1), std::out_of_range);
}

TEST_F(FormulaTextTest, GuardRefusesATermBeyondTheLimitWithTheCount) {
    int focused = 0;
    // Counts how often the guard hands the focus back.
    m_doc.SetFocusHandler([&] { ++focused; });
    const std::vector<double> xs{0, 2500, 2500};
    const std::vector<double> ys{0, 0, 3000};
    const std::u16string term = u"2.500+3.000"; // 11 characters
    // 31988 characters, plus the joining sign, plus the 11 of the term make exactly 32000, which
    // still passes. One more gives the 32001 shown in the message. The guard thus refuses above
    // 32000, although the message names 32767 as the limit.
    const std::u16string atLimit(32000 - 1 - term.size(), u'1');
    const std::u16string overLimit = atLimit + u"1";

    EXPECT_TRUE(mdlCommon::CheckPointFormulaLength(m_doc, xs, ys, 3, 1, 0, atLimit));
    EXPECT_TRUE(m_harness.Dialogs().Messages().empty());

    // The answer has to be queued before the call that opens the box.
    m_harness.Dialogs().AnswerMsgBox(forms::vbOK);
    EXPECT_FALSE(mdlCommon::CheckPointFormulaLength(m_doc, xs, ys, 3, 1, 0, overLimit));
    ASSERT_EQ(m_harness.Dialogs().Messages().size(), 1u);
    const forms::MessageBoxRequest& shown = m_harness.Dialogs().Messages()[0];
    EXPECT_EQ(shown.m_Title, u"文字数上限に近づいています");
    EXPECT_EQ(shown.m_Style, forms::vbOKOnly);
    EXPECT_EQ(shown.m_Prompt, u"増減式の文字数が上限に近づいています。\r\n\r\n"
                              u"   現在の文字数 32001\r\n   上限の文字数 32767");
    // One refusal so far, one return of focus; the call that passed did not add to it.
    EXPECT_EQ(focused, 1);

    // The same for picked lines: the term of two lines is as long as the point row's.
    const std::vector<std::int32_t> lines = Polyline({0, 2500, 2500}, {0, 0, 3000});
    EXPECT_TRUE(mdlCommon::CheckLineFormulaLength(m_doc, 2, lines, 1, 0, atLimit));
    m_harness.Dialogs().AnswerMsgBox(forms::vbOK);
    EXPECT_FALSE(mdlCommon::CheckLineFormulaLength(m_doc, 2, lines, 1, 0, overLimit));
    EXPECT_EQ(m_harness.Dialogs().Messages().size(), 2u);

    // One point or no line: passes without building a term (the empty rows would not build).
    EXPECT_TRUE(mdlCommon::CheckPointFormulaLength(m_doc, {}, {}, 1, 1, 0, overLimit + overLimit));
    EXPECT_TRUE(mdlCommon::CheckLineFormulaLength(m_doc, 0, {}, 1, 0, overLimit + overLimit));
    EXPECT_EQ(m_harness.Dialogs().Messages().size(), 2u);
}

TEST_F(FormulaTextTest, LineListSumsRoundedLengthsAndPrefersCorrectedRoomLengths) {
    SetDecimals(2, 3, 4);
    const std::int32_t a = Line(u"Area", 0, 0, 1000.4, 0);
    const std::int32_t b = Line(u"Area", 0, 100, 1000.4, 100);
    double total = -1.0;
    // The text uses four term decimals, so 1000.4 becomes 1.0004. The total rounds each length to
    // the three length decimals first: 1.000 + 1.000 = 2.0, not 2.0008.
    EXPECT_EQ(mdlCommon::MakeLineListFormula(2, std::vector<std::int32_t>{a, b}, 1, 0, total),
              u"1.0004+1.0004");
    EXPECT_DOUBLE_EQ(total, 2.0) << "the rounded lengths are summed, not the lengths";
    EXPECT_EQ(mdlCommon::MakeLineListFormula(2, std::vector<std::int32_t>{a, b}, 2, 2400, total),
              u"(1.0004+1.0004)*2.4000");
    EXPECT_DOUBLE_EQ(total, 2.0) << "the height does not enter the total";

    // A room line's corrected length; an element that has no length counts 0, never the length
    // of the element before it; a list shorter than the count ends the text.
    const std::int32_t room = RoomLine(3, 0, 200, 2998, 200, 3000);
    const std::int32_t text = Text();
    // The count asks for four entries and the list has three. The text stops after the third,
    // without the brackets and height factor that mode 2 adds to a complete list.
    EXPECT_EQ(mdlCommon::MakeLineListFormula(4, std::vector<std::int32_t>{room, text, 9999}, 2,
                                             1000, total),
              u"3.0000+0.0000+0.0000");
    EXPECT_DOUBLE_EQ(total, 3.0);
}

TEST_F(FormulaTextTest, LengthFormulaTakesOutlineLengthsArcsAndSkipsOtherElements) {
    RoomLine(7, 0, 0, 2998, 0, 3000);
    RoomLine(8, 0, 500, 2998, 500, 5000); // another room's line does not count
    // Its ends miss the outline of room 7 by up to 0.03 and still count as lying on it, so the
    // term is the corrected 3.000 rather than 2.998.
    const std::int32_t onOutline = Line(u"Length", 0.02, 0.01, 2998, -0.03);
    // Lies exactly on the line of room 8. Its own 2.998 is expected; 5.000 would mean the room
    // number was ignored.
    const std::int32_t onOtherRoom = Line(u"Length", 0, 500, 2998, 500);
    // A quarter circle of radius 1000 is 1570.796 long, which gives the term 1.571.
    const std::int32_t arc = m_harness.Control().AddArc2(0, 0, 1000, 0, 90);
    ASSERT_GT(arc, 0);
    const std::int32_t text = Text();

    double total = -1.0;
    // Both outputs start with wrong values, so the call must overwrite them and not append.
    std::u16string formula = u"stale";
    mdlCommon::MakeLengthFormula(
        7, 5, std::vector<std::int32_t>{onOutline, text, arc, onOtherRoom, 9999}, total, formula);
    // Terms follow the order of the list. The text and the unknown number 9999 leave no term,
    // whereas MakeLineListFormula writes 0.0000 for them.
    EXPECT_EQ(formula, u"3.000+1.571+2.998");
    EXPECT_NEAR(total, 3.0 + 1.571 + 2.998, 1e-9);

    // With nothing measurable the text and total left by the previous call are cleared.
    mdlCommon::MakeLengthFormula(7, 1, std::vector<std::int32_t>{text}, total, formula);
    EXPECT_EQ(formula, u"");
    EXPECT_DOUBLE_EQ(total, 0.0);
}

TEST_F(FormulaTextTest, RectangleGivesWidthTimesHeightAndAnyOtherShapeItsArea) {
    const std::vector<double> xs{0, 3600, 3600, 0, 0};
    const std::vector<double> ys{0, 0, 2700, 2700, 0};
    const std::vector<std::int32_t> lines = Polyline(xs, ys);
    double area = -1.0;
    std::u16string formula;
    // Five points with the first repeated, four lines, and a last argument of 0 because the
    // outline is already closed. 3.6 × 2.7 = 9.72.
    mdlCommon::MakeAreaFormula(5, xs, ys, 4, lines, area, formula, 0);
    EXPECT_EQ(formula, u"3.600*2.700");
    EXPECT_DOUBLE_EQ(area, 9.72);

    // One corner off by 0.002: no rectangle, the formula is the area value.
    const std::vector<double> skewX{0, 3600, 3600.002, 0, 0};
    const std::vector<double> skewY{0, 0, 2700, 2700, 0};
    // The shifted corner adds a sliver of 0.002 × 2700 / 2 = 2.7 square units, or 0.0000027 in the
    // result. The area still rounds to 9.72, so only the text tells the two shapes apart.
    mdlCommon::MakeAreaFormula(5, skewX, skewY, 4, Polyline(skewX, skewY), area, formula, 0);
    EXPECT_EQ(formula, u"9.72");
    EXPECT_DOUBLE_EQ(area, 9.72);

    // Whole values lose their zeros; a tiny area in the general form is never in exponent form.
    const std::vector<double> triX{10000, 14000, 10000, 10000};
    const std::vector<double> triY{0, 0, 3000, 0};
    // 4000 × 3000 / 2 gives 6, written without the zeros of two decimals. The triangle starts at x
    // = 10000, clear of the outlines already drawn.
    mdlCommon::MakeAreaFormula(4, triX, triY, 3, Polyline(triX, triY), area, formula, 0);
    EXPECT_EQ(formula, u"6");
    // Zero area decimals select the general form, in which 10 × 10 / 2 = 50 square units is
    // 0.00005, a size that general number formatting tends to write with an exponent.
    SetDecimals(0, 3, 3);
    const std::vector<double> tinyX{20000, 20010, 20000, 20000};
    const std::vector<double> tinyY{0, 0, 10, 0};
    mdlCommon::MakeAreaFormula(4, tinyX, tinyY, 3, Polyline(tinyX, tinyY), area, formula, 0);
    EXPECT_NEAR(area, 0.00005, 1e-12);
    EXPECT_EQ(formula.find(u'E'), std::u16string::npos)
        << QString::fromStdU16String(formula).toStdString();
    // Only the leading digits are compared; the value itself is checked with a tolerance above.
    EXPECT_TRUE(formula.starts_with(u"0.0000500"))
        << QString::fromStdU16String(formula).toStdString();
}

TEST_F(FormulaTextTest, OpenRectangleIsClosedByATemporaryLineThatDoesNotStay) {
    const std::vector<double> xs{0, 3600, 3600, 0};
    const std::vector<double> ys{0, 0, 2700, 2700};
    const std::vector<std::int32_t> lines = Polyline(xs, ys);
    // Counted after the three lines are drawn, so a closing line left behind would raise it by
    // one.
    const std::int32_t before = m_harness.LiveElementCount();
    double area = 0.0;
    std::u16string formula;
    // The last argument 1 asks for the closing line from the fourth point to the first, giving the
    // same text and area as the outline drawn closed.
    mdlCommon::MakeAreaFormula(4, xs, ys, 3, lines, area, formula, 1);
    EXPECT_EQ(formula, u"3.600*2.700");
    EXPECT_DOUBLE_EQ(area, 9.72);
    EXPECT_EQ(m_harness.LiveElementCount(), before);

    // Without the closing line the three lines bound no region.
    mdlCommon::MakeAreaFormula(4, xs, ys, 3, lines, area, formula, 0);
    // With no region the result is a plain 0, not an empty text, and the area of the call before
    // is overwritten.
    EXPECT_EQ(formula, u"0");
    EXPECT_DOUBLE_EQ(area, 0.0);
    EXPECT_EQ(m_harness.LiveElementCount(), before);
}

} // namespace
