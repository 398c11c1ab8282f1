// The SXF job object's attribute maps between the control's colours, line types and widths and
// the SXF codes, and the hatch symbols the reader draws itself.
#include "formats/CSxfLibrary.h"

#include "formats/SxfDocument.h"

#include "model/CCompositeElement.h"
#include "model/CDrawDatabase.h"
#include "model/CLineElement.h"

#include "draw/CDrawSettings.h"

#include "geometry/ElementTransform.h"

#include "platform/gdi/GdiTypes.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <limits>

namespace {

// Translates colours, line types and widths between the drawing settings and SXF codes, in both
// directions. For writing, WriteLineTypeTables sends the line types to the library and records
// number and code pairs that MapLineTypeToSxf looks up, while colour codes are computed directly
// from the colour or palette. For reading, the Define methods change the settings and record their
// pairs, and the MapSxf methods search those, so definitions must come before the elements that
// use them. Each pair sits at the same index of two parallel lists, which must grow together; both
// directions share the line-type lists.
bool EqualNoCase(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) ==
                      std::tolower(static_cast<unsigned char>(y));
           });
}

// The predefined colours with the names as files spell them, and their RGB.
struct PreColour {
    const char* m_Name;
    int m_R, m_G, m_B;
};
// An entry's position plus 1 is its SXF code: Red, at position 1, has code 2. Reordering the table
// would change the codes.
const PreColour PreColours[16] = {
    {"Black", 0, 0, 0},         {"Red", 255, 0, 0},         {"Green", 0, 255, 0},
    {"Blue", 0, 0, 255},        {"Yellow", 255, 255, 0},    {"Magenta", 255, 0, 255},
    {"Cyan", 0, 255, 255},      {"White", 255, 255, 255},   {"DeepPink", 192, 0, 128},
    {"Brown", 192, 128, 64},    {"Orange", 255, 128, 0},    {"LightGreen", 128, 192, 128},
    {"LightBlue", 0, 128, 255}, {"Lavender", 128, 64, 255}, {"LightGray", 192, 192, 192},
    {"DarkGray", 128, 128, 128}};

// The predefined line types and the pitches the reader gives them.
struct PreLineType {
    const char* m_Name;
    std::vector<std::int16_t> m_Pitches;
};
// Here too the position plus 1 is the code, so "dashed" at position 1 is code 2. Pitches alternate
// in sign starting with a positive one, the same form DefineUserLineType produces; "continuous"
// has none.
const PreLineType PreLineTypes[15] = {
    {"continuous", {}},
    {"dashed", {6, -1}},
    {"dashed spaced", {6, -6}},
    {"long dashed dotted", {12, -1, 1, -1}},
    {"long dashed double-dotted", {12, -1, 1, -1, 1, -1}},
    {"long dashed triplicate-dotted", {12, -1, 1, -1, 1, -1, 1, -1}},
    {"dotted", {1, -1}},
    {"chain", {12, -1, 3, -1}},
    {"chain double dash", {12, -1, 3, -1, 3, -1}},
    {"dashed dotted", {6, -1, 1, -1}},
    {"double-dashed dotted", {6, -1, 6, -1, 1, -1}},
    {"dashed double-dotted", {6, -1, 1, -1, 1, -1}},
    {"double-dashed double-dotted", {6, -1, 6, -1, 1, -1, 1, -1}},
    {"dashed triplicate-dotted", {6, -1, 1, -1, 1, -1, 1, -1}},
    {"double-dashed triplicate-dotted", {6, -1, 6, -1, 1, -1, 1, -1, 1, -1}}};

// Millimetres, in the order of width codes 1 to 9.
const double StandardWidths[9] = {0.13, 0.18, 0.25, 0.35, 0.5, 0.7, 1.0, 1.4, 2.0};

