// The property bag, its byte stream, and the exchange of the drawing state's persisted
// properties in their fixed order with the version gating of older data.
#include "automation/PropertyBag.h"

#include "automation/ListText.h"

#include "draw/CDrawSettings.h"
#include "platform/bytes/ByteReader.h"
#include "platform/bytes/ByteWriter.h"
#include "platform/text/Cp932.h"

#include <cmath>
#include <limits>

namespace {

// Keeps named, typed values, turns them into a byte block and back, and passes the drawing
// settings through them. ExchangeDrawProperties is a single list of rows for saving, loading and
// resetting: a row goes through Exchanger, which repairs loaded values, to a PropExchange, whose
// mode decides the direction. PropBagExchange is the exchange that works on a PropertyBag. The
// version row has to run first, because its result decides which of the last rows run. A block
// opens with these four bytes, a 16-bit format number and a 32-bit entry count.
constexpr char kMagic[4] = {'V', 'M', 'P', 'B'};
constexpr std::uint16_t kFormat = 1;

// ToBytes writes the variant's index plus one as the kind, while FromBytes switches on these
// names, so the numbering has to follow the order of the alternatives in PropertyBag::Value.
enum Kind : std::uint8_t { kShort = 1, kLong = 2, kBool = 3, kFloat = 4, kText = 5 };

// Null for a missing name and also for a value of another type. Nothing is converted, so an entry
// stored as a 32-bit number is not found by a 16-bit read.
template <typename T> const T* StoredAs(const PropertyBag& bag, std::string_view name) {
    const PropertyBag::Value* v = bag.Find(name);
    return v ? std::get_if<T>(v) : nullptr;
}

// Loading or resetting: the stored value (loading only) or the default.
template <typename T, typename D>
void Take(const PropertyBag& bag, PropExchange::Mode mode, std::string_view name, T& value,
          const D& def) {
    if (mode == PropExchange::Mode::Load) {
        if (const T* stored = StoredAs<T>(bag, name)) {
            value = *stored;
            return;
        }
    }
    // The conversion is spelled out because a text default arrives as a string_view, which does
    // not turn into a std::string implicitly.
    value = T(def);
}

} // namespace

// ---- PropertyBag ----

void PropertyBag::Set(std::string_view name, Value value) {
    // A name set again keeps its position, so ToBytes writes the entries in the order in which
    // they were first set.
    if (const auto it = m_index.find(name); it != m_index.end()) {
        m_entries[it->second].second = std::move(value);
        return;
    }
    // The index entry comes first because the size before the append is the position the new entry
    // will have; swapped, these two lines would record a position one too high.
    m_index.emplace(std::string(name), m_entries.size());
    m_entries.emplace_back(std::string(name), std::move(value));
}

// The result points at the bag's own value, so a later Set of the same name changes what the
// caller sees through it.
const PropertyBag::Value* PropertyBag::Find(std::string_view name) const {
    const auto it = m_index.find(name);
    return it == m_index.end() ? nullptr : &m_entries[it->second].second;
}

// After the header, each entry is a kind byte, a 16-bit name length, the name and the value; a
// text value carries its own 32-bit length. LineColor as a 16-bit value takes 1 + 2 + 9 + 2 = 14
// bytes.
std::vector<std::uint8_t> PropertyBag::ToBytes() const {
    ByteWriter out;
    out.WriteBytes(kMagic, sizeof kMagic);
    out.WriteU16(kFormat);
    out.WriteU32(static_cast<std::uint32_t>(m_entries.size()));
    for (const auto& [name, value] : m_entries) {
        out.WriteU8(static_cast<std::uint8_t>(value.index() + 1));
        out.WriteU16(static_cast<std::uint16_t>(name.size()));
        out.WriteBytes(name.data(), name.size());
        std::visit(
            [&out](const auto& v) {
                using T = std::decay_t<decltype(v)>;
                if constexpr (std::is_same_v<T, std::int16_t>) {
                    out.WriteI16(v);
                } else if constexpr (std::is_same_v<T, std::int32_t>) {
                    out.WriteI32(v);
                } else if constexpr (std::is_same_v<T, bool>) {
                    out.WriteU8(v ? 1 : 0);
                } else if constexpr (std::is_same_v<T, float>) {
                    out.WriteF32(v);
                } else {
                    out.WriteU32(static_cast<std::uint32_t>(v.size()));
                    out.WriteBytes(v.data(), v.size());
                }
            },
            value);
    }
    return out.TakeBytes();
}

