// The drawing database's point queries: which elements near a point take part, in which order
// snap candidates are weighed (crossings before own points, earlier pairs and elements first on
// equal distances), feet on elements, and the offset copy and point-in-boundary test of closed
// chains of elements.
#include "model/CArcElement.h"
#include "model/CBezierElement.h"
#include "model/CCircleElement.h"
#include "model/CCompositeElement.h"
#include "model/CDrawDatabase.h"
#include "model/CLineElement.h"
#include "model/CPartDefElement.h"
#include "model/CPartElement.h"
#include "model/CPointElement.h"
#include "model/CPolylineElement.h"
#include "draw/CDrawSettings.h"

#include "geometry/CGeomRegion.h"
#include "geometry/ElementTransform.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

namespace {

constexpr double Pi = 3.141592653589793;

// A dimension-like composite: only its children matter to the point queries.
class TestDimension : public CCompositeElement {
public:
    TestDimension() : CCompositeElement(ElementType::Dimension) {}
    void Add(double x1, double y1, double x2, double y2) {
        AddChild(std::make_unique<CLineElement>(x1, y1, x2, y2));
    }
};

class PointQueryTest : public ::testing::Test {
protected:
    void SetUp() override {
        // One drawing unit per pixel: the pick aperture of 10 pixels is a 10-unit square.
        m_settings.m_ClientRect = {0, 0, 400, 280};
        m_settings.m_ViewArea = {0.0, 0.0, 400.0, 280.0};
        m_settings.m_SelectAreaSize = 10;
    }

    std::int32_t Add(std::unique_ptr<CDrawElement> element) {
        m_db.AddElement(std::move(element));
        return m_db.GetCount();
    }
    std::int32_t AddLine(double x1, double y1, double x2, double y2) {
        return Add(std::make_unique<CLineElement>(x1, y1, x2, y2));
    }
    std::int32_t AddPolyline(const std::vector<GeomPoint>& points) {
        std::vector<double> xs, ys;
        for (const GeomPoint& p : points) {
            xs.push_back(p.x);
            ys.push_back(p.y);
        }
        return Add(std::make_unique<CPolylineElement>(static_cast<int>(points.size()), xs.data(),
                                                      ys.data()));
    }
    std::vector<std::int32_t> AddPolygonLines(const std::vector<GeomPoint>& p) {
        std::vector<std::int32_t> numbers;
        for (size_t i = 0; i < p.size(); ++i) {
            const GeomPoint& b = p[(i + 1) % p.size()];
            numbers.push_back(AddLine(p[i].x, p[i].y, b.x, b.y));
        }
        return numbers;
    }

    // The elements and group numbers the last offset copy listed.
    std::vector<std::pair<std::int32_t, std::int32_t>> Updated() const {
        const std::int32_t count = m_db.GetUpdatedElmNo(0, nullptr, nullptr);
        std::vector<std::int32_t> groups(static_cast<size_t>(count)),
            numbers(static_cast<size_t>(count));
        m_db.GetUpdatedElmNo(count, groups.data(), numbers.data());
        std::vector<std::pair<std::int32_t, std::int32_t>> out;
        for (size_t i = 0; i < numbers.size(); ++i)
            out.emplace_back(numbers[i], groups[i]);
        return out;
    }

    // Area of the boundary the listed elements form.
    double AreaOf(const std::vector<std::int32_t>& numbers) const {
        std::vector<const CDrawElement*> elements;
        for (std::int32_t n : numbers)
            elements.push_back(m_db.GetElement(ElementNumber{n}));
        CGeomRegion region;
        if (!region.SetElements(static_cast<int>(elements.size()), elements.data()))
            return -1.0;
        return region.GetArea();
    }

