// Reading JWW files: the whole archive first (header, element list, block list, embedded
// images), then, only when all of it was read, block definitions as part definitions and the
// element records as elements appended to the drawing. Also the header queries (layer names,
// layer states, pen table), which read no further than their answer.
#include "formats/JwwFile.h"

#include "formats/BitmapFile.h"
#include "formats/JwwArchive.h"

#include "model/CArcElement.h"
#include "model/CBitmapElement.h"
#include "model/CCircleElement.h"
#include "model/CDrawDatabase.h"
#include "model/CEllipseArcElement.h"
#include "model/CEllipseElement.h"
#include "model/CLineElement.h"
#include "model/CPartDefElement.h"
#include "model/CPartElement.h"
#include "model/PartExpansion.h"
#include "model/CPointElement.h"
#include "model/CPolylineElement.h"
#include "model/CTextElement.h"

#include "draw/CDrawSettings.h"
#include "draw/DrawStateOverride.h"

#include "geometry/ElementTransform.h"
#include "geometry/GeomPrimitives.h"
#include "geometry/GeomTolerance.h"

#include "platform/files/WholeFile.h"
#include "platform/text/Cp932.h"

#include <zlib.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>

using namespace jww;

namespace {

// Turns the bytes of a JWW drawing into drawing elements, or answers a header query from them. A
// load goes in two stages: the header, the element list, the block list and the images are read
// into memory first, and the drawing is touched only once the archive proves sound. Importer then
// adds the blocks as part definitions, takes the sheet origin, and converts the element records,
// so that block references find their definitions. Each record first puts its attributes into the
// shared drawing settings, and the elements made next rely on them. The queries share OpenHeader
// and copy their answer out of a partly read header.
struct Image {
    std::string m_Name; // as the bitmap texts name it (".gz" dropped)
    std::vector<std::uint8_t> m_File;
};

bool EndsWithNoCase(std::string_view text, std::string_view tail) {
    // The length test has to come first: for a text shorter than the tail the subtraction would
    // wrap around and substr would throw.
    return text.size() >= tail.size() &&
           PartNamesEqualNoCase(text.substr(text.size() - tail.size()), tail);
}

bool StartsWithNoCase(std::string_view text, std::string_view head) {
    return text.size() >= head.size() && PartNamesEqualNoCase(text.substr(0, head.size()), head);
}

// Inflates a gzip file held in memory (members one after another, as gzip readers take them).
// False for data that is not gzip, is broken, or inflates beyond `limit`.
bool Gunzip(std::span<const std::uint8_t> in, std::size_t limit, std::vector<std::uint8_t>& out) {
    out.clear();
    z_stream z{};
    // Adding 16 to the window bits makes zlib expect a gzip wrapper, so raw deflate or
    // zlib-wrapped data fails in the first inflate call.
    if (inflateInit2(&z, 16 + MAX_WBITS) != Z_OK) {
        return false;
    }
    z.next_in = const_cast<Bytef*>(in.data());
    // zlib counts input in a 32-bit uInt, so the size is capped instead of being cut to its low
    // bits.
    z.avail_in = static_cast<uInt>(std::min<std::size_t>(in.size(), 0xFFFFFFFFu));
    std::uint8_t chunk[16384];
    bool ok = true;
    for (;;) {
        z.next_out = chunk;
        z.avail_out = sizeof chunk;
        const int rc = inflate(&z, Z_NO_FLUSH);
        const std::size_t made = sizeof chunk - z.avail_out;
        // Tested before the chunk is added, so `out` never grows beyond the limit; a small file
        // that inflates enormously costs at most one extra 16 KiB chunk of work.
        if (out.size() + made > limit) {
            ok = false;
            break;
        }
        out.insert(out.end(), chunk, chunk + made);
        if (rc == Z_STREAM_END) {
            // The stream's end is the file's end only when no input is left; otherwise another
            // member must follow, and trailing bytes that are not gzip make the whole call fail.
            if (z.avail_in == 0) {
                break;
            }
            // The reset keeps the input position and the gzip setting, so inflating goes on at the
            // byte after the finished member and its output is appended to the same buffer.
            inflateReset(&z); // the next member
            continue;
        }
        if (rc != Z_OK || (made == 0 && z.avail_in == 0)) {
            ok = false; // broken data, or data that ends inside the stream
            break;
        }
    }
    inflateEnd(&z);
    // An image that inflates to nothing counts as a failure, even when the gzip data itself is
    // sound.
    return ok && !out.empty();
}

// The image section: embedded images whose data ends early end the section, not the load.
bool ReadImages(LoadArchive& ar, std::vector<Image>& images) {
    // Taken as signed, so a count of 0x80000000 or more turns negative and the loop below runs
    // zero times.
    const auto count = static_cast<std::int32_t>(ar.U32());
    if (!ar.Ok()) {
        return false; // a version-700 file carries at least the count
    }
    ByteReader& in = ar.Reader();
    for (std::int32_t i = 0; i < count; ++i) {
        std::string name = ar.String();
        const std::uint32_t size = ar.U32();
        if (!ar.Ok() || !in.Has(size)) {
            break; // checked against the file before anything is taken
        }
        // The span looks into the caller's bytes without copying; the Skip that follows moves on
        // to the next image, whether or not this one is kept.
        const std::span<const std::uint8_t> data(in.Current(), size);
        in.Skip(size);
        // Images of other kinds are passed over: their bytes are skipped, and a text that names
        // one finds no image and gives no element.
        const bool gz = EndsWithNoCase(name, "bmp.gz");
        const bool bmp = EndsWithNoCase(name, ".bmp");
        if (bmp) {
            images.push_back({std::move(name), {data.begin(), data.end()}});
        } else if (gz) {
            Image image;
            // An image that does not inflate is left out by itself; the loop carries on with the
            // next one.
            if (Gunzip(data, CJwwFile::MaxImageSize, image.m_File)) {
                // Drops the last three characters, so "logo.bmp.gz" is kept as "logo.bmp", the
                // name that Bitmap looks up.
                name.resize(name.size() - 3);
                image.m_Name = std::move(name);
                images.push_back(std::move(image));
            }
        }
    }
    return true;
}

// Converts the records of one load. Call Blocks first, while the origin is still zero, then
// SetOrigin, then Elements. Block members are thus scaled but not shifted, and the sheet offset
// enters once, through the insertion point of each reference.
class Importer {
public:
    Importer(CDrawDatabase& db, CDrawSettings& s, const JwwHeader& header,
             std::vector<Image>& images)
        : m_db(db), m_s(s), m_header(header), m_images(images),
          m_scale(header.m_Groups[0].m_Scale) {}

