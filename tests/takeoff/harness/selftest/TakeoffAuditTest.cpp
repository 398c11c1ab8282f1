// The takeoff audit on a drawing the commands made: a room, its wall measured by reference
// lines with a formula label, a door placed on the wall and a range posted to the wall row from
// the list (a hatched figure). The audit finds nothing there and changes nothing; then one
// carrier of the takeoff is tampered with after the commands made it, and the audit names the
// rule that carrier breaks.
#include <QPushButton>
#include <QRadioButton>

#include "list/deductions/WallScenario.h"

#include "harness/TakeoffAudit.h"

#include "document/DrawingSettingsArea.h"
#include "document/clsUserAreaFormulaStr.h"
#include "document/mdlCommonFigureRecord.h"
#include "document/mdlCommonRecords.h"
#include "document/mdlCommonSettings.h"
#include "document/mdlDevelopTools.h"

#include "automation/ControlInternals.h"
#include "automation/DrawElement.h"
#include "model/CDrawDatabase.h"
#include "model/CLineElement.h"

#include <algorithm>
#include <cstdlib>
#include <iterator>
#include <limits>

namespace audittest {
namespace {

using namespace wallscenario;
using takeofftest::AuditFinding;

class AuditedPlan : public WallScenario {
protected:
    AuditedPlan() : WallScenario({}, {{u"WD1", 0.90 * (2.00 - 0.10)}}) {
        room = f.Plan().Rectangle(0, 0, 10000, 8000);
    }

    bool IsWallRow(GridDriver& g, int r) override {
        return g.Cell(GatherCol::PartCode, r) == u"030";
    }
    std::int16_t WallDetail() override {
        for (const std::int32_t e : Doc().DrawElements()) {
            const UserAreaBytes a = Doc().ReadElementArea(e);
            if (a.GetInt(R::nRecNum.Position) == room.RecordNo &&
                a.GetStr(T::sPartsCode.Position) == u"030") {
                return a.GetInt(T::nDetailNum.Position);
            }
        }
        return 0;
    }
    bool OfWallRow(std::int32_t e, std::int16_t detail) override {
        return Doc().GetUserAreaInt(e, R::nRecNum.Position) == room.RecordNo &&
               Doc().GetUserAreaInt(e, T::nDetailNum.Position) == detail;
    }

    // The wall of 2.40 by its four lines with its label, a door on it, and a range of
    // 1.00 x 3.00 posted to its row.
    void Build() {
        ASSERT_NE(room.RecordNo, 0);
        for (std::int32_t e : room.Outline) {
            UserAreaBytes area = Doc().ReadElementArea(e);
            WriteDouble(area, R::dCeilingHeight, 2500.0);
            WriteDouble(area, R::dWoodHeight, 100.0);
            Doc().WriteElementArea(e, area);
        }
        UserAreaBytes name = Doc().ReadElementArea(room.NameElement);
        WriteDouble(name, R::dCeilingHeight, 2500.0);
        WriteDouble(name, R::dWoodHeight, 100.0);
        Doc().WriteElementArea(room.NameElement, name);
        WantLabels();
        Run(CommandId::GatherMsr);
        ChooseWall({"optReference", "optMinus"});
        H().Dialogs().AnswerForm("frmCmdGather_3",
                                 [](forms::FormDriver& d) { d.Click("cmdEnd"); });
        H().Click(5000, 0);
        H().Click(5000, 0);
        H().Click(10000, 4000);
        H().Click(5000, 8000);
        H().Click(0, 4000);
        H().Press(13);
        H().Click(4000, 3000);
        H().Click(6000, 4000);
        ASSERT_EQ(H().Depth(), 0);
        ChooseFitting(u"WD1");
        Run(CommandId::AddFits);
        H().Click(5000, 0);
        H().Click(5000, 0);
        H().Click(5000, -1500);
        ASSERT_EQ(H().Depth(), 0);
        PostToWall(Range::Rectangle, 500, 1000, 1500, 4000);
        ASSERT_EQ(H().Depth(), 0);
        ASSERT_EQ(H().Dialogs().PendingAnswers(), 0u);
    }