// Fractions are cut, not rounded: at 96 pixels per inch one pixel is about 0.265 mm, so 0.35 mm is
// 1.32 and gives 1, and 0.13 mm gives 0.
std::int32_t WidthInPixels(double millimetres, double pixelsPerInch) {
    // Written as a negated test so that a NaN resolution is turned away along with zero and
    // negative ones.
    if (!(pixelsPerInch > 0)) {
        return 0;
    }
    const double pixels = std::trunc(millimetres / (25.4 / pixelsPerInch));
    if (!std::isfinite(pixels)) {
        return 0;
    }
    // Clamping comes before the cast because converting a double outside the 32-bit range to an
    // integer is undefined.
    return static_cast<std::int32_t>(std::clamp(pixels, -2147483648.0, 2147483647.0));
}

} // namespace

// Brings any angle into one turn: 450 degrees gives 90, 720 gives 360, -90 gives 270 and -720
// gives 0. Angles already from 0 to 360 pass unchanged, and a NaN or infinite one gives 0.
double SxfAngleDegrees(double radians) {
    double degrees = radians * 57.29577951308232;
    if (!std::isfinite(degrees)) {
        return 0.0;
    }
    // One step instead of a loop of subtractions, so that a huge angle cannot spin; the result
    // is the loop's: (0, 360] from above, [0, 360) from below.
    if (degrees > 360.0) {
        degrees = std::fmod(degrees, 360.0);
        if (degrees == 0.0) {
            degrees = 360.0;
        }
    } else if (degrees < 0.0) {
        degrees = std::fmod(degrees, 360.0);
        degrees = degrees < 0.0 ? degrees + 360.0 : 0.0;
        // A tiny negative angle such as -1e-20 plus 360 rounds to exactly 360, which would fall
        // outside the range for negative angles.
        if (degrees >= 360.0) {
            degrees = 0.0;
        }
    }
    return degrees;
}

// Takes ownership of `library`; the database and settings are only referenced and must outlive
// this object.
CSxfLibrary::CSxfLibrary(CDrawDatabase& database, CDrawSettings& settings,
                         std::unique_ptr<ISxfLibrary> library)
    : m_Database(database), m_Settings(settings), m_Library(std::move(library)) {}

CSxfLibrary::~CSxfLibrary() = default;

// ---- Writing ----

int CSxfLibrary::ColourCodeOf(std::uint8_t colour) {
    // Bit 7 is masked off, so a colour with it set gets the same code as the one without it.
    // ElementNeverDrawn has to be tested first, before the mask could turn it into an ordinary
    // palette number.
    return colour == ElementNeverDrawn ? 1 : (colour & 0x7F) + SxfFirstUserColour;
}

// Finds the palette entry with the smallest sum of red, green and blue differences; on a tie the
// lower index wins.
int CSxfLibrary::FillColourCode(std::uint32_t rgb) const {
    int best = -1;
    // 765 is 3 × 255, the largest possible sum. An entry must be below it to be chosen, so when
    // none is, `best` stays -1 and the result is code 1.
    int bestSum = 765;
    for (int k = 0; k < CDrawSettings::ColorCount; ++k) {
        const gdi::ColorRef c = m_Settings.m_Palette[k];
        const int sum = std::abs(gdi::GetRValue(c) - gdi::GetRValue(rgb)) +
                        std::abs(gdi::GetGValue(c) - gdi::GetGValue(rgb)) +
                        std::abs(gdi::GetBValue(c) - gdi::GetBValue(rgb));
        if (sum < bestSum) {
            bestSum = sum;
            best = k;
        }
    }
    return best < 0 ? 1 : SxfFirstUserColour + best;
}

// Relies on the pairs WriteLineTypeTables recorded. A number without a pair falls back to code 1,
// the continuous type.
int CSxfLibrary::MapLineTypeToSxf(int lineType) const {
    for (std::size_t i = 0; i < m_LineTypeNumbers.size(); ++i) {
        if (m_LineTypeNumbers[i] == lineType) {
            return m_LineTypeCodes[i];
        }
    }
    return 1;
}

