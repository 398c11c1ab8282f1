// The TABLES section of a written DXF file: VPORT (following the current view), LTYPE (a fixed
// set plus the export line-type names the set lacks), LAYER (the named layers under their
// export names), STYLE (one pair of styles per export font) and the fixed closing tables.
#include "formats/DxfFile.h"

#include "model/CCompositeElement.h"
#include "model/CDrawDatabase.h"

#include "draw/CDrawSettings.h"
#include "draw/LineType.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace {

// Integer values are written right-aligned in six characters.
void Int(DxfPairList& out, const char* code, int value) {
    // The field width of six is a minimum, not a limit: 65 becomes four spaces and "65", while a
    // number with more than six characters is written in full. The buffer has room for any int.
    char text[32];
    std::snprintf(text, sizeof text, "%6d", value);
    out.emplace_back(code);
    out.emplace_back(text);
}

// Appends a value as given, without the padding Int applies. The list is flat, a group code
// followed directly by its value, so each addition must hold both; a single missing item would
// turn all later codes into values and values into codes.
void Str(DxfPairList& out, const char* code, std::string value) {
    out.emplace_back(code);
    out.push_back(std::move(value));
}

// Text for computed numbers, so view and line-type values share one format. Constant values
// elsewhere are written as ready text and do not pass through here.
std::string Real(double v) {
    return CDxfFile::RealText(v);
}

// One line type of the fixed set. Its numbers are kept as text and go into the file exactly as
// typed here, with no rounding by a conversion.
struct FixedLineType {
    const char* m_Name;
    const char* m_Description;
    // Length of one repeat of the pattern: the sum of the absolute element lengths. For BORDER
    // that is 0.5 + 0.25 + 0.5 + 0.25 + 0.0 + 0.25 = 1.75. Nothing computes or checks it, so it
    // has to be changed together with the elements.
    const char* m_Total;
    // Positive values are strokes, negative ones gaps and 0.0 a dot. The list is empty for a solid
    // line.
    std::vector<const char*> m_Elements;
};