    void Blocks(const RecordList& blocks) {
        for (const auto& record : blocks) {
            if (record->Class() != RecordClass::List) {
                continue;
            }
            const auto& block = static_cast<const CDataList&>(*record);
            // Attributes are set before the element is constructed, here and for the members
            // below, because they reach it through the current drawing settings.
            ApplyAttributes(block);
            const double zero = 0.0;
            auto def = std::make_unique<CPartDefElement>(block.m_Name, 1, &zero, &zero);
            // A definition that is refused is not entered in the tables either, so references to
            // its number give no element.
            if (!def->IsValid()) {
                continue;
            }
            for (const auto& member : block.m_Members) {
                ApplyAttributes(*member);
                std::unique_ptr<CDrawElement> e;
                // Lines, curves, points and texts are the only members taken over. Nested block
                // references, solids and dimensions fall to the default and are left out. Lines
                // sharing a group stay separate here; only Elements joins them.
                switch (member->Class()) {
                case RecordClass::Sen:
                    e = Line(static_cast<const CDataSen&>(*member));
                    break;
                case RecordClass::Enko:
                    e = Curve(static_cast<const CDataEnko&>(*member));
                    break;
                case RecordClass::Ten:
                    e = Point(static_cast<const CDataTen&>(*member));
                    break;
                case RecordClass::Moji:
                    e = Text(static_cast<const CDataMoji&>(*member));
                    break;
                default:
                    break;
                }
                if (e && e->IsValid()) {
                    def->AddChild(std::move(e));
                }
            }
            // The pointer is taken before ownership moves to the database, since `def` is empty
            // afterwards and BlockRef needs the definition later.
            CPartDefElement* kept = def.get();
            m_db.AddElement(std::move(def));
            m_blockNumbers.push_back(block.m_Number);
            m_blockNames.push_back(block.m_Name);
            m_partDefs.push_back(kept);
        }
    }

    void SetOrigin(double x, double y) {
        m_ox = x;
        m_oy = y;
    }

