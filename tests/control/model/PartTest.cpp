// Part instances and part definitions: their records in every layout against hand-made bytes,
// drawing in the instance's colour, nested placements, frame handles, and the database's part
// operations (defining a part, relinking, resolving a hierarchy read back from its records,
// refusing cycles).
#include "SimpleElementTestSupport.h"

#include "model/CDrawDatabase.h"
#include "model/CLineElement.h"
#include "model/CPartDefElement.h"
#include "model/CPartElement.h"
#include "model/ElementFactory.h"

#include <string>
#include <utility>

namespace {

using namespace elementtest;

// Checks parts in two stages. The first fixture works on elements the test itself owns: helpers
// build stored fields byte by byte, to compare with what Write gives and to feed to Read, whose
// result depends on the version set by FileVersionScope. There an instance points at its
// definition through a raw pointer, so the definition has to outlive it. The second fixture hands
// elements to a CDrawDatabase, which owns and numbers them from 1, and follows how part names
// become pointers: LinkPartRefs after loading, DefPart on redefinition, RelinkPartRefs after
// Compress.
Bytes DefFields(std::int32_t children, std::int16_t baseCount,
                std::vector<std::pair<double, double>> points, const std::string& name) {
    ByteWriter w;
    w.WriteI32(children);
    w.WriteI16(baseCount);
    // The record has ten point slots whatever baseCount says, so shorter lists are padded with
    // zeros. The count is written independently of the points, which lets a test store a count
    // such as 12 or -3 in an otherwise well-formed record.
    points.resize(10, {0.0, 0.0});
    for (const auto& [x, y] : points) {
        w.WriteF64(x);
        w.WriteF64(y);
    }
    w.WriteCString(name);
    return w.TakeBytes();
}

// Fixed part: two doubles for the insertion point and nine for the matrix, 11 * 8 = 88 bytes,
// followed by the name. The insertion point is passed separately from the placement, so the two
// can disagree if a caller is careless.
Bytes InstanceFields(double x, double y, const ElementTransform& placement,
                     const std::string& name) {
    ByteWriter w;
    w.WriteF64(x);
    w.WriteF64(y);
    for (double v : placement.m) {
        w.WriteF64(v);
    }
    w.WriteCString(name);
    return w.TakeBytes();
}

Bytes Concat(std::initializer_list<Bytes> parts) {
    Bytes out;
    for (const Bytes& p : parts) {
        out.insert(out.end(), p.begin(), p.end());
    }
    return out;
}

// Compares with a tolerance because rebuilt placements go through sines and cosines; an exact
// comparison would fail on rounding alone.
void ExpectTransform(const ElementTransform& actual, const ElementTransform& expected) {
    for (int i = 0; i < 9; ++i) {
        EXPECT_NEAR(actual.m[i], expected.m[i], 1e-12) << "entry " << i;
    }
}

struct Box {
    double xmin, ymin, xmax, ymax;
};

// Measures without outer transforms (count 0, null list). The check is non-fatal, so after a
// failed measurement the caller still gets a box and may report further mismatches that are mere
// consequences.
Box ExtentOf(const CDrawElement& e) {
    Box b{};
    EXPECT_EQ(e.GetExtent(0, nullptr, b.xmin, b.ymin, b.xmax, b.ymax), 1);
    return b;
}

void ExpectBox(const Box& b, double xmin, double ymin, double xmax, double ymax) {
    EXPECT_NEAR(b.xmin, xmin, 1e-9);
    EXPECT_NEAR(b.ymin, ymin, 1e-9);
    EXPECT_NEAR(b.xmax, xmax, 1e-9);
    EXPECT_NEAR(b.ymax, ymax, 1e-9);
}

// The constructor upper-cases the name, so Definition("p") and Definition("P") give the same part
// name. The caller owns the result until it moves it into a database.
std::unique_ptr<CPartDefElement> Definition(const std::string& name) {
    return std::make_unique<CPartDefElement>(name, 0, nullptr, nullptr);
}

// Entries 2 and 5 of the matrix hold its translation, so the insertion point agrees with the
// placement by construction. A null def makes an unresolved instance known by name alone. The
// returned pointer is borrowed: the composite owns the child.
CPartElement* AddInstance(CCompositeElement& into, CPartDefElement* def, const std::string& name,
                          const ElementTransform& placement) {
    auto part =
        std::make_unique<CPartElement>(def, name, placement.m[2], placement.m[5], placement);
    CPartElement* added = part.get();
    into.AddChild(std::move(part));
    return added;
}

// The cast is to a reference, so a child of another kind throws std::bad_cast and fails the test
// at once instead of giving a null pointer.
const CPartElement& InstanceChild(const CCompositeElement& def, int index) {
    CDrawElement* child = nullptr;
    def.GetChild(index, &child);
    return dynamic_cast<const CPartElement&>(*child);
}

class PartTest : public ElementFixture {
protected:
    // The pen colour of every stroke drawn, in order.
    std::vector<gdi::ColorRef> StrokeColors() const {
        // Picks out LineTo and Polyline calls and skips other drawing calls. The colour comes from
        // the pen state recorded with the call, so later pen changes do not affect it.
        std::vector<gdi::ColorRef> out;
        for (const gdi::DcCall& call : m_dc.DrawingCalls()) {
            if (const auto* line = std::get_if<gdi::rec::LineTo>(&call)) {
                out.push_back(line->state.pen.color);
            } else if (const auto* poly = std::get_if<gdi::rec::Polyline>(&call)) {
                out.push_back(poly->state.pen.color);
            }
        }
        return out;
    }
};

TEST_F(PartTest, NamesAreUpperCasedWithoutTouchingDoubleByteCharacters) {
    // 0x83 0x61 is one double-byte character whose trail byte reads as 'a'.
    const std::string name = "ab\x83\x61z";
    // The trail byte is spelled \x61 because a plain 'a' after \x83 would be read as one more hex
    // digit of the same escape.
    EXPECT_EQ(PartNameUpper(name), "AB\x83\x61Z");
    EXPECT_TRUE(PartNamesEqualNoCase("door_1", "DOOR_1"));
    // The trail bytes 0x61 and 0x41 would match as the letters 'a' and 'A', but here they belong
    // to two different characters, so ignoring case must not make them equal.
    EXPECT_FALSE(PartNamesEqualNoCase("\x83\x61", "\x83\x41"));

    const double xs[12] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
    CPartDefElement def(std::string(200, 'x'), 12, xs, xs);
    // Out-of-range input is cut, not refused: 200 name bytes become 128, and 12 base points become
    // 10.
    EXPECT_EQ(def.GetName(), std::string(128, 'X'));
    EXPECT_EQ(def.GetBaseCount(), 10);
    EXPECT_EQ(def.GetGroupId(), 0); // never in a group, whatever the current group
    // A cut never splits a double-byte character.
    CPartDefElement cut(std::string(127, 'x') + "\x83\x61", 0, nullptr, nullptr);
    // The name is 129 bytes long. A plain cut at 128 would keep the lead byte 0x83 without its
    // trail byte, so the whole character goes and 127 bytes remain.
    EXPECT_EQ(cut.GetName(), std::string(127, 'X'));

    CPartElement part(nullptr, "door", 0, 0, ElementTransform{});
    EXPECT_EQ(part.GetPartName(), "DOOR");
    // SetName stores the text as given; the upper-casing seen above belongs to the constructors.
    def.SetName("Exact name");
    EXPECT_EQ(def.GetName(), "Exact name");
}

TEST_F(PartTest, DefinitionRecordMatchesTheHandMadeBytes) {
    const double xs[2] = {1, 3};
    const double ys[2] = {2, 4};
    CPartDefElement def("ab", 2, xs, ys);
    SetFixtureAttributes(def);
    def.EnsureUserArea().SetInt(0, FixtureUserValue);
    auto line = std::make_unique<CLineElement>(5, 6, 7, 8);
    SetFixtureAttributes(*line);
    def.AddChild(std::move(line));

    // Fixes the order of the stream: the definition's own record, its children, and the
    // definition's user data last. The final argument of Record is 1 for the element that has user
    // data and 0 for the line, which has none.
    const Bytes expected =
        Concat({Record(8, ElementType::PartDef, DefFields(1, 2, {{1, 2}, {3, 4}}, "AB"), 1),
                Record(8, ElementType::Line, Doubles({5, 6, 7, 8}), 0), UserRecord(8)});
    EXPECT_EQ(Written(def), expected);
    // The record starts with its length, low byte first. Of the 187 bytes, 166 are fixed fields (4
    // for the child count, 2 for the base count, 10 * 16 for the points); the 2 is the length of
    // "AB". Children are not counted in, as they follow as records of their own.
    EXPECT_EQ(expected[0] | (expected[1] << 8), 187 + 2);

    FileVersionScope version(8);
    CPartDefElement read;
    ByteReader in(expected.data(), expected.size());
    ASSERT_EQ(read.Read(in), 1);
    // Reading the definition also consumes its child and its user data. Were either left behind,
    // the next element in a file would be read from the wrong place.
    EXPECT_TRUE(in.AtEnd());
    EXPECT_EQ(Written(read), expected);
}

TEST_F(PartTest, DefinitionReadsEveryLayout) {
    ExpectReadsEveryLayout<CPartDefElement>(
        ElementType::PartDef,
        [](std::uint16_t) {
            // The version argument is ignored because the definition's own fields are the same in
            // each layout tried; what differs lies outside them, in what ExpectReadsEveryLayout
            // builds around these bytes.
            return DefFields(0, 2, {{1, 2}, {3, 4}}, "ab\x83\x61");
        },
        [](const CPartDefElement& def) {
            std::string name;
            int count = 0;
            // Room for ten points each, the most a definition keeps.
            double xs[10] = {}, ys[10] = {};
            def.GetData(name, count, xs, ys);
            // Kept as stored, so that it saves as it was read; compared without case.
            EXPECT_EQ(name, "ab\x83\x61");
            EXPECT_EQ(count, 2);
            EXPECT_EQ(xs[1], 3);
            EXPECT_EQ(ys[1], 4);
            EXPECT_EQ(def.GetChildCount(), 0);
        });
    ExpectBrokenRecordsFail<CPartDefElement>(ElementType::PartDef, DefFields(0, 0, {}, "P"));
}

TEST_F(PartTest, DefinitionReadKeepsAtMostTenBasePointsAndDropsInstancesOfItself) {
    FileVersionScope version(8);
    struct Case {
        std::int16_t stored;
        int kept;
    };
    // A stored count is clamped to 0..10 rather than failing the read: 12 gives 10, -3 gives 0,
    // and 10 shows that the limit itself is still accepted.
    for (const Case& c : {Case{12, 10}, Case{-3, 0}, Case{10, 10}}) {
        const Bytes bytes = Record(8, ElementType::PartDef, DefFields(0, c.stored, {}, "P"), 0);
        CPartDefElement def;
        ByteReader in(bytes.data(), bytes.size());
        ASSERT_EQ(def.Read(in), 1);
        EXPECT_EQ(def.GetBaseCount(), c.kept) << c.stored;
    }

    // Children: instances of "a" (itself), a line, "B" (another part), "A" (itself).
    const ElementTransform id{};
    const Bytes bytes = Concat({
        Record(8, ElementType::PartDef, DefFields(4, 0, {}, "a"), 0),
        Record(8, ElementType::Part, InstanceFields(0, 0, id, "a"), 0),
        Record(8, ElementType::Line, Doubles({0, 0, 1, 1}), 0),
        Record(8, ElementType::Part, InstanceFields(0, 0, id, "B"), 0),
        Record(8, ElementType::Part, InstanceFields(0, 0, id, "A"), 0),
    });
    CPartDefElement def;
    ByteReader in(bytes.data(), bytes.size());
    ASSERT_EQ(def.Read(in), 1);
    // The dropped instances are still read from the stream; skipping them without consuming their
    // bytes would leave data here.
    EXPECT_TRUE(in.AtEnd());
    // Four children are stored and two survive. Both "a" and "A" name the definition itself, since
    // names are compared without case, and keeping them would make the part contain itself.
    ASSERT_EQ(def.GetChildCount(), 2);
    CDrawElement* child = nullptr;
    def.GetChild(0, &child);
    EXPECT_EQ(child->GetType(), ElementType::Line);
    // The survivors are numbered 1 and 2 without gaps, although they were the second and third of
    // the stored children.
    EXPECT_EQ(child->GetElementNumber(), 1);
    EXPECT_EQ(InstanceChild(def, 1).GetPartName(), "B");
    EXPECT_EQ(InstanceChild(def, 1).GetElementNumber(), 2);
}

TEST_F(PartTest, InstanceRecordMatchesTheHandMadeBytesAndReadsEveryLayout) {
    const ElementTransform placement = Placement(0.5, 2, 3, 1, 10, 20);
    // Unresolved: written all the same, with its name and user data.
    CPartElement part(nullptr, "door", 10, 20, placement);
    SetFixtureAttributes(part);
    part.EnsureUserArea().SetInt(0, FixtureUserValue);
    const Bytes expected =
        Concat({Record(8, ElementType::Part, InstanceFields(10, 20, placement, "DOOR"), 1),
                UserRecord(8)});
    EXPECT_EQ(Written(part), expected);
    // 109 is the 88 bytes of fixed fields plus the same 21 further bytes that a definition's
    // record has (187 - 166); the 4 is the length of "DOOR".
    EXPECT_EQ(expected[0] | (expected[1] << 8), 109 + 4);

    ExpectReadsEveryLayout<CPartElement>(
        ElementType::Part, [&](std::uint16_t) { return InstanceFields(10, 20, placement, "door"); },
        [&](const CPartElement& read) {
            // The pointer starts out non-null on purpose. Only then does the null check below
            // prove that GetData writes null for an unresolved instance instead of leaving the
            // argument as it was.
            const auto marker = Definition("X");
            CPartDefElement* def = marker.get();
            std::string name;
            double x = 0, y = 0;
            ElementTransform t;
            read.GetData(def, name, x, y, t);
            EXPECT_EQ(def, nullptr);
            EXPECT_EQ(name, "door"); // kept as stored
            EXPECT_EQ(x, 10);
            EXPECT_EQ(y, 20);
            ExpectTransform(t, placement);
        });
    ExpectBrokenRecordsFail<CPartElement>(ElementType::Part, InstanceFields(0, 0, placement, "P"));
}

TEST_F(PartTest, OldInstancePlacementsAreRebuilt) {
    // Files before version 5 keep placements in the scaled encoding.
    ElementTransform scaled;
    ASSERT_EQ(GeomMakeScaledTransform(GeomPoint{0, 0}, Pi / 2, 2, 2, 0, GeomPoint{10, 5}, &scaled),
              0);
    // The bytes are built once and read under both versions, so the version in scope alone decides
    // whether the placement is converted.
    const Bytes bytes = Record(4, ElementType::Part, InstanceFields(10, 5, scaled, "P"), 0);
    for (std::uint16_t v : {std::uint16_t{4}, std::uint16_t{5}}) {
        FileVersionScope version(v);
        CPartElement part;
        ByteReader in(bytes.data(), bytes.size());
        ASSERT_EQ(part.Read(in), 1);
        CPartDefElement* def = nullptr;
        std::string name;
        double x = 0, y = 0;
        ElementTransform t;
        part.GetData(def, name, x, y, t);
        if (v == 4) {
            // Under version 4 the stored matrix must come out equal to the one built directly from
            // the same quarter turn, scale 2 and target (10, 5). Converting it under version 5 as
            // well would distort placements that are already in the current form.
            ExpectTransform(t, Placement(Pi / 2, 2, 2, 0, 10, 5));
        } else {
            ExpectTransform(t, scaled); // taken as stored
        }
    }
}

TEST_F(PartTest, InstanceDrawsInItsOwnColourUnlessThePartColourModeIsOn) {
    auto def = Definition("P");
    auto line = std::make_unique<CLineElement>(10, 10, 20, 10);
    line->SetColor(1);
    def->AddChild(std::move(line));
    CPartElement part(def.get(), "P", 0, 0, ElementTransform{});
    part.SetColor(2);
    struct Case {
        int partColorMode;
        std::int32_t colorOverride;
        int drawnColor;
    };
    // The line has colour 1 and the instance colour 2. Without an override (-1), mode 0 draws in 2
    // and mode 1 in 1; an override of 4 wins in both modes.
    for (const Case& c : {Case{0, -1, 2}, Case{1, -1, 1}, Case{0, 4, 4}, Case{1, 4, 4}}) {
        SCOPED_TRACE(testing::Message()
                     << "mode " << c.partColorMode << " override " << c.colorOverride);
        m_settings.m_PartColorMode = c.partColorMode;
        m_dc.Clear();
        EXPECT_EQ(part.Draw(DrawModeNormal, 0, nullptr, c.colorOverride, -1, -1), 1);
        // Comparing the whole list also checks that the line is stroked exactly once.
        EXPECT_EQ(StrokeColors(), std::vector<gdi::ColorRef>{m_settings.m_Palette[c.drawnColor]});
    }
    // A definition alone draws nothing and is never picked.
    m_dc.Clear();
    // Draw returns 1 here although nothing is drawn, while the hidden instance further down
    // returns 0. The return value therefore doesn't tell whether there was output.
    EXPECT_EQ(def->Draw(DrawModeNormal, 0, nullptr, -1, -1, -1), 1);
    EXPECT_TRUE(m_dc.DrawingCalls().empty());
    EXPECT_EQ(def->IsInsideRect(0, nullptr, 0, 0, 100, 100), 0);
    // Cloning a definition gives null, so code that clones a mixed set of elements has to allow
    // for an empty result.
    EXPECT_EQ(def->Clone(ElementTransform{}, 0), nullptr);
    // A hidden instance, or one on a hidden layer, draws nothing.
    m_settings.m_Layers[3].m_Visible = 0;
    part.SetLayer(3);
    EXPECT_EQ(part.Draw(DrawModeNormal, 0, nullptr, -1, -1, -1), 0);
    EXPECT_TRUE(m_dc.DrawingCalls().empty());
}

TEST_F(PartTest, NestedInstancesApplyTheirOwnPlacementFirst) {
    auto inner = Definition("C");
    inner->AddChild(std::make_unique<CLineElement>(0, 0, 1, 0));
    auto outer = Definition("B");
    AddInstance(*outer, inner.get(), "C", Translation(10, 0));
    CPartElement part(outer.get(), "B", 0, 0, Placement(Pi / 2, 1, 1, 0, 0, 0));
    // (0,0)-(1,0) moved to (10,0)-(11,0), then turned a quarter: (0,10)-(0,11).
    ExpectBox(ExtentOf(part), 0, 10, 0, 11);
    const ElementTransform up = Translation(0, 100);
    Box b{};
    // Outer transforms are passed as a count and an array and apply after the instance's own
    // placement: y runs from 10 to 11 inside, and from 110 to 111 once moved up by 100.
    ASSERT_EQ(part.GetExtent(1, &up, b.xmin, b.ymin, b.xmax, b.ymax), 1);
    ExpectBox(b, 0, 110, 0, 111);
    // The result is graded: 2 when the rectangle holds the whole instance, 1 when it holds part of
    // it, 0 when they don't meet. The drawn line runs from y = 10 to 11, so a lower edge at 10.5
    // cuts it.
    EXPECT_EQ(part.IsInsideRect(0, nullptr, -1, 9, 1, 12), 2);
    EXPECT_EQ(part.IsInsideRect(0, nullptr, -1, 10.5, 1, 12), 1);
    EXPECT_EQ(part.IsInsideRect(0, nullptr, 5, 5, 6, 6), 0);
}

TEST_F(PartTest, UnresolvedInstanceIsInert) {
    CPartElement part(nullptr, "GONE", 0, 0, ElementTransform{});
    EXPECT_EQ(part.Draw(DrawModeNormal, 0, nullptr, -1, -1, -1), 1);
    EXPECT_TRUE(m_dc.DrawingCalls().empty());
    Box b{};
    // With no definition there is nothing to measure, and 0 says that the box is not to be used.
    // Drawing and clipping, by contrast, report success with empty output.
    EXPECT_EQ(part.GetExtent(0, nullptr, b.xmin, b.ymin, b.xmax, b.ymax), 0);
    EXPECT_EQ(part.IsInsideRect(0, nullptr, -100, -100, 100, 100), 0);
    ElementList pieces;
    EXPECT_EQ(part.ClipCopy(0, nullptr, 0, SquareArea, pieces), 1);
    EXPECT_TRUE(pieces.empty());
    GrabSet set;
    EXPECT_EQ(part.GetGrabPoints(set), 0);
}

TEST_F(PartTest, ClipCopyAndCloneWorkThroughThePlacement) {
    auto def = Definition("P");
    def->AddChild(std::make_unique<CLineElement>(0, 0, 10, 0));
    CPartElement part(def.get(), "P", -3, 0, Translation(-3, 0));
    part.SetTag(8);
    part.EnsureUserArea().SetInt(0, 5);
    ElementList pieces;
    EXPECT_EQ(part.ClipCopy(0, nullptr, 0, SquareArea, pieces), 1);
    ASSERT_EQ(pieces.size(), 1u);
    double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    // Clipping takes the instance apart: the piece is a plain line in drawing coordinates, not a
    // smaller instance. The placed line runs from x = -3 to 7 and the clip area ends it at 5.
    dynamic_cast<const CLineElement&>(*pieces[0]).GetData(x1, y1, x2, y2);
    EXPECT_DOUBLE_EQ(x1, -3);
    EXPECT_DOUBLE_EQ(x2, 5);

    const auto copy = part.Clone(Translation(0, 7), 0);
    ASSERT_NE(copy, nullptr);
    ExpectSameAttributes(*copy, part);
    CPartDefElement* copyDef = nullptr;
    std::string name;
    double x = 0, y = 0;
    ElementTransform t;
    static_cast<const CPartElement&>(*copy).GetData(copyDef, name, x, y, t);
    // The copy shares the definition instead of duplicating it, so redefining the part can reach
    // both instances.
    EXPECT_EQ(copyDef, def.get());
    EXPECT_EQ(name, "P");
    EXPECT_EQ(x, -3);
    EXPECT_EQ(y, 7);
    ExpectBox(ExtentOf(*copy), -3, 7, 7, 7);
}

TEST_F(PartTest, FrameHandlesStretchAboutTheCornerThatStays) {
    auto def = Definition("P");
    def->AddChild(std::make_unique<CLineElement>(0, 0, 10, 0));
    def->AddChild(std::make_unique<CLineElement>(0, 0, 0, 4));
    CPartElement part(def.get(), "P", 100, 0, Translation(100, 0));
    part.SetElementNumber(6);
    GrabSet set;
    ASSERT_EQ(part.GetGrabPoints(set), 1);
    EXPECT_EQ(set.m_Kind, GrabSet::ElementHandles); // left as the caller set it
    EXPECT_EQ(set.m_ElementNumbers, std::vector<std::int32_t>{6});
    // Handles run from the top-left corner down the left side and on around the box, with the
    // centre last as kind 1. MoveGrabPoint takes the index into these lists, not the kind: index 1
    // is the middle of the left edge, kind 3.
    EXPECT_EQ(set.m_HandleKinds, (std::vector<std::uint8_t>{2, 3, 4, 5, 6, 7, 8, 9, 1}));
    EXPECT_EQ(set.m_CursorCodes, (std::vector<std::uint8_t>{5, 2, 4, 3, 5, 2, 4, 3, 1}));
    EXPECT_EQ(set.m_X, (std::vector<double>{100, 100, 100, 105, 110, 110, 110, 105, 105}));
    EXPECT_EQ(set.m_Y, (std::vector<double>{4, 2, 0, 0, 0, 2, 4, 4, 2}));

    // The left edge of the 10-wide box dragged 5 to the left: 1.5 times as wide about the
    // bottom-right corner.
    auto wider = part.MoveGrabPoint(set, 1, 95, 3);
    ASSERT_NE(wider, nullptr);
    // Dragging an edge handle changes one direction only: the pointer's y of 3 is ignored and the
    // height stays 0 to 4.
    ExpectBox(ExtentOf(*wider), 95, 0, 110, 4);
    CPartDefElement* d = nullptr;
    std::string name;
    double x = 0, y = 0;
    ElementTransform t;
    static_cast<const CPartElement&>(*wider).GetData(d, name, x, y, t);
    // The insertion point is stretched with the rest: 110 + 1.5 * (100 - 110) = 95.
    EXPECT_DOUBLE_EQ(x, 95);
    EXPECT_DOUBLE_EQ(y, 0);

    CRubberBand band;
    EXPECT_EQ(part.DrawGrabDrag(set, 1, band), 0);
    ASSERT_EQ(band.GetCount(), 1);
    EXPECT_EQ(band.GetEntry(0)->m_Type, RubberEdgeStretch);

    auto moved = part.MoveGrabPoint(set, 8, 0, 0); // the centre
    ASSERT_NE(moved, nullptr);
    // The centre goes from (105, 2) to (0, 0), a shift of (-105, -2), which takes 100..110 to
    // -5..5. It starts from the original box, which shows that the earlier stretch returned a new
    // element and left part unchanged.
    ExpectBox(ExtentOf(*moved), -5, -2, 5, 2);
}

// ---- Part operations of the drawing database ----

class PartDatabaseTest : public ElementFixture {
protected:
    // Elements are appended and numbered from 1, so the count right after adding is the new
    // element's number. The database owns the element from here on.
    std::int32_t Add(std::unique_ptr<CDrawElement> element) {
        m_db.AddElement(std::move(element));
        return m_db.GetCount();
    }
    CPartElement& PartAt(std::int32_t number) {
        return dynamic_cast<CPartElement&>(*m_db.GetElement(ElementNumber{number}));
    }

