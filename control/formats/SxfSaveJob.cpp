// Writing the drawing as an SXF file through our SXF library, in the order the library takes
// it: the seven attribute tables, the boundaries of paint elements as composite curves, the
// part definitions as symbols, then one sheet that holds a feature for every element on a
// visible layer. Dimensions, annotation strings and hatches go out as their pieces. Hidden
// elements are left out, as DXF and JWC leave them out.
//
// The library makes the file only at its close and replaces any earlier file as a whole, so a
// refused open, a cancel (no close) or a failed close leaves the earlier file as it was; each
// of them reports failure to the host.
#include "formats/SxfSaveJob.h"

#include "formats/CSxfLibrary.h"
#include "formats/SxfDocument.h"

#include "model/CArcElement.h"
#include "model/CCircleElement.h"
#include "model/CCompositeElement.h"
#include "model/CDrawDatabase.h"
#include "model/CEllipseArcElement.h"
#include "model/CEllipseElement.h"
#include "model/CLineElement.h"
#include "model/CPaintElement.h"
#include "model/CPartDefElement.h"
#include "model/CPartElement.h"
#include "model/CPolylineElement.h"
#include "model/CTextElement.h"

#include "draw/CDrawSettings.h"
#include "draw/LineType.h"
#include "draw/LineTypeExport.h"
#include "draw/TextFonts.h"

#include "geometry/ElementTransform.h"
#include "geometry/GeomPrimitives.h"

#include "platform/gdi/GdiTypes.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>

namespace {

// Table 6: the nine standard widths, then five further ones, in millimetres.
constexpr double WriteWidths[] = {0.13, 0.18, 0.25,  0.35,  0.5,   0.7,   1.0,
                                  1.4,  2.0,  10.13, 10.18, 10.25, 10.35, 10.5};
// Table 7 of a drawing without texts: "ＭＳ ゴシック" and "ＭＳ 明朝".
const char* const DefaultFonts[] = {"\x82\x6c\x82\x72 \x83\x53\x83\x56\x83\x62\x83\x4e",
                                    "\x82\x6c\x82\x72 \x96\xbe\x92\xa9"};
// The base point of a vertical text by its position code (row * 3 + column): the file counts
// its base points across the writing direction.
constexpr int VerticalBasePoints[9] = {7, 4, 1, 8, 5, 2, 9, 6, 3};
constexpr double TwoPi = 2.0 * std::numbers::pi;

// A rounded size of the sheet as the record's integer; 0 for what is no number.
int SheetSize(double value) {
    // Half is added before the cut, so 297.4 gives 297 and 297.6 gives 298.
    const double v = std::trunc(value + 0.5);
    // Tested after the arithmetic, so that both an infinity and a NaN end here; neither has a
    // defined conversion to int.
    if (!std::isfinite(v)) {
        return 0;
    }
    // The clamp has to come before the cast: converting a double outside the range of int is
    // undefined behaviour.
    return static_cast<int>(std::clamp(v, static_cast<double>(std::numeric_limits<int>::min()),
                                       static_cast<double>(std::numeric_limits<int>::max())));
}

// An angle of an elliptic arc made relative to its rotation, brought to 0 or above by whole
// turns.
double RelativeAngle(double angle, double rotation) {
    // Works in radians. Only negative results are turned: 0.5 against a rotation of 1.0 gives -0.5
    // and so about 5.783, while a difference already at 0 or above is returned as it is, even past
    // a full turn.
    double a = angle - rotation;
    if (!std::isfinite(a)) {
        return 0.0;
    }
    if (a < 0.0) {
        // fmod keeps the sign of its first argument, so the remainder lies above -TwoPi and a
        // single added turn is enough: -7.0 becomes about -0.717, then about 5.566.
        a = std::fmod(a, TwoPi);
        if (a < 0.0) {
            a += TwoPi;
        }
    }
    // A difference of exactly -TwoPi leaves fmod as -0.0, which the test below zero does not
    // catch; adding +0.0 turns it into plain zero.
    return a + 0.0; // no negative zero
}

// The map counts from 0 and the file's layer codes from 1. A layer without a table entry holds -1
// in the map and so gives 0, which is no position in the table.
int LayerCode(const CSxfLibrary::LayerMap& layers, std::uint8_t layer) {
    return layers[layer] + 1;
}

// The types the font collection descends into. Part definitions belong here because their texts
// are written inside the symbols; hatches are not searched.
bool HoldsComposites(std::uint8_t type) {
    return type == ElementType::Dimension || type == ElementType::String ||
           type == ElementType::PartDef;
}

} // namespace

// The flag only picks the library that encodes the file; everything handed to it is the same for
// both formats. The job lives for this one call, so no table or paint list is carried over to
// another save.
bool SxfSaveDrawing(CDrawDatabase& database, CDrawSettings& settings, const std::string& fileName,
                    bool featureComments) {
    CSxfLibrary job(database, settings,
                    featureComments ? MakeSxfFeatureCommentLibrary() : MakeSxfStepLibrary());
    return job.SaveSxfFile(fileName);
}

