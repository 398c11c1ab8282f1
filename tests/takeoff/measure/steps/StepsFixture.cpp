// The input steps' fixture.
#include "StepsFixture.h"

#include "harness/DocumentLayers.h"

#include "document/DocumentControl.h"
#include "document/ProgramFolder.h"
#include "document/RecordLayout.h"
#include "document/RoomRecord.h"
#include "document/VelmoraDocumentControl.h"
#include "document/mdlCommonRecords.h"

#include "framework/Command.h"
#include "framework/mdlCmdManager.h"
#include "framework/mdlGlobal.h"

#include "measure/MeasureHistory.h"
#include "measure/mdlCommonInputSteps.h"

#include "automation/CVelmoraCtrl.h"

#include <QString>

#include <algorithm>
#include <filesystem>
#include <fstream>

namespace stepstest {

namespace {

namespace R = RoomRecordLayout;
namespace T = TakeoffSlotLayout;

// Hands every event to its step; finished when the step answers other than 0.
class StepCommand final : public ICommand {
public:
    // The results list is shared with the fixture, so a test can still read it after the command
    // has ended and been destroyed.
    StepCommand(Step step, std::int16_t inputMode,
                std::shared_ptr<std::vector<std::int16_t>> results)
        : m_step(std::move(step)), m_inputMode(inputMode), m_results(std::move(results)) {}

    bool Execute(frmCADView*& /*Form*/) override {
        mdlCmdManager::State().InputMode = m_inputMode;
        return false;
    }

