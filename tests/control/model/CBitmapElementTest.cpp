// The bitmap element: the frame rule and fitting, the native record in every layout, drawing in
// each mode, picking, and the frame handles on a turned frame.
#include "model/CBitmapElement.h"

#include "model/CCompositeElement.h"
#include "model/ElementFactory.h"

#include "ImageTestSupport.h"
#include "SimpleElementTestSupport.h"

#include "geometry/GeomSelection.h"

#include <gtest/gtest.h>

using namespace elementtest;
using imagetest::BmpShape;
using imagetest::ExpectHeldPicture;
using imagetest::MakeBmp;
using imagetest::SmallBitmap;

namespace {

constexpr double Tolerance = 1e-9;

void ExpectPoint(GeomPoint p, double x, double y) {
    EXPECT_NEAR(p.x, x, Tolerance);
    EXPECT_NEAR(p.y, y, Tolerance);
}

// The element holds the file's bitmap: the bytes behind its 14-byte header, with the pixels at
// the header's offset less the header.
void ExpectHoldsFile(const CBitmapElement& e, const Bytes& file) {
    // Preset to zero and null so that an image the element fails to hand out is caught by the
    // ASSERT below, before the pointer is used to build a byte range.
    std::int32_t count = 0, offset = 0;
    const std::uint8_t* bytes = nullptr;
    e.GetImage(count, offset, bytes);
    ASSERT_NE(bytes, nullptr);
    EXPECT_EQ(Bytes(bytes, bytes + count), Bytes(file.begin() + 14, file.end()));
    // Two bytes of the header's offset field are enough for the files built here: 54 gives 40 for
    // a 24-bit image, 1078 gives 1064 for an 8-bit one.
    EXPECT_EQ(offset, static_cast<std::int32_t>(file[10] | (file[11] << 8)) - 14);
}

class BitmapTest : public ElementFixture {};

} // namespace

// P1 and P2 span the base, and the third constructor point Q only supplies a height. GetData
// returns P3 as P2 moved by that height along the base's left normal, so the frame is a rectangle
// even when Q is not above P2.
TEST_F(BitmapTest, FrameStandsLeftOfItsBaseAndFitsTheImage) {
    // The height is Q's distance from the base line, on the left whatever side Q was on.
    auto below = SmallBitmap({0, 0}, {10, 0}, {3, -4});
    GeomPoint p1, p2, p3;
    below->GetData(p1, p2, p3);
    ExpectPoint(p3, 10, 4);
    // The base has length 5 and left normal (-0.8, 0.6). Q lies 5 away from it, so P3 = (3, 4) + 5
    // * (-0.8, 0.6) = (-1, 7).
    auto slanted = SmallBitmap({0, 0}, {3, 4}, {-4, 3});
    slanted->GetData(p1, p2, p3);
    ExpectPoint(p3, -1, 7);

    // A base or a height of 0.00001 counts as no frame at all, so the limit lies above plain zero.
    EXPECT_FALSE(SmallBitmap({0, 0}, {0.00001, 0}, {0, 5})->IsValid());
    EXPECT_FALSE(SmallBitmap({0, 0}, {10, 0}, {5, 0.00001})->IsValid());
    const Bytes file = MakeBmp(BmpShape{});
    // The frame is good in these two cases; what makes them invalid is a byte count of 0 here and
    // a pixel offset of 0 in the next.
    EXPECT_FALSE(CBitmapElement(1, {0, 0}, {10, 0}, {10, 5}, 0, 40, file.data() + 14).IsValid());
    EXPECT_FALSE(CBitmapElement(1, {0, 0}, {10, 0}, {10, 5},
                                static_cast<std::int32_t>(file.size() - 14), 0, file.data() + 14)
                     .IsValid());

    // A 400 x 100 image into 100 x 50 makes a 100 x 25 frame.
    const Bytes wide = MakeBmp(BmpShape{24, 400, 100, 0});
    // A first argument of 0 fits the frame to the image's proportions, while 1 keeps the frame as
    // given. The smaller scale wins: 100 / 400 = 0.25 against 50 / 100 = 0.5, so the width stays
    // 100 and the height becomes 100 * 0.25 = 25.
    CBitmapElement fitted(0, {0, 0}, {100, 0}, {100, 50},
                          static_cast<std::int32_t>(wide.size() - 14), 40, wide.data() + 14);
    fitted.GetData(p1, p2, p3);
    ExpectPoint(p2, 100, 0);
    ExpectPoint(p3, 100, 25);
}

