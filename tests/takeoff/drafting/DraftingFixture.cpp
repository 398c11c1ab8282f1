// The drafting tests' harness and the drawing read back through the control's element objects.
#include "DraftingFixture.h"

#include "harness/DocumentLayers.h"

#include "document/VelmoraDocumentControl.h"
#include "document/mdlDevelopTools.h"

#include "framework/VelmoraAccess.h"
#include "framework/frmCADView.h"

#include "automation/CVelmoraCtrl.h"
#include "automation/DrawElement.h"
#include "automation/DrawElements.h"

#include <QApplication>
#include <QWidget>

#include <cstdlib>

namespace draftingtest {

// Gives each test a fresh harness with the layer table in place, and turns the drawing into plain
// Element records. The view toggle source is set outside the harness, so it is reset both here and
// in TearDown, or one test's switches would reach the next. LineOn and ArcOn prepare elements on a
// named layer, and Live reads back what a command left.
void DraftingTest::SetUp() {
    m_h = std::make_unique<takeofftest::CommandHarness>();
    mdlDevelopTools::SetViewToggleSource({});
    mdlDevelopTools::CreateLayerTable();
}

void DraftingTest::TearDown() {
    mdlDevelopTools::SetViewToggleSource({});
    m_h.reset();
}

std::int16_t DraftingTest::Layer(const std::u16string& name) {
    return takeofftest::LayerNo(H().View().Document(), name);
}

std::int32_t DraftingTest::LineOn(const std::u16string& layer, double x1, double y1, double x2,
                                  double y2) {
    // The line is drawn first and then moved by its number; ArcOn instead sets the layer before it
    // draws.
    const std::int32_t number = H().AddLine(x1, y1, x2, y2);
    takeofftest::MoveToLayer(H().View().Document(), number, layer);
    return number;
}

std::int32_t DraftingTest::ArcOn(const std::u16string& layer, double cx, double cy, double r,
                                 double startDeg, double endDeg) {
    CVelmoraCtrl& control = H().Control();
    // PushAttr and PopAttr enclose the layer change, so the attributes a test has set are current
    // again afterwards.
    H().Velmora().PushAttr();
    H().Velmora().SetLayerNameInfo(layer, true, true, true);
    const std::int32_t number = control.AddArc2(cx, cy, r, startDeg, endDeg);
    H().Velmora().PopAttr();
    // EXPECT and not ASSERT: a gtest ASSERT returns without a value and would not compile in a
    // function that returns a number.
    EXPECT_GT(number, 0);
    return number;
}

std::vector<Element> DraftingTest::Live(std::int32_t type, const std::u16string& layer) {
    CVelmoraCtrl& control = H().Control();
    // -1 stands for any layer and switches the layer filter below off, as type 0 does for the
    // type.
    const std::int16_t layerNo = layer.empty() ? -1 : Layer(layer);
    std::vector<Element> found;
    for (std::int32_t number : H().Velmora().LiveElementNumbers()) {
        const auto object = control.GetDrawElement(number);
        if (!object) {
            continue;
        }
        Element e;
        e.Number = number;
        e.Type = object->GetType();
        double factor = 0.0;
        // Read before the filter, which needs the layer. The factor is required by the call and
        // not kept.
        object->GetAttr(e.Color, e.LineType, e.LineWidth, factor, e.Layer);
        if ((type != 0 && e.Type != type) || (layerNo >= 0 && e.Layer != layerNo)) {
            continue;
        }
        e.Tag = object->GetTag();
        double a = 0, b = 0, c = 0, d = 0, f = 0;
        // If the read fails, Data stays empty but the element is still returned, so it counts in a
        // test's size check.
        if (e.Type == 2 && object->GetLineData(a, b, c, d) != automation::False) {
            e.Data = {a, b, c, d};
        } else if (e.Type == 4 && object->GetArcData(a, b, c, d, f) != automation::False) {
            e.Data = {a, b, c, d, f};
        } else if (e.Type == 11) {
            std::int16_t count = 0;
            double xs[50] = {};
            double ys[50] = {};
            QString text;
            // 50 is the room in both arrays; of the points just the first is kept.
            object->GetTextStringData(count, 50, xs, ys, text);
            e.Data = {xs[0], ys[0]};
            e.Text = text.toStdU16String();
            // The string's style, frame included, made current for the reading only.
            control.PushAttr();
            control.SetElmAttr(number);
            e.FrameType = control.GetTextFrameType();
            control.PopAttr();
        } else if (e.Type == 9) {
            std::int16_t defCount = 0;
            std::int16_t dspCount = 0;
            double defX[4] = {}, defY[4] = {}, dspX[4] = {}, dspY[4] = {};
            QString text;
            object->GetLenDimData(e.DimType, defCount, 4, defX, defY, dspCount, 4, dspX, dspY,
                                  text);
            // The vectors take the reported counts, so a test can check how many points a
            // dimension has.
            e.DefX.assign(defX, defX + defCount);
            e.DefY.assign(defY, defY + defCount);
            e.DspX.assign(dspX, dspX + dspCount);
            e.DspY.assign(dspY, dspY + dspCount);
        }
        found.push_back(std::move(e));
    }
    return found;
}

void DraftingTest::Activate(QWidget& window) {
    window.activateWindow();
    // Activation arrives through the event loop. The limit of 20 rounds keeps a test from hanging
    // where the window is not activated.
    for (int i = 0; i < 20 && QApplication::activeWindow() != &window; ++i) {
        QApplication::processEvents();
    }
}

void DraftingTest::Screenshot(QWidget& widget, const QString& name) {
    if (const char* dir = std::getenv("VT_SCREENSHOT_DIR")) {
        widget.grab().save(QString::fromLocal8Bit(dir) + QLatin1Char('/') + name + ".png");
    }
}

} // namespace draftingtest
