// Formula text hide and show through the harness: picks hide one annotation string at a time
// on "String" and the takeoff layers, the layer states stay as they were, and show brings every
// hidden string back with its user data untouched.
#include "NotesFixture.h"

#include "document/DocumentControl.h"

#include "automation/CVelmoraCtrl.h"

namespace {

using notestest::NotesTest;

// Runs hide command 116 and show command 117 over labels that share one point on different layers,
// so each pick has to choose between them. Label gives every string user data to compare later,
// Middle turns an element's extent into a pick point, and Layers takes a snapshot of all layer
// flags. The user data and the layer flags are read before the first command, because the later
// comparisons need the untouched state.
class FormulaTextTest : public NotesTest {
protected:
    std::int32_t Label(const std::u16string& layer, double x, double y, const std::u16string& text) {
        const std::int32_t n = StringOn(layer, {x}, {y}, text);
        UserAreaBytes data;
        data.SetInt(0, 4);
        data.SetStr(181, text);
        WriteBytes(n, 0, data);
        return n;
    }
    void Middle(std::int32_t element, double& x, double& y) {
        double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
        // ASSERT leaves only this helper: when the extent can't be read, x and y keep the caller's
        // values and the test goes on with them.
        ASSERT_TRUE(Doc().GetArea(element, x1, y1, x2, y2));
        x = (x1 + x2) / 2;
        y = (y1 + y2) / 2;
    }
    struct LayerState {
        bool active, visible, selectable;
        bool operator==(const LayerState&) const = default;
    };
    std::vector<LayerState> Layers() {
        std::vector<LayerState> states;
        for (std::int16_t n = 0; n < 256; ++n) {
            std::u16string name;
            // Cleared first, so a number for which the call fills in nothing still compares equal
            // between two snapshots.
            LayerState s{};
            Doc().GetLayerNoInfo(n, name, s.active, s.visible, s.selectable);
            states.push_back(s);
        }
        return states;
    }
};

TEST_F(FormulaTextTest, PicksHideOneLabelEachAndShowBringsThemBackUnchanged) {
    const std::int32_t onArea = Label(u"Area", 1000, 1000, u"10.5*2");
    const std::int32_t onString = Label(u"String", 1000, 1000, u"3.2*4");
    const std::int32_t onRoom = Label(u"Room", 5000, 5000, u"部屋");
    const std::int32_t line = LineOn(u"Area", 0, 3000, 4000, 3000);
    const std::vector<std::uint8_t> areaData = UserData(onArea);
    const std::vector<std::uint8_t> stringData = UserData(onString);
    const std::vector<LayerState> layers = Layers();

    double x = 0, y = 0;
    Middle(onArea, x, y);
    H().Start(116);
    EXPECT_EQ(H().Prompt(), u"非表示にする計算式を選択して下さい");
    H().Click(x, y);
    EXPECT_NE(IsVisible(onArea), IsVisible(onString)) << "one of the two overlapping labels";
    EXPECT_EQ(Layers(), layers);
    EXPECT_EQ(Doc().GetSelectMode(), 0);
    // The same point again: the label hidden first is no longer picked, so this click reaches the
    // other one.
    H().Click(x, y);
    EXPECT_FALSE(IsVisible(onArea));
    EXPECT_FALSE(IsVisible(onString));
    // A line, a label on another layer and empty space: nothing.
    double rx = 0, ry = 0;
    Middle(onRoom, rx, ry);
    H().Click(rx, ry);
    H().Click(2000, 3000);
    H().Click(30000, 30000);
    EXPECT_TRUE(IsVisible(onRoom));
    EXPECT_TRUE(IsVisible(line));
    EXPECT_EQ(H().Depth(), 1);
    H().Enter();
    EXPECT_EQ(H().Depth(), 0);

    // Hidden directly and not by command 116, so the show command must also bring back a string
    // that no pick has hidden.
    Doc().SetElementVisible(onRoom, false);
    H().Start(117);
    EXPECT_EQ(H().Depth(), 0);
    for (std::int32_t e : {onArea, onString, onRoom}) {
        EXPECT_TRUE(IsVisible(e));
    }
    EXPECT_EQ(UserData(onArea), areaData);
    EXPECT_EQ(UserData(onString), stringData);
}

} // namespace
