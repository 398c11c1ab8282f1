// Installed fonts, the font request and the anchored drawing of texts, and the CP932-aware
// wildcard and character-count functions.
#include "draw/TextFonts.h"

#include "draw/CDrawSettings.h"
#include "draw/DrawModes.h"
#include "draw/DrawPrimitives.h"
#include "draw/ViewTransform.h"

#include "platform/gdi/DeviceContext.h"
#include "platform/text/Cp932.h"

#include <cmath>
#include <utility>
#include <vector>

namespace {

// Tenths of a degree per radian, and radians per tenth of a degree, as the font request and
// the character stepping use them.
constexpr double kTenthsPerRadian = 572.9577951308232;
constexpr double kRadiansPerTenth = 0.0017453292519943296;

bool IsLead(char c) {
    // A plain char may be signed, so bytes from 0x80 up must become unsigned before the lead-byte
    // test.
    return cp932::IsLeadByte(static_cast<unsigned char>(c));
}

// Byte length of the character starting at `i`: 2 for a lead byte followed by another byte.
std::size_t CharLength(std::string_view text, std::size_t i) {
    // A lead byte at the very end counts as one byte, so a loop that adds this length never steps
    // past the text and code reading the second byte finds one.
    return IsLead(text[i]) && i + 1 < text.size() ? 2 : 1;
}

char FoldAscii(char c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

// Face names compared without regard to the case of single-byte letters; the trail bytes of
// double-byte characters are compared as they are.
bool FaceNamesEqual(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) {
        return false;
    }
    for (std::size_t i = 0; i < a.size();) {
        const std::size_t n = CharLength(a, i);
        // A trail byte may have the value of an ASCII letter. Folding its case would make two
        // different characters equal, so pairs are compared exactly. The equal sizes checked above
        // keep the index within both names.
        if (n == 2) {
            if (a[i] != b[i] || a[i + 1] != b[i + 1]) {
                return false;
            }
        } else if (FoldAscii(a[i]) != FoldAscii(b[i])) {
            return false;
        }
        i += n;
    }
    return true;
}

// Where one line of a text starts: the offsets G (along the line) and H (across it) of the
// position code. Codes outside 0 to 8 take no offset.
struct LineOffsets {
    double along = 0.0;
    double across = 0.0;
};

// Columns 0, 1 and 2 shift by none, half or all of the length; rows 0, 1 and 2 by the full value,
// the half value or none. Position 4 with length 60 and row values 20 and 10 gives 30 along and 10
// across. The caller applies the signs and the rotation.
LineOffsets OffsetsOf(int position, double length, double rowFull, double rowHalf) {
    LineOffsets o;
    if (position < 0 || position > 8) {
        return o;
    }
    const int column = position % 3;
    const int row = position / 3;
    const double columnShift = column == 0 ? 0.0 : (column == 1 ? length / 2 : length);
    const double rowShift = row == 0 ? rowFull : (row == 1 ? rowHalf : 0.0);
    o.along = columnShift;
    o.across = rowShift;
    return o;
}

} // namespace

CFontList::CFontList(const gdi::DeviceContext& dc) {
    for (const gdi::LogFont& font : dc.EnumFontFamilies()) {
        FontEnumProc(font, *this);
    }
}

CFontList::~CFontList() {
    m_Fonts.clear();
}

// Windows lists the vertical variant of a face under a leading '@'. Those are left out because
// BuildTextFont adds the '@' itself when vertical text asks for it.
int CFontList::FontEnumProc(const gdi::LogFont& font, CFontList& list) {
    if (font.faceName.empty() || font.faceName.front() != u'@') {
        list.m_Fonts.push_back(font);
    }
    return 1;
}

std::string CFontList::GetFaceName(int index) const {
    if (index < 0 || index >= GetCount()) {
        return {};
    }
    return cp932::FromWide(m_Fonts[static_cast<std::size_t>(index)].faceName);
}

// With an index out of range, the caller's font is left untouched.
int CFontList::GetLogFont(int index, gdi::LogFont& font) const {
    if (index < 0 || index >= GetCount()) {
        return 0;
    }
    font = m_Fonts[static_cast<std::size_t>(index)];
    return 1;
}

