// Every element kind, hidden elements, awkward layer and part names and texts that look like the
// formats' control sequences, written through the control into each exchange format and the
// native file and read back into another control. What comes back is compared element by
// element (kind, layer name, visibility, texts and their anchors, and coordinates and angles to
// 1e-6 wherever the format keeps the element's kind). What a format cannot hold is a row of the
// table of losses below, naming what comes back instead; every other case must come back as it
// was. Every DXF written is also opened by an independent reader (python3-ezdxf).
#include "../automation/MembersTestSupport.h"

#include "automation/ControlInternals.h"

#include "model/CArcElement.h"
#include "model/CBezierElement.h"
#include "model/CBitmapElement.h"
#include "model/CCircleElement.h"
#include "model/CDimensionElement.h"
#include "model/CDrawDatabase.h"
#include "model/CEllipseArcElement.h"
#include "model/CEllipseElement.h"
#include "model/CGroupElement.h"
#include "model/CHatchElement.h"
#include "model/CLineElement.h"
#include "model/CMetafileElement.h"
#include "model/CPaintElement.h"
#include "model/CPartDefElement.h"
#include "model/CPartElement.h"
#include "model/CPointElement.h"
#include "model/CPolylineElement.h"
#include "model/CSplineElement.h"
#include "model/CStringElement.h"
#include "model/CTextElement.h"
#include "model/HatchPattern.h"

#include "draw/CDrawSettings.h"

#include "geometry/ElementTransform.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <map>
#include <numbers>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;

