// Import of HP-GL and HP-GL/2 plotter files: the tokenizer, the pen and path state of the plot
// commands, the arc and circle commands, and the decoder of encoded polylines (PE).
//
// Plotter files come from any device or driver, so every number is read with saturation: a
// coordinate, a sum of offsets or an encoded value far out of range stays a finite value and
// never overflows.
#include "formats/HpglReader.h"

#include "draw/CDrawSettings.h"
#include "geometry/GeomPrimitives.h"
#include "model/CArcElement.h"
#include "model/CCircleElement.h"
#include "model/CDrawDatabase.h"
#include "model/CLineElement.h"
#include "model/CPolylineElement.h"

#include "platform/files/WholeFile.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <filesystem>
#include <limits>
#include <memory>
#include <numbers>

namespace {

// Plotter files above this size are not read.
constexpr std::size_t kMaxFileSize = 0x7FFFFFFF;
// Sweeps this close to a whole turn (or beyond it) draw a circle.
constexpr double kFullTurnTolerance = 0.00002;
constexpr std::uint8_t kEsc = 27;

constexpr std::int64_t kIntMin = std::numeric_limits<std::int32_t>::min();
constexpr std::int64_t kIntMax = std::numeric_limits<std::int32_t>::max();

bool IsCapital(std::uint8_t b) {
    return b >= 'A' && b <= 'Z';
}

std::int32_t Saturate(std::int64_t v) {
    return static_cast<std::int32_t>(std::clamp(v, kIntMin, kIntMax));
}

// A real rounded to the nearest integer, halves away from zero, kept within 32 bits.
std::int32_t RoundToInt(double v) {
    if (std::isnan(v)) {
        return 0;
    }
    const double r = std::round(v);
    if (r <= static_cast<double>(kIntMin)) {
        return static_cast<std::int32_t>(kIntMin);
    }
    if (r >= static_cast<double>(kIntMax)) {
        return static_cast<std::int32_t>(kIntMax);
    }
    return static_cast<std::int32_t>(r);
}

// The token's leading optionally signed decimal digits; 0 without any.
std::int32_t IntParam(const std::string& token) {
    std::size_t i = 0;
    bool negative = false;
    if (i < token.size() && (token[i] == '+' || token[i] == '-')) {
        negative = token[i] == '-';
        ++i;
    }
    std::int64_t v = 0;
    for (; i < token.size() && token[i] >= '0' && token[i] <= '9'; ++i) {
        v = std::min<std::int64_t>(v * 10 + (token[i] - '0'), kIntMax + 1);
    }
    return Saturate(negative ? -v : v);
}

// The token's leading decimal real number; 0 without one (or when it is out of range).
double RealParam(const std::string& token) {
    const char* first = token.data();
    const char* last = token.data() + token.size();
    bool negative = false;
    if (first != last && (*first == '+' || *first == '-')) {
        negative = *first == '-';
        ++first;
    }
    if (first == last || !((*first >= '0' && *first <= '9') || *first == '.')) {
        return 0.0;
    }
    double v = 0.0;
    const auto [ptr, ec] = std::from_chars(first, last, v, std::chars_format::general);
    if (ec != std::errc() || !std::isfinite(v)) {
        return 0.0;
    }
    return negative ? -v : v;
}

void AddIfValid(CDrawDatabase& db, std::unique_ptr<CDrawElement> element) {
    if (element->IsValid()) {
        db.AddElement(std::move(element));
    }
}

} // namespace

CHpglReader::CHpglReader(ControlFrameServices* control, CDrawDatabase& database)
    : m_control(control), m_db(database) {}

CHpglReader::~CHpglReader() = default;

bool CHpglReader::ReadWholeFile(const std::string& path) {
    m_image.clear();
    if (files::ReadWholeFile(std::filesystem::path(path), kMaxFileSize, m_image) !=
        files::ReadStatus::Read) {
        m_in = ByteReader();
        return false;
    }
    m_in = ByteReader(m_image.data(), m_image.size());
    return true;
}

