// The display-attribute edit of a member item: which dialogs open for the item's kind and
// what counts as a change.
#include "MasterTestSupport.h"

#include "master/mdlGatherCommonDisplayAttr.h"

#include "figures/frmElmEdit.h"

#include <gtest/gtest.h>

#include <QLineEdit>

#include <functional>

namespace {

using mastertest::MasterFolder;

MasterRecord OneItem(const std::u16string& part, const std::u16string& finish) {
    MasterRecord record;
    record.nCount = 1;
    MasterItem& item = record.Item[0];
    item.sPartsCode = part;
    item.sFinishCode = finish;
    item.nColor = 3;
    item.nLineType = 0;
    item.nLineWidth = 1;
    item.sHatchName = u"なし";
    item.sHatchCoar = u"普通";
    item.nMarkType = 1;
    item.nLayerSet = 1;
    return record;
}

void PressOK(forms::FormDriver& f) {
    f.Click(QStringLiteral("cmdRet(0)"));
}
void PressCancel(forms::FormDriver& f) {
    f.Click(QStringLiteral("cmdRet(1)"));
}

TEST(DisplayAttrEdit, TheItemsKindChoosesTheDialogs) {
    // 020/001 length of plan drawings (kind code 1), 030/002 length on plan with code 3,
    // 060/001 count, 010/001 area, 099/099 not in the catalogue (area).
    struct Case {
        std::u16string part, finish;
        std::vector<std::string> forms;
    };
    const std::vector<Case> cases = {
        {u"020", u"001", {"frmElmEdit", "frmPartEdit"}},
        {u"030", u"002", {"frmElmEdit"}},
        {u"060", u"001", {"frmPartEdit"}},
        {u"010", u"001", {"frmHatchEdit"}},
        {u"099", u"099", {"frmHatchEdit"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.part.begin(), c.part.end()));
        MasterFolder folder({}, {u"B\t030\t002\t壁\t見切\t\tｍ\t3"});
        for (const std::string& form : c.forms) {
            folder.Dialogs().AnswerForm(form, PressCancel);
        }
        MasterRecord record = OneItem(c.part, c.finish);
        const MasterItem before = record.Item[0];
        EXPECT_FALSE(mdlGatherCommon::EditItemDisplayAttr(record, 0));
        EXPECT_EQ(folder.Dialogs().Forms(), c.forms);
        EXPECT_EQ(record.Item[0], before);
    }
}

TEST(DisplayAttrEdit, OnlyAChangedValueCounts) {
    MasterFolder folder({});
    folder.Fixture().WriteProgramFile(
        u"HATCH.INI",
        takeofftest::TakeoffFixture::Cp932Lines({u"[ハッチングパターン名]", u"0=なし", u"1=斜線"}));
    // OK without a change: false.
    MasterRecord record = OneItem(u"010", u"001");
    folder.Dialogs().AnswerForm("frmHatchEdit", PressOK);
    EXPECT_FALSE(mdlGatherCommon::EditItemDisplayAttr(record, 0));

    // An angle moved by less than 1e-6 degree is no change; a density word is.
    folder.Dialogs().AnswerForm("frmHatchEdit", [](forms::FormDriver& f) {
        f.SetText("txtAngle", u"0.0000005");
        PressOK(f);
    });
    EXPECT_FALSE(mdlGatherCommon::EditItemDisplayAttr(record, 0));
    folder.Dialogs().AnswerForm("frmHatchEdit", [](forms::FormDriver& f) {
        f.SetText("cmbScale", u"粗い");
        PressOK(f);
    });
    EXPECT_TRUE(mdlGatherCommon::EditItemDisplayAttr(record, 0));
    EXPECT_EQ(record.Item[0].sHatchCoar, u"粗い");

    // Only the width changed in the line dialog: true, all three stored; the mark dialog
    // that follows is cancelled and changes nothing.
    MasterRecord length = OneItem(u"020", u"001");
    folder.Dialogs().AnswerForm("frmElmEdit", [](forms::FormDriver& f) {
        f.SetText("txtLineWidth", u"4");
        PressOK(f);
    });
    folder.Dialogs().AnswerForm("frmPartEdit", PressCancel);
    EXPECT_TRUE(mdlGatherCommon::EditItemDisplayAttr(length, 0));
    EXPECT_EQ(length.Item[0].nLineWidth, 4);
    EXPECT_EQ(length.Item[0].nColor, 3);
    EXPECT_EQ(length.Item[0].nMarkType, 1);
}

TEST(DisplayAttrEdit, AnIndexOutsideTheSlotsShowsNothing) {
    MasterFolder folder({});
    MasterRecord record = OneItem(u"010", u"001");
    for (const std::int16_t index : {std::int16_t{-1}, std::int16_t{356}}) {
        EXPECT_FALSE(mdlGatherCommon::EditItemDisplayAttr(record, index));
    }
    EXPECT_TRUE(folder.Dialogs().Forms().empty());
}

} // namespace