// Built once, on the first call, and then shared by reference. The order here is the order in the
// file. Since IsFixedLineType searches the same table, a type added here is written and at the
// same time excluded from the export names that get a definition of their own.
const std::vector<FixedLineType>& FixedLineTypes() {
    static const std::vector<FixedLineType> table = {
        {"CONTINUOUS", "Solid line", "0.0", {}},
        {"BORDER",
         "Border __ __ . __ __ . __ __ . __ __ . __ __ .",
         "1.75",
         {"0.5", "-0.25", "0.5", "-0.25", "0.0", "-0.25"}},
        {"BORDER2",
         "Border (.5x) __.__.__.__.__.__.__.__.__.__.__.",
         "0.875",
         {"0.25", "-0.125", "0.25", "-0.125", "0.0", "-0.125"}},
        {"BORDERX2",
         "Border (2x) ____  ____  .  ____  ____  .  ___",
         "3.5",
         {"1.0", "-0.5", "1.0", "-0.5", "0.0", "-0.5"}},
        {"CENTER",
         "Center ____ _ ____ _ ____ _ ____ _ ____ _ ____",
         "2.0",
         {"1.25", "-0.25", "0.25", "-0.25"}},
        {"CENTER2",
         "Center (.5x) ___ _ ___ _ ___ _ ___ _ ___ _ ___",
         "1.125",
         {"0.75", "-0.125", "0.125", "-0.125"}},
        {"CENTERX2",
         "Center (2x) ________  __  ________  __  _____",
         "4.0",
         {"2.5", "-0.5", "0.5", "-0.5"}},
        {"DASHDOT",
         "Dash dot __ . __ . __ . __ . __ . __ . __ . __",
         "1.0",
         {"0.5", "-0.25", "0.0", "-0.25"}},
        {"DASHDOT2",
         "Dash dot (.5x) _._._._._._._._._._._._._._._.",
         "0.5",
         {"0.25", "-0.125", "0.0", "-0.125"}},
        {"DASHDOTX2",
         "Dash dot (2x) ____  .  ____  .  ____  .  ___",
         "2.0",
         {"1.0", "-0.5", "0.0", "-0.5"}},
        {"DASHED", "Dashed __ __ __ __ __ __ __ __ __ __ __ __ __ _", "0.75", {"0.5", "-0.25"}},
        {"DASHED2", "Dashed (.5x) _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _", "0.375", {"0.25", "-0.125"}},
        {"DASHEDX2", "Dashed (2x) ____  ____  ____  ____  ____  ___", "1.5", {"1.0", "-0.5"}},
        {"DIVIDE",
         "Divide ____ . . ____ . . ____ . . ____ . . ____",
         "1.25",
         {"0.5", "-0.25", "0.0", "-0.25", "0.0", "-0.25"}},
        {"DIVIDE2",
         "Divide (.5x) __..__..__..__..__..__..__..__.._",
         "0.625",
         {"0.25", "-0.125", "0.0", "-0.125", "0.0", "-0.125"}},
        {"DIVIDEX2",
         "Divide (2x) ________  .  .  ________  .  .  _",
         "2.5",
         {"1.0", "-0.5", "0.0", "-0.5", "0.0", "-0.5"}},
        {"DOT", "Dot . . . . . . . . . . . . . . . . . . . . . .", "0.25", {"0.0", "-0.25"}},
        {"DOT2", "Dot (.5x) .....................................", "0.125", {"0.0", "-0.125"}},
        {"DOTX2", "Dot (2x) .  .  .  .  .  .  .  .  .  .  .  .  .", "0.5", {"0.0", "-0.5"}},
        {"FENCELINE1",
         "Fenceline circle ----0-----0----0-----0----0---",
         "1.45",
         {"0.25", "-0.1", "-0.1", "1.0"}},
        {"HIDDEN", "Hidden __ __ __ __ __ __ __ __ __ __ __ __ __ _", "0.375", {"0.25", "-0.125"}},
        {"HIDDEN2",
         "Hidden (.5x) _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _",
         "0.1875",
         {"0.125", "-0.0625"}},
        {"HIDDENX2", "Hidden (2x) ____ ____ ____ ____ ____ ____ ____", "0.75", {"0.5", "-0.25"}},
        {"GAS_LINE",
         "Gas line ----GAS----GAS----GAS----GAS----GAS---",
         "0.95",
         {"0.5", "-0.2", "-0.25"}},
        {"HOT_WATER_SUPPLY",
         "Hot water supply ---- HW ---- HW ---- HW ----",
         "0.9",
         {"0.5", "-0.2", "-0.2"}},
        {"PHANTOM",
         "Phantom ______  __  __  ______  __  __  ______",
         "2.5",
         {"1.25", "-0.25", "0.25", "-0.25", "0.25", "-0.25"}},
        {"PHANTOM2",
         "Phantom (.5x) ___ _ _ ___ _ _ ___ _ _ ___ _ _",
         "1.25",
         {"0.625", "-0.125", "0.125", "-0.125", "0.125", "-0.125"}},
        {"PHANTOMX2",
         "Phantom (2x) ____________    ____    ____   _",
         "5.0",
         {"2.5", "-0.5", "0.5", "-0.5", "0.5", "-0.5"}},
        {"TRACKS", "Tracks -|-|-|-|-|-|-|-|-|-|-|-|-|-|-|-|-|-|-|-|", "0.3", {"0.15", "0.15"}},
        {"ZIGZAG",
         " Zig zag /\\/\\/\\/\\/\\/\\/\\/\\/\\/\\/\\/\\/\\/\\/\\/\\/\\/\\/\\/ ",
         "0.8001000000000001",
         {"0.0001", "-0.2", "-0.4", "-0.2"}},
        {"ACAD_ISO02W100",
         "ISO dash __ __ __ __ __ __ __ __ __ __ __ __ __",
         "15.0",
         {"12.0", "-3.0"}},
        {"ACAD_ISO03W100",
         "ISO dash space __    __    __    __    __    __",
         "30.0",
         {"12.0", "-18.0"}},
        {"ACAD_ISO04W100",
         "ISO long-dash dot ____ . ____ . ____ . ____ . _",
         "30.0",
         {"24.0", "-3.0", "0.0", "-3.0"}},
        {"ACAD_ISO05W100",
         "ISO long-dash double-dot ____ .. ____ .. ____ .",
         "33.0",
         {"24.0", "-3.0", "0.0", "-3.0", "0.0", "-3.0"}},
        {"ACAD_ISO06W100",
         "ISO long-dash triple-dot ____ ... ____ ... ____",
         "36.0",
         {"24.0", "-3.0", "0.0", "-3.0", "0.0", "-3.0", "0.0", "-3.0"}},
        {"ACAD_ISO07W100",
         "ISO dot . . . . . . . . . . . . . . . . . . . .",
         "3.0",
         {"0.0", "-3.0"}},
        {"ACAD_ISO08W100",
         "ISO long-dash short-dash ____ __ ____ __ ____ _",
         "36.0",
         {"24.0", "-3.0", "6.0", "-3.0"}},
        {"ACAD_ISO09W100",
         "ISO long-dash double-short-dash ____ __ __ ____",
         "45.0",
         {"24.0", "-3.0", "6.0", "-3.0", "6.0", "-3.0"}},
        {"ACAD_ISO10W100",
         "ISO dash dot __ . __ . __ . __ . __ . __ . __ .",
         "18.0",
         {"12.0", "-3.0", "0.0", "-3.0"}},
        {"ACAD_ISO11W100",
         "ISO double-dash dot __ __ . __ __ . __ __ . __",
         "33.0",
         {"12.0", "-3.0", "12.0", "-3.0", "0.0", "-3.0"}},
        {"ACAD_ISO12W100",
         "ISO dash double-dot __ . . __ . . __ . . __ . .",
         "21.0",
         {"12.0", "-3.0", "0.0", "-3.0", "0.0", "-3.0"}},
        {"ACAD_ISO13W100",
         "ISO double-dash double-dot __ __ . . __ __ . .",
         "36.0",
         {"12.0", "-3.0", "12.0", "-3.0", "0.0", "-3.0", "0.0", "-3.0"}},
        {"ACAD_ISO14W100",
         "ISO dash triple-dot __ . . . __ . . . __ . . .",
         "24.0",
         {"12.0", "-3.0", "0.0", "-3.0", "0.0", "-3.0", "0.0", "-3.0"}},
        {"ACAD_ISO15W100",
         "ISO double-dash triple-dot __ __ . . . __ __ .",
         "39.0",
         {"12.0", "-3.0", "12.0", "-3.0", "0.0", "-3.0", "0.0", "-3.0", "0.0", "-3.0"}},
        {"BATTING",
         "Batting SSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSS",
         "0.4001000000000001",
         {"0.0001", "-0.1", "-0.2", "-0.1"}},
    };
    return table;
}

