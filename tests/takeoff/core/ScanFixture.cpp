// The shared fixture of the takeoff core scan tests.
#include "ScanFixture.h"

#include "harness/DocumentLayers.h"

#include "document/DocumentControl.h"
#include "document/UserAreaBytes.h"
#include "document/VelmoraDocumentControl.h"
#include "document/mdlDevelopTools.h"
#include "framework/frmCADView.h"

#include "automation/CVelmoraCtrl.h"

#include <QString>

namespace scantest {

// The document becomes current before the layer table is created, because mdlDevelopTools and
// scans such as CollectDetailElements are called without a document argument.
void ScanFixture::SetUp() {
    SetCurrentDocument(&m_harness.View().Document());
    mdlDevelopTools::ResetModuleState();
    mdlDevelopTools::CreateLayerTable();
}

void ScanFixture::TearDown() {
    // Runs while m_harness still exists, so the current-document pointer is cleared before the
    // document it refers to is destroyed.
    SetCurrentDocument(nullptr);
}

DocumentControl& ScanFixture::Doc() {
    return m_harness.View().Document();
}

std::int32_t ScanFixture::Line(double x1, double y1, double x2, double y2) {
    const std::int32_t e = m_harness.Control().AddLine(x1, y1, x2, y2);
    // ASSERT_GT cannot be used in a function that returns a value, so a failed add is recorded and
    // its number still reaches the caller.
    EXPECT_GT(e, 0);
    return e;
}

std::int32_t ScanFixture::Arc(double cx, double cy, double r, double start, double end) {
    const std::int32_t e = m_harness.Control().AddArc2(cx, cy, r, start, end);
    EXPECT_GT(e, 0);
    return e;
}

std::int32_t ScanFixture::Text(double x, double y, const std::u16string& text) {
    const double xs[] = {x};
    const double ys[] = {y};
    const std::int32_t e =
        m_harness.Control().AddString(1, xs, ys, QString::fromStdU16String(text));
    EXPECT_GT(e, 0);
    return e;
}

std::int16_t ScanFixture::LayerNo(const std::u16string& layer) {
    return takeofftest::LayerNo(Doc(), layer);
}

void ScanFixture::OnLayer(std::int32_t elementNo, const std::u16string& layer) {
    takeofftest::MoveToLayer(Doc(), elementNo, layer);
}

void ScanFixture::SetInt(std::int32_t elementNo, std::int32_t position, std::int16_t value) {
    UserAreaBytes bytes;
    // The 0 is an offset inside this scratch buffer; `position` places the bytes in the element.
    // SetInt(e, 2, 7) writes two bytes from byte 2, leaving a room number at byte 0 intact.
    bytes.SetInt(0, value);
    ASSERT_TRUE(Doc().WriteElementBytes(elementNo, position, bytes.Bytes()));
}

void ScanFixture::SetDouble(std::int32_t elementNo, std::int32_t position, double value) {
    UserAreaBytes bytes;
    bytes.SetDouble(0, value);
    // A failed assertion leaves only this helper; the calling test carries on.
    ASSERT_TRUE(Doc().WriteElementBytes(elementNo, position, bytes.Bytes()));
}

} // namespace scantest