    void Elements(const RecordList& records, ControlFrameServices* host) {
        const std::size_t total = records.size();
        std::int16_t last = 0;
        std::size_t n = 0;
        for (const auto& record : records) {
            ++n;
            // Consecutive lines with the same group number other than 0 form one chain. Any other
            // record, or a line of another group, closes it.
            const bool chained = record->Class() == RecordClass::Sen &&
                                 record->m_Group == m_chainGroup && m_chainGroup != 0;
            if (!chained) {
                // Must run before ApplyAttributes: the settings still hold the colour and line
                // type of the chain's last line, which the polyline is to take, not those of the
                // record that ended it.
                EndChain();
            }
            ApplyAttributes(*record);
            switch (record->Class()) {
            case RecordClass::Sen: {
                const auto& line = static_cast<const CDataSen&>(*record);
                if (line.m_Group == 0) {
                    Add(Line(line));
                } else {
                    m_chainGroup = line.m_Group;
                    m_chainLayer = m_s.m_CurrentLayer;
                    // Only the first line of a chain gives its start point; later ones add just
                    // their end. Lines (0,0)-(10,0) and (10,0)-(10,5) therefore give three points,
                    // not four.
                    if (m_xs.empty()) {
                        Append(line.m_StartX, line.m_StartY);
                    }
                    Append(line.m_EndX, line.m_EndY);
                }
                break;
            }
            case RecordClass::Enko:
                Add(Curve(static_cast<const CDataEnko&>(*record)));
                break;
            case RecordClass::Ten:
                Add(Point(static_cast<const CDataTen&>(*record)));
                break;
            case RecordClass::Moji:
                Add(Text(static_cast<const CDataMoji&>(*record)));
                break;
            case RecordClass::Block:
                Add(BlockRef(static_cast<const CDataBlock&>(*record)));
                break;
            case RecordClass::Sunpou: {
                const auto& dim = static_cast<const CDataSunpou&>(*record);
                Add(Line(dim.m_Line));
                Add(Text(dim.m_Text));
                // The extra lines and points are present in a record only from version 420 on;
                // below that the members hold just their defaults and would put stray elements at
                // the origin.
                if (HasVersion420Part(m_header.m_Version)) {
                    Add(Line(dim.m_Lines[0]));
                    Add(Line(dim.m_Lines[1]));
                    // The first two entries in stored order are points 3 and 4; points 1 and 2 are
                    // not turned into elements.
                    Add(Point(dim.m_Points[0]));
                    Add(Point(dim.m_Points[1]));
                }
                break;
            }
            default:
                break; // solids, stray block definitions, bare records
            }
            // Rounded to a whole percentage: with three records the values are 33, 67 and 100.
            // `total` cannot be 0 inside the loop.
            const auto p = static_cast<std::int16_t>(
                static_cast<double>(n) / static_cast<double>(total) * 100.0 + 0.5);
            // The host is called only when the percentage changes, so at most 100 times however
            // many records there are.
            if (p != last) {
                std::int16_t cancel = 0;
                if (host) {
                    host->FireOnStatusUpdate(p, cancel);
                }
                if (cancel != 0) {
                    // Leaves the record loop. The current record has already been handled, and the
                    // EndChain after the loop still adds a chain that was open.
                    break;
                }
                last = p;
            }
        }
        EndChain();
    }

private:
    GeomPoint Convert(double x, double y) const {
        // The shift is in sheet units and comes before the scale. On a sheet of 420 x 297 the
        // origin is (210, 148.5), so at scale 100 the file point (-210, -148.5) lands on (0, 0)
        // and (0, 0) on (21000, 14850).
        return {m_scale * (x + m_ox), m_scale * (y + m_oy)};
    }

    void Add(std::unique_ptr<CDrawElement> e) {
        // The converters return null for records that give no element, so this one test drops
        // those as well as elements that are not valid.
        if (e && e->IsValid()) {
            m_db.AddElement(std::move(e));
        }
    }

    void Append(double x, double y) {
        const GeomPoint p = Convert(x, y);
        m_xs.push_back(p.x);
        m_ys.push_back(p.y);
    }

    void EndChain() {
        // An open chain has at least two points, so this only skips the calls made while no chain
        // is open.
        if (m_xs.size() > 1) {
            DrawStateOverride<std::int16_t> layer(m_s.m_CurrentLayer, m_chainLayer);
            Add(std::make_unique<CPolylineElement>(static_cast<int>(m_xs.size()), m_xs.data(),
                                                   m_ys.data()));
        }
        m_xs.clear();
        m_ys.clear();
        m_chainGroup = 0;
    }