namespace {

constexpr double Deg = std::numbers::pi / 180.0;

enum class Format { Dxf, Jwc, Jww, Sfc, P21, Native, Cad };

struct FormatInfo {
    Format m_Format;
    const char* m_Name;
    const char* m_File;
};

const FormatInfo Formats[] = {
    {Format::Dxf, "DXF", "plan.dxf"},          {Format::Jwc, "JWC", "plan.jwc"},
    {Format::Jww, "JWW", "plan.jww"},          {Format::Sfc, "SXF feature comments", "plan.sfc"},
    {Format::P21, "SXF Part 21", "plan.p21"},  {Format::Native, "native", "plan.vdw"},
    {Format::Cad, "CAD exchange", "plan.cad"},
};

bool Save(CVelmoraCtrl& c, Format f, const std::string& path) {
    const QString name = QString::fromStdString(path);
    switch (f) {
    case Format::Dxf:
        return c.SaveDXFFile(name) == automation::True;
    case Format::Jwc:
    case Format::Jww:
        return c.SaveJWCFile(name) == automation::True;
    case Format::Sfc:
    case Format::P21:
        return c.SaveSXFFile(name) == automation::True;
    case Format::Native:
        return c.SaveFile(name) == automation::True;
    case Format::Cad:
        return c.SaveCADFile(name) == automation::True;
    }
    return false;
}

bool Load(CVelmoraCtrl& c, Format f, const std::string& path) {
    const QString name = QString::fromStdString(path);
    switch (f) {
    case Format::Dxf:
        return c.LoadDXFFile(name) == automation::True;
    case Format::Jwc:
    case Format::Jww:
        return c.LoadJWCFile(name) == automation::True;
    case Format::Sfc:
    case Format::P21:
        return c.LoadSXFFile(name) == automation::True;
    case Format::Native:
        return c.LoadFile(name) == automation::True;
    case Format::Cad:
        return c.LoadCADFile(name) == automation::True;
    }
    return false;
}

// ---- Descriptions ----

// Coordinates to 0.1 drawing units, angles to 0.01 degree: within those the formats (six
// decimals in DXF, single-precision reals in JWC) must give back what was written.
std::string N(double v) {
    char text[32];
    std::snprintf(text, sizeof text, "%.1f", std::abs(v) < 0.05 ? 0.0 : v);
    return text;
}

std::string A(double radians) {
    double degrees = std::fmod(radians / Deg, 360.0);
    if (degrees < 0.0) {
        degrees += 360.0;
    }
    if (degrees > 359.995) {
        degrees = 0.0;
    }
    char text[32];
    std::snprintf(text, sizeof text, "%.2f", degrees);
    return text;
}

std::string P(double x, double y) {
    return "(" + N(x) + "," + N(y) + ")";
}

std::string Box(const CDrawElement& e) {
    double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    e.GetExtent(0, nullptr, x1, y1, x2, y2);
    return P(x1, y1) + "-" + P(x2, y2);
}

const char* KindName(int type) {
    static const char* const Names[] = {"?",      "point",           "line",    "circle",
                                        "arc",    "polyline",        "ellipse", "elliptic arc",
                                        "Bezier", "dimension",       "text",    "annotation",
                                        "part",   "part definition", "bitmap",  "hatch",
                                        "group",  "paint",           "spline",  "metafile"};
    return type >= 0 && type < static_cast<int>(std::size(Names)) ? Names[type] : "?";
}

// One element: its kind, its layer's name and what it keeps.
std::string Describe(const CDrawElement& e, const CDrawSettings& s) {
    std::string out = KindName(e.GetType());
    if ((e.GetColor() & 0x80) != 0) {
        out += " (hidden)";
    }
    if (e.GetGroupId() != 0) {
        out += " (grouped)";
    }
    out += " [" + s.m_Layers[e.GetLayer()].m_Name + "] ";
    double a = 0, b = 0, c = 0, d = 0, f = 0, g = 0, h = 0;
    switch (e.GetType()) {
    case ElementType::Point:
        static_cast<const CPointElement&>(e).GetData(a, b);
        return out + P(a, b);
    case ElementType::Line:
        static_cast<const CLineElement&>(e).GetData(a, b, c, d);
        return out + P(a, b) + "-" + P(c, d);
    case ElementType::Circle:
        static_cast<const CCircleElement&>(e).GetData(a, b, c);
        return out + P(a, b) + " r" + N(c);
    case ElementType::Arc:
        static_cast<const CArcElement&>(e).GetData(a, b, c, d, f);
        return out + P(a, b) + " r" + N(c) + " " + A(d) + ".." + A(f);
    case ElementType::Ellipse:
        static_cast<const CEllipseElement&>(e).GetData(a, b, c, d, f);
        return out + P(a, b) + " r" + N(c) + "/" + N(d) + " tilt " + A(f);
    case ElementType::EllipseArc:
        static_cast<const CEllipseArcElement&>(e).GetData(a, b, c, d, f, g, h);
        return out + P(a, b) + " r" + N(c) + "/" + N(d) + " tilt " + A(f) + " " + A(g) + ".." +
               A(h);
    case ElementType::Text: {
        const auto& text = static_cast<const CTextElement&>(e);
        return out + "\"" + text.GetText() + "\" h" + N(text.GetStyle().m_Height) + " at " +
               A(text.GetStyle().m_Angle) + " anchor " +
               std::to_string(text.GetStyle().m_Position);
    }
    case ElementType::String:
        return out + "\"" + static_cast<const CStringElement&>(e).GetText() + "\"";
    case ElementType::Part: {
        CPartDefElement* def = nullptr;
        std::string name;
        ElementTransform placement;
        static_cast<const CPartElement&>(e).GetData(def, name, a, b, placement);
        GeomPoint at{};
        unsigned int mirror = 0;
        GeomDecomposeTransform(placement, &at, &c, &d, &f, &mirror);
        return out + name + " " + P(at.x, at.y) + " at " + A(c) + " x" + N(d) + "/" + N(f) +
               (mirror ? " mirrored" : "") + (def ? "" : " (no definition)");
    }
    case ElementType::PartDef:
        return out + static_cast<const CPartDefElement&>(e).GetName();
    default:
        return out + Box(e);
    }
}

// What an element keeps, as numbers for the exact comparison: coordinates, sizes and angles
// (flagged, compared as directions).
struct Number {
    double m_Value;
    bool m_Angle;
};

std::vector<Number> Numbers(const CDrawElement& e) {
    std::vector<Number> out;
    const auto add = [&](std::initializer_list<double> values) {
        for (const double v : values) {
            out.push_back({v, false});
        }
    };
    const auto angle = [&](double v) { out.push_back({v, true}); };
    double a = 0, b = 0, c = 0, d = 0, f = 0, g = 0, h = 0;
    switch (e.GetType()) {
    case ElementType::Point:
        static_cast<const CPointElement&>(e).GetData(a, b);
        add({a, b});
        break;
    case ElementType::Line:
        static_cast<const CLineElement&>(e).GetData(a, b, c, d);
        add({a, b, c, d});
        break;
    case ElementType::Circle:
        static_cast<const CCircleElement&>(e).GetData(a, b, c);
        add({a, b, c});
        break;
    case ElementType::Arc:
        static_cast<const CArcElement&>(e).GetData(a, b, c, d, f);
        add({a, b, c});
        angle(d);
        angle(f);
        break;
    case ElementType::Polyline: {
        const auto& polyline = static_cast<const CPolylineElement&>(e);
        std::vector<double> xs(static_cast<std::size_t>(polyline.GetPointCount()));
        std::vector<double> ys(xs.size());
        int n = 0;
        polyline.GetData(n, xs.data(), ys.data());
        for (std::size_t i = 0; i < xs.size(); ++i) {
            add({xs[i], ys[i]});
        }
        break;
    }
    case ElementType::Ellipse:
        static_cast<const CEllipseElement&>(e).GetData(a, b, c, d, f);
        add({a, b, c, d});
        angle(f);
        break;
    case ElementType::EllipseArc:
        static_cast<const CEllipseArcElement&>(e).GetData(a, b, c, d, f, g, h);
        add({a, b, c, d});
        angle(f);
        angle(g);
        angle(h);
        break;
    case ElementType::Text: {
        // The lower-left corner of the text's box: a reader may anchor the text elsewhere
        // (JWC keeps the base line, read back about its middle).
        const auto& text = static_cast<const CTextElement&>(e);
        GeomPoint corners[4];
        text.GetFrame(0, nullptr, corners);
        add({corners[1].x, corners[1].y, text.GetStyle().m_Height});
        angle(text.GetStyle().m_Angle);
        break;
    }
    case ElementType::Part: {
        CPartDefElement* def = nullptr;
        std::string name;
        ElementTransform placement;
        static_cast<const CPartElement&>(e).GetData(def, name, a, b, placement);
        GeomPoint at{};
        unsigned int mirror = 0;
        GeomDecomposeTransform(placement, &at, &c, &d, &f, &mirror);
        add({at.x, at.y, d, f});
        angle(c);
        break;
    }
    default:
        break;
    }
    return out;
}

// The first number that differs by more than 1e-6 (angles as directions), or empty. A format
// of single-precision reals (JWC) is held to their precision: 1e-6 plus two roundings of the
// element's largest coordinate.
std::string NumbersDiffer(const std::vector<Number>& written, const std::vector<Number>& read,
                          bool singlePrecision) {
    if (written.size() != read.size()) {
        return std::to_string(written.size()) + " numbers written, " + std::to_string(read.size()) +
               " read";
    }
    double size = 0.0;
    for (const Number& n : written) {
        size = n.m_Angle ? size : std::max(size, std::abs(n.m_Value));
    }
    for (std::size_t i = 0; i < written.size(); ++i) {
        double diff = read[i].m_Value - written[i].m_Value;
        if (written[i].m_Angle) {
            diff = std::remainder(diff, 2.0 * std::numbers::pi);
        }
        const double allowed = 1e-6 + (singlePrecision ? 2.5e-7 * size : 0.0);
        if (!(std::abs(diff) <= allowed)) {
            char text[128];
            std::snprintf(text, sizeof text, "number %zu: %.17g written, %.17g read", i,
                          written[i].m_Value, read[i].m_Value);
            return text;
        }
    }
    return {};
}

// Bytes outside ASCII as \xNN, so that the table below stays plain text.
std::string Printable(const std::string& text) {
    std::string out;
    for (const char ch : text) {
        const auto b = static_cast<unsigned char>(ch);
        if (b < 0x20 || b >= 0x7F) {
            char hex[8];
            std::snprintf(hex, sizeof hex, "\\x%02x", b);
            out += hex;
        } else {
            out += ch;
        }
    }
    return out;
}

// A description as a C++ string literal, for the message of an unexpected result.
std::string Literal(const std::string& text) {
    std::string out = "\"";
    for (const char ch : text) {
        if (ch == '\\' || ch == '"') {
            out += '\\';
        }
        out += ch;
    }
    return out + "\"";
}

std::vector<std::string> DescribeAll(CVelmoraCtrl& c) {
    const CDrawDatabase& db = Internals(c).Database();
    std::vector<std::string> out;
    for (std::int32_t i = 0; i < db.GetCount(); ++i) {
        const CDrawElement* e = db.GetElementAt(ElementIndex{i});
        // The DXF reader keeps the file's fixed layout blocks as definitions; they are no
        // element of the drawing written.
        if (e && e->GetType() == ElementType::PartDef &&
            static_cast<const CPartDefElement*>(e)->GetName().starts_with("$")) {
            continue;
        }
        if (e && !db.IsDeletedIndex(ElementIndex{i})) {
            out.push_back(Printable(Describe(*e, Internals(c).Settings())));
        }
    }
    return out;
}

// A description without its layer's name.
std::string WithoutLayer(const std::string& description) {
    const std::size_t open = description.find(" [");
    const std::size_t close = description.find("] ", open);
    if (open == std::string::npos || close == std::string::npos) {
        return description;
    }
    return description.substr(0, open) + description.substr(close + 1);
}

// The elements DescribeAll describes, in the same order.
std::vector<const CDrawElement*> LiveElements(CVelmoraCtrl& c) {
    const CDrawDatabase& db = Internals(c).Database();
    std::vector<const CDrawElement*> out;
    for (std::int32_t i = 0; i < db.GetCount(); ++i) {
        const CDrawElement* e = db.GetElementAt(ElementIndex{i});
        if (e && e->GetType() == ElementType::PartDef &&
            static_cast<const CPartDefElement*>(e)->GetName().starts_with("$")) {
            continue;
        }
        if (e && !db.IsDeletedIndex(ElementIndex{i})) {
            out.push_back(e);
        }
    }
    return out;
}

// ---- The drawings: one per element kind ----

using Builder = std::function<void(CDrawDatabase&, CDrawSettings&)>;

template <class T, class... Args> void Add(CDrawDatabase& db, Args&&... args) {
    db.AddElement(std::make_unique<T>(std::forward<Args>(args)...));
}

TextStyle Style(double angle = 0.0) {
    TextStyle style;
    style.m_Height = 250.0f;
    style.m_Width = 250.0f;
    style.m_Angle = static_cast<float>(angle);
    return style;
}

// The texts each format must carry: Japanese, the control sequences of JWC (carets) and DXF
// (percent codes, \U+), a double-byte character whose second byte is a backslash and one whose
// second byte is a caret.
const std::string Texts[] = {
    "\x95\x94\x89\xae\x82\x50", // 部屋１
    "x^2 y^@z",
    "50%%OFF",
    "%%%",
    "A\\U+0041",
    "\x95\x5c\x81\x5e", // 表＾ (a backslash and a caret as second bytes)
};

void AddPart(CDrawDatabase& db, double angle, int mirror) {
    const double zero[] = {0.0};
    auto def = std::make_unique<CPartDefElement>("DOOR", 1, zero, zero);
    def->AddChild(std::make_unique<CLineElement>(0, 0, 800, 0));
    def->AddChild(std::make_unique<CArcElement>(0, 0, 800, 0, 90 * Deg));
    CPartDefElement* door = def.get();
    db.AddElement(std::move(def));
    ElementTransform placement;
    GeomMakeTransform({0, 0}, angle, 1, 1, mirror, {5000, 3000}, &placement);
    db.AddElement(std::make_unique<CPartElement>(door, "DOOR", 5000, 3000, placement));
}

std::vector<std::uint8_t> TinyDib() {
    // A 2 by 2 picture of 24-bit pixels after its 40-byte header.
    std::vector<std::uint8_t> dib(40 + 16, 0);
    const auto put32 = [&](std::size_t at, std::uint32_t v) {
        for (int i = 0; i < 4; ++i) {
            dib[at + i] = static_cast<std::uint8_t>(v >> (8 * i));
        }
    };
    put32(0, 40);
    put32(4, 2);
    put32(8, 2);
    dib[12] = 1;
    dib[14] = 24;
    for (std::size_t i = 40; i < dib.size(); ++i) {
        dib[i] = static_cast<std::uint8_t>(i * 37);
    }
    return dib;
}

struct KindCase {
    const char* m_Name;
    Builder m_Build;
};

const GeomPoint Square[] = {{1000, 1000}, {3000, 1000}, {3000, 2000}, {1000, 2000}};

const KindCase Kinds[] = {
    {"point", [](CDrawDatabase& db, CDrawSettings&) { Add<CPointElement>(db, 1200.0, 3400.0); }},
    {"line", [](CDrawDatabase& db,
                CDrawSettings&) { Add<CLineElement>(db, 100.0, 200.0, 9100.0, 5200.0); }},
    {"circle",
     [](CDrawDatabase& db, CDrawSettings&) { Add<CCircleElement>(db, 3000.0, 2000.0, 750.0); }},
    {"arc",
     [](CDrawDatabase& db, CDrawSettings&) {
         Add<CArcElement>(db, 3000.0, 2000.0, 750.0, 30 * Deg, 200 * Deg);
     }},
    {"polyline",
     [](CDrawDatabase& db, CDrawSettings&) {
         const double xs[] = {0, 4000, 4000, 1000}, ys[] = {0, 0, 3000, 2500};
         Add<CPolylineElement>(db, 4, xs, ys);
     }},
    {"ellipse",
     [](CDrawDatabase& db, CDrawSettings&) {
         Add<CEllipseElement>(db, 3000.0, 2000.0, 1000.0, 500.0, 30 * Deg);
     }},
    {"elliptic arc",
     [](CDrawDatabase& db, CDrawSettings&) {
         Add<CEllipseArcElement>(db, 3000.0, 2000.0, 1000.0, 500.0, 30 * Deg, 60 * Deg, 240 * Deg);
     }},
    {"Bezier",
     [](CDrawDatabase& db, CDrawSettings&) {
         const GeomPoint points[] = {{0, 0}, {1000, 1000}, {2000, 0}, {3000, 1000}};
         Add<CBezierElement>(db, 4, points);
     }},
    {"spline",
     [](CDrawDatabase& db, CDrawSettings&) {
         const GeomPoint points[] = {{0, 0}, {1000, 1000}, {2000, 0}, {3000, 1000}};
         Add<CSplineElement>(db, 4, points);
     }},
    {"texts",
     [](CDrawDatabase& db, CDrawSettings&) {
         double y = 0;
         for (const std::string& text : Texts) {
             const TextStyle style = Style(y == 0 ? 30 * Deg : 0.0);
             Add<CTextElement>(db, 1000.0, y, &style, text);
             y += 1000.0;
         }
     }},
    // Every anchor, level and turned: a format that keeps the anchor gives it back, and every
    // format puts the text back in its place (its box's corner).
    {"anchored texts",
     [](CDrawDatabase& db, CDrawSettings&) {
         for (std::uint8_t position = 0; position < 9; ++position) {
             TextStyle style = Style(position % 2 == 0 ? 30 * Deg : 0.0);
             style.m_Position = position;
             Add<CTextElement>(db, 1000.0, 1000.0 * position, &style, std::string("A1"));
         }
     }},
    {"dimension",
     [](CDrawDatabase& db, CDrawSettings&) {
         const double base[] = {0, 0, 3000, 0, 0, 0, 0, 0};
         const double dx[] = {1500}, dy[] = {-500};
         Add<CDimensionElement>(db, 1, base, 1, dx, dy, 0, nullptr, nullptr, std::string("3000"), 1,
                                std::int16_t{0});
     }},
    {"annotation",
     [](CDrawDatabase& db, CDrawSettings&) {
         const double xs[] = {1000, 2000}, ys[] = {1000, 2000};
         Add<CStringElement>(db, 2, xs, ys, std::string_view("\x92\x8d\x8b\x4c"), 1); // 注記
     }},
    {"part turned 30", [](CDrawDatabase& db, CDrawSettings&) { AddPart(db, 30 * Deg, 0); }},
    {"part mirrored", [](CDrawDatabase& db, CDrawSettings&) { AddPart(db, 0.0, 1); }},
    {"hatch",
     [](CDrawDatabase& db, CDrawSettings&) {
         HatchLineFamily family;
         family.Blank = -1;
         family.Angle = 45 * Deg;
         family.PitchY = 500;
         Add<CHatchElement>(db, std::span<const GeomPoint>(Square), std::span(&family, 1),
                            GeomPoint{});
     }},
    {"paint",
     [](CDrawDatabase& db, CDrawSettings&) {
         Add<CPaintElement>(db, std::span<const GeomPoint>(Square), std::uint32_t{0x0000FF});
     }},
    {"bitmap",
     [](CDrawDatabase& db, CDrawSettings&) {
         Add<CBitmapElement>(db, 0, GeomPoint{0, 0}, GeomPoint{2000, 0}, GeomPoint{0, 2000},
                             TinyDib(), std::int32_t{40});
     }},
    {"metafile",
     [](CDrawDatabase& db, CDrawSettings&) {
         const std::uint8_t bytes[] = {1, 0, 0, 0, 8, 0, 0, 0};
         Add<CMetafileElement>(db, 0.0, 0.0, 2000.0, 1000.0, std::int32_t{8}, bytes);
     }},
    {"group",
     [](CDrawDatabase& db, CDrawSettings&) {
         Add<CGroupElement>(db, "G1", 7);
         auto member = std::make_unique<CLineElement>(0.0, 0.0, 500.0, 500.0);
         member->SetGroupId(7);
         db.AddElement(std::move(member));
     }},
    {"hidden",
     [](CDrawDatabase& db, CDrawSettings&) {
         // A formula text hidden from the plan, a hidden line and circle beside a visible line.
         const auto hide = [](std::unique_ptr<CDrawElement> e) {
             e->SetColor(static_cast<std::uint8_t>(e->GetColor() | ElementHiddenBit));
             return e;
         };
         Add<CLineElement>(db, 0.0, 0.0, 4000.0, 0.0);
         db.AddElement(hide(std::make_unique<CLineElement>(0.0, 500.0, 4000.0, 500.0)));
         const TextStyle style = Style();
         db.AddElement(hide(
             std::make_unique<CTextElement>(100.0, 1000.0, &style, std::string("12.50+3.75*2"))));
         db.AddElement(hide(std::make_unique<CCircleElement>(2000.0, 2000.0, 250.0)));
     }},
    {"awkward names",
     [](CDrawDatabase& db, CDrawSettings& s) {
         // Names that differ only by characters DXF refuses or by letter case, a double-byte
         // name with a backslash and a slash, a part named with a slash, and a text that holds
         // what closes a text of the SXF feature comments.
         const std::string wall = "\x95\xc7"; // 壁
         const std::string names[] = {"A*B",  "A?B",        "A_B",      "Wall",
                                      "WALL", wall + "\\1", wall + "/1"};
         for (std::size_t i = 0; i < std::size(names); ++i) {
             s.m_Layers[10 + i].m_Name = names[i];
             s.m_CurrentLayer = static_cast<std::int16_t>(10 + i);
             Add<CLineElement>(db, 0.0, 250.0 * static_cast<double>(i), 1000.0,
                               250.0 * static_cast<double>(i));
         }
         s.m_CurrentLayer = 3;
         const TextStyle style = Style();
         Add<CTextElement>(db, 0.0, 3000.0, &style, std::string("x\\',y"));
         const double zero[] = {0.0};
         // 扉/片開き
         const std::string part = "\x94\xe0/\x95\xd0\x8a\x4a\x82\xab";
         auto def = std::make_unique<CPartDefElement>(part, 1, zero, zero);
         def->AddChild(std::make_unique<CLineElement>(0, 0, 800, 0));
         CPartDefElement* door = def.get();
         db.AddElement(std::move(def));
         ElementTransform placement;
         GeomMakeTransform({0, 0}, 0, 1, 1, 0, {5000, 3000}, &placement);
         db.AddElement(std::make_unique<CPartElement>(door, part, 5000, 3000, placement));
     }},
    {"layers",
     [](CDrawDatabase& db, CDrawSettings& s) {
         // A line on an unnamed layer, then one on a named layer the reader meets later.
         s.m_CurrentLayer = 9;
         Add<CLineElement>(db, 0.0, 0.0, 1000.0, 0.0);
         s.m_CurrentLayer = 4;
         s.m_Layers[4].m_Name = "\x92\xb7\x82\xa2\x90\xfc"; // 長い線
         Add<CLineElement>(db, 0.0, 500.0, 1000.0, 500.0);
     }},
};

// ---- What each format is allowed to lose ----

// A row: through this format this kind comes back as these elements (its descriptions), for
// the reason given.
struct Loss {
    Format m_Format;
    const char* m_Kind;
    std::vector<std::string> m_Back;
    const char* m_Why;
};

const std::vector<Loss>& Losses() {
    static const std::vector<Loss> rows = {
#include "RoundTripLosses.inc"
    };
    return rows;
}

class RoundTrip : public ::testing::Test {
protected:
    void SetUp() override {
        memberstest::EnsureApplication();
        m_Root = fs::temp_directory_path() / ("velmora-roundtrip-" + std::to_string(::getpid()));
        fs::create_directories(m_Root);
    }
    void TearDown() override {
        std::error_code ignored;
        fs::remove_all(m_Root, ignored);
    }

