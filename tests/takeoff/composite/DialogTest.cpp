// The composite dialog: values kept in FormData.ini, finish groups, the elevation-length flag
// taken over only on OK, short catalogue lines.
#include "CompositeFixture.h"

#include "composite/frmSynchroInspection.h"

#include "framework/mdlGeneral.h"

#include "platform/forms/qt/SpreadGrid.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QRadioButton>
#include <QTabBar>

#include <filesystem>
#include <fstream>

namespace compositetest {
namespace {

class SynchroDialog : public CompositeFixture {
protected:
    std::unique_ptr<frmSynchroInspection> Open(std::int16_t mode = 1) {
        auto d = std::make_unique<frmSynchroInspection>();
        d->Load();
        d->setData(mode);
        return d;
    }
    std::u16string Kept(int key) {
        return mdlGeneral::GetIniString(frmSynchroInspection::FormDataPath(),
                                        u"frmSynchroInspection", std::u16string(1, u'0' + key));
    }
    void ChooseColumnFinish(frmSynchroInspection& d, int row = 1) {
        d.cmbPos[0]->setCurrentIndex(d.cmbPos[0]->findText(QStringLiteral("柱型")));
        d.vaSpread1_Click(0, 1, row);
    }
    static std::u16string T(QLineEdit* e) { return e->text().toStdU16String(); }
};

TEST_F(SynchroDialog, MissingFileGivesDefaultsAndOkKeepsTheValues) {
    std::filesystem::remove(std::filesystem::path(frmSynchroInspection::FormDataPath()));
    auto d = Open();
    EXPECT_TRUE(
        std::filesystem::exists(std::filesystem::path(frmSynchroInspection::FormDataPath())));
    EXPECT_EQ(T(d->txtSet[0]), u"500");
    EXPECT_EQ(T(d->txtWidth), u"200");
    EXPECT_EQ(T(d->txtSet[8]), u"1000");
    EXPECT_EQ(T(d->txtSet[12]), u"200");
    EXPECT_TRUE(d->optInspect2[0]->isChecked());
    EXPECT_TRUE(d->optRenge[1]->isChecked());

    // A refused check writes nothing.
    H().Dialogs().AnswerMsgBox(forms::vbOK, u"部材データが未選択です。");
    d->txtSet[0]->setText(QStringLiteral("600"));
    d->cmdRet_Click(0);
    EXPECT_FALSE(d->pb_Ok);
    EXPECT_EQ(Kept(0), u"");

    ChooseColumnFinish(*d);
    d->txtSet[9]->setText(QStringLiteral("abc")); // not needed by the column: keeps 200
    d->optRef[1]->setChecked(true);
    d->cmdRet_Click(0);
    ASSERT_TRUE(d->pb_Ok);
    EXPECT_EQ(Kept(0), u"600");
    EXPECT_EQ(Kept(9), u"200");
    d->Unload();

    auto again = Open();
    EXPECT_EQ(T(again->txtSet[0]), u"600");
    EXPECT_TRUE(again->optRef[1]->isChecked());
    EXPECT_TRUE(again->optRenge[0]->isChecked());
    // Reference measuring on the roof disables its rectangle and point-row choice.
    EXPECT_FALSE(again->optInspect[0]->isEnabled());
    again->Unload();
}

TEST_F(SynchroDialog, StoredTextsAreCheckedOnLoad) {
    const std::u16string path = frmSynchroInspection::FormDataPath();
    std::ofstream(std::filesystem::path(path)).flush();
    mdlGeneral::WriteIniString(path, u"frmSynchroInspection", u"0", u"abc");
    mdlGeneral::WriteIniString(path, u"frmSynchroInspection", u"7", u"FALSE");
    mdlGeneral::WriteIniString(path, u"frmSynchroInspection", u"13", u"1");
    mdlGeneral::WriteIniString(path, u"frmSynchroInspection", u"17", u"True");
    auto d = Open();
    EXPECT_EQ(T(d->txtSet[0]), u"500");
    EXPECT_TRUE(d->optInspect2[1]->isChecked());
    EXPECT_TRUE(d->optArea2[0]->isChecked());
    EXPECT_TRUE(d->optRef[2]->isChecked());
    EXPECT_FALSE(d->optArea2[0]->isEnabled());
    d->Unload();
}

TEST_F(SynchroDialog, FinishGroupsAndTheChosenRow) {
    auto d = Open();
    ChooseColumnFinish(*d, 2);
    forms::SpreadGrid& grid = *d->vaSpread1[0];
    // Rows 1-2 are one group; row 3 another; row 4 repeats the first key but is its own run.
    ASSERT_EQ(grid.MaxRows(), 4);
    EXPECT_EQ(grid.GetText(1, 1), u"070001");
    EXPECT_EQ(grid.GetText(1, 2), u"");
    EXPECT_EQ(grid.GetText(1, 4), u"070001");
    EXPECT_TRUE(grid.IsRowSelected(1));
    EXPECT_TRUE(grid.IsRowSelected(2));
    EXPECT_FALSE(grid.IsRowSelected(4));
    d->vaSpread1_Click(0, 1, 4);
    EXPECT_FALSE(grid.IsRowSelected(1));
    EXPECT_TRUE(grid.IsRowSelected(4));
    d->cmdRet_Click(0);
    synchro::SynchroSettings s;
    d->GetData(s);
    ASSERT_EQ(s.nSize(), 1);
    EXPECT_EQ(s.Members[0].sMaterial, u"塗装2");
    // A header click only clears the selection.
    d->vaSpread1_Click(0, 1, 0);
    EXPECT_EQ(grid.SelectedRowCount(), 0);
    d->Unload();
}

TEST_F(SynchroDialog, ElevationLengthFlagOnlyOnOk) {
    frmSynchroInspection::g_bElevationLength = false;
    auto d = Open(1);
    d->cmbPos[0]->setCurrentIndex(d->cmbPos[0]->findText(QStringLiteral("床")));
    d->vaSpread1_Click(0, 1, 1);
    d->cmdRet_Click(1);
    EXPECT_FALSE(frmSynchroInspection::g_bElevationLength);
    d->cmdRet_Click(0);
    EXPECT_TRUE(frmSynchroInspection::g_bElevationLength);
    frmSynchroInspection::g_bElevationLength = false;
    d->Unload();
}

// Every box is read by its declared rule: a good value at the edge of its rule (the largest
// dimension, full-width digits) is kept as typed for the next use and handed on; a box the kind
// does not read keeps the value loaded from the file when its rule refuses what it holds.
TEST_F(SynchroDialog, TypedValuesAreKeptByTheirRules) {
    auto d = Open();
    ChooseColumnFinish(*d);
    d->txtSet[0]->setText(QStringLiteral("100000"));
    d->txtSet[1]->setText(QStringLiteral("２００"));
    d->txtSet[2]->setText(QString());
    d->txtWidth->setText(QStringLiteral("1e300"));
    d->txtSet[8]->setText(QStringLiteral("-5"));
    d->cmdRet_Click(0);
    ASSERT_TRUE(d->pb_Ok);
    synchro::SynchroSettings s;
    d->GetData(s);
    EXPECT_EQ(s.dData[0], 100000.0);
    EXPECT_EQ(s.dData[1], 200.0);
    EXPECT_EQ(s.dData[2], 0.0) << "an empty side is no face";
    d->Unload();
    auto again = Open();
    EXPECT_EQ(T(again->txtSet[0]), u"100000");
    EXPECT_EQ(T(again->txtSet[1]), u"２００");
    EXPECT_EQ(T(again->txtWidth), u"200");
    EXPECT_EQ(T(again->txtSet[8]), u"1000");
    // Past the largest dimension: the range, and the dialog stays open.
    ChooseColumnFinish(*again);
    again->txtSet[0]->setText(QStringLiteral("100001"));
    H().Dialogs().AnswerMsgBox(forms::vbOK, u"設定値の範囲は0～100000です。");
    again->cmdRet_Click(0);
    EXPECT_FALSE(again->pb_Ok);
    EXPECT_EQ(H().Dialogs().PendingAnswers(), 0u);
    again->Unload();
}

// A W or H of the opening that is no factor: one message, the box shows the 0 it speaks of and
// the dialog stays open; the next OK reads the 0 (W and H both 0 is its own refusal).
TEST_F(SynchroDialog, ARefusedWOrHShowsZeroWithOneMessage) {
    auto d = Open();
    d->optMenu[2]->setChecked(true);
    d->txtRect[0]->setText(QStringLiteral("-1"));
    d->txtRect[1]->setText(QStringLiteral("0"));
    const std::size_t shown = H().Dialogs().Messages().size();
    H().Dialogs().AnswerMsgBox(forms::vbOK, u"Wの数値が無効です。数値は0に修正されます。");
    d->cmdRet_Click(0);
    EXPECT_FALSE(d->pb_Ok);
    EXPECT_EQ(H().Dialogs().Messages().size(), shown + 1);
    EXPECT_EQ(T(d->txtRect[0]), u"0");
    H().Dialogs().AnswerMsgBox(forms::vbOK, u"WとHの値を両方0にする事は出来ません。");
    d->cmdRet_Click(0);
    EXPECT_FALSE(d->pb_Ok);
    EXPECT_EQ(H().Dialogs().Messages().size(), shown + 2);
    d->txtRect[1]->setText(QStringLiteral("2"));
    d->cmdRet_Click(0);
    ASSERT_TRUE(d->pb_Ok);
    synchro::SynchroSettings s;
    d->GetData(s);
    EXPECT_EQ(s.dData[2], 0.0);
    EXPECT_EQ(s.dData[3], 2.0);
    EXPECT_EQ(H().Dialogs().PendingAnswers(), 0u);
    d->Unload();
}

// What the dialog shows: the kinds that can be chosen, the tabs of the chosen kind, the one
// page shown and the note and reference frames beside it.
struct Shown {
    std::vector<bool> enabledKinds;
    std::vector<QString> tabs;
    int page = -1;
    std::array<bool, 2> msg{};
    std::array<bool, 3> ref{};
};

Shown ShownBy(frmSynchroInspection& d) {
    Shown s;
    for (QRadioButton* kind : d.optMenu) {
        s.enabledKinds.push_back(kind->isEnabled());
    }
    for (int t = 0; t < d.tabSetting->count(); ++t) {
        s.tabs.push_back(d.tabSetting->tabText(t));
    }
    for (std::size_t p = 0; p < d.fraSet.size(); ++p) {
        if (d.fraSet[p] != nullptr && d.fraSet[p]->isVisibleTo(&d)) {
            EXPECT_EQ(s.page, -1) << "two pages shown";
            s.page = static_cast<int>(p);
        }
    }
    for (std::size_t m = 0; m < 2; ++m) {
        s.msg[m] = d.fraMsg[m]->isVisibleTo(&d);
    }
    for (std::size_t r = 0; r < 3; ++r) {
        s.ref[r] = d.fraRef[r]->isVisibleTo(&d);
    }
    return s;
}

void ExpectShown(frmSynchroInspection& d, const Shown& want) {
    const Shown got = ShownBy(d);
    EXPECT_EQ(got.enabledKinds, want.enabledKinds);
    EXPECT_EQ(got.tabs, want.tabs);
    EXPECT_EQ(got.page, want.page);
    EXPECT_EQ(got.msg, want.msg);
    EXPECT_EQ(got.ref, want.ref);
}

TEST_F(SynchroDialog, EachModeAndKindShowsItsTabsAndOnePage) {
    const std::vector<bool> planKinds = {false, false, true, true, true, true};
    const std::vector<bool> elevationKinds = {true, true, true, false, false, false};

    // The plan opens on the roof, with the roof's reference frame.
    auto d = Open(0);
    EXPECT_EQ(d->windowTitle(), QStringLiteral("同時計測"));
    EXPECT_TRUE(d->optMenu[5]->isChecked());
    d->show();
    ExpectShown(*d, {planKinds,
                     {QStringLiteral("屋上床"), QStringLiteral("屋上パラペット"),
                      QStringLiteral("屋上パラペット笠木")},
                     4,
                     {false, false},
                     {false, true, false}});
    // A later tab of the roof drops the reference frame.
    d->tabSetting->setCurrentIndex(1);
    ExpectShown(*d, {planKinds,
                     {QStringLiteral("屋上床"), QStringLiteral("屋上パラペット"),
                      QStringLiteral("屋上パラペット笠木")},
                     5,
                     {false, false},
                     {false, false, false}});
    // The opening: one tab, and its note.
    d->optMenu[2]->setChecked(true);
    ExpectShown(*d,
                {planKinds, {QStringLiteral("抱き設定")}, 3, {false, true}, {false, false, false}});
    d->hide();
    d->Unload();

    // The elevation opens on the column; its second tab is the finish choice.
    auto e = Open(1);
    ChooseColumnFinish(*e);
    e->show();
    EXPECT_TRUE(e->optMenu[0]->isChecked());
    ExpectShown(*e, {elevationKinds,
                     {QStringLiteral("寸法入力"), QStringLiteral("仕上選択")},
                     0,
                     {false, false},
                     {false, false, false}});
    e->tabSetting->setCurrentIndex(1);
    e->tabSetting_Click();
    ExpectShown(*e, {elevationKinds,
                     {QStringLiteral("寸法入力"), QStringLiteral("仕上選択")},
                     11,
                     {false, false},
                     {false, false, false}});
    e->hide();
    e->Unload();
}

} // namespace
} // namespace compositetest
