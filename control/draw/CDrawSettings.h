// The drawing state of one drawing control: the current attributes every new element takes,
// the layer and line-type tables, the view and device rectangles, the grid and angle-snap
// settings, the current styles, the palette and pen caches, the picking and masking settings,
// the print widths, the mapping tables of the importers and exporters, and the attribute stack.
//
// Elements, the drawing database, the rendering code and the file readers never hold a pointer
// to it: they read the state of the control being served through `CurrentDrawSettings`, which
// the control sets at every entry with a `DrawSettingsScope` and restores on exit, so that two
// controls can call each other from their events. A field lent for a while is changed through
// a `DrawStateOverride` (DrawStateOverride.h), which gives it back at the end.
//
// Fields are public and named after the system's own names; the tables are fixed-size arrays,
// and every read of the palette, the line-width tables and the line-type table with a stored or
// passed index goes through the checked accessors below.
#pragma once

#include "draw/DrawStateOverride.h"
#include "draw/DrawStyles.h"
#include "draw/PenCache.h"

#include "platform/gdi/GdiTypes.h"

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace gdi {
class DeviceContext;
}

struct LayerEntry {
    std::string m_Name; // CP932
    std::int32_t m_Visible = 1;
    std::int32_t m_Selectable = 1;
    friend bool operator==(const LayerEntry&, const LayerEntry&) = default;
};

// One figure of a line type: kind 2 line, 3 circle, 4 arc, then up to five parameters in
// tenths of a pitch unit (lengths) and tenths of a degree (angles).
struct LineTypeFigure {
    std::int16_t m_FigureKind = 0;
    std::array<std::int16_t, 5> m_Params{};
};

struct FigureList {
    static constexpr int MaxFigures = 20;
    std::int16_t m_Count = 0;
    std::array<LineTypeFigure, MaxFigures> m_Figures{};
};

struct LineTypeDef {
    static constexpr int MaxPitches = 20;

    std::int16_t m_PitchCount = 0; // 0 draws solid
    std::int32_t m_PatternLength = 0;
    std::array<std::int16_t, MaxPitches> m_Pitch{}; // positive dash, negative gap
    std::int16_t m_Kind = 0; // 0 solid, 1 dashed, 2 dotted, 3 chain; kept for the files only
    std::string m_Name;
    std::int16_t m_FigureColor = -1; // -1: the element's own colour
    // The pen of the figures for the element being drawn; a copy of a figure-cache pen, cleared
    // before every element.
    std::optional<gdi::Pen> m_FigurePen;
    std::array<FigureList, MaxPitches> m_Figures{}; // one list per pitch position

    // True when a figure list among the first PitchCount lists holds figures.
    bool HasFigures() const;
    // Sets the pitches and recomputes the pattern length; false (unchanged) above 20.
    bool SetPitches(const std::int16_t* pitches, int count);
    // Appends a figure to list `list`; false for a list outside 0 to 19 or a full list.
    bool AddFigure(int list, const LineTypeFigure& figure);
    // Empties list `list`; false outside 0 to 19.
    bool ClearFigures(int list);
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

// What PushAttr saves and PopAttr restores: the current attributes, the layer table and the
// styles with their paper sizes. The hatch, group, tag, palette and line types are not saved.
struct AttrStackItem {
    std::int16_t m_LineColor = 0;
    std::int16_t m_LineWidth = 0;
    std::int16_t m_LineType = 0;
    float m_LineFactor = 1.0f;
    std::int16_t m_CurrentLayer = 0;
    std::array<LayerEntry, 256> m_Layers;
    double m_TextHeightPaper = 0.0;
    double m_TextWidthPaper = 0.0;
    double m_TextPitchPaper = 0.0;
    double m_TextLinePitchPaper = 0.0;
    double m_TextArrowSizePaper = 0.0;
    double m_TextFrameSizePaper = 0.0;
    TextStyle m_Text;
    LeaderFrameStyle m_LeaderFrame;
    DimensionStyle m_Dim;
    double m_DimTextHeightPaper = 0.0;
    double m_DimTextWidthPaper = 0.0;
    double m_DimTextPitchPaper = 0.0;
    double m_DimTextDistPaper = 0.0;
    double m_DimArrowSizePaper = 0.0;
    double m_DimSlineDistPaper = 0.0;
    double m_DimSlineOverPaper = 0.0;
};

class CDrawSettings {
public:
    static constexpr int LayerCount = 256;
    static constexpr int LineTypeCount = 32;
    static constexpr int ColorCount = 32;
    static constexpr int LineWidthCount = 256;

