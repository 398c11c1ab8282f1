// Decompositions of the drawing database: part instances into their definition's children under
// the placement with fresh groups, texts and annotation strings into glyph outlines, composites
// into their visible children, hatches into outline, fill or zig-zag strokes by their two flags;
// each one undone by one Undo, and every refused one leaving the drawing exactly as it was.
#include "SimpleElementTestSupport.h"

#include "model/CDimensionElement.h"
#include "model/CDrawDatabase.h"
#include "model/CGroupElement.h"
#include "model/CHatchElement.h"
#include "model/CLineElement.h"
#include "model/CPartDefElement.h"
#include "model/CPartElement.h"
#include "model/CPolylineElement.h"
#include "model/CStringElement.h"
#include "model/CTextElement.h"

#include <functional>
#include <string>
#include <vector>

namespace {

using namespace elementtest;

// Reduces a line or polyline to its vertices so that both can be compared in the same way. Any
// other type gives an empty list, which ExpectPoints then reports as a wrong point count.
std::vector<GeomPoint> PointsOf(const CDrawElement& element) {
    std::vector<GeomPoint> points;
    if (element.GetType() == ElementType::Line) {
        GeomPoint a{}, b{};
        static_cast<const CLineElement&>(element).GetData(a.x, a.y, b.x, b.y);
        points = {a, b};
    } else if (element.GetType() == ElementType::Polyline) {
        const auto& polyline = static_cast<const CPolylineElement&>(element);
        // GetData fills arrays supplied by the caller, so they are sized from GetPointCount first.
        std::vector<double> xs(static_cast<std::size_t>(polyline.GetPointCount()));
        std::vector<double> ys(xs.size());
        int count = 0;
        polyline.GetData(count, xs.data(), ys.data());
        for (int i = 0; i < count; ++i) {
            points.push_back({xs[static_cast<std::size_t>(i)], ys[static_cast<std::size_t>(i)]});
        }
    }
    return points;
}

void ExpectPoints(const CDrawElement& element, const std::vector<GeomPoint>& expected) {
    const std::vector<GeomPoint> got = PointsOf(element);
    // Leaves the helper on a wrong count, before the loop could index past the shorter list.
    ASSERT_EQ(got.size(), expected.size());
    for (std::size_t i = 0; i < got.size(); ++i) {
        EXPECT_NEAR(got[i].x, expected[i].x, 1e-9) << "point " << i;
        EXPECT_NEAR(got[i].y, expected[i].y, 1e-9) << "point " << i;
    }
}

// Builds a child or element with all its attributes in one call. The tests give children tags such
// as 5 or 7 so that a tag of 0 on a piece proves it was reset rather than never set.
std::unique_ptr<CLineElement> Line(double x1, double y1, double x2, double y2, int color, int layer,
                                   std::int32_t group = 0, std::int32_t tag = 0) {
    auto line = std::make_unique<CLineElement>(x1, y1, x2, y2);
    line->SetColor(static_cast<std::uint8_t>(color));
    line->SetLayer(static_cast<std::uint8_t>(layer));
    line->SetGroupId(group);
    line->SetTag(tag);
    return line;
}

// Glyph "A": a small right triangle with its corner on the glyph origin, so that a polyline's
// first vertex is where its character was placed.
gdi::GlyphOutline Marker() {
    ByteWriter w;
    // The length of the whole polygon in bytes: a 16-byte header, 4 bytes for the curve's type and
    // point count, and two points of 8 bytes each.
    w.WriteU32(16 + 4 + 16);
    w.WriteU32(gdi::GlyphPolygonType);
    // The start point (0, 0), the corner that lands where the character is placed.
    w.WriteI32(0);
    w.WriteI32(0);
    w.WriteU16(gdi::GlyphCurveLine);
    w.WriteU16(2);
    // The points (100, 0) and (100, 100) as 16.16 fixed-point numbers, hence the shift by 16. The
    // way back to the start is not stored; the decomposition adds it as a closing vertex.
    for (std::int32_t v : {100, 0, 100, 100}) {
        w.WriteI32(v << 16);
    }
    return gdi::GlyphOutline{0, w.TakeBytes()};
}

TextStyle Style() {
    TextStyle style;
    style.m_Height = 10.0f;
    style.m_Width = 5.0f;
    return style;
}

// World units of one outline-font unit of a text of height 10.
constexpr double GlyphUnit = 10 * 0.004999999888241291;

class DecompositionTest : public ElementFixture {
protected:
    void SetUp() override {
        // The base fixture has to be set up first, since the lines below overwrite settings it
        // provides.
        ElementFixture::SetUp();
        // Traced outlines take this current colour; the text test gives its text colour 3 so that
        // the two can be told apart.
        m_settings.m_LineColor = 4;
        m_settings.m_LineType = 0;
        m_settings.m_LineWidth = 1;
        m_settings.m_CurrentLayer = 0;
        m_settings.m_CurrentGroup = 0;
        m_settings.m_CurrentTag = 0;
    }

