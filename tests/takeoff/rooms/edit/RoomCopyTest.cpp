// The room copy: what goes onto the control's clipboard (the room's elements, its fittings and
// depth lines matched by their room fields, the formula carriers once, the marker last) and
// that the drawing is left as it was.
#include "EditFixture.h"

#include "harness/PlanBuilder.h"

#include "document/RecordLayout.h"
#include "document/mdlCommonRecords.h"
#include "figures/mdlCommonClipboardType.h"
#include "framework/CommandId.h"
#include "framework/frmCADView.h"

#include "automation/CVelmoraCtrl.h"
#include "automation/DrawElement.h"
#include "automation/DrawElements.h"

#include <algorithm>
#include <set>

namespace edittest {
namespace {

namespace R = RoomRecordLayout;
constexpr std::int16_t kCopyRoom = static_cast<std::int16_t>(CommandId::CopyRoom);

class RoomCopy : public EditFixture {
protected:
    // The texts of the elements on the clipboard, read back through the hidden control.
    std::multiset<std::u16string> ClipboardTexts(std::int32_t& count) {
        CVelmoraCtrl& tmp = H().View().VMTmp();
        tmp.Clear();
        tmp.ClipboardPast(0.0, 0.0, 0.0, 1.0, automation::False, automation::False,
                          automation::False);
        std::multiset<std::u16string> texts;
        const auto all = tmp.GetDrawElements();
        count = all ? all->GetCount() : 0;
        for (std::int32_t i = 0; i < count; ++i) {
            texts.insert(all->GetItem(i)->GetUserAreaStr(40).toStdU16String());
        }
        tmp.Clear();
        return texts;
    }
    // A line on the layer whose user data holds `tag` at byte 40 and the given room fields.
    std::int32_t Tagged(const std::u16string& layer, std::int32_t type, std::int16_t at0,
                        std::int16_t at2, std::int16_t at32, const std::u16string& tag) {
        std::int32_t e = 0;
        if (type == 11) {
            e = AddText(layer, 500.0, 500.0, 0.0, 4, u"M");
        } else {
            e = AddFigure(layer, 0);
        }
        UserAreaBytes data(std::vector<std::uint8_t>(80, 0));
        data.SetInt(0, at0);
        data.SetInt(2, at2);
        data.SetInt(32, at32);
        Doc().WriteElementBytes(e, 0, data.Bytes());
        UserAreaBytes text(std::vector<std::uint8_t>(20, 0));
        text.SetStrField(0, 20, tag);
        Doc().WriteElementBytes(e, 40, text.Bytes());
        return e;
    }
};

TEST_F(RoomCopy, PutsTheRoomWithItsFittingsDepthLinesAndCarriersOnTheClipboard) {
    F().LeaveOutOfAuditSweep("figures written by hand sharing one long formula's carrier, and "
                             "fittings and depth lines carrying only room fields, some of them decoys "
                             "of another room, to see the copy pick exactly the room's own");
    const auto room = F().Plan().Rectangle(0, 0, 6000, 4000);
    takeofftest::PlanBuilder::Options other;
    other.Name = u"倉庫";
    const auto neighbour = F().Plan().Rectangle(8000, 0, 12000, 4000, other);
    const std::int16_t r = room.RecordNo;
    const std::int16_t n = neighbour.RecordNo;
    // Two figures sharing one long formula's carrier.
    const std::int32_t f1 = AddFigure(u"Area", room.NameElement, 1, -500.0);
    const std::int32_t f2 = AddFigure(u"Length", room.NameElement, 2, -700.0);
    // 399 characters: eighty terms of 1.00, 80 in all, stored as a takeoff stores them.
    std::u16string formula = u"1.00";
    for (int i = 1; i < 80; ++i) {
        formula += u"+1.00";
    }
    mdlCommon::StoreFormulaString(Doc(), f1, R::sFormulaArea.Position, 0, formula);
    UserAreaBytes quantity(std::vector<std::uint8_t>(8, 0));
    quantity.SetDouble(0, 80.0);
    Doc().WriteElementBytes(f1, TakeoffSlotLayout::dArea.Position, quantity.Bytes());
    const std::u16string key = StrAt(f1, R::sFormulaArea.Position);
    if (key.find(u"guid_") == std::u16string::npos) {
        GTEST_SKIP() << "the formula store keeps long formulas in the field";
    }
    Doc().WriteElementBytes(f2, R::sFormulaLength.Position,
                            [&] {
                                UserAreaBytes b(std::vector<std::uint8_t>(key.size() + 1, 0));
                                b.SetStr(0, key);
                                return b.Bytes();
                            }());
    // Fittings and depth lines by their room fields; the decoys carry the record number only
    // in their own number's place. The room's own fitting has a number no decoy has: parts of
    // one number are one fitting, which the copy takes whole.
    const std::int32_t mine[] = {Tagged(u"Fits", 11, static_cast<std::int16_t>(r + n + 1), 0, r,
                                        u"fit-mine"),
                                 Tagged(u"Depth", 5, 1, r, 0, u"depth-mine")};
    const std::int32_t decoy[] = {Tagged(u"Fits", 11, r, 0, n, u"fit-other"),
                                  Tagged(u"Depth", 5, r, n, 0, u"depth-other")};
    const auto before = Snapshot();

    H().Start(kCopyRoom);
    H().Click(0, 2000);
    H().Click(3000, 4000); // the same room again adds nothing
    std::vector<std::int32_t> collected;
    if (const auto selected = H().Control().GetSelectElements()) {
        for (std::int32_t i = 0; i < selected->GetCount(); ++i) {
            collected.push_back(selected->GetItem(i)->GetElmNo());
        }
    }
    const std::int32_t carrier = Doc().GroupElementNo(key.substr(key.find(u'_') + 1));
    ASSERT_GT(carrier, 0);
    EXPECT_EQ(std::count(collected.begin(), collected.end(), carrier), 1);
    for (const std::int32_t e : {f1, f2, mine[0], mine[1]}) {
        EXPECT_EQ(std::count(collected.begin(), collected.end(), e), 1) << e;
    }
    for (const std::int32_t e : {decoy[0], decoy[1], neighbour.NameElement}) {
        EXPECT_EQ(std::count(collected.begin(), collected.end(), e), 0) << e;
    }
    H().Enter();
    H().Click(100, 200);
    EXPECT_EQ(H().Depth(), 0);
    EXPECT_EQ(H().StateLeaks(), "");
    EXPECT_EQ(Snapshot(), before) << "the drawing is left as it was";

    std::int32_t count = 0;
    const auto texts = ClipboardTexts(count);
    EXPECT_GT(count, 1);
    EXPECT_EQ(texts.count(u"fit-mine"), 1u);
    EXPECT_EQ(texts.count(u"depth-mine"), 1u);
    EXPECT_EQ(texts.count(u"fit-other") + texts.count(u"depth-other"), 0u);
    double x = 0.0;
    double y = 0.0;
    EXPECT_EQ(mdlCommon::GetClipboardDataType(H().View(), x, y), 1);
    EXPECT_DOUBLE_EQ(x, 100.0);
    EXPECT_DOUBLE_EQ(y, 200.0);
}

TEST_F(RoomCopy, F8DropsTheLastRoomAndCancelCopiesNothing) {
    const auto a = F().Plan().Rectangle(0, 0, 6000, 4000);
    takeofftest::PlanBuilder::Options other;
    other.Name = u"倉庫";
    F().Plan().Rectangle(8000, 0, 12000, 4000, other);
    H().Control().ClipboardEmpty();
    H().Start(kCopyRoom);
    H().Click(0, 2000);
    const auto one = H().Control().GetSelectElements();
    ASSERT_TRUE(one);
    const std::int32_t oneRoom = one->GetCount();
    EXPECT_GT(oneRoom, static_cast<std::int32_t>(a.Outline.size()));
    H().Click(12000, 2000);
    H().FunctionKey(8);
    const auto selected = H().Control().GetSelectElements();
    ASSERT_TRUE(selected);
    EXPECT_EQ(selected->GetCount(), oneRoom) << "only the first room stays highlighted";
    H().Esc();
    EXPECT_EQ(H().Depth(), 0);
    double x = 0.0;
    double y = 0.0;
    EXPECT_EQ(mdlCommon::GetClipboardDataType(H().View(), x, y), 0);
}

} // namespace
} // namespace edittest
