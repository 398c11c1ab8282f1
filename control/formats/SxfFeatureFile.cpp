// The feature-comment SXF file (".SFC"): a Part 21 frame whose data section holds each table
// entry, feature and assembly as one instance inside a comment "/*SXF ... SXF*/", for example
//   #110 = line_feature('1','2','1','3','0.0','0.0','10.0','0.0')
// Numbers and lists are quoted with ', texts with \' (CP932 bytes, whose trail bytes may be a
// backslash; a backslash of the text before a quote is written \X\5C). A composite curve's,
// symbol's or sheet's features come before the instance that names the assembly; table entries
// may stand anywhere. Some writers number the comment's marker ("/*SXF3 ... SXF3*/").
#include "formats/SxfDocument.h"
#include "formats/SxfFields.h"

#include "platform/text/Cp932.h"

#include <charconv>
#include <cmath>
#include <cstring>

namespace {

// ---- Names ----

struct FeatureKeyword {
    // The name after the equals sign of an instance; Parse compares it exactly, case included.
    const char* m_Keyword;
    // The name kept beside the feature in an assembly's m_Features. Make looks the row up by it
    // again, so it must be unique in the table.
    const char* m_Name;
    // Tells Parse which record to construct before the arguments are read into it.
    std::size_t m_Index; // alternative of SxfFeature
};

// Position of T among the alternatives of SxfFeature, found at compile time by comparing T with
// each of them. T must be one of the alternatives: for any other type the result stays 0, which is
// also the index of the first one.
template <class T> constexpr std::size_t IndexOf() {
    std::size_t index = 0;
    [&]<std::size_t... I>(std::index_sequence<I...>) {
        ((std::is_same_v<T, std::variant_alternative_t<I, SxfFeature>> ? (index = I, 0) : 0), ...);
    }
    (std::make_index_sequence<std::variant_size_v<SxfFeature>>{});
    return index;
}

// Drives both directions: Parse goes from keyword to name and record type, Make from name back to
// keyword. The last four rows share SxfUnreadRecord, so the index alone does not identify a row. A
// new feature needs one row here and a Fields overload for its record.
const FeatureKeyword Features[] = {
    {"line_feature", "LINE", IndexOf<SxfLineRecord>()},
    {"circle_feature", "CIRCLE", IndexOf<SxfCircleRecord>()},
    {"arc_feature", "ARC", IndexOf<SxfArcRecord>()},
    {"ellipse_feature", "ELLIPSE", IndexOf<SxfEllipseRecord>()},
    {"ellipse_arc_feature", "ELLIPSE_ARC", IndexOf<SxfEllipseArcRecord>()},
    {"polyline_feature", "POLYLINE", IndexOf<SxfPolylineRecord>()},
    {"text_string_feature", "TEXT", IndexOf<SxfTextRecord>()},
    {"sfig_locate_feature", "SFIG_LOCATE", IndexOf<SxfSymbolLocateRecord>()},
    {"fill_area_style_colour_feature", "FILL_AREA_STYLE_COLOUR", IndexOf<SxfFillColourRecord>()},
    {"point_marker_feature", "POINT_MARKER", IndexOf<SxfPointMarkerRecord>()},
    {"fill_area_style_hatching_feature", "FILL_AREA_STYLE_HATCHING", IndexOf<SxfHatchingRecord>()},
    {"externally_defined_hatch_feature", "EXTERNALLY_DEFINED_HATCH",
     IndexOf<SxfExternalHatchRecord>()},
    {"fill_area_style_tiles_feature", "FILL_AREA_STYLE_TILES", IndexOf<SxfTilesRecord>()},
    {"linear_dim_feature", "LINEAR_DIMENSION", IndexOf<SxfLinearDimRecord>()},
    {"angular_dim_feature", "ANGULAR_DIMENSION", IndexOf<SxfAngularDimRecord>()},
    {"radius_dim_feature", "RADIUS_DIMENSION", IndexOf<SxfRadiusDimRecord>()},
    {"diameter_dim_feature", "DIAMETER_DIMENSION", IndexOf<SxfDiameterDimRecord>()},
    {"label_feature", "LABEL", IndexOf<SxfLabelRecord>()},
    {"balloon_feature", "BALLOON", IndexOf<SxfBalloonRecord>()},
    {"spline_feature", "SPLINE", IndexOf<SxfUnreadRecord>()},
    {"clothoid_feature", "CLOTHOID", IndexOf<SxfUnreadRecord>()},
    {"externally_defined_symbol_feature", "EXTERNALLY_DEFINED_SYMBOL", IndexOf<SxfUnreadRecord>()},
    {"curve_dim_feature", "CURVE_DIMENSION", IndexOf<SxfUnreadRecord>()},
};

// Indexed by table kind, 1-7, with slot 0 unused. The same number picks the alternative of
// SxfTableRecord and the slot of m_Tables, so the order here must follow the variant's.
const char* const TableKeywords[8] = {"",
                                      "layer_feature",
                                      "pre_defined_colour_feature",
                                      "user_defined_colour_feature",
                                      "pre_defined_font_feature",
                                      "user_defined_font_feature",
                                      "width_feature",
                                      "text_font_feature"};
// Indexed by assembly kind - 1: sheet, symbol, composite curve. The order must match the
// alternatives of SxfAssembly, because Parse builds the record from the same index.
const char* const AssemblyKeywords[3] = {"drawing_sheet_feature", "sfig_org_feature",
                                         "composite_curve_org_feature"};

// A variant holding alternative `index`, default-constructed.
template <class V, std::size_t... I>
V MakeAlternative(std::size_t index, std::index_sequence<I...>) {
    // Starts as the variant's first alternative and stays so if the index matches none.
    V value;
    ((index == I ? (value.template emplace<I>(), 0) : 0), ...);
    return value;
}
// Turns a run-time index into a variant of that type, which emplace cannot do itself because it
// needs the index at compile time. The fold in the overload above compares the index with each
// position in turn.
template <class V> V MakeAlternative(std::size_t index) {
    return MakeAlternative<V>(index, std::make_index_sequence<std::variant_size_v<V>>{});
}

// ---- Texts ----

// A text ends at a \' that is followed by a comma or a closing parenthesis, and nothing in
// the format escapes it. So a backslash of the text that stands before a quote is written as
// \X\5C (the STEP form of that byte), as is one that would itself be read as the start of
// that form; every other byte goes as it is, double-byte characters whole.
constexpr std::string_view EscapedBackslash = "\\X\\5C";

// Whether a double-byte character starts at i. A lead byte that is the last byte of the text does
// not count, so callers may take two bytes without running past the end.
bool IsLeadAt(std::string_view s, std::size_t i) {
    return cp932::IsLeadByte(static_cast<unsigned char>(s[i])) && i + 1 < s.size();
}

// Writes a text so that UnescapeText gives it back. For example a\'b becomes a\X\5C'b, and a text
// that already reads \X\5C becomes \X\5CX\5C. A backslash at the very end needs no escape: the
// reader sees it followed by the backslash of the closing mark, not by a quote.
std::string EscapeText(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (IsLeadAt(text, i)) {
            // Both bytes go together, since a trail byte equal to a backslash must not be taken
            // for one.
            out.append(text.substr(i, 2));
            ++i;
        } else if (text[i] == '\\' && i + 1 < text.size() &&
                   (text[i + 1] == '\'' ||
                    text.substr(i + 1).starts_with(EscapedBackslash.substr(1)))) {
            // Only the backslash is replaced; the quote or the X after it is copied by the next
            // rounds.
            out.append(EscapedBackslash);
        } else {
            out += text[i];
        }
    }
    return out;
}

