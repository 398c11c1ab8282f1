// Reading CAD exchange files, also those of other CAD programs: the scale, a paper-sized draw
// area and the layer names from the fixed blocks, then the element records turned into
// elements with colours and line types through the import tables and part blocks turned into
// part definitions. Every length and count is checked against the bytes there.
#include "formats/CCadExchangeFile.h"

#include "formats/NativeFileFormat.h"

#include "model/CArcElement.h"
#include "model/CBezierElement.h"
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
#include "model/CSplineElement.h"
#include "model/CStringElement.h"

#include "draw/CDrawSettings.h"
#include "draw/DrawStateOverride.h"

#include "geometry/ElementTransform.h"
#include "geometry/GeomPrimitives.h"

#include "platform/bytes/ByteReader.h"
#include "platform/text/Cp932.h"

#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

namespace cadfile {

namespace {

// True when the NUL-terminated text at `offset` is `name` (block names compare whole).
bool BlockNameAt(const ByteReader& in, std::size_t offset, std::string_view name,
                 std::size_t field) {
    if (offset > in.Size() || in.Size() - offset < field) {
        return false;
    }
    const char* at = reinterpret_cast<const char*>(in.Data() + offset);
    const std::size_t length = strnlen(at, field);
    return std::string_view(at, length) == name;
}

// The NUL-terminated text at the start of `bytes` (the whole of it without a NUL).
std::string FieldText(const std::uint8_t* bytes, std::size_t size) {
    const char* at = reinterpret_cast<const char*>(bytes);
    return std::string(at, strnlen(at, size));
}

// A name of a part block or reference with the name extension of the record header appended
// unless it is "PAD".
std::string NameWithExtension(std::string name, const std::uint8_t* header) {
    const std::string extension = FieldText(header + 7, 4);
    if (!PartNamesEqualNoCase(extension, "PAD")) {
        name += extension;
    }
    return name;
}

class Reader {
public:
    Reader(CDrawDatabase& db, CDrawSettings& s) : m_db(db), m_s(s) {}

    void Records(ByteReader& in) {
        while (in.Has(RecordHeaderSize)) {
            const std::uint8_t* header = in.Current();
            const std::int16_t length = static_cast<std::int16_t>(in.PeekU16(in.Position() + 1));
            if (length < static_cast<std::int16_t>(RecordHeaderSize) ||
                !in.Has(static_cast<std::size_t>(length))) {
                break;
            }
            ByteReader h(header, RecordHeaderSize);
            h.Skip(3);
            const std::uint32_t kind = h.ReadU32();
            if (kind == KindEndOfData) {
                break;
            }
            in.Skip(RecordHeaderSize);
            ByteReader body = in.Sub(static_cast<std::size_t>(length) - RecordHeaderSize);
            h.Skip(4);
            const std::uint8_t layer = h.ReadU8();
            const std::int16_t color = h.ReadI16();
            const std::int16_t lineType = h.ReadI16();
            const std::int16_t width = h.ReadI16();
            const std::int16_t factor = h.ReadI16();

            // The attributes of the record for its element only; the layer stays as set.
            DrawStateOverride<std::int16_t> keepColor(m_s.m_LineColor);
            DrawStateOverride<std::int16_t> keepLineType(m_s.m_LineType);
            DrawStateOverride<std::int16_t> keepWidth(m_s.m_LineWidth);
            DrawStateOverride<float> keepFactor(m_s.m_LineFactor);
            // A code outside the tables keeps the current attribute.
            if (color >= 0 && color < 16) {
                m_s.m_LineColor = m_s.m_CadImportColor[color];
            }
            if (lineType >= 0 && lineType < 16) {
                m_s.m_LineType = m_s.m_CadImportLineType[lineType];
            }
            m_s.m_LineWidth = width;
            m_s.m_LineFactor = static_cast<float>(factor * 0.1);
            m_s.m_CurrentLayer = static_cast<std::int16_t>(static_cast<std::uint8_t>(layer - 1));
            Record(kind, header, body);
        }
    }

