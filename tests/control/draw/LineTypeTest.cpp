// Line-type stepping: phase fitting and the advance after a clip, the pattern walk and its phase
// carried across a chain of segments, the solid decision and its guards, the figures on the
// screen (window, pen, gating) and the mitring of offset lines at corners.
#include "draw/LineType.h"
#include "draw/CDrawSettings.h"
#include "draw/LineTypeStepper.h"

#include "platform/gdi/RecordingDeviceContext.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

constexpr double kTol = 1e-9;

// Line type 20 with the given pitches and no figures.
LineTypeDef& SetLineType(CDrawSettings& s, std::initializer_list<std::int16_t> pitches,
                         int number = 20) {
    LineTypeDef& def = s.m_LineTypes[number];
    std::vector<std::int16_t> p(pitches);
    EXPECT_TRUE(def.SetPitches(p.data(), static_cast<int>(p.size())));
    return def;
}

void AddFigure(LineTypeDef& def, int pitch, int kind, std::array<std::int16_t, 5> params) {
    ASSERT_TRUE(def.AddFigure(pitch, LineTypeFigure{static_cast<std::int16_t>(kind), params}));
}

struct Piece {
    GeomPoint from;
    GeomPoint to;
};

// Collects what the walk reports, in world units.
class Recorder : public DashStepSink {
public:
    void OnPitchPiece(const PitchPiece& piece) override { pitches.push_back(piece); }
    void OnDash(GeomPoint from, GeomPoint to) override { dashes.push_back({from, to}); }
    std::vector<PitchPiece> pitches;
    std::vector<Piece> dashes;
};

// The dashes of a horizontal segment fitted and stepped as a line primitive steps it, as x
// intervals.
std::vector<std::pair<double, double>> StepLine(CDrawSettings& s, int lineType, double factor,
                                                double x1, double x2, double clipX) {
    s.m_DashIndex = 0;
    s.m_DashPhase = 0.0;
    const int fitted = FitDashPhase(s, lineType, factor, x2 - x1);
    EXPECT_EQ(fitted, lineType);
    if (clipX > x1) {
        AdvanceDashPhase(s, lineType, factor, x1, 0.0, clipX, 0.0);
    }
    Recorder rec;
    const LineTypeScaling scaling(s, factor);
    StepDashPattern(s, s.m_LineTypes[lineType], scaling, 0, 1, {std::max(x1, clipX), 0.0, x2, 0.0},
                    rec);
    std::vector<std::pair<double, double>> out;
    for (const Piece& p : rec.dashes) {
        out.emplace_back(p.from.x, p.to.x);
    }
    return out;
}

std::vector<gdi::rec::Polyline> Polylines(const gdi::RecordingDeviceContext& dc) {
    std::vector<gdi::rec::Polyline> out;
    for (const gdi::DcCall& call : dc.Calls()) {
        if (const auto* p = std::get_if<gdi::rec::Polyline>(&call)) {
            out.push_back(*p);
        }
    }
    return out;
}

template <typename T> int CountOf(const gdi::RecordingDeviceContext& dc) {
    int n = 0;
    for (const gdi::DcCall& call : dc.Calls()) {
        n += std::holds_alternative<T>(call) ? 1 : 0;
    }
    return n;
}

// A drawing state one pixel per world unit (device y = 280 - world y) drawing into a recorder.
struct Screen {
    CDrawSettings s;
    gdi::RecordingDeviceContext target;
    DrawSettingsScope scope{&s};
    Screen() { s.m_TargetDC = &target; }

    // A straight segment as the line primitive draws it when the view does not clip it.
    int DrawLine(int lineType, double factor, double x1, double y1, double x2, double y2) {
        s.m_DashIndex = 0;
        s.m_DashPhase = 0.0;
        const int fitted = FitDashPhase(lineType, factor, std::hypot(x2 - x1, y2 - y1));
        return DrawDashedPath(0, 1, fitted, factor, x1, y1, x2, y2, nullptr, nullptr);
    }
};

