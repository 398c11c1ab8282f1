// The frame of the DXF writer: the order of the file, the HEADER section, the handle counter,
// the BLOCKS and ENTITIES loops with progress and cancel, and the dispatch that turns each
// element into the arguments of an entity record.
#include "formats/DxfWriter.h"

#include "formats/DxfFile.h"

#include "model/CArcElement.h"
#include "model/CBezierElement.h"
#include "model/CCircleElement.h"
#include "model/CCompositeElement.h"
#include "model/CDrawDatabase.h"
#include "model/CEllipseArcElement.h"
#include "model/CEllipseElement.h"
#include "model/CLineElement.h"
#include "model/CPartDefElement.h"
#include "model/CPartElement.h"
#include "model/CPointElement.h"
#include "model/CPolylineElement.h"
#include "model/CSplineElement.h"
#include "model/CTextElement.h"

#include "draw/CDrawSettings.h"
#include "draw/LineType.h"
#include "draw/LineTypeExport.h"

#include "geometry/ElementTransform.h"
#include "geometry/GeomCurves.h"

#include "platform/files/AtomicFile.h"
#include "platform/text/Cp932.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstdio>
#include <filesystem>
#include <unordered_set>
#include <vector>

namespace {

// Chords per sampled curve piece: every curve goes out as polylines of CurveChords + 1 points.
constexpr int CurveChords = 21;

// BuildHeader turns one entry into a group 9 pair with the name, followed by the values in the
// order given here. That order matters for null values, because the index of the value inside
// m_Values picks the coordinate of the draw area.
struct HeaderVariable {
    const char* m_Name;
    std::vector<std::pair<int, const char*>> m_Values;
};

// The HEADER variables in file order. Null values are the draw area, filled in when built.
const std::vector<HeaderVariable>& HeaderVariables() {
    // The values are kept as text so that they reach the file exactly as typed. $HANDSEED does two
    // jobs: Save reads its "45" as the start of the handle counter, and WriteSections turns the
    // same value into the placeholder that is patched at the end.
    static const std::vector<HeaderVariable> table = {
        {"$ACADVER", {{1, "AC1009"}}},
        {"$DWGCODEPAGE", {{3, "ANSI_932"}}},
        {"$INSBASE", {{10, "0.0"}, {20, "0.0"}, {30, "0.0"}}},
        {"$EXTMIN", {{10, nullptr}, {20, nullptr}, {30, "0.0"}}},
        {"$EXTMAX", {{10, nullptr}, {20, nullptr}, {30, "0.0"}}},
        {"$LIMMIN", {{10, "0.0"}, {20, "0.0"}}},
        {"$LIMMAX", {{10, "12.0"}, {20, "9.0"}}},
        {"$ORTHOMODE", {{70, "0"}}},
        {"$REGENMODE", {{70, "1"}}},
        {"$FILLMODE", {{70, "1"}}},
        {"$QTEXTMODE", {{70, "0"}}},
        {"$MIRRTEXT", {{70, "1"}}},
        {"$DRAGMODE", {{70, "2"}}},
        {"$LTSCALE", {{40, "1.0"}}},
        {"$OSMODE", {{70, "37"}}},
        {"$ATTMODE", {{70, "1"}}},
        {"$TEXTSIZE", {{40, "0.2"}}},
        {"$TRACEWID", {{40, "0.05"}}},
        {"$TEXTSTYLE", {{7, "STANDARD"}}},
        {"$CLAYER", {{8, "0"}}},
        {"$CELTYPE", {{6, "BYLAYER"}}},
        {"$CECOLOR", {{62, "256"}}},
        {"$DIMSCALE", {{40, "1.0"}}},
        {"$DIMASZ", {{40, "0.18"}}},
        {"$DIMEXO", {{40, "0.0625"}}},
        {"$DIMDLI", {{40, "0.38"}}},
        {"$DIMRND", {{40, "0.0"}}},
        {"$DIMDLE", {{40, "0.0"}}},
        {"$DIMEXE", {{40, "0.18"}}},
        {"$DIMTP", {{40, "0.0"}}},
        {"$DIMTM", {{40, "0.0"}}},
        {"$DIMTXT", {{40, "0.18"}}},
        {"$DIMCEN", {{40, "0.09"}}},
        {"$DIMTSZ", {{40, "0.0"}}},
        {"$DIMTOL", {{70, "0"}}},
        {"$DIMLIM", {{70, "0"}}},
        {"$DIMTIH", {{70, "1"}}},
        {"$DIMTOH", {{70, "1"}}},
        {"$DIMSE1", {{70, "0"}}},
        {"$DIMSE2", {{70, "0"}}},
        {"$DIMTAD", {{70, "0"}}},
        {"$DIMZIN", {{70, "0"}}},
        {"$DIMBLK", {{1, ""}}},
        {"$DIMASO", {{70, "1"}}},
        {"$DIMSHO", {{70, "1"}}},
        {"$DIMPOST", {{1, ""}}},
        {"$DIMAPOST", {{1, ""}}},
        {"$DIMALT", {{70, "0"}}},
        {"$DIMALTD", {{70, "2"}}},
        {"$DIMALTF", {{40, "25.4"}}},
        {"$DIMLFAC", {{40, "1.0"}}},
        {"$DIMTOFL", {{70, "0"}}},
        {"$DIMTVP", {{40, "0.0"}}},
        {"$DIMTIX", {{70, "0"}}},
        {"$DIMSOXD", {{70, "0"}}},
        {"$DIMSAH", {{70, "0"}}},
        {"$DIMBLK1", {{1, ""}}},
        {"$DIMBLK2", {{1, ""}}},
        {"$DIMSTYLE", {{2, "STANDARD"}}},
        {"$DIMCLRD", {{70, "0"}}},
        {"$DIMCLRE", {{70, "0"}}},
        {"$DIMCLRT", {{70, "0"}}},
        {"$DIMTFAC", {{40, "1.0"}}},
        {"$DIMGAP", {{40, "0.09"}}},
        {"$LUNITS", {{70, "2"}}},
        {"$LUPREC", {{70, "4"}}},
        {"$SKETCHINC", {{40, "0.1"}}},
        {"$FILLETRAD", {{40, "0.5"}}},
        {"$AUNITS", {{70, "0"}}},
        {"$AUPREC", {{70, "0"}}},
        {"$MENU", {{1, "."}}},
        {"$ELEVATION", {{40, "0.0"}}},
        {"$PELEVATION", {{40, "0.0"}}},
        {"$THICKNESS", {{40, "0.0"}}},
        {"$LIMCHECK", {{70, "0"}}},
        {"$BLIPMODE", {{70, "0"}}},
        {"$CHAMFERA", {{40, "0.5"}}},
        {"$CHAMFERB", {{40, "0.5"}}},
        {"$SKPOLY", {{70, "0"}}},
        {"$TDCREATE", {{40, "2452206.550124027"}}},
        {"$TDUPDATE", {{40, "2452206.550506284"}}},
        {"$TDINDWG", {{40, "0.0003841088"}}},
        {"$TDUSRTIMER", {{40, "0.0003839931"}}},
        {"$USRTIMER", {{70, "1"}}},
        {"$ANGBASE", {{50, "0.0"}}},
        {"$ANGDIR", {{70, "0"}}},
        {"$PDMODE", {{70, "0"}}},
        {"$PDSIZE", {{40, "0.0"}}},
        {"$PLINEWID", {{40, "0.0"}}},
        {"$COORDS", {{70, "1"}}},
        {"$SPLFRAME", {{70, "0"}}},
        {"$SPLINETYPE", {{70, "6"}}},
        {"$SPLINESEGS", {{70, "8"}}},
        {"$ATTDIA", {{70, "0"}}},
        {"$ATTREQ", {{70, "1"}}},
        {"$HANDLING", {{70, "-16383"}}},
        {"$HANDSEED", {{5, "45"}}},
        {"$SURFTAB1", {{70, "6"}}},
        {"$SURFTAB2", {{70, "6"}}},
        {"$SURFTYPE", {{70, "6"}}},
        {"$SURFU", {{70, "6"}}},
        {"$SURFV", {{70, "6"}}},
        {"$UCSNAME", {{2, ""}}},
        {"$UCSORG", {{10, "0.0"}, {20, "0.0"}, {30, "0.0"}}},
        {"$UCSXDIR", {{10, "1.0"}, {20, "0.0"}, {30, "0.0"}}},
        {"$UCSYDIR", {{10, "0.0"}, {20, "1.0"}, {30, "0.0"}}},
        {"$PUCSNAME", {{2, ""}}},
        {"$PUCSORG", {{10, "0.0"}, {20, "0.0"}, {30, "0.0"}}},
        {"$PUCSXDIR", {{10, "1.0"}, {20, "0.0"}, {30, "0.0"}}},
        {"$PUCSYDIR", {{10, "0.0"}, {20, "1.0"}, {30, "0.0"}}},
        {"$USERI1", {{70, "0"}}},
        {"$USERI2", {{70, "0"}}},
        {"$USERI3", {{70, "0"}}},
        {"$USERI4", {{70, "0"}}},
        {"$USERI5", {{70, "0"}}},
        {"$USERR1", {{40, "0.0"}}},
        {"$USERR2", {{40, "0.0"}}},
        {"$USERR3", {{40, "0.0"}}},
        {"$USERR4", {{40, "0.0"}}},
        {"$USERR5", {{40, "0.0"}}},
        {"$WORLDVIEW", {{70, "1"}}},
        {"$SHADEDGE", {{70, "3"}}},
        {"$SHADEDIF", {{70, "70"}}},
        {"$TILEMODE", {{70, "1"}}},
        {"$MAXACTVP", {{70, "64"}}},
        {"$PLIMCHECK", {{70, "0"}}},
        {"$PEXTMIN",
         {{10, "1.000000000000000E+20"},
          {20, "1.000000000000000E+20"},
          {30, "1.000000000000000E+20"}}},
        {"$PEXTMAX",
         {{10, "-1.000000000000000E+20"},
          {20, "-1.000000000000000E+20"},
          {30, "-1.000000000000000E+20"}}},
        {"$PLIMMIN", {{10, "0.0"}, {20, "0.0"}}},
        {"$PLIMMAX", {{10, "12.0"}, {20, "9.0"}}},
        {"$UNITMODE", {{70, "0"}}},
        {"$VISRETAIN", {{70, "1"}}},
        {"$PLINEGEN", {{70, "0"}}},
        {"$PSLTSCALE", {{70, "1"}}},
    };
    return table;
}

std::string Real(double v) {
    return CDxfFile::RealText(v);
}

// Code and value go in as two neighbouring entries, so a list filled through this helper keeps the
// even length that WritePairs insists on.
void Pair(DxfPairList& out, std::string_view code, std::string value) {
    out.emplace_back(code);
    out.push_back(std::move(value));
}

// Ends the line with CR LF. WriteSections adds these two bytes by hand when it works out where the
// handle placeholder starts, so a change of line ending must be made in both places.
void AppendLine(std::string& file, std::string_view line) {
    file.append(line);
    file.append("\r\n");
}

// A group code's integer value: leading blanks and tabs are skipped, then an optional sign
// and digits.
int CodeValue(std::string_view code) {
    std::size_t i = 0;
    while (i < code.size() && (code[i] == ' ' || code[i] == '\t')) {
        ++i;
    }
    // std::from_chars accepts a minus sign but not a plus sign, so a plus has to be stepped over
    // here.
    if (i < code.size() && code[i] == '+') {
        ++i;
    }
    // Stays 0 when no digits follow, since from_chars leaves the value alone on failure. Text
    // after the digits is ignored, so " 70 " gives 70.
    int v = 0;
    std::from_chars(code.data() + i, code.data() + code.size(), v);
    return v;
}

// The hidden state is a bit inside the colour number and not a field of its own, so a colour has
// to be tested for it before it is used as an index into a colour table.
bool IsColorHidden(const CDrawElement& e) {
    return (e.GetColor() & ElementHiddenBit) != 0;
}

} // namespace