bool CHpglReader::Load(const std::string& path) {
    if (CurrentDrawSettings == nullptr || !ReadWholeFile(path)) {
        return false;
    }
    return Run();
}

bool CHpglReader::LoadBytes(std::span<const std::uint8_t> bytes) {
    if (CurrentDrawSettings == nullptr) {
        return false;
    }
    m_image.assign(bytes.begin(), bytes.end());
    m_in = ByteReader(m_image.data(), m_image.size());
    return Run();
}

bool CHpglReader::Run() {
    CDrawSettings& s = *CurrentDrawSettings;
    const std::int16_t savedColor = s.m_LineColor;
    const std::int16_t savedWidth = s.m_LineWidth;
    const std::int16_t savedType = s.m_LineType;
    const float savedFactor = s.m_LineFactor;
    const std::int16_t savedLayer = s.m_CurrentLayer;
    s.m_LineWidth = 0;
    s.m_LineType = 0;
    s.m_LineFactor = 1.0f;
    m_factor = s.m_HpglImportFactor;
    m_penX = m_penY = 0;
    m_penDown = false;
    m_mode = 0;
    m_lastPercent = -1;
    m_pathX.clear();
    m_pathY.clear();

    bool cancelled = false;
    std::vector<std::string> tokens;
    const double length = static_cast<double>(m_in.Size());
    while (NextCommand(tokens)) {
        const int percent =
            static_cast<int>(static_cast<double>(m_in.Position()) * 100.0 / length + 0.5);
        if (percent != m_lastPercent) {
            std::int16_t cancel = 0;
            if (m_control != nullptr) {
                m_control->FireOnStatusUpdate(static_cast<std::int16_t>(percent), cancel);
            }
            if (cancel != 0) {
                cancelled = true;
                break;
            }
            m_lastPercent = percent;
        }
        if (tokens.empty()) {
            continue;
        }
        const std::size_t count = tokens.size();
        // Every parameter has a token after it, so a pair never reads past the list.
        tokens.emplace_back();
        tokens.emplace_back();
        Execute(tokens, count);
    }
    if (!cancelled && !m_pathX.empty()) {
        FlushPath();
    }
    m_pathX.clear();
    m_pathY.clear();
    s.m_LineColor = savedColor;
    s.m_LineWidth = savedWidth;
    s.m_LineType = savedType;
    s.m_LineFactor = savedFactor;
    s.m_CurrentLayer = savedLayer;
    return true;
}

bool CHpglReader::NextCommand(std::vector<std::string>& tokens) {
    tokens.clear();
    if (m_in.AtEnd()) {
        return false;
    }
    const std::size_t length = m_in.Size();
    std::string token;
    bool mnemonicSeen = false;
    while (!m_in.AtEnd()) {
        const std::size_t i = m_in.Position();
        const std::uint8_t b = m_in.PeekU8(i);
        if (mnemonicSeen) {
            // The next mnemonic (or escape sequence) starts the next command.
            if (i + 1 < length && IsCapital(b) && IsCapital(m_in.PeekU8(i + 1))) {
                break;
            }
            if (b == kEsc) {
                break;
            }
        }
        m_in.Skip(1);
        if (b == '\r') {
            continue;
        }
        if (b == '\n' || b == ';' || b == ':') {
            break;
        }
        if (b == ' ' || b == ',') {
            if (!token.empty()) {
                tokens.push_back(std::move(token));
                token.clear();
            }
            continue;
        }
        if (token.size() < MaxTokenLength) {
            token.push_back(static_cast<char>(b));
        }
        const bool mnemonic = token.size() == 2 && IsCapital(static_cast<std::uint8_t>(token[0])) &&
                              IsCapital(static_cast<std::uint8_t>(token[1]));
        const bool escape = token.size() == 1 && static_cast<std::uint8_t>(token[0]) == kEsc;
        if (mnemonic || escape) {
            tokens.push_back(token);
            if (token == "PE") {
                return true; // the encoded data is read by the decoder
            }
            token.clear();
            mnemonicSeen = true;
        }
    }
    // The end of the data ends the command like a terminator, so its last parameter counts.
    if (!token.empty()) {
        tokens.push_back(std::move(token));
    }
    tokens.emplace_back(";");
    return true;
}

