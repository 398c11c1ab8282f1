// Rooms that share a side, on the program folder as the program installs it: a reference pick
// of the shared side takes the room's own line, once, however often it is clicked, and the
// room's rows close their area.
#include "ListScenario.h"

namespace sharedsidetest {
namespace {

using namespace listscenario;

class SharedSide : public ListScenario {
protected:
    SharedSide() : ListScenario(Shipped{}) {}
};

// 倉庫, 4 x 4 m below the office, shares the office's bottom side from 0 to 4 m. The office's
// skirting is measured by its sides first, so that its lines lie on the shared side too.
TEST_F(SharedSide, ASharedSideIsTheRoomsOwnLineTakenOnce) {
    MeasureLines(u"020", {{5000, 0}, {10000, 4000}, {5000, 8000}, {0, 4000}});
    const std::vector<Want> office{{u"020", u"10.00+8.00+10.00+8.00", 36.0}};
    Expect(office, "the office's skirting");

    takeofftest::PlanBuilder::Options options;
    options.Master = u"事務室";
    options.Name = u"倉庫";
    const takeofftest::PlanBuilder::Room store = f.Plan().Rectangle(0, -4000, 4000, 0, options);
    ASSERT_NE(store.RecordNo, 0);
    takeofftest::ExpectAuditClean(f, "倉庫 made");

    listAt = {2000, -4000};
    std::u16string lengthFormula, areaFormula, lengthValue;
    OnList([](forms::FormDriver& d, GridDriver& g) {
        for (const std::u16string part : {u"010", u"020", u"040", u"050"}) {
            const int r = RowOf(g, part);
            ASSERT_NE(r, 0);
            g.Tick(r);
        }
        d.SetChecked("optReference", true);
        d.Click("cmdGather");
    });
    // The shared side is taken at the first click: clicks on it again take nothing.
    for (int again = 0; again < 2; ++again) {
        H().Dialogs().AnswerMsgBox(forms::vbOK, u"「倉庫」の線を選択してください");
    }
    H().Dialogs().AnswerForm("frmCmdGatherConfirm", [&](forms::FormDriver& d) {
        lengthFormula = d.Text("txtLengthFormula");
        lengthValue = d.Text("txtLengthValue");
        areaFormula = d.Text("txtAreaFormula");
        d.Click("cmdEnd");
    });
    OnList([](forms::FormDriver& d, GridDriver&) { d.Click("cmdClose"); });
    OpenList();
    ASSERT_EQ(H().Depth(), 1);
    H().Click(2000, -4000);
    H().Click(4000, -2000);
    // Under the shared side lie the room's own line and the office's: the click takes the
    // room's own at once, and clicks on it again take nothing.
    H().Click(2000, 0);
    for (int again = 0; again < 2; ++again) {
        H().Click(2000, 0);
    }
    H().Click(0, -2000);
    H().Enter();
    ASSERT_EQ(H().Depth(), 0);
    EXPECT_EQ(H().Dialogs().PendingAnswers(), 0u);
    EXPECT_EQ(lengthFormula, u"4.00+4.00+4.00+4.00");
    // Two length rows (巾木, 廻り縁) show the length with the drawing's decimals, as one does.
    EXPECT_EQ(lengthValue, u"16.00");
    EXPECT_EQ(areaFormula, u"4.00*4.00");

    std::u16string stored, layer;
    double quantity = 0.0;
    for (const auto& [part, formula, value] :
         {std::tuple{u"010", u"4.00*4.00", 16.0}, std::tuple{u"020", u"4.00+4.00+4.00+4.00", 16.0},
          std::tuple{u"040", u"4.00*4.00", 16.0}}) {
        SCOPED_TRACE(QString::fromStdU16String(part).toStdString());
        bool found = false;
        for (std::int16_t detail = 1; detail <= 10 && !found; ++detail) {
            stored.clear();
            mdlCommon::GetDetailValue(store.RecordNo, detail, stored, layer, quantity);
            if (stored == formula) {
                found = true;
                EXPECT_NEAR(quantity, value, 1e-9);
            }
        }
        EXPECT_TRUE(found) << "no row reads " << QString::fromStdU16String(formula).toStdString();
    }
    // The output file holds both rooms: the audit checks them all.
    takeofftest::ExpectAuditClean(f, "倉庫 measured");
}

// The office with neighbours on two sides, 会議室 right of it (as high as the office) and 倉庫
// below it (narrower): its skirting taken by one click on each of its four sides, the shared
// ones clicked where the neighbour's side lies on them, takes each side once, and Enter ends
// the measurement.
TEST_F(SharedSide, FourSidesClickedBesideTwoNeighboursAreTakenOnceEach) {
    takeofftest::PlanBuilder::Options options;
    options.Master = u"事務室";
    options.Name = u"会議室";
    ASSERT_NE(f.Plan().Rectangle(10000, 0, 16000, 8000, options).RecordNo, 0);
    options.Name = u"倉庫";
    ASSERT_NE(f.Plan().Rectangle(0, -5000, 6000, 0, options).RecordNo, 0);
    takeofftest::ExpectAuditClean(f, "the neighbours made");

    MeasureLines(u"020", {{5000, 8000}, {10000, 4000}, {3000, 0}, {0, 4000}});
    Expect({{u"020", u"10.00+8.00+10.00+8.00", 36.0}}, "the office's skirting");
    takeofftest::ExpectAuditClean(f, "the skirting measured");
}

// The office's ceiling measured as a range whose corner comes within the pick aperture of the
// office's right side: the floor picked by reference lines, the right side clicked twice there.
// The first click offers the side and the range's line and takes the side; the second finds the
// side taken and takes nothing, not the range's line farther off, and the floor is the room.
TEST_F(SharedSide, ASideClickedAgainBesideARangesCornerTakesNothing) {
    MeasureRange(u"040", 2000, 1000, 9900, 7000);
    Expect({{u"040", u"7.90*6.00", 47.4}}, "the ceiling range");

    StartGather(u"010", false);
    H().Dialogs().AnswerMsgBox(forms::vbOK, u"「事務室」の線を選択してください");
    EndRun();
    H().Click(5000, 0);
    H().Click(10000, 1050);
    H().Enter(); // the side, offered first
    H().Click(10000, 1050);
    EXPECT_EQ(H().Dialogs().PendingAnswers(), 2u) << "the second click took a line";
    H().Click(5000, 8000);
    H().Click(0, 4000);
    H().Enter();
    ASSERT_EQ(H().Depth(), 0);
    Expect({{u"010", u"10.00*8.00", 80.0}, {u"040", u"7.90*6.00", 47.4}}, "the floor");
}

} // namespace
} // namespace sharedsidetest