    // Opens every DXF written with python3-ezdxf in its strict mode: no file may be refused,
    // and its audit may find no error and need no repair.
    void ExpectDxfsOpenInAnIndependentReader() {
        ASSERT_FALSE(m_Dxfs.empty());
        std::string command =
            "/usr/bin/python3 " VT_SOURCE_DIR "/tests/control/formats/check_dxf_ezdxf.py";
        for (const std::string& path : m_Dxfs) {
            command += " '" + path + "'";
        }
        FILE* pipe = ::popen((command + " 2>&1").c_str(), "r");
        ASSERT_NE(pipe, nullptr);
        std::string output;
        char buffer[512];
        while (std::fgets(buffer, sizeof buffer, pipe)) {
            output += buffer;
        }
        const int status = ::pclose(pipe);
        if (WIFEXITED(status) && WEXITSTATUS(status) == 77) {
            GTEST_SKIP() << "python3-ezdxf is not installed, the DXF files were not checked by "
                            "an independent reader: "
                         << output;
        }
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << output;
        std::istringstream lines(output);
        std::string line;
        std::string file;
        while (std::getline(lines, line)) {
            if (line.starts_with("FILE ")) {
                file = line.substr(5);
            } else if (line.starts_with("ERROR ") || line.starts_with("FIX ") ||
                       line.starts_with("UNREADABLE")) {
                ADD_FAILURE() << file << ": " << line;
            }
        }
    }

