// The environment dialog's binding table and its text rules without widgets: every binding
// names a real field, the checks of OK with their messages in order, and what a text that is
// no 16-bit number does to each kind of box.
#include "settings/EnvSetBindings.h"

#include "document/DrawingSettingsArea.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace {

using namespace EnvSetBindings;

const std::u16string kAreaEmpty = u"面積の丸め小数桁が入力されていません";
const std::u16string kAreaRange = u"面積の丸め小数桁を入力してください 範囲は2桁～4桁です。 ";
const std::u16string kAreaTermRange =
    u"面積計算の丸め小数桁を入力してください 範囲は2桁～4桁です。 ";
const std::u16string kLengthEmpty = u"周長の丸め小数桁が入力されていません";
const std::u16string kLengthRange = u"周長の丸め小数桁を入力してください 範囲は2桁～4桁です。 ";
const std::u16string kLengthTermRange =
    u"周長計算の丸め小数桁を入力してください 範囲は2桁～4桁です。 ";
const std::u16string kWidthEmpty = u"ハッチング枠太さが入力されていません";
const std::u16string kWidthNumber = u"ハッチング枠太さには数値を入力して下さい";
const std::u16string kWidthRange = u"設定値の範囲は0～32767です。";
const std::u16string kWidthWhole = u"ハッチング枠太さには整数を入力して下さい";

TEST(EnvSetBindingsTest, EveryBindingNamesAFieldOfItsKindOnce) {
    std::set<std::string> names;
    std::set<std::int32_t> positions;
    for (const Binding& b : Bindings()) {
        SCOPED_TRACE(b.Control);
        EXPECT_TRUE(names.insert(b.Control).second);
        EXPECT_TRUE(positions.insert(b.Position).second);
        const auto field = DrawingSettingsArea::FieldAt(b.Position);
        ASSERT_TRUE(field.has_value());
        switch (b.Kind) {
        case PickerKind::Density:
        case PickerKind::Pattern:
        case PickerKind::SyncPattern:
        case PickerKind::Font:
            EXPECT_EQ(field->Kind, FieldKind::Str);
            break;
        case PickerKind::Angle:
            EXPECT_EQ(field->Kind, FieldKind::Double);
            break;
        default:
            EXPECT_EQ(field->Kind, FieldKind::Int);
            break;
        }
        if (b.Entry >= 0) {
            EXPECT_EQ(b.Position, 2 * b.Entry);
        }
    }
    // Every working-copy entry with a control is bound; 9 and 12 have none.
    std::set<std::int16_t> entries;
    for (const Binding& b : Bindings()) {
        if (b.Entry >= 0) {
            entries.insert(b.Entry);
        }
    }
    EXPECT_EQ(entries, (std::set<std::int16_t>{0, 1, 2, 3, 4, 5, 6, 7, 8, 10, 11, 13, 14, 15, 16}));
}

TEST(EnvSetBindingsTest, ShownValuesStoreBackUnchanged) {
    // Every binding holds a value its picker can show; showing and storing each gives the
    // same bytes back.
    const std::vector<std::u16string> patterns{u"ANSI31", u"NET"};
    UserAreaBytes area;
    std::int16_t next = 1;
    for (const Binding& b : Bindings()) {
        switch (b.Kind) {
        case PickerKind::Density:
            area.SetStr(b.Position, u"細かい");
            break;
        case PickerKind::Pattern:
        case PickerKind::SyncPattern:
            area.SetStr(b.Position, u"NET");
            break;
        case PickerKind::Font:
            area.SetStr(b.Position, u"IPAGothic");
            break;
        case PickerKind::Angle:
            area.SetDouble(b.Position, 22.5);
            break;
        case PickerKind::CheckNonZero:
        case PickerKind::CheckOne:
            area.SetInt(b.Position, 1);
            break;
        case PickerKind::Frame:
            area.SetInt(b.Position, 2);
            break;
        case PickerKind::Digits:
            area.SetInt(b.Position, 4);
            break;
        default: // colours, line types, marks and numbers: distinct values from 1 to 10
            area.SetInt(b.Position, next);
            next = static_cast<std::int16_t>(next % 10 + 1);
            break;
        }
    }
    area.SetInt(18, 5);
    area.SetInt(24, 6);
    const UserAreaBytes before = area;
    IntSettings work = ReadIntSettings(area);
    std::vector<PickerState> shown;
    for (const Binding& b : Bindings()) {
        shown.push_back(Show(b, area, work, patterns));
    }
    std::size_t i = 0;
    for (const Binding& b : Bindings()) {
        Store(b, shown[i++], area, work);
    }
    WriteIntSettings(work, area);
    EXPECT_EQ(area.Bytes(), before.Bytes());
}