    // Built with the values of a new drawing state.
    CDrawSettings();
    ~CDrawSettings();
    CDrawSettings(const CDrawSettings&) = delete;
    CDrawSettings& operator=(const CDrawSettings&) = delete;

    // ---- Output and device state ----

    // 0 screen, 1 printing, 2 print preview; automation members refuse while non-zero.
    std::int16_t m_OutputMode = 0;
    std::int32_t m_MetafileOutput = 0; // 1 while drawing into a metafile context
    std::int32_t m_RedrawPending = 0;  // 1: the back buffer is rebuilt at the next paint
    // The back buffer: a memory device context with its own bitmap, owned. `m_BackDC` designates
    // it (or, in tests, any context standing in for it) while drawing goes there too.
    std::unique_ptr<gdi::DeviceContext> m_BackBitmap;
    std::int32_t m_OwnsDC = 0; // 1 when the call bracket took the window's context itself
    gdi::DeviceContext* m_TargetDC = nullptr; // none: nothing is drawn
    gdi::DeviceContext* m_BackDC = nullptr;   // none: no back buffer
    gdi::Rect m_ClientRect{0, 0, 400, 280};   // the view's device rectangle in pixels

    // ---- View ----

    double m_Scale = 1.0; // paper sizes divided by it give world sizes
    // The world rectangle shown (x1, y1, x2, y2): culling and the device mapping use it.
    std::array<double, 4> m_ViewArea{0.0, 0.0, 400.0, 280.0};
    std::array<double, 4> m_DrawArea{0.0, 0.0, 400.0, 280.0}; // the drawing sheet

    // ---- Layers ----

    std::int16_t m_CurrentLayer = 0;
    std::array<LayerEntry, LayerCount> m_Layers;

    // ---- Line types ----

    double m_PenWidthFactor = 1.0; // pixels per line-width unit when pens are made
    std::int16_t m_LineTypeUnit = 1;
    // Dash stepping: the next pitch to load, the signed remaining length of the pitch in
    // progress (positive in a dash, negative in a gap) and the position on the segment.
    std::int16_t m_DashIndex = 0;
    double m_DashPhase = 0.0;
    std::array<double, 2> m_DashPoint{};
    std::array<LineTypeDef, LineTypeCount> m_LineTypes;

    // ---- Grid and angle snap ----

    std::int32_t m_GridDisp = 0;
    std::int32_t m_GridSnap = 0;
    std::array<double, 4> m_GridArea{}; // normalised: min x, min y, max x, max y
    double m_GridPitchX = 100.0;
    double m_GridPitchY = 100.0;
    std::int16_t m_GridStepX = 0;
    std::int16_t m_GridStepY = 0;
    std::int16_t m_GridDivX = 0;
    std::int16_t m_GridDivY = 0;
    double m_GridAngleX = 0.0; // degrees
    double m_GridAngleY = 0.0;
    double m_AngleBaseX = 0.0;
    double m_AngleBaseY = 0.0;
    std::int32_t m_AngleSnap = 0;
    double m_AngleBase = 0.0;
    double m_AngleStep = 0.0;

    // ---- Current attributes of new elements (with CurrentLayer, CurrentGroup, CurrentTag) ----

    std::int16_t m_LineColor = 15;
    std::int16_t m_LineWidth = 1;
    std::int16_t m_LineType = 0;
    float m_LineFactor = 1.0f;

    // ---- Text, annotation and dimension styles ----

    TextStyle m_Text;
    LeaderFrameStyle m_LeaderFrame;
    DimensionStyle m_Dim;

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

