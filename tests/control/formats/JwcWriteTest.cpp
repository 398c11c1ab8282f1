// Writing Jw_cad JWC data files and JWK symbol files: the paper and scale chosen from the
// drawing area, the fixed blocks, what is left out, the text-style slots, part instances, and
// drawings written and read back through our own reader; a refused or cancelled save leaves
// the earlier file as it was.
#include "formats/JwcFile.h"

#include "FormatsTestSupport.h"

#include "model/CArcElement.h"
#include "model/CCircleElement.h"
#include "model/CEllipseElement.h"
#include "model/CLineElement.h"
#include "model/CPartDefElement.h"
#include "model/CPartElement.h"
#include "model/CPointElement.h"
#include "model/CPolylineElement.h"
#include "model/CTextElement.h"

#include "geometry/ElementTransform.h"

#include "platform/bytes/ByteReader.h"

#include <cmath>
#include <cstring>

using namespace formatstest;

namespace {

// A drawing whose JWC maps give every colour, line type and layer back as it was written (the
// reader takes number n from slot n - 1), at 1:100 on an A3-wide drawing area.
struct JwcDrawing : Drawing {
    // Export maps are the identity, while the colour and line type import maps hold k + 1: colour
    // 3 goes out as 3, is looked up in slot 2 and comes back as 3. Layers count from 0 on both
    // sides, so 17 stays 17 with an identity map each way.
    JwcDrawing() {
        for (std::size_t k = 0; k < 32; ++k) {
            m_Settings.m_JwcExportColor[k] = static_cast<std::int16_t>(k);
            m_Settings.m_JwcExportLineType[k] = static_cast<std::int16_t>(k);
        }
        for (std::size_t k = 0; k < m_Settings.m_JwcImportColor.size(); ++k) {
            m_Settings.m_JwcImportColor[k] = static_cast<std::int16_t>(k + 1);
        }
        for (std::size_t k = 0; k < m_Settings.m_JwcImportLineType.size(); ++k) {
            m_Settings.m_JwcImportLineType[k] = static_cast<std::int16_t>(k + 1);
        }
        for (std::size_t i = 0; i < 256; ++i) {
            m_Settings.m_JwcExportLayer[i] = static_cast<std::int16_t>(i);
            m_Settings.m_JwcImportLayer[i] = static_cast<std::int16_t>(i);
        }
        m_Settings.m_Scale = 0.01;
        m_Settings.m_DrawArea = {0.0, 0.0, 42000.0, 29700.0};
        m_Db.SetControl(&m_Control);
    }
    // m_Control is a member of this struct and is destroyed before the inherited m_Db, so the
    // database has to let go of the pointer here.
    ~JwcDrawing() { m_Db.SetControl(nullptr); }