TEST(EnvSetBindingsTest, ChecksOfOkGiveTheirMessagesInOrder) {
    struct Case {
        CheckedTexts texts;
        std::vector<std::u16string> messages;
    };
    const Case cases[] = {
        {{u"2", u"3", u"4", u"3", u"2"}, {}},
        {{u" 3 ", u"3.0", u"4", u"2", u"0"}, {}},
        // An empty box gives both messages of its pair.
        {{u"", u"3", u"3", u"3", u"2"}, {kAreaEmpty, kAreaRange}},
        // The range the messages name holds: 7, 1, 2.5 and a number beyond 16 bits fail.
        {{u"7", u"3", u"3", u"3", u"2"}, {kAreaRange}},
        {{u"3", u"1", u"2.5", u"3", u"2"}, {kAreaTermRange, kLengthRange}},
        {{u"3", u"3", u"3", u"99999", u"2"}, {kLengthTermRange}},
        {{u"3", u"3", u"abc", u"3", u"2"}, {kLengthRange}},
        // The frame width: a word gives one message, empty both; a number outside the range of
        // a line width (negative, beyond 16 bits, 1e300) the range, as the line-width boxes do.
        {{u"3", u"3", u"3", u"3", u"word"}, {kWidthNumber}},
        {{u"3", u"3", u"3", u"3", u""}, {kWidthEmpty, kWidthNumber}},
        {{u"3", u"3", u"3", u"3", u"40000"}, {kWidthRange}},
        {{u"3", u"3", u"3", u"3", u"1e300"}, {kWidthRange}},
        {{u"3", u"3", u"3", u"3", u"-7"}, {kWidthRange}},
        // The width is kept as a whole number: a fraction is refused, not rounded.
        {{u"3", u"3", u"3", u"3", u"1.5"}, {kWidthWhole}},
        {{u"3.5", u"3", u"3", u"3", u"2"}, {kAreaRange}},
        {{u"", u"3", u"", u"3", u""},
         {kAreaEmpty, kAreaRange, kLengthEmpty, kLengthRange, kWidthEmpty, kWidthNumber}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(InputErrors(c.texts), c.messages)
            << std::string(c.texts.AreaDigits.begin(), c.texts.AreaDigits.end());
    }
}

TEST(EnvSetBindingsTest, BoxesTakeOnlySixteenBitNumbersAndFallBackAsTheirRowSays) {
    struct Case {
        const char* control;
        std::u16string text;
        std::int16_t expected; // stored 55 before
    };
    const Case cases[] = {
        {"txtRoomNameTextHeight", u"120", 120},
        {"txtRoomNameTextHeight", u"2.5", 2},  // halves to the even neighbour
        {"txtRoomNameTextHeight", u"abc", 55}, // only when numeric
        {"txtRoomNameTextHeight", u"70000", 55},
        {"txtLocationMarkSize", u"", 55},
        {"txtCalcTextHeight", u"abc", 30}, // not a number: 30
        {"txtCalcTextHeight", u"1e9", 30},
        {"txtHWallLineWidth", u"word", 0}, // a category row's width: 0
        {"txtHWallLineWidth", u"4", 4},
        {"txtRailLineWidth", u"99999", 55}, // unchecked before: the stored value stays
        {"txtCursorSize", u"0", 1},
        {"txtCursorSize", u"-3", 1},
        {"txtCursorSize", u"word", 1},
        {"txtCursorSize", u"1e5", 1},
        {"txtCursorSize", u"7", 7},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.control);
        const Binding* b = FindBinding(c.control);
        ASSERT_NE(b, nullptr);
        UserAreaBytes area;
        area.SetInt(b->Position, 55);
        IntSettings work = ReadIntSettings(area);
        PickerState state;
        state.Text = c.text;
        Store(*b, state, area, work);
        EXPECT_EQ(area.GetInt(b->Position), c.expected);
    }
}

TEST(EnvSetBindingsTest, StoredValuesTheListsCannotShowAreKept) {
    UserAreaBytes area;
    area.SetInt(254, 40); // a colour beyond 31
    area.SetInt(270, 20); // a line type beyond 15
    area.SetInt(680, 12); // a mark code beyond 10
    area.SetInt(384, 7);  // a frame type beyond 2
    area.SetDouble(138, 15.0);
    IntSettings work = ReadIntSettings(area);
    for (const char* name :
         {"imcmbFloorColor", "cmbHRoofLineType", "cmbLocationMark", "cmbCalcTextFrame"}) {
        const Binding& b = *FindBinding(name);
        const PickerState shown = Show(b, area, work);
        EXPECT_EQ(shown.Index, -1) << name;
        Store(b, shown, area, work);
    }
    PickerState angle;
    angle.Text = u"abc";
    Store(*FindBinding("txtAngle"), angle, area, work);
    EXPECT_EQ(area.GetInt(254), 40);
    EXPECT_EQ(area.GetInt(270), 20);
    EXPECT_EQ(area.GetInt(680), 12);
    EXPECT_EQ(area.GetInt(384), 7);
    EXPECT_EQ(area.GetDouble(138), 15.0);

    // A stored mark 0 shows the check mark and stores its code 9.
    area.SetInt(680, 0);
    const Binding& mark = *FindBinding("cmbLocationMark");
    const PickerState shown = Show(mark, area, work);
    EXPECT_EQ(shown.Index, 8);
    Store(mark, shown, area, work);
    EXPECT_EQ(area.GetInt(680), 9);
}

TEST(EnvSetBindingsTest, TextsAreCutToTheirFieldsRoom) {
    UserAreaBytes area;
    area.SetStr(164, u"備考");
    IntSettings work{};
    PickerState state;
    state.Text = u"とても長いパターン名";
    Store(*FindBinding("cmbAreaHatch"), state, area, work);
    EXPECT_EQ(area.GetStr(154), u"とても長"); // 8 of 9 bytes, no half character
    EXPECT_EQ(area.GetStr(164), u"備考");     // the memo behind it is intact
}

TEST(EnvSetBindingsTest, CompositePatternsShowOnlyNamesOfThePatternFile) {
    const std::vector<std::u16string> names{u"ANSI31", u"横線", u"NET"};
    EXPECT_EQ(ShownPattern(u"ansi31", names, u"横線"), u"ANSI31");
    EXPECT_EQ(ShownPattern(u"DOTS", names, u"横線"), u"横線");
    EXPECT_EQ(ShownPattern(u"", {}, u"横線"), u"横線");
}

} // namespace