TEST(LineTypeFit, PartialFirstPitchAndSolidChoice) {
    CDrawSettings s;
    LineTypeDef& noFit = SetLineType(s, {5, 0, -2}, 21);
    (void)noFit;
    struct Case {
        int lineType;
        double factor, scale, length;
        int result;
        double phase;
        int index;
    };
    const Case cases[] = {
        {1, 1, 1, 15.0, 1, 3.0, 1},   // A = 1 < D0: both ends shortened alike
        {1, 1, 1, 19.5, 1, 1.75, 1},  // almost one pattern more
        {1, 1, 1, 25.5, 1, 4.75, 1},  // A = 4.5 < 5
        {4, 1, 1, 7.5, 4, 1.5, 1},    // B >= 0.8 D0: first pitch takes the whole remainder
        {4, 1, 1, 8.3, 4, 0.15, 1},   // B = 0.7 < 0.8 D0: both ends get (D0 - B) / 2
        {1, 1, 1, 19.0, 1, 0.0, 0},   // n patterns plus D0: full first dash at both ends
        {1, 1, 1, 2.9, 0, 0.0, 0},    // shorter than P - 0.8 D0: solid
        {1, 2, 1, 30.0, 1, 6.0, 1},   // factor 2 doubles every length
        {1, 1, 2, 7.5, 1, 1.5, 1},    // scale 2 halves them
        {21, 1, 1, 12.0, 21, 0.0, 0}, // Pitch[1] = 0 disables fitting
        {0, 1, 1, 12.0, 0, 0.0, 0},   // solid stays solid
        {40, 1, 1, 12.0, 0, 0.0, 0},  // a line type outside the table draws solid
        {1, 0, 1, 12.0, 1, 0.0, 0},   // a pattern without length is not fitted
    };
    for (const Case& c : cases) {
        s.m_Scale = c.scale;
        s.m_DashIndex = 0;
        s.m_DashPhase = 0.0;
        EXPECT_EQ(FitDashPhase(s, c.lineType, c.factor, c.length), c.result) << c.length;
        EXPECT_NEAR(s.m_DashPhase, c.phase, kTol) << c.lineType << " " << c.length;
        EXPECT_EQ(s.m_DashIndex, c.index) << c.lineType << " " << c.length;
    }
}

TEST(LineTypeFit, ShortSegmentKeepsPatternWhenFirstPitchHasFigures) {
    CDrawSettings s;
    LineTypeDef& def = SetLineType(s, {5, -2});
    AddFigure(def, 0, LineFigureLine, {0, -10, 0, 10, 0});
    EXPECT_EQ(FitDashPhase(s, 20, 1.0, 2.0), 20);
    // n = 0, A = 2 < 5: d = 5 - 3 / 2
    EXPECT_NEAR(s.m_DashPhase, 3.5, kTol);
}

TEST(LineTypeStep, FittedLineDashPieces) {
    CDrawSettings s;
    using Dashes = std::vector<std::pair<double, double>>;
    EXPECT_EQ(StepLine(s, 1, 1.0, 0, 15, 0), (Dashes{{0, 3}, {5, 10}, {12, 15}}));
    EXPECT_EQ(StepLine(s, 4, 1.0, 0, 7.5, 0), (Dashes{{0, 1.5}, {3.5, 4.5}, {6.5, 7.5}}));
    const Dashes d = StepLine(s, 1, 1.0, 0, 19.5, 0);
    ASSERT_EQ(d.size(), 4u);
    EXPECT_NEAR(d.front().second, 1.75, kTol);
    EXPECT_NEAR(d.back().first, 19.5 - 1.75, kTol);
}

