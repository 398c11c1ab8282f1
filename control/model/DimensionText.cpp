// The value text of a dimension: the measured value formatted by the style's decimals,
// rounding, zero suppression, digit grouping and angle format; the length of the text block;
// and the text children (value, tolerances, a separate after-text) with the leader shoulder of
// the leader kinds.
#include "model/DimensionText.h"

#include "geometry/GeomTolerance.h"

#include "model/CPolylineElement.h"
#include "model/CTextElement.h"
#include "draw/CDrawSettings.h"
#include "draw/DrawStateOverride.h"
#include "draw/DrawPrimitives.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <memory>
#include <vector>

namespace {

constexpr double HalfPi = GeomPi / 2.0;
constexpr double RadiansToDegrees = 57.29577951308232;
// Bounds of the half-turn in which a text would read upside down (a quarter and three quarters
// of a turn, each with a little slack).
constexpr double UprightLow = 1.5708163267948965;
constexpr double UprightHigh = 4.71240898038469;
// The decimals the style can ask for; a stored value beyond them is taken as the nearest one.
constexpr int MinDecimals = -5;
constexpr int MaxDecimals = 5;
// Digits "%f" prints after the point.
constexpr int PrintedDecimals = 6;
// The degree mark, a half-width katakana byte of code page 932.
constexpr const char* DegreeMark = "\xDF";
// Half a second and half a minute of arc in degrees: the rounding of the two sexagesimal forms.
constexpr double HalfSecond = 0.0001388888888888889;
constexpr double HalfMinute = 0.008333333333333333;
constexpr double OneMinute = 0.016666666666666666;
// Tolerance texts are drawn smaller when both stand beside the value.
constexpr double StackedToleranceScale = 0.7;

// `value` printed by the standard conversion with `decimals` decimals ("%.*f"); a value of any
// size fits.
std::string PrintFixed(int decimals, double value) {
    const int size = std::snprintf(nullptr, 0, "%.*f", decimals, value);
    if (size <= 0) {
        return std::string();
    }
    std::vector<char> buffer(static_cast<std::size_t>(size) + 1);
    std::snprintf(buffer.data(), buffer.size(), "%.*f", decimals, value);
    return std::string(buffer.data(), static_cast<std::size_t>(size));
}

std::string PrintInt(int value) {
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, "%d", value);
    return buffer;
}

// The integer part of a degree value; values no int holds (never a real angle) give 0.
int WholePart(double value) {
    if (!(value > -2147483648.0 && value < 2147483648.0)) {
        return 0;
    }
    return static_cast<int>(value);
}

// The numeric value of a run of digits with at most one point; 0 for an empty run.
double NumberOf(const std::string& digits) {
    return digits.empty() ? 0.0 : std::strtod(digits.c_str(), nullptr);
}

// Length of the integer part: up to the point, or the whole text without one.
std::size_t IntegerLength(const std::string& text) {
    const std::size_t dot = text.find('.');
    return dot == std::string::npos ? text.size() : dot;
}

// The value rounded to the style's decimals by its rounding rule, with trailing zeros of the
// decimals dropped when the style asks.
std::string RoundedNumber(const DimensionStyle& style, double value) {
    const int decimals = std::clamp(static_cast<int>(style.m_Decimal), MinDecimals, MaxDecimals);
    const std::string full = PrintFixed(PrintedDecimals, value);
    // The digit after the last one kept decides the rounding. With negative decimals it is
    // counted from the end of the printed integer part: rounding that part first ("%.0f" of
    // 99.6 is "100") would count one digit too many and read the point as the digit.
    int drop = 0;
    std::ptrdiff_t pos = 0;
    if (decimals < 0) {
        drop = -decimals;
        pos = static_cast<std::ptrdiff_t>(IntegerLength(full)) - drop;
    } else {
        drop = PrintedDecimals - decimals;
        pos = static_cast<std::ptrdiff_t>(full.size()) - drop;
    }
    char examined = '0';
    if (pos < 0) {
        pos = 0;
    } else if (static_cast<std::size_t>(pos) < full.size()) {
        examined = full[static_cast<std::size_t>(pos)];
    }
    bool increase = false;
    if (style.m_RndType == 2) {
        increase = true;
    } else if (style.m_RndType == 0) {
        increase = examined > '4';
    }
    const std::string kept = full.substr(0, std::min(full.size(), static_cast<std::size_t>(pos)));

    std::string text;
    if (decimals < 0) {
        const double m = NumberOf(kept) + (increase ? 1.0 : 0.0);
        text = PrintFixed(0, m * std::pow(10.0, drop));
    } else {
        const double f = std::pow(10.0, decimals);
        double w = NumberOf(kept) * f + (increase ? 1.0 : 0.0);
        w /= f;
        text = PrintFixed(decimals, w);
    }

    const std::size_t dot = text.find('.');
    if (style.m_ZeroSup != 0 && dot != std::string::npos) {
        const std::size_t lastNonZero = text.find_last_not_of('0');
        text.erase(lastNonZero == dot ? dot : lastNonZero + 1);
    }
    return text;
}