    // The reference is taken before the move because e is empty afterwards. The database owns the
    // element; a colour or layer changed through the reference still counts at the next save.
    template <class E, class... A> CDrawElement& Add(A&&... args) {
        auto e = std::make_unique<E>(std::forward<A>(args)...);
        CDrawElement& added = *e;
        m_Db.AddElement(std::move(e));
        return added;
    }
    // A failed save is recorded with EXPECT, since ASSERT cannot be used in a function that
    // returns a value. The caller then still gets whatever was written.
    Bytes Save(bool symbol = false) {
        ByteWriter out;
        EXPECT_TRUE(CJwcFile(m_Db, m_Settings).SaveBytes(symbol, out));
        return out.TakeBytes();
    }
    ProgressControl m_Control;
};

// Reads up to the first zero byte, or 200 bytes if none comes sooner. The buffer must reach that
// far past the start: a symbol file of 422 bytes read at 200 has 222 left.
std::string TextAt(const Bytes& bytes, std::size_t at) {
    const char* p = reinterpret_cast<const char*>(bytes.data() + at);
    return std::string(p, ::strnlen(p, 200));
}

// Keeps the database order, so the tests can pick elements by position. The pointers stay owned by
// the database and must not outlive it.
std::vector<const CDrawElement*> LiveOf(const CDrawDatabase& db) {
    std::vector<const CDrawElement*> out;
    for (std::int32_t i = 0; i < db.GetCount(); ++i) {
        if (!db.IsDeletedIndex(ElementIndex{i})) {
            out.push_back(db.GetElementAt(ElementIndex{i}));
        }
    }
    return out;
}

TEST(JwcWrite, PaperFromTheDrawingAreaAndTheScale) {
    struct Case {
        double width, scale;
        int paper, m;
    };
    // Width times scale gives the paper width to match: 42000 * 0.01 = 420 is A3, 300 * 0.5 = 150
    // is nearest to A4, 100 * 4 = 400 is A3 again. 1015 is exactly (1189 + 841) / 2. The last
    // column is 1 / scale, held at 1 or more.
    const Case cases[] = {
        {400, 1.0, 3, 1},  // a paper width of 400: A3 (420)
        {1015, 1.0, 0, 1}, // as far from 1189 as from 841: the larger paper stays
        {42000, 0.01, 3, 100}, {300, 0.5, 4, 2}, {100, 4.0, 3, 1}, // larger than 1:1 still writes 1
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << " at " << c.scale);
        JwcDrawing d;
        // The height stays at 10 in each case, so the paper can only follow from the width.
        d.m_Settings.m_DrawArea = {0.0, 0.0, c.width, 10.0};
        d.m_Settings.m_Scale = c.scale;
        const Bytes bytes = d.Save();
        EXPECT_EQ(CJwcFile::GetIntField(TextAt(bytes, 200), 10), c.m);
        EXPECT_EQ(CJwcFile::GetIntField(TextAt(bytes, 200), 12), c.paper);
    }
    JwcDrawing d;
    // A scale of 0 has no denominator to write, so the save must refuse before it puts a single
    // byte into the writer.
    d.m_Settings.m_Scale = 0.0;
    ByteWriter out;
    EXPECT_FALSE(CJwcFile(d.m_Db, d.m_Settings).SaveBytes(false, out));
    EXPECT_EQ(out.Size(), 0u);
}

TEST(JwcWrite, EmptyDataFileAndSymbolFileLayouts) {
    JwcDrawing d;
    const Bytes data = d.Save();
    // With no elements, the 2421 bytes ahead of the first record are followed directly by the
    // blocks of 2048 and 256 bytes, 4725 in all. Later tests seek to 2421 to find the first
    // record.
    ASSERT_EQ(data.size(), 2421u + 2048u + 256u);
    EXPECT_EQ(CJwcFile::KindOf(data), CJwcFile::Kind::DataA);
    EXPECT_EQ(TextAt(data, 200).substr(0, 8), "0,0,0,0,");
    // The text at 200 is found by its offset alone, so the part before it must fill its space
    // exactly, with padding and a line end as its last bytes.
    EXPECT_EQ(data[199], '\n');
    EXPECT_EQ(data[198], ' ');
    EXPECT_EQ(data[103], 0);
    EXPECT_EQ(data[104], ' ');
    EXPECT_EQ(TextAt(data, 600).substr(0, 20), "0000:0000,0000:0000,");

    // Only the line may reach the symbol file; the text and the point are there to be left out.
    // The line runs from 0 to 10 in x, hence the centre of 5 checked below.
    d.Add<CLineElement>(0.0, 0.0, 10.0, 0.0);
    d.Add<CTextElement>(0.0, 0.0, nullptr, "A");
    d.Add<CPointElement>(1.0, 1.0);
    const Bytes symbol = d.Save(true);
    EXPECT_EQ(CJwcFile::KindOf(symbol), CJwcFile::Kind::Symbol);
    EXPECT_EQ(symbol[39], 0);
    // 400 bytes of head and one line record of 22 bytes.
    ASSERT_EQ(symbol.size(), 400u + 22u); // no texts, points, settings or names
    EXPECT_EQ(CJwcFile::GetIntField(TextAt(symbol, 200), 1), 1);
    EXPECT_EQ(CJwcFile::GetField(TextAt(symbol, 200), 3), "0");
    EXPECT_EQ(CJwcFile::GetField(TextAt(symbol, 200), 4), "0");
    EXPECT_EQ(CJwcFile::GetField(TextAt(symbol, 200), 5), "5.000000"); // extent centre x

    // The ending counts in either case and needs no dot before it, but the three letters alone are
    // not a symbol file name.
    for (const char* name : {"sym.jwk", "drawjwk", "A.JWK"}) {
        EXPECT_TRUE(CJwcFile::IsSymbolFileName(name)) << name;
    }
    for (const char* name : {"plan.jwc", "plan.txt", "jwk"}) {
        EXPECT_FALSE(CJwcFile::IsSymbolFileName(name)) << name;
    }
}

