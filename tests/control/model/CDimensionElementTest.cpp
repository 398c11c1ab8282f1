// Dimension element: what the constructor keeps and refuses, which definition counts each kind
// builds with, the native record in every layout (round trip, hand-made older records, counts
// beyond the point slots, broken records) and copies under a placement, with the length kinds
// re-decided after a rotation.
#include "SimpleElementTestSupport.h"

#include "model/CCircleElement.h"
#include "model/CDimensionElement.h"
#include "model/CLineElement.h"
#include "model/ElementFactory.h"

#include <array>
#include <string>
#include <vector>

namespace {

using namespace elementtest;

// Checks how a dimension element is constructed, written, read back and copied. Input points go
// through the constructor, which limits the counts, takes the style from the current drawing
// settings and, if asked, builds child elements. Records are tested both by writing a built
// dimension and by assembling the bytes by hand, so that older layouts and odd counts can be fed
// to the reader. Clones are compared with points mapped independently through the same placement.
// Reading depends on the file version in force, which the tests set with a scope object before
// they call the reader.
constexpr double Degree = Pi / 180.0;

// Arguments for one dimension. The eight base values are mostly four x, y pairs, but a radius
// dimension keeps a plain length in the third.
struct Inputs {
    int kind = CDimensionElement::KindHorizontal;
    std::array<double, 8> base{};
    std::vector<GeomPoint> defs;
    std::vector<GeomPoint> dsps;
    std::string text;
};

// Splits the points into separate x and y arrays, as the constructor expects. The build flag of 1
// asks for the children, without which the dimension is not valid; the last argument, 0, leaves
// the text placement automatic.
std::unique_ptr<CDimensionElement> Make(const Inputs& in, int build = 1) {
    std::vector<double> dx, dy, sx, sy;
    for (const GeomPoint& p : in.defs) {
        dx.push_back(p.x);
        dy.push_back(p.y);
    }
    for (const GeomPoint& p : in.dsps) {
        sx.push_back(p.x);
        sy.push_back(p.y);
    }
    return std::make_unique<CDimensionElement>(
        in.kind, in.base.data(), static_cast<int>(in.defs.size()), dx.data(), dy.data(),
        static_cast<int>(in.dsps.size()), sx.data(), sy.data(), in.text, build, 0);
}

// A horizontal dimension from (0, 0) to (10, 0) with its line at y = 20.
Inputs Horizontal() {
    Inputs in;
    in.base = {0, 0, 10, 0, 0, 0, 0, 0};
    in.defs = {{5, 20}};
    return in;
}

// Comparing the written bytes covers all the stored style fields at once.
Bytes StyleBytes(const DimensionStyle& style) {
    ByteWriter w;
    style.Write(w);
    return w.TakeBytes();
}

// Lists the child types in child order, so two composites match only if they have the same number
// of children, of the same types, in the same sequence. Positions are not compared.
std::vector<std::uint8_t> ChildTypes(const CCompositeElement& composite) {
    std::vector<std::uint8_t> types;
    for (int i = 0; i < composite.GetChildCount(); ++i) {
        CDrawElement* child = nullptr;
        composite.GetChild(i, &child);
        types.push_back(child->GetType());
    }
    return types;
}

// The counts and the kind start at -1, a value the constructor tests never expect back, so an
// output left unwritten shows up.
struct Stored {
    int kind = -1;
    int defCount = -1;
    int dspCount = -1;
    double defX[4] = {}, defY[4] = {}, dspX[4] = {}, dspY[4] = {};
    double base[8] = {};
    DimensionStyle style;
};

Stored Read(const CDimensionElement& d) {
    Stored s;
    // GetData leaves slots beyond the counts untouched; those stay at the zeros set in Stored.
    d.GetData(&s.kind, &s.defCount, s.defX, s.defY, &s.dspCount, s.dspX, s.dspY, &s.style);
    d.GetBasePoints(s.base);
    return s;
}

// A style unlike the default in every group of fields.
DimensionStyle DistinctStyle() {
    DimensionStyle s;
    s.m_TextColor = 4;
    s.m_TextHeight = 2.5f;
    s.m_TextWidth = 2.0f;
    s.m_TextFont = "Arial";
    s.m_ToleStr1 = "+0.1";
    s.m_ToleStr2 = "-0.2";
    // The negative values here and in m_SlineDist check that the sign survives the record.
    s.m_Decimal = -2;
    s.m_RndType = 2;
    s.m_ZeroSup = 1;
    s.m_ArrowColor = 6;
    s.m_ArrowType = 5;
    s.m_ArrowSize = 4.0f;
    s.m_SlineColor = 7;
    s.m_SlineDist = -2.0f;
    // Both switches differ from the value 1 that a reader leaves in place for layouts without
    // them, so tests can tell a stored switch from a default one.
    s.m_SlineS = 0;
    s.m_SlineE = 0;
    return s;
}

class DimensionElementTest : public ElementFixture {};

// ---- Construction ----

TEST_F(DimensionElementTest, ConstructorCutsCountsToTheSlotsAndRefusesCountsNoByteHolds) {
    // Two limits apply. Counts outside 0 to 4 are brought into that range, so 6 and 255 become 4
    // and -3 becomes 0. Counts above 255 do not fit the record's count byte and make the dimension
    // invalid, with both stored counts 0 even if the other one was good.
    struct Case {
        int kind;
        int defCount;
        int dspCount;
        int storedDef;
        int storedDsp;
        bool valid;
    };
    const Case cases[] = {
        {CDimensionElement::KindChamfer, 6, 0, 4, 0, true},
        {CDimensionElement::KindHorizontal, 1, 6, 1, 4, true},
        {CDimensionElement::KindHorizontal, 1, -3, 1, 0, true},
        {CDimensionElement::KindChamfer, 255, 0, 4, 0, true},
        {CDimensionElement::KindChamfer, 256, 0, 0, 0, false},
        {CDimensionElement::KindHorizontal, 1, 1000, 0, 0, false},
    };
    const double xs[6] = {1, 2, 3, 4, 5, 6};
    const double ys[6] = {11, 12, 13, 14, 15, 16};
    const double base[8] = {0, 0, 10, 0, 0, 0, 0, 0};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << "kind " << c.kind << " counts " << c.defCount << ", " << c.dspCount);
        // Counts are cut before any point is read, so six entries always suffice.
        CDimensionElement d(c.kind, base, c.defCount, xs, ys, c.dspCount, xs, ys, "", 1, 0);
        const Stored s = Read(d);
        EXPECT_EQ(d.IsValid(), c.valid);
        EXPECT_EQ(s.defCount, c.storedDef);
        EXPECT_EQ(s.dspCount, c.storedDsp);
        // The points kept are the first ones passed in, in their order; the surplus is dropped
        // from the end.
        for (int i = 0; i < s.defCount; ++i) {
            EXPECT_EQ(s.defX[i], xs[i]);
            EXPECT_EQ(s.defY[i], ys[i]);
        }
        if (!c.valid) {
            EXPECT_EQ(d.GetChildCount(), 0);
        }
    }
}

