// The metafile element: reading and fitting the picture, playing it into its rectangle (also
// mirrored), erasing, picking, the native record in every layout and the frame handles.
#include "model/CMetafileElement.h"

#include "model/ElementFactory.h"

#include "SimpleElementTestSupport.h"

#include "geometry/GeomSelection.h"

#include "platform/gdi/EmfRecorder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

using namespace elementtest;

namespace {

// A picture of 200 x 100 pixels holding one line from its top-left to its bottom-right pixel.
Bytes LinePicture() {
    // The picture is twice as wide as it is high, and the fitting test depends on that 2:1 ratio.
    // The single diagonal also shows orientation: its two ends land on different device corners
    // when the picture is mirrored.
    gdi::EmfRecorder recorder(200, 100);
    recorder.MoveTo(0, 0);
    recorder.LineTo(200, 100);
    return recorder.Finish();
}

// The stream is an unnamed temporary, so it is flushed and closed at the end of the statement,
// before the path goes back to a caller that opens the file. Binary mode keeps the bytes free of
// newline translation. Removing the file is left to the caller.
std::string WriteTemp(const char* name, const Bytes& bytes) {
    const std::string path = (std::filesystem::temp_directory_path() / name).string();
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()),
               static_cast<std::streamsize>(bytes.size()));
    return path;
}

// The byte buffer is local and gone once this returns, so tests that draw or clone the result rely
// on the element holding its own copy of the picture.
CMetafileElement Picture(double x1, double y1, double x2, double y2) {
    const Bytes bytes = LinePicture();
    return CMetafileElement(x1, y1, x2, y2, static_cast<std::int32_t>(bytes.size()), bytes.data());
}

class MetafileTest : public ElementFixture {};

} // namespace

// The first argument is the stretch flag, then two corners in either order. For the box 0..100 by
// 0..100 the full width is kept and the height becomes 100 * 100 / 200 = 50, measured from the
// lower corner. In the 400 x 100 box the height is the limit, so the width becomes 100 * 200 / 100
// = 200. With the flag set the box stays 100 high.
TEST_F(MetafileTest, FileConstructorFitsThePictureUnlessStretched) {
    const std::string good = WriteTemp("metafile_good.emf", LinePicture());
    CMetafileElement fitted(0, 100, 100, 0, 0, good);
    ASSERT_TRUE(fitted.IsValid());
    GeomPoint c1, c2;
    fitted.GetData(c1, c2);
    EXPECT_EQ(c1.x, 0);
    EXPECT_EQ(c1.y, 0);
    EXPECT_EQ(c2.x, 100);
    EXPECT_EQ(c2.y, 50);
    CMetafileElement tall(0, 0, 0, 400, 100, good);
    tall.GetData(c1, c2);
    EXPECT_EQ(c2.x, 200);
    EXPECT_EQ(c2.y, 100);
    CMetafileElement stretched(1, 0, 0, 100, 100, good);
    stretched.GetData(c1, c2);
    EXPECT_EQ(c2.y, 100);

    // Dropping the last four bytes leaves a picture that begins correctly but ends too early. Such
    // a file has to make the element invalid, just like an empty file or a path that does not
    // exist.
    Bytes broken = LinePicture();
    broken.resize(broken.size() - 4);
    const std::string cut = WriteTemp("metafile_cut.emf", broken);
    const std::string empty = WriteTemp("metafile_empty.emf", {});
    EXPECT_FALSE(CMetafileElement(0, 0, 0, 10, 10, cut).IsValid());
    EXPECT_FALSE(CMetafileElement(0, 0, 0, 10, 10, empty).IsValid());
    EXPECT_FALSE(CMetafileElement(0, 0, 0, 10, 10, good + ".missing").IsValid());
    // This call takes the constructor for bytes in memory: four coordinates, a byte count, then
    // the data. The count of 0 makes the element invalid even though the pointer is not null.
    EXPECT_FALSE(CMetafileElement(0, 0, 10, 10, 0, broken.data()).IsValid());
    for (const std::string& path : {good, cut, empty}) {
        std::filesystem::remove(path);
    }
}