// ---- The whole drawing ----

CSxfLibrary::LayerMap CSxfLibrary::MakeLayerMap() {
    // Marks the layers that need a table entry, then numbers them in ascending order. With
    // elements on layers 0 and 5 and a name on layer 9, these three get 0, 1 and 2 and the other
    // layers -1.
    std::array<bool, 256> marked{};
    const std::int32_t live = m_Database.GetLiveCount();
    for (std::int32_t i = 0; i < live; ++i) {
        CDrawElement* element = nullptr;
        m_Database.GetNthLiveElement(i, &element);
        if (!element) {
            continue;
        }
        marked[element->GetLayer()] = true;
        if (element->GetType() != ElementType::PartDef) {
            continue;
        }
        // The children of a definition count as well, since its symbol is written with children
        // from any layer and their records need a layer code. The loop condition also covers a
        // failed cast.
        const auto* definition = dynamic_cast<const CCompositeElement*>(element);
        for (int c = 0; definition && c < definition->GetChildCount(); ++c) {
            CDrawElement* child = nullptr;
            definition->GetChild(c, &child);
            if (child) {
                marked[child->GetLayer()] = true;
            }
        }
    }
    LayerMap layers;
    std::int16_t next = 0;
    for (std::size_t layer = 0; layer < layers.size(); ++layer) {
        // A named layer is kept even when nothing lies on it, so that its name and visibility
        // reach the file.
        if (!m_Settings.m_Layers[layer].m_Name.empty()) {
            marked[layer] = true;
        }
        // Records refer to a layer by its position in the table, so this numbering must follow the
        // same ascending order in which SaveSxfFile writes table 1.
        layers[layer] = marked[layer] ? next++ : std::int16_t{-1};
    }
    return layers;
}

