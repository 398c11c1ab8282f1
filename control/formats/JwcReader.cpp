// Reading of Jw_cad JWC data files and JWK symbol files: the header texts, the layout of the
// records, and the records turned into elements appended to the drawing.
#include "formats/JwcFile.h"

#include "formats/JwcLayout.h"

#include "model/CArcElement.h"
#include "model/CCircleElement.h"
#include "model/CDrawDatabase.h"
#include "model/CEllipseArcElement.h"
#include "model/CEllipseElement.h"
#include "model/CLineElement.h"
#include "model/CPointElement.h"
#include "model/CTextElement.h"

#include "draw/CDrawSettings.h"
#include "draw/DrawStateOverride.h"

#include "geometry/GeomPrimitives.h"
#include "geometry/GeomTolerance.h"

#include "platform/bytes/ByteReader.h"
#include "platform/files/WholeFile.h"
#include "platform/text/Cp932.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <limits>
#include <memory>

using namespace jwc;

namespace {

// "ＭＳ 明朝" in CP932: the face of every text read.
constexpr const char* TextFont = "\x82\x6c\x82\x72 \x96\xbe\x92\xa9";

// Angles in the records are 16.16 fixed point: whole degrees in the high 16 bits, the fraction in
// the low 16. The raw value 0x002D8000 is 45 + 0x8000 / 65536 = 45.5 degrees.
constexpr double FixedToDegrees = 1.0 / 65536.0;
constexpr double DegreesToRadians = GeomPi / 180.0;

// A text of a 200-byte block: up to its first NUL, never past the block or the file.
std::string_view BlockText(std::span<const std::uint8_t> bytes, std::size_t at) {
    // This test comes first because the subtraction below is unsigned and would wrap for an offset
    // past the end. The view returned points into `bytes` and lives no longer than they do.
    if (at >= bytes.size()) {
        return {};
    }
    const std::size_t limit = std::min(BlockSize, bytes.size() - at);
    const char* p = reinterpret_cast<const char*>(bytes.data() + at);
    return {p, ::strnlen(p, limit)};
}

// The length is tested before the comparison, so a file shorter than the signature is a plain
// mismatch and memcmp never reads past its end.
bool StartsWith(std::span<const std::uint8_t> bytes, std::string_view signature) {
    return bytes.size() >= signature.size() &&
           std::memcmp(bytes.data(), signature.data(), signature.size()) == 0;
}

// A number of a record mapped onto a table of `period` entries: 1 is the first entry, and the
// numbers go round every `period`. The number 0 would come before the first entry; it takes
// the first.
std::size_t MapSlot(unsigned number, unsigned period) {
    // With a period of 6, the numbers 1, 6 and 7 give the slots 0, 5 and 0. Zero needs its own
    // case because the unsigned 0 - 1 wraps to 4294967295, which would land on slot 3.
    return number == 0 ? 0 : (number - 1) % period;
}

// Where everything of one file lies, checked against its length.
struct Layout {
    CJwcFile::Kind m_Kind = CJwcFile::Kind::None;
    double m_Factor = 1.0;      // file units to drawing units
    double m_Denominator = 0.0; // the scale denominator of a data file
    std::size_t m_Lines = 0, m_Arcs = 0, m_Texts = 0, m_Points = 0;
    // Byte offsets from the start of the file, except m_StringSize, which is a length. The areas
    // lie one behind the other: lines, arcs, texts, strings, points, layer names.
    std::size_t m_LinesAt = 0, m_ArcsAt = 0, m_TextsAt = 0, m_StringsAt = 0, m_StringSize = 0,
                m_PointsAt = 0, m_NamesAt = 0;
    // Indexed by the layer number after the import map. Several file layers may map to one drawing
    // layer, and one shown file layer is enough to set its flag.
    std::array<bool, LayerCount> m_Shown{}; // per drawing layer