// Ignores case, so an export name "hidden" counts as HIDDEN and is not defined a second time under
// a different spelling.
bool IsFixedLineType(const std::string& name) {
    for (const FixedLineType& type : FixedLineTypes()) {
        if (CDxfFile::CompareNoCase(type.m_Name, name) == 0) {
            return true;
        }
    }
    return false;
}

// Writes one complete STYLE entry. The callers pass 0 as flags for horizontal text and 68 for the
// "_V" twin, in which the bit of value 4 marks vertical text.
void StyleEntry(DxfPairList& out, const std::string& name, int flags, const std::string& font,
                const std::string& bigFont) {
    Str(out, "0", "STYLE");
    Str(out, "2", name);
    Int(out, "70", flags);
    // A height of 0.0 means the style fixes no height, so each text keeps its own.
    Str(out, "40", "0.0");
    Str(out, "41", "1.0");
    Str(out, "50", "0.0");
    Int(out, "71", 0);
    Str(out, "42", "0.2");
    Str(out, "3", font);
    Str(out, "4", bigFont);
}

} // namespace

// Opens the TABLES section and writes the complete VPORT and LTYPE tables. The section stays open
// afterwards: the other table methods add to it, and BuildClosingTables writes its ENDSEC, so this
// has to run first and that one last.
void CDxfFile::BuildTablesHead(int writable, DxfPairList& out) const {
    // These defaults stand when `writable` is 0 or less; the view area is then not read at all.
    // The centre height is half the view height, which puts the lower edge of the view at y = 0.
    std::string centreX = "9.2036637931034484";
    std::string centreY = "4.5";
    std::string height = "9.0";
    if (writable > 0) {
        // Items 0 and 2 are the x edges and items 1 and 3 the y edges. An area of 10, 20, 110, 80
        // gives the centre 60, 50 and the height 60. The width affects only the centre, because
        // the aspect ratio further down is a constant.
        const auto& v = WriteSettings().m_ViewArea;
        centreX = Real(v[0] + (v[2] - v[0]) * 0.5);
        centreY = Real(v[1] + (v[3] - v[1]) * 0.5);
        height = Real(v[3] - v[1]);
    }
    Str(out, "0", "SECTION");
    Str(out, "2", "TABLES");
    Str(out, "0", "TABLE");
    Str(out, "2", "VPORT");
    Int(out, "70", 2);
    Str(out, "0", "VPORT");
    // The reserved DXF name of the viewport configuration that is current when the drawing is
    // opened.
    Str(out, "2", "*ACTIVE");
    Int(out, "70", 0);
    out.insert(out.end(), {"10", "0.0", "20", "0.0", "11", "1.0", "21", "1.0"});
    Str(out, "12", centreX);
    Str(out, "22", centreY);
    // View direction 0, 0, 1 with the target at the origin: a plan view looking straight down on
    // the drawing.
    out.insert(out.end(),
               {"13", "0.0", "23", "0.0", "14", "0.5", "24", "0.5", "15", "0.5", "25", "0.5",
                "16", "0.0", "26", "0.0", "36", "1.0", "17", "0.0", "27", "0.0", "37", "0.0"});
    Str(out, "40", height);
    out.insert(out.end(), {"41", "1.8391472", "42", "50.0", "43", "0.0", "44", "0.0", "50", "0.0",
                           "51", "0.0"});
    Int(out, "71", 0);
    Int(out, "72", 100);
    Int(out, "73", 1);
    Int(out, "74", 3);
    for (const char* code : {"75", "76", "77", "78"}) {
        Int(out, code, 0);
    }
    Str(out, "0", "ENDTAB");

    Str(out, "0", "TABLE");
    Str(out, "2", "LTYPE");
    Str(out, "70", "     29");
    for (const FixedLineType& type : FixedLineTypes()) {
        Str(out, "0", "LTYPE");
        Str(out, "2", type.m_Name);
        Int(out, "70", 0);
        Str(out, "3", type.m_Description);
        Int(out, "72", 65);
        // The count must equal the number of 49 groups that follow; both come from the same
        // vector, so they cannot drift apart.
        Int(out, "73", static_cast<int>(type.m_Elements.size()));
        Str(out, "40", type.m_Total);
        for (const char* element : type.m_Elements) {
            Str(out, "49", element);
        }
    }
    // Export line-type names that the fixed set lacks are defined here too, with the pattern of
    // the control's line type of that number, so that no element refers to an undefined type.
    const CDrawSettings& s = WriteSettings();
    const LineTypeScaling scaling(s, 1.0);
    std::vector<std::string> added;
    // At most the first 32 names are considered. The position in the list is also the line type
    // number used for the pattern lookup below, so skipped names must not shift it.
    const std::size_t names = std::min<std::size_t>(s.m_DxfExportLineNames.size(), 32);
    for (std::size_t k = 0; k < names; ++k) {
        const std::string& name = s.m_DxfExportLineNames[k];
        if (name.empty() || IsFixedLineType(name)) {
            continue;
        }
        // Duplicates are found without regard to case, and the first one decides the pattern: with
        // "Pipe" at 3 and "PIPE" at 7, only the pattern of line type 3 is written.
        bool seen = false;
        for (const std::string& other : added) {
            seen = seen || CompareNoCase(other, name) == 0;
        }
        if (seen) {
            continue;
        }
        added.push_back(name);
        const LineTypeDef* def = s.LineTypeAt(static_cast<int>(k));
        // Without a definition the count is 0, which also keeps the loop below from touching the
        // null pointer. The name is still defined, with no elements and total 0.0, the same form
        // as CONTINUOUS.
        const int count = def ? PitchCountOf(*def) : 0;
        std::vector<double> lengths;
        double total = 0.0;
        for (int i = 0; i < count; ++i) {
            // + 0.0 turns the negative zero of an empty gap into 0.0.
            lengths.push_back(scaling.SignedPitch(def->m_Pitch[static_cast<std::size_t>(i)]) + 0.0);
            // Gaps are negative, so the total adds absolute values, as in the fixed set: lengths
            // 5, -2, 0, -2 give 9, not 1.
            total += std::abs(lengths.back());
        }
        Str(out, "0", "LTYPE");
        Str(out, "2", name);
        Int(out, "70", 0);
        // The name also serves as the description.
        Str(out, "3", name);
        Int(out, "72", 65);
        Int(out, "73", count);
        Str(out, "40", Real(total));
        for (double length : lengths) {
            Str(out, "49", Real(length));
        }
    }
    Str(out, "0", "ENDTAB");
}