// Gives a complete bag or nothing: the entries collect in a local bag that is returned only after
// the last one has been read. `error` may be null and is written on failure alone. Bytes after the
// last counted entry are ignored.
std::optional<PropertyBag> PropertyBag::FromBytes(std::span<const std::uint8_t> bytes,
                                                  std::string* error) {
    auto fail = [error](const char* why) -> std::optional<PropertyBag> {
        if (error) {
            *error = why;
        }
        return std::nullopt;
    };
    ByteReader in(bytes);
    char magic[4] = {};
    in.ReadBytes(magic, sizeof magic);
    // Neither array has a terminator, so both views are given their length.
    if (!in.Ok() || std::string_view(magic, 4) != std::string_view(kMagic, 4)) {
        return fail("not a property block of the drawing control");
    }
    if (in.ReadU16() != kFormat || !in.Ok()) {
        return fail("property block of an unknown format");
    }
    // The count is tested before the loop, and by dividing what remains, since multiplying the
    // count could wrap in 32 bits. The smallest entry is a bool with an empty name, 1 + 2 + 0 + 1
    // bytes, so 40 remaining bytes allow at most 10 entries.
    const std::uint32_t count = in.ReadU32();
    // Every entry takes at least four bytes, so a count beyond that cannot be honest.
    if (!in.Ok() || count > in.Remaining() / 4) {
        return fail("property block cut short");
    }
    PropertyBag bag;
    for (std::uint32_t i = 0; i < count; ++i) {
        const std::uint8_t kind = in.ReadU8();
        const std::uint16_t nameLength = in.ReadU16();
        // The name is copied straight from the buffer, past the reader's own checks, so its length
        // must be compared with the remaining bytes first.
        if (!in.Ok() || !in.Has(nameLength)) {
            return fail("property block cut short");
        }
        std::string name(reinterpret_cast<const char*>(in.Current()), nameLength);
        in.Skip(nameLength);
        Value value;
        switch (kind) {
        case kShort:
            value = in.ReadI16();
            break;
        case kLong:
            value = in.ReadI32();
            break;
        case kBool:
            // Any byte other than 0 reads as true.
            value = in.ReadU8() != 0;
            break;
        case kFloat:
            value = in.ReadF32();
            break;
        case kText: {
            const std::uint32_t length = in.ReadU32();
            if (!in.Ok() || !in.Has(length)) {
                return fail("property block cut short");
            }
            value = std::string(reinterpret_cast<const char*>(in.Current()), length);
            in.Skip(length);
            break;
        }
        default:
            // The length of an unknown kind cannot be told, so the entries after it could not be
            // found either; the whole block is refused.
            return fail("property block holds a value of an unknown kind");
        }
        // This one test covers the fixed-size kinds, whose reads above are not checked one by one.
        if (!in.Ok()) {
            return fail("property block cut short");
        }
        // Where a block holds the same name twice, the later value wins.
        bag.Set(name, std::move(value));
    }
    return bag;
}

// ---- PropBagExchange ----

void PropBagExchange::ExchangeShort(std::string_view name, std::int16_t& value, std::int16_t def) {
    // The type of `value` picks the alternative that is stored, and Take asks for the same one. A
    // property that changes from ExchangeShort to ExchangeLong would therefore no longer find its
    // saved values and would load its default.
    if (m_mode == Mode::Save) {
        m_bag.Set(name, value);
    } else {
        Take(m_bag, m_mode, name, value, def);
    }
}

