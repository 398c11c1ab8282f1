// A room keeps the ceiling height it was defined with when its outline is changed later: the
// storey height typed in 基本情報 (and shown as the default of the next room) belongs to the
// rooms defined after it, not to every room the area change rewrites.
#include "harness/ModelessDriver.h"
#include "harness/PlanBuilder.h"
#include "harness/TakeoffAudit.h"
#include "harness/TakeoffFile.h"
#include "harness/TakeoffFixture.h"

#include "document/RecordLayout.h"
#include "document/RoomRecord.h"
#include "document/VelmoraDocumentControl.h"
#include "document/mdlDevelopTools.h"
#include "framework/CommandId.h"

#include "platform/forms/qt/ScriptedModalSeam.h"
#include "platform/text/Cp932.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>

namespace roomheighttest {

using takeofftest::PlanBuilder;
using takeofftest::TakeoffFixture;
namespace R = RoomRecordLayout;

class RoomHeight : public ::testing::Test {
protected:
    takeofftest::CommandHarness& H() { return f.Harness(); }
    VelmoraDocumentControl& Doc() { return f.Document(); }
    void Run(CommandId id) { H().Start(static_cast<std::int16_t>(id)); }

    // 基本情報 with the storey height typed.
    void StoreyHeight(const std::u16string& height) {
        H().Dialogs().AnswerForm("frmCmdBaseDataSet", [height](forms::FormDriver& d) {
            d.SetText("txtDrawName", u"図面1");
            d.SetText("txtHeight", height);
            d.Click("cmdOK");
        });
        Run(CommandId::BaseDataSet);
        ASSERT_EQ(H().Depth(), 0);
    }
    PlanBuilder::Room Room(double x, double y, const std::u16string& number) {
        PlanBuilder::Options o;
        o.Master = u"事務室";
        o.RoomNo = number;
        return f.Plan().Rectangle(x, y, x + 10000, y + 8000, o);
    }
    // The ceiling heights the room's outline lines and name text carry.
    std::set<double> Heights(std::int16_t recNo) {
        std::set<double> heights;
        for (const std::u16string layer : {u"Room", u"RoomName"}) {
            const std::int16_t n = mdlDevelopTools::LayerNoOfName(Doc(), layer);
            for (const std::int32_t e : Doc().LayerElements(n)) {
                const UserAreaBytes a = Doc().ReadElementArea(e);
                if (ReadInt(a, R::nRecNum) == recNo && ReadDouble(a, R::dFloorArea) >= 0.0) {
                    heights.insert(ReadDouble(a, R::dCeilingHeight));
                }
            }
        }
        return heights;
    }
    // Room number -> the ceiling height of its room line in the takeoff output file.
    std::map<std::u16string, std::u16string> FileHeights() {
        Run(CommandId::AutoGather);
        takeofftest::TakeoffFile out;
        std::string error;
        EXPECT_TRUE(out.Read(f.TakeoffFilePath(), &error)) << error;
        std::map<std::u16string, std::u16string> heights;
        for (const auto& room : out.Rooms()) {
            heights[room.Header.Field(4)] = room.Header.Field(10);
        }
        return heights;
    }

    TakeoffFixture f;
};

// 階高 2400, room A; 階高 3000, room B; then A is enlarged by a rectangle and by a point row
// and reduced by a point row through 部屋増減: A keeps 2400 on every element and in the output
// file, B its 3000.
TEST_F(RoomHeight, AnAreaChangeKeepsTheRoomsOwnHeight) {
    StoreyHeight(u"2400");
    const PlanBuilder::Room a = Room(0, 0, u"1");
    StoreyHeight(u"3000");
    const PlanBuilder::Room b = Room(20000, 0, u"2");
    ASSERT_NE(a.RecordNo, 0);
    ASSERT_NE(b.RecordNo, 0);
    ASSERT_EQ(Heights(a.RecordNo), std::set<double>{2400.0});
    ASSERT_EQ(Heights(b.RecordNo), std::set<double>{3000.0});
    takeofftest::ExpectAuditClean(f, "two rooms");

    struct Change {
        const char* name;
        const char* button;
        bool rectangle;
        std::vector<std::pair<double, double>> points;
        double area; // of A afterwards
    };
    const Change changes[] = {
        {"rectangle added", "cmdPlus", true, {{10000, 0}, {12000, 8000}}, 96.0},
        {"point row added",
         "cmdPlus",
         false,
         {{0, 2000}, {-1000, 2000}, {-1000, 4000}, {0, 4000}},
         98.0},
        {"point row cut",
         "cmdMinus",
         false,
         {{5000, 0}, {5000, 1000}, {6000, 1000}, {6000, 0}},
         97.0},
    };
    for (const Change& c : changes) {
        SCOPED_TRACE(c.name);
        H().Dialogs().AnswerForm("frmCmdPlusMinus",
                                 [&c](forms::FormDriver& d) { d.Click(c.button); });
        Run(CommandId::PlusMinus);
        H().Click(5000, 8000);
        ASSERT_EQ(H().Depth(), 1);
        takeofftest::ModelessDriver(H(), "frmCmdRoomDataSet")
            .SetChecked(c.rectangle ? "optKukei" : "optTenRetsu", true);
        H().Dialogs().AnswerForm("frmCmdPlusMinus",
                                 [](forms::FormDriver& d) { d.Click("cmdCansel"); });
        for (const auto& [x, y] : c.points) {
            H().Click(x, y);
        }
        if (!c.rectangle) {
            H().Press(13);
        }
        ASSERT_EQ(H().Depth(), 0);
        EXPECT_DOUBLE_EQ(ReadDouble(Doc().ReadElementArea(a.NameElement), R::dFloorArea), c.area);
        EXPECT_EQ(Heights(a.RecordNo), std::set<double>{2400.0});
        EXPECT_EQ(Heights(b.RecordNo), std::set<double>{3000.0});
        EXPECT_EQ(FileHeights(),
                  (std::map<std::u16string, std::u16string>{{u"1", u"2400"}, {u"2", u"3000"}}));
        takeofftest::ExpectAuditClean(f, c.name);
    }
}

} // namespace roomheighttest