TEST(JwcWrite, CoordinatesAreScaledToTheLongSide) {
    JwcDrawing d; // 1:100 on A3: e = 420 * 100 / 518
    d.Add<CLineElement>(0.0, 0.0, 518.0, 0.0);
    const Bytes bytes = d.Save();
    ByteReader in(bytes);
    // Skips the start point, two 32-bit floats, to land on the x of the end point.
    in.Seek(2421 + 8);
    EXPECT_NEAR(in.ReadF32(), 518.0 / (420.0 * 100.0 / 518.0), 1e-4); // about 6.3887
}

TEST(JwcWrite, HiddenDeletedAndInvisibleElementsAreLeftOut) {
    JwcDrawing d;
    d.Add<CLineElement>(0.0, 0.0, 1.0, 0.0);
    // Bit 0x80 hides the element; the low bits still hold colour 3.
    d.Add<CLineElement>(0.0, 1.0, 1.0, 1.0).SetColor(0x80 | 3); // hidden
    d.Add<CLineElement>(0.0, 2.0, 1.0, 2.0).SetLayer(7);
    // The layer is switched off after its line was added, so visibility has to be looked up when
    // saving.
    d.m_Settings.m_Layers[7].m_Visible = 0;
    d.Add<CLineElement>(0.0, 3.0, 1.0, 3.0);
    // Four elements exist by now and the line just added is the one meant, so this number counts
    // from 1, unlike ElementIndex, which starts at 0.
    const std::int32_t deleted[] = {4};
    d.m_Db.Delete(deleted);
    const double xs[] = {0, 1};
    const double ys[] = {5, 5};
    d.Add<CPolylineElement>(1, xs, ys); // one point: no segment
    const Bytes bytes = d.Save();
    // Of the five elements only the first line is left to be counted.
    EXPECT_EQ(CJwcFile::GetIntField(TextAt(bytes, 200), 1), 1);
}

TEST(JwcWrite, ElevenTextStylesShareTenSlots) {
    // The slots live in the job and fill up from call to call, so the order of the calls below is
    // part of the test.
    CDrawSettings s;
    CDrawDatabase db;
    CJwcFile job(db, s);
    using Slot = CJwcFile::TextStyleSlot;
    // Fills slots 1 to 10 with colours 1 to 10, one shared width and heights 21 to 30. After this
    // no slot is free, and a new style has to borrow the closest one.
    for (std::uint16_t k = 1; k <= 10; ++k) {
        EXPECT_EQ(job.ChooseTextStyle(Slot{k, 10, static_cast<std::uint16_t>(20 + k), 0}), k);
    }
    EXPECT_EQ(job.ChooseTextStyle(Slot{3, 10, 23, 0}), 3); // the same style again
    EXPECT_EQ(job.ChooseTextStyle(Slot{4, 10, 24, 9}), 4); // colour, width and height
    EXPECT_EQ(job.ChooseTextStyle(Slot{5, 99, 25, 0}), 5); // colour and height
    // Colour 9 sits in slot 9, yet height 26 leads to slot 6: a match in height goes before a
    // match in colour alone.
    EXPECT_EQ(job.ChooseTextStyle(Slot{9, 99, 26, 0}), 6); // height
    // Colour 9 on its own is not enough to pick slot 9, so the choice falls back to slot 1.
    EXPECT_EQ(job.ChooseTextStyle(Slot{9, 99, 99, 0}), 1); // nothing alike
}

