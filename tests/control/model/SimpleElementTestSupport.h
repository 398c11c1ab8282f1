// Shared pieces of the simple element tests: a drawing state drawing into a recording device,
// hand-made native records in each header layout with the attributes every fixture carries, a
// check that reads such a record in every layout, and the placements the tests use.
#pragma once

#include "model/CDrawElement.h"
#include "model/CUserAreaRecord.h"
#include "draw/CDrawSettings.h"
#include "draw/CRubberBand.h"
#include "draw/GrabSet.h"

#include "geometry/ElementTransform.h"

#include "platform/bytes/ByteReader.h"
#include "platform/bytes/ByteWriter.h"
#include "platform/gdi/RecordingDeviceContext.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <initializer_list>
#include <vector>

namespace elementtest {

using Bytes = std::vector<std::uint8_t>;

inline constexpr double Pi = 3.141592653589793;

// The attributes of every fixture record, and the group and tag the drawing state stamps.
inline constexpr std::uint8_t FixtureColor = 0x85;
inline constexpr std::uint8_t FixtureLineType = 3;
inline constexpr std::uint8_t FixtureWidth = 4;
inline constexpr std::uint8_t FixtureLayer = 6;
inline constexpr std::int32_t FixtureGroup = 77;
inline constexpr std::int32_t FixtureTag = -9;
inline constexpr float FixtureFactor = 2.5f;
inline constexpr std::int32_t StampGroup = 5;
inline constexpr std::int32_t StampTag = 11;
// The 16-bit value the fixture user-data record holds at position 0.
inline constexpr std::int16_t FixtureUserValue = 300;

// The versions whose record layouts differ: the newest (also the paste version), version 7
// (16-byte header, user data follows) and version 6 (16-byte header, the flag ignored).
struct Layout {
    std::uint16_t version;
    std::size_t headerSize;
    bool readsUserArea;
};
inline constexpr Layout Layouts[] = {
    {0x7fff, 20, true}, {8, 20, true}, {7, 16, true}, {6, 16, false}};

inline Bytes Doubles(std::initializer_list<double> values) {
    ByteWriter w;
    for (double v : values) {
        w.WriteF64(v);
    }
    return w.TakeBytes();
}

// A record in the layout of `version`: the header with the fixture attributes, the class
// fields, then `extra` zero bytes that a newer writer might have appended.
inline Bytes Record(std::uint16_t version, std::uint8_t type, const Bytes& fields,
                    std::uint8_t userFlag, std::size_t extra = 0) {
    const std::size_t header = version >= 8 ? 20 : 16;
    ByteWriter w;
    w.WriteU16(static_cast<std::uint16_t>(header + fields.size() + extra));
    w.WriteU8(type);
    w.WriteU8(FixtureColor);
    w.WriteU8(FixtureLineType);
    w.WriteU8(FixtureWidth);
    w.WriteU8(FixtureLayer);
    w.WriteU8(userFlag);
    w.WriteI32(FixtureGroup);
    if (header == 20) {
        w.WriteI32(FixtureTag);
    }
    w.WriteF32(FixtureFactor);
    w.WriteBytes(fields.data(), fields.size());
    w.WriteZeros(extra);
    return w.TakeBytes();
}

// The user-data record holding FixtureUserValue at position 0, by hand, in the layout of
// `version` (24-byte header, or 20 bytes up to version 7).
inline Bytes UserRecord(std::uint16_t version) {
    ByteWriter w;
    w.WriteU16(24);
    w.WriteU8(255);
    w.WriteZeros(13);
    if (version > 7) {
        w.WriteF32(1.0f);
    }
    w.WriteI32(2);
    w.WriteI16(FixtureUserValue);
    return w.TakeBytes();
}

inline void SetFixtureAttributes(CDrawElement& e) {
    e.SetColor(FixtureColor);
    e.SetLineType(FixtureLineType);
    e.SetLineWidth(FixtureWidth);
    e.SetLayer(FixtureLayer);
    e.SetGroupId(FixtureGroup);
    e.SetTag(FixtureTag);
    e.SetLineFactor(FixtureFactor);
}

// Colour, line type, width, layer, line factor, group id, tag and a user-data record equal to
// (but not shared with) the source's.
inline void ExpectSameAttributes(const CDrawElement& copy, const CDrawElement& source) {
    EXPECT_EQ(copy.GetColor(), source.GetColor());
    EXPECT_EQ(copy.GetLineType(), source.GetLineType());
    EXPECT_EQ(copy.GetLineWidth(), source.GetLineWidth());
    EXPECT_EQ(copy.GetLayer(), source.GetLayer());
    EXPECT_EQ(copy.GetLineFactor(), source.GetLineFactor());
    EXPECT_EQ(copy.GetGroupId(), source.GetGroupId());
    EXPECT_EQ(copy.GetTag(), source.GetTag());
    ASSERT_EQ(copy.GetUserArea() != nullptr, source.GetUserArea() != nullptr);
    if (source.GetUserArea()) {
        EXPECT_NE(copy.GetUserArea(), source.GetUserArea());
        EXPECT_EQ(copy.GetUserArea()->GetSize(), source.GetUserArea()->GetSize());
        EXPECT_EQ(copy.GetUserArea()->GetInt(0), source.GetUserArea()->GetInt(0));
    }
}

// The bytes of the element's Write (which must succeed).
inline Bytes Written(const CDrawElement& e) {
    ByteWriter w;
    EXPECT_EQ(e.Write(w), 1);
    return w.TakeBytes();
}

// Reads the fixture record of every layout (user-data flag set, the user-data record and a
// sentinel byte behind it) into a fresh element from `make`, checks the header attributes,
// the user data, where the cursor stops, and hands the element to `check` for its fields.
template <typename T>
void ExpectReadsEveryLayout(std::uint8_t type,
                            const std::function<Bytes(std::uint16_t version)>& fields,
                            const std::function<void(const T&)>& check) {
    for (const Layout& layout : Layouts) {
        SCOPED_TRACE(testing::Message() << "version " << layout.version);
        FileVersionScope version(layout.version);
        const Bytes record = Record(layout.version, type, fields(layout.version), 1);
        Bytes bytes = record;
        const Bytes user = UserRecord(layout.version);
        bytes.insert(bytes.end(), user.begin(), user.end());
        bytes.push_back(0xEE);
        T element;
        ByteReader in(bytes.data(), bytes.size());
        ASSERT_EQ(element.Read(in), 1);
        EXPECT_TRUE(element.IsValid());
        EXPECT_EQ(element.GetType(), type);
        EXPECT_EQ(element.GetColor(), FixtureColor);
        EXPECT_EQ(element.GetLineType(), FixtureLineType);
        EXPECT_EQ(element.GetLineWidth(), FixtureWidth);
        EXPECT_EQ(element.GetLayer(), FixtureLayer);
        EXPECT_EQ(element.GetGroupId(), FixtureGroup);
        EXPECT_EQ(element.GetLineFactor(), FixtureFactor);
        // Older layouts carry no tag: the reader's stamp stays.
        EXPECT_EQ(element.GetTag(), layout.headerSize == 20 ? FixtureTag : StampTag);
        if (layout.readsUserArea) {
            ASSERT_NE(element.GetUserArea(), nullptr);
            EXPECT_EQ(element.GetUserArea()->GetInt(0), FixtureUserValue);
            EXPECT_EQ(in.Position(), bytes.size() - 1);
        } else {
            // The user-data record stays for the stream reader to attach.
            EXPECT_EQ(element.GetUserArea(), nullptr);
            EXPECT_EQ(in.Position(), record.size());
        }
        check(element);
    }
}

// Every record cut short, and the record with a length word shorter than its fields, fails
// cleanly with the cursor where it was.
template <typename T> void ExpectBrokenRecordsFail(std::uint8_t type, const Bytes& fields) {
    FileVersionScope version(8);
    const Bytes record = Record(8, type, fields, 0);
    for (std::size_t size = 0; size < record.size(); ++size) {
        SCOPED_TRACE(testing::Message() << "cut to " << size << " bytes");
        T element;
        ByteReader in(record.data(), size);
        EXPECT_EQ(element.Read(in), 0);
        EXPECT_EQ(in.Position(), 0u);
    }
    Bytes shortLength = record;
    shortLength[0] = static_cast<std::uint8_t>(record.size() - 8);
    shortLength[1] = 0;
    T element;
    ByteReader in(shortLength.data(), shortLength.size());
    EXPECT_EQ(element.Read(in), 0);
    EXPECT_EQ(in.Position(), 0u);
}

inline ElementTransform Placement(double angle, double sx, double sy, int mirror, double tx,
                                  double ty) {
    ElementTransform t;
    GeomMakeTransform(GeomPoint{0, 0}, angle, sx, sy, mirror, GeomPoint{tx, ty}, &t);
    return t;
}
inline ElementTransform Translation(double dx, double dy) {
    return Placement(0, 1, 1, 0, dx, dy);
}
inline ElementTransform Scaling(double sx, double sy) {
    return Placement(0, sx, sy, 0, 0, 0);
}
// x -> -x: the local y mirrored, then turned by pi.
inline ElementTransform MirrorAboutYAxis() {
    return Placement(Pi, 1, 1, 1, 0, 0);
}

// The square area (-5, -5) to (5, 5), corners in order.
inline constexpr GeomPoint SquareArea[4] = {{-5, -5}, {5, -5}, {5, 5}, {-5, 5}};

// A drawing state made current for the test, drawing into a recording device. The view shows
// world (0, 0)-(400, 280) on 400 x 280 pixels: device x = world x, device y = 280 - world y.
class ElementFixture : public ::testing::Test {
protected:
    void SetUp() override {
        m_settings.m_TargetDC = &m_dc;
        m_settings.m_CurrentGroup = StampGroup;
        m_settings.m_CurrentTag = StampTag;
    }