// Resolves the name to the first matching line-type number, then searches the live elements for
// that number. A name the settings do not hold counts as unused.
bool CSxfLibrary::IsLineTypeUsed(const std::string& name) {
    int number = -1;
    for (int i = 0; i < CDrawSettings::LineTypeCount; ++i) {
        if (EqualNoCase(m_Settings.m_LineTypes[i].m_Name, name)) {
            number = i;
            break;
        }
    }
    if (number < 0) {
        return false;
    }
    const std::int32_t live = m_Database.GetLiveCount();
    for (std::int32_t n = 0; n < live; ++n) {
        CDrawElement* element = nullptr;
        m_Database.GetNthLiveElement(n, &element);
        if (!element) {
            continue;
        }
        if (element->GetLineType() == number) {
            return true;
        }
        const std::uint8_t type = element->GetType();
        if (type != ElementType::Dimension && type != ElementType::String &&
            type != ElementType::PartDef) {
            continue;
        }
        // These element types can hold children with line types of their own, so the direct
        // children are checked as well. If the cast fails, the null pointer ends the loop at once.
        const auto* composite = dynamic_cast<const CCompositeElement*>(element);
        for (int c = 0; composite && c < composite->GetChildCount(); ++c) {
            CDrawElement* child = nullptr;
            composite->GetChild(c, &child);
            if (child && child->GetLineType() == number) {
                return true;
            }
        }
    }
    return false;
}

// Writes the predefined types first, then walks the settings to pair every usable line-type number
// with a code. The lists are cleared before the library is tested, so without a library no pairs
// from an earlier run remain.
void CSxfLibrary::WriteLineTypeTables() {
    m_LineTypeNumbers.clear();
    m_LineTypeCodes.clear();
    if (!m_Library) {
        return;
    }
    // Continuous is written without a usage test, because code 1 is also the fallback for numbers
    // without a pair.
    m_Library->WriteTable(4, SxfPreLineTypeRecord{PreLineTypes[0].m_Name});
    for (int i = 1; i < 15; ++i) {
        if (IsLineTypeUsed(PreLineTypes[i].m_Name)) {
            m_Library->WriteTable(4, SxfPreLineTypeRecord{PreLineTypes[i].m_Name});
        }
    }
    for (int n = 0; n < CDrawSettings::LineTypeCount; ++n) {
        const LineTypeDef& def = m_Settings.m_LineTypes[n];
        if (def.m_Name.empty()) {
            continue;
        }
        int code = 0;
        for (int i = 0; i < 15 && code == 0; ++i) {
            if (EqualNoCase(def.m_Name, PreLineTypes[i].m_Name)) {
                // A settings entry named "Dotted" matches position 6 whatever its case and gets
                // code 7. A code of 0 after the loop means that no predefined name matched.
                code = i + 1;
            }
        }
        if (code == 0) {
            // An unused type of the user's own is neither written nor paired.
            if (!IsLineTypeUsed(def.m_Name)) {
                continue;
            }
            // With no pitches there is no pattern to write, so the type is treated as continuous.
            if (def.m_PitchCount < 1) {
                code = 1;
            } else {
                SxfUserLineTypeRecord record;
                record.m_Name = def.m_Name;
                const int count = std::min<int>(def.m_PitchCount, LineTypeDef::MaxPitches);
                record.m_SegmentCount = count;
                for (int j = 0; j < count; ++j) {
                    // The record carries plain lengths: pitches 12, -1, 3, -1 go out as 12, 1, 3,
                    // 1. On reading, DefineUserLineType restores the signs from the positions.
                    record.m_Segments.push_back(std::abs(static_cast<double>(def.m_Pitch[j])));
                }
                code = m_Library->WriteTable(5, record);
            }
        }
        m_LineTypeNumbers.push_back(static_cast<std::int16_t>(n));
        m_LineTypeCodes.push_back(static_cast<std::int16_t>(code));
    }
}

