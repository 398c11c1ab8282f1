// The layer pop-up on a real drawing control: its boxes follow the area layers, a click shows
// or hides a whole layer set, the two buttons switch every changed set, and the close box only
// hides it.
#include "harness/CommandHarness.h"

#include "framework/VelmoraAccess.h"
#include "framework/frmCADView.h"
#include "shell/frmCmdLayerPopup.h"
#include "framework/mdlGlobal.h"

#include "document/VelmoraDocumentControl.h"
#include "document/mdlDevelopTools.h"

#include <QCheckBox>
#include <QPushButton>

#include <gtest/gtest.h>

namespace {

using mdlDevelopTools::GetAreaLayerName;
using mdlDevelopTools::GetLengthLayerName;
using mdlDevelopTools::GetPartLayerName;

class LayerPopupTest : public ::testing::Test {
protected:
    void SetUp() override {
        SetCurrentDocument(&h.View().Document());
        mdlDevelopTools::CreateLayerTable();
        mdlGlobal::g_bLayerPopupShown = true;
        popup.SetLayerPanelText = [this](const std::u16string& text) { panel = text; };
        popup.Load();
    }
    void TearDown() override {
        popup.g_bDestroy = true;
        popup.Unload();
        SetCurrentDocument(nullptr);
    }
    bool Visible(const std::u16string& name) {
        std::int16_t layer = 0;
        bool active = false, visible = false, selectable = false;
        EXPECT_TRUE(h.Velmora().GetLayerNameInfo(name, layer, active, visible, selectable))
            << std::string(name.begin(), name.end());
        return visible;
    }
    void SetVisible(const std::u16string& name, bool visible) {
        std::int16_t layer = 0;
        bool active = false, shown = false, selectable = false;
        h.Velmora().GetLayerNameInfo(name, layer, active, shown, selectable);
        h.Velmora().SetLayerNameInfo(name, active, visible, selectable);
    }
    // Set n (1 to 30) on all three layers.
    bool SetShown(int n, bool visible) {
        const auto i = static_cast<std::int16_t>(n - 1);
        return Visible(GetAreaLayerName(i)) == visible &&
               Visible(GetLengthLayerName(i)) == visible && Visible(GetPartLayerName(i)) == visible;
    }

    takeofftest::CommandHarness h;
    frmCmdLayerPopup popup;
    std::u16string panel;
};

TEST_F(LayerPopupTest, LaidOutAsThreeRowsOfTenWithTwoButtons) {
    for (int i = 0; i < frmCmdLayerPopup::kSetCount; ++i) {
        auto* box = popup.findChild<QCheckBox*>(QStringLiteral("chkView(%1)").arg(i));
        ASSERT_NE(box, nullptr) << i;
        EXPECT_EQ(box->text(), QString::number(i + 1));
    }
    // Box 11 starts the second row under box 1; box 30 ends the third row.
    EXPECT_EQ(popup.chkView(10)->x(), popup.chkView(0)->x());
    EXPECT_GT(popup.chkView(10)->y(), popup.chkView(9)->y());
    EXPECT_EQ(popup.chkView(29)->y(), popup.chkView(20)->y());
    EXPECT_EQ(popup.findChild<QPushButton*>(QStringLiteral("Command1(0)"))->text(),
              QString::fromStdU16String(u"全選択"));
    EXPECT_EQ(popup.findChild<QPushButton*>(QStringLiteral("Command1(1)"))->text(),
              QString::fromStdU16String(u"全解除"));
    EXPECT_TRUE(popup.windowFlags() & Qt::WindowStaysOnTopHint);
}

TEST_F(LayerPopupTest, BoxesFollowTheAreaLayerAndAClickSwitchesTheWholeSet) {
    // Set 3: area hidden, length visible; set 5: area visible, count hidden.
    SetVisible(u"Area3", false);
    SetVisible(u"Length3", true);
    SetVisible(u"Part5", false);
    popup.SetLayerVisibleState();
    EXPECT_FALSE(popup.chkView(2)->isChecked());
    EXPECT_TRUE(popup.chkView(4)->isChecked());
    EXPECT_TRUE(popup.chkView(0)->isChecked());
    // The refresh leaves the drawing as it was.
    EXPECT_TRUE(Visible(u"Length3"));
    EXPECT_FALSE(Visible(u"Part5"));

    popup.chkView(2)->click();
    EXPECT_TRUE(popup.chkView(2)->isChecked());
    EXPECT_TRUE(SetShown(3, true));
    popup.chkView(2)->click();
    EXPECT_TRUE(SetShown(3, false));
    // Set 1 has the base layer names.
    popup.chkView(0)->click();
    EXPECT_TRUE(SetShown(1, false));
    EXPECT_TRUE(SetShown(2, true));
}

TEST_F(LayerPopupTest, ShownAgainItShowsTheLayersAsTheyAreNow) {
    popup.ShowModeless();
    EXPECT_TRUE(popup.chkView(6)->isChecked());
    // Hidden while another window changes the layers, as the takeoff list does.
    popup.Hide();
    SetVisible(u"Area7", false);
    popup.ShowModeless();
    EXPECT_FALSE(popup.chkView(6)->isChecked());
}

TEST_F(LayerPopupTest, ButtonsSwitchOnlyTheSetsWhoseBoxChanges) {
    popup.SetLayerVisibleState();
    // Every box is ticked: "全選択" runs no box handler, so the hidden count layer stays hidden.
    SetVisible(u"Part", false);
    popup.Command1(0)->click();
    EXPECT_FALSE(Visible(u"Part"));

    popup.Command1(1)->click();
    for (int n = 1; n <= frmCmdLayerPopup::kSetCount; ++n) {
        EXPECT_FALSE(popup.chkView(n - 1)->isChecked()) << n;
        EXPECT_TRUE(SetShown(n, false)) << n;
    }
    popup.Command1(0)->click();
    for (int n = 1; n <= frmCmdLayerPopup::kSetCount; ++n) {
        EXPECT_TRUE(SetShown(n, true)) << n;
    }
}

TEST_F(LayerPopupTest, CloseBoxOnlyHidesUntilTheProgramEnds) {
    popup.SetLayerVisibleState();
    popup.ShowModeless();
    SetVisible(u"Area7", false);

    EXPECT_FALSE(popup.close());
    EXPECT_TRUE(popup.IsLoaded());
    EXPECT_FALSE(popup.isVisible());
    EXPECT_EQ(panel, u"画層Off");
    EXPECT_FALSE(mdlGlobal::g_bLayerPopupShown);

    // Shown again (as panel 3 does), it shows fresh marks.
    popup.SetLayerVisibleState();
    popup.ShowModeless();
    EXPECT_TRUE(popup.isVisible());
    EXPECT_FALSE(popup.chkView(6)->isChecked());

    // At program end the main window lets it go.
    panel.clear();
    mdlGlobal::g_bLayerPopupShown = true;
    popup.g_bDestroy = true;
    EXPECT_TRUE(popup.close());
    EXPECT_FALSE(popup.IsLoaded());
    EXPECT_TRUE(panel.empty());
    EXPECT_FALSE(mdlGlobal::g_bLayerPopupShown);
}

} // namespace