    bool Data() const { return m_Kind == CJwcFile::Kind::DataA || m_Kind == CJwcFile::Kind::DataB; }
};

// Decides the kind and lays the file out. `scale`: the paper, scale denominator and factor
// are computed and must be usable. False when the file is refused; nothing is changed here.
bool Parse(std::span<const std::uint8_t> bytes, const CDrawSettings& settings, bool scale,
           Layout& out) {
    if (bytes.size() < BlockSize) {
        return false;
    }
    out.m_Kind = CJwcFile::KindOf(bytes);
    // Two whole blocks are needed before the header text at offset 200 is read; a symbol file
    // needs no more than these before its records.
    if (out.m_Kind == CJwcFile::Kind::None || bytes.size() < 2 * BlockSize) {
        return false;
    }
    const std::string_view header = BlockText(bytes, HeaderAt);
    // Stores the count and reports whether it was usable. A missing or non-numeric field reads as
    // 0 and means no such records, while a negative one refuses the file instead of becoming a
    // huge unsigned size.
    const auto count = [&](int field, std::size_t& n) {
        const int value = CJwcFile::GetIntField(header, field);
        n = static_cast<std::size_t>(std::max(value, 0));
        return value >= 0;
    };
    // Both kinds hold lines and arcs. For a symbol file the text, string and point sizes keep
    // their initial 0, so the sums at the end work for it unchanged.
    if (!count(1, out.m_Lines) || !count(2, out.m_Arcs)) {
        return false;
    }
    std::size_t recordsAt = SymbolRecordsAt;
    if (out.Data()) {
        if (bytes.size() < SettingsAt) {
            return false;
        }
        // Listing layer names passes false here, so a file with an unknown paper code or an
        // unusable scale can still have its names read.
        if (scale) {
            double longSide = 0.0;
            if (!CJwcFile::PaperLongSide(CJwcFile::GetIntField(header, 12), longSide)) {
                return false;
            }
            // A scale or paper length of 0 or less gives no usable factor.
            const int m = CJwcFile::GetIntField(header, 10);
            const int f = CJwcFile::GetIntField(header, 31);
            if (m <= 0 || f <= 0) {
                return false;
            }
            out.m_Denominator = m;
            // With paper code 3 (420 mm), a scale denominator of 100 and field 31 at 840, the
            // factor is 100 * (420 / 840) = 50 drawing units per file unit. The long side is a
            // double, so the division keeps its fraction.
            out.m_Factor = m * (longSide / f);
        }
        const bool a = out.m_Kind == CJwcFile::Kind::DataA;
        recordsAt = a ? RecordsAtA : RecordsAtB;
        // Besides the start of the records, this covers the flag tables read next: the last layer
        // flag lies at 800 + 1349 + 255 = 2404 for kind A and at 2372 for kind B, below 2421 and
        // 2389.
        if (bytes.size() < recordsAt) {
            return false;
        }
        const std::size_t groupAt = SettingsAt + (a ? 1333 : 1301);
        const std::size_t layerAt = SettingsAt + (a ? 1349 : 1317);
        for (int i = 0; i < LayerCount; ++i) {
            // The two kinds number the layers in different orders. File layer 18 belongs to group
            // 1 in kind A (18 / 16) but to group 2 in kind B (18 % 16).
            const std::size_t g =
                a ? static_cast<std::size_t>(i / 16) : static_cast<std::size_t>(i % 16);
            const int d = settings.m_JwcImportLayer[static_cast<std::size_t>(i)];
            // A layer counts as shown only when its group's flag and its own are both set. A map
            // entry outside 0 to 255 is passed over, since it would index outside m_Shown.
            if (bytes[groupAt + g] != 0 && bytes[layerAt + static_cast<std::size_t>(i)] != 0 &&
                d >= 0 && d < LayerCount) {
                out.m_Shown[static_cast<std::size_t>(d)] = true;
            }
        }
        if (!count(3, out.m_Texts) || !count(4, out.m_Points)) {
            return false;
        }
        const std::string_view strings = BlockText(bytes, StringTextAt);
        const std::uint32_t s1 = CJwcFile::GetAddressField(strings, 1);
        const std::uint32_t s2 = CJwcFile::GetAddressField(strings, 2);
        // The difference is unsigned, so reversed addresses would wrap to an enormous size. Equal
        // addresses are accepted and give an empty string area.
        if (s2 < s1) {
            return false;
        }
        out.m_StringSize = s2 - s1;
    }
    // Counts come from a text of at most 200 bytes (each below 2^31): these sums cannot wrap.
    out.m_LinesAt = recordsAt;
    // A kind A file with 2 lines and 1 arc has its lines at 2421, its arcs at 2421 + 44 = 2465 and
    // its texts at 2465 + 32 = 2497.
    out.m_ArcsAt = out.m_LinesAt + LineSize * out.m_Lines;
    out.m_TextsAt = out.m_ArcsAt + ArcSize * out.m_Arcs;
    out.m_StringsAt = out.m_TextsAt + TextSize * out.m_Texts;
    out.m_PointsAt = out.m_StringsAt + out.m_StringSize;
    out.m_NamesAt = out.m_PointsAt + PointSize * out.m_Points;
    // This proves that every record and string lies inside the file, which Reader relies on when
    // it seeks. The layer names behind the points are not covered; ReadLayerNamesBytes checks them
    // itself.
    return out.m_NamesAt <= bytes.size();
}

bool Finite(std::initializer_list<float> values) {
    return std::all_of(values.begin(), values.end(), [](float v) { return std::isfinite(v); });
}

// Turns the records of a file that Parse accepted into elements. It keeps references to the
// layout, the database and the settings and a view of the bytes, so all of them must outlive it.
// It overwrites the current attributes in the settings and leaves restoring them to the caller.
class Reader {
public:
    Reader(std::span<const std::uint8_t> bytes, const Layout& layout, CDrawDatabase& db,
           CDrawSettings& s)
        : m_bytes(bytes), m_in(bytes), m_layout(layout), m_db(db), m_s(s) {}

