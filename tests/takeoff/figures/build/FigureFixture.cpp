// The shared fixture of the figure builder tests.
#include "FigureFixture.h"

#include "harness/DocumentLayers.h"

#include "document/DocumentControl.h"
#include "document/DrawingSettingsArea.h"
#include "document/ProgramFolder.h"
#include "document/RecordLayout.h"
#include "document/RoomRecord.h"
#include "document/VelmoraDocumentControl.h"
#include "figures/mdlCommonHatchPlace.h"
#include "document/mdlCommonRecords.h"
#include "document/mdlDevelopTools.h"
#include "framework/frmCADView.h"
#include "framework/mdlGlobal.h"

#include "automation/CVelmoraCtrl.h"
#include "core/mdlMasterIO.h"
#include "platform/text/Cp932.h"

#include <QString>

#include <algorithm>
#include <atomic>
#include <fstream>
#include <tuple>
#include <unistd.h>

namespace figuretest {

// Clears both outputs first, so vectors can be reused, and leaves them equal in length with one
// entry per point.
void SplitPoints(const std::vector<Point>& points, std::vector<double>& xs,
                 std::vector<double>& ys) {
    xs.clear();
    ys.clear();
    for (const Point& p : points) {
        xs.push_back(p.x);
        ys.push_back(p.y);
    }
}

// Only the part, colour and layer set vary. The pattern "なし" matters to the tests: a figure made
// for such an item has a hatch, but it is hidden.
MasterItem ItemOnSet(const std::u16string& partsCode, std::int16_t color, std::int16_t layerSet) {
    MasterItem item;
    item.sPartsCode = partsCode;
    item.sFinishCode = u"001";
    item.nColor = color;
    item.nLayerSet = layerSet;
    item.sHatchName = u"なし";
    return item;
}

namespace {

namespace R = RoomRecordLayout;

QString Q(const std::filesystem::path& path) {
    return QString::fromStdString(path.string());
}

// A small part of one line, defined in the drawing under `name`.
void DefineMark(CVelmoraCtrl& control, const char* name) {
    const std::int32_t line = control.AddLine(-10, 0, 10, 0);
    // One array serves for both x and y, so the base point is (0, 0), the middle of the line. A
    // failed ASSERT below leaves this helper only, and SetUp carries on.
    const double base[] = {0.0};
    ASSERT_NE(control.DefPart(1, &line, 1, base, base, QString::fromLatin1(name)), 0) << name;
}

} // namespace

// Gives each test a folder, a document and module state of its own. The order matters: globals are
// reset first, then the mark parts are prepared around a Clear, and layers and drawing settings
// follow because they belong to the cleared drawing.
void FigureFixture::SetUp() {
    // The process number keeps parallel test runs apart and the counter keeps the tests of one run
    // apart. A folder left by an earlier process with the same number is removed before use.
    static std::atomic<int> counter{0};
    m_folder = std::filesystem::temp_directory_path() /
               ("tolvane-fig-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
    std::filesystem::remove_all(m_folder);
    std::filesystem::create_directories(m_folder);
    SetProgramFolder(m_folder);
    SetCurrentDocument(&Doc());
    // From here to the hatch source, state that lives outside the fixture is reset. It would
    // otherwise carry measures, created elements or look-ups from one test into the next.
    ResetCurrentRoomValues();
    mdlDevelopTools::ResetModuleState();
    mdlCommon::SetFormulaFieldStore(nullptr);
    mdlCommon::SetRoomItemLookup({});
    mdlGlobal::ResetCreatedElementList();
    // The lambda holds a pointer to this fixture, so TearDown has to remove it before the fixture
    // is destroyed.
    mdlCommon::SetHatchDisplaySource([this] { return m_hatchShown; });

    CVelmoraCtrl& control = m_harness.Control();
    // DIAMOND lives only in the program folder, as a mark part the drawing has not loaded.
    DefineMark(control, "DIAMOND");
    ASSERT_NE(control.SavePartFile(QStringLiteral("DIAMOND"), Q(m_folder / "DIAMOND.PRT")), 0);
    // Clears DIAMOND from the drawing once its file is written. The other three marks are defined
    // after this, or they would be lost as well.
    control.Clear();
    for (const char* name : {"CIRCLE", "TRIANGLE", "CHECK"}) {
        DefineMark(control, name);
    }

    mdlDevelopTools::CreateLayerTable();
    UseLayer(u"SupportLine");
    // Results are rounded to two decimals and the terms in a formula to three. That is why a
    // figure shows "3.600*2.700" beside an area of 9.72.
    SetDrawingInt(DrawingSettingsArea::AreaDecimals.Position, 2);
    SetDrawingInt(DrawingSettingsArea::AreaTermDecimals.Position, 3);
    SetDrawingInt(DrawingSettingsArea::LengthDecimals.Position, 2);
    SetDrawingInt(DrawingSettingsArea::LengthTermDecimals.Position, 3);
    SetDrawingDouble(DrawingSettingsArea::Scale.Position, DrawingScale);
    SetDrawingInt(596, FrameWidth);
    SetDrawingInt(DrawingSettingsArea::LocationMarkKind.Position, MarkKind);
    SetDrawingInt(682, MarkColor);
    SetDrawingInt(688, MarkSize);

    const std::filesystem::path pattern = m_folder / "HATCH.INI";
    // DIAG for the rows without an item; "なし", the pattern of items without one, is drawn
    // like any other and hidden afterwards.
    const std::string family = "PatternCount=1\nBlank1=-1\nSolid1=0\nAngle1=45\n"
                               "OffsetX1=0\nOffsetY1=0\nPitchX1=0\nPitchY1=500\n";
    // The stream is a temporary that closes at the end of this statement, so the file is complete
    // before SetHatchInfo names it. The section name is written in code page 932, not in UTF-8.
    std::ofstream(pattern) << "[DIAG]\n"
                           << family << "[" << cp932::FromWide(u"なし") << "]\n"
                           << family;
    Doc().SetHatchInfo(pattern.u16string(), u"DIAG", 0.0, 1.0);
}

// Detaches what SetUp attached before the folder goes. The error code overload keeps a failed
// removal from throwing, so a file still held open does not fail the test.
void FigureFixture::TearDown() {
    mdlCommon::SetHatchDisplaySource({});
    SetCurrentDocument(nullptr);
    SetProgramFolder({});
    std::error_code ec;
    std::filesystem::remove_all(m_folder, ec);
}

DocumentControl& FigureFixture::Doc() {
    return m_harness.View().Document();
}

void FigureFixture::SetDrawingInt(std::int32_t position, std::int16_t value) {
    // The value is encoded at offset 0 of a scratch area, and the resulting bytes are written at
    // the position wanted. The double version works the same way.
    UserAreaBytes bytes;
    bytes.SetInt(0, value);
    ASSERT_TRUE(Doc().WriteDrawingBytes(position, bytes.Bytes()));
}

void FigureFixture::SetDrawingDouble(std::int32_t position, double value) {
    UserAreaBytes bytes;
    bytes.SetDouble(0, value);
    ASSERT_TRUE(Doc().WriteDrawingBytes(position, bytes.Bytes()));
}

// Draws on the current layer, so callers select that first. The index wraps, so the last point is
// joined to the first: four points give four lines, returned in that order.
std::vector<std::int32_t> FigureFixture::Polygon(const std::vector<Point>& points) {
    std::vector<std::int32_t> lines;
    for (std::size_t i = 0; i < points.size(); ++i) {
        const Point& a = points[i];
        const Point& b = points[(i + 1) % points.size()];
        lines.push_back(m_harness.Control().AddLine(a.x, a.y, b.x, b.y));
        EXPECT_GT(lines.back(), 0);
    }
    return lines;
}

void FigureFixture::UseLayer(const std::u16string& name) {
    // The first flag makes the layer active, which is what CurrentLayerName looks for; the others
    // leave it visible and selectable.
    ASSERT_TRUE(Doc().SetLayerNameInfo(name, true, true, true));
}

std::int16_t FigureFixture::LayerNo(const std::u16string& name) {
    return takeofftest::LayerNo(Doc(), name, true);
}

// Tries the layer numbers 0 to 255 and returns the first active one. The text returned when there
// is none is not a layer name the tests use, so a comparison fails plainly.
std::u16string FigureFixture::CurrentLayerName() {
    for (std::int16_t layer = 0; layer < 256; ++layer) {
        std::u16string name;
        bool active = false;
        bool visible = false;
        bool selectable = false;
        if (Doc().GetLayerNoInfo(layer, name, active, visible, selectable) && active) {
            return name;
        }
    }
    return u"(none)";
}

std::u16string FigureFixture::LayerOf(std::int32_t elementNo) {
    std::u16string name;
    bool active = false;
    bool visible = false;
    bool selectable = false;
    Doc().GetLayerNoInfo(Doc().ElementLayer(elementNo), name, active, visible, selectable);
    return name;
}

// Builds a room without the room command, so the area, perimeter and formulas are taken as given
// and not checked against the loops. The lines, the name element and the items are tied together
// by the record number RoomRec. Returns the name element, which holds the room's values.
std::int32_t FigureFixture::AddRoom(const std::vector<std::vector<Point>>& loops, double area,
                                    const std::u16string& areaFormula, double perimeter,
                                    const std::u16string& perimeterFormula,
                                    const std::vector<MasterItem>& items) {
    // The layer is changed twice below and put back at the end, because tests compare the current
    // layer before and after a build.
    const std::u16string before = CurrentLayerName();
    UseLayer(u"Room");
    for (const std::vector<Point>& loop : loops) {
        for (std::int32_t line : Polygon(loop)) {
            UserAreaBytes rec;
            // A line gets the record number alone; the measures are stored on the name element.
            rec.SetInt(0, RoomRec);
            Doc().WriteElementBytes(line, 0, rec.Bytes());
        }
    }
    UseLayer(u"RoomName");
    const double x[] = {1000.0};
    const double y[] = {1000.0};
    const std::int32_t name = m_harness.Control().AddString(1, x, y, QStringLiteral("会議室"));
    UserAreaBytes header;
    WriteInt(header, R::nRecNum, RoomRec);
    WriteInt(header, R::nRoomNo, 3);
    WriteStr(header, R::sRoomName, u"会議室");
    WriteDouble(header, R::dFloorArea, area);
    WriteDouble(header, R::dFloorLength, perimeter);
    WriteStr(header, R::sFormulaArea, areaFormula);
    WriteStr(header, R::sFormulaLength, perimeterFormula);
    Doc().WriteElementArea(name, header);
    if (!items.empty()) {
        MasterRecord record;
        record.nCount = static_cast<std::int16_t>(items.size());
        // Item k is stored at index k, while a test names it by k + 1. The list must not be longer
        // than the record's Item array, as nothing here checks it.
        for (std::size_t k = 0; k < items.size(); ++k) {
            record.Item[k] = items[k];
        }
        EXPECT_TRUE(mdlMasterIO::SetRoomItemSet(Doc(), RoomRec, record));
    }
    UseLayer(before);
    return name;
}

UserAreaBytes FigureFixture::Area(std::int32_t elementNo) {
    return Doc().ReadElementArea(elementNo);
}

// Only the first g_nCreatedCount entries belong to the current list, so the copy stops there.
// Entries beyond it are not elements made since the last reset.
std::vector<std::int32_t> FigureFixture::Created() {
    return std::vector<std::int32_t>(mdlGlobal::g_lCreatedElms.begin(),
                                     mdlGlobal::g_lCreatedElms.begin() +
                                         mdlGlobal::g_nCreatedCount);
}

// Pops until the document refuses, so the count is what a builder left pushed. The stack is empty
// afterwards, and a second call returns 0.
int FigureFixture::AttrDepth() {
    int depth = 0;
    while (Doc().PopAttr()) {
        ++depth;
    }
    return depth;
}

// Saves, clears and reloads the drawing, then compares each element's type, layer and record
// bytes. Coordinates are not part of the comparison. Element numbers that a test took earlier may
// no longer fit, so this belongs at its end.
void FigureFixture::ExpectSameAfterReload() {
    using Record = std::tuple<std::int16_t, std::int16_t, std::vector<std::uint8_t>>;
    const auto snapshot = [this] {
        std::vector<Record> records;
        for (std::int32_t n : Doc().DrawElements()) {
            records.emplace_back(Doc().ElementType(n), Doc().ElementLayer(n),
                                 Doc().ReadElementArea(n).Bytes());
        }
        // Loading lays the elements out in drawing order, so numbers may change.
        std::sort(records.begin(), records.end());
        return records;
    };
    const std::vector<Record> before = snapshot();
    const std::filesystem::path file = m_folder / "figures.qdx";
    CVelmoraCtrl& control = m_harness.Control();
    ASSERT_NE(control.SaveFile(Q(file)), 0);
    // Cleared between saving and loading so that the second snapshot can hold only what came out
    // of the file.
    control.Clear();
    ASSERT_NE(control.LoadFile(Q(file)), 0);
    EXPECT_EQ(snapshot(), before);
}

} // namespace figuretest
