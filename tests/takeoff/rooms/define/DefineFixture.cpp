// The room-definition tests' program.
#include "DefineFixture.h"

#include "harness/PlanBuilder.h"

#include "document/DocumentControl.h"
#include "document/VelmoraDocumentControl.h"
#include "framework/mdlCmdManager.h"

#include "automation/CVelmoraCtrl.h"

namespace definetest {

// Drives the room-definition commands through the takeoff fixture's harness and reads the
// resulting elements back from its document. StartKind launches a command and binds a driver to
// its window; Point then sets that window's arc switch and clicks in the drawing. Dialog answers
// are queued beforehand, so AnswerRoomDialog has to run before the step that opens the dialog. The
// readers work on the same live document, so they see what the command has written so far.
void DefineFixture::SetUp() {
    m_fixture = std::make_unique<takeofftest::TakeoffFixture>();
}

void DefineFixture::TearDown() {
    // The window driver was built on the harness owned by the fixture, so it goes first.
    m_window.reset();
    m_fixture.reset();
}

std::vector<std::int32_t> DefineFixture::Layer(const std::u16string& name) {
    DocumentControl& doc = F().Document();
    std::int16_t layer = 0;
    bool a = false;
    bool v = false;
    bool s = false;
    if (!doc.GetLayerNameInfo(name, layer, a, v, s)) {
        // Records a failure without ending the test; the caller carries on with an empty list.
        ADD_FAILURE() << "no layer";
        return {};
    }
    return doc.LayerElements(layer);
}

mdlCommon::FigureRecord DefineFixture::Record(std::int32_t element) {
    mdlCommon::FigureRecord record;
    EXPECT_TRUE(mdlCommon::ReadFigureRecord(F().Document(), element, record)) << element;
    return record;
}

std::int16_t DefineFixture::ElementType(std::int32_t element) {
    return F().Document().ElementType(element);
}

std::int16_t DefineFixture::IntAt(std::int32_t element, std::int32_t position) {
    return F().Document().ReadElementArea(element).GetInt(position);
}

double DefineFixture::DoubleAt(std::int32_t element, std::int32_t position) {
    return F().Document().ReadElementArea(element).GetDouble(position);
}

std::u16string DefineFixture::StrAt(std::int32_t element, std::int32_t position) {
    return F().Document().ReadElementArea(element).GetStr(position);
}

void DefineFixture::StartKind(std::int16_t kind, const std::u16string& master) {
    takeofftest::PlanBuilder::AnswerMaster(H(), master);
    H().Start(takeofftest::PlanBuilder::CommandOf(kind));
    m_window = std::make_unique<takeofftest::ModelessDriver>(H(), "frmCmdRoomDataSet");
}

takeofftest::ModelessDriver& DefineFixture::Window() {
    // Binds on first use when StartKind has not done so; later calls reuse the driver.
    if (!m_window) {
        m_window = std::make_unique<takeofftest::ModelessDriver>(H(), "frmCmdRoomDataSet");
    }
    return *m_window;
}

void DefineFixture::Point(double x, double y, bool arc) {
    // Set on every call, so an arc point does not leave the next default point as an arc.
    Window().SetChecked("chkArc", arc);
    H().Click(x, y);
}

void DefineFixture::AnswerRoomDialog(std::int16_t kind, const std::u16string& name,
                                     const char* button) {
    // The queued lambda runs after this method returns, so it holds its own copy, not the caller's
    // pointer.
    const std::string b = button;
    H().Dialogs().AnswerForm(takeofftest::PlanBuilder::DialogName(kind),
                             [name, b](forms::FormDriver& d) {
                                 d.SetText("txtRoomName", name);
                                 d.Click(QString::fromStdString(b));
                             });
}

void DefineFixture::ExpectNoFeedback(const char* where) {
    double x = 0.0;
    double y = 0.0;
    EXPECT_EQ(H().Control().GetRubberArcMPos(x, y), automation::False)
        << where << ": a rubber band was left";
    EXPECT_EQ(mdlCmdManager::State().InputMode, 0) << where;
}

void DefineFixture::SetSetting(std::int32_t position, std::int16_t value) {
    // The whole area is read, changed at one position and written back, which keeps the other
    // settings.
    UserAreaBytes area = F().Document().ReadDrawingArea();
    area.SetInt(position, value);
    F().Document().WriteDrawingArea(area);
}

} // namespace definetest
