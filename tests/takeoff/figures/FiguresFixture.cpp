// The shared fixture of the takeoff figure tests.
#include "FiguresFixture.h"

#include "harness/DocumentLayers.h"

#include "document/DocumentControl.h"
#include "document/clsUserAreaFormulaStr.h"
#include "figures/mdlCommonAttributes.h"
#include "document/mdlCommonSettings.h"
#include "document/mdlDevelopTools.h"
#include "document/mdlDevelopToolsPick.h"

#include "automation/CVelmoraCtrl.h"

#include <QString>

#include <fstream>

namespace figurestest {

// Gives each figure test a fresh drawing and the helpers to fill it. The base SetUp runs first,
// because the layer table and the later helpers work on the drawing it provides; the select mode
// stack and hatch density are reset because they live outside the fixture object. Lines are added
// and then moved to their named layer, while a hatch is drawn on whichever layer is current.
void FiguresFixture::SetUp() {
    DocumentFixture::SetUp();
    mdlDevelopTools::ResetSelectModeStack();
    mdlCommon::CurrentHatchDensity().clear();
    mdlDevelopTools::CreateLayerTable();
}

void FiguresFixture::TearDown() {
    // The catalogue rows are globals that would otherwise carry over into the next test.
    mdlCommon::ResetCatalog();
    DocumentFixture::TearDown();
}

void FiguresFixture::SetCatalog(std::vector<std::u16string> rows) {
    // The count is taken before the blank row is appended: three rows give a count of 3 and a
    // vector of 4.
    mdlCommon::g_nCatalogRowCount = static_cast<std::int32_t>(rows.size());
    rows.emplace_back();
    mdlCommon::g_sCatalogRows = std::move(rows);
}

void FiguresFixture::SetSettingInt(std::int32_t position, std::int16_t value) {
    UserAreaBytes bytes;
    // The value sits at offset 0 of a scratch buffer; the position only says where those bytes go
    // in the settings area. The two setters below work the same way.
    bytes.SetInt(0, value);
    ASSERT_TRUE(m_doc.WriteDrawingBytes(position, bytes.Bytes()));
}

void FiguresFixture::SetSettingDouble(std::int32_t position, double value) {
    UserAreaBytes bytes;
    bytes.SetDouble(0, value);
    ASSERT_TRUE(m_doc.WriteDrawingBytes(position, bytes.Bytes()));
}

void FiguresFixture::SetSettingStr(std::int32_t position, const std::u16string& value) {
    UserAreaBytes bytes;
    bytes.SetStr(0, value);
    ASSERT_TRUE(m_doc.WriteDrawingBytes(position, bytes.Bytes()));
}

std::int16_t FiguresFixture::LayerNo(const std::u16string& name) {
    return takeofftest::LayerNo(m_doc, name);
}

std::int32_t FiguresFixture::Line(const std::u16string& layer, double x1, double y1, double x2,
                                  double y2) {
    const std::int32_t e = m_harness.AddLine(x1, y1, x2, y2);
    // EXPECT rather than ASSERT, since a fatal assertion cannot be used in a function that returns
    // a value.
    EXPECT_GT(e, 0);
    MoveToLayer(e, layer);
    return e;
}

void FiguresFixture::MoveToLayer(std::int32_t elementNo, const std::u16string& layer) {
    takeofftest::MoveToLayer(m_doc, elementNo, layer);
}

std::int32_t FiguresFixture::Hatch(std::vector<double> xs, std::vector<double> ys) {
    // The control fills a hatch from a pattern file: one of one line family, used for this
    // hatch only; the current hatch settings come back afterwards.
    const std::filesystem::path patterns = Folder() / "lines.ini";
    // The stream is a temporary, closed at the end of this statement, so the file is complete
    // before the control needs it.
    std::ofstream(patterns) << "[LINES]\nPatternCount=1\nBlank1=-1\nSolid1=0\nAngle1=45\n"
                               "OffsetX1=0\nOffsetY1=0\nPitchX1=0\nPitchY1=1\n";
    std::u16string file;
    std::u16string pattern;
    double angle = 0.0;
    double scale = 0.0;
    // Read before the switch to the test pattern; the same four values go back right after the
    // hatch is added.
    m_doc.GetHatchInfo(file, pattern, angle, scale);
    m_doc.SetHatchInfo(patterns.u16string(), u"LINES", 0.0, 1.0);
    double cx = 0.0;
    double cy = 0.0;
    for (std::size_t i = 0; i < xs.size(); ++i) {
        // Averages the corners: a square from 0 to 1000 gives (500, 500). The mean lies inside a
        // convex polygon, but need not for a concave one.
        cx += xs[i] / static_cast<double>(xs.size());
        cy += ys[i] / static_cast<double>(ys.size());
    }
    const std::int32_t e = m_harness.Control().AddHatchPoly(
        cx, cy, static_cast<std::int16_t>(xs.size()), xs.data(), ys.data());
    m_doc.SetHatchInfo(file, pattern, angle, scale);
    EXPECT_GT(e, 0);
    return e;
}

void FiguresFixture::SaveAndReload() {
    const std::filesystem::path file = Folder() / "figures.dat";
    CVelmoraCtrl& c = m_harness.Control();
    ASSERT_TRUE(c.SaveFile(QString::fromStdString(file.string())));
    c.Clear();
    // The formula cache is separate from the control, so clearing the control alone could let old
    // texts answer for the loaded file.
    g_clsFormulaStr().ClearChashData();
    // Proves the drawing is empty, so elements found afterwards come from the file.
    ASSERT_EQ(m_doc.DrawElements().size(), 0u);
    ASSERT_TRUE(c.LoadFile(QString::fromStdString(file.string())));
}

} // namespace figurestest