// Keeps pointers to the database and the settings, so both must outlive the job. The host may be
// null, in which case progress is not reported and no cancel can arrive.
CDxfFile::CDxfFile(CDrawDatabase& database, CDrawSettings& settings, DxfReadHost* host)
    : m_host(host), m_database(&database), m_settings(&settings) {}

// Lets the record builders run without settings of their own. The fallback is one static object
// shared by all such jobs, so a change made through the returned reference would be seen by the
// next one. Save does not rely on it: it refuses to start without settings.
CDrawSettings& CDxfFile::WriteSettings() const {
    if (m_settings) {
        return *m_settings;
    }
    // A reading job asked to write records: the defaults of a new drawing state.
    static CDrawSettings defaults;
    return defaults;
}

// ---- Handles and small helpers ----

int CDxfFile::HexDigit(char c) {
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    if (c >= 'A' && c <= 'F') {
        return c - 'A' + 10;
    }
    if (c >= 'a' && c <= 'f') {
        return c - 'a' + 10;
    }
    // Anything that is not a hex digit counts as 0. Leading blanks therefore do no harm in
    // ParseHex: a "45" padded with blanks still gives 69.
    return 0;
}

// Reads from the left, multiplying by 16 for each character: "45" is 4 * 16 + 5 = 69. Empty text
// gives 0, and with more than eight digits the unsigned value wraps, so the last eight decide the
// result.
std::uint32_t CDxfFile::ParseHex(std::string_view text) {
    std::uint32_t v = 0;
    for (char c : text) {
        v = v * 16u + static_cast<std::uint32_t>(HexDigit(c));
    }
    return v;
}