// The separator before every third digit of the integer part, counted from its right end and
// never before its first digit.
std::string Grouped(const std::string& text, char separator) {
    const std::size_t integerLength = IntegerLength(text);
    const std::size_t first = !text.empty() && text[0] == '-' ? 1 : 0;
    std::string out;
    out.reserve(text.size() + integerLength / 3);
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (i > first && i < integerLength && (integerLength - i) % 3 == 0) {
            out += separator;
        }
        out += text[i];
    }
    return out;
}

// The length of one line of text in the dimension's size: half a width per byte, plus the
// pitch between characters.
double LineLength(std::string_view text, double width, double pitch) {
    if (text.empty()) {
        return 0.0;
    }
    return static_cast<double>(text.size()) * width * 0.5 + (CountTextChars(text) - 1) * pitch;
}

GeomPoint Along(GeomPoint p, double angle, double distance) {
    return {p.x + distance * std::cos(angle), p.y + distance * std::sin(angle)};
}

// The axis direction (0, a quarter, a half or three quarters of a turn) nearest to `beta`
// (in [0, 2pi)); a tie goes to the later one except between the first two.
double NearestAxis(double beta) {
    double best = 0.0;
    double distance = std::min(beta, std::fabs(GeomTwoPi - beta));
    const double candidates[3] = {HalfPi, GeomPi, 3.0 * HalfPi};
    for (int i = 0; i < 3; ++i) {
        const double d = std::fabs(beta - candidates[i]);
        if (i == 0 ? d < distance : d <= distance) {
            best = candidates[i];
            distance = d;
        }
    }
    return best;
}

} // namespace

bool CDimensionElement::IsTabLed(std::string_view text) {
    return !text.empty() && text[0] == '\t';
}

std::string CDimensionElement::StripTab(std::string_view text) {
    return std::string(IsTabLed(text) ? text.substr(1) : text);
}

void CDimensionElement::FormatValue(GeomPoint p, GeomPoint q, std::string& out) const {
    double value = GeomDistance2P(p, q);
    if (m_kind == KindDiameter) {
        value *= 2.0;
    } else if (m_kind == KindChamfer) {
        value /= std::sqrt(2.0);
    } else if (m_kind == KindAngle) {
        const GeomPoint c = BasePoint(0);
        value =
            GeomAngle2Vectors(GeomPoint{p.x - c.x, p.y - c.y}, GeomPoint{q.x - c.x, q.y - c.y}) *
            RadiansToDegrees;
        if (value < 0.0) {
            value += 360.0;
        }
    }

    std::string text = RoundedNumber(m_style, value);
    if (m_kind == KindAngle) {
        switch (m_style.m_AngleMode) {
        case 0: {
            const double v = value + HalfSecond;
            const int d = WholePart(v);
            const int m = WholePart((v - d) * 60.0);
            const int s = WholePart(((v - d) - m * OneMinute) * 3600.0);
            text = PrintInt(d) + DegreeMark + PrintInt(m) + "'" + PrintInt(s) + "\"";
            break;
        }
        case 1: {
            const double v = value + HalfMinute;
            const int d = WholePart(v);
            const int m = WholePart((v - d) * 60.0);
            text = PrintInt(d) + DegreeMark + PrintInt(m) + "'";
            break;
        }
        case 2:
            text = PrintInt(WholePart(value + 0.5)) + DegreeMark;
            break;
        case 3:
            text += DegreeMark;
            break;
        default:
            break;
        }
    } else if (m_style.m_TextSepType != 0) {
        text = Grouped(text, m_style.m_TextSepType == 1 ? ',' : ' ');
    }
    out = std::move(text);
}

double CDimensionElement::GetTextLength(int withExtras) const {
    const double width = m_style.m_TextWidth;
    const double pitch = m_style.m_TextPitch;
    std::string line;
    GetTextLine(0, m_text, line);
    const double main = LineLength(line, width, pitch);
    if (!withExtras) {
        return main;
    }
    double upper = LineLength(m_style.m_ToleStr1, width, pitch);
    double lower = LineLength(m_style.m_ToleStr2, width, pitch);
    if (!m_style.m_ToleStr1.empty() && !m_style.m_ToleStr2.empty()) {
        upper *= StackedToleranceScale;
        lower *= StackedToleranceScale;
    }
    const double after =
        IsTabLed(m_style.m_AfterStr) ? LineLength(StripTab(m_style.m_AfterStr), width, pitch) : 0.0;
    return main + std::max(upper, lower) + after;
}