    // Every drawn straight piece, whether the primitives drew it with LineTo or as a polyline
    // (one entry per polyline edge).
    std::vector<gdi::rec::LineTo> LineTos() const {
        std::vector<gdi::rec::LineTo> out;
        for (const gdi::DcCall& call : m_dc.Calls()) {
            if (const auto* line = std::get_if<gdi::rec::LineTo>(&call)) {
                out.push_back(*line);
            } else if (const auto* poly = std::get_if<gdi::rec::Polyline>(&call)) {
                for (std::size_t i = 1; i < poly->points.size(); ++i) {
                    out.push_back(gdi::rec::LineTo{poly->points[i - 1], poly->points[i], poly->state});
                }
            }
        }
        return out;
    }
    std::vector<gdi::rec::Ellipse> Ellipses() const {
        std::vector<gdi::rec::Ellipse> out;
        for (const gdi::DcCall& call : m_dc.Calls()) {
            if (const auto* e = std::get_if<gdi::rec::Ellipse>(&call)) {
                out.push_back(*e);
            }
        }
        return out;
    }

    CDrawSettings m_settings;
    gdi::RecordingDeviceContext m_dc;
    DrawSettingsScope m_scope{&m_settings};
};

inline gdi::Point Device(double x, double y) {
    return gdi::Point{static_cast<std::int32_t>(std::lround(x)),
                      static_cast<std::int32_t>(std::lround(280 - y))};
}

} // namespace elementtest