// Text that already has the width or more comes back unchanged and is never cut, so a caller that
// needs an exact length has to check it, as Save does before patching the handle.
std::string CDxfFile::PadLeft(std::string_view text, std::size_t width) {
    std::string out;
    if (text.size() < width) {
        out.assign(width - text.size(), ' ');
    }
    out.append(text);
    return out;
}

// Prefers the plain six-decimal form and leaves it only when digits would be lost. 0.5 becomes
// "0.500000", which reads back as the same double. One third would become "0.333333", which does
// not, so the shortest text that reads back exactly is written instead: "0.3333333333333333".
std::string CDxfFile::RealText(double v) {
    // "%f" of a large value is longer than any fixed buffer would hold: written whole here.
    char text[400];
    const int n = std::snprintf(text, sizeof text, "%f", v);
    if (n > 0 && static_cast<std::size_t>(n) < sizeof text) {
        double back = 0.0;
        const auto r = std::from_chars(text, text + n, back);
        // The comparison is exact on purpose, with no tolerance. It also catches tiny values: 1e-7
        // prints as "0.000000", reads back as 0 and so takes the second form, "1e-07".
        if (r.ec == std::errc() && back == v) {
            return std::string(text, static_cast<std::size_t>(n));
        }
    }
    const auto r = std::to_chars(text, text + sizeof text, v);
    return std::string(text, r.ptr);
}

// Returns the current counter and stores the value plus one, both as upper-case hex text of at
// least two digits. A counter of "4F" returns "4F" and leaves "50"; "FF" leaves "100". A call uses
// up a handle even when the caller drops the result.
std::string CDxfFile::NextHandle() {
    const std::uint32_t v = ParseHex(m_handleCounter);
    char text[16];
    std::snprintf(text, sizeof text, "%02X", v);
    std::string handle = text;
    std::snprintf(text, sizeof text, "%02X", v + 1u);
    m_handleCounter = text;
    return handle;
}

// ---- Fixed parts of the file ----

void CDxfFile::BuildHeader(DxfPairList& out) const {
    // The draw area is read as minimum x, minimum y, maximum x, maximum y; the index arithmetic
    // further down depends on this order.
    const auto& area = WriteSettings().m_DrawArea;
    Pair(out, "0", "SECTION");
    Pair(out, "2", "HEADER");
    for (const HeaderVariable& var : HeaderVariables()) {
        Pair(out, "9", var.m_Name);
        for (std::size_t k = 0; k < var.m_Values.size(); ++k) {
            const auto& [code, value] = var.m_Values[k];
            std::string text;
            if (value) {
                // Integer values of codes 62 and 70 are right-aligned in six columns, so "256"
                // gets three blanks in front. Other codes keep the text of the table.
                text = code == 62 || code == 70 ? PadLeft(value, 6) : std::string(value);
            } else {
                // Null values occur in $EXTMIN and $EXTMAX alone, so a name other than $EXTMAX
                // means the minimum corner here. For the second value of $EXTMAX, k is 1 and the
                // index is 2 + 1 = 3, the maximum y. A null added to another variable would
                // silently receive the minimum corner.
                const bool max = std::string_view(var.m_Name) == "$EXTMAX";
                text = Real(area[(max ? 2 : 0) + k]);
            }
            Pair(out, std::to_string(code), std::move(text));
        }
    }
    Pair(out, "0", "ENDSEC");
}

// Opens the BLOCKS section with the two empty standard blocks and leaves it open for the part
// definitions. Their handles 21 and 1D are fixed text and lie below the counter's start of 45, so
// NextHandle does not hand them out again while it counts up.
void CDxfFile::BuildBlocksHead(DxfPairList& out) {
    out.insert(out.end(), {"0",  "SECTION",
                           "2",  "BLOCKS",
                           "0",  "BLOCK",
                           "8",  "0",
                           "2",  "$MODEL_SPACE",
                           "70", "     0",
                           "10", "0.0",
                           "20", "0.0",
                           "30", "0.0",
                           "3",  "$MODEL_SPACE",
                           "1",  "",
                           "0",  "ENDBLK",
                           "5",  "21",
                           "8",  "0",
                           "0",  "BLOCK",
                           "67", "     1",
                           "8",  "0",
                           "2",  "$PAPER_SPACE",
                           "70", "     0",
                           "10", "0.0",
                           "20", "0.0",
                           "30", "0.0",
                           "3",  "$PAPER_SPACE",
                           "1",  "",
                           "0",  "ENDBLK",
                           "5",  "1D",
                           "67", "     1",
                           "8",  "0"});
}

// The leading ENDSEC closes the BLOCKS section, so this list may go out only after the last block.
// The ENDSEC of ENTITIES itself is written by Save together with EOF.
void CDxfFile::BuildEntitiesHead(DxfPairList& out) {
    out.insert(out.end(), {"0", "ENDSEC", "0", "SECTION", "2", "ENTITIES"});
}

// ---- Writing the lists ----