// The steps depend on each other: features carry codes that are positions in the layer, colour,
// width and font tables, and fills carry the number of a composite curve, so the layer map, the
// font list and the paint lists must be complete before the first symbol or sheet feature is
// written.
bool CSxfLibrary::SaveSxfFile(const std::string& fileName) {
    if (!m_Library) {
        return false;
    }
    SxfFileInfo info; // the four header texts stay empty
    // A negative result is a refusal; nothing has been collected or written at that point.
    if (m_Library->Open(fileName, 1, 0.0001, 0.001, 0.0, 2, 1, &info) < 0) {
        return false;
    }
    const LayerMap layers = MakeLayerMap();
    // The count is taken once and each later pass walks the same indices, so the drawing must not
    // gain or lose elements during the save, not even from the host's progress event.
    const std::int32_t live = m_Database.GetLiveCount();
    // Gives null when the database hands out no element for the index; each pass checks for that
    // or casts, which keeps null.
    const auto liveElement = [this](std::int32_t i) {
        CDrawElement* element = nullptr;
        m_Database.GetNthLiveElement(i, &element);
        return element;
    };

    // Tables 1 to 7.
    for (std::size_t layer = 0; layer < layers.size(); ++layer) {
        if (layers[layer] < 0) {
            continue;
        }
        const LayerEntry& entry = m_Settings.m_Layers[layer];
        SxfLayerRecord record;
        // The substitute name uses the layer's own number in the drawing, not its place in the
        // table: layer index 4 becomes "NoName-5" even as the second entry.
        record.m_Name = entry.m_Name.empty() ? "NoName-" + std::to_string(layer + 1) : entry.m_Name;
        // A hidden layer is still listed. Its elements are left off the sheet, but children of
        // part definitions may lie on it and refer to its code.
        record.m_Visibility = entry.m_Visible != 0 ? 1 : 0;
        m_Library->WriteTable(1, record);
    }
    // The only predefined colour in the table, and so code 1, which WriteText uses for a text in
    // the never-drawn colour.
    m_Library->WriteTable(2, SxfPreColourRecord{"black"});
    // The palette goes out whole and in order, because a palette index becomes a code by adding
    // SxfFirstUserColour; skipping or sorting entries would recolour the texts.
    for (const gdi::ColorRef colour : m_Settings.m_Palette) {
        m_Library->WriteTable(3, SxfUserColourRecord{gdi::GetRValue(colour), gdi::GetGValue(colour),
                                                     gdi::GetBValue(colour)});
    }
    WriteLineTypeTables();
    // The array's order fixes the codes: 0.13 is code 1, and 10.13, the tenth entry, is code 10,
    // the first of the further widths.
    for (const double width : WriteWidths) {
        m_Library->WriteTable(6, SxfWidthRecord{width});
    }
    // Fonts are listed in the order they are first met, and a font's position plus 1 is its code.
    // Hidden texts and texts on hidden layers are collected too, so the table may hold a font that
    // no written text uses.
    m_WriteFonts.clear();
    for (std::int32_t i = 0; i < live; ++i) {
        const CDrawElement* element = liveElement(i);
        if (!element) {
            continue;
        }
        if (const auto* text = dynamic_cast<const CTextElement*>(element)) {
            AddFont(text->GetStyle().m_FontName);
        } else if (HoldsComposites(element->GetType())) {
            if (const auto* composite = dynamic_cast<const CCompositeElement*>(element)) {
                CollectFonts(*composite);
            }
        }
    }
    // The default names go straight to the library and not into m_WriteFonts. The list stays
    // empty, and the loop below then adds nothing.
    if (m_WriteFonts.empty()) {
        for (const char* name : DefaultFonts) {
            m_Library->WriteTable(7, SxfFontRecord{name});
        }
    }
    for (const std::string& name : m_WriteFonts) {
        m_Library->WriteTable(7, SxfFontRecord{name});
    }

    // Composite curves: the boundaries of the paints, those inside part definitions included.
    m_PaintElements.clear();
    m_PaintCurves.clear();
    const auto paintBoundary = [&](const CDrawElement& element) {
        if (element.IsHidden()) {
            return; // its fill is not written either
        }
        if (const auto* paint = dynamic_cast<const CPaintElement*>(&element)) {
            // Each call writes exactly one composite curve, so the count after the push is that
            // curve's number: the first paint gets 1. A composite curve written anywhere else, or
            // a paint recorded without one, would shift every later fill to a wrong boundary.
            WritePaintBoundary(layers, *paint);
            m_PaintElements.push_back(paint);
            m_PaintCurves.push_back(static_cast<int>(m_PaintElements.size()));
        }
    };
    for (std::int32_t i = 0; i < live; ++i) {
        const CDrawElement* element = liveElement(i);
        if (!element) {
            continue;
        }
        // Layer visibility is not asked here; it is tested only when the sheet is written.
        if (element->GetType() == ElementType::Paint) {
            paintBoundary(*element);
        } else if (element->GetType() == ElementType::PartDef) {
            // Direct children are enough: WriteElement drops a paint that lies deeper, inside a
            // dimension, string or hatch, so such a paint needs no curve.
            const auto* definition = dynamic_cast<const CCompositeElement*>(element);
            for (int c = 0; definition && c < definition->GetChildCount(); ++c) {
                CDrawElement* child = nullptr;
                definition->GetChild(c, &child);
                if (child && child->GetType() == ElementType::Paint) {
                    paintBoundary(*child);
                }
            }
        }
    }

    // Symbols: every part definition with all its children, whatever their layers.
    for (std::int32_t i = 0; i < live; ++i) {
        // The cast gives null for a missing element as well as for any other type, so one test
        // covers both.
        const auto* definition = dynamic_cast<const CPartDefElement*>(liveElement(i));
        if (!definition) {
            continue;
        }
        // Kind 4 is a part. The features written from here up to the next assembly name are the
        // symbol's contents.
        m_Library->WriteAssemblyName(2, SxfSymbolRecord{definition->GetName(), 4});
        for (int c = 0; c < definition->GetChildCount(); ++c) {
            CDrawElement* child = nullptr;
            definition->GetChild(c, &child);
            if (child) {
                // Passed as not being in a composite, because the paints directly in a definition
                // have had their curves written above; with true their fills would be lost.
                WriteElement(layers, *child, false);
            }
        }
    }

    // The sheet, sized to the drawing's extent with a margin of 5 percent on each side.
    double xmin = 0, ymin = 0, xmax = 0, ymax = 0;
    // A drawing without an extent gets a sheet of size 0 by 0.
    if (!m_Database.GetExtent(0, xmin, ymin, xmax, ymax)) {
        xmin = ymin = xmax = ymax = 0.0;
    }
    xmin -= 0.05 * (xmax - xmin);
    xmax += 0.05 * (xmax - xmin);
    ymin -= 0.05 * (ymax - ymin);
    ymax += 0.05 * (ymax - ymin);
    // Type 9 is free paper, so the size comes from the last two fields, in whole millimetres. The
    // features that follow belong to this sheet.
    m_Library->WriteAssemblyName(1,
                                 SxfSheetRecord{"sheet", 9, 1, SheetSize(xmax), SheetSize(ymax)});

    // No percentage is negative, so -1 makes the first element report whatever its value.
    m_LastPercent = -1;
    for (std::int32_t i = 0; i < live; ++i) {
        // Asked for every index, also for elements that are then left out, so that the count runs
        // up to 100 at the last one.
        if (!ReportProgress(i, live)) {
            return false; // not closed: nothing is written
        }
        const CDrawElement* element = liveElement(i);
        // The layer is tested for the element itself only; the pieces of a dimension, string or
        // hatch follow their parent even when they lie on a hidden layer.
        if (element && m_Settings.IsLayerVisible(element->GetLayer())) {
            WriteElement(layers, *element, false);
        }
    }
    return m_Library->Close() >= 0;
}

