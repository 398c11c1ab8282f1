// Spline element: the two forms and the values each constructor refuses, the record in all four
// layouts against hand-made bytes with broken counts and knot vectors, drawing of the right
// curve through a recording context, tests and extent under placements, copies, area copy and
// grab editing into the fit-point form.
#include "SimpleElementTestSupport.h"

#include "model/CSplineElement.h"
#include "model/ElementFactory.h"

#include "geometry/GeomCurves.h"

using namespace elementtest;

namespace {

class SplineElementTest : public ElementFixture {};

// Every chord drawn, whether the context received it as a line or as part of a polyline.
struct Chord {
    gdi::Point from;
    gdi::Point to;
    gdi::RasterOp rop;
};
std::vector<Chord> Chords(const gdi::RecordingDeviceContext& dc) {
    std::vector<Chord> out;
    // Calls are taken in the order they were made, so the first and last chord are the start and
    // end of the drawn curve. Calls of other kinds are passed over.
    for (const gdi::DcCall& call : dc.Calls()) {
        if (const auto* line = std::get_if<gdi::rec::LineTo>(&call)) {
            out.push_back(Chord{line->from, line->to, line->state.rop});
        } else if (const auto* poly = std::get_if<gdi::rec::Polyline>(&call)) {
            // The bound is written as i + 1 < size because size is unsigned: size - 1 would wrap
            // round for an empty list. A polyline of n points adds n - 1 chords.
            for (std::size_t i = 0; i + 1 < poly->points.size(); ++i) {
                out.push_back(Chord{poly->points[i], poly->points[i + 1], poly->state.rop});
            }
        }
    }
    return out;
}

using Points = std::vector<GeomPoint>;
using Doubles = std::vector<double>;

// Everything a spline holds.
struct SplineData {
    int form = 0;
    int degree = 0;
    Doubles knots;
    Points controls;
    Points fits;
    Doubles weights;
};

// Collects the whole content for comparison. A wrong class is reported and yields an empty
// SplineData, so later checks fail without touching a null pointer.
SplineData DataOf(const CDrawElement& e) {
    SplineData d;
    const auto* spline = dynamic_cast<const CSplineElement*>(&e);
    EXPECT_NE(spline, nullptr);
    if (!spline) {
        return d;
    }
    int k = 0, c = 0, f = 0;
    // With null arrays the call only delivers form, degree and counts. These size the vectors for
    // the second call. Weights have no count of their own; there is one for each control point.
    spline->GetNurbsData(d.form, d.degree, k, nullptr, c, nullptr, f, nullptr, nullptr);
    d.knots.resize(static_cast<std::size_t>(k));
    d.controls.resize(static_cast<std::size_t>(c));
    d.fits.resize(static_cast<std::size_t>(f));
    d.weights.resize(static_cast<std::size_t>(c));
    spline->GetNurbsData(d.form, d.degree, k, d.knots.data(), c, d.controls.data(), f,
                         d.fits.data(), d.weights.data());
    return d;
}

// Passing a tolerance of 0 demands exact equality, which suits values that were only stored and
// read back. The default leaves room for rounding where points were computed.
void ExpectPoints(const Points& got, const Points& expected, double tolerance = 1e-9) {
    ASSERT_EQ(got.size(), expected.size());
    for (std::size_t i = 0; i < got.size(); ++i) {
        EXPECT_NEAR(got[i].x, expected[i].x, tolerance) << "point " << i;
        EXPECT_NEAR(got[i].y, expected[i].y, tolerance) << "point " << i;
    }
}

// Expected positions come from GeomTransformPoint, so tests built on this check that the right
// points were mapped, in the right order, and not the arithmetic of the mapping itself.
Points Placed(const Points& points, const ElementTransform& t) {
    Points out;
    for (const GeomPoint& p : points) {
        GeomPoint q{};
        GeomTransformPoint(p, t, &q);
        out.push_back(q);
    }
    return out;
}

// A clamped cubic B-spline of four knot spans, carrying two fit points of its own.
const Doubles Knots = {0, 0, 0, 0, 1, 2, 3, 4, 4, 4, 4};
// Seven control points of degree 3 need 7 + 3 + 1 = 11 knots, which is the length of Knots. The
// heights stay between 20 and 120, so a curve made from them can be told from one that follows the
// carried fit points.
const Points Controls = {{20, 20},  {60, 120},  {100, 20}, {140, 120},
                         {180, 20}, {220, 120}, {260, 20}};
// These lie at y = 200 and 250, well above the control points, so a method that used them in place
// of the B-spline would give visibly different drawings and extents.
const Points CarriedFits = {{20, 200}, {260, 250}};
// One weight differs from 1. With all of them equal, a reader that lost the weights and filled in
// 1.0 could not be noticed.
const Doubles Weights = {1, 1, 2, 1, 1, 1, 1};
const Points Fits = {{20, 20}, {100, 120}, {180, 20}, {260, 120}};

// By default the spline has no fit points and uses the weights above. A null weights pointer is
// allowed and stands for 1.0 at each control point.
CSplineElement MakeKnotSpline(const Points& fits = {}, const double* weights = Weights.data()) {
    return CSplineElement(3, static_cast<int>(Knots.size()), Knots.data(),
                          static_cast<int>(Controls.size()), Controls.data(),
                          static_cast<int>(fits.size()), fits.data(), weights);
}

CSplineElement MakeFitSpline(const Points& fits) {
    return CSplineElement(static_cast<int>(fits.size()), fits.data());
}

// The class fields in the layout of `version`: a fit count and the fit points up to version 3;
// then the five counts, knots, control points, fit points, and from version 9 the weights.
Bytes SplineFields(std::uint16_t version, int form, int degree, const Doubles& knots,
                   const Points& controls, const Points& fits, const Doubles& weights) {
    ByteWriter w;
    if (version <= 3) {
        // The old layout holds a signed 32-bit count, the newer ones five 16-bit counts. The
        // counts start at byte offsets 0, 2, 4, 6 and 8, which the tests with damaged counts rely
        // on.
        w.WriteI32(static_cast<std::int32_t>(fits.size()));
    } else {
        w.WriteU16(static_cast<std::uint16_t>(form));
        w.WriteU16(static_cast<std::uint16_t>(degree));
        w.WriteU16(static_cast<std::uint16_t>(knots.size()));
        w.WriteU16(static_cast<std::uint16_t>(controls.size()));
        w.WriteU16(static_cast<std::uint16_t>(fits.size()));
        for (double k : knots) {
            w.WriteF64(k);
        }
        for (const GeomPoint& p : controls) {
            w.WriteF64(p.x);
            w.WriteF64(p.y);
        }
    }
    for (const GeomPoint& p : fits) {
        w.WriteF64(p.x);
        w.WriteF64(p.y);
    }
    // No weight count is stored. A reader has to take as many weights as there are control points,
    // so the two lists must be given with equal length.
    if (version >= 9) {
        for (double v : weights) {
            w.WriteF64(v);
        }
    }
    return w.TakeBytes();
}

Bytes KnotFields(std::uint16_t version) {
    return SplineFields(version, 1, 3, Knots, Controls, CarriedFits, Weights);
}

void ExpectKnotSpline(const CDrawElement& e, const Doubles& weights) {
    const SplineData d = DataOf(e);
    EXPECT_EQ(d.form, 1);
    EXPECT_EQ(d.degree, 3);
    EXPECT_EQ(d.knots, Knots);
    ExpectPoints(d.controls, Controls, 0);
    ExpectPoints(d.fits, CarriedFits, 0);
    EXPECT_EQ(d.weights, weights);
}

TEST_F(SplineElementTest, ConstructorsMakeBothFormsOrRefuseTheValues) {
    const CSplineElement fit = MakeFitSpline(Fits);
    EXPECT_TRUE(fit.IsValid());
    EXPECT_EQ(fit.GetType(), ElementType::Spline);
    EXPECT_FALSE(fit.IsKnotForm());
    // Four fit points are joined by three segments.
    EXPECT_EQ(fit.GetSegCount(), 3);
    SplineData d = DataOf(fit);
    EXPECT_EQ(d.degree, 3);
    EXPECT_TRUE(d.knots.empty());
    EXPECT_TRUE(d.controls.empty());
    ExpectPoints(d.fits, Fits, 0);
    // The constructor needs at least four fit points. With fewer it keeps none of them, so a
    // refused spline is empty and not half filled.
    const CSplineElement three = MakeFitSpline({{0, 0}, {1, 1}, {2, 0}});
    EXPECT_FALSE(three.IsValid());
    EXPECT_TRUE(DataOf(three).fits.empty());
    EXPECT_FALSE(CSplineElement(4, nullptr).IsValid());

    const CSplineElement knot = MakeKnotSpline(CarriedFits);
    EXPECT_TRUE(knot.IsValid());
    EXPECT_TRUE(knot.IsKnotForm());
    // The span count is control points minus degree: 7 - 3 = 4, matching the steps from 0 to 4 in
    // the knot values.
    EXPECT_EQ(knot.GetSegCount(), 4);
    ExpectKnotSpline(knot, Weights);
    EXPECT_EQ(DataOf(MakeKnotSpline({}, nullptr)).weights, Doubles(7, 1.0));
    // Fit points alone, as an importer may give them: no span, still a spline.
    const CSplineElement fitsOnly(3, 0, nullptr, 0, nullptr, 4, Fits.data(), nullptr);
    EXPECT_TRUE(fitsOnly.IsValid());
    EXPECT_EQ(fitsOnly.GetSegCount(), 0);

    // Knot forms that could not be sampled or stored.
    const Points many(2728, GeomPoint{0, 0});
    // The count 2732 is 2728 + 3 + 1, so this case passes the knot rule and can be refused only
    // for its size: 24 * 2728 + 8 * 2732 + 30 = 87358 bytes, more than a 16-bit length can state.
    const Doubles manyKnots(2732, 0.0);
    struct Case {
        const char* what;
        int degree;
        int knotCount;
        int controlCount;
        const Points* fits;
    };
    const Points none;
    const Case refused[] = {
        {"order beyond the basis table", 21, 11, 7, &none},
        {"negative degree", -1, 11, 7, &none},
        {"a knot short", 3, 10, 7, &none},
        {"negative knot count", 3, -1, 7, &none},
        {"record longer than its length word", 3, 2732, 2728, &none},
    };
    for (const Case& c : refused) {
        // Only the oversized case claims more than seven control points, and it needs arrays as
        // long as its counts. The others share the small fixture arrays.
        const bool big = c.controlCount > 7;
        const CSplineElement spline(c.degree, c.knotCount, big ? manyKnots.data() : Knots.data(),
                                    c.controlCount, big ? many.data() : Controls.data(),
                                    static_cast<int>(c.fits->size()), c.fits->data(), nullptr);
        EXPECT_FALSE(spline.IsValid()) << c.what;
        EXPECT_EQ(spline.GetSegCount(), 0) << c.what;
        EXPECT_TRUE(DataOf(spline).controls.empty()) << c.what;
    }
    // Counts that fit together do not help when the knot array itself is null; the constructor
    // must refuse before reading it.
    EXPECT_FALSE(CSplineElement(3, 11, nullptr, 7, Controls.data(), 0, nullptr, nullptr).IsValid());

    // The longest fit list whose record fits, and one more.
    const Points longest(4094, GeomPoint{0, 0});
    // A fit list of 4094 points takes 16 * 4094 + 30 = 65534 bytes, just under the limit of 65535.
    // One point more makes 65550.
    EXPECT_TRUE(CSplineElement(4094, longest.data()).IsValid());
    const Points tooLong(4095, GeomPoint{0, 0});
    EXPECT_FALSE(CSplineElement(4095, tooLong.data()).IsValid());
}

TEST_F(SplineElementTest, WritesTheNewestRecordAndReadsEveryLayout) {
    CSplineElement spline = MakeKnotSpline(CarriedFits);
    SetFixtureAttributes(spline);
    spline.EnsureUserArea().SetInt(0, FixtureUserValue);
    // The common part is that of version 8 while the class fields are those of version 9: the
    // newest record differs from version 8 only by the weights at the end of the class fields.
    Bytes expected = Record(8, ElementType::Spline, KnotFields(9), 1);
    const Bytes user = UserRecord(8);
    expected.insert(expected.end(), user.begin(), user.end());
    EXPECT_EQ(Written(spline), expected);
    // Each control point costs 24 bytes with its weight, each fit point 16 and each knot 8. The
    // five counts add 10 to the usual 20. The sum, 318, does not fit one byte, so both bytes of
    // the length are needed.
    EXPECT_EQ(expected[0] | (expected[1] << 8), 24 * 7 + 16 * 2 + 8 * 11 + 30);

    // The newest layout (0x7fff) stores the weights; 8, 7 and 6 do not, and read 1.0 each.
    ExpectReadsEveryLayout<CSplineElement>(
        ElementType::Spline, [](std::uint16_t version) { return KnotFields(version); },
        [](const CSplineElement& e) {
            // The expected weights depend on the version being read at that moment.
            // CurrentFileVersion gives it, as this check is run once for each layout.
            ExpectKnotSpline(e, CurrentFileVersion >= 9 ? Weights : Doubles(7, 1.0));
        });
    ExpectBrokenRecordsFail<CSplineElement>(ElementType::Spline, KnotFields(9));

    // The remaining version boundaries: 9 reads weights, 4 has the old header and none, 3 and
    // older hold a fit count and fit points only.
    struct Case {
        std::uint16_t version;
        Doubles weights;
    };
    // These two versions stand on either side of the change that added weights, and 4 is also the
    // first version with the five counts. The read must end exactly at the end of the record in
    // both.
    const Case cases[] = {{9, Weights}, {4, Doubles(7, 1.0)}};
    for (const Case& c : cases) {
        FileVersionScope version(c.version);
        const Bytes record = Record(c.version, ElementType::Spline, KnotFields(c.version), 0);
        CSplineElement read;
        ByteReader in(record.data(), record.size());
        ASSERT_EQ(read.Read(in), 1) << c.version;
        EXPECT_EQ(in.Position(), record.size());
        ExpectKnotSpline(read, c.weights);
    }
    for (std::uint16_t old : {3, 1}) {
        FileVersionScope version(old);
        const Bytes record = Record(old, ElementType::Spline, KnotFields(old), 0);
        // No knots or control points are written here: 16 bytes of header, a count of 4 bytes and
        // two points of 16 bytes make 52.
        EXPECT_EQ(record.size(), 16u + 4 + 16 * 2);
        CSplineElement read;
        ByteReader in(record.data(), record.size());
        ASSERT_EQ(read.Read(in), 1) << old;
        const SplineData d = DataOf(read);
        // Neither form nor degree is stored in these versions, so the reader must set them itself:
        // fit-point form and degree 3.
        EXPECT_EQ(d.form, 0);
        EXPECT_EQ(d.degree, 3);
        EXPECT_TRUE(d.knots.empty());
        EXPECT_TRUE(d.controls.empty());
        ExpectPoints(d.fits, CarriedFits, 0);
    }

    // The factory reads the record as a spline.
    FileVersionScope version(8);
    // The bytes hold 56 bytes of weights that version 8 does not read. They must still be stepped
    // over, so that the user record is found and the reader ends behind it.
    ByteReader in(expected.data(), expected.size());
    const auto read = ReadElementRecord(in);
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(DataOf(*read).controls.size(), 7u);
    EXPECT_EQ(in.Position(), expected.size());
}

TEST_F(SplineElementTest, AVersion8RecordIsWrittenAgainWithItsWeights) {
    Bytes v8 = Record(8, ElementType::Spline, KnotFields(8), 0);
    CSplineElement spline;
    {
        FileVersionScope version(8);
        ByteReader in(v8.data(), v8.size());
        ASSERT_EQ(spline.Read(in), 1);
    }
    // The old record had no weights, so the new one must carry seven values of 1.0. Writing uses
    // the newest layout whatever version the element was read from, and the inner block above
    // keeps version 8 to the read alone.
    const Bytes newest =
        Record(8, ElementType::Spline,
               SplineFields(9, 1, 3, Knots, Controls, CarriedFits, Doubles(7, 1.0)), 0);
    EXPECT_EQ(Written(spline), newest);
}

TEST_F(SplineElementTest, CountsAndKnotVectorsThatDoNotFitFailTheRead) {
    struct Case {
        const char* what;
        std::uint16_t version;
        Bytes fields;
    };
    Bytes countBeyond = KnotFields(9);
    countBeyond[6] = 8; // control count 8, one point more than stored
    Bytes fitsBeyond = KnotFields(8);
    // Offset 8 is the low byte of the fit count. It now claims 200 points where two are stored.
    fitsBeyond[8] = 200;
    ByteWriter negative;
    // The old count is signed, so a negative value has to be refused before it is turned into an
    // unsigned size, where -1 would become enormous.
    negative.WriteI32(-1);
    ByteWriter huge;
    // The largest signed count is followed by only 8 bytes of data. At 16 bytes a point the needed
    // size no longer fits 32 bits, so a check that multiplied in 32 bits could wrap round and
    // pass.
    huge.WriteI32(0x7FFFFFFF);
    huge.WriteF64(1);
    // Dropping the last knot leaves 10 where 7 control points of degree 3 need 11.
    const Doubles shortKnots(Knots.begin(), Knots.end() - 1);
    const Case cases[] = {
        {"control count beyond the record", 9, countBeyond},
        {"fit count beyond the record", 8, fitsBeyond},
        {"old fit count negative", 3, negative.TakeBytes()},
        {"old fit count beyond the record", 3, huge.TakeBytes()},
        {"a knot short", 9, SplineFields(9, 1, 3, shortKnots, Controls, {}, Weights)},
        {"order beyond the basis table", 9,
         SplineFields(9, 1, 21, Doubles(30, 0.0), Controls, {}, Weights)},
    };
    for (const Case& c : cases) {
        FileVersionScope version(c.version);
        // The target already holds a spline, so the check at the end of the loop shows that a
        // failed read leaves the old points in place as well as the reader's position.
        CSplineElement spline = MakeFitSpline(Fits);
        const Bytes record = Record(c.version, ElementType::Spline, c.fields, 0);
        ByteReader in(record.data(), record.size());
        EXPECT_EQ(spline.Read(in), 0) << c.what;
        EXPECT_EQ(in.Position(), 0u) << c.what;
        ExpectPoints(DataOf(spline).fits, Fits, 0);
    }
    // A fit-point record needs no knots and reads as stored, even with fewer than four points.
    FileVersionScope version(9);
    const Bytes record =
        Record(9, ElementType::Spline, SplineFields(9, 0, 3, {}, {}, CarriedFits, {}), 0);
    CSplineElement spline;
    ByteReader in(record.data(), record.size());
    EXPECT_EQ(spline.Read(in), 1);
    // Two fit points make one segment. The constructor would refuse so short a list, but reading
    // must accept what a file holds.
    EXPECT_EQ(spline.GetSegCount(), 1);
}

TEST_F(SplineElementTest, DrawsTheCurveOfItsForm) {
    // Two divisions per span fix the number of chords: four knot spans give 8, and the three fit
    // segments further down give 6.
    m_settings.m_CurveDivisionCount = 2;
    // The knot form draws its B-spline, never the fit points it carries.
    CSplineElement knot = MakeKnotSpline(CarriedFits);
    ASSERT_EQ(knot.Draw(DrawModeNormal, 0, nullptr, NoOverride, NoOverride, NoOverride), 1);
    auto lines = Chords(m_dc);
    ASSERT_EQ(lines.size(), 8u);
    // The repeated end knots make the curve begin on the first control point and end on the last,
    // so both ends can be compared exactly.
    EXPECT_EQ(lines[0].from, Device(20, 20));
    EXPECT_EQ(lines[7].to, Device(260, 20));
    for (const auto& line : lines) {
        // Device y grows downwards, and 280 - y turns it back into drawing units. The control
        // points reach 120 at most, so the limit of 121 would be broken by a curve through the
        // carried fit points at 200 and 250.
        EXPECT_LT(280 - line.to.y, 121);
    }

    // The fit-point form passes through its points, two chords per segment.
    m_dc.Clear();
    CSplineElement fit = MakeFitSpline(Fits);
    const ElementTransform moved = Translation(10, 5);
    ASSERT_EQ(fit.Draw(DrawModeXor, 1, &moved, 3, NoOverride, NoOverride), 1);
    lines = Chords(m_dc);
    ASSERT_EQ(lines.size(), 6u);
    EXPECT_EQ(lines[0].from, Device(30, 25));
    // Each segment has two chords, so chords 1, 3 and 5 end on the second, third and fourth fit
    // points, here shifted by (10, 5): (100, 120) becomes (110, 125).
    EXPECT_EQ(lines[1].to, Device(110, 125));
    EXPECT_EQ(lines[3].to, Device(190, 25));
    EXPECT_EQ(lines[5].to, Device(270, 125));
    // The curve was drawn in XOR mode. The context must be back in copy mode afterwards, or
    // whatever is drawn next would be inverted.
    EXPECT_EQ(m_dc.GetRop2(), gdi::RasterOp::CopyPen);

    m_dc.Clear();
    // This colour suppresses drawing even when the call passes a colour of its own, here 3. The
    // result is 0 and nothing reaches the context.
    knot.SetColor(ElementNeverDrawn);
    EXPECT_EQ(knot.Draw(DrawModeXor, 0, nullptr, 3, NoOverride, NoOverride), 0);
    EXPECT_TRUE(m_dc.DrawingCalls().empty());
}

TEST_F(SplineElementTest, ExtentRectangleAndPolygonTestsOfBothForms) {
    const CSplineElement knot = MakeKnotSpline(CarriedFits);
    const CSplineElement fit = MakeFitSpline(Fits);
    const ElementTransform moved = Translation(0, 200);
    struct Case {
        const char* what;
        const CSplineElement* spline;
        const ElementTransform* placement;
        double x1, y1, x2, y2;
        int expected;
    };
    // The curve of the knot form runs from (20, 20) to (260, 20). Moved up by 200 it leaves the
    // rectangle that ends at y = 130, which turns a 2 into a 0, and lies wholly within the one
    // from 210 to 330.
    const Case cases[] = {
        {"knot, around", &knot, nullptr, 10, 10, 270, 130, 2},
        // Inside the control polygon's box but short of the curve's ends.
        {"knot, cut", &knot, nullptr, 30, 10, 270, 130, 1},
        // The carried fit points are not the curve.
        {"knot, carried fits", &knot, nullptr, 0, 190, 300, 260, 0},
        {"knot, placed", &knot, &moved, 10, 10, 270, 130, 0},
        {"knot, placed around", &knot, &moved, 10, 210, 270, 330, 2},
        {"fit, around", &fit, nullptr, 0, 0, 280, 140, 2},
        {"fit, cut", &fit, nullptr, 0, 0, 150, 140, 1},
        {"fit, far", &fit, nullptr, 300, 0, 400, 140, 0},
        {"fit, placed around", &fit, &moved, 0, 200, 280, 340, 2},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.spline->IsInsideRect(c.placement ? 1 : 0, c.placement, c.x1, c.y1, c.x2, c.y2),
                  c.expected)
            << c.what;
        // The same rectangle is passed once more as a polygon, its corners listed in order round
        // the edge. Both tests must give the same answer for each case.
        const double xs[] = {c.x1, c.x2, c.x2, c.x1};
        const double ys[] = {c.y1, c.y1, c.y2, c.y2};
        EXPECT_EQ(c.spline->IsInsidePolygon(c.placement ? 1 : 0, c.placement, 4, xs, ys),
                  c.expected)
            << c.what;
    }