    void Records() {
        // The total is the divisor in Step. It is 0 only when there are no records, and then no
        // loop body runs and Step is never called.
        m_total = static_cast<float>(m_layout.m_Lines + m_layout.m_Arcs + m_layout.m_Texts +
                                     m_layout.m_Points);
        for (std::size_t i = 0; i < m_layout.m_Lines; ++i) {
            // Each record is sought by its index because the readers stop short of its end: Line
            // reads 19 of the 22 bytes, Arc 29 of 32, Text 22 of 24 and Point 10 of 12. Without
            // the seek, every record after the first would be read out of place.
            m_in.Seek(m_layout.m_LinesAt + LineSize * i);
            Line();
            // A cancel leaves the whole method, so the later kinds of record are skipped too,
            // while the elements already added stay.
            if (!Step()) {
                return;
            }
        }
        for (std::size_t i = 0; i < m_layout.m_Arcs; ++i) {
            m_in.Seek(m_layout.m_ArcsAt + ArcSize * i);
            Arc();
            if (!Step()) {
                return;
            }
        }
        for (std::size_t i = 0; i < m_layout.m_Texts; ++i) {
            m_in.Seek(m_layout.m_TextsAt + TextSize * i);
            Text();
            if (!Step()) {
                return;
            }
        }
        for (std::size_t i = 0; i < m_layout.m_Points; ++i) {
            m_in.Seek(m_layout.m_PointsAt + PointSize * i);
            Point();
            if (!Step()) {
                return;
            }
        }
    }

private:
    // Must run before the element is added, because the constructors for lines and arcs are given
    // geometry only. Colours go round every 6 numbers and line types every 9; the layer is a
    // single byte, so it indexes the map directly with 0 to 255.
    void Attributes(unsigned lineType, unsigned color, unsigned layer) {
        m_s.m_LineColor = m_s.m_JwcImportColor[MapSlot(color, 6)];
        m_s.m_LineWidth = 0;
        m_s.m_LineType = m_s.m_JwcImportLineType[MapSlot(lineType, 9)];
        m_s.m_CurrentLayer = m_s.m_JwcImportLayer[layer];
        m_s.m_LineFactor = 1.0f;
    }

    // Hands the element over to the database. One that reports itself invalid is dropped silently
    // and destroyed here, and its record still counts as progress.
    void Add(std::unique_ptr<CDrawElement> e) {
        if (e && e->IsValid()) {
            m_db.AddElement(std::move(e));
        }
    }

    void Line() {
        // Each value has its own declarator so that the reads happen in file order; as arguments
        // of one call their order would be unspecified.
        const float x1 = m_in.ReadF32(), y1 = m_in.ReadF32();
        const float x2 = m_in.ReadF32(), y2 = m_in.ReadF32();
        const unsigned lineType = m_in.ReadU8(), color = m_in.ReadU8(), layer = m_in.ReadU8();
        Attributes(lineType, color, layer);
        // A record with a NaN or an infinity adds nothing. The attributes it set do no harm, since
        // the next record sets its own.
        if (Finite({x1, y1, x2, y2})) {
            const double f = m_layout.m_Factor;
            Add(std::make_unique<CLineElement>(x1 * f, y1 * f, x2 * f, y2 * f));
        }
    }