    // ---- Hatch ----

    CHatchInfo m_Hatch;

    // ---- Interactive display settings ----

    // Chords per curve segment for drawing and the sampled geometry tests; printing raises it.
    std::int16_t m_CurveDivisionCount = 30;
    std::int16_t m_RubberColor = 3;
    std::int16_t m_RubberWidth = 0;
    std::int16_t m_SelectColor = 9;
    std::int16_t m_SelectType = 0; // pen style of selected elements
    std::int16_t m_CursorFree = 0;
    std::int16_t m_CursorColor = 9;
    double m_CursorAngle1 = 0.0;
    double m_CursorAngle2 = 0.0;
    std::int16_t m_CursorSize = 2048;
    std::int16_t m_CursorType = 1;
    std::int16_t m_BackColor = 0;
    std::int16_t m_GridColor = 3;
    std::int16_t m_DrawAreaColor = 13;
    std::int16_t m_PointSize = 4; // pixels, 0 to 256
    std::int16_t m_GridSize = 1;  // pixels

    // ---- Colours and pens ----

    std::array<gdi::ColorRef, ColorCount> m_Palette{};
    PenCache m_PenCache;
    PenCache m_FigurePenCache;
    std::array<std::int16_t, LineWidthCount> m_LineWidthSize{}; // pixels per width number

    // ---- Picking, masking and undo ----

    std::int32_t m_AutoSnap = 1;
    std::int16_t m_SelectAreaSize = 10; // pick aperture in pixels
    std::int16_t m_SelectMode = 0;      // 1: only elements wholly inside
    std::int32_t m_SelectMode2 = 1;     // while non-zero, hidden elements are not selectable
    std::int32_t m_DrawLock = 0;        // while non-zero, elements are not drawn
    ElementMaskLists m_Mask;
    // While set, an element on an invisible layer is not drawn; composites clear it around
    // their children and the drag feedback around its images.
    std::int32_t m_LayerTest = 1;
    std::int32_t m_UndoCount = -1; // below 0: unlimited history

    // ---- Printing and export ----

    std::int32_t m_ExportLineDecomp = 0;
    std::int32_t m_PrintLineWidthMode = 0; // 1: printing pens take PrintLineWidth by colour
    std::int32_t m_PrintWidthAutoScale = 1;
    std::array<std::int16_t, ColorCount> m_PrintLineWidth{};
    std::int32_t m_PrintLineWidthModeColor = 0;

    // ---- Import and export mapping tables ----

    std::array<std::int16_t, 256> m_DxfImportColor{};
    std::vector<std::string> m_DxfImportLineNames; // paired with m_DxfImportLineNumbers
    std::vector<std::int16_t> m_DxfImportLineNumbers;
    std::vector<std::string> m_DxfImportFontFrom;
    std::vector<std::string> m_DxfImportFontTo;
    std::vector<std::string> m_DxfImportLayerFrom;
    std::vector<std::string> m_DxfImportLayerTo;
    std::array<std::int16_t, 32> m_DxfExportColor{};
    std::vector<std::string> m_DxfExportLineNames; // DXF names of line types 0 to 12
    // For fonts and layers the From list holds the DXF names, the To list the control's.
    std::vector<std::string> m_DxfExportFontFrom;
    std::vector<std::string> m_DxfExportFontTo;
    std::vector<std::string> m_DxfExportLayerFrom;
    std::vector<std::string> m_DxfExportLayerTo;
    double m_DXFTextFactor = 1.3;
    std::int32_t m_DXFTextHalfPitch = 1;
    std::array<std::int16_t, 16> m_CadImportColor{};
    std::array<std::int16_t, 16> m_CadImportLineType{};
    std::array<std::int16_t, 32> m_CadExportColor{};
    std::array<std::int16_t, 32> m_CadExportLineType{};
    std::array<std::int16_t, 8> m_JwcImportColor{};
    std::array<std::int16_t, 19> m_JwcImportLineType{};
    std::array<std::int16_t, 256> m_JwcImportLayer{};
    std::array<std::int16_t, 32> m_JwcExportColor{};
    std::array<std::int16_t, 32> m_JwcExportLineType{};
    std::array<std::int16_t, 256> m_JwcExportLayer{};
    std::array<gdi::ColorRef, 10> m_JwwPenColor{};
    std::array<std::int16_t, 10> m_JwwPenWidth{};
    std::array<std::int16_t, 11> m_HpglImportColor{};
    double m_HpglImportFactor = 0.025; // plotter units to world units