    double box[4];
    ASSERT_EQ(knot.GetExtent(0, nullptr, box[0], box[1], box[2], box[3]), 1);
    EXPECT_EQ(box[0], 20);
    EXPECT_EQ(box[1], 20);
    EXPECT_NEAR(box[2], 260, 1e-9);
    // The curve bends towards the control points at y = 120 without reaching them. A top below 120
    // shows that the extent follows the curve, and neither the control polygon nor the carried fit
    // points.
    EXPECT_GT(box[3], 50);
    EXPECT_LT(box[3], 120);
    double placed[4];
    ASSERT_EQ(knot.GetExtent(1, &moved, placed[0], placed[1], placed[2], placed[3]), 1);
    EXPECT_NEAR(placed[1], box[1] + 200, 1e-9);
    EXPECT_NEAR(placed[3], box[3] + 200, 1e-9);
    ASSERT_EQ(fit.GetExtent(0, nullptr, box[0], box[1], box[2], box[3]), 1);
    EXPECT_EQ(box[0], 20);
    EXPECT_EQ(box[2], 260);

    // No knot span, or no fit segment: no extent.
    const CSplineElement fitsOnly(3, 0, nullptr, 0, nullptr, 4, Fits.data(), nullptr);
    EXPECT_EQ(fitsOnly.GetExtent(0, nullptr, box[0], box[1], box[2], box[3]), 0);
    EXPECT_EQ(CSplineElement().GetExtent(0, nullptr, box[0], box[1], box[2], box[3]), 0);
}