// Tells the host about a new whole percentage and returns false when it asks to cancel. The count
// n must be above 0, which holds because the sheet loop is not entered without elements.
bool CSxfLibrary::ReportProgress(std::int32_t i, std::int32_t n) {
    // Rounded to the nearest percent. With 200 elements, indices 0 and 1 both give 1 and indices 2
    // and 3 both give 2, so the host hears from every second element.
    const float value = static_cast<float>(i + 1) * 100.0f / static_cast<float>(n) + 0.5f;
    const auto percent = static_cast<std::int16_t>(static_cast<std::int32_t>(value));
    // An unchanged percentage returns without asking the host, so in a large drawing a cancel
    // takes effect only at the next whole percent.
    if (percent == m_LastPercent) {
        return true;
    }
    std::int16_t cancel = 0;
    // Without a host the cancel flag stays 0 and the save runs to its end.
    if (ControlFrameServices* host = m_Database.GetControl()) {
        host->FireOnStatusUpdate(percent, cancel);
    }
    if (cancel != 0) {
        return false;
    }
    m_LastPercent = percent;
    return true;
}

// Picks the writer by type and calls itself for the pieces of composites. The flag inComposite is
// true for those pieces and matters only to paints. The writers' results are not used, so an
// element that could not be written does not stop the save.
void CSxfLibrary::WriteElement(const LayerMap& layers, const CDrawElement& element,
                               bool inComposite) {
    // A hidden element (a formula text hidden from the plan, say) is not handed out: SXF has
    // no hidden state, and written with a palette colour it would come back visible.
    if (element.IsHidden()) {
        return;
    }
    switch (element.GetType()) {
    case ElementType::Line:
    case ElementType::Polyline:
        // With the setting on, a line type that has figures is cut into separate dashes and
        // figures; otherwise the element stays one feature and carries only the code of its line
        // type.
        if (m_Settings.m_ExportLineDecomp != 0 &&
            LineTypeHasFigures(m_Settings, element.GetLineType()) != 0) {
            WriteDecomposedLine(layers, element);
        } else if (element.GetType() == ElementType::Line) {
            WriteLine(layers, element);
        } else {
            WritePolyline(layers, element);
        }
        break;
    case ElementType::Circle:
        WriteCircle(layers, element);
        break;
    case ElementType::Arc:
        WriteArc(layers, element);
        break;
    case ElementType::Ellipse:
        WriteEllipse(layers, element);
        break;
    case ElementType::EllipseArc:
        WriteEllipseArc(layers, element);
        break;
    case ElementType::Dimension:
    case ElementType::String:
        // The composite has no feature of its own: what reaches the file is its children, each
        // with its own layer and attributes.
        if (const auto* composite = dynamic_cast<const CCompositeElement*>(&element)) {
            WriteCompositeChildren(layers, *composite);
        }
        break;
    case ElementType::Hatch:
        // A hatch's boundary (colour 255) is never drawn; written out it would come back as
        // a visible outline, so only the pattern lines go.
        if (const auto* composite = dynamic_cast<const CCompositeElement*>(&element)) {
            for (int c = 0; c < composite->GetChildCount(); ++c) {
                CDrawElement* child = nullptr;
                composite->GetChild(c, &child);
                if (child && child->GetColor() != ElementNeverDrawn) {
                    WriteElement(layers, *child, true);
                }
            }
        }
        break;
    case ElementType::Text:
        WriteText(layers, element);
        break;
    case ElementType::Part:
        WritePartPlacement(layers, element);
        break;
    case ElementType::Paint: {
        // Boundaries are written only for paints at the top level and directly in part
        // definitions, so here there is no curve number to refer to.
        if (inComposite) {
            break;
        }
        // Found by address: the database must hand out the same object as in the boundary pass. A
        // paint that is not in the list has no boundary in the file and is passed over.
        const auto it = std::find(m_PaintElements.begin(), m_PaintElements.end(), &element);
        if (it != m_PaintElements.end()) {
            WriteFillColour(layers, static_cast<const CPaintElement&>(element),
                            m_PaintCurves[static_cast<std::size_t>(it - m_PaintElements.begin())]);
        }
        break;
    }
    default: // points, Bezier curves, part definitions, bitmaps, groups, splines, metafiles
        break;
    }
}

int CSxfLibrary::WriteCompositeChildren(const LayerMap& layers,
                                        const CCompositeElement& composite) {
    // The result is 1 even when there is no child or none was written.
    for (int c = 0; c < composite.GetChildCount(); ++c) {
        CDrawElement* child = nullptr;
        composite.GetChild(c, &child);
        if (child) {
            WriteElement(layers, *child, true);
        }
    }
    return 1;
}

// ---- Features ----

