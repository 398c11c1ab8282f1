// Built values of a new drawing state, its checked table reads, the attribute stack, the
// mapping setters and the scope guard of the current-state pointer.
#include "draw/CDrawSettings.h"

#include "platform/gdi/DeviceContext.h"

#include <algorithm>
#include <initializer_list>

// Fills a drawing state with its start values and keeps its tables usable when callers pass bad
// indexes or lists. The constructor copies the constant tables below into the object's own arrays,
// which the mapping setters may later overwrite in part. Line type numbers tie several tables
// together: a row's position in the built line types is the number that the import and export maps
// refer to. Paper sizes are the source of the world sizes, which are derived again on each call of
// ApplyPaperSizes. PushAttr and PopAttr copy the current attributes to and from a stack held in
// the same object.
CDrawSettings* CurrentDrawSettings = nullptr;

namespace {

// One row of the table of built line types. The pitch list only refers to its values, which live
// as long as the table itself.
struct BuiltLineType {
    const char* name;   // CP932
    const char* suffix; // appended to the name
    std::initializer_list<std::int16_t> pitches;
    std::int16_t kind;
};

// "実線", "破線", "点線", "一点鎖線", "二点鎖線" in CP932.
constexpr const char* kSolid = "\x8e\xc0\x90\xfc";
constexpr const char* kDashed = "\x94\x6a\x90\xfc";
constexpr const char* kDotted = "\x93\x5f\x90\xfc";
constexpr const char* kChain = "\x88\xea\x93\x5f\x8d\xbd\x90\xfc";
constexpr const char* kDoubleChain = "\x93\xf1\x93\x5f\x8d\xbd\x90\xfc";

// The row position is the line type number, so inserting or reordering rows would break the DXF,
// CAD and JWC maps that use numbers 0 to 12. Each of the four patterned names has a base row and
// variants 1 and 2.
const BuiltLineType kBuiltLineTypes[] = {
    {kSolid, "", {}, 0},
    {kDashed, "", {5, -2}, 1},
    {kDashed, "1", {2, -1}, 1},
    {kDashed, "2", {10, -5}, 1},
    {kDotted, "", {1, -2}, 2},
    {kDotted, "1", {1, -1}, 2},
    {kDotted, "2", {1, -5}, 2},
    {kChain, "", {12, -2, 2, -2}, 3},
    {kChain, "1", {6, -1, 1, -1}, 3},
    {kChain, "2", {25, -5, 5, -5}, 3},
    {kDoubleChain, "", {12, -2, 2, -2, 2, -2}, 3},
    {kDoubleChain, "1", {6, -1, 1, -1, 1, -1}, 3},
    {kDoubleChain, "2", {25, -5, 5, -5, 5, -5}, 3},
};

// The 16 base colours; indexes 16 to 31 repeat them.
const gdi::ColorRef kBasePalette[16] = {
    gdi::Rgb(0, 0, 0),       gdi::Rgb(128, 0, 0),   gdi::Rgb(0, 0, 128),   gdi::Rgb(128, 0, 128),
    gdi::Rgb(0, 128, 0),     gdi::Rgb(0, 128, 128), gdi::Rgb(128, 128, 0), gdi::Rgb(192, 192, 192),
    gdi::Rgb(128, 128, 128), gdi::Rgb(255, 0, 0),   gdi::Rgb(0, 0, 255),   gdi::Rgb(255, 0, 255),
    gdi::Rgb(0, 255, 0),     gdi::Rgb(0, 255, 255), gdi::Rgb(255, 255, 0), gdi::Rgb(255, 255, 255),
};

struct DxfLineName {
    const char* name;
    std::int16_t number;
};

// Several names may share a number: CENTER and DASHDOT both give 7, BORDER, DIVIDE and PHANTOM all
// give 10.
const DxfLineName kDxfImportLines[] = {
    {"CONTINUOUS", 0}, {"BORDER", 10},  {"BORDER2", 11}, {"BORDERX2", 12}, {"CENTER", 7},
    {"CENTER2", 8},    {"CENTERX2", 9}, {"DASHDOT", 7},  {"DASHDOT2", 8},  {"DASHDOTX2", 9},
    {"DASHED", 1},     {"DASHED2", 2},  {"DASHEDX2", 3}, {"DIVIDE", 10},   {"DIVIDE2", 11},
    {"DIVIDEX2", 12},  {"DOT", 4},      {"DOT2", 5},     {"DOTX2", 6},     {"HIDDEN", 1},
    {"HIDDEN2", 2},    {"HIDDENX2", 3}, {"PHANTOM", 10}, {"PHANTOM2", 11}, {"PHANTOMX2", 12},
    {"DEFAULT", 0},
};

// Indexed by line type number, with one name per number, so the import map is not fully
// reversible: DASHDOT comes in as 7, and entry 7 here is CENTER.
const char* const kDxfExportLineNames[] = {
    "CONTINUOUS", "DASHED",  "DASHED2",  "DASHEDX2", "DOT",      "DOT2",      "DOTX2",
    "CENTER",     "CENTER2", "CENTERX2", "PHANTOM",  "PHANTOM2", "PHANTOMX2",
};

// Copies `values` to the start of `table`; the entries after them keep their values.
template <std::size_t N>
void CopyPrefix(std::array<std::int16_t, N>& table, std::initializer_list<std::int16_t> values) {
    // The copy has no bound of its own: the list must not hold more than N values.
    std::copy(values.begin(), values.end(), table.begin());
}

// Fills the whole table by repeating the cycle, whose length must be above 0. With a cycle of 8,
// entries 8, 16 and 24 equal entry 0.
template <std::size_t N>
void Repeat(std::array<std::int16_t, N>& table, const std::int16_t* cycle,
            std::size_t cycleLength) {
    for (std::size_t i = 0; i < N; ++i) {
        table[i] = cycle[i % cycleLength];
    }
}

// Stores at most N values from the start of the table, a value outside lo to hi as 0.
template <std::size_t N>
void StoreClamped(std::array<std::int16_t, N>& table, std::span<const std::int32_t> values, int lo,
                  int hi) {
    const std::size_t n = std::min(values.size(), N);
    for (std::size_t i = 0; i < n; ++i) {
        const std::int32_t v = values[i];
        // The range is tested on the 32-bit value, before narrowing. 65537 is stored as 0;
        // narrowed first, it would become 1 and pass.
        table[i] = static_cast<std::int16_t>(v >= lo && v <= hi ? v : 0);
    }
}

} // namespace