    // Points every part reference at the block of its name (any case; the first block of the
    // name in the file).
    void LinkReferences() {
        for (CPartElement* reference : m_references) {
            for (std::size_t i = 0; i < m_partNames.size(); ++i) {
                if (PartNamesEqualNoCase(m_partNames[i], reference->GetPartName())) {
                    reference->SetPartDef(m_parts[i]);
                    break;
                }
            }
        }
    }

private:
    void Add(std::unique_ptr<CDrawElement> element) {
        if (!element) {
            return;
        }
        if (m_inPart && m_openPart) {
            m_openPart->AddChild(std::move(element));
        } else {
            m_db.AddElement(std::move(element));
        }
    }

    static std::vector<GeomPoint> Points(ByteReader& body, int count) {
        std::vector<GeomPoint> points(static_cast<std::size_t>(count));
        for (GeomPoint& p : points) {
            p.x = body.ReadF64();
            p.y = body.ReadF64();
        }
        return points;
    }

    void Record(std::uint32_t kind, const std::uint8_t* header, ByteReader& body) {
        switch (kind) {
        case KindPoint: {
            const double x = body.ReadF64();
            const double y = body.ReadF64();
            if (body.Ok() && !m_inPart) {
                Add(std::make_unique<CPointElement>(x, y));
            }
            break;
        }
        case KindLine: {
            const std::vector<GeomPoint> p = Points(body, 2);
            if (body.Ok()) {
                Add(std::make_unique<CLineElement>(p[0].x, p[0].y, p[1].x, p[1].y));
            }
            break;
        }
        case KindCircle: {
            const double cx = body.ReadF64();
            const double cy = body.ReadF64();
            const double r = body.ReadF64();
            if (body.Ok()) {
                Add(std::make_unique<CCircleElement>(cx, cy, r));
            }
            break;
        }
        case KindArc: {
            const std::vector<GeomPoint> p = Points(body, 3);
            double cx = 0, cy = 0, r = 0, a1 = 0, a2 = 0;
            // Three points in a line make no arc.
            if (body.Ok() && GeomArc3P(p[0], p[1], p[2], &cx, &cy, &r, &a1, &a2)) {
                Add(std::make_unique<CArcElement>(cx, cy, r, a1, a2));
            }
            break;
        }
        case KindSpline:
        case KindBezier: {
            body.Skip(2);
            const std::int16_t count = body.ReadI16();
            if (count < 1 || !body.Has(16 * static_cast<std::size_t>(count))) {
                break;
            }
            const std::vector<GeomPoint> given = Points(body, count);
            if (kind == KindSpline) {
                Add(std::make_unique<CSplineElement>(count, given.data()));
            } else {
                Add(std::make_unique<CBezierElement>(count, given.data()));
            }
            break;
        }
        case KindPolyline: {
            const std::uint16_t count = body.ReadU16();
            if (count < 2 || !body.Has(16 * static_cast<std::size_t>(count))) {
                break;
            }
            std::vector<double> xs(count), ys(count);
            for (std::size_t i = 0; i < count; ++i) {
                xs[i] = body.ReadF64();
                ys[i] = body.ReadF64();
            }
            auto polyline = std::make_unique<CPolylineElement>(count, xs.data(), ys.data());
            if (polyline->IsValid()) {
                Add(std::move(polyline));
            }
            break;
        }
        case KindEllipse: {
            double v[5];
            for (double& d : v) {
                d = body.ReadF64();
            }
            if (body.Ok()) {
                Add(std::make_unique<CEllipseElement>(v[0], v[1], v[2], v[3], v[4]));
            }
            break;
        }
        case KindEllipseArc: {
            double v[7];
            for (double& d : v) {
                d = body.ReadF64();
            }
            if (body.Ok()) {
                Add(std::make_unique<CEllipseArcElement>(v[0], v[1], v[2], v[3], v[4], v[5], v[6]));
            }
            break;
        }
        case KindTextBody:
            TextBody(body);
            break;
        case KindPartRef:
            PartReference(header, body);
            break;
        case KindBitmap:
            Bitmap(body);
            break;
        case KindPartStart: {
            if (!body.Has(8 + 256)) {
                break;
            }
            const std::string name = NameWithExtension(FieldText(body.Current() + 8, 256), header);
            const double zero[] = {0.0};
            auto definition = std::make_unique<CPartDefElement>(name, 1, zero, zero);
            CPartDefElement* raw = definition.get();
            m_db.AddElement(std::move(definition));
            m_partNames.push_back(name);
            m_parts.push_back(raw);
            m_openPart = raw;
            m_inPart = true;
            break;
        }
        case KindPartEnd:
            m_inPart = false;
            break;
        default:
            break; // TXTSTART, TXT END and kinds of no element
        }
    }