TEST_F(MetafileTest, PlaysIntoItsRectangleAndMirroredWhenMirrored) {
    // Rectangle (100, 100)-(300, 200): device left-top (100, 80), right-bottom (300, 180).
    CMetafileElement e = Picture(100, 100, 300, 200);
    ASSERT_EQ(e.Draw(DrawModeNormal, 0, nullptr, NoOverride, NoOverride, NoOverride), 1);
    auto lines = LineTos();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].from, (gdi::Point{100, 80}));
    EXPECT_EQ(lines[0].to, (gdi::Point{300, 180}));

    m_dc.Clear();
    // Mirroring turns x 100..300 into -100..-300 and the shift by 400 gives 300..100, so the first
    // corner now lies right of the second. The picture's left-top pixel is therefore drawn at
    // device x 300 and its right-bottom pixel at 100, while y is unchanged.
    const auto mirrored = e.Clone(MirrorAboutYAxis(), 0.0);
    const auto moved = mirrored->Clone(Translation(400, 0), 0.0);
    ASSERT_EQ(moved->Draw(DrawModeNormal, 0, nullptr, NoOverride, NoOverride, NoOverride), 1);
    lines = LineTos();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].from, (gdi::Point{300, 80}));
    EXPECT_EQ(lines[0].to, (gdi::Point{100, 180}));
    double xmin, ymin, xmax, ymax;
    // The stored corners run from 300 down to 100, but the extent comes back sorted.
    moved->GetExtent(0, nullptr, xmin, ymin, xmax, ymax);
    EXPECT_EQ(xmin, 100);
    EXPECT_EQ(xmax, 300);

    // Bytes that make no picture play nothing.
    m_dc.Clear();
    // The constructor gets 64 bytes that do not form a picture. The failure shows at drawing time
    // as a result of 0 with no drawing call recorded.
    const Bytes junk(64, 7);
    CMetafileElement bad(0, 0, 10, 10, static_cast<std::int32_t>(junk.size()), junk.data());
    EXPECT_EQ(bad.Draw(DrawModeNormal, 0, nullptr, NoOverride, NoOverride, NoOverride), 0);
    EXPECT_TRUE(m_dc.DrawingCalls().empty());
}

TEST_F(MetafileTest, EraseGrowsByAPixelAndFeedbackDrawsTheOutline) {
    m_settings.m_BackColor = 1;
    m_settings.m_Palette[1] = gdi::Rgb(9, 8, 7);
    CMetafileElement e = Picture(100, 100, 300, 200);
    ASSERT_EQ(e.Draw(DrawModeErase, 0, nullptr, NoOverride, NoOverride, NoOverride), 1);
    auto calls = m_dc.DrawingCalls();
    ASSERT_EQ(calls.size(), 1u);
    // Erasing fills a region with the background colour, looked up as palette entry 1, instead of
    // playing the picture. The device box 100..300 by 80..180 grows by one pixel on each side to
    // 99..301 by 79..181.
    const auto* fill = std::get_if<gdi::rec::FillRgn>(&calls[0]);
    ASSERT_NE(fill, nullptr);
    EXPECT_EQ(fill->brush, gdi::Brush::SolidBrush(gdi::Rgb(9, 8, 7)));
    EXPECT_EQ(fill->region.GetPoints(),
              (std::vector<gdi::Point>{{99, 181}, {301, 181}, {301, 79}, {99, 79}}));

    m_dc.Clear();
    ASSERT_EQ(e.Draw(DrawModeXor, 0, nullptr, NoOverride, NoOverride, NoOverride), 1);
    calls = m_dc.DrawingCalls();
    EXPECT_FALSE(calls.empty());
    // Feedback must draw something, but no bitmap call may appear among the recorded calls.
    for (const gdi::DcCall& call : calls) {
        EXPECT_FALSE(std::holds_alternative<gdi::rec::StretchDIBits>(call));
    }

    m_dc.Clear();
    // 0x83 is colour 3 with bit 0x80 added. Normal drawing then returns 0 and draws nothing, while
    // XOR feedback with an override colour still reports success.
    e.SetColor(0x83);
    EXPECT_EQ(e.Draw(DrawModeNormal, 0, nullptr, NoOverride, NoOverride, NoOverride), 0);
    EXPECT_TRUE(m_dc.DrawingCalls().empty());
    EXPECT_EQ(e.Draw(DrawModeXor, 0, nullptr, 4, NoOverride, NoOverride), 1);
}