TEST(JwcWrite, DrawingReadsBackThroughOurReader) {
    JwcDrawing d;
    // These must be set before the elements are added or saved; the first line is expected back
    // with colour 3, line type 2 and layer 17.
    d.m_Settings.m_LineColor = 3;
    d.m_Settings.m_LineType = 2;
    d.m_Settings.m_CurrentLayer = 17;
    d.Add<CLineElement>(100.0, 200.0, 3000.0, 200.0);
    const double xs[] = {0, 1000, 1000};
    const double ys[] = {0, 0, 500};
    d.Add<CPolylineElement>(3, xs, ys);
    d.Add<CCircleElement>(500.0, 500.0, 250.0);
    d.Add<CArcElement>(0.0, 0.0, 400.0, 0.0, 1.5707963267948966);
    d.Add<CPointElement>(-50.0, 75.0);
    TextStyle style;
    style.m_Color = 5;
    style.m_Height = 300.0f; // 3 mm on paper at 1:100
    style.m_Width = 300.0f;
    d.Add<CTextElement>(0.0, -1000.0, &style, "\x95\x94\x89\xae"); // "部屋" in CP932
    const Bytes bytes = d.Save();

    JwcDrawing back;
    ASSERT_TRUE(CJwcFile(back.m_Db, back.m_Settings).LoadBytes(bytes));
    const auto live = LiveOf(back.m_Db);
    // The records come back grouped by kind and not in the order of adding: three lines, circle,
    // arc, text, point. That is why the text is at 5 and the point, added before it, at 6.
    ASSERT_EQ(live.size(), 7u); // the polyline came back as two lines
    double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    static_cast<const CLineElement*>(live[0])->GetData(x1, y1, x2, y2);
    // Coordinates pass through 32-bit floats and a division by the paper factor, so they are
    // compared with a tolerance.
    EXPECT_NEAR(x1, 100.0, 1e-3);
    EXPECT_NEAR(x2, 3000.0, 1e-3);
    EXPECT_NEAR(y2, 200.0, 1e-3);
    EXPECT_EQ(live[0]->GetColor(), 3);
    EXPECT_EQ(live[0]->GetLineType(), 2);
    EXPECT_EQ(live[0]->GetLayer(), 17);
    EXPECT_EQ(live[3]->GetType(), ElementType::Circle);
    EXPECT_EQ(live[4]->GetType(), ElementType::Arc);
    const auto* text = static_cast<const CTextElement*>(live[5]);
    EXPECT_EQ(text->GetType(), ElementType::Text);
    EXPECT_EQ(text->GetText(), "\x95\x94\x89\xae");
    EXPECT_EQ(text->GetStyle().m_Color, 5); // the colour of its own style
    EXPECT_NEAR(text->GetStyle().m_Height, 300.0, 1e-3);
    EXPECT_EQ(live[6]->GetType(), ElementType::Point);
}