TEST_F(SplineElementTest, ApproxLinesSampleTheCurveAsLastMapped) {
    const CSplineElement fit = MakeFitSpline(Fits);
    const CSplineElement knot = MakeKnotSpline();
    // Three divisions deliver four points, both ends included, so the arrays need one place more
    // than the number of divisions.
    double xs[4];
    double ys[4];
    // Before any shape query: the stored curve. A fit segment ends on its fit point exactly,
    // and the first knot span starts on the first control point.
    ASSERT_EQ(fit.GetApproxLines(1, 3, xs, ys), 1);
    // Segment 1 runs from the second to the third fit point, and its last sample must be exactly
    // (180, 20).
    EXPECT_EQ(xs[3], 180);
    EXPECT_EQ(ys[3], 20);
    ASSERT_EQ(knot.GetApproxLines(0, 3, xs, ys), 1);
    EXPECT_EQ(xs[0], 20);
    EXPECT_EQ(ys[0], 20);

    const ElementTransform moved = Translation(5, 7);
    // Only the side effect of these two calls matters. A shape query leaves the mapped points
    // behind in the element, even a const one, and GetApproxLines then samples those: the end of
    // segment 1 moves from (180, 20) to (185, 27).
    fit.IsInsideRect(1, &moved, 0, 0, 1, 1);
    knot.IsInsideRect(1, &moved, 0, 0, 1, 1);
    ASSERT_EQ(fit.GetApproxLines(1, 3, xs, ys), 1);
    EXPECT_EQ(xs[3], 185);
    EXPECT_EQ(ys[3], 27);
    ASSERT_EQ(knot.GetApproxLines(0, 3, xs, ys), 1);
    EXPECT_EQ(xs[0], 25);

    struct Case {
        const CSplineElement* spline;
        int segment;
        int divisions;
    };
    // Three fit segments allow the indices 0 to 2 and four knot spans 0 to 3. A division count of
    // 0 is refused as well, since it describes no chord.
    const Case refused[] = {{&fit, 3, 3}, {&fit, -1, 3}, {&knot, 4, 3}, {&knot, 0, 0}};
    for (const Case& c : refused) {
        EXPECT_EQ(c.spline->GetApproxLines(c.segment, c.divisions, xs, ys), 0) << c.segment;
    }
}