// Copies the name, character set and pitch of each listed face into the current state, where
// BuildTextFont looks them up. New records go after those already there. Without a current state
// nothing is stored, yet the result is still 1.
int LoadInstalledFonts(const gdi::DeviceContext& dc) {
    CFontList list(dc);
    if (CurrentDrawSettings) {
        for (int i = 0; i < list.GetCount(); ++i) {
            gdi::LogFont font;
            list.GetLogFont(i, font);
            FontRecord record;
            record.m_FaceName = cp932::FromWide(font.faceName);
            record.m_CharSet = font.charSet;
            record.m_PitchAndFamily = font.pitchAndFamily;
            CurrentDrawSettings->m_Fonts.push_back(std::move(record));
        }
    }
    return 1;
}

// Turns world sizes and an angle in radians into a GDI font request. The caller's font is written
// only on success, after every check has passed.
int BuildTextFont(int vertical, double height, double width, double angle, double italic,
                  std::string_view faceName, gdi::LogFont& font) {
    const CDrawSettings* s = CurrentDrawSettings;
    if (!s) {
        return 0;
    }
    std::int32_t fontHeight = 0;
    std::int32_t fontWidth = 0;
    if (vertical) {
        // Vertical text uses a face whose characters lie on their side, so height and width change
        // places in the request.
        fontHeight = WorldToDeviceLength(*s, width);
        fontWidth =
            TruncateToInt32((static_cast<double>(WorldToDeviceLength(*s, height)) + 1) * 0.5);
    } else {
        fontHeight = WorldToDeviceLength(*s, height);
        fontWidth = WorldToDeviceLength(*s, width * 0.5);
    }
    // With both mode fields at 0, text under 6 pixels in both directions is skipped, and
    // DrawTextString then draws nothing and returns 0. A size of 5 by 5 is dropped, while 5 by 6
    // is drawn.
    if (s->m_OutputMode == 0 && s->m_MetafileOutput == 0 && fontHeight < 6 && fontWidth < 6) {
        return 0;
    }

    gdi::LogFont f;
    f.height = fontHeight;
    f.width = fontWidth;
    const double tenths = angle * kTenthsPerRadian;
    if (vertical) {
        // Columns run a quarter turn clockwise from the text angle. Angle 0 gives -900, brought to
        // 2700, which points straight down.
        double e = tenths - 900.0;
        if (e < 0.0) {
            e += 3600.0;
        }
        f.escapement = TruncateToInt32(e + 0.5);
        f.orientation = 0;
    } else {
        f.escapement = TruncateToInt32(tenths + 0.5);
        f.orientation = f.escapement;
    }
    f.weight = gdi::FontValue::WeightThin;
    f.italic = italic > 0.1 ? 1 : 0;
    f.underline = 0;
    f.strikeOut = 0;
    f.charSet = gdi::FontValue::ShiftJisCharset;
    f.outPrecision = gdi::FontValue::OutTtPrecis;
    f.clipPrecision = gdi::FontValue::ClipStrokePrecis;
    f.quality = gdi::FontValue::DraftQuality;
    f.pitchAndFamily = gdi::FontValue::FamilyRoman;
    // The prefix goes only into the request. The lookup below compares the plain name, matching
    // the list, which holds no '@' faces.
    f.faceName = (vertical ? u"@" : u"") + cp932::ToWide(faceName);
    for (const FontRecord& installed : s->m_Fonts) {
        // The first installed face with an equal name supplies pitch and character set. If none
        // matches, the Shift-JIS and roman defaults set above stay.
        if (FaceNamesEqual(faceName, installed.m_FaceName)) {
            f.pitchAndFamily = installed.m_PitchAndFamily;
            f.charSet = installed.m_CharSet;
            break;
        }
    }
    font = std::move(f);
    return 1;
}