void CHpglReader::Execute(std::vector<std::string>& tokens, std::size_t count) {
    const std::string& m = tokens[0];
    if (m == "PU") {
        FlushPath();
        for (std::size_t i = 1; i < count && tokens[i] != ";"; i += 2) {
            PenTo(IntParam(tokens[i]), IntParam(tokens[i + 1]), m_mode == 2);
        }
        m_penDown = false;
    } else if (m == "PD") {
        for (std::size_t i = 1; i < count && tokens[i] != ";"; i += 2) {
            if (m_pathX.empty()) {
                AppendPoint(m_penX, m_penY);
            }
            PenTo(IntParam(tokens[i]), IntParam(tokens[i + 1]), m_mode == 2);
            AppendPoint(m_penX, m_penY);
            if (m_pathX.size() >= ChunkPoints) {
                FlushPath();
            }
        }
        m_penDown = true;
    } else if (m == "PA") {
        PlotCommand(tokens, count, false);
        m_mode = 1;
    } else if (m == "PR") {
        PlotCommand(tokens, count, true);
        m_mode = 2;
    } else if (m == "AA" || m == "AR") {
        FlushPath();
        ArcCommand(tokens, count, m == "AR");
    } else if (m == "CI") {
        FlushPath();
        if (count >= 3) {
            const double f = m_factor;
            AddIfValid(m_db, std::make_unique<CCircleElement>(m_penX * f, m_penY * f,
                                                              RealParam(tokens[1]) * f));
        }
    } else if (m == "SP") {
        if (count >= 3) {
            SelectPen(IntParam(tokens[1]));
        }
    } else if (m == "PE") {
        // The pending path is emitted first, so a pen chosen inside the data does not recolour it.
        FlushPath();
        DecodeEncodedPolyline();
    } else {
        FlushPath();
    }
}

void CHpglReader::PenTo(std::int32_t x, std::int32_t y, bool relative) {
    if (relative) {
        m_penX = Saturate(static_cast<std::int64_t>(m_penX) + x);
        m_penY = Saturate(static_cast<std::int64_t>(m_penY) + y);
    } else {
        m_penX = x;
        m_penY = y;
    }
}

void CHpglReader::PlotCommand(const std::vector<std::string>& tokens, std::size_t count,
                              bool relative) {
    // A relative run is flushed one point later than an absolute one.
    const std::size_t flushAt = relative ? ChunkPoints + 1 : ChunkPoints;
    std::size_t i = 1;
    while (i < count && tokens[i] != ";") {
        if (tokens[i] == "PD") {
            m_penDown = true;
            ++i;
            continue;
        }
        if (tokens[i] == "PU") {
            m_penDown = false;
            FlushPath();
            ++i;
            continue;
        }
        const std::int32_t x = IntParam(tokens[i]);
        const std::int32_t y = IntParam(tokens[i + 1]);
        i += 2;
        if (m_penDown && m_pathX.empty()) {
            AppendPoint(m_penX, m_penY);
        }
        PenTo(x, y, relative);
        if (m_penDown) {
            AppendPoint(m_penX, m_penY);
        }
        if (m_pathX.size() >= flushAt) {
            FlushPath();
        }
    }
}