TEST_F(DimensionElementTest, TextLongerThanTheRecordCanHoldIsRefused) {
    Inputs in = Horizontal();
    // The record length is a 16-bit number, so the text gets what the fixed part leaves. With 423
    // fixed bytes, including the text's NUL, that is 65535 - 423 = 65112 characters, and one more
    // is refused.
    const std::size_t room = 0xFFFF - CDimensionElement::FixedRecordBytes;
    in.text.assign(room, 'A');
    auto fits = Make(in);
    EXPECT_TRUE(fits->IsValid());
    ByteWriter out;
    EXPECT_EQ(fits->Write(out), 1);
    // The longest text fills the length field to its last value.
    EXPECT_EQ(ByteReader(out.View()).PeekU16(0), 0xFFFF);

    in.text.assign(room + 1, 'A');
    auto tooLong = Make(in);
    EXPECT_FALSE(tooLong->IsValid());
    EXPECT_EQ(tooLong->GetChildCount(), 0);
}

TEST_F(DimensionElementTest, TakesStyleAndAttributesOfTheDrawingStateAndKeepsItsOwnCopy) {
    // The style and attributes must be set before Make, because the constructor reads them from
    // the settings at that moment.
    m_settings.m_Dim = DistinctStyle();
    m_settings.m_LineColor = 3;
    m_settings.m_LineType = 2;
    m_settings.m_LineWidth = 5;
    m_settings.m_CurrentLayer = 9;
    m_settings.m_LineFactor = 1.5f;
    auto d = Make(Horizontal());
    ASSERT_TRUE(d->IsValid());
    EXPECT_EQ(d->GetColor(), 3);
    EXPECT_EQ(d->GetLineType(), 2);
    EXPECT_EQ(d->GetLineWidth(), 5);
    EXPECT_EQ(d->GetLayer(), 9);
    EXPECT_EQ(d->GetLineFactor(), 1.5f);
    EXPECT_EQ(d->GetGroupId(), StampGroup);
    EXPECT_EQ(d->GetTag(), StampTag);
    // The builders changed the current attributes for their children and gave them back.
    EXPECT_EQ(m_settings.m_LineColor, 3);
    EXPECT_EQ(m_settings.m_LineType, 2);
    EXPECT_EQ(m_settings.m_LineWidth, 5);

    // Changing the settings afterwards must not reach the dimension, which holds its own style.
    m_settings.m_Dim.m_ArrowSize = 99.0f;
    EXPECT_EQ(StyleBytes(d->GetStyle()), StyleBytes(DistinctStyle()));
}