// ---- Reading: colours ----

int CSxfLibrary::ChooseColourSlot() const {
    // Defining a colour overwrites a palette entry, so the entries that draw the background, grid,
    // cursor and the like are kept out of the choice; otherwise a loaded file would recolour them.
    const std::int16_t reserved[] = {m_Settings.m_BackColor,   m_Settings.m_DrawAreaColor,
                                     m_Settings.m_GridColor,   m_Settings.m_SelectColor,
                                     m_Settings.m_CursorColor, m_Settings.m_RubberColor};
    // Starts at 1, so slot 0 is never given away. Slots already handed to earlier definitions are
    // skipped too, and -1 means that none is left.
    for (int slot = 1; slot < CDrawSettings::ColorCount; ++slot) {
        if (std::find(std::begin(reserved), std::end(reserved), slot) != std::end(reserved) ||
            std::find(m_ColourSlots.begin(), m_ColourSlots.end(), slot) != m_ColourSlots.end()) {
            continue;
        }
        return slot;
    }
    return -1;
}

// Puts the named colour into a free palette slot and records the slot with its code. False for an
// unknown name or when no slot is left; the palette is then unchanged.
bool CSxfLibrary::DefinePredefinedColour(const std::string& name) {
    for (int i = 0; i < 16; ++i) {
        if (!EqualNoCase(name, PreColours[i].m_Name)) {
            continue;
        }
        const int slot = ChooseColourSlot();
        if (slot < 0) {
            return false;
        }
        m_Settings.m_Palette[slot] =
            gdi::Rgb(PreColours[i].m_R, PreColours[i].m_G, PreColours[i].m_B);
        m_ColourSlots.push_back(static_cast<std::int16_t>(slot));
        m_ColourCodes.push_back(static_cast<std::int16_t>(i + 1));
        return true;
    }
    return false;
}

bool CSxfLibrary::DefineUserColour(int code, const SxfUserColourRecord& record) {
    const int r = std::clamp(record.m_Red, 0, 255);
    const int g = std::clamp(record.m_Green, 0, 255);
    const int b = std::clamp(record.m_Blue, 0, 255);
    // The RGB is stored before a slot is sought, so that MapSxfColour can still find the nearest
    // palette colour when this definition gets no slot. The range test guards the array index.
    if (code >= 1 && code <= MaxColourCode) {
        m_ColourRgb[code] = {r, g, b};
    }
    const int slot = ChooseColourSlot();
    if (slot < 0) {
        return false;
    }
    m_Settings.m_Palette[slot] = gdi::Rgb(r, g, b);
    m_ColourSlots.push_back(static_cast<std::int16_t>(slot));
    // Clamped because a plain cast to 16 bits would wrap: code 65537 would turn into 1 and be
    // taken for Black.
    m_ColourCodes.push_back(static_cast<std::int16_t>(std::clamp(code, -32768, 32767)));
    return true;
}

// Fills the RGB of codes 1 to 16, so that a predefined colour without a slot of its own can still
// be matched by nearness.
void CSxfLibrary::SetPredefinedRgb() {
    for (int i = 0; i < 16; ++i) {
        m_ColourRgb[i + 1] = {PreColours[i].m_R, PreColours[i].m_G, PreColours[i].m_B};
    }
}

