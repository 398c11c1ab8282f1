// The format upgrade of drawings loaded from older versions: the version marker on layer 255,
// the room-name strings moved off "Room", and the settings and master catalogue rows moved to
// their current places in the drawing's user data.
#include "DocumentFixture.h"

#include "document/LayerTable.h"
#include "document/UserAreaBytes.h"
#include "document/mdlDevelopTools.h"

#include "automation/CVelmoraCtrl.h"

#include <gtest/gtest.h>

#include <cmath>
#include <optional>

namespace {

using documenttest::Cp932;

// Searches the table by exact name and gives the first match, or -1 when no layer has the name;
// MakeOldDrawing stops on -1 before it puts elements on such a layer.
std::int16_t LayerNumber(const std::u16string& name) {
    for (std::int16_t n = 0; n < LayerTable::LayerCount; ++n) {
        if (LayerTable::Name(n) == name) {
            return n;
        }
    }
    return -1;
}

TEST(DrawingVersionTest, MarkerNamesGiveVersions) {
    const struct {
        std::u16string name;
        std::optional<std::int16_t> version;
    } cases[] = {
        {u"", 0},
        {u"drawver_1", 1},
        {u"DrawVer_", 0},
        {u"DrawVer_a", 0},
        {u"DrawVer_2", 2},
        {u"DrawVer_3", 3},
        {u"DrawVer_-1", -1},
        {u"DRAWVER_DrawVer_1", 1},
        {u"1DrawVer_", 1},
        {u"DrawVer_1.5", 2},
        {u"DrawVer_2.5", 2},
        {u"DrawVer_ 1 ", 1},
        {u"Layer1", 0},
        {u"DrawVer_inf", 0},
        {u"DrawVer_99999", std::nullopt},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(mdlDevelopTools::DrawingVersionOf(c.name), c.version) << Cp932(c.name);
    }
}

// MakeOldDrawing fills the layer and element numbers below, and the checks after the upgrade use
// them to find the same string and line again.
class DrawingUpgradeTest : public documenttest::DocumentFixture {
protected:
    // A drawing of the old layout: the layer table, one string and one line on "Room", old
    // settings at 10000000 (a user area near 10 MB), two old catalogue rows at 700.
    void MakeOldDrawing(const std::u16string& marker, double angle = 45.0,
                        std::int32_t rowCount = 2) {
        mdlDevelopTools::CreateLayerTable();
        m_room = LayerNumber(u"Room");
        m_roomName = LayerNumber(u"RoomName");
        ASSERT_GE(m_room, 0);
        ASSERT_GE(m_roomName, 0);
        m_line = AddLineOnLayer(m_room);
        {
            CVelmoraCtrl& c = m_harness.Control();
            const double x[] = {0.0};
            const double y[] = {0.0};
            m_string = c.AddString(1, x, y, QStringLiteral("S"));
            // Colour 5, type 2 and width 3 are given so that the test can tell a change of layer
            // alone from a string that lost its other attributes.
            c.AttrDirectChange(m_string, 5, 2, 3, m_room);
        }
        ASSERT_EQ(m_doc.ElementType(m_string), 11);

        UserAreaBytes area;
        // The settings are two 2-byte integers and three 8-byte doubles in a row, so the last one
        // ends at 10000020 + 8 = 10000028, the area size the tests expect. The upgrade puts the
        // same sequence at 700, 702, 704, 712 and 720.
        area.SetInt(10000000, 1);
        area.SetInt(10000002, 7);
        area.SetDouble(10000004, angle);
        area.SetDouble(10000012, 100.5);
        area.SetDouble(10000020, -20.25);
        area.SetLong(696, rowCount);
        // An old row starts its character count plus 3 after the one before: 700 + 2 + 3 = 705.
        // These rows lie where the new settings go, so an upgrade has to read them before it
        // writes the settings.
        area.SetStr(700, u"AB");
        area.SetStr(705, u"CD");
        ASSERT_TRUE(m_doc.WriteDrawingArea(area));
        // Set after the layer table so that this marker is the one that stands. Visible and
        // selectable start as true, which lets a test see the upgrade turn them off.
        m_doc.SetLayerNoInfo(LayerTable::VersionLayer, marker, false, true, true);
    }