namespace {

// The attributes shared by the curve features. Colour and width codes need only the value itself,
// while the line type is mapped by the job.
SxfAttributeHead HeadOf(const CSxfLibrary& job, const CSxfLibrary::LayerMap& layers,
                        const CDrawElement& element) {
    SxfAttributeHead head;
    head.m_Layer = LayerCode(layers, element.GetLayer());
    head.m_Colour = CSxfLibrary::ColourCodeOf(element.GetColor());
    head.m_LineType = job.MapLineTypeToSxf(element.GetLineType());
    head.m_Width = CSxfLibrary::WidthCodeOf(element.GetLineWidth());
    return head;
}

} // namespace

// Returns 1 once the record is handed over, whatever the library answers, and 0 for another
// element type; the other writers do the same except WritePolyline, which passes on a refusal.
int CSxfLibrary::WriteLine(const LayerMap& layers, const CDrawElement& element) {
    const auto* line = dynamic_cast<const CLineElement*>(&element);
    if (!line || !m_Library) {
        return 0;
    }
    SxfLineRecord record;
    // Assigning through the base reference fills just the four codes and leaves the record's
    // coordinates alone.
    static_cast<SxfAttributeHead&>(record) = HeadOf(*this, layers, element);
    line->GetData(record.m_StartX, record.m_StartY, record.m_EndX, record.m_EndY);
    m_Library->WriteNextFeature("LINE", record);
    return 1;
}

int CSxfLibrary::WriteCircle(const LayerMap& layers, const CDrawElement& element) {
    const auto* circle = dynamic_cast<const CCircleElement*>(&element);
    if (!circle || !m_Library) {
        return 0;
    }
    SxfCircleRecord record;
    static_cast<SxfAttributeHead&>(record) = HeadOf(*this, layers, element);
    circle->GetData(record.m_CentreX, record.m_CentreY, record.m_Radius);
    m_Library->WriteNextFeature("CIRCLE", record);
    return 1;
}

int CSxfLibrary::WriteArc(const LayerMap& layers, const CDrawElement& element) {
    const auto* arc = dynamic_cast<const CArcElement*>(&element);
    if (!arc || !m_Library) {
        return 0;
    }
    SxfArcRecord record;
    static_cast<SxfAttributeHead&>(record) = HeadOf(*this, layers, element);
    double start = 0, end = 0;
    arc->GetData(record.m_CentreX, record.m_CentreY, record.m_Radius, start, end);
    // 0 is counter-clockwise from start to end, so the two angles go out in the order the element
    // gives them, without a swap.
    record.m_Direction = 0;
    record.m_StartAngle = SxfAngleDegrees(start);
    record.m_EndAngle = SxfAngleDegrees(end);
    m_Library->WriteNextFeature("ARC", record);
    return 1;
}

int CSxfLibrary::WriteEllipse(const LayerMap& layers, const CDrawElement& element) {
    const auto* ellipse = dynamic_cast<const CEllipseElement*>(&element);
    if (!ellipse || !m_Library) {
        return 0;
    }
    SxfEllipseRecord record;
    static_cast<SxfAttributeHead&>(record) = HeadOf(*this, layers, element);
    double rotation = 0;
    ellipse->GetData(record.m_CentreX, record.m_CentreY, record.m_RadiusX, record.m_RadiusY,
                     rotation);
    record.m_Rotation = SxfAngleDegrees(rotation);
    m_Library->WriteNextFeature("ELLIPSE", record);
    return 1;
}

// The element's start and end angles include the ellipse's rotation, while the record counts them
// from the rotated axis. With a rotation of 30 degrees, a start at 45 goes out as 15 and one at 10
// as 340.
int CSxfLibrary::WriteEllipseArc(const LayerMap& layers, const CDrawElement& element) {
    const auto* arc = dynamic_cast<const CEllipseArcElement*>(&element);
    if (!arc || !m_Library) {
        return 0;
    }
    SxfEllipseArcRecord record;
    static_cast<SxfAttributeHead&>(record) = HeadOf(*this, layers, element);
    double rotation = 0, start = 0, end = 0;
    arc->GetData(record.m_CentreX, record.m_CentreY, record.m_RadiusX, record.m_RadiusY, rotation,
                 start, end);
    record.m_Direction = 0;
    record.m_Rotation = SxfAngleDegrees(rotation);
    record.m_StartAngle = SxfAngleDegrees(RelativeAngle(start, rotation));
    record.m_EndAngle = SxfAngleDegrees(RelativeAngle(end, rotation));
    m_Library->WriteNextFeature("ELLIPSE_ARC", record);
    return 1;
}

int CSxfLibrary::WritePolyline(const LayerMap& layers, const CDrawElement& element) {
    const auto* polyline = dynamic_cast<const CPolylineElement*>(&element);
    if (!polyline || !m_Library) {
        return 0;
    }
    SxfPolylineRecord record;
    static_cast<SxfAttributeHead&>(record) = HeadOf(*this, layers, element);
    const auto count = static_cast<std::size_t>(polyline->GetPointCount());
    // GetData fills both arrays through bare pointers, so they must have their full size before
    // the call.
    record.m_X.resize(count);
    record.m_Y.resize(count);
    int n = 0;
    polyline->GetData(n, record.m_X.data(), record.m_Y.data());
    // Here the library's answer counts: a negative one is returned as 0.
    return m_Library->WriteNextFeature("POLYLINE", record) >= 0 ? 1 : 0;
}