    CDrawDatabase m_db;
};

TEST_F(PartDatabaseTest, DefPartCopiesLiveElementsAndLeavesOutReferencesToItself) {
    auto line = std::make_unique<CLineElement>(10, 10, 20, 10);
    line->SetTag(5);
    line->SetGroupId(3);
    const std::int32_t kept = Add(std::move(line));
    const std::int32_t deleted = Add(std::make_unique<CLineElement>(0, 0, 5, 5));
    const std::int32_t numbers[] = {deleted};
    // Deleting only marks the element. Its number stays taken, so the numbers handed out later are
    // unaffected.
    m_db.Delete(numbers);
    auto q = Definition("Q");
    CPartDefElement* qDef = q.get();
    // Q mentions P by name alone, through an unresolved instance. That is enough for Q to count as
    // referring to P.
    AddInstance(*q, nullptr, "p", ElementTransform{});
    const std::int32_t definition = Add(std::move(q));
    const std::int32_t self =
        Add(std::make_unique<CPartElement>(nullptr, "P", 0, 0, ElementTransform{}));
    const std::int32_t nested =
        Add(std::make_unique<CPartElement>(qDef, "Q", 0, 0, ElementTransform{}));
    const std::int32_t other = Add(std::make_unique<CLineElement>(10, 20, 20, 20));

    // The search follows the instance into Q's definition and finds "p" there, ignoring case. A
    // definition is not a reference to its own name, as the third check shows.
    EXPECT_TRUE(m_db.RefersToPart("p", *m_db.GetElement(ElementNumber{nested})));
    EXPECT_FALSE(m_db.RefersToPart("Z", *m_db.GetElement(ElementNumber{nested})));
    EXPECT_FALSE(m_db.RefersToPart("Q", *m_db.GetElement(ElementNumber{definition})));

    const double base[] = {10};
    CPartDefElement def("p", 1, base, base);
    // Five of the seven numbers are passed over without failing the call: a deleted element, a
    // definition, an instance of P, an instance of Q that reaches P, and a number past the end.
    // The two lines, kept and other, remain.
    const std::int32_t chosen[] = {kept, deleted, definition, self, nested, other, 99};
    EXPECT_EQ(m_db.DefPart(chosen, def, Translation(-10, -10)), 1);
    ASSERT_EQ(def.GetChildCount(), 2);
    CDrawElement* child = nullptr;
    def.GetChild(0, &child);
    EXPECT_EQ(child->GetTag(), 0);
    EXPECT_EQ(child->GetGroupId(), 3);
    // The transform given to DefPart moves the copies into the part's own coordinates: (10,
    // 10)-(20, 10) becomes (0, 0)-(10, 0). The tag is cleared on the way, while the group number
    // is kept.
    ExpectBox(ExtentOf(*child), 0, 0, 10, 0);
    def.GetChild(1, &child);
    ExpectBox(ExtentOf(*child), 0, 10, 10, 10);
    EXPECT_EQ(m_db.GetCount(), other); // nothing added
}

TEST_F(PartDatabaseTest, DefPartReplacesTheDefinitionAndRelinksItsInstances) {
    auto old = Definition("P");
    old->AddChild(std::make_unique<CLineElement>(0, 0, 1, 0));
    CPartDefElement* oldDef = old.get();
    const std::int32_t oldNumber = Add(std::move(old));
    const std::int32_t earlier =
        Add(std::make_unique<CPartElement>(oldDef, "P", 0, 0, ElementTransform{}));
    // Splits the two instances between commands; the one added before this call is replaced later,
    // the one added after it is changed in place.
    m_db.BeginCmd();
    const std::int32_t current =
        Add(std::make_unique<CPartElement>(oldDef, "P", 0, 0, ElementTransform{}));
    const std::int32_t line = Add(std::make_unique<CLineElement>(0, 0, 0, 3));

    auto def = Definition("p");
    const std::int32_t chosen[] = {line};
    EXPECT_EQ(m_db.DefPart(chosen, *def, ElementTransform{}), 1);
    EXPECT_TRUE(m_db.IsDeleted(ElementNumber{oldNumber}));
    // The instance of an earlier command is replaced by a copy under a new number; the one of
    // the current command is relinked in place.
    EXPECT_TRUE(m_db.IsDeleted(ElementNumber{earlier}));
    // The elements so far are numbered 1 to 4, so the replacement copy is number 5, which is line
    // + 1. DefPart does not add the definition itself.
    ASSERT_EQ(m_db.GetCount(), line + 1);
    EXPECT_EQ(PartAt(line + 1).GetPartDef(), def.get());
    EXPECT_EQ(PartAt(current).GetPartDef(), def.get());
    CPartDefElement* added = def.get();
    // The instances already point at this object, so the same one must go into the database;
    // adding a copy and freeing this one would leave their links dangling.
    m_db.AddElement(std::move(def));
    EXPECT_EQ(m_db.FindPartDef("p"), added);
    ExpectBox(ExtentOf(PartAt(current)), 0, 0, 0, 3);
}

TEST_F(PartDatabaseTest, HierarchyRelinksAfterBeingWrittenAndReadBack) {
    // A uses B uses C, and an instance of A in the drawing.
    auto c = Definition("C");
    c->AddChild(std::make_unique<CLineElement>(0, 0, 1, 0));
    CPartDefElement* cDef = c.get();
    Add(std::move(c));
    auto b = Definition("B");
    AddInstance(*b, cDef, "C", Translation(10, 0));
    CPartDefElement* bDef = b.get();
    Add(std::move(b));
    auto a = Definition("A");
    AddInstance(*a, bDef, "B", Placement(Pi / 2, 1, 1, 0, 0, 0));
    CPartDefElement* aDef = a.get();
    Add(std::move(a));
    const std::int32_t top =
        Add(std::make_unique<CPartElement>(aDef, "A", 0, 100, Translation(0, 100)));
    // The innermost line (0, 0)-(1, 0) is moved to x = 10..11 by B, turned to y = 10..11 by A, and
    // raised to 110..111 by the top instance.
    ExpectBox(ExtentOf(PartAt(top)), 0, 110, 0, 111);

    ByteWriter out;
    for (std::int32_t n = 1; n <= m_db.GetCount(); ++n) {
        ASSERT_EQ(m_db.GetElement(ElementNumber{n})->Write(out), 1);
    }
    CDrawDatabase reread;
    {
        FileVersionScope version(PasteFileVersion);
        ByteReader in(out.View());
        while (!in.AtEnd()) {
            // One call takes in a definition together with its children, so the loop adds one
            // element per original element and the number in top still fits the new database.
            auto element = ReadElementRecord(in);
            ASSERT_NE(element, nullptr);
            reread.AddElement(std::move(element));
        }
    }
    // Records carry part names, not pointers. Linking waits until the whole stream is loaded, so
    // that a definition can be found by name wherever it stands in the order.
    for (std::int32_t n = 1; n <= reread.GetCount(); ++n) {
        reread.LinkPartRefs(*reread.GetElement(ElementNumber{n}));
    }
    auto& topRead = dynamic_cast<CPartElement&>(*reread.GetElement(ElementNumber{top}));
    CPartDefElement* aRead = reread.FindPartDef("a");
    CPartDefElement* bRead = reread.FindPartDef("B");
    CPartDefElement* cRead = reread.FindPartDef("c");
    ASSERT_TRUE(aRead && bRead && cRead);
    EXPECT_EQ(topRead.GetPartDef(), aRead);
    EXPECT_EQ(InstanceChild(*aRead, 0).GetPartDef(), bRead);
    EXPECT_EQ(InstanceChild(*bRead, 0).GetPartDef(), cRead);
    ExpectBox(ExtentOf(topRead), 0, 110, 0, 111);
}

TEST_F(PartDatabaseTest, LinkingRefusesADefinitionThatWouldContainItself) {
    // Damaged data: A holds an instance of B, and B one of A.
    auto a = Definition("A");
    a->AddChild(std::make_unique<CLineElement>(0, 0, 1, 0));
    AddInstance(*a, nullptr, "B", Translation(5, 0));
    CPartDefElement* aDef = a.get();
    Add(std::move(a));
    auto b = Definition("B");
    AddInstance(*b, nullptr, "A", Translation(5, 0));
    CPartDefElement* bDef = b.get();
    Add(std::move(b));
    m_db.LinkPartRefs(*aDef);
    m_db.LinkPartRefs(*bDef);
    EXPECT_EQ(InstanceChild(*aDef, 1).GetPartDef(), bDef);
    // A was linked first and already contains B, so giving B its instance of A would close the
    // loop. That link stays null; linking in the opposite order would leave the other one open.
    EXPECT_EQ(InstanceChild(*bDef, 0).GetPartDef(), nullptr);
    const std::int32_t top =
        Add(std::make_unique<CPartElement>(nullptr, "A", 0, 0, ElementTransform{}));
    m_db.LinkPartRefs(PartAt(top));
    EXPECT_EQ(PartAt(top).GetPartDef(), aDef);
    // The box is that of A's line alone, because B's only child is unresolved and adds nothing.
    ExpectBox(ExtentOf(PartAt(top)), 0, 0, 1, 0);

    // Even a cycle made by hand ends: nesting that deep draws and measures nothing more.
    const_cast<CPartElement&>(InstanceChild(*bDef, 0)).SetPartDef(aDef);
    const Box deep = ExtentOf(PartAt(top));
    // Each level of nesting shifts the line by 5, so a right edge beyond 100 shows that many
    // levels were followed, and the upper bound shows that the descent stopped.
    EXPECT_GT(deep.xmax, 100);
    EXPECT_LT(deep.xmax, 10 * CPartElement::MaxNesting);
    EXPECT_EQ(PartAt(top).Draw(DrawModeNormal, 0, nullptr, -1, -1, -1), 1);
}

TEST_F(PartDatabaseTest, InstancesOfAFreedDefinitionAreRelinkedByName) {
    auto old = Definition("P");
    CPartDefElement* oldDef = old.get();
    const std::int32_t oldNumber = Add(std::move(old));
    Add(std::make_unique<CPartElement>(oldDef, "P", 0, 0, ElementTransform{}));
    auto unrelated = Definition("Q");
    CPartDefElement* qDef = unrelated.get();
    Add(std::move(unrelated));
    Add(std::make_unique<CPartElement>(qDef, "Q", 0, 0, ElementTransform{}));
    const std::int32_t numbers[] = {oldNumber};
    m_db.Delete(numbers);
    auto replacement = Definition("P");
    CPartDefElement* newDef = replacement.get();
    Add(std::move(replacement));

    m_db.Compress(); // frees the deleted definition
    // The count covers changed links: P's instance is relinked, while Q's instance already has a
    // valid definition and is not counted.
    EXPECT_EQ(m_db.RelinkPartRefs(), 1);
    // Compress closes the gap left by number 1, so P's instance moves from 2 to 1 and Q's from 4
    // to 3. Numbers held from before the call no longer fit.
    EXPECT_EQ(PartAt(1).GetPartDef(), newDef);
    EXPECT_EQ(PartAt(3).GetPartDef(), qDef);
}

} // namespace