TEST_F(SplineElementTest, ClonesMapPointsAndKeepKnotsAndWeights) {
    CSplineElement knot = MakeKnotSpline(CarriedFits);
    SetFixtureAttributes(knot);
    knot.EnsureUserArea().SetInt(0, FixtureUserValue);
    const ElementTransform placement = Placement(Pi / 2, 2, 3, 1, 10, -4);
    const auto copy = knot.Clone(placement, 0);
    ASSERT_NE(copy, nullptr);
    const SplineData d = DataOf(*copy);
    EXPECT_EQ(d.form, 1);
    // A placement changes positions only. Knots and weights must be copied as they are, while both
    // control points and carried fit points are mapped.
    EXPECT_EQ(d.knots, Knots);
    EXPECT_EQ(d.weights, Weights);
    ExpectPoints(d.controls, Placed(Controls, placement));
    ExpectPoints(d.fits, Placed(CarriedFits, placement));
    ExpectSameAttributes(*copy, knot);

    // A fit-point spline of three points, as an old file may hold, keeps them in its copy: a
    // move that replaced it by an emptied copy would lose the curve.
    FileVersionScope version(3);
    // Three fit points can come only from a record, as the constructor demands four. Cloning must
    // not apply that minimum, so the copy is expected to be valid and to hold all three.
    const Bytes three =
        Record(3, ElementType::Spline,
               SplineFields(3, 0, 3, {}, {}, {{20, 200}, {260, 250}, {300, 300}}, {}), 0);
    CSplineElement stored;
    ByteReader in(three.data(), three.size());
    ASSERT_EQ(stored.Read(in), 1);
    const auto moved = stored.Clone(Translation(1, 1), 0);
    ASSERT_NE(moved, nullptr);
    EXPECT_TRUE(moved->IsValid());
    ExpectPoints(DataOf(*moved).fits, {{21, 201}, {261, 251}, {301, 301}});
}