TEST(LineTypeStep, ClippedStartShowsTheSameDashes) {
    CDrawSettings s;
    SetLineType(s, {12, -2, 2, -2}, 20);
    struct Case {
        int lineType;
        double length;
    };
    for (const Case& c : {Case{1, 25.5}, Case{1, 15.0}, Case{20, 61.0}, Case{4, 7.5}}) {
        const auto whole = StepLine(s, c.lineType, 1.0, 0, c.length, 0);
        for (double clip : {0.5, 1.75, 3.0, 4.2, 6.9, 7.0, 10.3}) {
            if (clip >= c.length) {
                continue;
            }
            std::vector<std::pair<double, double>> expected;
            for (auto [a, b] : whole) {
                if (b > clip + 1e-6) {
                    expected.emplace_back(std::max(a, clip), b);
                }
            }
            const auto clipped = StepLine(s, c.lineType, 1.0, 0, c.length, clip);
            ASSERT_EQ(clipped.size(), expected.size()) << c.lineType << " clip " << clip;
            for (std::size_t i = 0; i < expected.size(); ++i) {
                EXPECT_NEAR(clipped[i].first, expected[i].first, 1e-6) << clip;
                EXPECT_NEAR(clipped[i].second, expected[i].second, 1e-6) << clip;
            }
        }
    }
}

TEST(LineTypeStep, PhaseRunsOnAcrossVertices) {
    // The continuous mode of a polyline of short segments: one reset, Continue 1 after the
    // first, LastPiece 0.
    CDrawSettings s;
    const LineTypeScaling scaling(s, 1.0);
    const GeomSegmentData chain[] = {{0, 0, 4, 0}, {4, 0, 4, 4}, {4, 4, 0, 4}};
    Recorder rec;
    s.m_DashIndex = 0;
    s.m_DashPhase = 0.0;
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(StepDashPattern(s, s.m_LineTypes[1], scaling, i == 0 ? 0 : 1, 0, chain[i], rec),
                  0);
    }
    const std::vector<std::array<double, 4>> expected = {
        {0, 0, 4, 0}, {4, 0, 4, 1}, {4, 3, 4, 4}, {4, 4, 0, 4}};
    ASSERT_EQ(rec.dashes.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_NEAR(rec.dashes[i].from.x, expected[i][0], kTol) << i;
        EXPECT_NEAR(rec.dashes[i].from.y, expected[i][1], kTol) << i;
        EXPECT_NEAR(rec.dashes[i].to.x, expected[i][2], kTol) << i;
        EXPECT_NEAR(rec.dashes[i].to.y, expected[i][3], kTol) << i;
    }
    // The next call would resume inside the gap loaded at the last vertex.
    EXPECT_NEAR(s.m_DashPhase, -2.0, kTol);
    EXPECT_EQ(s.m_DashIndex, 0);
}

TEST(LineTypeStep, TrailingGapOnlyConsumedUnlessLastPiece) {
    CDrawSettings s;
    const LineTypeScaling scaling(s, 1.0);
    for (int last : {0, 1}) {
        Recorder rec;
        s.m_DashIndex = 0;
        s.m_DashPhase = 0.0;
        StepDashPattern(s, s.m_LineTypes[1], scaling, 0, last, {0, 0, 6, 0}, rec);
        ASSERT_EQ(rec.dashes.size(), 1u);
        if (last == 0) {
            EXPECT_EQ(rec.pitches.size(), 1u);
            EXPECT_NEAR(s.m_DashPhase, -1.0, kTol);
        } else {
            ASSERT_EQ(rec.pitches.size(), 2u); // the gap's piece reaches the figure step
            EXPECT_NEAR(rec.pitches[1].m_Length, 1.0, kTol);
            EXPECT_EQ(rec.pitches[1].m_Pitch, 1);
            EXPECT_NEAR(s.m_DashPhase, -3.0, kTol);
        }
    }
}

TEST(LineTypeStep, PitchPieceFlags) {
    // A fitted partial first dash is carried (it began before the segment); after a gap ends
    // nothing is carried any more; a freshly loaded pitch is flagged as started.
    CDrawSettings s;
    s.m_DashIndex = 0;
    s.m_DashPhase = 0.0;
    FitDashPhase(s, 1, 1.0, 15.0);
    Recorder rec;
    StepDashPattern(s, s.m_LineTypes[1], LineTypeScaling(s, 1.0), 0, 1, {0, 0, 15, 0}, rec);
    struct Flags {
        int carried, started, pitch;
        double length;
    };
    const Flags expected[] = {
        {1, 0, 0, 3}, {1, 1, 1, -2}, {0, 1, 0, 5}, {0, 1, 1, -2}, {0, 0, 0, 3}};
    ASSERT_EQ(rec.pitches.size(), std::size(expected));
    for (std::size_t i = 0; i < std::size(expected); ++i) {
        EXPECT_EQ(rec.pitches[i].m_PitchCarried, expected[i].carried) << i;
        EXPECT_EQ(rec.pitches[i].m_StartFlag, expected[i].started) << i;
        EXPECT_EQ(rec.pitches[i].m_Pitch, expected[i].pitch) << i;
        EXPECT_NEAR(rec.pitches[i].m_Length, expected[i].length, kTol) << i;
    }
}