    void Arc() {
        const float cx = m_in.ReadF32(), cy = m_in.ReadF32(), radius = m_in.ReadF32();
        // The ratio of the second radius to the first, stored in ten-thousandths: 5000 gives 0.5,
        // so a radius of 10 gets a second radius of 5.
        const double flatness = m_in.ReadU16() * 0.0001;
        const std::uint32_t start = m_in.ReadU32(), end = m_in.ReadU32(), tilt = m_in.ReadU32();
        const unsigned lineType = m_in.ReadU8(), color = m_in.ReadU8(), layer = m_in.ReadU8();
        Attributes(lineType, color, layer);
        if (!Finite({cx, cy, radius})) {
            return;
        }
        const double f = m_layout.m_Factor;
        const double x = cx * f, y = cy * f, r = radius * f, r2 = r * flatness;
        const double t = tilt * FixedToDegrees * DegreesToRadians;
        // The axes of an ellipse turn by whole degrees only, while `t` keeps the fraction: a raw
        // tilt of 0x001E8000 gives 30 degrees here and 30.5 in `t`.
        const double wholeTilt = static_cast<double>(tilt >> 16) * DegreesToRadians;
        const double a1 = start * FixedToDegrees * DegreesToRadians;
        const double a2 = end * FixedToDegrees * DegreesToRadians;
        // The exact comparison works because 10000 * 0.0001 rounds to exactly 1.0 in double. A
        // ratio of 0 is also taken as a circle rather than as a flat ellipse.
        const bool circular = flatness == 0.0 || flatness == 1.0;
        // Equal ends mean the whole curve. The raw integers are compared, so no rounding is
        // involved; 0 and 360 degrees are different values and go on to the arc cases.
        if (start == end) {
            if (circular) {
                Add(std::make_unique<CCircleElement>(x, y, r));
            } else {
                Add(std::make_unique<CEllipseElement>(x, y, r, r2, wholeTilt));
            }
            return;
        }
        if (circular) {
            // The file measures the ends from the tilted axis, so the tilt is added to both: a
            // tilt of 30 with ends at 10 and 80 degrees becomes an arc from 40 to 110.
            Add(std::make_unique<CArcElement>(x, y, r, t + a1, t + a2));
            return;
        }
        // Converts an angle on the unsquashed circle into the direction of the matching ellipse
        // point seen from the centre, then adds the tilt. With a ratio of 0.5, 45 degrees becomes
        // about 26.57, while 0 and 90 stay put. The factor 100 cancels out of the angle.
        const auto direction = [&](double a) {
            return GeomVectorAngle({std::cos(a) * 100.0, std::sin(a) * 100.0 * flatness}) + t;
        };
        Add(std::make_unique<CEllipseArcElement>(x, y, r, r2, wholeTilt, direction(a1),
                                                 direction(a2)));
    }