// A recorded slot for the code comes first, the earliest one if the code was defined twice.
// Without one, the palette entry nearest to the code's RGB is taken; a code outside 1 to
// MaxColourCode gives 0.
int CSxfLibrary::MapSxfColour(int code) const {
    for (std::size_t i = 0; i < m_ColourCodes.size(); ++i) {
        if (m_ColourCodes[i] == code) {
            return m_ColourSlots[i];
        }
    }
    if (code < 1 || code > MaxColourCode) {
        return 0;
    }
    const auto& rgb = m_ColourRgb[code];
    int best = 0;
    long long bestSum = std::numeric_limits<long long>::max();
    for (int k = 0; k < CDrawSettings::ColorCount; ++k) {
        const gdi::ColorRef c = m_Settings.m_Palette[k];
        const long long dr = gdi::GetRValue(c) - rgb[0];
        const long long dg = gdi::GetGValue(c) - rgb[1];
        const long long db = gdi::GetBValue(c) - rgb[2];
        // Squared distance favours evenly spread differences: 5, 5, 5 gives 75 and beats 9, 0, 0
        // with 81, where the plain sums of FillColourCode would choose the latter, 9 against 15.
        const long long sum = dr * dr + dg * dg + db * db;
        if (sum < bestSum) {
            bestSum = sum;
            best = k;
        }
    }
    return best;
}

// ---- Reading: line types ----

int CSxfLibrary::ChooseLineTypeRecord(const std::string& name) const {
    // A record of the same name is looked for first, so a repeated definition replaces it instead
    // of using up another. Only then is the first unnamed record taken, and -1 means the table is
    // full.
    for (int i = 0; i < CDrawSettings::LineTypeCount; ++i) {
        if (EqualNoCase(m_Settings.m_LineTypes[i].m_Name, name)) {
            return i;
        }
    }
    for (int i = 0; i < CDrawSettings::LineTypeCount; ++i) {
        if (m_Settings.m_LineTypes[i].m_Name.empty()) {
            return i;
        }
    }
    return -1;
}

bool CSxfLibrary::DefinePredefinedLineType(const std::string& name) {
    const int record = ChooseLineTypeRecord(name);
    if (record < 0) {
        return false;
    }
    for (int i = 0; i < 15; ++i) {
        if (name != PreLineTypes[i].m_Name) {
            continue;
        }
        // Nothing in the settings changes until both a record and a table entry are found. From
        // here the record is overwritten whole: name, kind and pitches.
        LineTypeDef& def = m_Settings.m_LineTypes[record];
        def.m_Name = name;
        def.m_Kind = 0;
        const auto& pitches = PreLineTypes[i].m_Pitches;
        def.SetPitches(pitches.data(), static_cast<int>(pitches.size()));
        m_LineTypeNumbers.push_back(static_cast<std::int16_t>(record));
        m_LineTypeCodes.push_back(static_cast<std::int16_t>(i + 1));
        return true;
    }
    return false;
}

bool CSxfLibrary::DefineUserLineType(int code, const SxfUserLineTypeRecord& record) {
    // The smaller of the stated count and the segments present is used, so the loop below cannot
    // index past the vector.
    const int count =
        std::min<int>(record.m_SegmentCount, static_cast<int>(record.m_Segments.size()));
    if (count < 0 || count > LineTypeDef::MaxPitches) {
        return false; // more segments than a line-type record holds
    }
    const int number = ChooseLineTypeRecord(record.m_Name);
    if (number < 0) {
        return false;
    }
    std::vector<std::int16_t> pitches;
    for (int j = 0; j < count; ++j) {
        // Lengths are cut to whole numbers, zero becomes 1 and every second one is negated:
        // segments 6.7 and 0.4 become pitches 6 and -1. A length that is not finite counts as 1.
        double length = std::trunc(record.m_Segments[j]);
        if (!std::isfinite(length)) {
            length = 1.0;
        }
        // The lower limit is -32767, not -32768, because negating -32768 would not fit into 16
        // bits.
        length = std::clamp(length, -32767.0, 32767.0);
        auto pitch = static_cast<std::int16_t>(length);
        if (pitch == 0) {
            pitch = 1;
        }
        pitches.push_back(j % 2 == 1 ? static_cast<std::int16_t>(-pitch) : pitch);
    }
    LineTypeDef& def = m_Settings.m_LineTypes[number];
    def.m_Name = record.m_Name;
    def.m_Kind = 0;
    def.SetPitches(pitches.data(), count);
    m_LineTypeNumbers.push_back(static_cast<std::int16_t>(number));
    m_LineTypeCodes.push_back(static_cast<std::int16_t>(std::clamp(code, -32768, 32767)));
    return true;
}