TEST(LineTypeDraw, DashesOnDeviceAndBackBuffer) {
    Screen v;
    gdi::RecordingDeviceContext back;
    v.s.m_BackDC = &back;
    EXPECT_NE(v.DrawLine(1, 1.0, 0, 10, 15, 10), 0);
    const auto lines = Polylines(v.target);
    ASSERT_EQ(lines.size(), 3u);
    const int xs[][2] = {{0, 3}, {5, 10}, {12, 15}};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(lines[i].points, (std::vector<gdi::Point>{{xs[i][0], 270}, {xs[i][1], 270}}));
    }
    EXPECT_EQ(Polylines(back).size(), 3u);

    // XOR feedback never reaches the back buffer.
    back.Clear();
    v.target.SetRop2(gdi::RasterOp::XorPen);
    v.DrawLine(1, 1.0, 0, 10, 15, 10);
    EXPECT_TRUE(Polylines(back).empty());
}

TEST(LineTypeDraw, SolidDecisionAndGuards) {
    Screen v;
    LineTypeDef& zeros = SetLineType(v.s, {0, 0, 0}, 20);
    AddFigure(zeros, 0, LineFigureLine, {0, -10, 0, 10, 0});
    LineTypeDef& ticks = SetLineType(v.s, {5, -2}, 21);
    AddFigure(ticks, 0, LineFigureLine, {0, -10, 0, 10, 0});
    SetLineType(v.s, {5}, 22);
    struct Case {
        const char* what;
        int lineType;
        double factor, scale, length;
        bool solid;
    };
    const Case cases[] = {
        {"solid", 0, 1, 1, 100, true},
        {"no pitches", 13, 1, 1, 100, true},
        {"one pitch, no figures", 22, 1, 1, 100, true},
        {"pattern under one device unit", 1, 0.01, 1, 100, true},
        {"tiny pattern with figures is stepped", 21, 0.01, 1, 100, false},
        {"figures but all pitches zero", 20, 1, 1, 100, true},
        {"zero factor", 21, 0, 1, 100, true},
        {"zero scale", 21, 1, 0, 100, true},
        {"infinite factor", 21, INFINITY, 1, 100, true},
        {"pattern repeating beyond the limit", 21, 1e-5, 1, 300, true},
        {"line type outside the table", 77, 1, 1, 100, true},
        {"negative line type", -3, 1, 1, 100, true},
        {"dashed", 1, 1, 1, 100, false},
    };
    for (const Case& c : cases) {
        v.target.Clear();
        v.s.m_Scale = c.scale;
        v.s.m_DashIndex = 0;
        v.s.m_DashPhase = 0.0;
        DrawDashedPath(0, 1, c.lineType, c.factor, 0, 10, c.length, 10, nullptr, nullptr);
        const auto lines = Polylines(v.target);
        if (c.solid) {
            ASSERT_EQ(lines.size(), 1u) << c.what;
            EXPECT_EQ(lines[0].points,
                      (std::vector<gdi::Point>{{0, 270}, {static_cast<int>(c.length), 270}}))
                << c.what;
        } else {
            EXPECT_GT(lines.size(), 1u) << c.what;
        }
    }
}