// Selects the font on both contexts, then places each line by its own length and the position code
// and draws it whole or character by character. Positions are computed in world units and mapped
// just before output.
int DrawTextString(int vertical, gdi::ColorRef color, int position, double height, double width,
                   double pitch, double linePitch, double angle, double italic, double x, double y,
                   std::string_view faceName, std::string_view text) {
    CDrawSettings* s = CurrentDrawSettings;
    if (!s || !s->m_TargetDC) {
        return 0;
    }
    gdi::LogFont font;
    if (!BuildTextFont(vertical, height, width, angle, italic, faceName, font)) {
        return 0;
    }
    gdi::DeviceContext& target = *s->m_TargetDC;
    gdi::DeviceContext* back = IsBackBufferDraw(*s) ? s->m_BackDC : nullptr;
    auto onBoth = [&](auto&& call) {
        call(target);
        if (back) {
            call(*back);
        }
    };

    const gdi::LogFont previousTarget = target.SelectFont(font);
    gdi::LogFont previousBack;
    if (back) {
        previousBack = back->SelectFont(font);
    }
    onBoth([&](gdi::DeviceContext& dc) { dc.SetTextColor(color); });
    // Must follow the font selection, since the metrics describe the font the context actually
    // holds.
    const gdi::TextMetrics metrics = target.GetTextMetrics();
    onBoth([&](gdi::DeviceContext& dc) { dc.SetBkMode(gdi::BkMode::Transparent); });

    const double sn = std::sin(angle);
    const double cs = std::cos(angle);
    double advanceX = 0.0;
    double advanceY = 0.0;
    double unit = 0.0; // world length of one byte of a character
    // The advance from line to line is at right angles to the writing direction. Horizontal text
    // at angle 0 with height 5 and line pitch 2 moves 7 down per line; vertical text moves along
    // the text angle instead.
    if (vertical) {
        advanceX = cs * (linePitch + height / 2);
        advanceY = sn * (linePitch + height / 2);
        unit = height / 2;
    } else {
        advanceX = sn * (linePitch + height);
        advanceY = -cs * (linePitch + height);
        unit = width / 2;
    }
    const bool variablePitch = (metrics.pitchAndFamily & gdi::kTmpfVariablePitch) != 0;
    // The stepping direction is taken from the font's rounded escapement, so the characters follow
    // the same line that the font itself is turned to.
    const double escapement = font.escapement * kRadiansPerTenth;
    const double stepX = std::cos(escapement);
    const double stepY = std::sin(escapement);

    auto output = [&](double wx, double wy, std::string_view bytes) {
        std::int32_t px = 0;
        std::int32_t py = 0;
        // A piece whose position does not map is left out and the rest is still drawn.
        if (!WorldToDevice(*s, wx, wy, px, py)) {
            return;
        }
        const std::u16string wide = cp932::ToWide(bytes);
        onBoth([&](gdi::DeviceContext& dc) { dc.TextOut(px, py, wide); });
    };

    double originX = x;
    double originY = y;
    std::string line;
    for (int index = 0; GetTextLine(index, text, line) != 0; ++index) {
        const double bytes = static_cast<double>(line.size());
        const double chars = CountTextChars(line);
        LineOffsets o;
        if (vertical) {
            const double length = pitch * (chars - 1) + height * bytes * 0.5;
            // For vertical text the length shifts the start up the column and the width shifts it
            // sideways, hence the negative row values and the exchange below. Position 1 at angle
            // 0 with width 10 and length 30 starts 10 to the right and 15 above the point.
            const LineOffsets v = OffsetsOf(position, length, -width, -width / 2);
            // Vertical columns: the column group moves along the column, the row group across.
            o.along = v.across;
            o.across = v.along;
        } else {
            // Pitch counts only between characters, while width counts half per byte. Three
            // double-byte characters with width 10 and pitch 2 make 4 + 30 = 34.
            const double length = pitch * (chars - 1) + width * bytes * 0.5;
            o = OffsetsOf(position, length, height, height / 2);
        }
        const double startX = originX - cs * o.along - sn * o.across;
        const double startY = originY - sn * o.along + cs * o.across;

        // A variable-pitch font spaces its own characters, so the line goes out in one call with
        // the pitch as extra spacing. Otherwise each character gets its own computed position, and
        // the rounding to pixels does not add up along the line.
        if (variablePitch) {
            const std::int32_t extra = WorldToDeviceLength(*s, pitch);
            onBoth([&](gdi::DeviceContext& dc) { dc.SetTextCharacterExtra(extra); });
            output(startX, startY, line);
        } else {
            double px = startX;
            double py = startY;
            for (std::size_t i = 0; i < line.size();) {
                const std::size_t n = CharLength(line, i);
                output(px, py, std::string_view(line).substr(i, n));
                // With pitch 2 and a unit of 5, a double-byte character advances 12 and a
                // single-byte one 7, in agreement with the line length used for the offsets.
                const double step = pitch + static_cast<double>(n) * unit;
                px += step * stepX;
                py += step * stepY;
                i += n;
            }
        }
        originX += advanceX;
        originY += advanceY;
    }

    target.SelectFont(previousTarget);
    if (back) {
        back->SelectFont(previousBack);
    }
    return 1;
}

