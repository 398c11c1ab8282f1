// The shared fixture of the element picking and drawing order tests.
#include "PickingFixture.h"

#include "harness/DocumentLayers.h"

#include "document/DocumentControl.h"
#include "document/UserAreaBytes.h"
#include "document/VelmoraDocumentControl.h"
#include "figures/mdlCommonOrder.h"
#include "document/mdlDevelopTools.h"
#include "document/mdlDevelopToolsPick.h"
#include "framework/frmCADView.h"

#include "automation/CVelmoraCtrl.h"

#include <algorithm>

namespace pickingtest {

void PickingFixture::SetUp() {
    SetCurrentDocument(&m_harness.View().Document());
    mdlDevelopTools::ResetModuleState();
    mdlDevelopTools::ResetSelectModeStack();
    mdlCommon::ClearRaisedElements();
    // The layers get their names; the pick tests make the elements' layers selectable.
    mdlDevelopTools::CreateLayerTable();
    takeofftest::MakeLayersSelectable(Doc());
    // New elements go on a layer of no special meaning (layer 0 is the base drawing's "Read").
    ASSERT_TRUE(Doc().SetLayerNameInfo(u"SupportLine", true, true, true));
}

void PickingFixture::TearDown() {
    EXPECT_EQ(mdlDevelopTools::SavedSelectModeDepth(), 0u);
    SetCurrentDocument(nullptr);
}

DocumentControl& PickingFixture::Doc() {
    return m_harness.View().Document();
}

std::int32_t PickingFixture::Line(double x1, double y1, double x2, double y2) {
    const std::int32_t e = m_harness.Control().AddLine(x1, y1, x2, y2);
    EXPECT_GT(e, 0);
    return e;
}

std::int32_t PickingFixture::Arc(double cx, double cy, double r, double start, double end) {
    const std::int32_t e = m_harness.Control().AddArc2(cx, cy, r, start, end);
    EXPECT_GT(e, 0);
    return e;
}

void PickingFixture::OnLayer(std::int32_t elementNo, const std::u16string& layer) {
    takeofftest::MoveToLayer(Doc(), elementNo, layer);
}

void PickingFixture::SetInt(std::int32_t elementNo, std::int32_t position, std::int16_t value) {
    UserAreaBytes bytes;
    bytes.SetInt(0, value);
    ASSERT_TRUE(Doc().WriteElementBytes(elementNo, position, bytes.Bytes()));
}

void PickingFixture::SetDouble(std::int32_t elementNo, std::int32_t position, double value) {
    UserAreaBytes bytes;
    bytes.SetDouble(0, value);
    ASSERT_TRUE(Doc().WriteElementBytes(elementNo, position, bytes.Bytes()));
}

std::vector<std::int32_t> PickingFixture::BackToFront() {
    std::vector<std::int32_t> order = Doc().DrawElements();
    // GetZOrder counts from the front: 1 is the front-most element.
    std::sort(order.begin(), order.end(), [&](std::int32_t a, std::int32_t b) {
        return m_harness.Control().GetZOrder(a) > m_harness.Control().GetZOrder(b);
    });
    return order;
}

} // namespace pickingtest
