// A figure the list adds to a composite member's row is the member's: every command of the
// list's table of measuring modes that measures onto a ticked row is driven onto a member's
// row, and every figure of the row must then carry the member's code. A figure of the room's
// own under a member's detail number makes the row the member's for one reader and the room's
// item for another (the list, the quantities, the file and the print each read it from
// whichever figure they meet first).
#include "ListScenario.h"

#include "list/ListMeasureMode.h"

#include <iostream>

namespace listscenario {
namespace {

class MemberRow : public ListScenario {
protected:
    // The member codes the fixture's rows are given: a balcony's area member and a handrail's
    // count member, neither a source deducted from walls (the list refuses to measure those).
    static constexpr std::int16_t AreaMember = 500;
    static constexpr std::int16_t CountMember = 402;

    // The detail number of the row of the part whose figures are all there are of the part.
    std::int16_t DetailOf(const std::u16string& part) {
        for (const std::int32_t e : Doc().DrawElements()) {
            const UserAreaBytes area = Doc().ReadElementArea(e);
            if (ReadInt(area, R::nRecNum) == room.RecordNo && ReadInt(area, T::nDetailNum) != 0 &&
                ReadStr(area, T::sPartsCode) == part) {
                return ReadInt(area, T::nDetailNum);
            }
        }
        return 0;
    }
    // The member codes of the row's figures, one per figure slot of the row.
    std::vector<std::int16_t> CodesOf(std::int16_t detail) {
        std::vector<std::int16_t> codes;
        for (const std::int32_t e : Doc().DrawElements()) {
            const UserAreaBytes area = Doc().ReadElementArea(e);
            if (ReadInt(area, R::nRecNum) != room.RecordNo) {
                continue;
            }
            for (std::int32_t k = 0; k < T::SlotCount; ++k) {
                if (ReadInt(area, T::nDetailNum, T::SlotOffset(k)) == detail) {
                    codes.push_back(ReadInt(area, T::nSynchroMemberCode, T::SlotOffset(k)));
                }
            }
        }
        return codes;
    }
    // Makes the row a composite member's as a composite measurement writes it: every figure of
    // the row carries the code.
    void MakeMember(std::int16_t detail, std::int16_t code) {
        for (const std::int32_t e : Doc().DrawElements()) {
            UserAreaBytes area = Doc().ReadElementArea(e);
            if (ReadInt(area, R::nRecNum) != room.RecordNo) {
                continue;
            }
            bool changed = false;
            for (std::int32_t k = 0; k < T::SlotCount; ++k) {
                if (ReadInt(area, T::nDetailNum, T::SlotOffset(k)) == detail) {
                    changed = WriteInt(area, T::nSynchroMemberCode, code, T::SlotOffset(k)) ||
                              changed;
                }
            }
            if (changed) {
                Doc().WriteElementArea(e, area);
            }
        }
    }
    // The grid row of the detail number, found through the entry each row stands for.
    static int RowOfDetail(forms::FormDriver& d, GridDriver& g, std::int16_t detail) {
        const auto& form = dynamic_cast<frmCmdGatherViewEx&>(d.GetForm());
        for (int r = 1; r <= g.RowCount(); ++r) {
            const std::u16string v = g.Value(GatherCol::DataIndex, r);
            if (!runtime::IsNumeric(v)) {
                continue;
            }
            const auto entry = static_cast<std::size_t>(runtime::CDbl(v).Value());
            if (entry < form.m_nDetailNoAry.size() && form.m_nDetailNoAry[entry] == detail) {
                return r;
            }
        }
        return 0;
    }
    // Ticks the detail's row and presses the button, the list's options set first.
    void StartOn(std::int16_t detail, const char* button, const char* option = nullptr) {
        OnList([=](forms::FormDriver& d, GridDriver& g) {
            const int r = RowOfDetail(d, g, detail);
            ASSERT_NE(r, 0) << "the member's row is not listed";
            g.Tick(r);
            if (option != nullptr) {
                d.SetChecked(option, true);
            }
            d.Click(button);
        });
        OpenList();
    }
};

// Each mode of the list's table, by its exit code: how it is driven onto a member's row, or why
// it adds no figure to a row that is there (null). A mode added to the table without either
// fails the walk.
TEST_F(MemberRow, AFigureAnyListModeAddsToAMembersRowIsTheMembers) {
    MeasureRange(u"040", 0, 0, 10000, 8000);
    MeasureCount(u"060", {{1000, 1000}, {2000, 1000}});
    const std::int16_t ceiling = DetailOf(u"040");
    const std::int16_t fixtures = DetailOf(u"060");
    ASSERT_NE(ceiling, 0);
    ASSERT_NE(fixtures, 0);
    MakeMember(ceiling, AreaMember);
    MakeMember(fixtures, CountMember);
    takeofftest::ExpectAuditClean(f, "the member rows made");

    struct Drive {
        std::int16_t detail = 0;
        std::function<void()> drive; // null: adds no figure to a listed row
    };
    const auto rectangle = [this](std::int16_t detail) {
        return [this, detail] {
            StartOn(detail, "cmdGather", "optRange");
            ASSERT_EQ(H().Depth(), 1);
            ASSERT_NE(InputWindow(), nullptr);
            InputWindow()->optKukei->click();
            EndRun();
            H().Click(0, 0);
            H().Click(5000, 4000);
        };
    };
    const std::map<std::int16_t, std::pair<const char*, Drive>> drives{
        {GatherExit::GatherSet, {"拾い設定 by a rectangle onto the member's area row",
                                 {ceiling, rectangle(ceiling)}}},
        {GatherExit::ClickMeasure,
         {"クリック計測 onto the member's count row",
          {fixtures,
           [this, fixtures] {
               StartOn(fixtures, "cmdClick");
               ASSERT_EQ(H().Depth(), 1);
               H().Click(3000, 1000);
               H().Click(4000, 1000);
               OnList([](forms::FormDriver& d, GridDriver&) { d.Click("cmdClose"); });
               H().Enter();
           }}}},
        {GatherExit::Aperture, {"開口: the opening is a row of its own", {}}},
        {GatherExit::FitsAperture, {"建具開口: a term on the wall's row, no figure", {}}},
        {GatherExit::Offset, {"オフセット: the offset figure is a row of its own", {}}},
        {GatherExit::FormulaPut, {"計算式配置: a label, no figure", {}}},
        {GatherExit::DrawCheck, {"図面確認: shows the row's figures", {}}},
        {GatherExit::EditAttributes,
         {"ﾊｯﾁﾝｸﾞ: the row's figure made again from its own record", {}}},
        {GatherExit::ItemCopy, {"拾い項目ｺﾋﾟｰ: items pasted as rows of their own", {}}},
    };
    int driven = 0;
    for (const std::int16_t code : ListMeasureModes::ExitCodes()) {
        const auto it = drives.find(code);
        if (it == drives.end()) {
            ADD_FAILURE() << "list mode " << code
                          << " is not known here: drive it onto a member's row or say why it "
                             "adds no figure to one";
            continue;
        }
        const auto& [name, drive] = it->second;
        std::cout << "list mode " << code << ": " << name << "\n";
        if (!drive.drive) {
            continue;
        }
        SCOPED_TRACE(name);
        const std::size_t before = CodesOf(drive.detail).size();
        drive.drive();
        EXPECT_EQ(H().Depth(), 0);
        const std::vector<std::int16_t> codes = CodesOf(drive.detail);
        EXPECT_GT(codes.size(), before) << "no figure was added to the row";
        const std::int16_t member = drive.detail == ceiling ? AreaMember : CountMember;
        for (const std::int16_t c : codes) {
            EXPECT_EQ(c, member) << "a figure of the member's row is not the member's";
        }
        takeofftest::ExpectAuditClean(f, name);
        ++driven;
    }
    EXPECT_EQ(driven, 2);
}

} // namespace
} // namespace listscenario