TEST_F(BitmapTest, TopDownImageKeepsItsOrientation) {
    const BmpShape shape{8, 4, -2, 0};
    const Bytes file = MakeBmp(shape);
    // The pixels of an 8-bit image start behind the 40-byte info header and 256 palette entries of
    // four bytes: 40 + 1024 = 1064, which is 1078 less the file header.
    CBitmapElement e(0, {0, 0}, {100, 0}, {100, 100}, static_cast<std::int32_t>(file.size() - 14),
                     1078 - 14, file.data() + 14);
    ASSERT_TRUE(e.IsValid());
    // Fitted by the picture's real height, on the base's left: not turned over.
    GeomPoint p1, p2, p3;
    e.GetData(p1, p2, p3);
    // Four by two pixels into 100 x 100 scale by min(25, 50) = 25, giving 100 x 50. Using the
    // signed height of -2 would put P3 below the base.
    ExpectPoint(p3, 100, 50);
    // The held bytes keep the negative height.
    ExpectHoldsFile(e, file);
    ExpectHeldPicture(e, shape);
}

TEST_F(BitmapTest, RecordRoundTripsInTheNewestLayoutWithLargeImages) {
    const Bytes file = MakeBmp(BmpShape{24, 300, 100, 0}); // more than 64 KiB of pixels
    // Rows of 300 three-byte pixels take 900 bytes, so 100 rows make 90000, more than a 16-bit
    // length can express.
    ASSERT_GT(file.size(), 65535u);
    CBitmapElement source(1, {1.5, 2}, {31.5, 12}, {0, 40},
                          static_cast<std::int32_t>(file.size() - 14), 40, file.data() + 14);
    SetFixtureAttributes(source);
    source.EnsureUserArea().SetInt(0, FixtureUserValue);
    for (std::uint16_t version : {std::uint16_t{8}, PasteFileVersion}) {
        // Opened before the write, so that writing and reading back happen under the same file
        // version.
        FileVersionScope scope(version);
        Bytes bytes = Written(source);
        // A stray byte behind the record: the read must stop right before it, which shows that the
        // image bytes and the user data were consumed to the exact length.
        bytes.push_back(0xEE);
        // The length word covers the fixed part only: 48 bytes for six coordinates, 8 for count
        // and offset, and 20 for the rest of the record. The image follows uncounted, which is how
        // it can exceed 64 KiB.
        EXPECT_EQ(bytes[0] | (bytes[1] << 8), 76);
        ByteReader in(bytes.data(), bytes.size());
        auto read = ReadElementRecord(in);
        ASSERT_NE(read, nullptr);
        EXPECT_EQ(in.Position(), bytes.size() - 1);
        auto* bitmap = dynamic_cast<CBitmapElement*>(read.get());
        ASSERT_NE(bitmap, nullptr);
        ExpectSameAttributes(*bitmap, source);
        GeomPoint a1, a2, a3, b1, b2, b3;
        bitmap->GetData(a1, a2, a3);
        source.GetData(b1, b2, b3);
        // Compared exactly, not within the tolerance: the coordinates are stored as full doubles
        // and the read must not derive or fit the frame again.
        EXPECT_EQ(a1.x, b1.x);
        EXPECT_EQ(a2.y, b2.y);
        EXPECT_EQ(a3.x, b3.x);
        EXPECT_EQ(a3.y, b3.y);
        ExpectHoldsFile(*bitmap, file);
    }
}