TEST_F(MetafileTest, PicksByItsSortedBox) {
    const auto mirrored = Picture(0, 0, 20, 10).Clone(MirrorAboutYAxis(), 0.0);
    // The mirrored box covers x -20..0 and y 0..10. The first rectangle encloses it, the second
    // cuts its left edge, and the third misses it although it would lie inside the unmirrored box
    // 0..20.
    const struct {
        GeomRect rect;
        int expected;
    } cases[] = {
        {{-21, -1, 1, 11}, 2},
        {{-25, 5, -15, 8}, 1},
        {{1, 1, 5, 5}, 0},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(mirrored->IsInsideRect(0, nullptr, c.rect.x1, c.rect.y1, c.rect.x2, c.rect.y2),
                  c.expected);
    }
    const double xs[] = {-30, 10, 10, -30};
    const double ys[] = {-5, -5, 20, 20};
    EXPECT_EQ(mirrored->IsInsidePolygon(0, nullptr, 4, xs, ys), 2);
}

TEST_F(MetafileTest, RecordRoundTripsInEveryLayout) {
    const Bytes picture = LinePicture();
    CMetafileElement source(1, 2, 30, 40, static_cast<std::int32_t>(picture.size()),
                            picture.data());
    SetFixtureAttributes(source);
    source.EnsureUserArea().SetInt(0, FixtureUserValue);
    {
        FileVersionScope scope(PasteFileVersion);
        Bytes bytes = Written(source);
        // The stated length is 20 header bytes, 32 for the corners and 4 for the picture size, 56
        // in total. Picture bytes and user data follow the record and are not counted in it.
        EXPECT_EQ(bytes[0] | (bytes[1] << 8), 56);
        // The extra byte stands for the start of the next record: reading must consume the picture
        // and the user data but stop right before it.
        bytes.push_back(0xEE);
        ByteReader in(bytes.data(), bytes.size());
        auto read = ReadElementRecord(in);
        ASSERT_NE(read, nullptr);
        EXPECT_EQ(in.Position(), bytes.size() - 1);
        auto* metafile = dynamic_cast<CMetafileElement*>(read.get());
        ASSERT_NE(metafile, nullptr);
        ExpectSameAttributes(*metafile, source);
        EXPECT_EQ(Bytes(metafile->GetBytes().begin(), metafile->GetBytes().end()), picture);
    }
    for (std::uint16_t version : {std::uint16_t{6}, std::uint16_t{7}}) {
        SCOPED_TRACE(version);
        FileVersionScope scope(version);
        // These layouts have a header four bytes shorter, hence 52. The three picture bytes make
        // no real picture, yet reading succeeds and keeps them as they are. User data is present
        // in both streams, but version 6 leaves it unread and stops before it, while version 7
        // reads to the end.
        Bytes fields = Doubles({1, 2, 30, 40});
        fields.insert(fields.end(), {3, 0, 0, 0});
        Bytes bytes = Record(version, ElementType::Metafile, fields, 1);
        EXPECT_EQ(bytes.size(), 52u);
        bytes.insert(bytes.end(), {9, 8, 7});
        const Bytes user = UserRecord(version);
        bytes.insert(bytes.end(), user.begin(), user.end());
        CMetafileElement e;
        ByteReader in(bytes.data(), bytes.size());
        ASSERT_EQ(e.Read(in), 1);
        GeomPoint c1, c2;
        e.GetData(c1, c2);
        EXPECT_EQ(c1.x, 1);
        EXPECT_EQ(c2.y, 40);
        EXPECT_EQ(Bytes(e.GetBytes().begin(), e.GetBytes().end()), (Bytes{9, 8, 7}));
        EXPECT_EQ(e.GetUserArea() != nullptr, version == 7);
        EXPECT_EQ(in.Position(), version == 7 ? bytes.size() : bytes.size() - user.size());
    }
    {
        FileVersionScope scope(8);
        Bytes fields = Doubles({1, 2, 30, 40});
        // The record promises 100 picture bytes and just two follow. The read must fail and put
        // the reader back at the start.
        fields.insert(fields.end(), {100, 0, 0, 0});
        Bytes bytes = Record(8, ElementType::Metafile, fields, 0);
        bytes.insert(bytes.end(), {1, 2});
        CMetafileElement e;
        ByteReader in(bytes.data(), bytes.size());
        EXPECT_EQ(e.Read(in), 0);
        EXPECT_EQ(in.Position(), 0u);
    }
}