    std::int16_t m_room = -1;
    std::int16_t m_roomName = -1;
    std::int32_t m_line = 0;
    std::int32_t m_string = 0;
};

// Strings move only below version 1, settings and rows only below version 2. The marker is
// rewritten in each case, so even DrawVer_3 ends as DrawVer_2.
TEST_F(DrawingUpgradeTest, EachVersionMovesWhatItNeedsAndEndsAsVersion2) {
    const struct {
        std::u16string marker;
        bool movesStrings;
        bool movesSettings;
    } cases[] = {
        {u"", true, true},
        {u"DrawVer_", true, true},
        {u"drawver_1", false, true},
        {u"DrawVer_2", false, false},
        {u"DrawVer_3", false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(Cp932(c.marker));
        // Each case builds its drawing anew, since the upgrade has changed the marker and data of
        // the last one.
        m_harness.Control().Clear();
        MakeOldDrawing(c.marker);
        if (!c.movesStrings) {
            // A drawing with its own layer names keeps them unless the table is rewritten.
            m_doc.SetLayerNoInfo(30, u"Mine", false, true, true);
        }

        mdlDevelopTools::UpgradeDrawingVersion();

        std::u16string name;
        // The flags start as true so that a read that fills in nothing fails the check below.
        bool active = true, visible = true, selectable = true;
        m_doc.GetLayerNoInfo(LayerTable::VersionLayer, name, active, visible, selectable);
        EXPECT_EQ(name, u"DrawVer_2");
        EXPECT_FALSE(active || visible || selectable);

        std::int16_t color = 0, type = 0, width = 0, layer = 0;
        ASSERT_TRUE(m_doc.GetElementAttr(m_string, color, type, width, layer));
        EXPECT_EQ(layer, c.movesStrings ? m_roomName : m_room);
        EXPECT_EQ(std::tie(color, type, width), std::make_tuple(5, 2, 3));
        // The line shares the layer "Room" with the string but must stay there; only strings move.
        EXPECT_EQ(m_doc.ElementLayer(m_line), m_room);
        if (!c.movesStrings) {
            m_doc.GetLayerNoInfo(30, name, active, visible, selectable);
            EXPECT_EQ(name, u"Mine");
        }

        const UserAreaBytes area = m_doc.ReadDrawingArea();
        // The upgrade writes inside the existing area and does not cut off the old settings, so
        // the size stays the same in both branches.
        EXPECT_EQ(area.Size(), 10000028);
        if (c.movesSettings) {
            EXPECT_EQ(area.GetInt(700), 1);
            EXPECT_EQ(area.GetInt(702), 7);
            EXPECT_EQ(area.GetDouble(704), 45.0);
            EXPECT_EQ(area.GetDouble(712), 100.5);
            EXPECT_EQ(area.GetDouble(720), -20.25);
            EXPECT_EQ(area.GetLong(800), 2);
            EXPECT_EQ(area.GetStr(804), u"AB");
            // New rows are packed with one byte between them: 804 + 2 + 1 = 807.
            EXPECT_EQ(area.GetStr(807), u"CD");
        } else {
            EXPECT_EQ(area.GetStr(700), u"AB");
            // Nothing was written between the old rows and the old settings, so an unmoved drawing
            // reads as zero rows here.
            EXPECT_EQ(area.GetLong(800), 0);
            EXPECT_EQ(area.GetStr(804), u"");
        }
        // The old places are left as they were.
        EXPECT_EQ(area.GetLong(696), 2);
        EXPECT_EQ(area.GetDouble(10000012), 100.5);
    }
}

// A negative or not-a-number angle clears the offset at 712 along with the rotation. A count of 0
// means unknown, and reading then goes on to the first empty row; a huge count must still end and
// give just the two real rows.
TEST_F(DrawingUpgradeTest, OldCatalogueRowsAndAngleEdgeCases) {
    const struct {
        const char* name;
        double angle;
        std::int32_t count;
        std::vector<std::u16string> rows;
        double rotation;
    } cases[] = {
        {"negative angle clears the rotation", -90.0, 2, {u"AB", u"CD"}, 0.0},
        {"not-a-number angle clears the rotation", std::nan(""), 2, {u"AB", u"CD"}, 0.0},
        {"no count reads until an empty row", 10.0, 0, {u"AB", u"CD"}, 10.0},
        {"count of one reads one row", 10.0, 1, {u"AB"}, 10.0},
        {"a broken count stops at the area's end", 10.0, 2000000000, {u"AB", u"CD"}, 10.0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        m_harness.Control().Clear();
        MakeOldDrawing(u"DrawVer_1", c.angle, c.count);
        mdlDevelopTools::UpgradeDrawingVersion();
        const UserAreaBytes area = m_doc.ReadDrawingArea();
        EXPECT_EQ(area.GetDouble(704), c.rotation);
        // An expected rotation of 0.0 also marks the cases in which the offset is cleared.
        EXPECT_EQ(area.GetDouble(712), c.rotation == 0.0 ? 0.0 : 100.5);
        ASSERT_EQ(area.GetLong(800), static_cast<std::int32_t>(c.rows.size()));
        std::int32_t at = 804;
        for (const std::u16string& row : c.rows) {
            EXPECT_EQ(area.GetStr(at), row);
            // The step is the row's length in code page 932 bytes plus its end byte, not its
            // character count.
            at += static_cast<std::int32_t>(Cp932(row).size()) + 1;
        }
        EXPECT_EQ(area.Size(), 10000028);
    }
}

// The old layout steps by characters and the new one by bytes, so using one length for both would
// misplace the second row. ASCII rows cannot show this, as both lengths are equal there.
TEST_F(DrawingUpgradeTest, DoubleByteRowsStepByCharactersAndPackByBytes) {
    m_harness.Control().Clear();
    MakeOldDrawing(u"DrawVer_1");
    UserAreaBytes area = m_doc.ReadDrawingArea();
    area.SetStr(700, u"床A"); // 3 bytes, 2 characters: the next row is 5 bytes on
    area.SetStr(705, u"壁");
    area.SetStr(708, u"");
    m_doc.WriteDrawingArea(area);

    mdlDevelopTools::UpgradeDrawingVersion();

    const UserAreaBytes after = m_doc.ReadDrawingArea();
    EXPECT_EQ(after.GetLong(800), 2);
    EXPECT_EQ(after.GetStr(804), u"床A");
    // The first row takes 3 bytes and an end byte: 804 + 3 + 1 = 808. Packing by characters would
    // give 807.
    EXPECT_EQ(after.GetStr(808), u"壁");
}

// 70000 does not fit a 16-bit version, so the upgrade must stop before its first write: the user
// area stays equal byte for byte and the marker is not replaced by DrawVer_2.
TEST_F(DrawingUpgradeTest, AnOutOfRangeMarkerLeavesTheDrawingAsItWas) {
    MakeOldDrawing(u"DrawVer_70000");
    const UserAreaBytes before = m_doc.ReadDrawingArea();
    mdlDevelopTools::UpgradeDrawingVersion();
    EXPECT_EQ(m_doc.ReadDrawingArea().Bytes(), before.Bytes());
    std::u16string name;
    bool active = false, visible = false, selectable = false;
    m_doc.GetLayerNoInfo(LayerTable::VersionLayer, name, active, visible, selectable);
    EXPECT_EQ(name, u"DrawVer_70000");
}

} // namespace