// The inverse of EscapeText. The result is never longer than the input, and it is scanned once, so
// a backslash just produced is not combined with what follows: \X\5CX\5C gives \X\5C.
std::string UnescapeText(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (IsLeadAt(text, i)) {
            out.append(text.substr(i, 2));
            ++i;
        } else if (text.substr(i).starts_with(EscapedBackslash)) {
            out += '\\';
            // The escape is five bytes long; this skips four and the loop's increment the fifth.
            i += EscapedBackslash.size() - 1;
        } else {
            out += text[i];
        }
    }
    return out;
}

// ---- Reading ----

bool IsSpace(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

// One argument as written: `text` true for a \'...\' text.
struct RawArg {
    // A view into the file's bytes without the quotes, still escaped; it is valid only as long as
    // those bytes are.
    std::string_view m_Value;
    bool m_Text = false;
};

// Splits "(a, b, ...)" starting at `pos` (the opening parenthesis) into its arguments; `pos`
// ends after the closing one. False on anything malformed.
bool SplitArgs(std::string_view s, std::size_t& pos, std::vector<RawArg>& args) {
    // Parse passes the same vector for every instance, so the arguments of the previous one have
    // to go first.
    args.clear();
    if (pos >= s.size() || s[pos] != '(') {
        return false;
    }
    ++pos;
    auto skip = [&] {
        while (pos < s.size() && IsSpace(s[pos])) {
            ++pos;
        }
    };
    skip();
    // An empty pair of parentheses gives no arguments. Elsewhere a missing value counts as an
    // argument: (a,) gives two, the second empty.
    if (pos < s.size() && s[pos] == ')') {
        ++pos;
        return true;
    }
    while (pos < s.size()) {
        skip();
        RawArg arg;
        // The text mark is tested before the plain quote. At the end of the input the comparison
        // just fails, and the missing parenthesis is noticed after the argument.
        if (s.compare(pos, 2, "\\'") == 0) {
            // A text: ends at the \' that is followed by a comma or the closing parenthesis.
            pos += 2;
            const std::size_t start = pos;
            bool closed = false;
            while (pos < s.size()) {
                const auto c = static_cast<unsigned char>(s[pos]);
                if (cp932::IsLeadByte(c) && pos + 1 < s.size()) {
                    // Steps over the trail byte, which may be 0x5C and would otherwise look like
                    // the start of a closing mark.
                    pos += 2;
                    continue;
                }
                if (c == '\\' && pos + 1 < s.size() && s[pos + 1] == '\'') {
                    // Looks ahead without moving pos, because a \' followed by anything else
                    // belongs to the text: in \'it\'s\', the mark before the s is passed over and
                    // the one before the comma closes.
                    std::size_t after = pos + 2;
                    while (after < s.size() && IsSpace(s[after])) {
                        ++after;
                    }
                    if (after < s.size() && (s[after] == ',' || s[after] == ')')) {
                        // The value stops before the closing mark, and pos then moves past its two
                        // bytes.
                        arg.m_Value = s.substr(start, pos - start);
                        pos += 2;
                        closed = true;
                        break;
                    }
                }
                ++pos;
            }
            if (!closed) {
                return false;
            }
            arg.m_Text = true;
        } else if (pos < s.size() && s[pos] == '\'') {
            // A quoted number or list has no escapes, so the next quote ends it. Commas and
            // parentheses inside, as in '(0.0,10.0)', therefore do not split the argument.
            const std::size_t end = s.find('\'', pos + 1);
            if (end == std::string_view::npos) {
                return false;
            }
            arg.m_Value = s.substr(pos + 1, end - pos - 1);
            pos = end + 1;
        } else {
            // An unquoted value runs to the next comma or closing parenthesis, so a list can be
            // given only in quotes.
            const std::size_t start = pos;
            while (pos < s.size() && s[pos] != ',' && s[pos] != ')') {
                ++pos;
            }
            arg.m_Value = s.substr(start, pos - start);
            while (!arg.m_Value.empty() && IsSpace(arg.m_Value.back())) {
                arg.m_Value.remove_suffix(1);
            }
        }
        args.push_back(arg);
        skip();
        if (pos >= s.size()) {
            return false;
        }
        if (s[pos] == ')') {
            ++pos;
            return true;
        }
        // After an argument and optional space only a comma or the closing parenthesis may stand.
        if (s[pos] != ',') {
            return false;
        }
        ++pos;
    }
    return false;
}

std::string_view Trim(std::string_view v) {
    while (!v.empty() && IsSpace(v.front())) {
        v.remove_prefix(1);
    }
    while (!v.empty() && IsSpace(v.back())) {
        v.remove_suffix(1);
    }
    return v;
}

// Reads the whole of v as a finite number; an empty value or trailing characters, as in 1.5mm,
// fail. The plus sign is removed first because from_chars does not accept one, and the finite
// check is needed because it does accept inf and nan.
bool ParseReal(std::string_view v, double& out) {
    v = Trim(v);
    if (!v.empty() && v.front() == '+') {
        v.remove_prefix(1);
    }
    const auto [end, error] = std::from_chars(v.data(), v.data() + v.size(), out);
    return error == std::errc() && end == v.data() + v.size() && std::isfinite(out);
}

// As ParseReal, for int: 1.0 fails because the point is left over, and a number too large for an
// int fails through the error code.
bool ParseInt(std::string_view v, int& out) {
    v = Trim(v);
    if (!v.empty() && v.front() == '+') {
        v.remove_prefix(1);
    }
    const auto [end, error] = std::from_chars(v.data(), v.data() + v.size(), out);
    return error == std::errc() && end == v.data() + v.size();
}

// "(a,b,c)" as numbers.
template <class T, class F> bool ParseList(std::string_view v, std::vector<T>& out, F parse) {
    out.clear();
    v = Trim(v);
    if (v.size() < 2 || v.front() != '(' || v.back() != ')') {
        return false;
    }
    // Parentheses with nothing between them are an empty list, not an error.
    v = Trim(v.substr(1, v.size() - 2));
    if (v.empty()) {
        return true;
    }
    while (true) {
        const std::size_t comma = v.find(',');
        T value{};
        // With no comma left, npos makes substr take the rest. An empty item fails in parse, so
        // (1,,2) and (1,2,) are refused.
        if (!parse(v.substr(0, comma), value)) {
            return false;
        }
        out.push_back(value);
        if (comma == std::string_view::npos) {
            return true;
        }
        v = v.substr(comma + 1);
    }
}

// Hands the arguments out one by one to sxffields::Fields, which calls a method per field in file
// order. ArgWriter has the same methods, so one description of a record serves both directions.
// Errors are only noted in m_Ok and the calls go on; the caller asks Ok() once at the end.
class ArgReader {
public:
    explicit ArgReader(const std::vector<RawArg>& args) : m_Args(args) {}
    // Arguments left over are an error too, so an instance must have exactly as many as its record
    // takes.
    bool Ok() const { return m_Ok && m_Next == m_Args.size(); }

    void Int(int& v) {
        if (const RawArg* a = Take()) {
            // Joining with the old m_Ok keeps an earlier failure from being wiped out by a later
            // success.
            m_Ok = ParseInt(a->m_Value, v) && m_Ok;
        }
    }
    void Real(double& v) {
        if (const RawArg* a = Take()) {
            m_Ok = ParseReal(a->m_Value, v) && m_Ok;
        }
    }
    void Text(std::string& v) {
        if (const RawArg* a = Take()) {
            // The escapes are undone before the cut, so the length limit counts the bytes of the
            // text itself.
            v = SxfCutText(UnescapeText(a->m_Value));
        }
    }
    // A count and then the list, as '4','(1,2,3,4)'. Both must agree. A negative count turns into
    // a huge size_t in the comparison and so matches no list.
    void CountedReals(int& count, std::vector<double>& values) {
        Int(count);
        if (const RawArg* a = Take()) {
            m_Ok = ParseList(a->m_Value, values, ParseReal) && m_Ok &&
                   values.size() == static_cast<std::size_t>(count);
        }
    }
    void CountedInts(std::vector<int>& values) {
        int count = 0;
        Int(count);
        if (const RawArg* a = Take()) {
            m_Ok = ParseList(a->m_Value, values, ParseInt) && m_Ok &&
                   values.size() == static_cast<std::size_t>(count);
        }
    }
    // A count, all x values, then all y values: '2','(0,10)','(0,5)' is the points (0,0) and
    // (10,5). Both lists must have the counted length.
    void Points(std::vector<double>& x, std::vector<double>& y) {
        int count = 0;
        Int(count);
        const RawArg* ax = Take();
        const RawArg* ay = Take();
        if (ax && ay) {
            m_Ok = ParseList(ax->m_Value, x, ParseReal) && ParseList(ay->m_Value, y, ParseReal) &&
                   m_Ok && x.size() == static_cast<std::size_t>(count) && y.size() == x.size();
        }
    }
    // A count followed by one list argument per family, each with seven numbers:
    // '1','(3,1,2,0,0,5,45)' gives colour 3, line type 1, width 2, position 0,0, spacing 5 and
    // angle 45.
    void Families(std::vector<SxfHatchFamily>& families) {
        int count = 0;
        Int(count);
        // Bounds the loop below before the number from the file is used.
        if (count < 0 || count > SxfHatchingRecord::MaxFamilies) {
            m_Ok = false;
            return;
        }
        families.clear();
        for (int i = 0; i < count; ++i) {
            const RawArg* a = Take();
            std::vector<double> values;
            if (!a || !ParseList(a->m_Value, values, ParseReal) || values.size() != 7) {
                m_Ok = false;
                return;
            }
            SxfHatchFamily f;
            // All seven values were parsed as reals, so the three codes have to be shown to be
            // whole: 3.0 passes, 3.5 fails.
            if (!WholeInt(values[0], f.m_Colour) || !WholeInt(values[1], f.m_LineType) ||
                !WholeInt(values[2], f.m_Width)) {
                m_Ok = false;
                return;
            }
            f.m_X = values[3];
            f.m_Y = values[4];
            f.m_Spacing = values[5];
            f.m_Angle = values[6];
            families.push_back(f);
        }
    }

private:
    // The value when it is a whole number an int holds; the range is checked before the
    // conversion, which is undefined for a value like 1e66.
    static bool WholeInt(double value, int& out) {
        // Written as a negated range test so that a NaN, for which every comparison is false, is
        // refused as well.
        if (!(value >= -2147483648.0 && value <= 2147483647.0) || value != std::trunc(value)) {
            return false;
        }
        out = static_cast<int>(value);
        return true;
    }
    // The next argument, or null with the failure noted when there are none left. Every method
    // checks for null, so Fields can run to its end on an instance that is too short.
    const RawArg* Take() {
        if (m_Next >= m_Args.size()) {
            m_Ok = false;
            return nullptr;
        }
        return &m_Args[m_Next++];
    }
    // Held by reference: the vector must outlive the reader.
    const std::vector<RawArg>& m_Args;
    std::size_t m_Next = 0;
    bool m_Ok = true;
};

// Fills the alternative that value already holds, so the caller must choose it first with
// MakeAlternative. After a false return the record may be partly filled.
template <class V> bool ReadFields(const std::vector<RawArg>& args, V& value) {
    ArgReader reader(args);
    std::visit([&](auto& r) { sxffields::Fields(reader, r); }, value);
    return reader.Ok();
}

// ---- Writing ----

void AppendReal(std::string& out, double v) {
    // Fixed notation is as long as the number's magnitude demands: the largest double has 309
    // digits before the point, which fits. The digits are the fewest that read back to the same
    // value, so 10.0 is written 10 and 1e-7 is written 0.0000001.
    char buffer[512];
    auto result = std::to_chars(buffer, buffer + sizeof buffer, v, std::chars_format::fixed);
    if (result.ec != std::errc()) {
        result = std::to_chars(buffer, buffer + sizeof buffer, v);
    }
    out.append(buffer, result.ptr);
}

// Writes the arguments of one instance, without the enclosing parentheses. The parameters are
// non-const references only because Fields calls reader and writer alike; nothing is changed
// through them.
class ArgWriter {
public:
    explicit ArgWriter(std::string& out) : m_Out(out) {}
    void Int(int& v) { Quoted(std::to_string(v)); }
    void Real(double& v) {
        std::string s;
        AppendReal(s, v);
        Quoted(s);
    }
    void Text(std::string& v) {
        Separator();
        // Separator comes first because texts bypass Quoted: they need the \' mark and the
        // escaping.
        m_Out += "\\'";
        m_Out += EscapeText(v);
        m_Out += "\\'";
    }
    // Writes the record's own count, unlike the methods below, which take it from the vector. The
    // two must agree, or ArgReader refuses the instance when the file is read.
    void CountedReals(int& count, std::vector<double>& values) {
        Int(count);
        List(values);
    }
    void CountedInts(std::vector<int>& values) {
        int count = static_cast<int>(values.size());
        Int(count);
        std::string s = "(";
        for (std::size_t i = 0; i < values.size(); ++i) {
            s += (i ? "," : "") + std::to_string(values[i]);
        }
        Quoted(s + ")");
    }
    void Points(std::vector<double>& x, std::vector<double>& y) {
        // The count comes from x alone, so y must have the same length.
        int count = static_cast<int>(x.size());
        Int(count);
        List(x);
        List(y);
    }
    void Families(std::vector<SxfHatchFamily>& families) {
        int count = static_cast<int>(families.size());
        Int(count);
        for (const SxfHatchFamily& f : families) {
            // The same seven values in the same order as ArgReader::Families takes them; the two
            // have to be changed together.
            std::string s = "(" + std::to_string(f.m_Colour) + "," + std::to_string(f.m_LineType) +
                            "," + std::to_string(f.m_Width);
            for (double v : {f.m_X, f.m_Y, f.m_Spacing, f.m_Angle}) {
                s += ",";
                AppendReal(s, v);
            }
            Quoted(s + ")");
        }
    }

private:
    void Separator() {
        if (m_First) {
            m_First = false;
        } else {
            m_Out += ',';
        }
    }
    // For numbers and lists only, as s goes out without any escaping.
    void Quoted(const std::string& s) {
        Separator();
        m_Out += '\'';
        m_Out += s;
        m_Out += '\'';
    }
    void List(const std::vector<double>& values) {
        std::string s = "(";
        for (std::size_t i = 0; i < values.size(); ++i) {
            if (i) {
                s += ',';
            }
            AppendReal(s, values[i]);
        }
        Quoted(s + ")");
    }
    std::string& m_Out;
    // Cleared by the first argument, so each instance needs a writer of its own.
    bool m_First = true;
};

class FeatureCommentLibrary : public SxfDocumentLibrary {
public:
    bool Parse(std::string_view bytes, SxfDocument& document) const override;
    std::string Make(const SxfDocument& document) const override;

protected:
    // Every alternative of SxfFeature is accepted, so this file kind refuses no feature by its
    // type.
    bool CanWrite(const SxfFeature&) const override { return true; }
};

bool FeatureCommentLibrary::Parse(std::string_view s, SxfDocument& document) const {
    document = SxfDocument{};
    std::size_t pos = 0;
    while (pos < s.size() && IsSpace(s[pos])) {
        ++pos;
    }
    if (s.compare(pos, 13, "ISO-10303-21;") != 0) {
        return false;
    }
    // An AP202 file is not ours.
    const std::size_t data = s.find("DATA;");
    if (data == std::string_view::npos) {
        return false;
    }
    // Only the header is searched for the schema, so a text in the drawing that mentions AP202
    // does no harm.
    const std::string_view header = s.substr(0, data);
    if (header.find("AP202") != std::string_view::npos) {
        return false;
    }
    pos = data + 5;
    // Features read since the last assembly instance. They do not name their owner in the file;
    // the next assembly instance takes them all.
    std::vector<std::pair<std::string, SxfFeature>> pending;
    std::vector<RawArg> args;
    while (true) {
        const std::size_t open = s.find("/*SXF", pos);
        if (open == std::string_view::npos) {
            break;
        }
        pos = open + 5;
        // Newer writers mark some blocks with a version ("/*SXF3 ... SXF3*/").
        while (pos < s.size() && std::isalnum(static_cast<unsigned char>(s[pos]))) {
            ++pos;
        }
        while (pos < s.size() && IsSpace(s[pos])) {
            ++pos;
        }
        if (pos >= s.size() || s[pos] != '#') {
            return false;
        }
        // The instance number is passed over and not kept; in this file kind the order of the
        // blocks links features to their assembly.
        const std::size_t equals = s.find('=', pos);
        if (equals == std::string_view::npos) {
            return false;
        }
        pos = equals + 1;
        while (pos < s.size() && IsSpace(s[pos])) {
            ++pos;
        }
        const std::size_t nameStart = pos;
        while (pos < s.size() &&
               (std::isalnum(static_cast<unsigned char>(s[pos])) || s[pos] == '_')) {
            ++pos;
        }
        const std::string_view keyword = s.substr(nameStart, pos - nameStart);
        if (!SplitArgs(s, pos, args)) {
            return false;
        }
        const std::size_t close = s.find("*/", pos);
        if (close == std::string_view::npos) {
            return false;
        }
        pos = close + 2;

        bool known = false;
        for (int kind = 1; kind <= 7 && !known; ++kind) {
            if (keyword == TableKeywords[kind]) {
                known = true;
                // The table kind is itself the variant index, with no offset, unlike the assembly
                // kinds below.
                SxfTableRecord record = MakeAlternative<SxfTableRecord>(kind);
                if (!ReadFields(args, record)) {
                    return false;
                }
                document.m_Tables[kind].push_back(std::move(record));
            }
        }
        for (int kind = 1; kind <= 3 && !known; ++kind) {
            if (keyword == AssemblyKeywords[kind - 1]) {
                known = true;
                SxfDocument::Assembly assembly{MakeAlternative<SxfAssembly>(kind - 1), {}};
                if (!ReadFields(args, assembly.m_Record)) {
                    return false;
                }
                assembly.m_Features = std::move(pending);
                // Makes the moved-from vector definitely empty, so the next assembly starts with
                // no features.
                pending.clear();
                document.m_Assemblies[kind - 1].push_back(std::move(assembly));
            }
        }
        for (const FeatureKeyword& f : Features) {
            if (!known && keyword == f.m_Keyword) {
                known = true;
                SxfFeature feature = MakeAlternative<SxfFeature>(f.m_Index);
                // For an unread feature the arguments only had to split correctly; its record
                // stays default-constructed and just the name tells which kind it was.
                if (f.m_Index != IndexOf<SxfUnreadRecord>() && !ReadFields(args, feature)) {
                    return false;
                }
                pending.emplace_back(f.m_Name, std::move(feature));
            }
        }
        // Other instances (drawing attributes, ...) carry nothing the control reads.
    }
    // A file cut short after a whole block would otherwise pass as a smaller drawing: the data
    // section must be closed and the file ended.
    const std::size_t endSection = s.find("ENDSEC;", pos);
    // The search began after the last block, so the header's own ENDSEC; cannot satisfy it. The 7
    // is the length of that word, which puts the end mark after it.
    return endSection != std::string_view::npos &&
           s.find("END-ISO-10303-21;", endSection + 7) != std::string_view::npos;
}

// Builds the whole file in one string: header, tables by kind, then each assembly preceded by its
// features, which is the order Parse depends on.
std::string FeatureCommentLibrary::Make(const SxfDocument& document) const {
    std::string out = "ISO-10303-21;\r\nHEADER;\r\n"
                      "FILE_DESCRIPTION(('SCADEC level2 feature_mode'),\r\n        '2;1');\r\n"
                      "FILE_NAME('',\r\n        '',\r\n        ('";
    out += document.m_Info.m_Author;
    out += "'),\r\n        ('";
    out += document.m_Info.m_Organisation;
    out += "'),\r\n        '";
    out += document.m_Info.m_Version;
    out += "',\r\n        '";
    out += document.m_Info.m_System;
    out += "',\r\n        '');\r\nFILE_SCHEMA(('ASSOCIATIVE_DRAUGHTING'));\r\nENDSEC;\r\nDATA;\r\n";
    int number = 0;
    // Appends one block. The record is taken by value because ArgWriter needs non-const references
    // and the document is const. Numbers run 10, 20, 30 and so on across the whole file.
    auto instance = [&](const char* keyword, auto record) {
        number += 10;
        out += "\r\n/*SXF\r\n#" + std::to_string(number) + " = " + keyword + "(";
        ArgWriter writer(out);
        std::visit([&](auto& r) { sxffields::Fields(writer, r); }, record);
        out += ")\r\nSXF*/\r\n";
    };
    for (int kind = 1; kind <= 7; ++kind) {
        for (const SxfTableRecord& record : document.m_Tables[kind]) {
            instance(TableKeywords[kind], record);
        }
    }
    // Goes down from composite curves through symbols to sheets.
    for (int kind = 3; kind >= 1; --kind) {
        for (const SxfDocument::Assembly& assembly : document.m_Assemblies[kind - 1]) {
            for (const auto& [name, feature] : assembly.m_Features) {
                // Looked up by name and not by variant index, since several names share the unread
                // record.
                for (const FeatureKeyword& f : Features) {
                    if (name == f.m_Name) {
                        instance(f.m_Keyword, feature);
                        break;
                    }
                }
            }
            // Must follow the features: Parse gives an assembly whatever was read before it.
            instance(AssemblyKeywords[kind - 1], assembly.m_Record);
        }
    }
    out += "ENDSEC;\r\nEND-ISO-10303-21;\r\n";
    return out;
}

} // namespace

// The only way in from outside, as the class is local to this source; the caller owns the result
// and sees just the interface.
std::unique_ptr<ISxfLibrary> MakeSxfFeatureCommentLibrary() {
    return std::make_unique<FeatureCommentLibrary>();
}