    void ApplyAttributes(const CData& r) {
        // Pen colours count from 1 and the import table from 0: colour 1 takes entry 0, colour 8
        // entry 7. Values outside are clamped, so 0 also takes entry 0 and 10 takes entry 7.
        const int color = std::clamp(static_cast<int>(r.m_PenColor) - 1, 0, 7);
        // Styles 1 to 19 take entries 0 to 18; a larger one, such as a point's style 100, takes
        // entry 18.
        const int style = std::clamp(static_cast<int>(r.m_PenStyle) - 1, 0, 18);
        // Group and layer form one index into the 256-entry layer table: group 2, layer 5 gives
        // 37. Anything larger ends at 255.
        const int layer = std::min(static_cast<int>(r.m_LayerGroup) * 16 + r.m_Layer, 255);
        m_s.m_LineColor = m_s.m_JwcImportColor[static_cast<std::size_t>(color)];
        m_s.m_LineWidth = 0;
        m_s.m_LineType = m_s.m_JwcImportLineType[static_cast<std::size_t>(style)];
        m_s.m_CurrentLayer = m_s.m_JwcImportLayer[static_cast<std::size_t>(layer)];
        m_s.m_LineFactor = 1.0f;
    }

    std::unique_ptr<CDrawElement> Point(const CDataTen& r) const {
        const GeomPoint p = Convert(r.m_X, r.m_Y);
        return std::make_unique<CPointElement>(p.x, p.y);
    }

    std::unique_ptr<CDrawElement> Line(const CDataSen& r) const {
        const GeomPoint a = Convert(r.m_StartX, r.m_StartY);
        const GeomPoint b = Convert(r.m_EndX, r.m_EndY);
        return std::make_unique<CLineElement>(a.x, a.y, b.x, b.y);
    }

    static double IntoTurn(double a) {
        // Adds or takes off a single turn, enough for angles between -2 pi and 4 pi. Exactly 2 pi
        // stays as it is.
        if (a < 0.0) {
            a += GeomTwoPi;
        } else if (a > GeomTwoPi) {
            a -= GeomTwoPi;
        }
        return a;
    }

    std::unique_ptr<CDrawElement> Curve(const CDataEnko& r) const {
        const GeomPoint c = Convert(r.m_CenterX, r.m_CenterY);
        const double radius = r.m_Radius * m_scale;
        // An exact comparison: a flatness of precisely 1 makes a circle or arc, and any other
        // value, however close, takes the ellipse path.
        if (r.m_Flatness == 1.0) {
            if (r.m_Full != 0) {
                return std::make_unique<CCircleElement>(c.x, c.y, radius);
            }
            const double a1 = IntoTurn(r.m_Tilt + r.m_StartAngle);
            const double a2 = IntoTurn(r.m_Tilt + r.m_StartAngle + r.m_ArcAngle);
            if (r.m_ArcAngle > 0.0) {
                return std::make_unique<CArcElement>(c.x, c.y, radius, a1, a2);
            }
            // A negative arc angle runs clockwise, so the ends are exchanged: start 90 degrees
            // with arc -60 ends at 30 and is stored as 30 to 90.
            return std::make_unique<CArcElement>(c.x, c.y, radius, a2, a1);
        }
        const double radius2 = m_scale * (r.m_Radius * r.m_Flatness);
        if (r.m_Full != 0) {
            return std::make_unique<CEllipseElement>(c.x, c.y, radius, radius2, r.m_Tilt);
        }
        // The file's angles are parametric in the ellipse's own frame; the element takes the
        // directions of the end points from the centre.
        double t1 = r.m_StartAngle;
        double t2 = r.m_StartAngle + r.m_ArcAngle;
        // The same exchange as for circular arcs, made on the parametric angles before they become
        // directions.
        if (r.m_ArcAngle < 0.0) {
            std::swap(t1, t2);
        }
        const auto direction = [&](double t) {
            // With flatness 0.5 and no tilt, a parametric angle of 45 degrees points in the
            // direction atan2(0.5, 1), about 26.6 degrees. Multiples of 90 degrees are unchanged
            // apart from the tilt.
            double a = r.m_Tilt + std::atan2(r.m_Flatness * std::sin(t), std::cos(t));
            a = std::fmod(a, GeomTwoPi);
            // fmod keeps the sign of its argument, so a negative result needs one turn more to
            // fall between 0 and 2 pi.
            return a < 0.0 ? a + GeomTwoPi : a;
        };
        return std::make_unique<CEllipseArcElement>(c.x, c.y, radius, radius2, r.m_Tilt,
                                                    direction(t1), direction(t2));
    }