void CHpglReader::ArcCommand(const std::vector<std::string>& tokens, std::size_t count,
                             bool relative) {
    if (count < 5) {
        return;
    }
    std::int32_t cx = IntParam(tokens[1]);
    std::int32_t cy = IntParam(tokens[2]);
    if (relative) {
        cx = Saturate(static_cast<std::int64_t>(m_penX) + cx);
        cy = Saturate(static_cast<std::int64_t>(m_penY) + cy);
    }
    const double sweep = RealParam(tokens[3]);
    const double f = m_factor;
    const double r = GeomDistance2P(m_penX, m_penY, cx, cy);
    const double start = GeomVectorAngle(GeomPoint{m_penX * f - cx * f, m_penY * f - cy * f});
    double end = start;
    // A whole turn either way (or more) is a circle.
    if (std::abs(sweep) > 360.0 - kFullTurnTolerance) {
        AddIfValid(m_db, std::make_unique<CCircleElement>(cx * f, cy * f, r * f));
        if (!relative) {
            return;
        }
    } else {
        const double twoPi = 2.0 * std::numbers::pi;
        end = std::fmod(start + sweep * std::numbers::pi / 180.0, twoPi);
        if (end < 0.0) {
            end += twoPi;
        }
        // Arcs run counter-clockwise: a clockwise (negative) sweep is the arc from its end back
        // to the pen.
        const double from = sweep < 0.0 ? end : start;
        const double to = sweep < 0.0 ? start : end;
        AddIfValid(m_db, std::make_unique<CArcElement>(cx * f, cy * f, r * f, from, to));
    }
    m_penX = RoundToInt(cx + r * std::cos(end));
    m_penY = RoundToInt(cy + r * std::sin(end));
}

void CHpglReader::SelectPen(std::int64_t pen) {
    CDrawSettings& s = *CurrentDrawSettings;
    s.m_LineColor =
        (pen >= 0 && pen <= 10) ? s.m_HpglImportColor[static_cast<std::size_t>(pen)] : 0;
}

void CHpglReader::AppendPoint(std::int32_t x, std::int32_t y) {
    if (!m_pathX.empty() && m_pathX.back() == x && m_pathY.back() == y) {
        return;
    }
    m_pathX.push_back(x);
    m_pathY.push_back(y);
}

void CHpglReader::FlushPath() {
    const std::size_t n = m_pathX.size();
    std::vector<double> xs(n);
    std::vector<double> ys(n);
    for (std::size_t i = 0; i < n; ++i) {
        xs[i] = m_pathX[i] * m_factor;
        ys[i] = m_pathY[i] * m_factor;
    }
    for (std::size_t a = 0; a + 1 < n;) {
        const std::size_t chunk = std::min(n - a, ChunkPoints);
        AddPolyline(chunk, xs.data() + a, ys.data() + a);
        a += chunk - 1;
    }
    m_pathX.clear();
    m_pathY.clear();
}

void CHpglReader::AddPolyline(std::size_t count, const double* xs, const double* ys) {
    if (count == 2) {
        AddIfValid(m_db, std::make_unique<CLineElement>(xs[0], ys[0], xs[1], ys[1]));
    } else if (count > 2) {
        AddIfValid(m_db, std::make_unique<CPolylineElement>(static_cast<int>(count), xs, ys));
    }
}