TEST_F(DimensionElementTest, GetDataSkipsMissingOutputsAndCopiesOnlyTheCountedPoints) {
    Inputs in = Horizontal();
    in.dsps = {{7, 21}};
    auto d = Make(in);
    int kind = -1;
    double defX[4] = {-1, -1, -1, -1};
    double defY[4] = {-1, -1, -1, -1};
    double dspX[4] = {-1, -1, -1, -1};
    // Both counts, the y output for the text points and the style are left out. The definition
    // points are still copied, so their number comes from the element and not from the caller's
    // count output.
    EXPECT_EQ(d->GetData(&kind, nullptr, defX, defY, nullptr, dspX, nullptr, nullptr), 1);
    EXPECT_EQ(kind, CDimensionElement::KindHorizontal);
    EXPECT_EQ(defX[0], 5);
    EXPECT_EQ(defY[0], 20);
    // Only one definition point exists, so the second slot keeps the caller's -1.
    EXPECT_EQ(defX[1], -1);
    // A pair with one output missing is not copied at all.
    EXPECT_EQ(dspX[0], -1);
}

TEST_F(DimensionElementTest, EachKindBuildsOnlyWithTheDefinitionCountsItAccepts) {
    // Accepted counts per kind, bit n for a count of n (0 to 4).
    struct Case {
        int kind;
        // For example 0b01100 for kind 5 means two or three definition points. Kinds outside 0 to
        // 7 accept no count, and no kind builds with zero points.
        unsigned accepted;
    };
    const Case cases[] = {{0, 0b00110}, {1, 0b00110}, {2, 0b00110}, {3, 0b00110},
                          {4, 0b00110}, {5, 0b01100}, {6, 0b00010}, {7, 0b11110},
                          {8, 0},       {-1, 0},      {255, 0}};
    const double base[8] = {0, 0, 10, 0, 10, 10, 5, 5};
    const double xs[4] = {5, 20, 30, 35};
    const double ys[4] = {20, 20, 25, 25};
    for (const Case& c : cases) {
        for (int count = 0; count <= 4; ++count) {
            SCOPED_TRACE(testing::Message() << "kind " << c.kind << " count " << count);
            CDimensionElement d(c.kind, base, count, xs, ys, 0, nullptr, nullptr, "", 1, 0);
            // Shifts the bit for this count to the lowest place: for kind 5 a count of 3 gives 1,
            // and a count of 1 gives 0.
            const bool accepted = (c.accepted >> count) & 1u;
            EXPECT_EQ(d.IsValid(), accepted);
            if (!accepted) {
                EXPECT_EQ(d.GetChildCount(), 0);
            }
        }
    }
    // Without the build flag nothing is built and the dimension is not valid.
    CDimensionElement unbuilt(0, base, 1, xs, ys, 0, nullptr, nullptr, "", 0, 0);
    // The same kind and count are accepted in the table above, so the flag alone makes the
    // difference.
    EXPECT_FALSE(unbuilt.IsValid());
    EXPECT_EQ(unbuilt.GetChildCount(), 0);
}