TEST_F(MetafileTest, FrameHandlesStretchMoveAndRefuseCollapse) {
    const auto mirrored = Picture(0, 0, 20, 10).Clone(MirrorAboutYAxis(), 0.0);
    GrabSet set;
    ASSERT_EQ(mirrored->GetGrabPoints(set), 1);
    ASSERT_EQ(set.GetHandleCount(), 9);
    // C1 = (0, 0) and C2 = (-20, 10) are taken as they lie.
    const std::uint8_t positions[] = {2, 6, 4, 8, 3, 7, 9, 5, 1};
    // Handles 0 to 3 are corners, 4 to 7 edge midpoints and 8 the centre. Index 2 is C1 and index
    // 3 is C2; index 5 lies on the edge through C2.x and index 6 on the edge through C2.y, which
    // the drags below use.
    const double xs[] = {0, -20, 0, -20, 0, -20, -10, -10, -10};
    const double ys[] = {10, 0, 0, 10, 5, 5, 10, 0, 5};
    for (int i = 0; i < 9; ++i) {
        EXPECT_EQ(set.m_HandleKinds[i], positions[i]);
        EXPECT_NEAR(set.m_X[i], xs[i], 1e-12);
        EXPECT_NEAR(set.m_Y[i], ys[i], 1e-12);
    }

    // The centre moves the picture and keeps it mirrored.
    auto moved = mirrored->MoveGrabPoint(set, 8, -5, 5);
    ASSERT_NE(moved, nullptr);
    GeomPoint c1, c2;
    static_cast<CMetafileElement*>(moved.get())->GetData(c1, c2);
    // The centre goes from (-10, 5) to (-5, 5), so both corners shift by 5 in x: 0 becomes 5 and
    // -20 becomes -15. The first corner stays on the right.
    EXPECT_NEAR(c1.x, 5, 1e-12);
    EXPECT_NEAR(c2.x, -15, 1e-12);

    GrabSet upright;
    CMetafileElement plain = Picture(0, 0, 20, 10);
    plain.GetGrabPoints(upright);
    // An edge handle moves one coordinate: C2.x becomes 30 and the dragged y of 7 is ignored. The
    // result is a new element, so plain keeps its size for the next calls.
    auto wider = plain.MoveGrabPoint(upright, 5, 30, 7);
    ASSERT_NE(wider, nullptr);
    static_cast<CMetafileElement*>(wider.get())->GetData(c1, c2);
    EXPECT_EQ(c1.x, 0);
    EXPECT_EQ(c1.y, 0);
    EXPECT_EQ(c2.x, 30);
    EXPECT_EQ(c2.y, 10);
    // Dragging the right edge onto x 0 leaves no width, and dragging the top edge to y 0.00001
    // leaves almost no height. Both give a null pointer instead of a collapsed picture.
    EXPECT_EQ(plain.MoveGrabPoint(upright, 5, 0, 7), nullptr);
    EXPECT_EQ(plain.MoveGrabPoint(upright, 6, 10, 0.00001), nullptr);
}