bool LineTypeDef::HasFigures() const {
    // The count is a public field, so it is clamped before it bounds the loop. Lists at or beyond
    // the count are ignored even when they hold figures, and a count of 0 gives false.
    const int lists = std::clamp<int>(m_PitchCount, 0, MaxPitches);
    for (int i = 0; i < lists; ++i) {
        if (m_Figures[i].m_Count > 0) {
            return true;
        }
    }
    return false;
}

bool LineTypeDef::SetPitches(const std::int16_t* pitches, int count) {
    // Everything is checked before the first write, so a refused call leaves the old pattern
    // whole. A null pointer is accepted with a count of 0, which makes the type solid.
    if (count < 0 || count > MaxPitches || (count > 0 && !pitches)) {
        return false;
    }
    // Clears pitches left over from a longer earlier pattern. The figure lists are not touched and
    // stay at their positions.
    m_Pitch.fill(0);
    m_PatternLength = 0;
    for (int i = 0; i < count; ++i) {
        m_Pitch[i] = pitches[i];
        // Dashes and gaps both add their absolute length: 12, -2, 2, -2 gives 18.
        m_PatternLength += pitches[i] < 0 ? -pitches[i] : pitches[i];
    }
    m_PitchCount = static_cast<std::int16_t>(count);
    return true;
}

// The list may lie beyond the current pitch count. The figure is then stored, but HasFigures does
// not see it until SetPitches raises the count past that position.
bool LineTypeDef::AddFigure(int list, const LineTypeFigure& figure) {
    if (list < 0 || list >= MaxPitches) {
        return false;
    }
    FigureList& target = m_Figures[list];
    // A negative count is refused too, because it would index before the array.
    if (target.m_Count < 0 || target.m_Count >= FigureList::MaxFigures) {
        return false;
    }
    target.m_Figures[target.m_Count] = figure;
    ++target.m_Count;
    return true;
}

bool LineTypeDef::ClearFigures(int list) {
    if (list < 0 || list >= MaxPitches) {
        return false;
    }
    // Only the count is reset; the old figures stay in the array until AddFigure overwrites them.
    m_Figures[list].m_Count = 0;
    return true;
}