bool CDxfFile::WritePairs(std::string& file, const DxfPairList& pairs) {
    // An odd list means that a code or a value is missing, and from there on codes and values
    // would swap roles. Such a list is refused before a single line is written; an empty one
    // succeeds and adds nothing.
    if (pairs.size() % 2 != 0) {
        return false;
    }
    char code[16];
    for (std::size_t i = 0; i < pairs.size(); i += 2) {
        // The code is parsed and printed again, which drops any blanks around it. The value line
        // is copied as it stands, because its padding is part of the format and of the handle
        // placeholder.
        const auto r = std::to_chars(code, code + sizeof code, CodeValue(pairs[i]));
        AppendLine(file, std::string_view(code, static_cast<std::size_t>(r.ptr - code)));
        AppendLine(file, pairs[i + 1]);
    }
    return true;
}

// Appends header, opening, layers, styles and closing tables in that order, and records in
// m_handlePatchPosition where the value of $HANDSEED begins. That position is an offset into the
// file text, so nothing may be inserted in front of it afterwards.
bool CDxfFile::WriteSections(std::string& file, const DxfPairList& header,
                             const DxfPairList& opening, const DxfPairList& layer,
                             const DxfPairList& style, const DxfPairList& closing) {
    // The header has to be known as even before the next loop, which reads header[i + 1] without a
    // check of its own.
    for (const DxfPairList* list : {&header, &opening, &style, &closing}) {
        if (list->size() % 2 != 0) {
            return false;
        }
    }
    // The HEADER goes out pair by pair: the handle counter's value becomes an eight-character
    // placeholder, overwritten with the next free handle once every record is built.
    bool nextIsHandle = false;
    for (std::size_t i = 0; i < header.size(); i += 2) {
        const DxfPairList pair = {header[i],
                                  nextIsHandle ? PadLeft(header[i + 1], 8) : header[i + 1]};
        if (nextIsHandle) {
            // The offset is taken before the pair is appended: the present size plus the code
            // line. For code 5 that line is one digit and CR LF, so the value starts 3 bytes
            // further on.
            const std::size_t codeLine = std::to_string(CodeValue(pair[0])).size() + 2;
            m_handlePatchPosition = static_cast<std::int64_t>(file.size() + codeLine);
        }
        WritePairs(file, pair);
        // Tests the value just written, since the variable name is the value of a group 9 pair.
        // The flag then holds for the next pair alone, the one with the handle.
        nextIsHandle = header[i + 1] == "$HANDSEED";
    }
    for (const DxfPairList* list : {&opening, &layer, &style, &closing}) {
        if (!WritePairs(file, *list)) {
            return false;
        }
    }
    return true;
}

// ---- Export names ----

namespace {

// A layer name as DXF allows it: the characters its table names may not hold (and control
// characters) become "_"; a double-byte character is kept whole, its second byte may be one of
// them.
std::string AllowedLayerName(std::string_view name) {
    // The result has as many bytes as the name, as one "_" stands for one refused byte: "A/B"
    // becomes "A_B". An empty result therefore means an empty input, which ExportLayerName uses to
    // find unnamed layers.
    constexpr std::string_view Forbidden = "<>/\\\":;?*|=`";
    std::string out;
    out.reserve(name.size());
    for (std::size_t i = 0; i < name.size(); ++i) {
        const auto c = static_cast<unsigned char>(name[i]);
        // In code page 932 the second byte of a character can be 0x5C, the backslash, and
        // replacing it would turn the character into another one. A lead byte at the very end has
        // no partner and is treated as a single byte.
        if (cp932::IsLeadByte(c) && i + 1 < name.size()) {
            out += name.substr(i, 2);
            ++i;
        } else if (c < 0x20 || c == 0x7F ||
                   Forbidden.find(static_cast<char>(c)) != std::string_view::npos) {
            out += '_';
        } else {
            out += static_cast<char>(c);
        }
    }
    return out;
}

} // namespace

namespace {

// Gives each name of `bases` a DXF name of its own, compared without regard to case: the
// names in `order` are taken in turn, the first to ask for a name keeps it and the others get
// "_" appended until the name is free, never taking a name another entry asks for.
std::vector<std::string> UniqueNames(const std::vector<std::string>& bases,
                                     const std::vector<std::size_t>& order) {
    std::vector<std::string> upper(bases.size());
    for (std::size_t i = 0; i < bases.size(); ++i) {
        upper[i] = CDxfFile::UpperNoCase(bases[i]);
    }
    // Holds the wanted names of all entries, including those not yet served, so that a made-up
    // name cannot take one that a later entry is entitled to.
    const std::unordered_set<std::string> asked(upper.begin(), upper.end());
    std::unordered_set<std::string> taken;
    const auto isTaken = [&](const std::string& name) { return taken.count(name) != 0; };
    const auto isAskedFor = [&](const std::string& name) { return asked.count(name) != 0; };
    std::vector<std::string> out(bases.size());
    for (const std::size_t i : order) {
        std::string name = bases[i];
        std::string key = upper[i];
        // Tests `taken` alone: an entry's own name is by definition in `asked`, so testing that
        // set here would rename everything.
        if (isTaken(key)) {
            // With the names "A", "a" and "a_" in this order, the first keeps "A". The second
            // tries "a_", finds that the third asks for it and becomes "a__"; the third then keeps
            // "a_". Name and key grow together, so the key stays the upper-case form of the name.
            do {
                name += '_';
                key += '_';
            } while (isTaken(key) || isAskedFor(key));
        }
        taken.insert(key);
        // Results are stored at the index of the base name, not in the order of serving. An index
        // left out of `order` would keep an empty name.
        out[i] = std::move(name);
    }
    return out;
}

} // namespace