    // Runs for data files only, as a symbol file's text count stays 0; the scale denominator used
    // for the sizes is therefore always above 0 here.
    void Text() {
        const float x1 = m_in.ReadF32(), y1 = m_in.ReadF32();
        const float x2 = m_in.ReadF32(), y2 = m_in.ReadF32();
        const std::size_t offset = m_in.ReadU32() & 0xFFFF;
        const std::size_t styleNumber = m_in.ReadU8();
        m_s.m_CurrentLayer = m_s.m_JwcImportLayer[m_in.ReadU8()];
        if (!Finite({x1, y1, x2, y2})) {
            return;
        }
        // The string stays inside the string area: an offset past it gives an empty string.
        std::string_view string;
        if (offset < m_layout.m_StringSize) {
            const char* p =
                reinterpret_cast<const char*>(m_bytes.data() + m_layout.m_StringsAt + offset);
            // The length is limited to what is left of the string area, so a string without a
            // closing NUL ends there instead of running on into the point records.
            string = {p, ::strnlen(p, m_layout.m_StringSize - offset)};
        }
        // Style numbers reach at most 255: every table entry read lies in the settings block.
        const std::size_t s = SettingsAt + 2 * styleNumber;
        const unsigned v = ByteReader(m_bytes).PeekU16(s + StyleColorAt);
        // Kind A numbers the style colours from 1 and kind B from 0: the value 1 is slot 0 in A
        // but slot 1 in B, and 6 is slot 5 in A but slot 0 in B.
        const std::size_t colorSlot =
            m_layout.m_Kind == CJwcFile::Kind::DataA ? MapSlot(v, 6) : v % 6;
        const double m = m_layout.m_Denominator;
        const double f = m_layout.m_Factor;
        TextStyle style;
        style.m_Color = static_cast<std::uint8_t>(m_s.m_JwcImportColor[colorSlot] & 0xFF);
        style.m_Position = 1;
        // The table holds tenths of a paper millimetre, and the integer division drops the tenths
        // before the scale is applied: 35 at a denominator of 100 gives 3 * 100 = 300.
        style.m_Height =
            static_cast<float>((ByteReader(m_bytes).PeekU16(s + StyleHeightAt) / 10) * m);
        style.m_Width =
            static_cast<float>((ByteReader(m_bytes).PeekU16(s + StyleWidthAt) / 10) * m);
        // The two points of the record span the baseline: their direction gives the text's angle,
        // and their midpoint below is where it is placed.
        style.m_Angle = static_cast<float>(GeomVectorAngle({(x2 - x1) * f, (y2 - y1) * f}));
        style.m_Italic = 0;
        style.m_Pitch = 0.0f;
        style.m_LinePitch = 0.0f;
        style.m_Direction = 0;
        style.m_FontName = TextFont;
        Add(std::make_unique<CTextElement>((x1 + x2) * f / 2.0, (y1 + y2) * f / 2.0, &style,
                                           CJwcFile::CleanText(string)));
    }

    void Point() {
        const float x = m_in.ReadF32(), y = m_in.ReadF32();
        // The layer comes before the colour here, the reverse of lines and arcs. A point record
        // has no line type, so Attributes is not used and the line type is set to 0.
        const unsigned layer = m_in.ReadU8(), color = m_in.ReadU8();
        m_s.m_LineColor = m_s.m_JwcImportColor[MapSlot(color, 6)];
        m_s.m_LineWidth = 0;
        m_s.m_LineType = 0;
        m_s.m_CurrentLayer = m_s.m_JwcImportLayer[layer];
        m_s.m_LineFactor = 1.0f;
        if (Finite({x, y})) {
            Add(std::make_unique<CPointElement>(x * m_layout.m_Factor, y * m_layout.m_Factor));
        }
    }

    // After every record: the whole percentage to the host when it changed; false once the
    // host cancels.
    bool Step() {
        ++m_done;
        // Rounds to the nearest whole percentage: three records report 33, 67 and 100. Skipped
        // records count as well, so the last one always reaches 100.
        const auto k =
            static_cast<std::int16_t>(static_cast<float>(m_done) * 100.0f / m_total + 0.5f);
        // m_last starts at -1, so the first record always reports, even at 0 percent. After that
        // the host hears only of changes, at most 101 calls however many records there are.
        if (k == m_last) {
            return true;
        }
        std::int16_t cancel = 0;
        // Without a host nothing can set `cancel`, and the import runs to its end.
        if (ControlFrameServices* host = m_db.GetControl()) {
            host->FireOnStatusUpdate(k, cancel);
        }
        if (cancel != 0) {
            return false;
        }
        m_last = k;
        return true;
    }

    std::span<const std::uint8_t> m_bytes;
    ByteReader m_in;
    const Layout& m_layout;
    CDrawDatabase& m_db;
    CDrawSettings& m_s;
    float m_total = 0.0f;
    std::size_t m_done = 0;
    std::int16_t m_last = -1;
};

// Any status other than a complete read counts as failure, a file above MaxFileSize included.
bool ReadFile(const std::string& fileName, std::vector<std::uint8_t>& bytes) {
    return files::ReadWholeFile(fileName, CJwcFile::MaxFileSize, bytes) == files::ReadStatus::Read;
}

} // namespace

CJwcFile::CJwcFile(CDrawDatabase& database, CDrawSettings& settings)
    : m_database(database), m_settings(settings) {}