// Returns the settings number recorded for the code, the first if there are several, and line type
// 0 for a code that was not defined.
int CSxfLibrary::MapSxfLineType(int code) const {
    for (std::size_t i = 0; i < m_LineTypeCodes.size(); ++i) {
        if (m_LineTypeCodes[i] == code) {
            return m_LineTypeNumbers[i];
        }
    }
    return 0;
}

// ---- Reading: widths ----

void CSxfLibrary::ResetWidthTable(double pixelsPerInch) {
    // Everything is zeroed first, so user widths from an earlier file do not linger. At 96 pixels
    // per inch the nine standard entries become 0, 0, 0, 1, 1, 2, 3, 5 and 7.
    m_WidthTable.fill(0);
    for (int i = 0; i < 9; ++i) {
        m_WidthTable[i] = WidthInPixels(StandardWidths[i], pixelsPerInch);
    }
}

// Stores only codes 11 to 15, at indices 10 to 14. Lower codes are accepted but change nothing, so
// the standard widths stay as ResetWidthTable made them; codes from 16 up are refused.
bool CSxfLibrary::ReadWidth(int code, double millimetres, double pixelsPerInch) {
    if (code >= 16) {
        return false;
    }
    if (code >= 11) {
        m_WidthTable[code - 1] = WidthInPixels(millimetres, pixelsPerInch);
    }
    return true;
}

// The table starts at index 0, so code 1 reads entry 0. A code outside 1 to WidthCodes gives 0.
int CSxfLibrary::MapSxfWidth(int code) const {
    if (code < 1 || code > WidthCodes) {
        return 0;
    }
    return static_cast<std::int16_t>(m_WidthTable[code - 1] & 0xFFFF);
}

// ---- Hatch symbols ----

int CSxfLibrary::MakeHatchSymbolLines(const std::string& name, ElementList& out) const {
    struct Segment {
        double x1, y1, x2, y2;
    };
    // Only two symbol names are drawn here. Any other adds nothing, and the result is 1 either
    // way, so a caller has to look at `out` to tell the cases apart.
    if (name == "sxf_hatch_style_7_symbol") {
        const Segment lines[] = {
            {0, 0, 200, 0}, {200, 0, 200, 100}, {200, 100, 0, 100}, {100, 100, 100, 200}};
        for (const Segment& s : lines) {
            out.push_back(std::make_unique<CLineElement>(s.x1, s.y1, s.x2, s.y2));
        }
    } else if (name == "sxf_hatch_style_8_symbol") {
        const Segment lines[] = {{0, 0, 0, 100},         {-100, 100, 100, 100},
                                 {-100, 100, -100, 300}, {-100, 200, 200, 200},
                                 {100, 200, 100, 300},   {-100, 300, 0, 300},
                                 {0, 300, 0, 400}};
        ElementTransform turn;
        // The angle is 7π/4 radians, or 315 degrees, with both scales 1. The segments above are
        // listed upright for readability and turned about the origin here.
        GeomMakeTransform({0, 0}, 5.497787143782138, 1.0, 1.0, 0, {0, 0}, &turn);
        for (const Segment& s : lines) {
            // Both end points are transformed before the line is made, so the element holds its
            // final coordinates.
            GeomPoint a{}, b{};
            GeomTransformPoint({s.x1, s.y1}, turn, &a);
            GeomTransformPoint({s.x2, s.y2}, turn, &b);
            out.push_back(std::make_unique<CLineElement>(a.x, a.y, b.x, b.y));
        }
    }
    return 1;
}