    std::unique_ptr<CDrawElement> Text(const CDataMoji& r) const {
        // A text with this short prefix is never drawn as text: when Bitmap cannot place an image
        // for it, the record gives no element.
        if (StartsWithNoCase(r.m_Text, "^@BM")) {
            return Bitmap(r);
        }
        const GeomPoint p = Convert(r.m_StartX, r.m_StartY);
        TextStyle style;
        // Read from the settings, not from the record, so ApplyAttributes must have run for this
        // text first.
        style.m_Color = static_cast<std::uint8_t>(m_s.m_LineColor);
        style.m_Position = 0;
        style.m_Height = static_cast<float>(r.m_Height * m_scale);
        style.m_Width = static_cast<float>(r.m_Width * m_scale);
        style.m_Angle = static_cast<float>(r.m_AngleDegrees * GeomDegreesToRadians);
        style.m_Italic = 0;
        style.m_Pitch = 0.0f;
        style.m_LinePitch = 0.0f;
        style.m_Direction = 0;
        style.m_Reserved = 0;
        // The style holds a face name of 63 bytes: a longer one is cut between characters.
        style.m_FontName = cp932::TruncateBytes(r.m_FontName, CJwwFile::MaxFontNameBytes);
        return std::make_unique<CTextElement>(p.x, p.y, &style, r.m_Text);
    }

    static double Number(std::string_view field) {
        // from_chars accepts neither leading blanks nor a plus sign, so both are removed
        // beforehand.
        while (!field.empty() && (field.front() == ' ' || field.front() == '\t')) {
            field.remove_prefix(1);
        }
        if (!field.empty() && field.front() == '+') {
            field.remove_prefix(1);
        }
        double v = 0.0;
        const auto [end, ec] = std::from_chars(field.data(), field.data() + field.size(), v);
        // Reading stops at the first character that is not part of a number, so "120mm" gives 120.
        // An empty, unreadable, overflowing or infinite value gives 0.
        return ec == std::errc() && std::isfinite(v) ? v : 0.0;
    }

    // A text "^@BM%Temp%name,width,height" places the embedded image of that name.
    std::unique_ptr<CDrawElement> Bitmap(const CDataMoji& r) const {
        constexpr std::string_view Prefix = "^@BM%Temp%";
        if (!StartsWithNoCase(r.m_Text, Prefix)) {
            return nullptr;
        }
        // The fields are views into the record's text. "^@BM%Temp%logo.bmp,50,20" gives
        // "logo.bmp", "50" and "20".
        std::vector<std::string_view> fields;
        std::string_view rest = std::string_view(r.m_Text).substr(Prefix.size());
        for (std::size_t comma = rest.find(','); comma != std::string_view::npos;
             comma = rest.find(',')) {
            fields.push_back(rest.substr(0, comma));
            rest.remove_prefix(comma + 1);
        }
        // Nothing is added after a trailing comma, so "logo.bmp,50," has two fields and is refused
        // below; fields past the third are ignored.
        if (!rest.empty()) {
            fields.push_back(rest);
        }
        if (fields.size() < 3) {
            return nullptr;
        }
        const Image* image = nullptr;
        for (const Image& candidate : m_images) {
            // Compared without regard to case; the first image of that name wins when the file
            // holds several.
            if (PartNamesEqualNoCase(candidate.m_Name, fields[0])) {
                image = &candidate;
                break;
            }
        }
        if (!image) {
            return nullptr;
        }
        const GeomPoint p0 = Convert(r.m_StartX, r.m_StartY);
        double dx = r.m_EndX - r.m_StartX;
        double dy = r.m_EndY - r.m_StartY;
        const double length = GeomDistance2P(r.m_StartX, r.m_StartY, r.m_EndX, r.m_EndY);
        // Makes (dx, dy) the unit direction of the text's base line; the test avoids dividing by
        // zero when both ends coincide.
        if (length > GeomEpsilon) {
            dx /= length;
            dy /= length;
        }
        const double w = Number(fields[1]) * m_scale;
        const double h = Number(fields[2]) * m_scale;
        const GeomPoint p1{p0.x + w * dx, p0.y + w * dy};
        // The height runs along the base line's direction turned 90 degrees counterclockwise. For
        // a horizontal text at (0, 0), width 50 and height 20 at scale 1, p1 is (50, 0) and p2 is
        // (50, 20).
        const GeomPoint p2{p1.x - h * dy, p1.y + h * dx};
        return MakeBitmapElement(0, p0, p1, p2, std::span<const std::uint8_t>(image->m_File));
    }

