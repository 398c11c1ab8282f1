// Tests of reading SXF files into the drawing: the real drawing through the control's member
// from both file kinds, the order of the library calls, the symbol scales, the feature rules
// and the text, dimension and annotation builders, and reads that are refused or cancelled.
#include "formats/SxfLoadJob.h"

#include "formats/CSxfLibrary.h"
#include "formats/SxfDocument.h"

#include "SxfRecordingLibrary.h"

#include "../../automation/MembersTestSupport.h"

#include "automation/ControlInternals.h"

#include "model/CArcElement.h"
#include "model/CCircleElement.h"
#include "model/CDimensionElement.h"
#include "model/CDrawDatabase.h"
#include "model/CEllipseArcElement.h"
#include "model/CLineElement.h"
#include "model/CPartDefElement.h"
#include "model/CPartElement.h"
#include "model/CPolylineElement.h"
#include "model/CStringElement.h"
#include "model/CTextElement.h"

#include "draw/CDrawSettings.h"

#include "geometry/ElementTransform.h"

#include "platform/text/Cp932.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <numbers>

namespace fs = std::filesystem;

namespace {

constexpr double Pi = std::numbers::pi;

// A drawing state with its database, and a control stand-in that logs the progress events and
// cancels at a chosen percentage.
struct Drawing : ControlFrameServices {
    // Member order matters: m_Settings is built first, m_Scope then takes its address, and m_Db
    // comes last. Destruction runs the other way, so the database and its elements go while the
    // settings they were made under still exist. Handing `this` to m_Db is what routes the control
    // events to the two overrides below.
    Drawing() : m_Scope(&m_Settings), m_Db(this) {}
    // The answer is written on each call, 0 as well as 1, so the caller never reads a stale flag.
    // With m_CancelAt at 50, the calls for 10 to 40 answer 0 and the call for 50 answers 1.
    void FireOnStatusUpdate(std::int16_t percent, std::int16_t& cancel) override {
        m_Percents.push_back(percent);
        cancel = percent >= m_CancelAt ? 1 : 0;
    }
    void RemoveElementGrabPoints(std::int32_t) override {}

    CDrawSettings m_Settings;
    DrawSettingsScope m_Scope;
    CDrawDatabase m_Db;
    std::vector<int> m_Percents;
    // Lies above the 100 that a full read ends on, so a test that leaves it alone never cancels.
    int m_CancelAt = 1000;
};

// A job over a recording library that hands out `document`.
struct Reader {
    // m_Job owns the library, m_Lib is a reference into it and m_Reader works on m_Job, so the
    // members must stay declared in this order. The unchecked cast holds because the library
    // passed in one line earlier is a RecordingLibrary.
    Reader(Drawing& d, SxfDocument document)
        : m_Job(d.m_Db, d.m_Settings, std::make_unique<sxftest::RecordingLibrary>()),
          m_Lib(static_cast<sxftest::RecordingLibrary&>(*m_Job.Library())),
          m_Reader(m_Job, d.m_Db, d.m_Settings) {
        // The records go in once the library exists and before Load asks for them. Callers that
        // pass an lvalue keep their own copy, since the parameter is taken by value.
        m_Lib.m_ToRead = std::move(document);
    }
    // No test creates a file of this name; the records come from m_ToRead.
    bool Load() { return m_Reader.LoadSxfFile("drawing.sfc"); }