TEST_F(BitmapTest, ReadsEveryOlderLayout) {
    // Seven bytes are no complete bitmap. The read is only expected to hand them back unchanged,
    // along with the stored offset.
    const Bytes dib = {40, 0, 0, 0, 1, 2, 3};
    for (std::uint16_t version : {std::uint16_t{5}, std::uint16_t{6}, std::uint16_t{7}}) {
        SCOPED_TRACE(version);
        FileVersionScope scope(version);
        ByteWriter fields;
        if (version <= 5) {
            // Up to version 5 the frame is an upright rectangle, so the read has to build the
            // points itself: P1 = (left, bottom), P2 = (right, bottom), P3 = (right, top). From
            // version 6 the three points are stored, and both forms must give the same frame here.
            for (double v : {1.0, 2.0, 11.0, 7.0}) { // left, bottom, right, top
                fields.WriteF64(v);
            }
        } else {
            for (double v : {1.0, 2.0, 11.0, 2.0, 11.0, 7.0}) {
                fields.WriteF64(v);
            }
        }
        fields.WriteI32(static_cast<std::int32_t>(dib.size()));
        fields.WriteI32(40);
        Bytes bytes = Record(version, ElementType::Bitmap, fields.TakeBytes(), 1);
        // Either size is 16 bytes on top of the fields: 32 + 8 for four coordinates, 48 + 8 for
        // six.
        EXPECT_EQ(bytes.size(), version <= 5 ? 56u : 72u);
        bytes.insert(bytes.end(), dib.begin(), dib.end());
        const Bytes user = UserRecord(version);
        bytes.insert(bytes.end(), user.begin(), user.end());
        ByteReader in(bytes.data(), bytes.size());
        CBitmapElement e;
        ASSERT_EQ(e.Read(in), 1);
        GeomPoint p1, p2, p3;
        e.GetData(p1, p2, p3);
        ExpectPoint(p1, 1, 2);
        ExpectPoint(p2, 11, 2);
        ExpectPoint(p3, 11, 7);
        std::int32_t count = 0, offset = 0;
        const std::uint8_t* held = nullptr;
        e.GetImage(count, offset, held);
        EXPECT_EQ(Bytes(held, held + count), dib);
        EXPECT_EQ(offset, 40);
        EXPECT_EQ(e.GetTag(), StampTag);
        // From version 7 the user data follows the bytes; before, the stream reader takes it.
        EXPECT_EQ(e.GetUserArea() != nullptr, version == 7);
        EXPECT_EQ(in.Position(), version == 7 ? bytes.size() : bytes.size() - user.size());
    }
}

TEST_F(BitmapTest, BrokenRecordsFailWithTheCursorUnmoved) {
    FileVersionScope scope(8);
    // Builds a record whose claimed image size and actual number of bytes behind it can be set
    // apart.
    const auto record = [](std::int32_t count, std::size_t bytesBehind) {
        ByteWriter fields;
        for (int i = 0; i < 6; ++i) {
            fields.WriteF64(i);
        }
        fields.WriteI32(count);
        fields.WriteI32(40);
        Bytes bytes = Record(8, ElementType::Bitmap, fields.TakeBytes(), 0);
        bytes.resize(bytes.size() + bytesBehind, 0);
        return bytes;
    };
    // A negative count, a count one byte beyond the data, and the largest 32-bit count, which must
    // be compared with what is left without overflowing.
    const Bytes cases[] = {record(-1, 0), record(10, 9), record(0x7FFFFFFF, 100)};
    for (const Bytes& bytes : cases) {
        CBitmapElement e;
        ByteReader in(bytes.data(), bytes.size());
        EXPECT_EQ(e.Read(in), 0);
        EXPECT_EQ(in.Position(), 0u);
    }
    // The 56 bytes are the size of the fixed fields: six doubles and two 32-bit integers.
    ExpectBrokenRecordsFail<CBitmapElement>(ElementType::Bitmap, Bytes(56, 0));
}