    // ---- Group, tag, stacks and remaining settings ----

    std::int32_t m_CurrentGroup = 0;
    std::int32_t m_CurrentTag = 0;
    std::vector<AttrStackItem> m_AttrStack;
    std::vector<FontRecord> m_Fonts;
    float m_DimAngle = 0.0f; // radians
    std::int32_t m_PartColorMode = 1;
    std::int32_t m_FlickerFree = 0;
    std::int16_t m_GrabPointSize = 4;
    std::int16_t m_MarkZOrder = 0; // 0: marks under the grid and elements, else on top
    std::int32_t m_BitmapStretchMode = 3;

    // ---- Checked table reads ----

    // The colour of a colour index; black for an index outside 0 to 31.
    gdi::ColorRef PaletteColor(int index) const;
    // The pixel width of a line-width number; 0 for a number outside 0 to 255.
    int LineWidthPixels(int widthNumber) const;
    // The printing pen width of a colour index; 0 for an index outside 0 to 31.
    int PrintLineWidthOf(int colorIndex) const;
    // The line type of a number; null outside 0 to 31.
    LineTypeDef* LineTypeAt(int lineType);
    const LineTypeDef* LineTypeAt(int lineType) const;

    // ---- Operations ----

    // Sets every world size of the styles to its paper size divided by Scale (stored as
    // float); run at every entry into the control. A scale that is not above 0 changes nothing.
    void ApplyPaperSizes();
    // True when `layer` is visible (an element on it draws while the layer test is on).
    bool IsLayerVisible(int layer) const;
    bool IsLayerSelectable(int layer) const;

    // Saves the current attributes, layer table and styles; always true.
    bool PushAttr();
    // Restores and drops the last saved item; false (nothing changed) when the stack is empty.
    bool PopAttr();

    // Mapping setters of the importers and exporters. Each stores at most its table's size of
    // values from the start of the table and leaves the rest as they were, storing a value
    // outside the table's range as 0.
    void SetDxfImportColor(std::span<const std::int32_t> values);    // 256, range 0 to 31
    void SetCadImportColor(std::span<const std::int32_t> values);    // 16, range 0 to 31
    void SetCadImportLineType(std::span<const std::int32_t> values); // 16, range 0 to 31
    void SetCadExportColor(std::span<const std::int32_t> values);    // 32, range 0 to 15
    void SetCadExportLineType(std::span<const std::int32_t> values); // 32, range 0 to 15
    void SetJwcImportColor(std::span<const std::int32_t> values);    // 8, range 0 to 31
    void SetJwcImportLineType(std::span<const std::int32_t> values); // 19, range 0 to 31
    void SetHpglImportColor(std::span<const std::int32_t> values);   // 11, range 0 to 31
    // Clears the whole Jw_cad layer table to 0, then stores at most 256 values, leaving the
    // entry of a value outside 0 to 255 at 0.
    void SetJwcImportLayer(std::span<const std::int32_t> values);
};

// The drawing state of the control being served; null outside every entry.
extern CDrawSettings* CurrentDrawSettings;

// The guard of the current drawing state: makes `settings` current for its lifetime and the
// previous one current again at its end, whichever way the scope is left. Every entry into a
// control (an automation member, a message, an event it fires) opens one for the control's own
// drawing state, so that a control called from another control's event draws with its own state
// and hands the caller's back untouched. Null makes no drawing state current.
class DrawSettingsScope : public DrawStateOverride<CDrawSettings*> {
public:
    explicit DrawSettingsScope(CDrawSettings* settings)
        : DrawStateOverride(CurrentDrawSettings, settings) {}
};