void PropBagExchange::ExchangeLong(std::string_view name, std::int32_t& value, std::int32_t def) {
    if (m_mode == Mode::Save) {
        m_bag.Set(name, value);
    } else {
        Take(m_bag, m_mode, name, value, def);
    }
}

void PropBagExchange::ExchangeBool(std::string_view name, std::int32_t& value, bool def) {
    if (m_mode == Mode::Save) {
        // The comparison produces a real bool, the type the load below looks for. The field itself
        // is a 32-bit number, so a field of -1 is saved as true and loads as 1.
        m_bag.Set(name, value != 0);
        return;
    }
    bool flag = def;
    Take(m_bag, m_mode, name, flag, def);
    value = flag ? 1 : 0;
}

void PropBagExchange::ExchangeFloat(std::string_view name, float& value, float def) {
    if (m_mode == Mode::Save) {
        m_bag.Set(name, value);
    } else {
        Take(m_bag, m_mode, name, value, def);
    }
}

void PropBagExchange::ExchangeText(std::string_view name, std::string& value,
                                   std::string_view def) {
    if (m_mode == Mode::Save) {
        m_bag.Set(name, value);
    } else {
        Take(m_bag, m_mode, name, value, def);
    }
}

// ---- Versions and conversions ----

std::uint32_t MakePropVersion(int major, int minor, int revision) {
    // The revision sits in the middle byte and the minor number in the lowest, unlike the argument
    // order: major 2, minor 5, revision 1 packs to 0x00020105.
    return (static_cast<std::uint32_t>(major & 0xFFFF) << 16) |
           (static_cast<std::uint32_t>(revision & 0xFF) << 8) |
           static_cast<std::uint32_t>(minor & 0xFF);
}

void SplitPropVersion(std::uint32_t packed, std::int16_t& major, std::int16_t& minor,
                      std::int16_t& revision) {
    major = static_cast<std::int16_t>(packed >> 16);
    revision = static_cast<std::int16_t>((packed >> 8) & 0xFF);
    minor = static_cast<std::int16_t>(packed & 0xFF);
}

// Gives a number that compares in version order, as long as minor and revision stay below 100.
// Major 2, minor 5, revision 1 gives 20501 and 2, 0, 3 gives 20003, whereas their packed forms,
// 0x00020105 and 0x00020300, would compare the other way round.
std::uint32_t PropVersionNumber(std::uint32_t packed) {
    std::int16_t major = 0;
    std::int16_t minor = 0;
    std::int16_t revision = 0;
    SplitPropVersion(packed, major, minor, revision);
    // The step through uint16_t undoes the negative sign that a major number above 32767 takes on
    // in its 16-bit variable.
    return static_cast<std::uint32_t>(static_cast<std::uint16_t>(major)) * 10000u +
           static_cast<std::uint32_t>(minor) * 100u + static_cast<std::uint32_t>(revision);
}

std::int32_t PaperSizeTenths(double size) {
    const double tenths = size * 10.0;
    // NaN fails both limit tests below and would reach the cast, which is undefined for it.
    if (std::isnan(tenths)) {
        return 0;
    }
    constexpr double kMax = std::numeric_limits<std::int32_t>::max();
    constexpr double kMin = std::numeric_limits<std::int32_t>::min();
    // Sizes beyond the 32-bit range, infinities included, are held at its ends before the cast,
    // which could not represent them.
    if (tenths >= kMax) {
        return std::numeric_limits<std::int32_t>::max();
    }
    if (tenths <= kMin) {
        return std::numeric_limits<std::int32_t>::min();
    }
    // Halves round away from zero: 0.25 gives 3 and -0.25 gives -3.
    return static_cast<std::int32_t>(std::round(tenths));
}

// ---- The exchange of the drawing state ----