TEST(LineTypeDraw, ZeroAndDeviceEmptySegments) {
    Screen v;
    // A stepped segment without length draws nothing and says so.
    EXPECT_EQ(DrawDashedPath(0, 1, 1, 1.0, 5, 5, 5, 5.0001, nullptr, nullptr), -1);
    // A solid segment inside one device pixel draws nothing.
    EXPECT_EQ(DrawDashedPath(0, 1, 0, 1.0, 5, 5, 5.2, 5, nullptr, nullptr), 0);
    EXPECT_TRUE(Polylines(v.target).empty());
    // Without a target nothing is drawn.
    v.s.m_TargetDC = nullptr;
    EXPECT_EQ(DrawDashedPath(0, 1, 1, 1.0, 0, 0, 100, 0, nullptr, nullptr), 0);
}

TEST(LineTypeDraw, VeryLongSegmentStepsEveryPattern) {
    Screen v;
    v.s.m_ViewArea = {0, 0, 1e6, 700000};
    v.s.m_ClientRect = {0, 0, 1000000, 700000};
    v.DrawLine(1, 1.0, 0, 0, 700000, 0);
    // Dashes of 2.5 at both ends and 99999 whole ones between.
    EXPECT_EQ(Polylines(v.target).size(), 100001u);
}

TEST(LineTypeFigures, TicksInTheirPenOnlyForStandAloneSegments) {
    Screen v;
    LineTypeDef& def = SetLineType(v.s, {5, -2});
    AddFigure(def, 0, LineFigureLine, {0, -10, 0, 10, 0});
    def.m_FigureColor = 9;
    const gdi::Pen figurePen{gdi::PenStyle::Solid, 2, gdi::Rgb(255, 0, 0)};
    def.m_FigurePen = figurePen;
    const gdi::Pen elementPen{gdi::PenStyle::Solid, 1, gdi::Rgb(0, 0, 255)};
    v.target.SelectPen(elementPen);

    v.DrawLine(20, 1.0, 0, 10, 15, 10);
    // Dashes 0-3, 5-10, 12-15; ticks at 5 and 12 (the partial first pitch's tick lies at -2).
    std::vector<std::vector<gdi::Point>> ticks;
    int dashes = 0;
    for (const auto& line : Polylines(v.target)) {
        if (line.state.pen == figurePen) {
            ticks.push_back(line.points);
        } else {
            EXPECT_EQ(line.state.pen, elementPen);
            ++dashes;
        }
    }
    EXPECT_EQ(dashes, 3);
    EXPECT_EQ(ticks,
              (std::vector<std::vector<gdi::Point>>{{{5, 271}, {5, 269}}, {{12, 271}, {12, 269}}}));
    EXPECT_EQ(v.target.GetPen(), elementPen);

    // Without a figure colour the figures take the element's pen.
    def.m_FigureColor = -1;
    v.target.Clear();
    v.DrawLine(20, 1.0, 0, 10, 15, 10);
    EXPECT_EQ(Polylines(v.target).size(), 5u);

    // Chained (continued) or not-last pieces carry no figures.
    for (auto [cont, last] : {std::pair{1, 1}, std::pair{0, 0}}) {
        v.target.Clear();
        v.s.m_DashIndex = 0;
        v.s.m_DashPhase = 0.0;
        DrawDashedPath(cont, last, 20, 1.0, 0, 10, 14, 10, nullptr, nullptr);
        EXPECT_EQ(Polylines(v.target).size(), 2u) << cont << last;
    }
}