int CDimensionElement::AddValueTexts(int n, double* xs, double* ys, double angle) {
    if (n < 1 || xs == nullptr || ys == nullptr) {
        return 0;
    }
    const DrawStateOverride color(CurrentDrawSettings, &CDrawSettings::m_LineColor,
                                  m_style.m_TextColor);

    if (angle > UprightLow && angle < UprightHigh) {
        angle -= GeomPi;
    }
    double normal = angle + HalfPi;
    if (normal > GeomTwoPi) {
        normal -= GeomTwoPi;
    }

    TextStyle value;
    value.m_Color = m_style.m_TextColor;
    value.m_Position = 1;
    value.m_Height = m_style.m_TextHeight;
    value.m_Width = m_style.m_TextWidth;
    value.m_Italic = m_style.m_TextItalic;
    value.m_Pitch = m_style.m_TextPitch;
    value.m_Angle = static_cast<float>(angle);
    value.m_LinePitch = 2.0f * m_style.m_TextDist;
    value.m_Direction = 0;
    value.m_FontName = m_style.m_TextFont;

    const bool hasUpper = !m_style.m_ToleStr1.empty();
    const bool hasLower = !m_style.m_ToleStr2.empty();
    const double toleranceScale = hasUpper && hasLower ? StackedToleranceScale : 1.0;
    TextStyle tolerance = value;
    tolerance.m_Height = static_cast<float>(value.m_Height * toleranceScale);
    tolerance.m_Width = static_cast<float>(value.m_Width * toleranceScale);
    tolerance.m_Pitch = static_cast<float>(value.m_Pitch * toleranceScale);
    tolerance.m_Position = 0;

    const double mainLength = GetTextLength(0);
    double extras = GetTextLength(1) - mainLength;
    if (extras < tolerance.m_Width) {
        extras = 0.0;
    }

    GeomPoint anchor{};
    double textAngle = angle;
    if (m_kind == KindChamfer || n <= 2) {
        anchor = Along(GeomPoint{xs[0], ys[0]}, normal, m_style.m_TextDist);
    } else {
        // A leader ends in a level or upright shoulder along the axis nearest to its last
        // segment, long enough for the text and its extras; the text stands on the shoulder.
        const GeomPoint before{xs[n - 2], ys[n - 2]};
        const GeomPoint last{xs[n - 1], ys[n - 1]};
        const double beta = GeomVectorAngle(GeomPoint{last.x - before.x, last.y - before.y});
        const double shoulder = NearestAxis(beta);
        textAngle = (shoulder == 0.0 || shoulder == GeomPi) ? 0.0 : HalfPi;
        normal = textAngle + HalfPi;
        GeomPoint foot = last;
        GeomPerpendicularFoot(before, Along(before, shoulder, 1.0), last, &foot);
        const GeomPoint end = Along(foot, shoulder, mainLength + extras);
        xs[n - 1] = end.x;
        ys[n - 1] = end.y;
        AddChild(std::make_unique<CPolylineElement>(n, xs, ys));
        anchor = Along(foot, shoulder, mainLength / 2.0);
        value.m_Angle = static_cast<float>(textAngle);
        tolerance.m_Angle = value.m_Angle;
    }

    AddChild(std::make_unique<CTextElement>(anchor.x, anchor.y, &value, m_text));

    const GeomPoint toleranceAnchor = Along(anchor, textAngle, mainLength / 2.0);
    if (hasUpper && !hasLower) {
        AddChild(std::make_unique<CTextElement>(toleranceAnchor.x, toleranceAnchor.y, &tolerance,
                                                m_style.m_ToleStr1));
    } else if (hasLower) {
        AddChild(std::make_unique<CTextElement>(toleranceAnchor.x, toleranceAnchor.y, &tolerance,
                                                m_style.m_ToleStr2));
        if (hasUpper) {
            const GeomPoint upper = Along(toleranceAnchor, normal, tolerance.m_Height);
            AddChild(
                std::make_unique<CTextElement>(upper.x, upper.y, &tolerance, m_style.m_ToleStr1));
        }
    }

    if (IsTabLed(m_style.m_AfterStr)) {
        // The after-text follows the tolerances: measure the block without it.
        const std::string afterText = m_style.m_AfterStr;
        m_style.m_AfterStr.clear();
        const double beforeAfter = GetTextLength(1) - mainLength;
        m_style.m_AfterStr = afterText;
        TextStyle after = value;
        after.m_Position = 0;
        const GeomPoint at = Along(toleranceAnchor, textAngle, beforeAfter);
        AddChild(std::make_unique<CTextElement>(at.x, at.y, &after, StripTab(afterText)));
    }
    return 1;
}

double MeasureDimensionText(const TextStyle& style, std::string_view text) {
    GeomPoint corners[4];
    CTextElement::FrameOf(0.0, 0.0, style, text, corners);
    return GeomDistance2P(corners[1], corners[2]);
}