namespace {

constexpr const char* kProductName = "VelmoraOCX";
// "ＭＳ 明朝" in CP932.
constexpr const char* kDefaultFont = "\x82\x6c\x82\x72 \x96\xbe\x92\xa9";
// The same sixteen values stand here twice, so index 15, the default of several colour rows, and
// index 31 both hold 16777215.
constexpr const char* kDefaultPalette =
    "0,128,8388608,8388736,32768,8421376,32896,12632256,8421504,255,16711680,16711935,65280,"
    "16776960,65535,16777215,0,128,8388608,8388736,32768,8421376,32896,12632256,8421504,255,"
    "16711680,16711935,65280,16776960,65535,16777215";
constexpr const char* kDefaultPrintWidths =
    "0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0";
constexpr const char* kDefaultWidthSizes =
    "0,1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,16,17,18,19,20,21,22,23,24,25,26,27,28,29,30,31";

constexpr std::size_t kFontRoom = 64;  // bytes with the terminator
constexpr std::size_t kAffixRoom = 16; // tolerance and symbol texts

// Passes one field at a time through the exchange and repairs what comes back. The range tests run
// only while the exchange reports loading, so a default has to lie within its own row's range: it
// is not tested again after it replaces a bad value.
class Exchanger {
public:
    explicit Exchanger(PropExchange& px) : m_px(px) {}

    bool Loading() const { return m_px.IsLoading(); }

    // A 16-bit field; a loaded value outside [lo, hi] takes the default.
    void Short(const char* name, std::int16_t& field, std::int16_t def,
               int lo = std::numeric_limits<std::int16_t>::min(),
               int hi = std::numeric_limits<std::int16_t>::max()) {
        m_px.ExchangeShort(name, field, def);
        if (Loading() && (field < lo || field > hi)) {
            field = def;
        }
    }

    // A byte field through a 16-bit temporary; the low 8 bits are kept, and a result outside
    // [lo, hi] takes the default.
    void Byte(const char* name, std::uint8_t& field, std::int16_t def, int lo = 0, int hi = 255) {
        std::int16_t temp = field;
        m_px.ExchangeShort(name, temp, def);
        // The cut to 8 bits comes before the range test, so a stored 271 is judged as 15. When
        // saving, `temp` still holds the field and this changes nothing.
        field = static_cast<std::uint8_t>(temp & 0xFF);
        if (Loading() && (field < lo || field > hi)) {
            field = static_cast<std::uint8_t>(def);
        }
    }

    void SignedByte(const char* name, std::int8_t& field, std::int16_t def, int lo = -128,
                    int hi = 127) {
        std::int16_t temp = field;
        m_px.ExchangeShort(name, temp, def);
        // The low byte is read as signed, so stored values of 251 and -5 both give -5. In a row
        // limited to -5 .. 5 that passes, while 250 becomes -6 and takes the default.
        field = static_cast<std::int8_t>(static_cast<std::uint8_t>(temp & 0xFF));
        if (Loading() && (field < lo || field > hi)) {
            field = static_cast<std::int8_t>(def);
        }
    }

    void Long(const char* name, std::int32_t& field, std::int32_t def) {
        m_px.ExchangeLong(name, field, def);
    }

    void Bool(const char* name, std::int32_t& field, bool def) {
        m_px.ExchangeBool(name, field, def);
    }

    void Float(const char* name, float& field, float def) { m_px.ExchangeFloat(name, field, def); }

    // A paper size in tenths; saving quantises the field as well.
    void Tenths(const char* name, double& field, std::int32_t def) {
        // The stored number is ten times the field, so a default of 30 stands for a size of 3. A
        // field of 2.34 is saved as 23 and holds about 2.3 afterwards.
        std::int32_t tenths = PaperSizeTenths(field);
        m_px.ExchangeLong(name, tenths, def);
        field = tenths * 0.1;
    }