    CDrawSettings m_settings;
    DrawSettingsScope m_scope{&m_settings};
    CDrawDatabase m_db;
};

TEST_F(PointQueryTest, SnapPointWeighsCandidatesInOrder) {
    // Two horizontal rails crossed by a post; the crossings and own points lie at known
    // distances from each probe.
    AddLine(-10, 0, 10, 0);   // 1
    AddLine(-2, -20, -2, 20); // 2
    AddLine(2, -20, 2, 20);   // 3
    struct Case {
        const char* name;
        int intersections;
        GeomPoint p;
        GeomPoint expected;
    };
    const Case cases[] = {
        // (-2, 0) and (2, 0) are equally near: the earlier pair (1, 2) wins.
        {"equal crossings: earlier pair", 1, {0, 0}, {-2, 0}},
        {"nearer crossing", 1, {1.5, 0.5}, {2, 0}},
        // Without crossings only own points count: the rail's ends are 10 away, the posts'
        // ends 20 away.
        {"edge point ignores crossings", 0, {0, 0}, {10, 0}},
        {"far from everything", 1, {200, 200}, {200, 200}},
    };
    for (const Case& c : cases) {
        double x = -1, y = -1;
        EXPECT_EQ(m_db.SnapPoint(c.intersections, c.p.x, c.p.y, &x, &y), 1) << c.name;
        EXPECT_NEAR(x, c.expected.x, 1e-12) << c.name;
        EXPECT_NEAR(y, c.expected.y, 1e-12) << c.name;
    }
}

TEST_F(PointQueryTest, SnapPointPrefersCrossingsAndEarlierElementsOnTies) {
    AddLine(0, 0, 10, 0); // own point (0, 0)
    AddLine(5, -5, 5, 5); // crosses at (5, 0)
    double x = -1, y = -1;
    // (0, 0) and (5, 0) both lie 2.5 from the probe: the crossing is weighed first.
    ASSERT_EQ(m_db.SnapPoint(1, 2.5, 0, &x, &y), 1);
    EXPECT_EQ(x, 5.0);
    EXPECT_EQ(y, 0.0);
    ASSERT_EQ(m_db.SnapPoint(0, 2.5, 0, &x, &y), 1);
    EXPECT_EQ(x, 0.0);
    EXPECT_EQ(y, 0.0);

    // Two elements whose own points are equally near: the earlier element wins.
    CDrawDatabase db;
    db.AddElement(std::make_unique<CLineElement>(0, 0, 100, 100));
    db.AddElement(std::make_unique<CLineElement>(0, 100, 100, 0));
    ASSERT_EQ(db.SnapPoint(0, 51, 50, &x, &y), 1);
    EXPECT_EQ(x, 100.0);
    EXPECT_EQ(y, 100.0);
}

TEST_F(PointQueryTest, OnlyVisibleLiveElementsNearThePointTakePart) {
    const std::int32_t rail = AddLine(-10, 0, 10, 0);
    const std::int32_t post = AddLine(3, -20, 3, 20);
    double x = 0, y = 0;
    ASSERT_EQ(m_db.SnapPoint(1, 2, 1, &x, &y), 1);
    EXPECT_EQ(x, 3.0); // the crossing

    // Hidden, on an invisible layer, or deleted: the post no longer counts, and the rail alone
    // gives its nearer end.
    const auto check = [&](const char* name) {
        ASSERT_EQ(m_db.SnapPoint(1, 2, 1, &x, &y), 1) << name;
        EXPECT_EQ(x, 10.0) << name;
        EXPECT_EQ(m_db.CrossPoint(2, 1, &x, &y), 0) << name;
    };
    CDrawElement* element = m_db.GetElement(ElementNumber{post});
    element->SetColor(element->GetColor() | ElementHiddenBit);
    check("hidden");
    element->SetColor(3);
    element->SetLayer(7);
    m_settings.m_Layers[7].m_Visible = 0;
    check("invisible layer");
    m_settings.m_Layers[7].m_Visible = 1;
    m_db.SetDeletedFlag(ToIndex(ElementNumber{post}), true);
    check("deleted");
    (void)rail;
}

TEST_F(PointQueryTest, CrossPointFindsTheNearestRealCrossing) {
    AddLine(0, 0, 10, 0);
    AddLine(2, -5, 2, 5);
    AddLine(4, -5, 4, 5);
    double x = -1, y = -1;
    ASSERT_EQ(m_db.CrossPoint(3.2, 0.5, &x, &y), 1);
    EXPECT_EQ(x, 4.0);
    EXPECT_EQ(y, 0.0);
    // Lines whose extensions alone meet give no crossing; the output stays untouched.
    CDrawDatabase db;
    db.AddElement(std::make_unique<CLineElement>(0, 0, 10, 0));
    db.AddElement(std::make_unique<CLineElement>(12, 1, 12, 5));
    x = y = -1;
    EXPECT_EQ(db.CrossPoint(11, 1, &x, &y), 0);
    EXPECT_EQ(x, -1.0);
    EXPECT_EQ(y, -1.0);
}

TEST_F(PointQueryTest, DimensionsAreMetThroughTheirChildren) {
    auto dimension = std::make_unique<TestDimension>();
    dimension->Add(0, 5, 10, 5); // dimension line
    dimension->Add(0, 0, 0, 8);  // extension line
    const std::int32_t dim = Add(std::move(dimension));
    double x = -1, y = -1;
    // Alone near the probe, the dimension offers the crossing of its own lines.
    ASSERT_EQ(m_db.SnapPoint(1, 2, 4, &x, &y), 1);
    EXPECT_EQ(x, 0.0);
    EXPECT_EQ(y, 5.0);

    AddLine(6, 0, 6, 10);
    ASSERT_EQ(m_db.CrossPoint(5, 4, &x, &y), 1);
    EXPECT_EQ(x, 6.0);
    EXPECT_EQ(y, 5.0);
    ASSERT_EQ(m_db.CrossPoint(1, 5, &x, &y), 1);
    EXPECT_EQ(x, 0.0);
    EXPECT_EQ(y, 5.0);

    // A point on one of its lines is its own foot; beyond them, the nearest extension foot.
    EXPECT_EQ(m_db.GetOnPointElm(ElementNumber{dim}, 4, 5, &x, &y), 0);
    EXPECT_EQ(x, 4.0);
    EXPECT_EQ(y, 5.0);
    EXPECT_EQ(m_db.GetOnPointElm(ElementNumber{dim}, 14, 9, &x, &y), 1);
    EXPECT_EQ(x, 14.0);
    EXPECT_EQ(y, 5.0);
}

TEST_F(PointQueryTest, PartInstancesAreMetUnderTheirPlacement) {
    // The definition's line runs along the x axis; the instance turns it upright and moves it
    // to x = 4, where the drawn line y = 0 crosses it at (4, 0).
    auto definition = std::make_unique<CPartDefElement>("POST", 0, nullptr, nullptr);
    definition->AddChild(std::make_unique<CLineElement>(0, 0, 10, 0));
    CPartDefElement* def = definition.get();
    Add(std::move(definition));
    ElementTransform placement;
    ASSERT_EQ(GeomMakeTransform({0, 0}, Pi / 2, 1, 1, 0, {4, -5}, &placement), 0);
    Add(std::make_unique<CPartElement>(def, "POST", 4, -5, placement));
    AddLine(0, 0, 10, 0);

    double x = -1, y = -1;
    ASSERT_EQ(m_db.SnapPoint(1, 3.5, 0.5, &x, &y), 1);
    EXPECT_NEAR(x, 4.0, 1e-9);
    EXPECT_NEAR(y, 0.0, 1e-9);
    x = y = -1;
    ASSERT_EQ(m_db.CrossPoint(3.5, 0.5, &x, &y), 1);
    EXPECT_NEAR(x, 4.0, 1e-9);
    EXPECT_NEAR(y, 0.0, 1e-9);
    // Without crossings the line's start (3.5 away) beats the instance's upper end (4.5 away).
    ASSERT_EQ(m_db.SnapPoint(0, 3.5, 0.5, &x, &y), 1);
    EXPECT_EQ(x, 0.0);
    EXPECT_EQ(y, 0.0);
}

TEST_F(PointQueryTest, FreeCurvesSnapToTheirAnchorsAndCrossings) {
    const GeomPoint anchors[] = {{0, 0}, {5, 5}, {10, 0}};
    Add(std::make_unique<CBezierElement>(3, anchors));
    double x = -1, y = -1;
    ASSERT_EQ(m_db.SnapPoint(1, 4, 3, &x, &y), 1);
    EXPECT_EQ(x, 5.0);
    EXPECT_EQ(y, 5.0);
    AddLine(5, -1, 5, 10);
    ASSERT_EQ(m_db.CrossPoint(4, 3, &x, &y), 1);
    EXPECT_NEAR(x, 5.0, 1e-9);
    EXPECT_NEAR(y, 5.0, 1e-9);
}

TEST_F(PointQueryTest, FeetOnElements) {
    const std::int32_t line = AddLine(0, 0, 10, 0);
    const std::int32_t circle = Add(std::make_unique<CCircleElement>(0, 0, 5));
    const std::int32_t arc = Add(std::make_unique<CArcElement>(0, 0, 5, 0, Pi / 2));
    const std::int32_t poly = AddPolyline({{0, 0}, {10, 0}, {10, 10}});
    const std::int32_t point = Add(std::make_unique<CPointElement>(1, 1));
    const std::int32_t deleted = AddLine(0, 5, 10, 5);
    m_db.SetDeletedFlag(ToIndex(ElementNumber{deleted}), true);
    struct Case {
        const char* name;
        std::int32_t number;
        GeomPoint p;
        int code;
        GeomPoint foot;
    };
    const double r = 5.0 / std::sqrt(2.0);
    const Case cases[] = {
        {"line, within", line, {4, 3}, 0, {4, 0}},
        {"line, beyond its end", line, {13, 2}, 1, {13, 0}},
        {"circle", circle, {3, -3}, 0, {r, -r}},
        {"circle centre", circle, {0, 0}, -1, {}},
        {"arc, within its range", arc, {1, 1}, 0, {r, r}},
        {"arc, outside its range", arc, {-1, -1}, 1, {-r, -r}},
        {"polyline, inside a segment", poly, {12, 4}, 0, {10, 4}},
        {"polyline, extension only", poly, {-3, -1}, 1, {-3, 0}},
        {"deleted elements still answer", deleted, {2, 7}, 0, {2, 5}},
        {"other kinds", point, {1, 1}, -1, {}},
        {"number out of range", 99, {1, 1}, -1, {}},
        {"number zero", 0, {1, 1}, -1, {}},
    };
    for (const Case& c : cases) {
        double x = -100, y = -100;
        EXPECT_EQ(m_db.GetOnPointElm(ElementNumber{c.number}, c.p.x, c.p.y, &x, &y), c.code)
            << c.name;
        if (c.code == -1) {
            EXPECT_EQ(x, -100.0) << c.name;
            continue;
        }
        EXPECT_NEAR(x, c.foot.x, 1e-12) << c.name;
        EXPECT_NEAR(y, c.foot.y, 1e-12) << c.name;
    }
}

TEST_F(PointQueryTest, OffsetCopyOfRectanglesAndLShapesInBothDirections) {
    const std::vector<GeomPoint> rectangle{{0, 0}, {10, 0}, {10, 10}, {0, 10}};
    const std::vector<GeomPoint> lShape{{0, 0}, {10, 0}, {10, 4}, {4, 4}, {4, 10}, {0, 10}};
    struct Case {
        const char* name;
        std::vector<GeomPoint> polygon;
        bool reversed;
        double distance;
        double area;
    };
    const Case cases[] = {
        {"rectangle outward", rectangle, false, 1.0, 144.0},
        {"rectangle inward", rectangle, false, -1.0, 64.0},
        {"clockwise rectangle outward", rectangle, true, 1.0, 144.0},
        {"L outward", lShape, false, 1.0, 12.0 * 12.0 - 6.0 * 6.0},
        {"L inward", lShape, false, -1.0, 8.0 * 8.0 - 6.0 * 6.0},
        {"clockwise L inward", lShape, true, -1.0, 8.0 * 8.0 - 6.0 * 6.0},
    };
    for (const Case& c : cases) {
        std::vector<GeomPoint> polygon = c.polygon;
        if (c.reversed)
            std::reverse(polygon.begin(), polygon.end());
        const std::vector<std::int32_t> source = AddPolygonLines(polygon);
        const std::int32_t before = m_db.GetCount();
        ASSERT_EQ(m_db.OffsetCopy(source, c.distance), 1) << c.name;
        const auto updated = Updated();
        ASSERT_EQ(updated.size(), polygon.size()) << c.name;
        std::vector<std::int32_t> copies;
        for (size_t i = 0; i < updated.size(); ++i) {
            EXPECT_EQ(updated[i].first, before + static_cast<std::int32_t>(i) + 1) << c.name;
            EXPECT_EQ(updated[i].second, 0) << c.name;
            EXPECT_EQ(m_db.GetElement(ElementNumber{updated[i].first})->GetType(),
                      ElementType::Line)
                << c.name;
            copies.push_back(updated[i].first);
        }
        EXPECT_NEAR(AreaOf(copies), c.area, 1e-9) << c.name;
        EXPECT_NEAR(AreaOf(source), 100.0 - (c.polygon.size() == 6 ? 36.0 : 0.0), 1e-9);
    }
}

TEST_F(PointQueryTest, OffsetCopyKeepsPolylinesAndSourceAttributes) {
    const std::int32_t poly = AddPolyline({{0, 0}, {10, 0}, {10, 10}, {0, 10}, {0, 0}});
    CDrawElement* source = m_db.GetElement(ElementNumber{poly});
    source->SetColor(5);
    source->SetLayer(12);
    source->SetGroupId(4);
    source->SetTag(33);
    const std::int32_t numbers[] = {poly};
    ASSERT_EQ(m_db.OffsetCopy(numbers, 2.0), 1);
    const auto updated = Updated();
    ASSERT_EQ(updated.size(), 1u);
    const CDrawElement* copy = m_db.GetElement(ElementNumber{updated[0].first});
    ASSERT_EQ(copy->GetType(), ElementType::Polyline);
    EXPECT_EQ(copy->GetColor(), 5);
    EXPECT_EQ(copy->GetLayer(), 12);
    EXPECT_EQ(copy->GetGroupId(), 4);
    EXPECT_EQ(copy->GetTag(), 33);
    EXPECT_NEAR(AreaOf({updated[0].first}), 14.0 * 14.0, 1e-9);
}

TEST_F(PointQueryTest, OffsetCopyOfASelfCrossingBoundaryNumbersItsLoops) {
    // A figure eight: inward, each lobe is offset on its own and listed under its ordinal.
    const std::vector<std::int32_t> eight = AddPolygonLines({{0, 0}, {10, 10}, {10, 0}, {0, 10}});
    ASSERT_EQ(m_db.OffsetCopy(eight, -0.5), 1);
    const auto inward = Updated();
    ASSERT_EQ(inward.size(), 6u);
    std::vector<std::int32_t> lobes[2];
    for (const auto& [number, group] : inward) {
        ASSERT_TRUE(group == 0 || group == 1) << group;
        lobes[group].push_back(number);
    }
    const double lobe =
        0.5 * (10.0 - 0.5 * (2.0 + std::sqrt(2.0) * 2.0)) * (5.0 - 0.5 * (1.0 + std::sqrt(2.0)));
    for (const auto& numbers : lobes) {
        ASSERT_EQ(numbers.size(), 3u);
        EXPECT_NEAR(AreaOf(numbers), lobe, 1e-9);
    }
    // Outward, its outer contour is offset as one loop.
    ASSERT_EQ(m_db.OffsetCopy(eight, 0.5), 1);
    for (const auto& entry : Updated())
        EXPECT_EQ(entry.second, 0);
}

TEST_F(PointQueryTest, OffsetCopyFailures) {
    const std::vector<std::int32_t> square = AddPolygonLines({{0, 0}, {10, 0}, {10, 1}, {0, 1}});
    ASSERT_EQ(m_db.OffsetCopy(square, 0.2), 1);
    ASSERT_EQ(Updated().size(), 4u);

    // Each failure empties the update lists first and adds nothing.
    const std::int32_t lone = AddLine(20, 0, 30, 0);
    const std::int32_t gone = AddLine(40, 0, 50, 0);
    m_db.SetDeletedFlag(ToIndex(ElementNumber{gone}), true);
    struct Case {
        const char* name;
        std::vector<std::int32_t> numbers;
    };
    const Case cases[] = {
        {"number out of range", {square[0], square[1], square[2], 999}},
        {"deleted element", {square[0], square[1], square[2], gone}},
        {"no closed boundary", {lone}},
        {"no elements", {}},
    };
    for (const Case& c : cases) {
        ASSERT_EQ(m_db.OffsetCopy(square, 0.2), 1);
        const std::int32_t before = m_db.GetCount();
        EXPECT_EQ(m_db.OffsetCopy(c.numbers, 1.0), 0) << c.name;
        EXPECT_TRUE(Updated().empty()) << c.name;
        EXPECT_EQ(m_db.GetCount(), before) << c.name;
    }
    // An inward offset that collapses the thin rectangle builds the boundary but produces
    // nothing.
    const std::int32_t before = m_db.GetCount();
    EXPECT_EQ(m_db.OffsetCopy(square, -0.8), 1);
    EXPECT_TRUE(Updated().empty());
    EXPECT_EQ(m_db.GetCount(), before);
}

TEST_F(PointQueryTest, PointInBoundary) {
    // A U-shaped room drawn with overshooting lines: its notch is outside.
    const std::vector<GeomPoint> u{{0, 0}, {3, 0}, {3, 3}, {2, 3}, {2, 1}, {1, 1}, {1, 3}, {0, 3}};
    std::vector<std::int32_t> room;
    for (size_t i = 0; i < u.size(); ++i) {
        const GeomPoint a = u[i], b = u[(i + 1) % u.size()];
        const double dx = (b.x - a.x) * 0.1, dy = (b.y - a.y) * 0.1;
        room.push_back(AddLine(a.x - dx, a.y - dy, b.x + dx, b.y + dy));
    }
    // A diamond: its corners are crossed by one of the two test lines.
    const std::vector<std::int32_t> diamond = AddPolygonLines({{10, 0}, {12, 2}, {10, 4}, {8, 2}});
    struct Case {
        const char* name;
        const std::vector<std::int32_t>* numbers;
        GeomPoint p;
        int inside;
    };
    const Case cases[] = {
        {"inside an arm", &room, {0.5, 2.5}, 1},
        {"inside the base", &room, {1.5, 0.5}, 1},
        {"in the notch", &room, {1.5, 2}, 0},
        {"on the bottom edge", &room, {1.5, 0}, 1},
        {"on the notch floor", &room, {1.5, 1}, 1},
        {"beyond an overshoot", &room, {3.2, 0}, 0},
        {"outside", &room, {5, 5}, 0},
        // Both test lines run along the edges at a square corner: outside.
        {"square corner", &room, {0, 0}, 0},
        {"diamond corner", &diamond, {12, 2}, 1},
        {"diamond edge", &diamond, {11, 1}, 1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(m_db.PointInElm(c.p.x, c.p.y, *c.numbers), c.inside) << c.name;

    std::vector<std::int32_t> broken = room;
    broken.back() = 999;
    EXPECT_EQ(m_db.PointInElm(0.5, 2.5, broken), 0);
    EXPECT_EQ(m_db.PointInElm(0.5, 2.5, std::vector<std::int32_t>{room[0]}), 0);
}

} // namespace