int CSxfLibrary::WriteText(const LayerMap& layers, const CDrawElement& element) {
    const auto* text = dynamic_cast<const CTextElement*>(&element);
    if (!text || !m_Library) {
        return 0;
    }
    const TextStyle& style = text->GetStyle();
    const std::string& string = text->GetText();
    SxfTextRecord record;
    record.m_Layer = LayerCode(layers, element.GetLayer());
    // The style's colour is used, not the element's. Its low seven bits are the palette index:
    // 0x83 gives index 3 and so the fourth user colour. The element's colour only decides whether
    // the text is one that is never drawn.
    record.m_Colour =
        element.GetColor() == ElementNeverDrawn ? 1 : (style.m_Color & 0x7F) + SxfFirstUserColour;
    record.m_Font = 1;
    for (std::size_t i = 0; i < m_WriteFonts.size(); ++i) {
        if (m_WriteFonts[i] == style.m_FontName) {
            record.m_Font = static_cast<int>(i) + 1;
            break;
        }
    }
    SxfTextFields& fields = record.m_Text;
    fields.m_Text = SxfCutText(string); // never half a double-byte character
    double x = 0, y = 0;
    text->GetData(&x, &y, nullptr, nullptr);
    fields.m_X = x;
    fields.m_Y = y;
    fields.m_Spacing = style.m_Pitch;
    fields.m_Angle = SxfAngleDegrees(style.m_Angle);
    fields.m_Slant = 0.0;
    // The size covers the whole text, also where the string was cut. An empty text has no gap
    // between characters rather than a negative one.
    const double gaps = std::max(MbsCharCount(string) - 1, 0);
    // Gaps are counted in characters but sizes in bytes: a single-byte character takes half the
    // style's width and a double-byte one the whole. One single-byte and two double-byte
    // characters, width 4 and pitch 1, give 2 * 1 + 5 * 4 * 0.5 = 12.
    const auto bytes = static_cast<double>(string.size());
    const int position = style.m_Position;
    // Positions above 8 get base point 1 and do not reach the nine-entry table.
    const bool known = position <= 8;
    if (style.m_Direction == 0) {
        fields.m_Height = style.m_Height;
        fields.m_Width = gaps * style.m_Pitch + bytes * style.m_Width * 0.5;
        fields.m_Direction = 1;
        // Horizontally the codes only shift from 0-based to 1-based: position 4, the middle,
        // becomes 5.
        fields.m_BasePoint = known ? position + 1 : 1;
    } else {
        // A vertical text runs along its height, so the length of the whole text goes there and
        // the width is that of one character. Position 2 becomes base point 1, where a horizontal
        // text would get 3.
        fields.m_Height = gaps * style.m_Pitch + bytes * style.m_Height * 0.5;
        fields.m_Width = style.m_Width;
        fields.m_Direction = 2;
        fields.m_BasePoint = known ? VerticalBasePoints[position] : 1;
    }
    m_Library->WriteNextFeature("TEXT", record);
    return 1;
}

int CSxfLibrary::WritePartPlacement(const LayerMap& layers, const CDrawElement& element) {
    const auto* part = dynamic_cast<const CPartElement*>(&element);
    if (!part || !m_Library) {
        return 0;
    }
    SxfSymbolLocateRecord record;
    record.m_Layer = LayerCode(layers, element.GetLayer());
    CPartDefElement* definition = nullptr;
    ElementTransform placement;
    // This also puts the insertion point into the record; both coordinates are replaced below,
    // after the placement is taken apart.
    part->GetData(definition, record.m_Name, record.m_X, record.m_Y, placement);
    GeomPoint translation{};
    double angle = 0, sx = 1, sy = 1;
    unsigned int mirror = 0;
    GeomDecomposeTransform(placement, &translation, &angle, &sx, &sy, &mirror);
    // A symbol is written in its definition's own coordinates, base point included, and a
    // reader places the symbol's origin at the located point: that point is where the
    // placement takes the origin, not the insertion point, which is the base point's image.
    record.m_X = translation.x;
    record.m_Y = translation.y;
    record.m_Angle = SxfAngleDegrees(angle);
    // A mirrored part at scale 2 goes out as 2 in x and -2 in y, since the record has no mirror
    // flag.
    record.m_ScaleX = sx;
    // The mirror flips the part's own y axis before the turn, as a negative y scale does.
    record.m_ScaleY = mirror != 0 ? -sy : sy;
    m_Library->WriteNextFeature("SFIG_LOCATE", record);
    return 1;
}