// The names of all layers are worked out together on the first call and kept, because a name can
// be made unique only against all the others. Save clears the list at its start so that a changed
// setting takes effect. A layer number out of range gives an empty name.
std::string CDxfFile::ExportLayerName(int layer) const {
    if (layer < 0 || layer >= CDrawSettings::LayerCount) {
        return {};
    }
    if (m_exportLayerNames.empty()) {
        const CDrawSettings& s = WriteSettings();
        std::vector<std::string> names(CDrawSettings::LayerCount);
        // Names that need no change come first, then those with characters replaced, then
        // the placeholders of unnamed layers: two layers never share a DXF name (a reader
        // compares them without regard to case), and a layer whose name DXF allows keeps it.
        std::vector<std::size_t> kept, replaced, unnamed;
        for (std::size_t l = 0; l < names.size(); ++l) {
            const std::string& name = s.m_Layers[l].m_Name;
            std::string exported = name;
            // The control-side names are the To list, their DXF names the From list.
            for (std::size_t i = 0; i < s.m_DxfExportLayerTo.size(); ++i) {
                // The comparison is exact, case included, and the first match wins. If the From
                // list is shorter than the To list, the layer keeps its own name.
                if (s.m_DxfExportLayerTo[i] == name) {
                    exported = i < s.m_DxfExportLayerFrom.size() ? s.m_DxfExportLayerFrom[i] : name;
                    break;
                }
            }
            names[l] = AllowedLayerName(exported);
            if (names[l].empty()) {
                // A layer without a name gets one of its own: with no name its elements would
                // land on whichever layer the reader names next.
                char placeholder[16];
                // The number is the layer index plus one, so index 4 becomes "Layer_005".
                std::snprintf(placeholder, sizeof placeholder, "Layer_%03d",
                              static_cast<int>(l) + 1);
                names[l] = placeholder;
                unnamed.push_back(l);
            } else {
                (names[l] == exported ? kept : replaced).push_back(l);
            }
        }
        // The order decides who keeps a name. If layer 0 is "A/B" and layer 1 is "A_B", both want
        // "A_B"; layer 1 needs no replacement and is served first, so layer 0 ends up as "A_B_".
        kept.insert(kept.end(), replaced.begin(), replaced.end());
        kept.insert(kept.end(), unnamed.begin(), unnamed.end());
        m_exportLayerNames = UniqueNames(names, kept);
    }
    return m_exportLayerNames[static_cast<std::size_t>(layer)];
}

std::string CDxfFile::ExportBlockName(const CPartDefElement* definition,
                                      std::string_view partName) const {
    for (std::size_t i = 0; i < m_exportBlocks.size(); ++i) {
        // Definitions are matched by address and not by name, so two definitions with the same
        // name each lead to their own block. m_exportBlocks and m_exportBlockNames run in
        // parallel.
        if (m_exportBlocks[i] == definition) {
            return m_exportBlockNames[i];
        }
    }
    // A placement whose definition is not written names the block it would have had.
    return AllowedLayerName(UpperNoCase(partName));
}

// Fills the two parallel lists that ExportBlockName searches, in the order of `definitions`; Save
// uses the same index for the block headers. It must run before the first record is built, or
// placements would miss the names made unique here. The pointers are not owned and need the
// database elements to stay in place.
void CDxfFile::MakeBlockNames(const std::vector<const CPartDefElement*>& definitions) {
    // Block names follow the rules of layer names: the same characters are refused, and
    // names are compared without regard to case.
    std::vector<std::string> names;
    std::vector<std::size_t> kept, replaced;
    for (const CPartDefElement* def : definitions) {
        // The name is put in upper case before the characters are checked, so "bolt" becomes
        // "BOLT" and still counts as kept.
        const std::string upper = UpperNoCase(def->GetName());
        names.push_back(AllowedLayerName(upper));
        (names.back() == upper ? kept : replaced).push_back(names.size() - 1);
    }
    kept.insert(kept.end(), replaced.begin(), replaced.end());
    m_exportBlocks = definitions;
    m_exportBlockNames = UniqueNames(names, kept);
}

// The index must be within 0 to 31 and also within the list of names, which may be shorter. Any
// other line type is written as CONTINUOUS.
std::string CDxfFile::ExportLineTypeName(int lineType) const {
    const CDrawSettings& s = WriteSettings();
    if (lineType >= 0 && lineType < 32 &&
        static_cast<std::size_t>(lineType) < s.m_DxfExportLineNames.size()) {
        return s.m_DxfExportLineNames[static_cast<std::size_t>(lineType)];
    }
    return "CONTINUOUS";
}

int CDxfFile::ExportColor(int colorIndex) const {
    const CDrawSettings& s = WriteSettings();
    return colorIndex >= 0 && colorIndex < 32
               ? s.m_DxfExportColor[static_cast<std::size_t>(colorIndex)]
               : 0;
}

// ---- Element dispatch ----

void CDxfFile::WriteCurveSamples(DxfPairList& out, int color, std::string_view lineType,
                                 std::string_view layer, bool inBlock, double baseX, double baseY,
                                 const GeomPoint* points, int count) {
    // Copies the points into separate x and y lists for WritePolyline and moves them relative to
    // the base point when asked. A caller that has already moved its curve must pass false for
    // inBlock, or the base would be subtracted twice.
    std::vector<double> xs(static_cast<std::size_t>(count));
    std::vector<double> ys(xs.size());
    for (int i = 0; i < count; ++i) {
        xs[i] = inBlock ? points[i].x - baseX : points[i].x;
        ys[i] = inBlock ? points[i].y - baseY : points[i].y;
    }
    WritePolyline(out, color, lineType, layer, count, xs.data(), ys.data());
}