    CSxfLibrary m_Job;
    sxftest::RecordingLibrary& m_Lib;
    CSxfLoadJob m_Reader;
};

// The feature name and its record are given separately, as a library hands them out. The reader
// goes by the name: a proper line record under the name "line" gives no element.
SxfDocument::Assembly Sheet(std::vector<std::pair<std::string, SxfFeature>> features) {
    return {SxfSheetRecord{"sheet"}, std::move(features)};
}
// The kind decides what a placement on a sheet turns into: kind 2 is replaced by its contents,
// kind 3 stays a part. SymbolPlacementsInSheets checks both.
SxfDocument::Assembly Symbol(const std::string& name, int kind,
                             std::vector<std::pair<std::string, SxfFeature>> features) {
    return {SxfSymbolRecord{name, kind}, std::move(features)};
}
// Layer codes in records count from 1, so layer 1 here is m_Layers[0] in the settings. A negative
// sy asks for a mirrored placement.
SxfSymbolLocateRecord Place(const std::string& name, double x, double y, double sx = 1,
                            double sy = 1) {
    SxfSymbolLocateRecord r;
    r.m_Layer = 1;
    r.m_Name = name;
    r.m_X = x;
    r.m_Y = y;
    r.m_ScaleX = sx;
    r.m_ScaleY = sy;
    return r;
}
// Markers of code 2 come out as circles of radius 1.25 × size ÷ the scale of the symbol they stand
// in: size 2 on a sheet gives 2.5, size 6 in a symbol of scale 6 gives 1.25.
SxfPointMarkerRecord Marker(int code, double size) {
    SxfPointMarkerRecord r;
    r.m_Layer = 1;
    r.m_Code = code;
    r.m_Size = size;
    return r;
}

// Live elements of the drawing in element-number order.
std::vector<CDrawElement*> Live(CDrawDatabase& db) {
    // The pointers are borrowed from the database and hold only while it keeps its elements. Tests
    // index into the list by creation order, which is not the drawing order: a paint created late
    // may still lie at the back.
    std::vector<CDrawElement*> out;
    for (std::int32_t n = 0; n < db.GetLiveCount(); ++n) {
        CDrawElement* e = nullptr;
        db.GetNthLiveElement(n, &e);
        out.push_back(e);
    }
    return out;
}

// The cast is unchecked, so the caller must pass a composite element, here a part definition.
// Children are counted from 0 in the order their features were read.
CDrawElement* Child(const CDrawElement* composite, int index) {
    CDrawElement* child = nullptr;
    static_cast<const CCompositeElement*>(composite)->GetChild(index, &child);
    return child;
}

// ---- The real drawing through the control ----

const std::string TestData =
    std::string(std::getenv("VT_TESTDATA_DIR") ? std::getenv("VT_TESTDATA_DIR") : VT_TESTDATA_DIR) +
    "/sxf/";

// "element type/layer name" -> count of the live elements after a read, with the union box.
struct ReadResult {
    // A key looks like "2/WALL", a line on the layer named WALL. Using the layer's name instead of
    // its index lets the counts survive a file that numbers its layers differently.
    std::map<std::string, int> m_Counts;
    // Smallest x, smallest y, largest x, largest y, in the order GetExtent fills them.
    double m_Box[4] = {0, 0, 0, 0};
};

// Builds a new control for each file, so nothing from an earlier read can enter the counts. The
// checks use EXPECT, because ASSERT needs a function that returns void; after a failed load the
// function therefore goes on and returns what the control holds.
ReadResult LoadThroughControl(const std::string& path) {
    // Comes before the control is constructed, as in the other tests that create one.
    memberstest::EnsureApplication();
    CVelmoraCtrl c;
    ReadResult out;
    EXPECT_EQ(c.LoadSXFFile(QString::fromStdString(path)), automation::True) << path;
    for (CDrawElement* e : Live(Internals(c).Database())) {
        // The map's operator[] starts a new key at 0, so the first element of a type and layer
        // counts as 1.
        ++out.m_Counts[std::to_string(e->GetType()) + "/" +
                       Internals(c).Settings().m_Layers[e->GetLayer()].m_Name];
    }
    Internals(c).Database().GetExtent(0, out.m_Box[0], out.m_Box[1], out.m_Box[2], out.m_Box[3]);

    return out;
}

// Counts per element type and layer of the drawing D0LS004Z as read from either of its files:
// 2 line, 3 circle, 4 arc, 5 polyline, 9 dimension, 10 text, 11 annotation string, 13 part
// definition, 15 hatch.
const std::map<std::string, int> RealElementCounts = {
#include "SxfReadCounts.inc"
};

TEST(SxfReadRealFiles, BothKindsGiveTheSameElements) {
    const std::string sfc = TestData + "D0LS004Z.SFC";
    const std::string p21 = TestData + "D0LS004Z.P21";
    // Both files are required, since the test compares the two readings; with one missing it is
    // skipped and not failed.
    if (!fs::exists(sfc) || !fs::exists(p21)) {
        GTEST_SKIP() << "SXF test files not found under " << TestData;
    }
    const ReadResult a = LoadThroughControl(sfc);
    const ReadResult b = LoadThroughControl(p21);
    // Both readings are held against the stored counts and not just against each other, so an
    // error that hits both file kinds alike still shows.
    EXPECT_EQ(a.m_Counts, RealElementCounts);
    EXPECT_EQ(b.m_Counts, RealElementCounts);
    // The drawing's box on its A1 sheet, lying (841 by 594).
    const double box[4] = {10.0, -30.0, 821.0, 574.0};
    for (int i = 0; i < 4; ++i) {
        EXPECT_NEAR(a.m_Box[i], box[i], 1e-6) << i;
        EXPECT_NEAR(b.m_Box[i], box[i], 1e-6) << i;
    }
}

// ---- Order of the library calls ----

TEST(SxfReadOrder, TwoPassesOfTablesCurvesSymbolsAndSheets) {
    // The document has one layer, one boundary curve, one symbol and one sheet, so that each stage
    // of a read has something to log.
    Drawing d;
    SxfDocument doc;
    doc.m_Tables[1] = {SxfLayerRecord{"L", 1}};
    SxfPolylineRecord square;
    square.m_Layer = 1;
    square.m_X = {0, 10, 10, 0, 0};
    square.m_Y = {0, 0, 10, 10, 0};
    // Assemblies are stored at their kind less one: curves at index 2 are asked for as "assembly
    // 3", symbols at 1 as "assembly 2" and sheets at 0 as "assembly 1". Curves must be read first
    // because fills in symbols and sheets refer to them.
    doc.m_Assemblies[2].push_back({SxfCompositeCurveRecord{}, {{"POLYLINE", square}}});
    doc.m_Assemblies[1].push_back(Symbol("S", 4, {{"LINE", SxfLineRecord{{1}, 0, 0, 5, 0}}}));
    SxfFillColourRecord fill;
    fill.m_Layer = 1;
    // Counts from 1 through the composite curves in reading order, so 1 is the square above.
    fill.m_OuterCurve = 1;
    doc.m_Assemblies[0].push_back(Sheet({{"FILL_AREA_STYLE_COLOUR", fill}}));
    Reader r(d, doc);
    ASSERT_TRUE(r.Load());

    const std::vector<std::string> tables = {"table 1", "table 2", "table 3", "table 4",
                                             "table 5", "table 6", "table 7"};
    std::vector<std::string> expected;
    // Both passes make the same calls, each with its own open and close. A table or an assembly
    // kind with a single record is asked for once: the end flag arrives with the last record and
    // not through an extra call that fails. Each assembly is deleted before its features are read,
    // so the reader must have taken what it needs from it by then.
    for (int pass = 0; pass < 2; ++pass) {
        expected.push_back("open 0");
        expected.insert(expected.end(), tables.begin(), tables.end());
        for (const char* call :
             {"assembly 3", "delete assembly", "feature POLYLINE", "delete feature", "assembly 2",
              "delete assembly", "feature LINE", "delete feature", "assembly 1", "delete assembly",
              "feature FILL_AREA_STYLE_COLOUR", "delete feature", "close"}) {
            expected.push_back(call);
        }
    }
    EXPECT_EQ(r.m_Lib.m_Calls, expected);
    // The part definition, the copy of the boundary and the paint; the boundary itself is gone.
    const auto live = Live(d.m_Db);
    // S gives the part definition although no sheet places it. The square gives one live polyline
    // and not two, since the curve itself was just a source for the fill's copy.
    ASSERT_EQ(live.size(), 3u);
    EXPECT_EQ(live[0]->GetType(), ElementType::PartDef);
    EXPECT_EQ(live[1]->GetType(), ElementType::Polyline);
    EXPECT_EQ(live[2]->GetType(), ElementType::Paint);
    EXPECT_EQ(d.m_Settings.m_Layers[0].m_Name, "L");
}

// ---- Symbol scales ----

TEST(SxfSymbolScales, ChainThroughHoldersAndEndOnCycles) {
    // m_Names, m_Scales and m_Holders run in parallel: entry i is a symbol, the scale it is placed
    // with and the symbol it is placed in. An empty or unknown holder ends the chain. In the first
    // case B's holder "a" matches A regardless of letter case, so B becomes 2 × 3 = 6 while A
    // keeps 3. In the third, B becomes 2 × 3 × 5 = 30; chaining on from A's finished 15 and then C
    // again would give 150. In a cycle each symbol counts once: 2 × 3 = 6 for both.
    struct Case {
        const char* m_What;
        std::vector<std::string> m_Names;
        std::vector<double> m_Scales;
        std::vector<std::string> m_Holders;
        std::vector<double> m_Expected;
    };
    const Case cases[] = {
        {"B in A, A on the sheet", {"B", "A"}, {2, 3}, {"a", ""}, {6, 3}},
        {"holder listed first", {"A", "B"}, {3, 2}, {"C", "A"}, {3, 6}},
        {"three deep, holders first", {"C", "A", "B"}, {5, 3, 2}, {"", "C", "A"}, {5, 15, 30}},
        {"unknown holder", {"B"}, {2}, {"X"}, {2}},
        {"two symbols holding each other", {"A", "B"}, {2, 3}, {"B", "A"}, {6, 6}},
        {"a symbol holding itself", {"A"}, {4}, {"A"}, {4}},
    };
    for (const Case& c : cases) {
        // The function overwrites the scales in place, so it works on a copy and the case table
        // stays as it is.
        std::vector<double> scales = c.m_Scales;
        SxfChainSymbolScales(c.m_Names, scales, c.m_Holders);
        EXPECT_EQ(scales, c.m_Expected) << c.m_What;
    }
}

TEST(SxfSymbolScales, MarkersInsideSymbolsKeepTheirSizeOncePlaced) {
    // B is read before A, and A before the sheet, so B's marker comes ahead of both placements
    // that scale it. Its size can be right only if the scales were gathered before the symbols are
    // built, which is what the first of the two passes makes possible.
    Drawing d;
    SxfDocument doc;
    // B placed with x scale 2 inside A, A placed on the sheet with x scale 3: B's scale is 6.
    doc.m_Assemblies[1].push_back(Symbol("B", 4, {{"POINT_MARKER", Marker(2, 6.0)}}));
    doc.m_Assemblies[1].push_back(Symbol(
        "A", 4, {{"SFIG_LOCATE", Place("b", 0, 0, 2, 2)}, {"POINT_MARKER", Marker(2, 6.0)}}));
    doc.m_Assemblies[0].push_back(
        Sheet({{"SFIG_LOCATE", Place("A", 0, 0, 3, 3)}, {"POINT_MARKER", Marker(2, 2.0)}}));
    Reader r(d, doc);
    ASSERT_TRUE(r.Load());
    const auto live = Live(d.m_Db);
    ASSERT_EQ(live.size(), 4u); // B, A, the instance of A, the sheet's circle
    auto radius = [](const CDrawElement* e) {
        double cx, cy, rad;
        // Requires a circle element; the cast does not check it.
        static_cast<const CCircleElement*>(e)->GetData(cx, cy, rad);
        return rad;
    };
    // A marker's radius is divided by its symbol's chained scale, so that after placing it
    // measures the same on paper. B's marker: 1.25 × 6 ÷ 6 = 1.25. A's marker, child 1 after the
    // placement of B: 1.25 × 6 ÷ 3 = 2.5. The sheet's marker has no scale to undo: 1.25 × 2 = 2.5.
    EXPECT_NEAR(radius(Child(live[0], 0)), 1.25, 1e-12);
    EXPECT_NEAR(radius(Child(live[1], 1)), 2.5, 1e-12);
    EXPECT_NEAR(radius(live[3]), 2.5, 1e-12);
    EXPECT_EQ(Child(live[1], 0)->GetType(), ElementType::Part);
    // The gathered symbol names are dropped at the end of the read, so they cannot scale the
    // symbols of a later file.
    EXPECT_TRUE(r.m_Reader.m_ScaleNames.empty());
}

TEST(SxfSymbolScales, AHolderCycleInTheFileEnds) {
    Drawing d;
    SxfDocument doc;
    // A places B with 2 and B places A with 3. Following the holders without a stop would never
    // end; counting each symbol once gives both a scale of 6.
    doc.m_Assemblies[1].push_back(Symbol("A", 4, {{"SFIG_LOCATE", Place("B", 0, 0, 2, 2)}}));
    doc.m_Assemblies[1].push_back(Symbol(
        "B", 4, {{"SFIG_LOCATE", Place("A", 0, 0, 3, 3)}, {"POINT_MARKER", Marker(2, 6.0)}}));
    Reader r(d, doc);
    ASSERT_TRUE(r.Load());
    const auto live = Live(d.m_Db);
    ASSERT_EQ(live.size(), 2u);
    double cx, cy, rad;
    static_cast<const CCircleElement*>(Child(live[1], 1))->GetData(cx, cy, rad);
    // B's marker has size 6, so its radius before scaling is 1.25 × 6 = 7.5, and the cycle's scale
    // divides it by 6. It is child 1 because the placement of A comes first in B.
    EXPECT_NEAR(rad, 7.5 / 6.0, 1e-12);
}

// ---- Feature rules ----

TEST(SxfReadFeatures, GeometryAndMarkersFromTheirRecords) {
    Drawing d;
    SxfDocument doc;
    // Centre, radius, direction flag, then start and end angle in degrees. Flag 1 swaps the two
    // ends: 0 to 90 degrees becomes an arc from Pi/2 to 0, while the copy with flag 0 keeps 0 to
    // Pi/2.
    SxfArcRecord arc{{1}, 0, 0, 10, 1, 0, 90};
    SxfArcRecord forward = arc;
    forward.m_Direction = 0;
    // Radii 10 and 5, flag 1, rotation 30, then 0 to 90 degrees. The element's angles include the
    // rotation, so they come out as 30 and 120 degrees. Unlike the circular arc, the ends are not
    // swapped by flag 1.
    SxfEllipseArcRecord ellipseArc{{1}, 0, 0, 10, 5, 1, 30, 0, 90};
    SxfPolylineRecord two, one;
    two.m_Layer = one.m_Layer = 1;
    two.m_X = {0, 4};
    two.m_Y = {0, 3};
    one.m_X = {1};
    one.m_Y = {1};
    // The inner braces are the fields shared by drawn records: layer, colour, line type and width
    // code.
    SxfLineRecord wide{{1, 0, 0, 9}, 0, 0, 1, 1};
    SxfLineRecord noWidth{{1, 0, 0, 0}, 0, 0, 1, 1};
    SxfLineRecord tooWide{{1, 0, 0, 257}, 0, 0, 1, 1};
    // Twelve features give nine elements. The two arcs, the ellipse arc and the two-point polyline
    // give one each, the marker of code 4 gives two lines and the three LINE records one each. The
    // one-point polyline, the marker of code 6, the lower-case "line" and the unread SPLINE give
    // none. Feature names are thus matched by exact case, although symbol names are not.
    doc.m_Assemblies[0].push_back(Sheet({{"ARC", arc},
                                         {"ARC", forward},
                                         {"ELLIPSE_ARC", ellipseArc},
                                         {"POLYLINE", two},
                                         {"POLYLINE", one},
                                         {"POINT_MARKER", Marker(6, 2.0)},
                                         {"POINT_MARKER", Marker(4, 2.0)},
                                         {"LINE", wide},
                                         {"LINE", noWidth},
                                         {"LINE", tooWide},
                                         {"line", wide},
                                         {"SPLINE", SxfUnreadRecord{}}}));
    Reader r(d, doc);
    d.m_Settings.m_TargetDC = nullptr; // 96 pixels per inch
    ASSERT_TRUE(r.Load());
    const auto live = Live(d.m_Db);
    ASSERT_EQ(live.size(), 9u);
    double cx, cy, rad, s, e;
    static_cast<const CArcElement*>(live[0])->GetData(cx, cy, rad, s, e);
    EXPECT_NEAR(s, Pi / 2, 1e-12);
    EXPECT_NEAR(e, 0.0, 1e-12);
    static_cast<const CArcElement*>(live[1])->GetData(cx, cy, rad, s, e);
    EXPECT_NEAR(s, 0.0, 1e-12);
    EXPECT_NEAR(e, Pi / 2, 1e-12);
    double r1, r2, rot;
    static_cast<const CEllipseArcElement*>(live[2])->GetData(cx, cy, r1, r2, rot, s, e);
    EXPECT_NEAR(rot, Pi / 6, 1e-12);
    EXPECT_NEAR(s, Pi / 6, 1e-12);
    EXPECT_NEAR(e, 2 * Pi / 3, 1e-12);
    EXPECT_EQ(live[3]->GetType(), ElementType::Line); // two points; one point gives nothing
    // Code 6 gives nothing, code 4 a cross of half-length 2.5.
    double x1, y1, x2, y2;
    static_cast<const CLineElement*>(live[4])->GetData(x1, y1, x2, y2);
    // The cross is sized like the circle markers: half-length 1.25 × 2 = 2.5, so the vertical
    // stroke is 5 long. It is the first of the cross's two lines.
    EXPECT_NEAR(y2 - y1, 5.0, 1e-12);
    EXPECT_EQ(live[5]->GetType(), ElementType::Line);
    // Width code 9 (2 mm: 7 pixels at 96 per inch), 0 and 257.
    EXPECT_EQ(live[6]->GetLineWidth(), 7);
    EXPECT_EQ(live[7]->GetLineWidth(), 0);
    EXPECT_EQ(live[8]->GetLineWidth(), 0);
}

TEST(SxfReadFeatures, LayersColoursAndWidthsFromTheTables) {
    Drawing d;
    SxfDocument doc;
    // Odd layers are marked visible and even ones not, so a neighbouring pair of layers shows
    // whether the flag lands on the right index. The list goes on past 255, the highest index
    // checked below.
    for (int i = 0; i < 300; ++i) {
        doc.m_Tables[1].push_back(SxfLayerRecord{"L" + std::to_string(i), i % 2});
    }
    doc.m_Tables[2] = {SxfPreColourRecord{"red"}};
    doc.m_Tables[6] = {SxfWidthRecord{2.0}};
    doc.m_Assemblies[0].push_back(Sheet({{"LINE", SxfLineRecord{{3, 2, 0, 9}, 0, 0, 1, 1}}}));
    Reader r(d, doc);
    // Values the file does not use: its line sits on layer index 2 and is red. Finding 7 and 9
    // again after the read proves they were put back and not merely left alone by chance.
    d.m_Settings.m_LineColor = 7;
    d.m_Settings.m_CurrentLayer = 9;
    ASSERT_TRUE(r.Load());
    EXPECT_EQ(d.m_Settings.m_Layers[255].m_Name, "L255");
    // The one flag of the layer record sets both visible and selectable: L1 has 1 and gets both,
    // L2 has 0 and gets neither.
    EXPECT_EQ(d.m_Settings.m_Layers[1].m_Visible, 1);
    EXPECT_EQ(d.m_Settings.m_Layers[1].m_Selectable, 1);
    EXPECT_EQ(d.m_Settings.m_Layers[2].m_Visible, 0);
    EXPECT_EQ(d.m_Settings.m_Layers[2].m_Selectable, 0);
    const CDrawElement* line = Live(d.m_Db).at(0);
    // Layer code 3 is index 2, as codes count from 1.
    EXPECT_EQ(line->GetLayer(), 2);
    // Compares the colour itself through the palette, so the test does not depend on which palette
    // index the reader chose.
    EXPECT_EQ(d.m_Settings.m_Palette[line->GetColor()], gdi::Rgb(255, 0, 0));
    EXPECT_EQ(line->GetLineWidth(), 7); // 2.0 mm at 96 pixels per inch
    // The current colour and layer come back; line type and width stay as the line set them.
    EXPECT_EQ(d.m_Settings.m_LineColor, 7);
    EXPECT_EQ(d.m_Settings.m_CurrentLayer, 9);
    EXPECT_EQ(d.m_Settings.m_LineWidth, 7);
}

TEST(SxfReadFeatures, SymbolPlacementsInSheets) {
    Drawing d;
    SxfDocument doc;
    // The line sits on layer code 2 while its placements sit on layer 1. That difference shows
    // which of the two layers the line keeps when the partial drawing is replaced by its contents.
    SxfLineRecord onLayer2{{2}, 0, 0, 10, 0};
    doc.m_Tables[1] = {SxfLayerRecord{"a", 1}, SxfLayerRecord{"b", 1}, SxfLayerRecord{"c", 1}};
    doc.m_Assemblies[1].push_back(Symbol("Partial", 2, {{"LINE", onLayer2}}));
    doc.m_Assemblies[1].push_back(Symbol("Group", 3, {{"LINE", onLayer2}}));
    // Symbol names match regardless of letter case, as "partial" and "GROUP" show. "Absent" names
    // no symbol and adds nothing, without failing the read: two definitions, one line and two
    // parts make five elements.
    doc.m_Assemblies[0].push_back(Sheet({{"SFIG_LOCATE", Place("partial", 100, 0)},
                                         {"SFIG_LOCATE", Place("GROUP", 0, 100)},
                                         {"SFIG_LOCATE", Place("Group", 0, 200, 2, -2)},
                                         {"SFIG_LOCATE", Place("Absent", 0, 0)}}));
    Reader r(d, doc);
    ASSERT_TRUE(r.Load());
    const auto live = Live(d.m_Db);
    ASSERT_EQ(live.size(), 5u);
    // The partial drawing is replaced by its contents on their own layer; the group stays.
    EXPECT_EQ(live[2]->GetType(), ElementType::Line);
    EXPECT_EQ(live[2]->GetLayer(), 1);
    EXPECT_EQ(live[3]->GetType(), ElementType::Part);
    EXPECT_EQ(live[4]->GetType(), ElementType::Part);
    double x1, y1, x2, y2;
    static_cast<const CLineElement*>(live[2])->GetData(x1, y1, x2, y2);
    // The placement's offset is applied to the contents themselves: the line's start moves from 0
    // to 100.
    EXPECT_EQ(x1, 100.0);
    // A placement with a negative y ratio keeps its mirror.
    GeomPoint at{};
    double angle, sx, sy;
    unsigned int mirror = 0;
    GeomDecomposeTransform(static_cast<const CPartElement*>(live[4])->GetPlacement(), &at, &angle,
                           &sx, &sy, &mirror);
    // The decomposition gives the mirror as a flag beside positive scales, so the ratios 2 and -2
    // come back as scale 2 with mirror 1.
    EXPECT_EQ(mirror, 1u);
    EXPECT_NEAR(sx, 2.0, 1e-12);
    EXPECT_NEAR(at.y, 200.0, 1e-12);
}

TEST(SxfReadFeatures, FillsStandOnCopiesOfTheirCurvesAndPaintsGoBehind) {
    Drawing d;
    d.m_Db.AddElement(std::make_unique<CLineElement>(0, 0, 1, 1)); // in the drawing before
    SxfDocument doc;
    // A half circle of radius 10 from (10, 0) round to (-10, 0); the chord below runs back between
    // the same points and closes the boundary. The LINE record in the same curve gives no boundary
    // piece, so each fill gets two copies and not three.
    SxfArcRecord half{{1}, 0, 0, 10, 0, 0, 180};
    SxfPolylineRecord chord;
    chord.m_Layer = 1;
    chord.m_X = {-10, 10};
    chord.m_Y = {0, 0};
    doc.m_Assemblies[2].push_back(
        {SxfCompositeCurveRecord{},
         {{"ARC", half}, {"POLYLINE", chord}, {"LINE", SxfLineRecord{}}}});
    SxfFillColourRecord paint;
    paint.m_Layer = 3;
    paint.m_OuterCurve = 1;
    SxfFillColourRecord nowhere = paint;
    // There is just one curve, so number 2 points at nothing; the fill is dropped and the read
    // goes on.
    nowhere.m_OuterCurve = 2;
    SxfHatchingRecord hatch;
    hatch.m_Layer = 1;
    hatch.m_OuterCurve = 1;
    hatch.m_Families = {SxfHatchFamily{0, 0, 0, 0, 0, 1.0, 45}};
    SxfExternalHatchRecord external;
    external.m_OuterCurve = 1;
    // The externally defined hatch behaves differently by place: inside a symbol it leaves the two
    // boundary copies, on the sheet it adds nothing.
    doc.m_Assemblies[1].push_back(Symbol("S", 4, {{"EXTERNALLY_DEFINED_HATCH", external}}));
    doc.m_Assemblies[0].push_back(Sheet({{"FILL_AREA_STYLE_COLOUR", paint},
                                         {"FILL_AREA_STYLE_COLOUR", nowhere},
                                         {"EXTERNALLY_DEFINED_HATCH", external},
                                         {"FILL_AREA_STYLE_HATCHING", hatch}}));
    Reader r(d, doc);
    ASSERT_TRUE(r.Load());
    const auto live = Live(d.m_Db);
    // The line, S with two boundary copies, two copies and the paint, two copies and the hatch.
    ASSERT_EQ(live.size(), 8u);
    EXPECT_EQ(static_cast<const CCompositeElement*>(live[1])->GetChildCount(), 2);
    EXPECT_EQ(live[2]->GetType(), ElementType::Arc);
    // The copy lies on the fill's layer, code 3 and so index 2, and not on layer 1 of the arc it
    // was made from.
    EXPECT_EQ(live[2]->GetLayer(), 2);
    EXPECT_EQ(live[4]->GetType(), ElementType::Paint);
    EXPECT_EQ(live[7]->GetType(), ElementType::Hatch);
    // The paint is drawn behind everything, the line that was there before included.
    EXPECT_EQ(d.m_Db.GetZOrder(ElementNumber{live[4]->GetElementNumber()}), 8);
}

// ---- Texts ----

TEST(SxfReadTexts, WidthAndHeightHorizontalAndVertical) {
    // Every case starts from height 5, width 10 and spacing 2. The figures fit taking one gap out
    // of the run of text: across, 10 - 2 = 8; down the column, 5 - 2 = 3 shared by two characters
    // is 1.5 each. Horizontal positions are the placement less one, 7 to 6, and 12 falls back to
    // 0. Vertical text uses another order: 7 gives 0, 1 gives 2 and 3 gives 8. An empty text keeps
    // the record's sizes, as there is no length to divide by.
    struct Case {
        const char* m_What;
        std::string m_Text;
        int m_Direction, m_Placement, m_Font;
        float m_Height, m_Width;
        std::uint8_t m_Position, m_Vertical;
        std::string m_Stored, m_Face;
    };
    const std::string mincho = "\x82\x6c\x82\x72 \x96\xbe\x92\xa9";
    // Vertical text is stored in full-width characters, so the half-width "AB" must come back as
    // this pair.
    const std::string fullAB = cp932::FromWide(u"ＡＢ");
    const Case cases[] = {
        {"horizontal", "AB", 1, 7, 1, 5.0f, 8.0f, 6, 0, "AB", "Face"},
        {"vertical", "AB", 2, 7, 2, 1.5f, 10.0f, 0, 1, fullAB, mincho},
        {"vertical bottom right", "AB", 2, 3, 0, 1.5f, 10.0f, 8, 1, fullAB, mincho},
        {"placement out of range", "AB", 1, 12, 1, 5.0f, 8.0f, 0, 0, "AB", "Face"},
        {"empty horizontal", "", 1, 1, 1, 5.0f, 10.0f, 0, 0, "", "Face"},
        {"empty vertical", "", 2, 1, 1, 5.0f, 10.0f, 2, 1, "", "Face"},
    };
    for (const Case& c : cases) {
        Drawing d;
        Reader r(d, {});
        // Font codes count from 1 through this list, which a load would fill from the file's
        // tables. Code 1 finds "Face"; codes 0 and 2 lie outside the list and get the default
        // face.
        r.m_Job.m_Fonts = {"Face"};
        SxfTextRecord t;
        t.m_Layer = 1;
        t.m_Font = c.m_Font;
        t.m_Text.m_Text = c.m_Text;
        t.m_Text.m_Height = 5;
        t.m_Text.m_Width = 10;
        t.m_Text.m_Spacing = 2;
        t.m_Text.m_Direction = c.m_Direction;
        t.m_Text.m_BasePoint = c.m_Placement;
        // Calls the builder directly without a load, so nothing but the record, the font list and
        // the drawing state can affect the result.
        auto element = r.m_Reader.MakeText(t);
        ASSERT_TRUE(element) << c.m_What;
        TextStyle style;
        std::string text;
        static_cast<const CTextElement&>(*element).GetData(nullptr, nullptr, &style, &text);
        EXPECT_EQ(style.m_Height, c.m_Height) << c.m_What;
        EXPECT_EQ(style.m_Width, c.m_Width) << c.m_What;
        EXPECT_EQ(style.m_Position, c.m_Position) << c.m_What;
        EXPECT_EQ(style.m_Direction, c.m_Vertical) << c.m_What;
        EXPECT_EQ(style.m_Pitch, 2.0f) << c.m_What;
        EXPECT_EQ(text, c.m_Stored) << c.m_What;
        EXPECT_EQ(style.m_FontName, c.m_Face) << c.m_What;
    }
}

// ---- Dimensions ----

TEST(SxfReadDimensions, KindsAndDefinitionPoints) {
    Drawing d;
    Reader r(d, {});
    const DimensionStyle before = d.m_Settings.m_Dim;
    // Makes a dimension whose extension lines run from 5 below each end to 2 above it, with the
    // text 3 above the middle of the line. The slope of the line alone decides the kind: level
    // gives 0, upright 1 and slanted 2.
    auto linear = [&](double x1, double y1, double x2, double y2) {
        SxfLinearDimRecord rec;
        rec.m_Layer = 1;
        rec.m_X1 = x1;
        rec.m_Y1 = y1;
        rec.m_X2 = x2;
        rec.m_Y2 = y2;
        rec.m_Projection1 = {1, x1, y1 - 5, x1, y1, x1, y1 + 2};
        rec.m_Projection2 = {1, x2, y2 - 5, x2, y2, x2, y2 + 2};
        rec.m_Arrow1 = {1, 1, x1, y1, 1.0};
        rec.m_Text.m_Text.m_Text = "10";
        rec.m_Text.m_Text.m_X = (x1 + x2) / 2;
        rec.m_Text.m_Text.m_Y = (y1 + y2) / 2 + 3;
        return r.m_Reader.MakeLinearDim(rec, 1.0);
    };
    struct Case {
        const char* m_What;
        std::unique_ptr<CDrawElement> m_Element;
        int m_Kind;
        double m_DefX, m_DefY;
    };
    Case cases[] = {
        {"horizontal", linear(0, 5, 10, 5), 0, 5, 5},
        {"vertical", linear(3, 0, 3, 8), 1, 3, 4},
        {"aligned", linear(0, 0, 10, 10), 2, 6.5, 6.5},
    };
    SxfRadiusDimRecord radius;
    radius.m_X2 = 10;
    radius.m_Arrow = {1, 1, 10, 0, 1.0};
    radius.m_Text.m_Text = {"R10", 5, 2};
    SxfDiameterDimRecord diameter;
    diameter.m_X1 = -10;
    diameter.m_X2 = 10;
    diameter.m_Arrow1 = {1, 1, -9, 0, 1.0};
    diameter.m_Arrow2 = {1, 1, 9, 0, 1.0};
    diameter.m_Text.m_Text = {"18", 0, 2};
    // Stops before the checks below if a builder returned null.
    for (Case& c : cases) {
        ASSERT_TRUE(c.m_Element) << c.m_What;
    }
    // ASSERT_TRUE needs a function returning void and leaves only this lambda, so later checks
    // still run. Of the definition points just the first is compared, since that is the one the
    // builder has to work out.
    auto check = [](const char* what, const std::unique_ptr<CDrawElement>& e, int kind, double x,
                    double y) {
        ASSERT_TRUE(e) << what;
        const auto& dim = static_cast<const CDimensionElement&>(*e);
        int k = -1, defCount = 0, dspCount = 0;
        double defX[4], defY[4], dspX[4], dspY[4];
        dim.GetData(&k, &defCount, defX, defY, &dspCount, dspX, dspY, nullptr);
        EXPECT_EQ(k, kind) << what;
        EXPECT_NEAR(defX[0], x, 1e-9) << what;
        EXPECT_NEAR(defY[0], y, 1e-9) << what;
    };
    for (const Case& c : cases) {
        check(c.m_What, c.m_Element, c.m_Kind, c.m_DefX, c.m_DefY);
    }
    auto rad = r.m_Reader.MakeRadiusDim(radius, 1.0);
    // The point lies a third of the way along the line: from 0 to 10 that is 10/3. For the
    // diameter, a third of the way from the arrow at -9 to the arrow at 9 is -9 + 6 = -3.
    check("radius", rad, 3, 10.0 / 3, 0);
    double base[8];
    static_cast<const CDimensionElement&>(*rad).GetBasePoints(base);
    EXPECT_EQ(base[2], 10.0);
    auto dia = r.m_Reader.MakeDiameterDim(diameter, 1.0);
    check("diameter", dia, 4, -3, 0);
    static_cast<const CDimensionElement&>(*dia).GetBasePoints(base);
    // The base points come from the arrows, at 9, and not from the ends of the drawn line, at 10,
    // which runs on past the arrow.
    EXPECT_EQ(base[2], 9.0);

    // Angular, also with its text at the centre (no direction to the dimension arc).
    SxfAngularDimRecord angular;
    angular.m_Radius = 10;
    angular.m_Projection1 = {1, 0, 0, 20, 0, 25, 0};
    angular.m_Projection2 = {1, 0, 0, 0, 20, 0, 25};
    angular.m_Arrow1 = {1, 1, 10, 0, 1.0};
    angular.m_Text.m_Text = {"90", 14, 14};
    // The point lies on the arc of radius 10 in the direction of the text: (14, 14) points along
    // 45 degrees, so both coordinates are 10 ÷ √2. With the text at the centre there is no
    // direction, and the point comes out at (10, 0).
    check("angular", r.m_Reader.MakeAngularDim(angular, 1.0), 6, 10 / std::sqrt(2.0),
          10 / std::sqrt(2.0));
    angular.m_Text.m_Text.m_X = angular.m_Text.m_Text.m_Y = 0;
    check("angular, text at the centre", r.m_Reader.MakeAngularDim(angular, 1.0), 6, 10, 0);
    // The dimension style of the drawing state is as it was.
    EXPECT_EQ(d.m_Settings.m_Dim.m_ArrowType, before.m_ArrowType);
    EXPECT_EQ(d.m_Settings.m_Dim.m_TextHeight, before.m_TextHeight);
    EXPECT_EQ(d.m_Settings.m_Dim.m_BeforeStr, before.m_BeforeStr);
}

TEST(SxfReadDimensions, ArrowsAndTextStyle) {
    struct Case {
        int m_Code;
        double m_Scale, m_SymbolScale;
        int m_Type;
        float m_Size;
    };
    // Size is a base length × arrow scale ÷ symbol scale. The base is 7.5, but 2.5 for code 7: 2.5
    // × 2 = 5 and 7.5 × 2 = 15. In a symbol of scale 4, 7.5 × 2 ÷ 4 = 3.75, which the placement
    // enlarges again. Codes 0 and 12 both end as type 2.
    const Case cases[] = {
        {7, 2.0, 1.0, 7, 5.0f}, {12, 2.0, 1.0, 2, 15.0f}, {1, 2.0, 4.0, 5, 3.75f},
        {8, 1.0, 1.0, 4, 7.5f}, {0, 1.0, 1.0, 2, 7.5f},
    };
    for (const Case& c : cases) {
        Drawing d;
        Reader r(d, {});
        SxfLinearDimRecord rec;
        rec.m_Layer = 1;
        rec.m_X2 = 10;
        rec.m_Projection1 = {1, 0, -5, 0, 0, 0, 3};
        rec.m_Projection2 = {1, 10, -5, 10, 0, 10, 3};
        rec.m_Arrow1 = {c.m_Code, 1, 0, -1, c.m_Scale};
        rec.m_Text.m_Text = {"1000", 5, 4, 3.5, 6, 0.5};
        // The whole text height is taken off the distance because of this base point, which puts
        // the text's reference point at its top edge.
        rec.m_Text.m_Text.m_BasePoint = 8;
        auto e = r.m_Reader.MakeLinearDim(rec, c.m_SymbolScale);
        ASSERT_TRUE(e) << c.m_Code;
        const DimensionStyle& s = static_cast<const CDimensionElement&>(*e).GetStyle();
        EXPECT_EQ(s.m_ArrowType, c.m_Type) << c.m_Code;
        EXPECT_FLOAT_EQ(s.m_ArrowSize, c.m_Size) << c.m_Code;
        // These three lengths are the same in every case, symbol scale 4 included: the scale
        // divides the arrow size but not the text or line measures.
        EXPECT_FLOAT_EQ(s.m_TextWidth, 3.0f); // 2 × 6 ÷ 4 bytes
        EXPECT_FLOAT_EQ(s.m_TextDist, 0.5f);  // 4 from the line, less a whole height of 3.5
        EXPECT_FLOAT_EQ(s.m_SlineOver, 4.0f); // arrow point to the end of the first line
        EXPECT_EQ(s.m_RadiusMark, 0);
    }
}

// ---- Labels and balloons ----

TEST(SxfReadAnnotations, BalloonsEndAtTheirTextAndLabelsSetTheTextStyle) {
    Drawing d;
    // A value the balloon has to replace, so the type found later cannot be a leftover default.
    d.m_Settings.m_LeaderFrame.m_ArrowType = 3;
    Reader r(d, {});
    SxfBalloonRecord balloon;
    balloon.m_Layer = 1;
    balloon.m_X = {0, 10, 20};
    balloon.m_Y = {0, 10, 10};
    balloon.m_Radius = 4;
    balloon.m_ArrowCode = 1;
    balloon.m_ArrowScale = 1;
    // The text stands at (30, 12), away from the last leader point (20, 10), so that the two can
    // be told apart in the result.
    balloon.m_Text.m_Text = {"12", 30, 12, 5, 4};
    auto b = r.m_Reader.MakeBalloon(balloon, 1.0);
    ASSERT_TRUE(b);
    const auto& string = static_cast<const CStringElement&>(*b);
    double xs[3], ys[3];
    int count = 0;
    LeaderFrameStyle frame;
    string.GetData(&count, xs, ys, 3, nullptr, nullptr, &frame);
    ASSERT_EQ(count, 3);
    // The leader keeps its three points, but the last one is moved from (20, 10) to the text's own
    // point. The balloon's radius becomes the fixed frame size.
    EXPECT_EQ(xs[2], 30.0);
    EXPECT_EQ(ys[2], 12.0);
    EXPECT_EQ(frame.m_FrameType, 5);
    EXPECT_EQ(frame.m_FrameFixed, 1);
    EXPECT_EQ(frame.m_FrameSize, 4.0f);
    EXPECT_EQ(frame.m_ArrowType, 5);

    SxfLabelRecord label;
    label.m_Layer = 1;
    label.m_X = {0, 10};
    label.m_Y = {0, 10};
    label.m_ArrowCode = 12;
    label.m_ArrowScale = 1;
    label.m_Text.m_Text = {"NOTE", 10, 10, 3.5, 7};
    // Unlike the dimension builders, these write into the drawing's text and leader styles and
    // leave them set, which is why the checks read d.m_Settings and not the element.
    ASSERT_TRUE(r.m_Reader.MakeLabel(label, 2.0));
    EXPECT_EQ(d.m_Settings.m_Text.m_Position, 2);
    EXPECT_EQ(d.m_Settings.m_Text.m_Height, 3.5f);
    EXPECT_EQ(d.m_Settings.m_Text.m_Width, 3.5f);         // 2 × 7 ÷ 4 bytes
    EXPECT_EQ(d.m_Settings.m_LeaderFrame.m_ArrowType, 5); // code 12 leaves the balloon's
    // Arrow size is 7.5 × 1 ÷ the symbol scale 2.
    EXPECT_EQ(d.m_Settings.m_LeaderFrame.m_ArrowSize, 3.75f);
    EXPECT_EQ(d.m_Settings.m_LeaderFrame.m_FrameType, 0);
    // The paper sizes follow, so the next entry into the control keeps the style.
    d.m_Settings.ApplyPaperSizes();
    EXPECT_EQ(d.m_Settings.m_Text.m_Height, 3.5f);

    // An empty text divides nothing by zero.
    label.m_Text.m_Text.m_Text.clear();
    label.m_Text.m_Text.m_Direction = 2;
    r.m_Reader.MakeLabel(label, 1.0);
    EXPECT_TRUE(std::isfinite(d.m_Settings.m_Text.m_Height));
    EXPECT_EQ(d.m_Settings.m_Text.m_Direction, 1);
}

// ---- Refusals, cancels and files ----

TEST(SxfReadRefusals, ARefusedOpenOrACancelLeavesTheDrawingAsItWas) {
    SxfDocument doc;
    doc.m_Tables[1] = {SxfLayerRecord{"new", 0}};
    doc.m_Tables[2] = {SxfPreColourRecord{"Red"}};
    std::vector<std::pair<std::string, SxfFeature>> lines;
    // Ten lines on the sheet make progress steps of 10 percent. The symbol's line adds no step, or
    // the percentages below would not be round tens.
    for (int i = 0; i < 10; ++i) {
        lines.emplace_back("LINE", SxfLineRecord{{1}, 0, double(i), 10, double(i)});
    }
    doc.m_Assemblies[1].push_back(Symbol("S", 4, {{"LINE", SxfLineRecord{{1}, 0, 0, 1, 0}}}));
    doc.m_Assemblies[0].push_back(Sheet(lines));

    {
        Drawing d;
        Reader r(d, doc);
        // A refused open must end the read before the layer table is taken over, so the first
        // layer still has the name a new settings object gives it.
        r.m_Lib.m_OpenResult = -1;
        EXPECT_FALSE(r.Load());
        EXPECT_EQ(d.m_Db.GetCount(), 0);
        EXPECT_EQ(d.m_Settings.m_Layers[0].m_Name, CDrawSettings().m_Layers[0].m_Name);
    }
    {
        Drawing d;
        // The drawing is not empty beforehand, so the test shows that a cancel removes what the
        // read added and keeps what was there.
        d.m_Db.AddElement(std::make_unique<CLineElement>(0, 0, 5, 5));
        d.m_Settings.m_LineType = 3;
        const auto palette = d.m_Settings.m_Palette;
        // Half way through, the tables, the symbol S and some of the sheet's lines have been read,
        // so there is work in the database and the settings to take back.
        d.m_CancelAt = 50;
        Reader r(d, doc);
        EXPECT_FALSE(r.Load());
        EXPECT_EQ(r.m_Lib.m_Calls.back(), "close"); // the cancelled read closes its file
        EXPECT_EQ(d.m_Percents, (std::vector<int>{10, 20, 30, 40, 50}));
        ASSERT_EQ(d.m_Db.GetLiveCount(), 1);
        EXPECT_EQ(Live(d.m_Db)[0]->GetType(), ElementType::Line);
        // The definition must go too; a leftover S would be found by name when a later file places
        // a symbol called S.
        EXPECT_EQ(d.m_Db.FindPartDef("S"), nullptr);
        EXPECT_EQ(d.m_Settings.m_Layers[0], CDrawSettings().m_Layers[0]);
        EXPECT_EQ(d.m_Settings.m_Palette, palette);
        EXPECT_EQ(d.m_Settings.m_LineType, 3);
    }
    {
        // Without a cancel the progress runs to 100, once per change.
        Drawing d;
        Reader r(d, doc);
        EXPECT_TRUE(r.Load());
        EXPECT_EQ(d.m_Percents.back(), 100);
        // Ten reports in a run of two passes: the progress covers the sheet once and does not
        // start over or repeat a value.
        EXPECT_EQ(d.m_Percents.size(), 10u);
    }
}

// A library that never sets an end flag: every read fails and the read still ends.
class EndlessLibrary : public sxftest::RecordingLibrary {
public:
    // Each override clears the flag and returns a failure, 0 or -1. The reader's loops therefore
    // have to end on the result as well as on the flag, or the load would never return.
    int ReadTable(int, SxfTableRecord&, int& endFlag) override {
        endFlag = 0;
        return 0;
    }
    int ReadAssemblyName(int, std::unique_ptr<SxfAssembly>&, int& endFlag) override {
        endFlag = 0;
        return -1;
    }
    int ReadNextFeature(std::string&, std::unique_ptr<SxfFeature>&, int& endFlag) override {
        endFlag = 0;
        return 0;
    }
};

TEST(SxfReadRefusals, ReadsEndWithoutEndFlags) {
    Drawing d;
    CSxfLibrary job(d.m_Db, d.m_Settings, std::make_unique<EndlessLibrary>());
    CSxfLoadJob reader(job, d.m_Db, d.m_Settings);
    // Records that cannot be read are not a refusal: the file opened, so the load succeeds with an
    // empty drawing.
    EXPECT_TRUE(reader.LoadSxfFile("x.sfc"));
    EXPECT_EQ(d.m_Db.GetCount(), 0);
    // Not ready: no library call at all.
    CSxfLibrary none(d.m_Db, d.m_Settings, nullptr);
    CSxfLoadJob idle(none, d.m_Db, d.m_Settings);
    EXPECT_FALSE(idle.LoadSxfFile("x.sfc"));
}

// Both file kinds written by our library at a path longer than 260 bytes, read through the
// control: a mirrored placement keeps its mirror.
TEST(SxfReadFiles, LongPathsThroughTheControlKeepMirroredPlacements) {
    memberstest::EnsureApplication();
    const fs::path root =
        fs::temp_directory_path() / ("velmora-sxfread-" + std::to_string(::getpid()));
    fs::path dir = root;
    for (int i = 0; i < 3; ++i) {
        // Three nested names of 100 characters pass 300 in total while each stays below the usual
        // limit of 255 for a single name.
        dir /= std::string(100, static_cast<char>('a' + i));
    }
    fs::create_directories(dir);
    SxfDocument doc;
    doc.m_Tables[1] = {SxfLayerRecord{"layer", 1}};
    doc.m_Assemblies[1].push_back(Symbol("DOOR", 4, {{"LINE", SxfLineRecord{{1}, 0, 0, 10, 0}}}));
    doc.m_Assemblies[0].push_back(Sheet({{"SFIG_LOCATE", Place("DOOR", 50, 50, 1, -1)},
                                         {"LINE", SxfLineRecord{{1}, 0, 0, 100, 0}}}));
    for (const char* name : {"long.sfc", "long.p21"}) {
        const std::string path = (dir / name).string();
        ASSERT_GT(path.size(), 300u);
        // The library is picked by the path, so the same document is written once as each kind.
        auto lib = MakeSxfLibrary(path);
        // The stream is a temporary and closes at the end of this statement, so the file is
        // complete before the control opens it.
        std::ofstream(path, std::ios::binary) << static_cast<SxfDocumentLibrary&>(*lib).Make(doc);
        CVelmoraCtrl c;
        ASSERT_EQ(c.LoadSXFFile(QString::fromStdString(path)), automation::True) << name;
        const auto live = Live(Internals(c).Database());
        // The definition of DOOR, its placement and the line, in that order, so the placement is
        // at index 1.
        ASSERT_EQ(live.size(), 3u) << name;
        ASSERT_EQ(live[1]->GetType(), ElementType::Part);
        GeomPoint at{};
        double angle, sx, sy;
        unsigned int mirror = 0;
        GeomDecomposeTransform(static_cast<const CPartElement*>(live[1])->GetPlacement(), &at,
                               &angle, &sx, &sy, &mirror);
        EXPECT_EQ(mirror, 1u) << name;
        EXPECT_EQ(Internals(c).Settings().m_Layers[0].m_Name, "layer");
    }
    fs::remove_all(root);
}

// A drawing saved by the control as either kind and loaded into another control gives back its
// elements on their layers, with the same extents.
TEST(SxfReadFiles, ADrawingSavedByTheControlLoadsBackTheSame) {
    memberstest::EnsureApplication();
    const fs::path root =
        fs::temp_directory_path() / ("velmora-sxfround-" + std::to_string(::getpid()));
    fs::create_directories(root);
    CVelmoraCtrl source;
    {
        // New elements take their layer from the settings in force, so the source's own settings
        // must be current while they are made. The block ends the scope before other controls are
        // created for loading.
        DrawSettingsScope scope(&Internals(source).Settings());
        CDrawSettings& s = Internals(source).Settings();
        CDrawDatabase& db = Internals(source).Database();
        s.m_Layers[0].m_Name = "WALL";
        // Leaves unnamed layers between the two in use. The names must come back with their
        // elements even if the indices shift.
        s.m_Layers[3].m_Name = "ROOM";
        s.m_CurrentLayer = 0;
        db.AddElement(std::make_unique<CLineElement>(0, 0, 10000, 0));
        db.AddElement(std::make_unique<CLineElement>(10000, 0, 10000, 8000));
        // The arc is the upper half of a circle, so it lifts the top of the drawing from the
        // walls' 8000 to 9000 and makes the extent check depend on it.
        db.AddElement(std::make_unique<CArcElement>(5000, 8000, 1000, 0.0, Pi));
        s.m_CurrentLayer = 3;
        db.AddElement(std::make_unique<CCircleElement>(3000, 3000, 500));
        const double xs[] = {0, 4000, 4000, 0}, ys[] = {0, 0, 3000, 3000};
        db.AddElement(std::make_unique<CPolylineElement>(4, xs, ys));
        TextStyle style;
        style.m_Height = 250.0f;
        style.m_Width = 250.0f;
        db.AddElement(std::make_unique<CTextElement>(1000, 1000, &style, "LDK"));
    }
    ReadResult original;
    // Counted in the same way as in LoadThroughControl, so that the two maps can be compared
    // directly.
    for (CDrawElement* e : Live(Internals(source).Database())) {
        ++original.m_Counts[std::to_string(e->GetType()) + "/" +
                            Internals(source).Settings().m_Layers[e->GetLayer()].m_Name];
    }
    Internals(source).Database().GetExtent(0, original.m_Box[0], original.m_Box[1],
                                           original.m_Box[2], original.m_Box[3]);
    for (const char* name : {"plan.sfc", "plan.p21"}) {
        SCOPED_TRACE(name);
        const std::string path = (root / name).string();
        // Both kinds are saved from the same control, so the second round also shows that the
        // first save left the drawing usable.
        ASSERT_EQ(source.SaveSXFFile(QString::fromStdString(path)), automation::True);
        const ReadResult back = LoadThroughControl(path);
        EXPECT_EQ(back.m_Counts, original.m_Counts);
        for (int i = 0; i < 4; ++i) {
            // Wider than in the test of the real files, as the coordinates go out to text and back
            // here.
            EXPECT_NEAR(back.m_Box[i], original.m_Box[i], 1e-3) << i;
        }
    }
    fs::remove_all(root);
}

// A feature-comment file cut short reads as a refusal, not as a smaller drawing: without its
// last block and end lines, without its end lines, or with only its first line. The real file
// is cut the same ways when it is at hand.
TEST(SxfReadFiles, ACutFeatureCommentFileIsRefused) {
    memberstest::EnsureApplication();
    const fs::path root =
        fs::temp_directory_path() / ("velmora-sxfcut-" + std::to_string(::getpid()));
    fs::create_directories(root);
    // Pairs of a label for failure messages and the file's full bytes. Binary mode keeps the line
    // ends as written, so the cuts fall at exact places.
    std::vector<std::pair<std::string, std::string>> whole;
    {
        CVelmoraCtrl source;
        DrawSettingsScope scope(&Internals(source).Settings());
        Internals(source).Settings().m_Layers[0].m_Name = "WALL";
        for (int i = 0; i < 5; ++i) {
            Internals(source).Database().AddElement(
                std::make_unique<CLineElement>(0, i * 100, 1000, i * 100));
        }
        const std::string path = (root / "plan.sfc").string();
        ASSERT_EQ(source.SaveSXFFile(QString::fromStdString(path)), automation::True);
        std::ifstream in(path, std::ios::binary);
        whole.emplace_back("ours", std::string(std::istreambuf_iterator<char>(in), {}));
    }
    const fs::path real = fs::path(TestData) / "D0LS004Z.SFC";
    if (fs::exists(real)) {
        std::ifstream in(real, std::ios::binary);
        whole.emplace_back("real", std::string(std::istreambuf_iterator<char>(in), {}));
    }
    for (const auto& [from, bytes] : whole) {
        // The last feature block and the last section end are searched from the back, since both
        // strings can occur many times. Cutting at the block loses data and ending; cutting at the
        // section end loses the ending alone, with every feature still there, and must be refused
        // just the same.
        const std::size_t lastBlock = bytes.rfind("/*SXF");
        const std::size_t end = bytes.rfind("ENDSEC;");
        ASSERT_NE(lastBlock, std::string::npos);
        ASSERT_NE(end, std::string::npos);
        const std::pair<const char*, std::string> cuts[] = {
            {"without the last block", bytes.substr(0, lastBlock)},
            {"without the end lines", bytes.substr(0, end)},
            {"first line only", bytes.substr(0, bytes.find('\n') + 1)},
        };
        for (const auto& [what, cut] : cuts) {
            SCOPED_TRACE(from + ", " + what);
            const std::string path = (root / "cut.sfc").string();
            // The same name is used for each cut, so the old content has to be dropped or a
            // shorter cut would keep the tail of the longer one.
            std::ofstream(path, std::ios::binary | std::ios::trunc) << cut;
            CVelmoraCtrl c;
            {
                DrawSettingsScope scope(&Internals(c).Settings());
                // With one line already present, a refused load must leave exactly one element:
                // neither partial content from the file nor an emptied drawing passes.
                Internals(c).Database().AddElement(std::make_unique<CLineElement>(0, 0, 5, 5));
            }
            EXPECT_EQ(c.LoadSXFFile(QString::fromStdString(path)), automation::False);
            EXPECT_EQ(Live(Internals(c).Database()).size(), 1u);
        }
        // The whole file still loads.
        const std::string path = (root / "whole.sfc").string();
        std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
        CVelmoraCtrl c;
        // Shows that the refusals above come from the cut and not from writing the bytes out
        // again.
        EXPECT_EQ(c.LoadSXFFile(QString::fromStdString(path)), automation::True) << from;
    }
    fs::remove_all(root);
}

} // namespace