    std::unique_ptr<CDrawElement> BlockRef(const CDataBlock& r) const {
        // Searched in file order, so the first definition wins if two share a number. A number
        // without a definition gives no element.
        for (std::size_t i = 0; i < m_blockNumbers.size(); ++i) {
            if (m_blockNumbers[i] != r.m_Number) {
                continue;
            }
            if (!m_partDefs[i]) {
                return nullptr;
            }
            const GeomPoint at = Convert(r.m_X, r.m_Y);
            // The record's own scales are passed on without the drawing scale, since the
            // definition's members were already multiplied by it in Blocks.
            ElementTransform placement;
            GeomMakeTransform(GeomPoint{0.0, 0.0}, r.m_Angle, r.m_ScaleX, r.m_ScaleY, 0, at,
                              &placement);
            return std::make_unique<CPartElement>(m_partDefs[i], m_blockNames[i], at.x, at.y,
                                                  placement);
        }
        return nullptr;
    }

    CDrawDatabase& m_db;
    CDrawSettings& m_s;
    const JwwHeader& m_header;
    std::vector<Image>& m_images;
    double m_scale;
    double m_ox = 0.0;
    double m_oy = 0.0;
    // This and the next two vectors run in parallel: entry i of each belongs to the same block, so
    // they must grow together.
    std::vector<std::uint32_t> m_blockNumbers;
    std::vector<std::string> m_blockNames;
    // Not owned: the database holds the definitions, which must stay there as long as this
    // importer makes references to them.
    std::vector<CPartDefElement*> m_partDefs;
    // 0 means that no chain is open, which is why lines of group 0 are never joined.
    std::uint32_t m_chainGroup = 0;
    std::int16_t m_chainLayer = 0;
    // Points of the open chain, already converted to drawing coordinates.
    std::vector<double> m_xs;
    std::vector<double> m_ys;
};

bool ReadFile(const std::string& fileName, std::vector<std::uint8_t>& bytes) {
    return files::ReadWholeFile(fileName, CJwwFile::MaxFileSize, bytes) == files::ReadStatus::Read;
}

// The common opening of the queries: signature, version and the header up to `stop`.
bool OpenHeader(std::span<const std::uint8_t> bytes, JwwHeader& header, HeaderStop stop) {
    LoadArchive ar(bytes);
    // The order matters: LoadSignature gives the archive its version, on which the layout of the
    // header rows depends.
    return LoadSignature(ar, header) && LoadHeader(ar, header, stop);
}

} // namespace

CJwwFile::CJwwFile(CDrawDatabase& database, CDrawSettings& settings)
    : m_database(database), m_settings(settings) {}

CJwwFile::~CJwwFile() = default;

int CJwwFile::Load(const std::string& fileName) {
    std::vector<std::uint8_t> bytes;
    if (!ReadFile(fileName, bytes)) {
        return 0;
    }
    return LoadBytes(bytes);
}