TEST(JwcWrite, PartInstancesAreWrittenWherePlaced) {
    JwcDrawing d;
    const double zero[] = {0.0};
    auto def = std::make_unique<CPartDefElement>("P", 1, zero, zero);
    def->AddChild(std::make_unique<CLineElement>(0.0, 0.0, 10.0, 0.0));
    def->AddChild(std::make_unique<CCircleElement>(0.0, 0.0, 5.0));
    // The instance refers to its definition by address, so the pointer is taken before ownership
    // moves to the database.
    CPartDefElement* part = def.get();
    d.m_Db.AddElement(std::move(def));
    ElementTransform placement;
    // Scales by 2 in x and 1 in y, without rotation, and moves the base point to (1000, 500). The
    // line from 0 to 10 therefore lands on x 1000 to 1020.
    GeomMakeTransform({0.0, 0.0}, 0.0, 2.0, 1.0, 0, {1000.0, 500.0}, &placement);
    d.Add<CPartElement>(part, "P", 1000.0, 500.0, placement);
    const Bytes bytes = d.Save();
    // One line and one circle record: the instance is broken up into its members, and the
    // definition adds no records of its own.
    EXPECT_EQ(CJwcFile::GetIntField(TextAt(bytes, 200), 1), 1);
    EXPECT_EQ(CJwcFile::GetIntField(TextAt(bytes, 200), 2), 1);
    const double e = 420.0 * 100.0 / 518.0;
    ByteReader in(bytes);
    in.Seek(2421);
    EXPECT_NEAR(in.ReadF32() * e, 1000.0, 1e-3);
    EXPECT_NEAR(in.ReadF32() * e, 500.0, 1e-3);
    EXPECT_NEAR(in.ReadF32() * e, 1020.0, 1e-3); // stretched twice in X
    // Steps over the 22-byte line record and 12 bytes into the next. The radii become 5 * 2 = 10
    // and 5 * 1 = 5, and their ratio of 0.5 is stored as 5000.
    in.Seek(2421 + 22 + 12);
    EXPECT_EQ(in.ReadU16(), 5000); // the circle became an ellipse, Y half of X
}

TEST(JwcWrite, RefusedOrCancelledSaveKeepsTheEarlierFile) {
    TempFolder folder;
    const std::string path = folder.File("plan.jwc");
    // Three bytes no save would produce, so a partly written or emptied file shows up in the
    // comparison.
    const Bytes earlier{'o', 'l', 'd'};
    WriteFileBytes(path, earlier);
    JwcDrawing d;
    for (int i = 0; i < 50; ++i) {
        d.Add<CLineElement>(0.0, i, 10.0, i);
    }
    d.m_Control.m_CancelAt = 10;
    EXPECT_FALSE(CJwcFile(d.m_Db, d.m_Settings).Save(path));
    EXPECT_EQ(ReadFileBytes(path), earlier);

    d.m_Control.m_CancelAt = -1;
    // Drops the percentages of the cancelled run, so the last one checked below belongs to the
    // save that succeeded.
    d.m_Control.m_Percents.clear();
    EXPECT_TRUE(CJwcFile(d.m_Db, d.m_Settings).Save(path));
    EXPECT_EQ(CJwcFile::KindOf(ReadFileBytes(path)), CJwcFile::Kind::DataA);
    EXPECT_EQ(d.m_Control.m_Percents.back(), 100);
    // A folder that does not exist must give false as the result.
    EXPECT_FALSE(CJwcFile(d.m_Db, d.m_Settings).Save(folder.File("missing/plan.jwc")));
}

} // namespace