CDrawSettings::CDrawSettings() {
    m_Layers[0].m_Name = "BaseLayer";

    // Fills numbers 0 to 12. Numbers 13 to 31 keep their defaults: no pitches, no name, kind 0.
    for (std::size_t i = 0; i < std::size(kBuiltLineTypes); ++i) {
        const BuiltLineType& built = kBuiltLineTypes[i];
        LineTypeDef& def = m_LineTypes[i];
        const std::vector<std::int16_t> pitches(built.pitches);
        // The result can be ignored because the longest row has 6 pitches, well under the limit of
        // 20. For the solid row the vector is empty, which SetPitches accepts whatever its data
        // pointer is.
        def.SetPitches(pitches.data(), static_cast<int>(pitches.size()));
        def.m_Name = std::string(built.name) + built.suffix;
        def.m_Kind = built.kind;
    }

    for (int i = 0; i < ColorCount; ++i) {
        m_Palette[i] = kBasePalette[i % 16];
    }
    // Width number n starts as n pixels.
    for (int i = 0; i < LineWidthCount; ++i) {
        m_LineWidthSize[i] = static_cast<std::int16_t>(i);
    }

    CopyPrefix(m_DxfImportColor, {15, 9, 14, 12, 13, 10, 11, 15});
    // Continues the eight values above up to index 255, wrapping within the 16 base colours: 8
    // gives 9, 14 gives 15, 15 gives 0.
    for (int n = 8; n < 256; ++n) {
        m_DxfImportColor[n] = static_cast<std::int16_t>((n + 1) % 16);
    }
    // Names and numbers are appended together, since entry i of one list belongs to entry i of the
    // other.
    for (const DxfLineName& line : kDxfImportLines) {
        m_DxfImportLineNames.emplace_back(line.name);
        m_DxfImportLineNumbers.push_back(line.number);
    }
    // Eight values serve all 32 colours, so dark and bright variants merge: colours 2 and 10 both
    // give 5, and the import table turns 5 into 10.
    const std::int16_t dxfExportColors[] = {0, 1, 5, 6, 3, 4, 2, 0};
    Repeat(m_DxfExportColor, dxfExportColors, std::size(dxfExportColors));
    m_DxfExportLineNames.assign(std::begin(kDxfExportLineNames), std::end(kDxfExportLineNames));

    for (int i = 0; i < 16; ++i) {
        m_CadImportColor[i] = static_cast<std::int16_t>(i);
    }
    // The ten entries after these six stay 0, the solid type.
    CopyPrefix(m_CadImportLineType, {0, 1, 4, 7, 10, 7});
    for (int i = 0; i < 32; ++i) {
        m_CadExportColor[i] = static_cast<std::int16_t>(i % 16);
    }
    // The variants of a pattern collapse to one number: types 4, 5 and 6 all give 2, which the
    // import table maps back to 4. Types 13 to 31 stay 0.
    CopyPrefix(m_CadExportLineType, {0, 1, 1, 1, 2, 2, 2, 3, 3, 3, 4, 4, 4});

    CopyPrefix(m_JwcImportColor, {13, 15, 12, 14, 11, 10, 5, 3});
    CopyPrefix(m_JwcImportLineType, {0, 5, 4, 4, 8, 7, 11, 10, 2});
    for (int i = 0; i < 256; ++i) {
        m_JwcImportLayer[i] = static_cast<std::int16_t>(i);
        m_JwcExportLayer[i] = static_cast<std::int16_t>(i);
    }
    const std::int16_t jwcExportColors[] = {2, 5, 6, 5, 3, 1, 4, 2};
    Repeat(m_JwcExportColor, jwcExportColors, std::size(jwcExportColors));
    // The fill must come before the prefix copy, or it would wipe the 13 values. It gives types 13
    // to 31 the value 1 instead of 0.
    m_JwcExportLineType.fill(1);
    CopyPrefix(m_JwcExportLineType, {1, 3, 2, 4, 3, 2, 4, 6, 5, 6, 8, 7, 8});
    m_JwwPenColor = {gdi::Rgb(255, 255, 255), gdi::Rgb(0, 192, 192), gdi::Rgb(0, 0, 0),
                     gdi::Rgb(0, 192, 0),     gdi::Rgb(192, 192, 0), gdi::Rgb(192, 0, 192),
                     gdi::Rgb(0, 0, 255),     gdi::Rgb(0, 128, 128), gdi::Rgb(255, 0, 128),
                     gdi::Rgb(192, 192, 192)};
    m_JwwPenWidth.fill(1);
}