// Writes only the opening of the LAYER table. BuildLayerEntries must follow, as it adds the
// entries and the ENDTAB.
void CDxfFile::BuildLayerTableHead(DxfPairList& out) {
    out.insert(out.end(), {"0", "TABLE", "2", "LAYER", "70", "     256"});
}

namespace {

// Marks the element's own layer, then descends into composites at any depth, so a layer used only
// by a nested child is found as well.
void MarkLayers(const CDrawElement& e, std::vector<bool>& used) {
    // The cast turns a negative layer number into a huge one, so this single comparison rejects
    // numbers off either end of the vector.
    if (static_cast<std::size_t>(e.GetLayer()) < used.size()) {
        used[static_cast<std::size_t>(e.GetLayer())] = true;
    }
    if (const auto* composite = dynamic_cast<const CCompositeElement*>(&e)) {
        for (int c = 0; c < composite->GetChildCount(); ++c) {
            // Preset to null so that a child GetChild does not deliver is skipped.
            CDrawElement* child = nullptr;
            composite->GetChild(c, &child);
            if (child) {
                MarkLayers(*child, used);
            }
        }
    }
}

} // namespace

// Works in two passes: first mark the layers in use, then write the entries in layer number order
// and close the table. Without a database nothing is marked and just the named layers are listed.
void CDxfFile::BuildLayerEntries(DxfPairList& out) const {
    const CDrawSettings& s = WriteSettings();
    // An unnamed layer is listed (under the name it is written with) when elements stand on it.
    std::vector<bool> used(CDrawSettings::LayerCount, false);
    if (m_database) {
        for (std::int32_t i = 0; i < m_database->GetCount(); ++i) {
            const CDrawElement* e = m_database->GetElementAt(ElementIndex{i});
            // Deleted elements still occupy an index; without this test they would keep unnamed
            // layers in the table.
            if (e && !m_database->IsDeletedIndex(ElementIndex{i})) {
                MarkLayers(*e, used);
            }
        }
    }
    for (int i = 0; i < CDrawSettings::LayerCount; ++i) {
        // An unnamed layer 5 holding one line is listed, an unnamed layer 6 with nothing on it is
        // not. A named layer is listed even when empty.
        if (s.m_Layers[static_cast<std::size_t>(i)].m_Name.empty() &&
            !used[static_cast<std::size_t>(i)]) {
            continue;
        }
        Str(out, "0", "LAYER");
        Str(out, "2", ExportLayerName(i));
        Int(out, "70", 0);
        // All layers get colour 7 and a solid line, whatever their settings in the drawing. The
        // line type named next is in the fixed set, so the reference resolves.
        Int(out, "62", 7);
        Str(out, "6", "CONTINUOUS");
    }
    Str(out, "0", "ENDTAB");
}