// ---- Native record ----

TEST_F(DimensionElementTest, RecordRoundTripsEveryKind) {
    m_settings.m_Dim = DistinctStyle();
    // The samples cover the eight kinds with counts they accept. Kind 2 also fills all four
    // display point slots, so the last slot is tested too.
    const Inputs samples[] = {
        {0, {0, 0, 10, 0, 0, 0, 0, 0}, {{5, 20}}, {{8, 20}}, ""},
        {1, {0, 0, 0, 10, 0, 0, 0, 0}, {{20, 5}, {20, 7}}, {}, "ABC"},
        {2, {0, 0, 30, 40, 0, 0, 0, 0}, {{-8, 6}}, {{1, 2}, {3, 4}, {5, 6}, {7, 8}}, ""},
        {3, {0, 0, 10, 0, 0, 0, 0, 0}, {{20, 0}}, {}, ""},
        {4, {0, 0, 10, 0, 0, 0, 0, 0}, {{5, 0}}, {}, ""},
        {5, {0, 0, 10, 0, 0, 0, 0, 0}, {{20, 0}, {20, 10}, {5, 8}}, {}, ""},
        {6, {0, 0, 10, 0, 0, 10, 7, 7}, {{8, 8}}, {}, ""},
        {7, {0, 10, 10, 0, 0, 0, 0, 0}, {{10, 10}, {20, 10}}, {}, ""},
    };
    for (const Inputs& sample : samples) {
        SCOPED_TRACE(testing::Message() << "kind " << sample.kind);
        auto original = Make(sample);
        ASSERT_TRUE(original->IsValid());
        // The user area travels after the dimension's own record; AtEnd below holds only if the
        // reader consumes it as well.
        original->EnsureUserArea().SetInt(0, 77);
        const Bytes bytes = Written(*original);
        ByteReader header(bytes.data(), bytes.size());
        // The 423 bytes are 20 of header, 4 for the child count, 200 of style, 64 of base points,
        // twice 66 for a count, its filler byte and four points, 2 for the kind and its filler,
        // and the text's NUL.
        EXPECT_EQ(header.PeekU16(0), 423 + original->GetText().size());
        // The child count is the first class field, directly after the 20-byte header.
        EXPECT_EQ(header.PeekI32(20), original->GetChildCount());

        // The same bytes must read alike under both versions, since both use the full 200-byte
        // style.
        for (std::uint16_t version : {PasteFileVersion, std::uint16_t{10}}) {
            FileVersionScope scope(version);
            ByteReader in(bytes.data(), bytes.size());
            std::unique_ptr<CDrawElement> element = ReadElementRecord(in);
            ASSERT_NE(element, nullptr);
            EXPECT_TRUE(in.AtEnd());
            // A cast to a reference throws if the reader made some other element, which also fails
            // the test.
            const auto& copy = dynamic_cast<const CDimensionElement&>(*element);
            EXPECT_EQ(copy.GetTextPlacement(), 0);
            EXPECT_EQ(ChildTypes(copy), ChildTypes(*original));
            ASSERT_NE(copy.GetUserArea(), nullptr);
            EXPECT_EQ(copy.GetUserArea()->GetInt(0), 77);
            // Same kind, counts, all point slots, style, text and children: same bytes.
            EXPECT_EQ(Written(copy), bytes);
        }
    }
}