// Appends the records of one element to `out`, calling itself for the children of composites.
// Inside a block, coordinates are written relative to the block's base point. Layer visibility is
// not tested here but in Save, for top-level elements, so the children of a block are written
// whatever the state of their layer.
void CDxfFile::WriteElement(bool inBlock, double baseX, double baseY, const CDrawElement& e,
                            const std::vector<std::string>& styleNames,
                            const std::vector<std::string>& styleFonts, DxfPairList& out) {
    CDrawSettings& s = WriteSettings();
    const std::string layer = ExportLayerName(e.GetLayer());
    if (e.GetColor() >= 32) {
        return; // hidden, never drawn, or no colour of the table
    }
    const int color = ExportColor(e.GetColor());
    const int lineType = e.GetLineType();
    const std::string lineTypeName = ExportLineTypeName(lineType);
    const double bx = inBlock ? baseX : 0.0;
    const double by = inBlock ? baseY : 0.0;
    // Both conditions are needed: the export option is on and the line type has figures. The
    // result matters for lines and polylines; the other types are written whole with the name of
    // their line type.
    const bool decompose = s.m_ExportLineDecomp != 0 && LineTypeHasFigures(s, lineType) != 0;
    // 21 chords have 22 end points. The buffer is reused for each curve piece, so a piece has to
    // be written before the next one is sampled.
    std::array<GeomPoint, CurveChords + 1> samples{};

    switch (e.GetType()) {
    case ElementType::Point: {
        double x = 0, y = 0;
        static_cast<const CPointElement&>(e).GetData(x, y);
        WritePoint(out, color, lineTypeName, layer, x - bx, y - by);
        break;
    }
    case ElementType::Line: {
        double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
        static_cast<const CLineElement&>(e).GetData(x1, y1, x2, y2);
        if (decompose) {
            LineDecompLists pieces;
            // The base is subtracted before the line is split, so the pieces come out in block
            // coordinates and WriteDashPieces needs no base.
            DecompLineToDashes(s, lineType, e.GetLineFactor(), x1 - bx, y1 - by, x2 - bx, y2 - by,
                               pieces);
            WriteDashPieces(out, lineType, color, lineTypeName, layer, pieces);
        } else {
            WriteLine(out, color, lineTypeName, layer, x1 - bx, y1 - by, x2 - bx, y2 - by);
        }
        break;
    }
    case ElementType::Circle: {
        double cx = 0, cy = 0, r = 0;
        static_cast<const CCircleElement&>(e).GetData(cx, cy, r);
        WriteCircle(out, color, lineTypeName, layer, cx - bx, cy - by, r);
        break;
    }
    case ElementType::Arc: {
        double cx = 0, cy = 0, r = 0, a1 = 0, a2 = 0;
        static_cast<const CArcElement&>(e).GetData(cx, cy, r, a1, a2);
        WriteArc(out, color, lineTypeName, layer, cx - bx, cy - by, r, a1, a2);
        break;
    }
    case ElementType::Polyline: {
        const auto& polyline = static_cast<const CPolylineElement&>(e);
        const int n = polyline.GetPointCount();
        // Stops before the lists are sized and GetData is called: a polyline without points has no
        // record.
        if (n < 1) {
            break;
        }
        std::vector<double> xs(static_cast<std::size_t>(n)), ys(xs.size());
        int count = 0;
        polyline.GetData(count, xs.data(), ys.data());
        for (int i = 0; i < n; ++i) {
            xs[i] -= bx;
            ys[i] -= by;
        }
        if (decompose) {
            LineDecompLists pieces;
            DecompPolylineToDashes(s, lineType, e.GetLineFactor(), n, xs.data(), ys.data(), pieces);
            WriteDashPieces(out, lineType, color, lineTypeName, layer, pieces);
        } else {
            WritePolyline(out, color, lineTypeName, layer, n, xs.data(), ys.data());
        }
        break;
    }
    case ElementType::Ellipse: {
        double cx = 0, cy = 0, r1 = 0, r2 = 0, rot = 0;
        static_cast<const CEllipseElement&>(e).GetData(cx, cy, r1, r2, rot);
        // A result of 0 means that the samples are valid; otherwise the curve is left out without
        // an error. The centre is already moved by the base here, so the samples go on with
        // inBlock false: with a base of 10, a centre at 15 gives 5, and a second shift would give
        // -5.
        if (GeomSampleEllipse(cx - bx, cy - by, r1, r2, rot, CurveChords, samples.data()) == 0) {
            WriteCurveSamples(out, color, lineTypeName, layer, false, 0, 0, samples.data(),
                              CurveChords + 1);
        }
        break;
    }
    case ElementType::EllipseArc: {
        double cx = 0, cy = 0, r1 = 0, r2 = 0, rot = 0, a1 = 0, a2 = 0;
        static_cast<const CEllipseArcElement&>(e).GetData(cx, cy, r1, r2, rot, a1, a2);
        if (GeomSampleEllipseArc(cx - bx, cy - by, r1, r2, rot, a1, a2, CurveChords,
                                 samples.data()) == 0) {
            WriteCurveSamples(out, color, lineTypeName, layer, false, 0, 0, samples.data(),
                              CurveChords + 1);
        }
        break;
    }
    case ElementType::Bezier: {
        const auto& bezier = static_cast<const CBezierElement&>(e);
        int n = 0;
        // The first call passes no buffer and fetches the number of anchor points; the second
        // fills a buffer of the right size.
        bezier.GetData(n, nullptr);
        if (n < 2) {
            break;
        }
        // n anchor points are followed by two handles for each of the n - 1 pieces: n + 2(n - 1) =
        // 3n - 2. Four anchors need 4 + 6 = 10 points. The test above keeps n at 2 or more, so the
        // size cannot go below zero.
        std::vector<GeomPoint> points(3 * static_cast<std::size_t>(n) - 2);
        bezier.GetData(n, points.data());
        const GeomPoint* handles = points.data() + n;
        for (int k = 0; k + 1 < n; ++k) {
            // Piece k runs from anchor k to k + 1 with handles 2k and 2k + 1. With four anchors
            // the last piece, k = 2, uses handles 4 and 5, the end of the buffer.
            if (GeomSampleBezier(points[k], handles[2 * k], handles[2 * k + 1], points[k + 1],
                                 CurveChords, samples.data()) == 0) {
                WriteCurveSamples(out, color, lineTypeName, layer, inBlock, baseX, baseY,
                                  samples.data(), CurveChords + 1);
            }
        }
        break;
    }
    case ElementType::Spline: {
        const auto& spline = static_cast<const CSplineElement&>(e);
        int form = 0, degree = 0, knotCount = 0, controlCount = 0, fitCount = 0;
        spline.GetNurbsData(form, degree, knotCount, nullptr, controlCount, nullptr, fitCount,
                            nullptr, nullptr);
        // A negative count would turn into a huge size when cast to an unsigned type, so the
        // counts are held at 0 or above.
        std::vector<double> knots(static_cast<std::size_t>(std::max(knotCount, 0)));
        std::vector<GeomPoint> controls(static_cast<std::size_t>(std::max(controlCount, 0)));
        std::vector<GeomPoint> fits(static_cast<std::size_t>(std::max(fitCount, 0)));
        // Weights start at 1.0, the neutral value, so they hold a usable number even before
        // GetNurbsData is given the buffer.
        std::vector<double> weights(controls.size(), 1.0);
        spline.GetNurbsData(form, degree, knotCount, knots.data(), controlCount, controls.data(),
                            fitCount, fits.data(), weights.data());
        if (spline.IsKnotForm()) {
            // One polyline per knot span: with 7 control points and degree 3, j runs from 0 to 3
            // and gives four. Fewer than degree + 1 control points give none. The sampler takes
            // the order, which is the degree plus one.
            for (int j = 0; j <= controlCount - degree - 1; ++j) {
                if (GeomSampleBSpline(degree + 1, controlCount, knots.data(), controls.data(),
                                      weights.data(), j, CurveChords, samples.data()) == 0) {
                    WriteCurveSamples(out, color, lineTypeName, layer, inBlock, baseX, baseY,
                                      samples.data(), CurveChords + 1);
                }
            }
        } else {
            // A spline through fit points has one piece between each two neighbours. The whole
            // list is passed along with k, since the index chooses the piece to sample.
            for (int k = 0; k + 1 < fitCount; ++k) {
                if (GeomSampleSpline(fitCount, fits.data(), k, CurveChords, samples.data()) == 0) {
                    WriteCurveSamples(out, color, lineTypeName, layer, inBlock, baseX, baseY,
                                      samples.data(), CurveChords + 1);
                }
            }
        }
        break;
    }
    case ElementType::Dimension:
    case ElementType::String:
    case ElementType::Hatch: {
        const auto& composite = static_cast<const CCompositeElement&>(e);
        // The children go through the full dispatch with their own colour, layer and line type,
        // and with the same base point. The composite's own colour was tested above, so a hidden
        // composite hides all its children.
        for (int i = 0; i < composite.GetChildCount(); ++i) {
            CDrawElement* child = nullptr;
            composite.GetChild(i, &child);
            if (child) {
                WriteElement(inBlock, baseX, baseY, *child, styleNames, styleFonts, out);
            }
        }
        break;
    }
    case ElementType::Text: {
        double x = 0, y = 0;
        TextStyle style;
        std::string text;
        static_cast<const CTextElement&>(e).GetData(&x, &y, &style, &text);
        // The font's DXF name through the export font pairs (control-side names in the To
        // list), then the style made for the first export font of that name.
        std::string dxfFont = "EXTFONT";
        for (std::size_t i = 0; i < s.m_DxfExportFontTo.size(); ++i) {
            if (CompareNoCase(s.m_DxfExportFontTo[i], style.m_FontName) == 0) {
                if (i < s.m_DxfExportFontFrom.size()) {
                    dxfFont = s.m_DxfExportFontFrom[i];
                }
                break;
            }
        }
        // Save appends the pair EXTFONT and STANDARD at the end of the two lists, so a font
        // without an export name finds its style there. If no font matches at all, STANDARD stays.
        std::string styleName = "STANDARD";
        for (std::size_t i = 0; i < styleFonts.size() && i < styleNames.size(); ++i) {
            if (styleFonts[i] == dxfFont) {
                styleName = styleNames[i];
                break;
            }
        }
        WriteText(out, layer, style, x - bx, y - by, text, styleName);
        break;
    }
    case ElementType::Part: {
        CPartDefElement* definition = nullptr;
        std::string name;
        double x = 0, y = 0;
        ElementTransform placement;
        static_cast<const CPartElement&>(e).GetData(definition, name, x, y, placement);
        // The insertion point is moved by the base of the enclosing block, while the placement
        // transform is passed on as it is. ExportBlockName supplies the same unique name as the
        // block header.
        WriteInsert(out, layer, ExportBlockName(definition, name), x - bx, y - by, placement);
        break;
    }
    default:
        break; // part definitions, bitmaps, group names, paints and metafiles have no record
    }
}