TEST_F(SplineElementTest, AreaCopyTakesTheWholeCurveOrNothing) {
    CSplineElement spline = MakeFitSpline({{-4, 0}, {-2, 2}, {2, -2}, {4, 0}});
    SetFixtureAttributes(spline);
    spline.EnsureUserArea().SetInt(0, FixtureUserValue);
    const ElementTransform moved = Translation(0, 4);
    struct Case {
        int useTransform;
        int side;
        int result;
        bool copied;
    };
    // At its own place the curve lies wholly inside the area and is copied. Raised by 4 it sticks
    // out at the top, so side 0 gives result 0 and no piece. Asking for the outside returns 1 but
    // copies nothing, even when part of the curve is outside. A spline is never cut.
    const Case cases[] = {{0, 0, 1, true}, {1, 0, 0, false}, {0, 1, 1, false}, {1, 1, 1, false}};
    for (const Case& c : cases) {
        ElementList out;
        EXPECT_EQ(spline.ClipCopy(c.useTransform, &moved, c.side, SquareArea, out), c.result)
            << c.useTransform << " " << c.side;
        ASSERT_EQ(out.size(), c.copied ? 1u : 0u);
        if (c.copied) {
            ExpectPoints(DataOf(*out[0]).fits, DataOf(spline).fits, 0);
            ExpectSameAttributes(*out[0], spline);
        }
    }
    // This shift keeps the curve inside, its last fit point reaching x = 4.5 of 5, and shows that
    // the copy holds the mapped points.
    const ElementTransform small = Translation(0.5, 0.5);
    ElementList out;
    ASSERT_EQ(spline.ClipCopy(1, &small, 0, SquareArea, out), 1);
    ASSERT_EQ(out.size(), 1u);
    ExpectPoints(DataOf(*out[0]).fits, Placed(DataOf(spline).fits, small));
}