TEST_F(DimensionElementTest, TextPlacementIsNotStored) {
    Inputs in = Horizontal();
    in.dsps = {{30, 20}};
    const double xs[1] = {30};
    const double ys[1] = {20};
    // With a count of 1, the addresses of a single point's coordinates serve as the arrays.
    CDimensionElement placed(0, in.base.data(), 1, &in.defs[0].x, &in.defs[0].y, 1, xs, ys, "", 1,
                             CDimensionElement::TextPlacementOutside);
    EXPECT_EQ(placed.GetTextPlacement(), CDimensionElement::TextPlacementOutside);
    const Bytes bytes = Written(placed);
    CDimensionElement copy;
    ByteReader in2(bytes.data(), bytes.size());
    ASSERT_EQ(copy.Read(in2), 1);
    // The copy falls back to automatic placement, so a dimension built with its text outside does
    // not remember that choice after being read.
    EXPECT_EQ(copy.GetTextPlacement(), CDimensionElement::TextPlacementAuto);
}

// The class fields of a record in the layout of `version`, by hand.
Bytes Fields(std::uint16_t version, const DimensionStyle& style, std::uint8_t defCount,
             std::uint8_t dspCount, std::uint8_t kind, const std::string& text) {
    // Writes the fields in record order. Each number block starts at its own hundred, so a value
    // read from the wrong offset is easy to recognise.
    ByteWriter w;
    // A child count of 0: the reader takes the dimension as it stands, without children.
    w.WriteI32(0);
    const Bytes s = StyleBytes(style);
    // The older style is the first 192 bytes of the full one. It lacks the last 8, which hold the
    // extension line switches.
    w.WriteBytes(s.data(), version >= 10 ? 200 : 192);
    for (int i = 0; i < 8; ++i) {
        w.WriteF64(100 + i);
    }
    w.WriteU8(defCount);
    // Filler after the one-byte count. It is not zero, so a reader that took the count as two
    // bytes would get a wrong number.
    w.WriteU8(0xAB);
    for (int i = 0; i < 8; ++i) {
        // Coordinates alternate x, y within the block, and all four slots are written whatever the
        // count says.
        w.WriteF64(200 + i);
    }
    w.WriteU8(dspCount);
    w.WriteU8(0xCD);
    for (int i = 0; i < 8; ++i) {
        w.WriteF64(300 + i);
    }
    w.WriteU8(kind);
    w.WriteU8(0xEF);
    w.WriteCString(text);
    return w.TakeBytes();
}

// Expects the values Fields writes: definition point i is (200 + 2i, 201 + 2i), so point 1 is
// (202, 203), and display points follow the same pattern from 300. Only the counted points are
// compared.
void ExpectFixtureFields(const CDimensionElement& d, int defCount, int dspCount) {
    const Stored s = Read(d);
    for (int i = 0; i < 8; ++i) {
        EXPECT_EQ(s.base[i], 100 + i);
    }
    EXPECT_EQ(s.defCount, defCount);
    EXPECT_EQ(s.dspCount, dspCount);
    for (int i = 0; i < defCount; ++i) {
        EXPECT_EQ(s.defX[i], 200 + 2 * i);
        EXPECT_EQ(s.defY[i], 201 + 2 * i);
    }
    for (int i = 0; i < dspCount; ++i) {
        EXPECT_EQ(s.dspX[i], 300 + 2 * i);
        EXPECT_EQ(s.dspY[i], 301 + 2 * i);
    }
}

TEST_F(DimensionElementTest, ReadsEveryRecordLayout) {
    DimensionStyle style = DistinctStyle();
    // Marks a byte near the end of the style that has no meaning here, to show whether the full
    // style was read.
    style.m_Reserved2 = 0x55;
    ExpectReadsEveryLayout<CDimensionElement>(
        ElementType::Dimension,
        [&](std::uint16_t version) { return Fields(version, style, 2, 3, 4, "R12"); },
        [&](const CDimensionElement& d) {
            ExpectFixtureFields(d, 2, 3);
            EXPECT_EQ(d.GetKind(), 4);
            EXPECT_EQ(d.GetText(), "R12");
            EXPECT_EQ(d.GetTextPlacement(), 0);
            const DimensionStyle& read = d.GetStyle();
            EXPECT_EQ(read.m_TextFont, "Arial");
            EXPECT_EQ(read.m_ToleStr2, "-0.2");
            EXPECT_EQ(read.m_Decimal, -2);
            EXPECT_EQ(read.m_ArrowType, 5);
            EXPECT_EQ(read.m_SlineDist, -2.0f);
            // The expected switches follow the layout in force: before 10 the record carries no
            // value for them.
            if (CurrentFileVersion >= 10) {
                EXPECT_EQ(read.m_SlineS, 0);
                EXPECT_EQ(read.m_SlineE, 0);
                EXPECT_EQ(read.m_Reserved2, 0x55);
            } else {
                // Older layouts have no switches: both extension lines are drawn. The bytes
                // no field covers keep what they were.
                EXPECT_EQ(read.m_SlineS, 1);
                EXPECT_EQ(read.m_SlineE, 1);
                EXPECT_EQ(read.m_Reserved2, 0);
            }
        });
}

