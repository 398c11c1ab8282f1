// The hatch, paint and region methods: area, perimeter and centroid of polygons and of a room
// with an arc side, a hole cut out of its hatch and paint (undoable), the hatch's outline
// decomposed, part fillings at their own pitch, and the hatch settings.
#include "MembersTestSupport.h"

#include "automation/ControlInternals.h"
#include "automation/ControlMembers.h"

#include "model/CArcElement.h"
#include "model/CCompositeElement.h"
#include "model/CLineElement.h"
#include "model/CPartDefElement.h"
#include "model/CPolylineElement.h"

#include "platform/automation/DispatchTable.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <memory>
#include <numbers>
#include <vector>

using automation::SafeArray;
using automation::Variant;
using automation::VarType;
using memberstest::EnsureApplication;

namespace fs = std::filesystem;

namespace {

constexpr double Pi = std::numbers::pi;

// The room: a 10 x 10 square whose top side is a half circle of radius 5 bulging upward.
constexpr double kRoomArea = 100.0 + Pi * 25.0 / 2.0;
// Three straight sides of 10 make 30 and the half circle adds 5 * Pi, about 45.71 in all. The
// square's top edge is not part of the outline, so it does not count here, although it splits the
// area into 100 and about 39.27.
constexpr double kRoomPerimeter = 30.0 + 5.0 * Pi;

// The test framework builds a new fixture for each test, so every test starts with its own control
// and its own drawing, and elements are numbered from 1 again. Geometry is put straight into the
// control's database; the measures, hatches and paints then go through the control's methods.
class RegionMembers : public ::testing::Test {
protected:
    void SetUp() override {
        EnsureApplication();
        // The process id keeps test processes that run side by side from sharing one pattern file.
        m_Pattern =
            fs::temp_directory_path() / ("velmora-hatch-" + std::to_string(::getpid()) + ".ini");
        // The stream is a temporary, so the file is flushed and closed at the end of this
        // statement, before any hatch can read it.
        std::ofstream(m_Pattern) << "[DIAG]\nPatternCount=1\nBlank1=-1\nSolid1=0\nAngle1=45\n"
                                    "OffsetX1=0\nOffsetY1=0\nPitchX1=0\nPitchY1=1\n";
        c.SetHatchInfo(QString::fromStdString(m_Pattern.string()), QStringLiteral("DIAG"), 0, 1);
    }
    void TearDown() override { fs::remove(m_Pattern); }

    // Adds the room's four sides; their numbers.
    std::vector<std::int32_t> AddRoom() {
        // The sides run round the outline, each starting where the one before ends: bottom, right,
        // arc, left. The arc about (5, 10) goes from angle 0 at (10, 10) to Pi at (0, 10).
        CDrawDatabase& db = Internals(c).Database();
        db.AddElement(std::make_unique<CLineElement>(0, 0, 10, 0));
        db.AddElement(std::make_unique<CLineElement>(10, 0, 10, 10));
        db.AddElement(std::make_unique<CArcElement>(5, 10, 5, 0, Pi));
        db.AddElement(std::make_unique<CLineElement>(0, 10, 0, 0));
        // New elements go to the end and numbers count from 1, so the last four are the ones just
        // added. In an empty drawing the count is 4 and the result is 1, 2, 3, 4.
        const std::int32_t n = db.GetCount();
        return {n - 3, n - 2, n - 1, n};
    }
    // The 2 x 2 hole at (4, 2) as four lines; their numbers.
    std::vector<std::int32_t> AddHoleLines() {
        CDrawDatabase& db = Internals(c).Database();
        db.AddElement(std::make_unique<CLineElement>(4, 2, 6, 2));
        db.AddElement(std::make_unique<CLineElement>(6, 2, 6, 4));
        db.AddElement(std::make_unique<CLineElement>(6, 4, 4, 4));
        db.AddElement(std::make_unique<CLineElement>(4, 4, 4, 2));
        const std::int32_t n = db.GetCount();
        return {n - 3, n - 2, n - 1, n};
    }