TEST_F(BitmapTest, DrawsEachMode) {
    m_settings.m_BackColor = 2;
    // Erasing looks the background index up in the palette, so this colour has to turn up in the
    // brush below, not the element's own colour 4.
    m_settings.m_Palette[2] = gdi::Rgb(1, 2, 3);
    auto e = SmallBitmap();
    e->SetColor(4);

    ASSERT_EQ(e->Draw(DrawModeNormal, 0, nullptr, NoOverride, NoOverride, NoOverride), 1);
    {
        const auto calls = m_dc.DrawingCalls();
        ASSERT_EQ(calls.size(), 1u);
        const auto* blit = std::get_if<gdi::rec::StretchDIBits>(&calls[0]);
        ASSERT_NE(blit, nullptr);
        // The frame covers 20 x 10 device pixels and the image has 4 x 2, so each image pixel is
        // stretched to 5 x 5.
        EXPECT_EQ(blit->dest, (gdi::Rect{10, 260, 30, 270}));
        EXPECT_EQ(blit->dibSize, (gdi::Size{4, 2}));
    }

    m_dc.Clear();
    // Erasing fills the frame's four corners as a region instead of copying the image, so it also
    // works for a frame that is not upright.
    ASSERT_EQ(e->Draw(DrawModeErase, 0, nullptr, NoOverride, NoOverride, NoOverride), 1);
    {
        const auto calls = m_dc.DrawingCalls();
        ASSERT_EQ(calls.size(), 1u);
        const auto* fill = std::get_if<gdi::rec::FillRgn>(&calls[0]);
        ASSERT_NE(fill, nullptr);
        EXPECT_EQ(fill->brush, gdi::Brush::SolidBrush(gdi::Rgb(1, 2, 3)));
        EXPECT_EQ(fill->region.GetPoints(),
                  (std::vector<gdi::Point>{{10, 260}, {10, 270}, {30, 270}, {30, 260}}));
    }

    m_dc.Clear();
    ASSERT_EQ(e->Draw(DrawModeXor, 0, nullptr, 5, NoOverride, NoOverride), 1);
    // Without this check the loop would pass on an empty list. XOR feedback is made of lines
    // alone, and either way of sending them is accepted.
    EXPECT_FALSE(m_dc.DrawingCalls().empty());
    for (const gdi::DcCall& call : m_dc.DrawingCalls()) {
        EXPECT_TRUE(std::holds_alternative<gdi::rec::LineTo>(call) ||
                    std::holds_alternative<gdi::rec::Polyline>(call))
            << gdi::CallName(call);
    }
    EXPECT_EQ(m_dc.GetRop2(), gdi::RasterOp::CopyPen);

    // Hidden: nothing but XOR feedback with an explicit colour.
    m_dc.Clear();
    // Colour 4 with the 0x80 bit set, which hides the element.
    e->SetColor(0x84);
    EXPECT_EQ(e->Draw(DrawModeNormal, 0, nullptr, NoOverride, NoOverride, NoOverride), 0);
    EXPECT_EQ(e->Draw(DrawModeXor, 0, nullptr, NoOverride, NoOverride, NoOverride), 0);
    EXPECT_TRUE(m_dc.DrawingCalls().empty());
}