TEST_F(DimensionElementTest, VersionNineHasTheShortStyleAndVersionTenTheFullOne) {
    DimensionStyle style = DistinctStyle();
    // The two versions on either side of the change in style length. If the reader took the wrong
    // length, the base points checked below would be shifted by 8 bytes.
    for (std::uint16_t version : {std::uint16_t{9}, std::uint16_t{10}}) {
        SCOPED_TRACE(testing::Message() << "version " << version);
        FileVersionScope scope(version);
        const Bytes record =
            Record(version, ElementType::Dimension, Fields(version, style, 1, 0, 0, "7"), 0);
        CDimensionElement d;
        ByteReader in(record.data(), record.size());
        ASSERT_EQ(d.Read(in), 1);
        ExpectFixtureFields(d, 1, 0);
        EXPECT_EQ(d.GetStyle().m_SlineS, version == 9 ? 1 : 0);
        EXPECT_EQ(d.GetStyle().m_SlineE, version == 9 ? 1 : 0);
    }
}

TEST_F(DimensionElementTest, StoredCountsBeyondThePointSlotsKeepTheFourSlots) {
    FileVersionScope scope(PasteFileVersion);
    const Bytes record = Record(PasteFileVersion, ElementType::Dimension,
                                Fields(PasteFileVersion, DimensionStyle{}, 200, 255, 7, "C5"), 0);
    CDimensionElement d;
    ByteReader in(record.data(), record.size());
    ASSERT_EQ(d.Read(in), 1);
    // The counts 200 and 255 become 4, and all four points are usable because the record stores
    // every slot.
    ExpectFixtureFields(d, 4, 4);
    // Written back, the record says what it holds.
    const Bytes bytes = Written(d);
    // The count sits after 4 bytes of child count, 200 of style and 64 of base points, which makes
    // 268 past the header. The display count follows 2 count bytes and 64 bytes of points later,
    // at 334.
    EXPECT_EQ(bytes[20 + 268], 4);
    EXPECT_EQ(bytes[20 + 334], 4);
}

TEST_F(DimensionElementTest, BrokenRecordsFailCleanly) {
    ExpectBrokenRecordsFail<CDimensionElement>(ElementType::Dimension,
                                               Fields(8, DimensionStyle{}, 1, 0, 0, "10"));
    // A text without its NUL inside the record.
    FileVersionScope scope(PasteFileVersion);
    Bytes fields = Fields(PasteFileVersion, DimensionStyle{}, 1, 0, 0, "10");
    // Removes the text's NUL, which is the last byte of the fields.
    fields.pop_back();
    const Bytes record = Record(PasteFileVersion, ElementType::Dimension, fields, 0);
    CDimensionElement d;
    ByteReader in(record.data(), record.size());
    EXPECT_EQ(d.Read(in), 0);
    // A failed read puts the reader back where it started, so the caller can still handle the
    // record some other way.
    EXPECT_EQ(in.Position(), 0u);
}

// ---- Copies ----

