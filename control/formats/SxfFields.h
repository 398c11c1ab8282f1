// The argument lists of the feature-comment file's instances, written once for reading and
// writing: `io` is either the argument reader or the argument writer of SxfFeatureFile.cpp.
// Each list holds every argument of the instance in file order.
#pragma once

#include "formats/SxfRecords.h"

namespace sxffields {

// Takes the base part by reference, so a record derived from SxfAttributeHead can be passed as it
// is. The parameters here are non-const because the same line fills the member when reading and
// hands over its value when writing.
template <class IO> void Head(IO& io, SxfAttributeHead& r) {
    io.Int(r.m_Layer);
    io.Int(r.m_Colour);
    io.Int(r.m_LineType);
    io.Int(r.m_Width);
}

// The ten text arguments shared by TEXT and, through DimText, by dimensions, labels and balloons.
// Changing the order here moves the arguments of those instances together.
template <class IO> void TextFields(IO& io, SxfTextFields& t) {
    io.Text(t.m_Text);
    io.Real(t.m_X);
    io.Real(t.m_Y);
    io.Real(t.m_Height);
    io.Real(t.m_Width);
    io.Real(t.m_Spacing);
    io.Real(t.m_Angle);
    io.Real(t.m_Slant);
    io.Int(t.m_BasePoint);
    io.Int(t.m_Direction);
}

// Flag and font stand in front of the shared text block. The record has no colour of its own; the
// builders in SxfLoadJob.cpp colour the text from the feature's head.
template <class IO> void DimText(IO& io, SxfDimensionText& t) {
    io.Int(t.m_Flag);
    io.Int(t.m_Font);
    TextFields(io, t.m_Text);
}

template <class IO> void Projection(IO& io, SxfProjectionLine& p) {
    io.Int(p.m_Flag);
    // Three points as x, y pairs, walked through pointers so that reader and writer share one
    // order. The six numbers are listed whatever m_Flag holds, so the argument count stays the
    // same for a line that is not drawn.
    for (double* v : {&p.m_X0, &p.m_Y0, &p.m_X1, &p.m_Y1, &p.m_X2, &p.m_Y2}) {
        io.Real(*v);
    }
}

template <class IO> void Arrow(IO& io, SxfArrow& a) {
    io.Int(a.m_Code);
    // The second code keeps its place in the argument list, although the dimension builders of
    // SxfLoadJob.cpp choose the arrow type from m_Code alone.
    io.Int(a.m_Code2);
    io.Real(a.m_X);
    io.Real(a.m_Y);
    io.Real(a.m_Scale);
}

// ---- Tables ----

template <class IO> void Fields(IO&, std::monostate&) {}

template <class IO> void Fields(IO& io, SxfLayerRecord& r) {
    io.Text(r.m_Name);
    io.Int(r.m_Visibility);
}
template <class IO> void Fields(IO& io, SxfPreColourRecord& r) {
    io.Text(r.m_Name);
}
template <class IO> void Fields(IO& io, SxfUserColourRecord& r) {
    io.Int(r.m_Red);
    io.Int(r.m_Green);
    io.Int(r.m_Blue);
}
template <class IO> void Fields(IO& io, SxfPreLineTypeRecord& r) {
    io.Text(r.m_Name);
}
template <class IO> void Fields(IO& io, SxfUserLineTypeRecord& r) {
    io.Text(r.m_Name);
    // Count and list go through one call because they must agree: WriteTable refuses a record
    // whose m_SegmentCount differs from the size of m_Segments.
    io.CountedReals(r.m_SegmentCount, r.m_Segments);
}
template <class IO> void Fields(IO& io, SxfWidthRecord& r) {
    io.Real(r.m_Width);
}
template <class IO> void Fields(IO& io, SxfFontRecord& r) {
    io.Text(r.m_Name);
}

// ---- Assemblies ----

template <class IO> void Fields(IO& io, SxfSheetRecord& r) {
    io.Text(r.m_Name);
    io.Int(r.m_Type);
    io.Int(r.m_Orientation);
    io.Int(r.m_X);
    io.Int(r.m_Y);
}
template <class IO> void Fields(IO& io, SxfSymbolRecord& r) {
    io.Text(r.m_Name);
    io.Int(r.m_Kind);
}
template <class IO> void Fields(IO& io, SxfCompositeCurveRecord& r) {
    // Head does not fit here: a composite curve has colour, line type and width but no layer, and
    // a flag follows.
    io.Int(r.m_Colour);
    io.Int(r.m_LineType);
    io.Int(r.m_Width);
    io.Int(r.m_Flag);
}

// ---- Features ----

template <class IO> void Fields(IO& io, SxfLineRecord& r) {
    Head(io, r);
    io.Real(r.m_StartX);
    io.Real(r.m_StartY);
    io.Real(r.m_EndX);
    io.Real(r.m_EndY);
}
template <class IO> void Fields(IO& io, SxfCircleRecord& r) {
    Head(io, r);
    io.Real(r.m_CentreX);
    io.Real(r.m_CentreY);
    io.Real(r.m_Radius);
}
template <class IO> void Fields(IO& io, SxfArcRecord& r) {
    Head(io, r);
    io.Real(r.m_CentreX);
    io.Real(r.m_CentreY);
    io.Real(r.m_Radius);
    // The direction stands between the radius and the angles. A non-zero value makes the loader
    // swap start and end.
    io.Int(r.m_Direction);
    io.Real(r.m_StartAngle);
    io.Real(r.m_EndAngle);
}
template <class IO> void Fields(IO& io, SxfEllipseRecord& r) {
    Head(io, r);
    io.Real(r.m_CentreX);
    io.Real(r.m_CentreY);
    io.Real(r.m_RadiusX);
    io.Real(r.m_RadiusY);
    io.Real(r.m_Rotation);
}
template <class IO> void Fields(IO& io, SxfEllipseArcRecord& r) {
    Head(io, r);
    io.Real(r.m_CentreX);
    io.Real(r.m_CentreY);
    io.Real(r.m_RadiusX);
    io.Real(r.m_RadiusY);
    // Direction comes before the rotation here, so the tail is not simply that of an ellipse
    // followed by that of an arc.
    io.Int(r.m_Direction);
    io.Real(r.m_Rotation);
    io.Real(r.m_StartAngle);
    io.Real(r.m_EndAngle);
}
template <class IO> void Fields(IO& io, SxfPolylineRecord& r) {
    Head(io, r);
    // One call for two parallel lists, which must be equally long; WriteNextFeature refuses a
    // polyline where they are not.
    io.Points(r.m_X, r.m_Y);
}
template <class IO> void Fields(IO& io, SxfTextRecord& r) {
    // No Head: a text has neither line type nor width, and its font code takes the third place.
    io.Int(r.m_Layer);
    io.Int(r.m_Colour);
    io.Int(r.m_Font);
    TextFields(io, r.m_Text);
}
// A placement carries a layer but no colour. The name is the link to the symbol, compared without
// regard to case when the loader looks up its scale and kind.
template <class IO> void Fields(IO& io, SxfSymbolLocateRecord& r) {
    io.Int(r.m_Layer);
    io.Text(r.m_Name);
    io.Real(r.m_X);
    io.Real(r.m_Y);
    io.Real(r.m_Angle);
    io.Real(r.m_ScaleX);
    io.Real(r.m_ScaleY);
}
template <class IO> void Fields(IO& io, SxfFillColourRecord& r) {
    io.Int(r.m_Layer);
    io.Int(r.m_Colour);
    // The number of a composite curve. The loader numbers those curves from 1 in the order they
    // are read, so 2 means the second one.
    io.Int(r.m_OuterCurve);
    io.CountedInts(r.m_InnerCurves);
}
template <class IO> void Fields(IO& io, SxfPointMarkerRecord& r) {
    io.Int(r.m_Layer);
    io.Int(r.m_Colour);
    io.Real(r.m_X);
    io.Real(r.m_Y);
    io.Int(r.m_Code);
    io.Real(r.m_Rotation);
    io.Real(r.m_Size);
}
template <class IO> void Fields(IO& io, SxfHatchingRecord& r) {
    io.Int(r.m_Layer);
    // The families come before the curves, and no colour stands at this level because each family
    // has its own.
    io.Families(r.m_Families);
    io.Int(r.m_OuterCurve);
    io.CountedInts(r.m_InnerCurves);
}
template <class IO> void Fields(IO& io, SxfExternalHatchRecord& r) {
    io.Int(r.m_Layer);
    io.Text(r.m_Name);
    io.Int(r.m_OuterCurve);
    io.CountedInts(r.m_InnerCurves);
}
template <class IO> void Fields(IO& io, SxfTilesRecord& r) {
    io.Int(r.m_Layer);
    io.Text(r.m_Name);
    io.Int(r.m_Colour);
    // Nine reals in file order, with each step directly before its direction. The loader takes the
    // three angles among them in degrees.
    for (double* v : {&r.m_X, &r.m_Y, &r.m_Step1, &r.m_Direction1, &r.m_Step2, &r.m_Direction2,
                      &r.m_ScaleX, &r.m_ScaleY, &r.m_Rotation}) {
        io.Real(*v);
    }
    io.Int(r.m_OuterCurve);
    io.CountedInts(r.m_InnerCurves);
}
template <class IO> void Fields(IO& io, SxfLinearDimRecord& r) {
    Head(io, r);
    io.Real(r.m_X1);
    io.Real(r.m_Y1);
    io.Real(r.m_X2);
    io.Real(r.m_Y2);
    // Both extension lines come first, then both arrows, then the text; the angular dimension ends
    // in the same order.
    Projection(io, r.m_Projection1);
    Projection(io, r.m_Projection2);
    Arrow(io, r.m_Arrow1);
    Arrow(io, r.m_Arrow2);
    DimText(io, r.m_Text);
}
template <class IO> void Fields(IO& io, SxfAngularDimRecord& r) {
    Head(io, r);
    io.Real(r.m_CentreX);
    io.Real(r.m_CentreY);
    io.Real(r.m_Radius);
    io.Real(r.m_Angle0);
    io.Real(r.m_Angle1);
    Projection(io, r.m_Projection1);
    Projection(io, r.m_Projection2);
    Arrow(io, r.m_Arrow1);
    Arrow(io, r.m_Arrow2);
    DimText(io, r.m_Text);
}
template <class IO> void Fields(IO& io, SxfRadiusDimRecord& r) {
    Head(io, r);
    io.Real(r.m_X1);
    io.Real(r.m_Y1);
    io.Real(r.m_X2);
    io.Real(r.m_Y2);
    // One arrow and no extension lines, unlike the linear and angular dimensions.
    Arrow(io, r.m_Arrow);
    DimText(io, r.m_Text);
}
template <class IO> void Fields(IO& io, SxfDiameterDimRecord& r) {
    Head(io, r);
    io.Real(r.m_X1);
    io.Real(r.m_Y1);
    io.Real(r.m_X2);
    io.Real(r.m_Y2);
    Arrow(io, r.m_Arrow1);
    Arrow(io, r.m_Arrow2);
    DimText(io, r.m_Text);
}
template <class IO> void Fields(IO& io, SxfLabelRecord& r) {
    Head(io, r);
    io.Points(r.m_X, r.m_Y);
    // Code and scale stand alone instead of an Arrow block, as a label's arrow has no position
    // argument.
    io.Int(r.m_ArrowCode);
    io.Real(r.m_ArrowScale);
    DimText(io, r.m_Text);
}
template <class IO> void Fields(IO& io, SxfBalloonRecord& r) {
    Head(io, r);
    io.Points(r.m_X, r.m_Y);
    // The circle stands between the leader's points and the arrow, so a balloon is not a label
    // with arguments added at the end.
    io.Real(r.m_CentreX);
    io.Real(r.m_CentreY);
    io.Real(r.m_Radius);
    io.Int(r.m_ArrowCode);
    io.Real(r.m_ArrowScale);
    DimText(io, r.m_Text);
}
template <class IO> void Fields(IO&, SxfUnreadRecord&) {}

} // namespace sxffields
