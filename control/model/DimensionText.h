// The value text of a dimension: the number text of the measured value, the length of the text
// block that the builders fit arrows and leaders to, and the text children themselves.
//
// The operations are members of CDimensionElement (declared there). The bodies below are plain
// forms: the value printed with the style's decimals, no rounding rule, grouping, zero
// suppression or angle format; the value text alone (no tolerance or after-texts), placed at
// the first point moved by the text gap across its direction, or after a plain leader through
// three or more points. The full value-text module replaces them.
#pragma once

#include "model/CDimensionElement.h"
#include "model/CPolylineElement.h"
#include "model/CTextElement.h"
#include "view/CDrawSettings.h"
#include "view/DrawPrimitives.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>

inline bool CDimensionElement::IsTabLed(std::string_view text) {
    return !text.empty() && text[0] == '\t';
}

inline std::string CDimensionElement::StripTab(std::string_view text) {
    return std::string(IsTabLed(text) ? text.substr(1) : text);
}

inline void CDimensionElement::FormatValue(GeomPoint p, GeomPoint q, std::string& out) const {
    double value = GeomDistance2P(p, q);
    if (m_kind == KindDiameter) {
        value *= 2.0;
    } else if (m_kind == KindChamfer) {
        value /= std::sqrt(2.0);
    } else if (m_kind == KindAngle) {
        const GeomPoint c = BasePoint(0);
        value =
            GeomAngle2Vectors(GeomPoint{p.x - c.x, p.y - c.y}, GeomPoint{q.x - c.x, q.y - c.y}) *
            57.29577951308232;
        if (value < 0.0) {
            value += 360.0;
        }
    }
    char buffer[400];
    std::snprintf(buffer, sizeof buffer, "%.*f", std::max(0, static_cast<int>(m_style.m_Decimal)),
                  value);
    out = buffer;
}

inline double CDimensionElement::GetTextLength(int withExtras) const {
    const double width = m_style.m_TextWidth;
    const double pitch = m_style.m_TextPitch;
    const auto lengthOf = [&](std::string_view text) {
        if (text.empty()) {
            return 0.0;
        }
        return static_cast<double>(text.size()) * width * 0.5 + (CountTextChars(text) - 1) * pitch;
    };
    std::string line;
    GetTextLine(0, m_text, line);
    const double main = lengthOf(line);
    if (!withExtras) {
        return main;
    }
    double upper = lengthOf(m_style.m_ToleStr1);
    double lower = lengthOf(m_style.m_ToleStr2);
    if (!m_style.m_ToleStr1.empty() && !m_style.m_ToleStr2.empty()) {
        upper *= 0.7;
        lower *= 0.7;
    }
    const double after =
        IsTabLed(m_style.m_AfterStr) ? lengthOf(StripTab(m_style.m_AfterStr)) : 0.0;
    return main + std::max(upper, lower) + after;
}

inline int CDimensionElement::AddValueTexts(int n, double* xs, double* ys, double angle) {
    if (n < 1) {
        return 1;
    }
    CDrawSettings* settings = CurrentDrawSettings;
    const std::int16_t savedColor = settings ? settings->m_LineColor : 0;
    if (settings) {
        settings->m_LineColor = m_style.m_TextColor;
    }
    constexpr double Pi = 3.141592653589793;
    if (angle > 1.5708163267948965 && angle < 4.71240898038469) {
        angle -= Pi;
    }
    double normal = angle + Pi / 2;
    if (normal > 2 * Pi) {
        normal -= 2 * Pi;
    }
    GeomPoint anchor{xs[0], ys[0]};
    if (n >= 3 && m_kind != KindChamfer) {
        AddChild(std::make_unique<CPolylineElement>(n, xs, ys));
        anchor = GeomPoint{xs[n - 1], ys[n - 1]};
    }
    const double gap = m_style.m_TextDist;
    anchor.x += gap * std::cos(normal);
    anchor.y += gap * std::sin(normal);
    TextStyle style;
    style.m_Color = m_style.m_TextColor;
    style.m_Position = 1;
    style.m_Height = m_style.m_TextHeight;
    style.m_Width = m_style.m_TextWidth;
    style.m_Italic = m_style.m_TextItalic;
    style.m_Pitch = m_style.m_TextPitch;
    style.m_Angle = static_cast<float>(angle);
    style.m_LinePitch = 2.0f * m_style.m_TextDist;
    style.m_Direction = 0;
    style.m_FontName = m_style.m_TextFont;
    AddChild(std::make_unique<CTextElement>(anchor.x, anchor.y, &style, m_text));
    if (settings) {
        settings->m_LineColor = savedColor;
    }
    return 1;
}