CDrawSettings::~CDrawSettings() = default;

gdi::ColorRef CDrawSettings::PaletteColor(int index) const {
    return index >= 0 && index < ColorCount ? m_Palette[index] : gdi::Rgb(0, 0, 0);
}

int CDrawSettings::LineWidthPixels(int widthNumber) const {
    return widthNumber >= 0 && widthNumber < LineWidthCount ? m_LineWidthSize[widthNumber] : 0;
}

// A result of 0 does not tell a bad index from a stored width of 0, which is also what every entry
// starts with.
int CDrawSettings::PrintLineWidthOf(int colorIndex) const {
    return colorIndex >= 0 && colorIndex < ColorCount ? m_PrintLineWidth[colorIndex] : 0;
}

// The pointer leads into this object's own array, so it stays valid for the object's lifetime and
// changes made through it take effect directly.
LineTypeDef* CDrawSettings::LineTypeAt(int lineType) {
    return lineType >= 0 && lineType < LineTypeCount ? &m_LineTypes[lineType] : nullptr;
}

const LineTypeDef* CDrawSettings::LineTypeAt(int lineType) const {
    return lineType >= 0 && lineType < LineTypeCount ? &m_LineTypes[lineType] : nullptr;
}

// Works from the paper sizes each time, so repeated calls do not accumulate, but a world size
// written directly into a style is overwritten by the next call.
void CDrawSettings::ApplyPaperSizes() {
    const double s = m_Scale;
    // Written as a negated comparison so that NaN is refused along with zero and negative scales.
    if (!(s > 0.0)) {
        return;
    }
    // Divides in double and narrows only the result: a paper height of 3.0 at scale 0.01 gives
    // about 300.
    auto world = [s](double paper) { return static_cast<float>(paper / s); };
    m_Text.m_Height = world(m_TextHeightPaper);
    m_Text.m_Width = world(m_TextWidthPaper);
    m_Text.m_Pitch = world(m_TextPitchPaper);
    m_Text.m_LinePitch = world(m_TextLinePitchPaper);
    m_LeaderFrame.m_ArrowSize = world(m_TextArrowSizePaper);
    m_LeaderFrame.m_FrameSize = world(m_TextFrameSizePaper);
    m_Dim.m_TextHeight = world(m_DimTextHeightPaper);
    m_Dim.m_TextWidth = world(m_DimTextWidthPaper);
    m_Dim.m_TextPitch = world(m_DimTextPitchPaper);
    m_Dim.m_TextDist = world(m_DimTextDistPaper);
    m_Dim.m_ArrowSize = world(m_DimArrowSizePaper);
    m_Dim.m_SlineDist = world(m_DimSlineDistPaper);
    m_Dim.m_SlineOver = world(m_DimSlineOverPaper);
}

bool CDrawSettings::IsLayerVisible(int layer) const {
    return layer >= 0 && layer < LayerCount && m_Layers[layer].m_Visible != 0;
}

// Tests the selectable flag alone; a hidden layer can still give true here.
bool CDrawSettings::IsLayerSelectable(int layer) const {
    return layer >= 0 && layer < LayerCount && m_Layers[layer].m_Selectable != 0;
}

// Copies the values and leaves the current state as it is. Each level holds a full copy of the 256
// layers, names included. A field added to the saved set needs a line in AttrStackItem, here and
// in PopAttr.
bool CDrawSettings::PushAttr() {
    AttrStackItem& item = m_AttrStack.emplace_back();
    item.m_LineColor = m_LineColor;
    item.m_LineWidth = m_LineWidth;
    item.m_LineType = m_LineType;
    item.m_LineFactor = m_LineFactor;
    item.m_CurrentLayer = m_CurrentLayer;
    item.m_Layers = m_Layers;
    item.m_TextHeightPaper = m_TextHeightPaper;
    item.m_TextWidthPaper = m_TextWidthPaper;
    item.m_TextPitchPaper = m_TextPitchPaper;
    item.m_TextLinePitchPaper = m_TextLinePitchPaper;
    item.m_TextArrowSizePaper = m_TextArrowSizePaper;
    item.m_TextFrameSizePaper = m_TextFrameSizePaper;
    item.m_Text = m_Text;
    item.m_LeaderFrame = m_LeaderFrame;
    item.m_Dim = m_Dim;
    item.m_DimTextHeightPaper = m_DimTextHeightPaper;
    item.m_DimTextWidthPaper = m_DimTextWidthPaper;
    item.m_DimTextPitchPaper = m_DimTextPitchPaper;
    item.m_DimTextDistPaper = m_DimTextDistPaper;
    item.m_DimArrowSizePaper = m_DimArrowSizePaper;
    item.m_DimSlineDistPaper = m_DimSlineDistPaper;
    item.m_DimSlineOverPaper = m_DimSlineOverPaper;
    return true;
}

