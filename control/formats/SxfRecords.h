// The records the drawing control exchanges with our SXF library: the seven attribute tables,
// the three assembly kinds and every feature the library reads or writes.
//
// Texts are CP932 bytes; a name or text field holds at most 256 bytes (the library cuts longer
// ones at a character boundary). Angles are degrees. Codes (layer, colour, line type, width,
// font) are the file's codes: predefined colours 1-16 and user colours from 17, predefined
// line types 1-15 and user line types from 17, standard widths 1-9 and further widths from
// 10, layers and fonts by their 1-based position in their table.
#pragma once

#include <string>
#include <variant>
#include <vector>

// ---- Tables (kinds 1 to 7) ----

struct SxfLayerRecord { // kind 1
    std::string m_Name;
    int m_Visibility = 1; // 1 visible, 0 hidden
};
struct SxfPreColourRecord { // kind 2
    std::string m_Name;
};
struct SxfUserColourRecord { // kind 3
    int m_Red = 0;
    int m_Green = 0;
    int m_Blue = 0;
};
struct SxfPreLineTypeRecord { // kind 4
    std::string m_Name;
};
struct SxfUserLineTypeRecord { // kind 5
    std::string m_Name;
    int m_SegmentCount = 0;
    std::vector<double> m_Segments; // m_SegmentCount lengths
};
struct SxfWidthRecord {   // kind 6
    double m_Width = 0.0; // millimetres
};
struct SxfFontRecord { // kind 7
    std::string m_Name;
};

// Index in the variant = table kind (0 holds nothing).
using SxfTableRecord =
    std::variant<std::monostate, SxfLayerRecord, SxfPreColourRecord, SxfUserColourRecord,
                 SxfPreLineTypeRecord, SxfUserLineTypeRecord, SxfWidthRecord, SxfFontRecord>;

// ---- Assemblies (kinds 1 to 3) ----

struct SxfSheetRecord { // kind 1
    std::string m_Name;
    int m_Type = 9;        // paper: 0 A0 ... 4 A4, 9 free
    int m_Orientation = 1; // 0 upright, 1 lying
    int m_X = 0;           // free paper size, millimetres
    int m_Y = 0;
};
struct SxfSymbolRecord { // kind 2
    std::string m_Name;
    int m_Kind = 4; // 1, 2 partial drawings, 3 drawing group, 4 part
};
struct SxfCompositeCurveRecord { // kind 3
    int m_Colour = 0;
    int m_LineType = 0;
    int m_Width = 0;
    int m_Flag = 0; // 0 not shown, 1 shown
};

// Index in the variant = assembly kind - 1.
using SxfAssembly = std::variant<SxfSheetRecord, SxfSymbolRecord, SxfCompositeCurveRecord>;

// ---- Features ----

// Layer, colour, line type and width codes of the curve features.
struct SxfAttributeHead {
    int m_Layer = 0;
    int m_Colour = 0;
    int m_LineType = 0;
    int m_Width = 0;
};

struct SxfLineRecord : SxfAttributeHead {
    double m_StartX = 0, m_StartY = 0, m_EndX = 0, m_EndY = 0;
};
struct SxfCircleRecord : SxfAttributeHead {
    double m_CentreX = 0, m_CentreY = 0, m_Radius = 0;
};
struct SxfArcRecord : SxfAttributeHead {
    double m_CentreX = 0, m_CentreY = 0, m_Radius = 0;
    int m_Direction = 0; // 0 counter-clockwise from start to end
    double m_StartAngle = 0, m_EndAngle = 0;
};
struct SxfEllipseRecord : SxfAttributeHead {
    double m_CentreX = 0, m_CentreY = 0, m_RadiusX = 0, m_RadiusY = 0, m_Rotation = 0;
};
struct SxfEllipseArcRecord : SxfAttributeHead {
    double m_CentreX = 0, m_CentreY = 0, m_RadiusX = 0, m_RadiusY = 0;
    int m_Direction = 0;
    double m_Rotation = 0, m_StartAngle = 0, m_EndAngle = 0;
};
struct SxfPolylineRecord : SxfAttributeHead {
    std::vector<double> m_X; // point count = size, equal for both lists
    std::vector<double> m_Y;
};

// The text fields shared by texts, dimensions and leaders.
struct SxfTextFields {
    std::string m_Text;
    double m_X = 0, m_Y = 0, m_Height = 0, m_Width = 0, m_Spacing = 0, m_Angle = 0, m_Slant = 0;
    int m_BasePoint = 1; // 1-9: bottom, middle, top rows of left, centre, right
    int m_Direction = 1; // 1 horizontal, 2 vertical
};

struct SxfTextRecord {
    int m_Layer = 0, m_Colour = 0, m_Font = 0;
    SxfTextFields m_Text;
};
struct SxfSymbolLocateRecord {
    int m_Layer = 0;
    std::string m_Name;
    double m_X = 0, m_Y = 0, m_Angle = 0, m_ScaleX = 1, m_ScaleY = 1;
};
struct SxfFillColourRecord {
    int m_Layer = 0, m_Colour = 0, m_OuterCurve = 0;
    std::vector<int> m_InnerCurves;
};