    void TextBody(ByteReader& body) {
        if (!body.Has(108)) {
            return;
        }
        const std::uint8_t* b = body.Current();
        ByteReader f(b, 108);
        const double x = f.ReadF64();
        const double y = f.ReadF64();
        const double height = f.ReadF64();
        const double ratio = f.ReadF64();
        const double pitch = f.ReadF64();
        f.ReadF64(); // the character width is not used
        const double linePitch = f.ReadF64();
        const double angle = f.ReadF64();
        const double slant = f.ReadF64();
        const std::string font = FieldText(b + 72, 32);
        f.Seek(104);
        const std::uint16_t flags = f.ReadU16();
        const std::uint16_t length = f.ReadU16();

        TextStyle& style = m_s.m_Text;
        style.m_Color = static_cast<std::uint8_t>(m_s.m_LineColor);
        const int position = (flags >> 4) & 0xF;
        style.m_Position = static_cast<std::uint8_t>(position > 0 ? position - 1 : 0);
        style.m_Height = static_cast<float>(height);
        style.m_Width = static_cast<float>(ratio * height);
        style.m_Direction = static_cast<std::uint8_t>(flags & 0xF);
        style.m_Angle = static_cast<float>(angle);
        style.m_Italic = slant > 0 ? 1 : 0;
        style.m_Pitch = static_cast<float>(pitch);
        style.m_LinePitch = static_cast<float>(linePitch);
        style.m_FontName = font;

        // The text as far as the body holds it, at most MaxTextBytes and never split inside a
        // double-byte character.
        const std::size_t available = body.Size() - 108;
        std::string_view text(reinterpret_cast<const char*>(b + 108),
                              std::min<std::size_t>(length, available));
        text = text.substr(0, strnlen(text.data(), text.size()));
        const std::string kept = cp932::TruncateBytes(text, MaxTextBytes);
        Add(std::make_unique<CStringElement>(1, &x, &y, kept, 1));
    }

    void PartReference(const std::uint8_t* header, ByteReader& body) {
        if (!body.Has(348)) {
            return;
        }
        const std::uint8_t* b = body.Current();
        const std::string name = NameWithExtension(FieldText(b, 256), header);
        ByteReader f(b + 260, 88);
        const double x = f.ReadF64();
        const double y = f.ReadF64();
        ElementTransform placement;
        for (double& m : placement.m) {
            m = f.ReadF64();
        }
        // The stored matrix places a point by itself (divided by its third component), the
        // translation of a mirrored one included; the rebuild takes the y translation of a
        // mirrored matrix as flipped, so it is handed the flipped value.
        if (placement.m[0] * placement.m[4] - placement.m[1] * placement.m[3] < 0.0) {
            placement.m[5] = -placement.m[5];
        }
        if (GeomRebuildTransform(&placement) != 0) {
            return; // a matrix without a usable scale places nothing
        }
        auto part = std::make_unique<CPartElement>(nullptr, name, x, y, placement);
        CPartElement* raw = part.get();
        m_references.push_back(raw);
        Add(std::move(part));
    }