// ---- The save ----

void CDxfFile::FireProgress(std::int32_t done, std::int32_t total, bool& cancelled) {
    // Adding 0.5 before the cast rounds to the nearest percent: 2 of 3 gives 66.67 + 0.5, cut to
    // 67. `total` must not be 0; Save returns early when there are no elements.
    const auto percent = static_cast<std::int16_t>(done * 100.0 / total + 0.5);
    // The host is called when the whole percent changes, so a large drawing makes at most 101
    // calls. A cancel can be noticed only at those calls.
    if (percent == m_lastPercent) {
        return;
    }
    std::int16_t cancel = 0;
    if (m_host) {
        m_host->FireOnStatusUpdate(percent, cancel);
    }
    if (cancel != 0) {
        cancelled = true;
        return;
    }
    m_lastPercent = percent;
}

// Builds the whole file in memory and touches the disk in the last step, so a return before that
// leaves an existing file as it was. The tables and the handle counter come first, then the live
// elements, the block names, the blocks, the entities and the handle patch. On failure the reason
// goes to `error`, if one was passed.
bool CDxfFile::Save(const std::string& fileName, std::string* error) {
    if (!m_database || !m_settings) {
        if (error) {
            *error = "no drawing to write";
        }
        return false;
    }
    CDrawDatabase& db = *m_database;
    CDrawSettings& s = *m_settings;
    // -1 marks that no placeholder has been written. The percent also starts at -1, so that a
    // first value of 0 differs from it and is reported.
    m_handlePatchPosition = -1;
    m_lastPercent = -1;
    m_exportLayerNames.clear();

    DxfPairList header;
    DxfPairList layers;
    DxfPairList styles;
    DxfPairList closing;
    std::vector<std::string> styleFonts;
    std::vector<std::string> styleNames;
    BuildHeader(header);
    BuildLayerTableHead(layers);
    BuildStyleTable(styles, styleFonts, styleNames);
    styles.insert(styles.end(), {"0", "ENDTAB"});
    BuildClosingTables(closing);
    // Values sit at odd positions, so the search starts at 1 and steps by 2; header[i + 2] is the
    // value of the pair after the name. The counter is set before the layer entries and entity
    // records are built, so a NextHandle call from here on starts at 45.
    for (std::size_t i = 1; i + 2 < header.size(); i += 2) {
        if (header[i] == "$HANDSEED") {
            m_handleCounter = header[i + 2];
            break;
        }
    }
    BuildLayerEntries(layers);

    std::vector<ElementIndex> live;
    live.reserve(static_cast<std::size_t>(db.GetCount()));
    for (std::int32_t i = 0; i < db.GetCount(); ++i) {
        // Deleted slots and empty ones are dropped here, which is why the loops below use the
        // element pointers without testing them again.
        if (!db.IsDeletedIndex(ElementIndex{i}) && db.GetElementAt(ElementIndex{i})) {
            live.push_back(ElementIndex{i});
        }
    }
    if (live.empty()) {
        return true; // nothing to write: no file is created or changed
    }
    // Added after the style table is built, so the pair serves the lookup in WriteElement without
    // making another table entry. Both lists must grow together, as they are matched by index.
    styleFonts.emplace_back("EXTFONT");
    styleNames.emplace_back("STANDARD");

    int writable = 0;
    for (ElementIndex index : live) {
        const CDrawElement* e = db.GetElementAt(index);
        // The increment stands last, so an element counts only if it is not hidden, lies on a
        // visible layer and is no part definition. Counting stops at 2, so BuildTablesHead
        // receives 0, 1 or 2, where 2 means two or more.
        if (!IsColorHidden(*e) && s.IsLayerVisible(e->GetLayer()) &&
            e->GetType() != ElementType::PartDef && ++writable == 2) {
            break;
        }
    }
    DxfPairList opening;
    BuildTablesHead(writable, opening);

    // A missing folder is known before any work is done (and before any progress event).
    const std::filesystem::path path(fileName);
    std::error_code ec;
    // A bare file name such as "out.dxf" has no parent path, so the current folder is tested
    // instead.
    const std::filesystem::path folder = path.has_parent_path() ? path.parent_path() : ".";
    // The form with an error code does not throw; a folder that cannot be examined counts as
    // missing.
    if (fileName.empty() || !std::filesystem::is_directory(folder, ec)) {
        if (error) {
            *error = "the folder of " + fileName + " does not exist";
        }
        return false;
    }

    std::string file;
    // An estimate that saves repeated growth, not a limit: 1000 elements reserve 65536 + 160000 =
    // 225536 bytes, and the text may still grow beyond that.
    file.reserve(64u * 1024u + static_cast<std::size_t>(live.size()) * 160u);
    if (!WriteSections(file, header, opening, layers, styles, closing)) {
        if (error) {
            *error = "internal error: a table of the file is incomplete";
        }
        return false;
    }

    // The blocks to write, named before any record is built: a placement inside a block may
    // name a block written after it.
    std::vector<const CPartDefElement*> definitions;
    for (ElementIndex index : live) {
        const CDrawElement* e = db.GetElementAt(index);
        if (e->GetType() != ElementType::PartDef || IsColorHidden(*e)) {
            continue;
        }
        const auto& def = static_cast<const CPartDefElement&>(*e);
        const std::string& name = def.GetName();
        // BuildBlocksHead already writes blocks with these two names, so a part definition that
        // uses one of them, in any case, is left out.
        if (CompareNoCase(name, "$MODEL_SPACE") == 0 || CompareNoCase(name, "$PAPER_SPACE") == 0) {
            continue;
        }
        definitions.push_back(&def);
    }
    MakeBlockNames(definitions);

    DxfPairList blocks;
    BuildBlocksHead(blocks);
    for (std::size_t k = 0; k < definitions.size(); ++k) {
        const CPartDefElement& def = *definitions[k];
        std::string name;
        int baseCount = 0;
        // The arrays start at zero, so a definition that supplies no base point is written
        // relative to the origin. Of several base points the first one is used.
        double bx[CPartDefElement::MaxBasePoints] = {};
        double by[CPartDefElement::MaxBasePoints] = {};
        def.GetData(name, baseCount, bx, by);
        WriteBlockHeader(blocks, "0", m_exportBlockNames[k], 0);
        for (int i = 0; i < def.GetChildCount(); ++i) {
            CDrawElement* child = nullptr;
            def.GetChild(i, &child);
            if (child) {
                WriteElement(true, bx[0], by[0], *child, styleNames, styleFonts, blocks);
            }
        }
        WriteEndBlock(blocks, 1);
        // For the first definition the list still holds the head of the section, so head and block
        // go out together. Clearing it after each block keeps the same records from being written
        // twice.
        WritePairs(file, blocks);
        blocks.clear();
    }
    // Writes the section head when there were no definitions; otherwise the list is empty and this
    // adds nothing.
    WritePairs(file, blocks);

    DxfPairList entities;
    BuildEntitiesHead(entities);
    const auto total = static_cast<std::int32_t>(live.size());
    bool cancelled = false;
    // A cancel ends this loop but not the save: the elements finished so far are still closed with
    // ENDSEC and EOF and written out.
    for (std::int32_t i = 0; i < total && !cancelled; ++i) {
        const CDrawElement* e = db.GetElementAt(live[static_cast<std::size_t>(i)]);
        if (IsColorHidden(*e) || !s.IsLayerVisible(e->GetLayer())) {
            continue;
        }
        // Part definitions went into the BLOCKS section above, so here they merely move the
        // progress on.
        if (e->GetType() != ElementType::PartDef) {
            WriteElement(false, 0.0, 0.0, *e, styleNames, styleFonts, entities);
            WritePairs(file, entities);
            entities.clear();
        }
        FireProgress(i + 1, total, cancelled);
    }
    // Still holds the head of the section if no element was written, so that the ENDSEC that
    // follows has a section to close.
    WritePairs(file, entities);
    WritePairs(file, {"0", "ENDSEC", "0", "EOF"});

    if (m_handlePatchPosition > 0) {
        // All records are built by now, so NextHandle returns the first handle that none of them
        // took from the counter. A counter of "1A3" is written as five blanks and "1A3".
        const std::string handle = PadLeft(NextHandle(), 8);
        const auto at = static_cast<std::size_t>(m_handlePatchPosition);
        // Exactly eight bytes are exchanged for eight, so the rest of the text does not move and
        // the line end after the placeholder stays intact.
        if (handle.size() == 8 && at + 8 <= file.size()) {
            file.replace(at, 8, handle);
        }
    }

    std::string why;
    if (!files::ReplaceFileAtomically(path, file, &why)) {
        if (error) {
            *error = why;
        }
        return false;
    }
    return true;
}

bool DxfSave(CDrawDatabase& database, CDrawSettings& settings, const std::string& path,
             DxfReadHost* host, std::string* error) {
    // The job lives for this one call, so the handle counter, the export names and the progress
    // state start fresh with each save.
    CDxfFile job(database, settings, host);
    return job.Save(path, error);
}
