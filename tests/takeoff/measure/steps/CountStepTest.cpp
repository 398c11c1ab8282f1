// The count step in a program folder seeded from the shipped data: marks placed from the
// shipped part files, the count written into every mark at Enter whatever came between the
// clicks, Esc taking the count's marks away; and every shipped mark part loads and places.
#include "StepsFixture.h"

#include "document/DocumentControl.h"
#include "document/DrawingSettingsArea.h"
#include "document/ProgramFolder.h"
#include "document/RecordLayout.h"
#include "document/RoomRecord.h"
#include "document/mdlCommonRecords.h"
#include "framework/mdlGlobal.h"
#include "measure/mdlCommonInputSteps.h"
#include "harness/TakeoffAudit.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace stepstest {
namespace {

namespace R = RoomRecordLayout;
namespace T = TakeoffSlotLayout;

// Runs mdlCommon::InputCountMarks against a real drawing, mostly through scripted clicks and keys,
// once by direct call, and reads the placed marks back from their user area. The fixture's
// constructor fills the program folder and adds the room before a test body starts, because the
// step needs both. DriveCount feeds events to the step and its return codes gather in Results(): 0
// while the count goes on, -1 when it ends, by Enter as well as by Esc.
const std::vector<Point> Room10x8{{0, 0}, {10000, 0}, {10000, 8000}, {0, 8000}};

class CountStep : public StepsTest {
protected:
    CountStep() {
        // The program folder as a first start leaves it: the shipped files copied in.
        const std::filesystem::path shipped = std::filesystem::path(VT_SOURCE_DIR) / "data";
        // The walk does not descend, so the data folder has to stay flat: copy_file throws on a
        // subdirectory. Files the folder already holds are kept.
        for (const auto& entry : std::filesystem::directory_iterator(shipped)) {
            std::filesystem::copy_file(entry.path(), ProgramFolder() / entry.path().filename(),
                                       std::filesystem::copy_options::skip_existing);
        }
        AddRoom({Sides(Room10x8)}, 80.0, u"");
    }
    void DriveCount() {
        // Numbers typed between clicks reach the step as numbers.
        Drive(
            [this](std::int16_t& evtId, double x, double y, const std::u16string& str) {
                return mdlCommon::InputCountMarks(evtId, x, y, m_room, str, m_mark);
            },
            2);
    }
    // Receives the number of the mark placed last; a member because the step still writes it after
    // DriveCount has returned.
    std::int32_t m_mark = 0;
};

TEST_F(CountStep, ATypedNumberBetweenClicksLeavesEveryMarkCounted) {
    const std::vector<std::int32_t> before = Live();
    DriveCount();
    H().Click(1000, 1000);
    H().Click(2000, 1000);
    H().Enter(u"5");
    H().Click(3000, 1000);
    H().Enter();
    // The typed 5 answers 0 like a click but adds no mark; the Enter without text ends the count.
    EXPECT_EQ(Results(), (std::vector<std::int16_t>{0, 0, 0, 0, -1}));

    const std::vector<std::int32_t> marks = NewSince(before);
    ASSERT_EQ(marks.size(), 3u);
    EXPECT_EQ(Created(), marks);
    EXPECT_EQ(m_mark, marks.back());
    for (std::int32_t mark : marks) {
        EXPECT_EQ(Doc().ElementType(mark), 12);
        EXPECT_EQ(LayerOf(mark), u"Part");
        const UserAreaBytes a = Area(mark);
        // The first mark was placed when the count stood at 1, so a 3 in it proves the rewrite at
        // Enter.
        EXPECT_EQ(ReadInt(a, R::nPart), 3);
        EXPECT_DOUBLE_EQ(ReadDouble(a, R::dFloorArea), 3.0);
        EXPECT_EQ(mdlCommon::FetchFormulaString(Doc(), mark, R::sFormulaArea.Position, 0), u"3");
        EXPECT_EQ(ReadInt(a, R::nRecNum), RoomRec);
        EXPECT_EQ(ReadInt(a, T::nDetailNum), 1);
    }
}

TEST_F(CountStep, EscTakesTheCountsMarksAway) {
    const std::vector<std::int32_t> before = Live();
    DriveCount();
    H().Click(1000, 1000);
    H().Click(2000, 1000);
    H().Esc();
    EXPECT_EQ(Results(), (std::vector<std::int16_t>{0, 0, -1}));
    EXPECT_TRUE(NewSince(before).empty());
    EXPECT_TRUE(Created().empty());
    // This counter is global: a leftover 2 would carry over into the next count.
    EXPECT_EQ(mdlGlobal::g_nMarkCount, 0);
    takeofftest::ExpectRuleClean(m_fixture, 5, "the Esc", {false, false});
}

TEST_F(CountStep, EnterBeforeAnyClickCountsNothing) {
    DriveCount();
    H().Enter();
    // The same code as after a finished count; only the empty created list tells them apart.
    EXPECT_EQ(Results(), (std::vector<std::int16_t>{-1}));
    EXPECT_TRUE(Created().empty());
}

TEST_F(CountStep, EveryShippedMarkPartPlaces) {
    for (std::int16_t kind = 1; kind <= 10; ++kind) {
        const std::u16string name = mdlCommon::LocationMarkPartName(kind);
        SCOPED_TRACE(std::string(name.begin(), name.end()));
        EXPECT_TRUE(std::filesystem::exists(ProgramFile(name + u".PRT")));
        UserAreaBytes setting;
        setting.SetInt(0, kind);
        Doc().WriteDrawingBytes(DrawingSettingsArea::LocationMarkKind.Position, setting.Bytes());
        // Without the resets, the marks of earlier kinds would still belong to this count.
        mdlGlobal::ResetMarkList();
        mdlGlobal::ResetCreatedElementList();
        std::int16_t evtId = 1;
        std::int32_t mark = 0;
        // Spaced by kind: kind 3 lands at x = 3000, kind 10 on the room's right side at 10000.
        EXPECT_EQ(mdlCommon::InputCountMarks(evtId, 1000.0 * kind, 1000, m_room, u"", mark), 0);
        ASSERT_GT(mark, 0);
        double x1 = 0;
        double y1 = 0;
        double x2 = 0;
        double y2 = 0;
        ASSERT_TRUE(Doc().GetArea(mark, x1, y1, x2, y2));
        EXPECT_GT(x2 - x1, 0.0); // the part draws something
    }
}

} // namespace
} // namespace stepstest
