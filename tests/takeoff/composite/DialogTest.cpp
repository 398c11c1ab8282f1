// The composite dialog: values kept in FormData.ini, finish groups, the elevation-length flag
// taken over only on OK, short catalogue lines.
#include "CompositeFixture.h"

#include "composite/frmSynchroInspection.h"

#include "framework/mdlGeneral.h"

#include "platform/forms/qt/SpreadGrid.h"

#include <QComboBox>
#include <QImage>
#include <QLineEdit>
#include <QPixmap>
#include <QRadioButton>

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

TEST_F(SynchroDialog, PlanModeOpensOnTheRoofAndScreenshot) {
    auto d = Open(0);
    EXPECT_FALSE(d->optMenu[0]->isEnabled());
    EXPECT_TRUE(d->optMenu[5]->isChecked());
    d->show();
    d->grab().save(QStringLiteral("/tmp/composite_dialog_roof.png"));
    d->optMenu[2]->setChecked(true);
    d->grab().save(QStringLiteral("/tmp/composite_dialog_opening.png"));
    d->hide();
    d->Unload();
    auto e = Open(1);
    ChooseColumnFinish(*e);
    e->show();
    e->grab().save(QStringLiteral("/tmp/composite_dialog_column.png"));
    e->tabSetting->setCurrentIndex(1);
    e->tabSetting_Click();
    e->grab().save(QStringLiteral("/tmp/composite_dialog_finish.png"));
    e->hide();
    e->Unload();
}

} // namespace
} // namespace compositetest