// The argument is the number noted when the boundary was written. The colour is the paint's fill
// colour, not the colour of its outline, and the list of inner curves stays empty.
int CSxfLibrary::WriteFillColour(const LayerMap& layers, const CPaintElement& paint, int curve) {
    if (!m_Library) {
        return 0;
    }
    SxfFillColourRecord record;
    record.m_Layer = LayerCode(layers, paint.GetLayer());
    record.m_Colour = FillColourCode(paint.GetPaintColor());
    record.m_OuterCurve = curve;
    m_Library->WriteNextFeature("FILL_AREA_STYLE_COLOUR", record);
    return 1;
}

// Opens one composite curve and fills it with the boundary's pieces in the order of the children.
// The assembly must be written even for a paint without usable children, because SaveSxfFile
// numbers the curves by counting these calls.
int CSxfLibrary::WritePaintBoundary(const LayerMap& layers, const CPaintElement& paint) {
    if (!m_Library) {
        return 0;
    }
    // The last value, 0, marks the curve as not shown, so that the boundary limits the fill
    // without appearing as an outline.
    m_Library->WriteAssemblyName(3, SxfCompositeCurveRecord{ColourCodeOf(paint.GetColor()),
                                                            MapLineTypeToSxf(paint.GetLineType()),
                                                            WidthCodeOf(paint.GetLineWidth()), 0});
    // Consecutive lines become one polyline with the attributes of the piece after them.
    std::vector<GeomPoint> chain;
    const auto flush = [&](const CDrawElement& attributes) {
        if (chain.size() >= 2) {
            std::vector<double> xs, ys;
            for (const GeomPoint& p : chain) {
                xs.push_back(p.x);
                ys.push_back(p.y);
            }
            // A temporary element lets the chain go through WritePolyline like any other polyline,
            // with its codes mapped the same way. One that its constructor finds invalid is
            // dropped, and the chain is emptied either way.
            CPolylineElement polyline(static_cast<int>(chain.size()), xs.data(), ys.data());
            polyline.SetColor(attributes.GetColor());
            polyline.SetLayer(attributes.GetLayer());
            polyline.SetLineType(attributes.GetLineType());
            polyline.SetLineWidth(attributes.GetLineWidth());
            if (polyline.IsValid()) {
                WritePolyline(layers, polyline);
            }
        }
        chain.clear();
    };
    const CDrawElement* last = nullptr;
    for (int c = 0; c < paint.GetChildCount(); ++c) {
        CDrawElement* child = nullptr;
        paint.GetChild(c, &child);
        if (!child) {
            continue;
        }
        last = child;
        if (const auto* line = dynamic_cast<const CLineElement*>(child)) {
            GeomPoint start{}, end{};
            line->GetData(start.x, start.y, end.x, end.y);
            if (chain.empty()) {
                // The direction of the first line is not known yet, so its ends are kept as stored
                // until a second line shows which of them is the joint.
                chain = {start, end};
                continue;
            }
            // The size is 2 only when the second line arrives. Take (0,0)-(10,0) followed by
            // (0,0)-(0,5): the first point is at distance 0 and the second at 10, so they are
            // swapped and the chain becomes (10,0), (0,0), (0,5).
            if (chain.size() == 2) {
                // The first line runs towards the second: its end nearer to it goes last.
                const double first =
                    std::min(GeomDistance2P(chain[0], start), GeomDistance2P(chain[0], end));
                const double second =
                    std::min(GeomDistance2P(chain[1], start), GeomDistance2P(chain[1], end));
                if (first < second) {
                    std::swap(chain[0], chain[1]);
                }
            }
            const GeomPoint tail = chain.back();
            // The end nearer to the tail counts as the joint and is not added, so lines may be
            // stored in either direction and a small gap between them closes.
            chain.push_back(GeomDistance2P(tail, end) > GeomDistance2P(tail, start) ? end : start);
            continue;
        }
        // The lines collected so far must go out before this piece, or the boundary's pieces would
        // lose their order.
        flush(*child);
        switch (child->GetType()) {
        case ElementType::Circle:
            WriteCircle(layers, *child);
            break;
        case ElementType::Arc:
            WriteArc(layers, *child);
            break;
        case ElementType::Polyline:
            WritePolyline(layers, *child);
            break;
        default:
            break;
        }
    }
    // Lines at the end have no piece after them and take the attributes of the last line. After a
    // curved last piece the chain is already empty and nothing is written.
    if (last) {
        flush(*last);
    }
    return 1;
}