// Besides writing the entries, fills two parallel lists: the font at index i belongs to the style
// name at index i, STYLE_ followed by i + 1. The vertical twins are not listed; their names follow
// by appending "_V".
void CDxfFile::BuildStyleTable(DxfPairList& out, std::vector<std::string>& styleFonts,
                               std::vector<std::string>& styleNames) const {
    // The DXF font names are the From list of the export font pairs.
    const std::vector<std::string>& fonts = WriteSettings().m_DxfExportFontFrom;
    const int n = static_cast<int>(fonts.size());
    Str(out, "0", "TABLE");
    Str(out, "2", "STYLE");
    // Two entries per font plus the two STANDARD ones: three fonts give 8.
    Int(out, "70", 2 * n + 2);
    StyleEntry(out, "STANDARD", 0, "simplex.shx", "extfont.shx");
    StyleEntry(out, "STANDARD_V", 68, "simplex.shx", "extfont.shx");
    // Emptied first so that vectors passed in again do not keep old pairs. The STANDARD styles are
    // written but not entered in the lists.
    styleFonts.clear();
    styleNames.clear();
    // Counts from 1 so that the first style is STYLE_1; the font index is therefore k - 1. Fonts
    // are not compared, so a repeated font gets another pair of styles.
    for (int k = 1; k <= n; ++k) {
        const std::string& font = fonts[static_cast<std::size_t>(k - 1)];
        const std::string name = "STYLE_" + std::to_string(k);
        styleFonts.push_back(font);
        styleNames.push_back(name);
        StyleEntry(out, name, 0, font, font);
        StyleEntry(out, name + "_V", 68, font, font);
    }
}