    void Bitmap(ByteReader& body) {
        const double x1 = body.ReadF64();
        const double y1 = body.ReadF64();
        const double x2 = body.ReadF64();
        const double y2 = body.ReadF64();
        const std::int32_t count = body.ReadI32();
        const std::int32_t offset = body.ReadI32();
        if (!body.Ok() || count <= 0 || offset <= 0 || !body.Has(static_cast<std::size_t>(count))) {
            return; // no picture, or more than the record holds
        }
        Add(std::make_unique<CBitmapElement>(1, GeomPoint{x1, y1}, GeomPoint{x2, y1},
                                             GeomPoint{x2, y2}, count, offset, body.Current()));
    }

    CDrawDatabase& m_db;
    CDrawSettings& m_s;
    bool m_inPart = false;
    CPartDefElement* m_openPart = nullptr;
    std::vector<std::string> m_partNames;
    std::vector<CPartDefElement*> m_parts;
    std::vector<CPartElement*> m_references;
};

} // namespace

bool ReadCadExchange(std::span<const std::uint8_t> data, CDrawDatabase& database,
                     CDrawSettings& settings) {
    ByteReader in(data);
    if (data.size() < LayerRecordsOffset) {
        return false;
    }
    const std::uint16_t layers = in.PeekU16(LayerHeaderOffset + 16);
    const std::size_t layerEnd = LayerRecordsOffset + LayerRecordSize * layers;
    if (data.size() < layerEnd) {
        return false;
    }

    DrawSettingsScope current(&settings);
    // Elements are not drawn one by one while they are added: the caller redraws once.
    DrawStateOverride<std::int32_t> locked(settings.m_DrawLock, 1);
    DrawStateOverride<std::int16_t> keepLayer(settings.m_CurrentLayer);

    in.Seek(444);
    const double scale = in.ReadF64();
    const std::int16_t paper = static_cast<std::int16_t>(in.ReadU16());
    // A scale that is not a positive number could not divide the paper: it is not taken.
    const bool usableScale = std::isfinite(scale) && scale > 0.0;
    if (usableScale) {
        settings.m_Scale = scale;
        for (const PaperSize& p : PaperSizes()) {
            if (p.m_Code == paper) {
                settings.m_DrawArea = {0.0, 0.0, p.m_Width / scale, p.m_Height / scale};
            }
        }
    }

    // At most the drawing's 256 layers take names; further records are passed over.
    for (std::size_t i = 0; i < layers && i < CDrawSettings::LayerCount; ++i) {
        const std::uint8_t* record = data.data() + LayerRecordsOffset + LayerRecordSize * i;
        LayerEntry& layer = settings.m_Layers[i];
        layer.m_Name = FieldText(record, LayerRecordSize - 2);
        const std::uint8_t state = record[47];
        if (state == 0 || state == 1) {
            layer.m_Visible = 1;
        } else if (state == 2) {
            layer.m_Visible = 0;
        }
    }

    std::size_t p = layerEnd;
    if (BlockNameAt(in, p, "AREA DATA      ", 18)) {
        p += 18 + 53 * static_cast<std::size_t>(in.PeekU16(p + 16));
    }
    if (BlockNameAt(in, p, "METADATA", 28)) {
        p += 28 + static_cast<std::uint32_t>(in.PeekI32(p + 24));
    }
    if (BlockNameAt(in, p, "ELEMENT DATA   ", 20)) {
        p += 20;
    }
    const std::int32_t first = database.GetCount();
    Reader reader(database, settings);
    if (p <= data.size()) {
        in.Seek(p);
        reader.Records(in);
    }
    reader.LinkReferences();
    // Parts placed in themselves lose those placements; parts nested so that they would place
    // more than a redraw can take refuse the file whole.
    return KeepLoadedParts(database, first);
}

} // namespace cadfile