TEST(LineTypeFigures, CirclesWholeOrCutByTheWindow) {
    Screen v;
    LineTypeDef& def = SetLineType(v.s, {10, 0});
    AddFigure(def, 0, LineFigureCircle, {50, 0, 30, 0, 0});
    // Pitch 0 at 0-10 shows its circle whole; the next runs past the end at 17, so its circle
    // is cut at local x 7 and the left part drawn, counter-clockwise from top to bottom.
    v.DrawLine(20, 1.0, 0, 0, 17, 0);
    std::vector<gdi::rec::Ellipse> ellipses;
    std::vector<gdi::rec::Arc> arcs;
    for (const gdi::DcCall& call : v.target.Calls()) {
        if (const auto* e = std::get_if<gdi::rec::Ellipse>(&call)) {
            ellipses.push_back(*e);
            EXPECT_EQ(e->state.brush.style, gdi::BrushStyle::Null);
        }
        if (const auto* a = std::get_if<gdi::rec::Arc>(&call)) {
            arcs.push_back(*a);
        }
    }
    ASSERT_EQ(ellipses.size(), 1u);
    EXPECT_EQ(ellipses[0].box, (gdi::Rect{2, 277, 9, 284}));
    ASSERT_EQ(arcs.size(), 1u);
    EXPECT_EQ(arcs[0].box, (gdi::Rect{12, 277, 19, 284}));
    EXPECT_EQ(arcs[0].start, (gdi::Point{17, 278}));
    EXPECT_EQ(arcs[0].end, (gdi::Point{17, 282}));

    // A figure circle whose device box leaves the 16-bit range is left out (20 pixels per
    // world unit: a radius of 3200 is 64000 pixels).
    for (auto [radius, drawn] : {std::pair{30, 1}, std::pair{32000, 0}}) {
        v.target.Clear();
        v.s.m_ViewArea = {0, 0, 20, 14};
        def.m_Figures[0].m_Figures[0].m_Params[2] = static_cast<std::int16_t>(radius);
        v.DrawLine(20, 1.0, 0, 0, 10, 0);
        EXPECT_EQ(CountOf<gdi::rec::Ellipse>(v.target), drawn) << radius;
        EXPECT_EQ(CountOf<gdi::rec::Arc>(v.target), 0) << radius;
    }
}

TEST(LineTypeFigures, ArcsInsideCutOrSkipped) {
    // One pitch of 10 without fitting; the second pitch runs 4 past the first and is shown up to
    // local x 4. The arc's circle (centre x 3, radius 2) crosses that boundary.
    struct Case {
        const char* what;
        std::int16_t start, end; // tenths of a degree
        int arcs;
    };
    const Case cases[] = {
        {"both ends inside, middle outside: two pieces", -900, 900, 2},
        {"start inside only: one piece", 900, 300, 1},
        {"end inside only: one piece", 300, 2700, 1},
        {"neither end inside: skipped", -300, 300, 0},
        {"both ends inside, not crossing: whole", 900, 2700, 1},
    };
    for (const Case& c : cases) {
        Screen v;
        LineTypeDef& def = SetLineType(v.s, {10, 0});
        AddFigure(def, 0, LineFigureArc, {30, 0, 20, c.start, c.end});
        v.DrawLine(20, 1.0, 0, 100, 14, 100);
        int pieces = 0;
        for (const gdi::DcCall& call : v.target.Calls()) {
            if (const auto* a = std::get_if<gdi::rec::Arc>(&call)) {
                ++pieces;
                if (a->box.left >= 10) { // the windowed pitch: nothing right of x 14
                    EXPECT_LE(std::max(a->start.x, a->end.x), 14) << c.what;
                }
            }
        }
        // The first pitch shows its arc whole.
        EXPECT_EQ(pieces, 1 + c.arcs) << c.what;
    }
}