TEST_F(DimensionElementTest, CloneUnderRotationRedecidesTheLengthKind) {
    // The expected kind and count after the rotation. A length dimension that ends up parallel to
    // an axis becomes horizontal or vertical and keeps its number of definition points; one that
    // ends up slanted is aligned and needs two.
    struct Case {
        const char* name;
        Inputs inputs;
        double angle;
        int kind;
        int defCount;
    };
    Inputs vertical;
    vertical.kind = CDimensionElement::KindVertical;
    vertical.base = {0, 0, 0, 10, 0, 0, 0, 0};
    vertical.defs = {{20, 5}};
    Inputs aligned;
    aligned.kind = CDimensionElement::KindAligned;
    aligned.base = {0, 0, 10, 10, 0, 0, 0, 0};
    aligned.defs = {{-5, 5}};
    Inputs alignedTwo = aligned;
    alignedTwo.defs = {{-5, 5}, {5, 15}};
    // Aligned inputs start at 45 degrees, so 315 brings them onto the x axis, 45 onto the y axis,
    // and 10 leaves them slanted at 55. The angle 0.00005 is small enough for a horizontal
    // dimension to stay horizontal.
    const Case cases[] = {
        {"horizontal by 90", Horizontal(), 90 * Degree, CDimensionElement::KindVertical, 1},
        {"horizontal by 30", Horizontal(), 30 * Degree, CDimensionElement::KindAligned, 2},
        {"horizontal by 180", Horizontal(), 180 * Degree, CDimensionElement::KindHorizontal, 1},
        {"horizontal, below the threshold", Horizontal(), 0.00005,
         CDimensionElement::KindHorizontal, 1},
        {"vertical by 90", vertical, 90 * Degree, CDimensionElement::KindHorizontal, 1},
        {"aligned onto the x axis", aligned, 315 * Degree, CDimensionElement::KindHorizontal, 1},
        {"aligned onto the y axis", alignedTwo, 45 * Degree, CDimensionElement::KindVertical, 2},
        {"aligned stays aligned", aligned, 10 * Degree, CDimensionElement::KindAligned, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto d = Make(c.inputs);
        // The angle is given twice, inside the placement and as Clone's second argument, and the
        // two must agree. The placement also moves by (3, 4), so a point that was only rotated
        // would not match.
        const ElementTransform t = Placement(c.angle, 1, 1, 0, 3, 4);
        auto element = d->Clone(t, c.angle);
        ASSERT_NE(element, nullptr);
        const auto& copy = dynamic_cast<const CDimensionElement&>(*element);
        const Stored s = Read(copy);
        EXPECT_EQ(s.kind, c.kind);
        EXPECT_EQ(s.defCount, c.defCount);
        // Every base point and definition point is mapped.
        GeomPoint p{};
        GeomTransformPoint(GeomPoint{c.inputs.base[2], c.inputs.base[3]}, t, &p);
        EXPECT_NEAR(s.base[2], p.x, 1e-12);
        EXPECT_NEAR(s.base[3], p.y, 1e-12);
        GeomTransformPoint(c.inputs.defs[0], t, &p);
        EXPECT_NEAR(s.defX[0], p.x, 1e-12);
        EXPECT_NEAR(s.defY[0], p.y, 1e-12);
        // Only a dimension that came with one definition point gets a second one made for it.
        if (c.kind == CDimensionElement::KindAligned && c.inputs.defs.size() == 1) {
            // The new second definition point lies along the image of the measured direction.
            GeomPoint a{}, b{};
            // An aligned dimension measures along its base points, whereas a horizontal one
            // measures along the x axis wherever they lie.
            const bool fromBase = c.inputs.kind == CDimensionElement::KindAligned;
            const GeomPoint from =
                fromBase ? GeomPoint{c.inputs.base[0], c.inputs.base[1]} : GeomPoint{0, 0};
            const GeomPoint to =
                fromBase ? GeomPoint{c.inputs.base[2], c.inputs.base[3]} : GeomPoint{10, 0};
            GeomTransformPoint(from, t, &a);
            GeomTransformPoint(to, t, &b);
            // Comparing differences removes the translation. For the horizontal case turned by 30
            // degrees, the second point is about (8.66, 5) away from the first.
            EXPECT_NEAR(s.defX[1] - s.defX[0], b.x - a.x, 1e-12);
            EXPECT_NEAR(s.defY[1] - s.defY[0], b.y - a.y, 1e-12);
        }
        // A change of kind does not change the children: they keep their number, types and order,
        // and the text stays as it was.
        EXPECT_EQ(ChildTypes(copy), ChildTypes(*d));
        EXPECT_EQ(copy.GetText(), d->GetText());
    }
}

TEST_F(DimensionElementTest, CloneScalesTheRadiusTheStyleAndTheChildren) {
    Inputs radius;
    radius.kind = CDimensionElement::KindRadius;
    // The first pair is the centre (1, 1); the third value is the radius 10.
    radius.base = {1, 1, 10, 0, 0, 0, 0, 0};
    radius.defs = {{21, 1}};
    auto d = Make(radius);
    ASSERT_TRUE(d->IsValid());
    SetFixtureAttributes(*d);
    d->EnsureUserArea().SetInt(0, 5);
    const ElementTransform t = Placement(0, 2, 2, 0, 10, 0);
    auto element = d->Clone(t, 0);
    const auto& copy = dynamic_cast<const CDimensionElement&>(*element);
    ExpectSameAttributes(copy, *d);
    EXPECT_TRUE(copy.IsValid());
    const Stored s = Read(copy);
    EXPECT_EQ(s.kind, CDimensionElement::KindRadius);
    // Points are doubled and then moved by 10 in x: the centre (1, 1) becomes (12, 2) and the
    // definition point x = 21 becomes 52. The radius is a length, so it is doubled to 20 but not
    // moved.
    EXPECT_EQ(s.base[0], 12);
    EXPECT_EQ(s.base[1], 2);
    EXPECT_EQ(s.base[2], 20);
    EXPECT_EQ(s.defX[0], 52);
    const DimensionStyle& before = d->GetStyle();
    // Lengths in the style grow with the placement's scale, so a later build from this style
    // matches the size of the scaled children.
    EXPECT_EQ(s.style.m_TextHeight, 2 * before.m_TextHeight);
    EXPECT_EQ(s.style.m_TextWidth, 2 * before.m_TextWidth);
    EXPECT_EQ(s.style.m_TextDist, 2 * before.m_TextDist);
    EXPECT_EQ(s.style.m_ArrowSize, 2 * before.m_ArrowSize);
    EXPECT_EQ(s.style.m_SlineDist, 2 * before.m_SlineDist);
    EXPECT_EQ(s.style.m_SlineOver, 2 * before.m_SlineOver);
    // The children are the originals' copies under the placement, not a new build.
    ASSERT_EQ(ChildTypes(copy), ChildTypes(*d));
    CDrawElement* child = nullptr;
    copy.GetChild(0, &child);
    double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    dynamic_cast<CLineElement&>(*child).GetData(x1, y1, x2, y2);
    CDrawElement* originalChild = nullptr;
    d->GetChild(0, &originalChild);
    double ox1 = 0, oy1 = 0, ox2 = 0, oy2 = 0;
    dynamic_cast<CLineElement&>(*originalChild).GetData(ox1, oy1, ox2, oy2);
    // Comparing with the source child's own coordinates shows that the placement was applied to
    // it. The x value takes the scale and the move, the y value only the scale.
    EXPECT_DOUBLE_EQ(x1, 2 * ox1 + 10);
    EXPECT_DOUBLE_EQ(y2, 2 * oy2);
}

TEST_F(DimensionElementTest, FactoryMakesAnEmptyDimensionForTheReaders) {
    std::unique_ptr<CDrawElement> e = CreateEmptyElement(ElementType::Dimension);
    ASSERT_NE(e, nullptr);
    const auto& d = dynamic_cast<const CDimensionElement&>(*e);
    // An empty dimension counts as valid although it has no children, unlike one constructed from
    // points without the build flag. Readers fill it in afterwards.
    EXPECT_TRUE(d.IsValid());
    EXPECT_EQ(d.GetType(), ElementType::Dimension);
    EXPECT_EQ(d.GetChildCount(), 0);
    EXPECT_TRUE(d.GetText().empty());
    EXPECT_EQ(d.GetGrabLayout(), 0);
}

} // namespace