CJwcFile::Kind CJwcFile::KindOf(std::span<const std::uint8_t> bytes) {
    // The last signature that matches decides.
    Kind kind = Kind::None;
    // The three signatures differ from one another within their text, so at most one of these
    // tests succeeds. Bytes too short for any of them leave the kind at None.
    if (StartsWith(bytes, SignatureA)) {
        kind = Kind::DataA;
    }
    if (StartsWith(bytes, SignatureB)) {
        kind = Kind::DataB;
    }
    if (StartsWith(bytes, SignatureSymbol)) {
        kind = Kind::Symbol;
    }
    return kind;
}

std::string_view CJwcFile::GetField(std::string_view text, int n) {
    if (text.size() <= 1 || n < 1) {
        return {};
    }
    // Drops one field and its comma per round: for field 2 of "10,20,30" one round leaves "20,30",
    // and the part before the next comma is "20". The result is a view into `text`, not a copy.
    for (int i = 1; i < n; ++i) {
        const std::size_t comma = text.find(',');
        if (comma == std::string_view::npos) {
            return {};
        }
        text.remove_prefix(comma + 1);
    }
    // When no comma follows, find returns npos and substr takes the whole rest, which is how the
    // last field is read.
    return text.substr(0, text.find(','));
}

int CJwcFile::GetIntField(std::string_view text, int n) {
    std::string_view field = GetField(text, n);
    // Blanks and one sign may precede the digits, and reading stops at the first other character:
    // " -12mm" gives -12.
    while (!field.empty() && (field.front() == ' ' || field.front() == '\t')) {
        field.remove_prefix(1);
    }
    bool negative = false;
    if (!field.empty() && (field.front() == '-' || field.front() == '+')) {
        negative = field.front() == '-';
        field.remove_prefix(1);
    }
    std::int64_t value = 0;
    for (const char c : field) {
        if (c < '0' || c > '9') {
            break;
        }
        // Capping at 2147483648 in every round keeps the 64-bit product from overflowing, however
        // long the digits run. The cap is one above the largest int so that a negative number can
        // still reach the smallest int; the clamp below brings a positive one down to 2147483647.
        value = std::min<std::int64_t>(value * 10 + (c - '0'),
                                       std::int64_t{std::numeric_limits<int>::max()} + 1);
    }
    value = negative ? -value : value;
    return static_cast<int>(std::clamp<std::int64_t>(value, std::numeric_limits<int>::min(),
                                                     std::numeric_limits<int>::max()));
}

std::uint32_t CJwcFile::GetAddressField(std::string_view text, int n) {
    const auto hex = [](std::string_view digits) {
        std::uint32_t value = 0;
        // At most four digits count, so each half stays within 0xFFFF and the largest address is
        // 0xFFFF0 + 0xFFFF = 0x10FFEF, far from overflowing.
        for (const char c : digits.substr(0, 4)) {
            std::uint32_t d = 0;
            if (c >= '0' && c <= '9') {
                d = static_cast<std::uint32_t>(c - '0');
            } else if (c >= 'a' && c <= 'f') {
                d = static_cast<std::uint32_t>(c - 'a' + 10);
            } else if (c >= 'A' && c <= 'F') {
                d = static_cast<std::uint32_t>(c - 'A' + 10);
            }
            value = value * 16 + d;
        }
        return value;
    };
    const std::string_view field = GetField(text, n);
    const std::size_t colon = field.find(':');
    if (colon == std::string_view::npos) {
        return hex(field) * 16;
    }
    // "1A2B:0004" gives 0x1A2B0 + 4 = 0x1A2B4, or 107188. A field without a colon is taken as the
    // first half alone, and an empty one gives 0.
    return hex(field.substr(0, colon)) * 16 + hex(field.substr(colon + 1));
}

bool CJwcFile::PaperLongSide(int code, double& millimetres) {
    switch (code) {
    case 0:
        millimetres = 1189.0;
        return true;
    case 1:
        millimetres = 841.0;
        return true;
    case 2:
        millimetres = 594.0;
        return true;
    case 3:
        millimetres = 420.0;
        return true;
    case 4:
        millimetres = 297.0;
        return true;
    case 8:
        millimetres = 1681.999933634141;
        return true;
    case 9:
        millimetres = 2378.0;
        return true;
    case 10:
        millimetres = 3363.9998652571953;
        return true;
    case 11:
        millimetres = 4756.0;
        return true;
    default:
        // `millimetres` is left as it was for an unknown code, so the caller must test the result
        // before using it.
        return false;
    }
}