    fs::path m_Pattern;
    CVelmoraCtrl c;
};

// The same hole as AddHoleLines gives, as bare corners with the closing side left out: area 4,
// outline 8.
const double kHoleX[] = {4, 6, 6, 4};
const double kHoleY[] = {2, 2, 4, 4};

} // namespace

TEST_F(RegionMembers, PolygonAreaPerimeterAndCentroid) {
    struct Case {
        const char* name;
        std::vector<double> xs, ys;
        double area, length, gx, gy;
    };
    // The triangle runs clockwise and must still give a positive area. The closed square repeats
    // its first point, which must add neither length nor area. The L is a 4 x 2 block of area 8
    // centred on (2, 1) and a 2 x 2 block of area 4 centred on (1, 3), so its centroid is (16 + 4)
    // / 12 = 5/3 in x and (8 + 12) / 12 = 5/3 in y.
    const Case cases[] = {
        {"square", {0, 10, 10, 0}, {0, 0, 10, 10}, 100, 40, 5, 5},
        {"square closed", {0, 10, 10, 0, 0}, {0, 0, 10, 10, 0}, 100, 40, 5, 5},
        {"clockwise triangle", {0, 0, 6}, {0, 3, 0}, 9, 9 + std::sqrt(45.0), 2, 1},
        {"L shape", {0, 4, 4, 2, 2, 0}, {0, 0, 2, 2, 4, 4}, 12, 16, 5.0 / 3.0, 5.0 / 3.0},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        const auto n = static_cast<std::int16_t>(k.xs.size());
        double area = 0, length = 0, gx = 0, gy = 0;
        ASSERT_EQ(c.GetAreaSizePoly(n, k.xs.data(), k.ys.data(), area, length), automation::True);
        EXPECT_NEAR(area, k.area, 1e-9);
        EXPECT_NEAR(length, k.length, 1e-9);
        ASSERT_EQ(c.GetGravPointPoly(n, k.xs.data(), k.ys.data(), gx, gy), automation::True);
        EXPECT_NEAR(gx, k.gx, 1e-9);
        EXPECT_NEAR(gy, k.gy, 1e-9);
    }

    // Too few points, or printing: FALSE with the outputs as they were.
    const double xs[] = {0, 10, 10};
    const double ys[] = {0, 0, 10};
    // No area or length can be -1, so the value shows whether a refused call wrote anything. The
    // refused calls share these two variables, and one check at the end covers them together.
    double area = -1, length = -1;
    EXPECT_EQ(c.GetAreaSizePoly(2, xs, ys, area, length), automation::False);
    EXPECT_EQ(c.GetGravPointPoly(2, xs, ys, area, length), automation::False);
    // Three points are enough, so the output mode is the one reason left for the next call to
    // fail.
    Internals(c).Settings().m_OutputMode = 1;
    EXPECT_EQ(c.GetAreaSizePoly(3, xs, ys, area, length), automation::False);
    EXPECT_EQ(area, -1);
    EXPECT_EQ(length, -1);
}

TEST_F(RegionMembers, PolygonMeasuresByName) {
    auto array = [](std::vector<double> values) {
        SafeArray a(VarType::R8, 0, values.size());
        for (std::size_t i = 0; i < values.size(); ++i) {
            a.Set(i, Variant::R8(values[i]));
        }
        return Variant::Array(std::move(a));
    };
    // The last two arguments are outputs: the call writes the area and the length back into this
    // array, where they are read after Invoke.
    Variant args[] = {Variant::I2(4), array({0, 10, 10, 0}), array({0, 0, 10, 10}), Variant::R8(0),
                      Variant::R8(0)};
    Variant result;
    ASSERT_EQ(
        automation::Invoke(c, "GetAreaSizePoly", automation::MemberKind::Method, args, result),
        automation::S_Ok);
    // The automation value for true is -1, not 1.
    EXPECT_EQ(result, Variant::Boolean(-1));
    EXPECT_EQ(args[3], Variant::R8(100));
    EXPECT_EQ(args[4], Variant::R8(40));
}