// Writes VIEW and UCS as empty tables, then APPID and DIMSTYLE with one entry each. Integers
// inside the literal list carry the six-character padding by hand, because they bypass Int.
void CDxfFile::BuildClosingTables(DxfPairList& out) {
    out.insert(out.end(), {"0",   "TABLE",    "2",   "VIEW",   "70",  "     0",   "0",   "ENDTAB",
                           "0",   "TABLE",    "2",   "UCS",    "70",  "     0",   "0",   "ENDTAB",
                           "0",   "TABLE",    "2",   "APPID",  "70",  "     1",   "0",   "APPID",
                           "2",   "ACAD",     "70",  "     0", "0",   "ENDTAB",   "0",   "TABLE",
                           "2",   "DIMSTYLE", "70",  "     1", "0",   "DIMSTYLE", "2",   "STANDARD",
                           "70",  "     0",   "3",   "",       "4",   "",         "5",   "",
                           "6",   "",         "7",   "",       "40",  "1.0",      "41",  "0.18",
                           "42",  "0.0625",   "43",  "0.38",   "44",  "0.18",     "45",  "0.0",
                           "46",  "0.0",      "47",  "0.0",    "48",  "0.0",      "140", "0.18",
                           "141", "0.09",     "142", "0.0",    "143", "25.4",     "144", "1.0",
                           "145", "0.0",      "146", "1.0",    "147", "0.09"});
    // From here to the end of the DIMSTYLE entry the integer settings go through Int. They still
    // belong to the STANDARD entry begun above, so nothing that starts with a 0 group may be put
    // in between.
    for (const char* code : {"71", "72"}) {
        Int(out, code, 0);
    }
    Int(out, "73", 1);
    Int(out, "74", 1);
    for (const char* code : {"75", "76", "77", "78", "170"}) {
        Int(out, code, 0);
    }
    Int(out, "171", 2);
    for (const char* code : {"172", "173", "174", "175", "176", "177", "178"}) {
        Int(out, code, 0);
    }
    // ENDTAB closes DIMSTYLE and ENDSEC closes the section opened in BuildTablesHead; a table
    // added after this would lie outside TABLES.
    out.insert(out.end(), {"0", "ENDTAB", "0", "ENDSEC"});
}
