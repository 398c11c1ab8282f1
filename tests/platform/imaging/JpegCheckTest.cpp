// Whether a JPEG file is whole: the end-of-image marker must follow the last scan's data,
// found by walking the segments (a thumbnail's own markers inside an application segment and
// stuffed or restart bytes inside scan data are stepped over).
#include "platform/imaging/JpegCheck.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>
#include <vector>

namespace {

using Bytes = std::vector<std::uint8_t>;

Bytes Join(std::initializer_list<Bytes> parts) {
    Bytes out;
    for (const Bytes& p : parts) {
        out.insert(out.end(), p.begin(), p.end());
    }
    return out;
}

// A marker segment: FF, the marker, the length (counting itself) and the body.
Bytes Segment(std::uint8_t marker, const Bytes& body) {
    const std::size_t length = body.size() + 2;
    Bytes out{0xFF, marker, static_cast<std::uint8_t>(length >> 8),
              static_cast<std::uint8_t>(length & 0xFF)};
    out.insert(out.end(), body.begin(), body.end());
    return out;
}

const Bytes kSoi{0xFF, 0xD8};
const Bytes kEoi{0xFF, 0xD9};
const Bytes kApp0 = Segment(0xE0, {'J', 'F', 'I', 'F', 0, 1, 1, 0, 0, 1, 0, 1, 0, 0});
const Bytes kSos = Segment(0xDA, {1, 1, 0, 0, 0x3F, 0});
// Scan data with a stuffed 0xFF and a restart marker in it.
const Bytes kData{0x12, 0x34, 0xFF, 0x00, 0x56, 0xFF, 0xD3, 0x78};

} // namespace

TEST(JpegCheck, TheEndMarkerMustFollowTheLastScan) {
    const Bytes thumbnail = Join({kSoi, kSos, kData, kEoi});
    Bytes exif{'E', 'x', 'i', 'f', 0, 0};
    exif.insert(exif.end(), thumbnail.begin(), thumbnail.end());
    const Bytes app1 = Segment(0xE1, exif);
    const Bytes dht = Segment(0xC4, {0, 1, 2, 3});

    struct Case {
        const char* what;
        Bytes bytes;
        bool complete;
    };
    const Case cases[] = {
        {"whole", Join({kSoi, kApp0, kSos, kData, kEoi}), true},
        {"bytes after the end", Join({kSoi, kApp0, kSos, kData, kEoi, {0, 0, 0xFF}}), true},
        {"fill bytes before the end", Join({kSoi, kSos, kData, {0xFF, 0xFF}, kEoi}), true},
        {"progressive scans", Join({kSoi, kSos, kData, dht, kSos, kData, kEoi}), true},
        {"thumbnail inside, picture whole", Join({kSoi, app1, kSos, kData, kEoi}), true},
        {"cut in the scan data", Join({kSoi, kApp0, kSos, {0x12, 0x34, 0xFF}}), false},
        {"cut after a stuffed byte", Join({kSoi, kApp0, kSos, kData}), false},
        {"cut in the second scan", Join({kSoi, kSos, kData, dht, kSos, {0x12}}), false},
        {"cut, a whole thumbnail inside", Join({kSoi, app1, kSos, kData}), false},
        {"cut in a segment", Join({kSoi, Bytes(kApp0.begin(), kApp0.begin() + 9)}), false},
        {"segment length below 2", Join({kSoi, {0xFF, 0xE0, 0x00, 0x01}, kEoi}), false},
        {"segment length beyond the end", Join({kSoi, {0xFF, 0xE0, 0x40, 0x00}, kEoi}), false},
        {"no marker where one belongs", Join({kSoi, {0x00}, kEoi}), false},
        {"no start marker", Join({kApp0, kSos, kData, kEoi}), false},
        {"nothing", {}, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(imaging::JpegIsComplete(c.bytes), c.complete) << c.what;
    }
}