TEST_F(RegionMembers, RoomWithArcSideAndHole) {
    const std::vector<std::int32_t> room = AddRoom();
    double area = 0, length = 0, gx = 0, gy = 0;
    ASSERT_EQ(c.GetAreaSizeElm(4, room.data(), area, length), automation::True);
    EXPECT_NEAR(area, kRoomArea, 1e-6);
    EXPECT_NEAR(length, kRoomPerimeter, 1e-6);
    ASSERT_EQ(c.GetGravPointElm(4, room.data(), gx, gy), automation::True);
    // The centroid of a half disc lies 4r / (3 Pi) from its straight side, here about 2.12 above y
    // = 10. Weighted by area with the square's centre at y = 5, the room's centroid comes to (500
    // + 39.27 * 12.12) / 139.27, about 7.01.
    const double segmentY = 10.0 + 4.0 * 5.0 / (3.0 * Pi);
    EXPECT_NEAR(gx, 5.0, 1e-6);
    EXPECT_NEAR(gy, (100.0 * 5.0 + (kRoomArea - 100.0) * segmentY) / kRoomArea, 1e-6);

    // The hole's own measures, which the host takes off the room's.
    ASSERT_EQ(c.GetAreaSizePoly(4, kHoleX, kHoleY, area, length), automation::True);
    EXPECT_NEAR(area, 4.0, 1e-12);

    // The hatch over the room; the hole cut out under a new number, undoable.
    c.BeginCmd();
    const std::int32_t hatch = c.AddHatchElm(0, 0, 4, room.data());
    ASSERT_GT(hatch, 0);
    // A command of its own for the cut, so that one Undo takes back the cut and leaves the hatch
    // itself in the drawing.
    c.BeginCmd();
    const std::int32_t cut = c.EditHatchPoly(hatch, 4, kHoleX, kHoleY);
    ASSERT_GT(cut, hatch);
    EXPECT_TRUE(Internals(c).Database().IsDeleted(ElementNumber{hatch}));
    Internals(c).Database().Undo();
    EXPECT_FALSE(Internals(c).Database().IsDeleted(ElementNumber{hatch}));
    EXPECT_TRUE(Internals(c).Database().IsDeleted(ElementNumber{cut}));
    // The cut hatch has to be live again, since it is the one decomposed below.
    Internals(c).Database().Redo();

    // Decomposed with its outline: the visible boundary pieces are the room's sides and the
    // hole's, whatever the fill lines at 45 degrees are.
    const std::int32_t before = Internals(c).Database().GetCount();
    ASSERT_EQ(c.HatchDecomp(cut, automation::True, automation::False, 0, 0), automation::True);
    EXPECT_TRUE(Internals(c).Database().IsDeleted(ElementNumber{cut}));
    double outline = 0;
    int fill = 0;
    // The pieces are appended, so they are the elements numbered after the count taken before the
    // call.
    for (std::int32_t n = before + 1; n <= Internals(c).Database().GetCount(); ++n) {
        const CDrawElement* e = Internals(c).Database().GetElement(ElementNumber{n});
        ASSERT_NE(e, nullptr);
        if (e->GetType() == ElementType::Arc) {
            double cx, cy, r, s, t;
            static_cast<const CArcElement*>(e)->GetData(cx, cy, r, s, t);
            // An end angle below the start means the arc passes angle 0, so a full turn is added:
            // from 3 Pi / 2 to Pi / 2 the sweep is Pi. Summing sweeps also gives the right length
            // if the arc comes back in several pieces.
            outline += r * (t >= s ? t - s : t - s + 2 * Pi);
        } else if (e->GetType() == ElementType::Line) {
            double x1, y1, x2, y2;
            static_cast<const CLineElement*>(e)->GetData(x1, y1, x2, y2);
            // The straight sides of room and hole are all parallel to an axis and the 45 degree
            // fill lines are not, so the direction alone tells outline from fill.
            if (std::fabs(x1 - x2) < 1e-9 || std::fabs(y1 - y2) < 1e-9) {
                outline += std::hypot(x2 - x1, y2 - y1);
            } else {
                ++fill;
            }
        }
    }
    // The hole's four sides of 2 add 8 to the room's outline.
    EXPECT_NEAR(outline, kRoomPerimeter + 8.0, 1e-6);
    EXPECT_GT(fill, 10);
    // Decomposing deleted the hatch, so a second call on its number is refused. The next call
    // names a plain line, which is refused too.
    EXPECT_EQ(c.HatchDecomp(cut, automation::True, automation::False, 0, 0), automation::False);
    EXPECT_EQ(c.HatchDecomp(room[0], automation::True, automation::False, 0, 0), automation::False);

    // The paint likewise, with the hole given as elements.
    const std::int32_t paint = c.AddPaintElm(4, room.data(), 0x0000FF);
    ASSERT_GT(paint, 0);
    const std::vector<std::int32_t> hole = AddHoleLines();
    EXPECT_EQ(c.EditHatchElm(paint, 4, hole.data()), 0); // not a hatch
    const std::int32_t painted = c.EditPaintElm(paint, 4, hole.data());
    ASSERT_GT(painted, 0);
    EXPECT_TRUE(Internals(c).Database().IsDeleted(ElementNumber{paint}));
    EXPECT_EQ(c.EditPaintElm(paint, 4, hole.data()), 0); // no longer live

    // A deleted side makes the room's list refused, outputs untouched.
    const std::int32_t side[] = {room[0]};
    Internals(c).Database().Delete(side);
    // Both measuring calls below take this variable as their first output, so the -1 must survive
    // the two of them.
    area = -1;
    EXPECT_EQ(c.GetAreaSizeElm(4, room.data(), area, length), automation::False);
    EXPECT_EQ(c.GetGravPointElm(4, room.data(), area, length), automation::False);
    EXPECT_EQ(c.AddHatchElm(0, 0, 4, room.data()), 0);
    EXPECT_EQ(area, -1);
}