    // New elements go to the end and numbers start at 1, so the count after adding is the number
    // of the new element.
    ElementNumber Add(std::unique_ptr<CDrawElement> element) {
        m_db.AddElement(std::move(element));
        return ElementNumber{m_db.GetCount()};
    }
    // Numbers start at 1 and indices at 0; ToIndex converts between them.
    const CDrawElement& At(std::int32_t number) const {
        return *m_db.GetElementAt(ToIndex(ElementNumber{number}));
    }

    // The live elements added after element `last`, in number order.
    std::vector<const CDrawElement*> AddedAfter(std::int32_t last) const {
        // Deleted elements keep their numbers, so the range is walked to the full count and they
        // are skipped.
        std::vector<const CDrawElement*> out;
        for (std::int32_t n = last + 1; n <= m_db.GetCount(); ++n) {
            if (!m_db.IsDeleted(ElementNumber{n})) {
                out.push_back(&At(n));
            }
        }
        return out;
    }

    // The decomposition of `original`, which added the elements after `last`, is taken back by
    // one Undo and put back by Redo.
    void ExpectOneUndoStep(ElementNumber original, std::int32_t last) {
        // Relies on the caller having called BeginCmd between adding the original and decomposing
        // it; otherwise the same Undo would take back the original too. The count check keeps the
        // loops below from passing on an empty range. On return the decomposition is in force
        // again, through the Redo.
        const std::int32_t count = m_db.GetCount();
        ASSERT_GT(count, last);
        ASSERT_EQ(m_db.Undo(), 1);
        EXPECT_FALSE(m_db.IsDeleted(original));
        for (std::int32_t n = last + 1; n <= count; ++n) {
            EXPECT_TRUE(m_db.IsDeleted(ElementNumber{n})) << "piece " << n;
        }
        ASSERT_EQ(m_db.Redo(), 1);
        EXPECT_TRUE(m_db.IsDeleted(original));
        for (std::int32_t n = last + 1; n <= count; ++n) {
            EXPECT_FALSE(m_db.IsDeleted(ElementNumber{n})) << "piece " << n;
        }
    }

    // A hatch over 0..100 x 0..50 on layer 12 in colour 6: its boundary (generation 0) and the
    // fill lines y = 10, 20, 30, 40 in colour 2.
    static std::unique_ptr<CHatchElement> StripedHatch(bool withFill = true) {
        // The children are on layers 0 and 3, neither of them the hatch's 12, so a piece on layer
        // 12 shows that it took the layer from the hatch.
        auto hatch = std::make_unique<CHatchElement>();
        hatch->SetColor(6);
        hatch->SetLayer(12);
        const GeomPoint corners[] = {{0, 0}, {100, 0}, {100, 50}, {0, 50}};
        for (int i = 0; i < 4; ++i) {
            // The remainder closes the boundary: for i = 3 the side runs from (0, 50) back to (0,
            // 0).
            const GeomPoint a = corners[i], b = corners[(i + 1) % 4];
            hatch->AddChild(Line(a.x, a.y, b.x, b.y, ElementNeverDrawn, 0));
        }
        // Without fill the loop never runs and the hatch holds nothing but its undrawn boundary,
        // which the refusal test needs.
        for (int y = 10; withFill && y <= 40; y += 10) {
            hatch->AddChild(Line(0, y, 100, y, 2, 3, 0, 5));
        }
        return hatch;
    }