struct SxfPointMarkerRecord {
    int m_Layer = 0, m_Colour = 0;
    double m_X = 0, m_Y = 0;
    int m_Code = 0;
    double m_Rotation = 0, m_Size = 0;
};

struct SxfHatchFamily {
    int m_Colour = 0, m_LineType = 0, m_Width = 0;
    double m_X = 0, m_Y = 0, m_Spacing = 0, m_Angle = 0;
};
struct SxfHatchingRecord {
    static constexpr int MaxFamilies = 4;
    int m_Layer = 0;
    std::vector<SxfHatchFamily> m_Families; // at most MaxFamilies
    int m_OuterCurve = 0;
    std::vector<int> m_InnerCurves;
};
struct SxfExternalHatchRecord {
    int m_Layer = 0;
    std::string m_Name;
    int m_OuterCurve = 0;
    std::vector<int> m_InnerCurves;
};
struct SxfTilesRecord {
    int m_Layer = 0;
    std::string m_Name;
    int m_Colour = 0;
    double m_X = 0, m_Y = 0, m_Step1 = 0, m_Direction1 = 0, m_Step2 = 0, m_Direction2 = 0;
    double m_ScaleX = 1, m_ScaleY = 1, m_Rotation = 0;
    int m_OuterCurve = 0;
    std::vector<int> m_InnerCurves;
};

// An extension (projection) line: its origin on the measured object, then its drawn part.
struct SxfProjectionLine {
    int m_Flag = 0; // 1 drawn
    double m_X0 = 0, m_Y0 = 0, m_X1 = 0, m_Y1 = 0, m_X2 = 0, m_Y2 = 0;
};
struct SxfArrow {
    int m_Code = 0;  // 1-11, 0 none
    int m_Code2 = 1; // 1 pointing outward from the dimension line, 2 inward
    double m_X = 0, m_Y = 0, m_Scale = 0;
};
// Dimension text: flag (1 present) and font code before the text fields.
struct SxfDimensionText {
    int m_Flag = 0, m_Font = 0;
    SxfTextFields m_Text;
};

struct SxfLinearDimRecord : SxfAttributeHead {
    double m_X1 = 0, m_Y1 = 0, m_X2 = 0, m_Y2 = 0;
    SxfProjectionLine m_Projection1, m_Projection2;
    SxfArrow m_Arrow1, m_Arrow2;
    SxfDimensionText m_Text;
};
struct SxfAngularDimRecord : SxfAttributeHead {
    double m_CentreX = 0, m_CentreY = 0, m_Radius = 0, m_Angle0 = 0, m_Angle1 = 0;
    SxfProjectionLine m_Projection1, m_Projection2;
    SxfArrow m_Arrow1, m_Arrow2;
    SxfDimensionText m_Text;
};
struct SxfRadiusDimRecord : SxfAttributeHead {
    double m_X1 = 0, m_Y1 = 0, m_X2 = 0, m_Y2 = 0;
    SxfArrow m_Arrow;
    SxfDimensionText m_Text;
};
struct SxfDiameterDimRecord : SxfAttributeHead {
    double m_X1 = 0, m_Y1 = 0, m_X2 = 0, m_Y2 = 0;
    SxfArrow m_Arrow1, m_Arrow2;
    SxfDimensionText m_Text;
};
struct SxfLabelRecord : SxfAttributeHead {
    std::vector<double> m_X, m_Y; // leader points
    int m_ArrowCode = 0;
    double m_ArrowScale = 0;
    SxfDimensionText m_Text;
};
struct SxfBalloonRecord : SxfAttributeHead {
    std::vector<double> m_X, m_Y;
    double m_CentreX = 0, m_CentreY = 0, m_Radius = 0;
    int m_ArrowCode = 0;
    double m_ArrowScale = 0;
    SxfDimensionText m_Text;
};
// A feature the library recognises but whose contents nobody reads (splines, clothoids,
// externally defined symbols): only its name is handed over.
struct SxfUnreadRecord {};

using SxfFeature =
    std::variant<SxfLineRecord, SxfCircleRecord, SxfArcRecord, SxfEllipseRecord,
                 SxfEllipseArcRecord, SxfPolylineRecord, SxfTextRecord, SxfSymbolLocateRecord,
                 SxfFillColourRecord, SxfPointMarkerRecord, SxfHatchingRecord,
                 SxfExternalHatchRecord, SxfTilesRecord, SxfLinearDimRecord, SxfAngularDimRecord,
                 SxfRadiusDimRecord, SxfDiameterDimRecord, SxfLabelRecord, SxfBalloonRecord,
                 SxfUnreadRecord>;

// The feature name ("LINE", "FILL_AREA_STYLE_COLOUR", ...) of a record; an unread record has
// none of its own (its name travels beside it).
const char* SxfFeatureName(const SxfFeature& feature);