    // A zero-terminated text field of `room` bytes: a loaded text ends at its first NUL and is
    // cut so that it fits with its terminator, never inside a double-byte character.
    void Text(const char* name, std::string& field, const char* def, std::size_t room) {
        std::string text = field;
        m_px.ExchangeText(name, text, def);
        if (const std::size_t nul = text.find('\0'); nul != std::string::npos) {
            text.resize(nul);
        }
        // One byte of the room is kept for the terminator: with a room of 16, at most 15 bytes of
        // text stay.
        field = cp932::TruncateBytes(text, room - 1);
    }

    template <std::size_t N, typename T>
    void List(const char* name, std::array<T, N>& table, const char* def) {
        // The current table is formatted first because saving needs it as text; loading and
        // resetting replace that text.
        std::string text = FormatListText(std::span<const T>(table));
        m_px.ExchangeText(name, text, def);
        // A loaded text shorter than the table does not bring in defaults for the rest: "7,8" sets
        // entries 0 and 1 and leaves the others as they were before the load. After saving, this
        // reads back the table's own text.
        ParseListText(text, std::span<T>(table));
    }

private:
    PropExchange& m_px;
};

// The ranges of Exchanger include both ends, hence the count less one.
constexpr int kMaxColor = CDrawSettings::ColorCount - 1;
constexpr int kMaxLineType = CDrawSettings::LineTypeCount - 1;

} // namespace