int HasWildcard(std::string_view text) {
    for (std::size_t i = 0; i < text.size();) {
        // Walking by whole characters keeps the second byte of a pair from being taken for a
        // wildcard.
        const std::size_t n = CharLength(text, i);
        if (n == 1 && (text[i] == '*' || text[i] == '?')) {
            return 1;
        }
        i += n;
    }
    return 0;
}

// Two double-byte characters and one letter are 5 bytes and count as 3. Empty text gives 0.
int MbsCharCount(std::string_view text) {
    int count = 0;
    for (std::size_t i = 0; i < text.size(); i += CharLength(text, i)) {
        ++count;
    }
    return count;
}

namespace {

// One character of a text as the matcher sees it.
struct MatchChar {
    // A view into the matched text, which must outlive the split characters.
    std::string_view bytes;
    bool star = false;
    bool any = false;
};

std::vector<MatchChar> SplitForMatch(std::string_view text) {
    std::vector<MatchChar> chars;
    for (std::size_t i = 0; i < text.size();) {
        const std::size_t n = CharLength(text, i);
        MatchChar c;
        c.bytes = text.substr(i, n);
        c.star = n == 1 && text[i] == '*';
        c.any = n == 1 && text[i] == '?';
        chars.push_back(c);
        i += n;
    }
    return chars;
}

} // namespace

// Either side may hold wildcards: '*' stands for any run of characters, even an empty one, and '?'
// for exactly one. Other characters must have equal bytes, so letter case counts. Two empty texts
// match.
int WildcardMatch(std::string_view a, std::string_view b) {
    if (a == "*" || b == "*") {
        return 1;
    }
    const std::vector<MatchChar> ca = SplitForMatch(a);
    const std::vector<MatchChar> cb = SplitForMatch(b);
    const std::size_t na = ca.size();
    const std::size_t nb = cb.size();
    // match[j] of row i: the rest of a from character i matches the rest of b from j. Rows
    // are computed from the end of a backward, keeping only the row below.
    std::vector<char> below(nb + 1, 0);
    std::vector<char> row(nb + 1, 0);
    // Counts down from the position after the last character to 0. The test comes before the
    // decrement because the index is unsigned.
    for (std::size_t ii = na + 1; ii-- > 0;) {
        for (std::size_t jj = nb + 1; jj-- > 0;) {
            bool m = false;
            const bool aEnd = ii == na;
            const bool bEnd = jj == nb;
            if (!aEnd && ca[ii].star) {
                // A star either stands for nothing, which continues in the row below, or takes one
                // character of b and stays in force, which reads the next column. That column is
                // already done because columns also run from the end backward.
                m = below[jj] || (!bEnd && row[jj + 1]);
            } else if (!bEnd && cb[jj].star) {
                m = row[jj + 1] || (!aEnd && below[jj]);
            } else if (aEnd || bEnd) {
                // With no star at hand, the end of one text matches only the end of the other.
                m = aEnd && bEnd;
            } else if (ca[ii].any || cb[jj].any || ca[ii].bytes == cb[jj].bytes) {
                m = below[jj + 1] != 0;
            }
            row[jj] = m ? 1 : 0;
        }
        // The finished row becomes the one below for the next pass. After the last pass it is the
        // row for the whole of a, so its first element is the answer.
        std::swap(below, row);
    }
    return below[0] ? 1 : 0;
}