bool CHpglReader::DecodeEncodedPolyline() {
    if (m_in.AtEnd()) {
        return false;
    }
    // Encoded numbers: base-64 digits (63 to 126) ended by a terminator (191 to 254) in the
    // 8-bit form, base-32 digits (63 to 94) and terminators (95 to 126) after the "7" flag. The
    // lowest bit of a number is its sign.
    bool sevenBit = false;
    std::uint64_t raw = 0;
    int digits = 0;
    std::int64_t numbers[2] = {0, 0};
    int j = 0;
    char mode = 0;         // ':' a pen number follows, '>' the fraction bits follow
    bool penUp = false;    // the next pair moves without drawing
    bool absolute = false; // the next pair is absolute, not an offset
    double scale = 1.0;
    double x = m_penX;
    double y = m_penY;
    std::vector<double> xs;
    std::vector<double> ys;
    auto reset = [&] {
        raw = 0;
        digits = 0;
        j = 0;
    };
    while (!m_in.AtEnd()) {
        const std::uint8_t b = m_in.ReadU8();
        if (b == ';') {
            break;
        }
        switch (b) {
        case '7':
            sevenBit = true;
            mode = 0;
            reset();
            continue;
        case ':':
        case '>':
            mode = static_cast<char>(b);
            reset();
            continue;
        case '<':
            penUp = true;
            mode = 0;
            reset();
            continue;
        case '=':
            absolute = true;
            mode = 0;
            reset();
            continue;
        default:
            break;
        }
        const int base = sevenBit ? 32 : 64;
        const std::uint8_t termFirst = sevenBit ? 95 : 191;
        const std::uint8_t termLast = sevenBit ? 126 : 254;
        const std::uint8_t digitLast = sevenBit ? 94 : 126;
        bool ended = false;
        std::uint64_t value = 0;
        if (b >= 63 && b <= digitLast) {
            value = b - 63u;
        } else if (b >= termFirst && b <= termLast) {
            value = b - termFirst;
            ended = true;
        } else {
            continue; // not part of the encoding (line breaks and the like)
        }
        // Digits past the tenth only matter for values far beyond any plotter's range.
        if (digits < 10) {
            std::uint64_t weight = 1;
            for (int d = 0; d < digits; ++d) {
                weight *= static_cast<std::uint64_t>(base);
            }
            raw += value * weight;
        }
        ++digits;
        if (!ended) {
            continue;
        }
        numbers[j] = (raw % 2 == 0) ? static_cast<std::int64_t>(raw / 2)
                                    : -static_cast<std::int64_t>((raw - 1) / 2);
        raw = 0;
        digits = 0;
        ++j;
        if (mode == ':' || mode == '>') {
            if (mode == ':') {
                SelectPen(numbers[0]);
            } else {
                scale =
                    std::ldexp(1.0, -static_cast<int>(std::clamp<std::int64_t>(numbers[0], 0, 52)));
            }
            mode = 0;
            reset();
            continue;
        }
        if (j < 2) {
            continue;
        }
        const double px = static_cast<double>(numbers[0]) * scale;
        const double py = static_cast<double>(numbers[1]) * scale;
        const double nx = absolute ? px : x + px;
        const double ny = absolute ? py : y + py;
        if (penUp) {
            EmitEncodedPath(xs, ys);
            xs.clear();
            ys.clear();
        } else {
            if (xs.empty()) {
                xs.push_back(x);
                ys.push_back(y);
            }
            xs.push_back(nx);
            ys.push_back(ny);
        }
        x = nx;
        y = ny;
        penUp = false;
        absolute = false;
        reset();
    }
    EmitEncodedPath(xs, ys);
    m_penX = RoundToInt(x);
    m_penY = RoundToInt(y);
    return true;
}

void CHpglReader::EmitEncodedPath(const std::vector<double>& xs, const std::vector<double>& ys) {
    const std::size_t n = std::min(xs.size(), ys.size());
    std::vector<double> px(n);
    std::vector<double> py(n);
    for (std::size_t i = 0; i < n; ++i) {
        px[i] = xs[i] * m_factor;
        py[i] = ys[i] * m_factor;
    }
    // One polyline for the run; a run beyond what one polyline holds is cut into chunks that
    // share their end points, so none of it is lost.
    const std::size_t most = static_cast<std::size_t>(CPolylineElement::MaxPointCount);
    const std::size_t chunkSize = n > most ? ChunkPoints : n;
    for (std::size_t a = 0; a + 1 < n;) {
        const std::size_t chunk = std::min(n - a, chunkSize);
        AddPolyline(chunk, px.data() + a, py.data() + a);
        a += chunk - 1;
    }
}