TEST(LineTypeJoins, MitreOffsetLinesAtCorners) {
    // The path comes up from (0, -10) and turns right at the origin towards (10, 0); the
    // bisector of that corner is the line y = -x.
    const GeomSegmentData segment{0, 0, 10, 0};
    const GeomPoint previous{0, -10};
    const GeomPoint none{0, 0};
    struct Case {
        const char* what;
        GeomSegmentData line;
        int join;
        int result;
        GeomSegmentData expected;
    };
    const Case cases[] = {
        {"outer offset extended to the corner", {0, 1, 10, 1}, JoinAtEnd, 1, {-1, 1, 10, 1}},
        {"outer offset of a piece away from the corner",
         {0, 1, 10, 1},
         JoinInside,
         1,
         {0, 1, 10, 1}},
        {"inner offset cut back", {0, -1, 10, -1}, JoinInside, 1, {1, -1, 10, -1}},
        {"wholly beyond the corner", {-5, 1, -3, 1}, JoinAtEnd, 0, {-5, 1, -3, 1}},
    };
    for (const Case& c : cases) {
        GeomSegmentData line = c.line;
        EXPECT_EQ(ClipFigureLineAtJoins(segment, c.join, previous, JoinNone, none, line), c.result)
            << c.what;
        if (c.result) {
            EXPECT_NEAR(line.x1, c.expected.x1, kTol) << c.what;
            EXPECT_NEAR(line.y1, c.expected.y1, kTol) << c.what;
            EXPECT_NEAR(line.x2, c.expected.x2, kTol) << c.what;
            EXPECT_NEAR(line.y2, c.expected.y2, kTol) << c.what;
        }
    }

    // The end corner: the path turns left at (10, 0) towards (10, 10).
    GeomSegmentData outer{0, -1, 10, -1};
    EXPECT_EQ(ClipFigureLineAtJoins(segment, JoinNone, none, JoinAtEnd, {10, 10}, outer), 1);
    EXPECT_NEAR(outer.x2, 11.0, kTol);
    GeomSegmentData inner{0, 1, 10, 1};
    EXPECT_EQ(ClipFigureLineAtJoins(segment, JoinNone, none, JoinAtEnd, {10, 10}, inner), 1);
    EXPECT_NEAR(inner.x2, 9.0, kTol);
    // A straight continuation and a neighbour at the corner itself leave the line alone.
    GeomSegmentData straight{0, 1, 10, 1};
    EXPECT_EQ(ClipFigureLineAtJoins(segment, JoinAtEnd, {-10, 0}, JoinAtEnd, {10, 0}, straight), 1);
    EXPECT_EQ(straight.x1, 0.0);
    EXPECT_EQ(straight.x2, 10.0);
}

TEST(LineTypeJoins, PolylineNeighboursWrapOnlyWhenClosed) {
    const double xs[] = {0, 10, 10, 0, 1e-8};
    const double ys[] = {0, 0, 10, 10, 0};
    EXPECT_TRUE(IsClosedPolyline(5, xs, ys));
    EXPECT_FALSE(IsClosedPolyline(4, xs, ys));
    const PathNeighbours first = PolylineSegmentNeighbours(5, xs, ys, 0);
    ASSERT_TRUE(first.m_HasPrevious);
    EXPECT_EQ(first.m_Previous.y, 10.0); // the second-to-last vertex
    const PathNeighbours last = PolylineSegmentNeighbours(5, xs, ys, 3);
    ASSERT_TRUE(last.m_HasNext);
    EXPECT_EQ(last.m_Next.x, 10.0); // the second vertex
    const PathNeighbours open = PolylineSegmentNeighbours(4, xs, ys, 2);
    EXPECT_TRUE(open.m_HasPrevious);
    EXPECT_FALSE(open.m_HasNext);
    EXPECT_FALSE(PolylineSegmentNeighbours(4, xs, ys, 0).m_HasPrevious);
    EXPECT_FALSE(PolylineSegmentNeighbours(4, xs, ys, 3).m_HasPrevious); // no such segment
}

TEST(LineTypeTable, FiguresAndFigureColourAreRangeChecked) {
    CDrawSettings s;
    LineTypeDef& def = SetLineType(s, {5, -2});
    EXPECT_EQ(LineTypeHasFigures(s, 20), 0);
    AddFigure(def, 2, LineFigureCircle, {0, 0, 10, 0, 0}); // beyond PitchCount: not counted
    EXPECT_EQ(LineTypeHasFigures(s, 20), 0);
    AddFigure(def, 1, LineFigureCircle, {0, 0, 10, 0, 0});
    EXPECT_EQ(LineTypeHasFigures(s, 20), 1);
    def.m_FigureColor = 12;
    EXPECT_EQ(GetLineTypeFigColor(s, 20), 12);
    for (int bad : {-1, 32, 1000}) {
        EXPECT_EQ(LineTypeHasFigures(s, bad), 0);
        EXPECT_EQ(GetLineTypeFigColor(s, bad), -1);
    }
    // Stored counts beyond their lists are read as far as the lists go.
    def.m_PitchCount = 300;
    def.m_Figures[1].m_Count = 99;
    Screen v;
    v.s.m_LineTypes[20] = def;
    v.DrawLine(20, 1.0, 0, 0, 100, 0);
    EXPECT_FALSE(Polylines(v.target).empty());
}

} // namespace