// The decomposition gives two separate results: the dashes as pairs of points, and the figures as
// a list of kinds with their values packed one after the other. The dashes are written first, then
// the figures.
int CSxfLibrary::WriteDecomposedLine(const LayerMap& layers, const CDrawElement& element) {
    if (!m_Library) {
        return 0;
    }
    const int lineType = element.GetLineType();
    LineDecompLists lists;
    if (const auto* line = dynamic_cast<const CLineElement*>(&element)) {
        double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
        line->GetData(x1, y1, x2, y2);
        DecompLineToDashes(m_Settings, lineType, element.GetLineFactor(), x1, y1, x2, y2, lists);
    } else if (const auto* polyline = dynamic_cast<const CPolylineElement*>(&element)) {
        std::vector<double> xs(static_cast<std::size_t>(polyline->GetPointCount()));
        std::vector<double> ys(xs.size());
        int n = 0;
        polyline->GetData(n, xs.data(), ys.data());
        DecompPolylineToDashes(m_Settings, lineType, element.GetLineFactor(),
                               static_cast<int>(xs.size()), xs.data(), ys.data(), lists);
    } else {
        // Neither a line nor a polyline: there is nothing to cut and nothing is written.
        return 1;
    }
    SxfAttributeHead head = HeadOf(*this, layers, element);
    // The gaps are already in the geometry, so the pieces take the code of line type 0; with the
    // element's own type each dash would be broken up again.
    head.m_LineType = MapLineTypeToSxf(0);
    // Two points make a dash: 0 and 1, then 2 and 3. A point left without a partner is ignored,
    // and both lists are checked so that a shorter one ends the loop.
    for (std::size_t i = 0; i + 1 < lists.m_X.size() && i + 1 < lists.m_Y.size(); i += 2) {
        SxfLineRecord record;
        static_cast<SxfAttributeHead&>(record) = head;
        record.m_StartX = lists.m_X[i];
        record.m_StartY = lists.m_Y[i];
        record.m_EndX = lists.m_X[i + 1];
        record.m_EndY = lists.m_Y[i + 1];
        m_Library->WriteNextFeature("LINE", record);
    }
    // Changed only after the dashes are written, since they keep the element's colour. A negative
    // value means the line type has no figure colour, and the figures then take the element's too.
    const int figureColour = GetLineTypeFigColor(m_Settings, lineType);
    head.m_Colour = ColourCodeOf(figureColour >= 0 ? static_cast<std::uint8_t>(figureColour)
                                                   : element.GetColor());
    const std::vector<double>& v = lists.m_Coords;
    std::size_t at = 0;
    // The kind alone tells how many values a figure owns. A line, a circle and an arc start at 0,
    // 4 and 7 and use 12 values in all.
    for (const std::int32_t kind : lists.m_Kinds) {
        const std::size_t need = kind == LineFigureLine     ? 4
                                 : kind == LineFigureCircle ? 3
                                 : kind == LineFigureArc    ? 5
                                                            : 0;
        // A list that ends in the middle of a figure stops the loop as well, before any value past
        // its end is read.
        if (need == 0 || at + need > v.size()) {
            break; // the values of an unknown piece cannot be passed over
        }
        if (kind == LineFigureLine) {
            SxfLineRecord record;
            static_cast<SxfAttributeHead&>(record) = head;
            record.m_StartX = v[at];
            record.m_StartY = v[at + 1];
            record.m_EndX = v[at + 2];
            record.m_EndY = v[at + 3];
            m_Library->WriteNextFeature("LINE", record);
        } else if (kind == LineFigureCircle) {
            SxfCircleRecord record;
            static_cast<SxfAttributeHead&>(record) = head;
            record.m_CentreX = v[at];
            record.m_CentreY = v[at + 1];
            record.m_Radius = v[at + 2];
            m_Library->WriteNextFeature("CIRCLE", record);
        } else {
            // Five values: centre, radius, then start and end angle, converted to degrees and
            // running counter-clockwise.
            SxfArcRecord record;
            static_cast<SxfAttributeHead&>(record) = head;
            record.m_CentreX = v[at];
            record.m_CentreY = v[at + 1];
            record.m_Radius = v[at + 2];
            record.m_Direction = 0;
            record.m_StartAngle = SxfAngleDegrees(v[at + 3]);
            record.m_EndAngle = SxfAngleDegrees(v[at + 4]);
            m_Library->WriteNextFeature("ARC", record);
        }
        at += need;
    }
    return 1;
}

// ---- Fonts ----

void CSxfLibrary::AddFont(const std::string& name) {
    for (const std::string& listed : m_WriteFonts) {
        if (PartNamesEqualNoCase(listed, name)) { // single-byte letters only, as CP932 needs
            return;
        }
    }
    m_WriteFonts.push_back(name);
}

// Goes down through nested dimensions, strings and part definitions, since WriteElement writes the
// texts inside them as features of their own and those need a font code.
void CSxfLibrary::CollectFonts(const CCompositeElement& composite) {
    for (int c = 0; c < composite.GetChildCount(); ++c) {
        CDrawElement* child = nullptr;
        composite.GetChild(c, &child);
        if (!child) {
            continue;
        }
        if (const auto* text = dynamic_cast<const CTextElement*>(child)) {
            AddFont(text->GetStyle().m_FontName);
        } else if (HoldsComposites(child->GetType())) {
            if (const auto* inner = dynamic_cast<const CCompositeElement*>(child)) {
                CollectFonts(*inner);
            }
        }
    }
}