// A whole-degree angle arrives from radians a hair below its degree (30 as 29.999999999999996):
// arcs, ellipse tilts and turned part instances keep it.
TEST(JwcWrite, WholeDegreeAnglesKeepTheirDegree) {
    const double Deg = 3.14159265358979323846 / 180.0;
    // A reader or writer that cut 29.999999999999996 down to 29 would miss by a full degree, far
    // outside the tolerance of 1e-4.
    for (const double a : {15.0, 30.0, 60.0, 120.0, 231.0, 240.0, 249.0}) {
        SCOPED_TRACE(testing::Message() << a << " degrees");
        JwcDrawing d;
        d.Add<CArcElement>(0.0, 0.0, 1000.0, a * Deg, 300.0 * Deg);
        d.Add<CEllipseElement>(0.0, 0.0, 2000.0, 1000.0, a * Deg);
        const double zero[] = {0.0};
        auto def = std::make_unique<CPartDefElement>("P", 1, zero, zero);
        // The child arc runs from 0 to 90 degrees, so the turned instance must run from a to a +
        // 90.
        def->AddChild(std::make_unique<CArcElement>(0.0, 0.0, 500.0, 0.0, 90.0 * Deg));
        CPartDefElement* part = def.get();
        d.m_Db.AddElement(std::move(def));
        ElementTransform turned;
        GeomMakeTransform({0.0, 0.0}, a * Deg, 1.0, 1.0, 0, {0.0, 0.0}, &turned);
        d.Add<CPartElement>(part, "P", 0.0, 0.0, turned);

        JwcDrawing back;
        ASSERT_TRUE(CJwcFile(back.m_Db, back.m_Settings).LoadBytes(d.Save()));
        const auto live = LiveOf(back.m_Db);
        ASSERT_EQ(live.size(), 3u);
        double cx, cy, r, r2, start, end, rotation;
        static_cast<const CArcElement*>(live[0])->GetData(cx, cy, r, start, end);
        EXPECT_NEAR(start / Deg, a, 1e-4);
        EXPECT_NEAR(end / Deg, 300.0, 1e-4);
        static_cast<const CEllipseElement*>(live[1])->GetData(cx, cy, r, r2, rotation);
        EXPECT_NEAR(rotation / Deg, a, 1e-4);
        // The short radius is rebuilt from the long one and a stored ratio, so its tolerance is
        // wider than that of the angles.
        EXPECT_NEAR(r2, 1000.0, 1e-2);
        static_cast<const CArcElement*>(live[2])->GetData(cx, cy, r, start, end);
        EXPECT_NEAR(start / Deg, a, 1e-4);
        // The largest angle here, 249, ends at 339; the 360 wrap comes into play for a start of
        // 270 or more.
        EXPECT_NEAR(end / Deg, a + 90.0 - (a + 90.0 >= 360.0 ? 360.0 : 0.0), 1e-4);
    }
}

// A symbol file is read in drawing units, so it is written in them, whatever the paper.
TEST(JwcWrite, SymbolFileKeepsDrawingUnits) {
    JwcDrawing d; // 1:100 on A3
    // Divided by the paper factor of a data file, 42000 / 518, the 3000 would come back as 37.
    d.Add<CLineElement>(100.0, 200.0, 3000.0, -450.0);
    d.Add<CCircleElement>(500.0, 500.0, 250.0);
    JwcDrawing back;
    ASSERT_TRUE(CJwcFile(back.m_Db, back.m_Settings).LoadBytes(d.Save(true)));
    const auto live = LiveOf(back.m_Db);
    ASSERT_EQ(live.size(), 2u);
    double x1, y1, x2, y2;
    static_cast<const CLineElement*>(live[0])->GetData(x1, y1, x2, y2);
    EXPECT_NEAR(x1, 100.0, 1e-3);
    EXPECT_NEAR(y1, 200.0, 1e-3);
    EXPECT_NEAR(x2, 3000.0, 1e-3);
    EXPECT_NEAR(y2, -450.0, 1e-3);
    int kind;
    double cx, cy, r, r2, rotation;
    static_cast<const CCircleElement*>(live[1])->GetShape(0, nullptr, kind, cx, cy, r, r2,
                                                          rotation);
    EXPECT_NEAR(r, 250.0, 1e-3);
}

// Carets are the reader's control sequences: a text holding them reads back as written.
TEST(JwcWrite, TextsWithCaretsReadBackAsWritten) {
    // In CP932 the second byte of a two-byte character can be 0x5E, the caret: 0x83 0x5E is one
    // character, and only the caret after Z is real. After 0x88 0x9F the caret stands alone again.
    // "AB^" and "^^" cover a caret with nothing behind it.
    const std::string texts[] = {"x^2 y^@z", "AB^", "^^", "\x83^Z^", "\x88\x9f^1"};
    JwcDrawing d;
    for (const std::string& t : texts) {
        d.Add<CTextElement>(0.0, 0.0, nullptr, t);
    }
    JwcDrawing back;
    ASSERT_TRUE(CJwcFile(back.m_Db, back.m_Settings).LoadBytes(d.Save()));
    const auto live = LiveOf(back.m_Db);
    ASSERT_EQ(live.size(), std::size(texts));
    for (std::size_t i = 0; i < live.size(); ++i) {
        EXPECT_EQ(static_cast<const CTextElement*>(live[i])->GetText(), texts[i]);
    }
}