TEST_F(RegionMembers, HatchAndPaintRefusals) {
    const double xs[] = {0, 10, 10, 0};
    const double ys[] = {0, 0, 10, 10};
    ASSERT_GT(c.AddHatchPoly(0, 0, 4, xs, ys), 0);
    ASSERT_GT(c.AddPaintPoly(4, xs, ys, 0x00FF00), 0);
    // Taken after the two calls that succeed. The same count at the end proves that no refused
    // call left an element behind.
    const std::int32_t count = Internals(c).Database().GetCount();

    EXPECT_EQ(c.AddHatchPoly(0, 0, 2, xs, ys), 0);
    EXPECT_EQ(c.AddPaintPoly(2, xs, ys, 0), 0);
    EXPECT_EQ(c.AddHatchElm(0, 0, 0, nullptr), 0);
    EXPECT_EQ(c.AddPaintElm(0, nullptr, 0), 0);
    // Number 1 is the hatch made first, so the number is good and two points are too few.
    EXPECT_EQ(c.EditHatchPoly(1, 2, xs, ys), 0);
    EXPECT_EQ(c.EditPaintPoly(1, 4, xs, ys), 0); // a hatch, not a paint
    EXPECT_EQ(c.EditHatchElm(1, 0, nullptr), 0);
    // A pattern that cannot be read makes no hatch.
    c.SetHatchInfo(QStringLiteral("/nonexistent/HATCH.INI"), QStringLiteral("DIAG"), 0, 1);
    // The polygon is the one that made a hatch above, so the missing pattern file is what stops it
    // here.
    EXPECT_EQ(c.AddHatchPoly(0, 0, 4, xs, ys), 0);
    Internals(c).Settings().m_OutputMode = 1;
    EXPECT_EQ(c.AddPaintPoly(4, xs, ys, 0), 0);
    EXPECT_EQ(Internals(c).Database().GetCount(), count);
}

