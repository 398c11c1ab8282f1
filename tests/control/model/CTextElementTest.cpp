// Text element: the frame in both writing directions for every anchor, turned and mirrored;
// the style under transforms; the record in every layout; drawing, selection, area copy and
// grab editing.
#include "SimpleElementTestSupport.h"

#include "model/CTextElement.h"
#include "model/ElementFactory.h"

#include <string>

using namespace elementtest;

namespace {

class TextElementTest : public ElementFixture {};

TextStyle Style(double height, double width, double pitch, int position, int direction = 0,
                double angle = 0.0) {
    TextStyle s;
    s.m_Height = static_cast<float>(height);
    s.m_Width = static_cast<float>(width);
    s.m_Pitch = static_cast<float>(pitch);
    s.m_Position = static_cast<std::uint8_t>(position);
    s.m_Direction = static_cast<std::uint8_t>(direction);
    s.m_Angle = static_cast<float>(angle);
    return s;
}

// Corner k of the frame of `e` is (x[k], y[k]).
void ExpectFrame(const CTextElement& e, const double (&x)[4], const double (&y)[4],
                 double tolerance = 1e-9, const ElementTransform* t = nullptr) {
    GeomPoint c[4];
    ASSERT_EQ(e.GetFrame(t ? 1 : 0, t, c), 1);
    for (int k = 0; k < 4; ++k) {
        EXPECT_NEAR(c[k].x, x[k], tolerance) << "corner " << k;
        EXPECT_NEAR(c[k].y, y[k], tolerance) << "corner " << k;
    }
}

void ExpectBox(const CDrawElement& e, double xmin, double ymin, double xmax, double ymax,
               double tolerance = 1e-6) {
    double a = 0, b = 0, c = 0, d = 0;
    ASSERT_EQ(e.GetExtent(0, nullptr, a, b, c, d), 1);
    EXPECT_NEAR(a, xmin, tolerance);
    EXPECT_NEAR(b, ymin, tolerance);
    EXPECT_NEAR(c, xmax, tolerance);
    EXPECT_NEAR(d, ymax, tolerance);
}

const CTextElement& AsText(const std::unique_ptr<CDrawElement>& e) {
    const auto* text = dynamic_cast<const CTextElement*>(e.get());
    EXPECT_NE(text, nullptr);
    return *text;
}

// "あ" in CP932.
const std::string FullWidthA = "\x82\xa0";

TEST_F(TextElementTest, HorizontalFrameForEveryAnchor) {
    // "ab": two half-width characters, height 3, width 2, pitch 0.5: length 2.5, depth 3. The
    // first corner is the top-left one; the anchor puts the base point on the bottom, middle
    // or top row and the start, middle or end column.
    const double left[9] = {0, -1.25, -2.5, 0, -1.25, -2.5, 0, -1.25, -2.5};
    const double top[9] = {3, 3, 3, 1.5, 1.5, 1.5, 0, 0, 0};
    for (int code = 0; code < 9; ++code) {
        SCOPED_TRACE(testing::Message() << "position " << code);
        const TextStyle style = Style(3, 2, 0.5, code);
        const CTextElement text(0, 0, &style, "ab");
        const double l = left[code], t = top[code];
        ExpectFrame(text, {l, l, l + 2.5, l + 2.5}, {t, t - 3, t - 3, t});
    }
}

TEST_F(TextElementTest, VerticalFrameForEveryAnchor) {
    // Vertical "ab": the column is the heights long (1 full width * 3 + 0.5 pitch = 3.5) and
    // the width across (2). Code mod 3 hangs the column down from the base point, centres it
    // or ends it there; code div 3 puts it right of the base point, centred or left of it.
    const double left[9] = {0, 0, 0, -1, -1, -1, -2, -2, -2};
    const double top[9] = {0, 1.75, 3.5, 0, 1.75, 3.5, 0, 1.75, 3.5};
    for (int code = 0; code < 9; ++code) {
        SCOPED_TRACE(testing::Message() << "position " << code);
        const TextStyle style = Style(3, 2, 0.5, code, 1);
        const CTextElement text(10, 20, &style, "ab");
        const double l = 10 + left[code], t = 20 + top[code];
        ExpectFrame(text, {l, l, l + 2, l + 2}, {t, t - 3.5, t - 3.5, t});
    }
}

TEST_F(TextElementTest, FrameCountsCharacterWidthsAndTurnsWithTheAngle) {
    struct Case {
        const char* name;
        std::string text;
        double length; // width 2, pitch 0.5
    };
    const Case cases[] = {
        {"full-width counts one width", FullWidthA, 2.0},
        {"half-width counts half", "a", 1.0},
        {"a carriage return counts as a half-width character", "a\rb", 3.0 + 1.0},
        {"mixed", FullWidthA + "ab" + FullWidthA, 6.0 + 1.5},
        {"the empty text is minus one pitch long", "", -0.5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const TextStyle style = Style(3, 2, 0.5, 0);
        const CTextElement text(0, 0, &style, c.text);
        ExpectFrame(text, {0, 0, c.length, c.length}, {3, 0, 0, 3});
    }

    // A quarter turn about the base point (10, 20) (the angle is single precision).
    const TextStyle turned = Style(3, 2, 0.5, 0, 0, Pi / 2);
    const CTextElement text(10, 20, &turned, "ab");
    ExpectFrame(text, {7, 10, 10, 7}, {20, 20, 22.5, 22.5}, 1e-6);
    ExpectBox(text, 7, 20, 10, 22.5);
}

TEST_F(TextElementTest, AnchorCodesOutsideTheTableAreTakenAsBottomLeft) {
    for (int code : {9, 17, 255}) {
        SCOPED_TRACE(testing::Message() << "position " << code);
        for (int direction : {0, 1}) {
            const TextStyle style = Style(3, 2, 0.5, code, direction);
            const TextStyle reference = Style(3, 2, 0.5, 0, direction);
            GeomPoint got[4];
            GeomPoint expected[4];
            CTextElement(5, 5, &style, "ab").GetFrame(0, nullptr, got);
            CTextElement(5, 5, &reference, "ab").GetFrame(0, nullptr, expected);
            for (int k = 0; k < 4; ++k) {
                EXPECT_EQ(got[k].x, expected[k].x);
                EXPECT_EQ(got[k].y, expected[k].y);
            }
        }
    }
}

TEST_F(TextElementTest, StyleUnderTransforms) {
    // Non-uniform scale: sizes along the text follow x, sizes across it follow y.
    TextStyle s = Style(3, 2, 0.5, 0);
    s.m_LinePitch = 1.0f;
    CTextElement::TransformStyle(Scaling(2, 5), s);
    EXPECT_FLOAT_EQ(s.m_Height, 15.0f);
    EXPECT_FLOAT_EQ(s.m_Width, 4.0f);
    EXPECT_FLOAT_EQ(s.m_Pitch, 1.0f);
    EXPECT_FLOAT_EQ(s.m_LinePitch, 5.0f);
    EXPECT_EQ(s.m_Position, 0);

    // The same scale seen by a text written upwards swaps the roles of x and y.
    s = Style(3, 2, 0.5, 4, 0, Pi / 2);
    CTextElement::TransformStyle(Scaling(2, 5), s);
    EXPECT_FLOAT_EQ(s.m_Height, 6.0f);
    EXPECT_FLOAT_EQ(s.m_Width, 10.0f);
    EXPECT_NEAR(s.m_Angle, Pi / 2, 1e-6);

    // Shear along the text is measured away: the height follows the distance across.
    ElementTransform shear;
    shear.m[1] = 0.5; // x' = x + 0.5 y
    s = Style(3, 2, 0.5, 0);
    CTextElement::TransformStyle(shear, s);
    EXPECT_FLOAT_EQ(s.m_Height, 3.0f);
    EXPECT_FLOAT_EQ(s.m_Width, 2.0f);
    EXPECT_EQ(s.m_Angle, 0.0f);

    // Rotation turns the angle into [0, 2 pi).
    s = Style(3, 2, 0.5, 0, 0, 1.0);
    CTextElement::TransformStyle(Placement(-2.0, 1, 1, 0, 0, 0), s);
    EXPECT_NEAR(s.m_Angle, 2 * Pi - 1.0, 1e-6);
}

TEST_F(TextElementTest, MirroredTextTurnsAndMovesItsAnchor) {
    struct Case {
        int direction;
        int before;
        int after;
    };
    const Case cases[] = {
        {0, 0, 2}, {0, 2, 0}, {0, 3, 5}, {0, 4, 4}, {0, 7, 7}, {0, 8, 6}, {0, 9, 9},
        {1, 0, 6}, {1, 1, 7}, {1, 2, 8}, {1, 4, 4}, {1, 6, 0}, {1, 8, 2}, {1, 12, 12},
    };
    for (const Case& c : cases) {
        TextStyle s = Style(3, 2, 0.5, c.before, c.direction);
        CTextElement::TransformStyle(MirrorAboutYAxis(), s);
        EXPECT_EQ(s.m_Position, c.after) << "direction " << c.direction << " code " << c.before;
        // The image direction (a half turn) plus the half turn wraps to exactly 0.
        EXPECT_EQ(s.m_Angle, 0.0f);
    }

    // The mirrored copy still reads left to right, ends at the mirrored base point and covers
    // the mirrored area.
    const TextStyle style = Style(3, 2, 0.5, 0);
    CTextElement text(1, 1, &style, "ab");
    const auto copy = text.Clone(MirrorAboutYAxis(), 0.0);
    TextStyle mirrored;
    double x = 0, y = 0;
    AsText(copy).GetData(&x, &y, &mirrored, nullptr);
    EXPECT_DOUBLE_EQ(x, -1);
    EXPECT_DOUBLE_EQ(y, 1);
    EXPECT_EQ(mirrored.m_Position, 2);
    ExpectBox(*copy, -3.5, 1, -1, 4);
}

TEST_F(TextElementTest, WritesTheNewestRecordAndReadsEveryLayout) {
    TextStyle style = Style(3, 2, 0.5, 4, 1, 0.25);
    style.m_Color = 9;
    style.m_Italic = 1;
    style.m_LinePitch = 0.75f;
    style.m_Reserved = 0x5A;
    const std::string chars = "R1 " + FullWidthA;
    CTextElement text(12.5, -7.25, &style, chars);
    SetFixtureAttributes(text);

    ByteWriter fieldWriter;
    style.Write(fieldWriter);
    fieldWriter.WriteF64(12.5);
    fieldWriter.WriteF64(-7.25);
    fieldWriter.WriteCString(chars);
    const Bytes fields = fieldWriter.TakeBytes();
    const Bytes written = Written(text);
    EXPECT_EQ(written, Record(8, ElementType::Text, fields, 0));
    EXPECT_EQ(written[0] | (written[1] << 8), static_cast<int>(chars.size() + 129));

    auto check = [&](const CTextElement& e) {
        TextStyle got;
        double x = 0, y = 0;
        std::string s;
        e.GetData(&x, &y, &got, &s);
        EXPECT_EQ(x, 12.5);
        EXPECT_EQ(y, -7.25);
        EXPECT_EQ(s, chars);
        ByteWriter a, b;
        got.Write(a);
        style.Write(b);
        EXPECT_EQ(a.Bytes(), b.Bytes());
    };
    ExpectReadsEveryLayout<CTextElement>(
        ElementType::Text, [&](std::uint16_t) { return fields; }, check);
    ExpectBrokenRecordsFail<CTextElement>(ElementType::Text, fields);

    // Written and read back through the factory, with user data.
    text.EnsureUserArea().SetInt(0, FixtureUserValue);
    const Bytes withUser = Written(text);
    FileVersionScope version(8);
    ByteReader in(withUser.data(), withUser.size());
    const auto back = ReadElementRecord(in);
    ASSERT_NE(back, nullptr);
    EXPECT_TRUE(in.AtEnd());
    check(AsText(back));
    ExpectSameAttributes(*back, text);
}

TEST_F(TextElementTest, RecordsWhoseTextIsNotWithinThemFail) {
    ByteWriter w;
    Style(3, 2, 0, 0).Write(w);
    w.WriteF64(1);
    w.WriteF64(2);
    w.WriteBytes("abc", 3); // no terminating zero within the record
    const Bytes unterminated = Record(8, ElementType::Text, w.TakeBytes(), 0);
    Bytes stream = unterminated;
    stream.push_back(0); // a zero behind the record must not end its text
    FileVersionScope version(8);
    CTextElement text;
    ByteReader in(stream.data(), stream.size());
    EXPECT_EQ(text.Read(in), 0);
    EXPECT_EQ(in.Position(), 0u);

    // A record too short for the style and point fails as well.
    const Bytes shortFields = Record(8, ElementType::Text, Bytes(100, 0), 0);
    ByteReader in2(shortFields.data(), shortFields.size());
    EXPECT_EQ(text.Read(in2), 0);
}

TEST_F(TextElementTest, TextsTooLongForTheLengthWordAreNotWritten) {
    const TextStyle style = Style(3, 2, 0, 0);
    const CTextElement longest(0, 0, &style, std::string(65535 - 129, 'x'));
    ByteWriter ok;
    EXPECT_EQ(longest.Write(ok), 1);
    EXPECT_EQ(ok.Size(), 65535u);

    const CTextElement tooLong(0, 0, &style, std::string(65535 - 128, 'x'));
    ByteWriter out;
    out.WriteU8(0xEE);
    EXPECT_EQ(tooLong.Write(out), 0);
    EXPECT_EQ(out.Size(), 1u);
}

TEST_F(TextElementTest, ConstructionKeepsItsStyleAndTakesTheCurrentHeader) {
    m_settings.m_LineColor = 4;
    m_settings.m_CurrentLayer = 7;
    m_settings.m_Text.m_Height = 99.0f;
    const TextStyle style = Style(3, 2, 0, 0);
    const CTextElement text(0, 0, &style, "");
    EXPECT_TRUE(text.IsValid());
    EXPECT_EQ(text.GetType(), ElementType::Text);
    EXPECT_EQ(text.GetColor(), 4);
    EXPECT_EQ(text.GetLayer(), 7);
    EXPECT_EQ(text.GetGroupId(), StampGroup);
    EXPECT_EQ(text.GetStyle().m_Height, 3.0f);
}

TEST_F(TextElementTest, CloneTransformsAndKeepsAttributes) {
    const TextStyle style = Style(3, 2, 0.5, 0);
    CTextElement text(1, 2, &style, "ab");
    SetFixtureAttributes(text);
    text.EnsureUserArea().SetInt(0, FixtureUserValue);
    const auto copy = text.Clone(Placement(Pi / 2, 2, 2, 0, 10, 0), 0.0);
    ExpectSameAttributes(*copy, text);
    EXPECT_EQ(copy->GetElementNumber(), 0);
    TextStyle s;
    double x = 0, y = 0;
    AsText(copy).GetData(&x, &y, &s, nullptr);
    EXPECT_NEAR(x, 6, 1e-12);
    EXPECT_NEAR(y, 2, 1e-12);
    EXPECT_FLOAT_EQ(s.m_Height, 6.0f);
    EXPECT_FLOAT_EQ(s.m_Width, 4.0f);
    EXPECT_FLOAT_EQ(s.m_Pitch, 1.0f);
    EXPECT_NEAR(s.m_Angle, Pi / 2, 1e-6);
}

TEST_F(TextElementTest, SelectionTestsUseTheTurnedFrame) {
    // A text turned by 45 degrees: its frame is a diamond-like quad around (0, 0)-(~2.1, 3.9).
    const TextStyle style = Style(3, 2, 0.5, 0, 0, Pi / 4);
    const CTextElement text(0, 0, &style, "ab");
    struct Case {
        double x1, y1, x2, y2;
        int expected;
    };
    const Case cases[] = {
        {-5, -5, 5, 5, 2},    // wholly inside
        {-0.5, 0, 0.5, 4, 1}, // crossing
        {1, 3, 1.7, 3.8, 0},  // outside, though within the frame's bounding box
        {1, 4.2, 2, 5, 0},    // outside beyond the top
    };
    for (const Case& c : cases) {
        EXPECT_EQ(text.IsInsideRect(0, nullptr, c.x1, c.y1, c.x2, c.y2), c.expected)
            << c.x1 << "," << c.y1 << " " << c.x2 << "," << c.y2;
    }
    const ElementTransform moved = Translation(100, 0);
    EXPECT_EQ(text.IsInsideRect(1, &moved, -5, -5, 5, 5), 0);
    EXPECT_EQ(text.IsInsideRect(1, &moved, 95, -5, 105, 5), 2);

    const double xs[] = {-5, 5, 5, -5};
    const double ys[] = {-5, -5, 5, 5};
    EXPECT_EQ(text.IsInsidePolygon(0, nullptr, 4, xs, ys), 2);
    const double cutXs[] = {-5, 0.5, 0.5, -5};
    EXPECT_EQ(text.IsInsidePolygon(0, nullptr, 4, cutXs, ys), 1);
    EXPECT_EQ(text.IsInsidePolygon(1, &moved, 4, xs, ys), 0);
}

TEST_F(TextElementTest, AreaCopyTakesTheWholeTextOrNothing) {
    const TextStyle style = Style(3, 2, 0.5, 4);
    CTextElement text(0, 0, &style, "ab");
    SetFixtureAttributes(text);
    ElementList out;
    EXPECT_EQ(text.ClipCopy(0, nullptr, 0, SquareArea, out), 1);
    ASSERT_EQ(out.size(), 1u);
    ExpectSameAttributes(*out[0], text);
    ExpectBox(*out[0], -1.25, -1.5, 1.25, 1.5);

    // One corner outside the area: nothing.
    const ElementTransform nearEdge = Translation(4, 0);
    EXPECT_EQ(text.ClipCopy(1, &nearEdge, 0, SquareArea, out), 1);
    EXPECT_EQ(out.size(), 1u);

    // The copy is made under the caller's transform.
    const ElementTransform moved = Translation(2, 1);
    EXPECT_EQ(text.ClipCopy(1, &moved, 0, SquareArea, out), 1);
    ASSERT_EQ(out.size(), 2u);
    ExpectBox(*out[1], 0.75, -0.5, 3.25, 2.5);
}

TEST_F(TextElementTest, GrabHandlesSitOnTheFrameBox) {
    const TextStyle style = Style(3, 2, 0.5, 0);
    CTextElement text(0, 0, &style, "ab");
    text.SetElementNumber(4);
    GrabSet set;
    set.m_Kind = 7; // the text leaves the kind as it finds it
    ASSERT_EQ(text.GetGrabPoints(set), 1);
    EXPECT_EQ(set.m_Kind, 7);
    EXPECT_EQ(set.m_ElementNumbers, std::vector<std::int32_t>{4});
    const std::vector<std::uint8_t> kinds = {2, 6, 4, 8, 3, 7, 9, 5, 1};
    const std::vector<std::uint8_t> cursors = {5, 5, 4, 4, 2, 2, 3, 3, 1};
    const std::vector<double> xs = {0, 2.5, 0, 2.5, 0, 2.5, 1.25, 1.25, 1.25};
    const std::vector<double> ys = {3, 0, 0, 3, 1.5, 1.5, 3, 0, 1.5};
    EXPECT_EQ(set.m_HandleKinds, kinds);
    EXPECT_EQ(set.m_CursorCodes, cursors);
    EXPECT_EQ(set.m_X, xs);
    EXPECT_EQ(set.m_Y, ys);

    // Dragging the top-left corner fixes the bottom-right and bottom-left corners.
    CRubberBand band;
    EXPECT_EQ(text.DrawGrabDrag(set, 0, band), 0);
    ASSERT_EQ(band.GetCount(), 1);
    EXPECT_EQ(band.GetEntry(0)->m_Type, RubberCornerStretch);
    EXPECT_EQ(band.GetEntry(0)->m_FixedX, (std::vector<double>{2.5, 0}));
    EXPECT_EQ(band.GetEntry(0)->m_FixedY, (std::vector<double>{0, 0}));
}

TEST_F(TextElementTest, GrabStretchAndMove) {
    TextStyle style = Style(3, 2, 0.5, 0);
    style.m_LinePitch = 1.0f;
    CTextElement text(0, 0, &style, "ab");
    GrabSet set;
    text.GetGrabPoints(set);

    // The right-middle handle to twice the box width: width and pitch double, height and line
    // pitch stay, the left edge stays.
    const auto stretched = text.MoveGrabPoint(set, 5, 5.0, 1.5);
    ASSERT_NE(stretched, nullptr);
    const TextStyle& s = AsText(stretched).GetStyle();
    EXPECT_FLOAT_EQ(s.m_Width, 4.0f);
    EXPECT_FLOAT_EQ(s.m_Pitch, 1.0f);
    EXPECT_FLOAT_EQ(s.m_Height, 3.0f);
    EXPECT_FLOAT_EQ(s.m_LinePitch, 1.0f);
    ExpectBox(*stretched, 0, 0, 5, 3);

    // The move handle translates the whole text.
    const auto moved = text.MoveGrabPoint(set, 8, 11.25, 21.5);
    ASSERT_NE(moved, nullptr);
    ExpectBox(*moved, 10, 20, 12.5, 23);
    EXPECT_EQ(text.MoveGrabPoint(set, 9, 0, 0), nullptr);
}

class TextDrawTest : public TextElementTest {
protected:
    template <class Call> std::vector<Call> CallsOf() const {
        std::vector<Call> out;
        for (const gdi::DcCall& call : m_dc.Calls()) {
            if (const auto* c = std::get_if<Call>(&call)) {
                out.push_back(*c);
            }
        }
        return out;
    }
};

TEST_F(TextDrawTest, StringsDrawAsTextInTheStyleColour) {
    TextStyle style = Style(20, 10, 0, 0);
    style.m_Color = 12;
    CTextElement text(50, 50, &style, "Room");
    text.SetColor(3); // the header colour is not the text's colour
    EXPECT_EQ(text.Draw(DrawModeNormal, 0, nullptr, NoOverride, NoOverride, NoOverride), 1);
    auto texts = CallsOf<gdi::rec::TextOut>();
    ASSERT_FALSE(texts.empty());
    EXPECT_EQ(texts.back().textColor, ResolveDrawColor(12, NoOverride));
    std::u16string drawn;
    for (const auto& t : texts) {
        drawn += t.text;
    }
    EXPECT_EQ(drawn, u"Room");
    EXPECT_TRUE(CallsOf<gdi::rec::Polyline>().empty());

    m_dc.Clear();
    EXPECT_EQ(text.Draw(DrawModeSelected, 0, nullptr, NoOverride, NoOverride, NoOverride), 1);
    texts = CallsOf<gdi::rec::TextOut>();
    ASSERT_FALSE(texts.empty());
    EXPECT_EQ(texts.back().textColor, m_settings.PaletteColor(m_settings.m_SelectColor));

    m_dc.Clear();
    EXPECT_EQ(text.Draw(DrawModeErase, 0, nullptr, NoOverride, NoOverride, NoOverride), 1);
    texts = CallsOf<gdi::rec::TextOut>();
    ASSERT_FALSE(texts.empty());
    EXPECT_EQ(texts.back().textColor, m_settings.PaletteColor(m_settings.m_BackColor));
}

TEST_F(TextDrawTest, FeedbackAndTinyTextsDrawTheFrame) {
    struct Case {
        const char* name;
        int mode;
        double height;
        int result;
        std::size_t lines;
        gdi::RasterOp op;
    };
    const Case cases[] = {
        {"XOR feedback: the frame, never the glyphs", DrawModeXor, 20, 0, 4, gdi::RasterOp::XorPen},
        {"string feedback leaves out the bottom edge", -3, 20, 0, 3, gdi::RasterOp::XorPen},
        {"too small to draw: the frame", DrawModeNormal, 2, 0, 4, gdi::RasterOp::CopyPen},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        m_dc.Clear();
        const TextStyle style = Style(c.height, c.height / 2, 0, 0);
        CTextElement text(50, 50, &style, "ab");
        EXPECT_EQ(text.Draw(c.mode, 0, nullptr, NoOverride, NoOverride, NoOverride), c.result);
        EXPECT_TRUE(CallsOf<gdi::rec::TextOut>().empty());
        const auto lines = CallsOf<gdi::rec::Polyline>();
        ASSERT_EQ(lines.size(), c.lines);
        for (const auto& line : lines) {
            EXPECT_EQ(line.state.rop, c.op);
            EXPECT_EQ(line.state.pen.width, 1);
        }
        // The left edge, from the top-left corner down, is always drawn.
        EXPECT_EQ(lines[0].points.front(), Device(50, 50 + c.height));
        EXPECT_EQ(lines[0].points.back(), Device(50, 50));
        EXPECT_EQ(m_dc.GetRop2(), gdi::RasterOp::CopyPen);
    }
}

TEST_F(TextDrawTest, NothingIsDrawnForEmptyErasedOrCulledTexts) {
    const TextStyle style = Style(20, 10, 0, 0);
    CTextElement empty(50, 50, &style, "");
    CTextElement text(50, 50, &style, "ab");
    const ElementTransform away = Translation(1000, 0);
    EXPECT_EQ(empty.Draw(DrawModeNormal, 0, nullptr, -1, -1, -1), 0);
    EXPECT_EQ(text.Draw(DrawModeEraseSelected, 0, nullptr, -1, -1, -1), 0);
    EXPECT_EQ(text.Draw(DrawModeNormal, 1, &away, -1, -1, -1), 0);
    EXPECT_EQ(text.Draw(DrawModeXor, 1, &away, -1, -1, -1), 0);
    EXPECT_TRUE(m_dc.DrawingCalls().empty());
}

} // namespace