// Brings back world sizes and paper sizes as they were saved. The scale is not saved, so if it
// changed since the push, the world sizes fit the old scale until ApplyPaperSizes runs.
bool CDrawSettings::PopAttr() {
    if (m_AttrStack.empty()) {
        return false;
    }
    AttrStackItem& item = m_AttrStack.back();
    m_LineColor = item.m_LineColor;
    m_LineWidth = item.m_LineWidth;
    m_LineType = item.m_LineType;
    m_LineFactor = item.m_LineFactor;
    m_CurrentLayer = item.m_CurrentLayer;
    // The item is dropped below, so its layers can be moved out rather than copied.
    m_Layers = std::move(item.m_Layers);
    m_TextHeightPaper = item.m_TextHeightPaper;
    m_TextWidthPaper = item.m_TextWidthPaper;
    m_TextPitchPaper = item.m_TextPitchPaper;
    m_TextLinePitchPaper = item.m_TextLinePitchPaper;
    m_TextArrowSizePaper = item.m_TextArrowSizePaper;
    m_TextFrameSizePaper = item.m_TextFrameSizePaper;
    m_Text = std::move(item.m_Text);
    m_LeaderFrame = item.m_LeaderFrame;
    m_Dim = std::move(item.m_Dim);
    m_DimTextHeightPaper = item.m_DimTextHeightPaper;
    m_DimTextWidthPaper = item.m_DimTextWidthPaper;
    m_DimTextPitchPaper = item.m_DimTextPitchPaper;
    m_DimTextDistPaper = item.m_DimTextDistPaper;
    m_DimArrowSizePaper = item.m_DimArrowSizePaper;
    m_DimSlineDistPaper = item.m_DimSlineDistPaper;
    m_DimSlineOverPaper = item.m_DimSlineOverPaper;
    // Must come last: `item` refers to the element that this removes.
    m_AttrStack.pop_back();
    return true;
}

// For example, values 40 and 5 set entry 0 to 0 and entry 1 to 5, and entries 2 to 255 keep what
// they had. An empty list changes nothing.
void CDrawSettings::SetDxfImportColor(std::span<const std::int32_t> values) {
    StoreClamped(m_DxfImportColor, values, 0, 31);
}

void CDrawSettings::SetCadImportColor(std::span<const std::int32_t> values) {
    StoreClamped(m_CadImportColor, values, 0, 31);
}

void CDrawSettings::SetCadImportLineType(std::span<const std::int32_t> values) {
    StoreClamped(m_CadImportLineType, values, 0, 31);
}

// Export values stop at 15, where the import setters accept up to 31.
void CDrawSettings::SetCadExportColor(std::span<const std::int32_t> values) {
    StoreClamped(m_CadExportColor, values, 0, 15);
}

void CDrawSettings::SetCadExportLineType(std::span<const std::int32_t> values) {
    StoreClamped(m_CadExportLineType, values, 0, 15);
}

void CDrawSettings::SetJwcImportColor(std::span<const std::int32_t> values) {
    StoreClamped(m_JwcImportColor, values, 0, 31);
}

void CDrawSettings::SetJwcImportLineType(std::span<const std::int32_t> values) {
    StoreClamped(m_JwcImportLineType, values, 0, 31);
}

// The constructor puts no values in this table, so its entries are 0 until they are set here.
void CDrawSettings::SetHpglImportColor(std::span<const std::int32_t> values) {
    StoreClamped(m_HpglImportColor, values, 0, 31);
}

void CDrawSettings::SetJwcImportLayer(std::span<const std::int32_t> values) {
    // Without this, a short list would leave the constructor's one-to-one mapping in the later
    // entries. An empty list therefore sends every layer to 0.
    m_JwcImportLayer.fill(0);
    StoreClamped(m_JwcImportLayer, values, 0, 255);
}
