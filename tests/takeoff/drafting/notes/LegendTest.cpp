// Legend placement through the harness: the frame, one row per category with its colour, the
// bands and text size the rectangle gives, corners in any order, and Esc.
#include "NotesFixture.h"

#include "drafting/clsCmdExpNotes.h"

#include "document/DocumentControl.h"

#include "framework/VelmoraAccess.h"

#include "automation/CVelmoraCtrl.h"
#include "automation/DrawElement.h"

#include <algorithm>

namespace {

using notestest::NotesTest;

// Places a legend once by picking two corners under command 109 and once by calling BuildLegend
// directly, then measures what was drawn. SetUp stores a separate colour number for each of the
// five categories, which the swatches must show in row order. Live returns the frame, labels and
// swatches by element type, and every expected coordinate is worked out from the rectangle alone.
class LegendTest : public NotesTest {
protected:
    void SetUp() override {
        NotesTest::SetUp();
        const std::int32_t positions[] = {254, 268, 278, 292, 306};
        for (int i = 0; i < 5; ++i) {
            UserAreaBytes color;
            // The numbers 10 to 14 are all different, so two swapped rows can't pass the colour
            // check.
            color.SetInt(0, static_cast<std::int16_t>(10 + i));
            Doc().WriteDrawingBytes(positions[i], color.Bytes());
        }
    }
    std::int32_t PaintColor(std::int32_t element) {
        std::int32_t color = 0;
        H().Control().GetDrawElement(element)->GetPaintColor(color);
        return color;
    }
};

TEST_F(LegendTest, AFrameAndOneRowPerCategoryInItsColourWhateverTheCornerOrder) {
    H().Start(109);
    EXPECT_EQ(H().Prompt(), u"凡例を記入する領域の第1点を指定して下さい。");
    H().Click(5000, 3000);
    EXPECT_EQ(H().Prompt(), u"凡例を記入する領域の第2点を指定して下さい。");
    // The second corner lies below and to the left of the first, the reverse of the usual order.
    H().Click(0, 0);
    EXPECT_EQ(H().Depth(), 0);

    const auto frames = Live(5);
    ASSERT_EQ(frames.size(), 1u);
    std::vector<double> xs, ys;
    ASSERT_TRUE(H().Velmora().GetPolyData(frames[0].Number, xs, ys));
    // The outline starts at the lower left whichever corner was picked first, and repeats that
    // point to close itself.
    EXPECT_EQ(xs, (std::vector<double>{0, 5000, 5000, 0, 0}));
    EXPECT_EQ(ys, (std::vector<double>{0, 0, 3000, 3000, 0}));
    EXPECT_EQ(frames[0].Color, 0);

    // Seven bands of 3000 / 7: the rows are the second to the sixth from the top.
    const double pitch = 3000.0 / 7.0;
    const auto labels = Live(11);
    const auto swatches = Live(17);
    ASSERT_EQ(labels.size(), 5u);
    ASSERT_EQ(swatches.size(), 5u);
    const std::u16string names[] = {u"床・屋根", u"巾木・屋根", u"壁", u"天井", u"廻り縁"};
    for (std::size_t r = 0; r < 5; ++r) {
        SCOPED_TRACE(r);
        // The lower edge of row r. With a pitch of 428.57, row 0 starts at 2142.86 and row 4 at
        // 428.57, which leaves one band free at the top and one at the bottom.
        const double base = 3000.0 - 2 * pitch - static_cast<double>(r) * pitch;
        EXPECT_EQ(labels[r].Text, names[r]);
        // Across the width of 5000, labels start at one tenth and swatches run from one half to
        // nine tenths.
        EXPECT_NEAR(labels[r].Data[0], 500, 1e-9);
        EXPECT_NEAR(labels[r].Data[1], base, 1e-9);
        double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
        ASSERT_TRUE(Doc().GetArea(swatches[r].Number, x1, y1, x2, y2));
        EXPECT_NEAR(x1, 2500, 1e-9);
        EXPECT_NEAR(x2, 4500, 1e-9);
        EXPECT_NEAR(y1, base, 1e-9);
        EXPECT_NEAR(y2, base + pitch, 1e-9);
        EXPECT_EQ(PaintColor(swatches[r].Number),
                  H().Control().GetColorPallet(static_cast<std::int16_t>(10 + r)));
    }
}

TEST_F(LegendTest, TextSizeFollowsTheBandsAndTheLabelColumn) {
    // 100 wide and 70 high at 1:1: h = 100, but the label column (40) takes six characters of
    // 40 / 6 * 10 = 66.67, so the width is 67.
    H().Control().SetDrawArea(0.0, 0.0, 400.0, 280.0, 1.0);
    clsCmdExpNotes::BuildLegend(H().View(), 0, 0, 100, 70);
    const auto labels = Live(11);
    ASSERT_EQ(labels.size(), 5u);
    CVelmoraCtrl& c = H().Control();
    c.PushAttr();
    // Loads the label's own attributes into the control, which is why the current ones are pushed
    // before and popped after.
    c.SetElmAttr(labels[0].Number);
    EXPECT_EQ(c.GetTextHeight(), 100);
    EXPECT_EQ(c.GetTextWidth(), 67);
    c.PopAttr();
    // The bands are 70 / 7 = 10 high, so the first row stands at 70 - 20 = 50 and the last at 10.
    EXPECT_NEAR(labels[0].Data[1], 50, 1e-9);
    EXPECT_NEAR(labels[4].Data[1], 10, 1e-9);
}

TEST_F(LegendTest, EscAfterTheFirstCornerDrawsNothing) {
    H().Start(109);
    H().Click(100, 100);
    H().Esc();
    EXPECT_EQ(H().Depth(), 0);
    EXPECT_TRUE(Live().empty());
}

} // namespace