    fs::path m_Root;
    std::vector<std::string> m_Dxfs;
};

TEST_F(RoundTrip, EveryKindThroughEveryFormatComesBackOrAsItsNamedLoss) {
    std::vector<std::string> unexpected;
    std::vector<bool> used(Losses().size(), false);
    for (const KindCase& kind : Kinds) {
        CVelmoraCtrl source;
        {
            DrawSettingsScope scope(&Internals(source).Settings());
            CDrawSettings& s = Internals(source).Settings();
            s.m_Layers[3].m_Name = "\x95\xc7"; // 壁
            s.m_CurrentLayer = 3;
            kind.m_Build(Internals(source).Database(), s);
        }
        const std::vector<std::string> written = DescribeAll(source);
        const std::vector<const CDrawElement*> writtenElements = LiveElements(source);
        for (const FormatInfo& format : Formats) {
            SCOPED_TRACE(std::string(kind.m_Name) + " through " + format.m_Name);
            // Every DXF is kept for the independent reader.
            const std::string path =
                (m_Root / (format.m_Format == Format::Dxf
                               ? std::to_string(m_Dxfs.size()) + "-" + format.m_File
                               : std::string(format.m_File)))
                    .string();
            std::error_code ignored;
            fs::remove(path, ignored);
            ASSERT_TRUE(Save(source, format.m_Format, path));
            CVelmoraCtrl back;
            std::vector<std::string> read;
            if (fs::exists(path)) {
                EXPECT_TRUE(Load(back, format.m_Format, path));
                read = DescribeAll(back);
                if (format.m_Format == Format::Dxf) {
                    m_Dxfs.push_back(path);
                }
            }
            std::vector<std::string> expected = written;
            for (std::size_t r = 0; r < Losses().size(); ++r) {
                const Loss& loss = Losses()[r];
                if (loss.m_Format == format.m_Format && std::string(loss.m_Kind) == kind.m_Name) {
                    expected = loss.m_Back;
                    used[r] = true;
                }
            }
            // Where the format keeps every element as it was, bar its layer's name, what each
            // keeps comes back to 1e-6.
            const std::vector<const CDrawElement*> readElements = LiveElements(back);
            bool sameKinds =
                readElements.size() == writtenElements.size() && expected.size() == written.size();
            for (std::size_t i = 0; sameKinds && i < readElements.size(); ++i) {
                sameKinds = readElements[i]->GetType() == writtenElements[i]->GetType() &&
                            WithoutLayer(expected[i]) == WithoutLayer(written[i]);
            }
            for (std::size_t i = 0; sameKinds && i < readElements.size(); ++i) {
                const std::string differs =
                    NumbersDiffer(Numbers(*writtenElements[i]), Numbers(*readElements[i]),
                                  format.m_Format == Format::Jwc);
                if (!differs.empty()) {
                    unexpected.push_back(std::string(kind.m_Name) + " through " + format.m_Name +
                                         ": " + written[i] + ": " + differs + "\n");
                }
            }
            if (read != expected) {
                std::string text = std::string(kind.m_Name) + " through " + format.m_Name + ":\n";
                for (const std::string& line : read) {
                    text += "    " + Literal(line) + ",\n";
                }
                unexpected.push_back(text);
            }
        }
    }
    for (const std::string& text : unexpected) {
        ADD_FAILURE() << text;
    }
    for (std::size_t r = 0; r < Losses().size(); ++r) {
        EXPECT_TRUE(used[r]) << "loss row " << r << " names no case";
    }
    ExpectDxfsOpenInAnIndependentReader();
}

// ---- Parts whose base point is not the origin ----

// The lines and circles a drawing shows, in drawing coordinates: every part instance's members
// taken through its placement (nested parts through both), whatever a format made of the parts.
void WorldShapes(const CDrawElement& e, const ElementTransform* t, int depth,
                 std::vector<std::string>& out) {
    const auto at = [&](double x, double y) {
        GeomPoint p{x, y};
        if (t != nullptr) {
            GeomTransformPoint({x, y}, *t, &p);
        }
        return p;
    };
    const double scale =
        t == nullptr ? 1.0 : std::sqrt(std::abs(t->m[0] * t->m[4] - t->m[1] * t->m[3]));
    double a = 0, b = 0, c = 0, d = 0, f = 0;
    switch (e.GetType()) {
    case ElementType::Line: {
        static_cast<const CLineElement&>(e).GetData(a, b, c, d);
        GeomPoint p = at(a, b);
        GeomPoint q = at(c, d);
        if (std::make_pair(q.x, q.y) < std::make_pair(p.x, p.y)) {
            std::swap(p, q);
        }
        out.push_back("line " + P(p.x, p.y) + "-" + P(q.x, q.y));
        break;
    }
    case ElementType::Circle: {
        static_cast<const CCircleElement&>(e).GetData(a, b, c);
        const GeomPoint p = at(a, b);
        out.push_back("circle " + P(p.x, p.y) + " r" + N(c * scale));
        break;
    }
    case ElementType::Ellipse: {
        static_cast<const CEllipseElement&>(e).GetData(a, b, c, d, f);
        const GeomPoint p = at(a, b);
        out.push_back("circle " + P(p.x, p.y) + " r" + N(c * scale));
        break;
    }
    case ElementType::Part: {
        const auto& part = static_cast<const CPartElement&>(e);
        const CPartDefElement* def = part.GetPartDef();
        if (def == nullptr || depth > 4) {
            out.push_back("part without definition");
            break;
        }
        ElementTransform world = part.GetPlacement();
        if (t != nullptr) {
            GeomComposeTransform(part.GetPlacement(), *t, &world);
        }
        for (int i = 0; i < def->GetChildCount(); ++i) {
            CDrawElement* child = nullptr;
            def->GetChild(i, &child);
            if (child != nullptr) {
                WorldShapes(*child, &world, depth + 1, out);
            }
        }
        break;
    }
    default:
        break;
    }
}

std::vector<std::string> WorldShapes(CVelmoraCtrl& c) {
    std::vector<std::string> out;
    for (const CDrawElement* e : LiveElements(c)) {
        WorldShapes(*e, nullptr, 0, out);
    }
    std::sort(out.begin(), out.end());
    return out;
}

// The block of the plan from another office: base point (100, 0), a line from there and a
// circle at its end; placed plainly, turned and scaled, mirrored, and inside another block with
// a base point of its own that is placed turned and scaled in turn.
void AddBasePointParts(CDrawDatabase& db) {
    const double bx[] = {100.0};
    const double by[] = {0.0};
    auto l1 = std::make_unique<CPartDefElement>("L1", 1, bx, by);
    l1->AddChild(std::make_unique<CLineElement>(100, 0, 600, 0));
    l1->AddChild(std::make_unique<CCircleElement>(600, 0, 50));
    CPartDefElement* block = l1.get();
    db.AddElement(std::move(l1));
    const auto place = [&](CPartDefElement* def, GeomPoint base, double angle, double scale,
                           int mirror, GeomPoint to) {
        ElementTransform placement;
        GeomMakeTransform(base, angle, scale, scale, mirror, to, &placement);
        return std::make_unique<CPartElement>(def, def->GetName(), to.x, to.y, placement);
    };
    db.AddElement(place(block, {100, 0}, 0.0, 1.0, 0, {5000, 5000}));
    db.AddElement(place(block, {100, 0}, 90 * Deg, 2.0, 0, {8000, 2000}));
    db.AddElement(place(block, {100, 0}, 30 * Deg, 1.0, 1, {3000, 1000}));
    const double nx[] = {-50.0};
    const double ny[] = {30.0};
    auto outer = std::make_unique<CPartDefElement>("N2", 1, nx, ny);
    outer->AddChild(place(block, {100, 0}, 30 * Deg, 1.0, 0, {200, 200}));
    outer->AddChild(std::make_unique<CLineElement>(-50, 30, 450, 30));
    CPartDefElement* nested = outer.get();
    db.AddElement(std::move(outer));
    db.AddElement(place(nested, {-50, 30}, 45 * Deg, 0.5, 0, {2000, 7000}));
}

TEST_F(RoundTrip, PartsWithBasePointsLandWhereTheyWereDrawnInEveryFormat) {
    CVelmoraCtrl source;
    {
        DrawSettingsScope scope(&Internals(source).Settings());
        AddBasePointParts(Internals(source).Database());
    }
    const std::vector<std::string> drawn = WorldShapes(source);
    ASSERT_EQ(drawn.size(), 9u);
    // The issue's own case: the line of the plain placement starts at the insertion point.
    EXPECT_NE(std::find(drawn.begin(), drawn.end(), "line (5000.0,5000.0)-(5500.0,5000.0)"),
              drawn.end());
    for (const FormatInfo& format : Formats) {
        SCOPED_TRACE(format.m_Name);
        std::printf("base-point parts through %s\n", format.m_Name);
        const std::string path = (m_Root / ("base-" + std::string(format.m_File))).string();
        ASSERT_TRUE(Save(source, format.m_Format, path));
        CVelmoraCtrl back;
        ASSERT_TRUE(Load(back, format.m_Format, path));
        EXPECT_EQ(WorldShapes(back), drawn);
        if (format.m_Format == Format::Dxf) {
            m_Dxfs.push_back(path);
        }
    }
    ExpectDxfsOpenInAnIndependentReader();
}

} // namespace