// Works on `s` in place, row by row, in the direction set by the mode of `px`. The names are part
// of the stored form: a renamed row no longer finds its value in existing data and loads its
// default.
void ExchangeDrawProperties(PropExchange& px, CDrawSettings& s) {
    Exchanger x(px);

    // The version of the data: saving writes the current one.
    std::int32_t packed = static_cast<std::int32_t>(CurrentPropVersion);
    // With a property bag, data that has no version entry counts as current, not as the oldest,
    // because the default is the current version.
    px.ExchangeLong("_Version", packed, static_cast<std::int32_t>(CurrentPropVersion));
    const std::uint32_t loaded = PropVersionNumber(static_cast<std::uint32_t>(packed));

    std::string product = kProductName;
    px.ExchangeText("_ProductName", product, kProductName); // the loaded text is not used

    x.List("ColorPallets", s.m_Palette, kDefaultPalette);
    x.Short("LineColor", s.m_LineColor, 15, 0, kMaxColor);
    x.Short("DrawAreaColor", s.m_DrawAreaColor, 13, 0, kMaxColor);
    x.Short("LineWidth", s.m_LineWidth, 0, 0, CDrawSettings::LineWidthCount - 1);
    x.Short("BackColor", s.m_BackColor, 0, 0, kMaxColor);
    x.Short("RubberColor", s.m_RubberColor, 13, 0, kMaxColor);
    x.Short("CursorColor", s.m_CursorColor, 9, 0, kMaxColor);
    x.Short("SelectColor", s.m_SelectColor, 9, 0, kMaxColor);
    x.Short("GridColor", s.m_GridColor, 3, 0, kMaxColor);
    x.Short("LineType", s.m_LineType, 0, 0, kMaxLineType);
    x.Float("LineFactor", s.m_LineFactor, 1.0f);
    // The comparison is negated so that NaN, which fails every comparison, is replaced too;
    // isfinite is there for infinity, which passes the lower limit.
    if (x.Loading() && !(s.m_LineFactor >= 0.00002f && std::isfinite(s.m_LineFactor))) {
        s.m_LineFactor = 1.0f;
    }
    x.Short("SelectAreaSize", s.m_SelectAreaSize, 10);
    x.Short("CursorSize", s.m_CursorSize, 2048);
    x.Bool("DrawLock", s.m_DrawLock, false);
    x.Bool("PrintLineWidthMode", s.m_PrintLineWidthMode, false);

    x.Float("TextAngle", s.m_Text.m_Angle, 0.0f);
    x.Byte("TextColor", s.m_Text.m_Color, 15, 0, kMaxColor);
    x.Byte("TextDir", s.m_Text.m_Direction, 0);
    x.Text("TextFont", s.m_Text.m_FontName, kDefaultFont, kFontRoom);
    x.Tenths("TextHeight", s.m_TextHeightPaper, 30);
    x.Tenths("TextWidth", s.m_TextWidthPaper, 30);
    std::int32_t italic = s.m_Text.m_Italic;
    x.Bool("TextItalic", italic, false);
    // The row above changes only the local, so without this copy a loaded value would not reach
    // the text style.
    s.m_Text.m_Italic = italic;
    x.Byte("TextPosition", s.m_Text.m_Position, 0);
    x.Tenths("TextPitch", s.m_TextPitchPaper, 0);
    x.Tenths("TextLinePitch", s.m_TextLinePitchPaper, 0);

    LeaderFrameStyle& lf = s.m_LeaderFrame;
    x.Byte("TextFrameColor", lf.m_FrameColor, 15, 0, kMaxColor);
    x.Byte("TextFrameLnType", lf.m_FrameLineType, 0, 0, kMaxLineType);
    x.Byte("TextFrameLnWidth", lf.m_FrameLineWidth, 0);
    x.Tenths("TextFrameSize", s.m_TextFrameSizePaper, 30);
    x.SignedByte("TextFrameType", lf.m_FrameType, 0);
    x.Byte("TextArrowColor", lf.m_ArrowColor, 15, 0, kMaxColor);
    x.Byte("TextArrowLnType", lf.m_ArrowLineType, 0, 0, kMaxLineType);
    x.Byte("TextArrowLnWidth", lf.m_ArrowLineWidth, 0);
    x.Tenths("TextArrowSize", s.m_TextArrowSizePaper, 30);
    // A byte field read back as the signed arrow code it holds.
    std::uint8_t arrowType = static_cast<std::uint8_t>(lf.m_ArrowType);
    // Going through an unsigned byte means a code of -1 is saved as 255 and comes back as -1. A
    // SignedByte row such as TextFrameType saves -1 as -1 instead.
    x.Byte("TextArrowType", arrowType, 2);
    lf.m_ArrowType = static_cast<std::int8_t>(arrowType);
    x.Bool("TextUnderLine", lf.m_UnderLine, false);
    x.Bool("TextFrameFixed", lf.m_FrameFixed, false);

    DimensionStyle& d = s.m_Dim;
    x.Byte("DimTextColor", d.m_TextColor, 15, 0, kMaxColor);
    x.Tenths("DimTextHeight", s.m_DimTextHeightPaper, 30);
    x.Tenths("DimTextWidth", s.m_DimTextWidthPaper, 30);
    x.Bool("DimTextItalic", d.m_TextItalic, false);
    x.Tenths("DimTextPitch", s.m_DimTextPitchPaper, 0);
    x.Text("DimTextFont", d.m_TextFont, kDefaultFont, kFontRoom);
    x.Text("DimToleStr1", d.m_ToleStr1, "", kAffixRoom);
    x.Text("DimToleStr2", d.m_ToleStr2, "", kAffixRoom);
    x.Text("DimBeforeStr", d.m_BeforeStr, "", kAffixRoom);
    x.Text("DimAfterStr", d.m_AfterStr, "", kAffixRoom);
    x.SignedByte("DimDecimal", d.m_Decimal, 0, -5, 5);
    x.Byte("DimRndType", d.m_RndType, 0);
    x.Tenths("DimTextDist", s.m_DimTextDistPaper, 0);
    x.Byte("DimTextSepType", d.m_TextSepType, 0);
    x.Bool("DimZeroSup", d.m_ZeroSup, false);
    x.Bool("DimRadiusMark", d.m_RadiusMark, true);
    x.Bool("DimDiameterMark", d.m_DiameterMark, true);
    x.Bool("DimFilletMark", d.m_FilletMark, true);
    x.Byte("DimAngleMode", d.m_AngleMode, 0);
    x.Byte("DimArrowColor", d.m_ArrowColor, 15, 0, kMaxColor);
    x.Byte("DimArrowLnType", d.m_ArrowLineType, 0, 0, kMaxLineType);
    x.Byte("DimArrowLnWidth", d.m_ArrowLineWidth, 0);
    x.Tenths("DimArrowSize", s.m_DimArrowSizePaper, 30);
    x.Byte("DimArrowType", d.m_ArrowType, 2);
    x.Byte("DimSlineColor", d.m_SlineColor, 15, 0, kMaxColor);
    x.Byte("DimSlineLnType", d.m_SlineLineType, 0, 0, kMaxLineType);
    x.Byte("DimSlineLnWidth", d.m_SlineLineWidth, 0);
    x.Tenths("DimSlineDist", s.m_DimSlineDistPaper, 30);
    x.Tenths("DimSlineOver", s.m_DimSlineOverPaper, 30);

    x.List("PrintLineWidths", s.m_PrintLineWidth, kDefaultPrintWidths);
    // Table index 13 is the grab handles' rotation pointer; anything past the table is refused.
    x.Short("CursorType", s.m_CursorType, 1, 0, 13);
    x.Short("GridSize", s.m_GridSize, 1);
    x.Bool("AutoSnap", s.m_AutoSnap, true);
    x.Short("SelectMode", s.m_SelectMode, 0);
    // Any other number becomes 1, not the row's default of 0: a stored 5 gives 1. The test has no
    // loading condition and applies in every mode.
    if (s.m_SelectMode != 0 && s.m_SelectMode != 1) {
        s.m_SelectMode = 1;
    }

    // Rows that only data of a later version holds: older data loads them at their defaults,
    // or leaves the fields as they are from LineWidthSizes on.
    const bool loading = x.Loading();
    // 10500 stands for major 1, minor 5, revision 0. Outside loading, `packed` holds the current
    // version, so saving is gated by that and not by the version of data loaded earlier.
    if (loaded >= 10500) {
        x.Short("PointSize", s.m_PointSize, 4);
        // Both 0 and 256 pass, and 257 goes back to 4. Unlike the range test inside Short, this
        // one runs in every mode.
        if (s.m_PointSize < 0 || s.m_PointSize > 256) {
            s.m_PointSize = 4;
        }
    } else if (loading) {
        // Without this, loading older data into settings already in use would keep the point size
        // they had before.
        s.m_PointSize = 4;
    }
    if (loaded >= 10600) {
        // The pen style of selected elements: solid, dash, dot, dash-dot, dash-dot-dot.
        x.Short("SelectType", s.m_SelectType, 0, 0, 4);
    } else if (loading) {
        s.m_SelectType = 0;
    }
    if (loaded >= 10700) {
        x.Short("RubberWidth", s.m_RubberWidth, 0);
    } else if (loading) {
        s.m_RubberWidth = 0;
    }
    if (loaded >= 20001) {
        x.Long("UndoCount", s.m_UndoCount, -1);
        x.Short("CursorFree", s.m_CursorFree, 0);
        x.Bool("PrintWidthAutoScale", s.m_PrintWidthAutoScale, true);
        x.List("LineWidthSizes", s.m_LineWidthSize, kDefaultWidthSizes);
        x.Bool("PartColorMode", s.m_PartColorMode, true);
    } else if (loading) {
        // For data before 20001 only these three fields are reset. The width sizes and the part
        // colour mode keep what `s` held, so the caller must have given them usable values before
        // loading.
        s.m_UndoCount = -1;
        s.m_CursorFree = 0;
        s.m_PrintWidthAutoScale = 1;
    }
    // There is no branch for older data here: a load at version 20001 leaves the flicker setting
    // unchanged.
    if (loaded >= 20003) {
        x.Bool("FlickerFree", s.m_FlickerFree, false);
    }
    // Data of version 20500 loads the flicker setting but stops short of this row, and the grab
    // point size stays as it was.
    if (loaded >= 20501) {
        x.Short("GrabPointSize", s.m_GrabPointSize, 4);
    }
}
