// The drawing state of one drawing control: the current attributes every new element takes,
// the layer and line-type tables, the palette, the view and device rectangles, the styles, the
// picking and masking settings and the device contexts drawing goes to.
//
// Elements, the drawing database and the geometry kernel never hold a pointer to it: they read
// the state of the control being served through `CurrentDrawSettings`, which the control sets
// at every entry with a `DrawSettingsScope` and restores on exit, so that two controls can call
// each other from their events.
#pragma once

#include "view/DrawStyles.h"

#include "platform/gdi/GdiTypes.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace gdi {
class DeviceContext;
}

struct LayerEntry {
    std::string m_Name; // CP932
    std::int32_t m_Visible = 1;
    std::int32_t m_Selectable = 1;
};

// One figure of a line type: kind 2 line, 3 circle, 4 arc, then up to five parameters in
// tenths of a pitch unit (lengths) and tenths of a degree (angles).
struct LineTypeFigure {
    std::int16_t m_FigureKind = 0;
    std::array<std::int16_t, 5> m_Params{};
};

struct FigureList {
    std::int16_t m_Count = 0;
    std::array<LineTypeFigure, 20> m_Figures{};
};

struct LineTypeDef {
    static constexpr int MaxPitches = 20;

    std::int16_t m_PitchCount = 0; // 0 draws solid
    std::int32_t m_PatternLength = 0;
    std::array<std::int16_t, MaxPitches> m_Pitch{}; // positive dash, negative gap
    std::int16_t m_Kind = 0;
    std::string m_Name;
    std::int16_t m_FigureColor = -1; // -1: the element's own colour
    std::array<FigureList, MaxPitches> m_Figures{};

    // True when any pitch position carries figures.
    bool HasFigures() const;
    // Sets the pitches and recomputes the pattern length; false (unchanged) above 20.
    bool SetPitches(const std::int16_t* pitches, int count);
};

// Five counted lists that a masked selection tests elements against.
struct ElementMaskLists {
    std::int16_t m_TypeCount = 0;
    std::array<std::int16_t, 20> m_Types{};
    std::int16_t m_LayerCount = 0;
    std::array<std::int16_t, 256> m_Layers{};
    std::int16_t m_ColorCount = 0;
    std::array<std::int16_t, 32> m_Colors{};
    std::int16_t m_LineTypeCount = 0;
    std::array<std::int16_t, 32> m_LineTypes{};
    std::int16_t m_WidthCount = 0;
    std::array<std::int16_t, 256> m_Widths{};
};

struct CHatchInfo {
    std::string m_PatternFile;
    std::string m_PatternName; // section of the pattern file
    double m_Angle = 0.0;      // radians
    double m_Scale = 1.0;
};

// An installed font: the face name as drawings name it and what a font request needs of it.
struct FontRecord {
    std::string m_FaceName; // CP932
    std::uint8_t m_CharSet = 128;
    std::uint8_t m_PitchAndFamily = 0;
};

class CDrawSettings {
public:
    // Built with the values of a new drawing state.
    CDrawSettings();

    // Output and devices. OutputMode 0 is the screen; any other value is printing, print
    // preview or bitmap/metafile output.
    std::int16_t m_OutputMode = 0;
    gdi::DeviceContext* m_TargetDC = nullptr; // none: nothing is drawn
    gdi::DeviceContext* m_BackDC = nullptr;   // none: no back buffer
    gdi::Rect m_ClientRect{0, 0, 400, 280};

    // View: paper sizes divided by Scale give drawing-unit sizes; ViewArea is the world
    // rectangle shown (x1, y1, x2, y2), used for culling and for the device mapping.
    double m_Scale = 1.0;
    std::array<double, 4> m_ViewArea{0.0, 0.0, 400.0, 280.0};

    // Current attributes of new elements (low bytes taken).
    std::int16_t m_LineColor = 15;
    std::int16_t m_LineType = 0;
    std::int16_t m_LineWidth = 1;
    float m_LineFactor = 1.0f;
    std::int16_t m_CurrentLayer = 0;
    std::int32_t m_CurrentGroup = 0;
    std::int32_t m_CurrentTag = 0;

    std::array<LayerEntry, 256> m_Layers;
    // While set, an element on an invisible layer is not drawn; composites clear it around
    // their children and the drag feedback around its images.
    std::int32_t m_LayerTest = 1;

    double m_PenWidthFactor = 1.0; // pixels per line-width unit
    std::array<LineTypeDef, 32> m_LineTypes;

    TextStyle m_Text;
    LeaderFrameStyle m_LeaderFrame;
    DimensionStyle m_Dim;
    float m_DimAngle = 0.0f; // radians

    // Paper sizes of the styles, before the scale.
    double m_TextHeightPaper = 3.0;
    double m_TextWidthPaper = 1.5;
    double m_TextPitchPaper = 0.0;
    double m_TextLinePitchPaper = 0.0;
    double m_TextArrowSizePaper = 5.0;
    double m_TextFrameSizePaper = 0.0;
    double m_DimTextHeightPaper = 3.0;
    double m_DimTextWidthPaper = 3.0;
    double m_DimTextPitchPaper = 0.0;
    double m_DimTextDistPaper = 1.5;
    double m_DimArrowSizePaper = 5.0;
    double m_DimSlineDistPaper = 3.0;
    double m_DimSlineOverPaper = 3.0;

    CHatchInfo m_Hatch;

    std::array<gdi::ColorRef, 32> m_Palette{};
    std::int16_t m_SelectColor = 9;
    std::int16_t m_SelectType = 0; // selection pen style
    std::int16_t m_BackColor = 0;
    std::int16_t m_PointSize = 4;
    std::array<std::int16_t, 256> m_LineWidthSize{}; // pixel width of each width number
    std::int32_t m_PrintLineWidthMode = 0;
    std::array<std::int16_t, 32> m_PrintLineWidth{};

    std::int16_t m_SelectAreaSize = 10; // pick aperture in pixels
    std::int16_t m_SelectMode = 0;
    // While non-zero, hidden elements are not selectable.
    std::int32_t m_SelectMode2 = 1;
    std::int32_t m_DrawLock = 0;
    ElementMaskLists m_Mask;
    std::int32_t m_UndoCount = -1; // below 0: unlimited history

    std::int32_t m_PartColorMode = 1;
    std::int32_t m_BitmapStretchMode = 3;
    // Chords per curve segment for drawing and the sampled geometry tests.
    std::int16_t m_CurveDivisionCount = 30;

    std::vector<FontRecord> m_Fonts;

    // Sets every drawing-unit size of the styles to its paper size divided by Scale; run at
    // every entry into the control.
    void ApplyPaperSizes();
    // True when `layer` is visible (an element on it draws while the layer test is on).
    bool IsLayerVisible(int layer) const;
    bool IsLayerSelectable(int layer) const;
};

// The drawing state of the control being served; null outside every entry.
extern CDrawSettings* CurrentDrawSettings;

// Makes a drawing state current for its lifetime and restores the previous one.
class DrawSettingsScope {
public:
    explicit DrawSettingsScope(CDrawSettings* settings);
    ~DrawSettingsScope();
    DrawSettingsScope(const DrawSettingsScope&) = delete;
    DrawSettingsScope& operator=(const DrawSettingsScope&) = delete;

private:
    CDrawSettings* m_previous;
};