int CJwwFile::LoadBytes(std::span<const std::uint8_t> bytes) {
    LoadArchive ar(bytes);
    JwwHeader header;
    // A refused version or a broken header ends the load here, before the drawing or its settings
    // are touched.
    if (!LoadSignature(ar, header) || !LoadHeader(ar, header)) {
        return 0;
    }
    RecordList elements;
    RecordList blocks;
    // The results of both calls can be ignored because a failure stays in the archive and the Ok
    // test below catches it. The file stores the elements ahead of the blocks, although the blocks
    // are converted first.
    ar.ReadList(elements);
    ar.ReadList(blocks);
    std::vector<Image> images;
    if (ar.Ok() && HasImages(header.m_Version)) {
        ReadImages(ar, images);
    }
    if (!ar.Ok()) {
        return 0; // nothing read so far is used
    }

    // The records set the current attributes one by one; the caller's come back at the end.
    DrawSettingsScope current(&m_settings);
    DrawStateOverride<std::int16_t> color(m_settings.m_LineColor);
    DrawStateOverride<std::int16_t> width(m_settings.m_LineWidth);
    DrawStateOverride<std::int16_t> lineType(m_settings.m_LineType);
    DrawStateOverride<std::int16_t> layer(m_settings.m_CurrentLayer);
    DrawStateOverride<float> factor(m_settings.m_LineFactor);

    // The element count before the import, which tells KeepLoadedParts where the newly added
    // elements begin.
    const std::int32_t first = m_database.GetCount();
    Importer importer(m_database, m_settings, header, images);
    importer.Blocks(blocks);
    double w = 0.0, h = 0.0;
    PaperSize(header.m_PaperCode, w, h);
    // Moves the origin from the middle of the sheet to its corner. A paper code without a size
    // gives 0 x 0 and so no shift.
    importer.SetOrigin(w / 2.0, h / 2.0);
    importer.Elements(elements, m_database.GetControl());
    // Blocks placed so often that no redraw would end refuse the file whole.
    return KeepLoadedParts(m_database, first) ? 1 : 0;
}

int CJwwFile::ReadLayerNames(const std::string& fileName, bool all,
                             std::vector<std::string>& names) {
    // Cleared here as well, so that a file that cannot be read leaves an empty list and not the
    // caller's old names.
    names.clear();
    std::vector<std::uint8_t> bytes;
    return ReadFile(fileName, bytes) ? ReadLayerNamesBytes(bytes, all, names) : 0;
}

int CJwwFile::ReadLayerNamesBytes(std::span<const std::uint8_t> bytes, bool all,
                                  std::vector<std::string>& names) {
    names.clear();
    JwwHeader header;
    if (!OpenHeader(bytes, header, HeaderStop::LayerNames)) {
        return 0;
    }
    for (int g = 0; g < 16; ++g) {
        for (int l = 0; l < 16; ++l) {
            // With `all` the list has 256 entries and its index is 16 * group + layer. Without it,
            // layers of state 0 are left out, so positions no longer tell the layer. Empty names
            // are kept in both cases.
            if (all || header.EffectiveLayerState(g, l) != 0) {
                names.push_back(header.m_LayerNames[static_cast<std::size_t>(16 * g + l)]);
            }
        }
    }
    return static_cast<int>(names.size());
}

bool CJwwFile::ReadLayerStates(const std::string& fileName, std::array<std::int16_t, 256>& out) {
    std::vector<std::uint8_t> bytes;
    return ReadFile(fileName, bytes) && ReadLayerStatesBytes(bytes, out);
}

bool CJwwFile::ReadLayerStatesBytes(std::span<const std::uint8_t> bytes,
                                    std::array<std::int16_t, 256>& out) {
    JwwHeader header;
    // The group rows hold the states of both groups and layers, so the read can stop ahead of the
    // names. On failure `out` is left unchanged.
    if (!OpenHeader(bytes, header, HeaderStop::LayerGroups)) {
        return false;
    }
    for (int g = 0; g < 16; ++g) {
        for (int l = 0; l < 16; ++l) {
            out[static_cast<std::size_t>(16 * g + l)] =
                static_cast<std::int16_t>(header.EffectiveLayerState(g, l));
        }
    }
    return true;
}

bool CJwwFile::ReadPenAttributes(const std::string& fileName, std::array<std::uint32_t, 10>& colors,
                                 std::array<std::int16_t, 10>& widths) {
    std::vector<std::uint8_t> bytes;
    return ReadFile(fileName, bytes) && ReadPenAttributesBytes(bytes, colors, widths);
}

bool CJwwFile::ReadPenAttributesBytes(std::span<const std::uint8_t> bytes,
                                      std::array<std::uint32_t, 10>& colors,
                                      std::array<std::int16_t, 10>& widths) {
    JwwHeader header;
    if (!OpenHeader(bytes, header, HeaderStop::PenTable)) {
        return false;
    }
    for (std::size_t k = 0; k < 10; ++k) {
        colors[k] = header.m_Pens[k].m_Color;
        // Keeps the low 16 bits and takes them as signed: 0x10005 gives 5, and 0xFFFF gives -1.
        widths[k] = static_cast<std::int16_t>(header.m_Pens[k].m_Width & 0xFFFF);
    }
    return true;
}
