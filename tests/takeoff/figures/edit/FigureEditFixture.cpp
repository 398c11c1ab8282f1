// The shared fixture of the hatch edit and deduction tests.
#include "FigureEditFixture.h"

#include "harness/DocumentLayers.h"

#include "document/DocumentControl.h"
#include "document/DrawingSettingsArea.h"
#include "document/ProgramFolder.h"
#include "document/RecordLayout.h"
#include "document/VelmoraDocumentControl.h"
#include "document/mdlCommonSettings.h"
#include "document/mdlDevelopTools.h"
#include "document/mdlDevelopToolsPick.h"
#include "framework/frmCADView.h"

#include "automation/CVelmoraCtrl.h"

#include <QString>

#include <filesystem>
#include <fstream>

#include <unistd.h>

namespace figureedittest {

// The current document is set first because the module routines called after it take no document
// argument. A failed ASSERT in here skips the test body, while TearDown still runs.
void FigureEditFixture::SetUp() {
    SetCurrentDocument(&Doc());
    mdlDevelopTools::ResetModuleState();
    mdlDevelopTools::ResetSelectModeStack();
    mdlDevelopTools::CreateLayerTable();
    takeofftest::MakeLayersSelectable(Doc());
    ASSERT_TRUE(Doc().SetLayerNameInfo(u"SupportLine", true, true, true));
    // The area is returned by value, so the two writes below change only this copy until
    // WriteDrawingArea stores it.
    UserAreaBytes settings = Doc().ReadDrawingArea();
    WriteInt(settings, DrawingSettingsArea::AreaDecimals, 2);
    WriteDouble(settings, DrawingSettingsArea::Scale, 100.0);
    ASSERT_TRUE(Doc().WriteDrawingArea(settings));
    // A program folder whose pattern file has one line family; coarse fill lines keep the
    // hatches small.
    m_folder = std::filesystem::temp_directory_path() /
               ("tolvane-figureedit-" + std::to_string(::getpid()));
    // The process id in the name keeps test processes that run at the same time out of each
    // other's folder. Tests of one process reuse the name, which works because TearDown removes
    // the folder.
    std::filesystem::create_directories(m_folder);
    SetProgramFolder(m_folder);
    // The unnamed stream is destroyed at the end of this statement, which flushes and closes the
    // file before SetHatchInfo is handed its path.
    std::ofstream(m_folder / "HATCH.INI")
        << "[DIAG]\nPatternCount=1\nBlank1=-1\nSolid1=0\nAngle1=45\n"
           "OffsetX1=0\nOffsetY1=0\nPitchX1=0\nPitchY1=1\n";
    Doc().SetHatchInfo(WidePath(ProgramFile(u"HATCH.INI")), u"DIAG", 0.0, 500.0);
    mdlCommon::g_sCatalogRows.clear();
    mdlCommon::g_nCatalogRowCount = 0;
}

// The depth check is an EXPECT, so the cleanup below it runs even when a test left a select mode
// saved. The global document pointer is cleared while the harness still exists, and the program
// folder is unset before it is deleted.
void FigureEditFixture::TearDown() {
    mdlCommon::g_sCatalogRows.clear();
    mdlCommon::g_nCatalogRowCount = 0;
    EXPECT_EQ(mdlDevelopTools::SavedSelectModeDepth(), 0u);
    SetCurrentDocument(nullptr);
    SetProgramFolder({});
    std::filesystem::remove_all(m_folder);
}

DocumentControl& FigureEditFixture::Doc() {
    return m_harness.View().Document();
}

CVelmoraCtrl& FigureEditFixture::Ctrl() {
    return m_harness.Control();
}

std::vector<std::int32_t> FigureEditFixture::Rect(double x1, double y1, double x2, double y2) {
    // A braced list is evaluated from left to right, so the sides are added in this order, each
    // starting where the one before it ends: Rect(0, 0, 4, 3) runs (0,0), (4,0), (4,3), (0,3) and
    // back to (0,0).
    std::vector<std::int32_t> sides = {
        Ctrl().AddLine(x1, y1, x2, y1), Ctrl().AddLine(x2, y1, x2, y2),
        Ctrl().AddLine(x2, y2, x1, y2), Ctrl().AddLine(x1, y2, x1, y1)};
    for (const std::int32_t side : sides) {
        EXPECT_GT(side, 0);
    }
    return sides;
}

std::int32_t FigureEditFixture::Hatch(const std::vector<std::int32_t>& boundary,
                                      const std::u16string& layer) {
    // The count goes over as a 16-bit number, so a boundary can have at most 32767 elements. The
    // boundary elements are left in the drawing for the caller to delete.
    const std::int32_t hatch =
        Ctrl().AddHatchElm(0, 0, static_cast<std::int16_t>(boundary.size()), boundary.data());
    EXPECT_GT(hatch, 0);
    if (hatch > 0) {
        OnLayer(hatch, layer);
    }
    return hatch;
}

std::int32_t FigureEditFixture::RectHatch(double x1, double y1, double x2, double y2,
                                          const std::u16string& layer) {
    const std::vector<std::int32_t> sides = Rect(x1, y1, x2, y2);
    const std::int32_t hatch = Hatch(sides, layer);
    // The hatch is kept without its source lines, which would otherwise be counted by LiveCount.
    Doc().Delete(sides);
    return hatch;
}

std::int32_t FigureEditFixture::CutRect(std::int32_t hatch, double x1, double y1, double x2,
                                        double y2) {
    const std::vector<std::int32_t> sides = Rect(x1, y1, x2, y2);
    // The cut gives a hatch with a number of its own, so callers go on with the returned one, as
    // in hatch = CutRect(hatch, ...).
    const std::int32_t cut = Doc().EditHatchElm(hatch, 4, sides);
    EXPECT_GT(cut, 0);
    Doc().Delete(sides);
    return cut;
}

std::int16_t FigureEditFixture::LayerNo(const std::u16string& layer) {
    return takeofftest::LayerNo(Doc(), layer);
}

void FigureEditFixture::OnLayer(std::int32_t elementNo, const std::u16string& layer) {
    takeofftest::MoveToLayer(Doc(), elementNo, layer);
}

void FigureEditFixture::Row(std::int32_t elementNo, std::int16_t recNum, std::size_t slot,
                            std::int16_t detail, const std::u16string& areaFormula, double area) {
    mdlCommon::FigureRecord record;
    // Reading the stored record first keeps its other slots and fields when it is written back. A
    // failed ASSERT leaves only this helper; the calling test goes on.
    ASSERT_TRUE(mdlCommon::ReadFigureRecord(Doc(), elementNo, record));
    record.nRecNum = recNum;
    record.Slots[slot].nDetailNum = detail;
    record.Slots[slot].sFormulaArea = areaFormula;
    record.Slots[slot].dArea = area;
    ASSERT_TRUE(mdlCommon::WriteFigureRecord(Doc(), elementNo, record));
}

mdlCommon::FigureRecord FigureEditFixture::Record(std::int32_t elementNo) {
    mdlCommon::FigureRecord record;
    EXPECT_TRUE(mdlCommon::ReadFigureRecord(Doc(), elementNo, record)) << elementNo;
    return record;
}

void FigureEditFixture::DiagHatchRecord(std::int32_t elementNo) {
    UserAreaBytes area = Doc().ReadElementArea(elementNo);
    WriteStr(area, TakeoffSlotLayout::sHatchPattern, u"DIAG");
    WriteStr(area, TakeoffSlotLayout::sHatchDensity, u"粗い");
    WriteDouble(area, TakeoffSlotLayout::dHatchAngle, 0.0);
    ASSERT_TRUE(Doc().WriteElementArea(elementNo, area));
}

// Type 15 is a hatch. The numbers come in the order in which DrawElements lists them.
std::vector<std::int32_t> FigureEditFixture::Hatches() {
    std::vector<std::int32_t> hatches;
    for (const std::int32_t e : Doc().DrawElements()) {
        if (Doc().ElementType(e) == 15) {
            hatches.push_back(e);
        }
    }
    return hatches;
}

std::size_t FigureEditFixture::LiveCount() {
    return Doc().DrawElements().size();
}

// Clearing in between means that what a test reads afterwards came out of the file. Tests look the
// elements up again after this call, for instance with Hatches(), instead of relying on earlier
// numbers.
void FigureEditFixture::SaveAndReload() {
    const std::filesystem::path file = std::filesystem::temp_directory_path() /
                                       ("figureedit-" + std::to_string(::getpid()) + ".dat");
    const QString name = QString::fromStdString(file.string());
    ASSERT_TRUE(Ctrl().SaveFile(name));
    Ctrl().Clear();
    ASSERT_TRUE(Ctrl().LoadFile(name));
    std::filesystem::remove(file);
}

} // namespace figureedittest