TEST_F(BitmapTest, TurnedCopyDrawsPicksAndOffersHandlesOnItsCorners) {
    auto e = SmallBitmap({0, 0}, {20, 0}, {20, 10});
    const auto turned = e->Clone(Placement(Pi / 6, 1, 1, 0, 100, 100), 0.0);
    ASSERT_NE(turned, nullptr);
    EXPECT_EQ(turned->Draw(DrawModeNormal, 0, nullptr, NoOverride, NoOverride, NoOverride), 1);

    GrabSet set;
    ASSERT_EQ(turned->GetGrabPoints(set), 1);
    const double c = std::cos(Pi / 6), s = std::sin(Pi / 6);
    // Maps a point of the unturned 20 x 10 frame to where the copy has it: turned by 30 degrees,
    // then moved by (100, 100). For example (20, 0) lands at about (117.32, 110).
    const auto at = [&](double x, double y) {
        return GeomPoint{100 + x * c - y * s, 100 + x * s + y * c};
    };
    // The order matters, since MoveGrabPoint takes the index in this list and not the position
    // code: corners at 0 to 3, edge middles at 4 to 7, the centre at 8. Opposite handles share a
    // cursor code.
    const struct {
        std::uint8_t position;
        std::uint8_t cursor;
        GeomPoint point;
    } expected[] = {
        {2, 5, at(0, 10)},  {6, 5, at(20, 0)}, {4, 4, at(0, 0)},
        {8, 4, at(20, 10)}, {3, 2, at(0, 5)},  {7, 2, at(20, 5)},
        {9, 3, at(10, 10)}, {5, 3, at(10, 0)}, {1, 1, at(10, 5)},
    };
    ASSERT_EQ(set.GetHandleCount(), 9);
    for (int i = 0; i < 9; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(set.m_HandleKinds[i], expected[i].position);
        EXPECT_EQ(set.m_CursorCodes[i], expected[i].cursor);
        EXPECT_NEAR(set.m_X[i], expected[i].point.x, 1e-9);
        EXPECT_NEAR(set.m_Y[i], expected[i].point.y, 1e-9);
    }

    // Dragging the top-right corner along the diagonal doubles the frame about P1.
    const GeomPoint far = at(40, 20);
    // Index 3 is the corner at (20, 10). The opposite corner P1 stays fixed, so the 20 x 10 frame
    // becomes 40 x 20 in its own turned directions.
    auto stretched = turned->MoveGrabPoint(set, 3, far.x, far.y);
    ASSERT_NE(stretched, nullptr);
    GeomPoint p1, p2, p3;
    static_cast<CBitmapElement*>(stretched.get())->GetData(p1, p2, p3);
    ExpectPoint(p1, at(0, 0).x, at(0, 0).y);
    ExpectPoint(p2, at(40, 0).x, at(40, 0).y);
    ExpectPoint(p3, far.x, far.y);

    // The right edge dragged onto the left one collapses the frame: no element.
    const GeomPoint left = at(0, 5);
    // The width shrinks from 20 to 0, which leaves no valid frame, so the caller gets null and the
    // source element is still there for the next drag.
    EXPECT_EQ(turned->MoveGrabPoint(set, 5, left.x, left.y), nullptr);

    // The centre moves the whole picture.
    auto moved = turned->MoveGrabPoint(set, 8, at(10, 5).x + 3, at(10, 5).y - 2);
    ASSERT_NE(moved, nullptr);
    static_cast<CBitmapElement*>(moved.get())->GetData(p1, p2, p3);
    ExpectPoint(p1, 103, 98);
}

TEST_F(BitmapTest, PicksByItsOutlineAndItsInside) {
    auto e = SmallBitmap({0, 0}, {20, 0}, {20, 10});
    const struct {
        GeomRect rect;
        int expected;
    } cases[] = {
        {{-1, -1, 21, 11}, 2}, // wholly inside the rectangle
        {{5, 5, 8, 8}, 1},     // a rectangle within the picture
        {{15, 5, 25, 8}, 1},   // crossing an edge
        {{30, 30, 40, 40}, 0}, // outside
    };
    for (const auto& c : cases) {
        EXPECT_EQ(e->IsInsideRect(0, nullptr, c.rect.x1, c.rect.y1, c.rect.x2, c.rect.y2),
                  c.expected);
    }
    // This square lies within the picture and crosses no edge, yet it counts as a hit because the
    // inside of the frame can be picked too.
    const double xs[] = {5, 8, 8, 5};
    const double ys[] = {5, 5, 8, 8};
    EXPECT_EQ(e->IsInsidePolygon(0, nullptr, 4, xs, ys), 1);
    double xmin, ymin, xmax, ymax;
    // A quarter turn sends (x, y) to (-y, x), so the corner (20, 10) goes to (-10, 20), which sets
    // both the left and the upper limit of the extent.
    const auto turned = e->Clone(Placement(Pi / 2, 1, 1, 0, 0, 0), 0.0);
    ASSERT_EQ(turned->GetExtent(0, nullptr, xmin, ymin, xmax, ymax), 1);
    EXPECT_NEAR(xmin, -10, 1e-9);
    EXPECT_NEAR(ymax, 20, 1e-9);
}