std::string CJwcFile::CleanText(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        // Lead bytes are tested before the caret so that a trail byte is copied unread. A lead
        // byte at the very end is kept on its own.
        if (cp932::IsLeadByte(static_cast<unsigned char>(c))) {
            out += c;
            if (i + 1 < text.size()) {
                out += text[++i];
            }
        } else if (c == '^' && i + 1 < text.size()) {
            // A caret sequence: the caret and the byte after it; a doubled caret is a caret.
            if (text[++i] == '^') {
                out += '^';
            }
        } else {
            out += c;
        }
    }
    return out;
}

bool CJwcFile::Load(const std::string& fileName) {
    std::vector<std::uint8_t> bytes;
    return ReadFile(fileName, bytes) && LoadBytes(bytes);
}

bool CJwcFile::LoadBytes(std::span<const std::uint8_t> bytes) {
    Layout layout;
    if (!Parse(bytes, m_settings, true, layout)) {
        return false; // refused before anything changed, the scale included
    }
    if (layout.Data()) {
        // Set only once Parse has accepted the file. A symbol file has no scale of its own: the
        // drawing's stays, and its coordinates are taken with a factor of 1.
        m_settings.m_Scale = 1.0 / layout.m_Denominator;
    }
    DrawSettingsScope current(&m_settings);
    const std::int16_t savedLayer = m_settings.m_CurrentLayer;
    {
        // The records set the current attributes one by one; the caller's come back at the end.
        DrawStateOverride<std::int16_t> color(m_settings.m_LineColor);
        DrawStateOverride<std::int16_t> width(m_settings.m_LineWidth);
        DrawStateOverride<std::int16_t> lineType(m_settings.m_LineType);
        DrawStateOverride<std::int16_t> layer(m_settings.m_CurrentLayer);
        DrawStateOverride<float> factor(m_settings.m_LineFactor);
        Reader(bytes, layout, m_database, m_settings).Records();
    }
    // Replaces the flags of every layer, after a cancel too, since Records returns normally then.
    for (int k = 0; k < LayerCount; ++k) {
        LayerEntry& entry = m_settings.m_Layers[static_cast<std::size_t>(k)];
        entry.m_Visible = layout.m_Shown[static_cast<std::size_t>(k)] ? 1 : 0;
        entry.m_Selectable = entry.m_Visible;
    }
    // The layer that was current before the import is made visible and selectable whatever the
    // file says. The range test guards the index, as the setting is a signed number that may lie
    // outside the table.
    if (savedLayer >= 0 && savedLayer < LayerCount) {
        LayerEntry& entry = m_settings.m_Layers[static_cast<std::size_t>(savedLayer)];
        entry.m_Visible = 1;
        entry.m_Selectable = 1;
    }
    return true;
}

bool CJwcFile::ReadLayerNames(bool all, const std::string& fileName,
                              std::vector<std::string>& names) {
    // Cleared before the file is opened, so a failed read also leaves the list empty.
    names.clear();
    std::vector<std::uint8_t> bytes;
    return ReadFile(fileName, bytes) && ReadLayerNamesBytes(all, bytes, names);
}

bool CJwcFile::ReadLayerNamesBytes(bool all, std::span<const std::uint8_t> bytes,
                                   std::vector<std::string>& names) {
    names.clear();
    Layout layout;
    // Parse vouches for the file only up to the start of the names, so the 8 * 256 = 2048 bytes of
    // the names themselves are checked here.
    if (!Parse(bytes, m_settings, false, layout) || !layout.Data() ||
        layout.m_NamesAt + LayerNameSize * LayerCount > bytes.size()) {
        return false;
    }
    ByteReader in(bytes);
    in.Seek(layout.m_NamesAt);
    for (std::size_t i = 0; i < LayerCount; ++i) {
        // The name is read even when it will not be listed, because reading is what moves the
        // position on to the next one.
        std::string name = in.ReadFixedString(LayerNameSize);
        if (all || layout.m_Shown[i]) {
            names.push_back(std::move(name));
        }
    }
    return true;
}