    // The step gets EvtId by reference, so an id it changes is changed for the caller too, while X
    // and Y reach it as copies.
    bool Eventaction(frmCADView*& /*Form*/, std::int16_t& EvtId, std::u16string& Str,
                     double& /*Value*/, std::int16_t& /*Button*/, double& X, double& Y) override {
        const std::int16_t result = m_step(EvtId, X, Y, Str);
        // Recorded before the end is decided, so the ending result is listed too: a step answering
        // 0, 0, 1 leaves three entries.
        m_results->push_back(result);
        return result != 0;
    }

private:
    Step m_step;
    std::int16_t m_inputMode;
    std::shared_ptr<std::vector<std::int16_t>> m_results;
};

} // namespace

// The modulo joins the last point to the first: with four points, i = 3 gives the side from point
// 3 to point 0. An empty list gives no edges, as the loop and its modulo are never reached.
std::vector<Edge> Sides(const std::vector<Point>& points) {
    std::vector<Edge> edges;
    for (std::size_t i = 0; i < points.size(); ++i) {
        edges.push_back({points[i], points[(i + 1) % points.size()]});
    }
    return edges;
}

StepsTest::StepsTest() : m_results(std::make_shared<std::vector<std::int16_t>>()) {
    // One input step driven alone leaves figures that no command has made rows of (no part,
    // no finish, no formula), on a room written by hand; the commands' own drawings are
    // audited in the scenarios.
    m_fixture.LeaveOutOfAuditSweep("one input step driven alone, with no command to finish "
                                   "its rows, on a room written by hand");
    mdlCommon::ResetInputStepState();
    MeasureHistory::Clear();
    // A hatch pattern of one line family, current for the area figures.
    const std::filesystem::path pattern = ProgramFolder() / "HATCH.INI";
    // The unnamed stream is destroyed at the end of this statement, which closes the file, so the
    // pattern is on disk before SetHatchInfo is given its path.
    std::ofstream(pattern) << "[DIAG]\nPatternCount=1\nBlank1=-1\nSolid1=0\nAngle1=45\n"
                              "OffsetX1=0\nOffsetY1=0\nPitchX1=0\nPitchY1=500\n";
    Doc().SetHatchInfo(pattern.u16string(), u"DIAG", 0.0, 1.0);
}

// This body runs before the members are destroyed, so the step state and history are emptied while
// the document still exists, and the next test does not inherit them.
StepsTest::~StepsTest() {
    mdlCommon::ResetInputStepState();
    MeasureHistory::Clear();
}

DocumentControl& StepsTest::Doc() {
    return m_fixture.Document();
}

std::int16_t StepsTest::LayerNo(const std::u16string& name) {
    return takeofftest::LayerNo(Doc(), name);
}

// Area and formula are stored as given and never worked out from the loops, so a caller with a
// hole must pass the reduced value, such as 76.86 with 10.00*8.00-3.14. The returned text element
// is also kept in m_room, which a later call overwrites.
std::int32_t StepsTest::AddRoom(const std::vector<std::vector<Edge>>& loops, double area,
                                const std::u16string& areaFormula) {
    DocumentControl& doc = Doc();
    // The outline carries the room's number and name, as the room command writes it.
    UserAreaBytes rec;
    WriteInt(rec, R::nRecNum, RoomRec);
    WriteStr(rec, R::sRoomName, u"会議室");
    EXPECT_TRUE(doc.SetLayerNameInfo(u"Room", true, true, true));
    for (const std::vector<Edge>& loop : loops) {
        for (const Edge& e : loop) {
            // AddArc takes the point on the arc between the two ends, whereas Edge keeps it last.
            const std::int32_t n = e.arc ? doc.AddArc(e.a.x, e.a.y, e.mid.x, e.mid.y, e.b.x, e.b.y)
                                         : doc.AddLine(e.a.x, e.a.y, e.b.x, e.b.y);
            EXPECT_GT(n, 0);
            doc.WriteElementBytes(n, 0, rec.Bytes());
        }
    }
    EXPECT_TRUE(doc.SetLayerNameInfo(u"RoomName", true, true, true));
    const double x[] = {500.0};
    const double y[] = {500.0};
    m_room = H().Control().AddString(1, x, y, QStringLiteral("会議室"));
    UserAreaBytes header;
    WriteInt(header, R::nRecNum, RoomRec);
    WriteStr(header, R::sRoomName, u"会議室");
    WriteDouble(header, R::dFloorArea, area);
    doc.WriteElementArea(m_room, header);
    // Stored after the header has been written, so that the header's write cannot replace the
    // formula.
    mdlCommon::StoreFormulaString(doc, m_room, R::sFormulaArea.Position, 0, areaFormula);
    EXPECT_TRUE(doc.SetLayerNameInfo(u"SupportLine", true, true, true));
    return m_room;
}

// Slots count from 0 and lie SlotStride bytes apart, so slot 2 is written two strides past the
// first slot's detail number. The line lies at 20000, 20000, clear of a 10000 by 8000 room.
void StepsTest::AddFigureWithDetail(std::int16_t slot, std::int16_t detail) {
    const std::int32_t n = LineOn(u"Length", 20000, 20000, 21000, 20000);
    UserAreaBytes rec;
    rec.SetInt(0, RoomRec);
    Doc().WriteElementBytes(n, 0, rec.Bytes());
    UserAreaBytes number;
    number.SetInt(0, detail);
    Doc().WriteElementBytes(n, T::nDetailNum.Position + slot * T::SlotStride, number.Bytes());
}

std::int32_t StepsTest::LineOn(const std::u16string& layer, double x1, double y1, double x2,
                               double y2) {
    const std::int32_t n = H().AddLine(x1, y1, x2, y2);
    takeofftest::MoveToLayer(Doc(), n, layer);
    return n;
}

// The factory holds copies of its values because it can run after Drive has returned. The list is
// cleared rather than replaced, so a reference taken from Results() stays valid, but it then shows
// the new run's results.
void StepsTest::Drive(Step step, std::int16_t inputMode) {
    m_results->clear();
    auto results = m_results;
    mdlCmdManager::RegisterCommand(StepCommandId, [step, inputMode, results] {
        return std::make_shared<StepCommand>(step, inputMode, results);
    });
    H().Start(StepCommandId);
}

std::vector<std::int32_t> StepsTest::Live() {
    return Doc().DrawElements();
}

// The count, not the list's size, says how many entries are in use; it must not exceed that size.
std::vector<std::int32_t> StepsTest::Created() {
    return {mdlGlobal::g_lCreatedElms.begin(),
            mdlGlobal::g_lCreatedElms.begin() + mdlGlobal::g_nCreatedCount};
}

// The result keeps the drawing's own order; elements of `before` that have since been deleted are
// not reported.
std::vector<std::int32_t> StepsTest::NewSince(const std::vector<std::int32_t>& before) {
    std::vector<std::int32_t> added;
    for (std::int32_t n : Live()) {
        // Long formulas live on group texts and placed marks bring their part definitions:
        // neither is a figure.
        const std::int16_t type = Doc().ElementType(n);
        if (type == 13 || type == 16 || LayerOf(n) == u"GuidGroup") {
            continue;
        }
        if (std::find(before.begin(), before.end(), n) == before.end()) {
            added.push_back(n);
        }
    }
    return added;
}

UserAreaBytes StepsTest::Area(std::int32_t elementNo) {
    return Doc().ReadElementArea(elementNo);
}

std::u16string StepsTest::LayerOf(std::int32_t elementNo) {
    std::u16string name;
    bool active = false;
    bool visible = false;
    bool selectable = false;
    Doc().GetLayerNoInfo(Doc().ElementLayer(elementNo), name, active, visible, selectable);
    return name;
}

} // namespace stepstest