TEST_F(RegionMembers, PartFillingRepeatsAtItsOwnSizeWithoutPitch) {
    // A 2 x 1 tile as a closed polyline, its base point at its corner (5, 5).
    const double bx[] = {5.0};
    const double by[] = {5.0};
    auto def = std::make_unique<CPartDefElement>("TILE", 1, bx, by);
    const double px[] = {5, 7, 7, 5, 5};
    const double py[] = {5, 5, 6, 6, 5};
    def->AddChild(std::make_unique<CPolylineElement>(5, px, py));
    Internals(c).Database().AddElement(std::move(def));

    const double xs[] = {0, 10, 10, 0};
    const double ys[] = {0, 0, 4, 4};
    // Gives -1 for a number that names no composite element, which keeps it apart from a filling
    // with no children.
    auto children = [&](std::int32_t number) {
        const auto* e = dynamic_cast<const CCompositeElement*>(
            Internals(c).Database().GetElement(ElementNumber{number}));
        return e ? e->GetChildCount() : -1;
    };
    // A pitch of 0 in both directions stands for the tile's own size, 2 by 1, which the next call
    // gives outright. The lower case name must find the definition called TILE.
    const std::int32_t own =
        c.AddHatchPartPoly(0.5, 0.5, 4, xs, ys, QStringLiteral("tile"), 1, 0, 0);
    const std::int32_t given =
        c.AddHatchPartPoly(0.5, 0.5, 4, xs, ys, QStringLiteral("TILE"), 1, 2, 1);
    const std::int32_t wider =
        c.AddHatchPartPoly(0.5, 0.5, 4, xs, ys, QStringLiteral("TILE"), 1, 4, 1);
    ASSERT_GT(own, 0);
    ASSERT_GT(given, 0);
    ASSERT_GT(wider, 0);
    // Two failed lookups would both give -1 and pass as equal, but the next check would then fail,
    // as -1 is not greater than any count.
    EXPECT_EQ(children(own), children(given));
    EXPECT_GT(children(own), children(wider));

    const std::int32_t room[] = {1};
    EXPECT_EQ(c.AddHatchPartPoly(0, 0, 4, xs, ys, QStringLiteral("NOSUCH"), 1, 0, 0), 0);
    EXPECT_EQ(c.AddHatchPartElm(0, 0, 1, room, QStringLiteral("NOSUCH"), 1, 0, 0), 0);
    EXPECT_EQ(c.AddHatchPartPoly(0, 0, 2, xs, ys, QStringLiteral("TILE"), 1, 0, 0), 0);
}

TEST_F(RegionMembers, HatchSettingsRoundTrip) {
    // The angle goes in and out in degrees but is stored in radians, so 45 is kept as Pi / 4. A
    // scale of 0 is stored as 1.
    EXPECT_EQ(c.SetHatchInfo(QStringLiteral("/data/HATCH.INI"), QStringLiteral("煉瓦"), 45, 0),
              automation::True);
    QString file, name;
    double angle = 0, scale = 0;
    EXPECT_EQ(c.GetHatchInfo(file, name, angle, scale), automation::True);
    EXPECT_EQ(file, QStringLiteral("/data/HATCH.INI"));
    EXPECT_EQ(name, QStringLiteral("煉瓦"));
    EXPECT_NEAR(angle, 45, 1e-12);
    EXPECT_EQ(scale, 1.0);
    EXPECT_NEAR(Internals(c).Settings().m_Hatch.m_Angle, Pi / 4, 1e-15);

    // A negative angle comes back as -30, not turned into 330.
    c.SetHatchInfo(file, name, -30, 2.5);
    c.GetHatchInfo(file, name, angle, scale);
    EXPECT_NEAR(angle, -30, 1e-12);
    EXPECT_EQ(scale, 2.5);
    Internals(c).Settings().m_OutputMode = 2;
    EXPECT_EQ(c.SetHatchInfo(file, name, 10, 3), automation::False);
    EXPECT_EQ(c.GetHatchInfo(file, name, angle, scale), automation::False);
    // Read from the settings themselves, because the getter refuses in this mode as well. The
    // scale of 3 was not stored.
    EXPECT_EQ(Internals(c).Settings().m_Hatch.m_Scale, 2.5);
}