    // The wall row's figures: the first one the lists read, and its lines on an Area layer
    // (the posted range's outline).
    std::vector<std::int32_t> WallFigures() {
        std::vector<std::int32_t> figures;
        const std::int16_t detail = WallDetail();
        for (const std::int32_t e : Doc().DrawElements()) {
            if (Doc().ElementType(e) != 11 && mdlDevelopTools::GetTakeoffKindByLayerNo(
                                                  Doc().ElementLayer(e)) >= 0 &&
                OfWallRow(e, detail)) {
                figures.push_back(e);
            }
        }
        return figures;
    }

    static bool Has(const std::vector<AuditFinding>& findings, int rule) {
        return std::any_of(findings.begin(), findings.end(),
                           [rule](const AuditFinding& x) { return x.Rule == rule; });
    }
};

TEST_F(AuditedPlan, FindsNothingOnWhatTheCommandsMadeAndChangesNothing) {
    Build();
    ASSERT_NO_FATAL_FAILURE();
    Run(CommandId::AutoGather);
    std::ifstream in(f.TakeoffFilePath(), std::ios::binary);
    const std::string file{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    ASSERT_FALSE(file.empty());
    ControlInternals internals = Internals(H().Control());
    const CDrawDatabase& db = internals.Database();
    const std::int32_t count = db.GetCount();
    const std::int32_t live = db.GetLiveCount();
    const std::uint64_t revision = Doc().ContentRevision();
    // A selection the user holds stays held (the lists' room pick clears it).
    Doc().AddSelect(room.Outline.front());
    const std::vector<std::int32_t> selection = Doc().SelectElements();

    const std::vector<AuditFinding> findings = takeofftest::TakeoffAudit(f);
    EXPECT_TRUE(findings.empty()) << takeofftest::DescribeFindings(findings);

    EXPECT_EQ(db.GetCount(), count);
    EXPECT_EQ(db.GetLiveCount(), live);
    EXPECT_EQ(Doc().ContentRevision(), revision);
    EXPECT_EQ(Doc().SelectElements(), selection);
    Doc().ClearSelect();
    EXPECT_EQ(db.GetRedoCount(), 0);
    EXPECT_EQ(H().Depth(), 0);
    EXPECT_EQ(H().Dialogs().PendingAnswers(), 0u);
    std::ifstream again(f.TakeoffFilePath(), std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(again), std::istreambuf_iterator<char>()),
              file);
    // The step the audit ran after is still the last one: Undo takes back the posted range.
    EXPECT_NEAR(HatchArea(WallDetail()), 3.00, 1e-9);
    Run(CommandId::Undo);
    EXPECT_NEAR(HatchArea(WallDetail()), 0.0, 1e-9);
    takeofftest::ExpectAuditClean(f, "undo of the posting");
}

// A second range posted beside the first along its left side, and each hatch runs along its own
// figure's lines though a point of its side lies on the other figure's side too. Inside the
// first, a point of the inner hatch's side lay on the outer side, which the audit once took and
// found no closed loop; around the first, the inner side lies wholly on the outer hatch's side,
// and the audit took that one, shorter than the hatch's side, and again found no closed loop.
// With the later range's own left side gone, its hatch is still found off its figure.
struct SharedSide {
    const char* name;
    double x1, y1, x2, y2; // the second range's rectangle
    double hatched;        // both hatches' area, m2
};

class SharedSidePlan : public AuditedPlan, public ::testing::WithParamInterface<SharedSide> {};

TEST_P(SharedSidePlan, HoldsEachHatchToItsOwnLines) {
    const SharedSide& c = GetParam();
    Build();
    ASSERT_NO_FATAL_FAILURE();
    PostToWall(Range::Rectangle, c.x1, c.y1, c.x2, c.y2);
    ASSERT_NO_FATAL_FAILURE();
    ASSERT_NEAR(HatchArea(WallDetail()), c.hatched, 1e-9);
    takeofftest::ExpectAuditClean(f, c.name);

    std::int32_t ownSide = 0;
    for (const std::int32_t e : WallFigures()) {
        double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
        if (Doc().ElementType(e) == 2 && Doc().GetLineData(e, x1, y1, x2, y2) &&
            x1 == c.x1 && x2 == c.x1 && std::min(y1, y2) == c.y1 && std::max(y1, y2) == c.y2) {
            ownSide = e;
        }
    }
    ASSERT_NE(ownSide, 0) << "no left side of the second range";
    f.LeaveOutOfAuditSweep("a side of a wall figure deleted behind the commands' back");
    const std::int32_t line[] = {ownSide};
    Doc().Delete(line);
    const std::vector<AuditFinding> findings = takeofftest::TakeoffAudit(f);
    EXPECT_TRUE(Has(findings, 6)) << "found:\n" << takeofftest::DescribeFindings(findings);
}

// The first range is 500..1500 by 1000..4000, 3.00 m2.
INSTANTIATE_TEST_SUITE_P(
    SecondRange, SharedSidePlan,
    ::testing::Values(SharedSide{"Inside", 500, 2000, 1000, 3000, 3.00 + 0.50},
                      SharedSide{"Around", 500, 500, 2500, 4000, 3.00 + 7.00}),
    [](const ::testing::TestParamInfo<SharedSide>& info) { return std::string(info.param.name); });

// A range with a bump out of its left side, drawn as a point row, and a second range whose left
// side runs along it from below the bump to above it: that side's ends and middle lie on the
// first hatch's outline and it is longer than the first figure's own sides there, but it spans
// the bump's mouth. The audit once took it for the first figure's side and found no closed
// loop. With the first figure's own side above the bump gone, its hatch is still found off it.
TEST_F(AuditedPlan, HoldsAHatchToItsOwnSidesWhereAnotherSpansTheMouthOfItsBump) {
    Build();
    ASSERT_NO_FATAL_FAILURE();
    const std::vector<std::pair<double, double>> bumped = {
        {3000, 1000}, {7000, 1000}, {7000, 6000}, {3000, 6000}, {3000, 4000},
        {2000, 4000}, {2000, 3000}, {3000, 3000}, {3000, 1000}};
    StartWallRange();
    ASSERT_EQ(H().Depth(), 1);
    ASSERT_NE(InputWindow(), nullptr);
    InputWindow()->optTenRetsu->click();
    for (const auto& [x, y] : bumped) {
        H().Click(x, y);
    }
    H().Enter();
    ASSERT_EQ(H().Depth(), 0);
    ASSERT_NEAR(HatchArea(WallDetail()), 3.00 + 21.00, 1e-9);
    PostToWall(Range::Rectangle, 3000, 2500, 5000, 5900);
    ASSERT_NO_FATAL_FAILURE();
    ASSERT_NEAR(HatchArea(WallDetail()), 3.00 + 21.00 + 6.80, 1e-9);
    takeofftest::ExpectAuditClean(f, "a range across the mouth of another's bump");

    std::int32_t aboveBump = 0;
    for (const std::int32_t e : WallFigures()) {
        double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
        if (Doc().ElementType(e) == 2 && Doc().GetLineData(e, x1, y1, x2, y2) && x1 == 3000 &&
            x2 == 3000 && std::min(y1, y2) == 4000 && std::max(y1, y2) == 6000) {
            aboveBump = e;
        }
    }
    ASSERT_NE(aboveBump, 0) << "no side of the bumped range above its bump";
    f.LeaveOutOfAuditSweep("a side of a wall figure deleted behind the commands' back");
    const std::int32_t line[] = {aboveBump};
    Doc().Delete(line);
    const std::vector<AuditFinding> findings = takeofftest::TakeoffAudit(f);
    EXPECT_TRUE(Has(findings, 6)) << "found:\n" << takeofftest::DescribeFindings(findings);
}

// A range whose top is an arc, drawn as a point row after a range whose left side crosses
// that arc just where the hatch's chords along it meet (at the arc's top): the hatch follows
// the arc there, not the other range's side met first. With the arc gone, the hatch is found
// off its figure.
TEST_F(AuditedPlan, HoldsAHatchToItsArcWhereAnotherRangesSideCrossesIt) {
    Build();
    ASSERT_NO_FATAL_FAILURE();
    PostToWall(Range::Rectangle, 5000, 2000, 6000, 7500);
    ASSERT_NO_FATAL_FAILURE();
    StartWallRange();
    ASSERT_EQ(H().Depth(), 1);
    ASSERT_NE(InputWindow(), nullptr);
    InputWindow()->optTenRetsu->click();
    H().Click(3000, 1000);
    H().Click(7000, 1000);
    H().Click(7000, 5000);
    InputWindow()->chkArc->click();
    H().Click(5000, 7000); // the arc's middle
    H().Click(3000, 5000); // its end
    H().Click(3000, 1000);
    H().Enter();
    ASSERT_EQ(H().Depth(), 0);
    // The audit holds the hatch's area to the figure's (the arc's half circle of 2 m radius
    // over a square of 4 m).
    takeofftest::ExpectAuditClean(f, "an arced range over another range's side");

    std::vector<std::int32_t> arcs;
    for (const std::int32_t e : WallFigures()) {
        if (Doc().ElementType(e) == 4) {
            arcs.push_back(e);
        }
    }
    ASSERT_EQ(arcs.size(), 1u);
    f.LeaveOutOfAuditSweep("the arc of a wall figure deleted behind the commands' back");
    Doc().Delete(arcs);
    const std::vector<AuditFinding> findings = takeofftest::TakeoffAudit(f);
    EXPECT_TRUE(Has(findings, 6)) << "found:\n" << takeofftest::DescribeFindings(findings);
}

class TamperedPlan;

// One carrier changed behind the commands' back, and the rule it breaks.
struct Tamper {
    const char* name;
    int rule;
    void (*change)(TamperedPlan&);
};

class TamperedPlan : public AuditedPlan, public ::testing::WithParamInterface<Tamper> {
public:
    // What the tampering reaches of the fixture.
    VelmoraDocumentControl& D() { return Doc(); }
    std::vector<std::int32_t> Figures() { return WallFigures(); }
    std::int16_t Detail() { return WallDetail(); }
    std::int16_t Room() const { return room.RecordNo; }
    std::int32_t NameText() const { return room.NameElement; }
    CVelmoraCtrl& Control() { return H().Control(); }
    takeofftest::CommandHarness& Harness() { return H(); }
    std::vector<std::int32_t> Labels() {
        std::vector<std::int32_t> labels;
        for (const std::int32_t e : Doc().DrawElements()) {
            if (Doc().ElementType(e) == 11 &&
                mdlDevelopTools::GetTakeoffKindByLayerNo(Doc().ElementLayer(e)) >= 0) {
                labels.push_back(e);
            }
        }
        return labels;
    }
};

// The wall row's first figure: where its quantity lies by its layer.
void AddToStoredQuantity(TamperedPlan& t) {
    const std::int32_t e = t.Figures().front();
    UserAreaBytes area = t.D().ReadElementArea(e);
    if (mdlDevelopTools::GetTakeoffKindByLayerNo(t.D().ElementLayer(e)) == 0) {
        WriteDouble(area, T::dArea, ReadDouble(area, T::dArea) + 1.0);
    } else {
        WriteDouble(area, R::dFloorArea, ReadDouble(area, R::dFloorArea) + 1.0);
    }
    t.D().WriteElementArea(e, area);
}

void WriteAnExponent(TamperedPlan& t) {
    mdlCommon::StoreFormulaString(t.D(), t.Figures().front(), T::sFormulaArea.Position, 0,
                                  u"8.64E+01");
}

void LabelOfNoRow(TamperedPlan& t) {
    const std::vector<std::int32_t> labels = t.Labels();
    ASSERT_FALSE(labels.empty());
    UserAreaBytes area = t.D().ReadElementArea(labels.front());
    area.SetInt(2, 99);
    t.D().WriteElementArea(labels.front(), area);
}

void RoomAreaOffItsOutline(TamperedPlan& t) {
    UserAreaBytes area = t.D().ReadElementArea(t.NameText());
    WriteDouble(area, R::dFloorArea, 81.0);
    t.D().WriteElementArea(t.NameText(), area);
}

void OrphanCarrier(TamperedPlan& t) {
    g_clsFormulaStr().SetChashFormulaString(t.D(), clsUserAreaFormulaStr::GetGUID(),
                                            u"1.00*2.00");
}

void HatchOffItsOutline(TamperedPlan& t) {
    for (const std::int32_t e : t.Figures()) {
        if (t.D().ElementType(e) == 2 &&
            mdlDevelopTools::GetTakeoffKindByLayerNo(t.D().ElementLayer(e)) == 0) {
            const std::int32_t line[] = {e};
            t.D().Delete(line);
            return;
        }
    }
    ADD_FAILURE() << "no outline line of the posted range";
}

// A formula label that lost its row key: it follows no later change of its row.
void LabelWithoutItsKey(TamperedPlan& t) {
    const std::vector<std::int32_t> labels = t.Labels();
    ASSERT_FALSE(labels.empty());
    UserAreaBytes area = t.D().ReadElementArea(labels.front());
    area.SetInt(2, 0);
    t.D().WriteElementArea(labels.front(), area);
}

// A figure of the row on a hidden layer that holds another quantity than the row's first.
void HiddenFigureOfAnotherQuantity(TamperedPlan& t) {
    const std::vector<std::int32_t> figures = t.Figures();
    for (auto it = figures.rbegin(); it != figures.rend(); ++it) {
        const std::int16_t layer = t.D().ElementLayer(*it);
        if (mdlDevelopTools::GetTakeoffKindByLayerNo(layer) != 0) {
            continue;
        }
        UserAreaBytes area = t.D().ReadElementArea(*it);
        WriteDouble(area, T::dArea, ReadDouble(area, T::dArea) + 1.0);
        t.D().WriteElementArea(*it, area);
        std::u16string name;
        bool active = false, visible = false, selectable = false;
        ASSERT_TRUE(t.D().GetLayerNoInfo(layer, name, active, visible, selectable));
        t.D().SetLayerNameInfo(name, active, false, selectable);
        return;
    }
    ADD_FAILURE() << "no figure of the wall row on an Area layer";
}

// The wall row's formula with a second term of its one door: no second door leaves it.
void FittingTermWithoutItsFitting(TamperedPlan& t) {
    for (const std::int32_t e : t.Figures()) {
        const std::u16string formula =
            mdlCommon::FetchFormulaString(t.D(), e, T::sFormulaArea.Position, 0);
        if (!formula.empty()) {
            mdlCommon::StoreFormulaString(t.D(), e, T::sFormulaArea.Position, 0,
                                          formula + u"-WD1");
        }
    }
}

// The door's number gone from every deduction list of its wall row: its term stays without it.
void FittingLeftOutOfItsRowsList(TamperedPlan& t) {
    for (const std::int32_t e : t.Figures()) {
        mdlCommon::FigureRecord record;
        ASSERT_TRUE(mdlCommon::ReadFigureRecord(t.D(), e, record));
        for (TakeoffSlot& slot : record.Slots) {
            slot.sFitsNo.clear();
        }
        ASSERT_TRUE(mdlCommon::WriteFigureRecord(t.D(), e, record));
    }
}

// An opening term left in the wall row's formula with no opening that leaves it.
void OpeningTermWithoutItsOpening(TamperedPlan& t) {
    for (const std::int32_t e : t.Figures()) {
        const std::u16string formula =
            mdlCommon::FetchFormulaString(t.D(), e, T::sFormulaArea.Position, 0);
        if (!formula.empty()) {
            mdlCommon::StoreFormulaString(t.D(), e, T::sFormulaArea.Position, 0,
                                          formula + u"-(0.50*0.50)");
        }
    }
}

// A step of its own that writes an element back as it was: Undo would seem to do nothing.
void UndoStepThatChangesNothing(TamperedPlan& t) {
    ControlInternals internals = Internals(t.Control());
    internals.Database().BeginCmd();
    const std::int32_t e = t.Figures().front();
    // A value changed and written back in one command: writing the bytes the element already
    // holds is no edit at all.
    const UserAreaBytes area = t.D().ReadElementArea(e);
    UserAreaBytes changed = area;
    WriteDouble(changed, T::dArea, ReadDouble(area, T::dArea) + 1.0);
    t.D().WriteElementArea(e, changed);
    t.D().WriteElementArea(e, area);
}

// A quantity below 0 stored in a slot: no formula of the program gives it.
void NegativeStoredQuantity(TamperedPlan& t) {
    const std::int32_t e = t.Figures().front();
    UserAreaBytes area = t.D().ReadElementArea(e);
    WriteDouble(area, T::dArea, -5.0);
    WriteDouble(area, T::dLength, -5.0);
    t.D().WriteElementArea(e, area);
}

// Values no room dialog takes: a ceiling height below 0, a tab in the room's name.
void NegativeCeilingHeight(TamperedPlan& t) {
    UserAreaBytes area = t.D().ReadElementArea(t.NameText());
    WriteDouble(area, R::dCeilingHeight, -2700.0);
    t.D().WriteElementArea(t.NameText(), area);
}

void TabInTheRoomName(TamperedPlan& t) {
    UserAreaBytes area = t.D().ReadElementArea(t.NameText());
    WriteStr(area, R::sRoomName, u"洋\t室");
    t.D().WriteElementArea(t.NameText(), area);
}

// A storey height 基本情報 does not take.
void NegativeStoreyHeight(TamperedPlan& t) {
    UserAreaBytes area = t.D().ReadDrawingArea();
    area.SetDouble(DrawingSettingsArea::StoreyHeight.Position, -2400.0);
    t.D().WriteDrawingArea(area);
}

// The wall row's codes on every figure: the codes a finish change could leave behind.
void WallCodes(TamperedPlan& t, const std::u16string& part, const std::u16string& finish) {
    for (const std::int32_t e : t.Figures()) {
        UserAreaBytes area = t.D().ReadElementArea(e);
        for (std::int16_t k = 0; k < T::SlotCount; ++k) {
            if (ReadInt(area, T::nDetailNum, T::SlotOffset(k)) == t.Detail()) {
                WriteStr(area, T::sPartsCode, part, T::SlotOffset(k));
                WriteStr(area, T::sFinishCode, finish, T::SlotOffset(k));
                break;
            }
        }
        t.D().WriteElementArea(e, area);
    }
}

// A part's finish without its part code, as if it were one of the miscellaneous areas.
void FinishWithoutItsPartCode(TamperedPlan& t) {
    WallCodes(t, u"", u"001");
}

// A part code the catalogue lists no part for.
void PartCodeOfNoPart(TamperedPlan& t) {
    WallCodes(t, u"099", u"001");
}

// The door's symbol on the wall: its one drawn element on "Fits", the mark text aside.
std::int32_t DoorSymbol(VelmoraDocumentControl& doc) {
    std::int16_t layer = -1;
    bool active = false, visible = false, selectable = false;
    if (!doc.GetLayerNameInfo(u"Fits", layer, active, visible, selectable)) {
        return 0;
    }
    for (const std::int32_t e : doc.LayerElements(layer)) {
        if (doc.ElementType(e) != 11) {
            return e;
        }
    }
    return 0;
}

// The door's symbol moved along the wall past its end: half of it off the wall (0,0)-(10000,0)
// it is deducted from whole.
void DoorHalfOffItsWall(TamperedPlan& t) {
    const std::int32_t door = DoorSymbol(t.D());
    ASSERT_NE(door, 0);
    ASSERT_EQ(t.Control().EditMove(1, &door, 5000, 0, 0, 1, automation::False, 9800, 0),
              automation::True);
}

// A second door (number 2) whose symbol lies half over the first one's, listed by the wall row
// beside it: two doors deducted where one fits.
void SecondDoorOverTheFirst(TamperedPlan& t) {
    const std::int32_t door = DoorSymbol(t.D());
    ASSERT_NE(door, 0);
    std::vector<double> xs, ys;
    ASSERT_TRUE(t.Harness().Velmora().GetPolyData(door, xs, ys));
    for (double& x : xs) {
        x += 300;
    }
    const std::int32_t second = t.D().AddPoly(xs, ys);
    ASSERT_NE(second, 0);
    std::int16_t color = 0, type = 0, width = 0, layer = 0;
    double factor = 0;
    auto first = t.Control().GetDrawElement(door);
    ASSERT_TRUE(first && first->GetAttr(color, type, width, factor, layer) == automation::True);
    ASSERT_EQ(t.Control().GetDrawElement(second)->SetAttr(color, type, width, layer),
              automation::True);
    UserAreaBytes area = t.D().ReadElementArea(door);
    WriteInt(area, FittingRecordLayout::nFitsNo, 2);
    t.D().WriteElementArea(second, area);
    for (const std::int32_t e : t.Figures()) {
        mdlCommon::FigureRecord record;
        ASSERT_TRUE(mdlCommon::ReadFigureRecord(t.D(), e, record));
        for (TakeoffSlot& slot : record.Slots) {
            if (slot.sFitsNo.find(u'1') != std::u16string::npos) {
                slot.sFitsNo += u"2 ";
            }
        }
        ASSERT_TRUE(mdlCommon::WriteFigureRecord(t.D(), e, record));
    }
}

// A line of the room's outline whose end is not a number: the drawing's extent, its views and
// its file no longer hold.
void LineOfNoFiniteEnd(TamperedPlan& t) {
    ControlInternals internals = Internals(t.Control());
    std::int32_t e = 0;
    for (const std::int32_t figure : t.Figures()) {
        e = t.D().ElementType(figure) == 2 ? figure : e;
    }
    ASSERT_NE(e, 0);
    auto* line = dynamic_cast<CLineElement*>(internals.Database().MakeWritable(ElementNumber{e}));
    ASSERT_NE(line, nullptr);
    double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    ASSERT_TRUE(t.D().GetLineData(e, x1, y1, x2, y2));
    line->SetData(x1, y1, std::numeric_limits<double>::infinity(), y2);
}

// Within the loops of the wall row's figure: the range posted to it (500..1500 by 1000..4000)
// holds the door's symbol (900 by 100) moved wholly inside it, and rule 12 finds nothing there;
// moved 400 to the right, half of it lies outside the range and on none of the wall's sides.
class PlacementPlan : public AuditedPlan {};

TEST_F(PlacementPlan, HoldsASourceWithinTheLoopsOfItsRowsFigure) {
    Build();
    ASSERT_NO_FATAL_FAILURE();
    f.LeaveOutOfAuditSweep("a door's symbol moved behind the commands' back");
    const std::int32_t door = DoorSymbol(Doc());
    ASSERT_NE(door, 0);
    ASSERT_EQ(H().Control().EditMove(1, &door, 5000, 0, 0, 1, automation::False, 1000, 2000),
              automation::True);
    takeofftest::ExpectRuleClean(f, 12, "the door's symbol moved inside the posted range");
    const std::int32_t moved = DoorSymbol(Doc());
    ASSERT_EQ(H().Control().EditMove(1, &moved, 1000, 2000, 0, 1, automation::False, 1400, 2000),
              automation::True);
    const std::vector<AuditFinding> findings = takeofftest::TakeoffAudit(f);
    EXPECT_TRUE(Has(findings, 12)) << "found:\n" << takeofftest::DescribeFindings(findings);
}

TEST_P(TamperedPlan, NamesTheRuleTheCarrierBreaks) {
    Build();
    ASSERT_NO_FATAL_FAILURE();
    takeofftest::ExpectAuditClean(f, "the commands");
    f.LeaveOutOfAuditSweep("a carrier tampered with to see the audit name its rule");
    GetParam().change(*this);
    const std::vector<AuditFinding> findings = takeofftest::TakeoffAudit(f);
    EXPECT_TRUE(Has(findings, GetParam().rule))
        << "rule " << GetParam().rule << " not reported; found:\n"
        << takeofftest::DescribeFindings(findings);
    EXPECT_EQ(H().Dialogs().PendingAnswers(), 0u);
    EXPECT_EQ(H().Depth(), 0);
}

INSTANTIATE_TEST_SUITE_P(
    OneCarrier, TamperedPlan,
    ::testing::Values(Tamper{"StoredQuantity", 1, AddToStoredQuantity},
                      Tamper{"Exponent", 1, WriteAnExponent},
                      Tamper{"LabelOfNoRow", 3, LabelOfNoRow},
                      Tamper{"RoomArea", 4, RoomAreaOffItsOutline},
                      Tamper{"OrphanCarrier", 5, OrphanCarrier},
                      Tamper{"HatchOutline", 6, HatchOffItsOutline},
                      Tamper{"LabelWithoutKey", 3, LabelWithoutItsKey},
                      Tamper{"HiddenFigure", 1, HiddenFigureOfAnotherQuantity},
                      Tamper{"FittingTerm", 8, FittingTermWithoutItsFitting},
                      Tamper{"FittingList", 8, FittingLeftOutOfItsRowsList},
                      Tamper{"OpeningTerm", 8, OpeningTermWithoutItsOpening},
                      Tamper{"EmptyUndoStep", 7, UndoStepThatChangesNothing},
                      Tamper{"NegativeQuantity", 9, NegativeStoredQuantity},
                      Tamper{"NegativeCeiling", 10, NegativeCeilingHeight},
                      Tamper{"TabInRoomName", 10, TabInTheRoomName},
                      Tamper{"NegativeStorey", 10, NegativeStoreyHeight},
                      Tamper{"FinishWithoutPart", 11, FinishWithoutItsPartCode},
                      Tamper{"PartOfNoPart", 11, PartCodeOfNoPart},
                      Tamper{"DoorHalfOffItsWall", 12, DoorHalfOffItsWall},
                      Tamper{"SecondDoorOverTheFirst", 12, SecondDoorOverTheFirst},
                      Tamper{"LineOfNoFiniteEnd", 13, LineOfNoFiniteEnd}),
    [](const ::testing::TestParamInfo<Tamper>& info) { return std::string(info.param.name); });

} // namespace
} // namespace audittest
namespace audittest {
namespace {

// The room pick shows every hidden element for the pick and hides it again. Were those changes
// kept in the running command, opening and closing a list on a drawing with a hidden figure (a
// hatch of the pattern "なし", or any hatch while the hatch display is off) would record an
// undo step that changes nothing, and the first Undo after it would seem to do nothing.
TEST_F(AuditedPlan, AListOpenedOnADrawingWithAHiddenFigureRecordsNoUndoStep) {
    Build();
    ASSERT_NO_FATAL_FAILURE();
    Doc().SetElementVisible(WallFigures().front(), false);
    ASSERT_NEAR(HatchArea(WallDetail()), 3.00, 1e-9);
    takeofftest::ExpectAuditClean(f, "the wall figure hidden");
    ListedWall();
    takeofftest::ExpectAuditClean(f, "the list opened and closed");
    Run(CommandId::Undo);
    EXPECT_NEAR(HatchArea(WallDetail()), 0.0, 1e-9) << "the Undo took back the posting";
    takeofftest::ExpectAuditClean(f, "the undo");
}

} // namespace
} // namespace audittest
