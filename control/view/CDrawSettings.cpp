// Built values of a new drawing state and the scope guard of the current-state pointer.
#include "view/CDrawSettings.h"

// Supplies the starting values of a drawing state and switches the global pointer that says which
// state is current. The constructor fills the line types and the palette from the constant tables
// below, sending each pattern through SetPitches so that its stored length matches its entries.
// ApplyPaperSizes derives world sizes from the paper sizes and the scale; the constructor does not
// call it, so it has to run after those values change. The pointer starts null, and
// DrawSettingsScope objects have to end in reverse order of creation to restore it properly.
CDrawSettings* CurrentDrawSettings = nullptr;

namespace {

struct BuiltLineType {
    const char* name; // CP932
    // The list does not own its numbers; their storage lives as long as the static table, so a
    // list copied out of a temporary entry would dangle.
    std::initializer_list<std::int16_t> pitches;
    std::int16_t kind;
};

// "実線", "破線", ... in CP932.
const BuiltLineType kBuiltLineTypes[13] = {
    {"\x8e\xc0\x90\xfc", {}, 0},
    {"\x94\x6a\x90\xfc", {5, -2}, 1},
    {"\x94\x6a\x90\xfc"
     "1",
     {2, -1},
     1},
    {"\x94\x6a\x90\xfc"
     "2",
     {10, -5},
     1},
    {"\x93\x5f\x90\xfc", {1, -2}, 2},
    {"\x93\x5f\x90\xfc"
     "1",
     {1, -1},
     2},
    {"\x93\x5f\x90\xfc"
     "2",
     {1, -5},
     2},
    {"\x88\xea\x93\x5f\x8d\xbd\x90\xfc", {12, -2, 2, -2}, 3},
    {"\x88\xea\x93\x5f\x8d\xbd\x90\xfc"
     "1",
     {6, -1, 1, -1},
     3},
    {"\x88\xea\x93\x5f\x8d\xbd\x90\xfc"
     "2",
     {25, -5, 5, -5},
     3},
    {"\x93\xf1\x93\x5f\x8d\xbd\x90\xfc", {12, -2, 2, -2, 2, -2}, 3},
    {"\x93\xf1\x93\x5f\x8d\xbd\x90\xfc"
     "1",
     {6, -1, 1, -1, 1, -1},
     3},
    {"\x93\xf1\x93\x5f\x8d\xbd\x90\xfc"
     "2",
     {25, -5, 5, -5, 5, -5},
     3},
};

// The 16 base colours; indexes 16 to 31 repeat them.
const gdi::ColorRef kBasePalette[16] = {
    gdi::Rgb(0, 0, 0),       gdi::Rgb(128, 0, 0),   gdi::Rgb(0, 0, 128),   gdi::Rgb(128, 0, 128),
    gdi::Rgb(0, 128, 0),     gdi::Rgb(0, 128, 128), gdi::Rgb(128, 128, 0), gdi::Rgb(192, 192, 192),
    gdi::Rgb(128, 128, 128), gdi::Rgb(255, 0, 0),   gdi::Rgb(0, 0, 255),   gdi::Rgb(255, 0, 255),
    gdi::Rgb(0, 255, 0),     gdi::Rgb(0, 255, 255), gdi::Rgb(255, 255, 0), gdi::Rgb(255, 255, 255),
};

} // namespace

bool LineTypeDef::HasFigures() const {
    for (const FigureList& list : m_Figures) {
        if (list.m_Count > 0) {
            return true;
        }
    }
    return false;
}

// A refused call returns before anything is written, so the earlier pattern survives. A count of 0
// is valid even with a null pointer and clears the pattern.
bool LineTypeDef::SetPitches(const std::int16_t* pitches, int count) {
    if (count < 0 || count > MaxPitches || (count > 0 && !pitches)) {
        return false;
    }
    // Clears entries that a longer earlier pattern would leave behind the new count.
    m_Pitch.fill(0);
    m_PatternLength = 0;
    for (int i = 0; i < count; ++i) {
        m_Pitch[i] = pitches[i];
        // Signs stay in the entries but not in the length: {12, -2, 2, -2} gives 18.
        m_PatternLength += pitches[i] < 0 ? -pitches[i] : pitches[i];
    }
    m_PitchCount = static_cast<std::int16_t>(count);
    return true;
}

CDrawSettings::CDrawSettings() {
    m_Layers[0].m_Name = "BaseLayer";
    for (int i = 0; i < 13; ++i) {
        const BuiltLineType& built = kBuiltLineTypes[i];
        std::vector<std::int16_t> pitches(built.pitches);
        m_LineTypes[i].SetPitches(pitches.data(), static_cast<int>(pitches.size()));
        m_LineTypes[i].m_Name = built.name;
        m_LineTypes[i].m_Kind = built.kind;
    }
    for (int i = 0; i < 32; ++i) {
        m_Palette[i] = kBasePalette[i % 16];
    }
    for (int i = 0; i < 256; ++i) {
        m_LineWidthSize[i] = static_cast<std::int16_t>(i);
    }
}

void CDrawSettings::ApplyPaperSizes() {
    const double s = m_Scale;
    // At a scale of 0.5, a paper size of 5 becomes 10 in the world; the scale must not be 0.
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

// An index outside 0 to 255 counts as hidden instead of reading past the table.
bool CDrawSettings::IsLayerVisible(int layer) const {
    return layer >= 0 && layer < 256 && m_Layers[layer].m_Visible != 0;
}

// Visibility is not consulted, so a hidden layer can still answer true.
bool CDrawSettings::IsLayerSelectable(int layer) const {
    return layer >= 0 && layer < 256 && m_Layers[layer].m_Selectable != 0;
}

DrawSettingsScope::DrawSettingsScope(CDrawSettings* settings) : m_previous(CurrentDrawSettings) {
    CurrentDrawSettings = settings;
}

// Runs on early returns and exceptions too; the settings object itself is not deleted.
DrawSettingsScope::~DrawSettingsScope() {
    CurrentDrawSettings = m_previous;
}