TEST_F(SplineElementTest, GrabEditingTurnsTheCopyIntoTheFitPointForm) {
    CSplineElement knot = MakeKnotSpline();
    knot.SetElementNumber(4);
    GrabSet set;
    ASSERT_EQ(knot.GetGrabPoints(set), 1);
    EXPECT_EQ(set.m_ElementNumbers, (std::vector<std::int32_t>{4}));
    // Four samples per span, the joints listed twice, then the centre of the extent.
    ASSERT_EQ(set.GetHandleCount(), 17);
    // Four spans with four samples each give 16 point handles of kind 0, and the move handle of
    // kind 1 comes last at index 16.
    std::vector<std::uint8_t> kinds(16, 0);
    kinds.push_back(1);
    EXPECT_EQ(set.m_HandleKinds, kinds);
    EXPECT_EQ(set.m_CursorCodes, std::vector<std::uint8_t>(17, 1));
    EXPECT_EQ(set.m_X[0], 20);
    EXPECT_EQ(set.m_Y[0], 20);
    // The last sample of one span and the first of the next fall on the same joint: handles 3 and
    // 4, 7 and 8, 11 and 12.
    for (std::size_t joint : {3u, 7u, 11u}) {
        EXPECT_NEAR(set.m_X[joint], set.m_X[joint + 1], 1e-9);
        EXPECT_NEAR(set.m_Y[joint], set.m_Y[joint + 1], 1e-9);
    }
    double box[4];
    knot.GetExtent(0, nullptr, box[0], box[1], box[2], box[3]);
    EXPECT_EQ(set.m_X[16], (box[0] + box[2]) / 2);
    EXPECT_EQ(set.m_Y[16], (box[1] + box[3]) / 2);

    // The drag shows every point handle; the dragged one follows the cursor.
    CRubberBand band;
    ASSERT_EQ(knot.DrawGrabDrag(set, 5, band), 1);
    const RubberEntry* entry = band.GetEntry(0);
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->m_Type, RubberSplineVertex);
    // The dragged vertex is counted from 1, so handle 5 becomes 6. The fixed list leaves out the
    // last handle, as the centre is not a point of the curve.
    EXPECT_EQ(entry->m_Parameter, 6);
    EXPECT_EQ(entry->m_FixedX, std::vector<double>(set.m_X.begin(), set.m_X.end() - 1));

    // Dropping handle 5 gives a cubic fit-point spline through the handles, the repeated joints
    // once each, so that it draws and picks; the grabbed element is unchanged.
    const auto moved = knot.MoveGrabPoint(set, 5, 90, 200);
    ASSERT_NE(moved, nullptr);
    const SplineData d = DataOf(*moved);
    EXPECT_EQ(d.form, 0);
    EXPECT_EQ(d.degree, 3);
    EXPECT_TRUE(d.knots.empty());
    EXPECT_TRUE(d.controls.empty());
    Points expected;
    for (std::size_t h = 0; h < 16; ++h) {
        // These are the second copies of the three joints. Leaving them out turns 16 handles into
        // 13 fit points, with handle 5 at its new place.
        if (h == 4 || h == 8 || h == 12) {
            continue;
        }
        expected.push_back(h == 5 ? GeomPoint{90, 200} : GeomPoint{set.m_X[h], set.m_Y[h]});
    }
    ExpectPoints(d.fits, expected, 1e-9);
    // The hit test proves that the new points form a usable curve: it is found, and lies wholly
    // within a rectangle that also holds the dropped point (90, 200).
    EXPECT_EQ(moved->IsInsideRect(0, nullptr, 0, 0, 300, 220), 2);
    EXPECT_EQ(DataOf(knot).form, 1);
    ExpectPoints(DataOf(knot).controls, Controls, 0);

    // The move handle translates and keeps the form.
    const auto shifted = knot.MoveGrabPoint(set, 16, set.m_X[16] + 5, set.m_Y[16]);
    // The offset is the new position minus the old place of the centre handle, here 5 in x. As the
    // shape stays the same, there is no need to give up knots and control points.
    ASSERT_NE(shifted, nullptr);
    EXPECT_EQ(DataOf(*shifted).form, 1);
    ExpectPoints(DataOf(*shifted).controls, Placed(Controls, Translation(5, 0)));

    // A knot form that carries fit points is edited through them.
    GrabSet carried;
    MakeKnotSpline(CarriedFits).GetGrabPoints(carried);
    // The two carried fit points and the move handle make three; the curve is not sampled when
    // such points exist.
    EXPECT_EQ(carried.GetHandleCount(), 3);
    EXPECT_EQ(carried.m_X[1], 260);

    // A fit point dropped onto its neighbour merges with it.
    const CSplineElement fit = MakeFitSpline(Fits);
    GrabSet fitSet;
    fit.GetGrabPoints(fitSet);
    ASSERT_EQ(fitSet.GetHandleCount(), 5);
    // Handle 2 moves from (180, 20) onto its neighbour at (100, 120), and the two become one. The
    // three points left are fewer than the constructor accepts, yet the edited copy must keep
    // them.
    const auto merged = fit.MoveGrabPoint(fitSet, 2, 100, 120);
    ASSERT_NE(merged, nullptr);
    ExpectPoints(DataOf(*merged).fits, {{20, 20}, {100, 120}, {260, 120}});
    EXPECT_EQ(fit.MoveGrabPoint(fitSet, 5, 0, 0), nullptr);
}

} // namespace