    CDrawDatabase m_db;
};

// Everything a refused decomposition must leave as it was.
struct StoreState {
    // Compared as well as the flags, so that an element added and then marked deleted is still
    // noticed.
    std::int32_t count;
    std::vector<bool> deleted;
    // The edit number of each element, in index order.
    std::vector<std::int32_t> editNumbers;
    std::int32_t currentEdit;
    // Compares all four fields, so one comparison covers the whole snapshot.
    bool operator==(const StoreState&) const = default;
};

StoreState StateOf(const CDrawDatabase& db) {
    StoreState s{db.GetCount(), {}, {}, db.GetCurrentEditNumber().value};
    // Walks by index from 0 and includes deleted elements, whose state must not change either.
    for (std::int32_t i = 0; i < db.GetCount(); ++i) {
        s.deleted.push_back(db.IsDeletedIndex(ElementIndex{i}));
        s.editNumbers.push_back(db.GetEditNumber(ElementIndex{i}).value);
    }
    return s;
}

TEST_F(DecompositionTest, PartBecomesItsChildrenUnderThePlacementWithGroupsRemapped) {
    // Groups 1 and 3 exist, so the copied group record gets 2.
    Add(std::make_unique<CGroupElement>("A", 1));
    Add(std::make_unique<CGroupElement>("B", 3));
    auto def = std::make_unique<CPartDefElement>("door", 0, nullptr, nullptr);
    // Layer 20 is in neither list of expected layers: pieces go to the instance's layer 7 or keep
    // their own, never to the definition's.
    def->SetLayer(20);
    def->AddChild(Line(0, 0, 10, 0, 2, 4, 0, 7)); // no group
    def->AddChild(Line(0, 0, 0, 5, 3, 5, 9, 7));  // member of the copied group 9
    def->AddChild(Line(1, 1, 2, 2, 4, 6, 40, 7)); // group 40 did not come with the part
    // Never drawn, so the five children give four pieces.
    def->AddChild(Line(5, 5, 6, 6, ElementNeverDrawn, 6));
    auto leaf = std::make_unique<CGroupElement>("LEAF", 9);
    leaf->SetLayer(8);
    // The group record is added last although it must come out first. The new group id has to be
    // known before the member lines are given theirs.
    def->AddChild(std::move(leaf));
    // The plain pointer is taken before ownership goes to the database; the instances below refer
    // to the definition through it.
    CPartDefElement* definition = def.get();
    Add(std::move(def));

    // A quarter turn, scale 2, base point to (100, 50).
    const ElementTransform placement = Placement(Pi / 2, 2, 2, 0, 100, 50);
    struct Case {
        int keepLayers;
        std::vector<int> layers; // group record, then the three visible lines
    };
    const Case cases[] = {{0, {7, 7, 7, 7}}, {1, {8, 4, 5, 6}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.keepLayers);
        // Starts a new step before the instance is added, and the call after it starts another, so
        // that undoing the decomposition leaves the instance in place.
        m_db.BeginCmd();
        auto part = std::make_unique<CPartElement>(definition, "door", 100, 50, placement);
        part->SetLayer(7);
        // Group 3 is the instance's own, and is expected further down on the line whose group 40
        // cannot be mapped.
        part->SetGroupId(3);
        const ElementNumber instance = Add(std::move(part));
        m_db.BeginCmd();
        const std::int32_t last = m_db.GetCount();

        ASSERT_EQ(m_db.PartDecomp(instance, c.keepLayers), 1);
        EXPECT_TRUE(m_db.IsDeleted(instance));
        const auto pieces = AddedAfter(last);
        ASSERT_EQ(pieces.size(), 4u);

        // Group records first, with a fresh id; the members follow it.
        ASSERT_EQ(pieces[0]->GetType(), ElementType::Group);
        const auto& record = static_cast<const CGroupElement&>(*pieces[0]);
        EXPECT_EQ(record.GetName(), "LEAF");
        const std::int32_t fresh = c.keepLayers == 0 ? 2 : 4; // 2 is still held by the first run
        EXPECT_EQ(record.GetId(), fresh);
        EXPECT_TRUE(m_db.GroupIdExists(fresh));

        // Each point is scaled, turned, then shifted. (10, 0) becomes (20, 0), then (0, 20), then
        // (100, 70); (0, 5) becomes (0, 10), then (-10, 0), then (90, 50); and (1, 1) ends at (98,
        // 52).
        ExpectPoints(*pieces[1], {{100, 50}, {100, 70}});
        ExpectPoints(*pieces[2], {{100, 50}, {90, 50}});
        ExpectPoints(*pieces[3], {{98, 52}, {96, 54}});
        // The record and the ungrouped line have group 0. The member of group 9 follows the record
        // to its fresh id, and the line of unknown group 40 falls back to the instance's group 3.
        const std::int32_t groups[] = {0, 0, fresh, 3};
        // The -1 stands for the group record, whose colour is not checked.
        const int colors[] = {-1, 2, 3, 4};
        for (std::size_t i = 0; i < pieces.size(); ++i) {
            SCOPED_TRACE(i);
            EXPECT_EQ(pieces[i]->GetLayer(), c.layers[i]);
            EXPECT_EQ(pieces[i]->GetGroupId(), groups[i]);
            EXPECT_EQ(pieces[i]->GetTag(), 0);
            if (colors[i] >= 0) {
                EXPECT_EQ(pieces[i]->GetColor(), colors[i]);
            }
        }
        ExpectOneUndoStep(instance, last);
    }
}

TEST_F(DecompositionTest, TextBecomesGlyphOutlinesOnItsLayerAndGroup) {
    // Only "A" gets an outline here, so both characters of the text trace to the same triangle.
    m_dc.ScriptGlyphOutline(u"A", Marker());
    const TextStyle style = Style();
    auto text = std::make_unique<CTextElement>(10, 20, &style, "AA");
    text->SetColor(3);
    text->SetLayer(6);
    text->SetGroupId(8);
    const ElementNumber number = Add(std::move(text));
    // Separates adding the text from decomposing it, as ExpectOneUndoStep needs.
    m_db.BeginCmd();
    const std::int32_t last = m_db.GetCount();

    ASSERT_EQ(m_db.TextDecomp(number), 1);
    EXPECT_TRUE(m_db.IsDeleted(number));
    const auto pieces = AddedAfter(last);
    ASSERT_EQ(pieces.size(), 2u);
    // The second character one half-width (2.5) further along.
    const double xs[] = {10, 12.5};
    for (std::size_t i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        ASSERT_EQ(pieces[i]->GetType(), ElementType::Polyline);
        // 100 font units are just under 5 world units, so the first triangle runs from (10, 20) to
        // about (15, 20) and (15, 25), then back to its start. GlyphUnit keeps the rounded factor
        // because a plain 0.005 would be off by about 1e-7, more than the 1e-9 allowed.
        ExpectPoints(*pieces[i], {{xs[i], 20},
                                  {xs[i] + 100 * GlyphUnit, 20},
                                  {xs[i] + 100 * GlyphUnit, 20 + 100 * GlyphUnit},
                                  {xs[i], 20}});
        EXPECT_EQ(pieces[i]->GetLayer(), 6);
        EXPECT_EQ(pieces[i]->GetGroupId(), 8);
        EXPECT_EQ(pieces[i]->GetColor(), 4) << "outlines take the current colour";
    }
    ExpectOneUndoStep(number, last);
}

TEST_F(DecompositionTest, StringBecomesItsVisibleChildrenWithTextsTraced) {
    m_dc.ScriptGlyphOutline(u"A", Marker());
    const TextStyle style = Style();
    auto string = std::make_unique<CStringElement>();
    string->SetLayer(9);
    string->AddChild(Line(0, 0, 50, 0, 2, 1, 0, 5));
    // Placed at y = 10 and in group 8, both of which the outline that replaces it must show.
    auto text = std::make_unique<CTextElement>(0, 10, &style, "A");
    text->SetGroupId(8);
    string->AddChild(std::move(text));
    string->AddChild(std::make_unique<CTextElement>(0, 30, &style, " ")); // a blank line
    // Dropped as never drawn. With the blank text giving nothing either, five children leave three
    // pieces; a blank text inside a string does not make the whole decomposition fail, though a
    // text with no outline does.
    string->AddChild(Line(0, 0, 0, 9, ElementNeverDrawn, 1));
    string->AddChild(Line(50, 0, 50, 9, 3, 1));
    const ElementNumber number = Add(std::move(string));
    m_db.BeginCmd();
    const std::int32_t last = m_db.GetCount();

    ASSERT_EQ(m_db.TextDecomp(number), 1);
    const auto pieces = AddedAfter(last);
    ASSERT_EQ(pieces.size(), 3u);
    // In child order, the text replaced by its outline where it stood.
    ExpectPoints(*pieces[0], {{0, 0}, {50, 0}});
    EXPECT_EQ(pieces[0]->GetColor(), 2);
    EXPECT_EQ(pieces[0]->GetTag(), 0);
    ASSERT_EQ(pieces[1]->GetType(), ElementType::Polyline);
    // The first vertex lies on the glyph origin, so its y is the text's own position of 10.
    EXPECT_EQ(PointsOf(*pieces[1]).front().y, 10);
    EXPECT_EQ(pieces[1]->GetGroupId(), 8);
    ExpectPoints(*pieces[2], {{50, 0}, {50, 9}});
    // The children were given layer 1 or none at all, so layer 9 can only come from the string.
    for (const CDrawElement* piece : pieces) {
        EXPECT_EQ(piece->GetLayer(), 9);
    }
    ExpectOneUndoStep(number, last);
}

TEST_F(DecompositionTest, CompositesBecomeTheirVisibleChildrenOnTheirLayer) {
    // The makers return the common base type, so one loop body can put dimensions, strings and
    // hatches through the same steps.
    const std::function<std::unique_ptr<CCompositeElement>()> makers[] = {
        [] { return std::make_unique<CDimensionElement>(); },
        [] { return std::make_unique<CStringElement>(); },
        [] { return std::make_unique<CHatchElement>(); },
    };
    for (const auto& make : makers) {
        std::unique_ptr<CCompositeElement> composite = make();
        // The type is read here because ownership moves to the database further down and the local
        // pointer is then empty.
        SCOPED_TRACE(int(composite->GetType()));
        composite->SetLayer(9);
        // The child to be dropped comes first, so the pieces must start with the second child and
        // keep the order of the rest.
        composite->AddChild(Line(0, 0, 10, 0, ElementNeverDrawn, 0));
        composite->AddChild(Line(0, 0, 0, 10, 2, 1, 0, 5));
        composite->AddChild(Line(1, 1, 5, 5, 3, 2, 0, 5));
        const ElementNumber number = Add(std::move(composite));
        m_db.BeginCmd();
        const std::int32_t last = m_db.GetCount();

        ASSERT_EQ(m_db.CompDecomp(number), 1);
        const auto pieces = AddedAfter(last);
        ASSERT_EQ(pieces.size(), 2u);
        ExpectPoints(*pieces[0], {{0, 0}, {0, 10}});
        ExpectPoints(*pieces[1], {{1, 1}, {5, 5}});
        EXPECT_EQ(pieces[0]->GetColor(), 2);
        EXPECT_EQ(pieces[1]->GetColor(), 3);
        for (const CDrawElement* piece : pieces) {
            EXPECT_EQ(piece->GetLayer(), 9);
            EXPECT_EQ(piece->GetTag(), 0);
        }
        ExpectOneUndoStep(number, last);
        // Closes the step, so that the next composite is not added to the one just redone.
        m_db.BeginCmd();
    }
}

TEST_F(DecompositionTest, HatchFollowsItsOutlineAndStrokeFlags) {
    // The sides in the order StripedHatch adds them, which is also the order expected of the
    // pieces.
    const std::vector<GeomPoint> boundary[] = {
        {{0, 0}, {100, 0}}, {{100, 0}, {100, 50}}, {{100, 50}, {0, 50}}, {{0, 50}, {0, 0}}};
    auto fill = [](int y) { return std::vector<GeomPoint>{{0, double(y)}, {100, double(y)}}; };
    // Two points per fill line, with every other line run backwards: along y = 40 to the right,
    // down to y = 30, back to the left, and so on to y = 10. The other list starts at (100, 10)
    // and works its way up.
    const std::vector<GeomPoint> fromTop = {{0, 40}, {100, 40}, {100, 30}, {0, 30},
                                            {0, 20}, {100, 20}, {100, 10}, {0, 10}};
    const std::vector<GeomPoint> fromBottomRight = {{100, 10}, {0, 10}, {0, 20}, {100, 20},
                                                    {100, 30}, {0, 30}, {0, 40}, {100, 40}};
    struct Piece {
        std::uint8_t type;
        int color;
        std::vector<GeomPoint> points;
    };
    // The boundary children are stored with the never-drawn colour, so as an outline they take the
    // hatch's colour 6. The plain fill lines keep their own colour 2.
    const std::vector<Piece> outline = {{ElementType::Line, 6, boundary[0]},
                                        {ElementType::Line, 6, boundary[1]},
                                        {ElementType::Line, 6, boundary[2]},
                                        {ElementType::Line, 6, boundary[3]}};
    const std::vector<Piece> lines = {{ElementType::Line, 2, fill(10)},
                                      {ElementType::Line, 2, fill(20)},
                                      {ElementType::Line, 2, fill(30)},
                                      {ElementType::Line, 2, fill(40)}};
    // Takes its first list by value and appends to that copy, so the shared lists can be used
    // again in other cases.
    auto join = [](std::vector<Piece> a, const std::vector<Piece>& b) {
        a.insert(a.end(), b.begin(), b.end());
        return a;
    };
    // The same positions as the plain fill, but as strokes they are in the hatch's colour 6
    // instead of 2.
    const std::vector<Piece> separateStrokes = {{ElementType::Line, 6, fill(10)},
                                                {ElementType::Line, 6, fill(20)},
                                                {ElementType::Line, 6, fill(30)},
                                                {ElementType::Line, 6, fill(40)}};
    const std::vector<Piece> zigzag = {{ElementType::Polyline, 6, fromTop}};
    struct Case {
        const char* name;
        int outline;
        int stroke;
        double limit;
        // Picks the corner where the zig-zag starts; 0 is the top left and 3 the bottom right.
        std::int16_t direction;
        std::vector<Piece> expected;
    };
    // The fill lines are 10 apart. A limit of 5 is less than that, so neighbouring lines are not
    // joined and four separate lines remain. A limit of 0 does not keep them apart: it acts as no
    // limit.
    const Case cases[] = {
        {"neither: the visible fill", 0, 0, 0, 0, lines},
        {"outline: the boundary made visible, then the fill", 1, 0, 0, 0, join(outline, lines)},
        {"stroke: one zig-zag from the top left", 0, 1, 0, 0, zigzag},
        {"stroke from the bottom right", 0, 1, 0, 3, {{ElementType::Polyline, 6, fromBottomRight}}},
        {"stroke with a limit below the pitch: separate lines", 0, 1, 5, 0, separateStrokes},
        {"both: the boundary, then the strokes", 1, 1, 0, 0, join(outline, zigzag)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case needs a hatch of its own, because decomposing deletes the original.
        const ElementNumber number = Add(StripedHatch());
        m_db.BeginCmd();
        const std::int32_t last = m_db.GetCount();

        ASSERT_EQ(m_db.HatchDecomp(number, c.outline, c.stroke, c.limit, c.direction), 1);
        EXPECT_TRUE(m_db.IsDeleted(number));
        const auto pieces = AddedAfter(last);
        ASSERT_EQ(pieces.size(), c.expected.size());
        for (std::size_t i = 0; i < pieces.size(); ++i) {
            SCOPED_TRACE(i);
            EXPECT_EQ(pieces[i]->GetType(), c.expected[i].type);
            EXPECT_EQ(pieces[i]->GetColor(), c.expected[i].color);
            // The layer comes from the hatch in every case, even for fill lines that keep their
            // own colour.
            EXPECT_EQ(pieces[i]->GetLayer(), 12);
            ExpectPoints(*pieces[i], c.expected[i].points);
        }
        ExpectOneUndoStep(number, last);
        m_db.BeginCmd();
    }
}

TEST_F(DecompositionTest, RefusedDecompositionsChangeNothing) {
    const TextStyle style = Style();
    m_dc.ScriptGlyphOutline(u"A", Marker()); // any other character has no outline
    auto def = std::make_unique<CPartDefElement>("door", 0, nullptr, nullptr);
    def->AddChild(Line(0, 0, 1, 0, 2, 0));
    CPartDefElement* definition = def.get();
    // The definition's own number is kept too, because a definition is not an instance and has to
    // be refused by both the part and the composite call.
    const ElementNumber defNumber = Add(std::move(def));
    auto empty = std::make_unique<CPartDefElement>("empty", 0, nullptr, nullptr);
    // As with the first definition, the pointer is taken before the move, since the instance added
    // later refers to it.
    CPartDefElement* emptyDefinition = empty.get();
    Add(std::move(empty));
    const ElementNumber line = Add(Line(0, 0, 5, 5, 2, 0));
    const ElementNumber unresolved =
        Add(std::make_unique<CPartElement>(nullptr, "gone", 0, 0, ElementTransform{}));
    const ElementNumber emptyPart =
        Add(std::make_unique<CPartElement>(emptyDefinition, "empty", 0, 0, ElementTransform{}));
    const ElementNumber deletedPart =
        Add(std::make_unique<CPartElement>(definition, "door", 0, 0, ElementTransform{}));
    const ElementNumber untraceable = Add(std::make_unique<CTextElement>(0, 0, &style, "B"));
    const ElementNumber blankText = Add(std::make_unique<CTextElement>(0, 0, &style, "  "));
    auto string = std::make_unique<CStringElement>();
    // This line could be decomposed by itself. The text beside it cannot be traced, so the string
    // is refused as a whole and the line must not be left behind as a piece.
    string->AddChild(Line(0, 0, 1, 1, 2, 0));
    string->AddChild(std::make_unique<CTextElement>(0, 0, &style, "B"));
    const ElementNumber stringWithUntraceable = Add(std::move(string));
    auto hidden = std::make_unique<CDimensionElement>();
    // Its only child is never drawn, so the dimension would disappear without leaving a single
    // piece.
    hidden->AddChild(Line(0, 0, 1, 0, ElementNeverDrawn, 0));
    const ElementNumber onlyInvisible = Add(std::move(hidden));
    // Its only lines are the boundary, so there is no fill to turn into strokes.
    const ElementNumber boundaryOnly = Add(StripedHatch(false));
    const ElementNumber deletedHatch = Add(StripedHatch());
    const std::int32_t deleted[] = {deletedPart.value, deletedHatch.value};
    // Both are complete and could be decomposed while live, so it is the deletion alone that makes
    // the calls below refuse them.
    m_db.Delete(deleted);
    // Ends the setup step before the snapshot is taken, so the current edit number is already
    // settled when the cases run.
    m_db.BeginCmd();
    // Numbers run from 1 to the count, so this is the first one that does not exist. It has to be
    // worked out after the last Add.
    const ElementNumber outOfRange{m_db.GetCount() + 1};

    const struct {
        const char* name;
        // The calls capture the numbers by reference and are run later, in the loop below, all on
        // the same database.
        std::function<int()> decompose;
    } cases[] = {
        {"part: a line", [&] { return m_db.PartDecomp(line, 0); }},
        {"part: a definition", [&] { return m_db.PartDecomp(defNumber, 0); }},
        {"part: unresolved", [&] { return m_db.PartDecomp(unresolved, 0); }},
        {"part: empty definition", [&] { return m_db.PartDecomp(emptyPart, 1); }},
        {"part: deleted instance", [&] { return m_db.PartDecomp(deletedPart, 0); }},
        {"part: number 0", [&] { return m_db.PartDecomp(ElementNumber{0}, 0); }},
        {"part: past the end", [&] { return m_db.PartDecomp(outOfRange, 0); }},
        {"text: a line", [&] { return m_db.TextDecomp(line); }},
        {"text: no outline", [&] { return m_db.TextDecomp(untraceable); }},
        {"text: blank", [&] { return m_db.TextDecomp(blankText); }},
        {"text: string with an untraceable text",
         [&] { return m_db.TextDecomp(stringWithUntraceable); }},
        {"text: past the end", [&] { return m_db.TextDecomp(outOfRange); }},
        {"composite: a line", [&] { return m_db.CompDecomp(line); }},
        {"composite: a definition", [&] { return m_db.CompDecomp(defNumber); }},
        {"composite: only invisible children", [&] { return m_db.CompDecomp(onlyInvisible); }},
        {"composite: deleted hatch", [&] { return m_db.CompDecomp(deletedHatch); }},
        {"hatch: a line", [&] { return m_db.HatchDecomp(line, 1, 1, 0, 0); }},
        {"hatch: a dimension", [&] { return m_db.HatchDecomp(onlyInvisible, 1, 0, 0, 0); }},
        {"hatch: strokes of no fill", [&] { return m_db.HatchDecomp(boundaryOnly, 0, 1, 0, 0); }},
        {"hatch: deleted", [&] { return m_db.HatchDecomp(deletedHatch, 0, 0, 0, 0); }},
        {"hatch: past the end", [&] { return m_db.HatchDecomp(outOfRange, 0, 0, 0, 0); }},
    };
    // Taken once for all cases: since no refusal may change anything, the state before the first
    // case is also the state expected after each of them.
    const StoreState before = StateOf(m_db);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.decompose(), 0);
        EXPECT_TRUE(StateOf(m_db) == before);
    }
    // Nothing was spent on the undo history either.
    m_db.BeginCmd();
    // With nothing recorded since the last BeginCmd, another one must leave the edit number where
    // it was; equal snapshots alone would not show a step left open.
    EXPECT_EQ(m_db.GetCurrentEditNumber().value, before.currentEdit);
}

} // namespace
